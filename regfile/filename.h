#pragma once
#include <QString>

// The name under which the organisers expect a registration: "OLMA 2005 Reg " + last name
// + " " + first name, without extension, the names exactly as typed.
QString registrationName(const QString& lastName, const QString& firstName);

// The registration name as the save dialog proposes it: one file name in the dialog's own
// folder. A character that would make the name a path, or that the file system refuses in
// a name, becomes "_", so a typed name can never send the dialog to another folder.
QString proposedFileName(const QString& lastName, const QString& firstName);
