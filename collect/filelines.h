#pragma once
#include <QString>

class QIODevice;

// The two lines of a registration file that Open does not show as they stand: the date as the
// file holds it (Open fits it to the date box) and the total the file states (Open recomputes
// it). Read past the end of the data, a line is empty, as for Open.
struct FileLines
{
    QString date;
    QString total;
};

FileLines readFileLines(QIODevice& in);
