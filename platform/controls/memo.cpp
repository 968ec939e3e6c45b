#include "platform/controls/memo.h"

#include "platform/controls/bell.h"
#include "platform/controls/editmenu.h"
#include "platform/controls/entryaccessible.h"
#include "platform/text/codepage.h"
#include "platform/text/entryroom.h"
#include "platform/text/textrules.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <algorithm>

namespace {

const QString CrLf = QStringLiteral("\r\n");

// A text in the document's terms as read: paragraphs joined by CR LF, line separators back to LF.
QString readForm(QString form)
{
    QString text = std::move(form);
    text.replace(QChar::LineSeparator, u'\n');
    text.replace(QChar::ParagraphSeparator, CrLf);
    return text;
}

// A text the program sets, in the document's terms.
QString documentForm(QString text)
{
    QString form = std::move(text);
    form.replace(CrLf, QString(QChar::ParagraphSeparator));
    form.replace(u'\n', QChar::LineSeparator);
    form.replace(u'\r', QChar::ParagraphSeparator);
    return form;
}

// Length of a document-form text as read, a paragraph break counting 2.
qsizetype readLength(QStringView form)
{
    return form.size() + form.count(QChar::ParagraphSeparator);
}

// Text from the clipboard, a drop or an input method, in the document's terms: every kind of
// line break a hard one.
QString pastedForm(QString text)
{
    QString form = std::move(text);
    form.replace(CrLf, QStringLiteral("\n"));
    form.replace(u'\r', u'\n');
    form.replace(u'\n', QChar::ParagraphSeparator);
    return form;
}

// Whether a key press puts its text into the document, as Qt's text controls decide it: Ctrl
// and Ctrl+Shift alone make shortcuts, except for the formatting characters that some keyboards
// type with them; every other modifier types, Alt, Ctrl+Alt and the keypad's included.
bool entersText(const QKeyEvent& event)
{
    const QString text = event.text();
    if (text.isEmpty())
        return false;
    const QChar c = text.at(0);
    if (c.category() == QChar::Other_Format)
        return true;
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    if (modifiers == Qt::ControlModifier || modifiers == (Qt::ControlModifier | Qt::ShiftModifier))
        return false;
    return c == u'\t' || c.category() != QChar::Other_Control;
}

// The memo's own form of a copied text, beside the plain text: Qt's plain text turns no-break
// spaces into blanks and line separators into breaks.
const QString ExactTextFormat = QStringLiteral("application/x-olma-memo-text");

} // namespace

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent)
{
    entryaccessible::install();
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

QString TMemo::text() const
{
    return readForm(document()->toRawText());
}

void TMemo::setText(QString text)
{
    replaceText([&](QTextCursor& cursor) { cursor.insertText(documentForm(std::move(text))); });
}

void TMemo::setEncodedText(const PieceSource& next)
{
    replaceText([&](QTextCursor& cursor) {
        // A CR at the end of a piece waits for the next one, which may begin with its LF.
        QByteArray pending;
        for (QByteArray piece = next(); !piece.isEmpty(); piece = next()) {
            pending += piece;
            const qsizetype whole = pending.endsWith('\r') ? pending.size() - 1 : pending.size();
            cursor.insertText(documentForm(codepage::decode(QByteArrayView(pending).first(whole))));
            pending.remove(0, whole);
        }
        cursor.insertText(documentForm(codepage::decode(pending)));
    });
}

void TMemo::replaceText(const std::function<void(QTextCursor&)>& insert)
{
    // setPlainText would drop the separators this form keeps; a cursor inserts them as they are.
    // A long text would also fill the undo stack with one step per line, so none is recorded.
    clear();
    document()->setUndoRedoEnabled(false);
    QTextCursor cursor(document());
    insert(cursor);
    document()->setUndoRedoEnabled(true);
    moveCursor(QTextCursor::Start);
}

void TMemo::clear()
{
    document()->clear();
}

void TMemo::appendLine(const QString& line)
{
    // The program's own lines are no step the user could undo.
    const bool undo = document()->isUndoRedoEnabled();
    document()->setUndoRedoEnabled(false);
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    const QString paragraph(QChar::ParagraphSeparator);
    const QString form = documentForm(line);
    cursor.insertText(cursor.block().text().isEmpty() ? form + paragraph : paragraph + form);
    document()->setUndoRedoEnabled(undo);
}

QStringList TMemo::lines() const
{
    return text().split(CrLf);
}

void TMemo::setLines(const QStringList& lines)
{
    clear();
    for (const QString& line : lines)
        appendLine(line);
    moveCursor(QTextCursor::Start);
}

qsizetype TMemo::textLength() const
{
    return readLength(document()->toRawText());
}

bool TMemo::fits(const QString& inserted, qsizetype replaced) const
{
    const qsizetype before = textLength();
    const qsizetype after = before - replaced + readLength(inserted);
    // A long text breaks the rules in its first characters or is refused by its length: only
    // then is it searched through.
    if (!textrules::mayEdit(0, before, after, m_typingLimit) || !entryroom::hasRoomFor(this, after - before))
        return false;
    QString characters = inserted;
    characters.remove(QChar::ParagraphSeparator);
    characters.remove(QChar::LineSeparator);
    return textrules::offences(characters) == 0;
}

bool TMemo::mayInsert(const QString& inserted, qsizetype replaced) const
{
    if (fits(inserted, replaced))
        return true;
    bell::ring();
    return false;
}

bool TMemo::mayInsert(const QString& inserted) const
{
    return mayInsert(inserted, readLength(textCursor().selection().toRawText()));
}

bool TMemo::enter(int start, int end, const QString& text)
{
    if (isReadOnly() || !isEnabled())
        return false;
    const int last = document()->characterCount() - 1;
    QTextCursor cursor(document());
    cursor.setPosition(std::clamp(start, 0, last));
    cursor.setPosition(std::clamp(end, cursor.position(), last), QTextCursor::KeepAnchor);
    const QString form = pastedForm(text);
    if (!mayInsert(form, readLength(cursor.selection().toRawText())))
        return false;
    cursor.insertText(form);
    setTextCursor(cursor);
    ensureCursorVisible();
    return true;
}

QString TMemo::shownText() const
{
    QString shown = document()->toRawText();
    shown.replace(QChar::ParagraphSeparator, u'\n');
    shown.replace(QChar::LineSeparator, u'\n');
    return shown;
}

QRect TMemo::characterRect(int offset) const
{
    if (offset < 0 || offset >= document()->characterCount() - 1)
        return {};
    QTextCursor cursor(document());
    cursor.setPosition(offset);
    const QRect caret = cursorRect(cursor).translated(viewport()->pos());
    const QChar c = document()->characterAt(offset);
    return {caret.x(), caret.y(), fontMetrics().horizontalAdvance(c), caret.height()};
}

void TMemo::undoChecked(bool redo)
{
    const qsizetype before = textLength();
    redo ? document()->redo() : document()->undo();
    if (textLength() > before && entryroom::overfull(this)) {
        bell::ring();
        redo ? document()->undo() : document()->redo();
    }
    ensureCursorVisible();
}

qsizetype TMemo::dragsRun() const
{
    // Qt's text control leaves every drag it ran to the viewport.
    return viewport()->findChildren<QDrag*>(Qt::FindDirectChildrenOnly).size();
}

void TMemo::mousePressEvent(QMouseEvent* event)
{
    m_dragEnded = false;
    QPlainTextEdit::mousePressEvent(event);
}

void TMemo::mouseMoveEvent(QMouseEvent* event)
{
    // Qt's text control would start a drag again from the same press on the next move that
    // still has the button down, before the release it held back arrives, and that drag waits
    // for a release that never comes: the window takes no input until two more clicks.
    if (m_dragEnded) {
        event->accept();
        return;
    }
    const qsizetype before = dragsRun();
    QPlainTextEdit::mouseMoveEvent(event);
    m_dragEnded = dragsRun() > before;
}

void TMemo::mouseReleaseEvent(QMouseEvent* event)
{
    m_dragEnded = false;
    QPlainTextEdit::mouseReleaseEvent(event);
}

void TMemo::keyPressEvent(QKeyEvent* event)
{
    if (event == QKeySequence::Undo || event == QKeySequence::Redo) {
        undoChecked(event == QKeySequence::Redo);
        event->accept();
        return;
    }
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter || entersText(*event)) {
        if (!mayInsert(enter ? QString(QChar::ParagraphSeparator) : event->text()))
            return;
    }
    if (enter) {
        // Shift+Enter would make a soft line separator; the memo knows only hard breaks.
        textCursor().insertBlock();
        ensureCursorVisible();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TMemo::inputMethodEvent(QInputMethodEvent* event)
{
    if (!event->commitString().isEmpty() && !mayInsert(pastedForm(event->commitString()))) {
        // The composition goes on; only the refused commit is dropped.
        QInputMethodEvent composing(event->preeditString(), event->attributes());
        QPlainTextEdit::inputMethodEvent(&composing);
        return;
    }
    QPlainTextEdit::inputMethodEvent(event);
}

QMimeData* TMemo::createMimeDataFromSelection() const
{
    // Qt's own data of a selection lists only its own formats.
    const QString text = readForm(textCursor().selection().toRawText());
    auto* data = new QMimeData;
    data->setText(text);
    data->setData(ExactTextFormat, text.toUtf8());
    return data;
}

bool TMemo::canInsertFromMimeData(const QMimeData* source) const
{
    return source->hasFormat(ExactTextFormat) || QPlainTextEdit::canInsertFromMimeData(source);
}

QString TMemo::insertedForm(const QMimeData* source)
{
    if (source->hasFormat(ExactTextFormat))
        return documentForm(QString::fromUtf8(source->data(ExactTextFormat)));
    return source->hasText() ? pastedForm(source->text()) : QString();
}

void TMemo::insertFromMimeData(const QMimeData* source)
{
    const QString form = insertedForm(source);
    if (form.isEmpty())
        return;
    if (!m_dropChecked && !mayInsert(form))
        return;
    textCursor().insertText(form);
    ensureCursorVisible();
}

bool TMemo::dropFits(const QDropEvent& event) const
{
    // A move inside the memo takes the dragged selection away before the text comes in.
    const QObject* source = event.source();
    const bool moveWithin = event.dropAction() == Qt::MoveAction && (source == this || source == viewport());
    const qsizetype moved = moveWithin ? readLength(textCursor().selection().toRawText()) : 0;
    return !m_dragged.isEmpty() && fits(m_dragged, moved);
}

// A drop the memo would not take is refused while the text is dragged over it, so that the
// source, in this window, another one or another program, learns that it is no move and keeps
// its text.
void TMemo::dragEnterEvent(QDragEnterEvent* event)
{
    m_dragged = insertedForm(event->mimeData());
    if (!dropFits(*event)) {
        event->ignore();
        return;
    }
    QPlainTextEdit::dragEnterEvent(event);
}

void TMemo::dragMoveEvent(QDragMoveEvent* event)
{
    if (!dropFits(*event)) {
        event->ignore();
        QDragLeaveEvent leave;
        QPlainTextEdit::dragLeaveEvent(&leave);
        return;
    }
    QPlainTextEdit::dragMoveEvent(event);
}

void TMemo::dragLeaveEvent(QDragLeaveEvent* event)
{
    m_dragged.clear();
    QPlainTextEdit::dragLeaveEvent(event);
}

void TMemo::dropEvent(QDropEvent* event)
{
    m_dragged = insertedForm(event->mimeData());
    if (!dropFits(*event)) {
        bell::ring();
        // Ignored, the drop is no move: the source keeps its text.
        event->ignore();
        QDragLeaveEvent leave;
        dragLeaveEvent(&leave);
        return;
    }
    m_dragged.clear();
    m_dropChecked = true;
    QPlainTextEdit::dropEvent(event);
    m_dropChecked = false;
}

void TMemo::contextMenuEvent(QContextMenuEvent* event)
{
    // Qt's own menu, its undo and redo taking the memo's checked path.
    using editmenu::Step;
    editmenu::popup(
        createStandardContextMenu(event->pos()), event->globalPos(),
        {{Step::Undo, [this] { undoChecked(false); }}, {Step::Redo, [this] { undoChecked(true); }}});
}

Qt::Alignment TMemo::alignment() const
{
    return document()->defaultTextOption().alignment();
}

void TMemo::setAlignment(Qt::Alignment alignment)
{
    QTextOption option = document()->defaultTextOption();
    option.setAlignment(alignment);
    document()->setDefaultTextOption(option);
}

qreal TMemo::documentMargin() const
{
    return document()->documentMargin();
}

void TMemo::setDocumentMargin(qreal margin)
{
    document()->setDocumentMargin(margin);
}
