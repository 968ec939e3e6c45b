#pragma once
#include "print/printjob.h"

#include <QPageSize>

// Paper whose printable area nobody tells: a quarter inch inside the left and right edges and
// half an inch inside the top and bottom, within what common printers reach (inkjets leave
// about half an inch at the bottom, office lasers about a sixth of an inch all round).
Paper plainPaper(QPageSize::PageSizeId size);
// The locale's plain paper, as the print system takes it: Letter in the United States, A4
// elsewhere.
Paper localePaper();
