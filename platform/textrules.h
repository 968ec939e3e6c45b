#pragma once
#include <QString>

// What the text controls accept from the user, however it arrives (typing with any modifiers,
// an input method, the clipboard, a drop): characters the code page holds, nothing that would
// break a line of the registration file, and no more than the control's typing limit. A text
// the program set may hold anything; the user's edits may only not add to what breaks the rules.
namespace textrules {

// Characters a text box may not take: CR, LF, 1A hex and what the code page cannot hold. Each
// half of a surrogate pair counts, so a pair is refused whole.
qsizetype lineOffences(QStringView text);
// Characters the memo may not take: 1A hex and what the code page cannot hold.
qsizetype memoOffences(QStringView text);

// Whether a user's edit may stand that adds `addedOffences` to what breaks the rules and turns a
// text of length `before` into one of length `after`. Over the limit (0: none) only shortening
// edits stand, so a longer text the program set can still be cut down.
bool mayEdit(qsizetype addedOffences, qsizetype before, qsizetype after, qsizetype limit);

} // namespace textrules
