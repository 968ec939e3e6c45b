#pragma once
class QIODevice;
class QPicture;
struct Paper;

// Draws the recorded window on one PDF page of `paper`, at the top-left corner of the printable
// area. The window keeps the physical size it has on a 96-ppi screen where it fits the printable
// area; on smaller paper it is scaled down as a whole to fit, keeping its proportions. Returns
// false when the page cannot be begun on `out`.
bool drawPdfPage(const QPicture& window, const Paper& paper, QIODevice& out);
