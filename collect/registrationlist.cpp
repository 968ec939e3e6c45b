/*
 * Builds the rows in two passes: each input is read, or given an empty row when it is a folder,
 * and checked alone; then the whole list is checked for duplicates, the counted rows are chosen
 * and the list is sorted.
 */
#include "collect/registrationlist.h"

#include "collect/formreader.h"
#include "collect/rowchecks.h"

// NOLINTNEXTLINE(performance-unnecessary-value-param): taken by value so that it is freed here.
QList<RegistrationRow> registrationRows(QList<InputFile> files, FormReader& reader,
                                        const std::function<void()>& onFile)
{
    QList<RegistrationRow> rows;
    rows.reserve(files.size());
    for (const InputFile& f : files) {
        if (f.isFile) {
            rows << reader.read(f.path, f.shownName);
        } else {
            rows << RegistrationRow{};
            rows.back().shownName = f.shownName;
            rows.back().isFolder = true;
        }
        RegistrationRow& row = rows.back();
        // The input's own problems come before those the reader found.
        row.problems = f.problems + row.problems;
        checkFeeAndName(row);
        checkDate(row);
        if (onFile)
            onFile();
    }
    files.clear();
    checkDuplicates(rows);
    chooseCounted(rows);
    sortByName(rows);
    return rows;
}
