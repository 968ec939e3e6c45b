/*
 * Reopens a written xlsx archive and checks that it came out whole. Every .xml and .rels part is
 * read through PartScan: sheet parts are scanned for consecutive row numbers and a closing tag,
 * and other parts are parsed fully. The row count of each sheetN.xml is compared with the count
 * the writer reports for sheet N. Any failure raises a PlatformError that names the part.
 */
#include "collect/workbookcheck.h"

#include "fileio/platformerror.h"

#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <algorithm>
#include <array>
#include <memory>
#include <unzip.h>

namespace {

[[noreturn]] void incomplete(const QString& part)
{
    throw PlatformError(
        QStringLiteral("The workbook came out incomplete (%1): the temporary folder may be full").arg(part));
}

// A sheet, which may be large, is scanned rather than parsed: it must begin as XML, number its
// rows 1, 2, 3 ... without a gap (a piece lost in the middle takes rows with it) and end
// whole. Any other part is parsed whole. Returns the rows of a sheet.
class PartScan
{
    static constexpr QByteArrayView SheetEnd = "</worksheet>";

public:
    PartScan(const QString& name, bool sheet) : m_name(name), m_sheet(sheet) {}

    void add(QByteArrayView chunk)
    {
        // The first five bytes are gathered across chunks, since a chunk may be shorter than
        // "<?xml".
        if (m_start.size() < 5)
            m_start += chunk.first(std::min<qsizetype>(chunk.size(), 5 - m_start.size()));
        // Only the last 12 bytes are kept, the length of "</worksheet>", so the end check needs no
        // copy of the whole sheet.
        m_last = m_last.append(chunk).right(SheetEnd.size());
        if (!m_sheet) {
            m_xml.addData(chunk.toByteArray());
            while (!m_xml.atEnd())
                m_xml.readNext();
            // Before the last chunk a premature end is expected, so only other errors count here.
            if (m_xml.hasError() && m_xml.error() != QXmlStreamReader::PrematureEndOfDocumentError)
                incomplete(m_name);
            return;
        }
        // m_pending carries a row tag, or the start of one, that was cut at the previous chunk's
        // edge.
        const QByteArray buffer = QByteArray(m_pending).append(chunk);
        static const QByteArray row = QByteArrayLiteral("<row r=\"");
        qsizetype from = 0;
        for (qsizetype at = buffer.indexOf(row); at >= 0; at = buffer.indexOf(row, from)) {
            const qsizetype number = at + row.size();
            const qsizetype end = buffer.indexOf('"', number);
            if (end < 0) {
                m_pending = buffer.mid(at);
                return;
            }
            // Rows must read 1, 2, 3 in order: a sheet missing its second row goes from r="1" to
            // r="3" and fails here.
            if (buffer.mid(number, end - number).toInt() != ++m_rows)
                incomplete(m_name);
            from = end + 1;
        }
        // At most 7 bytes, one fewer than the tag, are carried over, and never bytes already
        // counted, so a split tag is found once.
        m_pending = buffer.mid(std::max(from, buffer.size() - row.size() + 1));
    }

    int finish()
    {
        const bool whole = m_sheet ? m_last == SheetEnd : !m_xml.hasError() && m_xml.atEnd();
        if (m_start != "<?xml" || !whole)
            incomplete(m_name);
        // Non-sheet parts report -1, which matches no sheet entry.
        return m_sheet ? m_rows : -1;
    }

private:
    QString m_name;
    bool m_sheet;
    QByteArray m_start;
    QByteArray m_last;
    QByteArray m_pending;
    int m_rows = 0;
    QXmlStreamReader m_xml;
};

int readPart(unzFile zip, const QString& name, bool sheet)
{
    if (unzOpenCurrentFile(zip) != UNZ_OK)
        incomplete(name);
    PartScan scan(name, sheet);
    std::array<char, 64 * 1024> chunk{};
    int got = 0;
    // A negative result is a read error and ends the loop.
    while ((got = unzReadCurrentFile(zip, chunk.data(), unsigned(chunk.size()))) > 0)
        scan.add(QByteArrayView(chunk.data(), got));
    // The checksum is compared as the part is closed.
    if (unzCloseCurrentFile(zip) != UNZ_OK || got < 0)
        incomplete(name);
    return scan.finish();
}

} // namespace

void checkWorkbookWhole(const QString& path, const QList<int>& sheetRows)
{
    // unzClose is the deleter, so the archive is closed even when a check throws.
    const std::unique_ptr<void, int (*)(unzFile)> zip(unzOpen64(QFile::encodeName(path).constData()),
                                                      unzClose);
    if (!zip)
        incomplete(QStringLiteral("no archive"));
    static const QRegularExpression sheetName(QStringLiteral("^xl/worksheets/sheet([0-9]+)\\.xml$"));
    // Starting each entry at -1 makes a sheet part missing from the archive fail the comparison
    // below.
    QList<int> found(sheetRows.size(), -1);
    for (int at = unzGoToFirstFile(zip.get()); at == UNZ_OK; at = unzGoToNextFile(zip.get())) {
        std::array<char, 512> name{};
        if (unzGetCurrentFileInfo64(zip.get(), nullptr, name.data(), uLong(name.size()), nullptr, 0, nullptr,
                                    0) != UNZ_OK)
            incomplete(QStringLiteral("its list of parts"));
        const QString part = QString::fromUtf8(name.data());
        if (!part.endsWith(QStringLiteral(".xml")) && !part.endsWith(QStringLiteral(".rels")))
            continue;
        const QRegularExpressionMatch sheet = sheetName.match(part);
        const int rows = readPart(zip.get(), part, sheet.hasMatch());
        // sheet1.xml maps to index 0; numbers beyond the given list are read but not compared.
        const qsizetype index = sheet.hasMatch() ? sheet.captured(1).toInt() - 1 : -1;
        if (index >= 0 && index < found.size())
            found[index] = rows;
    }
    for (qsizetype i = 0; i < sheetRows.size(); ++i) {
        if (found[i] != sheetRows[i])
            incomplete(QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1));
    }
}
