/*
 * Fills the admission dialog's hand-over globals and its diagnosis box from the given stay's own
 * row, joined to the ICD dictionary.
 */
#include "patients/StayDialogPresets.h"

#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/TfrmDB.h"
#include "components/TInputEditBDE.h"
#include "database/DbError.h"
#include "database/Query.h"
#include "patients/UnitBQ_Szys.h"

#include <QLineEdit>

namespace ward {

void PresetAdmissionDialogFromStay(TfrmBQ_Szys &dialog, qint64 stay)
{
    // The stay is set and the fee class cleared before the query, so a missing row or a failed
    // read leaves the fee class empty and the diagnosis box untouched.
    AdmitStayId = stay;
    AdmitPatientFeeClass.clear();
    try {
        db::Query q(frmDB()->DBHis(), QStringLiteral("SELECT b.FBBH00, i.JBMC00, i.ICD900, i.PYSM00, i.WBSM00 "
                                                     "FROM ZY_BRXXB0 b LEFT JOIN XT_ICD900 i ON i.ICD900 = b.RYZD00 "
                                                     "WHERE b.ZYID00 = :z"));
        q.bind(QStringLiteral("z"), stay).exec();
        if (!q.next())
            return;
        AdmitPatientFeeClass = q.text(QStringLiteral("FBBH00")).trimmed();
        const QString disease = q.text(QStringLiteral("JBMC00")).trimmed();
        if (!disease.isEmpty()) {
            dialog.EdtRyzd->setText(disease);
            // The dictionary name, ICD900, PYSM00 and WBSM00, in that order; set only when the
            // LEFT JOIN found a name.
            dialog.InpEdtRyzd->ResultValues = {disease, q.text(QStringLiteral("ICD900")).trimmed(),
                                               q.text(QStringLiteral("PYSM00")).trimmed(),
                                               q.text(QStringLiteral("WBSM00")).trimmed()};
        }
    } catch (const db::DbError &e) {
        DBErrorResult = HandleDBError(dialog.windowTitle(), e.text());
    }
}

} // namespace ward
