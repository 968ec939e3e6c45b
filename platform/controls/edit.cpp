#include "platform/controls/edit.h"

#include "platform/controls/bell.h"
#include "platform/controls/entryaccessible.h"
#include "platform/controls/linepaste.h"
#include "platform/text/entryroom.h"
#include "platform/text/textrules.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QValidator>
#include <algorithm>
#include <functional>
#include <limits>

// Every way the user changes the text (keys, input methods, the clipboard, undo) passes here,
// after Qt made the change; the entries that may be long are checked before, in TEdit.
class TEditValidator : public QValidator
{
public:
    explicit TEditValidator(TEdit* edit) : QValidator(edit), m_edit(edit) {}

    State validate(QString& input, int&) const override
    {
        if (m_edit->m_settingByProgram || m_edit->mayChange(m_edit->m_held, input))
            return Acceptable;
        return Invalid;
    }

private:
    TEdit* m_edit;
};

TEdit::TEdit(QWidget* parent) : QLineEdit(parent)
{
    entryaccessible::install();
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

bool TEdit::mayChange(const QString& before, const QString& after) const
{
    const qsizetype added = textrules::offences(after) - textrules::offences(before);
    // The window's content already holds `after` while Qt checks it.
    const bool fits = after.size() <= before.size() || !entryroom::overfull(this);
    if (fits && textrules::mayEdit(added, before.size(), after.size(), m_typingLimit))
        return true;
    bell::ring();
    return false;
}

bool TEdit::mayEnter(const QString& entered, qsizetype replaced) const
{
    const QString held = QLineEdit::text();
    const qsizetype after = held.size() - replaced + entered.size();
    if (textrules::offences(entered) == 0 && textrules::mayEdit(0, held.size(), after, m_typingLimit) &&
        entryroom::hasRoomFor(this, after - held.size()))
        return true;
    bell::ring();
    return false;
}

bool TEdit::enter(int start, int end, const QString& text)
{
    const int length = int(QLineEdit::text().size());
    start = std::clamp(start, 0, length);
    end = std::clamp(end, start, length);
    if (isReadOnly() || !isEnabled() || !mayEnter(text, end - start))
        return false;
    if (end > start)
        setSelection(start, end - start);
    else
        setCursorPosition(start);
    insert(text);
    return true;
}

QRect TEdit::characterRect(int offset) const
{
    return lineCharacterRect(*this, cursorRect(), offset);
}

void TEdit::pasteChecked(QClipboard::Mode mode)
{
    const QString pasted = QGuiApplication::clipboard()->text(mode);
    // The selection's text is pasted where the caret is, the clipboard's over the selection.
    const bool over = mode != QClipboard::Selection && hasSelectedText();
    const int start = over ? selectionStart() : cursorPosition();
    enter(start, over ? selectionEnd() : start, pasted);
}

void TEdit::undoChecked(bool redo)
{
    const qsizetype before = QLineEdit::text().size();
    redo ? QLineEdit::redo() : QLineEdit::undo();
    if (QLineEdit::text().size() > before && entryroom::overfull(this)) {
        bell::ring();
        redo ? QLineEdit::undo() : QLineEdit::redo();
    }
}

void TEdit::keyPressEvent(QKeyEvent* event)
{
    if (event == QKeySequence::Paste) {
        pasteChecked(QClipboard::Clipboard);
    } else if (event == QKeySequence::Undo || event == QKeySequence::Redo) {
        undoChecked(event == QKeySequence::Redo);
    } else {
        QLineEdit::keyPressEvent(event);
        return;
    }
    event->accept();
}

void TEdit::mouseReleaseEvent(QMouseEvent* event)
{
    if (!linepaste::middleClick(event, std::bind_front(&TEdit::pasteChecked, this)))
        QLineEdit::mouseReleaseEvent(event);
}

void TEdit::inputMethodEvent(QInputMethodEvent* event)
{
    if (!event->commitString().isEmpty() && !mayEnter(event->commitString(), selectedText().size())) {
        // The composition goes on; only the refused commit is dropped.
        QInputMethodEvent composing(event->preeditString(), event->attributes());
        QLineEdit::inputMethodEvent(&composing);
        return;
    }
    QLineEdit::inputMethodEvent(event);
}

void TEdit::contextMenuEvent(QContextMenuEvent* event)
{
    // Qt's own menu, its paste, undo and redo taking the box's checked paths.
    linepaste::contextMenu(this, *event, std::bind_front(&TEdit::pasteChecked, this),
                           {{editmenu::Step::Undo, [this] { undoChecked(false); }},
                            {editmenu::Step::Redo, [this] { undoChecked(true); }}});
}
