#pragma once
#include <QtGlobal>

class QIODevice;
class TFrOLMA;

// Writes the form's registration to `out`, one file line per value, each ended by CR LF.
// A write the device refuses raises the platform's I/O error at once.
void writeRegistration(const TFrOLMA& form, QIODevice& out);
// The number of bytes writeRegistration writes for the form as it stands.
qint64 registrationSize(const TFrOLMA& form);
