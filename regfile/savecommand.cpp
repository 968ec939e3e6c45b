#include "regfile/savecommand.h"

#include "form/frolma.h"

void saveRegistration(TFrOLMA&) {}
