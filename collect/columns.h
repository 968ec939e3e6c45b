#pragma once
#include "collect/registrationrow.h"

#include <QList>

// One cell of the collected tables: a text, or a number (a count, or an amount in euro).
struct Cell
{
    QString text;
    std::optional<int> number;
    bool euro = false;

    static Cell ofText(const QString& t) { return {t, std::nullopt, false}; }
    static Cell ofCount(int n) { return {QString(), n, false}; }
    static Cell ofEuro(int amount) { return {QString(), amount, true}; }
};

// The text with control characters other than tab and line break shown as the replacement
// character: spreadsheet programs drop or garble them, a terminal would obey them, and a NUL
// would end the text early.
QString visibleText(QString text);

// The columns of the "Registrations" sheet and of the CSV table, shared by both writers.
QStringList registrationHeadings(const FormCaptions& captions);
QList<Cell> registrationCells(const RegistrationRow& row, const FormCaptions& captions);
