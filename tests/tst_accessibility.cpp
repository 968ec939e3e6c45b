// What a screen reader says for each input control of the window: the text of its label,
// through Qt's own accessibility (buddies and accessible names); and the fee total as text.
// Then the program itself on an accessibility bus of its own, its text controls edited over
// AT-SPI as on-screen keyboards, voice input and screen readers' editing commands edit them.
#include "support/accessibilitybus.h"
#include "support/formfixture.h"
#include "support/xsession.h"

#include <QAccessible>
#include <QDeadlineTimer>
#include <QTest>
#include <memory>

namespace {

// The program as a screen reader meets it: on a desktop of its own, its controls on the bus.
struct ProgramOnTheBus
{
    AccessibilityBus bus;
    std::unique_ptr<XSession> session;
    // The text controls, by the label a screen reader speaks for them.
    QMap<QString, AtSpiObject> controls;
    QString why;

    ProgramOnTheBus()
    {
        if (!bus.isRunning()) {
            why = bus.why();
            return;
        }
        // The desktop and the program started here meet the bus through their environment.
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus.sessionAddress().toUtf8());
        qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
        session = std::make_unique<XSession>(QSize(1024, 768));
        if (session->isRunning())
            session->start(QStringLiteral(OLMA_PROGRAM));
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        qunsetenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON");
        if (!session->isRunning()) {
            why = session->why();
            return;
        }
        // A program that shows no window, or no controls there, fails the test, with the names it showed.
        // A busy machine may take long to start the program and its bridge to the bus.
        if (session->waitForWindow(QStringLiteral("OLMA 2005 at Velmora Registration Form"), 60000))
            findControls();
    }

    void findControls()
    {
        // The form's boxes, memos and its notice, once the program has shown them all.
        constexpr qsizetype TextControls = 10;
        QDeadlineTimer deadline(60000);
        while (!deadline.hasExpired()) {
            controls.clear();
            for (const AtSpiObject& application : bus.applications()) {
                for (const AtSpiObject& object : bus.tree(application)) {
                    const QString role = bus.call(object, QStringLiteral("org.a11y.atspi.Accessible"),
                                                  QStringLiteral("GetRoleName"))
                                             .value(0)
                                             .toString();
                    if (role != u"text" && role != u"entry")
                        continue;
                    QString key = bus.property(object, QStringLiteral("Name"));
                    const QString description = bus.property(object, QStringLiteral("Description"));
                    if (!description.isEmpty())
                        key += u'|' + description;
                    if (bus.text(object).startsWith(u"Please complete"))
                        key = QStringLiteral("notice");
                    controls.insert(key, object);
                }
            }
            if (controls.size() >= TextControls)
                return;
            QTest::qWait(200);
        }
    }
};

QString spokenControls(const QMap<QString, AtSpiObject>& controls)
{
    return QStringList(controls.keys()).join(QStringLiteral(", "));
}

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
    void editsOverTheBusKeepTheRules_data();
    void editsOverTheBusKeepTheRules();

private:
    std::unique_ptr<ProgramOnTheBus> m_program;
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

// Each edit as AT-SPI's EditableText makes it, on the running program: refused edits leave the
// text as it was, taken ones show as the box holds them. The date box reads as its 8 positions.
void TestAccessibility::editsOverTheBusKeepTheRules_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QVariantList>("arguments");
    QTest::addColumn<QString>("after");
    const QString refused = QStringLiteral("<refused>");
    const auto row = [](const char* name, const char* control, const char* method,
                        const QVariantList& arguments, const QString& after) {
        QTest::newRow(name) << QString::fromUtf8(control) << QString::fromLatin1(method) << arguments
                            << after;
    };
    const auto insert = [](const QString& text) { return QVariantList{0, text, int(text.size())}; };
    row("first name in the code page", "First Name:", "SetTextContents", {QStringLiteral("Łukasz")},
        QStringLiteral("Łukasz"));
    row("first name with cyrillic", "First Name:", "InsertText", insert(QStringLiteral("Jan\u042F\u043D")),
        refused);
    row("first name with an emoji", "First Name:", "InsertText", insert(QStringLiteral("\U0001F600")),
        refused);
    row("last name with a line break", "Last Name:", "SetTextContents", {QStringLiteral("Jan\r\na@b.c")},
        refused);
    row("last name with a tab", "Last Name:", "InsertText", insert(QStringLiteral("a\tb")), refused);
    row("notes past the limit", "Put extra notes here (if ...)", "InsertText", insert(QString(200, u'n')),
        refused);
    row("title past the limit", "Title(s) of my contribution(s)", "SetTextContents", {QString(500, u't')},
        refused);
    row("title past the bound", "Title(s) of my contribution(s)", "InsertText",
        insert(QString(1'106'000, u't')), refused);
    row("title with the end of data", "Title(s) of my contribution(s)", "InsertText",
        insert(QStringLiteral("a\x1A")), refused);
    row("title lines", "Title(s) of my contribution(s)", "SetTextContents", {QStringLiteral("a\r\nb")},
        QStringLiteral("a\nb"));
    row("notice", "notice", "InsertText", insert(QStringLiteral("x")), refused);
    row("notice contents", "notice", "SetTextContents", {QStringLiteral("x")}, refused);
    row("date digits at the day", "Date (mm-dd-yy):", "InsertText", {3, QStringLiteral("1231"), 4},
        QStringLiteral("12/31/  "));
    row("date with arabic-indic digits", "Date (mm-dd-yy):", "SetTextContents",
        {QStringLiteral("\u0661\u0662")}, refused);
    row("date year deleted", "Date (mm-dd-yy):", "DeleteText", {6, 8}, QStringLiteral("12/31/  "));
}

void TestAccessibility::editsOverTheBusKeepTheRules()
{
    QFETCH(QString, control);
    QFETCH(QString, method);
    QFETCH(QVariantList, arguments);
    QFETCH(QString, after);
    if (!m_program)
        m_program = std::make_unique<ProgramOnTheBus>();
    if (!m_program->why.isEmpty())
        QSKIP(qPrintable(m_program->why));
    ProgramOnTheBus& program = *m_program;
    QVERIFY2(program.controls.contains(control), qPrintable(spokenControls(program.controls)));
    const AtSpiObject object = program.controls.value(control);
    const QString before = program.bus.text(object);
    program.bus.call(object, QStringLiteral("org.a11y.atspi.EditableText"), method, arguments);
    QCOMPARE(program.bus.text(object), after == u"<refused>" ? before : after);
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
