#pragma once
#include <QPlainTextEdit>
#include <functional>

// A multi-line memo. Its text, as read and set, has CR LF line breaks; the breaks of word
// wrapping are not part of it. A lone LF inside a line is kept as a line separator of the
// document, so it comes back as it went in. Typing and pasting stop at the typing limit,
// counting a line break as 2; texts the program sets are kept whole.
//
// Of a longer text the program sets, the memo shows the beginning, textrules::ShownLimit
// characters (a line break counting 1); the rest is kept behind them, unseen, and is part of the
// text. The user's editing acts on what is shown; when that falls under half the limit, the rest
// moves up into view.
class TMemo : public QPlainTextEdit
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

    // How the lines stand between the memo's edges, and the room around them.
    Qt::Alignment alignment() const;
    void setAlignment(Qt::Alignment alignment);
    qreal documentMargin() const;
    void setDocumentMargin(qreal margin);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void replaceText(const std::function<void(QTextCursor&)>& insert);
    // Puts a piece of text, in the document's terms, after what has been set so far: into the
    // document up to the shown limit, into the unseen rest after that.
    void addPiece(QTextCursor& cursor, const QString& form);
    void setUnshown(QString form);
    qsizetype shownLength() const;
    void refill();
    // Whether typing `inserted` (in the document's own terms) over the selection is allowed.
    bool mayInsert(const QString& inserted) const;
    int m_typingLimit = 0;
    // The unseen rest, in the document's terms.
    QString m_unshown;
    qsizetype m_unshownLength = 0;
    // The program is setting the text: the rest is not brought into view meanwhile.
    bool m_setting = false;
};
