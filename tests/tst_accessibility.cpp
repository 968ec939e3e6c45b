// What a screen reader says for each input control of the window: the text of its label,
// through Qt's own accessibility (buddies and accessible names); and the fee total as text.
#include "support/formfixture.h"

#include <QAccessible>
#include <QTest>

namespace {

QString spoken(QWidget* w, QAccessible::Text what = QAccessible::Name)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
    return face ? face->text(what) : QStringLiteral("<not accessible>");
}

} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { setUpTestApplication(); }
    void inputControlsAreNamedByTheirLabels_data();
    void inputControlsAreNamedByTheirLabels();
    void feeTotalIsReadableAsText();
    void picturesAreNamed();
};

void TestAccessibility::inputControlsAreNamedByTheirLabels_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    const QString euro(QChar(0x20AC));
    const std::pair<const char*, QString> rows[] = {
        {"EFirstName", QStringLiteral("First Name:")},
        {"ELastName", QStringLiteral("Last Name:")},
        {"EInstitution", QStringLiteral("Institution:")},
        {"MEDate", QStringLiteral("Date (mm-dd-yy):")},
        {"EEmail", QStringLiteral("E-mail:")},
        {"CBPoster", QStringLiteral("poster,")},
        {"CBSpeach", QStringLiteral("oral presentation(s)")},
        {"RTTitle", QStringLiteral("Title(s) of my contribution(s)")},
        {"CBRadiatChem", QStringLiteral("Radiation Chemistry")},
        {"CBEnvChem", QStringLiteral("Environmental Chemistry")},
        {"EAFirstName", QStringLiteral("First Name:")},
        {"EALastName", QStringLiteral("Last Name:")},
        {"RBSingleOcc", QStringLiteral("Young Scientist - single occupancy 275 ") + euro},
        {"RBDoubleOcc", QStringLiteral("Young Scientist - double occupancy 250 ") + euro},
        {"RBSeniorOcc", QStringLiteral("Senior Scientist - single occupancy 325 ") + euro},
        {"CBAccNonP", QStringLiteral("Accompanying Person 150 ") + euro},
        {"EExtraNotes", QStringLiteral("Put extra notes here (if ...)")},
        {"SBTemplateInfo", QStringLiteral("Abstract Template Info")},
        {"SBSave", QStringLiteral("Save ...")},
    };
    for (const auto& [control, name] : rows)
        QTest::newRow(control) << QString::fromLatin1(control) << name;
}

void TestAccessibility::inputControlsAreNamedByTheirLabels()
{
    QFETCH(QString, control);
    QFETCH(QString, name);
    ShownForm form;
    QWidget* w = form->findChild<QWidget*>(control);
    QVERIFY(w);
    QCOMPARE(spoken(w), name);
}

void TestAccessibility::feeTotalIsReadableAsText()
{
    ShownForm form;
    QCOMPARE(spoken(form->LSum), QStringLiteral("275"));
    form->EAFirstName->setText(QStringLiteral("Anna"));
    QCOMPARE(spoken(form->LSum), QStringLiteral("400"));
    QCOMPARE(spoken(form->LSum, QAccessible::Description), QStringLiteral("Total in ") + QChar(0x20AC));
    // The accompanying person's boxes say whose names they hold.
    QCOMPARE(spoken(form->EAFirstName, QAccessible::Description), QStringLiteral("Accompanying person"));
}

void TestAccessibility::picturesAreNamed()
{
    ShownForm form;
    for (QWidget* image : {static_cast<QWidget*>(form->Image1), static_cast<QWidget*>(form->Image2),
                           static_cast<QWidget*>(form->Image3)})
        QVERIFY2(!spoken(image).isEmpty(), qPrintable(image->objectName()));
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
