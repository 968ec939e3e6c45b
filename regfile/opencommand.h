#pragma once
class QString;
class TFrOLMA;

// "Open ...": lets the user choose a registration file and reads it into the form.
void openRegistration(TFrOLMA& form);

// Reads the registration file at `path` into the form, as "Open ..." does once the file is
// chosen; a file error is raised as the platform's I/O error, leaving the form as it was when
// the file cannot be opened.
void openRegistrationFile(const QString& path, TFrOLMA& form);
