#pragma once
// The calls that write an order through the order procedures, set alike by
// the save of new orders and by the save of an edited order: the values of
// a drug order's header and of each of its lines, and those of a non-drug
// order, each put into its procedure's parameters in one place.
#include "app/UnitBQ_YZPublic.h"

#include <QString>
#include <QVariant>

namespace db {
class DbError;
class StoredProc;
} // namespace db

namespace ward {

// A drug order's header as SP_BQ_YPYZ00 takes it.
struct DrugOrderValues {
    QString term;        // "0"/"1"
    QString sortTime;
    int doctor = 0;
    QString startDate, startTime;
    int days = 1;
    QString category;    // YPLBBH
    int doses = 1;       // P_ZQCYTS
    int decoctions = 0;  // P_JYCS00
    int frequency = 0;
    QString usage;       // YFID00; empty or "0" for none
    QString instruction;
    int disease = 0;
    QString remark;
};
DrugOrderValues DrugOrderValuesOf(const t_GroupYPXXRecord &group);

// SP_BQ_YPYZ00: the header's values (mode, ids and the new order's stay,
// baby and narcotic marker are the caller's).
void SetDrugOrderParams(db::StoredProc &p, const DrugOrderValues &order, const QString &userName);
// SP_BQ_YPYZMX: a line's values with the copies of its order's term,
// days, doses and frequency.
void SetDrugLineParams(db::StoredProc &p, const t_YPYZRecord &line, const DrugOrderValues &order);

// A non-drug order as SP_BQ_YJYZ00 takes it.
struct NonDrugOrderValues {
    double stayId = 0;
    QString term;
    QString sortTime;
    double item = 0;
    int department = 0;
    int doctor = 0;
    QString startDate, startTime;
    int days = 0;
    int frequency = 0;
    double quantity = 1;
    QString fetchMode; // TQFS00 of the handling kind
    QString kind;      // YZCLLB
    QString remark;
};
NonDrugOrderValues NonDrugOrderValuesOf(const t_FYPXXRecord &order);
void SetNonDrugOrderParams(db::StoredProc &p, const NonDrugOrderValues &order, const QString &userName);

// The login ward as the order procedures' P_BQH000: they refuse a patient
// who is no longer on it. Null when no ward is chosen.
QVariant LoginWardParam();

// A failing call of a write (a save, a check, a state change): everything
// since the last commit rolled back and the error shown with `caption` (and
// the rollback's own failure); always false.
bool RollBackAndShowError(const QString &caption, const db::DbError &e);

} // namespace ward
