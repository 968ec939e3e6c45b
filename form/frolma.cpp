/*
 * Builds the registration window from its form definition and records what that definition put
 * into its edits, date, title and check boxes, so restart can bring them back. It then ties the
 * fee and exit handlers to their controls through the guard. Each show the program makes (not a
 * spontaneous one) runs FormShow. Showing or hiding the command bar resizes the filler band to the
 * height the bar leaves.
 */
#include "form/frolma.h"

#include "platform/dialogs/handlerguard.h"
#include "platform/look/fontfaces.h"
#include "platform/look/formproperties.h"
#include "platform/windowing/windowframe.h"

#include <QShowEvent>

TFrOLMA* FrOLMA = nullptr;

namespace {
const QString RegistrationFilter = QStringLiteral("OLMA Registration (*.txe)|*.txe");
}

TFrOLMA::TFrOLMA(QWidget* parent) : QWidget(parent)
{
    {
        // The scope ends right after setupUi, so whatever it sets holds only while the controls
        // are built.
        const fontfaces::StandInScope standIns;
        setupUi(this);
    }
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);
    applyFormProperties(this);

    setWindowFlags(windowframe::closeBoxOnly(Qt::Window));
    // Fixed at the size the form definition gave, once the frame flags are set.
    setFixedSize(width(), height());

    for (TFileDialog* dialog : {&SaveDialog1, &OpenDialog1}) {
        dialog->Filter = RegistrationFilter;
        dialog->DefaultExt = QStringLiteral("*.txe");
    }
    PMenu->installEventFilter(this);
    // The started state is taken before connectHandlers runs, so no handler has yet changed a
    // control it records.
    for (TEdit* e : findChildren<TEdit*>())
        m_started.edits.append({e, e->text()});
    m_started.date = MEDate->text();
    m_started.title = RTTitle->text();
    for (TCheckBox* c : findChildren<TCheckBox*>())
        m_started.checks.append({c, c->isChecked()});
    connectHandlers();
    EFirstName->setFocus();
}

void TFrOLMA::connectHandlers()
{
    connect(RBSingleOcc, &TRadioButton::Click, this, guarded(this, &TFrOLMA::RBSingleOccClick, RBSingleOcc));
    connect(RBDoubleOcc, &TRadioButton::Click, this, guarded(this, &TFrOLMA::RBDoubleOccClick, RBDoubleOcc));
    connect(RBSeniorOcc, &TRadioButton::Click, this, guarded(this, &TFrOLMA::RBSeniorOccClick, RBSeniorOcc));
    connect(CBAccNonP, &TCheckBox::Click, this, guarded(this, &TFrOLMA::CBAccNonPClick, CBAccNonP));
    connect(EAFirstName, &TEdit::Change, this, guarded(this, &TFrOLMA::EAFirstNameChange, EAFirstName));
    connect(SBExit, &QAbstractButton::clicked, this, guarded(this, &TFrOLMA::SBExitClick, SBExit));
}

void TFrOLMA::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A spontaneous show, such as the window system restoring the window, does not run FormShow;
    // only a show the program makes puts the fee back to the single room.
    if (!event->spontaneous())
        runGuarded([this] { FormShow(this); });
}

bool TFrOLMA::eventFilter(QObject* watched, QEvent* event)
{
    // The base class still gets every event; the filter only watches the command bar's show and
    // hide.
    if (watched == PMenu && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        alignFiller();
    return QWidget::eventFilter(watched, event);
}

void TFrOLMA::alignFiller()
{
    // With the bar hidden the filler reaches the window's bottom. Otherwise it ends at the bar's
    // top: a bar at y 400 and a filler at y 350 give the filler a height of 50.
    const int bottom = PMenu->isVisibleTo(this) ? PMenu->y() : height();
    Opis10->setGeometry(0, Opis10->y(), width(), bottom - Opis10->y());
}

void TFrOLMA::restart()
{
    // The accompanying first name first: its change handler checks the fee box and the double
    // room, and both are put back right after, through their own handlers.
    EAFirstName->setText(QString());
    CBAccNonP->setChecked(false);
    // FormShow checks the single room, whose handler sets LSum1 and the total, and then sets LSum1
    // itself.
    FormShow(this);
    // EAFirstName is one of these edits. If its started text is not empty, its Change handler runs
    // again and checks the fee box and the double room.
    for (const auto& [edit, text] : m_started.edits)
        edit->setText(text);
    MEDate->setText(m_started.date);
    RTTitle->setText(m_started.title);
    // The check boxes come back last, CBAccNonP among them, each through its Click, so the fee
    // labels follow the restored state.
    for (const auto& [box, checked] : m_started.checks)
        box->setChecked(checked);
}

void TFrOLMA::SBExitClick(QObject*)
{
    close();
}
