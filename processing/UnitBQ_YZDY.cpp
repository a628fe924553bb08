/*
 * Fills the shared order-sheet screen for one patient. Build copies the handed-over
 * PrintOrderPatient, copies the rows PrintOrderRows names from tsGridYZDY and lays them out under
 * HospitalName. Hint names the patient's bed and name.
 */
#include "processing/UnitBQ_YZDY.h"

#include "app/Globals.h"
#include "processing/OrderSheetLayout.h"

namespace ward {

TfrmBQ_YZDY::TfrmBQ_YZDY(QWidget *parent) : TOrderSheetScreen(QStringLiteral("frmBQ_YZDY"), QStringLiteral("医嘱打印"), parent)
{
}

bool TfrmBQ_YZDY::Build()
{
    m_patient = PrintOrderPatient;
    const OrderGridCopy grid = CopyOrderBrowseGrid(*tsGridYZDY, PrintOrderRows);
    BuildPatientOrderSheet(m_sheet, m_patient, grid, HospitalName);
    return true;
}

QString TfrmBQ_YZDY::Hint() const
{
    return m_patient.RYCWH0.trimmed() + QStringLiteral("床 ") + m_patient.XM0000.trimmed() + QStringLiteral("病人医嘱打印");
}

} // namespace ward
