#pragma once
#include <QLineEdit>

// A one-line text box. It holds texts of any length; a typing limit, when set, stops only
// the keyboard and the clipboard, never a text the program sets. Change runs once for every
// real change of the text, by the user or by the program.
//
// Of a longer text the program sets, the box shows the beginning, textrules::ShownLimit
// characters; the rest is kept behind them, unseen, and is part of the text. The user's editing
// acts on what is shown; when that falls under half the limit, the rest moves up into view.
class TEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
    Q_PROPERTY(int typingLimit READ typingLimit WRITE setTypingLimit)
public:
    explicit TEdit(QWidget* parent = nullptr);

    // The whole text, the part behind what is shown included.
    QString text() const;
    // Sets the text whole; Change runs when it differs from the current one. Taken by value: a
    // long text handed over keeps its one copy, which becomes the unseen rest.
    void setText(QString text);

    int typingLimit() const { return m_typingLimit; }
    void setTypingLimit(int limit) { m_typingLimit = limit; }

Q_SIGNALS:
    void Change();

private:
    friend class TEditValidator;
    bool holds(const QString& text) const;
    void showPart(const QString& shown);
    // Moves the beginning of the unseen rest into view once what is shown has grown short.
    void refill();

    int m_typingLimit = 0;
    bool m_settingByProgram = false;
    // What is shown, as it was before the edit being checked.
    QString m_held;
    QString m_unshown;
};
