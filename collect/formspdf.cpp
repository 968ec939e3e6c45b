/*
 * Renders the rows as one in-memory PDF. formsDocument begins the pages, asks the file list how
 * many pages it takes, and numbers each read row's form page after the list. It then draws the
 * list and every form, each reopened from the reader's kept bytes. Pages shares the painter and
 * the running page number between FileList and drawNote, so every "page n of m" knows the total
 * before anything is drawn.
 */
#include "collect/formspdf.h"

#include "collect/columns.h"
#include "collect/formreader.h"
#include "fileio/platformerror.h"
#include "form/frolma.h"
#include "print/cups/schedulersession.h"
#include "print/pdfpage.h"
#include "print/plainpaper.h"
#include "print/printcommand.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QPicture>

namespace {

const QString Title = QStringLiteral("OLMA 2005 registrations");
constexpr double ListPointSize = 9;
constexpr double NotePointSize = 7;
// The gap between the form and the line beneath it, in inches.
constexpr double NoteGapIn = 0.08;

QFont textFont(double pointSize, bool bold = false)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

// One line of text, whatever a file's name holds.
QString oneLine(const QString& text)
{
    return visibleText(text).replace(u'\n', u' ').replace(u'\t', u' ');
}

QString pageOf(int page, int pages)
{
    return QStringLiteral("page %1 of %2").arg(page).arg(pages);
}

// The pages' painter, and the numbering of the pages made so far.
class Pages
{
public:
    Pages(QPdfWriter& writer, QPainter& painter, int total)
        : m_writer(writer), m_painter(painter), m_total(total)
    {
    }
    // Begins the next page; the first is begun with the painter.
    void next()
    {
        // The first call only counts, because beginPdfPages has already opened page 1; a failed
        // newPage stops the whole document.
        if (++m_page > 1 && !m_writer.newPage())
            throw PlatformError(QStringLiteral("the forms document could not be made"));
    }
    int number() const { return m_page; }
    int total() const { return m_total; }
    QPainter& painter() { return m_painter; }
    // Converts inches to device units with the device's vertical resolution.
    double inches(double in) const { return in * m_painter.device()->logicalDpiY(); }

private:
    QPdfWriter& m_writer;
    QPainter& m_painter;
    int m_total;
    int m_page = 0;
};

// The list of files: a heading, then a line for each row, as many pages as they need.
class FileList
{
public:
    FileList(const QList<RegistrationRow>& rows, const QRectF& area, QPaintDevice& device)
        : m_rows(rows), m_area(area), m_heading(m_headingFont, &device), m_line(m_lineFont, &device)
    {
        // Room taken above the lines: the title and a blank line, then the column heading and a
        // blank line, matching drawHeading's offsets.
        const double top = m_heading.lineSpacing() * 2 + m_line.lineSpacing() * 2;
        // One line at the bottom stays free for the page's number.
        m_perPage = std::max(1, int((area.height() - top) / m_line.lineSpacing()) - 1);
    }
    // Rounds up: 150 rows at 69 a page give 3 pages; no rows still give one page with the heading
    // alone.
    int pages() const { return std::max<int>(1, int((m_rows.size() + m_perPage - 1) / m_perPage)); }

    void draw(Pages& pages, const QList<int>& formPages)
    {
        for (int page = 0; page < this->pages(); ++page) {
            pages.next();
            QPainter& p = pages.painter();
            double y = drawHeading(p);
            const qsizetype end = std::min<qsizetype>(m_rows.size(), qsizetype(page + 1) * m_perPage);
            for (qsizetype i = qsizetype(page) * m_perPage; i < end; ++i) {
                const RegistrationRow& row = m_rows[i];
                // A row with no form page (0) shows its problems instead, joined into one line.
                const QString where = formPages[i] > 0 ? QStringLiteral("page %1").arg(formPages[i])
                                                       : oneLine(row.problems.join(u' '));
                drawColumns(p, y, QString::number(i + 1) + QStringLiteral(". ") + oneLine(row.shownName),
                            where);
                y += m_line.lineSpacing();
            }
            p.setFont(m_lineFont);
            // The page number sits right-aligned in the bottom line that the constructor kept
            // free.
            p.drawText(QRectF(m_area.left(), m_area.bottom() - m_line.lineSpacing(), m_area.width(),
                              m_line.lineSpacing()),
                       Qt::AlignRight | Qt::AlignVCenter, pageOf(pages.number(), pages.total()));
        }
    }

private:
    double drawHeading(QPainter& p) const
    {
        p.setFont(m_headingFont);
        p.drawText(QPointF(m_area.left(), m_heading.ascent()), Title);
        const double y = m_heading.lineSpacing() * 2;
        p.setFont(m_columnHeadingFont);
        drawColumns(p, y, QStringLiteral("File"), QStringLiteral("Form"));
        p.setFont(m_lineFont);
        return y + m_line.lineSpacing() * 2;
    }
    // The file's name on the left, its page or the reason it has none on the right.
    void drawColumns(QPainter& p, double y, const QString& file, const QString& where) const
    {
        // The file column takes 62% of the width, less a gap of two average characters; the rest
        // holds the page or the problems. Metrics come from the painter's current font, so
        // headings and lines are measured in their own font.
        const double split = m_area.width() * 0.62;
        const double gap = m_line.averageCharWidth() * 2;
        const QFontMetricsF metrics(p.font(), p.device());
        p.drawText(QPointF(0, y + metrics.ascent()), metrics.elidedText(file, Qt::ElideMiddle, split - gap));
        p.drawText(QPointF(split, y + metrics.ascent()),
                   metrics.elidedText(where, Qt::ElideRight, m_area.width() - split));
    }

    const QFont m_headingFont = textFont(12, true);
    const QFont m_columnHeadingFont = textFont(ListPointSize, true);
    const QFont m_lineFont = textFont(ListPointSize);
    const QList<RegistrationRow>& m_rows;
    QRectF m_area;
    QFontMetricsF m_heading;
    QFontMetricsF m_line;
    int m_perPage = 1;
};

// Beneath the form, outside its area: the file's name, and the page's number at the form's
// right edge.
void drawNote(Pages& pages, const QRectF& form, const QString& shownName)
{
    QPainter& p = pages.painter();
    const QFont font = textFont(NotePointSize);
    const QFontMetricsF metrics(font, p.device());
    const QString number = pageOf(pages.number(), pages.total());
    // The baseline sits NoteGapIn inches below the form's bottom, plus the font's ascent.
    const double y = form.bottom() + pages.inches(NoteGapIn) + metrics.ascent();
    const double gap = metrics.averageCharWidth() * 3;
    p.setFont(font);
    // The name is elided in the middle to leave room for the number and a three-character gap.
    p.drawText(QPointF(form.left(), y),
               metrics.elidedText(oneLine(shownName), Qt::ElideMiddle,
                                  form.width() - metrics.horizontalAdvance(number) - gap));
    p.drawText(QPointF(form.right() - metrics.horizontalAdvance(number), y), number);
}

} // namespace

std::optional<Paper> namedPaper(const QString& name)
{
    const QString lower = name.toLower();
    // Matched case-insensitively, so "A4" and "Letter" work too; any other name gives none.
    const std::optional<QPageSize::PageSizeId> id = lower == u"a4" ? QPageSize::A4
                                                    : lower == u"letter"
                                                        ? QPageSize::Letter
                                                        : std::optional<QPageSize::PageSizeId>();
    if (!id)
        return std::nullopt;
    return plainPaper(*id);
}

FormsDocument formsDocument(const QList<RegistrationRow>& rows, FormReader& reader, const Paper& paper,
                            const std::function<void()>& pageDone)
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    QPdfWriter writer(&out);
    writer.setTitle(Title);
    QPainter painter;
    if (!beginPdfPages(painter, writer, paper))
        throw PlatformError(QStringLiteral("the forms document could not be made"));
    // The writer's whole paint area in its device units, with its origin at the top left.
    const QRectF area(QPointF(), QSizeF(writer.width(), writer.height()));
    FileList list(rows, area, writer);
    // The forms follow the list, in the rows' order.
    QList<int> formPages;
    // Example: a list of 2 pages and rows that are read, unread and read give form pages 3, 0 and
    // 4, and a total of 4.
    int page = list.pages();
    for (const RegistrationRow& row : rows)
        formPages << (row.read ? ++page : 0);
    Pages pages(writer, painter, page);
    list.draw(pages, formPages);
    for (const RegistrationRow& row : rows) {
        if (!row.read)
            continue;
        // formOnPaper records the reopened form as a picture; drawWindowOnPage places it and
        // returns the rectangle the note is placed under.
        const QPicture form = formOnPaper(reader.reopen(row));
        pages.next();
        drawNote(pages, drawWindowOnPage(painter, form), row.shownName);
        // Called once per form page, after that page is drawn.
        pageDone();
    }
    // Only once end succeeds does out's buffer hold the finished PDF.
    if (!painter.end())
        throw PlatformError(QStringLiteral("the forms document could not be made"));
    return {out.data(), pages.total(), Title};
}
