// Posting the whole large ward: 60 in-ward patients, each with a month of
// unposted daily charge items (a bed, the nursing level, oxygen for every
// other patient) and a sporadic material for every third, posted to today
// by the ward posting procedure (regular items, then bed items), as the
// nurse's "按 病 区" does. Each round starts again from the unposted month.
//
// SQLite always; PostgreSQL as well when HIS_TEST_PG names a server.
//
//   bench_charge_posting [--benchmark_filter=SQLite]
#include "BenchDatabase.h"

#include "database/Query.h"
#include "database/StoredProc.h"
#include "database/demo/DemoHospital.h"

#include <QDate>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace {

// The ward number is bound into the ward-scoped queries and the posting procedure, and pasted as
// text into the stays subqueries.
constexpr int kWard = 201;

// One back end holding the large ward, with the connection every step uses. `today` is read from
// the server once, in make. It dates the month of items and is the posting date of every round, so
// all rounds post the same span.
struct Ward {
    QString label;
    db::ConnectionSettings settings;
    QString pgName;
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<db::Connection> conn;
    QDate today;

    // The connection goes before the PostgreSQL database is dropped from a separate admin
    // connection. A failed drop is swallowed, so the destructor never throws.
    ~Ward()
    {
        conn.reset();
        if (!pgName.isEmpty()) {
            try {
                db::Connection admin(QStringLiteral("bench_admin_drop"));
                admin.open(benchdb::postgresSettings(QStringLiteral("postgres")));
                admin.execRaw(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(pgName));
            } catch (const db::DbError &) {
            }
        }
    }

    void make()
    {
        QElapsedTimer t;
        t.start();
        conn = std::make_unique<db::Connection>(QStringLiteral("bench_") + label);
        conn->open(settings);
        db::demo::DemoOptions o = db::demo::largeWard();
        o.ordersPerPatient = 0; // orders play no part in posting
        db::demo::createDemoHospital(*conn, o);
        today = conn->serverNow().date();
        // The first ward's charge items: a month of them, none posted yet.
        const QString stays = QStringLiteral("(SELECT ZYID00 FROM ZY_BRXXB0 WHERE DQBQ00 = %1)").arg(kWard);
        // Whatever charge items the demo left on the ward's stays are removed first, so the ward
        // holds only the items written below.
        db::execSql(*conn, QStringLiteral("DELETE FROM BQ_JZXM00 WHERE ZYID00 IN ") + stays);
        // Only stays whose state starts with '2' get items. The bed number is kept for each one's
        // CH0000 column.
        db::Query q(*conn, QStringLiteral("SELECT ZYID00, RYCWH0 FROM ZY_BRXXB0 WHERE DQBQ00 = :w "
                                          "AND SUBSTR(BRZT00, 1, 1) = '2' ORDER BY ZYID00"));
        q.bind(QStringLiteral("w"), kWard).exec();
        std::vector<std::pair<qint64, QString>> patients;
        while (q.next())
            patients.emplace_back(q.value(0).toLongLong(), q.value(1).toString());
        // Counting today, the items start on the first day of a 30-day span.
        const QString start = (today.addDays(-29)).toString(QStringLiteral("yyyyMMdd"));
        int n = 0;
        for (const auto &[stay, bed] : patients) {
            // Copies one charge item's name, unit, price and code from BM_YYSFXM with a count of
            // 1, the given kind (XMLB00), term flag (CLBZ00), start date and bed. An id absent
            // from BM_YYSFXM inserts nothing.
            const auto item = [&](const char *kind, const char *term, int id, const QString &from) {
                db::execSql(*conn,
                            QStringLiteral("INSERT INTO BQ_JZXM00 (ZYID00, XMLB00, CLBZ00, SFXMID, XMMC00, CS0000, DW0000, "
                                           "SFJE00, QSRQ00, LRRXM0, GJBM00, CH0000) SELECT :z, :k, :t, SFXMID, XMMC00, 1, "
                                           "DW0000, SFJE00, :s, '护士', GJBM00, :b FROM BM_YYSFXM WHERE SFXMID = :i"),
                            {{QStringLiteral("z"), stay}, {QStringLiteral("k"), QLatin1String(kind)},
                             {QStringLiteral("t"), QLatin1String(term)}, {QStringLiteral("s"), from},
                             {QStringLiteral("b"), bed}, {QStringLiteral("i"), id}});
            };
            // The pattern repeats every six patients. For example, n=0 gets 2017, 2001 and 2011;
            // n=1 gets 2017, 2002, and 2102 starting today with flag "1"; n=2 gets 2017, 2002 and
            // 2011; n=3 gets 2017 and 2001.
            item("1", "0", 2017, start);
            item("0", "0", n % 3 == 0 ? 2001 : 2002, start);
            if (n % 2 == 0)
                item("0", "0", 2011, start);
            if (n % 3 == 1)
                item("0", "1", 2102, today.toString(QStringLiteral("yyyyMMdd")));
            ++n;
        }
        // The whole fill is committed once, so reset starts from these rows.
        conn->commit();
        std::fprintf(stderr, "%s: large ward with %d patients made in %.1f s\n", qPrintable(label), int(patients.size()),
                     t.elapsed() / 1000.0);
    }

    // Back to the unposted month: no fee lines of the ward, every item
    // open, every account able to pay.
    void reset()
    {
        // Only the ward's stays are touched. Fee lines are deleted, posting and stop fields and
        // amounts are cleared, and balances are set to 100000. The commit makes each round begin
        // from identical rows.
        const QString stays = QStringLiteral("(SELECT ZYID00 FROM ZY_BRXXB0 WHERE DQBQ00 = %1)").arg(kWard);
        db::execSql(*conn, QStringLiteral("DELETE FROM ZY_FYMX00 WHERE ZYID00 IN ") + stays);
        db::execSql(*conn, QStringLiteral("DELETE FROM ZY_BRFY00 WHERE ZYID00 IN ") + stays);
        db::execSql(*conn, QStringLiteral("UPDATE BQ_JZXM00 SET GZRQ00 = NULL, GZSJ00 = NULL, TZRQ00 = NULL, TZSJ00 = NULL, "
                                          "TZRXM0 = NULL, JZJE00 = 0, ZFJE00 = 0, GFJE00 = 0 WHERE ZYID00 IN ")
                               + stays);
        db::execSql(*conn, QStringLiteral("UPDATE ZY_BRZHXX SET ZYE000 = 100000, YKZYE0 = 100000 WHERE ZYID00 IN ") + stays);
        conn->commit();
    }

    void postWard()
    {
        // The operator is the lowest employee number with CZBZ00 '1'. If none exists, the
        // parameter gets a null value.
        const QVariant op = db::selectValue(*conn, QStringLiteral("SELECT MIN(YGBH00) FROM BM_YGBM00 WHERE CZBZ00 = '1'"));
        // The procedure runs twice, in this order: kind "0" then kind "1". Each run posts the
        // whole ward up to today, with an empty CLBZ00 parameter.
        for (const char *kind : {"0", "1"}) {
            db::StoredProc p(*conn, QStringLiteral("SP_BQ_JZXMGZ_BQ"));
            p.setParam(QStringLiteral("PBQH000"), kWard);
            p.setParam(QStringLiteral("PCZY000"), op);
            p.setParam(QStringLiteral("PCLBZ00"), QString());
            p.setParam(QStringLiteral("PXMLB00"), QLatin1String(kind));
            p.setParam(QStringLiteral("PGZRQ00"), today);
            p.execProc();
        }
    }
};

// The database file lives in a temporary directory owned by the Ward, so the file is removed when
// the Ward is destroyed.
std::unique_ptr<Ward> makeSqlite()
{
    auto w = std::make_unique<Ward>();
    w->label = QStringLiteral("SQLite");
    w->dir = std::make_unique<QTemporaryDir>();
    w->settings.backend = db::Backend::SQLite;
    w->settings.database = w->dir->filePath(QStringLiteral("his.db"));
    w->settings.createIfMissing = true;
    w->make();
    return w;
}

// The database is named by the process id. A leftover one of the same name is dropped before it is
// created empty. The admin connection closes at the brace, before make connects.
std::unique_ptr<Ward> makePostgres()
{
    auto w = std::make_unique<Ward>();
    w->label = QStringLiteral("PostgreSQL");
    w->pgName = QStringLiteral("ward_post_bench_%1").arg(QCoreApplication::applicationPid());
    {
        db::Connection admin(QStringLiteral("bench_admin"));
        admin.open(benchdb::postgresSettings(QStringLiteral("postgres")));
        admin.execRaw(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(w->pgName));
        admin.execRaw(QStringLiteral("CREATE DATABASE %1").arg(w->pgName));
    }
    w->settings = benchdb::postgresSettings(w->pgName);
    w->make();
    return w;
}

// Only postWard is timed; reset and the count run with timing paused. `lines` keeps the last
// round's count, and stays 0 if no round ran.
void PostWholeWard(benchmark::State &state, Ward *w)
{
    int lines = 0;
    for (auto _ : state) {
        state.PauseTiming();
        w->reset();
        state.ResumeTiming();
        w->postWard();
        state.PauseTiming();
        // Counts the fee lines of the ward's stays, joined through ZY_BRXXB0, as the round's
        // result.
        lines = db::selectValue(*w->conn, QStringLiteral("SELECT COUNT(*) FROM ZY_FYMX00 f JOIN ZY_BRXXB0 b "
                                                         "ON b.ZYID00 = f.ZYID00 WHERE b.DQBQ00 = :w"),
                                {{QStringLiteral("w"), kWard}})
                    .toInt();
        state.ResumeTiming();
    }
    state.counters["fee_lines"] = lines;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    std::vector<std::unique_ptr<Ward>> wards;
    wards.push_back(makeSqlite());
    // PostgreSQL joins only when HIS_TEST_PG is set; postgresSettings reads its host, port and
    // user from there.
    if (!qEnvironmentVariableIsEmpty("HIS_TEST_PG"))
        wards.push_back(makePostgres());
    // Each ward is registered as PostWholeWard/<label>, so --benchmark_filter can pick a back end.
    // The raw Ward pointers stay valid because `wards` lives past RunSpecifiedBenchmarks.
    for (auto &w : wards)
        benchmark::RegisterBenchmark(("PostWholeWard/" + w->label.toStdString()).c_str(), PostWholeWard, w.get())
            ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Clearing `wards` here closes the connections and drops the PostgreSQL database while the
    // application object still exists.
    wards.clear();
    return 0;
}
