#include "platform/look/drawing.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <array>
#include <vector>

namespace {

// The multiples rendered at build time (assets/CMakeLists.txt).
constexpr std::array Scales{1, 2, 3, 4, 8};
constexpr std::array IconSizes{48, 64, 96};

QString baseOf(const QString& path)
{
    return path.endsWith(QStringLiteral(".svg")) ? path.chopped(4) : path;
}

} // namespace

struct Drawing::Data
{
    std::vector<QImage> renderings; // one for each scale, smallest first
};

Drawing::Drawing(const QString& path) : d(std::make_unique<Data>())
{
    const QString base = baseOf(path);
    for (const int scale : Scales) {
        QImage image(QStringLiteral("%1@%2x.png").arg(base).arg(scale));
        // A missing scale ends the list, so the renderings stay smallest first and contiguous from
        // 1x; without a 1x file the drawing is invalid.
        if (image.isNull())
            break;
        d->renderings.push_back(std::move(image));
    }
}

Drawing::~Drawing() = default;

bool Drawing::isValid() const
{
    return !d->renderings.empty();
}

QSize Drawing::defaultSize() const
{
    return isValid() ? d->renderings.front().size() : QSize();
}

void Drawing::render(QPainter& painter, const QRectF& target) const
{
    if (!isValid())
        return;
    const QRectF onDevice = painter.deviceTransform().mapRect(target);
    // For example, a 32 x 32 target at device ratio 2 maps to 64 x 64 and picks the 2x rendering
    // of a 32 x 32 drawing; when none is large enough, the largest is used.
    const QImage* chosen = &d->renderings.back();
    for (const QImage& image : d->renderings) {
        if (image.width() >= onDevice.width() && image.height() >= onDevice.height()) {
            chosen = &image;
            break;
        }
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, *chosen);
    painter.restore();
}

QIcon drawingIcon(const QString& base)
{
    QIcon icon;
    for (const int size : IconSizes)
        icon.addFile(QStringLiteral("%1-%2.png").arg(base).arg(size));
    return icon;
}
