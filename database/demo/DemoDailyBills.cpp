/*
 * Seeds the charge templates and admission default items of every ward, then a week of posted fees
 * for the first ward's first two in-hospital patients. Wards are read once in ascending number,
 * and the first of them is both the ward that gets the bills and the one left without default
 * items. For each chosen stay, the fees are built in memory day by day from kWeek and priced from
 * the charge-item dictionary in integer cents. They are then written as one deposit for the whole
 * week's sum, followed by one bill header and its lines per day, each header carrying the running
 * balance.
 */
#include "database/demo/DemoDailyBills.h"

#include "database/Query.h"

#include <QList>

namespace db::demo {

namespace {

// A day's fee of the week: the charge item and its quantity on day d
// (0 = a week ago); 0 leaves the item out that day.
struct WeekFee {
    // Charge item id, looked up in BM_YYSFXM for its name, unit and price; a week row whose item
    // is missing there is dropped on every day.
    int item;
    // Indexed by the same d as the posting loop, so quantity[0] lands seven days before today and
    // quantity[6] yesterday.
    int quantity[7];
};

// For example, 2011 (hourly at 3.00) is billed for 8 hours on the first day, which gives 24.00,
// and tapers to 1 hour on the last day.
const WeekFee kWeek[] = {
    {2001, {1, 1, 1, 1, 1, 1, 1}}, {2017, {1, 1, 1, 1, 1, 1, 1}}, {2011, {8, 6, 4, 4, 2, 2, 1}},
    {2015, {2, 2, 3, 2, 2, 1, 1}}, {2016, {2, 1, 1, 2, 1, 0, 1}}, {2010, {4, 4, 3, 3, 2, 2, 2}},
    {2014, {1, 0, 1, 0, 1, 0, 1}}, {2012, {2, 2, 2, 1, 1, 0, 0}}, {2007, {1, 0, 0, 1, 0, 0, 1}},
    {2008, {1, 0, 0, 0, 0, 1, 0}}, {2009, {1, 0, 0, 0, 0, 0, 1}}, {2004, {1, 0, 1, 0, 0, 0, 0}},
    {2005, {0, 1, 0, 0, 0, 0, 0}}, {2006, {0, 0, 1, 0, 0, 0, 0}}, {2013, {0, 1, 0, 0, 1, 0, 0}},
};

} // namespace

void fillDemoDailyBills(Connection &c, const QDate &today)
{
    // Ascending ward numbers, so wards.first() is the lowest-numbered ward.
    QList<qint64> wards;
    {
        Query q(c, QStringLiteral("SELECT DISTINCT BQH000 FROM BM_BQKS00 ORDER BY BQH000"));
        q.exec();
        while (q.next())
            wards << q.integer(QStringLiteral("BQH000"));
    }
    // Numbering continues across wards rather than restarting, so the first ward's two templates
    // get 1 and 2, the second ward's get 3 and 4, and so on.
    qint64 templateId = 0;
    for (qint64 ward : wards) {
        const QVariant maker = selectValue(c, QStringLiteral("SELECT MIN(YGBH00) FROM BM_YGBM00 WHERE BMBH00 = :w"),
                                           {{QStringLiteral("w"), ward}});
        // A ward with no staff of its own falls back to the lowest employee number of the whole
        // staff table.
        const qint64 nurse = maker.isNull() ? selectValue(c, QStringLiteral("SELECT MIN(YGBH00) FROM BM_YGBM00")).toLongLong()
                                            : maker.toLongLong();
        // The first tuple string goes to CLBZ00 and the quantity to CS0000, both as text.
        const struct {
            const char *name;
            QList<std::tuple<const char *, int, const char *>> lines; // term, item, quantity
        } templates[] = {
            {"入院常规", {{"0", 2001, "1"}, {"1", 2007, "1"}, {"1", 2008, "1"}, {"1", 2004, "1"}, {"1", 2010, "3"}}},
            {"吸氧护理", {{"0", 2011, "2.5"}, {"1", 2012, "1"}, {"1", 2014, "1"}}},
        };
        for (const auto &t : templates) {
            ++templateId;
            execSql(c, QStringLiteral("INSERT INTO BQ_JZXMMB (MBID00, MBMC00, SYDXBH, CZY000, YXFW00, CJRQ00, CJSJ00) "
                                      "VALUES (:id, :n, :w, :u, '1', :d, '08:00:00')"),
                    {{QStringLiteral("id"), templateId},
                     {QStringLiteral("n"), QString::fromUtf8(t.name)},
                     {QStringLiteral("w"), ward},
                     {QStringLiteral("u"), nurse},
                     {QStringLiteral("d"), ymd(today.addDays(-30))}});
            for (const auto &[term, item, quantity] : t.lines)
                execSql(c, QStringLiteral("INSERT INTO BQ_JZMBMX (MBID00, CLBZ00, SFXMID, CS0000) VALUES (:id, :t, :i, :q)"),
                        {{QStringLiteral("id"), templateId},
                         {QStringLiteral("t"), QLatin1String(term)},
                         {QStringLiteral("i"), item},
                         {QStringLiteral("q"), QLatin1String(quantity)}});
        }
        // The first ward admits its patients bare, as the ward's walk-through
        // expects; the others give their default items.
        if (ward == wards.first())
            continue;
        // Two charge items of kind 0 and the treatment item 201 of kind 1, entered with the ward's
        // nurse as operator.
        for (const auto &[item, kind] : {std::pair{2007, 0}, std::pair{2008, 0}, std::pair{201, 1}})
            execSql(c, QStringLiteral("INSERT INTO BQ_ZDCSXM (BQH000, XMID00, XMLB00, CLBZ00, CZY000) "
                                      "VALUES (:w, :i, :k, 1, :u)"),
                    {{QStringLiteral("w"), ward}, {QStringLiteral("i"), item}, {QStringLiteral("k"), kind},
                     {QStringLiteral("u"), nurse}});
    }
    // Everything below uses wards.first(), which Qt does not allow on an empty list.
    if (wards.isEmpty())
        return;

    // A week of fees for the first ward's first two in-hospital patients.
    QList<std::tuple<qint64, qint64, QString, QString>> stays; // stay, person, number, name
    {
        Query q(c, QStringLiteral("SELECT ZYID00, BRID00, ZYH000, XM0000 FROM ZY_BRXXB0 WHERE DQBQ00 = :w "
                                  "AND BRZT00 = '20' AND RYCWH0 IS NOT NULL ORDER BY ZYID00"));
        q.bind(QStringLiteral("w"), wards.first()).exec();
        while (q.next() && stays.size() < 2)
            stays.append({q.integer(QStringLiteral("ZYID00")), q.integer(QStringLiteral("BRID00")),
                          q.text(QStringLiteral("ZYH000")), q.text(QStringLiteral("XM0000"))});
    }
    // The bills' operator is the first ward's lowest-numbered employee; the deposit stores that
    // employee's name rather than the number.
    const qint64 nurse = selectValue(c, QStringLiteral("SELECT MIN(YGBH00) FROM BM_YGBM00 WHERE BMBH00 = :w"),
                                     {{QStringLiteral("w"), wards.first()}})
                             .toLongLong();
    const QString nurseName = selectValue(c, QStringLiteral("SELECT ZWXM00 FROM BM_YGBM00 WHERE YGBH00 = :y"),
                                          {{QStringLiteral("y"), nurse}})
                                  .toString();
    for (const auto &[stay, person, number, name] : stays) {
        // The week's fees and a deposit of the same sum paid before them, so
        // that the account keeps its balance for the rest of the demo.
        qint64 weekCents = 0;
        // What the stay's charge items post (bed, nursing, oxygen) comes from
        // the posting alone: a hand-made line beside it would charge the day
        // twice.
        QList<int> posted;
        {
            // Charge items already set to post for this stay; none of them is hand-billed below.
            Query q(c, QStringLiteral("SELECT DISTINCT SFXMID FROM BQ_JZXM00 WHERE ZYID00 = :z"));
            q.bind(QStringLiteral("z"), stay).exec();
            while (q.next())
                posted << int(q.integer(QStringLiteral("SFXMID")));
        }
        QList<QList<std::tuple<int, QString, QString, qint64, int>>> days; // item, name, unit, price, quantity
        for (int d = 0; d < 7; ++d) {
            QList<std::tuple<int, QString, QString, qint64, int>> lines;
            for (const WeekFee &f : kWeek) {
                // A zero quantity leaves the item out of that day only; a posted item is left out
                // of the whole week.
                if (f.quantity[d] == 0 || posted.contains(f.item))
                    continue;
                Query item(c, QStringLiteral("SELECT XMMC00, DW0000, SFJE00 FROM BM_YYSFXM WHERE SFXMID = :i"));
                item.bind(QStringLiteral("i"), f.item).exec();
                if (!item.next())
                    continue;
                // Prices are held in whole cents from here on, so the daily sums and the balance
                // add exactly; 3.00 becomes 300.
                const qint64 priceCents = qRound64(item.number(QStringLiteral("SFJE00")) * 100);
                lines.append({f.item, item.text(QStringLiteral("XMMC00")), item.text(QStringLiteral("DW0000")), priceCents,
                              f.quantity[d]});
                weekCents += priceCents * f.quantity[d];
            }
            days.append(lines);
        }
        // Formats cents with two decimals: 2400 gives "24.00".
        const auto money = [](qint64 cents) { return QString::number(cents / 100.0, 'f', 2); };
        // Dated seven days ago, before the first bill, for exactly the week's total, so the week
        // is prepaid.
        execSql(c, QStringLiteral("INSERT INTO ZY_BRJFB0 (JFID00, BRID00, ZYID00, JFLBID, JFJE00, ZFFS00, ZFFSMC, JFRQ00, "
                                  "JFSJ00, CZYXM0, JFBZ00, JZDH00) VALUES (:id, :b, :z, 2, :a, '1', '现金', :d, "
                                  "'08:00:00', :u, '0', 0)"),
                {{QStringLiteral("id"), c.nextval(QStringLiteral("SQ_ZY_BRJFB0_JFID00"))},
                 {QStringLiteral("b"), person},
                 {QStringLiteral("z"), stay},
                 {QStringLiteral("a"), money(weekCents)},
                 {QStringLiteral("d"), ymd(today.addDays(-7))},
                 {QStringLiteral("u"), nurseName}});
        // Starts from the stored account balance plus the deposit just made, and each day's total
        // is subtracted below. For example, 500.00 stored and a 1000.00 week start at 1500.00 and
        // end at 500.00 after the last day.
        qint64 balanceCents =
            qRound64(selectValue(c, QStringLiteral("SELECT ZYE000 FROM ZY_BRZHXX WHERE BRID00 = :b AND JFLBID = 2"),
                                 {{QStringLiteral("b"), person}})
                         .toDouble()
                     * 100)
            + weekCents;
        for (int d = 0; d < 7; ++d) {
            // d = 0 is seven days ago and d = 6 is yesterday; today gets no bill.
            const QDate day = today.addDays(d - 7);
            // A bill number is drawn for every day, even one left with no lines, so each of the
            // seven days gets a header, possibly for 0.00.
            const qint64 bill = c.nextval(QStringLiteral("SQ_ZY_BRFY00_DJH000"));
            qint64 dayCents = 0;
            for (const auto &[item, itemName, unit, priceCents, quantity] : days.at(d)) {
                const qint64 amountCents = priceCents * quantity;
                dayCents += amountCents;
                // The whole amount goes into HJJE00, ZFJE00 and JZJE00, with 0 in GFJE00. The
                // first ward is both the ordering and the executing department.
                execSql(c,
                        QStringLiteral("INSERT INTO ZY_FYMX00 (DJH000, ZYID00, XMBH00, XMMC00, XMDW00, XMDJ00, XMSL00, "
                                       "HJJE00, ZFJE00, GFJE00, JZJE00, CXBZ00, KDBQ00, ZXKS00, CZRQ00, CZSJ00, CZY000) "
                                       "VALUES (:b, :z, :i, :n, :u, :p, :q, :a, :a, 0, :a, 'Z', :w, :w, :d, '10:00:00', :o)"),
                        {{QStringLiteral("b"), bill},
                         {QStringLiteral("z"), stay},
                         {QStringLiteral("i"), item},
                         {QStringLiteral("n"), itemName},
                         {QStringLiteral("u"), unit},
                         {QStringLiteral("p"), money(priceCents)},
                         {QStringLiteral("q"), quantity},
                         {QStringLiteral("a"), money(amountCents)},
                         {QStringLiteral("w"), wards.first()},
                         {QStringLiteral("d"), ymd(day)},
                         {QStringLiteral("o"), nurse}});
            }
            // Subtracted before the header is written, so BRYE00 shows the balance after that
            // day's bill.
            balanceCents -= dayCents;
            execSql(c,
                    QStringLiteral("INSERT INTO ZY_BRFY00 (DJH000, ZYID00, BRID00, ZYH000, XM0000, HJJE00, ZFJE00, GFJE00, "
                                   "JZJE00, BRYE00, CZRQ00, CZSJ00, CZY000) VALUES (:b, :z, :p, :h, :n, :a, :a, 0, :a, "
                                   ":y, :d, '10:00:00', :o)"),
                    {{QStringLiteral("b"), bill},
                     {QStringLiteral("z"), stay},
                     {QStringLiteral("p"), person},
                     {QStringLiteral("h"), number},
                     {QStringLiteral("n"), name},
                     {QStringLiteral("a"), money(dayCents)},
                     {QStringLiteral("y"), money(balanceCents)},
                     {QStringLiteral("d"), ymd(day)},
                     {QStringLiteral("o"), nurse}});
        }
    }
}

} // namespace db::demo
