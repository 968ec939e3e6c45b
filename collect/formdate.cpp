#include "collect/formdate.h"

#include <QList>

#include <algorithm>

namespace {

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// A separator is what the date box keeps between its fields: no letter, digit or blank.
bool isSeparator(QChar c)
{
    return !c.isLetterOrNumber() && !c.isSpace();
}

// A field of one or two digits (a year may have four), blanks around it; -1 when it is none.
int fieldValue(QStringView field, qsizetype maxDigits)
{
    field = field.trimmed();
    if (field.isEmpty() || field.size() > maxDigits || !std::all_of(field.begin(), field.end(), isAsciiDigit))
        return -1;
    return field.toInt();
}

} // namespace

FormDate readFormDate(const QString& line)
{
    QList<qsizetype> separators;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (isSeparator(line[i]))
            separators << i;
    }
    const bool blank =
        std::all_of(line.begin(), line.end(), [](QChar c) { return c.isSpace() || isSeparator(c); });
    if (blank)
        return {};
    if (separators.size() != 2 || line[separators[0]] != line[separators[1]])
        return {QDate(), true};
    const QStringView text(line);
    const int month = fieldValue(text.first(separators[0]), 2);
    const int day = fieldValue(text.sliced(separators[0] + 1, separators[1] - separators[0] - 1), 2);
    const QStringView yearField = text.sliced(separators[1] + 1);
    const int year = fieldValue(yearField, 4);
    if (month < 0 || day < 0 || year < 0 || yearField.trimmed().size() == 3)
        return {QDate(), true};
    const QDate date(year < 100 ? 2000 + year : year, month, day);
    return {date, !date.isValid()};
}
