#include "print/backgroundwork.h"

#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QThread>
#include <QWidget>

#include <exception>
#include <memory>

namespace {
// Ends the local event loop once the window is closed. The window may be deleted while the loop
// runs (a window deleted on close): it is reached through a guarded pointer only.
class CloseWatch : public QObject
{
public:
    CloseWatch(QWidget& window, QEventLoop& loop) : m_window(&window), m_loop(loop)
    {
        window.installEventFilter(this);
        connect(&window, &QObject::destroyed, &loop, &QEventLoop::quit);
    }
    ~CloseWatch() override
    {
        if (m_window)
            m_window->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Hide && m_window && !m_window->isVisible())
            m_loop.quit();
        return false;
    }

private:
    QPointer<QWidget> m_window;
    QEventLoop& m_loop;
};
} // namespace

void runBesideEventLoop(QWidget& window, const std::function<void(const std::atomic_bool& abandoned)>& work)
{
    std::atomic_bool abandoned{false};
    std::exception_ptr failure;
    const std::unique_ptr<QThread> thread(QThread::create([&] {
        try {
            work(abandoned);
        } catch (...) {
            failure = std::current_exception();
        }
    }));
    QEventLoop loop;
    bool ended = false;
    QObject::connect(thread.get(), &QThread::finished, &loop, [&] {
        ended = true;
        loop.quit();
    });
    const CloseWatch watch(window, loop);
    thread->start();
    // The loop also ends when the window closes or the application quits: the work is then
    // given up on, and what it throws meanwhile has nobody left to be shown to.
    bool givenUp = false;
    if (window.isVisible()) {
        loop.exec();
        givenUp = !ended;
    }
    abandoned = givenUp;
    thread->wait();
    if (failure && !givenUp)
        std::rethrow_exception(failure);
}
