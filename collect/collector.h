#pragma once
#include <QStringList>

// The olma-collect command: reads every registration file the arguments name, checks each,
// and writes the workbook and/or the CSV table. `arguments` starts with the program's name.
// Returns the exit status: 0 when every file was read and passed every check, 1 when some
// file has a problem, 2 when the collector could not do its job.
int runCollector(const QStringList& arguments);

namespace exitstatus {
inline constexpr int AllGood = 0;
inline constexpr int Problems = 1;
inline constexpr int Failed = 2;
} // namespace exitstatus
