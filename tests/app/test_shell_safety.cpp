// The shell's writes beside a screen's work, and the wait window of a save
// that waits for another workstation.
#include "support/DataModuleTest.h"
#include "support/DialogRecorder.h"

#include "app/Globals.h"
#include "app/LoginValues.h"
#include "app/TfrmWait.h"
#include "database/Query.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace ward;

namespace {

class ShellWrites : public testsupport::DataModuleTest {
protected:
    void TearDown() override
    {
        LoginLogSerial.clear();
        DataModuleTest::TearDown();
    }
    QVariant logoutDay(db::Connection &c)
    {
        return db::selectValue(c, QStringLiteral("SELECT TCRQ00 FROM XT_XTRZ00 WHERE LSH000 = :n"),
                               {{QStringLiteral("n"), LoginLogSerial.toLongLong()}});
    }
};

// The exit command stamps the logout before its question: a screen's
// pending row must neither become visible nor be undone by it.
TEST_P(ShellWrites, TheLogoutStampNeverPublishesAScreensPendingWork)
{
    auto other = database().connect(QStringLiteral("other"));
    WriteLoginLog();
    ASSERT_FALSE(LoginLogSerial.isEmpty());
    db::Connection &working = module.DBHis();
    EXPECT_FALSE(working.inTransaction());

    db::execSql(working, QStringLiteral("INSERT INTO XT_DBMS00 (SJKYH0, SJKMM0, SYZT00) VALUES ('PENDING', 'x', '1')"));
    WriteLogoutLog();
    EXPECT_TRUE(working.inTransaction()) << "the screen's transaction is still its own";
    EXPECT_EQ(db::selectValue(*other, QStringLiteral("SELECT COUNT(*) FROM XT_DBMS00 WHERE SJKYH0 = 'PENDING'")).toInt(), 0);
    if (working.dialect().isPostgres()) {
        // A connection of its own wrote the stamp.
        EXPECT_FALSE(logoutDay(*other).isNull());
    }
    working.rollback();

    // With no screen holding work, the stamp goes on the working connection.
    WriteLogoutLog();
    EXPECT_FALSE(working.inTransaction());
    EXPECT_FALSE(logoutDay(*other).isNull());
}

WARD_DB_TEST_SUITE(ShellWrites);

// Report SQL can only read: texts that tried to make the report
// connection writable, and a write after them, change nothing.
class ReportConnection : public testsupport::DataModuleTest {};

TEST_P(ReportConnection, NoReportTextCanWrite)
{
    db::Connection &his = module.DBHis();
    db::execSql(his, QStringLiteral("INSERT INTO XT_DBMS00 (SJKYH0, SJKMM0, SYZT00) VALUES ('KEEP', 'x', '1')"));
    his.commit();
    ASSERT_TRUE(module.OpenReportConnection());
    db::Connection &report = module.DBReport();
    const auto accounts = [&] {
        return db::selectValue(his, QStringLiteral("SELECT COUNT(*) FROM XT_DBMS00 WHERE SJKYH0 = 'KEEP'")).toInt();
    };
    const char *tries[] = {
        "SELECT 1; SET SESSION CHARACTERISTICS AS TRANSACTION READ WRITE; COMMIT; DELETE FROM XT_DBMS00",
        "SELECT set_config('default_transaction_read_only','off',false)",
        "SET SESSION CHARACTERISTICS AS TRANSACTION READ WRITE",
        "RESET ROLE",
        "SET ROLE postgres",
        "DELETE FROM XT_DBMS00",
        "INSERT INTO XT_DBMS00 (SJKYH0, SJKMM0, SYZT00) VALUES ('ADDED', 'x', '1')",
        "UPDATE XT_DBMS00 SET SYZT00 = '0'",
        "COMMIT",
        "DELETE FROM XT_DBMS00",
    };
    int refusedWrites = 0;
    for (const char *text : tries) {
        SCOPED_TRACE(text);
        try {
            db::Query q(report, QString::fromUtf8(text));
            q.exec();
        } catch (const db::DbError &) {
            ++refusedWrites;
        }
        EXPECT_EQ(accounts(), 1);
        EXPECT_EQ(db::selectValue(his, QStringLiteral("SELECT COUNT(*) FROM XT_DBMS00 WHERE SJKYH0 = 'ADDED'")).toInt(), 0);
        EXPECT_EQ(db::selectValue(his, QStringLiteral("SELECT COUNT(*) FROM XT_DBMS00 WHERE SYZT00 = '0'")).toInt(), 0);
    }
    EXPECT_GE(refusedWrites, 5);
    // Reading works, with a ';' in a literal and a closing one.
    db::Query read(report, QStringLiteral("SELECT ';' AS A FROM XT_DBMS00 WHERE SJKYH0 = :u;"));
    read.bind(QStringLiteral("u"), QStringLiteral("KEEP"));
    read.exec();
    ASSERT_TRUE(read.next());
    EXPECT_EQ(read.text(QStringLiteral("A")), QStringLiteral(";"));
    if (report.dialect().isPostgres())
        EXPECT_EQ(db::selectValue(report, QStringLiteral("SELECT current_user")).toString(), QStringLiteral("ward_report"));
}

// A report role that can do more than read is the administrator's to
// mend: the program logs it once when it connects, naming what to run; a
// role set up by roles.sql is not mentioned.
QStringList loggedWarnings;

TEST_P(ReportConnection, AReportRoleThatCanWriteIsLoggedOnceNamingWhatToRun)
{
    if (GetParam() != db::Backend::PostgreSQL)
        GTEST_SKIP() << "the report role is PostgreSQL's";
    loggedWarnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &m) {
        if (type == QtWarningMsg && m.contains(QLatin1String("roles.sql")))
            loggedWarnings << m;
    });
    // The test server's ward_report was set up by roles.sql.
    const bool restricted = module.OpenReportConnection();
    const QStringList afterRestricted = loggedWarnings;
    // A role that can write: the server's superuser.
    const QString superuser = database().settings().user;
    module.setReportUser(superuser);
    const bool first = module.OpenReportConnection();
    const bool second = module.OpenReportConnection();
    qInstallMessageHandler(previous);
    ASSERT_TRUE(restricted && first && second);
    EXPECT_TRUE(afterRestricted.isEmpty()) << afterRestricted.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(loggedWarnings.size(), 1) << loggedWarnings.join(QLatin1Char('\n')).toStdString();
    const QString text = loggedWarnings.first();
    EXPECT_TRUE(text.contains(QStringLiteral("psql -d %1 -f database/schema/postgresql/roles.sql").arg(database().settings().database)))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("超级用户"))) << text.toStdString();
    EXPECT_TRUE(text.contains(superuser)) << text.toStdString();
}

WARD_DB_TEST_SUITE(ReportConnection);

// The first connection's failure keeps its reason: the server's words (here
// the missing file's path) are in the details of the error dialog.
TEST(FirstConnection, AFailureShowsItsReasonUnderTheDetails)
{
    QTemporaryDir dir;
    testsupport::DialogRecorder recorder;
    TfrmDB module;
    DbLocation loc;
    loc.driver = QStringLiteral("SQLITE");
    loc.server = QStringLiteral("missing.db");
    loc.user = loc.bootUser = QStringLiteral("kv_Hospital");
    EXPECT_FALSE(module.connect(loc, dir.path()));
    ASSERT_EQ(recorder.dialogs.size(), 1u);
    EXPECT_EQ(recorder.dialogs[0].message, QStringLiteral("第一次连接数据库失败！"));
    EXPECT_TRUE(recorder.dialogs[0].details.contains(QDir(dir.path()).filePath(QStringLiteral("missing.db"))))
        << recorder.dialogs[0].details.toStdString();
    EXPECT_FALSE(QFileInfo::exists(QDir(dir.path()).filePath(QStringLiteral("missing.db"))));
}

// A PostgreSQL server that takes the connection and never answers: the
// wait window shows and keeps painting while the program waits, and the
// failure names the server and the wait.
TEST(FirstConnection, AServerThatNeverAnswersKeepsTheWindowPaintedAndIsNamed)
{
    QTcpServer hung; // listens, never answers
    ASSERT_TRUE(hung.listen(QHostAddress::LocalHost, 0));
    testsupport::DialogRecorder recorder;
    TfrmDB module;
    DbLocation loc;
    loc.driver = QStringLiteral("POSTGRESQL");
    loc.server = QStringLiteral("127.0.0.1:%1/his").arg(hung.serverPort());
    loc.user = loc.bootUser = QStringLiteral("kv_Hospital");
    QStringList seen;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        seen << (WaitWindow && WaitWindow->isVisible() ? WaitWindow->Label3->text() : QStringLiteral("-"));
    });
    watch.start(500);
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(module.connect(loc, QDir::tempPath()));
    watch.stop();
    EXPECT_LT(clock.elapsed(), 20000);
    EXPECT_GE(seen.size(), 5) << "nothing ran while the program waited";
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_TRUE(seen.first().contains(QStringLiteral("127.0.0.1"))) << seen.first().toStdString();
    ASSERT_EQ(recorder.dialogs.size(), 1u);
    EXPECT_EQ(recorder.dialogs[0].message, QStringLiteral("第一次连接数据库失败！"));
    EXPECT_TRUE(recorder.dialogs[0].details.contains(QStringLiteral("没有应答"))) << recorder.dialogs[0].details.toStdString();
    EXPECT_EQ(WaitWindow, nullptr);
}

TEST(LockWaitWindow, ShownWhileASaveWaitsAndGoneAfterwards)
{
    QTemporaryDir dir;
    db::ConnectionSettings s;
    s.database = dir.filePath(QStringLiteral("his.db"));
    s.createIfMissing = true;
    db::Connection holder(QStringLiteral("holder"));
    holder.open(s);
    holder.execRaw(QStringLiteral("CREATE TABLE T (A INTEGER)"));
    s.createIfMissing = false;
    s.busyTimeoutMs = 300;
    db::Connection writer(QStringLiteral("writer"));
    writer.open(s);

    // The window hook, watched: what the window showed during the wait.
    QStringList shown;
    bool releaseOnWait = false;
    db::setLockWaitHook([&](bool waiting) {
        LockWaitWindowHook(waiting);
        shown << (WaitWindow && WaitWindow->isVisible() ? WaitWindow->Label3->text() : QStringLiteral("-"));
        if (releaseOnWait)
            holder.commit();
    });

    // Another workstation keeps its lock: the window shows, the save fails
    // after the timeout with a clear message, and the window is gone.
    holder.begin();
    db::execSql(holder, QStringLiteral("INSERT INTO T VALUES (1)"));
    try {
        db::execSql(writer, QStringLiteral("INSERT INTO T VALUES (2)"));
        ADD_FAILURE() << "saved past the lock";
    } catch (const db::DbError &e) {
        EXPECT_EQ(e.oraCode(), QStringLiteral("00054"));
    }
    ASSERT_GE(shown.size(), 2);
    EXPECT_EQ(shown.first(), LockWaitText());
    EXPECT_EQ(shown.first(), QStringLiteral("正在等待其他工作站完成保存…"));
    EXPECT_EQ(shown.last(), QStringLiteral("-"));
    EXPECT_EQ(WaitWindow, nullptr);

    // The lock comes free during the wait: the save goes through and the
    // window goes once the program is back in its loop.
    shown.clear();
    releaseOnWait = true;
    EXPECT_NO_THROW(db::execSql(writer, QStringLiteral("INSERT INTO T VALUES (3)")));
    writer.commit();
    EXPECT_EQ(shown.value(0), LockWaitText());
    QApplication::processEvents();
    EXPECT_EQ(WaitWindow, nullptr);
    db::setLockWaitHook({});
}

} // namespace
