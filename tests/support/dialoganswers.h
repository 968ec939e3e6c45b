#pragma once
#include "platform/dialogs/filedialog.h"

#include <QList>
#include <optional>

// Answers every file dialog with `answer` (nothing: Cancel) and keeps what each one showed.
struct FileDialogAnswers
{
    struct Shown
    {
        TFileDialog::Mode mode;
        QString title;
        QString fileName;
        QString nameFilter;
        QString defaultSuffix;
    };
    explicit FileDialogAnswers(std::optional<QString> answer);
    ~FileDialogAnswers();
    std::optional<QString> answer;
    QList<Shown> shown;
};
