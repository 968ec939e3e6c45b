#pragma once
#include "collect/columns.h"

class QIODevice;

// The "Registrations" rows as RFC 4180 CSV: UTF-8 with a byte-order mark, CR LF after every
// record. A text that a spreadsheet program would take for a formula or a command gets a
// leading "'"; other texts stay as they are.
void writeRegistrationsCsv(QIODevice& out, const QList<RegistrationRow>& rows, const FormCaptions& captions);

// One field as written: defended against formulas, quoted where RFC 4180 asks for it.
QString csvField(const Cell& cell);
