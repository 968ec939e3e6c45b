// The baseline: a bare Qt window of the same size holding one label with one line of text,
// ended at its first paint. Any window with text pays for a font and its shaping; this one
// pays for nothing more.
#include "firstpaint.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    auto* window = new QWidget;
    window->setWindowTitle(QStringLiteral("Bare window"));
    window->setFixedSize(722, 704);
    auto* label = new QLabel(QStringLiteral("OLMA 2005 at Velmora Registration Form"), window);
    label->move(8, 8);
    new FirstPaintProbe(window);
    window->show();
    return QApplication::exec();
}
