#pragma once
#include <QClipboard>
#include <QLineEdit>

#include "platform/controls/textentry.h"

// A one-line text box. It holds texts of any length, all of it in view by scrolling; a typing
// limit, when set, stops only the user's edits, never a text the program sets. Change runs once
// for every real change of the text, by the user or by the program. The box takes no drops, as
// the classic one-line boxes did; text dragged out of it stays until a target takes it whole.
// A paste or a commit of an input method that breaks the rules, or that the window has no room
// for, is refused whole before any of it is inserted; so is an assistive technology's edit.
class TEdit : public QLineEdit, public TextEntry
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
    Q_PROPERTY(int typingLimit READ typingLimit WRITE setTypingLimit)
public:
    explicit TEdit(QWidget* parent = nullptr);

    // Sets the text whole; Change runs when it differs from the current one.
    void setText(const QString& text);

    int typingLimit() const { return m_typingLimit; }
    void setTypingLimit(int limit) { m_typingLimit = limit; }

    bool enter(int start, int end, const QString& text) override;
    QString shownText() const override { return QLineEdit::text(); }
    QRect characterRect(int offset) const override;

Q_SIGNALS:
    void Change();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    friend class TEditValidator;
    // Whether the user's edit turning `before` into `after` may stand; beeps when not.
    bool mayChange(const QString& before, const QString& after) const;
    // Whether the user may put `entered` in place of `replaced` characters; beeps when not.
    bool mayEnter(const QString& entered, qsizetype replaced) const;
    void pasteChecked(QClipboard::Mode mode);
    // Undo and redo bring back texts the box once held, which may no longer fit the window.
    void undoChecked(bool redo);
    int m_typingLimit = 0;
    bool m_settingByProgram = false;
    // The text as it was before the edit being checked.
    QString m_held;
};
