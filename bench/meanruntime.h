#pragma once
#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>

// Milliseconds per run of `step`, the mean of `runs`, with what the step left to paint painted.
inline double msPerRun(int runs, const std::function<void()>& step)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < runs; ++i) {
        step();
        QCoreApplication::processEvents();
    }
    return double(timer.nsecsElapsed()) / 1e6 / runs;
}
