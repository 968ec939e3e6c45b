#pragma once
#include "print/printjob.h"

#include <atomic>
#include <chrono>

class QPicture;
class QWidget;

// Prints the window's client area, as it shows now without the marks of the keyboard focus, on
// one page of the system's default printer, in the default printer's own paper, at the form's
// physical size. The window is only read before the hand-over begins; it may be closed, and
// deleted, meanwhile: the hand-over is then given up on (a job not yet whole is cancelled) and
// the outcome is that of a printed job. The printing system is talked to beside the event loop,
// so the window goes on repainting and taking input; a system that answers nothing for
// `patience` is given up on. Raises PrinterError when there is no default printer, the page
// cannot be made, the printing system refuses or fails the job or does not answer in time.
// Returns what became of the job: printed, waiting in its queue, or stopped with the queue.
JobOutcome printClientArea(QWidget& window, std::chrono::milliseconds patience);

// The two halves of printClientArea, for printing forms that are not shown. The widget's own
// drawing, as it shows now without the marks of the keyboard focus, kept as drawing commands.
QPicture recordedForm(QWidget& window);
// Lays the recorded form out on one page of the default printer's paper and hands it over as one
// job; `abandoned`, set from another thread, cuts every wait short. Raises PrinterError as above.
JobOutcome printRecordedForm(const QPicture& form, std::chrono::milliseconds patience,
                             const std::atomic_bool& abandoned);
