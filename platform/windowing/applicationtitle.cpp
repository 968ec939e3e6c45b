/*
 * Turns the running program's file path into the title its windows and task-bar entries carry.
 */
#include "platform/windowing/applicationtitle.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace windowframe {

QString applicationTitleFor(const QString& programPath)
{
    QString name = QFileInfo(programPath).fileName();
    // "EDITOR.EXE" becomes "EDITOR"; a name without a dot stays whole.
    name.truncate(name.indexOf(u'.') < 0 ? name.size() : name.indexOf(u'.'));
    // "EDITOR" becomes "Editor"; an empty name stays empty.
    return name.left(1) + name.mid(1).toLower();
}

QString applicationTitle()
{
    return applicationTitleFor(QCoreApplication::applicationFilePath());
}

} // namespace windowframe
