#pragma once

// Gives the application the classic look of the form: the Windows style, printable on paper,
// with its palette, and the form's font faces mapped onto fonts every machine has. Whatever
// draws the form, the window or the collector's paper forms, draws it in this look.
void applyClassicLook();
