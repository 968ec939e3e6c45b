#include "platform/edit.h"

#include "platform/textrules.h"

#include <QApplication>
#include <QValidator>
#include <limits>

// Every way the user changes the text (keys, input methods, the clipboard, undo) passes here.
class TEditValidator : public QValidator
{
public:
    explicit TEditValidator(TEdit* edit) : QValidator(edit), m_edit(edit) {}

    State validate(QString& input, int&) const override
    {
        if (m_edit->m_settingByProgram)
            return Acceptable;
        const QString& held = m_edit->m_held;
        const qsizetype added = textrules::lineOffences(input) - textrules::lineOffences(held);
        if (!textrules::mayEdit(added, held.size(), input.size(), m_edit->m_typingLimit)) {
            QApplication::beep();
            return Invalid;
        }
        return Acceptable;
    }

private:
    TEdit* m_edit;
};

TEdit::TEdit(QWidget* parent) : QLineEdit(parent)
{
    // QLineEdit would cut every text at 32767 characters.
    setMaxLength(std::numeric_limits<int>::max());
    setValidator(new TEditValidator(this));
    setAcceptDrops(false);
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_held = text;
        if (!m_settingByProgram)
            Q_EMIT Change();
    });
}

void TEdit::setText(const QString& text)
{
    // Compared as views: a null text and an empty one are the same text.
    if (QStringView(text) == QStringView(QLineEdit::text()))
        return;
    m_settingByProgram = true;
    QLineEdit::setText(text);
    m_settingByProgram = false;
    m_held = text;
    Q_EMIT Change();
}
