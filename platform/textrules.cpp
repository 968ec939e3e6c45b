/*
 * Counts the characters that a user may not add to a memo or a one-line box. It also decides
 * whether an edit may stand, from the offences it adds and its length against the limit.
 */
#include "platform/textrules.h"

#include "fileio/linereader.h"
#include "platform/codepage.h"

#include <algorithm>

namespace textrules {
namespace {

bool breaksMemo(QChar c)
{
    // EndOfData and any character the code page cannot hold break both a memo and a line.
    return c == QLatin1Char(EndOfData) || !codepage::canHold(c);
}

} // namespace

qsizetype memoOffences(QStringView text)
{
    return std::count_if(text.begin(), text.end(), breaksMemo);
}

qsizetype lineOffences(QStringView text)
{
    // A line also refuses CR and LF, which the memo takes as its breaks.
    return std::count_if(text.begin(), text.end(),
                         [](QChar c) { return c == u'\r' || c == u'\n' || breaksMemo(c); });
}

bool mayEdit(qsizetype addedOffences, qsizetype before, qsizetype after, qsizetype limit)
{
    if (addedOffences > 0)
        return false;
    // With limit 10, going from 8 to 12 is refused, while 15 to 12 stands because it shortens;
    // with limit 0 any length stands.
    return limit <= 0 || after <= limit || after <= before;
}

} // namespace textrules
