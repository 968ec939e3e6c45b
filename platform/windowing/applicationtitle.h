#pragma once
#include <QString>

namespace windowframe {

// The title the program's windows, boxes and task-bar entries carry: the program file's name
// without folder, cut at its first ".", all but the first character in lower case.
QString applicationTitleFor(const QString& programPath);
QString applicationTitle();

} // namespace windowframe
