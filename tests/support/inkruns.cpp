/*
 * Scans a picture column by column for stretches of one kind of ink and merges them into phrases.
 * runs() reduces each column to the rows its ink spans and groups neighbouring inked columns.
 * phrases() then joins neighbouring inner runs unless some outer run lies wholly in the gap
 * between them.
 */
#include "support/inkruns.h"

#include <algorithm>

namespace ink {

QRect bounds(const QImage& page)
{
    // Uniting a null QRect with a pixel gives that pixel, so a blank page returns the null
    // rectangle.
    QRect found;
    for (int y = 0; y < page.height(); ++y) {
        // The cast assumes a 32-bit pixel format for the page.
        const auto* line = reinterpret_cast<const QRgb*>(page.constScanLine(y));
        for (int x = 0; x < page.width(); ++x) {
            // A grey level below 250 of 255 counts as ink, so near-white edges are left out.
            if (qGray(line[x]) < 250)
                found |= QRect(x, y, 1, 1);
        }
    }
    return found;
}

bool isRed(QRgb p)
{
    return qRed(p) > 160 && qGreen(p) < 110 && qBlue(p) < 110;
}

bool isDark(QRgb p)
{
    return qRed(p) < 140 && qGreen(p) < 140 && qBlue(p) < 140 && qRed(p) - qGreen(p) < 40;
}

QList<Run> runs(const QImage& image, const std::function<bool(QRgb)>& ink)
{
    QList<Run> found;
    bool inRun = false;
    for (int x = 0; x < image.width(); ++x) {
        // top starts past the last row and bottom before the first, so bottom < 0 after the loop
        // means the column has no ink.
        int top = image.height(), bottom = -1;
        for (int y = 0; y < image.height(); ++y) {
            if (ink(image.pixel(x, y))) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
        if (bottom < 0) {
            inRun = false;
            continue;
        }
        // A new run starts only after a column without ink; otherwise the last run widens.
        if (!inRun)
            found.append(Run{x, x, top, bottom});
        Run& run = found.last();
        run.right = x;
        run.top = std::min(run.top, top);
        run.bottom = std::max(run.bottom, bottom);
        inRun = true;
    }
    return found;
}

QList<Run> phrases(const QList<Run>& inner, const QList<Run>& outer)
{
    QList<Run> joined;
    for (const Run& run : inner) {
        // With inner runs at x 10 to 20 and 30 to 40, an outer run at 22 to 28 keeps them apart.
        // Without an outer run strictly between 20 and 30 they join into one run from 10 to 40.
        const bool separated =
            joined.isEmpty() || std::any_of(outer.cbegin(), outer.cend(), [&](const Run& o) {
                return o.left > joined.last().right && o.right < run.left;
            });
        if (separated) {
            joined.append(run);
            continue;
        }
        Run& last = joined.last();
        last.right = run.right;
        last.top = std::min(last.top, run.top);
        last.bottom = std::max(last.bottom, run.bottom);
    }
    return joined;
}

} // namespace ink
