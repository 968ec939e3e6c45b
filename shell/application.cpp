#include "shell/application.h"

#include "form/frolma.h"

#include <QApplication>
#include <QFont>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>

void setUpApplication(QApplication& app)
{
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("MS Serif"), QStringLiteral("Liberation Serif"));
    QFont::insertSubstitution(QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"));
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Windows"))) {
        QApplication::setStyle(style);
        QApplication::setPalette(style->standardPalette());
    }
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    QApplication::setFont(font);
    app.setQuitOnLastWindowClosed(true);
    // Lets the desktop match the window to its installed launcher entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.OLMAS2005_Reg"));
}

TFrOLMA* createMainForm()
{
    auto* form = new TFrOLMA;
    form->setAttribute(Qt::WA_DeleteOnClose);
    FrOLMA = form;
    QObject::connect(form, &QObject::destroyed, [] { FrOLMA = nullptr; });
    form->show();
    // The whole window, frame included, centred on the screen; a window larger than the screen
    // starts at its top-left corner. The frame is known once the window is shown.
    if (const QScreen* screen = form->screen()) {
        const QRect area = screen->availableGeometry();
        const QRect centred =
            QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, form->frameGeometry().size(), area);
        form->move(std::max(centred.left(), area.left()), std::max(centred.top(), area.top()));
    }
    return form;
}
