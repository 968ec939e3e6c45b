#include "collect/workbookcheck.h"

#include "fileio/platformerror.h"

#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <array>
#include <memory>
#include <unzip.h>

namespace {

[[noreturn]] void incomplete(const QString& part)
{
    throw PlatformError(
        QStringLiteral("The workbook came out incomplete (%1): the temporary folder may be full").arg(part));
}

// The rows of the part being read, or -1 when it is no sheet; raises when it is no whole XML.
int readPart(unzFile zip, const QString& name)
{
    if (unzOpenCurrentFile(zip) != UNZ_OK)
        incomplete(name);
    QXmlStreamReader xml;
    int rows = 0;
    std::array<char, 64 * 1024> chunk{};
    int got = 0;
    while ((got = unzReadCurrentFile(zip, chunk.data(), unsigned(chunk.size()))) > 0) {
        xml.addData(QByteArray(chunk.data(), got));
        while (!xml.atEnd()) {
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"row")
                ++rows;
        }
        if (xml.hasError() && xml.error() != QXmlStreamReader::PrematureEndOfDocumentError)
            incomplete(name);
    }
    // The checksum is compared as the part is closed.
    if (unzCloseCurrentFile(zip) != UNZ_OK || got < 0 || xml.hasError() || !xml.atEnd())
        incomplete(name);
    return rows;
}

} // namespace

void checkWorkbookWhole(const QString& path, const QList<int>& sheetRows)
{
    const std::unique_ptr<void, int (*)(unzFile)> zip(unzOpen64(QFile::encodeName(path).constData()),
                                                      unzClose);
    if (!zip)
        incomplete(QStringLiteral("no archive"));
    static const QRegularExpression sheetName(QStringLiteral("^xl/worksheets/sheet([0-9]+)\\.xml$"));
    QList<int> found(sheetRows.size(), -1);
    for (int at = unzGoToFirstFile(zip.get()); at == UNZ_OK; at = unzGoToNextFile(zip.get())) {
        std::array<char, 512> name{};
        if (unzGetCurrentFileInfo64(zip.get(), nullptr, name.data(), uLong(name.size()), nullptr, 0, nullptr,
                                    0) != UNZ_OK)
            incomplete(QStringLiteral("its list of parts"));
        const QString part = QString::fromUtf8(name.data());
        if (!part.endsWith(QStringLiteral(".xml")) && !part.endsWith(QStringLiteral(".rels")))
            continue;
        const int rows = readPart(zip.get(), part);
        const QRegularExpressionMatch sheet = sheetName.match(part);
        const qsizetype index = sheet.hasMatch() ? sheet.captured(1).toInt() - 1 : -1;
        if (index >= 0 && index < found.size())
            found[index] = rows;
    }
    for (qsizetype i = 0; i < sheetRows.size(); ++i) {
        if (found[i] != sheetRows[i])
            incomplete(QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1));
    }
}
