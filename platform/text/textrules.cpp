#include "platform/text/textrules.h"

#include "platform/text/codepage.h"

#include <algorithm>

namespace textrules {
namespace {

// A control character shows as nothing or as a blank, so the file would hold what the window
// does not show; 1A hex would end the file's data, and a tab moves the focus in every control.
bool offends(QChar c)
{
    return c.category() == QChar::Other_Control || !codepage::canHold(c);
}

} // namespace

qsizetype offences(QStringView text)
{
    return std::count_if(text.begin(), text.end(), offends);
}

bool mayEdit(qsizetype addedOffences, qsizetype before, qsizetype after, qsizetype limit)
{
    if (addedOffences > 0)
        return false;
    return limit <= 0 || after <= limit || after <= before;
}

} // namespace textrules
