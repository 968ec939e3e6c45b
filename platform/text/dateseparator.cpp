/*
 * Finds the date separator. current() returns a set override, or else the separator read once from
 * the system's short-date format. fromFormat takes the first character of a format outside any
 * field, and falls back to '/' when that character does not fit.
 */
#include "platform/text/dateseparator.h"

#include "platform/text/codepage.h"

#include <QLocale>

#if defined(Q_OS_UNIX)
#include <langinfo.h>
#endif

namespace dateseparator {
namespace {

QChar& overridden()
{
    // A null QChar means that no override is set.
    static QChar c;
    return c;
}

bool fits(QChar c)
{
    // A separator must be visible, neither letter, digit nor space, and held by the code page: '.'
    // fits, ' ' does not.
    return !c.isLetterOrNumber() && !c.isSpace() && codepage::canHold(c) && c.unicode() >= 0x20;
}

QChar fromSystem()
{
#if defined(Q_OS_UNIX)
    return fromFormat(QString::fromLocal8Bit(nl_langinfo(D_FMT)), true);
#else
    return fromFormat(QLocale::system().dateFormat(QLocale::ShortFormat), false);
#endif
}

} // namespace

QChar fromFormat(const QString& format, bool posixConversions)
{
    QChar candidate;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (posixConversions && c == u'%') {
            // Skip the flags, width and modifiers up to the conversion's letter.
            ++i;
            // In "%-d.%m" this skips the '-' and stops at 'd'; the loop then moves past 'd', so
            // '.' becomes the separator.
            while (i < format.size() && !format.at(i).isLetter() && format.at(i) != u'%')
                ++i;
            while (i < format.size() && (format.at(i) == u'E' || format.at(i) == u'O'))
                ++i;
            continue;
        }
        // In the system's own format every letter belongs to a field, so "dd.MM.yyyy" gives '.'.
        if (!posixConversions && c.isLetter())
            continue;
        candidate = c;
        break;
    }
    // With no candidate found, the QChar stays null and fits rejects it, so "%d%m%Y" gives '/'.
    return fits(candidate) ? candidate : QChar(u'/');
}

QChar current()
{
    if (!overridden().isNull())
        return overridden();
    // Read from the system once; later changes to the system's format are not seen.
    static const QChar system = fromSystem();
    return system;
}

void setOverride(QChar separator)
{
    overridden() = separator;
}

} // namespace dateseparator
