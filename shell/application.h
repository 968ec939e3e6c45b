#pragma once
class QApplication;
class TFrOLMA;

// Gives the application the classic look of the form on every system: the Windows style and
// its palette, and the form's font faces mapped onto fonts every machine has.
void setUpApplication(QApplication& app);
// Creates the registration window as the main window, stores it in FrOLMA and shows it
// centred on the screen.
TFrOLMA* createMainForm();
