#pragma once
class TFrOLMA;

// Ties the command bar and the template button to the form's command handlers, each through the
// guard that shows escaping errors in the error box. The handlers live here, above Save, Open
// and Print, so the form itself needs none of them.
void connectCommands(TFrOLMA& form);
