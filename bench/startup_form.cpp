// The program's own start-up, ended at the registration window's first paint.
#include "firstpaint.h"

#include "form/frolma.h"
#include "shell/application.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    setUpApplication(app);
    new FirstPaintProbe(createMainForm());
    return QApplication::exec();
}
