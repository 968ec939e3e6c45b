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
        const qsizetype unshown = m_edit->m_unshown.size();
        const qsizetype limit = m_edit->m_typingLimit;
        const bool tooLong = limit > 0 && input.size() + unshown > limit && input.size() > held.size();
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
    connect(this, &QLineEdit::textChanged, this, [this](const QString& shown) {
        if (m_settingByProgram)
            return;
        m_held = shown;
        refill();
        Q_EMIT Change();
    });
}

QString TEdit::text() const
{
    return m_unshown.isEmpty() ? QLineEdit::text() : QLineEdit::text() + m_unshown;
}

bool TEdit::holds(const QString& text) const
{
    const QString shown = QLineEdit::text();
    // Compared as views: a null text and an empty one are the same text.
    const QStringView whole(text);
    return whole.size() == shown.size() + m_unshown.size() && whole.first(shown.size()) == shown &&
           whole.sliced(shown.size()) == m_unshown;
}

void TEdit::setText(QString text)
{
    if (holds(text))
        return;
    const qsizetype shown = textrules::fitting(text, textrules::ShownLimit);
    const QString beginning = text.first(shown);
    // Removing from the front only moves the string's start.
    m_unshown = std::move(text);
    m_unshown.remove(0, shown);
    showPart(beginning);
    Q_EMIT Change();
}

void TEdit::showPart(const QString& shown)
{
    m_settingByProgram = true;
    QLineEdit::setText(shown);
    m_settingByProgram = false;
    m_held = shown;
}

void TEdit::refill()
{
    const QString shown = QLineEdit::text();
    if (m_unshown.isEmpty() || shown.size() >= textrules::ShownLimit / 2)
        return;
    const qsizetype moved = textrules::fitting(m_unshown, textrules::ShownLimit - shown.size());
    const int cursor = cursorPosition();
    showPart(shown + m_unshown.first(moved));
    m_unshown.remove(0, moved);
    setCursorPosition(cursor);
}
