#include "platform/look/formproperties.h"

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
    w->setAutoFillBackground(!isEntry(w));
}

void setTextColour(QWidget* w, const QColor& colour)
{
    QPalette pal = w->palette();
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
    return QPixmap::fromImage(reader.read());
}

// The widget's own dynamic properties: looking a name up among them alone spares the search of
// every static property of the widget's classes, for each of the names below.
class OwnProperties
{
public:
    explicit OwnProperties(const QWidget* w) : m_widget(w), m_names(w->dynamicPropertyNames()) {}
    bool isEmpty() const { return m_names.isEmpty(); }
    QVariant operator[](const char* name) const
    {
        return m_names.contains(name) ? m_widget->property(name) : QVariant();
    }

private:
    const QWidget* m_widget;
    QList<QByteArray> m_names;
};

// The font's properties all at once, so that the widget lays its text out once.
void applyFont(QWidget* w, const OwnProperties& own)
{
    const bool entry = own["entryStyle"].toBool();
    const QVariant size = own["pixelSize"];
    const QVariant spacing = own["wordSpacing"];
    if (!entry && !size.isValid() && !spacing.isValid())
        return;
    QFont f = w->font();
    if (entry)
        f.setBold(true);
    if (size.isValid())
        f.setPixelSize(size.toInt());
    if (spacing.isValid())
        f.setWordSpacing(spacing.toReal());
    w->setFont(f);
}

void apply(QWidget* w)
{
    const OwnProperties own(w);
    if (own.isEmpty())
        return;
    applyFont(w, own);
    if (own["entryStyle"].toBool()) {
        setBackground(w, EntryBackground);
        setTextColour(w, EntryText);
    }
    if (own["buttonFace"].toBool())
        setBackground(w, QGuiApplication::palette().color(QPalette::Button));
    if (const QVariant colour = own["color"]; colour.isValid())
        setBackground(w, colour.value<QColor>());
    if (const QVariant colour = own["fontColor"]; colour.isValid())
        setTextColour(w, colour.value<QColor>());
    if (const QVariant icon = own["iconPicture"]; icon.isValid()) {
        QIcon sizes;
        for (const QString& path : icon.toStringList())
            sizes.addPixmap(png(path));
        w->setWindowIcon(sizes);
    }
}

} // namespace

void applyFormProperties(QWidget* root)
{
    apply(root);
    for (QWidget* w : root->findChildren<QWidget*>())
        apply(w);
}
