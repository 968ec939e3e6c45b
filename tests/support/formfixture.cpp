#include "support/formfixture.h"

#include "shell/application.h"
#include "shell/commands.h"

#include <QApplication>
#include <QTest>

void setUpTestApplication()
{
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

ShownForm::ShownForm()
{
    setUpTestApplication();
    form = std::make_unique<TFrOLMA>();
    connectCommands(*form);
    FrOLMA = form.get();
    form->show();
    QApplication::setActiveWindow(form.get());
    if (!QTest::qWaitForWindowExposed(form.get()))
        qWarning("form not exposed");
}

ShownForm::~ShownForm()
{
    FrOLMA = nullptr;
}

MessageRecorder::MessageRecorder(messagebox::Answer a) : answer(a)
{
    messagebox::setHook([this](const messagebox::Request& r) {
        shown.append(r);
        return answer;
    });
}

MessageRecorder::~MessageRecorder()
{
    messagebox::setHook({});
}

QStringList MessageRecorder::texts() const
{
    QStringList t;
    for (const auto& r : shown)
        t.append(r.text);
    return t;
}
