#include "platform/text/codepage.h"

#include "platform/text/codepagecharacters.h"

#include <array>

namespace codepage {
namespace {

struct Table
{
    std::array<char16_t, 256> toChar{};
    std::array<unsigned char, 65536> toByte{};
    std::array<bool, 65536> held{};

    Table() : toChar(codePageCharacters())
    {
        for (int b = 0; b < 256; ++b) {
            const char16_t u = toChar[b];
            toByte[u] = static_cast<unsigned char>(b);
            held[u] = true;
        }
    }
};

const Table& table()
{
    static const Table t;
    return t;
}

} // namespace

QString name()
{
    return QStringLiteral("windows-1250");
}

QString decode(QByteArrayView bytes)
{
    const Table& t = table();
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char b : bytes)
        *out++ = QChar(t.toChar[static_cast<unsigned char>(b)]);
    return text;
}

QByteArray encode(QStringView text)
{
    const Table& t = table();
    QByteArray bytes(text.size(), Qt::Uninitialized);
    char* out = bytes.data();
    for (const QChar c : text)
        *out++ = char(t.held[c.unicode()] ? t.toByte[c.unicode()] : '?');
    return bytes;
}

bool canHold(QChar c)
{
    // Every code page the program uses has ASCII as its lower half: no table is needed for it,
    // so the start-up check of the date separator loads no converter.
    return c.unicode() < 0x80 || table().held[c.unicode()];
}

unsigned char byteOf(QChar c)
{
    return table().toByte[c.unicode()];
}

} // namespace codepage
