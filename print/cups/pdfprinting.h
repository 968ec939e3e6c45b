#pragma once
#include "print/printjob.h"

#include <chrono>

class QIODevice;

// For a document made elsewhere (olma-collect's forms), each bounded in time as Print's hand-over
// is, with its errors: the default printer's paper, and the hand-over of a PDF document to the
// print scheduler as one job named `title`. A scheduler that neither answers nor takes data for
// `patience` is given up on.
Paper defaultPrinterPaper(std::chrono::milliseconds patience);
JobOutcome printPdfDocument(QIODevice& pdf, const QString& title, std::chrono::milliseconds patience);
