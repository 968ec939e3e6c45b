#pragma once
class QPicture;
class TFrOLMA;

// "Print": the window's client area, without the command bar and the template button, on one
// page of the default printer.
void printForm(TFrOLMA& form);
// What "Print" puts on paper for the form as it shows now, kept as drawing commands.
QPicture formOnPaper(TFrOLMA& form);
// "Abstract Template Info": how abstracts must be prepared.
void showTemplateNotice();
