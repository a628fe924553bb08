// The order screen's fee command: the fee dialog of one or several
// orders, the pricing dialog of one non-drug order.
#include "components/OrderGrids.h"
#include "orders/UnitBQ_YZLL.h"
#include "orders/UnitBQ_YZLLShared.h"

#include "app/CommandGuard.h"
#include "app/DialogHook.h"
#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/MenuRights.h"
#include "app/MessageBoxes.h"
#include "app/PatientMoney.h"
#include "app/Startup.h"
#include "app/TfrmDB.h"
#include "app/TfrmMain.h"
#include "app/WardParameters.h"
#include "components/TExpandComboBox.h"
#include "components/TInputEditBDE.h"
#include "components/TOrderGridModel.h"
#include "components/TWardGrid.h"
#include "components/TWardPatientList.h"
#include "database/DbError.h"
#include "database/Query.h"
#include "database/StoredProc.h"
#include "orders/OrderCheckMode.h"
#include "orders/OrderLookups.h"
#include "orders/OrderStopMode.h"
#include <QAction>
#include <QDialog>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

namespace ward {

using namespace yzll;

// Runs the fee command for the current patient. Check mode hands off to feeDialogForCheckRow,
// browse mode works from the grid's selected rows, and every other mode does nothing. In browse
// mode there are three outcomes: one order of kind "1" opens the pricing screen, one order of any
// other kind opens the fee dialog, and several orders open the fee dialog over id lists.
void TfrmBQ_YZLL::TBtnFYClick()
{
    if (!allowed(OrderScreenCommand::Fee))
        return;
    if (!CurrentPatient() || CurrentRow() < 0)
        return;
    if (m_mode == ModeCheck) {
        feeDialogForCheckRow();
        return;
    }
    if (m_mode != ModeBrowse)
        return;
    // Selected rows at or past the end of OrderRows are dropped, so the OrderRows.at calls below
    // stay in range.
    QList<int> selected;
    for (int row : SelectedRows()) {
        if (row < OrderRows.size())
            selected << row;
    }
    // rule.rows holds the rows the fee command accepts out of the selection, with the current row
    // passed alongside. rule.allowed() decides whether anything is shown at all.
    const OrderCommandRule rule = QualifyOrderRows(OrderCommand::Fee, OrderRows, selected, CurrentRow());
    if (selected.size() == 1) {
        if (!rule.allowed())
            return;
        const t_GroupXXRecord &order = OrderRows.at(rule.rows.first());
        if (order.LB0000 == QLatin1String("1")) {
            // The three Pricing* fields are filled before the pricing screen is created and added
            // to the main window.
            PricingOrderId = IdText(order.YZID00);
            PricingOrderState = order.YZZT00;
            PricingOrderKind = order.LB0000;
            if (!frmMain())
                return;
            if (QWidget *w = CreateScreenOrSayNotAvailable(QStringLiteral("TFrmBQ_YJYZJJ")))
                frmMain()->AddChildWindow(w);
            return;
        }
        // "N" goes with the single id in FeeDlgOrderId. The several-order branch sets "Y" and the
        // two id lists instead.
        FeeDlgSingleOrder = QStringLiteral("N");
        FeeDlgOrderId = IdText(order.YZID00);
        FeeDlgOrderState = order.YZZT00;
        FeeDlgOrderKind = order.LB0000;
        showFeeDialog();
        return;
    }
    if (selected.size() > 1) {
        if (!rule.allowed()) {
            // Never a dialog over an empty list of orders.
            ShowError(QStringLiteral("选中医嘱没有可以查看的费用！"));
            return;
        }
        FeeDlgSingleOrder = QStringLiteral("Y");
        QStringList drugIds;
        QStringList itemIds;
        for (int i : std::as_const(rule.rows)) {
            const t_GroupXXRecord &order = OrderRows.at(i);
            // Each id is put in single quotes and each list is joined with commas. For example,
            // two orders 12 and 15 of kinds other than "1" give '12','15' in FeeDlgDrugOrderIds.
            // Ids of kind "1" go to FeeDlgNonDrugOrderIds, and a side with no ids gets an empty
            // string.
            const QString quoted = QLatin1Char('\'') + IdText(order.YZID00) + QLatin1Char('\'');
            (order.LB0000 != QLatin1String("1") ? drugIds : itemIds) << quoted;
        }
        FeeDlgDrugOrderIds = drugIds.join(QLatin1Char(','));
        FeeDlgNonDrugOrderIds = itemIds.join(QLatin1Char(','));
        showFeeDialog();
    }
}

// Returns false only when the fee screen cannot be created. If the kept widget is not a QDialog,
// nothing is shown and true is still returned.
bool TfrmBQ_YZLL::showFeeDialog()
{
    if (!m_feeDialog) {
        // Made on first use and kept with the screen.
        QWidget *w = CreateScreenOrSayNotAvailable(QStringLiteral("TfrmBQ_YPFJFY"));
        if (!w)
            return false;
        // Adding Qt::Dialog keeps the widget a separate window while this screen owns it.
        w->setParent(this, w->windowFlags() | Qt::Dialog);
        // Closing must not delete the widget, or m_feeDialog would lose the dialog that is reused
        // on the next call.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        m_feeDialog = w;
    }
    if (auto *dialog = qobject_cast<QDialog *>(m_feeDialog.data()))
        execDialog(*dialog);
    return true;
}

void TfrmBQ_YZLL::feeDialogForCheckRow()
{
    TOrderGridModel *m = orderGridModel(*tsGridYZHD);
    const int row = tsGridYZHD->currentSourceRow();
    if (!m || row < 0)
        return;
    // The check grid's GroupNo column indexes CheckOrderRows. A value outside that range makes the
    // command do nothing.
    const int group = m->text(row, OrderCheckCol::GroupNo).toInt();
    if (group < 0 || group >= CheckOrderRows.size())
        return;
    const t_GroupHDRecord &order = CheckOrderRows.at(group);
    FeeDlgSingleOrder = QStringLiteral("N");
    FeeDlgOrderId = IdText(order.YZID00);
    FeeDlgOrderState = 0;
    FeeDlgOrderKind = order.LB0000;
    if (!showFeeDialog())
        return;
    // After the dialog closes, the group's fees are reloaded and the whole grid is refilled. The
    // cursor then returns to the same row, clamped to the last row if the grid shrank: row 7 with
    // 5 rows left goes to row 4.
    ReloadCheckOrderFees(group);
    FillOrderCheckGrid(CheckOrderRows, int(CheckOrderRows.size()) - 1, *tsGridYZHD);
    tsGridYZHD->setCurrentSourceRow(std::min(row, m->rowCount() - 1));
}

} // namespace ward
