/*
 * Puts a registration form on screen as the program does and fills it with fixed values, and
 * records message boxes in place of showing them. ShownForm sets up the application once and
 * connects the commands. It sets FrOLMA to the window for the fixture's lifetime. MessageRecorder
 * installs a hook that records each request and replies with its current answer, and it removes
 * the hook when destroyed.
 */
#include "support/formfixture.h"

#include "shell/application.h"
#include "shell/commands.h"

#include <QApplication>
#include <QTest>

void setUpTestApplication()
{
    // A static flag, so setUpApplication runs once per process however many fixtures are made.
    static bool done = false;
    if (!done) {
        setUpApplication(*qApp);
        done = true;
    }
}

void fillRequired(TFrOLMA& form, const QString& last, const QString& first)
{
    form.ELastName->setText(last);
    form.EFirstName->setText(first);
    form.EEmail->setText(QStringLiteral("jana.novak@example.org"));
    form.EInstitution->setText(QStringLiteral("Institute of Physics"));
    form.CBRadiatChem->setChecked(true);
}

QString fullTitle()
{
    return QStringLiteral(
        "Electron transfer in ice\r\nRadicals at 77 K\r\nA dose of 5 kGy for 20 \u20ac\r\n");
}

void fillFull(TFrOLMA& f)
{
    f.MEDate->setText(QStringLiteral("12-31-04"));
    f.ELastName->setText(QStringLiteral("Nov\u00e1kov\u00e1"));
    f.EFirstName->setText(QStringLiteral("Jana"));
    f.EEmail->setText(QStringLiteral("jana@example.org"));
    f.EInstitution->setText(QStringLiteral("Politechnika \u0141\u00f3d\u017a"));
    for (TCheckBox* b :
         {f.CBPoster, f.CBSpeach, f.CBRadiatChem, f.CBRadiatBio, f.CBPhotoChem, f.CBEnvChem, f.CBSonoChem})
        b->setChecked(true);
    f.RTTitle->setText(fullTitle());
    f.EALastName->setText(QStringLiteral("Kowalski"));
    f.EAFirstName->setText(QStringLiteral("Piotr"));
    f.RBSeniorOcc->setChecked(true);
    f.EExtraNotes->setText(QStringLiteral("Vegetarian meals, please"));
}

ShownForm::ShownForm() : ShownForm(CommandLimits{}) {}

ShownForm::ShownForm(const CommandLimits& limits)
{
    setUpTestApplication();
    form = std::make_unique<TFrOLMA>();
    connectCommands(*form, limits);
    // Set after connectCommands and cleared in the destructor's body, before the unique_ptr member
    // destroys the window, so FrOLMA never names a freed window.
    FrOLMA = form.get();
    form->show();
    QApplication::setActiveWindow(form.get());
    // An unexposed window only warns; the test goes on with it.
    if (!QTest::qWaitForWindowExposed(form.get()))
        qWarning("form not exposed");
}

ShownForm::~ShownForm()
{
    FrOLMA = nullptr;
}

MessageRecorder::MessageRecorder(messagebox::Answer a) : answer(a)
{
    // The lambda captures this, so the recorder must outlive every box shown while the hook is
    // set. answer is read at each call, so a test may change it midway.
    messagebox::setHook([this](const messagebox::Request& r) {
        shown.append(r);
        return answer;
    });
}

MessageRecorder::~MessageRecorder()
{
    // An empty hook, so no later box reaches this destroyed recorder.
    messagebox::setHook({});
}

QStringList MessageRecorder::texts() const
{
    // One text per recorded box, in the order the boxes were shown.
    QStringList t;
    for (const auto& r : shown)
        t.append(r.text);
    return t;
}
