#pragma once
#include <atomic>
#include <functional>

class QWidget;

// Runs `work` on a thread of its own while the event loop goes on, so that the window repaints
// and takes input meanwhile, and returns when the work has ended; what it threw is thrown here.
// Should the window be closed or the application quit first, the work is told to give up
// (`abandoned` turns true) and waited for; what it then throws is dropped.
void runBesideEventLoop(QWidget& window, const std::function<void(const std::atomic_bool& abandoned)>& work);
