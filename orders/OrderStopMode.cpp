/*
 * Drives the stop and cancel panel of the order screen TfrmBQ_YZLL, working directly on that
 * screen's grid, labels and edits through the reference it keeps. ShowStopPanel fills the panel
 * from StopOrderRows. ExecuteStopOrCancel reads the tick of each row through IsTicked, checks
 * doctor and time, and hands the ticked orders to StopOrdersOneByOne; a cancel run then returns
 * the drugs of the orders that were done. The object is a child of the screen and filters keys on
 * its stop grid so that only the box column takes typing.
 */
#include "orders/OrderStopMode.h"

#include "app/Globals.h"
#include "app/LoginNumbers.h"
#include "app/MessageBoxes.h"
#include "app/ServerTime.h"
#include "app/TfrmDB.h"
#include "components/OrderGrids.h"
#include "components/TInputEditBDE.h"
#include "components/TOrderGridModel.h"
#include "components/TWardGrid.h"
#include "orders/OrderLookups.h"
#include "orders/OrderStateChanges.h"
#include "orders/UnitBQ_YZLL.h"
#include "platform/Utf8.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace ward {

using platform::u;

// Being a child of the screen, this object is deleted with it, so m_screen never outlives the
// widget it refers to.
TOrderStopMode::TOrderStopMode(TfrmBQ_YZLL &screen) : QObject(&screen), m_screen(screen)
{
    setObjectName(QStringLiteral("OrderStopMode"));
    screen.tsGridYZTZ->installEventFilter(this);
}

void TOrderStopMode::ShowStopPanel(bool cancel)
{
    // Layout 1 sets the grid up for a cancel, 0 for a stop.
    SetupOrderStopGrid(cancel ? 1 : 0, *m_screen.tsGridYZTZ);
    FillOrderStopGrid(StopOrderRows, int(StopOrderRows.size()) - 1, *m_screen.tsGridYZTZ);
    m_screen.LabelTZYS->setText(cancel ? u("撤消医生") : u("停止医生"));
    m_screen.LabelTZSJ->setText(cancel ? u("撤消时间") : u("停止时间"));
    ClearLookup(m_screen.IEditTZYS);
    // The time is written in yyyy.MM.dd HH:mm form, the same text that ExecuteStopOrCancel later
    // reads back through MaskDateToYmd and MaskTimeToHms.
    m_screen.MaskEditTZSJ->setText(GetServerDateTime().toString(QStringLiteral("yyyy.MM.dd HH:mm")));
    m_screen.IEditTZYS->setFocus();
}

bool TOrderStopMode::IsTicked(int row) const
{
    // A grid without an order grid model counts every row as unticked.
    const TOrderGridModel *m = orderGridModel(*m_screen.tsGridYZTZ);
    return m && m->isChecked(row, OrderStopCol::Check);
}

bool TOrderStopMode::ExecuteStopOrCancel(int mode)
{
    // The cancel flag changes both the field check and whether drugs are returned after the run.
    const bool cancel = mode == StateModeCancel;
    // The doctor is picked from the look-up; a typed name alone names nobody.
    const int doctor = HasChoice(m_screen.IEditTZYS) ? ChosenValue(m_screen.IEditTZYS, 4).toInt() : 0;
    const StopFieldRefusal refusal = CheckStopFields(doctor, m_screen.MaskEditTZSJ->text(), cancel);
    if (refusal.refused()) {
        ShowWarning(refusal.message);
        if (refusal.onTime)
            m_screen.MaskEditTZSJ->setFocus();
        else
            m_screen.IEditTZYS->setFocus();
        return false;
    }
    StopCallValues values;
    values.mode = mode;
    values.doctor = doctor;
    values.date = MaskDateToYmd(m_screen.MaskEditTZSJ->text());
    values.time = MaskTimeToHms(m_screen.MaskEditTZSJ->text());
    values.userName = CurrentUserName;
    // Stop and cancel both record the operator, unlike the pre-stop dialog.
    values.operatorId = CurrentUserNumber();

    // The list is index-aligned with StopOrderRows: with three rows and only rows 0 and 2 ticked
    // it reads true, false, true.
    QList<bool> ticked;
    for (int i = 0; i < StopOrderRows.size(); ++i)
        ticked << IsTicked(i);
    db::Connection &c = frmDB()->DBHis();
    QList<int> done;
    // done receives indexes into StopOrderRows of the orders actually changed, filled even when ok
    // comes back false.
    const bool ok = StopOrdersOneByOne(c, StopOrderRows, ticked, values, &done);
    if (cancel) {
        // Every order this run withdrew gets its drugs back, even when a
        // later order of the run was refused.
        QList<t_GroupXXRecord> cancelled;
        for (int i : std::as_const(done))
            cancelled << StopOrderRows.at(i);
        // The return runs before ok is looked at, so a cancel run that fails part-way still
        // returns drugs for its earlier orders.
        ReturnDrugsOfCancelledOrders(c, cancelled, CurrentUserNumber(), m_screen.windowTitle());
    }
    // false keeps the screen in stop mode with the panel as it is.
    return ok;
}

bool TOrderStopMode::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses on the stop grid are looked at; every other event passes through untouched.
    if (watched == m_screen.tsGridYZTZ && event->type() == QEvent::KeyPress) {
        // Outside the box column only the arrow keys move about.
        const int key = static_cast<QKeyEvent *>(event)->key();
        const bool arrow = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
        const QModelIndex current = m_screen.tsGridYZTZ->currentIndex();
        // Non-arrow keys on any column but the box column are swallowed; with no valid current
        // cell every key goes through.
        if (!arrow && current.isValid() && current.column() != OrderStopCol::Check)
            return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace ward
