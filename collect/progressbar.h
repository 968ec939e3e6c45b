#pragma once
#include <QByteArray>
#include <QElapsedTimer>

#include <functional>

// A one-line progress bar with the count of what is done (files by default), redrawn in place;
// with no total known, the count alone. It appears only once the
// work has taken longer than `delay`, and is redrawn at most every `interval`, so a short run
// prints nothing and a long one stays cheap.
class ProgressBar
{
public:
    using Sink = std::function<void(const QByteArray&)>;
    ProgressBar(Sink sink, qsizetype total, int delayMs = 500, int intervalMs = 100,
                QByteArray unit = QByteArrayLiteral("files"));
    void advance();
    // Clears the bar's line when one was drawn.
    void finish();

private:
    void draw();
    Sink m_sink;
    qsizetype m_total;
    qsizetype m_done = 0;
    int m_delayMs;
    int m_intervalMs;
    QByteArray m_unit;
    QElapsedTimer m_started;
    qint64 m_lastDrawn = -1;
    bool m_drawn = false;
};
