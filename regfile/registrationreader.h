#pragma once
#include <QString>

class QIODevice;
class TFrOLMA;

// The two lines of a registration file that the form does not show as they stand: the date as
// the file holds it (the date box fits it to its mask) and the total the file states (the form
// computes its own). Read past the end of the data, a line is empty.
struct UnshownLines
{
    QString date;
    QString total;
};

// Reads a registration from `in` into the form, setting each control as soon as its line is
// read and through the same setters a user's change goes through, so the fee handlers
// recompute the total. Any bytes can be read: lines that do not match leave their check
// boxes unchecked and the room option unchanged. Gives the lines the form does not show, from
// the same reading.
UnshownLines readRegistration(QIODevice& in, TFrOLMA& form);
