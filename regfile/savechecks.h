#pragma once
#include <QString>

class TFrOLMA;

// What keeps the form from being saved: the message of the last failing check, or an empty
// text when the form may be saved. Empty means a text of length zero; blanks are content.
QString saveRefusal(const TFrOLMA& form);
