#pragma once
#include <QObject>

class QWidget;

// Ends a start-up probe at the first paint of `window`: prints the monotonic clock in
// nanoseconds on standard output and leaves the process at once.
class FirstPaintProbe : public QObject
{
public:
    explicit FirstPaintProbe(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_window;
};
