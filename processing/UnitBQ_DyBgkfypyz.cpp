/*
 * Builds the sheet of oral orders changed today: one block for each chosen patient of the ward
 * list, in list order. Each block holds that patient's oral orders changed on the server's date,
 * copied through the hidden grid and appended below the previous block.
 */
#include "processing/UnitBQ_DyBgkfypyz.h"

#include "app/Globals.h"
#include "app/ServerTime.h"
#include "app/TfrmDB.h"
#include "processing/OrderSheetLayout.h"

#include <QToolButton>

namespace ward {

TfrmBQ_DyBgkfypyz::TfrmBQ_DyBgkfypyz(QWidget *parent)
    : TOrderSheetScreen(QStringLiteral("frmBQ_DyBgkfypyz"), QStringLiteral("今日变更的口服药品医嘱打印"), parent)
{
    TBtnHelp->hide();
}

bool TfrmBQ_DyBgkfypyz::Build()
{
    StartOrderBlockSheet(m_sheet, OrderBlockSheet::ChangedOral, HospitalName);
    int next = 0;
    // The server's date, not the workstation's, decides what today is; it is passed as yyyyMMdd.
    const QString today = GetServerDateTime().toString(QStringLiteral("yyyyMMdd"));
    // Blocks in the order of the ward list, whatever order the patients
    // were chosen in.
    for (const t_BRXXRecord &p : std::as_const(WardPatients)) {
        // Set before the selection check, so both end on the last ward patient, chosen or not;
        // Hint reads m_patient.
        PrintOrderPatient = p;
        m_patient = p;
        // An empty selection means every ward patient.
        if (!SelectedPatientZYIDs.isEmpty() && !SelectedPatientZYIDs.contains(IdText(p.ZYID00)))
            continue;
        QString day;
        ValidOrderRows = LoadChangedOralOrders(frmDB()->DBHis(), p.ZYID00, CurrentWardId, today, &day);
        if (ValidOrderRows.isEmpty())
            continue;
        OrderBlock block;
        block.records = ValidOrderRows;
        block.grid = CopyOrderBrowseGrid(*tsGridYZDY, ValidOrderRows);
        if (block.grid.rows.isEmpty())
            continue;
        block.title = p.RYCWH0.trimmed() + QStringLiteral("床病人") + day + QStringLiteral("变更的口服医嘱");
        block.patientLine = QStringLiteral("住院号:") + p.ZYH000.trimmed() + QStringLiteral("  姓名:") + p.XM0000.trimmed()
                            + QStringLiteral("  性别:") + p.XB0000.trimmed();
        // AppendOrderBlock returns the row after the block, which becomes the max row and the next
        // block's start; next still 0 after the loop means no block was added.
        next = AppendOrderBlock(m_sheet, OrderBlockSheet::ChangedOral, next, block);
        m_sheet.setMaxRow(next);
    }
    if (next == 0)
        return false;
    FinishOrderBlockSheet(m_sheet, OrderBlockSheet::ChangedOral, next);
    return true;
}

QString TfrmBQ_DyBgkfypyz::Hint() const
{
    return m_patient.RYCWH0.trimmed() + QStringLiteral("床 ") + m_patient.XM0000.trimmed()
           + QStringLiteral("病人医嘱打印");
}

} // namespace ward
