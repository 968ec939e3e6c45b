#pragma once
#include <QString>

// The application's standard error box: what every handler's guard shows when an error
// escapes the handler.
namespace errorbox {

// The message with a full stop appended when it is not empty and its last byte sorts after ".".
QString withFullStop(const QString& message);
void show(const QString& message);

} // namespace errorbox
