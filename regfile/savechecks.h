#pragma once
#include <QString>
#include <QStringList>

class TFrOLMA;

// What keeps the form from being saved: the message of the last failing check, or an empty
// text when the form may be saved. Empty means a text of length zero; blanks are content.
QString saveRefusal(const TFrOLMA& form);
// The messages of every failing check, in the order the checks are evaluated.
QStringList failingSaveChecks(const TFrOLMA& form);
