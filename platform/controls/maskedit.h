#pragma once
#include <QClipboard>
#include <QLineEdit>

#include "platform/controls/textentry.h"

// The masked date box: month, day and year, two positions each, separated by the system's
// date separator S. Month and day digits are optional, both year digits required.
//
// Its text is always 8 characters: blanks for empty positions, the separators kept. A text
// set by the program is fitted to the mask field by field, never refused. When the focus
// leaves a box the user changed, or Enter is pressed in it, an incomplete year is an error;
// Esc restores the text the box had when it got the focus this time or was last set by the
// program. Only the digits 0 to 9 go into a position; the box takes no drops. A separator typed
// right after the caret moved past it stands for that one; a click into the empty box and every
// paste start at its first position. A key that puts nothing into the box rings the bell.
//
// To an assistive technology the box's text is its 8 positions; every text it enters is a date
// that fills the box from its first position, as a paste does, and counts as the user's change.
class TMaskEdit : public QLineEdit, public TextEntry
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
public:
    explicit TMaskEdit(QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);

    // The 8-character text that `text` gives when set, with separator `s`.
    static QString fitted(const QString& text, QChar s);
    // The box's own paste, for every way of pasting: the pasted date fills it from its first
    // position, wherever the caret is.
    void paste(QClipboard::Mode mode = QClipboard::Clipboard);

    bool enter(int start, int end, const QString& text) override;
    QString shownText() const override { return text(); }
    QRect characterRect(int offset) const override;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

public:
    // Throws the invalid-input error, keeping the focus here, when the user changed the box and
    // left its year incomplete; a text the program set is never checked.
    void validateEdit();

private:
    void applyMask();
    // -1 when both year digits are there.
    int firstMissingYearPosition() const;
    bool isEmpty() const;
    // Enters a date from the box's first position; one with digits other than 0 to 9 is refused.
    bool fill(const QString& date);
    void abandonChanges();

    QChar m_separator;
    QString m_saved;
    // Whether the user changed the box since it got the focus or was last set. Leaving it with
    // a whole year ends the change.
    bool m_changed = false;
    // The text as shown after the last edit, to tell a real change from a refused one.
    QString m_shown;
    // The separator that the last key moved the caret past, -1 when it moved past none.
    int m_passedSeparator = -1;
};
