#pragma once
#include "form/frolma.h"
#include "platform/dialogs/messagebox.h"
#include "shell/commands.h"

#include <QList>
#include <memory>

// The application set up as the program sets it up, once per test executable.
void setUpTestApplication();

// A registration window as the program shows it, destroyed with the fixture.
struct ShownForm
{
    ShownForm();
    // With the handlers keeping to `limits` (a short wait for a stalled printing system).
    explicit ShownForm(const CommandLimits& limits);
    ~ShownForm();
    TFrOLMA* operator->() const { return form.get(); }
    TFrOLMA& operator*() const { return *form; }
    std::unique_ptr<TFrOLMA> form;
};

// Fills in what Save requires: the names, e-mail, institution and one field.
void fillRequired(TFrOLMA& form, const QString& last = QStringLiteral("Novak"),
                  const QString& first = QStringLiteral("Jana"));

// The registration of tests/data/full.txe, filled in as a participant does it.
void fillFull(TFrOLMA& form);
// Its title: three lines, each ending in a line break.
QString fullTitle();

// Answers every message box with `answer` and keeps what each one said.
struct MessageRecorder
{
    explicit MessageRecorder(messagebox::Answer answer = messagebox::Answer::Ok);
    ~MessageRecorder();
    QList<messagebox::Request> shown;
    messagebox::Answer answer;
    QStringList texts() const;
};
