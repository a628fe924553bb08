/*
 * Shared rules for the extraction and execution procedures. The code reads the ward's split times,
 * builds due-rule SQL fragments with their named binds, parses and formats id lists, checks
 * procedure parameters, and charges fee bills to deposit accounts. Each SQL builder returns text
 * with named placeholders, and a companion helper supplies the matching BindList, which callers
 * apply with bindAll. Charging reads account rows FOR UPDATE, so that a spending check by
 * availableCents and the debit made by postFeeBills in the same transaction see one balance. Money
 * is kept in whole cents and quantities scaled by 10 000.
 */
#include "database/procedures/ExtractionRules.h"

#include "database/procedures/ChargeRules.h"

#include "database/Query.h"
#include "database/StoredProc.h"
#include "platform/Utf8.h"

#include <QDateTime>
#include <QTime>

#include <algorithm>
#include <functional>

namespace db {

using platform::u;

// Tries "H:mm:ss" first, then "H:mm". For example, " 8:05 " trims to "8:05", fails the first
// format, passes the second and becomes "08:05:00". Any other text gives an empty string.
QString normalTime(const QString &text)
{
    const QString t = text.trimmed();
    for (const char *format : {"H:mm:ss", "H:mm"}) {
        const QTime time = QTime::fromString(t, QLatin1String(format));
        if (time.isValid())
            return time.toString(QStringLiteral("HH:mm:ss"));
    }
    return QString();
}

// Starts from the SplitTimes defaults and overwrites a field only when its parameter's value
// normalizes to a time, so a blank or malformed value keeps the default. If a name has several
// rows, the last one read wins.
SplitTimes readSplitTimes(Connection &c)
{
    SplitTimes s;
    Query q(c, QStringLiteral("SELECT NAME00, VALUE0 FROM XT_XTCS00 WHERE NAME00 IN "
                              "('BQ_KFYZSJFG', 'BQ_ZJYZSJFG', 'BQ_FYYZSJFG')"));
    q.exec();
    while (q.next()) {
        const QString name = q.text(QStringLiteral("NAME00")).trimmed();
        const QString time = normalTime(q.text(QStringLiteral("VALUE0")));
        if (time.isEmpty())
            continue;
        // The IN list admits only three names, so the final else branch is BQ_FYYZSJFG.
        if (name == QLatin1String("BQ_KFYZSJFG"))
            s.oral = time;
        else if (name == QLatin1String("BQ_ZJYZSJFG"))
            s.other = time;
        else
            s.nonDrug = time;
    }
    return s;
}

// Both parts are fixed width (eight date digits, then a space, then HH:mm:ss from normalTime), so
// comparing the texts orders by date and then by time.
QString dateTimeText(const QDate &date, const QString &time)
{
    return date.toString(QStringLiteral("yyyyMMdd")) + QLatin1Char(' ') + time;
}

// Every %1 is replaced by the view alias. The CASE picks the oral or the other-drug cut-off per
// row by KFBZ00, so all four binds from drugCutoffBinds must be bound even if a query meets only
// one kind.
QString dueDrugLineCondition(const QString &a)
{
    // A line never extracted counts as extracted to one day before its
    // start, so "start - 1 day < cut-off" reads "start < cut-off + 1 day".
    return QStringLiteral("(((%1.YZZT00 = '1' OR %1.TQRQSJ IS NULL) AND %1.QSRQSJ < "
                          "CASE WHEN %1.KFBZ00 = 'Y' THEN :KFJZ1 ELSE :ZJJZ1 END) "
                          "OR (%1.YZZT00 = '2' AND %1.TQRQSJ < CASE WHEN %1.KFBZ00 = 'Y' THEN :KFJZ ELSE :ZJJZ END))")
        .arg(a);
}

// The "1" binds are the following day at the same time. For a date D with an oral time of
// 12:00:00, KFJZ is D at 12:00:00 and KFJZ1 is D+1 at 12:00:00.
BindList drugCutoffBinds(const QDate &date, const SplitTimes &t)
{
    return {{QStringLiteral("KFJZ"), dateTimeText(date, t.oral)},
            {QStringLiteral("KFJZ1"), dateTimeText(date.addDays(1), t.oral)},
            {QStringLiteral("ZJJZ"), dateTimeText(date, t.other)},
            {QStringLiteral("ZJJZ1"), dateTimeText(date.addDays(1), t.other)}};
}

// A checked line is due at or before the cut-off (<=), while a running line that has been executed
// needs a strictly earlier TQRQSJ. A running line never executed falls back to its start, again
// with <=.
QString dueNonDrugLineCondition(const QString &a)
{
    return QStringLiteral("((%1.YZZT00 = '1' AND %1.QSRQSJ <= :FYJZ) "
                          "OR (%1.YZZT00 = '2' AND (%1.TQRQSJ < :FYJZ OR (%1.TQRQSJ IS NULL AND %1.QSRQSJ <= :FYJZ))))")
        .arg(a);
}

BindList nonDrugCutoffBinds(const QDate &date, const SplitTimes &t)
{
    return {{QStringLiteral("FYJZ"), dateTimeText(date, t.nonDrug)}};
}

// Built once on first use. The list order fixes which kind each ZXLBn bind carries in
// executedKindCondition.
const QStringList &executedDrugKinds()
{
    static const QStringList kinds{u("正常"), u("基数药"), u("自备药"), u("门诊带药"), u("嘱托")};
    return kinds;
}

// Gives, for example, "col IN (:ZXLB0, :ZXLB1, :ZXLB2, :ZXLB3, :ZXLB4)" and appends the five kind
// texts to binds under the same names.
QString executedKindCondition(const QString &column, BindList *binds)
{
    QStringList names;
    const QStringList &kinds = executedDrugKinds();
    for (int i = 0; i < kinds.size(); ++i) {
        names << QStringLiteral(":ZXLB%1").arg(i);
        binds->append({QStringLiteral("ZXLB%1").arg(i), kinds.at(i)});
    }
    return column + QStringLiteral(" IN (") + names.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// For "0,12,12, 7" the result is [12, 7] and the function returns true. An empty, non-numeric or
// negative item stops the parse with false, leaving the ids read so far in the list. Empty text
// splits into one empty item and is therefore refused, while "0" alone gives true with an empty
// list.
bool parseIdList(const QString &text, QList<qint64> *ids)
{
    ids->clear();
    const QStringList items = text.split(QLatin1Char(','));
    for (const QString &item : items) {
        const QString t = item.trimmed();
        bool ok = false;
        const qint64 id = t.toLongLong(&ok);
        if (!ok || id < 0)
            return false;
        if (id != 0 && !ids->contains(id))
            ids->append(id);
    }
    return true;
}

// Only adjacent repeats are dropped: [5, 5, 3, 5] gives "0,5,3,5". The text always starts with
// "0", so an empty list gives just "0".
QString groupListText(const QList<qint64> &lineGroupIds)
{
    QString text = QStringLiteral("0");
    for (int i = 0; i < lineGroupIds.size(); ++i) {
        if (i == 0 || lineGroupIds.at(i) != lineGroupIds.at(i - 1))
            text += QLatin1Char(',') + QString::number(lineGroupIds.at(i));
    }
    return text;
}

// With prefix "I" and ids [4, 9], this returns ":I0, :I1" and appends I0=4 and I1=9. Reusing a
// prefix in one BindList repeats names.
QString bindIdList(const QList<qint64> &ids, const QString &prefix, BindList *binds)
{
    QStringList names;
    for (int i = 0; i < ids.size(); ++i) {
        const QString name = prefix + QString::number(i);
        names << QLatin1Char(':') + name;
        binds->append({name, ids.at(i)});
    }
    return names.join(QStringLiteral(", "));
}

void bindAll(Query &q, const BindList &binds)
{
    for (const auto &b : binds)
        q.bind(b.first, b.second);
}

// Only a default-constructed QVariant is skipped. A typed null value is still valid, so its
// condition is added and binds a null.
void addCondition(QString *sql, BindList *binds, const QVariant &value, const char *condition, const char *name)
{
    if (!value.isValid())
        return;
    *sql += QStringLiteral(" AND ") + QLatin1String(condition);
    binds->append({QLatin1String(name), value});
}

// Refuses when the parameter is null, or when no BM_YGBM00 row with that number has CZBZ00 = '1'.
void requireOperator(const ProcCall &call, const QString &param)
{
    if (call.isNull(param))
        call.refuse(u("没有指定操作员！"));
    const qint64 id = call.integer(param);
    const QVariant n = selectValue(call.conn,
                                   QStringLiteral("SELECT COUNT(*) FROM BM_YGBM00 WHERE YGBH00 = :id AND CZBZ00 = '1'"),
                                   {{QStringLiteral("id"), id}});
    if (n.toLongLong() == 0)
        call.refuse(u("操作员%1不存在或已停用！").arg(id));
}

qint64 requireWard(const ProcCall &call, const QString &param)
{
    if (call.isNull(param))
        call.refuse(u("没有指定病区！"));
    return call.integer(param);
}

// A QDate is used as is, and a QDateTime gives its date. A text is read from its first eight
// characters as yyyyMMdd, else from its first ten as yyyy-MM-dd, so anything after the date is
// ignored. A null or unreadable value is refused.
QDate dateParam(const ProcCall &call, const QString &param)
{
    const QVariant v = call.in(param);
    QDate d;
    if (v.typeId() == QMetaType::QDate)
        d = v.toDate();
    else if (v.typeId() == QMetaType::QDateTime)
        d = v.toDateTime().date();
    else if (!v.isNull()) {
        const QString t = v.toString().trimmed();
        d = QDate::fromString(t.left(8), QStringLiteral("yyyyMMdd"));
        if (!d.isValid())
            d = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
    }
    if (!d.isValid())
        call.refuse(u("日期参数%1不正确！").arg(param));
    return d;
}

qint64 scaled(double value) { return ToTenThousandths(value); }

// For example, unscaled(30000) gives 3.0.
double unscaled(qint64 value) { return double(value) / 10000.0; }

// Takes quantity then price, and passes them to LineAmountCents in the reverse order.
qint64 amountCents(qint64 quantity, qint64 price) { return LineAmountCents(price, quantity); }

// Each of the two amounts is rounded to cents on its own before adding: an available amount of
// 100.5 and an allowed arrears of 20 give 10050 + 2000 = 12050. With no class-2 account row for
// the stay, the result is 0 and frozen is false.
qint64 availableCents(Connection &c, qint64 stay, bool *frozen)
{
    // The account row stays locked until the caller's commit, so that what
    // it may spend cannot be spent by another workstation in between (the
    // values read are the locked row's own, fresh after any wait).
    Query q(c, QStringLiteral("SELECT a.YKZYE0, a.YXQFJE, a.SFDJ00 FROM ZY_BRXXB0 b "
                              "JOIN ZY_BRZHXX a ON a.BRID00 = b.BRID00 AND a.JFLBID = 2 WHERE b.ZYID00 = :z "
                              "FOR UPDATE OF a"));
    q.bind(QStringLiteral("z"), stay).exec();
    if (!q.next()) {
        if (frozen)
            *frozen = false;
        return 0;
    }
    // Frozen only when SFDJ00, trimmed, is exactly "1".
    if (frozen)
        *frozen = q.text(QStringLiteral("SFDJ00")).trimmed() == QLatin1String("1");
    return qRound64(q.number(QStringLiteral("YKZYE0")) * 100) + qRound64(q.number(QStringLiteral("YXQFJE")) * 100);
}

namespace {

// The statement of `sql` once per block of `ids` (its "%1" the block's
// bound list), with `binds` besides; `row` told of each row read.
void forIdBlocks(Connection &c, const QString &sql, const QList<qint64> &ids, const BindList &binds,
                 const std::function<void(const Query &)> &row = {})
{
    // At most 500 ids are bound per statement, so 1200 ids run as blocks of 500, 500 and 200. Each
    // block binds a fresh copy of binds plus its own I0, I1 and so on.
    constexpr qsizetype kBlock = 500;
    for (qsizetype from = 0; from < ids.size(); from += kBlock) {
        BindList all = binds;
        Query q(c, sql.arg(bindIdList(ids.mid(from, kBlock), QStringLiteral("I"), &all)));
        bindAll(q, all);
        q.exec();
        // Without a row callback, the statement still runs but no row is read.
        while (row && q.next())
            row(q);
    }
}

} // namespace

QHash<qint64, qint64> availableCents(Connection &c, const QList<qint64> &stays, bool lock)
{
    // Sorting and de-duplicating makes each stay appear once and the blocks take their locks in
    // ascending ZYID00 order.
    QList<qint64> sorted = stays;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    QHash<qint64, qint64> cents;
    // Every requested stay is preset to 0, so a stay without an account is returned with 0.
    for (const qint64 stay : std::as_const(sorted))
        cents.insert(stay, 0);
    // The first placeholder is replaced by the text "%1" so that forIdBlocks can still insert each
    // block's bind list. The second placeholder receives the optional lock clause.
    forIdBlocks(c, QStringLiteral("SELECT b.ZYID00, a.YKZYE0, a.YXQFJE FROM ZY_BRXXB0 b "
                                  "JOIN ZY_BRZHXX a ON a.BRID00 = b.BRID00 AND a.JFLBID = 2 WHERE b.ZYID00 IN (%1) "
                                  "ORDER BY b.ZYID00%2")
                    .arg(QStringLiteral("%1"), lock ? QStringLiteral(" FOR UPDATE OF a") : QString()),
                sorted, {},
                [&](const Query &q) {
                    cents.insert(q.integer(QStringLiteral("ZYID00")), qRound64(q.number(QStringLiteral("YKZYE0")) * 100)
                                                                          + qRound64(q.number(QStringLiteral("YXQFJE")) * 100));
                });
    return cents;
}

qint64 postFeeBill(Connection &c, qint64 stay, qint64 ward, const QVariant &operatorId, const QList<FeeLine> &lines)
{
    // With no lines, postFeeBills returns an empty hash, and value() yields 0.
    return postFeeBills(c, ward, operatorId, {{stay, lines}}).value(stay);
}

QHash<qint64, qint64> postFeeBills(Connection &c, qint64 ward, const QVariant &operatorId,
                                   const QMap<qint64, QList<FeeLine>> &lines, const QDateTime &at)
{
    QHash<qint64, qint64> bills;
    QList<qint64> stays;
    // QMap iterates in ascending key order, so stays with lines are billed in ascending stay
    // order, and empty line lists are skipped.
    for (auto it = lines.cbegin(); it != lines.cend(); ++it)
        if (!it.value().isEmpty())
            stays.append(it.key());
    if (stays.isEmpty())
        return bills;
    struct Patient {
        qint64 id = 0;
        QVariant number, name;
    };
    QHash<qint64, Patient> patients; // by stay
    // A stay missing from ZY_BRXXB0 gets a default Patient with id 0.
    forIdBlocks(c, QStringLiteral("SELECT ZYID00, BRID00, ZYH000, XM0000 FROM ZY_BRXXB0 WHERE ZYID00 IN (%1)"), stays, {},
                [&](const Query &q) {
                    patients.insert(q.integer(QStringLiteral("ZYID00")),
                                    {q.integer(QStringLiteral("BRID00")), q.text(QStringLiteral("ZYH000")),
                                     q.text(QStringLiteral("XM0000"))});
                });
    QList<qint64> patientIds;
    for (const qint64 stay : std::as_const(stays))
        patientIds.append(patients.value(stay).id);
    // Unique ascending patient ids make the FOR UPDATE below lock account rows in a fixed order.
    std::sort(patientIds.begin(), patientIds.end());
    patientIds.erase(std::unique(patientIds.begin(), patientIds.end()), patientIds.end());
    // The balance after each bill comes from the locked account rows, so
    // that two bills posted at once each name the balance they really left.
    QHash<qint64, qint64> balance; // cents, by patient
    forIdBlocks(c, QStringLiteral("SELECT BRID00, ZYE000 FROM ZY_BRZHXX WHERE JFLBID = 2 AND BRID00 IN (%1) "
                                  "ORDER BY BRID00 FOR UPDATE"),
                patientIds, {},
                [&](const Query &q) {
                    balance.insert(q.integer(QStringLiteral("BRID00")), qRound64(q.number(QStringLiteral("ZYE000")) * 100));
                });
    // Read after the locks above, so the bill time is not earlier than the wait for them.
    const QDateTime now = at.isValid() ? at : c.serverNow();
    const QString day = now.toString(QStringLiteral("yyyyMMdd"));
    const QString time = now.toString(QStringLiteral("HH:mm:ss"));
    // One bill number per stay: ids.at(i) belongs to stays.at(i).
    const QList<qint64> ids = c.nextvals(QStringLiteral("SQ_ZY_BRFY00_DJH000"), int(stays.size()));
    const auto money = [](qint64 cents) { return double(cents) / 100.0; };
    std::vector<std::vector<QVariant>> billRows, lineRows;
    // What each patient's account gives, a round for each of a patient's
    // stays in the run (one, but for a patient who came back), in stay order.
    QList<QList<std::pair<qint64, qint64>>> takes;
    QHash<qint64, int> taken;
    for (qsizetype i = 0; i < stays.size(); ++i) {
        const qint64 stay = stays.at(i), bill = ids.at(i);
        const Patient p = patients.value(stay);
        qint64 total = 0;
        for (const FeeLine &l : lines.value(stay))
            total += l.cents;
        // The running balance falls bill by bill. A patient holding 1000 cents with bills of 300
        // and 200 is recorded with BRYE00 7.00 and then 5.00.
        balance[p.id] -= total;
        // The whole bill is the patient's own (self-paid, on the deposit).
        billRows.push_back({bill, stay, p.id, p.number, p.name, money(total), money(total), 0.0, money(total),
                            money(balance.value(p.id)), day, time, operatorId});
        for (const FeeLine &l : lines.value(stay))
            lineRows.push_back({bill, stay, l.item, l.name, l.spec, l.unit, unscaled(l.price), unscaled(l.quantity),
                                money(l.cents), money(l.cents), 0.0, money(l.cents), QStringLiteral("Z"), ward, day, time,
                                operatorId});
        // A patient's first stay goes to round 0, the second to round 1, and so on. Stays A and B
        // of patient 1 and stay C of patient 2 give round 0 = [(1, tA), (2, tC)] and round 1 =
        // [(1, tB)], so no patient appears twice within one round's CASE.
        const int round = taken[p.id]++;
        if (takes.size() <= round)
            takes.append(QList<std::pair<qint64, qint64>>());
        takes[round].append({p.id, total});
        bills.insert(stay, bill);
    }
    insertRows(c, QStringLiteral("ZY_BRFY00"),
               {QStringLiteral("DJH000"), QStringLiteral("ZYID00"), QStringLiteral("BRID00"), QStringLiteral("ZYH000"),
                QStringLiteral("XM0000"), QStringLiteral("HJJE00"), QStringLiteral("ZFJE00"), QStringLiteral("GFJE00"),
                QStringLiteral("JZJE00"), QStringLiteral("BRYE00"), QStringLiteral("CZRQ00"), QStringLiteral("CZSJ00"),
                QStringLiteral("CZY000")},
               billRows);
    insertRows(c, QStringLiteral("ZY_FYMX00"),
               {QStringLiteral("DJH000"), QStringLiteral("ZYID00"), QStringLiteral("XMBH00"), QStringLiteral("XMMC00"),
                QStringLiteral("XMGG00"), QStringLiteral("XMDW00"), QStringLiteral("XMDJ00"), QStringLiteral("XMSL00"),
                QStringLiteral("HJJE00"), QStringLiteral("ZFJE00"), QStringLiteral("GFJE00"), QStringLiteral("JZJE00"),
                QStringLiteral("CXBZ00"), QStringLiteral("KDBQ00"), QStringLiteral("CZRQ00"), QStringLiteral("CZSJ00"),
                QStringLiteral("CZY000")},
               lineRows);
    // Each account gives its patient's total: one statement for the
    // accounts of many patients (0.0 makes the amounts decimals on every
    // back end; no account outside the list is touched).
    constexpr qsizetype kBlock = 200;
    for (const auto &round : std::as_const(takes)) {
        // At most 200 patients per statement: each uses two CASE binds and one IN-list bind, and
        // the names restart at 0 in every block.
        for (qsizetype from = 0; from < round.size(); from += kBlock) {
            QString cases;
            BindList binds;
            QList<qint64> patientsOfBlock;
            for (qsizetype i = from; i < qMin(from + kBlock, round.size()); ++i) {
                const QString n = QString::number(i - from);
                cases += QStringLiteral(" WHEN :b%1 THEN :t%1").arg(n);
                binds.append({QStringLiteral("b") + n, round.at(i).first});
                binds.append({QStringLiteral("t") + n, money(round.at(i).second)});
                patientsOfBlock.append(round.at(i).first);
            }
            // ZYE000 and YKZYE0 drop by the same total. The IN list limits the update to the
            // block's patients, so the ELSE branch never changes a listed account.
            Query q(c, QStringLiteral("UPDATE ZY_BRZHXX SET ZYE000 = ZYE000 - CASE BRID00%1 ELSE 0.0 END, "
                                      "YKZYE0 = YKZYE0 - CASE BRID00%1 ELSE 0.0 END WHERE JFLBID = 2 AND BRID00 IN (%2)")
                           .arg(cases, bindIdList(patientsOfBlock, QStringLiteral("P"), &binds)));
            bindAll(q, binds);
            q.exec();
        }
    }
    return bills;
}

} // namespace db
