#pragma once
#include "collect/registrationrow.h"

#include <QByteArray>
#include <QList>

#include <functional>
#include <optional>

class FormReader;
struct Paper;

// Paper for a document that is not handed to a printer at once: "a4" or "letter", as plain
// paper (plainPaper); none for another name.
std::optional<Paper> namedPaper(const QString& name);

struct FormsDocument
{
    QByteArray pdf;
    int pages = 0;
    QString title; // also the print job's name
};

// The registrations as paper forms, one PDF: first the list of every row, with the page of its
// form or the reason it has none, then a page for each row that was read, its form exactly as
// "Print" puts it on paper after "Open ..." of its file, with a line beneath naming the file
// and the page. The reader must have kept the files (FormReader::keepFiles). `pageDone` is told
// of each form page. Raises PlatformError when the document cannot be made.
FormsDocument formsDocument(const QList<RegistrationRow>& rows, FormReader& reader, const Paper& paper,
                            const std::function<void()>& pageDone);
