/*
 * Backs Drawing with a QSvgRenderer loaded once in the constructor; validity, default size and
 * rendering are all the renderer's, and the icon is the SVG file itself.
 */
#include "platform/look/drawing.h"

#include <QPainter>
#include <QSvgRenderer>

struct Drawing::Data
{
    QSvgRenderer renderer;
};

Drawing::Drawing(const QString& path) : d(std::make_unique<Data>())
{
    d->renderer.load(path);
}

Drawing::~Drawing() = default;

bool Drawing::isValid() const
{
    return d->renderer.isValid();
}

QSize Drawing::defaultSize() const
{
    return d->renderer.defaultSize();
}

void Drawing::render(QPainter& painter, const QRectF& target) const
{
    d->renderer.render(&painter, target);
}

QIcon drawingIcon(const QString& base)
{
    return QIcon(base + QStringLiteral(".svg"));
}
