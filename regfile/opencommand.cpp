#include "regfile/opencommand.h"

#include "form/frolma.h"

void openRegistration(TFrOLMA&) {}
