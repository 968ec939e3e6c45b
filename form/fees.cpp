// The fee rules: the three fee labels follow the room options and the accompanying person.
// The prices live in the captions of the options; every step that checks or unchecks a control
// runs that control's own click handler, and the totals come out of that chain.
#include "form/frolma.h"

void TFrOLMA::Podlicz()
{
    LSum->setText(QString::number(LSum1->text().toInt() + LSum2->text().toInt()));
}

void TFrOLMA::RBSingleOccClick(QObject*)
{
    if (RBSingleOcc->isChecked()) {
        LSum1->setText(RBSingleOcc->text());
        Podlicz();
    }
}

void TFrOLMA::RBDoubleOccClick(QObject*)
{
    if (RBDoubleOcc->isChecked()) {
        LSum1->setText(RBDoubleOcc->text());
        Podlicz();
    }
}

void TFrOLMA::RBSeniorOccClick(QObject*)
{
    if (RBSeniorOcc->isChecked()) {
        LSum1->setText(RBSeniorOcc->text());
        Podlicz();
    }
}

void TFrOLMA::CBAccNonPClick(QObject*)
{
    LSum2->setText(CBAccNonP->isChecked() ? CBAccNonP->text() : QStringLiteral("0"));
    Podlicz();
}

void TFrOLMA::EAFirstNameChange(QObject*)
{
    CBAccNonP->setChecked(true);
    RBDoubleOcc->setChecked(true);
    if (EAFirstName->text().isEmpty())
        CBAccNonP->setChecked(false);
}

void TFrOLMA::FormShow(QObject*)
{
    RBSingleOcc->setChecked(true);
    LSum1->setText(RBSingleOcc->text());
}
