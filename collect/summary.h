#pragma once
#include "collect/columns.h"

// The "Summary" sheet: one line an item, with a count, an amount in euro, or both.
struct SummaryLine
{
    QString item;
    std::optional<int> count;
    std::optional<int> euro;
};

QStringList summaryHeadings();
QList<SummaryLine> summarize(const QList<RegistrationRow>& rows, const FormCaptions& captions);
