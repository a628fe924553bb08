// What the hospital's data needs from the data layer: work that commits
// itself commits only its own transaction, texts keep their declared width
// on both back ends, a configured SQLite file is never made by accident,
// and waits for locks or servers end.
#include "support/TestDatabase.h"

#include "database/Query.h"
#include "database/StoredProc.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <functional>
#include <optional>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace db;
using testsupport::DbTest;

namespace {

class DataSafety : public DbTest {};

int rowsOf(Connection &c, const QString &sql, std::initializer_list<std::pair<QString, QVariant>> binds = {})
{
    return selectValue(c, sql, binds).toInt();
}

void insertAccount(Connection &c, const QString &user)
{
    execSql(c, QStringLiteral("INSERT INTO XT_DBMS00 (SJKYH0, SJKMM0, SYZT00) VALUES (:u, 'x', '1')"), {{"u", user}});
}

void saveUserSettings(Connection &c, int user)
{
    StoredProc p(c, QStringLiteral("SP_BQ_YHCS00"));
    p.setParam(QStringLiteral("P_YGBH00"), user);
    p.setParam(QStringLiteral("P_HZSRF0"), QStringLiteral("1"));
    p.setParam(QStringLiteral("P_FZSRF0"), QStringLiteral("2"));
    p.setParam(QStringLiteral("P_RTNRUM"), QStringLiteral("10"));
    p.setParam(QStringLiteral("P_IPTDRT"), QStringLiteral("N"));
    p.execProc();
}

const QString kSettingsOf = QStringLiteral("SELECT COUNT(*) FROM XT_YHCS00 WHERE YGBH00 = :u");
const QString kAccounts = QStringLiteral("SELECT COUNT(*) FROM XT_DBMS00 WHERE SJKYH0 = :u");

TEST_P(DataSafety, AProcedureThatCommitsItselfCommitsOnlyATransactionItOpened)
{
    auto other = database().connect(QStringLiteral("other"));
    // Called alone: the procedure's own transaction, committed.
    saveUserSettings(conn(), 7);
    EXPECT_FALSE(conn().inTransaction());
    EXPECT_EQ(rowsOf(*other, kSettingsOf, {{"u", 7}}), 4);

    // Called inside a screen's open transaction: nothing of that transaction
    // (the screen's row, the settings) becomes visible; its owner decides.
    insertAccount(conn(), QStringLiteral("PENDING"));
    saveUserSettings(conn(), 8);
    EXPECT_TRUE(conn().inTransaction());
    EXPECT_EQ(rowsOf(*other, kAccounts, {{"u", QStringLiteral("PENDING")}}), 0);
    EXPECT_EQ(rowsOf(*other, kSettingsOf, {{"u", 8}}), 0);
    conn().rollback();
    EXPECT_EQ(rowsOf(conn(), kAccounts, {{"u", QStringLiteral("PENDING")}}), 0);
    EXPECT_EQ(rowsOf(conn(), kSettingsOf, {{"u", 8}}), 0);

    // A refusal inside the transaction leaves the earlier work pending.
    insertAccount(conn(), QStringLiteral("PENDING"));
    StoredProc refused(conn(), QStringLiteral("SP_BQ_YHCS00"));
    EXPECT_THROW(refused.execProc(), DbError);
    EXPECT_TRUE(conn().inTransaction());
    EXPECT_EQ(rowsOf(conn(), kAccounts, {{"u", QStringLiteral("PENDING")}}), 1);
    EXPECT_EQ(rowsOf(*other, kAccounts, {{"u", QStringLiteral("PENDING")}}), 0);
}

TEST_P(DataSafety, TextsKeepTheirDeclaredWidthOnBothBackEnds)
{
    const auto remark = [&](const QString &text) {
        execSql(conn(), QStringLiteral("INSERT INTO XT_XTRZ00 (LSH000, BZ0000) VALUES (:n, :b)"),
                {{"n", conn().nextval(QStringLiteral("SQ_XT_XTRZ00_LSH000"))}, {"b", text}});
    };
    // The width counts characters, not bytes: 100 Chinese characters fit.
    EXPECT_NO_THROW(remark(QString(100, QChar(0x62A4))));
    const struct Case {
        const char *what;
        QString text;
    } cases[] = {
        {"10 kB", QString(10240, u'x')},
        {"one over", QString(101, QChar(0x62A4))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        try {
            remark(c.text);
            ADD_FAILURE() << "stored";
        } catch (const DbError &e) {
            EXPECT_EQ(e.oraCode(), QStringLiteral("12899")) << e.text().toStdString();
            EXPECT_TRUE(e.text().contains(QLatin1String("100"))) << e.text().toStdString();
            EXPECT_TRUE(e.text().contains(QLatin1String("BZ0000"))) << e.text().toStdString();
        }
    }
    // The row that fitted is still pending; the refused ones left nothing.
    EXPECT_EQ(rowsOf(conn(), QStringLiteral("SELECT COUNT(*) FROM XT_XTRZ00")), 1);
}

// A text too long for its column names that column, also where a longer
// text bound before it fits its own wider column.
TEST_P(DataSafety, TheWidthErrorNamesTheColumnThatOverflowed)
{
    const qint64 row = conn().nextval(QStringLiteral("SQ_XT_XTRZ00_LSH000"));
    execSql(conn(), QStringLiteral("INSERT INTO XT_XTRZ00 (LSH000) VALUES (:n)"), {{"n", row}});
    const struct Case {
        const char *sql;
        QString first, second; // bound to :a and :b
        const char *column, *wrong;
    } cases[] = {
        // BZ0000 is 100 wide, JCID00 30, DLJSJ0 64, XTDM00 2.
        {"INSERT INTO XT_XTRZ00 (LSH000, BZ0000, JCID00) VALUES (:n, :a, :b)", QString(50, u'x'), QString(31, u'y'),
         "JCID00", "BZ0000"},
        {"INSERT INTO XT_XTRZ00 (LSH000, JCID00, BZ0000) VALUES (:n, :a, :b)", QString(30, u'y'), QString(101, u'x'),
         "BZ0000", "JCID00"},
        {"UPDATE XT_XTRZ00 SET DLJSJ0 = :a, XTDM00 = :b WHERE LSH000 = :n", QStringLiteral("workstation"),
         QStringLiteral("abc"), "XTDM00", "DLJSJ0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        try {
            execSql(conn(), QLatin1String(c.sql),
                    {{"n", c.sql[0] == 'I' ? conn().nextval(QStringLiteral("SQ_XT_XTRZ00_LSH000")) : row},
                     {"a", c.first},
                     {"b", c.second}});
            ADD_FAILURE() << "stored";
        } catch (const DbError &e) {
            EXPECT_EQ(e.oraCode(), QStringLiteral("12899")) << e.text().toStdString();
            EXPECT_TRUE(e.text().contains(QLatin1String(c.column))) << e.text().toStdString();
            EXPECT_FALSE(e.text().contains(QLatin1String(c.wrong))) << e.text().toStdString();
        }
    }
    if (GetParam() == Backend::PostgreSQL) {
        // Columns whose widths the schema does not declare: two texts too
        // long for the narrower one could each be it, so none is named.
        conn().execRaw(QStringLiteral("CREATE TEMPORARY TABLE WIDTH_T (A VARCHAR(40), B VARCHAR(5))"));
        try {
            execSql(conn(), QStringLiteral("INSERT INTO WIDTH_T (A, B) VALUES (:a, :b)"),
                    {{"a", QString(20, u'x')}, {"b", QString(6, u'y')}});
            ADD_FAILURE() << "stored";
        } catch (const DbError &e) {
            EXPECT_EQ(e.oraCode(), QStringLiteral("12899")) << e.text().toStdString();
            EXPECT_TRUE(e.text().contains(QLatin1String("5"))) << e.text().toStdString();
            EXPECT_FALSE(e.text().contains(QStringLiteral("列 A"))) << e.text().toStdString();
        }
        // One text too long for any of them: that one.
        try {
            execSql(conn(), QStringLiteral("INSERT INTO WIDTH_T (A, B) VALUES (:a, :b)"),
                    {{"a", QString(2, u'x')}, {"b", QString(6, u'y')}});
            ADD_FAILURE() << "stored";
        } catch (const DbError &e) {
            EXPECT_TRUE(e.text().contains(QStringLiteral("列 B"))) << e.text().toStdString();
        }
    }
    conn().rollback();
}

TEST(ReportSql, OneTextIsOneStatement)
{
    const struct Case {
        const char *sql;
        bool single;
    } cases[] = {
        {"SELECT 1", true},
        {"SELECT 1;", true},
        {"SELECT 1 ;  -- the end\n", true},
        {"SELECT ';' AS A, \"X;Y\" FROM T WHERE B = 'it''s; fine'", true},
        {"SELECT $$;$$, $q$ a;b $q$ /* ; */", true},
        {"SELECT 1; SET SESSION CHARACTERISTICS AS TRANSACTION READ WRITE; COMMIT; DELETE FROM T", false},
        {"SELECT 1;DELETE FROM T", false},
        {"SELECT 1; /* c */ DELETE FROM T", false},
        {"SELECT 'a'';'; DELETE FROM T", false},
        {"SELECT 1 -- ;\n; DELETE FROM T", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(isSingleStatement(QString::fromUtf8(c.sql)), c.single);
    }
}

// ---- SQLite files ------------------------------------------------------------

TEST(SqliteFile, AMissingFileIsAnErrorNamingItUnlessANewDatabaseIsAsked)
{
    QTemporaryDir dir;
    ConnectionSettings s;
    s.database = dir.filePath(QStringLiteral("=his.db"));
    for (bool readOnly : {false, true}) {
        s.readOnly = readOnly;
        Connection c(QStringLiteral("missing"));
        try {
            c.open(s);
            ADD_FAILURE() << "opened a missing file";
        } catch (const DbError &e) {
            EXPECT_TRUE(e.text().contains(s.database)) << e.text().toStdString();
        }
        EXPECT_FALSE(QFileInfo::exists(s.database));
        EXPECT_FALSE(c.isOpen());
    }
    s.readOnly = false;
    s.createIfMissing = true;
    {
        Connection c(QStringLiteral("create"));
        c.open(s);
        c.execRaw(QStringLiteral("CREATE TABLE T (A INTEGER)"));
    }
    EXPECT_TRUE(QFileInfo::exists(s.database));
    // An existing file opens without the create flag, by a path with
    // characters that a URI would otherwise take as its own.
    const QString odd = dir.filePath(QStringLiteral("病区 #1?%.db"));
    ASSERT_TRUE(QFile::copy(s.database, odd));
    ConnectionSettings existing;
    existing.database = odd;
    Connection c(QStringLiteral("existing"));
    c.open(existing);
    EXPECT_EQ(selectValue(c, QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 0);
}

TEST(SqliteFile, ADatabaseThatCannotKeepAWriteAheadLogIsRefused)
{
    ConnectionSettings s;
    s.database = QStringLiteral(":memory:");
    s.createIfMissing = true;
    Connection c(QStringLiteral("memory"));
    try {
        c.open(s);
        ADD_FAILURE() << "opened without a write-ahead log";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.text().contains(QLatin1String("WAL"))) << e.text().toStdString();
        EXPECT_TRUE(e.text().contains(QLatin1String("memory"))) << e.text().toStdString();
    }
    EXPECT_FALSE(c.isOpen());
}

// A write that waits for another workstation's lock says so while it
// waits, goes on when the lock comes free, and fails clearly after its
// timeout.
TEST(SqliteFile, AWriteWaitingForALockSaysSoAndEndsClearly)
{
    QTemporaryDir dir;
    ConnectionSettings s;
    s.database = dir.filePath(QStringLiteral("his.db"));
    s.createIfMissing = true;
    Connection holder(QStringLiteral("holder"));
    holder.open(s);
    holder.execRaw(QStringLiteral("CREATE TABLE T (A INTEGER)"));
    s.createIfMissing = false;
    s.busyTimeoutMs = 400;
    Connection writer(QStringLiteral("writer"));
    writer.open(s);

    QList<bool> signals_;
    bool releaseOnWait = false;
    setLockWaitHook([&](bool waiting) {
        signals_ << waiting;
        if (waiting && releaseOnWait)
            holder.commit();
    });

    // The lock comes free while the writer waits.
    holder.begin();
    execSql(holder, QStringLiteral("INSERT INTO T VALUES (1)"));
    releaseOnWait = true;
    EXPECT_NO_THROW(execSql(writer, QStringLiteral("INSERT INTO T VALUES (2)")));
    writer.commit();
    ASSERT_FALSE(signals_.isEmpty());
    EXPECT_TRUE(signals_.first());

    // The lock stays: the failure names the wait, after the timeout.
    signals_.clear();
    releaseOnWait = false;
    holder.begin();
    execSql(holder, QStringLiteral("INSERT INTO T VALUES (3)"));
    QElapsedTimer clock;
    clock.start();
    try {
        execSql(writer, QStringLiteral("INSERT INTO T VALUES (4)"));
        ADD_FAILURE() << "wrote past another workstation's lock";
    } catch (const DbError &e) {
        EXPECT_EQ(e.oraCode(), QStringLiteral("00054")) << e.text().toStdString();
        EXPECT_TRUE(e.text().contains(QStringLiteral("等待其他工作站"))) << e.text().toStdString();
    }
    EXPECT_GE(clock.elapsed(), 350);
    ASSERT_GE(signals_.size(), 2);
    EXPECT_TRUE(signals_.first());
    EXPECT_FALSE(signals_.last());
    setLockWaitHook({});
    holder.rollback();
}

// ---- PostgreSQL connections ---------------------------------------------------

TEST(PostgresConnect, TimeoutAndKeepalivesUnlessTheSettingsSayOtherwise)
{
    const struct Case {
        const char *options;
        int timeout;
        bool keepalives;
        const char *expected;
    } cases[] = {
        {"", 10, true, "connect_timeout=10 keepalives=1 keepalives_idle=60 keepalives_interval=10 keepalives_count=6"},
        {"service=his", 10, true,
         "service=his connect_timeout=10 keepalives=1 keepalives_idle=60 keepalives_interval=10 keepalives_count=6"},
        {"service=his connect_timeout=3", 10, true,
         "service=his connect_timeout=3 keepalives=1 keepalives_idle=60 keepalives_interval=10 keepalives_count=6"},
        {"keepalives=0;sslmode=require", 5, true, "keepalives=0;sslmode=require connect_timeout=5"},
        {"", 0, false, "keepalives=0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.options);
        ConnectionSettings s;
        s.backend = Backend::PostgreSQL;
        s.options = QString::fromLatin1(c.options);
        s.connectTimeoutSeconds = c.timeout;
        s.keepalives = c.keepalives;
        EXPECT_EQ(postgresConnectOptions(s), QString::fromLatin1(c.expected));
    }
}

// A listener that takes the connection and never answers.
TEST(PostgresConnect, AServerThatNeverAnswersEndsInAnErrorAfterTheTimeout)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
    ASSERT_EQ(::listen(fd, 4), 0);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len);

    ConnectionSettings s;
    s.backend = Backend::PostgreSQL;
    s.host = QStringLiteral("127.0.0.1");
    s.port = ntohs(addr.sin_port);
    s.database = QStringLiteral("his");
    s.user = QStringLiteral("ward");
    s.connectTimeoutSeconds = 2;
    Connection c(QStringLiteral("hung"));
    QElapsedTimer clock;
    clock.start();
    EXPECT_THROW(c.open(s), DbError);
    EXPECT_LT(clock.elapsed(), 15000);
    ::close(fd);
}

// The server ends the workstation's session (an administrator, a restart,
// the network): the program does not reconnect, so the first call and every
// later one say that the connection is lost and what to do, in the
// program's words; the server's own words follow the "*" (the error
// dialog's details) on the first.
TEST(PostgresConnect, ALostSessionSaysSoOnTheFirstAndEveryLaterCall)
{
    if (!testsupport::postgresConfigured())
        GTEST_SKIP() << "HIS_TEST_PG names no PostgreSQL server";
    testsupport::TestDatabase database(Backend::PostgreSQL);
    auto ward = database.connect(QStringLiteral("ward"));
    auto admin = database.connect(QStringLiteral("admin"));
    const QString count = QStringLiteral("SELECT COUNT(*) FROM XT_DBMS00");
    selectValue(*ward, count); // kept prepared for the call after the loss
    const qint64 pid = selectValue(*ward, QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
    ASSERT_TRUE(selectValue(*admin, QStringLiteral("SELECT pg_terminate_backend(:p)"), {{"p", pid}}).toBool());
    QElapsedTimer clock;
    clock.start();
    while (rowsOf(*admin, QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = :p"), {{"p", pid}}) > 0
           && clock.elapsed() < 20000)
        QThread::msleep(10);

    const auto failure = [](const std::function<void()> &call) -> std::optional<DbError> {
        try {
            call();
        } catch (const DbError &e) {
            return e;
        }
        return std::nullopt;
    };
    const QString lost = QStringLiteral("与数据库的连接已断开，本次操作没有完成，请重新启动本系统！");
    const auto first = failure([&] { insertAccount(*ward, QStringLiteral("NURSE")); });
    ASSERT_TRUE(first.has_value());
    EXPECT_TRUE(first->text().startsWith(QStringLiteral("ORA-03113: ") + lost + QLatin1Char('*'))) << first->text().toStdString();
    EXPECT_TRUE(first->text().contains(QStringLiteral("terminating connection"))) << first->text().toStdString();
    EXPECT_FALSE(first->isConflict());

    const struct Later {
        const char *name;
        std::function<void()> call;
    } later[] = {
        {"a new statement", [&] { insertAccount(*ward, QStringLiteral("NURSE")); }},
        {"a kept statement", [&] { selectValue(*ward, count); }},
        {"a sequence", [&] { ward->nextval(QStringLiteral("SQ_XT_ERROR0_E_ID00")); }},
        {"a procedure", [&] { saveUserSettings(*ward, 1); }},
        {"the same again", [&] { insertAccount(*ward, QStringLiteral("NURSE")); }},
    };
    for (const Later &l : later) {
        SCOPED_TRACE(l.name);
        const auto e = failure(l.call);
        ASSERT_TRUE(e.has_value());
        EXPECT_EQ(e->text().toStdString(), (QStringLiteral("ORA-03114: ") + lost).toStdString());
        EXPECT_FALSE(e->isConflict());
    }
    // Nothing reached the server.
    EXPECT_EQ(rowsOf(*admin, QStringLiteral("SELECT COUNT(*) FROM XT_DBMS00 WHERE SJKYH0 = 'NURSE'")), 0);
}

WARD_DB_TEST_SUITE(DataSafety);

} // namespace
