#include "shell/application.h"

#include "form/frolma.h"
#include "platform/dialogs/errorbox.h"
#include "platform/look/classiclook.h"
#include "platform/windowing/applicationtitle.h"
#include "platform/windowing/windowframe.h"
#include "shell/commands.h"

#include <QApplication>

void setUpApplication(QApplication& app)
{
    applyClassicLook();
    app.setQuitOnLastWindowClosed(true);
    // The window's class hint carries the application title, as its task-bar entry does.
    QCoreApplication::setApplicationName(windowframe::applicationTitle());
    // Lets the desktop match the window to its installed launcher entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.OLMAS2005_Reg"));
}

TFrOLMA* createMainForm()
{
    auto* form = new TFrOLMA;
    connectCommands(*form);
    form->setAttribute(Qt::WA_DeleteOnClose);
    FrOLMA = form;
    QObject::connect(form, &QObject::destroyed, [] { FrOLMA = nullptr; });
    windowframe::prepare(form);
    windowframe::show(form);
    return form;
}
