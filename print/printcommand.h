#pragma once
#include <chrono>

class QPicture;
class TFrOLMA;

// "Print": the window's client area, without the command bar and the template button, on one
// page of the default printer; a printing system that answers nothing for `patience` is given
// up on.
void printForm(TFrOLMA& form, std::chrono::milliseconds patience);
// What "Print" puts on paper for the form as it shows now, kept as drawing commands.
QPicture formOnPaper(TFrOLMA& form);
// "Abstract Template Info": how abstracts must be prepared.
void showTemplateNotice();
