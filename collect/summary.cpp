/*
 * Builds the lines of the "Summary" sheet. Each figure is computed here from the rows whose
 * counted flag is set, and it is paired with a spreadsheet formula that reaches the same value
 * from the "Registrations" sheet. Formulas turns column indexes into absolute ranges over the data
 * rows and appends the condition "counted column equals Yes". countOf and sumOf apply the same
 * filter in C++. Where one line refers to another, the order of appending fixes its Excel row.
 */
#include "collect/summary.h"

#include "collect/rowchecks.h"

#include <algorithm>

namespace {

QString columnLetters(int column)
{
    QString letters;
    // Bijective base 26: column 0 gives "A", 25 gives "Z", 26 gives c=27, so "A" and then "A"
    // again, making "AA"; 27 gives "AB".
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters;
}

QString quotedCriterion(QString text)
{
    // Inner quotes are doubled, as formulas require: Room "Big" becomes "Room ""Big""" with the
    // outer quotes added.
    return u'"' + text.replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// The formulas' view of the "Registrations" sheet: its data rows, column by column.
class Formulas
{
public:
    // Data starts under the heading in row 2, so n rows end at row n+1; with 3 rows the ranges run
    // 2 to 4.
    Formulas(qsizetype rows, const RegistrationColumns& columns) : m_last(int(rows) + 1), m_columns(columns)
    {
    }

    QString range(int column) const
    {
        const QString c = u'$' + columnLetters(column) + u'$';
        // Column 0 with 3 rows gives Registrations!$A$2:$A$4.
        return QStringLiteral("Registrations!%1%2:%1%3").arg(c).arg(2).arg(m_last);
    }
    // A range and criterion pair that every COUNTIFS or SUMIFS below ends with, so only counted
    // registrations enter a formula.
    QString counted() const { return range(m_columns.counted) + QStringLiteral(",\"Yes\""); }
    QString countCounted(int column, const QString& criterion) const
    {
        // The multi-argument arg() fills all placeholders in one pass, so a "%1" inside a
        // caption's criterion is not substituted again.
        return QStringLiteral("COUNTIFS(%1,%2,%3)").arg(range(column), criterion, counted());
    }
    QString sumCounted(int column) const
    {
        return QStringLiteral("SUMIFS(%1,%2)").arg(range(column), counted());
    }
    QString sumCounted(int column, int criterionColumn, const QString& criterion) const
    {
        return QStringLiteral("SUMIFS(%1,%2,%3,%4)")
            .arg(range(column), range(criterionColumn), criterion, counted());
    }
    const RegistrationColumns& columns() const { return m_columns; }

private:
    int m_last;
    RegistrationColumns m_columns;
};

template <typename Pred> int countOf(const QList<RegistrationRow>& rows, Pred pred)
{
    // Rows not counted never reach pred, matching the counted criterion in the formulas.
    return int(std::count_if(rows.begin(), rows.end(),
                             [&](const RegistrationRow& r) { return r.counted && pred(r); }));
}

template <typename Amount> int sumOf(const QList<RegistrationRow>& rows, Amount amount)
{
    int sum = 0;
    for (const RegistrationRow& r : rows) {
        if (r.counted)
            sum += amount(r);
    }
    return sum;
}

} // namespace

QStringList summaryHeadings()
{
    return {QStringLiteral("Item"), QStringLiteral("Count"), QStringLiteral("Fees (EUR)")};
}

QList<SummaryLine> summarize(const QList<RegistrationRow>& rows, const FormCaptions& captions)
{
    const RegistrationColumns col = registrationColumns(captions);
    const Formulas f(rows.size(), col);
    const QString yes = QStringLiteral("\"Yes\"");
    const auto always = [](const auto&) { return true; };
    QList<SummaryLine> s;
    // The Excel row of the next line: the heading is row 1.
    const auto nextRow = [&] { return int(s.size()) + 2; };
    s << SummaryLine{QStringLiteral("Files listed"),
                     SummaryFigure{int(rows.size()), QStringLiteral("COUNTA(%1)").arg(f.range(0))},
                     {}};
    s << SummaryLine{QStringLiteral("Participants (registrations counted)"),
                     SummaryFigure{countOf(rows, always), QStringLiteral("COUNTIF(%1)").arg(f.counted())},
                     {}};
    // The difference between all rows and counted ones matches the formula, which counts "No" in
    // the counted column.
    s << SummaryLine{QStringLiteral("Files not counted"),
                     SummaryFigure{int(rows.size()) - countOf(rows, always),
                                   QStringLiteral("COUNTIF(%1,\"No\")").arg(f.range(col.counted))},
                     {}};
    for (int room = 0; room < captions.rooms.size(); ++room) {
        const QString caption = quotedCriterion(captions.rooms[room]);
        const auto inRoom = [&](const RegistrationRow& r) { return r.room == room; };
        s << SummaryLine{captions.rooms[room],
                         SummaryFigure{countOf(rows, inRoom), f.countCounted(col.room, caption)},
                         SummaryFigure{sumOf(rows, [&](const auto& r) { return inRoom(r) ? r.roomRate : 0; }),
                                       f.sumCounted(col.roomRate, col.room, caption)}};
    }
    s << SummaryLine{
        QStringLiteral("All room rates"),
        {},
        SummaryFigure{sumOf(rows, [](const auto& r) { return r.roomRate; }), f.sumCounted(col.roomRate)}};
    s << SummaryLine{QStringLiteral("Accompanying persons"),
                     SummaryFigure{countOf(rows, [](const auto& r) { return r.accompanyingFee > 0; }),
                                   f.countCounted(col.accompanyingFee, QStringLiteral("\">0\""))},
                     SummaryFigure{sumOf(rows, [](const auto& r) { return r.accompanyingFee; }),
                                   f.sumCounted(col.accompanyingFee)}};
    const int computedRow = nextRow();
    s << SummaryLine{QStringLiteral("All computed fees"),
                     {},
                     SummaryFigure{sumOf(rows, [](const auto& r) { return r.computedFee; }),
                                   f.sumCounted(col.computedFee)}};
    const int statedRow = nextRow();
    // A row without a stated fee adds zero.
    const int stated = sumOf(rows, [](const auto& r) { return r.statedFee.value_or(0); });
    s << SummaryLine{
        QStringLiteral("All fees the files state"), {}, SummaryFigure{stated, f.sumCounted(col.statedFee)}};
    // The computed line's index is its row minus 2, and the formula subtracts two cells of column
    // C, the euro column; with two rooms it reads C10-C9.
    s << SummaryLine{QStringLiteral("Stated minus computed"),
                     {},
                     SummaryFigure{stated - s[computedRow - 2].euro->value,
                                   QStringLiteral("C%1-C%2").arg(statedRow).arg(computedRow)}};
    for (int field = 0; field < captions.fields.size(); ++field) {
        s << SummaryLine{
            captions.fields[field],
            SummaryFigure{countOf(rows, [&](const auto& r) { return r.fields[std::size_t(field)]; }),
                          f.countCounted(col.firstField + field, yes)},
            {}};
    }
    s << SummaryLine{
        QStringLiteral("Posters"),
        SummaryFigure{countOf(rows, [](const auto& r) { return r.poster; }), f.countCounted(col.poster, yes)},
        {}};
    s << SummaryLine{
        QStringLiteral("Oral presentations"),
        SummaryFigure{countOf(rows, [](const auto& r) { return r.oral; }), f.countCounted(col.oral, yes)},
        {}};
    // This count covers every file, counted or not, and so does its formula.
    s << SummaryLine{QStringLiteral("Files with problems"),
                     SummaryFigure{int(std::count_if(rows.begin(), rows.end(),
                                                     [](const auto& r) { return !r.problems.isEmpty(); })),
                                   QStringLiteral("COUNTA(%1)").arg(f.range(col.problems))},
                     {}};
    // A line without figures is written as a note.
    s << SummaryLine{countingRule(), {}, {}};
    return s;
}
