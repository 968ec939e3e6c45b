#pragma once
class TFrOLMA;

// "Save ...": checks the required items, shows the file-name notice, lets the user choose
// the file, asks before overwriting and writes the registration file.
void saveRegistration(TFrOLMA& form);
