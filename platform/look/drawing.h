#pragma once
#include <QIcon>
#include <QRectF>
#include <QSize>
#include <QString>
#include <memory>

class QPainter;

// One of the program's SVG drawings, named by its resource path ("...name.svg"). Where the
// program is built with Qt SVG it is drawn from the SVG itself, as vector shapes on whatever
// the painter paints on; without it (the Windows build) from the renderings made at build time
// at whole multiples of its size, the smallest one that holds every device pixel of the target,
// so that it stays sharp on screens of higher scales and on paper.
class Drawing
{
public:
    explicit Drawing(const QString& path);
    ~Drawing();
    Drawing(const Drawing&) = delete;
    Drawing& operator=(const Drawing&) = delete;

    bool isValid() const;
    // The size the drawing was made for.
    QSize defaultSize() const;
    void render(QPainter& painter, const QRectF& target) const;

private:
    struct Data;
    std::unique_ptr<Data> d;
};

// An icon drawn from the drawing at `base` (a resource path without ".svg"): Qt's SVG icon
// engine renders it at every size asked for, or else it holds the renderings made at build time
// ("base-48.png" and the like).
QIcon drawingIcon(const QString& base);
