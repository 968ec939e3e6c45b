#pragma once
#include <QImage>
#include <QList>
#include <QRect>
#include <functional>

// Reading coloured text out of a picture of the form: runs of columns that carry ink of one
// kind, and the phrases they make.
namespace ink {

// The smallest rectangle holding every pixel that is not white.
QRect bounds(const QImage& page);

bool isRed(QRgb p);
// Dark and without a red cast: black text and its grey edges.
bool isDark(QRgb p);

// A run of columns that carry ink, with the rows the ink spans.
struct Run
{
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

// Runs of inked columns, split wherever a column holds no ink.
QList<Run> runs(const QImage& image, const std::function<bool(QRgb)>& ink);
// Joins the runs of `inner` that no run of `outer` separates: the words of one phrase.
QList<Run> phrases(const QList<Run>& inner, const QList<Run>& outer);

} // namespace ink
