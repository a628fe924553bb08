// The overdue rules of a leave as tables on both back ends: drug orders,
// non-drug orders and charge items of one stay, each row overdue or not by
// its state and dates against a fixed day.
#include "patients/LeaveRules.h"
#include "patients/PatientFixture.h"
#include "support/TestDatabase.h"

#include <QDate>

namespace leave_rules_tests {

using namespace patienttest;

namespace {

const QDate kToday(2026, 3, 10); // yesterday 20260309

QStringList overdue(db::Connection &c, const QString &sql, const char *idField)
{
    db::Query q(c, sql);
    const QVariantMap binds = ward::LeaveOverdueBinds(1, kToday);
    for (auto it = binds.cbegin(); it != binds.cend(); ++it)
        q.bind(it.key(), it.value());
    q.exec();
    QStringList ids;
    while (q.next())
        ids << q.value(QLatin1String(idField)).toString();
    ids.sort();
    return ids;
}

class LeaveRules : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        seedWard(conn());
    }
};

TEST_P(LeaveRules, ChargeItemsBedItemsBeforeYesterdayOthersBeforeToday)
{
    const struct Row {
        int id;
        const char *kind, *posted, *stopped;
        bool overdue;
    } rows[] = {
        {1, "0", "20260309", nullptr, true},    // regular, posted to yesterday
        {2, "0", "20260310", nullptr, false},   // regular, posted to today
        {3, "2", "20260309", nullptr, true},    // agency, as regular
        {4, "2", "20260311", nullptr, false},
        {5, "1", "20260309", nullptr, false},   // bed, posted to yesterday: in time
        {6, "1", "20260308", nullptr, true},    // bed, before yesterday
        {7, "0", nullptr, nullptr, false},      // never posted: counts as today
        {8, "1", nullptr, nullptr, false},
        {9, "0", "20260301", "20260305", false}, // stopped
    };
    for (const Row &r : rows)
        db::execSql(conn(),
                    QStringLiteral("INSERT INTO BQ_JZXM00 (ID0000, ZYID00, XMLB00, CLBZ00, SFXMID, XMMC00, QSRQ00, GZRQ00, "
                                   "TZRQ00) VALUES (:id, 1, :k, '0', 1, '项目', '20260101', :g, :t)"),
                    {{QStringLiteral("id"), r.id},
                     {QStringLiteral("k"), QLatin1String(r.kind)},
                     {QStringLiteral("g"), r.posted ? QVariant(QLatin1String(r.posted)) : QVariant()},
                     {QStringLiteral("t"), r.stopped ? QVariant(QLatin1String(r.stopped)) : QVariant()}});
    conn().commit();
    QStringList expected;
    for (const Row &r : rows)
        if (r.overdue)
            expected << QString::number(r.id);
    EXPECT_EQ(overdue(conn(), ward::OverdueChargeItemsSql(), "ID0000"), expected);
}

TEST_P(LeaveRules, OrdersCheckedByTheirStartRunningByTheirExtractedDate)
{
    const struct Row {
        int id;
        const char *state, *start, *extracted;
        bool overdue;
    } rows[] = {
        {1, "1", "20260309", nullptr, true},      // checked, starting yesterday
        {2, "1", "20260310", nullptr, false},     // checked, starting today
        {3, "2", "20260301", "20260309", true},   // running, extracted to yesterday
        {4, "2", "20260301", "20260310", false},  // running, extracted to today
        {5, "2", "20260301", nullptr, false},     // running, never extracted: today
        {6, "3", "20260101", "20260102", false},  // stopped
        {7, "0", "20260101", nullptr, false},     // not checked yet
    };
    for (const Row &r : rows) {
        const std::initializer_list<std::pair<QString, QVariant>> binds{
            {QStringLiteral("id"), r.id},
            {QStringLiteral("s"), QLatin1String(r.state)},
            {QStringLiteral("q"), QLatin1String(r.start)},
            {QStringLiteral("t"), r.extracted ? QVariant(QLatin1String(r.extracted)) : QVariant()}};
        db::execSql(conn(),
                    QStringLiteral("INSERT INTO BQ_YPYZ00 (YZID00, ZYID00, BQH000, YPLBBH, CLBZ00, YZZT00, KZYS00, LRRQ00, "
                                   "LRSJ00, QYRQ00, QYSJ00, TQRQ00) VALUES (:id, 1, 201, '0', '0', :s, 12, '20260101', "
                                   "'08:00:00', :q, '08:00:00', :t)"),
                    binds);
        db::execSql(conn(),
                    QStringLiteral("INSERT INTO BQ_YPYZMX (YZMXID, YZID00, YPNM00, YPMC00, MCSL00, JLDW00) "
                                   "VALUES (:id, :id2, 1, '阿莫西林', 0.5, 'g')"),
                    {{QStringLiteral("id"), r.id}, {QStringLiteral("id2"), r.id}});
        db::execSql(conn(),
                    QStringLiteral("INSERT INTO BQ_YJYZ00 (YZMXID, ZYID00, BQH000, CLBZ00, YZZT00, ZLXMID, ZLXMJC, KZYS00, "
                                   "LRRQ00, LRSJ00, QYRQ00, QYSJ00, TQRQ00) VALUES (:id, 1, 201, '0', :s, 1, '换药', 12, "
                                   "'20260101', '08:00:00', :q, '08:00:00', :t)"),
                    binds);
    }
    conn().commit();
    QStringList expected;
    for (const Row &r : rows)
        if (r.overdue)
            expected << QString::number(r.id);
    EXPECT_EQ(overdue(conn(), ward::OverdueDrugOrdersSql(), "YZID00"), expected);
    EXPECT_EQ(overdue(conn(), ward::OverdueNonDrugOrdersSql(), "YZMXID"), expected);
    // The drug list shows the dose with its unit and the date with dots.
    db::Query q(conn(), ward::OverdueDrugOrdersSql());
    const QVariantMap binds = ward::LeaveOverdueBinds(1, kToday);
    for (auto it = binds.cbegin(); it != binds.cend(); ++it)
        q.bind(it.key(), it.value());
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(QStringLiteral("YYL000")).toString(), QStringLiteral("0.5g"));
}

WARD_DB_TEST_SUITE(LeaveRules);

} // namespace

} // namespace leave_rules_tests
