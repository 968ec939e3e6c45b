#pragma once
#include <QString>

// What the text controls accept from the user, however it arrives (typing with any modifiers,
// an input method, the clipboard, a drop): characters the code page holds and the window shows,
// and no more than the control's typing limit. A text the program set may hold anything; the
// user's edits may only not add to what breaks the rules.
namespace textrules {

// Characters a control may not take from the user: control characters (CR, LF, tab and 1A hex
// among them: the memo's line breaks are no characters of its text) and what the code page
// cannot hold. Each half of a surrogate pair counts, so a pair is refused whole.
qsizetype offences(QStringView text);

// Whether a user's edit may stand that adds `addedOffences` to what breaks the rules and turns a
// text of length `before` into one of length `after`. Over the limit (0: none) only shortening
// edits stand, so a longer text the program set can still be cut down.
bool mayEdit(qsizetype addedOffences, qsizetype before, qsizetype after, qsizetype limit);

} // namespace textrules
