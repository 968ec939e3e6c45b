#pragma once
#include "collect/registrationrow.h"

#include <QList>

// One cell of the collected tables: a text, or a number (a count, or an amount in euro).
struct Cell
{
    QString text;
    std::optional<int> number;
    bool euro = false;
    // A number may come with the formula that gives it in the workbook.
    QString formula;

    static Cell ofText(const QString& t) { return {t, std::nullopt, false, {}}; }
    static Cell ofCount(int n, const QString& formula = {}) { return {QString(), n, false, formula}; }
    static Cell ofEuro(int amount, const QString& formula = {}) { return {QString(), amount, true, formula}; }
};

// The text with control characters (C0 other than tab and line break, DEL, and C1) shown as
// the replacement character: spreadsheet programs drop or garble them, a terminal would obey
// them, and a NUL would end the text early.
QString visibleText(QString text);

namespace Heading {
inline const QString poster = QStringLiteral("Poster");
inline const QString oral = QStringLiteral("Oral presentation");
inline const QString room = QStringLiteral("Room");
inline const QString roomRate = QStringLiteral("Room rate (EUR)");
inline const QString accompanyingFee = QStringLiteral("Accompanying person's fee (EUR)");
inline const QString statedFee = QStringLiteral("Fee stated (EUR)");
inline const QString computedFee = QStringLiteral("Fee computed (EUR)");
inline const QString counted = QStringLiteral("Counted");
inline const QString problems = QStringLiteral("Problems");
} // namespace Heading

// Where the Summary's formulas find the columns of the "Registrations" sheet, from 0.
struct RegistrationColumns
{
    int poster;
    int oral;
    int firstField;
    int room;
    int roomRate;
    int accompanyingFee;
    int statedFee;
    int computedFee;
    int counted;
    int problems;
};

// The columns of the "Registrations" sheet and of the CSV table, shared by both writers.
QStringList registrationHeadings(const FormCaptions& captions);
RegistrationColumns registrationColumns(const FormCaptions& captions);
QList<Cell> registrationCells(const RegistrationRow& row, const FormCaptions& captions);
