#include "collect/filelines.h"

#include "platform/codepage.h"
#include "regfile/ioerrors.h"
#include "regfile/linereader.h"
#include "regfile/posixfile.h"
#include "regfile/registrationformat.h"
#include "regfile/sizelimit.h"

#include <QBuffer>

#include <cerrno>
#include <fcntl.h>

namespace {

// Lines between the date and the title block: four texts, a separator, the contributions,
// the fields and the separator before the title.
constexpr int LinesBeforeTitle =
    4 + 1 + int(regformat::Contributions.size()) + int(regformat::Fields.size()) + 1;
// Lines between the title's separator and the total: the accompanying person's three lines, a
// separator and the room line.
constexpr int LinesBeforeTotal = 3 + 1 + 1;

void skip(LineReader& lines, int count)
{
    for (int i = 0; i < count; ++i)
        lines.readLine();
}

} // namespace

FileLines readFileLines(const QString& path)
{
    // Read as Open reads it: a regular file only, never waited on, at most the size bound.
    refuseNameWithNul(path);
    const std::optional<struct stat> found = regularFileAt(path);
    if (!found) {
        errno = ENOENT;
        raiseIoError(path);
    }
    refuseOversized(found->st_size);
    FileHandle file(path, O_RDONLY, *found);
    QByteArray bytes = file.readAtMost(MaxRegistrationBytes + 1);
    refuseOversized(bytes.size());
    file.close();
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    return readFileLines(in);
}

FileLines readFileLines(QIODevice& in)
{
    LineReader lines(in);
    FileLines result;
    result.date = codepage::decode(lines.readLine());
    skip(lines, LinesBeforeTitle);
    // The title block ends at its separator or at the end of the data, as for Open.
    while (!lines.atEnd() && lines.readLine() != regformat::Separator) {
    }
    skip(lines, LinesBeforeTotal);
    result.total = codepage::decode(lines.readLine());
    return result;
}
