// Renders the registration window, as it looks after start-up, to the PNG file named on the
// command line.
#include "support/formfixture.h"

#include <QApplication>
#include <QPixmap>
#include <cstdio>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: render_form out.png\n");
        return 2;
    }
    ShownForm form;
    return form->grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
