#pragma once
#include "collect/registrationrow.h"

#include <QList>

// The checks of one row beyond Save's: a stated fee that differs from the computed one, and
// a file name other than the one the form proposes for these names.
void checkFeeAndName(RegistrationRow& row);

// The same person in more than one file: the same last and first name, or the same e-mail,
// compared without regard to case and surrounding blanks. Each file names the others.
void checkDuplicates(QList<RegistrationRow>& rows);

// Which registrations the sums hold: each that was read and passes Save's checks, except one
// that a later file of the same person (the duplicates above; later by the date in the form,
// then by the file's modification time) replaces: it gets "Replaced by the later file ...".
void chooseCounted(QList<RegistrationRow>& rows);
// The rule chooseCounted follows, as the Summary states it.
QString countingRule();

// By last name, then first name, as a Polish reader sorts them; then by file.
void sortByName(QList<RegistrationRow>& rows);
