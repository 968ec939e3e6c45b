/*
 * Builds the code page's byte-to-character table with Qt's decoder, one byte at a time.
 */
#include "platform/text/codepagecharacters.h"

#include "platform/text/codepage.h"

#include <QStringDecoder>

std::array<char16_t, 256> codePageCharacters()
{
    std::array<char16_t, 256> characters{};
    // One decoder serves all 256 bytes; a single-byte code page carries no state between bytes.
    QStringDecoder decoder(codepage::name().toLatin1().constData());
    for (int b = 0; b < 256; ++b) {
        const char byte = char(b);
        const QString c = decoder(QByteArrayView(&byte, 1));
        characters[b] =
            c.size() == 1 && c.at(0) != QChar::ReplacementCharacter ? c.at(0).unicode() : char16_t(b);
    }
    return characters;
}
