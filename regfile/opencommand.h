#pragma once
#include "regfile/registrationreader.h"

#include <QByteArray>

class TFrOLMA;

// "Open ...": lets the user choose a registration file and reads it into the form.
void openRegistration(TFrOLMA& form);

// Reads the registration file at `path` into the form, as "Open ..." does once the file is
// chosen. The whole file is read first, without waiting on anything: what is not a regular
// file is refused with "File access denied", a file over the size bound with "File too
// large", any other file error with the platform's I/O error, all with the form as it was.
void openRegistrationFile(const QString& path, TFrOLMA& form);

// The whole registration file at `path`, read as Open reads it: a regular file only, never
// waited on, at most the size bound; a failure raises the platform's I/O error.
QByteArray registrationFileBytes(const QString& path);

// Reads a registration file's bytes into the form, as Open does once the file is read, and gives
// the lines the form does not show.
UnshownLines readRegistrationBytes(QByteArray bytes, TFrOLMA& form);
