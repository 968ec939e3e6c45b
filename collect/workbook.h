#pragma once
#include "collect/registrationrow.h"

#include <QList>

#include <functional>

// Writes the workbook of sheets "Registrations" and "Summary" to `path`, a file of the run's own
// that its caller puts in place, keeping the rows in `scratchFolder` meanwhile; raises a
// PlatformError when it cannot. Every text is a text cell, so nothing from a file
// becomes a formula or a link; a text longer than a cell holds shows its beginning.
// `onRow` is called twice for every registration (once measured, once written), to show progress.
void writeWorkbook(const QString& path, const QString& scratchFolder, const QList<RegistrationRow>& rows,
                   const FormCaptions& captions, const std::function<void()>& onRow = {});
