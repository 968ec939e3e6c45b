/*
 * Gives assistive technologies a text interface to the program's text boxes. The factory installed
 * with Qt's accessibility maps TEdit and TMaskEdit to a one-line interface and TMemo to a
 * multi-line one. Text is read through TextEntry's shownText and characterRect. Every edit goes
 * through TextEntry::enter, whether it is a whole new value, an insert, a delete or a replace, so
 * each passes the box's own checks. The caret and the selection come from the box's QLineEdit
 * calls or from the memo's QTextCursor.
 */
#include "platform/controls/entryaccessible.h"

#include "platform/controls/edit.h"
#include "platform/controls/maskedit.h"
#include "platform/controls/memo.h"

#include <QAccessibleWidget>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

namespace entryaccessible {
namespace {

// Reads a control's text by TextEntry and hands every edit to its entry; the caret and the
// selection are the control's own, in the subclasses.
class EntryAccessible : public QAccessibleWidget,
                        public QAccessibleTextInterface,
                        public QAccessibleEditableTextInterface
{
public:
    // The role is always EditableText; whether the box is read-only or editable is reported per
    // state in editState.
    EntryAccessible(QWidget* control, TextEntry& entry)
        : QAccessibleWidget(control, QAccessible::EditableText), m_entry(entry)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        // The value is the shown text; the name, description and other texts come from the widget.
        if (t == QAccessible::Value)
            return m_entry.shownText();
        return QAccessibleWidget::text(t);
    }
    void setText(QAccessible::Text t, const QString& text) override
    {
        // A new value replaces the whole text, from offset 0 to the end, in a single call to
        // enter, which may refuse it.
        if (t == QAccessible::Value)
            m_entry.enter(0, characterCount(), text);
        else
            QAccessibleWidget::setText(t, text);
    }
    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        if (t == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QString text(int startOffset, int endOffset) const override
    {
        // A reversed range gives an empty text. Otherwise mid clips an end past the text, so 0 to
        // 100 on a 5-character text gives all 5.
        return startOffset > endOffset ? QString()
                                       : m_entry.shownText().mid(startOffset, endOffset - startOffset);
    }
    // The line boxes count by copying shownText; MemoAccessible counts in the document instead.
    int characterCount() const override { return int(m_entry.shownText().size()); }
    QRect characterRect(int offset) const override
    {
        const QRect r = m_entry.characterRect(offset);
        // A null rectangle is passed on as it is; any other is moved from the control's
        // coordinates to the screen's.
        return r.isNull() ? r : QRect(widget()->mapToGlobal(r.topLeft()), r.size());
    }
    // Adding a selection replaces the one the box has, since each box holds at most one.
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void scrollToSubstring(int startIndex, int endIndex) override
    {
        // The caret goes to the end of the range first and then to its start, so the view moves to
        // take in the range and the caret ends at its start.
        setCursorPosition(endIndex);
        setCursorPosition(startIndex);
    }
    QString attributes(int offset, int* startOffset, int* endOffset) const override
    {
        // The text has one look throughout.
        *startOffset = *endOffset = offset;
        return QString();
    }

    void deleteText(int startOffset, int endOffset) override
    {
        // Deleting is entering an empty text over the range, so it is checked like any other edit.
        m_entry.enter(startOffset, endOffset, QString());
    }
    void insertText(int offset, const QString& text) override { m_entry.enter(offset, offset, text); }
    void replaceText(int startOffset, int endOffset, const QString& text) override
    {
        m_entry.enter(startOffset, endOffset, text);
    }

protected:
    // Shared by both subclasses, each of which passes its box's read-only flag.
    QAccessible::State editState(bool readOnly) const
    {
        QAccessible::State state = QAccessibleWidget::state();
        // A disabled box is reported read-only, just like one set read-only.
        state.readOnly = readOnly || !widget()->isEnabled();
        state.editable = !state.readOnly;
        state.selectableText = true;
        return state;
    }

private:
    TextEntry& m_entry;
};

class LineAccessible : public EntryAccessible
{
public:
    // Both QLineEdit kinds share this class: the template constructor also hands the box over as
    // its TextEntry.
    template <typename Box> explicit LineAccessible(Box* box) : EntryAccessible(box, *box), m_box(box) {}

    QAccessible::State state() const override { return editState(m_box->isReadOnly()); }
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = 0;
        // Only selection 0 exists; any other index, or no selection at all, gives 0 to 0.
        if (selectionIndex == 0 && m_box->hasSelectedText()) {
            *startOffset = m_box->selectionStart();
            *endOffset = m_box->selectionEnd();
        }
    }
    int selectionCount() const override { return m_box->hasSelectedText() ? 1 : 0; }
    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex == 0)
            m_box->deselect();
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        // QLineEdit takes a start and a length, so offsets 2 to 5 select 3 characters.
        if (selectionIndex == 0)
            m_box->setSelection(startOffset, endOffset - startOffset);
    }
    int cursorPosition() const override { return m_box->cursorPosition(); }
    void setCursorPosition(int position) override { m_box->setCursorPosition(position); }
    int offsetAtPoint(const QPoint& point) const override
    {
        // The point arrives in screen coordinates and is mapped into the box before the lookup.
        return m_box->cursorPositionAt(m_box->mapFromGlobal(point));
    }

private:
    QLineEdit* m_box;
};

class MemoAccessible : public EntryAccessible
{
public:
    explicit MemoAccessible(TMemo* memo) : EntryAccessible(memo, *memo), m_memo(memo) {}

    QAccessible::State state() const override
    {
        QAccessible::State state = editState(m_memo->isReadOnly());
        state.multiLine = true;
        return state;
    }
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override
    {
        const QTextCursor cursor = m_memo->textCursor();
        const bool any = selectionIndex == 0 && cursor.hasSelection();
        *startOffset = any ? cursor.selectionStart() : 0;
        *endOffset = any ? cursor.selectionEnd() : 0;
    }
    int selectionCount() const override { return m_memo->textCursor().hasSelection() ? 1 : 0; }
    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex != 0)
            return;
        QTextCursor cursor = m_memo->textCursor();
        // The selection is dropped and the caret stays at the cursor's position.
        cursor.clearSelection();
        m_memo->setTextCursor(cursor);
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        if (selectionIndex == 0)
            place(startOffset, endOffset);
    }
    // Counted and read in the document, without the whole text copied for each question.
    int characterCount() const override { return m_memo->document()->characterCount() - 1; }
    QString text(int startOffset, int endOffset) const override
    {
        if (startOffset > endOffset)
            return QString();
        QTextCursor cursor(m_memo->document());
        // Offsets are clamped to 0..characterCount, which is one less than the document's own
        // count because that count includes the final paragraph separator.
        cursor.setPosition(std::clamp(startOffset, 0, characterCount()));
        cursor.setPosition(std::clamp(endOffset, 0, characterCount()), QTextCursor::KeepAnchor);
        QString text = cursor.selectedText();
        // selectedText gives paragraph and line breaks as Unicode separators; they become '\n'
        // here, so the text reads with plain line breaks.
        text.replace(QChar::ParagraphSeparator, u'\n');
        text.replace(QChar::LineSeparator, u'\n');
        return text;
    }
    int cursorPosition() const override { return m_memo->textCursor().position(); }
    void setCursorPosition(int position) override { place(position, position); }
    int offsetAtPoint(const QPoint& point) const override
    {
        // cursorForPosition takes viewport coordinates, not the memo's own.
        return m_memo->cursorForPosition(m_memo->viewport()->mapFromGlobal(point)).position();
    }

private:
    // The caret at `position`, the selection reaching from `anchor` to it.
    void place(int anchor, int position)
    {
        // The last position is characterCount, which lies after the final character; offsets
        // outside 0..last are clamped, so -3 becomes 0.
        const int last = characterCount();
        QTextCursor cursor = m_memo->textCursor();
        cursor.setPosition(std::clamp(anchor, 0, last));
        cursor.setPosition(std::clamp(position, 0, last), QTextCursor::KeepAnchor);
        m_memo->setTextCursor(cursor);
    }
    TMemo* m_memo;
};

QAccessibleInterface* create(const QString& className, QObject* object)
{
    if (className == QLatin1String("TEdit"))
        return new LineAccessible(static_cast<TEdit*>(object));
    if (className == QLatin1String("TMaskEdit"))
        return new LineAccessible(static_cast<TMaskEdit*>(object));
    if (className == QLatin1String("TMemo"))
        return new MemoAccessible(static_cast<TMemo*>(object));
    // Any other class gets nullptr, which leaves it to Qt's other factories and its own
    // interfaces.
    return nullptr;
}

} // namespace

void install()
{
    // Qt keeps each factory once, however often it is installed.
    QAccessible::installFactory(create);
}

} // namespace entryaccessible
