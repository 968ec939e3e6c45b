// The baseline: a bare Qt window of the same size, ended at its first paint.
#include "firstpaint.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    auto* window = new QWidget;
    window->setWindowTitle(QStringLiteral("Bare window"));
    window->setFixedSize(722, 704);
    new FirstPaintProbe(window);
    window->show();
    return QApplication::exec();
}
