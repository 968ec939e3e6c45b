#pragma once
#include <QLineEdit>

// A one-line text box. It holds texts of any length, all of it in view by scrolling; a typing
// limit, when set, stops only the user's edits, never a text the program sets. Change runs once
// for every real change of the text, by the user or by the program. The box takes no drops, as
// the classic one-line boxes did; text dragged out of it stays until a target takes it whole.
class TEdit : public QLineEdit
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

Q_SIGNALS:
    void Change();

private:
    friend class TEditValidator;
    int m_typingLimit = 0;
    bool m_settingByProgram = false;
    // The text as it was before the edit being checked.
    QString m_held;
};
