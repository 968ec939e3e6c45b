#pragma once
#include <QDate>
#include <QString>

// The date line of a registration as the window writes it: month, day and year between two
// equal separators, the desktop's date separator of the machine that saved it ("/", "." or
// "-", or any other sign the desktop may set), so "02.25.05" and "02-25-05" are both the
// 25th of February 2005.
struct FormDate
{
    // Valid when the line holds a date.
    QDate date;
    // The line holds more than the blanks and separators of an untouched date box, yet no
    // date: a partial date, a day that does not exist, letters.
    bool unreadable = false;
};

FormDate readFormDate(const QString& line);
