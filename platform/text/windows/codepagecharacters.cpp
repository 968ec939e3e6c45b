#include "platform/text/codepagecharacters.h"

#include <windows.h>

// Qt for Windows has no converter of its own for the code page; the system has.
std::array<char16_t, 256> codePageCharacters()
{
    constexpr UINT Windows1250 = 1250;
    std::array<char16_t, 256> characters{};
    for (int b = 0; b < 256; ++b) {
        const char byte = char(b);
        wchar_t c = 0;
        // MB_ERR_INVALID_CHARS: an undefined byte fails instead of becoming a default character.
        const int n = ::MultiByteToWideChar(Windows1250, MB_ERR_INVALID_CHARS, &byte, 1, &c, 1);
        characters[b] = n == 1 ? char16_t(c) : char16_t(b);
    }
    return characters;
}
