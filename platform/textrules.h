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

// The most characters a text box or the memo lays out of a longer text the program sets. Laying
// text out costs tens of bytes a character, all of it at once; the rest stays unseen, behind
// what is shown, until editing has made what is shown shorter than half of this.
constexpr qsizetype ShownLimit = 32767;
// How much of `text` fits in `room` characters without parting a surrogate pair.
qsizetype fitting(QStringView text, qsizetype room);

} // namespace textrules
