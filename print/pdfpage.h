#pragma once
class QIODevice;
class QPainter;
class QPdfWriter;
class QPicture;
class QRectF;
struct Paper;

// Draws the recorded window on one PDF page of `paper`, at the top-left corner of the printable
// area. The window keeps the physical size it has on a 96-ppi screen where it fits the printable
// area; on smaller paper it is scaled down as a whole to fit, keeping its proportions. Returns
// false when the page cannot be begun on `out`.
bool drawPdfPage(const QPicture& window, const Paper& paper, QIODevice& out);

// The steps of drawPdfPage, for a document of many pages: sets up the writer for `paper` and
// begins painting on it (false when the page cannot be begun), then draws the recorded window
// on the painter's current page. Gives the area the window covers, in the painter's coordinates.
bool beginPdfPages(QPainter& painter, QPdfWriter& writer, const Paper& paper);
QRectF drawWindowOnPage(QPainter& painter, const QPicture& window);
