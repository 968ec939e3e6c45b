#pragma once
class QWidget;

// Prints the window's client area, as it shows now without the marks of the keyboard focus, on
// one page of the system's default printer, in the default printer's own paper: at the top-left
// corner of the printable area and at the physical size it has on a 96-ppi screen. The scheduler
// is talked to beside the event loop, so the window goes on repainting and taking input; the
// whole hand-over is bounded in time. Raises PrinterError when there is no default printer, the
// page cannot be made, the scheduler refuses or fails the job or does not answer in time.
void printClientArea(QWidget& window);
