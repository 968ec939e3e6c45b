#pragma once
class QIODevice;
class TFrOLMA;

// Writes the form's registration to `out`, one file line per value, each ended by CR LF.
// A write the device refuses raises the platform's I/O error at once.
void writeRegistration(const TFrOLMA& form, QIODevice& out);
