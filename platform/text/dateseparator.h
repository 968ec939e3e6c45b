#pragma once
#include <QChar>
#include <QString>

// The system's date separator: the first character of the user's numeric short-date format
// that is not part of a field, "/" when there is none that fits.
namespace dateseparator {

QChar current();
// A format such as "%m/%d/%y" (the C library's) or "dd.MM.yyyy" (the system's own), reduced
// to its separator.
QChar fromFormat(const QString& format, bool posixConversions);
// For tests: use this separator instead of the system's; QChar() restores the system's.
void setOverride(QChar separator);

} // namespace dateseparator
