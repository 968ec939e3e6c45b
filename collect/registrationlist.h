#pragma once
#include "collect/inputfiles.h"
#include "collect/registrationrow.h"

#include <QList>

#include <functional>

class FormReader;

// The rows the workbook and the CSV table write, in their order: each input read through the
// form and checked on its own, then against the others, chosen for the sums, and sorted by
// name. Takes the list of inputs: it is gone before the outputs are made. `onFile` is called
// after each input, to show progress.
QList<RegistrationRow> registrationRows(QList<InputFile> files, FormReader& reader,
                                        const std::function<void()>& onFile = {});
