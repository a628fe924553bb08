/*
 * Supplies ward order helpers: the oral, other-drug and non-drug split times, an SQL date-dotting
 * fragment, and the server's date.
 */
#include "orders/OrderProcessing.h"

#include "app/Globals.h"
#include "app/TfrmDB.h"
#include "app/WardParameters.h"


namespace ward {

db::SplitTimes WardSplitTimes()
{
    db::SplitTimes t;
    const QString oral = db::normalTime(ParamBQ_KFYZSJFG);
    const QString other = db::normalTime(ParamBQ_ZJYZSJFG);
    const QString nonDrug = db::normalTime(ParamBQ_FYYZSJFG);
    // If any ward parameter is empty after normalizing, the stored times are read once and fill
    // only the empty ones.
    if (oral.isEmpty() || other.isEmpty() || nonDrug.isEmpty()) {
        const db::SplitTimes stored = db::readSplitTimes(frmDB()->DBHis());
        t.oral = oral.isEmpty() ? stored.oral : oral;
        t.other = other.isEmpty() ? stored.other : other;
        t.nonDrug = nonDrug.isEmpty() ? stored.nonDrug : nonDrug;
        return t;
    }
    t.oral = oral;
    t.other = other;
    t.nonDrug = nonDrug;
    return t;
}

QString DottedDateSql(const QString &e)
{
    // Turns YYYYMMDD text into YYYY.MM.DD and keeps NULL; e is pasted into the SQL unchanged.
    return QStringLiteral("CASE WHEN %1 IS NULL THEN NULL ELSE SUBSTR(%1, 1, 4) || '.' || SUBSTR(%1, 5, 2) || '.' || "
                          "SUBSTR(%1, 7, 2) END")
        .arg(e);
}

QDate ServerDate() { return serverNowFromOffset().date(); }

} // namespace ward
