#include "platform/memo.h"

#include "platform/codepage.h"
#include "platform/textrules.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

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
// and Ctrl+Shift make shortcuts, except for the formatting characters that some keyboards type
// with them; every other modifier, Alt and Ctrl+Alt included, types.
bool entersText(const QKeyEvent& event)
{
    const QString text = event.text();
    if (text.isEmpty())
        return false;
    const QChar c = text.at(0);
    if (c.category() == QChar::Other_Format)
        return true;
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::ControlModifier || modifiers == (Qt::ControlModifier | Qt::ShiftModifier))
        return false;
    return c == u'\t' || c.category() != QChar::Other_Control;
}

} // namespace

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent)
{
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
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    const QString paragraph(QChar::ParagraphSeparator);
    const QString form = documentForm(line);
    cursor.insertText(cursor.block().text().isEmpty() ? form + paragraph : paragraph + form);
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

bool TMemo::mayInsert(const QString& inserted, qsizetype replaced) const
{
    QString characters = inserted;
    characters.remove(QChar::ParagraphSeparator);
    const qsizetype before = textLength();
    const qsizetype after = before - replaced + readLength(inserted);
    if (textrules::mayEdit(textrules::memoOffences(characters), before, after, m_typingLimit))
        return true;
    QApplication::beep();
    return false;
}

bool TMemo::mayInsert(const QString& inserted) const
{
    return mayInsert(inserted, readLength(textCursor().selection().toRawText()));
}

void TMemo::keyPressEvent(QKeyEvent* event)
{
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

void TMemo::insertFromMimeData(const QMimeData* source)
{
    if (!source->hasText())
        return;
    const QString form = pastedForm(source->text());
    if (!m_dropChecked && !mayInsert(form))
        return;
    textCursor().insertText(form);
    ensureCursorVisible();
}

void TMemo::dropEvent(QDropEvent* event)
{
    const QMimeData* data = event->mimeData();
    if (data && data->hasText()) {
        // A move inside the memo takes the dragged selection away before the text comes in.
        const QObject* source = event->source();
        const bool moveWithin =
            event->dropAction() == Qt::MoveAction && (source == this || source == viewport());
        const qsizetype moved = moveWithin ? readLength(textCursor().selection().toRawText()) : 0;
        if (!mayInsert(pastedForm(data->text()), moved)) {
            // Ignored, the drop is no move: the source keeps its text.
            event->ignore();
            QDragLeaveEvent leave;
            QPlainTextEdit::dragLeaveEvent(&leave);
            return;
        }
    }
    m_dropChecked = true;
    QPlainTextEdit::dropEvent(event);
    m_dropChecked = false;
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
