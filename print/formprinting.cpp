#include "print/formprinting.h"

#include "print/printererror.h"

#include <QPainter>
#include <QPicture>
#include <QPrinter>
#include <QPrinterInfo>
#include <QWidget>

namespace {
// The window is laid out in pixels of a 96-ppi screen.
constexpr double FormPixelsPerInch = 96.0;

QPrinterInfo defaultPrinter()
{
    QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        throw PrinterError::noDefaultPrinter();
    return info;
}

// The widgets' own drawing, kept as drawing commands. Rendered straight onto a printer, Qt would
// paint them into one huge bitmap instead.
QPicture recorded(QWidget& window)
{
    QPicture picture;
    QPainter recorder(&picture);
    window.render(&recorder, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return picture;
}
} // namespace

void printClientArea(QWidget& window)
{
    QPrinter printer(defaultPrinter(), QPrinter::HighResolution);
    printer.setDocName(QString());
    const QPicture picture = recorded(window);
    QPainter painter;
    if (!printer.isValid() || !painter.begin(&printer))
        throw PrinterError::invalidPrinter();
    // Text and lines are drawn at the printer's resolution, sharp where a stretched screen image
    // would print blurred. A picture scales itself from its own resolution to the printer's, so
    // only the step from the picture's resolution to the window's is left to do.
    painter.scale(picture.logicalDpiX() / FormPixelsPerInch, picture.logicalDpiY() / FormPixelsPerInch);
    painter.drawPicture(0, 0, picture);
    painter.end();
}
