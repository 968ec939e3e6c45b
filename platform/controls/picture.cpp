/*
 * Holds one Drawing built from the source path and paints it antialiased, stretched over the whole
 * widget. With no source, or a drawing that is not valid, nothing is painted and naturalSize is an
 * empty size.
 */
#include "platform/controls/picture.h"

#include "platform/look/drawing.h"

#include <QPainter>

TPicture::TPicture(QWidget* parent) : QWidget(parent) {}

TPicture::~TPicture() = default;

void TPicture::setSource(const QString& path)
{
    m_source = path;
    // Each call builds a new Drawing, even for the same path, and the old one is freed.
    m_drawing = std::make_unique<Drawing>(path);
    update();
}

QSize TPicture::naturalSize() const
{
    return m_drawing && m_drawing->isValid() ? m_drawing->defaultSize() : QSize();
}

void TPicture::paintEvent(QPaintEvent*)
{
    if (!m_drawing || !m_drawing->isValid())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    m_drawing->render(p, QRectF(rect()));
}
