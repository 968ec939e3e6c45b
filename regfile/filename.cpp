/*
 * Builds registration file names. The proposed name has control characters and slashes replaced by
 * "_" and is cut until its encoded form with ".txe" fits the limit.
 */
#include "regfile/filename.h"

#include <QFile>
#include <QFileInfo>

namespace {

const QString Extension = QStringLiteral(".txe");
// The longest file name in bytes that the usual file systems take.
constexpr qsizetype LongestName = 255;

bool refusedInName(QChar c)
{
    return c.category() == QChar::Other_Control || c == u'/';
}

void shortenToFit(QString& name)
{
    while (!name.isEmpty() && QFile::encodeName(name + Extension).size() > LongestName)
        name.chop(name.size() > 1 && name.back().isLowSurrogate() ? 2 : 1);
}

} // namespace

QString registrationName(const QString& lastName, const QString& firstName)
{
    return QStringLiteral("OLMA 2005 Reg ") + lastName + u' ' + firstName;
}

QString proposedFileName(const QString& lastName, const QString& firstName)
{
    QString name = registrationName(lastName, firstName);
    for (QChar& c : name) {
        if (refusedInName(c))
            c = u'_';
    }
    shortenToFit(name);
    return name;
}

QString pathToSave(const QString& chosen, const QString& proposed)
{
    return QFileInfo(chosen).fileName() == proposed ? chosen + Extension : chosen;
}
