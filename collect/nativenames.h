#pragma once
#include <QByteArray>
#include <QString>

// File names are bytes; Qt decodes them as UTF-8 and turns every byte that is not UTF-8 into
// "�", so a name unpacked from an archive in another code page could not be reached again.
// The collector keeps such names losslessly: each byte that is not part of valid UTF-8 is held
// as the lone surrogate U+DC80 + byte, and given back as that byte.
namespace nativename {

QString fromBytes(QByteArrayView bytes);
QByteArray toBytes(QStringView name);
// Whether the name holds a byte that is not UTF-8.
bool hasForeignBytes(QStringView name);
// The name as an organiser can read it: each part of the path that is not UTF-8 decoded as the
// form's code page, which is what archives from the organisers' Windows machines hold.
QString readable(QStringView name);

} // namespace nativename

// Whether bytes meant to be in the form's code page read as UTF-8 instead: they start with its
// byte-order mark, or are valid UTF-8 holding at least one sequence of more than one byte.
bool looksLikeUtf8Text(QByteArrayView bytes);
