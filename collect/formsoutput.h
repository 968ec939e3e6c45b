#pragma once
#include "collect/formspdf.h"
#include "collect/progressbar.h"
#include "collect/registrationrow.h"
#include "print/cups/schedulersession.h"

#include <QList>
#include <QString>

#include <optional>

class FormReader;

// What the command line asks of the paper forms: a PDF, and/or one job to the default printer.
struct FormsRequest
{
    QString pdf;
    bool print = false;
    // The paper named; otherwise the default printer's when printing, A4 when not.
    std::optional<Paper> paper;

    bool wanted() const { return !pdf.isEmpty() || print; }
};

// The paper the forms are drawn on. Asks the default printer when printing on its paper, and
// raises its refusal as the forms' PlatformError, so that it is said before any file is read.
Paper formsPaper(const FormsRequest& request);

// Draws the forms of the rows on `paper`; `progress` counts the pages on a terminal.
FormsDocument drawForms(const QList<RegistrationRow>& rows, FormReader& reader, const Paper& paper,
                        const ProgressBar::Sink& progress);

// Hands the forms to the default printer as one job; raises the printer's refusal as the
// forms' PlatformError.
void printForms(const FormsDocument& document);
