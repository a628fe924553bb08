#include "database/demo/DemoSigns.h"

#include "database/Query.h"

#include <QList>
#include <QVariant>

namespace db::demo {

namespace {

struct Kind {
    int id;
    const char *name, *unit, *basic;
};
const Kind kKinds[] = {
    {0, "脉搏", "次/分", "Y"},     {1, "体温", "℃", "Y"},    {2, "呼吸", "次/分", "Y"},
    {3, "舒张压", "mmHg", "Y"},    {4, "收缩压", "mmHg", "Y"}, {5, "体重", "kg", "N"},
    {6, "大便次数", "次", "N"},    {7, "尿量", "ml", "N"},    {8, "入量", "ml", "N"},
    {9, "出量", "ml", "N"},        {10, "身高", "cm", "N"},   {11, "血氧饱和度", "%", "N"},
    {12, "疼痛评分", "分", "N"},
};

constexpr int kFirstWard = 201;

void sign(Connection &c, qint64 zyid, int kind, const QDate &day, int hour, double value, const QDate &today)
{
    execSql(c,
            QStringLiteral("INSERT INTO BQ_BRTZXX (ID0000, ZYID00, YEXM00, TZLBID, JLRQ00, JLSJ00, SZ0000, LRR000, "
                           "LRRQ00, LRSJ00) VALUES (:id, :z, NULL, :k, :d, :h, :v, :u, :lrrq, :lrsj)"),
            {{QStringLiteral("id"), c.nextval(QStringLiteral("SQ_BQ_BRTZXX_ID0000"))},
             {QStringLiteral("z"), zyid},
             {QStringLiteral("k"), kind},
             {QStringLiteral("d"), day.toString(QStringLiteral("yyyyMMdd"))},
             {QStringLiteral("h"), hour},
             {QStringLiteral("v"), value},
             {QStringLiteral("u"), 1},
             {QStringLiteral("lrrq"), (day < today ? day : today).toString(QStringLiteral("yyyyMMdd"))},
             {QStringLiteral("lrsj"), QStringLiteral("%1:30:00").arg(hour, 2, 10, QLatin1Char('0'))}});
}

void fillStay(Connection &c, qint64 zyid, const QDate &admitted, const QDate &today);

} // namespace

void fillDemoSigns(Connection &c, const QDate &today)
{
    for (const Kind &k : kKinds)
        execSql(c, QStringLiteral("INSERT INTO BQ_TZLB00 (TZLBID, TZLBMC, DW0000, SFJBXM) VALUES (:i, :n, :u, :b)"),
                {{QStringLiteral("i"), k.id},
                 {QStringLiteral("n"), QString::fromUtf8(k.name)},
                 {QStringLiteral("u"), QString::fromUtf8(k.unit)},
                 {QStringLiteral("b"), QString::fromLatin1(k.basic)}});

    // Each ward's longest-staying in-ward patient, and the first ward's next one.
    Query q(c, QStringLiteral("SELECT ZYID00, RYRQ00, DQBQ00 FROM ZY_BRXXB0 WHERE BRZT00 LIKE '2%' "
                              "ORDER BY DQBQ00, RYRQ00, ZYID00"));
    q.exec();
    QList<std::pair<qint64, QDate>> longest;
    std::pair<qint64, QDate> next{0, QDate()};
    qint64 ward = -1;
    int inWard = 0;
    while (q.next()) {
        const qint64 w = q.integer(QStringLiteral("DQBQ00"));
        inWard = w == ward ? inWard + 1 : 0;
        ward = w;
        const std::pair<qint64, QDate> stay{
            q.integer(QStringLiteral("ZYID00")),
            QDate::fromString(q.text(QStringLiteral("RYRQ00")).trimmed(), QStringLiteral("yyyyMMdd"))};
        if (inWard == 0)
            longest.append(stay);
        else if (inWard == 1 && w == kFirstWard)
            next = stay;
    }
    q.finish();
    for (const auto &stay : std::as_const(longest))
        fillStay(c, stay.first, stay.second, today);
    if (next.first > 0) {
        const auto [second, since] = next;
        for (int d = 0; d < 3; ++d) {
            const QDate day = since.addDays(d);
            if (day > today)
                break;
            for (int h : {6, 14})
                sign(c, second, 1, day, h, 36.5 + 0.2 * d + (h == 14 ? 0.3 : 0), today);
        }
    }
}

namespace {

void fillStay(Connection &c, qint64 zyid, const QDate &admitted, const QDate &today)
{
    for (QDate day = admitted; day.isValid() && day <= today; day = day.addDays(1)) {
        const int n = int(admitted.daysTo(day)) + 1; // day of stay
        if (n == 3)
            continue; // a day without any value
        const bool fever = n >= 4 && n <= 6;
        const int hours[] = {6, 10, 14, 18};
        for (int i = 0; i < 4; ++i) {
            const double t = fever ? 38.3 + 0.3 * ((n + i) % 4) : 36.4 + 0.1 * ((n * 3 + i) % 6);
            sign(c, zyid, 1, day, hours[i], t, today);
        }
        for (int h : {6, 14}) {
            sign(c, zyid, 0, day, h, (fever ? 96 : 76) + (n + h) % 7, today);
            sign(c, zyid, 2, day, h, (fever ? 22 : 18) + (n % 3), today);
        }
        sign(c, zyid, 4, day, 10, 118 + 2 * (n % 5), today);
        sign(c, zyid, 3, day, 10, 76 + 2 * (n % 4), today);
        sign(c, zyid, 6, day, 12, 1 + n % 2, today);
        sign(c, zyid, 8, day, 12, 1800 + 100 * (n % 4), today);
        sign(c, zyid, 9, day, 12, 1500 + 100 * (n % 3), today);
        if (n % 7 == 1)
            sign(c, zyid, 5, day, 12, 65.5 - 0.5 * (n / 7), today);
        if (n == 2)
            sign(c, zyid, 6, day, 16, 3, today); // a second count that day
    }
}

} // namespace

} // namespace db::demo
