/*
 * Derives the error box's title from the running program's file name, and shows each message in an
 * error box with one OK. A full stop is added when the last byte sorts after '.'.
 */
#include "platform/errorbox.h"

#include "platform/codepage.h"
#include "platform/messagebox.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace errorbox {

QString applicationTitleFor(const QString& programPath)
{
    QString name = QFileInfo(programPath).fileName();
    // Cut at the first '.', not the last: "EDITOR.BIN.EXE" gives "EDITOR", and then "Editor".
    name.truncate(name.indexOf(u'.') < 0 ? name.size() : name.indexOf(u'.'));
    // An empty name, or one starting with '.', yields an empty title.
    return name.left(1) + name.mid(1).toLower();
}

QString applicationTitle()
{
    return applicationTitleFor(QCoreApplication::applicationFilePath());
}

QString withFullStop(const QString& message)
{
    if (message.isEmpty() || codepage::byteOf(message.back()) <= '.')
        return message;
    return message + u'.';
}

void show(const QString& message)
{
    messagebox::show(
        {messagebox::Kind::Error, applicationTitle(), withFullStop(message), messagebox::Buttons::Ok});
}

} // namespace errorbox
