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
// takes all three before it decides anything, so that the free stock and
// the money it checks are the ones it then spends: two confirmations
// drawing on one stock row or one account take their turns.

//
// The screens issue no commit after these calls, so each commits its own
// work when it opened the transaction itself; called inside an open
// transaction (a discharge run, a re-extraction that deletes the batch it
// replaces) it leaves the commit to that transaction's owner.

#include "database/Query.h"
#include "database/StoredProc.h"
#include "database/procedures/ExtractionRules.h"
#include "database/procedures/ProcedureHelpers.h"
#include "database/procedures/Procedures.h"
#include "platform/Utf8.h"

#include <QDateTime>
#include <QHash>
#include <QMap>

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
        Query q(m_c, QStringLiteral("SELECT K2J000, Z2J000, M2J000, ZYFYDW, MZFYDW, JLDW00, LSJ000, LBBH00 "
                                    "FROM BM_YD0000 WHERE YPNM00 = :n"));
        q.bind(QStringLiteral("n"), drug).exec();
        if (q.next()) {
            const bool outpatient = kind == QLatin1String("2");
            d.found = true;
            d.stockFactor = scaled(q.number(QStringLiteral("K2J000")));
            d.wardFactor = scaled(q.number(QStringLiteral("Z2J000")));
            d.factor = outpatient ? scaled(q.number(QStringLiteral("M2J000"))) : d.wardFactor;
            d.unit = q.text(outpatient ? QStringLiteral("MZFYDW") : QStringLiteral("ZYFYDW"));
            d.doseUnit = q.text(QStringLiteral("JLDW00"));
            d.retail = scaled(q.number(QStringLiteral("LSJ000")));
            d.category = q.text(QStringLiteral("LBBH00")).trimmed();
        }
        m_units.insert(key, d);
        return d;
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

    // Reads the stock rows of the pharmacies and drugs given, locked until
    // the commit, in the order of pharmacy and drug (the lock order above):
    // what this run then promises cannot be promised by another workstation
    // in between, which waits here and then reads what this one left.
    void lock(const QList<std::pair<qint64, qint64>> &sortedRows)
    {
        for (const auto &[pharmacy, drug] : sortedRows)
            read(QVariant(pharmacy), drug, true);
    }

    // '0' enough, '1' short, '2' the pharmacy does not carry the drug.
    QString take(const QVariant &pharmacy, qint64 drug, __int128 needDose, bool commit)
    {
        if (pharmacy.isNull())
            return QStringLiteral("2");
        auto it = read(pharmacy, drug, false);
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

    QHash<QString, Entry>::iterator read(const QVariant &pharmacy, qint64 drug, bool lockRow)
    {
        const QString key = pharmacy.toString() + QLatin1Char('/') + QString::number(drug);
        auto it = m_left.find(key);
        if (it != m_left.end())
            return it;
        // Stock is kept in dose units; YKKCSL of it is promised already.
        Query q(m_c, QStringLiteral("SELECT COALESCE(SJKCSL, 0) - COALESCE(YKKCSL, 0) AS KYSL00, PDXH00 "
                                    "FROM YF_YPKCXX WHERE YFBMBH = :p AND YPNM00 = :n")
                         + (lockRow ? QStringLiteral(" FOR UPDATE") : QString()));
        q.bindAll({{QStringLiteral("p"), pharmacy}, {QStringLiteral("n"), drug}}).exec();
        Entry e;
        if (q.next() && !q.value(QStringLiteral("PDXH00")).isNull()
            && q.text(QStringLiteral("PDXH00")).trimmed() != QLatin1String("0")) {
            e.carried = true;
            e.left = __int128(scaled(q.number(QStringLiteral("KYSL00")))) * 10000;
        }
        return m_left.insert(key, e);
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
    Query line(c, QStringLiteral("INSERT INTO BQ_YZYPSQ (ID0000, YZMXID, YZID00, ZYID00, BQH000, CH0000, BRXM00, ZYH000, "
                                 "YFBMBH, YPLBBH, YPNM00, YPMC00, YPGG00, YPZSL0, QLDW00, ZHL000, LSDJ00, ZYTS00, CSL000, "
                                 "JLDW00, SFKSLY, YZCLLB, SFKCBZ, CZY000) VALUES (:id, :mx, :g, :z, :w, :ch, :xm, :zyh, "
                                 ":yf, :lb, :yp, :mc, :gg, :sl, :dw, :zhl, :dj, :ts, :csl, :jl, :ly, :kind, :kc, :op)"));
    Query group(c, QStringLiteral("INSERT INTO BQ_ZBTQYZ (ID0000, YZID00, ZYID00, QSRQ00, QSSJ00, TQRQ00, TQSJ00, CS0000) "
                                  "VALUES (:id, :g, :z, :qr, :qs, :tr, :ts, :cs)"));
    qint64 lastGroup = -1;
    qint64 times = 1, days = 1;
    int lines = 0;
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
            group.bindAll({{QStringLiteral("id"), batch},
                           {QStringLiteral("g"), g},
                           {QStringLiteral("z"), v.integer(QStringLiteral("ZYID00"))},
                           {QStringLiteral("qr"), extracted ? v.text(QStringLiteral("TQRQ00")) : v.text(QStringLiteral("QYRQ00"))},
                           {QStringLiteral("qs"), extracted ? v.text(QStringLiteral("TQSJ00")) : v.text(QStringLiteral("QYSJ00"))},
                           {QStringLiteral("tr"), ymd(r.cutoff)},
                           {QStringLiteral("ts"), oral ? split.oral : split.other},
                           {QStringLiteral("cs"), times}});
            group.exec();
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
        line.bindAll({{QStringLiteral("id"), batch},
                      {QStringLiteral("mx"), v.integer(QStringLiteral("YZMXID"))},
                      {QStringLiteral("g"), g},
                      {QStringLiteral("z"), v.integer(QStringLiteral("ZYID00"))},
                      {QStringLiteral("w"), r.ward},
                      {QStringLiteral("ch"), v.text(QStringLiteral("RYCWH0"))},
                      {QStringLiteral("xm"), v.text(QStringLiteral("XM0000"))},
                      {QStringLiteral("zyh"), v.text(QStringLiteral("ZYH000"))},
                      {QStringLiteral("yf"), pharmacy},
                      {QStringLiteral("lb"), category},
                      {QStringLiteral("yp"), drug},
                      {QStringLiteral("mc"), v.text(QStringLiteral("YPMC00"))},
                      {QStringLiteral("gg"), v.text(QStringLiteral("YPGG00"))},
                      {QStringLiteral("sl"), unscaled(quantity)},
                      {QStringLiteral("dw"), category == QLatin1String("2") ? d.doseUnit : d.unit},
                      {QStringLiteral("zhl"), unscaled(d.factor)},
                      {QStringLiteral("dj"), unscaled(Dictionary::price(d, d.factor))},
                      {QStringLiteral("ts"), category == QLatin1String("2") ? v.value(QStringLiteral("ZQCYTS")) : QVariant()},
                      {QStringLiteral("csl"), v.value(QStringLiteral("MCSL00"))},
                      {QStringLiteral("jl"), v.text(QStringLiteral("JLDW00"))},
                      {QStringLiteral("ly"), QStringLiteral("Y")},
                      {QStringLiteral("kind"), kind},
                      {QStringLiteral("kc"), mark},
                      {QStringLiteral("op"), r.operatorId}});
        line.exec();
        ++lines;
    }
    return lines > 0 ? batch : 0;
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

void setMark(Connection &c, qint64 batch, qint64 line, const QString &mark)
{
    execSql(c, QStringLiteral("UPDATE BQ_YZYPSQ SET SFKCBZ = :m WHERE ID0000 = :id AND YZMXID = :mx"),
            {{QStringLiteral("m"), mark}, {QStringLiteral("id"), batch}, {QStringLiteral("mx"), line}});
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

void recordAnomaly(Connection &c, const QString &kind, const BatchLine &l, qint64 ward, const QString &cutoff,
                   qint64 quantity, qint64 costCents, const QVariant &operatorId)
{
    const QDateTime now = c.serverNow();
    execSql(c,
            QStringLiteral("INSERT INTO BQ_TQYCJL (ID0000, SBLB00, ZYID00, BQH000, TQRQ00, YFBMBH, YPNM00, YPZSL0, QLDW00, "
                           "FY0000, BGRQ00, BGSJ00, BGR000) VALUES (:id, :k, :z, :w, :t, :yf, :yp, :sl, :dw, :fy, :rq, "
                           ":sj, :op)"),
            {{QStringLiteral("id"), c.nextval(QStringLiteral("SQ_BQ_TQYCJL_ID0000"))},
             {QStringLiteral("k"), kind},
             {QStringLiteral("z"), l.stay},
             {QStringLiteral("w"), ward},
             {QStringLiteral("t"), cutoff},
             {QStringLiteral("yf"), l.pharmacy},
             {QStringLiteral("yp"), l.drug},
             {QStringLiteral("sl"), unscaled(quantity)},
             {QStringLiteral("dw"), l.unit},
             {QStringLiteral("fy"), costCents ? QVariant(double(costCents) / 100.0) : QVariant()},
             {QStringLiteral("rq"), now.toString(QStringLiteral("yyyyMMdd"))},
             {QStringLiteral("sj"), now.toString(QStringLiteral("HH:mm:ss"))},
             {QStringLiteral("op"), operatorId}});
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
    QList<BatchLine> lines = readBatch(c, batch);
    if (lines.isEmpty()) {
        call.commitOwnWork();
        return;
    }
    // Every check below and the write it guards are one step: the batch's
    // orders, then the stock rows it draws on, then the accounts that pay
    // are locked before anything is decided (in the lock order above), and
    // the batch is read again after the orders' locks: on PostgreSQL a read
    // that waited sees another workstation's commit only in a later
    // statement.
    {
        QList<qint64> orderIds;
        for (const BatchLine &l : std::as_const(lines))
            if (orderIds.isEmpty() || orderIds.last() != l.group)
                orderIds.append(l.group);
        std::sort(orderIds.begin(), orderIds.end());
        orderIds.erase(std::unique(orderIds.begin(), orderIds.end()), orderIds.end());
        constexpr qsizetype kChunk = 500;
        for (qsizetype from = 0; from < orderIds.size(); from += kChunk) {
            BindList binds;
            const QString list = bindIdList(orderIds.mid(from, kChunk), QStringLiteral("O"), &binds);
            Query lock(c, QStringLiteral("SELECT YZID00 FROM BQ_YPYZ00 WHERE YZID00 IN (%1) ORDER BY YZID00 FOR UPDATE")
                              .arg(list));
            bindAll(lock, binds);
            lock.exec();
        }
        lines = readBatch(c, batch);
        if (lines.isEmpty()) {
            call.commitOwnWork();
            return;
        }
    }

    // The groups in batch order, each with its lines.
    QList<qint64> order;
    QHash<qint64, QList<BatchLine>> groups;
    for (const BatchLine &l : lines) {
        if (!groups.contains(l.group))
            order.append(l.group);
        groups[l.group].append(l);
    }

    Dictionary dict(c);
    StockView stock(c);
    QHash<qint64, qint64> money;     // cents a stay may still spend
    QMap<qint64, QList<FeeLine>> fees; // by stay, in stay order
    {
        std::set<std::pair<qint64, qint64>> stockRows;
        std::set<qint64> stays;
        for (const BatchLine &l : std::as_const(lines)) {
            stays.insert(l.stay);
            if (needsPharmacy(l.kind, l.quantity) && !l.pharmacy.isNull())
                stockRows.insert({l.pharmacy.toLongLong(), l.drug});
        }
        stock.lock(QList<std::pair<qint64, qint64>>(stockRows.begin(), stockRows.end()));
        for (const qint64 stay : stays)
            money.insert(stay, availableCents(c, stay));
    }
    const QDateTime now = c.serverNow();
    const QString today = now.toString(QStringLiteral("yyyyMMdd"));
    const QString time = now.toString(QStringLiteral("HH:mm:ss"));

    Query span(c, QStringLiteral("SELECT QSRQ00, QSSJ00, TQRQ00, TQSJ00, CS0000 FROM BQ_ZBTQYZ WHERE ID0000 = :id AND YZID00 = :g"));
    Query order0(c, QStringLiteral("SELECT YZZT00, KZYS00, PCMC00, YPYFMC, CASE WHEN TQRQ00 IS NULL THEN QYRQ00 ELSE TQRQ00 END "
                                   "AS FROMDAY, CASE WHEN TQRQ00 IS NULL THEN QYSJ00 ELSE TQSJ00 END AS FROMTIME "
                                   "FROM BQ_YPYZ00 WHERE YZID00 = :g"));
    Query requisition(c, QStringLiteral(
                             "INSERT INTO YF_YZYPSQ (YPQLPC, TQDJH0, ZYID00, YZID00, YZMXID, ZYH000, CH0000, BRXM00, DQKS00, "
                             "BQBMBH, YFBMBH, YPDLBH, YPNM00, YPMC00, YPGG00, YPZSL0, QLDW00, LSDJ00, ZYTS00, CSL000, JLDW00, "
                             "ZHL000, PCMC00, YPYFMC, SFKSLY, YZCLLB, CXBZ00, QLZT00, THBZ00, FYBZ00, SRRQ00, SRSJ00, CZY000, "
                             "YSGZH0) VALUES (:pc, :tq, :z, :g, :mx, :zyh, :ch, :xm, :ks, :w, :yf, :lb, :yp, :mc, :gg, "
                             ":sl, :dw, :dj, :ts, :csl, :jl, :zhl, :pcmc, :yfmc, :ly, :kind, 'Z', '1', '0', '0', :rq, :sj, "
                             ":op, :ys)"));
    QHash<qint64, QVariant> departments; // of each stay

    // The stock promised by the whole run, by pharmacy and drug, written
    // at the end in that order (see the lock order above).
    QMap<std::pair<qint64, qint64>, qint64> promised;
    const auto sentElsewhere = [&](const QList<BatchLine> &groupLines, const QString &cutoff) {
        for (const BatchLine &l : groupLines) {
            setMark(c, batch, l.line, QLatin1String(kMarkSentElsewhere));
            recordAnomaly(c, QLatin1String(kAnomalySentElsewhere), l, ward, cutoff, l.quantity, 0, operatorId);
        }
    };
    for (const qint64 g : order) {
        const QList<BatchLine> &groupLines = groups[g];
        const qint64 stay = groupLines.first().stay;
        order0.bind(QStringLiteral("g"), g).exec();
        const bool present = order0.next();
        const QString state = present ? order0.text(QStringLiteral("YZZT00")).trimmed() : QString();
        if (state != QLatin1String("1") && state != QLatin1String("2")) {
            // Stopped, cancelled or paused since the extraction: nothing of
            // it goes to the pharmacy; its lines leave the batch.
            execSql(c, QStringLiteral("DELETE FROM BQ_YZYPSQ WHERE ID0000 = :id AND YZID00 = :g"),
                    {{QStringLiteral("id"), batch}, {QStringLiteral("g"), g}});
            execSql(c, QStringLiteral("DELETE FROM BQ_ZBTQYZ WHERE ID0000 = :id AND YZID00 = :g"),
                    {{QStringLiteral("id"), batch}, {QStringLiteral("g"), g}});
            continue;
        }
        const QVariant doctor = order0.value(QStringLiteral("KZYS00"));
        const QString frequencyName = order0.text(QStringLiteral("PCMC00"));
        const QString usageName = order0.text(QStringLiteral("YPYFMC"));
        span.bindAll({{QStringLiteral("id"), batch}, {QStringLiteral("g"), g}}).exec();
        if (!span.next())
            call.refuse(u("提取批次%1缺少医嘱%2的提取记录！").arg(batch).arg(g));
        // Sent by another batch since this one was staged: said as such
        // rather than as a shortage (the UPDATE below is what guards).
        if (order0.text(QStringLiteral("FROMDAY")) != span.text(QStringLiteral("QSRQ00"))
            || order0.text(QStringLiteral("FROMTIME")) != span.text(QStringLiteral("QSSJ00"))) {
            sentElsewhere(groupLines, span.text(QStringLiteral("TQRQ00")));
            continue;
        }

        // Stock first: a line that cannot be supplied keeps its group back.
        // So does a line the pharmacy should supply that asks for nothing:
        // sent, its order would move on with no requisition line at all.
        QList<QString> marks;
        bool shortOfStock = false;
        qint64 cost = 0;
        for (const BatchLine &l : groupLines) {
            QString mark = QStringLiteral("0");
            if (isSuppliedKind(l.kind) && l.quantity <= 0) {
                mark = QLatin1String(kMarkNoQuantity);
            } else if (needsPharmacy(l.kind, l.quantity)) {
                const DrugUnits d = dict.units(l.drug, l.pharmacy);
                mark = d.found ? stock.take(l.pharmacy, l.drug, __int128(l.quantity) * l.factor, false)
                               : QStringLiteral("2");
                cost += amountCents(l.quantity, l.price);
            }
            shortOfStock = shortOfStock || mark != QLatin1String("0");
            marks.append(mark);
        }
        if (!money.contains(stay))
            money.insert(stay, availableCents(c, stay));
        const bool shortOfMoney = !shortOfStock && cost > 0 && cost > money.value(stay);
        if (shortOfStock || shortOfMoney) {
            for (int i = 0; i < groupLines.size(); ++i) {
                const BatchLine &l = groupLines.at(i);
                const QString mark = shortOfMoney ? QStringLiteral("3") : marks.at(i);
                setMark(c, batch, l.line, mark);
                if (mark == QLatin1String("1") || mark == QLatin1String("2"))
                    recordAnomaly(c, QStringLiteral("0"), l, ward, span.text(QStringLiteral("TQRQ00")), l.quantity, 0,
                                  operatorId);
                else if (mark == QLatin1String(kMarkNoQuantity))
                    recordAnomaly(c, QLatin1String(kAnomalyNoQuantity), l, ward, span.text(QStringLiteral("TQRQ00")),
                                  l.quantity, 0, operatorId);
            }
            if (shortOfMoney)
                recordAnomaly(c, QStringLiteral("1"), groupLines.first(), ward, span.text(QStringLiteral("TQRQ00")),
                              scaled(double(money.value(stay)) / 100.0), cost, operatorId);
            continue;
        }

        // The order moves first, and only while nothing else has sent this
        // span: its extracted-to point (its start, never extracted) must
        // still be where the span begins. A state it left since the
        // extraction was dealt with above.
        const int moved = execSql(c,
                                  QStringLiteral("UPDATE BQ_YPYZ00 SET YZZT00 = '2', TQRQ00 = :d, TQSJ00 = :t "
                                                 "WHERE YZID00 = :g AND YZZT00 IN ('1', '2') "
                                                 "AND COALESCE(CASE WHEN TQRQ00 IS NULL THEN QYRQ00 ELSE TQRQ00 END, '-') = COALESCE(:qr, '-') "
                                                 "AND COALESCE(CASE WHEN TQRQ00 IS NULL THEN QYSJ00 ELSE TQSJ00 END, '-') = COALESCE(:qs, '-')"),
                                  {{QStringLiteral("d"), span.text(QStringLiteral("TQRQ00"))},
                                   {QStringLiteral("t"), span.text(QStringLiteral("TQSJ00"))},
                                   {QStringLiteral("g"), g},
                                   {QStringLiteral("qr"), span.text(QStringLiteral("QSRQ00"))},
                                   {QStringLiteral("qs"), span.text(QStringLiteral("QSSJ00"))}});
        if (moved != 1) {
            sentElsewhere(groupLines, span.text(QStringLiteral("TQRQ00")));
            continue;
        }

        // Send the group.
        money[stay] -= cost;
        for (const BatchLine &l : groupLines) {
            if (!needsPharmacy(l.kind, l.quantity))
                continue;
            const DrugUnits d = dict.units(l.drug, l.pharmacy);
            stock.take(l.pharmacy, l.drug, __int128(l.quantity) * l.factor, true);
            const qint64 pc = c.nextval(QStringLiteral("SQ_YF_YZYPSQ_YPQLPC"));
            if (!departments.contains(l.stay))
                departments.insert(l.stay, selectValue(c, QStringLiteral("SELECT DQKS00 FROM ZY_BRXXB0 WHERE ZYID00 = :z"),
                                                       {{QStringLiteral("z"), l.stay}}));
            requisition.bindAll({{QStringLiteral("pc"), pc},
                                 {QStringLiteral("ks"), departments.value(l.stay)},
                                 {QStringLiteral("tq"), batch},
                                 {QStringLiteral("z"), l.stay},
                                 {QStringLiteral("g"), l.group},
                                 {QStringLiteral("mx"), l.line},
                                 {QStringLiteral("zyh"), l.number},
                                 {QStringLiteral("ch"), l.bed},
                                 {QStringLiteral("xm"), l.patient},
                                 {QStringLiteral("w"), ward},
                                 {QStringLiteral("yf"), l.pharmacy},
                                 {QStringLiteral("lb"), l.category},
                                 {QStringLiteral("yp"), l.drug},
                                 {QStringLiteral("mc"), l.name},
                                 {QStringLiteral("gg"), l.spec},
                                 {QStringLiteral("sl"), unscaled(l.quantity)},
                                 {QStringLiteral("dw"), l.unit},
                                 {QStringLiteral("dj"), unscaled(l.price)},
                                 {QStringLiteral("ts"), l.doses},
                                 {QStringLiteral("csl"), l.doseQuantity},
                                 {QStringLiteral("jl"), l.doseUnit},
                                 {QStringLiteral("zhl"), unscaled(l.factor)},
                                 {QStringLiteral("pcmc"), frequencyName},
                                 {QStringLiteral("yfmc"), usageName},
                                 {QStringLiteral("ly"), l.selfCollect},
                                 {QStringLiteral("kind"), l.kind},
                                 {QStringLiteral("rq"), today},
                                 {QStringLiteral("sj"), time},
                                 {QStringLiteral("op"), operatorId},
                                 {QStringLiteral("ys"), doctor}});
            requisition.exec();
            // The stock promised, in dose units to 4 places.
            const __int128 doseUnits = (__int128(l.quantity) * l.factor + 5000) / 10000;
            promised[{l.pharmacy.toLongLong(), l.drug}] += qint64(doseUnits);
            FeeLine f;
            f.item = dict.classItem(l.category);
            f.name = l.name;
            f.spec = l.spec;
            f.unit = l.unit;
            f.quantity = l.quantity;
            f.price = l.price;
            f.cents = amountCents(l.quantity, l.price);
            fees[stay].append(f);
        }
        execSql(c,
                QStringLiteral("INSERT INTO BQ_YZZXJL (ID0000, ZYID00, YZID00, TQDJH0, QSRQ00, QSSJ00, JSRQ00, JSSJ00, CS0000, "
                               "ZT0000) VALUES (:id, :z, :g, :tq, :qr, :qs, :jr, :js, :cs, '0')"),
                {{QStringLiteral("id"), c.nextval(QStringLiteral("SQ_BQ_YZZXJL_ID0000"))},
                 {QStringLiteral("z"), stay},
                 {QStringLiteral("g"), g},
                 {QStringLiteral("tq"), batch},
                 {QStringLiteral("qr"), span.value(QStringLiteral("QSRQ00"))},
                 {QStringLiteral("qs"), span.value(QStringLiteral("QSSJ00"))},
                 {QStringLiteral("jr"), span.value(QStringLiteral("TQRQ00"))},
                 {QStringLiteral("js"), span.value(QStringLiteral("TQSJ00"))},
                 {QStringLiteral("cs"), span.value(QStringLiteral("CS0000"))}});
        execSql(c, QStringLiteral("DELETE FROM BQ_YZYPSQ WHERE ID0000 = :id AND YZID00 = :g"),
                {{QStringLiteral("id"), batch}, {QStringLiteral("g"), g}});
        execSql(c, QStringLiteral("DELETE FROM BQ_ZBTQYZ WHERE ID0000 = :id AND YZID00 = :g"),
                {{QStringLiteral("id"), batch}, {QStringLiteral("g"), g}});
    }
    for (auto it = promised.cbegin(); it != promised.cend(); ++it)
        execSql(c, QStringLiteral("UPDATE YF_YPKCXX SET YKKCSL = COALESCE(YKKCSL, 0) + :q WHERE YFBMBH = :p AND YPNM00 = :n"),
                {{QStringLiteral("q"), unscaled(it.value())}, {QStringLiteral("p"), it.key().first},
                 {QStringLiteral("n"), it.key().second}});
    for (auto it = fees.cbegin(); it != fees.cend(); ++it)
        postFeeBill(c, it.key(), ward, operatorId, it.value());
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
