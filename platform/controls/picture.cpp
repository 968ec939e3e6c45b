#include "platform/controls/picture.h"

#include <QPainter>
#include <QSvgRenderer>

TPicture::TPicture(QWidget* parent) : QWidget(parent) {}

TPicture::~TPicture() = default;

void TPicture::setSource(const QString& path)
{
    m_source = path;
    delete m_renderer;
    m_renderer = new QSvgRenderer(path, this);
    update();
}

QSize TPicture::naturalSize() const
{
    return m_renderer && m_renderer->isValid() ? m_renderer->defaultSize() : QSize();
}

void TPicture::paintEvent(QPaintEvent*)
{
    if (!m_renderer || !m_renderer->isValid())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    m_renderer->render(&p, QRectF(rect()));
}
