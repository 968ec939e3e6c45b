#include "regfile/registrationreader.h"

#include "fileio/linereader.h"
#include "form/frolma.h"
#include "platform/text/codepage.h"
#include "platform/text/dateseparator.h"
#include "regfile/registrationformat.h"

namespace {

constexpr qsizetype DateWidth = 8;
constexpr qsizetype FirstSeparator = 2;
constexpr qsizetype SecondSeparator = 5;

bool digitOrBlank(QChar c)
{
    return c == u' ' || (c >= u'0' && c <= u'9');
}

// A date written where the separator was another character: same non-digit at both
// separator places, digits and blanks elsewhere.
bool isForeignDate(const QString& t)
{
    if (t.size() != DateWidth)
        return false;
    const QChar s = t.at(FirstSeparator);
    if (t.at(SecondSeparator) != s || (s >= u'0' && s <= u'9'))
        return false;
    for (qsizetype i = 0; i < DateWidth; ++i) {
        if (i != FirstSeparator && i != SecondSeparator && !digitOrBlank(t.at(i)))
            return false;
    }
    return true;
}

// The date line in this system's terms: a date in the file's fixed layout keeps its fields
// whatever separator wrote it; anything else is fitted by the date box as it stands.
QString dateText(const QString& line)
{
    if (!isForeignDate(line))
        return line;
    const QChar s = dateseparator::current();
    return line.left(2) + s + line.mid(3, 2) + s + line.right(2);
}

class Reader
{
public:
    Reader(QIODevice& in, TFrOLMA& form) : m_lines(in), m_form(form) {}

    QString text() { return codepage::decode(m_lines.readLine()); }
    bool is(const char* literal) { return m_lines.readLine() == literal; }
    void skip() { m_lines.readLine(); }
    void check(const regformat::CheckLine& l) { (m_form.*l.box)->setChecked(is(l.checked)); }

    // The block's lines joined by CR LF, the memo's text exactly as it was written, handed over
    // in pieces of about TitlePiece bytes while it is read. The block ends at its separator or
    // at the end of the data.
    TMemo::PieceSource titleBlock()
    {
        return [this, first = true]() mutable {
            QByteArray piece;
            while (piece.size() < TitlePiece && !m_titleEnded) {
                if (m_lines.atEnd())
                    break;
                const QByteArray line = m_lines.readLine();
                m_titleEnded = line == regformat::Separator;
                if (m_titleEnded)
                    break;
                if (!first)
                    piece += regformat::LineEnd;
                piece += line;
                first = false;
            }
            return piece;
        };
    }

    void room()
    {
        const QByteArray line = m_lines.readLine();
        for (const auto& r : regformat::Rooms) {
            if (line == r.name)
                (m_form.*r.option)->setChecked(true);
        }
    }

private:
    static constexpr qsizetype TitlePiece = 64 * 1024;
    LineReader m_lines;
    TFrOLMA& m_form;
    bool m_titleEnded = false;
};

} // namespace

UnshownLines readRegistration(QIODevice& in, TFrOLMA& form)
{
    Reader r(in, form);
    UnshownLines unshown;
    unshown.date = r.text();
    form.MEDate->setText(dateText(unshown.date));
    form.ELastName->setText(r.text());
    form.EFirstName->setText(r.text());
    form.EEmail->setText(r.text());
    form.EInstitution->setText(r.text());
    r.skip();
    for (const auto& l : regformat::Contributions)
        r.check(l);
    for (const auto& l : regformat::Fields)
        r.check(l);
    r.skip();
    form.RTTitle->setEncodedText(r.titleBlock());
    r.check(regformat::AccompanyingPerson);
    form.EALastName->setText(r.text());
    form.EAFirstName->setText(r.text());
    r.skip();
    r.room();
    unshown.total = r.text();
    r.skip();
    form.EExtraNotes->setText(r.text());
    return unshown;
}
