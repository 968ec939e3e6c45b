#pragma once
// The registration window. Its controls are the only store of a registration: they come from
// the form definition frolma.ui under the names the organisers' documents use. The handlers
// here stay thin: the fee rules (fees.cpp) read and write the fee labels, Save and Open hand
// the controls to the registration file code (regfile/), Print hands the window to print/;
// those three are tied to their buttons by the shell. Every handler is connected through the
// guard that shows escaping errors in the error box.

#include "platform/dialogs/filedialog.h"
#include "ui_frolma.h"

#include <QWidget>

class TFrOLMA : public QWidget, public Ui::TFrOLMA
{
    Q_OBJECT
public:
    explicit TFrOLMA(QWidget* parent = nullptr);

    TFileDialog SaveDialog1{TFileDialog::Mode::Save};
    TFileDialog OpenDialog1{TFileDialog::Mode::Open};

    // Puts every control back into the state the window had when it was first shown: Open does
    // not clear the controls, so a form that reads one file after another starts each from here.
    void restart();

    // Fee rules.
    void FormShow(QObject* Sender);
    void RBSingleOccClick(QObject* Sender);
    void RBDoubleOccClick(QObject* Sender);
    void RBSeniorOccClick(QObject* Sender);
    void CBAccNonPClick(QObject* Sender);
    void EAFirstNameChange(QObject* Sender);
    void Podlicz();

    // Commands, defined and connected by the shell (shell/commands.cpp), above the subsystems
    // they call; the exit button only closes the window.
    void SBSaveClick(QObject* Sender);
    void SBOpenClick(QObject* Sender);
    void SBPrintClick(QObject* Sender);
    void SBTemplateInfoClick(QObject* Sender);
    void SBExitClick(QObject* Sender);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What the form definition put into the controls that hold a registration.
    struct StartedState
    {
        QList<std::pair<TEdit*, QString>> edits;
        QString date;
        QString title;
        QList<std::pair<TCheckBox*, bool>> checks;
    };
    void connectHandlers();
    // The filler band takes what the command bar leaves of the window's height.
    void alignFiller();

    StartedState m_started;
};

// The one registration window, set while the program runs.
extern TFrOLMA* FrOLMA;
