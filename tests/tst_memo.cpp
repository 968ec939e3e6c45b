#include "support/formfixture.h"

#include "platform/codepage.h"
#include "platform/memo.h"
#include "platform/textrules.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>

class TestMemo : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { setUpTestApplication(); }

    void startsWithOneLineBreak()
    {
        ShownForm form;
        QCOMPARE(form->RTTitle->text(), QStringLiteral("\r\n"));
        QTest::keyClicks(form->RTTitle, QStringLiteral("Spin traps"));
        QCOMPARE(form->RTTitle->text(), QStringLiteral("Spin traps\r\n"));
    }

    void appendingLines_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("after");
        QTest::newRow("after clearing")
            << QString() << QStringList{QStringLiteral("l1"), QStringLiteral("l2")}
            << QStringLiteral("l1\r\nl2\r\n");
        QTest::newRow("after a break")
            << QStringLiteral("a\r\n") << QStringList{QStringLiteral("b")} << QStringLiteral("a\r\nb\r\n");
        QTest::newRow("after an open line")
            << QStringLiteral("a") << QStringList{QStringLiteral("b")} << QStringLiteral("a\r\nb");
        QTest::newRow("empty line") << QStringLiteral("\r\n") << QStringList{QString()}
                                    << QStringLiteral("\r\n\r\n");
    }
    void appendingLines()
    {
        QFETCH(QString, before);
        QFETCH(QStringList, lines);
        QFETCH(QString, after);
        TMemo memo;
        memo.setText(before);
        for (const QString& line : lines)
            memo.appendLine(line);
        QCOMPARE(memo.text(), after);
        memo.clear();
        QCOMPARE(memo.text(), QString());
    }

    void textsComeBackAsTheyWereSet_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("lines") << QStringLiteral("One\r\nTwo\r\n");
        QTest::newRow("no final break") << QStringLiteral("One\r\nTwo");
        QTest::newRow("lone line feed") << QStringLiteral("a\nb\r\nc");
        QTest::newRow("no-break space and tab") << QStringLiteral("a\u00A0b\tc");
        QTest::newRow("long") << QString(5000, u'w');
    }
    void textsComeBackAsTheyWereSet()
    {
        QFETCH(QString, text);
        TMemo memo;
        memo.setText(text);
        QCOMPARE(memo.text(), text);
    }

    void encodedTextsComeBackAsTheyWereSet_data()
    {
        QTest::addColumn<QByteArrayList>("pieces");
        QTest::newRow("lines") << QByteArrayList{"\xA3\xF3"
                                                 "d\x9F\r\n\x80\r\n"};
        QTest::newRow("lone line feed") << QByteArrayList{"a\nb\r\nc"};
        QTest::newRow("break across pieces") << QByteArrayList{"x\r", "\nend"};
        QTest::newRow("many pieces") << QByteArrayList(300, QByteArray(999, 'x') + "\r\n");
    }
    void encodedTextsComeBackAsTheyWereSet()
    {
        QFETCH(QByteArrayList, pieces);
        TMemo memo;
        qsizetype next = 0;
        memo.setEncodedText([&] { return pieces.value(next++); });
        QCOMPARE(codepage::encode(memo.text()), pieces.join());
    }

    void aTextLongerThanShownIsEditedByItsBeginningAndKeptWhole()
    {
        QStringList lines;
        for (int i = 0; i < 10'000; ++i)
            lines << QStringLiteral("line %1").arg(i, 5, 10, QLatin1Char('0'));
        const QString crLf = QStringLiteral("\r\n");
        const QString text = lines.join(crLf);
        TMemo memo;
        memo.show();
        memo.setText(text);
        const auto shown = [&] { return memo.document()->characterCount() - 1; };
        QCOMPARE(shown(), textrules::ShownLimit);
        QCOMPARE(memo.textLength(), text.size());

        memo.setFocus();
        QTest::keyClick(&memo, Qt::Key_X);
        QCOMPARE(memo.text(), u'x' + text);
        // Clearing what is shown brings the rest into view; a line break counts 1 toward the limit.
        QTest::keyClick(&memo, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&memo, Qt::Key_Delete);
        QString rest = text;
        rest.replace(crLf, QString(QChar::ParagraphSeparator));
        rest = rest.sliced(textrules::ShownLimit).replace(QChar::ParagraphSeparator, crLf);
        QCOMPARE(memo.text(), rest);
        QCOMPARE(memo.textLength(), rest.size());
        QCOMPARE(shown(), textrules::ShownLimit);
        memo.clear();
        QCOMPARE(memo.text(), QString());
    }

    void typingStopsAt400WithABreakCountingTwo()
    {
        ShownForm form;
        TMemo* memo = form->RTTitle;
        memo->setText(QString());
        memo->setFocus();
        QTest::keyClicks(memo, QString(399, u'x'));
        QTest::keyClick(memo, Qt::Key_Return);
        QCOMPARE(memo->text(), QString(399, u'x'));
        QTest::keyClick(memo, Qt::Key_Backspace);
        QTest::keyClick(memo, Qt::Key_Return);
        QTest::keyClicks(memo, QStringLiteral("yz"));
        QCOMPARE(memo->text(), QString(398, u'x') + QStringLiteral("\r\n"));
        QCOMPARE(memo->textLength(), 400);
    }

    void pastingRefusesWhatTheFileCannotHold_data()
    {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("text");
        QTest::newRow("lines") << QStringLiteral("a\nb\r\nc") << QStringLiteral("a\r\nb\r\nc");
        QTest::newRow("end of data") << QStringLiteral("a\x1A") << QString();
        QTest::newRow("outside the code page") << QStringLiteral("東") << QString();
        QTest::newRow("over the limit") << QString(401, u'p') << QString();
    }
    void pastingRefusesWhatTheFileCannotHold()
    {
        QFETCH(QString, pasted);
        QFETCH(QString, text);
        ShownForm form;
        form->RTTitle->setText(QString());
        QApplication::clipboard()->setText(pasted);
        form->RTTitle->paste();
        QCOMPARE(form->RTTitle->text(), text);
    }

    void tabLeavesTheMemo()
    {
        ShownForm form;
        form->RTTitle->setFocus(Qt::TabFocusReason);
        QTest::keyClick(form->RTTitle, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), form->CBRadiatChem);
        QCOMPARE(form->RTTitle->text(), QStringLiteral("\r\n"));
    }
};

QTEST_MAIN(TestMemo)
#include "tst_memo.moc"
