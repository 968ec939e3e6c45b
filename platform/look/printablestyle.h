#pragma once
#include <QProxyStyle>

// The program's widget style, drawn exactly as its base on the screen. On paper (a recorded
// picture, a PDF or a printer) the few parts the base style paints as screen pixels are drawn
// as shapes instead, so they print sharp and as the screen shows them: the scroll-bar arrows
// as filled triangles, and the scroll-bar track's dots the size of one of the window's pixels.
// Its message boxes show the classic icons as vector drawings, sharp at every screen scale
// (see boxicons.h).
class PrintableStyle : public QProxyStyle
{
    Q_OBJECT
public:
    explicit PrintableStyle(QStyle* base);

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;

    using QProxyStyle::polish;
    using QProxyStyle::unpolish;
    void polish(QWidget* widget) override;
    void unpolish(QWidget* widget) override;
};
