#pragma once
#include "collect/registrationrow.h"

#include <QByteArray>
#include <QHash>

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

    // Keeps the bytes of every file read from now on, so that its form can be opened again
    // in another order without reading the file a second time.
    void keepFiles() { m_keeping = true; }
    // The form shown as the window would show it after reading the row's file, opened again
    // from the kept bytes.
    TFrOLMA& reopen(const RegistrationRow& row);

private:
    void openInto(RegistrationRow& row);
    void takeValues(RegistrationRow& row) const;

    std::unique_ptr<TFrOLMA> m_form;
    bool m_keeping = false;
    QHash<QString, QByteArray> m_kept;
};
