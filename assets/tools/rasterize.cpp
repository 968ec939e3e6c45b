// Renders one of the program's SVG drawings to a PNG of the given size, at build time:
//   rasterize in.svg out.png WIDTH HEIGHT [--16-colours | --crisp]
// or at a whole multiple of the size the drawing was made for:
//   rasterize in.svg out.png --scale FACTOR
// or to a Windows icon file holding one square picture of each size given:
//   rasterize in.svg out.ico --icon SIZE...
// With --16-colours every opaque pixel is put to the nearest colour of the classic 16-colour
// palette and every other pixel is made transparent, as a 16-colour icon with its mask.
// With --crisp every pixel takes the one colour of the drawing, or the transparency, that covers
// most of it, as the pixels of a bitmap drawn by hand: no edge is blended.
#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QSvgRenderer>
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <vector>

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

// How many times finer than the picture a crisp picture's drawing is rendered to be sampled.
constexpr int Subpixels = 16;

QImage crisp(QSvgRenderer& svg, const QSize& size)
{
    QImage fine(size * Subpixels, QImage::Format_ARGB32);
    fine.fill(Qt::transparent);
    QPainter painter(&fine);
    svg.render(&painter);
    painter.end();
    QImage image(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            // Blended samples along an edge are counted as transparent; they rarely win.
            std::map<QRgb, int> covered;
            for (int j = 0; j < Subpixels; ++j) {
                for (int i = 0; i < Subpixels; ++i) {
                    const QRgb sample = fine.pixel(x * Subpixels + i, y * Subpixels + j);
                    ++covered[qAlpha(sample) == 255 ? sample : 0];
                }
            }
            const auto most =
                std::max_element(covered.begin(), covered.end(),
                                 [](const auto& a, const auto& b) { return a.second < b.second; });
            image.setPixel(x, y, most->first);
        }
    }
    return image;
}

QImage rendered(QSvgRenderer& svg, const QSize& size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    svg.render(&painter);
    painter.end();
    return image;
}

void appendLittleEndian(QByteArray& out, quint32 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

// An icon file whose pictures are PNG streams, as Windows takes them since Vista: a header, one
// directory entry a picture, then the pictures.
bool writeIcon(QSvgRenderer& svg, const char* path, const std::vector<int>& sizes)
{
    QList<QByteArray> pngs;
    for (const int size : sizes) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!rendered(svg, QSize(size, size)).save(&buffer, "PNG"))
            return false;
        pngs.append(png);
    }
    QByteArray out;
    appendLittleEndian(out, 0, 2);
    appendLittleEndian(out, 1, 2); // an icon, not a cursor
    appendLittleEndian(out, quint32(sizes.size()), 2);
    quint32 offset = 6 + 16 * quint32(sizes.size());
    for (size_t i = 0; i < sizes.size(); ++i) {
        const quint32 side = sizes[i] >= 256 ? 0 : quint32(sizes[i]); // 0 stands for 256
        appendLittleEndian(out, side, 1);
        appendLittleEndian(out, side, 1);
        appendLittleEndian(out, 0, 2);  // no palette, reserved
        appendLittleEndian(out, 1, 2);  // colour planes
        appendLittleEndian(out, 32, 2); // bits per pixel
        appendLittleEndian(out, quint32(pngs[qsizetype(i)].size()), 4);
        appendLittleEndian(out, offset, 4);
        offset += quint32(pngs[qsizetype(i)].size());
    }
    for (const QByteArray& png : pngs)
        out.append(png);
    QFile file(QString::fromLocal8Bit(path));
    return file.open(QIODevice::WriteOnly) && file.write(out) == out.size() && file.flush();
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: rasterize in.svg out.png WIDTH HEIGHT [--16-colours | --crisp]\n");
        return 2;
    }
    QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
    if (!svg.isValid()) {
        std::fprintf(stderr, "rasterize: cannot read %s\n", argv[1]);
        return 1;
    }
    if (std::strcmp(argv[3], "--icon") == 0) {
        std::vector<int> sizes;
        for (int i = 4; i < argc; ++i)
            sizes.push_back(std::atoi(argv[i]));
        if (!writeIcon(svg, argv[2], sizes)) {
            std::fprintf(stderr, "rasterize: cannot write %s\n", argv[2]);
            return 1;
        }
        return 0;
    }
    if (std::strcmp(argv[3], "--scale") == 0) {
        if (!rendered(svg, svg.defaultSize() * std::atoi(argv[4])).save(QString::fromLocal8Bit(argv[2]))) {
            std::fprintf(stderr, "rasterize: cannot write %s\n", argv[2]);
            return 1;
        }
        return 0;
    }
    const QSize size(std::atoi(argv[3]), std::atoi(argv[4]));
    const char* option = argc > 5 ? argv[5] : "";
    QImage image;
    if (std::strcmp(option, "--crisp") == 0) {
        image = crisp(svg, size);
    } else {
        image = rendered(svg, size);
    }
    if (std::strcmp(option, "--16-colours") == 0)
        image = toSixteenColours(image);
    if (!image.save(QString::fromLocal8Bit(argv[2]))) {
        std::fprintf(stderr, "rasterize: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
