#pragma once
#include "print/printjob.h"

#include <chrono>

class TFrOLMA;

// Ties the command bar and the template button to the form's command handlers, each through the
// guard that shows escaping errors in the error box. The handlers live here, above Save, Open
// and Print, so the form itself needs none of them.
// The limits the handlers keep to.
struct CommandLimits
{
    // How long Print waits for a printing system that answers nothing.
    std::chrono::milliseconds printPatience = DefaultPrintPatience;
};
void connectCommands(TFrOLMA& form, CommandLimits limits = {});
