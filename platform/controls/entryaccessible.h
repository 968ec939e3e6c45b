#pragma once

// What assistive technologies see of the text controls (TEdit, TMaskEdit, TMemo): their text
// as the user sees it, and edits that go through the control's own entry (TextEntry), never
// straight into the text as Qt's own interfaces write it. Installed once, by the first control.
namespace entryaccessible {

void install();

} // namespace entryaccessible
