#include "collect/workbook.h"

#include "collect/columns.h"
#include "collect/summary.h"
#include "collect/workbookcheck.h"
#include "fileio/platformerror.h"

#include <QFile>

#include <xlsxwriter.h>

#include <algorithm>
#include <clocale>
#include <locale.h>

namespace {

// What one cell of the spreadsheet holds at most.
constexpr qsizetype CellLimit = 32767;
constexpr double MinWidth = 6;
constexpr double MaxWidth = 50;
constexpr int MaxShownLines = 8;
constexpr double LineHeight = 15;
constexpr uint8_t PaperA4 = 9;
constexpr uint16_t PrintScale = 70;

void check(lxw_error error)
{
    if (error != LXW_NO_ERROR)
        throw PlatformError(QStringLiteral("The workbook could not be written: ") +
                            QString::fromUtf8(lxw_strerror(error)));
}

QByteArray cellText(const QString& text)
{
    if (text.size() <= CellLimit)
        return text.toUtf8();
    qsizetype cut = CellLimit;
    if (text.at(cut - 1).isHighSurrogate())
        --cut;
    return text.left(cut).toUtf8();
}

struct Formats
{
    lxw_format* heading;
    lxw_format* text;
    lxw_format* euro;
    lxw_format* count;
};

class Sheet
{
public:
    Sheet(lxw_workbook* book, const char* name, const Formats& formats)
        : m_sheet(workbook_add_worksheet(book, name)), m_formats(formats)
    {
        if (!m_sheet)
            check(LXW_ERROR_MEMORY_MALLOC_FAILED);
    }

    // Called before any row: in constant-memory mode the sheet takes its rows in order.
    void sizeColumns(const QList<double>& widths)
    {
        m_widths = widths;
        for (qsizetype c = 0; c < widths.size(); ++c)
            check(worksheet_set_column(m_sheet, lxw_col_t(c), lxw_col_t(c), widths[c], nullptr));
        worksheet_freeze_panes(m_sheet, 1, 0);
        // On A4 in landscape, with the headings on every page, the sheet's name and the page
        // number in the header, and grid lines to follow a row across.
        worksheet_set_paper(m_sheet, PaperA4);
        worksheet_set_landscape(m_sheet);
        check(worksheet_repeat_rows(m_sheet, 0, 0));
        check(worksheet_set_header(m_sheet, "&L&A&RPage &P of &N"));
        worksheet_gridlines(m_sheet, LXW_SHOW_PRINT_GRIDLINES);
    }

    // Printed at full size, the columns run over as many pages as they need, each page with
    // the name columns first, so every page says whose rows it holds.
    void printWithNamesOnEveryPage(int firstNameColumn, int lastNameColumn)
    {
        check(worksheet_repeat_columns(m_sheet, lxw_col_t(firstNameColumn), lxw_col_t(lastNameColumn)));
        worksheet_print_across(m_sheet);
        // Text of 11 points comes out at 7.7: small, yet readable.
        worksheet_set_print_scale(m_sheet, PrintScale);
    }

    // A sheet of few columns is printed across one page's width.
    void printOnePageWide() { worksheet_fit_to_pages(m_sheet, 1, 0); }

    void headings(const QStringList& texts)
    {
        for (qsizetype c = 0; c < texts.size(); ++c)
            check(worksheet_write_string(m_sheet, 0, lxw_col_t(c), texts[c].toUtf8().constData(),
                                         m_formats.heading));
        m_row = 1;
    }

    void row(const QList<Cell>& cells)
    {
        int lines = 1;
        for (qsizetype c = 0; c < cells.size(); ++c)
            lines = std::max(lines, wrappedLines(cells[c].text, m_widths.value(c, MaxWidth)));
        if (lines > 1)
            check(worksheet_set_row(m_sheet, m_row, LineHeight * std::min(lines, MaxShownLines), nullptr));
        for (qsizetype c = 0; c < cells.size(); ++c)
            write(lxw_col_t(c), cells[c]);
        ++m_row;
    }

private:
    void write(lxw_col_t col, const Cell& cell)
    {
        if (cell.number && !cell.formula.isEmpty())
            check(worksheet_write_formula_num(m_sheet, m_row, col, cell.formula.toUtf8().constData(),
                                              cell.euro ? m_formats.euro : m_formats.count, *cell.number));
        else if (cell.number)
            check(worksheet_write_number(m_sheet, m_row, col, *cell.number,
                                         cell.euro ? m_formats.euro : m_formats.count));
        else if (!cell.text.isEmpty())
            check(
                worksheet_write_string(m_sheet, m_row, col, cellText(cell.text).constData(), m_formats.text));
    }

    // Spreadsheet programs keep a row's height when they open the file, so a cell that wraps
    // gets its lines from here: one for each line of the text and each time it fills the width.
    static int wrappedLines(const QString& text, double width)
    {
        const qsizetype perLine = std::max<qsizetype>(1, qsizetype(width) - 2);
        int lines = 0;
        for (QStringView line : QStringView(text).split(u'\n'))
            lines += int(std::max<qsizetype>(1, (line.size() + perLine - 1) / perLine));
        return lines;
    }

public:
    // The rows written, headings included.
    int rows() const { return int(m_row); }

    // Called after the last row: the heading row filters the rows below it.
    void filterHeadings(int columns)
    {
        check(worksheet_autofilter(m_sheet, 0, 0, m_row > 1 ? m_row - 1 : 1, lxw_col_t(columns - 1)));
    }

private:
    lxw_worksheet* m_sheet;
    Formats m_formats;
    QList<double> m_widths;
    lxw_row_t m_row = 0;
};

// Column widths from the longest line of each column, within reason.
class ColumnWidths
{
public:
    void add(const QList<Cell>& row)
    {
        m_widths.resize(std::max(m_widths.size(), row.size()), MinWidth);
        for (qsizetype c = 0; c < row.size(); ++c)
            m_widths[c] = std::min(MaxWidth, std::max(m_widths[c], widthOf(row[c])));
    }
    void add(const QStringList& headings)
    {
        QList<Cell> cells;
        for (const QString& h : headings)
            cells << Cell::ofText(h);
        add(cells);
    }
    const QList<double>& widths() const { return m_widths; }

private:
    static double widthOf(const Cell& cell)
    {
        if (cell.number)
            return 12;
        qsizetype longest = 0;
        for (QStringView line : QStringView(cell.text).split(u'\n'))
            longest = std::max(longest, line.size());
        return double(longest) + 2;
    }

    QList<double> m_widths;
};

QList<Cell> summaryCells(const SummaryLine& line)
{
    return {Cell::ofText(line.item),
            line.count ? Cell::ofCount(line.count->value, line.count->formula) : Cell{},
            line.euro ? Cell::ofEuro(line.euro->value, line.euro->formula) : Cell{}};
}

QStringList problemHeadings()
{
    return {QStringLiteral("File"), QStringLiteral("Last name"), QStringLiteral("First name"),
            QStringLiteral("Problems")};
}

// The files with problems only, for an organiser to work through.
void fillProblems(Sheet& sheet, const QList<RegistrationRow>& rows)
{
    const auto cellsOf = [](const RegistrationRow& r) {
        return QList<Cell>{Cell::ofText(visibleText(r.shownName)), Cell::ofText(visibleText(r.lastName)),
                           Cell::ofText(visibleText(r.firstName)),
                           Cell::ofText(visibleText(r.problems.join(u'\n')))};
    };
    ColumnWidths widths;
    widths.add(problemHeadings());
    for (const RegistrationRow& r : rows) {
        if (!r.problems.isEmpty())
            widths.add(cellsOf(r));
    }
    sheet.sizeColumns(widths.widths());
    sheet.printOnePageWide();
    sheet.headings(problemHeadings());
    for (const RegistrationRow& r : rows) {
        if (!r.problems.isEmpty())
            sheet.row(cellsOf(r));
    }
}

void fillRegistrations(Sheet& sheet, const QList<RegistrationRow>& rows, const FormCaptions& captions,
                       const std::function<void()>& onRow)
{
    const auto advance = [&] {
        if (onRow)
            onRow();
    };
    const QStringList headings = registrationHeadings(captions);
    ColumnWidths widths;
    widths.add(headings);
    // The cells are made twice rather than held: memory stays that of the rows themselves.
    for (const RegistrationRow& r : rows) {
        widths.add(registrationCells(r, captions));
        advance();
    }
    sheet.sizeColumns(widths.widths());
    sheet.printWithNamesOnEveryPage(int(headings.indexOf(QStringLiteral("Last name"))),
                                    int(headings.indexOf(QStringLiteral("First name"))));
    sheet.headings(headings);
    for (const RegistrationRow& r : rows) {
        sheet.row(registrationCells(r, captions));
        advance();
    }
    sheet.filterHeadings(int(headings.size()));
}

void fillSummary(Sheet& sheet, const QList<RegistrationRow>& rows, const FormCaptions& captions)
{
    QList<QList<Cell>> cells;
    ColumnWidths widths;
    widths.add(summaryHeadings());
    for (const SummaryLine& line : summarize(rows, captions)) {
        cells << summaryCells(line);
        widths.add(cells.back());
    }
    sheet.sizeColumns(widths.widths());
    sheet.printOnePageWide();
    sheet.headings(summaryHeadings());
    for (const QList<Cell>& row : cells)
        sheet.row(row);
}

// libxlsxwriter prints its numbers (column widths, margins, amounts) with the C library, which
// follows LC_NUMERIC: on a Polish or German desktop the sheets would say width="27,71", which
// readers refuse. While it lives, this thread prints numbers as the C locale does.
class NumbersAsInC
{
public:
    NumbersAsInC()
    {
        const locale_t base = ::duplocale(LC_GLOBAL_LOCALE);
        m_numbers = base ? ::newlocale(LC_NUMERIC_MASK, "C", base) : nullptr;
        if (!m_numbers) {
            if (base)
                ::freelocale(base);
            check(LXW_ERROR_MEMORY_MALLOC_FAILED);
        }
        m_before = ::uselocale(m_numbers);
    }
    ~NumbersAsInC()
    {
        ::uselocale(m_before);
        ::freelocale(m_numbers);
    }
    NumbersAsInC(const NumbersAsInC&) = delete;
    NumbersAsInC& operator=(const NumbersAsInC&) = delete;

private:
    locale_t m_numbers = nullptr;
    locale_t m_before = nullptr;
};

void writeBook(const QString& file, const QString& tempFolder, const QList<RegistrationRow>& rows,
               const FormCaptions& captions, const std::function<void()>& onRow)
{
    const NumbersAsInC numbers;
    QByteArray tmp = tempFolder.toUtf8();
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = tmp.data();
    lxw_workbook* book = workbook_new_opt(file.toUtf8().constData(), &options);
    if (!book)
        check(LXW_ERROR_MEMORY_MALLOC_FAILED);
    QList<int> sheetRows;
    try {
        lxw_format* heading = workbook_add_format(book);
        format_set_bold(heading);
        lxw_format* text = workbook_add_format(book);
        format_set_text_wrap(text);
        // Edited in a spreadsheet program, a text that starts with "=" stays a text.
        format_set_num_format(text, "@");
        format_set_align(text, LXW_ALIGN_VERTICAL_TOP);
        lxw_format* euro = workbook_add_format(book);
        format_set_num_format(euro, "#,##0.00 \"\xE2\x82\xAC\"");
        format_set_align(euro, LXW_ALIGN_VERTICAL_TOP);
        lxw_format* count = workbook_add_format(book);
        format_set_align(count, LXW_ALIGN_VERTICAL_TOP);
        const Formats formats{heading, text, euro, count};
        Sheet registrations(book, "Registrations", formats);
        fillRegistrations(registrations, rows, captions, onRow);
        Sheet summary(book, "Summary", formats);
        fillSummary(summary, rows, captions);
        Sheet problems(book, "Problems", formats);
        fillProblems(problems, rows);
        sheetRows = {registrations.rows(), summary.rows(), problems.rows()};
    } catch (...) {
        workbook_close(book);
        throw;
    }
    check(workbook_close(book));
    checkWorkbookWhole(file, sheetRows);
}

} // namespace

void writeWorkbook(const QString& path, const QString& scratchFolder, const QList<RegistrationRow>& rows,
                   const FormCaptions& captions, const std::function<void()>& onRow)
{
    writeBook(path, scratchFolder, rows, captions, onRow);
}
