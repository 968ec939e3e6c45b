#pragma once
class QApplication;
class TFrOLMA;

// Sets the application up as the registration program: the classic look of the form on every
// system (applyClassicLook), its names, and quitting with the window.
void setUpApplication(QApplication& app);
// Creates the registration window as the main window, stores it in FrOLMA and shows it
// centred on the screen.
TFrOLMA* createMainForm();
