#pragma once
#include <QPlainTextEdit>
#include <functional>

#include "platform/controls/textentry.h"

// A multi-line memo. Its text, as read and set, has CR LF line breaks; the breaks of word
// wrapping are not part of it. A lone LF inside a line is kept as a line separator of the
// document, so it comes back as it went in. Typing and pasting stop at the typing limit,
// counting a line break as 2; texts the program sets are kept whole, all of it in view by
// scrolling. Every way the user adds text (keys with any modifiers, input methods, the
// clipboard, drops) passes one check, the text boxes' rule; a refused addition beeps and changes
// nothing, and a refused drop leaves the dragged text where it was. An assistive technology's
// edits pass the same check; to it a line break is one character, "\n".
class TMemo : public QPlainTextEdit, public TextEntry
{
    Q_OBJECT
    Q_PROPERTY(int typingLimit READ typingLimit WRITE setTypingLimit)
    // As the form definition gives a memo's content: lines, each appended with its break.
    Q_PROPERTY(QStringList lines READ lines WRITE setLines)
    Q_PROPERTY(Qt::Alignment alignment READ alignment WRITE setAlignment)
    Q_PROPERTY(qreal documentMargin READ documentMargin WRITE setDocumentMargin)
public:
    explicit TMemo(QWidget* parent = nullptr);

    QString text() const;
    void setText(QString text);
    // The same for a text in the code page's bytes that arrives in pieces: `next` gives one
    // piece after the other and an empty one at the end. Each piece is taken in as it comes, so
    // a long text is never held whole a second time.
    using PieceSource = std::function<QByteArray()>;
    void setEncodedText(const PieceSource& next);
    void clear();
    // Adds the line and a break at the end when the text is empty or ends with a break;
    // otherwise a break and the line.
    void appendLine(const QString& line);

    QStringList lines() const;
    void setLines(const QStringList& lines);

    // Length of the text as read, a line break counting 2.
    qsizetype textLength() const;

    int typingLimit() const { return m_typingLimit; }
    void setTypingLimit(int limit) { m_typingLimit = limit; }

    bool enter(int start, int end, const QString& text) override;
    QString shownText() const override;
    QRect characterRect(int offset) const override;

    // How the lines stand between the memo's edges, and the room around them.
    Qt::Alignment alignment() const;
    void setAlignment(Qt::Alignment alignment);
    qreal documentMargin() const;
    void setDocumentMargin(qreal margin);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // What a paste or a drop brings, in the document's terms.
    static QString insertedForm(const QMimeData* source);
    void replaceText(const std::function<void(QTextCursor&)>& insert);
    // Whether the user may put `inserted` (in the document's own terms) in place of `replaced`
    // characters of the text as read: by the rules, the typing limit and the window's room.
    bool fits(const QString& inserted, qsizetype replaced) const;
    // The same, beeping when not.
    bool mayInsert(const QString& inserted, qsizetype replaced) const;
    bool dropFits(const QDropEvent& event) const;
    // Undo and redo bring back texts the memo once held, which may no longer fit the window.
    void undoChecked(bool redo);
    bool mayInsert(const QString& inserted) const;
    int m_typingLimit = 0;
    // A drop that has passed the check is being inserted.
    bool m_dropChecked = false;
    // What the drag over the memo brings, in the document's terms.
    QString m_dragged;
    qsizetype dragsRun() const;
    // A drag from the present press has ended: the press makes no other.
    bool m_dragEnded = false;
};
