#include "platform/textrules.h"

#include "platform/codepage.h"

#include <algorithm>

namespace textrules {
namespace {

bool breaksMemo(QChar c)
{
    constexpr char16_t EndOfData = 0x1A;
    return c.unicode() == EndOfData || !codepage::canHold(c);
}

} // namespace

qsizetype memoOffences(QStringView text)
{
    return std::count_if(text.begin(), text.end(), breaksMemo);
}

qsizetype lineOffences(QStringView text)
{
    return std::count_if(text.begin(), text.end(),
                         [](QChar c) { return c == u'\r' || c == u'\n' || breaksMemo(c); });
}

qsizetype fitting(QStringView text, qsizetype room)
{
    if (text.size() <= room)
        return text.size();
    return room > 0 && text.at(room - 1).isHighSurrogate() ? room - 1 : room;
}

} // namespace textrules
