#pragma once
#include "collect/columns.h"

// One figure of the "Summary" sheet: its value, and the formula over the "Registrations"
// sheet (or over figures above it) that gives the same value in a spreadsheet program.
struct SummaryFigure
{
    int value = 0;
    QString formula;
};

// The "Summary" sheet: one line an item, with a count, an amount in euro, or both; a line
// without either is a note.
struct SummaryLine
{
    QString item;
    std::optional<SummaryFigure> count;
    std::optional<SummaryFigure> euro;
};

QStringList summaryHeadings();
// `rows` in the order of the "Registrations" sheet, which starts in its second row.
QList<SummaryLine> summarize(const QList<RegistrationRow>& rows, const FormCaptions& captions);
