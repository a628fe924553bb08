/*
 * Builds one printable sheet of current valid orders for the ward's patients. Build starts the
 * sheet, walks WardPatients in ward order and appends one titled block for each patient who has
 * valid orders and grid rows. It skips patients outside a non-empty SelectedPatientZYIDs. It
 * returns false when no block was appended. Hint names the last patient the loop reached.
 */
#include "processing/UnitBQ_Yxyzqqdy.h"

#include "app/Globals.h"
#include "app/TfrmDB.h"
#include "processing/OrderSheetLayout.h"

#include <QToolButton>

namespace ward {

TfrmBQ_Yxyzqqdy::TfrmBQ_Yxyzqqdy(QWidget *parent)
    : TOrderSheetScreen(QStringLiteral("frmBQ_Yxyzqqdy"), QStringLiteral("医嘱打印"), parent)
{
    TBtnHelp->hide();
}

bool TfrmBQ_Yxyzqqdy::Build()
{
    StartOrderBlockSheet(m_sheet, OrderBlockSheet::ValidOrders, HospitalName);
    int next = 0;
    // Blocks in the order of the ward list, whatever order the patients
    // were chosen in.
    for (const t_BRXXRecord &p : std::as_const(WardPatients)) {
        // Both are set before the skip checks, so after the loop they hold the last ward patient
        // even when that patient got no block.
        PrintOrderPatient = p;
        m_patient = p;
        if (!SelectedPatientZYIDs.isEmpty() && !SelectedPatientZYIDs.contains(IdText(p.ZYID00)))
            continue;
        ValidOrderRows = LoadValidOrders(frmDB()->DBHis(), p.ZYID00, CurrentWardId);
        if (ValidOrderRows.isEmpty())
            continue;
        OrderBlock block;
        block.grid = CopyOrderBrowseGrid(*tsGridYZDY, ValidOrderRows);
        if (block.grid.rows.isEmpty())
            continue;
        block.title = p.RYCWH0.trimmed() + QStringLiteral("床病人当前有效医嘱");
        block.patientLine = QStringLiteral("住院号:") + p.ZYH000.trimmed() + QStringLiteral("  姓名:") + p.XM0000.trimmed()
                            + QStringLiteral("  性别:") + p.XB0000.trimmed();
        // next starts at 0 and changes only here, so it is still 0 after the loop exactly when no
        // block was appended.
        next = AppendOrderBlock(m_sheet, OrderBlockSheet::ValidOrders, next, block);
        m_sheet.setMaxRow(next);
    }
    if (next == 0)
        return false;
    FinishOrderBlockSheet(m_sheet, OrderBlockSheet::ValidOrders, next);
    return true;
}

QString TfrmBQ_Yxyzqqdy::Hint() const
{
    return m_patient.RYCWH0.trimmed() + QStringLiteral("床 ") + m_patient.XM0000.trimmed()
           + QStringLiteral("病人有效医嘱打印");
}

} // namespace ward
