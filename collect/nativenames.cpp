/*
 * Converts file names between raw bytes and QString without loss. Valid UTF-8 sequences decode
 * normally, and every other byte becomes the lone surrogate U+DC00 plus the byte, which toBytes()
 * turns back into that byte. utf8SequenceAt() decides what is valid, rejecting overlong forms,
 * surrogates and code points above U+10FFFF, and looksLikeUtf8Text() reuses it.
 */
#include "collect/nativenames.h"

#include "platform/text/codepage.h"

#include <QList>
#include <QStringList>

#include <algorithm>

namespace {

constexpr char16_t EscapeBase = 0xDC00;

bool isEscape(QChar c)
{
    // Only U+DC80 to U+DCFF are escapes: a byte below 0x80 is always a valid one-byte sequence, so
    // fromBytes() never escapes one.
    return c.unicode() >= EscapeBase + 0x80 && c.unicode() <= EscapeBase + 0xFF;
}

// The length of the valid UTF-8 sequence at `at`, or 0.
qsizetype utf8SequenceAt(QByteArrayView bytes, qsizetype at)
{
    const auto b = [&](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = b(at);
    if (lead < 0x80)
        return 1;
    qsizetype length = 0;
    char32_t min = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        min = 0x10000;
    } else {
        return 0;
    }
    if (at + length > bytes.size())
        return 0;
    // The lead byte keeps 7 - length payload bits: 0x7F >> 2 is 0x1F for a two-byte lead, 0x0F for
    // three, 0x07 for four.
    char32_t code = lead & (0x7F >> length);
    for (qsizetype i = 1; i < length; ++i) {
        if ((b(at + i) & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (b(at + i) & 0x3F);
    }
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    // The minimum rejects overlong forms: C0 80 decodes to 0, below 0x80, so it gives 0 and both
    // bytes are escaped.
    return code >= min && code <= 0x10FFFF && !surrogate ? length : 0;
}

} // namespace

namespace nativename {

QString fromBytes(QByteArrayView bytes)
{
    QString name;
    name.reserve(bytes.size());
    qsizetype i = 0;
    while (i < bytes.size()) {
        const qsizetype n = utf8SequenceAt(bytes, i);
        if (n == 0) {
            name += QChar(char16_t(EscapeBase + static_cast<unsigned char>(bytes[i])));
            ++i;
        } else {
            name += QString::fromUtf8(bytes.sliced(i, n));
            i += n;
        }
    }
    return name;
}

QByteArray toBytes(QStringView name)
{
    QByteArray bytes;
    bytes.reserve(name.size());
    qsizetype start = 0;
    // i runs one past the end so the text after the last escape is flushed too: for "ab" then
    // U+DCFF, "ab" goes out as UTF-8, then the byte 0xFF, then the empty rest.
    for (qsizetype i = 0; i <= name.size(); ++i) {
        if (i < name.size() && !isEscape(name[i]))
            continue;
        bytes += name.sliced(start, i - start).toUtf8();
        if (i < name.size())
            bytes += char(name[i].unicode() - EscapeBase);
        start = i + 1;
    }
    return bytes;
}

bool hasForeignBytes(QStringView name)
{
    return std::any_of(name.begin(), name.end(), isEscape);
}

QString readable(QStringView name)
{
    QStringList parts;
    for (QStringView part : name.split(u'/'))
        parts << (hasForeignBytes(part) ? codepage::decode(toBytes(part)) : part.toString());
    return parts.join(u'/');
}

} // namespace nativename

bool looksLikeUtf8Text(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return true;
    bool multiByte = false;
    for (qsizetype i = 0; i < bytes.size();) {
        const qsizetype n = utf8SequenceAt(bytes, i);
        if (n == 0)
            return false;
        multiByte = multiByte || n > 1;
        i += n;
    }
    // With no multi-byte sequence nothing sets UTF-8 apart, so all-ASCII text gives false.
    return multiByte;
}
