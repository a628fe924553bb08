// The stored procedures of drug order extraction: staging the due lines of
// the ward's drug orders into a batch (SP_BQ_YPYZTQ, SP_BQ_YPYZTQ_XZ),
// re-checking a batch against the pharmacies (SP_BQ_YFQYPD) and confirming
// it (SP_BQ_YPYZTQQR).
//
// Extraction moves no order: it writes the batch's lines (BQ_YZYPSQ) and
// groups (BQ_ZBTQYZ) only, so that a batch closed unconfirmed is simply
// deleted. Confirmation sends, group by group, what the pharmacy can supply
// and the patient's money covers: the group's requisition lines
// (YF_YZYPSQ), its fee lines, the promise of the stock, the order moved to
// '2' with its extracted-to date and an execution record waiting for the
// bedside, all in one transaction; a group it cannot send stays in the
// batch with its mark and an anomaly record. The orders' extra fees are not
// charged here: they come with the execution of that record (SP_BQ_YPYZZX),
// so that a span abandoned before it is given costs none.
//
// A span of an order is sent once only, whatever two workstations do with
// their batches: the order moves only while its extracted-to point is still
// the start of the batch's span, tested in the very UPDATE that moves it.
// Two batches staged over the same days therefore send once; the later
// confirmation keeps its lines with mark '4' and an anomaly record, and an
// older batch confirmed after a newer one can never move the date back.
// Staging does not leave out lines another open batch holds: a batch left
// behind by a workstation that died would otherwise block the order.
//
// Locks are taken in one order by every procedure that takes several, so
// that two workstations never wait on each other in a circle: the order (or
// prescription) rows first, then the pharmacies' stock rows sorted by
// pharmacy and drug, then the deposit accounts by stay. The confirmation
// takes all three for the groups it can send before it decides on them, so
// that the free stock and the money it checks are the ones it then spends:
// two confirmations drawing on one order, stock row or account take their
// turns. It locks nothing of a group it keeps back, and it holds its locks
// for a few statements only: it reads and writes a list of rows at a time
// (ids drawn in blocks, the server's clock read once), never a statement
// for each line.
//
// The screens issue no commit after these calls, so each commits its own
// work when it opened the transaction itself; called inside an open
// transaction (a discharge run, a re-extraction that deletes the batch it
// replaces) it leaves the commit to that transaction's owner.

#include "database/Query.h"
#include "database/StoredProc.h"
#include "database/procedures/ChargeRules.h"
#include "database/procedures/ExtractionRules.h"
#include "database/procedures/ProcedureHelpers.h"
#include "database/procedures/Procedures.h"
#include "platform/Utf8.h"

#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <set>

namespace db {

namespace {

using platform::u;

// Lines of these kinds go to no pharmacy and charge nothing: the patient
// brought the drug, or the order only instructs.
bool isSuppliedKind(const QString &kind)
{
    const QString k = kind.trimmed();
    return k != u("自备药") && k != u("嘱托");
}

bool needsPharmacy(const QString &kind, qint64 quantity)
{
    return quantity > 0 && isSuppliedKind(kind);
}

// Marks (SFKCBZ) and anomaly kinds (BQ_TQYCJL.SBLB00) of the lines a
// confirmation keeps back besides a shortage ('1', '2') or the deposit
// ('3'): the span went to the pharmacy with another batch, or the line
// asks the pharmacy for nothing.
constexpr char kMarkSentElsewhere[] = "4";
constexpr char kMarkNoQuantity[] = "5";
constexpr char kAnomalySentElsewhere[] = "2";
constexpr char kAnomalyNoQuantity[] = "3";

qint64 ceilDiv(__int128 a, __int128 b)
{
    if (b <= 0)
        return 0;
    return qint64((a + b - 1) / b);
}

// The ids of a list, each once, in ascending order.
QList<qint64> distinct(QList<qint64> ids)
{
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

// A pharmacy's dispensing factor and unit for a drug: the outpatient ones
// for an outpatient pharmacy (BMXZ00 '2'), the inpatient ones otherwise.
struct DrugUnits {
    bool found = false;
    qint64 factor = 10000; // dose units per dispensing unit, scaled
    qint64 stockFactor = 10000;
    qint64 retail = 0;     // per stock unit, scaled
    qint64 wardFactor = 10000;
    QString unit, doseUnit;
    QString category;
};

class Dictionary {
public:
    explicit Dictionary(Connection &c) : m_c(c) {}

    QString pharmacyKind(const QVariant &pharmacy)
    {
        if (pharmacy.isNull())
            return QString();
        const qint64 id = pharmacy.toLongLong();
        auto it = m_kinds.constFind(id);
        if (it != m_kinds.constEnd())
            return *it;
        const QString kind = selectValue(m_c, QStringLiteral("SELECT BMXZ00 FROM BM_BMBM00 WHERE BMBH00 = :b"),
                                         {{QStringLiteral("b"), id}})
                                 .toString()
                                 .trimmed();
        m_kinds.insert(id, kind);
        return kind;
    }

    DrugUnits units(qint64 drug, const QVariant &pharmacy)
    {
        const QString kind = pharmacyKind(pharmacy);
        const QString key = QString::number(drug) + QLatin1Char('/') + kind;
        auto it = m_units.constFind(key);
        if (it != m_units.constEnd())
            return *it;
        DrugUnits d;
        Query q(m_c, QStringLiteral("SELECT YPNM00, %1 FROM BM_YD0000 WHERE YPNM00 = :n").arg(QLatin1String(kUnitColumns)));
        q.bind(QStringLiteral("n"), drug).exec();
        if (q.next())
            d = unitsOf(q, kind);
        m_units.insert(key, d);
        return d;
    }

    // What the lines of a run will ask, read at once: the kinds of their
    // pharmacies, their drugs' units (each drug's row once, for every kind
    // of pharmacy it goes to) and their classes' charge items.
    void preload(const QList<std::pair<qint64, QVariant>> &drugs, const QStringList &categories)
    {
        QList<qint64> pharmacies, drugIds;
        for (const auto &[drug, pharmacy] : drugs) {
            drugIds.append(drug);
            if (!pharmacy.isNull() && !m_kinds.contains(pharmacy.toLongLong()))
                pharmacies.append(pharmacy.toLongLong());
        }
        if (!pharmacies.isEmpty()) {
            BindList binds;
            Query q(m_c, QStringLiteral("SELECT BMBH00, BMXZ00 FROM BM_BMBM00 WHERE BMBH00 IN (%1)")
                             .arg(bindIdList(distinct(pharmacies), QStringLiteral("P"), &binds)));
            bindAll(q, binds);
            q.exec();
            for (const qint64 p : std::as_const(pharmacies))
                m_kinds.insert(p, QString());
            while (q.next())
                m_kinds.insert(q.integer(QStringLiteral("BMBH00")), q.text(QStringLiteral("BMXZ00")).trimmed());
        }
        if (!drugIds.isEmpty()) {
            QHash<qint64, QSet<QString>> kindsOf;
            for (const auto &[drug, pharmacy] : drugs) {
                const QString kind = pharmacyKind(pharmacy);
                kindsOf[drug].insert(kind);
                m_units.insert(QString::number(drug) + QLatin1Char('/') + kind, DrugUnits());
            }
            BindList binds;
            Query q(m_c, QStringLiteral("SELECT YPNM00, %1 FROM BM_YD0000 WHERE YPNM00 IN (%2)")
                             .arg(QLatin1String(kUnitColumns), bindIdList(distinct(drugIds), QStringLiteral("D"), &binds)));
            bindAll(q, binds);
            q.exec();
            while (q.next()) {
                const qint64 drug = q.integer(QStringLiteral("YPNM00"));
                for (const QString &kind : kindsOf.value(drug))
                    m_units.insert(QString::number(drug) + QLatin1Char('/') + kind, unitsOf(q, kind));
            }
        }
        QStringList unread;
        for (const QString &category : categories)
            if (!m_classItems.contains(category) && !unread.contains(category))
                unread.append(category);
        if (!unread.isEmpty()) {
            QStringList names;
            BindList binds;
            for (int i = 0; i < unread.size(); ++i) {
                names << QStringLiteral(":C%1").arg(i);
                binds.append({QStringLiteral("C%1").arg(i), unread.at(i)});
                m_classItems.insert(unread.at(i), QVariant());
            }
            Query q(m_c, QStringLiteral("SELECT LBBH00, SFDM00 FROM BM_YPLB00 WHERE LBBH00 IN (%1)")
                             .arg(names.join(QStringLiteral(", "))));
            bindAll(q, binds);
            q.exec();
            while (q.next())
                m_classItems.insert(q.text(QStringLiteral("LBBH00")), q.value(QStringLiteral("SFDM00")));
        }
    }

    // The retail price per dispensing unit of `factor` dose units.
    static qint64 price(const DrugUnits &d, qint64 factor)
    {
        if (d.stockFactor <= 0)
            return 0;
        const __int128 p = __int128(d.retail) * factor;
        return qint64((p + d.stockFactor / 2) / d.stockFactor);
    }

    // The charge item that stands for a drug class on a fee line.
    QVariant classItem(const QString &category)
    {
        auto it = m_classItems.constFind(category);
        if (it != m_classItems.constEnd())
            return *it;
        const QVariant item = selectValue(m_c, QStringLiteral("SELECT SFDM00 FROM BM_YPLB00 WHERE LBBH00 = :c"),
                                          {{QStringLiteral("c"), category}});
        m_classItems.insert(category, item);
        return item;
    }

    // The ward's default pharmacy for a drug class (any serving one when
    // no default is set); null when none serves it.
    QVariant defaultPharmacy(qint64 ward, const QString &category)
    {
        const QString key = QString::number(ward) + QLatin1Char('/') + category;
        auto it = m_routes.constFind(key);
        if (it != m_routes.constEnd())
            return *it;
        const QVariant p = selectValue(m_c,
                                       QStringLiteral("SELECT YFBMBH FROM XT_YPFWFX WHERE SLBMBH = :w AND YPLBBH = :c "
                                                      "ORDER BY CASE WHEN MRBZ00 = 'Y' THEN 0 ELSE 1 END, YFBMBH"),
                                       {{QStringLiteral("w"), ward}, {QStringLiteral("c"), category}});
        m_routes.insert(key, p);
        return p;
    }

    double frequencyTimesPerDay(qint64 frequency, double *perCycle, double *cycleHours)
    {
        *perCycle = 1;
        *cycleHours = 24;
        if (frequency == 0)
            return 1;
        Query q(m_c, QStringLiteral("SELECT ZQCS00, HSZQCD FROM BM_PC0000 WHERE PCID00 = :p"));
        q.bind(QStringLiteral("p"), frequency).exec();
        if (q.next()) {
            *perCycle = qMax(1.0, q.number(QStringLiteral("ZQCS00")));
            const double hours = q.number(QStringLiteral("HSZQCD"));
            if (hours > 0)
                *cycleHours = hours;
        }
        return *perCycle * 24.0 / *cycleHours;
    }

    // Administrations of a frequency over `days` days (at least one).
    qint64 administrations(qint64 frequency, qint64 days)
    {
        auto it = m_times.constFind(frequency);
        std::pair<double, double> f;
        if (it != m_times.constEnd()) {
            f = *it;
        } else {
            frequencyTimesPerDay(frequency, &f.first, &f.second);
            m_times.insert(frequency, f);
        }
        const qint64 times = qint64(std::ceil(f.first * double(days) * 24.0 / f.second - 1e-9));
        return qMax<qint64>(1, times);
    }

private:
    static constexpr char kUnitColumns[] = "K2J000, Z2J000, M2J000, ZYFYDW, MZFYDW, JLDW00, LSJ000, LBBH00";

    // A drug's row of BM_YD0000 for a pharmacy of `kind`.
    static DrugUnits unitsOf(const Query &q, const QString &kind)
    {
        const bool outpatient = kind == QLatin1String("2");
        DrugUnits d;
        d.found = true;
        d.stockFactor = scaled(q.number(QStringLiteral("K2J000")));
        d.wardFactor = scaled(q.number(QStringLiteral("Z2J000")));
        d.factor = outpatient ? scaled(q.number(QStringLiteral("M2J000"))) : d.wardFactor;
        d.unit = q.text(outpatient ? QStringLiteral("MZFYDW") : QStringLiteral("ZYFYDW"));
        d.doseUnit = q.text(QStringLiteral("JLDW00"));
        d.retail = scaled(q.number(QStringLiteral("LSJ000")));
        d.category = q.text(QStringLiteral("LBBH00")).trimmed();
        return d;
    }

    Connection &m_c;
    QHash<qint64, QString> m_kinds;
    QHash<QString, DrugUnits> m_units;
    QHash<QString, QVariant> m_routes;
    QHash<QString, QVariant> m_classItems;
    QHash<qint64, std::pair<double, double>> m_times;
};

// Stock of the pharmacies as one run sees it: what is not yet promised,
// less what earlier lines of the run took, in dose units (scaled twice).
class StockView {
public:
    explicit StockView(Connection &c) : m_c(c) {}

    // Reads the stock rows of the pharmacies and drugs given (sorted) at
    // once. With `lock` they stay locked until the commit, taken in the
    // order of pharmacy and drug (the lock order above): what this run then
    // promises cannot be promised by another workstation in between, which
    // waits here and then reads what this one left.
    void readRows(const QList<std::pair<qint64, qint64>> &sortedRows, bool lock)
    {
        constexpr qsizetype kBlock = 128;
        for (qsizetype from = 0; from < sortedRows.size(); from += kBlock) {
            QStringList pairs;
            BindList binds;
            for (qsizetype i = from; i < qMin(from + kBlock, sortedRows.size()); ++i) {
                const QString n = QString::number(i - from);
                pairs << QStringLiteral("(YFBMBH = :p%1 AND YPNM00 = :n%1)").arg(n);
                binds.append({QStringLiteral("p") + n, sortedRows.at(i).first});
                binds.append({QStringLiteral("n") + n, sortedRows.at(i).second});
                m_left.insert(key(sortedRows.at(i).first, sortedRows.at(i).second), Entry());
            }
            Query q(m_c, QStringLiteral("SELECT YFBMBH, YPNM00, %1 FROM YF_YPKCXX WHERE %2 ORDER BY YFBMBH, YPNM00%3")
                             .arg(QLatin1String(kFreeColumns), pairs.join(QStringLiteral(" OR ")),
                                  lock ? QStringLiteral(" FOR UPDATE") : QString()));
            bindAll(q, binds);
            q.exec();
            while (q.next())
                m_left.insert(key(q.integer(QStringLiteral("YFBMBH")), q.integer(QStringLiteral("YPNM00"))), entryOf(q));
        }
    }

    // '0' enough, '1' short, '2' the pharmacy does not carry the drug.
    QString take(const QVariant &pharmacy, qint64 drug, __int128 needDose, bool commit)
    {
        if (pharmacy.isNull())
            return QStringLiteral("2");
        auto it = read(pharmacy, drug);
        if (!it->carried)
            return QStringLiteral("2");
        if (needDose > it->left)
            return QStringLiteral("1");
        if (commit)
            it->left -= needDose;
        return QStringLiteral("0");
    }

private:
    struct Entry {
        bool carried = false;
        __int128 left = 0;
    };

    // Stock is kept in dose units; YKKCSL of it is promised already.
    static constexpr char kFreeColumns[] = "COALESCE(SJKCSL, 0) - COALESCE(YKKCSL, 0) AS KYSL00, PDXH00";

    static QString key(qint64 pharmacy, qint64 drug)
    {
        return QString::number(pharmacy) + QLatin1Char('/') + QString::number(drug);
    }

    static Entry entryOf(const Query &q)
    {
        Entry e;
        if (!q.value(QStringLiteral("PDXH00")).isNull() && q.text(QStringLiteral("PDXH00")).trimmed() != QLatin1String("0")) {
            e.carried = true;
            e.left = __int128(scaled(q.number(QStringLiteral("KYSL00")))) * 10000;
        }
        return e;
    }

    QHash<QString, Entry>::iterator read(const QVariant &pharmacy, qint64 drug)
    {
        const QString k = key(pharmacy.toLongLong(), drug);
        auto it = m_left.find(k);
        if (it != m_left.end())
            return it;
        Query q(m_c, QStringLiteral("SELECT %1 FROM YF_YPKCXX WHERE YFBMBH = :p AND YPNM00 = :n")
                         .arg(QLatin1String(kFreeColumns)));
        q.bindAll({{QStringLiteral("p"), pharmacy}, {QStringLiteral("n"), drug}}).exec();
        return m_left.insert(k, q.next() ? entryOf(q) : Entry());
    }

    Connection &m_c;
    QHash<QString, Entry> m_left;
};

// ---------------------------------------------------------------------------
// Extraction

struct ExtractRequest {
    qint64 operatorId = 0, ward = 0;
    QVariant stay, longShort, kind, category, department;
    QList<qint64> groups; // empty: every group
    QDate cutoff;
};

// The dispensing quantity (scaled) of one line for `times` administrations
// over `days` days, in a unit of `factor` dose units: the doctor's fetch
// quantity when given (in the ward unit, per day of a long-term order),
// the dose per administration for herbs times the doses, otherwise the dose
// rounded up to whole units, per administration for injections, over the
// whole span for oral drugs.
qint64 lineQuantity(const Query &v, const DrugUnits &d, qint64 factor, qint64 times, qint64 days)
{
    const bool herbal = v.text(QStringLiteral("YPLBBH")).trimmed() == QLatin1String("2");
    const bool oral = v.text(QStringLiteral("KFBZ00")).trimmed() == QLatin1String("Y");
    const bool longTerm = v.text(QStringLiteral("CLBZ00")).trimmed() == QLatin1String("0");
    const qint64 fetch = scaled(v.number(QStringLiteral("LYL000")));
    const qint64 dose = scaled(v.number(QStringLiteral("MCSL00")));
    if (factor <= 0)
        return 0;
    if (fetch > 0) {
        // Ward units to this pharmacy's units, exactly.
        const __int128 doseUnits = __int128(fetch) * d.wardFactor * (longTerm ? days : 1);
        return qint64(doseUnits / factor);
    }
    if (herbal) {
        const qint64 doses = qMax<qint64>(1, v.integer(QStringLiteral("ZQCYTS")));
        return qint64(__int128(dose) * doses * 10000 / factor);
    }
    if (oral)
        return ceilDiv(__int128(dose) * times, factor) * 10000;
    return ceilDiv(dose, factor) * times * 10000;
}

qint64 extract(ProcCall &call, const ExtractRequest &r)
{
    Connection &c = call.conn;
    const SplitTimes split = readSplitTimes(c);
    BindList binds = drugCutoffBinds(r.cutoff, split);
    binds.append({QStringLiteral("BQ"), r.ward});
    QString sql = QStringLiteral(
                      "SELECT v.ZYID00, v.YZID00, v.YZMXID, v.YZZT00, v.KFBZ00, v.QSRQSJ, v.TQRQSJ, v.YZCLLB, v.CLBZ00, "
                      "v.YPLBBH, v.YPNM00, v.YPMC00, v.YPGG00, v.MCSL00, v.JLDW00, v.LYL000, v.PCID00, v.ZQS000, "
                      "v.ZQCYTS, v.QYRQ00, v.QYSJ00, v.TQRQ00, v.TQSJ00, v.TZRQ00, b.RYCWH0, b.XM0000, b.ZYH000 "
                      "FROM VW_BQ_YPYZTQ v JOIN ZY_BRXXB0 b ON b.ZYID00 = v.ZYID00 "
                      "WHERE b.DQBQ00 = :BQ AND b.BRZT00 LIKE '2%' AND ")
                  + dueDrugLineCondition(QStringLiteral("v"));
    addCondition(&sql, &binds, r.stay, "v.ZYID00 = :ZYID", "ZYID");
    addCondition(&sql, &binds, r.longShort, "v.CLBZ00 = :CLBZ", "CLBZ");
    addCondition(&sql, &binds, r.category, "v.YPLBBH = :YPLB", "YPLB");
    addCondition(&sql, &binds, r.kind, "v.YFLBID IN (SELECT f.YFLBID FROM BQ_YFLB00 f WHERE f.TQLBID = :TQLB)", "TQLB");
    addCondition(&sql, &binds, r.department, "b.DQKS00 = :KS", "KS");
    if (!r.groups.isEmpty())
        sql += QStringLiteral(" AND v.YZID00 IN (") + bindIdList(r.groups, QStringLiteral("G"), &binds)
               + QLatin1Char(')');
    sql += QStringLiteral(" ORDER BY b.RYCWH0, v.YZID00, v.YZMXID");
    Query v(c, sql);
    bindAll(v, binds);
    v.exec();

    const qint64 batch = c.nextval(QStringLiteral("SQ_BQ_YZYPSQ_ID0000"));
    Dictionary dict(c);
    StockView stock(c);
    // The batch's groups and lines, written many to a statement at the end.
    std::vector<std::vector<QVariant>> groups, lines;
    qint64 lastGroup = -1;
    qint64 times = 1, days = 1;
    while (v.next()) {
        const qint64 g = v.integer(QStringLiteral("YZID00"));
        const bool oral = v.text(QStringLiteral("KFBZ00")).trimmed() == QLatin1String("Y");
        if (g != lastGroup) {
            lastGroup = g;
            // The span: from the start (never extracted) or from where it
            // was extracted to, through the cut-off day, and no further than
            // a planned stop.
            const bool extracted = !v.text(QStringLiteral("TQRQ00")).trimmed().isEmpty();
            const QDate from = extracted ? fromYmd(v.text(QStringLiteral("TQRQ00"))) : fromYmd(v.text(QStringLiteral("QYRQ00")));
            QDate to = r.cutoff;
            const QDate stop = fromYmd(v.text(QStringLiteral("TZRQ00")));
            if (stop.isValid() && stop < to)
                to = stop;
            days = qMax<qint64>(1, from.daysTo(to) + (extracted ? 0 : 1));
            const bool longTerm = v.text(QStringLiteral("CLBZ00")).trimmed() == QLatin1String("0");
            if (!longTerm)
                days = qMax<qint64>(1, v.integer(QStringLiteral("ZQS000")));
            times = dict.administrations(v.integer(QStringLiteral("PCID00")), days);
            groups.push_back({batch, g, v.integer(QStringLiteral("ZYID00")),
                              extracted ? v.text(QStringLiteral("TQRQ00")) : v.text(QStringLiteral("QYRQ00")),
                              extracted ? v.text(QStringLiteral("TQSJ00")) : v.text(QStringLiteral("QYSJ00")), ymd(r.cutoff),
                              oral ? split.oral : split.other, times});
        }
        const qint64 drug = v.integer(QStringLiteral("YPNM00"));
        const QString category = v.text(QStringLiteral("YPLBBH")).trimmed();
        const QVariant pharmacy = dict.defaultPharmacy(r.ward, category);
        const DrugUnits d = dict.units(drug, pharmacy);
        const qint64 quantity = lineQuantity(v, d, d.factor, times, days);
        const QString kind = v.text(QStringLiteral("YZCLLB")).trimmed();
        QString mark = QStringLiteral("0");
        if (needsPharmacy(kind, quantity))
            mark = stock.take(pharmacy, drug, __int128(quantity) * d.factor, true);
        lines.push_back({batch,
                         v.integer(QStringLiteral("YZMXID")),
                         g,
                         v.integer(QStringLiteral("ZYID00")),
                         r.ward,
                         v.text(QStringLiteral("RYCWH0")),
                         v.text(QStringLiteral("XM0000")),
                         v.text(QStringLiteral("ZYH000")),
                         pharmacy,
                         category,
                         drug,
                         v.text(QStringLiteral("YPMC00")),
                         v.text(QStringLiteral("YPGG00")),
                         unscaled(quantity),
                         category == QLatin1String("2") ? d.doseUnit : d.unit,
                         unscaled(d.factor),
                         unscaled(Dictionary::price(d, d.factor)),
                         category == QLatin1String("2") ? v.value(QStringLiteral("ZQCYTS")) : QVariant(),
                         v.value(QStringLiteral("MCSL00")),
                         v.text(QStringLiteral("JLDW00")),
                         QStringLiteral("Y"),
                         kind,
                         mark,
                         r.operatorId});
    }
    insertRows(c, QStringLiteral("BQ_ZBTQYZ"),
               {QStringLiteral("ID0000"), QStringLiteral("YZID00"), QStringLiteral("ZYID00"), QStringLiteral("QSRQ00"),
                QStringLiteral("QSSJ00"), QStringLiteral("TQRQ00"), QStringLiteral("TQSJ00"), QStringLiteral("CS0000")},
               groups);
    insertRows(c, QStringLiteral("BQ_YZYPSQ"),
               {QStringLiteral("ID0000"), QStringLiteral("YZMXID"), QStringLiteral("YZID00"), QStringLiteral("ZYID00"),
                QStringLiteral("BQH000"), QStringLiteral("CH0000"), QStringLiteral("BRXM00"), QStringLiteral("ZYH000"),
                QStringLiteral("YFBMBH"), QStringLiteral("YPLBBH"), QStringLiteral("YPNM00"), QStringLiteral("YPMC00"),
                QStringLiteral("YPGG00"), QStringLiteral("YPZSL0"), QStringLiteral("QLDW00"), QStringLiteral("ZHL000"),
                QStringLiteral("LSDJ00"), QStringLiteral("ZYTS00"), QStringLiteral("CSL000"), QStringLiteral("JLDW00"),
                QStringLiteral("SFKSLY"), QStringLiteral("YZCLLB"), QStringLiteral("SFKCBZ"), QStringLiteral("CZY000")},
               lines);
    return lines.empty() ? 0 : batch;
}

QVariant optionalValue(const ProcCall &call, const char *name)
{
    const QString n = QLatin1String(name);
    return call.isNull(n) ? QVariant() : call.in(n);
}

ExtractRequest commonRequest(ProcCall &call)
{
    requireOperator(call, QStringLiteral("PCZY000"));
    ExtractRequest r;
    r.operatorId = call.integer(QStringLiteral("PCZY000"));
    r.ward = requireWard(call, QStringLiteral("PBQH000"));
    r.stay = optionalNumber(call, "PZYID00");
    if (r.stay.isValid())
        requireStayOnWard(call, r.stay.toLongLong(), r.ward);
    r.cutoff = dateParam(call, QStringLiteral("PTQRQ00"));
    return r;
}

void spBqYpyztq(ProcCall &call)
{
    ExtractRequest r = commonRequest(call);
    r.longShort = optionalValue(call, "PCLBZ00");
    r.category = optionalValue(call, "PYPLBBH");
    if (!call.isNull(QStringLiteral("PYFLBID")))
        r.kind = call.integer(QStringLiteral("PYFLBID"));
    r.department = optionalNumber(call, "PKSH000");
    call.out(QStringLiteral("PBCTQID"), double(extract(call, r)));
    call.commitOwnWork();
}

void spBqYpyztqXz(ProcCall &call)
{
    ExtractRequest r = commonRequest(call);
    if (!r.stay.isValid())
        call.refuse(u("按医嘱组提取必须指定病人！"));
    if (!parseIdList(call.text(QStringLiteral("PYZID00")), &r.groups))
        call.refuse(u("医嘱组列表“%1”不正确：只能是以逗号分隔的医嘱号！").arg(call.text(QStringLiteral("PYZID00"))));
    if (r.groups.isEmpty())
        call.refuse(u("没有选定药品医嘱！"));
    call.out(QStringLiteral("PBCTQID"), double(extract(call, r)));
    call.commitOwnWork();
}

// ---------------------------------------------------------------------------
// Re-check and confirmation

struct BatchLine {
    qint64 line = 0, group = 0, stay = 0, drug = 0;
    QVariant pharmacy;
    QString category, kind, name, spec, unit, doseUnit, selfCollect, bed, patient, number;
    qint64 quantity = 0, factor = 0, price = 0;
    QVariant doses, doseQuantity;
};

QList<BatchLine> readBatch(Connection &c, qint64 batch)
{
    Query q(c, QStringLiteral("SELECT YZMXID, YZID00, ZYID00, YFBMBH, YPLBBH, YPNM00, YPMC00, YPGG00, YPZSL0, QLDW00, "
                              "ZHL000, LSDJ00, ZYTS00, CSL000, JLDW00, SFKSLY, YZCLLB, CH0000, BRXM00, ZYH000 "
                              "FROM BQ_YZYPSQ WHERE ID0000 = :id ORDER BY CH0000, ZYID00, YZID00, YZMXID"));
    q.bind(QStringLiteral("id"), batch).exec();
    QList<BatchLine> lines;
    while (q.next()) {
        BatchLine l;
        l.line = q.integer(QStringLiteral("YZMXID"));
        l.group = q.integer(QStringLiteral("YZID00"));
        l.stay = q.integer(QStringLiteral("ZYID00"));
        l.pharmacy = q.value(QStringLiteral("YFBMBH"));
        if (l.pharmacy.isValid() && !l.pharmacy.isNull())
            l.pharmacy = q.integer(QStringLiteral("YFBMBH"));
        l.category = q.text(QStringLiteral("YPLBBH")).trimmed();
        l.drug = q.integer(QStringLiteral("YPNM00"));
        l.name = q.text(QStringLiteral("YPMC00"));
        l.spec = q.text(QStringLiteral("YPGG00"));
        l.quantity = scaled(q.number(QStringLiteral("YPZSL0")));
        l.unit = q.text(QStringLiteral("QLDW00"));
        l.factor = scaled(q.number(QStringLiteral("ZHL000")));
        l.price = scaled(q.number(QStringLiteral("LSDJ00")));
        l.doses = q.value(QStringLiteral("ZYTS00"));
        l.doseQuantity = q.value(QStringLiteral("CSL000"));
        l.doseUnit = q.text(QStringLiteral("JLDW00"));
        l.selfCollect = q.text(QStringLiteral("SFKSLY")).trimmed();
        l.kind = q.text(QStringLiteral("YZCLLB")).trimmed();
        l.bed = q.text(QStringLiteral("CH0000"));
        l.patient = q.text(QStringLiteral("BRXM00"));
        l.number = q.text(QStringLiteral("ZYH000"));
        lines.append(l);
    }
    return lines;
}

// Every line's stock mark and price anew, the lines taken in batch order
// from what the pharmacies have not promised yet.
void spBqYfqypd(ProcCall &call)
{
    Connection &c = call.conn;
    const qint64 batch = call.integer(QStringLiteral("PBCTQID"));
    Dictionary dict(c);
    StockView stock(c);
    for (const BatchLine &l : readBatch(c, batch)) {
        const DrugUnits d = dict.units(l.drug, l.pharmacy);
        QString mark = QStringLiteral("0");
        if (!d.found)
            mark = QStringLiteral("2");
        else if (needsPharmacy(l.kind, l.quantity))
            mark = stock.take(l.pharmacy, l.drug, __int128(l.quantity) * l.factor, true);
        execSql(c, QStringLiteral("UPDATE BQ_YZYPSQ SET SFKCBZ = :m, LSDJ00 = :p WHERE ID0000 = :id AND YZMXID = :mx"),
                {{QStringLiteral("m"), mark},
                 {QStringLiteral("p"), unscaled(d.found ? Dictionary::price(d, l.factor) : l.price)},
                 {QStringLiteral("id"), batch},
                 {QStringLiteral("mx"), l.line}});
    }
    call.commitOwnWork();
}

// ---------------------------------------------------------------------------
// The confirmation

// The ids of a list in blocks for an IN ( ), at most 512 a block, each
// padded to a power of two with its last id (a repeated id changes nothing
// in an IN): a run's statements keep the few texts that the connection
// keeps prepared, whatever the size of the ward.
QList<QList<qint64>> idBlocks(const QList<qint64> &ids)
{
    constexpr qsizetype kBlock = 512;
    QList<QList<qint64>> blocks;
    for (qsizetype from = 0; from < ids.size(); from += kBlock) {
        QList<qint64> block = ids.mid(from, kBlock);
        qsizetype size = 1;
        while (size < block.size())
            size *= 2;
        while (block.size() < size)
            block.append(block.last());
        blocks.append(block);
    }
    return blocks;
}

// Runs `sql` once per block of `ids` (its "%1" the block's list), with
// `binds` besides; the rows it touched.
int execForIds(Connection &c, const QString &sql, const QList<qint64> &ids, const BindList &binds)
{
    int rows = 0;
    for (const QList<qint64> &block : idBlocks(ids)) {
        BindList all = binds;
        Query q(c, sql.arg(bindIdList(block, QStringLiteral("I"), &all)));
        bindAll(q, all);
        q.exec();
        rows += q.rowsAffected();
    }
    return rows;
}

// An order of a batch as it stands: its state, where its next span begins
// (its start, never extracted) and what its requisition lines copy.
struct OrderNow {
    QString state, fromDay, fromTime, frequency, usage;
    QVariant doctor;
};

// Reads the orders `ids` into `orders`. With `lock` they stay locked until
// the commit, taken in the order of their ids (the lock order), and the
// values are those the lock found, fresh after any wait.
void readOrders(Connection &c, const QList<qint64> &ids, bool lock, QHash<qint64, OrderNow> *orders)
{
    for (const qint64 id : ids)
        orders->remove(id);
    for (const QList<qint64> &block : idBlocks(ids)) {
        BindList binds;
        Query q(c, QStringLiteral("SELECT YZID00, YZZT00, KZYS00, PCMC00, YPYFMC, CASE WHEN TQRQ00 IS NULL THEN QYRQ00 "
                                  "ELSE TQRQ00 END AS FROMDAY, CASE WHEN TQRQ00 IS NULL THEN QYSJ00 ELSE TQSJ00 END "
                                  "AS FROMTIME FROM BQ_YPYZ00 WHERE YZID00 IN (%1) ORDER BY YZID00%2")
                       .arg(bindIdList(block, QStringLiteral("O"), &binds), lock ? QStringLiteral(" FOR UPDATE") : QString()));
        bindAll(q, binds);
        q.exec();
        while (q.next()) {
            OrderNow o;
            o.state = q.text(QStringLiteral("YZZT00")).trimmed();
            o.doctor = q.value(QStringLiteral("KZYS00"));
            o.frequency = q.text(QStringLiteral("PCMC00"));
            o.usage = q.text(QStringLiteral("YPYFMC"));
            o.fromDay = q.text(QStringLiteral("FROMDAY"));
            o.fromTime = q.text(QStringLiteral("FROMTIME"));
            orders->insert(q.integer(QStringLiteral("YZID00")), o);
        }
    }
}

// A group's span in a batch: as texts to compare with its order, as the
// values its execution record copies.
struct Span {
    QString fromDay, fromTime, toDay;
    QVariant fromDayValue, fromTimeValue, toDayValue, toTimeValue, times;
};

QHash<qint64, Span> readSpans(Connection &c, qint64 batch)
{
    Query q(c, QStringLiteral("SELECT YZID00, QSRQ00, QSSJ00, TQRQ00, TQSJ00, CS0000 FROM BQ_ZBTQYZ WHERE ID0000 = :id"));
    q.bind(QStringLiteral("id"), batch).exec();
    QHash<qint64, Span> spans;
    while (q.next()) {
        Span s;
        s.fromDay = q.text(QStringLiteral("QSRQ00"));
        s.fromTime = q.text(QStringLiteral("QSSJ00"));
        s.toDay = q.text(QStringLiteral("TQRQ00"));
        s.fromDayValue = q.value(QStringLiteral("QSRQ00"));
        s.fromTimeValue = q.value(QStringLiteral("QSSJ00"));
        s.toDayValue = q.value(QStringLiteral("TQRQ00"));
        s.toTimeValue = q.value(QStringLiteral("TQSJ00"));
        s.times = q.value(QStringLiteral("CS0000"));
        spans.insert(q.integer(QStringLiteral("YZID00")), s);
    }
    return spans;
}

// What a confirmation writes, gathered while it decides and written at its
// end many rows to a statement: ids drawn in blocks, rows inserted together,
// lines marked and removed by lists.
struct ConfirmationWrites {
    QList<qint64> moved;                 // orders sent, in batch order
    QList<qint64> gone;                  // groups whose lines and span leave the batch
    QMap<QString, QList<qint64>> marks;  // lines kept back, by their mark
    // Rows without their ids, in the order the ids are drawn.
    std::vector<std::vector<QVariant>> anomalies, requisitions, executions;
    QMap<std::pair<qint64, qint64>, qint64> promised; // dose units to 4 places, by pharmacy and drug
    QMap<qint64, QList<FeeLine>> fees;                 // by stay, in stay order
};

void recordAnomaly(ConfirmationWrites &w, const QString &kind, const BatchLine &l, qint64 ward, const QString &cutoff,
                   qint64 quantity, qint64 costCents, qint64 operatorId, const Stamp &now)
{
    w.anomalies.push_back({kind, l.stay, ward, cutoff, l.pharmacy, l.drug, unscaled(quantity), l.unit,
                           costCents ? QVariant(double(costCents) / 100.0) : QVariant(), now.date, now.time, operatorId});
}

// Inserts `rows`, each with the next id of `sequence` first.
void insertWithIds(Connection &c, const QString &sequence, const QString &table, const QStringList &columns,
                   std::vector<std::vector<QVariant>> rows)
{
    if (rows.empty())
        return;
    const QList<qint64> ids = c.nextvals(sequence, int(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i].insert(rows[i].begin(), ids.at(qsizetype(i)));
    insertRows(c, table, columns, rows);
}

// What a run decides on a group of its batch, and on which of its lines.
struct Decision {
    enum Kind { Gone, SentElsewhere, Short, Send };
    Kind kind = Gone;
    QList<BatchLine> lines;
    QString cutoff;       // the end of its span
    QList<QString> marks; // short: each line's mark
    bool shortOfMoney = false;
    qint64 cost = 0;      // cents of the lines the pharmacy supplies
    qint64 moneyLeft = 0; // short of money: what the stay could spend
};

// A group leaves the batch when its order is no longer in force (stopped,
// cancelled or paused since the extraction); it is kept back when another
// batch sent its span since the staging, when a line cannot be supplied or
// asks the pharmacy for nothing (sent, its order would move on with no
// requisition line at all), or when the stay's money does not cover it.
// A group sent takes its stock and its money from `stock` and `money`.
Decision decide(const ProcCall &call, qint64 batch, const QList<BatchLine> &groupLines, const OrderNow *o,
                const Span *s, Dictionary &dict, StockView &stock, QHash<qint64, qint64> &money)
{
    Decision d;
    d.lines = groupLines;
    const qint64 g = groupLines.first().group;
    if (!o || (o->state != QLatin1String("1") && o->state != QLatin1String("2")))
        return d;
    if (!s)
        call.refuse(u("提取批次%1缺少医嘱%2的提取记录！").arg(batch).arg(g));
    d.cutoff = s->toDay;
    if (o->fromDay != s->fromDay || o->fromTime != s->fromTime) {
        d.kind = Decision::SentElsewhere;
        return d;
    }
    bool shortOfStock = false;
    for (const BatchLine &l : groupLines) {
        QString mark = QStringLiteral("0");
        if (isSuppliedKind(l.kind) && l.quantity <= 0) {
            mark = QLatin1String(kMarkNoQuantity);
        } else if (needsPharmacy(l.kind, l.quantity)) {
            const DrugUnits units = dict.units(l.drug, l.pharmacy);
            mark = units.found ? stock.take(l.pharmacy, l.drug, __int128(l.quantity) * l.factor, false) : QStringLiteral("2");
            d.cost += amountCents(l.quantity, l.price);
        }
        shortOfStock = shortOfStock || mark != QLatin1String("0");
        d.marks.append(mark);
    }
    const qint64 stay = groupLines.first().stay;
    d.shortOfMoney = !shortOfStock && d.cost > 0 && d.cost > money.value(stay);
    if (shortOfStock || d.shortOfMoney) {
        d.kind = Decision::Short;
        d.moneyLeft = money.value(stay);
        return d;
    }
    d.kind = Decision::Send;
    money[stay] -= d.cost;
    for (const BatchLine &l : groupLines)
        if (needsPharmacy(l.kind, l.quantity))
            stock.take(l.pharmacy, l.drug, __int128(l.quantity) * l.factor, true);
    return d;
}

// The groups of a batch's lines in batch order, each with its lines.
struct BatchGroups {
    QList<qint64> order;
    QHash<qint64, QList<BatchLine>> lines;
};

BatchGroups groupsOf(const QList<BatchLine> &lines)
{
    BatchGroups b;
    for (const BatchLine &l : lines) {
        if (!b.lines.contains(l.group))
            b.order.append(l.group);
        b.lines[l.group].append(l);
    }
    return b;
}

void spBqYpyztqqr(ProcCall &call)
{
    Connection &c = call.conn;
    requireOperator(call, QStringLiteral("PCZY000"));
    const qint64 operatorId = call.integer(QStringLiteral("PCZY000"));
    const qint64 ward = requireWard(call, QStringLiteral("PBQH000"));
    const qint64 batch = call.integer(QStringLiteral("PTQID00"));
    const QVariant foreign = selectValue(c, QStringLiteral("SELECT COUNT(*) FROM BQ_YZYPSQ WHERE ID0000 = :id AND BQH000 <> :w"),
                                         {{QStringLiteral("id"), batch}, {QStringLiteral("w"), ward}});
    if (foreign.toLongLong() > 0)
        call.refuse(u("提取批次%1不是本病区的！").arg(batch));

    // Every check below and the write it guards are one step, and the run
    // locks only what it will write. A first look, over plain reads, finds
    // the groups it can send; their orders are locked (in the order of
    // their ids), the batch is read again (on PostgreSQL a read that waited
    // sees another workstation's commit only in a later statement), then
    // the stock rows those groups draw on and the accounts that pay are
    // locked (the lock order above), and those groups are decided again on
    // what the locks found. A group the first look keeps back stays so,
    // unlocked: the run writes nothing of its order, a span sent never
    // moves back, and a group kept back for stock or money is only sent by
    // a later confirmation. Two confirmations of one ward thus wait for
    // each other only over the orders both can send.
    QList<BatchLine> lines = readBatch(c, batch);
    QHash<qint64, Span> spans = readSpans(c, batch);
    QHash<qint64, OrderNow> orders;
    QHash<qint64, Decision> firstLook;
    QSet<qint64> locked;
    Dictionary dict(c);
    StockView seenStock(c);
    QHash<qint64, qint64> seenMoney;
    // Whether a group's order is in force and its span still unsent.
    const auto open = [&](qint64 g) {
        const auto o = orders.constFind(g);
        const auto s = spans.constFind(g);
        return o != orders.cend() && s != spans.cend() && (o->state == QLatin1String("1") || o->state == QLatin1String("2"))
               && o->fromDay == s->fromDay && o->fromTime == s->fromTime;
    };
    // What the open groups among `groups` draw on: stock rows by pharmacy
    // and drug, stays.
    const auto drawnOn = [&](const BatchGroups &b, const QList<qint64> &groups, std::set<std::pair<qint64, qint64>> *rows,
                             QList<qint64> *stays, QList<std::pair<qint64, QVariant>> *drugs, QStringList *categories) {
        for (const qint64 g : groups) {
            if (!open(g))
                continue;
            for (const BatchLine &l : b.lines.value(g)) {
                stays->append(l.stay);
                if (!needsPharmacy(l.kind, l.quantity))
                    continue;
                if (drugs) {
                    drugs->append({l.drug, l.pharmacy});
                    categories->append(l.category);
                }
                if (!l.pharmacy.isNull())
                    rows->insert({l.pharmacy.toLongLong(), l.drug});
            }
        }
    };
    for (;;) {
        if (lines.isEmpty()) {
            call.commitOwnWork();
            return;
        }
        const BatchGroups b = groupsOf(lines);
        QList<qint64> undecided;
        for (const qint64 g : b.order)
            if (!firstLook.contains(g))
                undecided.append(g);
        if (undecided.isEmpty())
            break;
        readOrders(c, distinct(undecided), false, &orders);
        std::set<std::pair<qint64, qint64>> rows;
        QList<qint64> stays;
        QList<std::pair<qint64, QVariant>> drugs;
        QStringList categories;
        drawnOn(b, undecided, &rows, &stays, &drugs, &categories);
        dict.preload(drugs, categories);
        seenStock.readRows(QList<std::pair<qint64, qint64>>(rows.begin(), rows.end()), false);
        seenMoney.insert(availableCents(c, stays, false));
        QList<qint64> toLock;
        for (const qint64 g : std::as_const(undecided)) {
            const Decision d = decide(call, batch, b.lines.value(g), orders.contains(g) ? &orders[g] : nullptr,
                                      spans.contains(g) ? &spans[g] : nullptr, dict, seenStock, seenMoney);
            if (d.kind == Decision::Send)
                toLock.append(g);
            firstLook.insert(g, d);
        }
        if (toLock.isEmpty())
            break;
        toLock = distinct(toLock);
        readOrders(c, toLock, true, &orders);
        locked.unite(QSet<qint64>(toLock.cbegin(), toLock.cend()));
        lines = readBatch(c, batch);
        spans = readSpans(c, batch);
    }

    const BatchGroups b = groupsOf(lines);
    StockView stock(c);
    QHash<qint64, qint64> money;         // cents a stay may still spend
    QHash<qint64, QVariant> departments; // of each stay
    {
        QList<qint64> lockedGroups;
        for (const qint64 g : b.order)
            if (locked.contains(g))
                lockedGroups.append(g);
        std::set<std::pair<qint64, qint64>> rows;
        QList<qint64> stays;
        drawnOn(b, lockedGroups, &rows, &stays, nullptr, nullptr);
        stays = distinct(stays);
        stock.readRows(QList<std::pair<qint64, qint64>>(rows.begin(), rows.end()), true);
        money = availableCents(c, stays, true);
        for (const QList<qint64> &block : idBlocks(stays)) {
            BindList binds;
            Query q(c, QStringLiteral("SELECT ZYID00, DQKS00 FROM ZY_BRXXB0 WHERE ZYID00 IN (%1)")
                           .arg(bindIdList(block, QStringLiteral("Z"), &binds)));
            bindAll(q, binds);
            q.exec();
            while (q.next())
                departments.insert(q.integer(QStringLiteral("ZYID00")), q.value(QStringLiteral("DQKS00")));
        }
    }
    const QDateTime at = c.serverNow();
    const Stamp now{at.toString(QStringLiteral("yyyyMMdd")), at.toString(QStringLiteral("HH:mm:ss"))};

    ConfirmationWrites w;
    for (const qint64 g : b.order) {
        const Decision d = locked.contains(g)
                               ? decide(call, batch, b.lines.value(g), orders.contains(g) ? &orders[g] : nullptr,
                                        spans.contains(g) ? &spans[g] : nullptr, dict, stock, money)
                               : firstLook.value(g);
        switch (d.kind) {
        case Decision::Gone:
            // Its lines leave the batch: nothing of it goes to the pharmacy.
            w.gone.append(g);
            break;
        case Decision::SentElsewhere:
            // Said as such rather than as a shortage.
            for (const BatchLine &l : d.lines) {
                w.marks[QLatin1String(kMarkSentElsewhere)].append(l.line);
                recordAnomaly(w, QLatin1String(kAnomalySentElsewhere), l, ward, d.cutoff, l.quantity, 0, operatorId, now);
            }
            break;
        case Decision::Short:
            for (qsizetype i = 0; i < d.lines.size(); ++i) {
                const BatchLine &l = d.lines.at(i);
                const QString mark = d.shortOfMoney ? QStringLiteral("3") : d.marks.at(i);
                w.marks[mark].append(l.line);
                if (mark == QLatin1String("1") || mark == QLatin1String("2"))
                    recordAnomaly(w, QStringLiteral("0"), l, ward, d.cutoff, l.quantity, 0, operatorId, now);
                else if (mark == QLatin1String(kMarkNoQuantity))
                    recordAnomaly(w, QLatin1String(kAnomalyNoQuantity), l, ward, d.cutoff, l.quantity, 0, operatorId, now);
            }
            if (d.shortOfMoney)
                recordAnomaly(w, QStringLiteral("1"), d.lines.first(), ward, d.cutoff, scaled(double(d.moneyLeft) / 100.0),
                              d.cost, operatorId, now);
            break;
        case Decision::Send: {
            // Its order moves, its requisition lines and execution record
            // are written, its lines and span leave the batch.
            const OrderNow &o = orders[g];
            const Span &s = spans[g];
            const qint64 stay = d.lines.first().stay;
            w.moved.append(g);
            w.gone.append(g);
            for (const BatchLine &l : d.lines) {
                if (!needsPharmacy(l.kind, l.quantity))
                    continue;
                if (!departments.contains(l.stay))
                    departments.insert(l.stay, selectValue(c, QStringLiteral("SELECT DQKS00 FROM ZY_BRXXB0 WHERE ZYID00 = :z"),
                                                           {{QStringLiteral("z"), l.stay}}));
                w.requisitions.push_back({batch,
                                          l.stay,
                                          l.group,
                                          l.line,
                                          l.number,
                                          l.bed,
                                          l.patient,
                                          departments.value(l.stay),
                                          ward,
                                          l.pharmacy,
                                          l.category,
                                          l.drug,
                                          l.name,
                                          l.spec,
                                          unscaled(l.quantity),
                                          l.unit,
                                          unscaled(l.price),
                                          l.doses,
                                          l.doseQuantity,
                                          l.doseUnit,
                                          unscaled(l.factor),
                                          o.frequency,
                                          o.usage,
                                          l.selfCollect,
                                          l.kind,
                                          QStringLiteral("Z"),
                                          QStringLiteral("1"),
                                          QStringLiteral("0"),
                                          QStringLiteral("0"),
                                          now.date,
                                          now.time,
                                          operatorId,
                                          o.doctor});
                // The stock promised, in dose units to 4 places.
                const __int128 doseUnits = (__int128(l.quantity) * l.factor + 5000) / 10000;
                w.promised[{l.pharmacy.toLongLong(), l.drug}] += qint64(doseUnits);
                FeeLine f;
                f.item = dict.classItem(l.category);
                f.name = l.name;
                f.spec = l.spec;
                f.unit = l.unit;
                f.quantity = l.quantity;
                f.price = l.price;
                f.cents = amountCents(l.quantity, l.price);
                w.fees[stay].append(f);
            }
            w.executions.push_back({stay, g, batch, s.fromDayValue, s.fromTimeValue, s.toDayValue, s.toTimeValue, s.times,
                                    QStringLiteral("0")});
            break;
        }
        }
    }

    // The orders move only while nothing else has sent their spans: each
    // extracted-to point (its start, never extracted) must still be where
    // its span in this batch begins. The locks held make that so; the
    // condition stays in the write that it guards, and a row it does not
    // touch undoes the whole run.
    if (!w.moved.isEmpty()) {
        const int moved = execForIds(
            c,
            QStringLiteral("UPDATE BQ_YPYZ00 SET YZZT00 = '2', "
                           "TQRQ00 = (SELECT s.TQRQ00 FROM BQ_ZBTQYZ s WHERE s.ID0000 = :b1 AND s.YZID00 = BQ_YPYZ00.YZID00), "
                           "TQSJ00 = (SELECT s.TQSJ00 FROM BQ_ZBTQYZ s WHERE s.ID0000 = :b2 AND s.YZID00 = BQ_YPYZ00.YZID00) "
                           "WHERE YZID00 IN (%1) AND YZZT00 IN ('1', '2') AND EXISTS (SELECT 1 FROM BQ_ZBTQYZ s "
                           "WHERE s.ID0000 = :b3 AND s.YZID00 = BQ_YPYZ00.YZID00 "
                           "AND COALESCE(s.QSRQ00, '-') = COALESCE(CASE WHEN BQ_YPYZ00.TQRQ00 IS NULL THEN BQ_YPYZ00.QYRQ00 "
                           "ELSE BQ_YPYZ00.TQRQ00 END, '-') "
                           "AND COALESCE(s.QSSJ00, '-') = COALESCE(CASE WHEN BQ_YPYZ00.TQRQ00 IS NULL THEN BQ_YPYZ00.QYSJ00 "
                           "ELSE BQ_YPYZ00.TQSJ00 END, '-'))"),
            w.moved, {{QStringLiteral("b1"), batch}, {QStringLiteral("b2"), batch}, {QStringLiteral("b3"), batch}});
        if (moved != w.moved.size())
            call.refuse(u("提取批次%1的医嘱已被其他工作站修改，请刷新后重试！").arg(batch));
    }
    insertWithIds(c, QStringLiteral("SQ_YF_YZYPSQ_YPQLPC"), QStringLiteral("YF_YZYPSQ"),
                  {QStringLiteral("YPQLPC"), QStringLiteral("TQDJH0"), QStringLiteral("ZYID00"), QStringLiteral("YZID00"),
                   QStringLiteral("YZMXID"), QStringLiteral("ZYH000"), QStringLiteral("CH0000"), QStringLiteral("BRXM00"),
                   QStringLiteral("DQKS00"), QStringLiteral("BQBMBH"), QStringLiteral("YFBMBH"), QStringLiteral("YPDLBH"),
                   QStringLiteral("YPNM00"), QStringLiteral("YPMC00"), QStringLiteral("YPGG00"), QStringLiteral("YPZSL0"),
                   QStringLiteral("QLDW00"), QStringLiteral("LSDJ00"), QStringLiteral("ZYTS00"), QStringLiteral("CSL000"),
                   QStringLiteral("JLDW00"), QStringLiteral("ZHL000"), QStringLiteral("PCMC00"), QStringLiteral("YPYFMC"),
                   QStringLiteral("SFKSLY"), QStringLiteral("YZCLLB"), QStringLiteral("CXBZ00"), QStringLiteral("QLZT00"),
                   QStringLiteral("THBZ00"), QStringLiteral("FYBZ00"), QStringLiteral("SRRQ00"), QStringLiteral("SRSJ00"),
                   QStringLiteral("CZY000"), QStringLiteral("YSGZH0")},
                  std::move(w.requisitions));
    insertWithIds(c, QStringLiteral("SQ_BQ_YZZXJL_ID0000"), QStringLiteral("BQ_YZZXJL"),
                  {QStringLiteral("ID0000"), QStringLiteral("ZYID00"), QStringLiteral("YZID00"), QStringLiteral("TQDJH0"),
                   QStringLiteral("QSRQ00"), QStringLiteral("QSSJ00"), QStringLiteral("JSRQ00"), QStringLiteral("JSSJ00"),
                   QStringLiteral("CS0000"), QStringLiteral("ZT0000")},
                  std::move(w.executions));
    insertWithIds(c, QStringLiteral("SQ_BQ_TQYCJL_ID0000"), QStringLiteral("BQ_TQYCJL"),
                  {QStringLiteral("ID0000"), QStringLiteral("SBLB00"), QStringLiteral("ZYID00"), QStringLiteral("BQH000"),
                   QStringLiteral("TQRQ00"), QStringLiteral("YFBMBH"), QStringLiteral("YPNM00"), QStringLiteral("YPZSL0"),
                   QStringLiteral("QLDW00"), QStringLiteral("FY0000"), QStringLiteral("BGRQ00"), QStringLiteral("BGSJ00"),
                   QStringLiteral("BGR000")},
                  std::move(w.anomalies));
    for (auto it = w.marks.cbegin(); it != w.marks.cend(); ++it)
        execForIds(c, QStringLiteral("UPDATE BQ_YZYPSQ SET SFKCBZ = :m WHERE ID0000 = :id AND YZMXID IN (%1)"), it.value(),
                   {{QStringLiteral("m"), it.key()}, {QStringLiteral("id"), batch}});
    if (!w.gone.isEmpty()) {
        const BindList of{{QStringLiteral("id"), batch}};
        execForIds(c, QStringLiteral("DELETE FROM BQ_YZYPSQ WHERE ID0000 = :id AND YZID00 IN (%1)"), w.gone, of);
        execForIds(c, QStringLiteral("DELETE FROM BQ_ZBTQYZ WHERE ID0000 = :id AND YZID00 IN (%1)"), w.gone, of);
    }
    // The stock promised by the whole run, the rows it drew on a block at a
    // time (0.0 makes the amounts decimals on every back end).
    const QList<std::pair<qint64, qint64>> promisedRows = w.promised.keys();
    constexpr qsizetype kRows = 200;
    for (qsizetype from = 0; from < promisedRows.size(); from += kRows) {
        QString amounts;
        QStringList rows;
        BindList binds;
        for (qsizetype i = from; i < qMin(from + kRows, promisedRows.size()); ++i) {
            const QString n = QString::number(i - from);
            const QString row = QStringLiteral("(YFBMBH = :p%1 AND YPNM00 = :n%1)").arg(n);
            amounts += QStringLiteral(" WHEN %1 THEN :q%2").arg(row, n);
            rows << row;
            binds.append({QStringLiteral("p") + n, promisedRows.at(i).first});
            binds.append({QStringLiteral("n") + n, promisedRows.at(i).second});
            binds.append({QStringLiteral("q") + n, unscaled(w.promised.value(promisedRows.at(i)))});
        }
        Query q(c, QStringLiteral("UPDATE YF_YPKCXX SET YKKCSL = COALESCE(YKKCSL, 0) + CASE%1 ELSE 0.0 END WHERE %2")
                       .arg(amounts, rows.join(QStringLiteral(" OR "))));
        bindAll(q, binds);
        q.exec();
    }
    postFeeBills(c, ward, operatorId, w.fees, at);
    call.commitOwnWork();
}

} // namespace

void registerExtractionProcedures()
{
    ProcedureRegistry::add(QStringLiteral("SP_BQ_YPYZTQ"),
                           {num("PCZY000"), num("PZYID00"), num("PBQH000"), txt("PCLBZ00"), num("PYFLBID"),
                            txt("PYPLBBH"), date("PTQRQ00"), num("PKSH000"), num("PBCTQID", ParamDir::Out)},
                           spBqYpyztq);
    ProcedureRegistry::add(QStringLiteral("SP_BQ_YPYZTQ_XZ"),
                           {num("PCZY000"), num("PZYID00"), num("PBQH000"), date("PTQRQ00"), txt("PYZID00"),
                            num("PBCTQID", ParamDir::Out)},
                           spBqYpyztqXz);
    ProcedureRegistry::add(QStringLiteral("SP_BQ_YPYZTQQR"),
                           {num("PTQID00"), num("PCZY000"), num("PBQH000"), date("PTQRQ00"), txt("PHLFFBR")},
                           spBqYpyztqqr);
    ProcedureRegistry::add(QStringLiteral("SP_BQ_YFQYPD"), {num("PBCTQID")}, spBqYfqypd);
}

} // namespace db
