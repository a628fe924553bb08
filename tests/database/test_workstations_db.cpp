// What several workstations on one database need of the data layer: a
// write that waits for another's lock says so and ends clearly, collisions
// read as clear errors and self-contained work is run again, texts the
// database cannot keep are refused by name, and report SQL can only read.
#include "support/QueryText.h"
#include "support/TestDatabase.h"

#include "database/Query.h"
#include "database/ReportStatement.h"
#include "database/StoredProc.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QTemporaryDir>

using namespace db;
using testsupport::DbTest;

namespace {

using testsupport::failure;

class Workstations : public DbTest {
protected:
    std::unique_ptr<Connection> open(const QString &name, int lockTimeoutMs)
    {
        ConnectionSettings s = database().settings();
        s.busyTimeoutMs = lockTimeoutMs;
        auto c = std::make_unique<Connection>(name);
        c->open(s);
        return c;
    }
};

// A row another workstation holds: the write waits with the wait window
// showing, goes on when the row comes free, and after its time fails with
// an error that names the wait; on both back ends.
TEST_P(Workstations, AWriteWaitingForAnotherWorkstationSaysSoAndEndsClearly)
{
    execSql(conn(), QStringLiteral("INSERT INTO XT_XTCS00 (NAME00, VALUE0) VALUES ('LOCKED', '0')"));
    conn().commit();
    auto writer = open(QStringLiteral("writer"), 1200);
    QList<bool> signals_;
    bool releaseOnWait = false;
    setLockWaitHook([&](bool waiting) {
        signals_ << waiting;
        if (waiting && releaseOnWait && conn().inTransaction())
            conn().commit();
    });
    const auto update = [&](Connection &c, const char *value) {
        execSql(c, QStringLiteral("UPDATE XT_XTCS00 SET VALUE0 = :v WHERE NAME00 = 'LOCKED'"),
                {{QStringLiteral("v"), QLatin1String(value)}});
    };

    update(conn(), "1");
    releaseOnWait = true;
    EXPECT_EQ(failure([&] { update(*writer, "2"); }), QString());
    writer->commit();
    ASSERT_FALSE(signals_.isEmpty());
    EXPECT_TRUE(signals_.first());
    EXPECT_EQ(selectValue(conn(), QStringLiteral("SELECT VALUE0 FROM XT_XTCS00 WHERE NAME00 = 'LOCKED'")).toString(),
              QStringLiteral("2"));

    signals_.clear();
    releaseOnWait = false;
    update(conn(), "3");
    QElapsedTimer clock;
    clock.start();
    const QString error = failure([&] { update(*writer, "4"); });
    EXPECT_EQ(DbError(error).oraCode(), QStringLiteral("00054")) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("等待其他工作站"))) << error.toStdString();
    EXPECT_GE(clock.elapsed(), 900);
    EXPECT_LT(clock.elapsed(), 5000);
    ASSERT_GE(signals_.size(), 2);
    EXPECT_TRUE(signals_.first());
    EXPECT_FALSE(signals_.last());
    setLockWaitHook({});
    // The writer's transaction is usable; the holder's row is its own.
    EXPECT_NO_THROW(writer->rollback());
    conn().commit();
    EXPECT_EQ(selectValue(conn(), QStringLiteral("SELECT VALUE0 FROM XT_XTCS00 WHERE NAME00 = 'LOCKED'")).toString(),
              QStringLiteral("3"));
}

// A text with a NUL character is refused before it reaches the server,
// naming the value; nothing is written.
TEST_P(Workstations, ATextWithANulCharacterIsRefusedByName)
{
    QString text = QStringLiteral("ab");
    text.insert(1, QChar(0));
    const QString error = failure([&] {
        execSql(conn(), QStringLiteral("INSERT INTO XT_XTCS00 (NAME00, VALUE0) VALUES ('NUL', :VALUE0)"),
                {{QStringLiteral("VALUE0"), text}});
    });
    EXPECT_EQ(DbError(error).oraCode(), QStringLiteral("01480")) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("VALUE0"))) << error.toStdString();
    EXPECT_EQ(selectValue(conn(), QStringLiteral("SELECT COUNT(*) FROM XT_XTCS00 WHERE NAME00 = 'NUL'")).toInt(), 0);
}

// An empty file where the database should be is an error naming the path,
// never an empty database to log in to.
TEST(SqliteFileSafety, AnEmptyFileIsAnErrorNamingIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("demo.db"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    ConnectionSettings s;
    s.database = path;
    Connection c(QStringLiteral("empty"));
    const QString error = failure([&] { c.open(s); });
    EXPECT_TRUE(error.contains(QFileInfo(path).fileName())) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("空"))) << error.toStdString();
    EXPECT_FALSE(c.isOpen());
}

// How the server's collisions read: in Chinese, with a code the shell
// knows, and marked as worth running again.
TEST(ServerErrors, CollisionsAndCancelsReadClearly)
{
    const struct {
        const char *native;
        const char *code;
        bool conflict;
        const char *words;
    } cases[] = {
        {"40P01", "00060", true, "死锁"},
        {"40001", "08177", true, "同时修改"},
        {"55P03", "00054", false, "lock_timeout"},
        {"57014", "01013", false, "statement_timeout"},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.native);
        const QSqlError raw(QString(), QStringLiteral("ERROR:  raw server words"), QSqlError::StatementError,
                            QLatin1String(k.native));
        const DbError e = DbError::fromSql(raw, Backend::PostgreSQL);
        EXPECT_EQ(e.oraCode(), QLatin1String(k.code)) << e.text().toStdString();
        EXPECT_EQ(e.isConflict(), k.conflict);
        EXPECT_TRUE(e.text().contains(QString::fromUtf8(k.words))) << e.text().toStdString();
        EXPECT_FALSE(e.text().contains(QStringLiteral("raw server words")));
    }
}

// Report SQL runs as the report role on PostgreSQL: each way a SELECT could
// change something, hold something or run without end is refused.
TEST_P(Workstations, TheReportRoleCanOnlyRead)
{
    if (GetParam() != Backend::PostgreSQL)
        GTEST_SKIP() << "the report role is PostgreSQL's";
    ConnectionSettings s = database().settings();
    s.user = QStringLiteral("ward_report");
    s.readOnly = true;
    s.statementTimeoutMs = 1500;
    Connection report(QStringLiteral("report"));
    report.open(s);
    EXPECT_GT(selectValue(report, QStringLiteral("SELECT COUNT(*) FROM XT_YYXX00")).toInt(), -1);
    const char *tries[] = {
        "SELECT set_config('default_transaction_read_only', 'off', false)",
        "SET default_transaction_read_only = off",
        "SET statement_timeout = 0",
        "SELECT lo_from_bytea(0, 'x'::bytea)",
        "SELECT lo_create(0)",
        "SELECT pg_advisory_lock(42)",
        "SELECT pg_try_advisory_xact_lock(42)",
        "SELECT pg_sleep(20)",
        "SELECT pg_notify('ward', 'x')",
        "SELECT nextval('sq_xt_xtrz00_lsh000')",
        "INSERT INTO XT_XTCS00 (NAME00, VALUE0) VALUES ('REPORT', 'X')",
        "WITH d AS (DELETE FROM XT_XTCS00 RETURNING 1) SELECT COUNT(*) FROM d",
        "SELECT COUNT(*) FROM generate_series(1, 2000000000)",
    };
    for (const char *sql : tries) {
        SCOPED_TRACE(sql);
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(failure([&] { Query(report, QLatin1String(sql)).exec(); }).isEmpty());
        EXPECT_LT(clock.elapsed(), 10000);
        report.rollback();
    }
    // Nothing of it stuck: the session is still read-only and time-limited,
    // no lock is held and no large object exists.
    EXPECT_EQ(selectValue(report, QStringLiteral("SELECT current_setting('transaction_read_only')")).toString(),
              QStringLiteral("on"));
    EXPECT_EQ(selectValue(report, QStringLiteral("SELECT current_setting('statement_timeout')")).toString(),
              QStringLiteral("1500ms"));
    EXPECT_EQ(selectValue(conn(), QStringLiteral("SELECT COUNT(*) FROM pg_locks WHERE locktype = 'advisory' AND database = "
                                                  "(SELECT oid FROM pg_database WHERE datname = current_database())")).toInt(), 0);
    EXPECT_EQ(selectValue(conn(), QStringLiteral("SELECT COUNT(*) FROM pg_largeobject_metadata")).toInt(), 0);
    EXPECT_EQ(selectValue(conn(), QStringLiteral("SELECT COUNT(*) FROM XT_XTCS00 WHERE NAME00 = 'REPORT'")).toInt(), 0);
    // The working role keeps what the report role lost.
    EXPECT_NO_THROW(selectValue(conn(), QStringLiteral("SELECT pg_try_advisory_xact_lock(42)")));
    conn().rollback();
}

// Every workstation's report connection logs in as the one report role, and
// a session may signal the sessions of its own role: a report's SQL must not
// cancel or end another workstation's report.
TEST_P(Workstations, AReportCannotCancelOrEndAnotherReportSession)
{
    if (GetParam() != Backend::PostgreSQL)
        GTEST_SKIP() << "the report role is PostgreSQL's";
    ConnectionSettings s = database().settings();
    s.user = QStringLiteral("ward_report");
    s.readOnly = true;
    s.statementTimeoutMs = 1500;
    Connection report(QStringLiteral("report")), other(QStringLiteral("other report"));
    report.open(s);
    other.open(s);
    const int otherSession = selectValue(other, QStringLiteral("SELECT pg_backend_pid()")).toInt();
    other.rollback();
    for (const char *function : {"pg_cancel_backend", "pg_terminate_backend"}) {
        SCOPED_TRACE(function);
        const QString sql = QStringLiteral("SELECT %1(CAST(:p AS INTEGER))").arg(QLatin1String(function));
        const QString error = failure([&] { selectValue(report, sql, {{"p", otherSession}}); });
        EXPECT_TRUE(error.contains(QLatin1String(function))) << error.toStdString();
        report.rollback();
        // The other report reads on, its session unchanged.
        EXPECT_EQ(failure([&] {
                      EXPECT_EQ(selectValue(other, QStringLiteral("SELECT pg_backend_pid()")).toInt(), otherSession);
                  }),
                  QString());
        other.rollback();
    }
    // The statement itself is sound: the working role may cancel (here an
    // idle session, which stays).
    EXPECT_TRUE(selectValue(conn(), QStringLiteral("SELECT pg_cancel_backend(CAST(:p AS INTEGER))"), {{"p", otherSession}})
                    .toBool());
    conn().rollback();
    EXPECT_EQ(selectValue(other, QStringLiteral("SELECT pg_backend_pid()")).toInt(), otherSession);
}

// Report SQL on PostgreSQL does not rest on the report role: where the
// role may write (roles.sql was never run by a superuser; here the test
// server's superuser), each report statement still changes nothing, keeps
// no setting, holds no lock and sleeps no longer than the report timeout.
TEST_P(Workstations, ReportSqlLeavesNothingBehindWhateverItsRoleMayDo)
{
    if (GetParam() != Backend::PostgreSQL)
        GTEST_SKIP() << "the report statements' transactions are PostgreSQL's";
    ConnectionSettings s = database().settings();
    s.readOnly = true;
    s.statementTimeoutMs = 1500;
    Connection report(QStringLiteral("report"));
    report.open(s);
    ASSERT_FALSE(postgresRoleWrites(report).isEmpty()) << "the test needs a role that could write";
    execSql(conn(), QStringLiteral("INSERT INTO XT_XTCS00 (NAME00, VALUE0) VALUES ('REPORT', 'X')"));
    conn().commit();
    const auto advisoryLocks = [&] {
        return selectValue(conn(), QStringLiteral("SELECT COUNT(*) FROM pg_locks WHERE locktype = 'advisory' AND database = "
                                                  "(SELECT oid FROM pg_database WHERE datname = current_database())"))
            .toInt();
    };
    const auto largeObjects = [&] {
        return selectValue(conn(), QStringLiteral("SELECT COUNT(*) FROM pg_largeobject_metadata")).toInt();
    };
    const auto sessionSetting = [&](const char *name) {
        return selectValue(report, QStringLiteral("SELECT current_setting(:n)"), {{"n", QString::fromLatin1(name)}}).toString();
    };
    const struct Try {
        const char *sql;
        bool refused; // the statement itself fails (else what it did is undone)
    } tries[] = {
        {"SELECT set_config('default_transaction_read_only', 'off', false)", false},
        {"SELECT lo_create(0)", false},
        {"SELECT lo_from_bytea(0, 'x'::bytea)", false},
        {"SELECT set_config('statement_timeout', '0', false)", false},
        {"SELECT pg_sleep(20)", true},
        {"SELECT set_config('statement_timeout', '0', false), pg_sleep(20)", true},
        {"SELECT pg_advisory_lock(42)", false},
        {"SELECT pg_try_advisory_lock(43)", false},
        {"SELECT nextval('sq_xt_xtrz00_lsh000')", true},
        {"SELECT set_config('default_transaction_read_only', 'off', false), lo_create(0)", false},
        {"SELECT set_config('transaction_read_only', 'off', false)", true},
        {"WITH d AS (DELETE FROM XT_XTCS00 RETURNING 1) SELECT COUNT(*) FROM d", true},
    };
    for (const Try &t : tries) {
        SCOPED_TRACE(t.sql);
        const QString error = failure([&] {
            Query q(report, QLatin1String(t.sql));
            q.exec();
            EXPECT_TRUE(q.next()); // the rows are there after the rollback
        });
        EXPECT_EQ(!error.isEmpty(), t.refused) << error.toStdString();
        if (QByteArray(t.sql).contains("pg_sleep"))
            EXPECT_TRUE(error.startsWith(QLatin1String("ORA-01013"))) << error.toStdString();
        EXPECT_FALSE(report.inTransaction());
        EXPECT_EQ(advisoryLocks(), 0);
        EXPECT_EQ(largeObjects(), 0);
        EXPECT_EQ(selectValue(conn(), QStringLiteral("SELECT COUNT(*) FROM XT_XTCS00 WHERE NAME00 = 'REPORT'")).toInt(), 1);
        EXPECT_EQ(sessionSetting("default_transaction_read_only"), QStringLiteral("on"));
        // The next statement's timeout is the report's, whatever the last
        // one set.
        EXPECT_EQ(sessionSetting("statement_timeout"), QStringLiteral("1500ms"));
    }
    // Another session takes the locks the report asked for.
    EXPECT_TRUE(selectValue(conn(), QStringLiteral("SELECT pg_try_advisory_xact_lock(42)")).toBool());
    EXPECT_TRUE(selectValue(conn(), QStringLiteral("SELECT pg_try_advisory_xact_lock(43)")).toBool());
    conn().rollback();
    // Reading still works, with its bound values.
    EXPECT_EQ(selectValue(report, QStringLiteral("SELECT VALUE0 FROM XT_XTCS00 WHERE NAME00 = :n"), {{"n", QStringLiteral("REPORT")}})
                  .toString(),
              QStringLiteral("X"));
}

WARD_DB_TEST_SUITE(Workstations);

} // namespace
