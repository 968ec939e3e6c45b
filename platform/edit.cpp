#include "platform/edit.h"

#include "platform/textrules.h"

#include <QApplication>
#include <QValidator>
#include <limits>

// Refuses, with a beep, what the user may not type or paste into the box.
class TEditValidator : public QValidator
{
public:
    explicit TEditValidator(TEdit* edit) : QValidator(edit), m_edit(edit) {}

    State validate(QString& input, int&) const override
    {
        if (m_edit->m_settingByProgram)
            return Acceptable;
        const QString& held = m_edit->m_held;
        const qsizetype limit = m_edit->m_typingLimit;
        const bool tooLong = limit > 0 && input.size() > limit && input.size() > held.size();
        if (tooLong || textrules::lineOffences(input) > textrules::lineOffences(held)) {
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
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_held = text;
        Q_EMIT Change();
    });
}

void TEdit::setText(const QString& text)
{
    m_settingByProgram = true;
    QLineEdit::setText(text);
    m_settingByProgram = false;
}
