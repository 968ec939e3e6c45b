#include "platform/controls/edit.h"

#include "platform/text/entryroom.h"
#include "platform/text/textrules.h"

#include <QAction>
#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QValidator>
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
    QApplication::beep();
    return false;
}

bool TEdit::mayEnter(const QString& entered) const
{
    const QString held = QLineEdit::text();
    const qsizetype after = held.size() - selectedText().size() + entered.size();
    if (textrules::offences(entered) == 0 && textrules::mayEdit(0, held.size(), after, m_typingLimit) &&
        entryroom::hasRoomFor(this, after - held.size()))
        return true;
    QApplication::beep();
    return false;
}

void TEdit::pasteChecked(QClipboard::Mode mode)
{
    const QString pasted = QGuiApplication::clipboard()->text(mode);
    if (isReadOnly() || !mayEnter(pasted))
        return;
    if (mode == QClipboard::Selection)
        deselect();
    insert(pasted);
}

void TEdit::undoChecked(bool redo)
{
    const qsizetype before = QLineEdit::text().size();
    redo ? QLineEdit::redo() : QLineEdit::undo();
    if (QLineEdit::text().size() > before && entryroom::overfull(this)) {
        QApplication::beep();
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
    if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
        pasteChecked(QClipboard::Selection);
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void TEdit::inputMethodEvent(QInputMethodEvent* event)
{
    if (!event->commitString().isEmpty() && !mayEnter(event->commitString())) {
        // The composition goes on; only the refused commit is dropped.
        QInputMethodEvent composing(event->preeditString(), event->attributes());
        QLineEdit::inputMethodEvent(&composing);
        return;
    }
    QLineEdit::inputMethodEvent(event);
}

void TEdit::contextMenuEvent(QContextMenuEvent* event)
{
    // Qt's own menu, its paste, undo and redo taking the box's checked paths. Its actions have
    // no names: they are known by their texts.
    QMenu* menu = createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const auto reroute = [&](const char* text, auto&& checked) {
        const QString label = QLineEdit::tr(text);
        for (QAction* action : menu->actions()) {
            if (action->text() == label || action->text().startsWith(label + u'\t')) {
                action->disconnect(this);
                connect(action, &QAction::triggered, this, checked);
            }
        }
    };
    reroute("&Paste", [this] { pasteChecked(QClipboard::Clipboard); });
    reroute("&Undo", [this] { undoChecked(false); });
    reroute("&Redo", [this] { undoChecked(true); });
    menu->popup(event->globalPos());
}
