/*
 * For its lifetime, answers every TFileDialog through a hook that records what each dialog showed
 * and returns `answer`.
 */
#include "support/dialoganswers.h"

FileDialogAnswers::FileDialogAnswers(std::optional<QString> a) : answer(std::move(a))
{
    TFileDialog::setHook([this](const TFileDialog& d) {
        shown.append({d.mode(), d.Title, d.FileName, d.nameFilter(), d.defaultSuffix()});
        return answer;
    });
}

FileDialogAnswers::~FileDialogAnswers()
{
    TFileDialog::setHook({});
}
