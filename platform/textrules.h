#pragma once
#include <QString>

// What the text controls accept from the keyboard and the clipboard: characters the code page
// holds, and nothing that would break a line of the registration file. A text the program
// set may hold anything; typing may only not add to what breaks these rules.
namespace textrules {

// Characters a text box may not take: CR, LF, 1A hex and what the code page cannot hold.
qsizetype lineOffences(QStringView text);
// Characters the memo may not take: 1A hex and what the code page cannot hold.
qsizetype memoOffences(QStringView text);

} // namespace textrules
