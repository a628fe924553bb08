/*
 * Inserts thirteen vital-sign kinds and builds demo readings for in-ward patients. Each ward's
 * earliest-admitted patient gets a day-by-day series from admission to `today`, and the second
 * patient on ward 201 gets three days of temperatures. SignRows only buffers readings until
 * write() is called. write() then draws all ids in one call and inserts the rows 100 to a
 * statement. The admission dates are read and the query finished before any insert runs.
 */
#include "database/demo/DemoSigns.h"

#include "database/Query.h"

#include <QList>
#include <algorithm>
#include <QVariant>

namespace db::demo {

namespace {

// `basic` fills SFJBXM. Only kinds 0 to 4 (pulse, temperature, breathing and the two pressures)
// have it set to "Y".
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

// The ward whose second in-ward patient also gets readings.
constexpr int kFirstWard = 201;

// The signs of the demo, written many rows to a statement: the demo is
// made for every test that uses it, and a round trip a row would slow each
// of them on a server.
class SignRows {
public:
    SignRows(Connection &c, const QDate &today) : m_c(c), m_today(today) {}
    ~SignRows() = default;
    // Only buffers the reading; nothing reaches the database until write().
    void add(qint64 zyid, int kind, const QDate &day, int hour, double value)
    {
        m_rows.append({zyid, kind, day, hour, value});
    }
    void write()
    {
        if (m_rows.isEmpty())
            return;
        constexpr int kChunk = 100;
        // One id is drawn per buffered row, in buffer order, so the row at position from + i takes
        // ids[from + i].
        const QList<qint64> ids = m_c.nextvals(QStringLiteral("SQ_BQ_BRTZXX_ID0000"), int(m_rows.size()));
        for (int from = 0; from < m_rows.size(); from += kChunk) {
            // A final chunk takes what remains; 250 rows, for example, go in chunks of 100, 100
            // and 50.
            const int n = std::min(kChunk, int(m_rows.size()) - from);
            QString sql = QStringLiteral("INSERT INTO BQ_BRTZXX (ID0000, ZYID00, YEXM00, TZLBID, JLRQ00, JLSJ00, SZ0000, "
                                         "LRR000, LRRQ00, LRSJ00) VALUES ");
            // Placeholders carry the row's index within its chunk and restart at 0 for each chunk.
            // The second row adds ", (:i1, :z1, NULL, :k1, …)". YEXM00 is NULL and LRR000 is 1 on
            // every row.
            for (int i = 0; i < n; ++i)
                sql += QStringLiteral("%1(:i%2, :z%2, NULL, :k%2, :d%2, :h%2, :v%2, 1, :r%2, :s%2)")
                           .arg(i ? QStringLiteral(", ") : QString())
                           .arg(i);
            Query q(m_c, sql);
            for (int i = 0; i < n; ++i) {
                const Row &r = m_rows[from + i];
                const QString k = QString::number(i);
                // The entry date is the reading's day but never later than `today`. The entry time
                // is half past the reading's hour, so hour 6 gives "06:30:00".
                q.bind(QStringLiteral("i") + k, ids[from + i])
                    .bind(QStringLiteral("z") + k, r.zyid)
                    .bind(QStringLiteral("k") + k, r.kind)
                    .bind(QStringLiteral("d") + k, r.day.toString(QStringLiteral("yyyyMMdd")))
                    .bind(QStringLiteral("h") + k, r.hour)
                    .bind(QStringLiteral("v") + k, r.value)
                    .bind(QStringLiteral("r") + k, (r.day < m_today ? r.day : m_today).toString(QStringLiteral("yyyyMMdd")))
                    .bind(QStringLiteral("s") + k, QStringLiteral("%1:30:00").arg(r.hour, 2, 10, QLatin1Char('0')));
            }
            q.exec();
        }
        // Clearing the buffer means a second call does not insert the same rows again.
        m_rows.clear();
    }

private:
    struct Row {
        qint64 zyid;
        int kind;
        QDate day;
        int hour;
        double value;
    };
    Connection &m_c;
    QDate m_today;
    QList<Row> m_rows;
};

// Declared here because fillDemoSigns uses it before its definition further down.
void fillStay(SignRows &rows, qint64 zyid, const QDate &admitted, const QDate &today);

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
    // Rows come ordered by ward, then admission date, then id, so each ward's first row is its
    // earliest admission, with ties going to the lower id.
    q.exec();
    QList<std::pair<qint64, QDate>> longest;
    std::pair<qint64, QDate> next{0, QDate()};
    qint64 ward = -1;
    int inWard = 0;
    while (q.next()) {
        const qint64 w = q.integer(QStringLiteral("DQBQ00"));
        // `inWard` is the row's position within its ward and resets to 0 whenever the ward
        // changes. Ward 201's rows A, B, C give 0, 1, 2, so A is added to `longest` and B becomes
        // `next`.
        inWard = w == ward ? inWard + 1 : 0;
        ward = w;
        const std::pair<qint64, QDate> stay{
            q.integer(QStringLiteral("ZYID00")),
            QDate::fromString(q.text(QStringLiteral("RYRQ00")).trimmed(), QStringLiteral("yyyyMMdd"))};
        // `next` is set only when ward 201 has at least two in-ward patients. Otherwise its id
        // stays 0 and the block below is skipped.
        if (inWard == 0)
            longest.append(stay);
        else if (inWard == 1 && w == kFirstWard)
            next = stay;
    }
    // The reading query is finished before SignRows writes on the same connection.
    q.finish();
    SignRows rows(c, today);
    for (const auto &stay : std::as_const(longest))
        fillStay(rows, stay.first, stay.second, today);
    if (next.first > 0) {
        const auto [second, since] = next;
        // The second patient gets readings at 6 and 14 o'clock on the first three days of the
        // stay, stopping at `today`. Day 0 gives 36.5 and 36.8, and day 1 gives 36.7 and 37.0.
        for (int d = 0; d < 3; ++d) {
            const QDate day = since.addDays(d);
            if (day > today)
                break;
            for (int h : {6, 14})
                rows.add(second, 1, day, h, 36.5 + 0.2 * d + (h == 14 ? 0.3 : 0));
        }
    }
    rows.write();
}

namespace {

void fillStay(SignRows &rows, qint64 zyid, const QDate &admitted, const QDate &today)
{
    // Runs from admission through `today`. An admission date that failed to parse is invalid, so
    // no day is filled for that stay.
    for (QDate day = admitted; day.isValid() && day <= today; day = day.addDays(1)) {
        const int n = int(admitted.daysTo(day)) + 1; // day of stay
        if (n == 3)
            continue; // a day without any value
        // Days 4 to 6 of the stay form the fever period, which raises temperature, pulse and
        // breathing.
        const bool fever = n >= 4 && n <= 6;
        const int hours[] = {6, 10, 14, 18};
        for (int i = 0; i < 4; ++i) {
            // Four temperatures a day. On day 4 (fever) they are 38.3, 38.6, 38.9 and 38.3; on day
            // 1 the first is 36.4 + 0.1 × (3 % 6) = 36.7.
            const double t = fever ? 38.3 + 0.3 * ((n + i) % 4) : 36.4 + 0.1 * ((n * 3 + i) % 6);
            rows.add(zyid, 1, day, hours[i], t);
        }
        for (int h : {6, 14}) {
            // Pulse and breathing at 6 and 14 o'clock. Day 1 at 6 gives a pulse of 76 + (7 % 7) =
            // 76 and a breathing rate of 18 + 1 = 19.
            rows.add(zyid, 0, day, h, (fever ? 96 : 76) + (n + h) % 7);
            rows.add(zyid, 2, day, h, (fever ? 22 : 18) + (n % 3));
        }
        // Blood pressure is taken once at 10 o'clock: kind 4 is the higher value and kind 3 the
        // lower.
        rows.add(zyid, 4, day, 10, 118 + 2 * (n % 5));
        rows.add(zyid, 3, day, 10, 76 + 2 * (n % 4));
        rows.add(zyid, 6, day, 12, 1 + n % 2);
        rows.add(zyid, 8, day, 12, 1800 + 100 * (n % 4));
        rows.add(zyid, 9, day, 12, 1500 + 100 * (n % 3));
        // Weight is recorded on days 1, 8, 15 and so on, falling by 0.5 each week. Day 8 gives
        // 65.0.
        if (n % 7 == 1)
            rows.add(zyid, 5, day, 12, 65.5 - 0.5 * (n / 7));
        if (n == 2)
            rows.add(zyid, 6, day, 16, 3); // a second count that day
    }
}

} // namespace

} // namespace db::demo
