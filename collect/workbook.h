#pragma once
#include "collect/registrationrow.h"

#include <QList>

// Writes the workbook of sheets "Registrations" and "Summary" to `path`, whole or not at all;
// raises a PlatformError when it cannot. Every text is a text cell, so nothing from a file
// becomes a formula or a link; a text longer than a cell holds shows its beginning.
void writeWorkbook(const QString& path, const QList<RegistrationRow>& rows, const FormCaptions& captions);
