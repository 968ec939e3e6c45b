/*
 * Drives the registration form through chains of user and program actions and checks the fee line,
 * the accompanying-person check box and which room option ends up checked. The data function lists
 * each chain as step strings together with the expected room option, check-box state and fee line.
 * The test function shows a form, replays the steps through perform and compares all three. Two
 * further tests cover the state before the window shows and typing in the last name.
 */
#include "support/formfixture.h"

#include <QTest>

// A chain of user actions, written as steps: "type:TEXT" and "erase" in the accompanying
// first name, "click:NAME" on a room option, "set:TEXT" for a first name set by the program.
static void perform(TFrOLMA& form, const QString& step)
{
    // The text after the first colon is the step's argument: a step without a colon, such as
    // "erase", gets an empty one, and "type: " gets a single blank.
    const QString arg = step.section(u':', 1);
    if (step.startsWith(QStringLiteral("type:"))) {
        QTest::keyClicks(form.EAFirstName, arg);
    } else if (step == QStringLiteral("erase")) {
        // Selecting all and pressing Delete empties the field through the keyboard, as a user
        // would, unlike the program-side "set:" step.
        form.EAFirstName->selectAll();
        QTest::keyClick(form.EAFirstName, Qt::Key_Delete);
    } else if (step.startsWith(QStringLiteral("click:"))) {
        // The argument is the option's object name, so it must match a child widget of the form.
        QTest::mouseClick(form.findChild<QWidget*>(arg), Qt::LeftButton);
    } else if (step.startsWith(QStringLiteral("set:"))) {
        form.EAFirstName->setText(arg);
    } else {
        // Any other step records a failure whose message is the step itself.
        QFAIL(qPrintable(step));
    }
}

class TestFees : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { setUpTestApplication(); }

    void noRoomIsCheckedBeforeTheWindowShows()
    {
        setUpTestApplication();
        TFrOLMA form;
        // Before showing, no room option is checked and the total is empty; only showing the
        // window checks the single room.
        QVERIFY(!form.RBSingleOcc->isChecked() && !form.RBDoubleOcc->isChecked() &&
                !form.RBSeniorOcc->isChecked());
        QCOMPARE(form.LSum->text(), QString());
        form.show();
        QVERIFY(form.RBSingleOcc->isChecked());
    }

    void feeFollowsTheChoices_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("room");
        QTest::addColumn<bool>("accompanied");
        QTest::addColumn<QString>("line");

        // The expected line is the room rate, the accompanying-person fee and the total, in that
        // order. For example, a double room with a companion gives 250 and 150, hence 400, and the
        // senior rate gives 325 plus 150, hence 475.
        QTest::newRow("start-up") << QStringList{} << QStringLiteral("RBSingleOcc") << false
                                  << QStringLiteral("275 0 275");
        QTest::newRow("first accompanying character")
            << QStringList{QStringLiteral("type:A")} << QStringLiteral("RBDoubleOcc") << true
            << QStringLiteral("250 150 400");
        QTest::newRow("further characters")
            << QStringList{QStringLiteral("type:Anna")} << QStringLiteral("RBDoubleOcc") << true
            << QStringLiteral("250 150 400");
        QTest::newRow("name cleared keeps the double room")
            << QStringList{QStringLiteral("type:Anna"), QStringLiteral("erase")}
            << QStringLiteral("RBDoubleOcc") << false << QStringLiteral("250 0 250");
        QTest::newRow("senior with accompanying person")
            << QStringList{QStringLiteral("type:Anna"), QStringLiteral("click:RBSeniorOcc")}
            << QStringLiteral("RBSeniorOcc") << true << QStringLiteral("325 150 475");
        // Typing a first name moves a senior choice to the double room; the next row shows the
        // same thing happens again on a later edit after a new senior click.
        QTest::newRow("name typed over senior chooses double")
            << QStringList{QStringLiteral("click:RBSeniorOcc"), QStringLiteral("type:A")}
            << QStringLiteral("RBDoubleOcc") << true << QStringLiteral("250 150 400");
        QTest::newRow("next change chooses double again")
            << QStringList{QStringLiteral("type:Ann"), QStringLiteral("click:RBSeniorOcc"),
                           QStringLiteral("type:a")}
            << QStringLiteral("RBDoubleOcc") << true << QStringLiteral("250 150 400");
        QTest::newRow("a blank is a name")
            << QStringList{QStringLiteral("type: ")} << QStringLiteral("RBDoubleOcc") << true
            << QStringLiteral("250 150 400");
        QTest::newRow("clicking the checked option changes nothing")
            << QStringList{QStringLiteral("click:RBSingleOcc")} << QStringLiteral("RBSingleOcc") << false
            << QStringLiteral("275 0 275");
        QTest::newRow("name set by the program")
            << QStringList{QStringLiteral("click:RBSeniorOcc"), QStringLiteral("set:Jan")}
            << QStringLiteral("RBDoubleOcc") << true << QStringLiteral("250 150 400");
        // Clearing the name from the program unchecks the companion box and drops its fee, but the
        // double room stays, as with erasing by keyboard.
        QTest::newRow("empty name set by the program")
            << QStringList{QStringLiteral("set:Jan"), QStringLiteral("click:RBSeniorOcc"),
                           QStringLiteral("set:")}
            << QStringLiteral("RBDoubleOcc") << false << QStringLiteral("250 0 250");
    }
    void feeFollowsTheChoices()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, room);
        QFETCH(bool, accompanied);
        QFETCH(QString, line);
        ShownForm form;
        form->EAFirstName->setFocus();
        for (const QString& step : steps)
            perform(*form, step);
        // Joined with single blanks so that one comparison covers all three sums, in the format of
        // the data's line column.
        QCOMPARE(form->LSum1->text() + u' ' + form->LSum2->text() + u' ' + form->LSum->text(), line);
        QCOMPARE(form->CBAccNonP->isChecked(), accompanied);
        // Exactly the option named in the room column may be checked; every other option must be
        // unchecked.
        for (TRadioButton* option : {form->RBSingleOcc, form->RBDoubleOcc, form->RBSeniorOcc})
            QCOMPARE(option->isChecked(), option->objectName() == room);
    }

    void lastNameHasNoInfluence()
    {
        ShownForm form;
        // Typing the last name leaves the single rate of 275 and an unchecked companion box, so it
        // changes neither the fee nor the room.
        QTest::keyClicks(form->EALastName, QStringLiteral("Nowak"));
        QCOMPARE(form->LSum->text(), QStringLiteral("275"));
        QVERIFY(!form->CBAccNonP->isChecked());
    }
};

QTEST_MAIN(TestFees)
#include "tst_fees.moc"
