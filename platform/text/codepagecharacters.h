#pragma once
#include <array>

// The character each byte of the program's code page (Windows-1250) stands for, as the system's
// converter decodes it: Qt's (ICU) where it has one, the system's own on Windows. A byte the code
// page leaves undefined stands for the control character of its number.
std::array<char16_t, 256> codePageCharacters();
