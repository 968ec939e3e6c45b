#pragma once
class TFrOLMA;

// "Print": the window's client area, without the command bar and the template button, on one
// page of the default printer.
void printForm(TFrOLMA& form);
// "Abstract Template Info": how abstracts must be prepared.
void showTemplateNotice();
