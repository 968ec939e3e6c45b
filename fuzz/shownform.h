#pragma once
#include "form/frolma.h"
#include "shell/application.h"

#include <QApplication>

// The application set up as the program sets it up, offscreen, and a shown registration window.
// Both live until the process ends: Qt's clean-up at exit would otherwise outlive the window.
inline TFrOLMA* startShownForm(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    auto* app = new QApplication(*argc, *argv);
    setUpApplication(*app);
    auto* form = new TFrOLMA;
    FrOLMA = form;
    form->show();
    return form;
}
