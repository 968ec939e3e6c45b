#pragma once
#include <QtGlobal>

// The bell a control rings when it refuses what the user entered, however it came.
namespace bell {

void ring();
// How often the bell has rung since the program started: what the user would have heard.
quint64 rung();

} // namespace bell
