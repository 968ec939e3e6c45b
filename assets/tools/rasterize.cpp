// Renders one of the program's SVG drawings to a PNG of the given size, at build time:
//   rasterize in.svg out.png WIDTH HEIGHT [--16-colours]
// With --16-colours every opaque pixel is put to the nearest colour of the classic 16-colour
// palette and every other pixel is made transparent, as a 16-colour icon with its mask.
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QSvgRenderer>
#include <array>
#include <cstdio>
#include <cstring>
#include <limits>

namespace {

constexpr std::array<QRgb, 16> SixteenColours = {
    0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000, 0xFF000080, 0xFF800080, 0xFF008080, 0xFFC0C0C0,
    0xFF808080, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00, 0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF,
};

int nearestColour(QRgb pixel)
{
    int best = 0;
    int bestDistance = std::numeric_limits<int>::max();
    for (int i = 0; i < int(SixteenColours.size()); ++i) {
        const int dr = qRed(pixel) - qRed(SixteenColours[i]);
        const int dg = qGreen(pixel) - qGreen(SixteenColours[i]);
        const int db = qBlue(pixel) - qBlue(SixteenColours[i]);
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

// The 16 colours and, last, the transparent entry of the mask.
QImage toSixteenColours(const QImage& image)
{
    const QImage source = image.convertToFormat(QImage::Format_ARGB32);
    QImage indexed(source.size(), QImage::Format_Indexed8);
    QList<QRgb> table(SixteenColours.begin(), SixteenColours.end());
    table.append(qRgba(0, 0, 0, 0));
    indexed.setColorTable(table);
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x) {
            const QRgb pixel = source.pixel(x, y);
            indexed.setPixel(x, y, qAlpha(pixel) < 128 ? 16 : nearestColour(pixel));
        }
    }
    return indexed;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: rasterize in.svg out.png WIDTH HEIGHT [--16-colours]\n");
        return 2;
    }
    QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
    if (!svg.isValid()) {
        std::fprintf(stderr, "rasterize: cannot read %s\n", argv[1]);
        return 1;
    }
    QImage image(std::atoi(argv[3]), std::atoi(argv[4]), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    svg.render(&painter);
    painter.end();
    if (argc > 5 && std::strcmp(argv[5], "--16-colours") == 0)
        image = toSixteenColours(image);
    if (!image.save(QString::fromLocal8Bit(argv[2]))) {
        std::fprintf(stderr, "rasterize: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
