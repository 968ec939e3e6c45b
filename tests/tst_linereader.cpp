// How the bytes of a registration file break into lines.
#include "fileio/linereader.h"

#include <QBuffer>
#include <QTest>

namespace {

// The lines read until the end of the data, and two reads past it.
QList<QByteArray> linesOf(const QByteArray& bytes)
{
    QBuffer in;
    in.setData(bytes);
    in.open(QIODevice::ReadOnly);
    LineReader reader(in);
    QList<QByteArray> lines;
    while (!reader.atEnd())
        lines << reader.readLine();
    // Two reads after atEnd show that reads past the end keep returning empty lines; every
    // expected list ends with these two entries.
    lines << reader.readLine() << reader.readLine();
    return lines;
}

} // namespace

class TestLineReader : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void lines_data()
    {
        using L = QList<QByteArray>;
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<L>("lines");
        QTest::newRow("empty") << QByteArray() << L{"", ""};
        QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << L{"a", "b", "", ""};
        QTest::newRow("lone CR") << QByteArray("a\rb\r") << L{"a", "b", "", ""};
        // Only CR ends a line, whether alone or before LF. A lone LF stays in the line's text,
        // including at the very end of the data.
        QTest::newRow("lone LF stays") << QByteArray("a\nb\r\nc\n") << L{"a\nb", "c\n", "", ""};
        QTest::newRow("LF CR") << QByteArray("a\n\rb") << L{"a\n", "b", "", ""};
        // The first CR ends "a" on its own; the CR LF that follows then ends an empty line.
        QTest::newRow("CR CR LF") << QByteArray("a\r\r\nb") << L{"a", "", "b", "", ""};
        QTest::newRow("no final line end") << QByteArray("a\r\nb") << L{"a", "b", "", ""};
        QTest::newRow("empty lines") << QByteArray("\r\n\r\n") << L{"", "", "", ""};
        QTest::newRow("1A ends the data") << QByteArray("a\r\nb\x1a"
                                                        "c\r\nd\r\n")
                                          << L{"a", "b", "", ""};
        // Byte 1A ends the data wherever it appears, and nothing after it is read; when it comes
        // first, no line is returned before the two reads past the end.
        QTest::newRow("1A first") << QByteArray("\x1a"
                                                "a\r\n")
                                  << L{"", ""};
        // Here the 1A falls between CR and LF, so the CR ends "a" and the LF is never read.
        QTest::newRow("1A after CR") << QByteArray("a\r\x1a\n") << L{"a", "", ""};
        QTest::newRow("NUL is text") << QByteArray("a\0b\r\n", 5) << L{QByteArray("a\0b", 3), "", ""};
        // A line end that falls across the reader's blocks of 64 KiB.
        const QByteArray block(64 * 1024 - 1, 'x');
        // The block holds 65535 bytes, so the CR is the last byte of the first 64 KiB and its LF
        // comes next; the pair must still count as one line end.
        QTest::newRow("CR LF across blocks") << block + "\r\nb" << L{block, "b", "", ""};
        // A lone CR is the last byte of the block, and the following b must begin the next line
        // rather than be dropped.
        QTest::newRow("CR ends a block") << block + "\rb" << L{block, "b", "", ""};
        const QByteArray long3(3 * 64 * 1024 + 7, 'y');
        // Lines of three blocks plus seven bytes must come back whole, on both sides of the line
        // end.
        QTest::newRow("line over several blocks") << long3 + "\r\n" + long3 << L{long3, long3, "", ""};
    }
    void lines()
    {
        QFETCH(QByteArray, bytes);
        QTEST(linesOf(bytes), "lines");
    }
};

QTEST_MAIN(TestLineReader)
#include "tst_linereader.moc"
