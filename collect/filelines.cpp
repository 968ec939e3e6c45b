#include "collect/filelines.h"

#include "fileio/linereader.h"
#include "platform/codepage.h"
#include "regfile/registrationformat.h"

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
