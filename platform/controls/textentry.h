#pragma once
#include <QRect>
#include <QString>

// A control that takes text from the user. What an assistive technology reads of it and every
// edit it makes (an on-screen keyboard's, voice input's, a screen reader's editing commands) come
// here, so that the same rules hold for them as for a key typed into the control.
class TextEntry
{
public:
    // Puts `text` in place of the characters from `start` to `end` as the user's own edit, by the
    // rules every entry of the control keeps: refused, it changes nothing and rings the bell as a
    // refused key does. A control that is read-only or disabled refuses every edit.
    virtual bool enter(int start, int end, const QString& text) = 0;
    // The text as the user sees it, one character for each position the caret can take.
    virtual QString shownText() const = 0;
    // Where the character at `offset` stands, in the control's own coordinates.
    virtual QRect characterRect(int offset) const = 0;

protected:
    ~TextEntry() = default;
};

class QLineEdit;

// Where the character at `offset` of a one-line box stands, measured from the box's caret
// rectangle `caret`, the one place Qt tells where the box's text is laid out.
QRect lineCharacterRect(const QLineEdit& box, const QRect& caret, int offset);
