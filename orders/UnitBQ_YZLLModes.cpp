// The order screen's hooks of its entry and check modes: each mode's work
// lives in its own class (OrderEntryPage, OrderPendingOrders,
// OrderCheckMode); the frame hands its commands on to them.
#include "orders/UnitBQ_YZLL.h"

#include "app/Globals.h"
#include "app/TfrmDB.h"
#include "orders/OrderCheckMode.h"
#include "orders/OrderEntryPage.h"
#include "orders/OrderPendingOrders.h"

namespace ward {

bool TfrmBQ_YZLL::Built(Feature feature) const { return feature == Feature::Entry || feature == Feature::Check; }

TOrderEntryPage *TfrmBQ_YZLL::EntryPage()
{
    if (!m_entry) {
        m_entry = new TOrderEntryPage(*this);
        installKeyPreview();
    }
    return m_entry;
}

TOrderCheckMode *TfrmBQ_YZLL::CheckMode()
{
    if (!m_check)
        m_check = new TOrderCheckMode(*this);
    return m_check;
}

void TfrmBQ_YZLL::PrepareEntryMode() { EntryPage()->BeginNewEntry(); }
void TfrmBQ_YZLL::AddEntryLine() { EntryPage()->AddEntryLine(); }
void TfrmBQ_YZLL::ResetEntryLineGroup() { EntryPage()->ForgetLastGroup(); }
void TfrmBQ_YZLL::EntryTermChanged() { EntryPage()->ApplyEntryTerm(); }
void TfrmBQ_YZLL::FocusFirstEntryField() { EntryPage()->FocusFirstField(); }
bool TfrmBQ_YZLL::SaveNewOrders() { return ward::SaveNewOrders(frmDB()->DBHis(), CurrentUserName); }
void TfrmBQ_YZLL::ReloadCheckOrderFees(int index) { CheckMode()->LoadCheckRowFees(index); }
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

} // namespace ward
