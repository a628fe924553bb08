#pragma once
// The rules that the extraction and execution screens and their stored
// procedures share: the ward's split times, the due rules as SQL conditions
// over the views, the id lists the screens hand to the procedures, and the
// fee bill that a confirmed requisition or an executed order charges.
#include "database/Connection.h"
#include "database/procedures/ProcedureChecks.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <utility>

namespace db {

class Query;
class ProcCall;

using BindList = QList<std::pair<QString, QVariant>>;

// The times of day that end the day for oral drug orders, other drug orders
// and non-drug orders (XT_XTCS00 BQ_KFYZSJFG, BQ_ZJYZSJFG, BQ_FYYZSJFG),
// 'HH:MM:SS'; a missing or malformed one ends the day at midnight.
struct SplitTimes {
    QString oral = QStringLiteral("23:59:59");
    QString other = QStringLiteral("23:59:59");
    QString nonDrug = QStringLiteral("23:59:59");
};
SplitTimes readSplitTimes(Connection &c);
// A time as 'HH:MM:SS' ("8:00" -> "08:00:00"); empty when it is not a time.
QString normalTime(const QString &text);

// 'YYYYMMDD HH:MM:SS' of a date and a time.
QString dateTimeText(const QDate &date, const QString &time);

// Due rule of drug lines (VW_BQ_YPYZTQ) for a cut-off date D: the cut-off
// of a line is D with the oral time when its KFBZ00 is 'Y', with the other
// drugs' time otherwise. A checked line ('1') is due when it starts before
// cut-off + 1 day; a running one ('2') when it was extracted to a time
// before the cut-off, or, never extracted, when it starts before
// cut-off + 1 day. The condition binds :KFJZ, :KFJZ1, :ZJJZ and :ZJJZ1.
QString dueDrugLineCondition(const QString &alias);
BindList drugCutoffBinds(const QDate &date, const SplitTimes &times);

// Due rule of non-drug lines (VW_BQ_YJYZ00_WTZ) for the cut-off D with the
// non-drug time: a checked line starting at or before it, a running one
// executed to a time before it. Binds :FYJZ.
QString dueNonDrugLineCondition(const QString &alias);
BindList nonDrugCutoffBinds(const QDate &date, const SplitTimes &times);

// Handling kinds of drug orders executed at the bedside; "领药" and
// "出院带药" are fetched, never executed there.
const QStringList &executedDrugKinds();
// A condition `column IN (...)` over those kinds, their values added to
// `binds`.
QString executedKindCondition(const QString &column, BindList *binds);

// The id list the screens hand to the procedures: "0", then a comma and
// each id. Parsing refuses (false) any item that is not a whole number;
// the leading 0 and repeated ids are dropped.
bool parseIdList(const QString &text, QList<qint64> *ids);
// The group list of selected order lines walked in list order: a line's
// group id is added unless it equals the id of the line walked just before.
QString groupListText(const QList<qint64> &lineGroupIds);
// Every id of a list, each added to `binds` under its own name; the SQL text
// is the list of those names for an IN ( ). The list must not be empty.
QString bindIdList(const QList<qint64> &ids, const QString &prefix, BindList *binds);
void bindAll(Query &q, const BindList &binds);
// Appends " AND <condition>" binding `value` as `name`, when the value is
// given (valid); a filter left empty adds nothing.
void addCondition(QString *sql, BindList *binds, const QVariant &value, const char *condition, const char *name);

// ---- What the procedures check of their callers -------------------------
// The operator must be an active member of staff.
void requireOperator(const ProcCall &call, const QString &param);
// The ward must be given; a stay, when given, must be on that ward
// (requireStayOnWard).
qint64 requireWard(const ProcCall &call, const QString &param);
// A date parameter (a date, a date-time, or a 'YYYYMMDD' / 'YYYY-MM-DD'
// text); refused when missing or not a date.
QDate dateParam(const ProcCall &call, const QString &param);

// ---- Charging ------------------------------------------------------------
// Amounts and quantities are kept as integers scaled by 10 000 (4 places)
// and money as whole cents, so that 0.3 / 0.1 is 3.
qint64 scaled(double value);
double unscaled(qint64 value);
// Whole cents of quantity x price (both scaled), half away from zero.
qint64 amountCents(qint64 quantity, qint64 price);

struct FeeLine {
    // The charge item (BM_YYSFXM.SFXMID): a non-drug order's own item, or
    // for a drug the item that stands for its drug class (BM_YPLB00.SFDM00).
    QVariant item;
    QString name, spec, unit;
    qint64 quantity = 0; // scaled
    qint64 price = 0;    // scaled
    qint64 cents = 0;
};
// Posts one fee bill of a stay with its lines and takes the total from the
// stay's deposit account (balance and available amount). Returns the bill
// number, 0 when there were no lines.
qint64 postFeeBill(Connection &c, qint64 stay, qint64 ward, const QVariant &operatorId, const QList<FeeLine> &lines);
// The same for many stays at once, a bill for each stay with lines, in
// stay order, dated `now` (the server's clock read after the accounts'
// locks when not given), in a few statements whatever their number. The
// bill numbers by stay.
QHash<qint64, qint64> postFeeBills(Connection &c, qint64 ward, const QVariant &operatorId,
                                   const QMap<qint64, QList<FeeLine>> &lines, const QDateTime &now = QDateTime());
// What a stay may still spend: its available amount plus the arrears it is
// allowed; frozen (`frozen` set) when its account is blocked. The account
// row stays locked until the transaction ends (a check and the charge it
// allows are one step), and postFeeBill locks it too.
qint64 availableCents(Connection &c, qint64 stay, bool *frozen = nullptr);
// The same for many stays in one statement (a stay without an account may
// spend nothing); with `lock`, their accounts locked in the order of the
// stays.
QHash<qint64, qint64> availableCents(Connection &c, const QList<qint64> &stays, bool lock);

} // namespace db
