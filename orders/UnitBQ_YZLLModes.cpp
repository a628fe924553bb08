// The order screen's hooks of its working modes: each mode's work lives in
// its own class or file (OrderEntryPage, OrderPendingOrders, OrderCheckMode,
// OrderStopMode, OrderStateChanges, OrderAdmissionReminder); the frame hands
// its commands on to them.
#include "orders/UnitBQ_YZLL.h"

#include "app/Globals.h"
#include "app/LoginNumbers.h"
#include "app/MessageBoxes.h"
#include "app/ServerTime.h"
#include "app/TfrmDB.h"
#include "app/WardParameters.h"
#include "components/TExpandComboBox.h"
#include "orders/OrderAdmissionReminder.h"
#include "orders/OrderCheckMode.h"
#include "orders/OrderDrugEdit.h"
#include "orders/OrderNonDrugEdit.h"
#include "orders/OrderEntryPage.h"
#include "orders/OrderPendingOrders.h"
#include "orders/OrderStateChanges.h"
#include "orders/OrderStopMode.h"

namespace ward {

// Created on first use and bound to this frame; that first creation also calls installKeyPreview,
// and each later call returns the same page. DrugEdit and NonDrugEdit follow the same pattern,
// while StopMode and CheckMode create theirs without the key preview.
TOrderEntryPage *TfrmBQ_YZLL::EntryPage()
{
    if (!m_entry) {
        m_entry = new TOrderEntryPage(*this);
        installKeyPreview();
    }
    return m_entry;
}

TOrderStopMode *TfrmBQ_YZLL::StopMode()
{
    if (!m_stop)
        m_stop = new TOrderStopMode(*this);
    return m_stop;
}

TOrderDrugEdit *TfrmBQ_YZLL::DrugEdit()
{
    if (!m_drugEdit) {
        m_drugEdit = new TOrderDrugEdit(*this);
        installKeyPreview();
    }
    return m_drugEdit;
}

TOrderNonDrugEdit *TfrmBQ_YZLL::NonDrugEdit()
{
    if (!m_nonDrugEdit) {
        m_nonDrugEdit = new TOrderNonDrugEdit(*this);
        installKeyPreview();
    }
    return m_nonDrugEdit;
}

TOrderCheckMode *TfrmBQ_YZLL::CheckMode()
{
    if (!m_check)
        m_check = new TOrderCheckMode(*this);
    return m_check;
}

// Each of these one-line hooks forwards to its lazily created helper, so the first call to any of
// them is enough to create it.
void TfrmBQ_YZLL::PrepareEntryMode() { EntryPage()->BeginNewEntry(); }
void TfrmBQ_YZLL::AddEntryLine() { EntryPage()->AddEntryLine(); }
void TfrmBQ_YZLL::ResetEntryLineGroup() { EntryPage()->ForgetLastGroup(); }
void TfrmBQ_YZLL::EntryTermChanged() { EntryPage()->ApplyEntryTerm(); }
void TfrmBQ_YZLL::FocusFirstEntryField() { EntryPage()->FocusFirstField(); }
// Saving new orders goes to a free function over the HIS connection and the current user name, not
// through the entry page.
bool TfrmBQ_YZLL::SaveNewOrders() { return ward::SaveNewOrders(frmDB()->DBHis(), CurrentUserName); }
void TfrmBQ_YZLL::ReloadCheckOrderFees(int index) { CheckMode()->LoadCheckRowFees(index); }
// Rebuilds CheckOrderRows from scratch out of the chosen indexes of OrderRows, copying only the
// header fields listed below, and only then loads every fee, so the check mode sees exactly this
// selection. Each index must lie within OrderRows.
void TfrmBQ_YZLL::PrepareCheckMode(const QList<int> &rows)
{
    CheckOrderRows.clear();
    for (int i : rows) {
        const t_GroupXXRecord &r = OrderRows.at(i);
        t_GroupHDRecord h;
        h.LB0000 = r.LB0000;
        h.CLBZ00 = r.CLBZ00;
        h.DMBZ00 = r.DMBZ00;
        h.YZID00 = r.YZID00;
        h.PXSJ00 = r.PXSJ00;
        h.QYSJ00 = r.QYSJ00;
        h.QYYSHS = r.QYYSHS;
        h.YFNR00 = r.YFNR00;
        h.YZXX00 = r.YZXX00;
        h.LYLXX0 = r.LYLXX0;
        h.Advice = r.Advice;
        h.YZZT00 = r.YZZT00;
        CheckOrderRows << h;
    }
    CheckMode()->LoadAllFees();
}
bool TfrmBQ_YZLL::RunCheck() { return CheckMode()->Confirm(); }
void TfrmBQ_YZLL::DeleteInCheck() { CheckMode()->DeleteInCheckMode(); }


// Stop and cancel share one routine and differ only in the state mode passed in.
bool TfrmBQ_YZLL::RunStop() { return StopMode()->ExecuteStopOrCancel(StateModeStop); }
bool TfrmBQ_YZLL::RunCancel() { return StopMode()->ExecuteStopOrCancel(StateModeCancel); }

// Copies the chosen rows out of OrderRows and pauses them in one call (true); ResumeOrders does
// the same with false.
void TfrmBQ_YZLL::PauseOrders(const QList<int> &rows)
{
    QList<t_GroupXXRecord> orders;
    for (int i : rows)
        orders << OrderRows.at(i);
    PauseOrResumeOrders(frmDB()->DBHis(), true, orders, CurrentUserNumber());
}

void TfrmBQ_YZLL::ResumeOrders(const QList<int> &rows)
{
    QList<t_GroupXXRecord> orders;
    for (int i : rows)
        orders << OrderRows.at(i);
    PauseOrResumeOrders(frmDB()->DBHis(), false, orders, CurrentUserNumber());
}

bool TfrmBQ_YZLL::MoveOrder(int row, bool up)
{
    // The neighbour in the chosen direction. Moving row 0 up (other -1) or the last row down
    // (other == size) returns false without touching the database, as does a row outside the list.
    const int other = up ? row - 1 : row + 1;
    if (row < 0 || row >= OrderRows.size() || other < 0 || other >= OrderRows.size())
        return false;
    // Moving swaps the two orders' sort times rather than the rows themselves.
    return SwapOrderSortTimes(frmDB()->DBHis(), OrderRows.at(row), OrderRows.at(other));
}

void TfrmBQ_YZLL::Timer1Timer()
{
    // Wards that take no part in the reminder get nothing, and the held flag is left as it is.
    if (!WardTakesPartInReminder(ParamBQ_TSZZ, CurrentWardName))
        return;
    // A box in the middle of an order swallows the keys typed meanwhile:
    // it waits for the browse (see kReminderHeld).
    if (m_mode != ModeBrowse) {
        setProperty(kReminderHeld, true);
        return;
    }
    // Browsing clears the held flag before the query, so a held reminder is shown at the first
    // tick that finds the browse.
    setProperty(kReminderHeld, false);
    const QString text = AdmissionReminderText(
        CurrentWardName, OverdueNewAdmissions(frmDB()->DBHis(), CurrentWardId, GetServerDateTime()));
    // No overdue admissions gives an empty text and no message.
    if (!text.isEmpty())
        ShowMsg(text, 3);
}


void TfrmBQ_YZLL::PrepareEditMode(const t_GroupXXRecord &order)
{
    const QString id = IdText(order.YZID00);
    // m_editIsDrug picks which editor loads the order by its id text; only that editor is created.
    const bool loaded = m_editIsDrug ? DrugEdit()->LoadDrugOrderForEdit(id) : NonDrugEdit()->LoadNonDrugOrderForEdit(id);
    if (loaded)
        return;
    // The order is gone meanwhile: the browse shows what there is now.
    if (m_mode == ModeEditFromCheck) {
        // An edit opened from the check mode goes back to the check mode rather than to the
        // browse.
        EnterMode(ModeCheck);
        return;
    }
    // Any other edit returns to the browse and reloads it.
    ReturnToBrowse();
    LoadBrowse();
}

void TfrmBQ_YZLL::AddEditLine() { DrugEdit()->AddDrugEditLine(); }

bool TfrmBQ_YZLL::SaveEditedOrder()
{
    // Validation runs first and && stops there on failure, so an order that does not validate is
    // never saved.
    if (!m_editIsDrug)
        return NonDrugEdit()->ValidateNonDrugOrderEdit() && NonDrugEdit()->SaveNonDrugOrderEdit();
    return DrugEdit()->ValidateDrugOrderEdit() && DrugEdit()->SaveDrugOrderEdit();
}

void TfrmBQ_YZLL::FocusFirstEditField()
{
    if (m_editIsDrug)
        DrugEdit()->FocusFirstField();
    else
        NonDrugEdit()->FocusFirstField();
}

void TfrmBQ_YZLL::StepTerm()
{
    switch (m_mode) {
    case ModeBrowse:
    case ModeEntry:
        // In browse and entry the step cycles the combo: the last index wraps to 0, an unselected
        // combo (index -1) moves to 0, and an empty combo is left alone.
        if (EpCmbBoxZDYZ->count() > 0)
            EpCmbBoxZDYZ->setCurrentIndex((EpCmbBoxZDYZ->currentIndex() + 1) % EpCmbBoxZDYZ->count());
        return;
    case ModeEdit:
    case ModeEditFromCheck:
        // In both edit modes the step goes to whichever editor m_editIsDrug names; every other
        // mode ignores it.
        if (m_editIsDrug)
            DrugEdit()->StepTerm();
        else
            NonDrugEdit()->StepTerm();
        return;
    default:
        return;
    }
}

} // namespace ward
