/*
 * Runs SP_BM_YPJJPD over the listed drug codes and returns the reported group number and drug
 * names. When no transaction was open beforehand, it ends the one the call started: commit on
 * success, rollback on DbError, which is rethrown.
 */
#include "database/procedures/DrugContraindication.h"

#include "database/Connection.h"
#include "database/DbError.h"
#include "database/StoredProc.h"

namespace db {

ContraindicationResult CheckDrugContraindication(Connection &c, const QString &codes)
{
    // Recorded before the call, so a caller's own open transaction is never committed or rolled
    // back here.
    const bool opened = !c.inTransaction();
    try {
        StoredProc sp(c, QStringLiteral("SP_BM_YPJJPD"));
        sp.setParam(QStringLiteral("PYPBM00"), codes).setParam(QStringLiteral("PBMBZ00"), 0);
        sp.execProc();
        if (opened && c.inTransaction())
            c.commit();
        return {qint64(sp.paramNumber(QStringLiteral("PZB0000"))), sp.paramText(QStringLiteral("PJJYPMC"))};
    } catch (const DbError &) {
        try {
            if (opened && c.inTransaction())
                c.rollback();
        } catch (const DbError &) {
            // The connection is gone; the error below says why.
        }
        throw;
    }
}

} // namespace db
