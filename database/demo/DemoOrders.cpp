/*
 * Writes demo ward orders: the fee rules, then for each in-ward patient either a showcase of every
 * order state or, in the first ward, a year of history. fillDemoOrders loads the dictionaries once
 * and hands them to one OrderWriter. Every order goes through OrderWriter::write, which writes the
 * shared columns and then the group and line rows or the non-drug row. It also writes an
 * extraction record for extracted drug orders and the extra fees the loaded rules give. The rules
 * are inserted before the dictionaries load, because load reads BQ_FJFYGZ once and nothing rereads
 * it.
 */
#include "database/demo/DemoOrders.h"

#include "database/Query.h"
#include "platform/Utf8.h"

#include <QDate>
#include <QHash>
#include <QMultiHash>
#include <QStringList>
#include <QTime>
#include <QVariant>

namespace db::demo {

namespace {

using platform::u;
// An invalid date gives a null QVariant and ymd is not called, so stop or execution columns of
// orders without that date are written as NULL.
QVariant dateOrNull(const QDate &d) { return d.isValid() ? QVariant(ymd(d)) : QVariant(); }

// One prepared statement per table; a row names the values of its columns,
// the others are inserted as NULL.
class NamedInserter {
public:
    // The column list is split on commas and trimmed, so spaces and a trailing comma do no harm.
    // Each column becomes a parameter of the same name: "ID0000,YZID00" gives "INSERT INTO t
    // (ID0000,YZID00) VALUES (:ID0000,:YZID00)".
    NamedInserter(Connection &c, const char *table, const char *columns) : m_q(c)
    {
        m_columns = QString::fromLatin1(columns).split(QLatin1Char(','), Qt::SkipEmptyParts);
        QStringList params;
        for (QString &col : m_columns) {
            col = col.trimmed();
            params << QLatin1Char(':') + col;
        }
        m_sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                    .arg(QLatin1String(table), m_columns.join(QLatin1Char(',')), params.join(QLatin1Char(',')));
    }
    // Only the constructor's columns are looked up. A key with another spelling is ignored, and
    // its column gets NULL. The statement is prepared again on every call before binding.
    void row(const QHash<QString, QVariant> &values)
    {
        m_q.prepare(m_sql);
        for (const QString &col : m_columns)
            m_q.bind(col, values.value(col));
        m_q.exec();
    }

private:
    Query m_q;
    QStringList m_columns;
    QString m_sql;
};

// The dictionary rows the orders name, read once.
struct DrugRow {
    QString name, spec, category, doseUnit, wardUnit;
};
struct ItemRow {
    QString name, unit;
    QVariant category;
};
// One BQ_FJFYGZ rule: the charge item, its count (per administration, or per order for skin tests
// as writeFees uses it) and the BQSFBZ flag as read.
struct FeeRule {
    qint64 item;
    double count;
    QString ward;
};

// Caches of the dictionary tables keyed by id. load must run once, after the dictionaries and fee
// rules exist, since nothing refreshes them.
struct Dictionaries {
    QHash<int, DrugRow> drugs;
    QHash<int, ItemRow> items;
    QHash<int, QString> frequencyNames;
    QHash<int, int> frequencyTimes;
    QHash<QString, QString> usages, skinTests;
    QHash<qint64, QVariant> prices;
    QMultiHash<QString, FeeRule> rules; // cause + "/" + code

    void load(Connection &c)
    {
        Query q(c, QStringLiteral("SELECT YPNM00, YPMC00, YPGG00, LBBH00, JLDW00, ZYFYDW FROM BM_YD0000"));
        q.exec();
        while (q.next())
            drugs.insert(int(q.integer(QStringLiteral("YPNM00"))),
                         {q.text(QStringLiteral("YPMC00")), q.text(QStringLiteral("YPGG00")), q.text(QStringLiteral("LBBH00")),
                          q.text(QStringLiteral("JLDW00")), q.text(QStringLiteral("ZYFYDW"))});
        // Only items with LBBZ00 '1' are loaded. An order naming any other item finds no ItemRow
        // and writes an empty name, unit and category.
        q.prepare(QStringLiteral("SELECT ZLXMID, ZLXMJC, DW0000, LBBH00 FROM BM_ZLZD00 WHERE LBBZ00 = '1'"));
        q.exec();
        while (q.next())
            items.insert(int(q.integer(QStringLiteral("ZLXMID"))),
                         {q.text(QStringLiteral("ZLXMJC")), q.text(QStringLiteral("DW0000")), q.value(QStringLiteral("LBBH00"))});
        q.prepare(QStringLiteral("SELECT PCID00, PCMC00, ZQCS00 FROM BM_PC0000"));
        q.exec();
        while (q.next()) {
            const int id = int(q.integer(QStringLiteral("PCID00")));
            frequencyNames.insert(id, q.text(QStringLiteral("PCMC00")));
            // A frequency whose ZQCS00 is zero or NULL counts as 1, so the products in writeRecord
            // and writeFees never fall to 0.
            frequencyTimes.insert(id, qMax(1, int(q.integer(QStringLiteral("ZQCS00")))));
        }
        q.prepare(QStringLiteral("SELECT YFID00, YPYFMC FROM BM_YPYF00"));
        q.exec();
        while (q.next())
            usages.insert(q.text(QStringLiteral("YFID00")).trimmed(), q.text(QStringLiteral("YPYFMC")));
        q.prepare(QStringLiteral("SELECT PSID00, PSMC00 FROM BM_PS0000"));
        q.exec();
        while (q.next())
            skinTests.insert(q.text(QStringLiteral("PSID00")).trimmed(), q.text(QStringLiteral("PSMC00")));
        q.prepare(QStringLiteral("SELECT SFXMID, SFJE00 FROM BM_YYSFXM"));
        q.exec();
        while (q.next())
            prices.insert(q.integer(QStringLiteral("SFXMID")), q.value(QStringLiteral("SFJE00")));
        q.prepare(QStringLiteral("SELECT CSLY00, GZDM00, SFXMID, CS0000, BQSFBZ FROM BQ_FJFYGZ WHERE YXBZ00 = 'Y' ORDER BY GZID00"));
        q.exec();
        // The key joins the trimmed cause and code with '/', so cause "0" and code "2" give "0/2".
        // Rules arrive in GZID00 order, and several may share one key.
        while (q.next())
            rules.insert(q.text(QStringLiteral("CSLY00")).trimmed() + QLatin1Char('/') + q.text(QStringLiteral("GZDM00")).trimmed(),
                         {q.integer(QStringLiteral("SFXMID")), q.number(QStringLiteral("CS0000")),
                          q.text(QStringLiteral("BQSFBZ")).trimmed()});
    }
};

struct Patient {
    qint64 stay = 0, ward = 0;
    QDate admitted;
    QTime admittedAt;
    qint64 doctor = 0;
    // The nurse enters and pauses orders, and the checker checks them; both are taken from the
    // ward's '01' group members in inWardPatients.
    qint64 nurse = 0, checker = 0;
    QString nurseName, checkerName;
    int index = 0; // among the in-ward patients of the ward
    QStringList babies;
};

// One drug of an order: its dose, the fetch amount (0 unless given), an optional skin-test id and
// result, and a usage note. The defaults let orders write two-value lines such as {Saline, 100}.
struct Line {
    int drug;
    double dose;
    double fetch = 0;
    QString skinTest = {};
    QString skinResult = {};
    QString detailUsage = {};
};

// One order and what has happened to it.
struct Order {
    bool drug = true;
    QString category = QStringLiteral("0"); // drug category
    QString term = QStringLiteral("0");
    QDate start;
    QTime at;
    int frequency = 0;
    QString usage, instruction;
    int days = 1, doses = 1, decoctions = 0;
    QString narcotic = QStringLiteral("0");
    int disease = 0;
    QList<Line> lines;
    int item = 0;         // non-drug
    double quantity = 1;  // non-drug
    QString kind = u("正常");
    QString fetchMode = QStringLiteral("1");
    QString baby, remark;

    // The writer adds check columns to any state other than "0". It treats "3" and "4" as stopped
    // for records and fees, gives "4" a record state of "2", and adds pause columns only for "5".
    QString state = QStringLiteral("0");
    QDate extractedTo, executed;
    QDate stop; // stop, cancel or planned stop
    QTime stopAt;
    bool confirmed = false;
    QDate pausedOn;
};

// Keeps five insert statements for its whole life: drug groups, their lines, non-drug orders,
// extra fees and extraction records. The Dictionaries it holds by reference must outlive it.
class OrderWriter {
public:
    OrderWriter(Connection &c, const Dictionaries &d)
        : m_c(c), m_d(d),
          m_groups(c, "BQ_YPYZ00",
                   "YZID00,ZYID00,BQH000,YEXM00,YPLBBH,DMBZ00,CLBZ00,YZZT00,YZCLLB,PXSJ00,KZYS00,LRRXM0,LRRQ00,LRSJ00,"
                   "QYRQ00,QYSJ00,ZQS000,ZQCYTS,JYCS00,PCID00,PCMC00,YFID00,YPYFMC,YYZF00,BZID00,BZ0000,HDR000,HDRXM0,"
                   "HDRQ00,HDSJ00,TQRQ00,TQSJ00,ZXRQ00,TZYS00,TZRXM0,TZRQ00,TZSJ00,TZHDXM,ZTQZT0,ZTRQ00,ZTSJ00,ZTCZY0"),
          m_lines(c, "BQ_YPYZMX",
                  "YZMXID,YZID00,YPNM00,YPMC00,YPGG00,YPLBBH,SFDZGG,PSID00,PSMC00,PSTGBZ,MCSL00,JLDW00,LYL000,ZYFYDW,"
                  "XMYFMC,TQFS00,YZCLLB,BZ0000"),
          m_nonDrug(c, "BQ_YJYZ00",
                    "YZMXID,ZYID00,BQH000,YEXM00,YZLB00,CLBZ00,YZZT00,YZCLLB,TQFS00,PXSJ00,ZLXMID,ZLXMJC,DW0000,ZXKS00,"
                    "KZYS00,LRRXM0,LRRQ00,LRSJ00,QYRQ00,QYSJ00,TS0000,TSDW00,PCID00,PCMC00,MCSL00,BZ0000,HDR000,HDRXM0,"
                    "HDRQ00,HDSJ00,TQRQ00,TQSJ00,ZXRQ00,TZYS00,TZRXM0,TZRQ00,TZSJ00,TZHDXM,ZTQZT0,ZTRQ00,ZTSJ00,ZTCZY0"),
          m_fees(c, "BQ_FJZXXM",
                 "ID0000,YZID00,ZYID00,CSLY00,SFXMID,SFJE00,CS0000,ZCS000,BQSFBZ,ZDBZ00,LRRQ00,LRSJ00,LRCZY0,TZRQ00,"
                 "TZSJ00,TZCZY0"),
          m_records(c, "BQ_YZZXJL",
                    "ID0000,ZYID00,YZID00,TQDJH0,QSRQ00,QSSJ00,JSRQ00,JSSJ00,CS0000,ZT0000,ZXRQ00,ZXSJ00,ZXCZY0")
    {
    }

    // Order ids and drug line ids are drawn from the same SQ_BQ_YZID00 sequence; the order id is
    // returned.
    qint64 write(const Patient &p, const Order &o)
    {
        const qint64 id = m_c.nextval(QStringLiteral("SQ_BQ_YZID00"));
        QHash<QString, QVariant> v = common(p, o);
        if (o.drug) {
            v.insert(QStringLiteral("YZID00"), id);
            v.insert(QStringLiteral("YPLBBH"), o.category);
            v.insert(QStringLiteral("DMBZ00"), o.narcotic);
            v.insert(QStringLiteral("YZCLLB"), o.kind);
            v.insert(QStringLiteral("ZQS000"), o.days);
            v.insert(QStringLiteral("ZQCYTS"), o.doses);
            v.insert(QStringLiteral("JYCS00"), o.decoctions);
            v.insert(QStringLiteral("YFID00"), o.usage);
            v.insert(QStringLiteral("YPYFMC"), m_d.usages.value(o.usage));
            v.insert(QStringLiteral("YYZF00"), o.instruction);
            v.insert(QStringLiteral("BZID00"), o.disease);
            m_groups.row(v);
            for (const Line &l : o.lines) {
                // A drug missing from the dictionary yields an empty DrugRow, so its name, spec,
                // category and units are written empty.
                const DrugRow &drug = m_d.drugs[l.drug];
                m_lines.row({{QStringLiteral("YZMXID"), m_c.nextval(QStringLiteral("SQ_BQ_YZID00"))},
                             {QStringLiteral("YZID00"), id},
                             {QStringLiteral("YPNM00"), l.drug},
                             {QStringLiteral("YPMC00"), drug.name},
                             {QStringLiteral("YPGG00"), drug.spec},
                             {QStringLiteral("YPLBBH"), drug.category},
                             {QStringLiteral("SFDZGG"), QStringLiteral("0")},
                             {QStringLiteral("PSID00"), l.skinTest},
                             {QStringLiteral("PSMC00"), l.skinTest.isEmpty() ? QVariant() : QVariant(m_d.skinTests.value(l.skinTest))},
                             {QStringLiteral("PSTGBZ"), l.skinResult},
                             {QStringLiteral("MCSL00"), l.dose},
                             {QStringLiteral("JLDW00"), drug.doseUnit},
                             {QStringLiteral("LYL000"), l.fetch},
                             {QStringLiteral("ZYFYDW"), drug.wardUnit},
                             {QStringLiteral("XMYFMC"), l.detailUsage},
                             {QStringLiteral("TQFS00"), o.fetchMode},
                             {QStringLiteral("YZCLLB"), o.kind}});
            }
            // Only drug orders get an extraction record; a non-drug order gets none even when
            // extractedTo is set.
            if (o.extractedTo.isValid())
                writeRecord(p, o, id);
        } else {
            const ItemRow &item = m_d.items[o.item];
            v.insert(QStringLiteral("YZMXID"), id);
            v.insert(QStringLiteral("YZLB00"), item.category);
            v.insert(QStringLiteral("YZCLLB"), o.kind);
            v.insert(QStringLiteral("TQFS00"), o.fetchMode);
            v.insert(QStringLiteral("ZLXMID"), o.item);
            v.insert(QStringLiteral("ZLXMJC"), item.name);
            v.insert(QStringLiteral("DW0000"), item.unit);
            v.insert(QStringLiteral("ZXKS00"), p.ward);
            // TS0000 carries the days only for a short-term ("1") order and is 0 otherwise; the
            // executing department ZXKS00 is the patient's ward.
            v.insert(QStringLiteral("TS0000"), o.term == QLatin1String("1") ? o.days : 0);
            v.insert(QStringLiteral("TSDW00"), u("天"));
            v.insert(QStringLiteral("MCSL00"), o.quantity);
            m_nonDrug.row(v);
        }
        writeFees(p, o, id);
        return id;
    }

private:
    // Builds the columns both order tables share. The check, extraction, execution, stop and pause
    // columns are added only when the order's state or dates call for them.
    QHash<QString, QVariant> common(const Patient &p, const Order &o) const
    {
        QHash<QString, QVariant> v{
            {QStringLiteral("ZYID00"), p.stay},
            {QStringLiteral("BQH000"), p.ward},
            {QStringLiteral("YEXM00"), o.baby},
            {QStringLiteral("CLBZ00"), o.term},
            {QStringLiteral("YZZT00"), o.state},
            {QStringLiteral("PXSJ00"), hms(o.at)},
            {QStringLiteral("KZYS00"), p.doctor},
            {QStringLiteral("LRRXM0"), p.nurseName},
            {QStringLiteral("LRRQ00"), ymd(o.start)},
            {QStringLiteral("LRSJ00"), hms(o.at)},
            {QStringLiteral("QYRQ00"), ymd(o.start)},
            {QStringLiteral("QYSJ00"), hms(o.at)},
            {QStringLiteral("PCID00"), o.frequency},
            {QStringLiteral("PCMC00"), o.frequency ? QVariant(m_d.frequencyNames.value(o.frequency)) : QVariant()},
            {QStringLiteral("BZ0000"), o.remark},
        };
        if (o.state != QLatin1String("0")) {
            v.insert(QStringLiteral("HDR000"), p.checker);
            v.insert(QStringLiteral("HDRXM0"), p.checkerName);
            v.insert(QStringLiteral("HDRQ00"), ymd(o.start));
            // The check is stamped on the start day ten minutes after the order time, so an 08:00
            // order is checked at 08:10:00.
            v.insert(QStringLiteral("HDSJ00"), hms(o.at.addSecs(600)));
        }
        // An extracted order is marked as extracted through the last second of extractedTo.
        if (o.extractedTo.isValid()) {
            v.insert(QStringLiteral("TQRQ00"), ymd(o.extractedTo));
            v.insert(QStringLiteral("TQSJ00"), QStringLiteral("23:59:59"));
        }
        v.insert(QStringLiteral("ZXRQ00"), dateOrNull(o.executed));
        if (o.stop.isValid()) {
            v.insert(QStringLiteral("TZYS00"), p.doctor);
            v.insert(QStringLiteral("TZRXM0"), p.nurseName);
            v.insert(QStringLiteral("TZRQ00"), ymd(o.stop));
            v.insert(QStringLiteral("TZSJ00"), hms(o.stopAt));
            // The stop's checker name is written only for a confirmed stop; otherwise TZHDXM is
            // NULL.
            v.insert(QStringLiteral("TZHDXM"), o.confirmed ? QVariant(p.checkerName) : QVariant());
        }
        if (o.state == QLatin1String("5")) {
            // A paused order records whether it had been extracted: "2" with a valid extractedTo
            // and "1" without. The pause is stamped 08:00:00 on pausedOn by the entering nurse.
            v.insert(QStringLiteral("ZTQZT0"), o.extractedTo.isValid() ? QStringLiteral("2") : QStringLiteral("1"));
            v.insert(QStringLiteral("ZTRQ00"), ymd(o.pausedOn));
            v.insert(QStringLiteral("ZTSJ00"), QStringLiteral("08:00:00"));
            v.insert(QStringLiteral("ZTCZY0"), p.nurse);
        }
        return v;
    }

    // One extraction of the order, from its start to where it was
    // extracted (or stopped), with its execution.
    void writeRecord(const Patient &p, const Order &o, qint64 id)
    {
        const bool stopped = o.state == QLatin1String("3") || o.state == QLatin1String("4");
        // A stopped or cancelled order ("3" or "4") that stopped before its extraction end has its
        // record end on the stop day; every other order ends at extractedTo. A stop yesterday with
        // extractedTo today therefore ends yesterday.
        const QDate end = stopped && o.stop < o.extractedTo ? o.stop : o.extractedTo;
        // The record state is "2" for a cancelled order, "1" for an executed one and "0"
        // otherwise. Only "1" carries an execution date, the time 10:00:00 and the nurse.
        QString state = QStringLiteral("0");
        if (o.state == QLatin1String("4"))
            state = QStringLiteral("2");
        else if (o.executed.isValid())
            state = QStringLiteral("1");
        const int times = o.frequency ? m_d.frequencyTimes.value(o.frequency, 1) : 1;
        // Days are counted inclusively and never below 1, so a start three days before the end
        // gives 4. CS0000 is times × days for a long-term order and just times for a short-term
        // one: a frequency with ZQCS00 2 over 4 days gives 8.
        const int days = qMax<qint64>(1, o.start.daysTo(end) + 1);
        // TQDJH0 is the start day's number times 100 plus the ward number mod 100, so ward 202
        // adds 2 and the number ends in 02.
        m_records.row({{QStringLiteral("ID0000"), m_c.nextval(QStringLiteral("SQ_BQ_YZZXJL_ID0000"))},
                       {QStringLiteral("ZYID00"), p.stay},
                       {QStringLiteral("YZID00"), id},
                       {QStringLiteral("TQDJH0"), ymd(o.start).toLongLong() * 100 + (p.ward % 100)},
                       {QStringLiteral("QSRQ00"), ymd(o.start)},
                       {QStringLiteral("QSSJ00"), hms(o.at)},
                       {QStringLiteral("JSRQ00"), ymd(end)},
                       {QStringLiteral("JSSJ00"), stopped && end == o.stop ? hms(o.stopAt) : QStringLiteral("23:59:59")},
                       {QStringLiteral("CS0000"), times * (o.term == QLatin1String("1") ? 1 : days)},
                       {QStringLiteral("ZT0000"), state},
                       {QStringLiteral("ZXRQ00"), state == QLatin1String("1") ? dateOrNull(o.executed) : QVariant()},
                       {QStringLiteral("ZXSJ00"), state == QLatin1String("1") ? QVariant(QStringLiteral("10:00:00")) : QVariant()},
                       {QStringLiteral("ZXCZY0"), state == QLatin1String("1") ? QVariant(p.nurse) : QVariant()}});
    }

    // The fees the rules give (as SP_BQ_YPFJFY and SP_BQ_YJFJFY make them),
    // entered with the order and stopped with it.
    void writeFees(const Patient &p, const Order &o, qint64 id)
    {
        // Administrations are the frequency's count, times the days (at least 1) for a short-term
        // order and times 1 for a long-term one. A short-term order with a frequency of ZQCS00 2
        // over 3 days gives 6.
        const double administrations = (o.frequency ? m_d.frequencyTimes.value(o.frequency, 1) : 1)
                                       * (o.term == QLatin1String("1") ? qMax(1, o.days) : 1);
        // A drug order looks up its usage under cause "0" and each distinct skin test of its lines
        // once under cause "1". A non-drug order looks up its item number under cause "2".
        QList<std::pair<QString, QString>> keys; // cause, code
        if (o.drug) {
            keys.append({QStringLiteral("0"), o.usage});
            QStringList tests;
            for (const Line &l : o.lines) {
                if (!l.skinTest.isEmpty() && !tests.contains(l.skinTest))
                    tests << l.skinTest;
            }
            for (const QString &t : tests)
                keys.append({QStringLiteral("1"), t});
        } else {
            keys.append({QStringLiteral("2"), QString::number(o.item)});
        }
        const bool stopped = o.state == QLatin1String("3") || o.state == QLatin1String("4");
        for (const auto &k : keys) {
            const QList<FeeRule> rules = m_d.rules.values(k.first + QLatin1Char('/') + k.second);
            for (auto it = rules.crbegin(); it != rules.crend(); ++it) { // values() lists the last added first
                const FeeRule &r = *it;
                // A skin-test fee keeps the rule's count as its total; every other fee multiplies
                // it by the administrations, so count 1 with 6 administrations gives ZCS000 6.
                const double total = k.first == QLatin1String("1") ? r.count : r.count * administrations;
                // A charge item without a BM_YYSFXM price is written with SFJE00 0, and an empty
                // BQSFBZ becomes "N". Fees of stopped or cancelled orders carry the order's stop
                // date and time.
                m_fees.row({{QStringLiteral("ID0000"), m_c.nextval(QStringLiteral("SQ_BQ_FJZXXM_ID0000"))},
                            {QStringLiteral("YZID00"), id},
                            {QStringLiteral("ZYID00"), p.stay},
                            {QStringLiteral("CSLY00"), k.first},
                            {QStringLiteral("SFXMID"), r.item},
                            {QStringLiteral("SFJE00"), m_d.prices.value(r.item, 0)},
                            {QStringLiteral("CS0000"), r.count},
                            {QStringLiteral("ZCS000"), total},
                            {QStringLiteral("BQSFBZ"), r.ward.isEmpty() ? QStringLiteral("N") : r.ward},
                            {QStringLiteral("ZDBZ00"), QStringLiteral("Y")},
                            {QStringLiteral("LRRQ00"), ymd(o.start)},
                            {QStringLiteral("LRSJ00"), hms(o.at)},
                            {QStringLiteral("TZRQ00"), stopped ? QVariant(ymd(o.stop)) : QVariant()},
                            {QStringLiteral("TZSJ00"), stopped ? QVariant(hms(o.stopAt)) : QVariant()},
                            {QStringLiteral("TZCZY0"), stopped ? QVariant(p.nurse) : QVariant()}});
            }
        }
    }

    Connection &m_c;
    const Dictionaries &m_d;
    NamedInserter m_groups, m_lines, m_nonDrug, m_fees, m_records;
};

// Drugs and items of the demo dictionaries.
enum : int {
    // Dictionary ids the orders look up. None is inserted in this file; a missing one is written
    // with empty names through the Dictionaries lookups.
    Amoxicillin05 = 1002,
    Cefuroxime = 1003,
    Glucose = 1004,
    Saline = 1005,
    VitaminC = 1007,
    Dexamethasone = 1008,
    Nifedipine = 1009,
    Aspirin = 1010,
    Omeprazole = 1011,
    Metformin = 1015,
    Morphine = 1017,
    PotassiumChloride = 1024,
    Banlangen = 1025,
    Astragalus = 1029,
    Angelica = 1030,
    Liquorice = 1031,
    FirstLevelCare = 101,
    SecondLevelCare = 102,
    BloodRoutine = 301,
    UrineRoutine = 302,
    LiverFunction = 303,
    BloodSugar = 304,
    Electrocardiogram = 201,
    Oxygen = 401,
    Nebuliser = 402,
};
// Frequencies.
enum : int { QD = 1, BID = 2, TID = 3, ST = 11 };

// Inserts four rules, each with count 1 and BQSFBZ "Y": usage codes "2", "4" and "5" under cause
// "0", and item 402 (Nebuliser) under cause "2". The nebuliser orders below therefore get that
// extra fee.
void insertFeeRules(Connection &c)
{
    NamedInserter rules(c, "BQ_FJFYGZ", "GZID00,CSLY00,GZDM00,SFXMID,CS0000,BQSFBZ,YXBZ00");
    // Drips carry the infusion fee, injections into the muscle or under the
    // skin the injection fee, the nebuliser treatment its nebuliser fee.
    const struct {
        int id;
        const char *cause, *code;
        int item;
    } list[] = {{1, "0", "2", 2015}, {2, "0", "4", 2016}, {3, "0", "5", 2016}, {4, "2", "402", 2012}};
    for (const auto &r : list)
        rules.row({{QStringLiteral("GZID00"), r.id}, {QStringLiteral("CSLY00"), QLatin1String(r.cause)},
                   {QStringLiteral("GZDM00"), QLatin1String(r.code)}, {QStringLiteral("SFXMID"), r.item},
                   {QStringLiteral("CS0000"), 1}, {QStringLiteral("BQSFBZ"), QStringLiteral("Y")},
                   {QStringLiteral("YXBZ00"), QStringLiteral("Y")}});
}

// Returns every patient whose BRZT00 starts with '2', ordered by ward, bed and stay. index counts
// from 0 within each ward in that order.
QList<Patient> inWardPatients(Connection &c)
{
    QList<Patient> patients;
    Query q(c, QStringLiteral("SELECT b.ZYID00, b.DQBQ00, b.RYRQ00, b.RYSJ00, b.ZYYS00 FROM ZY_BRXXB0 b "
                              "WHERE b.BRZT00 LIKE '2%' ORDER BY b.DQBQ00, b.RYCWH0, b.ZYID00"));
    q.exec();
    QHash<qint64, int> perWard;
    while (q.next()) {
        Patient p;
        p.stay = q.integer(QStringLiteral("ZYID00"));
        p.ward = q.integer(QStringLiteral("DQBQ00"));
        p.admitted = QDate::fromString(q.text(QStringLiteral("RYRQ00")), QStringLiteral("yyyyMMdd"));
        p.admittedAt = QTime::fromString(q.text(QStringLiteral("RYSJ00")), QStringLiteral("HH:mm:ss"));
        // An empty or unreadable admission time becomes 08:00.
        if (!p.admittedAt.isValid())
            p.admittedAt = QTime(8, 0);
        p.doctor = q.integer(QStringLiteral("ZYYS00"));
        p.index = perWard[p.ward]++;
        patients.append(p);
    }
    // The two nurses of each ward enter and check; the babies of mothers.
    QHash<qint64, QList<std::pair<qint64, QString>>> nurses;
    // Nurses are the '01' group members keyed by their department BMBH00, which is then matched
    // against the patient's ward number. Within a department they are in YGBH00 order.
    q.prepare(QStringLiteral("SELECT g.YGBH00, g.ZWXM00, g.BMBH00 FROM BM_YGBM00 g JOIN XT_YHZB00 z ON z.YGBH00 = g.YGBH00 "
                             "WHERE z.ZBDM00 = '01' ORDER BY g.YGBH00"));
    q.exec();
    while (q.next())
        nurses[q.integer(QStringLiteral("BMBH00"))].append({q.integer(QStringLiteral("YGBH00")), q.text(QStringLiteral("ZWXM00"))});
    QHash<qint64, QStringList> babies;
    q.prepare(QStringLiteral("SELECT ZYID00, YEXM00 FROM BQ_JSXX00 ORDER BY ZYID00, JSXH00"));
    q.exec();
    while (q.next())
        babies[q.integer(QStringLiteral("ZYID00"))] << q.text(QStringLiteral("YEXM00")).trimmed();
    for (Patient &p : patients) {
        // The lowest-numbered nurse enters and the highest-numbered one checks. With one nurse,
        // that nurse does both; a ward without nurses leaves ids 0 and names empty.
        const auto &n = nurses.value(p.ward);
        if (!n.isEmpty()) {
            p.nurse = n.first().first;
            p.nurseName = n.first().second;
            p.checker = n.last().first;
            p.checkerName = n.last().second;
        }
        // Babies come from BQ_JSXX00 in JSXH00 order, trimmed; writeShowcase gives orders only to
        // the first.
        p.babies = babies.value(p.stay);
    }
    return patients;
}

// Every state once, for one patient.
void writeShowcase(OrderWriter &w, const Patient &p, const QDate &today)
{
    const QDate yesterday = today.addDays(-1);
    // A day no earlier than the admission; a time no earlier than the
    // admission on the admission day.
    auto day = [&p](const QDate &d) { return d < p.admitted ? p.admitted : d; };
    // A start before the admission moves to the admission day, and on that day it is no earlier
    // than the admission time. A patient admitted at 14:00 has an 08:00 start on that day moved to
    // 14:00.
    auto start = [&p](Order &o, const QDate &d, const QTime &t) {
        o.start = d < p.admitted ? p.admitted : d;
        o.at = o.start == p.admitted && t < p.admittedAt ? p.admittedAt : t;
    };
    // A stop no earlier than the day of the admission, and after the start.
    auto stop = [&day](Order &o, const QDate &d, const QTime &t) {
        o.stop = day(d);
        // A stop on the start day that is not after the start time moves to one hour after the
        // start, so a 10:20 stop of a 10:30 order becomes 11:30.
        o.stopAt = o.stop == o.start && t <= o.at ? o.at.addSecs(3600) : t;
    };
    // For a patient admitted today this is today, so the orders below that use it fall on the
    // admission day.
    const QDate lastExecuted = day(yesterday);
    // Running: extracted through today and executed through `executed`.
    auto running = [&today](Order &o, const QDate &executed) {
        o.state = QStringLiteral("2");
        o.extractedTo = today;
        o.executed = executed;
    };
    // Stopped at `on`/`at`, extracted through `extractedTo`, executed
    // through the last day executed.
    auto stopped = [&](Order &o, const QDate &extractedTo, const QDate &on, const QTime &at) {
        o.state = QStringLiteral("3");
        o.extractedTo = extractedTo;
        o.executed = lastExecuted;
        stop(o, on, at);
    };

    { // nursing, extracted and executed today
        Order o;
        o.drug = false;
        o.item = SecondLevelCare;
        o.frequency = QD;
        start(o, p.admitted, p.admittedAt);
        running(o, today);
        w.write(p, o);
    }
    { // infusion of two drugs with a skin test, executed yesterday
        Order o;
        o.usage = QStringLiteral("2");
        o.frequency = BID;
        // The second line carries skin test "2" with result "-", which adds a cause "1" fee lookup
        // next to the usage's.
        o.lines = {{Saline, 100}, {Cefuroxime, 1.5, 0, QStringLiteral("2"), QStringLiteral("-")}};
        o.remark = u("慢滴");
        start(o, p.admitted, p.admittedAt.addSecs(300));
        running(o, lastExecuted);
        w.write(p, o);
    }
    { // checked today, not yet extracted
        Order o;
        o.usage = QStringLiteral("1");
        o.frequency = TID;
        o.instruction = u("饭后服");
        o.lines = {{Nifedipine, 10}};
        start(o, today, QTime(8, 0));
        o.state = QStringLiteral("1");
        w.write(p, o);
    }
    { // new short-term injection
        Order o;
        o.term = QStringLiteral("1");
        o.usage = QStringLiteral("3");
        o.frequency = ST;
        o.lines = {{Dexamethasone, 5, 1}};
        start(o, today, QTime(9, 10));
        w.write(p, o);
    }
    { // new short-term test
        Order o;
        o.drug = false;
        o.term = QStringLiteral("1");
        o.item = BloodRoutine;
        start(o, today, QTime(9, 15));
        w.write(p, o);
    }
    { // stopped today, the stop not yet checked
        Order o;
        o.usage = QStringLiteral("1");
        o.frequency = QD;
        o.lines = {{Aspirin, 100}};
        start(o, today.addDays(-3), QTime(8, 0));
        stopped(o, today, today, QTime(9, 30));
        w.write(p, o);
    }
    { // stopped yesterday and checked
        Order o;
        o.drug = false;
        o.item = Oxygen;
        o.quantity = 2;
        start(o, today.addDays(-3), QTime(10, 0));
        stopped(o, lastExecuted, lastExecuted, QTime(16, 0));
        o.confirmed = true;
        w.write(p, o);
    }
    { // a tablet stopped yesterday and checked
        Order o;
        o.usage = QStringLiteral("1");
        o.frequency = TID;
        o.lines = {{Amoxicillin05, 0.5}};
        start(o, today.addDays(-4), QTime(8, 0));
        stopped(o, lastExecuted, lastExecuted, QTime(17, 0));
        o.confirmed = true;
        w.write(p, o);
    }
    { // extracted this morning, cancelled before it was given
        Order o;
        o.term = QStringLiteral("1");
        o.usage = QStringLiteral("1");
        o.frequency = QD;
        o.days = 3;
        // A short-term order for 3 days with a fetch of 3. Cancelled after extraction, it gets a
        // record of state "2".
        o.lines = {{Omeprazole, 20, 3}};
        start(o, today, QTime(8, 30));
        o.state = QStringLiteral("4");
        o.extractedTo = today;
        stop(o, today, QTime(10, 20));
        w.write(p, o);
    }
    { // a test cancelled yesterday and checked
        Order o;
        o.drug = false;
        o.term = QStringLiteral("1");
        o.item = UrineRoutine;
        start(o, yesterday, QTime(9, 0));
        o.state = QStringLiteral("4");
        stop(o, day(yesterday), QTime(11, 0));
        o.confirmed = true;
        w.write(p, o);
    }
    { // paused this morning
        Order o;
        o.usage = QStringLiteral("1");
        o.frequency = TID;
        o.lines = {{Metformin, 0.5}};
        start(o, today.addDays(-2), QTime(7, 30));
        o.state = QStringLiteral("5");
        o.extractedTo = today;
        o.pausedOn = today;
        w.write(p, o);
    }
    { // herbal decoction of three doses
        Order o;
        o.category = QStringLiteral("2");
        o.term = QStringLiteral("1");
        o.usage = QStringLiteral("10");
        o.frequency = BID;
        o.doses = 3;
        o.decoctions = 3;
        // Each fetch is the dose times the three doses: 15 × 3 = 45 for the first line, which
        // alone has a detail usage.
        o.lines = {{Astragalus, 15, 45, {}, {}, u("先煎")}, {Angelica, 10, 30}, {Liquorice, 6, 18}};
        start(o, today, QTime(10, 0));
        o.state = QStringLiteral("1");
        w.write(p, o);
    }
    { // running, to stop tomorrow morning
        Order o;
        o.usage = QStringLiteral("1");
        o.frequency = BID;
        o.lines = {{PotassiumChloride, 1}};
        start(o, today.addDays(-2), QTime(8, 0));
        running(o, lastExecuted);
        // The state stays "2", so the record and fees are written as for a running order, while
        // the shared columns still carry tomorrow's stop.
        stop(o, today.addDays(1), QTime(8, 0));
        w.write(p, o);
    }
    { // a patent drug the patient brought
        Order o;
        o.category = QStringLiteral("1");
        o.term = QStringLiteral("1");
        o.usage = QStringLiteral("13");
        o.frequency = TID;
        o.days = 3;
        o.kind = u("自备药");
        o.fetchMode = QStringLiteral("2");
        o.lines = {{Banlangen, 10}};
        start(o, today, QTime(8, 40));
        o.state = QStringLiteral("1");
        w.write(p, o);
    }
    { // nebuliser for three days, with its extra fee
        Order o;
        o.drug = false;
        o.term = QStringLiteral("1");
        o.item = Nebuliser;
        o.frequency = BID;
        o.days = 3;
        start(o, yesterday, QTime(15, 0));
        running(o, lastExecuted);
        w.write(p, o);
    }
    // Only each ward's first patient in bed order gets the narcotic order.
    if (p.index == 0) { // a narcotic injection
        Order o;
        o.term = QStringLiteral("1");
        o.usage = QStringLiteral("4");
        o.frequency = ST;
        o.narcotic = QStringLiteral("1");
        o.disease = 1;
        o.lines = {{Morphine, 10, 1}};
        start(o, today, QTime(7, 0));
        running(o, today);
        w.write(p, o);
    }
    // Only mothers with a recorded baby get these three orders, which are tagged with the first
    // baby's name.
    if (!p.babies.isEmpty()) { // the newborn's own orders
        const QString baby = p.babies.first();
        Order care;
        care.drug = false;
        care.item = FirstLevelCare;
        care.frequency = QD;
        care.baby = baby;
        start(care, p.admitted, p.admittedAt.addSecs(600));
        running(care, today);
        w.write(p, care);
        Order sugar;
        sugar.drug = false;
        sugar.term = QStringLiteral("1");
        sugar.item = BloodSugar;
        sugar.baby = baby;
        start(sugar, today, QTime(9, 20));
        w.write(p, sugar);
        Order drip;
        drip.term = QStringLiteral("1");
        drip.usage = QStringLiteral("2");
        drip.frequency = QD;
        drip.lines = {{Glucose, 50, 1}, {VitaminC, 0.25, 1}};
        drip.baby = baby;
        start(drip, today, QTime(9, 25));
        drip.state = QStringLiteral("1");
        w.write(p, drip);
    }
}

// A year of orders of one patient, the last one today: in every four, a
// long-term 2-line infusion, a long-term tablet, a short-term test and a
// short-term 2-line infusion. Long-term orders of the last two weeks are
// running, older ones ran 3 to 9 days and were stopped; short-term ones were
// given on their day, today's are new or checked.
void writeHistory(OrderWriter &w, const Patient &p, const QDate &today, int count)
{
    static const int tests[] = {BloodRoutine, Electrocardiogram, UrineRoutine, LiverFunction};
    for (int i = 0; i < count; ++i) {
        Order o;
        // Starts are spread evenly from 365 days ago. With count 200, i = 100 gives 100 × 365 /
        // 199 = 183, a start 182 days ago, and i = 199 gives today. With count 1, the only order
        // starts 365 days ago.
        o.start = today.addDays(-365 + (qint64(i) * 365) / qMax(1, count - 1));
        // Order times cycle from 08:00 to 11:30 in half hours; i = 9 gives 08:30.
        o.at = QTime(8, 0).addSecs(1800 * (i % 8));
        const bool recent = o.start >= today.addDays(-14);
        switch (i % 4) {
        case 0:
            o.usage = QStringLiteral("2");
            o.frequency = BID;
            o.lines = {{Saline, 100}, {Cefuroxime, 1.5}};
            break;
        case 1:
            o.usage = QStringLiteral("1");
            o.frequency = TID;
            o.lines = {{Nifedipine, 10}};
            break;
        case 2:
            o.drug = false;
            o.term = QStringLiteral("1");
            // Test orders rotate through the four tests: i = 2 is BloodRoutine, i = 6
            // Electrocardiogram, and from i = 18 the cycle repeats.
            o.item = tests[(i / 4) % 4];
            break;
        default:
            o.term = QStringLiteral("1");
            o.usage = QStringLiteral("2");
            o.frequency = QD;
            o.lines = {{Glucose, 250, 1}, {VitaminC, 1, 2}};
            break;
        }
        if (o.term == QLatin1String("0")) {
            o.state = QStringLiteral("2");
            o.extractedTo = today;
            if (recent) {
                // Recent long-term orders were executed today when i is odd (i % 4 == 1) and
                // yesterday when i is even.
                o.executed = i % 2 ? today : today.addDays(-1);
            } else {
                o.state = QStringLiteral("3");
                // Older long-term orders stop 3 to 9 days after their start but never later than
                // yesterday, and were extracted and executed through the stop day.
                o.stop = qMin(o.start.addDays(3 + i % 7), today.addDays(-1));
                o.stopAt = QTime(17, 0);
                o.confirmed = true;
                o.extractedTo = o.stop;
                o.executed = o.stop;
            }
        } else if (o.start == today) {
            // Today's short-term orders are new ("0") when i is a multiple of 3 and checked ("1")
            // otherwise; earlier ones were extracted and executed on their own day.
            o.state = i % 3 == 0 ? QStringLiteral("0") : QStringLiteral("1");
        } else {
            o.state = QStringLiteral("2");
            o.extractedTo = o.start;
            o.executed = o.start;
        }
        w.write(p, o);
    }
}

} // namespace

// Options for a large demo. Of these fields, fillDemoOrders reads only ordersPerPatient.
DemoOptions largeWard()
{
    DemoOptions o;
    o.wards = 20;
    // The last patient of a ward is discharged: 61 patients, 60 in the ward.
    o.firstWardPatients = 61;
    o.ordersPerPatient = 200;
    return o;
}

void fillDemoOrders(Connection &c, const DemoOptions &options)
{
    // The day comes from the server's clock rather than the local one, so the orders match the
    // dates the server stamps.
    const QDate today = c.serverNow().date();
    // One savepoint for the whole fill rather than one per row.
    Connection::Atomic block(c, true);
    // The fee rules go in before load, so the loaded rules include them.
    insertFeeRules(c);
    Dictionaries d;
    d.load(c);
    OrderWriter writer(c, d);
    const QList<Patient> patients = inWardPatients(c);
    // The first ward is the lowest BMBH00 among departments with BMXZ00 '9'. If the result is not
    // a valid value, no patient gets a history.
    const QVariant firstWard = selectValue(c, QStringLiteral("SELECT MIN(BMBH00) FROM BM_BMBM00 WHERE BMXZ00 = '9'"));
    // A negative ordersPerPatient counts as 0, which makes every patient a showcase patient.
    const int history = qMax(0, options.ordersPerPatient);
    for (const Patient &p : patients) {
        if (history > 0 && firstWard.isValid() && p.ward == firstWard.toLongLong()) {
            // A year in hospital.
            Patient longStay = p;
            // The admission moves 366 days back, one day before the earliest history start, both
            // in ZY_BRXXB0 and in the patient's BQ_BRLDXX row of that kind.
            longStay.admitted = today.addDays(-366);
            execSql(c, QStringLiteral("UPDATE ZY_BRXXB0 SET RYRQ00 = :d WHERE ZYID00 = :id"),
                    {{QStringLiteral("d"), ymd(longStay.admitted)}, {QStringLiteral("id"), p.stay}});
            execSql(c, QStringLiteral("UPDATE BQ_BRLDXX SET QSRQ00 = :d WHERE ZYID00 = :id AND QSZT00 = :kind"),
                    {{QStringLiteral("d"), ymd(longStay.admitted)}, {QStringLiteral("id"), p.stay},
                     {QStringLiteral("kind"), u("新入")}});
            writeHistory(writer, longStay, today, history);
            continue;
        }
        // Every other in-ward patient, including those of the first ward when history is 0, gets
        // the showcase orders.
        writeShowcase(writer, p, today);
    }
    block.done();
}

} // namespace db::demo
