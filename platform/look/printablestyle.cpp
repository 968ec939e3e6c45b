#include "platform/look/printablestyle.h"

#include "platform/look/boxicons.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOption>

namespace {
// Pages are recorded as pictures and drawn on a PDF, which is what the printer is given.
bool onPaper(const QPainter* painter)
{
    const QPaintEngine* engine = painter->paintEngine();
    if (!engine)
        return false;
    switch (engine->type()) {
    case QPaintEngine::Picture:
    case QPaintEngine::Pdf:
        return true;
    default:
        return false;
    }
}

bool isArrow(QStyle::PrimitiveElement element)
{
    return element == QStyle::PE_IndicatorArrowUp || element == QStyle::PE_IndicatorArrowDown ||
           element == QStyle::PE_IndicatorArrowLeft || element == QStyle::PE_IndicatorArrowRight;
}

// What `draw` paints at the window's resolution into a transparent image the size of `area`,
// with the image's origin at the area's top-left corner.
template <typename Draw> QImage screenPixels(const QRect& area, Draw draw)
{
    QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.translate(-area.topLeft());
    draw(&painter);
    painter.end();
    return image;
}

QRect opaqueBounds(const QImage& image)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 0)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

// The triangle filling `box` and pointing as the arrow does: its tip in the middle of one side,
// its base the opposite side.
QPolygonF triangleIn(const QRectF& box, QStyle::PrimitiveElement arrow)
{
    const QPointF c = box.center();
    switch (arrow) {
    case QStyle::PE_IndicatorArrowUp:
        return {{QPointF(c.x(), box.top()), box.bottomRight(), box.bottomLeft()}};
    case QStyle::PE_IndicatorArrowDown:
        return {{QPointF(c.x(), box.bottom()), box.topLeft(), box.topRight()}};
    case QStyle::PE_IndicatorArrowLeft:
        return {{QPointF(box.left(), c.y()), box.topRight(), box.bottomRight()}};
    default:
        return {{QPointF(box.right(), c.y()), box.bottomLeft(), box.topLeft()}};
    }
}

void fillTriangle(QPainter* painter, const QRectF& box, QStyle::PrimitiveElement arrow, const QColor& colour)
{
    painter->setPen(Qt::NoPen);
    painter->setBrush(colour);
    painter->drawPolygon(triangleIn(box, arrow));
}
} // namespace

PrintableStyle::PrintableStyle(QStyle* base) : QProxyStyle(base) {}

void PrintableStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                   const QWidget* widget) const
{
    if (!isArrow(element) || !onPaper(painter) || option->rect.isEmpty()) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // The arrow's place and size are those the base style gives it on the screen: the pixels
    // it covers there, drawn as it would be drawn enabled, in one colour.
    QStyleOption enabled(*option);
    enabled.state |= State_Enabled;
    const QImage pixels = screenPixels(
        option->rect, [&](QPainter* p) { QProxyStyle::drawPrimitive(element, &enabled, p, widget); });
    const QRect covered = opaqueBounds(pixels);
    if (covered.isEmpty())
        return;
    const QRectF box = covered.translated(option->rect.topLeft());
    painter->save();
    if (option->state & State_Enabled) {
        fillTriangle(painter, box, element, option->palette.buttonText().color());
    } else {
        // Disabled: engraved, a light copy one pixel down and right under the grey arrow.
        fillTriangle(painter, box.translated(1, 1), element, option->palette.light().color());
        fillTriangle(painter, box, element, option->palette.mid().color());
    }
    painter->restore();
}

void PrintableStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                 const QWidget* widget) const
{
    // The page areas, and the whole track of a scroll bar that cannot scroll.
    const bool track = element == CE_ScrollBarAddPage || element == CE_ScrollBarSubPage ||
                       (element == CE_ScrollBarSlider && !(option->state & State_Enabled));
    if (!track || !onPaper(painter) || option->rect.isEmpty()) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    // The base style fills the track with a pattern of screen pixels, which on paper shrinks to
    // the printer's dots. The pattern's two colours, as the screen shows them, are drawn as
    // squares of the window's pixels on the same checkerboard.
    const auto sampled = [&](auto small) {
        small.rect = QRect(0, 0, 2, 2);
        return screenPixels(small.rect, [&](QPainter* p) {
            p->setBackground(painter->background());
            p->setBackgroundMode(painter->backgroundMode());
            QProxyStyle::drawControl(element, &small, p, widget);
        });
    };
    const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
    const QImage pattern = slider ? sampled(*slider) : sampled(*option);
    const QRect& area = option->rect;
    // The checkerboard keeps its phase to the window's pixels, as on the screen.
    const QPoint origin = painter->deviceTransform().map(QPoint());
    QPainterPath odd;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if ((x + origin.x() + y + origin.y()) & 1)
                odd.addRect(x, y, 1, 1);
        }
    }
    painter->save();
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor::fromRgba(pattern.pixel(0, 0)));
    painter->drawRect(area);
    painter->setBrush(QColor::fromRgba(pattern.pixel(1, 0)));
    painter->drawPath(odd);
    painter->restore();
}

QIcon PrintableStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option,
                                   const QWidget* widget) const
{
    if (QIcon icon = boxicons::icon(standardIcon); !icon.isNull())
        return icon;
    return QProxyStyle::standardIcon(standardIcon, option, widget);
}

void PrintableStyle::polish(QWidget* widget)
{
    QProxyStyle::polish(widget);
    boxicons::followScreen(widget);
}

void PrintableStyle::unpolish(QWidget* widget)
{
    boxicons::stopFollowingScreen(widget);
    QProxyStyle::unpolish(widget);
}
