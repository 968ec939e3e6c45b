#include "shell/application.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // The program takes no arguments: Qt sees only the program's name, so its own command-line
    // options (-reverse, -qwindowtitle, -platform ...) change nothing. Its environment variables
    // still apply.
    // A process may even be started without a name.
    char unnamed[] = "OLMAS2005_Reg";
    int qtArgc = 1;
    char* qtArgv[] = {argc > 0 && argv[0] ? argv[0] : unnamed, nullptr};
    QApplication app(qtArgc, qtArgv);
    setUpApplication(app);
    createMainForm();
    return QApplication::exec();
}
