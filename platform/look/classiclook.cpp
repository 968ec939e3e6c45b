/*
 * Makes the shipped fonts and the classic-face substitutes known first, then wraps the Windows
 * style in the printable proxy and takes that style's palette.
 */
#include "platform/look/classiclook.h"

#include "platform/look/fontfaces.h"
#include "platform/look/printablestyle.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

void applyClassicLook()
{
    fontfaces::loadShippedFonts();
    fontfaces::registerSubstitutes();
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Windows"))) {
        QApplication::setStyle(new PrintableStyle(style));
        QApplication::setPalette(style->standardPalette());
    }
    // This font is set even where no Windows style exists.
    QApplication::setFont(fontfaces::classicFont(QStringLiteral("MS Sans Serif"), 11));
}
