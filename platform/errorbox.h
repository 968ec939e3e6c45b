#pragma once
#include <QString>

// The application's standard error box: what every handler's guard shows when an error
// escapes the handler.
namespace errorbox {

// The program file's name without folder, cut at its first ".", all but the first character
// in lower case.
QString applicationTitleFor(const QString& programPath);
QString applicationTitle();
// The message with a full stop appended when it is not empty and its last byte sorts after ".".
QString withFullStop(const QString& message);
void show(const QString& message);

} // namespace errorbox
