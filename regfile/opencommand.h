#pragma once
class TFrOLMA;

// "Open ...": lets the user choose a registration file and reads it into the form.
void openRegistration(TFrOLMA& form);
