#pragma once
#include <QByteArray>
#include <QString>

// The program's texts are 8-bit strings in one code page. Qt holds them as QString; these
// functions are the only crossing between the two. Every byte value maps to a character and
// back unchanged, so any file read and written again keeps its bytes.
namespace codepage {

// The code page the registration files are written in: Windows-1250.
QString name();
QString decode(QByteArrayView bytes);
QByteArray encode(QStringView text);
// Whether the code page has a byte for the character.
bool canHold(QChar c);
// The byte that holds the character; only meaningful when canHold(c).
unsigned char byteOf(QChar c);

} // namespace codepage
