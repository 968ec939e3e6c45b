/*
 * Reads dynamic properties set on the form's widgets and turns them into palette, font and
 * window-icon settings. applyFormProperties does this for a root and then for each of its
 * descendants. The properties are applied in a fixed order, so a later one wins over an earlier
 * one. For example, "color" replaces the background that "entryStyle" or "buttonFace" set.
 */
#include "platform/formproperties.h"

#include <QAbstractScrollArea>
#include <QGuiApplication>
#include <QIcon>
#include <QImageReader>
#include <QLineEdit>
#include <QVariant>
#include <QWidget>

namespace {

const QColor EntryBackground(0xD8, 0xFA, 0xFA);
const QColor EntryText(0x00, 0x00, 0x80);

bool isEntry(const QWidget* w)
{
    // Line edits and scroll areas count as entries: they paint their text area in Base rather than
    // in their background role.
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractScrollArea*>(w);
}

void setBackground(QWidget* w, const QColor& colour)
{
    QPalette pal = w->palette();
    pal.setColor(w->backgroundRole(), colour);
    // An entry paints its text area in Base, in every state, disabled included.
    if (isEntry(w))
        pal.setColor(QPalette::Base, colour);
    w->setPalette(pal);
    // An entry fills its own area from Base, so autofill stays off for it. Other widgets need
    // autofill for the colour to show.
    w->setAutoFillBackground(!isEntry(w));
}

void setTextColour(QWidget* w, const QColor& colour)
{
    QPalette pal = w->palette();
    // Only the Active and Inactive groups change, so a disabled widget keeps the style's greyed
    // text.
    pal.setColor(QPalette::Active, isEntry(w) ? QPalette::Text : QPalette::WindowText, colour);
    pal.setColor(QPalette::Inactive, isEntry(w) ? QPalette::Text : QPalette::WindowText, colour);
    w->setPalette(pal);
}

// The form's pictures are PNGs of the program's own: read as such, without asking every image
// plugin whether it knows the format, so that start-up loads none of them.
QPixmap png(const QVariant& path)
{
    QImageReader reader(path.toString(), "png");
    reader.setAutoDetectImageFormat(false);
    // A file that fails to read gives a null pixmap.
    return QPixmap::fromImage(reader.read());
}

void apply(QWidget* w)
{
    if (w->property("entryStyle").toBool()) {
        setBackground(w, EntryBackground);
        setTextColour(w, EntryText);
        // "entryStyle" also makes the font bold. "pixelSize" and "wordSpacing" start from this
        // font, so all three changes add up.
        QFont f = w->font();
        f.setBold(true);
        w->setFont(f);
    }
    if (const QVariant size = w->property("pixelSize"); size.isValid()) {
        QFont f = w->font();
        f.setPixelSize(size.toInt());
        w->setFont(f);
    }
    if (const QVariant spacing = w->property("wordSpacing"); spacing.isValid()) {
        QFont f = w->font();
        f.setWordSpacing(spacing.toReal());
        w->setFont(f);
    }
    if (w->property("buttonFace").toBool())
        setBackground(w, QGuiApplication::palette().color(QPalette::Button));
    if (const QVariant colour = w->property("color"); colour.isValid())
        setBackground(w, colour.value<QColor>());
    if (const QVariant colour = w->property("fontColor"); colour.isValid())
        setTextColour(w, colour.value<QColor>());
    if (const QVariant icon = w->property("iconPicture"); icon.isValid()) {
        QIcon sizes;
        // Each path adds one size of the icon, for example a 16- and a 32-pixel PNG, so Qt can
        // pick the nearer one.
        for (const QString& path : icon.toStringList())
            sizes.addPixmap(png(path));
        w->setWindowIcon(sizes);
    }
}

} // namespace

void applyFormProperties(QWidget* root)
{
    apply(root);
    // findChildren searches recursively, so every descendant is reached, after the root itself.
    for (QWidget* w : root->findChildren<QWidget*>())
        apply(w);
}
