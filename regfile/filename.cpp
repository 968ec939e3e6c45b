#include "regfile/filename.h"

#include <QtGlobal>

namespace {

bool refusedInName(QChar c)
{
#ifdef Q_OS_WIN
    return c.unicode() < 0x20 || QStringView(u"\\/:*?\"<>|").contains(c);
#else
    return c == u'/';
#endif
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
    return name;
}
