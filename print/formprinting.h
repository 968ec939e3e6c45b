#pragma once
class QWidget;

// Prints the window's client area, as it shows now, on one page of the system's default printer:
// at the top-left corner of the printable area and at the physical size it has on a 96-ppi screen.
// Raises PrinterError when there is no default printer or it cannot be opened.
void printClientArea(QWidget& window);
