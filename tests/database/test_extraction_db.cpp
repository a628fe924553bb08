// Extraction, confirmation and execution procedures on the demo hospital,
// on every back end.
#include "support/DemoWard.h"
#include "support/QueryText.h"
#include "support/TestDatabase.h"

#include "database/Query.h"
#include "database/StatementCache.h"
#include "database/StoredProc.h"
#include "database/demo/DemoHospital.h"
#include "database/procedures/ExtraItemRules.h"
#include "database/procedures/ExtractionRules.h"
#include "processing/UnitBQ_YztqcfLines.h"

#include <QDate>
#include <map>
#include <set>

using namespace db;
using testsupport::DbTest;

namespace {

using Params = std::initializer_list<std::pair<QString, QVariant>>;
using testsupport::demohospital::kFirstWard;

using testsupport::failure;

// ---------------------------------------------------------------------------
// The id lists, without a database

TEST(ExtractionLists, GroupListWalksTheSelectedLinesInListOrder)
{
    // groupListText starts with "0" and then lists each group in the order of the lines. A group
    // repeated on consecutive lines appears once, but a group that comes back after another one
    // appears again: {100,105,105,100} gives "0,100,105,100".
    const struct {
        QList<qint64> lines;
        const char *text;
    } cases[] = {
        {{}, "0"},
        {{100}, "0,100"},
        {{100, 100, 105}, "0,100,105"},
        {{100, 105, 105, 100}, "0,100,105,100"}, // a re-sorted list may name a group twice
    };
    for (const auto &c : cases)
        EXPECT_EQ(groupListText(c.lines), QLatin1String(c.text)) << c.text;
}

// parseIdList drops the leading "0" and allows spaces around ids. The repeated 7 comes back once.
// Any letter, an empty item, a sign, a fraction or other text after an id rejects the whole list.
TEST(ExtractionLists, ParsingAcceptsWholeNumbersOnly)
{
    const struct {
        const char *text;
        bool ok;
        QList<qint64> ids;
    } cases[] = {
        {"0", true, {}},
        {"0,100,105", true, {100, 105}},
        {"0, 7 ,7,9", true, {7, 9}},
        {"0,100,1x", false, {}},
        {"0,100;DELETE FROM BQ_YPYZ00", false, {}},
        {"0,,5", false, {}},
        {"0,-3", false, {}},
        {"0,1.5", false, {}},
    };
    for (const auto &c : cases) {
        QList<qint64> ids;
        // The ids are compared only when parsing succeeded; on failure the test makes no claim
        // about what the list holds.
        EXPECT_EQ(parseIdList(QLatin1String(c.text), &ids), c.ok) << c.text;
        if (c.ok)
            EXPECT_EQ(ids, c.ids) << c.text;
    }
}

TEST(ExtractionLists, MoneyIsExactToTheCent)
{
    // Amounts are multiplied as scaled values and rounded to cents: 3 × 0.1 = 0.30 gives 30, and
    // 45 × 0.08 = 3.60 gives 360.
    EXPECT_EQ(amountCents(scaled(3), scaled(0.1)), 30);
    EXPECT_EQ(amountCents(scaled(45), scaled(0.08)), 360);
    EXPECT_EQ(amountCents(scaled(2.5), scaled(1.005)), 251); // 2.5125 rounds half up
}

// What executing a drug order's records charges of one extra fee: per
// administration a long-term usage fee's count per cycle shared out over the
// cycle (so a once-a-day rule stays once a day), a herbal one for the share
// of the doses decocted; once per order a short-term usage fee's whole
// count and a skin-test fee's count; nothing for other causes.
TEST(ExtractionLists, ExecutedExtraFeeCounts)
{
    // One case per kind of fee. perTime and perCycle are the rule's counts, timesPerCycle comes
    // from the frequency, doses and decocted count the herbal doses, and count and once are the
    // expected result.
    const struct {
        const char *what, *cause;
        double perTime, perCycle;
        bool longTerm, herbal;
        qint64 administrations;
        double timesPerCycle;
        qint64 doses, decocted;
        double count;
        bool once;
    } cases[] = {
        {"drip bid, 2 days", "0", 1, 2, true, false, 4, 2, 1, 0, 4, false},
        {"two per time, tid, 1 day", "0", 2, 6, true, false, 3, 3, 1, 0, 6, false},
        {"once a day, tid, 3 days", "0", 1, 1, true, false, 9, 3, 1, 0, 3, false},
        {"once a day, tid, a day and a third", "0", 1, 1, true, false, 4, 3, 1, 0, 1.33, false},
        {"no frequency", "0", 1, 1, true, false, 2, 0, 1, 0, 2, false},
        {"herbal, 2 of 3 doses decocted", "0", 1, 2, true, true, 6, 2, 3, 2, 4, false},
        {"herbal, no doses", "0", 1, 2, true, true, 6, 2, 0, 2, 0, false},
        {"short-term drip tid for 3 days", "0", 1, 9, false, false, 9, 3, 1, 0, 9, true},
        {"skin test on a long-term order", "1", 1, 2, true, false, 4, 2, 1, 0, 1, true},
        {"other cause", "3", 1, 2, true, false, 4, 2, 1, 0, 0, false},
    };
    // For a long-term usage fee each administration counts perCycle / timesPerCycle. For example,
    // bid over 2 days gives 4 × 2/2 = 4, once a day with tid over 3 days gives 9 × 1/3 = 3, and a
    // day and a third gives 4 × 1/3 = 1.33. A herbal fee is then scaled by decocted/doses: 6 × 2/2
    // × 2/3 = 4.
    for (const auto &c : cases) {
        ExecutedOrderTerms t;
        t.longTerm = c.longTerm;
        t.herbal = c.herbal;
        t.administrations = c.administrations;
        t.timesPerCycle = scaled(c.timesPerCycle);
        t.doses = c.doses;
        t.decocted = c.decocted;
        // Cause "1" (skin test) and a short-term order are counted once per order. Cause "3"
        // counts nothing.
        const ExecutedFeeCount n = executedFeeCount(QLatin1String(c.cause), scaled(c.perTime), scaled(c.perCycle), t);
        EXPECT_EQ(n.count, scaled(c.count)) << c.what;
        EXPECT_EQ(n.oncePerOrder, c.once) << c.what;
    }
}

// ---------------------------------------------------------------------------
// On the demo hospital

class ExtractionDb : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        demo::createDemoHospital(conn());
        // The server's date, like the procedures use, is the base of every cut-off and execution
        // date in these tests.
        today = conn().serverNow().date();
        // The operator is the lowest staff number of the first ward that also has a row in
        // XT_YHZB00. The ASSERT stops the test if the demo has none.
        operatorId = selectValue(conn(), QStringLiteral("SELECT MIN(g.YGBH00) FROM BM_YGBM00 g JOIN XT_YHZB00 z ON "
                                                        "z.YGBH00 = g.YGBH00 WHERE g.BMBH00 = :w"),
                                 {{QStringLiteral("w"), kFirstWard}})
                         .toLongLong();
        ASSERT_GT(operatorId, 0);
    }

    qint64 stayInBed(int index)
    {
        // The stays of the first ward whose BRZT00 starts with '2', ordered by RYCWH0. The index
        // picks one of them, and the method returns 0 when there are fewer stays than the index.
        Query q(conn(), QStringLiteral("SELECT ZYID00 FROM ZY_BRXXB0 WHERE DQBQ00 = :w AND BRZT00 LIKE '2%' ORDER BY RYCWH0"));
        q.bind(QStringLiteral("w"), kFirstWard).exec();
        for (int i = 0; q.next(); ++i)
            if (i == index)
                return q.integer(QStringLiteral("ZYID00"));
        return 0;
    }
    // Both helpers read the first column of the first row. text trims it so that padded column
    // values compare equal to plain strings.
    qint64 value(const QString &sql, Params binds = {}) { return selectValue(conn(), sql, binds).toLongLong(); }
    QString text(const QString &sql, Params binds = {}) { return selectValue(conn(), sql, binds).toString().trimmed(); }

    // Stages an extraction up to cutoff and returns the batch id from PBCTQID. A null stay is how
    // the tests ask for the whole ward.
    qint64 extract(const QVariant &stay, const QDate &cutoff)
    {
        StoredProc p(conn(), QStringLiteral("SP_BQ_YPYZTQ"));
        p.setParam(QStringLiteral("PCZY000"), operatorId)
            .setParam(QStringLiteral("PZYID00"), stay)
            .setParam(QStringLiteral("PBQH000"), kFirstWard)
            .setParam(QStringLiteral("PTQRQ00"), cutoff);
        p.execProc();
        return qint64(p.paramNumber(QStringLiteral("PBCTQID")));
    }
    // Confirms a staged batch for the same ward and cut-off. PHLFFBR is always "Y" in these tests.
    void confirm(qint64 batch, const QDate &cutoff)
    {
        StoredProc p(conn(), QStringLiteral("SP_BQ_YPYZTQQR"));
        p.setParam(QStringLiteral("PTQID00"), batch)
            .setParam(QStringLiteral("PCZY000"), operatorId)
            .setParam(QStringLiteral("PBQH000"), kFirstWard)
            .setParam(QStringLiteral("PTQRQ00"), cutoff)
            .setParam(QStringLiteral("PHLFFBR"), QStringLiteral("Y"));
        p.execProc();
    }
    // Each drug order of a stay: state and extracted-to date and time.
    std::map<qint64, QString> orders(qint64 stay)
    {
        // Each order becomes "state/date/time", so comparing two maps shows any order whose state
        // or extracted-to point moved.
        Query q(conn(), QStringLiteral("SELECT YZID00, YZZT00, TQRQ00, TQSJ00 FROM BQ_YPYZ00 WHERE ZYID00 = :z"));
        q.bind(QStringLiteral("z"), stay).exec();
        std::map<qint64, QString> out;
        while (q.next())
            out[q.integer(QStringLiteral("YZID00"))] = q.text(QStringLiteral("YZZT00")).trimmed() + QLatin1Char('/')
                                                      + q.text(QStringLiteral("TQRQ00")).trimmed() + QLatin1Char('/')
                                                      + q.text(QStringLiteral("TQSJ00")).trimmed();
        return out;
    }
    // Only groups in state '1' or '2' are considered. With no match, MIN gives NULL and the method
    // returns 0, which the tests ASSERT against.
    qint64 groupOfDrug(qint64 stay, int drug)
    {
        return value(QStringLiteral("SELECT MIN(m.YZID00) FROM BQ_YPYZMX m JOIN BQ_YPYZ00 z ON z.YZID00 = m.YZID00 "
                                    "WHERE z.ZYID00 = :z AND m.YPNM00 = :d AND z.YZZT00 IN ('1', '2')"),
                     {{QStringLiteral("z"), stay}, {QStringLiteral("d"), drug}});
    }
    double available(qint64 stay)
    {
        // YKZYE0 of the stay's account with JFLBID 2. The tests compare its drop with what was
        // billed or charged.
        return selectValue(conn(), QStringLiteral("SELECT a.YKZYE0 FROM ZY_BRZHXX a JOIN ZY_BRXXB0 b ON b.BRID00 = a.BRID00 "
                                                  "WHERE b.ZYID00 = :z AND a.JFLBID = 2"),
                           {{QStringLiteral("z"), stay}})
            .toDouble();
    }
    QString ymd(const QDate &d) const { return d.toString(QStringLiteral("yyyyMMdd")); }
    void executeDrugs(qint64 stay, const QDate &date)
    {
        StoredProc p(conn(), QStringLiteral("SP_BQ_YPYZZX"));
        p.setParam(QStringLiteral("PCZY000"), operatorId)
            .setParam(QStringLiteral("PZYID00"), stay)
            .setParam(QStringLiteral("PBQH000"), kFirstWard)
            .setParam(QStringLiteral("PZXRQ00"), date);
        p.execProc();
    }
    // The extra fees charged to an order group: "item|count|price|batch" in
    // cents and as charged ('Z') or reversed.
    QStringList extraFees(qint64 group)
    {
        // YZID00 is bound as text here and in the other BQ_FJF000 queries. Counts and amounts are
        // turned into cents, so "2015|200|600|b|Z" means item 2015, count 2.00, price 6.00, batch
        // b, charged.
        Query q(conn(), QStringLiteral("SELECT SFXMID, CS0000, SFJE00, TQDJH0, CXBZ00 FROM BQ_FJF000 WHERE YZID00 = :g "
                                       "ORDER BY ID0000"));
        q.bind(QStringLiteral("g"), QString::number(group)).exec();
        QStringList out;
        while (q.next())
            out << QStringLiteral("%1|%2|%3|%4|%5")
                       .arg(q.integer(QStringLiteral("SFXMID")))
                       .arg(qRound64(q.number(QStringLiteral("CS0000")) * 100))
                       .arg(qRound64(q.number(QStringLiteral("SFJE00")) * 100))
                       .arg(q.integer(QStringLiteral("TQDJH0")))
                       .arg(q.text(QStringLiteral("CXBZ00")).trimmed());
        return out;
    }
    // Cents of the stay's extra fees and of its fee lines.
    qint64 extraFeeCents(qint64 stay)
    {
        // SUM of count × price over the stay's charges, turned into cents. COALESCE gives 0 when
        // the stay has no charges.
        return qRound64(selectValue(conn(), QStringLiteral("SELECT COALESCE(SUM(CS0000 * SFJE00), 0) FROM BQ_FJF000 WHERE ZYID00 = :z"),
                                    {{QStringLiteral("z"), stay}})
                            .toDouble()
                        * 100);
    }
    qint64 extraFeeCentsOfBatch(qint64 batch)
    {
        return qRound64(selectValue(conn(), QStringLiteral("SELECT COALESCE(SUM(CS0000 * SFJE00), 0) FROM BQ_FJF000 "
                                                           "WHERE TQDJH0 = :b"),
                                    {{QStringLiteral("b"), batch}})
                            .toDouble()
                        * 100);
    }
    qint64 feeLineCents(qint64 stay)
    {
        return qRound64(selectValue(conn(), QStringLiteral("SELECT COALESCE(SUM(HJJE00), 0) FROM ZY_FYMX00 WHERE ZYID00 = :z"),
                                    {{QStringLiteral("z"), stay}})
                            .toDouble()
                        * 100);
    }

    // Charges of extra fees without their own fee line, to the cent.
    qint64 extraFeesWithoutTheirLine(qint64 stay)
    {
        // Counts charges that have no fee line with the same line id, bill, item and stay, or
        // whose line differs by more than 0.001 in quantity or in amount rounded to cents. A
        // result of 0 means every charge has its matching line.
        return value(QStringLiteral("SELECT COUNT(*) FROM BQ_FJF000 f LEFT JOIN ZY_FYMX00 x ON x.MXID00 = f.MXID00 "
                                    "AND x.DJH000 = f.SFDJH0 AND x.XMBH00 = f.SFXMID AND x.ZYID00 = f.ZYID00 "
                                    "WHERE f.ZYID00 = :z AND (x.MXID00 IS NULL OR ABS(x.XMSL00 - f.CS0000) > 0.001 "
                                    "OR ABS(x.HJJE00 - ROUND(f.CS0000 * f.SFJE00, 2)) > 0.001)"),
                     {{QStringLiteral("z"), stay}});
    }
    // Executes hand-picked non-drug lines of a stay; the run's bill.
    qint64 executeNonDrugLines(qint64 stay, const QList<qint64> &lines, const QDate &date)
    {
        // Builds the same "0,id,..." form that groupListText gives, without collapsing repeated
        // ids.
        QString list = QStringLiteral("0");
        for (const qint64 l : lines)
            list += QLatin1Char(',') + QString::number(l);
        StoredProc p(conn(), QStringLiteral("SP_BQ_YJYZZX_XZ"));
        p.setParam(QStringLiteral("PCZY000"), operatorId)
            .setParam(QStringLiteral("PZYID00"), stay)
            .setParam(QStringLiteral("PBQH000"), kFirstWard)
            .setParam(QStringLiteral("PYZMXID"), list)
            .setParam(QStringLiteral("PZXRQ00"), date);
        p.execProc();
        return qint64(p.paramNumber(QStringLiteral("PBCTQID")));
    }

    QDate today;
    qint64 operatorId = 0;
};

// The due rule of drug lines: cut-off date D with the oral time 08:00:00 and
// the injection time 12:00:00.
TEST_P(ExtractionDb, DueRuleOfDrugLines)
{
    // Both split times are set here, so the boundary cases below hold whatever the demo
    // configured.
    execSql(conn(), QStringLiteral("UPDATE XT_XTCS00 SET VALUE0 = '08:00:00' WHERE NAME00 = 'BQ_KFYZSJFG'"));
    execSql(conn(), QStringLiteral("UPDATE XT_XTCS00 SET VALUE0 = '12:00:00' WHERE NAME00 = 'BQ_ZJYZSJFG'"));
    const qint64 stay = stayInBed(1);
    const QDate d = today;
    const QString next = ymd(d.addDays(1));
    // Oral lines split at 08:00 and drip lines at 12:00. A line not yet extracted is due when it
    // starts before the split on D+1, an extracted one when its extracted-to point is before the
    // split on D. Stopped (3) and new (0) lines are never due; a short-term line is due only when
    // it has not been extracted.
    const struct Case {
        const char *name;
        const char *usage; // "1" by mouth, "2" by drip
        const char *state, *term;
        QString startDate, startTime, extractedDate, extractedTime;
        bool due;
    } cases[] = {
        {"oral, starts D+1 07:59", "1", "1", "0", next, "07:59:00", {}, {}, true},
        {"oral, starts D+1 08:00", "1", "1", "0", next, "08:00:00", {}, {}, false},
        {"oral, extracted to D 07:59", "1", "2", "0", ymd(d.addDays(-3)), "08:00:00", ymd(d), "07:59:00", true},
        {"oral, extracted to D 08:00", "1", "2", "0", ymd(d.addDays(-3)), "08:00:00", ymd(d), "08:00:00", false},
        {"drip, starts D+1 11:59", "2", "1", "0", next, "11:59:00", {}, {}, true},
        {"drip, starts D+1 12:00", "2", "1", "0", next, "12:00:00", {}, {}, false},
        {"drip, extracted to D 11:59", "2", "2", "0", ymd(d.addDays(-3)), "08:00:00", ymd(d), "11:59:00", true},
        {"drip, extracted to D 12:00", "2", "2", "0", ymd(d.addDays(-3)), "08:00:00", ymd(d), "12:00:00", false},
        {"running, never extracted, starts D 10:00", "1", "2", "0", ymd(d), "10:00:00", {}, {}, true},
        {"running, never extracted, starts D+1 09:00", "1", "2", "0", next, "09:00:00", {}, {}, false},
        {"stopped", "1", "3", "0", ymd(d), "06:00:00", {}, {}, false},
        {"new", "1", "0", "0", ymd(d), "06:00:00", {}, {}, false},
        {"short-term, extracted once", "1", "2", "1", ymd(d), "06:00:00", ymd(d), "08:00:00", false},
        {"short-term, checked", "1", "1", "1", ymd(d), "06:00:00", {}, {}, true},
    };
    // Maps each inserted line id to its case, so a failure can name the case.
    std::map<qint64, const Case *> lines;
    for (const Case &c : cases) {
        // Group and line ids come from the same sequence, so no line id can equal a group id.
        const qint64 g = conn().nextval(QStringLiteral("SQ_BQ_YZID00"));
        const qint64 l = conn().nextval(QStringLiteral("SQ_BQ_YZID00"));
        execSql(conn(),
                QStringLiteral("INSERT INTO BQ_YPYZ00 (YZID00, ZYID00, BQH000, YPLBBH, CLBZ00, YZZT00, YZCLLB, KZYS00, LRRQ00, "
                               "LRSJ00, QYRQ00, QYSJ00, YFID00, PCID00, TQRQ00, TQSJ00) VALUES (:g, :z, :w, '0', :t, :s, "
                               "'正常', :op, :qr, :qs, :qr, :qs, :yf, 1, :tr, :ts)"),
                {{QStringLiteral("g"), g}, {QStringLiteral("z"), stay}, {QStringLiteral("w"), kFirstWard},
                 {QStringLiteral("t"), QLatin1String(c.term)}, {QStringLiteral("s"), QLatin1String(c.state)},
                 {QStringLiteral("op"), operatorId}, {QStringLiteral("qr"), c.startDate},
                 {QStringLiteral("qs"), c.startTime}, {QStringLiteral("yf"), QLatin1String(c.usage)},
                 {QStringLiteral("tr"), c.extractedDate}, {QStringLiteral("ts"), c.extractedTime}});
        // Every group gets one line of drug 1009, so only the group's fields differ between the
        // cases.
        execSql(conn(),
                QStringLiteral("INSERT INTO BQ_YPYZMX (YZMXID, YZID00, YPNM00, YPMC00, MCSL00, YZCLLB) "
                               "VALUES (:l, :g, 1009, 'x', 10, '正常')"),
                {{QStringLiteral("l"), l}, {QStringLiteral("g"), g}});
        lines[l] = &c;
    }
    // The binds are derived from D and the split times read back from the database. The condition
    // is applied to the view with alias "v", as the production query would use it.
    BindList binds = drugCutoffBinds(d, readSplitTimes(conn()));
    binds.append({QStringLiteral("z"), stay});
    Query q(conn(), QStringLiteral("SELECT v.YZMXID FROM VW_BQ_YPYZTQ v WHERE v.ZYID00 = :z AND ")
                        + dueDrugLineCondition(QStringLiteral("v")));
    bindAll(q, binds);
    q.exec();
    std::set<qint64> due;
    while (q.next())
        due.insert(q.integer(QStringLiteral("YZMXID")));
    // A line must be in the result exactly when its case says it is due.
    for (const auto &[line, c] : lines)
        EXPECT_EQ(due.count(line) == 1, c->due) << c->name;
}

TEST_P(ExtractionDb, DueRuleOfNonDrugLinesAtTheCutOff)
{
    execSql(conn(), QStringLiteral("UPDATE XT_XTCS00 SET VALUE0 = '12:00:00' WHERE NAME00 = 'BQ_FYYZSJFG'"));
    const qint64 stay = stayInBed(1);
    const QString d = ymd(today);
    // The cut-off is D at 12:00. A checked line is due when it starts at or before the cut-off
    // (12:00:00 is due, 12:00:01 is not). A running line is due only while its executed-to point
    // is before the cut-off (11:59:59 is due, 12:00:00 is not).
    const struct Case {
        const char *name;
        const char *state, *startTime, *executedTime;
        bool due;
    } cases[] = {
        {"checked, starts at the cut-off", "1", "12:00:00", nullptr, true},
        {"checked, starts a second after", "1", "12:00:01", nullptr, false},
        {"running, executed to the cut-off", "2", "08:00:00", "12:00:00", false},
        {"running, executed to a second before", "2", "08:00:00", "11:59:59", true},
    };
    std::map<qint64, const Case *> lines;
    for (const Case &c : cases) {
        const qint64 id = conn().nextval(QStringLiteral("SQ_BQ_YZID00"));
        // Running lines start two days earlier and carry extracted-to date D. Checked lines start
        // on D and have no extracted-to date or time.
        const bool running = QLatin1String(c.state) == QLatin1String("2");
        execSql(conn(),
                QStringLiteral("INSERT INTO BQ_YJYZ00 (YZMXID, ZYID00, BQH000, YZLB00, CLBZ00, YZZT00, YZCLLB, ZLXMID, ZLXMJC, "
                               "KZYS00, LRRQ00, LRSJ00, QYRQ00, QYSJ00, TQRQ00, TQSJ00) VALUES (:id, :z, :w, 4, '0', :s, "
                               "'正常', 401, '吸氧', :op, :d, '08:00:00', :qr, :qs, :tr, :ts)"),
                {{QStringLiteral("id"), id}, {QStringLiteral("z"), stay}, {QStringLiteral("w"), kFirstWard},
                 {QStringLiteral("s"), QLatin1String(c.state)}, {QStringLiteral("op"), operatorId},
                 {QStringLiteral("d"), d}, {QStringLiteral("qr"), running ? ymd(today.addDays(-2)) : d},
                 {QStringLiteral("qs"), QLatin1String(c.startTime)},
                 {QStringLiteral("tr"), running ? QVariant(d) : QVariant()},
                 {QStringLiteral("ts"), c.executedTime ? QVariant(QLatin1String(c.executedTime)) : QVariant()}});
        lines[id] = &c;
    }
    // The same derivation as for drug lines, but with the non-drug binds and the view
    // VW_BQ_YJYZ00_WTZ.
    BindList binds = nonDrugCutoffBinds(today, readSplitTimes(conn()));
    binds.append({QStringLiteral("z"), stay});
    Query q(conn(), QStringLiteral("SELECT v.YZMXID FROM VW_BQ_YJYZ00_WTZ v WHERE v.ZYID00 = :z AND ")
                        + dueNonDrugLineCondition(QStringLiteral("v")));
    bindAll(q, binds);
    q.exec();
    std::set<qint64> due;
    while (q.next())
        due.insert(q.integer(QStringLiteral("YZMXID")));
    for (const auto &[id, c] : lines)
        EXPECT_EQ(due.count(id) == 1, c->due) << c->name;
}

// Extraction stages; confirmation sends what the pharmacy can supply and
// moves those orders only; closing the batch leaves the rest as it was.
TEST_P(ExtractionDb, ExtractStagesConfirmSendsWhatTheStockCovers)
{
    const qint64 stay = stayInBed(0);
    const QDate cutoff = today.addDays(1);
    const qint64 tablets = groupOfDrug(stay, 1009); // checked today, by mouth
    const qint64 drip = groupOfDrug(stay, 1005);    // running infusion
    const qint64 own = groupOfDrug(stay, 1025);     // brought by the patient
    ASSERT_GT(tablets, 0);
    ASSERT_GT(drip, 0);
    ASSERT_GT(own, 0);
    // With YKKCSL set to SJKCSL for drug 1009, the tablets are the line the test later expects to
    // be marked '1' and kept back.
    execSql(conn(), QStringLiteral("UPDATE YF_YPKCXX SET YKKCSL = SJKCSL WHERE YPNM00 = 1009"));
    // Commits the setup first. Otherwise the extraction's commit check below would see this test's
    // own transaction still open.
    conn().commit();
    const auto before = orders(stay);
    // The value before the run, used to measure what confirmation adds to YKKCSL for the saline.
    const double promised = selectValue(conn(), QStringLiteral("SELECT YKKCSL FROM YF_YPKCXX WHERE YFBMBH = 302 AND YPNM00 = 1005"))
                                .toDouble();
    // Bills with a higher DJH000 than this are the ones the confirmation created.
    const qint64 lastBill = value(QStringLiteral("SELECT COALESCE(MAX(DJH000), 0) FROM ZY_BRFY00"));
    const double bottle = selectValue(conn(), QStringLiteral("SELECT Z2J000 FROM BM_YD0000 WHERE YPNM00 = 1005")).toDouble();
    const double money = available(stay);

    const qint64 batch = extract(stay, cutoff);
    ASSERT_GT(batch, 0);
    // Extraction only stages the orders: no state or extracted-to point changes until
    // confirmation.
    EXPECT_EQ(orders(stay), before) << "extraction moved an order";
    EXPECT_FALSE(conn().inTransaction()) << "the extraction left its work uncommitted";
    // Each staged group has one BQ_ZBTQYZ row, so the two counts must agree.
    const qint64 groups = value(QStringLiteral("SELECT COUNT(*) FROM BQ_ZBTQYZ WHERE ID0000 = :b"), {{QStringLiteral("b"), batch}});
    EXPECT_EQ(groups, value(QStringLiteral("SELECT COUNT(DISTINCT YZID00) FROM BQ_YZYPSQ WHERE ID0000 = :b"),
                            {{QStringLiteral("b"), batch}}));
    EXPECT_EQ(text(QStringLiteral("SELECT SFKCBZ FROM BQ_YZYPSQ WHERE ID0000 = :b AND YZID00 = :g"),
                   {{QStringLiteral("b"), batch}, {QStringLiteral("g"), tablets}}),
              QStringLiteral("1"));
    // Two saline bottles a day (BID, 100 ml in bottles of 100 ml).
    EXPECT_EQ(text(QStringLiteral("SELECT YPZSL0 FROM BQ_YZYPSQ WHERE ID0000 = :b AND YPNM00 = 1005"),
                   {{QStringLiteral("b"), batch}})
                  .toDouble(),
              2.0);

    confirm(batch, cutoff);
    EXPECT_FALSE(conn().inTransaction());
    // Only the short lines stay, with their marks (the demo also keeps a
    // drug no pharmacy carries); their orders did not move.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM BQ_YZYPSQ WHERE ID0000 = :b AND SFKCBZ NOT IN ('1', '2')"),
                    {{QStringLiteral("b"), batch}}),
              0);
    EXPECT_EQ(text(QStringLiteral("SELECT SFKCBZ FROM BQ_YZYPSQ WHERE ID0000 = :b AND YZID00 = :g"),
                   {{QStringLiteral("b"), batch}, {QStringLiteral("g"), tablets}}),
              QStringLiteral("1"));
    // The groups still in the batch after confirmation are the ones held back. Every other group
    // was sent.
    const qint64 staying = value(QStringLiteral("SELECT COUNT(DISTINCT YZID00) FROM BQ_YZYPSQ WHERE ID0000 = :b"),
                                 {{QStringLiteral("b"), batch}});
    const auto after = orders(stay);
    EXPECT_EQ(after.at(tablets), before.at(tablets));
    // The running drip moves to the cut-off date at 12:00:00, the time the confirmation gives it
    // here.
    EXPECT_EQ(after.at(drip), QStringLiteral("2/") + ymd(cutoff) + QStringLiteral("/12:00:00"));
    EXPECT_TRUE(after.at(own).startsWith(QStringLiteral("2/") + ymd(cutoff)));
    // Requisition lines for what needs the pharmacy (not the patient's own
    // drug), one waiting execution per sent group, the fee bill matching
    // its lines and the deposit.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM YF_YZYPSQ WHERE TQDJH0 = :b AND YZID00 = :g"),
                    {{QStringLiteral("b"), batch}, {QStringLiteral("g"), own}}),
              0);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM YF_YZYPSQ WHERE TQDJH0 = :b AND YZID00 = :g AND QLZT00 = '1'"),
                    {{QStringLiteral("b"), batch}, {QStringLiteral("g"), drip}}),
              2);
    // One waiting execution (ZT0000 '0') is expected for each group that was sent, and none for
    // groups kept back.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM BQ_YZZXJL WHERE TQDJH0 = :b AND ZT0000 = '0'"),
                    {{QStringLiteral("b"), batch}}),
              groups - staying);
    const double billed = selectValue(conn(), QStringLiteral("SELECT SUM(HJJE00) FROM ZY_BRFY00 WHERE DJH000 IN "
                                                             "(SELECT f.DJH000 FROM ZY_FYMX00 f WHERE f.ZYID00 = :z) "
                                                             "AND DJH000 > :m"),
                                      {{QStringLiteral("z"), stay}, {QStringLiteral("m"), lastBill}})
                              .toDouble();
    const double lines = selectValue(conn(), QStringLiteral("SELECT SUM(f.HJJE00) FROM ZY_FYMX00 f WHERE f.ZYID00 = :z "
                                                            "AND f.DJH000 > :m"),
                                     {{QStringLiteral("z"), stay}, {QStringLiteral("m"), lastBill}})
                             .toDouble();
    EXPECT_GT(billed, 0);
    EXPECT_NEAR(billed, lines, 0.001);
    // The balance drops by exactly the new bills, and those bills equal the sum of their fee
    // lines.
    EXPECT_NEAR(money - available(stay), billed, 0.001);
    // The stock promised (in dose units): two bottles of saline more for
    // each patient on the drip.
    EXPECT_NEAR(selectValue(conn(), QStringLiteral("SELECT YKKCSL FROM YF_YPKCXX WHERE YFBMBH = 302 AND YPNM00 = 1005"))
                    .toDouble(),
                promised + 2 * bottle * value(QStringLiteral("SELECT COUNT(DISTINCT z.ZYID00) FROM YF_YZYPSQ z WHERE z.YPNM00 = 1005")),
                0.001);
    // The drug lines are charged to the drug class's charge item.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM ZY_FYMX00 f WHERE f.ZYID00 = :z AND f.XMBH00 = "
                                   "(SELECT SFDM00 FROM BM_YPLB00 WHERE LBBH00 = '0') AND f.XMMC00 = "
                                   "(SELECT YPMC00 FROM BM_YD0000 WHERE YPNM00 = 1005)"),
                    {{QStringLiteral("z"), stay}}),
              1);

    // Closing the batch deletes what is left; the short order stays checked.
    execSql(conn(), QStringLiteral("DELETE FROM BQ_YZYPSQ WHERE ID0000 = :b"), {{QStringLiteral("b"), batch}});
    // Deleting the batch rows and committing is how the batch is closed. The tablets' order keeps
    // its earlier state.
    execSql(conn(), QStringLiteral("DELETE FROM BQ_ZBTQYZ WHERE ID0000 = :b"), {{QStringLiteral("b"), batch}});
    conn().commit();
    EXPECT_EQ(orders(stay).at(tablets), before.at(tablets));
}

// The patient in arrears: every group that costs money stays, marked (for
// money, or for stock where the pharmacy has none); the patient's own drug
// goes; the anomaly is recorded.
TEST_P(ExtractionDb, ConfirmKeepsWhatTheDepositDoesNotCover)
{
    // The stay whose balance is below zero. The ASSERT stops the test if the demo has no such
    // patient.
    const qint64 stay = value(QStringLiteral("SELECT b.ZYID00 FROM ZY_BRXXB0 b JOIN ZY_BRZHXX a ON a.BRID00 = b.BRID00 "
                                             "AND a.JFLBID = 2 WHERE b.DQBQ00 = :w AND b.BRZT00 LIKE '2%' AND a.YKZYE0 < 0"),
                              {{QStringLiteral("w"), kFirstWard}});
    ASSERT_GT(stay, 0) << "the demo keeps one patient in arrears";
    const QDate cutoff = today.addDays(1);
    const qint64 batch = extract(stay, cutoff);
    ASSERT_GT(batch, 0);
    confirm(batch, cutoff);
    const qint64 own = groupOfDrug(stay, 1025);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM BQ_YZYPSQ WHERE ID0000 = :b AND YZID00 = :g"),
                    {{QStringLiteral("b"), batch}, {QStringLiteral("g"), own}}),
              0);
    // Lines are held back with mark '3' for money (or for stock where the pharmacy has none). No
    // line is left unmarked ('0'), and nothing reaches the pharmacy's requisitions.
    EXPECT_GT(value(QStringLiteral("SELECT COUNT(*) FROM BQ_YZYPSQ WHERE ID0000 = :b AND SFKCBZ = '3'"),
                    {{QStringLiteral("b"), batch}}),
              0);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM BQ_YZYPSQ WHERE ID0000 = :b AND SFKCBZ = '0'"),
                    {{QStringLiteral("b"), batch}}),
              0);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM YF_YZYPSQ WHERE ZYID00 = :z"), {{QStringLiteral("z"), stay}}), 0);
    EXPECT_GT(value(QStringLiteral("SELECT COUNT(*) FROM BQ_TQYCJL WHERE ZYID00 = :z AND SBLB00 = '1'"),
                    {{QStringLiteral("z"), stay}}),
              0);
}

TEST_P(ExtractionDb, ProceduresRefuseUnknownCallersAndBadLists)
{
    const qint64 stay = stayInBed(0);
    const qint64 otherWardStay = value(QStringLiteral("SELECT MIN(ZYID00) FROM ZY_BRXXB0 WHERE DQBQ00 <> :w AND BRZT00 LIKE '2%'"),
                                       {{QStringLiteral("w"), kFirstWard}});
    // Calls the selected-groups extraction and returns its failure text; an empty text means the
    // call was accepted.
    auto call = [&](const QVariant &op, const QVariant &who, const QString &groups) {
        return failure([&] {
            StoredProc p(conn(), QStringLiteral("SP_BQ_YPYZTQ_XZ"));
            p.setParam(QStringLiteral("PCZY000"), op)
                .setParam(QStringLiteral("PZYID00"), who)
                .setParam(QStringLiteral("PBQH000"), kFirstWard)
                .setParam(QStringLiteral("PTQRQ00"), today.addDays(1))
                .setParam(QStringLiteral("PYZID00"), groups);
            p.execProc();
        });
    };
    // The list form the procedure expects: the leading "0" and then the drip's group.
    const QString group = QStringLiteral("0,%1").arg(groupOfDrug(stay, 1005));
    // The call runs a second time only to print its text when the check fails.
    EXPECT_TRUE(call(999999, stay, group).contains(QStringLiteral("操作员"))) << call(999999, stay, group).toStdString();
    EXPECT_TRUE(call(operatorId, otherWardStay, group).contains(QStringLiteral("不在本病区")));
    EXPECT_TRUE(call(operatorId, stay, QStringLiteral("0,12a")).contains(QStringLiteral("不正确")));
    EXPECT_TRUE(call(operatorId, stay, group).isEmpty());
    // Only the accepted call staged anything, so exactly one group is in BQ_YZYPSQ.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(DISTINCT YZID00) FROM BQ_YZYPSQ")), 1);
}

// Execution at the bedside: the confirmed drugs' records up to the date,
// never "领药"; non-drug orders with their fees; a frozen account refused.
TEST_P(ExtractionDb, ExecutionOfDrugAndNonDrugOrders)
{
    const qint64 stay = stayInBed(0);
    const QDate cutoff = today.addDays(1);
    confirm(extract(stay, cutoff), cutoff);
    const qint64 drip = groupOfDrug(stay, 1005);
    const qint64 tablets = groupOfDrug(stay, 1009);
    // The tablets are marked 领药 after confirmation and committed, so bedside execution must leave
    // their waiting record alone.
    execSql(conn(), QStringLiteral("UPDATE BQ_YPYZ00 SET YZCLLB = '领药' WHERE YZID00 = :g"), {{QStringLiteral("g"), tablets}});
    conn().commit();
    StoredProc drugs(conn(), QStringLiteral("SP_BQ_YPYZZX"));
    drugs.setParam(QStringLiteral("PCZY000"), operatorId)
        .setParam(QStringLiteral("PZYID00"), stay)
        .setParam(QStringLiteral("PBQH000"), kFirstWard)
        .setParam(QStringLiteral("PZXRQ00"), today);
    drugs.execProc();
    EXPECT_FALSE(conn().inTransaction());
    // The drip has no waiting execution left up to today, and its ZXRQ00 is today.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM BQ_YZZXJL WHERE YZID00 = :g AND ZT0000 = '0'"),
                    {{QStringLiteral("g"), drip}}),
              0);
    EXPECT_EQ(text(QStringLiteral("SELECT ZXRQ00 FROM BQ_YPYZ00 WHERE YZID00 = :g"), {{QStringLiteral("g"), drip}}), ymd(today));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM BQ_YZZXJL WHERE YZID00 = :g AND ZT0000 = '0'"),
                    {{QStringLiteral("g"), tablets}}),
              1)
        << "a fetched drug is never executed at the bedside";

    // The nursing order of the second patient, running since admission.
    const qint64 second = stayInBed(1);
    const double money = available(second);
    const qint64 feeLinesBefore = value(QStringLiteral("SELECT COUNT(*) FROM ZY_FYMX00 WHERE ZYID00 = :z"),
                                        {{QStringLiteral("z"), second}});
    const double chargedBefore = selectValue(conn(), QStringLiteral("SELECT COALESCE(SUM(HJJE00), 0) FROM ZY_FYMX00 "
                                                                    "WHERE ZYID00 = :z"),
                                             {{QStringLiteral("z"), second}})
                                     .toDouble();
    // Runs the non-drug execution for order class 1 up to the cut-off for the given stay.
    auto nursing = [&](qint64 who) {
        StoredProc p(conn(), QStringLiteral("SP_BQ_YJYZZX_NOHL"));
        p.setParam(QStringLiteral("PCZY000"), operatorId)
            .setParam(QStringLiteral("PZYID00"), who)
            .setParam(QStringLiteral("PBQH000"), kFirstWard)
            .setParam(QStringLiteral("PLBBH00"), 1)
            .setParam(QStringLiteral("PZXRQ00"), cutoff);
        p.execProc();
    };
    nursing(second);
    // The running order of class 1 is extracted to the cut-off date.
    EXPECT_EQ(text(QStringLiteral("SELECT TQRQ00 FROM BQ_YJYZ00 WHERE ZYID00 = :z AND YZLB00 = 1 AND YZZT00 = '2'"),
                   {{QStringLiteral("z"), second}}),
              ymd(cutoff));
    const qint64 care = value(QStringLiteral("SELECT YZMXID FROM BQ_YJYZ00 WHERE ZYID00 = :z AND YZLB00 = 1"),
                              {{QStringLiteral("z"), second}});
    // One new fee line for each row VW_BQ_YJYZJE gives for the care line.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM ZY_FYMX00 WHERE ZYID00 = :z"), {{QStringLiteral("z"), second}})
                  - feeLinesBefore,
              value(QStringLiteral("SELECT COUNT(*) FROM VW_BQ_YJYZJE WHERE YZMXID = :l"), {{QStringLiteral("l"), care}}))
        << "each charge item of the nursing care is charged";
    const double charged = selectValue(conn(), QStringLiteral("SELECT COALESCE(SUM(HJJE00), 0) FROM ZY_FYMX00 WHERE ZYID00 = :z"),
                                       {{QStringLiteral("z"), second}})
                               .toDouble()
                           - chargedBefore;
    EXPECT_NEAR(money - available(second), charged, 0.001);
    // No order of another class was moved to the cut-off date.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM BQ_YJYZ00 WHERE ZYID00 = :z AND YZLB00 <> 1 AND TQRQ00 = :d"),
                    {{QStringLiteral("z"), second}, {QStringLiteral("d"), ymd(cutoff)}}),
              0)
        << "the nursing class touches nothing else";

    const qint64 third = stayInBed(2);
    // SFDJ00 '1' on the third patient's account is committed before the call, so the procedure
    // reads the frozen flag and refuses with a text containing 冻结.
    execSql(conn(), QStringLiteral("UPDATE ZY_BRZHXX SET SFDJ00 = '1' WHERE BRID00 = (SELECT BRID00 FROM ZY_BRXXB0 WHERE ZYID00 = :z)"),
            {{QStringLiteral("z"), third}});
    conn().commit();
    const QString refused = failure([&] { nursing(third); });
    EXPECT_TRUE(refused.contains(QStringLiteral("冻结"))) << refused.toStdString();
}

// Executing a drug order charges its extra fees in the same transaction:
// the drip's infusion fee for each administration of the span executed, its
// skin-test fee once, each with the batch of its span and a fee line of the
// run's bill. A second run charges nothing; the next span its own
// administrations only; an abandoned span nothing; a frozen account is
// refused with nothing executed.
TEST_P(ExtractionDb, ExecutingADripChargesItsExtraFeesOncePerSpan)
{
    const qint64 stay = stayInBed(0);
    const qint64 drip = groupOfDrug(stay, 1005); // twice a day, with the infusion fee (2015 at 6.00)
    ASSERT_GT(drip, 0);
    {
        // Adds fee 2016 at 3.50, count 1, with cause "1", the skin-test cause counted once per
        // order. The commit puts the rule in place before extraction.
        StoredProc fee(conn(), QStringLiteral("SP_BQ_FJZXXM"));
        fee.setParam(QStringLiteral("P_MODE00"), 0)
            .setParam(QStringLiteral("P_YZID00"), drip)
            .setParam(QStringLiteral("P_CSLY00"), QStringLiteral("1"))
            .setParam(QStringLiteral("P_SFXMID"), 2016)
            .setParam(QStringLiteral("P_BQSFBZ"), QStringLiteral("Y"))
            .setParam(QStringLiteral("P_SFJE00"), 3.5)
            .setParam(QStringLiteral("P_CS0000"), 1)
            .setParam(QStringLiteral("P_CZY000"), operatorId);
        fee.execProc();
        conn().commit();
    }
    // Besides matching lines, the count of distinct MXID00 must equal the count of rows, so no two
    // charges share one fee line.
    const auto consistent = [&] {
        // Every charge has its own fee line on its bill, to the cent, and the
        // account paid for every line.
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM BQ_FJF000 f LEFT JOIN ZY_FYMX00 x ON x.MXID00 = f.MXID00 "
                                       "AND x.DJH000 = f.SFDJH0 AND x.XMBH00 = f.SFXMID AND x.ZYID00 = f.ZYID00 "
                                       "WHERE f.ZYID00 = :z AND (x.MXID00 IS NULL OR ABS(x.XMSL00 - f.CS0000) > 0.001 "
                                       "OR ABS(x.HJJE00 - ROUND(f.CS0000 * f.SFJE00, 2)) > 0.001)"),
                        {{QStringLiteral("z"), stay}}),
                  0);
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(DISTINCT MXID00) FROM BQ_FJF000 WHERE ZYID00 = :z"),
                        {{QStringLiteral("z"), stay}}),
                  value(QStringLiteral("SELECT COUNT(*) FROM BQ_FJF000 WHERE ZYID00 = :z"), {{QStringLiteral("z"), stay}}));
    };

    const qint64 first = extract(stay, today.addDays(1));
    confirm(first, today.addDays(1));
    const double money0 = available(stay);
    const qint64 lines0 = feeLineCents(stay);
    executeDrugs(stay, today);
    EXPECT_FALSE(conn().inTransaction());
    const QString batch1 = QString::number(first);
    // One day of the twice-daily drip gives item 2015 a count of 2 at 6.00. The skin-test fee 2016
    // is charged once at 3.50. Both carry the first batch.
    EXPECT_EQ(extraFees(drip), (QStringList{"2015|200|600|" + batch1 + "|Z", "2016|100|350|" + batch1 + "|Z"}));
    consistent();
    EXPECT_EQ(feeLineCents(stay) - lines0, extraFeeCents(stay));
    // The balance drops by the extra fees alone, since the drug itself was billed at confirmation.
    EXPECT_EQ(qRound64((money0 - available(stay)) * 100), extraFeeCents(stay));

    // Again: nothing is left to charge.
    const QStringList once = extraFees(drip);
    const qint64 bills = value(QStringLiteral("SELECT COUNT(*) FROM ZY_BRFY00 WHERE ZYID00 = :z"), {{QStringLiteral("z"), stay}});
    const double money1 = available(stay);
    // Executing the next day with no new span confirmed adds no charge, no bill and no change to
    // the balance.
    executeDrugs(stay, today.addDays(1));
    EXPECT_EQ(extraFees(drip), once);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM ZY_BRFY00 WHERE ZYID00 = :z"), {{QStringLiteral("z"), stay}}), bills);
    EXPECT_DOUBLE_EQ(available(stay), money1);

    // The next day's span: its two administrations, no second skin-test fee.
    const qint64 second = extract(stay, today.addDays(2));
    confirm(second, today.addDays(2));
    const double money2 = available(stay);
    const qint64 charged2 = extraFeeCents(stay);
    executeDrugs(stay, today.addDays(1));
    // The second span adds its own two administrations of 2015 under its batch, and no second
    // 2016.
    EXPECT_EQ(extraFees(drip), once + QStringList{"2015|200|600|" + QString::number(second) + "|Z"});
    consistent();
    EXPECT_EQ(qRound64((money2 - available(stay)) * 100), extraFeeCents(stay) - charged2);

    // An abandoned span charges nothing.
    const qint64 third = extract(stay, today.addDays(3));
    confirm(third, today.addDays(3));
    // Marking the waiting records ZT0000 '2' abandons the span, so the execution that follows
    // charges nothing for it.
    execSql(conn(), QStringLiteral("UPDATE BQ_YZZXJL SET ZT0000 = '2' WHERE YZID00 = :g AND ZT0000 = '0'"),
            {{QStringLiteral("g"), drip}});
    conn().commit();
    const QStringList two = extraFees(drip);
    executeDrugs(stay, today.addDays(2));
    EXPECT_EQ(extraFees(drip), two);

    // A frozen account: refused, the span still waits, nothing charged.
    const qint64 fourth = extract(stay, today.addDays(4));
    confirm(fourth, today.addDays(4));
    execSql(conn(), QStringLiteral("UPDATE ZY_BRZHXX SET SFDJ00 = '1' WHERE BRID00 = (SELECT BRID00 FROM ZY_BRXXB0 WHERE ZYID00 = :z)"),
            {{QStringLiteral("z"), stay}});
    conn().commit();
    const QString refused = failure([&] { executeDrugs(stay, today.addDays(3)); });
    EXPECT_TRUE(refused.contains(QStringLiteral("冻结"))) << refused.toStdString();
    // The fourth span's waiting record is still '0' after the refusal, so the frozen account
    // stopped the whole run.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM BQ_YZZXJL WHERE YZID00 = :g AND ZT0000 = '0' AND TQDJH0 = :b"),
                    {{QStringLiteral("g"), drip}, {QStringLiteral("b"), fourth}}),
              1);
    EXPECT_EQ(extraFees(drip), two);
}

// The fees of a returned drip are refunded under the batch they were charged
// with, each reversed exactly.
TEST_P(ExtractionDb, AReturnedDripsExtraFeesAreRefundedExactly)
{
    const qint64 stay = stayInBed(0);
    const qint64 drip = groupOfDrug(stay, 1005);
    ASSERT_GT(drip, 0);
    const qint64 batch = extract(stay, today.addDays(1));
    confirm(batch, today.addDays(1));
    executeDrugs(stay, today);
    // No skin-test rule is added in this test, so the first span charges one row: 2015.
    ASSERT_EQ(extraFees(drip).size(), 1);
    {
        StoredProc ret(conn(), QStringLiteral("SP_BQ_YZYPTY"));
        ret.setParam(QStringLiteral("PTQDJH0"), batch)
            .setParam(QStringLiteral("PYZID00"), drip)
            .setParam(QStringLiteral("PCZY000"), operatorId);
        ret.execProc();
    }
    // As the refund dialog does: the group's fees of the batch ticked, then
    // the application, in one transaction.
    conn().begin();
    // Ticks the charge by setting CXBZ00 to '+'. Exactly one row must match, and the refund
    // procedure then reverses it inside the same transaction.
    EXPECT_EQ(execSql(conn(), QStringLiteral("UPDATE BQ_FJF000 SET CXBZ00 = '+' WHERE ZYID00 = :z AND YZID00 = :g AND TQDJH0 = :b "
                                             "AND CXBZ00 = 'Z' AND XMLB00 = '0'"),
                      {{QStringLiteral("z"), stay}, {QStringLiteral("g"), QString::number(drip)}, {QStringLiteral("b"), batch}}),
              1);
    {
        StoredProc refund(conn(), QStringLiteral("SP_BQ_FJFYTF"));
        refund.setParam(QStringLiteral("PYZID00"), drip)
            .setParam(QStringLiteral("PTQDJH0"), batch)
            .setParam(QStringLiteral("PCZY000"), operatorId)
            .setParam(QStringLiteral("PZYID00"), stay);
        refund.execProc();
    }
    conn().commit();
    const QString b = QString::number(batch);
    // The ticked row stays at +2.00 and a reversing row of -2.00 at the same price is added under
    // the same batch, so the group's sum is 0.
    EXPECT_EQ(extraFees(drip), (QStringList{"2015|200|600|" + b + "|+", "2015|-200|600|" + b + "|-"}));
    EXPECT_EQ(qRound64(selectValue(conn(), QStringLiteral("SELECT SUM(CS0000 * SFJE00) FROM BQ_FJF000 WHERE YZID00 = :g"),
                                   {{QStringLiteral("g"), QString::number(drip)}})
                           .toDouble()
                       * 100),
              0);
}

// A line moved to another pharmacy takes that pharmacy's factor and unit,
// its quantity converted exactly; its own pharmacy, or a department that is
// no pharmacy, changes nothing.
TEST_P(ExtractionDb, MovingALineToAnotherPharmacyConvertsItsQuantity)
{
    // Liquorice tablets: 10 per ward unit, 1 per outpatient unit.
    execSql(conn(), QStringLiteral("UPDATE BM_YD0000 SET Z2J000 = 10, ZYFYDW = '板', M2J000 = 1, MZFYDW = '片' WHERE YPNM00 = 1019"));
    // 3 ward units × 10 / 1 gives 30 片, and 25 outpatient units × 1 / 10 gives 2.5 板. Moving to
    // the line's own pharmacy, or to kFirstWard, which is no pharmacy, returns false and leaves
    // the quantity unchanged.
    const struct {
        qint64 from, factor, quantity, to;
        bool moved;
        double newQuantity;
        const char *unit;
    } cases[] = {
        {302, 10, 3, 301, true, 30, "片"},
        {301, 1, 25, 302, true, 2.5, "板"},
        {302, 10, 3, 302, false, 3, ""},
        {302, 10, 3, kFirstWard, false, 3, ""},
    };
    for (const auto &c : cases) {
        ward::BatchLine line;
        line.drug = 1019;
        line.pharmacy = c.from;
        line.factor = scaled(double(c.factor));
        line.quantity = scaled(double(c.quantity));
        // The return value tells whether the line moved. The unit is only checked when it did.
        EXPECT_EQ(ward::MoveLineToPharmacy(conn(), line, c.to, QStringLiteral("x")), c.moved) << c.from << "->" << c.to;
        EXPECT_EQ(line.quantity, scaled(c.newQuantity)) << c.from << "->" << c.to;
        if (c.moved)
            EXPECT_EQ(line.unit, QString::fromUtf8(c.unit));
    }
}

// Two workstations stage the same patient's days and both confirm, in
// either order: each line of an order goes to the pharmacy and is charged
// once; the later batch keeps the lines it could not send, marked '4', with
// an anomaly record each.
TEST_P(ExtractionDb, TwoBatchesOfTheSameDaysSendEachSpanOnce)
{
    const qint64 stay = stayInBed(0);
    // A second connection plays the other workstation, with its own transactions.
    auto other = database().connect(QStringLiteral("second"));
    // Runs a procedure with the given parameters and returns PBCTQID. The confirmation calls
    // ignore that value.
    const auto call = [&](Connection &c, const QString &name, Params params) {
        StoredProc p(c, name);
        for (const auto &v : params)
            p.setParam(v.first, v.second);
        p.execProc();
        return qint64(p.paramNumber(QStringLiteral("PBCTQID")));
    };
    // Bills after this number belong to the test; the later sum compares them with the new
    // requisition lines.
    const qint64 lastBill = value(QStringLiteral("SELECT COALESCE(MAX(DJH000), 0) FROM ZY_BRFY00"));
    // The stay's earlier requisition lines (the demo's pending ones) are
    // not this test's.
    const qint64 lastLine = value(QStringLiteral("SELECT COALESCE(MAX(YPQLPC), 0) FROM YF_YZYPSQ"));
    // Each case stages the next day, on both workstations, and confirms in
    // the order it names.
    const struct {
        int days;
        bool secondConfirmsFirst;
    } cases[] = {{1, false}, {2, true}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.secondConfirmsFirst ? "B confirms first" : "A confirms first");
        const QDate cutoff = today.addDays(k.days);
        const auto before = orders(stay);
        const Params extraction{{QStringLiteral("PCZY000"), operatorId},
                                {QStringLiteral("PZYID00"), stay},
                                {QStringLiteral("PBQH000"), kFirstWard},
                                {QStringLiteral("PTQRQ00"), cutoff}};
        // Both workstations extract before either confirms, so both batches stage the same lines.
        const qint64 batchA = call(conn(), QStringLiteral("SP_BQ_YPYZTQ"), extraction);
        const qint64 batchB = call(*other, QStringLiteral("SP_BQ_YPYZTQ"), extraction);
        ASSERT_GT(batchA, 0);
        ASSERT_GT(batchB, 0);
        const auto confirmOn = [&](Connection &c, qint64 batch) {
            call(c, QStringLiteral("SP_BQ_YPYZTQQR"),
                 {{QStringLiteral("PTQID00"), batch},
                  {QStringLiteral("PCZY000"), operatorId},
                  {QStringLiteral("PBQH000"), kFirstWard},
                  {QStringLiteral("PTQRQ00"), cutoff},
                  {QStringLiteral("PHLFFBR"), QStringLiteral("Y")}});
        };
        // The batch confirmed second is the one that must find everything already sent.
        const qint64 later = k.secondConfirmsFirst ? batchA : batchB;
        if (k.secondConfirmsFirst) {
            confirmOn(*other, batchB);
            confirmOn(conn(), batchA);
        } else {
            confirmOn(conn(), batchA);
            confirmOn(*other, batchB);
        }
        EXPECT_FALSE(conn().inTransaction());
        EXPECT_FALSE(other->inTransaction());

        // No group may have two execution records with the same start date and time; that would be
        // a span sent twice.
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM (SELECT YZID00 FROM BQ_YZZXJL WHERE ZYID00 = :z "
                                       "GROUP BY YZID00, QSRQ00, QSSJ00 HAVING COUNT(*) > 1) t"),
                        {{QStringLiteral("z"), stay}}),
                  0)
            << "a span went to the pharmacy twice";
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM YF_YZYPSQ WHERE TQDJH0 = :b"), {{QStringLiteral("b"), later}}), 0);
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM BQ_YZZXJL WHERE TQDJH0 = :b"), {{QStringLiteral("b"), later}}), 0);
        // The later batch keeps every line it could not send, each with its
        // mark and its anomaly record.
        const qint64 refused = value(QStringLiteral("SELECT COUNT(*) FROM BQ_YZYPSQ WHERE ID0000 = :b AND SFKCBZ = '4'"),
                                     {{QStringLiteral("b"), later}});
        EXPECT_GT(refused, 0);
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM BQ_YZYPSQ WHERE ID0000 = :b AND SFKCBZ NOT IN ('1', '2', '4')"),
                        {{QStringLiteral("b"), later}}),
                  0);
        // There is one anomaly record with SBLB00 '2' for each line the later batch marked '4'.
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM BQ_TQYCJL WHERE ZYID00 = :z AND SBLB00 = '2' AND TQRQ00 = :t"),
                        {{QStringLiteral("z"), stay}, {QStringLiteral("t"), ymd(cutoff)}}),
                  refused);
        // Any order that changed moved to the cut-off; the others kept their state.
        for (const auto &[group, state] : orders(stay)) {
            if (state != before.at(group))
                EXPECT_TRUE(state.startsWith(QStringLiteral("2/") + ymd(cutoff))) << group << " " << state.toStdString();
        }
    }
    // Charged once: the drug bills since the start come to the sum of the
    // requisition lines, to the cent per line.
    const double billed = selectValue(conn(), QStringLiteral("SELECT SUM(HJJE00) FROM ZY_BRFY00 WHERE ZYID00 = :z AND DJH000 > :m"),
                                      {{QStringLiteral("z"), stay}, {QStringLiteral("m"), lastBill}})
                              .toDouble();
    const double requisitions =
        selectValue(conn(), QStringLiteral("SELECT SUM(YPZSL0 * LSDJ00) FROM YF_YZYPSQ WHERE ZYID00 = :z AND YPQLPC > :l"),
                    {{QStringLiteral("z"), stay}, {QStringLiteral("l"), lastLine}})
            .toDouble();
    EXPECT_GT(requisitions, 0);
    // Each requisition line may differ from its bill line by half a cent of rounding, so the
    // allowed gap grows with the number of lines.
    EXPECT_NEAR(billed, requisitions,
                0.005 * double(value(QStringLiteral("SELECT COUNT(*) FROM YF_YZYPSQ WHERE ZYID00 = :z AND YPQLPC > :l"),
                                     {{QStringLiteral("z"), stay}, {QStringLiteral("l"), lastLine}})));
}

// Confirming the whole ward sends a few statements whatever the ward's
// size, for the orders it locks are held while it runs: orders, stock rows
// and accounts read a list at a time, ids drawn in blocks, the server's
// clock read once, lines marked and rows written many to a statement.
TEST_P(ExtractionDb, ConfirmingTheWardSendsAFewStatementsWhateverItsSize)
{
    const QDate cutoff = today.addDays(1);
    // A null stay extracts the whole ward.
    const qint64 batch = extract(QVariant(), cutoff);
    ASSERT_GT(batch, 0);
    const qint64 lines = value(QStringLiteral("SELECT COUNT(*) FROM BQ_YZYPSQ WHERE ID0000 = :b"), {{QStringLiteral("b"), batch}});
    // At least 40 lines, so statements sent line by line would push the count past the limit
    // below.
    ASSERT_GE(lines, 40);
    QStringList sent; // each round trip, a first PREPARE of a text apart
    // Records each statement text sent, except the PREPARE that comes first for a new text.
    conn().setTrace([&sent](const QString &text) {
        if (!text.startsWith(QLatin1String("PREPARE ")))
            sent << text;
    });
    confirm(batch, cutoff);
    conn().setTrace({});
    // It sent groups and kept others back with their anomaly records.
    EXPECT_GT(value(QStringLiteral("SELECT COUNT(*) FROM YF_YZYPSQ WHERE TQDJH0 = :b"), {{QStringLiteral("b"), batch}}), 10);
    const qint64 kept = value(QStringLiteral("SELECT COUNT(*) FROM BQ_YZYPSQ WHERE ID0000 = :b"), {{QStringLiteral("b"), batch}});
    EXPECT_GT(kept, 10);
    EXPECT_GT(value(QStringLiteral("SELECT COUNT(*) FROM BQ_TQYCJL WHERE TQRQ00 = :t"), {{QStringLiteral("t"), ymd(cutoff)}}), 10);
    // The server's clock is read by exactly one statement during the whole confirmation.
    EXPECT_EQ(sent.filter(conn().dialect().serverNowSql()).size(), 1) << "the server's clock read once";
    // At most 60 round trips. On failure the message shows the line count and up to 20000
    // characters of the statements.
    EXPECT_LE(sent.size(), 60) << lines << " lines:\n" << sent.join(QLatin1Char('\n')).left(20000).toStdString();
}

// An older batch confirmed after a newer one of the same orders moves no
// extracted-to date backwards and sends nothing.
TEST_P(ExtractionDb, AnOlderBatchConfirmedLastMovesNoDateBack)
{
    const qint64 stay = stayInBed(0);
    // Both batches are staged before either is confirmed; the newer one reaches three days ahead.
    const qint64 older = extract(stay, today.addDays(1));
    const qint64 newer = extract(stay, today.addDays(3));
    ASSERT_GT(older, 0);
    ASSERT_GT(newer, 0);
    confirm(newer, today.addDays(3));
    const auto afterNewer = orders(stay);
    const qint64 requisitions = value(QStringLiteral("SELECT COUNT(*) FROM YF_YZYPSQ WHERE ZYID00 = :z"), {{QStringLiteral("z"), stay}});
    const qint64 bills = value(QStringLiteral("SELECT COUNT(*) FROM ZY_BRFY00 WHERE ZYID00 = :z"), {{QStringLiteral("z"), stay}});
    ASSERT_GT(requisitions, 0);
    // Confirming the older batch last changes no order, adds no requisition line or bill, and
    // marks its lines '4'.
    confirm(older, today.addDays(1));
    EXPECT_EQ(orders(stay), afterNewer);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM YF_YZYPSQ WHERE ZYID00 = :z"), {{QStringLiteral("z"), stay}}), requisitions);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM ZY_BRFY00 WHERE ZYID00 = :z"), {{QStringLiteral("z"), stay}}), bills);
    EXPECT_GT(value(QStringLiteral("SELECT COUNT(*) FROM BQ_YZYPSQ WHERE ID0000 = :b AND SFKCBZ = '4'"), {{QStringLiteral("b"), older}}), 0);
}

// A line that the pharmacy should supply but that asks for nothing keeps
// its order back with an anomaly record: no order moves without its
// requisition line or its anomaly.
TEST_P(ExtractionDb, ALineAskingForNothingKeepsItsOrderBack)
{
    const qint64 stay = stayInBed(0);
    const QDate cutoff = today.addDays(1);
    const qint64 drip = groupOfDrug(stay, 1005);
    ASSERT_GT(drip, 0);
    const auto before = orders(stay);
    const qint64 batch = extract(stay, cutoff);
    ASSERT_GT(batch, 0);
    // The drip's lines now ask for quantity 0. The commit makes that part of what the confirmation
    // reads.
    execSql(conn(), QStringLiteral("UPDATE BQ_YZYPSQ SET YPZSL0 = 0 WHERE ID0000 = :b AND YZID00 = :g"),
            {{QStringLiteral("b"), batch}, {QStringLiteral("g"), drip}});
    conn().commit();
    confirm(batch, cutoff);
    EXPECT_EQ(orders(stay).at(drip), before.at(drip));
    // Every line of the drip group is marked '5', and its order keeps its earlier state.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM BQ_YZYPSQ WHERE ID0000 = :b AND YZID00 = :g AND SFKCBZ = '5'"),
                    {{QStringLiteral("b"), batch}, {QStringLiteral("g"), drip}}),
              value(QStringLiteral("SELECT COUNT(*) FROM BQ_YPYZMX WHERE YZID00 = :g"), {{QStringLiteral("g"), drip}}));
    EXPECT_GT(value(QStringLiteral("SELECT COUNT(*) FROM BQ_TQYCJL WHERE ZYID00 = :z AND SBLB00 = '3'"), {{QStringLiteral("z"), stay}}), 0);
    // Across the whole ward: every order extracted by the confirmation has
    // its requisition line or its anomaly.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM BQ_YZZXJL x WHERE x.TQDJH0 = :b AND NOT EXISTS "
                                   "(SELECT 1 FROM YF_YZYPSQ r WHERE r.YZID00 = x.YZID00 AND r.TQDJH0 = :b2) "
                                   "AND EXISTS (SELECT 1 FROM BQ_YPYZMX m JOIN BQ_YPYZ00 z ON z.YZID00 = m.YZID00 "
                                   "WHERE m.YZID00 = x.YZID00 AND z.YZCLLB NOT IN ('自备药', '嘱托'))"),
                    {{QStringLiteral("b"), batch}, {QStringLiteral("b2"), batch}}),
              0);
}

// Executing a non-drug order charges its extra fees (the nebuliser fee) in
// the same run as its own items: a short-term order its whole count once, a
// long-term one a day's count for each day executed. Each charge has its
// fee line, under the run's bill as batch, and the account pays for it; a
// second run finds nothing to charge.
TEST_P(ExtractionDb, ExecutingANonDrugOrderChargesItsExtraFees)
{
    const qint64 stay = stayInBed(0);
    const Params z{{QStringLiteral("z"), stay}};
    // The first nebuliser line (item 402) of the stay; its own id is the YZID00 of its fee rule.
    const qint64 nebuliser = value(QStringLiteral("SELECT MIN(YZMXID) FROM BQ_YJYZ00 WHERE ZYID00 = :z AND ZLXMID = 402"), z);
    ASSERT_GT(nebuliser, 0);
    const Params l{{QStringLiteral("l"), nebuliser}};
    // Checked and not executed yet: twice a day for three days, the fee's
    // whole count 6 at 10.00.
    execSql(conn(), QStringLiteral("UPDATE BQ_YJYZ00 SET YZZT00 = '1', TQRQ00 = NULL, TQSJ00 = NULL WHERE YZMXID = :l"), l);
    conn().commit();
    // The rule's whole count must be 6 before the runs, so the short-term run expects 600 at 1000
    // (6 × 10.00).
    ASSERT_EQ(text(QStringLiteral("SELECT ZCS000 FROM BQ_FJZXXM WHERE YZID00 = :l AND CSLY00 = '2' AND TZRQ00 IS NULL"), l)
                  .toDouble(),
              6);

    struct Run {
        const char *what;
        QDate date;
        QStringList added; // "count|price" in cents
    };
    // Takes the fees, balance and sums before the run. It expects the earlier rows plus one
    // "2012|count|price|bill|Z" row for each added entry, with the run's bill as the batch.
    const auto run = [&](const Run &r) {
        const QStringList before = extraFees(nebuliser);
        const double money = available(stay);
        const qint64 lines = feeLineCents(stay);
        const qint64 charged = extraFeeCents(stay);
        const qint64 bill = executeNonDrugLines(stay, {nebuliser}, r.date);
        EXPECT_FALSE(conn().inTransaction()) << r.what;
        QStringList expected = before;
        for (const QString &a : r.added)
            expected << QStringLiteral("2012|%1|%2|Z").arg(a, QString::number(bill));
        EXPECT_EQ(extraFees(nebuliser), expected) << r.what;
        EXPECT_EQ(extraFeesWithoutTheirLine(stay), 0) << r.what;
        // The account pays for the order's items and its extra fees alike.
        EXPECT_EQ(qRound64((money - available(stay)) * 100), feeLineCents(stay) - lines) << r.what;
        // When no charge is expected, the stay's total of extra fees must be unchanged, and the
        // other way round.
        EXPECT_EQ(r.added.isEmpty(), extraFeeCents(stay) == charged) << r.what;
    };
    run({"short-term: the whole count once", today, {QStringLiteral("600|1000")}});
    run({"again: nothing left", today.addDays(1), {}});

    // Long-term from yesterday, twice a day: a day's count is 2.
    execSql(conn(), QStringLiteral("UPDATE BQ_YJYZ00 SET CLBZ00 = '0', YZZT00 = '1', TQRQ00 = NULL, TQSJ00 = NULL "
                                   "WHERE YZMXID = :l"),
            l);
    // A long-term order now counts 2 a day. Deleting the earlier charges lets the runs start from
    // none.
    execSql(conn(), QStringLiteral("UPDATE BQ_FJZXXM SET ZCS000 = 2 WHERE YZID00 = :l AND CSLY00 = '2'"), l);
    execSql(conn(), QStringLiteral("DELETE FROM BQ_FJF000 WHERE YZID00 = :l"), {{QStringLiteral("l"), QString::number(nebuliser)}});
    conn().commit();
    // From yesterday through today gives 2 days × 2 = 4.00. A second run the same day adds
    // nothing, and the next day adds 2.00.
    run({"long-term: yesterday and today", today, {QStringLiteral("400|1000")}});
    run({"long-term: the same day again", today, {}});
    run({"long-term: the next day", today.addDays(1), {QStringLiteral("200|1000")}});
}

// What the discharge shows as not executed is what executing the waiting
// drug executions then charges of their extra fees, for every kind of fee:
// per administration, a once-a-day rule, a short-term order's whole count,
// a herbal order's decocted share, a skin test once per order, and nothing
// for a fee the order has already been charged once.
TEST_P(ExtractionDb, TheDischargeEstimateIsWhatExecutionCharges)
{
    const qint64 stay = stayInBed(0);
    const qint64 drip = groupOfDrug(stay, 1005); // twice a day
    ASSERT_GT(drip, 0);
    // Confirming two days ahead leaves waiting executions for the drip, which the estimate and the
    // execution then work from.
    confirm(extract(stay, today.addDays(2)), today.addDays(2));
    const qint64 administrations =
        value(QStringLiteral("SELECT COALESCE(SUM(CS0000), 0) FROM BQ_YZZXJL WHERE YZID00 = :g AND ZT0000 = '0'"),
              {{QStringLiteral("g"), drip}});
    ASSERT_GE(administrations, 4);
    // Fee 2015 at 6.00 with the drip twice a day: per administration 1 × 2/2 = 600 cents, once a
    // day 1/2 = 300, short-term 6 × 600 = 3600 once, herbal with 2 of 4 doses decocted 2/2 × 2/4 =
    // 300, skin test 600 once. A skin test charged before and a fetched drug give 0.
    const struct {
        const char *what, *cause, *term, *kind, *handling;
        double perTime, perCycle;
        bool chargedBefore;
        qint64 cents;
    } cases[] = {
        {"per administration", "0", "0", "0", "正常", 1, 2, false, administrations * 600},
        {"once a day", "0", "0", "0", "正常", 1, 1, false, administrations * 300},
        {"short-term, whole count", "0", "1", "0", "正常", 1, 6, false, 3600},
        {"herbal, 2 of 4 doses decocted", "0", "0", "2", "正常", 1, 2, false, administrations * 300},
        {"skin test", "1", "0", "0", "正常", 1, 1, false, 600},
        {"skin test charged before", "1", "0", "0", "正常", 1, 1, true, 0},
        {"fetched, never executed here", "0", "0", "0", "领药", 1, 2, false, 0},
    };
    for (const auto &c : cases) {
        // Each case runs in its own transaction, rolled back at the end, so its rule and charges
        // do not reach the next case.
        conn().begin();
        // Only this case's rule is left for the stay, so the estimate and the execution see one
        // fee.
        execSql(conn(), QStringLiteral("DELETE FROM BQ_FJZXXM WHERE ZYID00 = :z"), {{QStringLiteral("z"), stay}});
        execSql(conn(), QStringLiteral("UPDATE BQ_YPYZ00 SET CLBZ00 = :t, YPLBBH = :k, YZCLLB = :h, ZQCYTS = 4, "
                                       "JYCS00 = 2 WHERE YZID00 = :g"),
                {{QStringLiteral("t"), QLatin1String(c.term)}, {QStringLiteral("k"), QLatin1String(c.kind)},
                 {QStringLiteral("h"), QString::fromUtf8(c.handling)}, {QStringLiteral("g"), drip}});
        execSql(conn(),
                QStringLiteral("INSERT INTO BQ_FJZXXM (ID0000, YZID00, ZYID00, CSLY00, SFXMID, SFJE00, CS0000, ZCS000, BQSFBZ, "
                               "ZDBZ00, LRRQ00, LRSJ00, LRCZY0) VALUES (:id, :g, :z, :c, 2015, 6, :cs, :zcs, 'Y', 'Y', :d, "
                               "'08:00:00', :op)"),
                {{QStringLiteral("id"), conn().nextval(QStringLiteral("SQ_BQ_FJZXXM_ID0000"))},
                 {QStringLiteral("g"), drip},
                 {QStringLiteral("z"), stay},
                 {QStringLiteral("c"), QLatin1String(c.cause)},
                 {QStringLiteral("cs"), c.perTime},
                 {QStringLiteral("zcs"), c.perCycle},
                 {QStringLiteral("d"), ymd(today)},
                 {QStringLiteral("op"), operatorId}});
        // An earlier charge of 2015 under batch 1 is what the skin-test case treats as already
        // charged once.
        if (c.chargedBefore)
            execSql(conn(),
                    QStringLiteral("INSERT INTO BQ_FJF000 (ID0000, ZYID00, YZID00, TQDJH0, SFXMID, CS0000, SFJE00, CXBZ00) "
                                   "VALUES (:id, :z, :g, 1, 2015, 1, 6, 'Z')"),
                    {{QStringLiteral("id"), conn().nextval(QStringLiteral("SQ_BQ_FJF000_ID0000"))},
                     {QStringLiteral("z"), stay},
                     {QStringLiteral("g"), QString::number(drip)}});
        // The estimate is read before execution. It must equal both the charges the execution then
        // adds and the case's worked value.
        const qint64 estimate = waitingExtraFeeCents(conn(), stay);
        const qint64 before = extraFeeCents(stay);
        // Five days ahead covers every waiting span confirmed above.
        executeDrugs(stay, today.addDays(5));
        EXPECT_EQ(estimate, extraFeeCents(stay) - before) << c.what;
        EXPECT_EQ(estimate, c.cents) << c.what;
        conn().rollback();
    }
}

// A run over the whole ward reads the extra-fee rules of its orders once,
// not order by order, and charges every order's fees as a run over each
// patient alone does.
TEST_P(ExtractionDb, AWardRunReadsTheExtraFeeRulesOnce)
{
    const qint64 batch = extract(QVariant(), today.addDays(1));
    confirm(batch, today.addDays(1));
    // The ward run's charges are rolled back after counting, so the patient-by-patient run below
    // can charge the same spans again.
    conn().begin();
    QStringList statements;
    // Records the text of every statement the run sends through the query layer.
    db::setQueryObserver([&](const QString &sql, const auto &, bool) { statements << sql; });
    // A stay of 0 asks SP_BQ_YPYZZX for the whole ward here.
    executeDrugs(0, today);
    db::setQueryObserver({});
    const qint64 groups = value(QStringLiteral("SELECT COUNT(DISTINCT YZID00) FROM BQ_FJF000 WHERE TQDJH0 = :b"),
                                {{QStringLiteral("b"), batch}});
    const qint64 stays = value(QStringLiteral("SELECT COUNT(DISTINCT ZYID00) FROM BQ_FJF000 WHERE TQDJH0 = :b"),
                               {{QStringLiteral("b"), batch}});
    // Read before the rollback, because afterwards these charges are gone.
    const qint64 wardCents = extraFeeCentsOfBatch(batch);
    conn().rollback();
    ASSERT_GE(stays, 2) << "the ward's run charges several patients' extra fees";
    ASSERT_GE(groups, 2);
    // One statement reads the fee rules for all orders, and none reads BM_PC0000 per order.
    EXPECT_EQ(statements.filter(QStringLiteral("FROM BQ_FJZXXM")).size(), 1);
    EXPECT_EQ(statements.filter(QStringLiteral("FROM BM_PC0000")).size(), 0) << "no frequency read order by order";

    // The same charges, patient by patient.
    conn().begin();
    Query q(conn(), QStringLiteral("SELECT DISTINCT ZYID00 FROM BQ_YZZXJL WHERE TQDJH0 = :b ORDER BY ZYID00"));
    q.bind(QStringLiteral("b"), batch).exec();
    QList<qint64> each;
    while (q.next())
        each << q.integer(QStringLiteral("ZYID00"));
    // Finishes the query before the procedures run on the same connection.
    q.finish();
    for (qint64 stay : each)
        executeDrugs(stay, today);
    // Running stay by stay charges the same total for the batch as the ward run did.
    EXPECT_EQ(extraFeeCentsOfBatch(batch), wardCents);
    conn().rollback();
}

WARD_DB_TEST_SUITE(ExtractionDb);

} // namespace
