/*
 * Builds portrait page layouts with fixed margins in millimetres, choosing Letter or A4 from the
 * system locale's measurement system.
 */
#include "print/plainpaper.h"

#include <QLocale>

namespace {
// 6.35 mm is a quarter inch and 12.7 mm half an inch, at 25.4 mm per inch.
constexpr double SideMarginMm = 6.35;
constexpr double TopAndBottomMarginMm = 12.7;
// The resolution the page is drawn at when the printer names none.
constexpr int PlainDotsPerInch = 1200;
} // namespace

Paper plainPaper(QPageSize::PageSizeId size)
{
    Paper paper;
    paper.layout =
        QPageLayout(QPageSize(size), QPageLayout::Portrait,
                    QMarginsF(SideMarginMm, TopAndBottomMarginMm, SideMarginMm, TopAndBottomMarginMm),
                    QPageLayout::Millimeter);
    paper.dotsPerInch = PlainDotsPerInch;
    return paper;
}

Paper localePaper()
{
    const bool letter = QLocale::system().measurementSystem() == QLocale::ImperialUSSystem;
    return plainPaper(letter ? QPageSize::Letter : QPageSize::A4);
}
