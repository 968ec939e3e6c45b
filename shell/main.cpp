#include "shell/application.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    setUpApplication(app);
    createMainForm();
    return QApplication::exec();
}
