#include "platform/look/fontfaces.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFont>
#include <QFontDatabase>
#include <QWidget>
#include <array>
#include <utility>

namespace fontfaces {

namespace {

const std::array<std::pair<QStringView, QStringView>, 3> StandIns{{
    {u"MS Sans Serif", u"Liberation Sans"},
    {u"MS Serif", u"Liberation Serif"},
    {u"Times New Roman", u"Liberation Serif"},
}};

} // namespace

QString standIn(const QString& face)
{
    for (const auto& [classic, installed] : StandIns) {
        if (face.compare(classic, Qt::CaseInsensitive) == 0)
            return installed.toString();
    }
    return face;
}

QFont classicFont(const QString& face, int pixelSize)
{
    QFont font(standIn(face));
    font.setPixelSize(pixelSize);
    font.setKerning(false);
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

void registerSubstitutes()
{
    for (const auto& [classic, installed] : StandIns)
        QFont::insertSubstitution(classic.toString(), installed.toString());
}

void loadShippedFonts()
{
    const QDir folder(QCoreApplication::applicationDirPath() + QStringLiteral("/fonts"));
    for (const QString& name : folder.entryList({QStringLiteral("*.ttf")}, QDir::Files))
        QFontDatabase::addApplicationFont(folder.filePath(name));
}

StandInScope::StandInScope()
{
    QCoreApplication::instance()->installEventFilter(this);
}

StandInScope::~StandInScope()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

bool StandInScope::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FontChange && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        const QString family = widget->font().family();
        if (const QString installed = standIn(family); installed != family) {
            QFont font = widget->font();
            font.setFamilies({installed});
            widget->setFont(font);
        }
    }
    // Returning false lets every event go on to its target.
    return false;
}

} // namespace fontfaces
