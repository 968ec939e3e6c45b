#pragma once
#include "collect/registrationrow.h"

#include <QList>

// The checks of one row beyond Save's: a stated fee that differs from the computed one, and
// a file name other than the one the form proposes for these names.
void checkFeeAndName(RegistrationRow& row);

// The same person in more than one file: the same last and first name, or the same e-mail,
// compared without regard to case and surrounding blanks. Each file names the others.
void checkDuplicates(QList<RegistrationRow>& rows);

// A date line that holds no date (collect/formdate.h) is a problem of its own: such a file
// is taken as the earliest of its person's files.
void checkDate(RegistrationRow& row);

// Which registrations the sums hold: of the files of one person (the duplicates above, also
// linked through other files), the latest that was read and passes Save's checks (by the date
// in the form, then by the file's modification time). Each other one that passes them gets
// "Replaced by the later file ...".
void chooseCounted(QList<RegistrationRow>& rows);
// The rule chooseCounted follows, as the Summary states it.
QString countingRule();

// By last name, then first name, as a Polish reader sorts them; then by file.
void sortByName(QList<RegistrationRow>& rows);
