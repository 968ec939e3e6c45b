/*
 * Paints a widget's outer and inner one-pixel bevels and a centred caption, and can shut off input
 * for the widget and its children. The setters store their value and ask for a repaint.
 * setInputEnabled(false) stops mouse events and strips focus from the children there already, and
 * event() does the same to children polished later, so widgets added after the call are covered
 * too.
 */
#include "platform/panel.h"

#include <QChildEvent>
#include <QPainter>

namespace {

// A one-pixel bevel along the inside of `r`: light at top and left when raised.
void drawBevel(QPainter& p, const QRect& r, TPanel::Bevel bevel, const QPalette& pal)
{
    if (bevel == TPanel::None)
        return;
    // Any bevel other than None and Raised swaps the colours: dark at top and left, light at
    // bottom and right.
    const QColor topLeft = bevel == TPanel::Raised ? pal.color(QPalette::Light) : pal.color(QPalette::Dark);
    const QColor bottomRight =
        bevel == TPanel::Raised ? pal.color(QPalette::Dark) : pal.color(QPalette::Light);
    p.setPen(topLeft);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(bottomRight);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
}

} // namespace

TPanel::TPanel(QWidget* parent) : QWidget(parent)
{
    // The background is filled from the palette, since paintEvent draws only lines and text.
    setAutoFillBackground(true);
}

void TPanel::setBevelInner(Bevel b)
{
    m_inner = b;
    update();
}

void TPanel::setBevelOuter(Bevel b)
{
    m_outer = b;
    update();
}

void TPanel::setCaption(const QString& caption)
{
    m_caption = caption;
    update();
}

void TPanel::setInputEnabled(bool on)
{
    m_inputEnabled = on;
    // Qt delivers no mouse events to the panel or its children while this is set.
    setAttribute(Qt::WA_TransparentForMouseEvents, !on);
    // Only disabling touches the children; enabling changes no child's focus policy.
    if (!on) {
        // findChildren searches recursively, so nested widgets lose their focus as well.
        for (QWidget* child : findChildren<QWidget*>())
            blockInputOf(child);
    }
}

void TPanel::blockInputOf(QWidget* child)
{
    child->setFocusPolicy(Qt::NoFocus);
}

bool TPanel::event(QEvent* event)
{
    // Children get their focus policy in their own constructors, after they were added here.
    if (event->type() == QEvent::ChildPolished && !m_inputEnabled) {
        if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
            blockInputOf(child);
    }
    return QWidget::event(event);
}

void TPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QRect r = rect();
    if (m_outer != None) {
        drawBevel(p, r, m_outer, palette());
        // The inner bevel sits just inside the outer one. For a 100 wide panel, the outer bevel
        // spans x 0 to 99 and the inner one 1 to 98. With no outer bevel, the inner one takes the
        // edge.
        r.adjust(1, 1, -1, -1);
    }
    drawBevel(p, r, m_inner, palette());
    if (!m_caption.isEmpty()) {
        p.setPen(palette().color(QPalette::WindowText));
        // The caption is centred on the whole panel, not on the inset rectangle.
        p.drawText(rect(), Qt::AlignCenter, m_caption);
    }
}
