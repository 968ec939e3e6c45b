#include "platform/controls/panel.h"

#include <QChildEvent>
#include <QPainter>

namespace {

struct BevelColours
{
    QColor topLeft;
    QColor bottomRight;
};

BevelColours coloursOf(TPanel::Bevel bevel, const QPalette& pal)
{
    const QColor light = pal.color(QPalette::Light);
    const QColor dark = pal.color(QPalette::Dark);
    return bevel == TPanel::Raised ? BevelColours{light, dark} : BevelColours{dark, light};
}

// One bevel as four filled bands along the inside of `r`, in device pixels: top and bottom span
// the whole width, left and right the rows between them, so that the corners meet as on the
// classic controls.
void fillBevel(QPainter& p, const QRect& r, int width, const BevelColours& c)
{
    p.fillRect(QRect(r.left(), r.top(), r.width(), width), c.topLeft);
    p.fillRect(QRect(r.left(), r.top() + width, width, r.height() - width), c.topLeft);
    p.fillRect(QRect(r.left() + width, r.bottom() - width + 1, r.width() - width, width), c.bottomRight);
    p.fillRect(QRect(r.right() - width + 1, r.top() + width, width, r.height() - 2 * width), c.bottomRight);
}

// The device pixels a widget's rectangle covers, as the window paints and clips it at a
// fractional scale: each edge rounded to the nearest pixel boundary. Rounding the position and
// the size instead can put the last line one pixel outside the widget, where the neighbour's
// first line covers it, or leave a pixel of the background between the line and the edge.
QRect devicePixelsOf(const QRect& r, const QTransform& toDevice)
{
    const QPointF topLeft = toDevice.map(QPointF(r.topLeft()));
    const QPointF end = toDevice.map(QPointF(r.topLeft() + QPoint(r.width(), r.height())));
    return QRect(QPoint(qRound(topLeft.x()), qRound(topLeft.y())),
                 QPoint(qRound(end.x()) - 1, qRound(end.y()) - 1));
}

} // namespace

// The bevels are drawn by a transparent child kept above the panel's other children: a child
// that reaches the panel's edge, such as a full-width label at a fractional scale, then cannot
// paint over them.
class TPanel::BevelLayer : public QWidget
{
public:
    explicit BevelLayer(TPanel* panel) : QWidget(panel), m_panel(panel)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(panel->rect());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // Work in the device's own pixels, whole ones, where the painter's device has them: each
        // bevel is as many pixels wide as one unit is, rounded. On a recorded picture, whose
        // units are scaled when it is played, that is one unit.
        const QTransform toDevice = p.deviceTransform();
        const int width = std::max(1, qRound(toDevice.m11()));
        const QRect device = devicePixelsOf(rect(), toDevice);
        p.setWorldTransform(toDevice.inverted() * p.worldTransform());
        QRect r = device;
        for (const Bevel bevel : {m_panel->m_outer, m_panel->m_inner}) {
            if (bevel == None)
                continue;
            fillBevel(p, r, width, coloursOf(bevel, m_panel->palette()));
            r.adjust(width, width, -width, -width);
        }
    }

private:
    TPanel* m_panel;
};

TPanel::TPanel(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    m_bevels = new BevelLayer(this);
}

void TPanel::setBevelInner(Bevel b)
{
    m_inner = b;
    showBevels();
}

void TPanel::setBevelOuter(Bevel b)
{
    m_outer = b;
    showBevels();
}

// A panel without bevels, such as an inner panel, keeps no layer to paint.
void TPanel::showBevels()
{
    m_bevels->setVisible(m_inner != None || m_outer != None);
    m_bevels->update();
}

void TPanel::setCaption(const QString& caption)
{
    m_caption = caption;
    update();
}

void TPanel::setInputEnabled(bool on)
{
    m_inputEnabled = on;
    setAttribute(Qt::WA_TransparentForMouseEvents, !on);
    for (QWidget* child : findChildren<QWidget*>()) {
        if (on)
            restoreInputOf(child);
        else
            blockInputOf(child);
    }
}

namespace {
// Kept on the child itself, so that a child destroyed meanwhile leaves nothing behind.
const char TakenFocusPolicy[] = "olmaTakenFocusPolicy";
} // namespace

void TPanel::blockInputOf(QWidget* child)
{
    if (!child->property(TakenFocusPolicy).isValid())
        child->setProperty(TakenFocusPolicy, int(child->focusPolicy()));
    child->setFocusPolicy(Qt::NoFocus);
}

void TPanel::restoreInputOf(QWidget* child)
{
    const QVariant taken = child->property(TakenFocusPolicy);
    if (!taken.isValid())
        return;
    child->setFocusPolicy(Qt::FocusPolicy(taken.toInt()));
    child->setProperty(TakenFocusPolicy, QVariant());
}

bool TPanel::event(QEvent* event)
{
    // Children added later would be stacked above the bevels.
    if (m_bevels && event->type() == QEvent::ChildAdded &&
        static_cast<QChildEvent*>(event)->child() != m_bevels)
        m_bevels->raise();
    if (m_bevels && event->type() == QEvent::Resize)
        m_bevels->setGeometry(rect());
    // Children get their focus policy in their own constructors, after they were added here.
    if (event->type() == QEvent::ChildPolished && !m_inputEnabled) {
        if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
            blockInputOf(child);
    }
    return QWidget::event(event);
}

void TPanel::paintEvent(QPaintEvent*)
{
    if (!m_caption.isEmpty()) {
        QPainter p(this);
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(rect(), Qt::AlignCenter, m_caption);
    }
}
