#pragma once
#include <QString>

// The name under which the organisers expect a registration: "OLMA 2005 Reg " + last name
// + " " + first name, without extension, the names exactly as typed.
QString registrationName(const QString& lastName, const QString& firstName);

// The registration name as the save dialog proposes it: one file name in the dialog's own
// folder. A character that would make the name a path, a control character, or one that the
// file system refuses in a name, becomes "_", so a typed name can never send the dialog to
// another folder; a name too long for the file system with ".txe" is shortened at its end.
QString proposedFileName(const QString& lastName, const QString& firstName);

// The path to save to once the dialog returned `chosen`. The dialog adds its extension only to
// a name without any ".", so a proposed name holding one ("Kowalski J.") comes back bare:
// accepting the proposed name still saves under it with ".txe", as the notice says. Any
// other name stays as chosen.
QString pathToSave(const QString& chosen, const QString& proposed);
