/*
 * Builds one dialog that works either as stop-all or as pre-stop, chosen by the preStop flag given
 * to the constructor, which sets object names, captions and labels. FormShow copies StopOrderRows
 * and the matching patient record into the dialog, fills the browse grid and sets the time field
 * from server time. FormActivate then writes the patient hint into the main window's status bar.
 * TBtnTZClick checks the doctor and time with CheckStopFields and hands all copied orders to
 * StopOrdersInOneRun, closing on success. Key presses on the fields, the grid and the dialog go
 * through eventFilter for Alt shortcuts and Enter or arrow focus moves.
 */
#include "orders/OrderStopDialog.h"

#include "app/Globals.h"
#include "app/HelpViewer.h"
#include "app/LoginNumbers.h"
#include "app/MenuRights.h"
#include "app/MessageBoxes.h"
#include "app/ServerTime.h"
#include "app/Startup.h"
#include "app/TfrmDB.h"
#include "app/TfrmMain.h"
#include "components/EditWidths.h"
#include "components/OrderGrids.h"
#include "components/TInputEditBDE.h"
#include "components/TWardGrid.h"
#include "orders/OrderLookups.h"
#include "orders/OrderStateChanges.h"
#include "platform/Utf8.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace ward {

using platform::u;

// The widgets are created here but hold no order or patient data until FormShow runs; m_preStop
// stays fixed for the dialog's life and picks every caption below.
TOrderStopDialog::TOrderStopDialog(bool preStop, QWidget *parent) : TfrmOperateModel(parent), m_preStop(preStop)
{
    setObjectName(preStop ? QStringLiteral("frmBQ_YZYTZ") : QStringLiteral("frmBQ_YZQBTZ"));
    setWindowTitle(preStop ? u("医嘱预停止") : u("医嘱全部停止"));
    auto button = [this](const char *name, const QString &caption) {
        auto *b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setText(caption);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        return b;
    };
    // The & in each caption marks an Alt mnemonic (Alt+T, Alt+H, Alt+X); Alt+0 and Alt+7 are taken
    // earlier by eventFilter.
    TBtnTZ = button("TBtnTZ", preStop ? u("预停止(&T)") : u("全部停止(&T)"));
    TBtnHelp = button("TBtnHelp", u("帮助(&H)"));
    TBtnExit = button("TBtnExit", u("退出(&X)"));
    Grid = new TWardGrid(this);
    Grid->setObjectName(preStop ? QStringLiteral("tsGridYZYTZ") : QStringLiteral("tsGridYZTZ"));
    LabelTZYS = new QLabel(preStop ? u("预停止医生") : u("停止医生"), this);
    LabelTZYS->setObjectName(QStringLiteral("LabelTZYS"));
    IEditTZYS = MakeDoctorLookup(this, "IEditTZYS");
    LabelTZSJ = new QLabel(preStop ? u("预停止时间") : u("停止时间"), this);
    LabelTZSJ->setObjectName(QStringLiteral("LabelTZSJ"));
    MaskEditTZSJ = new QLineEdit(this);
    MaskEditTZSJ->setObjectName(QStringLiteral("MaskEditTZSJ"));
    // The mask admits digits only, in the shape yyyy.mm.dd hh:mm, and the text keeps its dots,
    // space and colon; TBtnTZClick passes that text to MaskDateToYmd and MaskTimeToHms.
    MaskEditTZSJ->setInputMask(QStringLiteral("0000.00.00 00:00"));
    FitEditToMask(MaskEditTZSJ);

    auto *tools = new QHBoxLayout;
    for (QToolButton *b : {TBtnTZ, TBtnHelp, TBtnExit})
        tools->addWidget(b);
    tools->addStretch();
    auto *fields = new QHBoxLayout;
    fields->addWidget(LabelTZYS);
    fields->addWidget(IEditTZYS);
    fields->addWidget(LabelTZSJ);
    fields->addWidget(MaskEditTZSJ);
    fields->addStretch();
    auto *root = new QVBoxLayout(this);
    root->addLayout(tools);
    // Stretch factor 1 gives the grid all spare height, so the two rows of controls keep their
    // natural size.
    root->addWidget(Grid, 1);
    root->addLayout(fields);

    // All three buttons run their handlers through RunGuarded rather than connecting the handler
    // straight to the signal.
    connect(TBtnTZ, &QToolButton::clicked, this, [this] { RunGuarded([this] { TBtnTZClick(); }); });
    connect(TBtnHelp, &QToolButton::clicked, this, [this] { RunGuarded([this] { TBtnHelpClick(); }); });
    connect(TBtnExit, &QToolButton::clicked, this, [this] { RunGuarded([this] { TBtnExitClick(); }); });
    // Key presses reach the focused child before the dialog, so without the filter on these three
    // children Enter or Alt+0 typed in them would never reach eventFilter.
    for (QWidget *w : {static_cast<QWidget *>(IEditTZYS), static_cast<QWidget *>(MaskEditTZSJ),
                       static_cast<QWidget *>(Grid)})
        w->installEventFilter(this);
    installEventFilter(this);
}

void TOrderStopDialog::FormShow()
{
    TfrmOperateModel::FormShow();
    // A copy is taken, so the rows stopped later stay the rows shown now even if the global
    // StopOrderRows is refilled meanwhile.
    m_orders = StopOrderRows;
    // The patient comes from the global that matches the dialog's kind, PreStopPatient for
    // pre-stop and StopAllPatient for stop-all.
    m_patient = m_preStop ? PreStopPatient : StopAllPatient;
    const QDateTime now = GetServerDateTime();
    // The field starts at the server's present date and minute rather than the workstation clock.
    MaskEditTZSJ->setText(YmdHmsToMask(DateToYmd(now), TimeToHms(now)));
    SetupOrderBrowseGrid(*Grid);
    // The second argument is the index of the last row, so an empty list passes -1.
    FillOrderBrowseGrid(m_orders, int(m_orders.size()) - 1, *Grid);
    // Focus starts on the time, since the doctor is usually picked after it.
    MaskEditTZSJ->setFocus();
}

void TOrderStopDialog::FormActivate()
{
    TfrmOperateModel::FormActivate();
    // When there is no main window, or it has no panel 3, no hint is written and nothing fails.
    if (TfrmMain *m = frmMain()) {
        if (QLabel *hint = m->SBarPanel(3))
            hint->setText(m_patient.RYCWH0.trimmed() + u("床 ") + m_patient.XM0000.trimmed()
                          + (m_preStop ? u("病人医嘱预停止！") : u("病人医嘱全部停止！")));
    }
}

void TOrderStopDialog::TBtnTZClick()
{
    // An empty list is refused before either field is checked, so no stop call is ever made with
    // no orders.
    if (m_orders.isEmpty()) {
        ShowWarning(m_preStop ? u("没有可以预停止医嘱！") : u("没有可以停止医嘱！提取医嘱才能停止"));
        return;
    }
    // The time is checked as on the screen's own stop, so that no stop is
    // written at a time that is no time or far from today.
    const int doctor = HasChoice(IEditTZYS) ? ChosenValue(IEditTZYS, 4).toInt() : 0;
    // The false argument checks the fields as for a stop, not a cancel; doctor is 0 whenever the
    // look-up holds no chosen entry.
    const StopFieldRefusal refusal = CheckStopFields(doctor, MaskEditTZSJ->text(), false);
    // The refusal tells which field failed, and focus moves to the time when onTime is set,
    // otherwise to the doctor look-up.
    if (refusal.refused()) {
        ShowWarning(refusal.message);
        (refusal.onTime ? static_cast<QWidget *>(MaskEditTZSJ) : IEditTZYS)->setFocus();
        return;
    }
    StopCallValues values;
    // The dialog's kind alone decides the mode; the user cannot switch between pre-stop and stop
    // here.
    values.mode = m_preStop ? StateModePreStop : StateModeStop;
    values.doctor = doctor;
    values.date = MaskDateToYmd(MaskEditTZSJ->text());
    values.time = MaskTimeToHms(MaskEditTZSJ->text());
    values.userName = CurrentUserName;
    // Only the full stop fills in the operator; for a pre-stop operatorId keeps whatever
    // StopCallValues starts it with.
    if (!m_preStop)
        values.operatorId = CurrentUserNumber();
    // On failure the dialog stays open with the fields as entered, so the user can correct them
    // and press the button again.
    if (StopOrdersInOneRun(frmDB()->DBHis(), m_orders, values))
        close();
}

void TOrderStopDialog::TBtnHelpClick() { ShowScreenHelp(this); }

void TOrderStopDialog::TBtnExitClick() { close(); }

bool TOrderStopDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return TfrmOperateModel::eventFilter(watched, event);
    auto *ke = static_cast<QKeyEvent *>(event);
    const int key = ke->key();
    // Only Shift, Control and Alt are compared; the keypad bit and others are masked off, so Alt
    // with the keypad 0 still matches Alt+0.
    const Qt::KeyboardModifiers mods = ke->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    // Alt+0 moves to the time field and Alt+7 to the grid, from any of the watched widgets or the
    // dialog itself, and the key is consumed.
    if (mods == Qt::AltModifier && (key == Qt::Key_0 || key == Qt::Key_7)) {
        (key == Qt::Key_0 ? static_cast<QWidget *>(MaskEditTZSJ) : Grid)->setFocus();
        return true;
    }
    // Enter, Return and Down step forward in tab order and Up steps back, but only in the two
    // entry fields; the grid keeps its own arrow keys.
    if (mods == Qt::NoModifier && (watched == IEditTZYS || watched == MaskEditTZSJ)) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down) {
            focusNextPrevChild(true);
            return true;
        }
        if (key == Qt::Key_Up) {
            focusNextPrevChild(false);
            return true;
        }
    }
    // Every key not handled above, and every other event, goes on to the base class filter.
    return TfrmOperateModel::eventFilter(watched, event);
}

} // namespace ward
