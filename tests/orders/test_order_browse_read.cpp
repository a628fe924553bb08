/*
 * Checks that LoadOrderBrowse gives the same rows, in the same order and with the same texts, as
 * running OrderBrowseSql's text through ReadOrderGroups. The fixture adds two staff rows, then
 * drugOrder, drugLine and itemOrder insert rows from default maps that each test overrides field
 * by field, all through insert. everyKindOfOrder seeds eight orders that between them produce each
 * text the browse builds. The tests compare many filters of these orders, the demo hospital's
 * orders and thirty orders with mixed sort keys against the view, spell out the expected texts,
 * and check which texts are unset rather than empty. Two plain tests check OrderNumberText and
 * AppendOrderNumber.
 */
#include "support/TestDatabase.h"

#include "app/UnitBQ_YZPublic.h"
#include "database/Query.h"
#include "database/demo/DemoHospital.h"
#include "orders/OrderBrowseRead.h"
#include "orders/UnitBQ_YZLL.h"

#include <cmath>

using namespace ward;

namespace {

// The browse as the view VW_BQ_YZLL00 gives it (the texts made in SQL).
QList<t_GroupXXRecord> browseThroughView(db::Connection &c, const OrderBrowseFilter &f)
{
    // Binds are name/value pairs applied one by one; the query runs once and ReadOrderGroups turns
    // its rows into browse groups.
    const BoundSql s = OrderBrowseSql(f);
    db::Query q(c, s.sql);
    for (const auto &b : s.binds)
        q.bind(b.first, b.second);
    q.exec();
    return ReadOrderGroups(q);
}

// Flattens every compared field into one string joined by " ; ", with list fields joined by '|',
// so one mismatch shows the whole row. A null and an empty text print the same here, so
// UnsetTextsStayUnset checks that difference separately.
QString describe(const t_GroupXXRecord &r)
{
    // YZID00 is printed with 'f' and 0 decimals, so order 10 prints as "10" whatever its double
    // type holds.
    return QStringList{r.YEXM00, r.LB0000, r.CLBZ00, r.DMBZ00, QString::number(r.YZLB00), QString::number(r.YZZT00),
                       QString::number(r.YZID00, 'f', 0), r.PXSJ00, r.QYSJ00, r.QYYSHS, r.YFNR00,
                       r.YZXX00.join(QLatin1Char('|')), r.LYLXX0.join(QLatin1Char('|')), r.TYSJ00, r.TYYSHS,
                       r.Advice, r.QYRQ00, r.ZXRQ00, r.TQSJ00, r.LRSJ00}
        .join(QStringLiteral(" ; "));
}

void expectSameBrowse(db::Connection &c, const OrderBrowseFilter &f, const std::string &what)
{
    const QList<t_GroupXXRecord> view = browseThroughView(c, f);
    const QList<t_GroupXXRecord> read = LoadOrderBrowse(c, f);
    // ASSERT_EQ returns from this helper on a count mismatch, so the loop below never indexes past
    // the shorter list.
    ASSERT_EQ(read.size(), view.size()) << what;
    // Rows are compared by position, so a difference in sort order fails just as a different text
    // would.
    for (qsizetype i = 0; i < view.size(); ++i)
        EXPECT_EQ(describe(read.at(i)).toStdString(), describe(view.at(i)).toStdString()) << what << " row " << i;
}

class OrderBrowseRead : public testsupport::DbTest {
protected:
    // Every seeded order belongs to this stay, and every filter built by filter() asks for it.
    static constexpr int kStay = 5001;
    // Orders 13 and 14 use this day as their execution and stop day, so the states that depend on
    // today read the same on every run.
    static constexpr const char *kToday = "20240310";

    void SetUp() override
    {
        DbTest::SetUp();
        // When the base fixture has skipped the test, there is no database to insert into.
        if (IsSkipped())
            return;
        // Staff 9071 and 9072 are the doctors that KZYS00 and TZYS00 point to, so the browse can
        // print their names. Order 14's stop doctor 999 has no row, which leaves its TYYSHS unset.
        db::execSql(conn(), QStringLiteral("INSERT INTO BM_YGBM00 (YGBH00, XKH000, ZWXM00, CZBZ00) VALUES (9071, 'W9071', '王医生', '1')"));
        db::execSql(conn(), QStringLiteral("INSERT INTO BM_YGBM00 (YGBH00, XKH000, ZWXM00, CZBZ00) VALUES (9072, 'W9072', '赵医生', '1')"));
    }

    // A drug order with every column the browse texts read.
    void drugOrder(const QVariantMap &v)
    {
        // Entries in v replace these defaults, because QVariantMap::insert overwrites an existing
        // key. Without overrides this is order 10: a long-term drug order (CLBZ00 "0") in state 0,
        // entered and started on 20240305.
        QVariantMap row{{QStringLiteral("YZID00"), 10},
                        {QStringLiteral("ZYID00"), kStay},
                        {QStringLiteral("YPLBBH"), QStringLiteral("0")},
                        {QStringLiteral("CLBZ00"), QStringLiteral("0")},
                        {QStringLiteral("YZZT00"), QStringLiteral("0")},
                        {QStringLiteral("PXSJ00"), QStringLiteral("08:00:00")},
                        {QStringLiteral("KZYS00"), 9071},
                        {QStringLiteral("LRRXM0"), QStringLiteral("李护士")},
                        {QStringLiteral("LRRQ00"), QStringLiteral("20240305")},
                        {QStringLiteral("LRSJ00"), QStringLiteral("08:01:02")},
                        {QStringLiteral("QYRQ00"), QStringLiteral("20240305")},
                        {QStringLiteral("QYSJ00"), QStringLiteral("08:00:00")}};
        for (auto it = v.cbegin(); it != v.cend(); ++it)
            row.insert(it.key(), it.value());
        insert(QStringLiteral("BQ_YPYZ00"), row);
    }
    void drugLine(const QVariantMap &v)
    {
        // By default the line is YZMXID 100 of order 10. Each further line passes its own YZMXID,
        // and its YZID00 when it belongs to another order.
        QVariantMap row{{QStringLiteral("YZMXID"), 100}, {QStringLiteral("YZID00"), 10}, {QStringLiteral("YPNM00"), 1},
                        {QStringLiteral("YPMC00"), QStringLiteral("阿莫西林胶囊")}};
        for (auto it = v.cbegin(); it != v.cend(); ++it)
            row.insert(it.key(), it.value());
        insert(QStringLiteral("BQ_YPYZMX"), row);
    }
    void itemOrder(const QVariantMap &v)
    {
        // A non-drug order carries its id in YZMXID, and the browse reports it as YZID00 with
        // LB0000 "1". The default is short-term (CLBZ00 "1") with category YZLB00 5.
        QVariantMap row{{QStringLiteral("YZMXID"), 500},
                        {QStringLiteral("ZYID00"), kStay},
                        {QStringLiteral("YZLB00"), 5},
                        {QStringLiteral("CLBZ00"), QStringLiteral("1")},
                        {QStringLiteral("YZZT00"), QStringLiteral("0")},
                        {QStringLiteral("PXSJ00"), QStringLiteral("08:00:00")},
                        {QStringLiteral("ZLXMID"), 77},
                        {QStringLiteral("ZLXMJC"), QStringLiteral("血常规")},
                        {QStringLiteral("KZYS00"), 9072},
                        {QStringLiteral("LRRQ00"), QStringLiteral("20240306")},
                        {QStringLiteral("LRSJ00"), QStringLiteral("09:00:00")},
                        {QStringLiteral("QYRQ00"), QStringLiteral("20240306")},
                        {QStringLiteral("QYSJ00"), QStringLiteral("09:00:00")}};
        for (auto it = v.cbegin(); it != v.cend(); ++it)
            row.insert(it.key(), it.value());
        insert(QStringLiteral("BQ_YJYZ00"), row);
    }
    void insert(const QString &table, const QVariantMap &row)
    {
        // Column names and ":name" placeholders are built from the same key walk, so they line up.
        // The values are then bound by those same keys.
        QStringList names, holders;
        for (auto it = row.cbegin(); it != row.cend(); ++it) {
            names << it.key();
            holders << QLatin1Char(':') + it.key();
        }
        // Only the table and column names are spliced into the SQL text; every value goes through
        // a bind.
        db::Query q(conn(), QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(table, names.join(QLatin1Char(',')), holders.join(QLatin1Char(','))));
        for (auto it = row.cbegin(); it != row.cend(); ++it)
            q.bind(it.key(), it.value());
        q.exec();
    }

    // Orders with every kind of text the browse shows.
    void everyKindOfOrder()
    {
        // Long-term, two drugs, checked, with a skin test whose result is in.
        drugOrder({{QStringLiteral("YZZT00"), QStringLiteral("1")},
                   {QStringLiteral("HDRXM0"), QStringLiteral("张护士")},
                   {QStringLiteral("YPYFMC"), QStringLiteral("口服")},
                   {QStringLiteral("PCMC00"), QStringLiteral("每日三次")},
                   {QStringLiteral("YYZF00"), QStringLiteral("饭后")},
                   {QStringLiteral("BZ0000"), QStringLiteral("注意")}});
        // The first line of order 10. With the expected text "[备]阿莫西林胶囊[0.25g*24] 0.5g (皮试 +)":
        // YZCLLB gives the bracketed prefix, YPGG00 the strength, MCSL00 with JLDW00 the dose, and
        // PSTGBZ the result. A LYL000 of 2 with ZYFYDW gives "2盒".
        drugLine({{QStringLiteral("YPGG00"), QStringLiteral("0.25g*24")},
                  {QStringLiteral("MCSL00"), 0.5},
                  {QStringLiteral("JLDW00"), QStringLiteral("g")},
                  {QStringLiteral("LYL000"), 2},
                  {QStringLiteral("ZYFYDW"), QStringLiteral("盒")},
                  {QStringLiteral("YZCLLB"), QStringLiteral("自备药")},
                  {QStringLiteral("PSID00"), QStringLiteral("7")},
                  {QStringLiteral("PSTGBZ"), QStringLiteral("+")}});
        // The second line has no strength and no unit, so its dose reads a bare "1.25". Its padded
        // YZCLLB still yields the "[嘱]" prefix, and because PSMC00 is set the test result shows
        // under that name. A LYL000 of 0 leaves its quantity text empty.
        drugLine({{QStringLiteral("YZMXID"), 101},
                  {QStringLiteral("YPMC00"), QStringLiteral("维生素C片")},
                  {QStringLiteral("MCSL00"), 1.25},
                  {QStringLiteral("LYL000"), 0},
                  {QStringLiteral("XMYFMC"), QStringLiteral("嚼服")},
                  {QStringLiteral("YZCLLB"), QStringLiteral(" 嘱托 ")},
                  {QStringLiteral("PSID00"), QStringLiteral("8")},
                  {QStringLiteral("PSMC00"), QStringLiteral("青霉素皮试")},
                  {QStringLiteral("PSTGBZ"), QStringLiteral("-")}});
        // Herbal, short-term, three doses; its strength never shows.
        drugOrder({{QStringLiteral("YZID00"), 11},
                   {QStringLiteral("YPLBBH"), QStringLiteral("2")},
                   {QStringLiteral("CLBZ00"), QStringLiteral("1")},
                   {QStringLiteral("ZQCYTS"), 3},
                   {QStringLiteral("ZQS000"), 2},
                   {QStringLiteral("PXSJ00"), QStringLiteral("07:00:00")},
                   {QStringLiteral("LRSJ00"), QStringLiteral("07:00:00")}});
        // The herbal line's strength "1kg" does not appear: its text reads "黄芪 15g".
        drugLine({{QStringLiteral("YZMXID"), 110},
                  {QStringLiteral("YZID00"), 11},
                  {QStringLiteral("YPMC00"), QStringLiteral("黄芪")},
                  {QStringLiteral("YPGG00"), QStringLiteral("1kg")},
                  {QStringLiteral("MCSL00"), 15},
                  {QStringLiteral("JLDW00"), QStringLiteral("g")}});
        // Short-term for four days, extracted with a planned stop (reads 8),
        // the stop checked; and one extracted and executed today (reads 9).
        drugOrder({{QStringLiteral("YZID00"), 12},
                   {QStringLiteral("CLBZ00"), QStringLiteral("1")},
                   {QStringLiteral("ZQS000"), 4},
                   {QStringLiteral("YZZT00"), QStringLiteral("2")},
                   {QStringLiteral("TZRQ00"), QStringLiteral("20240312")},
                   {QStringLiteral("TZSJ00"), QStringLiteral("18:30:00")},
                   {QStringLiteral("TZYS00"), 9072},
                   {QStringLiteral("TZHDXM"), QStringLiteral("钱护士")},
                   {QStringLiteral("YEXM00"), QStringLiteral("婴儿一")}});
        // Order 12 has a future stop day, so its stored state 2 reads 8. A dose of 0 on its only
        // line is still a set text.
        drugLine({{QStringLiteral("YZMXID"), 120}, {QStringLiteral("YZID00"), 12}, {QStringLiteral("MCSL00"), 0}});
        // Order 13 has state 2 and is executed on kToday, so it reads 9. It carries a TQRQ00, so
        // its TQSJ00 is set.
        drugOrder({{QStringLiteral("YZID00"), 13},
                   {QStringLiteral("YZZT00"), QStringLiteral("2")},
                   {QStringLiteral("ZXRQ00"), QString::fromLatin1(kToday)},
                   {QStringLiteral("TQRQ00"), QStringLiteral("20240309")},
                   {QStringLiteral("DMBZ00"), QStringLiteral("1")},
                   {QStringLiteral("YPLBBH"), QStringLiteral("1")}});
        // With no ZYFYDW, a quantity of 1.5 reads "1.5" with no unit.
        drugLine({{QStringLiteral("YZMXID"), 130}, {QStringLiteral("YZID00"), 13}, {QStringLiteral("LYL000"), 1.5}});
        // Stopped today without its check, by a doctor unknown here.
        drugOrder({{QStringLiteral("YZID00"), 14},
                   {QStringLiteral("YZZT00"), QStringLiteral("3")},
                   {QStringLiteral("TZRQ00"), QString::fromLatin1(kToday)},
                   {QStringLiteral("TZYS00"), 999},
                   {QStringLiteral("LRRQ00"), QStringLiteral("20240301")}});
        // Order 14 has state 3, was stopped on kToday and was entered on 20240301. Its stop doctor
        // 999 is unknown, so its TYYSHS comes back unset.
        drugLine({{QStringLiteral("YZMXID"), 140}, {QStringLiteral("YZID00"), 14}});
        // Non-drug orders: short-term over three days, a count of 2.5; a
        // long-term one paused; one brought by the patient.
        itemOrder({{QStringLiteral("TS0000"), 3},
                   {QStringLiteral("TSDW00"), QStringLiteral("次")},
                   {QStringLiteral("PCMC00"), QStringLiteral("每日一次")},
                   {QStringLiteral("MCSL00"), 2.5},
                   {QStringLiteral("DW0000"), QStringLiteral("项")},
                   {QStringLiteral("YZCLLB"), QStringLiteral("门诊处理")},
                   {QStringLiteral("HDRXM0"), QStringLiteral("张护士")}});
        // Order 501 is long-term, in category 6, and in state 5. It has no frequency and no days,
        // so its YFNR00 is unset.
        itemOrder({{QStringLiteral("YZMXID"), 501},
                   {QStringLiteral("CLBZ00"), QStringLiteral("0")},
                   {QStringLiteral("YZZT00"), QStringLiteral("5")},
                   {QStringLiteral("YZLB00"), 6},
                   {QStringLiteral("ZLXMJC"), QStringLiteral("吸氧")}});
        // Order 502 is the only non-drug order with a baby, so its YEXM00 is set.
        itemOrder({{QStringLiteral("YZMXID"), 502},
                   {QStringLiteral("YZCLLB"), QStringLiteral("自备")},
                   {QStringLiteral("TS0000"), 1},
                   {QStringLiteral("MCSL00"), 1},
                   {QStringLiteral("YEXM00"), QStringLiteral("婴儿一")},
                   {QStringLiteral("LRSJ00"), QStringLiteral("06:00:00")}});
    }

    // Term and state are set by the caller. Category and baby keep their defaults until a test
    // sets them.
    OrderBrowseFilter filter(int term, int state) const
    {
        OrderBrowseFilter f;
        f.stayId = kStay;
        f.term = term;
        f.stateIndex = state;
        f.today = QString::fromLatin1(kToday);
        return f;
    }
};

// Every filter of term, state, category and baby gives the rows and texts
// the view gives.
TEST_P(OrderBrowseRead, EveryFilterReadsWhatTheViewShows)
{
    everyKindOfOrder();
    // Three terms by eight states makes 24 comparisons over the same seeded orders.
    for (int term = 0; term < 3; ++term) {
        for (int state = 0; state < 8; ++state) {
            const std::string what = "term " + std::to_string(term) + " state " + std::to_string(state);
            expectSameBrowse(conn(), filter(term, state), what);
        }
    }
    struct Category {
        const char *value, *kind;
    };
    // Pairs of category value and kind. "5"/"0" pairs the YZLB00 of the seeded non-drug orders
    // with kind "0", so a value and a kind that do not go together are compared too.
    for (const Category &c : {Category{"0", "-1"}, Category{"1", "-1"}, Category{"0", "0"}, Category{"2", "0"},
                              Category{"5", "1"}, Category{"6", "1"}, Category{"5", "0"}}) {
        OrderBrowseFilter f = filter(0, 0);
        f.categoryValue = QLatin1String(c.value);
        f.categoryKind = QLatin1String(c.kind);
        expectSameBrowse(conn(), f, std::string("category ") + c.value + "/" + c.kind);
    }
    // An empty baby, a baby that orders 12 and 502 carry, and one no order has, so an empty result
    // must agree as well.
    for (const char *baby : {"", "婴儿一", "婴儿二"}) {
        OrderBrowseFilter f = filter(0, 0);
        f.babyFilter = true;
        f.baby = QString::fromUtf8(baby);
        expectSameBrowse(conn(), f, std::string("baby ") + baby);
    }
}

// What the nurse reads, spelled out for the rows whose texts are built
// from most parts.
TEST_P(OrderBrowseRead, TextsOfADrugOrderAndANonDrugOrder)
{
    everyKindOfOrder();
    const QList<t_GroupXXRecord> rows = LoadOrderBrowse(conn(), filter(0, 0));
    // Matches on kind as well as id, because drug and non-drug ids come from different columns and
    // could coincide.
    auto find = [&rows](double id, const char *kind) -> const t_GroupXXRecord * {
        for (const t_GroupXXRecord &r : rows)
            if (r.YZID00 == id && r.LB0000 == QLatin1String(kind))
                return &r;
        return nullptr;
    };
    const t_GroupXXRecord *drug = find(10, "0");
    ASSERT_NE(drug, nullptr);
    EXPECT_EQ(drug->YZXX00, (QStringList{QStringLiteral("[备]阿莫西林胶囊[0.25g*24] 0.5g (皮试 +)"),
                                         QStringLiteral("[嘱]维生素C片 1.25 嚼服 (青霉素皮试 -)")}));
    // One quantity text per line; the second line's 0 reads empty.
    EXPECT_EQ(drug->LYLXX0, (QStringList{QStringLiteral("2盒"), QString()}));
    EXPECT_EQ(drug->YFNR00, QStringLiteral("口服 每日三次 饭后"));
    // QYYSHS is the ordering doctor, the entering nurse and the checking nurse, joined by '/'.
    EXPECT_EQ(drug->QYYSHS, QStringLiteral("王医生/李护士/张护士"));
    // QYSJ00 takes yyMMdd from QYRQ00 and hh:mm from QYSJ00, so "20240305" and "08:00:00" give
    // "240305 08:00". LRSJ00 keeps its seconds.
    EXPECT_EQ(drug->QYSJ00, QStringLiteral("240305 08:00"));
    EXPECT_EQ(drug->LRSJ00, QStringLiteral("240305 08:01:02"));
    EXPECT_EQ(drug->Advice, QStringLiteral("注意"));
    const t_GroupXXRecord *herbal = find(11, "0");
    ASSERT_NE(herbal, nullptr);
    EXPECT_EQ(herbal->YZXX00.value(0), QStringLiteral("黄芪 15g"));
    // ZQCYTS 3 gives "共3剂"; the herbal order's ZQS000 of 2 does not show.
    EXPECT_EQ(herbal->YFNR00, QStringLiteral("共3剂"));
    const t_GroupXXRecord *planned = find(12, "0");
    ASSERT_NE(planned, nullptr);
    EXPECT_EQ(planned->YZZT00, 8);
    // A non-herbal short-term order's ZQS000 of 4 reads "4天".
    EXPECT_EQ(planned->YFNR00, QStringLiteral("4天"));
    EXPECT_EQ(planned->TYSJ00, QStringLiteral("240312 18:30"));
    EXPECT_EQ(planned->TYYSHS, QStringLiteral("赵医生/钱护士"));
    const t_GroupXXRecord *today = find(13, "0");
    ASSERT_NE(today, nullptr);
    EXPECT_EQ(today->YZZT00, 9);
    EXPECT_EQ(today->LYLXX0.value(0), QStringLiteral("1.5"));
    const t_GroupXXRecord *item = find(500, "1");
    ASSERT_NE(item, nullptr);
    // The YZCLLB prefix, then ZLXMJC, then MCSL00 2.5 with DW0000. The usage is the frequency
    // followed by TS0000 with TSDW00.
    EXPECT_EQ(item->YZXX00.value(0), QStringLiteral("[门]血常规 2.5项"));
    EXPECT_EQ(item->YFNR00, QStringLiteral("每日一次 3次"));
    // This order has no entering nurse, so the middle slot stays empty between the two slashes.
    EXPECT_EQ(item->QYYSHS, QStringLiteral("赵医生//张护士"));
    // Short-term orders first, then by entry day and sort time.
    ASSERT_FALSE(rows.isEmpty());
    // The first row is short-term (CLBZ00 "1") and the last is long-term.
    EXPECT_EQ(rows.first().CLBZ00, QStringLiteral("1"));
    EXPECT_EQ(rows.last().CLBZ00, QStringLiteral("0"));
}

// The demo hospital's orders, every patient, all filters of term and state:
// the same as the view.
TEST_P(OrderBrowseRead, TheDemoWardReadsWhatTheViewShows)
{
    db::demo::createDemoHospital(conn());
    // Stays are taken from both order tables; UNION lists a stay with both kinds of orders only
    // once.
    db::Query q(conn(), QStringLiteral("SELECT ZYID00 FROM BQ_YPYZ00 UNION SELECT ZYID00 FROM BQ_YJYZ00"));
    q.exec();
    QList<qint64> stays;
    while (q.next())
        stays << q.value(0).toLongLong();
    ASSERT_FALSE(stays.isEmpty());
    // Today is the database server's date, in the yyyyMMdd form the filter expects.
    const QString today = conn().serverNow().toString(QStringLiteral("yyyyMMdd"));
    for (qint64 stay : stays) {
        for (int term = 0; term < 3; ++term) {
            // Only states 0, 1 and 4 are compared for each stay: 9 comparisons per stay.
            for (int state : {0, 1, 4}) {
                OrderBrowseFilter f;
                f.stayId = double(stay);
                f.term = term;
                f.stateIndex = state;
                f.today = today;
                expectSameBrowse(conn(), f, "stay " + std::to_string(stay) + " term " + std::to_string(term)
                                                + " state " + std::to_string(state));
            }
        }
    }
}

// Which texts of the browse are unset (NULL) and which are empty: a text
// the order has nothing for is unset only where every column it is made of is NULL
// (the usage of a non-drug order without frequency or days, the stop's
// doctors of a stop by nobody known, the remark of a mother's order
// without one, an unset baby); the rest read empty when there is nothing.
TEST_P(OrderBrowseRead, UnsetTextsStayUnset)
{
    everyKindOfOrder();
    // Per order: YEXM00 LB0000 CLBZ00 DMBZ00 PXSJ00 QYSJ00 QYYSHS YFNR00
    // TYSJ00 TYYSHS Advice QYRQ00 ZXRQ00 TQSJ00 LRSJ00, then each line's
    // YZXX00 and LYLXX0; 'N' unset.
    const QMap<double, QString> expected{
        {10, QStringLiteral("N-------NN--NN-----")}, {11, QStringLiteral("N-------NNN-NN---")},
        {12, QStringLiteral("------------NN---")},  {13, QStringLiteral("N-------NNN------")},
        {14, QStringLiteral("N--------NN-NN---")},   {500, QStringLiteral("N-------NNN-NN---")},
        {501, QStringLiteral("N------NNNN-NN---")},  {502, QStringLiteral("-------NNN--NN---")}};
    // All eight seeded orders must come back under filter(0, 0). Each one is checked against its
    // pattern. For order 10, "N-------NN--NN-----" means: no baby, no stop time, no stop doctors,
    // no execution day, no TQSJ00, then four marks for its two lines.
    const QList<t_GroupXXRecord> read = LoadOrderBrowse(conn(), filter(0, 0));
    ASSERT_EQ(read.size(), expected.size());
    for (const t_GroupXXRecord &g : read) {
        QString n;
        for (const QString *t : {&g.YEXM00, &g.LB0000, &g.CLBZ00, &g.DMBZ00, &g.PXSJ00, &g.QYSJ00, &g.QYYSHS, &g.YFNR00,
                                 &g.TYSJ00, &g.TYYSHS, &g.Advice, &g.QYRQ00, &g.ZXRQ00, &g.TQSJ00, &g.LRSJ00})
            n += t->isNull() ? QLatin1Char('N') : QLatin1Char('-');
        for (qsizetype i = 0; i < g.YZXX00.size(); ++i) {
            n += g.YZXX00.at(i).isNull() ? QLatin1Char('N') : QLatin1Char('-');
            // value(i) returns a null string when LYLXX0 is shorter than YZXX00, so a missing
            // quantity counts as unset.
            n += g.LYLXX0.value(i).isNull() ? QLatin1Char('N') : QLatin1Char('-');
        }
        // Patterns are looked up by YZID00. On failure, the row's whole text is printed.
        EXPECT_EQ(n.toStdString(), expected.value(g.YZID00).toStdString()) << describe(g).toStdString();
    }
}

// Many orders whose texts take turns among more values than a browse keeps
// made, whose sort times and entry days are not all of the usual form, and
// several at one day and time: the same rows, texts and order as the view.
TEST_P(OrderBrowseRead, ManyOrdersOfMixedFormsSortAndReadAsTheView)
{
    // Sort times include short, single-digit and non-digit forms plus duplicates. The entry days
    // below include a seven-digit day and one with slashes, so both readers must order rows that
    // do not parse the same way.
    const QStringList times{QStringLiteral("08:00:00"), QStringLiteral("8:00"), QStringLiteral("23:59:59"),
                            QStringLiteral("08:00"), QStringLiteral("07:5a:00"), QStringLiteral("08:00:00")};
    const QStringList days{QStringLiteral("20240305"), QStringLiteral("2024035"), QStringLiteral("20240301"),
                           QStringLiteral("2024/3/5"), QStringLiteral("20240305")};
    // The list lengths differ (6, 5, 10 and 9), so the values cycle out of step and most orders
    // get a different combination.
    const QStringList usages{QStringLiteral("每日一次"), QStringLiteral("每日两次"), QStringLiteral("每日三次"),
                             QStringLiteral("每晚一次"), QStringLiteral("每周一次"), QStringLiteral("必要时"),
                             QStringLiteral("立即"), QStringLiteral("q8h"), QStringLiteral("q12h"),
                             QStringLiteral("每日四次")};
    const QStringList nurses{QStringLiteral("张护士"), QStringLiteral("李护士"), QStringLiteral("周护士"),
                             QStringLiteral("吴护士"), QStringLiteral("郑护士"), QStringLiteral("冯护士"),
                             QStringLiteral("陈护士"), QStringLiteral("褚护士"), QStringLiteral("卫护士")};
    // Thirty drug orders (ids 20 to 49) and thirty non-drug orders (600 to 629). Every fourth drug
    // order is short-term.
    for (int i = 0; i < 30; ++i) {
        const int order = 20 + i;
        drugOrder({{QStringLiteral("YZID00"), order},
                   {QStringLiteral("CLBZ00"), i % 4 == 0 ? QStringLiteral("1") : QStringLiteral("0")},
                   {QStringLiteral("PXSJ00"), times.at(i % times.size())},
                   {QStringLiteral("LRRQ00"), days.at(i % days.size())},
                   {QStringLiteral("LRSJ00"), times.at((i + 1) % times.size())},
                   {QStringLiteral("PCMC00"), usages.at(i % usages.size())},
                   {QStringLiteral("LRRXM0"), nurses.at(i % nurses.size())},
                   {QStringLiteral("HDRXM0"), nurses.at((i * 7) % nurses.size())}});
        // Each drug order gets one to three lines. Ids fall as l rises (order 20: 1202, then
        // 1201), so lines are inserted in the reverse of their id order. Doses are 0.5 when (i +
        // l) % 5 is 0, else 1 to 4; quantities run 0 to 6.
        for (int l = 0; l < 1 + i % 3; ++l)
            drugLine({{QStringLiteral("YZMXID"), 1000 + order * 10 + (2 - l)},
                      {QStringLiteral("YZID00"), order},
                      {QStringLiteral("MCSL00"), (i + l) % 5 == 0 ? 0.5 : double(1 + (i + l) % 4)},
                      {QStringLiteral("JLDW00"), QStringLiteral("片")},
                      {QStringLiteral("LYL000"), double((i * 3 + l) % 7)},
                      {QStringLiteral("ZYFYDW"), QStringLiteral("盒")}});
        // A non-drug order is long-term when i % 3 is 0. Its days count TS0000 runs 1 to 4.
        itemOrder({{QStringLiteral("YZMXID"), 600 + i},
                   {QStringLiteral("CLBZ00"), i % 3 == 0 ? QStringLiteral("0") : QStringLiteral("1")},
                   {QStringLiteral("PXSJ00"), times.at((i + 2) % times.size())},
                   {QStringLiteral("LRRQ00"), days.at((i + 3) % days.size())},
                   {QStringLiteral("TS0000"), 1 + i % 4},
                   {QStringLiteral("PCMC00"), usages.at((i + 5) % usages.size())},
                   {QStringLiteral("HDRXM0"), nurses.at(i % nurses.size())}});
    }
    // Only state 0 is compared, for each of the three terms.
    for (int term = 0; term < 3; ++term)
        expectSameBrowse(conn(), filter(term, 0), "term " + std::to_string(term));
}

// Null gives an empty text. Zeros after the point are dropped from doubles and numeric strings
// alike ("3.0000" becomes "3"), while zeros before the point stay ("10", "100").
TEST(OrderNumberText, NoTrailingZerosAfterThePoint)
{
    struct Case {
        QVariant in;
        const char *out;
    };
    for (const Case &c : {Case{QVariant(), ""}, Case{QVariant(2.0), "2"}, Case{QVariant(1.5), "1.5"},
                          Case{QVariant(QStringLiteral("1.5000")), "1.5"}, Case{QVariant(QStringLiteral("3.0000")), "3"},
                          Case{QVariant(qint64(12)), "12"}, Case{QVariant(0.125), "0.125"},
                          Case{QVariant(QStringLiteral("10")), "10"}, Case{QVariant(100.0), "100"}})
        EXPECT_EQ(OrderNumberText(c.in), QString::fromUtf8(c.out)) << c.in.toString().toStdString();
}

// Appending a number writes what OrderNumberText makes of it: whole
// numbers and thousandths, numbers near where it turns to exponents or
// needs more digits, signs, unset values of a number type, texts.
TEST(OrderNumberText, AppendedAsMade)
{
    // Only agreement with OrderNumberText is checked here, so no expected text is written out for
    // these values.
    const QList<QVariant> values{QVariant(2.0), QVariant(-3.0), QVariant(0.0), QVariant(-0.0), QVariant(1.5),
                                 QVariant(0.125), QVariant(999999999999999.0), QVariant(1e15), QVariant(-1e15),
                                 QVariant(123456789012345.0), QVariant(1e20), QVariant(qint64(12)),
                                 QVariant(qint64(-5)), QVariant(qint64(0)), QVariant(7), QVariant(),
                                 QVariant(QMetaType::fromType<qint64>()), QVariant(QMetaType::fromType<double>()),
                                 QVariant(QStringLiteral("1.5000")), QVariant(QStringLiteral(" 10 ")),
                                 QVariant(std::nan("")), QVariant(0.1), QVariant(0.3), QVariant(2.675),
                                 QVariant(-0.5), QVariant(1.0005), QVariant(0.001), QVariant(0.0005),
                                 QVariant(123456789.125), QVariant(999999999999.999), QVariant(1e12 + 0.5),
                                 QVariant(33.333333), QVariant(1e-7), QVariant(qint64(10000000000000LL)),
                                 QVariant(qint64(-999999999999LL))};
    for (const QVariant &v : values) {
        // The output starts non-empty, to check that AppendOrderNumber appends rather than
        // replaces.
        QString out = QStringLiteral("量");
        AppendOrderNumber(v, out);
        EXPECT_EQ(out, QStringLiteral("量") + OrderNumberText(v)) << v.toString().toStdString();
    }
}

WARD_DB_TEST_SUITE(OrderBrowseRead);

} // namespace
