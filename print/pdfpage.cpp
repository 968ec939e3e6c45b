#include "print/pdfpage.h"

#include "print/cups/schedulersession.h"

#include <QPainter>
#include <QPdfWriter>
#include <QPicture>

#include <algorithm>

namespace {
// The window is laid out in pixels of a 96-ppi screen.
constexpr double FormPixelsPerInch = 96.0;

// At most 1: the share of its physical size the window keeps, so that all of it is on the page
// the painter paints.
double fittingScale(const QPicture& window, const QPainter& painter)
{
    const QSizeF form = QSizeF(window.boundingRect().size()) / FormPixelsPerInch;
    const QPaintDevice& page = *painter.device();
    const QSizeF printable(double(page.width()) / page.logicalDpiX(),
                           double(page.height()) / page.logicalDpiY());
    if (form.isEmpty() || printable.isEmpty())
        return 1.0;
    return std::min({1.0, printable.width() / form.width(), printable.height() / form.height()});
}
} // namespace

bool beginPdfPages(QPainter& painter, QPdfWriter& writer, const Paper& paper)
{
    writer.setResolution(paper.dotsPerInch);
    writer.setPageLayout(paper.layout);
    writer.setCreator(QString());
    if (!painter.begin(&writer))
        return false;
    // Pictures stay lossless: the PDF engine would store them as JPEG.
    painter.setRenderHint(QPainter::LosslessImageRendering);
    return true;
}

QRectF drawWindowOnPage(QPainter& painter, const QPicture& window)
{
    painter.save();
    const double fit = fittingScale(window, painter);
    painter.scale(fit, fit);
    // Text and lines are drawn at the printer's resolution, sharp where a stretched screen image
    // would print blurred. A picture scales itself from its own resolution to the page's, so
    // only the step from the picture's resolution to the window's is left to do.
    painter.scale(window.logicalDpiX() / FormPixelsPerInch, window.logicalDpiY() / FormPixelsPerInch);
    painter.drawPicture(0, 0, window);
    painter.restore();
    const double toPage = fit * painter.device()->logicalDpiX() / FormPixelsPerInch;
    const QRect area = window.boundingRect();
    return {0, 0, (area.right() + 1) * toPage, (area.bottom() + 1) * toPage};
}

bool drawPdfPage(const QPicture& window, const Paper& paper, QIODevice& out)
{
    QPdfWriter writer(&out);
    QPainter painter;
    if (!beginPdfPages(painter, writer, paper))
        return false;
    drawWindowOnPage(painter, window);
    return painter.end();
}
