/*
 * Checks encode and decode of codepage as a pair. All 256 byte values decode to 256 characters and
 * encode back unchanged. Fixed samples map both ways. canHold accepts every decoded character, and
 * of the four outside samples only ß.
 */
#include "platform/text/codepage.h"

#include <QTest>

class TestCodePage : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void everyByteComesBackUnchanged()
    {
        QByteArray all(256, Qt::Uninitialized);
        for (int b = 0; b < 256; ++b)
            all[b] = char(b);
        const QString text = codepage::decode(all);
        // Exactly one character per byte, so a byte is never dropped or expanded.
        QCOMPARE(text.size(), 256);
        QCOMPARE(codepage::encode(text), all);
        for (const QChar c : text)
            QVERIFY(codepage::canHold(c));
    }

    void charactersOfTheCodePage_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ascii") << QStringLiteral("Ab 1") << QByteArray("Ab 1");
        QTest::newRow("polish") << QStringLiteral("Łódź")
                                << QByteArray("\xA3\xF3"
                                              "d\x9F");
        QTest::newRow("euro") << QStringLiteral("€") << QByteArray("\x80");
        QTest::newRow("no-break space") << QStringLiteral("\u00A0") << QByteArray("\xA0");
        // A byte with no assigned character still maps to its own C1 code point and back, which is
        // what lets everyByteComesBackUnchanged hold.
        QTest::newRow("undefined byte") << QStringLiteral("\u0081") << QByteArray("\x81");
    }
    void charactersOfTheCodePage()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(codepage::encode(text), bytes);
        QCOMPARE(codepage::decode(bytes), text);
    }

    void charactersOutsideTheCodePage()
    {
        // Only ß is held among these; the CJK character, ñ and the line separator must all be
        // refused.
        for (const QChar c : QStringLiteral("中ñ\u2028ß"))
            QCOMPARE(codepage::canHold(c), c == u'ß');
    }
};

QTEST_GUILESS_MAIN(TestCodePage)
#include "tst_codepage.moc"
