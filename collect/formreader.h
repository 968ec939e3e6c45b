#pragma once
#include "collect/registrationrow.h"

#include <memory>

class TFrOLMA;

// Opens registration files one after the other into one offscreen registration form, through
// the same code "Open ..." uses, so each row holds exactly what the window would show after
// opening the file, the fee computed by the form's own handler chains. Before each file the
// form is put back into its started state (TFrOLMA::restart): building a new form for every
// file would take far longer than reading it.
class FormReader
{
public:
    FormReader();
    ~FormReader();
    FormReader(const FormReader&) = delete;
    FormReader& operator=(const FormReader&) = delete;

    // Never throws for a bad file: what went wrong becomes a problem of the row.
    RegistrationRow read(const QString& path, const QString& shownName);
    FormCaptions captions() const;
    // The form after the last read.
    const TFrOLMA& form() const { return *m_form; }

private:
    void openInto(RegistrationRow& row);
    void takeValues(RegistrationRow& row) const;

    std::unique_ptr<TFrOLMA> m_form;
};
