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

} // namespace

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_setting)
            refill();
    });
}

QString TMemo::text() const
{
    QString text = readForm(document()->toRawText());
    if (!m_unshown.isEmpty())
        text += readForm(m_unshown);
    return text;
}

void TMemo::setText(QString text)
{
    replaceText([&](QTextCursor& cursor) { addPiece(cursor, documentForm(std::move(text))); });
}

void TMemo::setEncodedText(const PieceSource& next)
{
    replaceText([&](QTextCursor& cursor) {
        // A CR at the end of a piece waits for the next one, which may begin with its LF.
        QByteArray pending;
        for (QByteArray piece = next(); !piece.isEmpty(); piece = next()) {
            pending += piece;
            const qsizetype whole = pending.endsWith('\r') ? pending.size() - 1 : pending.size();
            addPiece(cursor, documentForm(codepage::decode(QByteArrayView(pending).first(whole))));
            pending.remove(0, whole);
        }
        addPiece(cursor, documentForm(codepage::decode(pending)));
    });
}

void TMemo::addPiece(QTextCursor& cursor, const QString& form)
{
    if (!m_unshown.isEmpty()) {
        m_unshown += form;
        m_unshownLength += readLength(form);
        return;
    }
    const qsizetype shown = textrules::fitting(form, textrules::ShownLimit - shownLength());
    cursor.insertText(form.first(shown));
    if (shown < form.size())
        setUnshown(form.sliced(shown));
}

qsizetype TMemo::shownLength() const
{
    // The document counts the break that ends its last block.
    return document()->characterCount() - 1;
}

void TMemo::setUnshown(QString form)
{
    m_unshown = std::move(form);
    m_unshownLength = readLength(m_unshown);
}

void TMemo::refill()
{
    if (m_unshown.isEmpty() || shownLength() >= textrules::ShownLimit / 2)
        return;
    const QString moved =
        m_unshown.first(textrules::fitting(m_unshown, textrules::ShownLimit - shownLength()));
    m_unshown.remove(0, moved.size());
    m_unshownLength -= readLength(moved);
    const int position = textCursor().position();
    m_setting = true;
    document()->setUndoRedoEnabled(false);
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    end.insertText(moved);
    document()->setUndoRedoEnabled(true);
    m_setting = false;
    QTextCursor kept = textCursor();
    kept.setPosition(position);
    setTextCursor(kept);
}

void TMemo::replaceText(const std::function<void(QTextCursor&)>& insert)
{
    // setPlainText would drop the separators this form keeps; a cursor inserts them as they are.
    // A long text would also fill the undo stack with one step per line, so none is recorded.
    m_setting = true;
    clear();
    document()->setUndoRedoEnabled(false);
    QTextCursor cursor(document());
    insert(cursor);
    document()->setUndoRedoEnabled(true);
    moveCursor(QTextCursor::Start);
    m_setting = false;
}

void TMemo::clear()
{
    // The rest goes first: clearing the document would otherwise bring it into view.
    setUnshown(QString());
    document()->clear();
}

void TMemo::appendLine(const QString& line)
{
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    const QString paragraph(QChar::ParagraphSeparator);
    const bool endsWithBreak =
        m_unshown.isEmpty() ? cursor.block().text().isEmpty() : m_unshown.endsWith(paragraph);
    const QString form = documentForm(line);
    addPiece(cursor, endsWithBreak ? form + paragraph : paragraph + form);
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
    return readLength(document()->toRawText()) + m_unshownLength;
}

bool TMemo::mayInsert(const QString& inserted) const
{
    QString characters = inserted;
    characters.remove(QChar::ParagraphSeparator);
    if (textrules::memoOffences(characters) > 0)
        return false;
    if (m_typingLimit <= 0)
        return true;
    const qsizetype selected = readLength(textCursor().selection().toRawText());
    const qsizetype after = textLength() - selected + readLength(inserted);
    return after <= m_typingLimit || after <= textLength();
}

void TMemo::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const QString typed = enter ? QString(QChar::ParagraphSeparator) : event->text();
    const bool printable = enter || (!typed.isEmpty() && typed.at(0).isPrint());
    if (printable && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && !mayInsert(typed)) {
        QApplication::beep();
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

void TMemo::insertFromMimeData(const QMimeData* source)
{
    if (!source->hasText())
        return;
    QString form = source->text();
    form.replace(CrLf, QStringLiteral("\n"));
    form.replace(u'\r', u'\n');
    form.replace(u'\n', QChar::ParagraphSeparator);
    if (!mayInsert(form)) {
        QApplication::beep();
        return;
    }
    textCursor().insertText(form);
    ensureCursorVisible();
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
