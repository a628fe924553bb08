#include "support/TestDatabase.h"

#include "database/Query.h"
#include "database/SchemaInstaller.h"
#include "database/StoredProc.h"

using namespace db;
using testsupport::DbTest;

namespace {

class DataLayer : public DbTest {};

int countAccounts(Connection &c, const QString &user)
{
    return selectValue(c, QStringLiteral("SELECT COUNT(*) FROM XT_DBMS00 WHERE SJKYH0 = :u"), {{"u", user}}).toInt();
}

void insertAccount(Connection &c, const QVariant &user, const QVariant &pwd = QStringLiteral("x"))
{
    execSql(c, QStringLiteral("INSERT INTO XT_DBMS00 (SJKYH0, SJKMM0, SYZT00) VALUES (:u, :p, '1')"),
            {{"u", user}, {"p", pwd}});
}

TEST_P(DataLayer, UncommittedWriteIsInvisibleElsewhereAndGoneAfterRollback)
{
    auto other = database().connect(QStringLiteral("other"));
    insertAccount(conn(), QStringLiteral("NURSE"));
    EXPECT_TRUE(conn().inTransaction());
    EXPECT_EQ(countAccounts(conn(), "NURSE"), 1);
    EXPECT_EQ(countAccounts(*other, "NURSE"), 0);

    Query(conn(), QStringLiteral("RollBack")).exec();
    EXPECT_FALSE(conn().inTransaction());
    EXPECT_EQ(countAccounts(conn(), "NURSE"), 0);

    insertAccount(conn(), QStringLiteral("NURSE"));
    Query(conn(), QStringLiteral("Commit")).exec();
    EXPECT_EQ(countAccounts(*other, "NURSE"), 1);
}

TEST_P(DataLayer, ReadsAloneOpenNoTransactionAndSeeOtherCommits)
{
    auto other = database().connect(QStringLiteral("other"));
    EXPECT_EQ(countAccounts(conn(), "A"), 0);
    EXPECT_FALSE(conn().inTransaction());
    insertAccount(*other, QStringLiteral("A"));
    other->commit();
    EXPECT_EQ(countAccounts(conn(), "A"), 1);
}

TEST_P(DataLayer, ConstraintErrorsReadAsTheServerWordsThem)
{
    insertAccount(conn(), QStringLiteral("DUP"));
    try {
        insertAccount(conn(), QStringLiteral("DUP"));
        FAIL() << "duplicate accepted";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.text().startsWith("ORA-00001: ")) << e.text().toStdString();
        EXPECT_EQ(e.oraCode(), "00001");
    }
    try {
        insertAccount(conn(), QVariant());
        FAIL() << "null key accepted";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.text().startsWith("ORA-01400: ")) << e.text().toStdString();
    }
    // A failed statement undoes only itself: the first row is still pending
    // and can be committed.
    conn().commit();
    EXPECT_EQ(countAccounts(conn(), "DUP"), 1);
}

TEST_P(DataLayer, EmptyTextBindsAsNull)
{
    try {
        insertAccount(conn(), QString(""));
        FAIL() << "empty key accepted";
    } catch (const DbError &e) {
        EXPECT_EQ(e.oraCode(), "01400");
    }
    insertAccount(conn(), QStringLiteral("U1"), QString(""));
    EXPECT_TRUE(selectValue(conn(), QStringLiteral("SELECT SJKMM0 FROM XT_DBMS00 WHERE SJKYH0='U1'")).isNull());
    // `LIKE '%' || :x` over an empty value matches nothing, as on the server.
    EXPECT_EQ(selectValue(conn(), QStringLiteral("SELECT COUNT(*) FROM XT_DBMS00 WHERE SJKYH0 LIKE '%' || :x"),
                          {{"x", QString("")}})
                  .toInt(),
              0);
}

TEST_P(DataLayer, QuoteInBoundValueStaysData)
{
    const QString evil = QStringLiteral("O'B'); DELETE FROM XT_DBMS00;");
    insertAccount(conn(), QStringLiteral("KEEP"));
    insertAccount(conn(), evil);
    conn().commit();
    EXPECT_EQ(countAccounts(conn(), evil), 1);
    EXPECT_EQ(countAccounts(conn(), "KEEP"), 1);
}

TEST_P(DataLayer, SequencesCountUpOnBothBackends)
{
    const qint64 a = conn().nextval(QStringLiteral("SQ_XT_ERROR0_E_ID00"));
    const qint64 b = conn().nextval(QStringLiteral("sq_xt_error0_e_id00"));
    EXPECT_EQ(b, a + 1);
    EXPECT_THROW(conn().nextval(QStringLiteral("SQ_NO_SUCH")), DbError);
}

TEST_P(DataLayer, ProcedureRefusalUndoesItsWorkAndReadsOra20001)
{
    ProcedureRegistry::add(QStringLiteral("SP_TEST_REFUSE"),
                           {{QStringLiteral("PUSER"), db::ParamType::Text, ParamDir::In},
                            {QStringLiteral("PCOUNT"), db::ParamType::Number, ParamDir::Out}},
                           [](ProcCall &call) {
                               insertAccount(call.conn, call.text("PUSER"));
                               call.out("PCOUNT", countAccounts(call.conn, call.text("PUSER")));
                               if (call.text("PUSER") == "BAD")
                                   call.refuse(QStringLiteral("病人已出院，不能操作！"));
                           });
    StoredProc ok(conn(), QStringLiteral("sp_test_refuse"));
    ok.setParam("PUSER", "GOOD");
    ok.execProc();
    EXPECT_EQ(ok.param("PCOUNT").toInt(), 1);

    StoredProc bad(conn(), QStringLiteral("SP_TEST_REFUSE"));
    bad.setParam("PUSER", "BAD");
    try {
        bad.execProc();
        FAIL() << "refusal not raised";
    } catch (const DbError &e) {
        EXPECT_EQ(e.text(), QStringLiteral("ORA-20001: 病人已出院，不能操作！"));
    }
    EXPECT_EQ(countAccounts(conn(), "BAD"), 0);
    conn().commit();
    EXPECT_EQ(countAccounts(conn(), "GOOD"), 1);
}

TEST_P(DataLayer, StatementsInsideALoopOverRowsKeepTheRowsStillToRead)
{
    for (int i = 0; i < 5; ++i)
        insertAccount(conn(), QStringLiteral("U%1").arg(i));
    conn().commit();
    Query outer(conn(), QStringLiteral("SELECT SJKYH0 FROM XT_DBMS00 ORDER BY SJKYH0"));
    outer.exec();
    int seen = 0;
    while (outer.next()) {
        ++seen;
        // A write in the open transaction and a read, per row.
        execSql(conn(), QStringLiteral("UPDATE XT_DBMS00 SET SJKMM0 = 'seen' WHERE SJKYH0 = :u"),
                {{"u", outer.text("SJKYH0")}});
        EXPECT_EQ(countAccounts(conn(), outer.text("SJKYH0")), 1);
    }
    EXPECT_EQ(seen, 5);
    conn().commit();
    EXPECT_EQ(selectValue(conn(), QStringLiteral("SELECT COUNT(*) FROM XT_DBMS00 WHERE SJKMM0 = 'seen'")).toInt(), 5);
}

TEST_P(DataLayer, UnknownProcedureIsAnError)
{
    StoredProc p(conn(), QStringLiteral("SP_NOT_THERE"));
    EXPECT_THROW(p.execProc(), DbError);
}

TEST_P(DataLayer, ServerClockIsNearLocalClock)
{
    const QDateTime now = conn().serverNow();
    ASSERT_TRUE(now.isValid());
    EXPECT_LT(qAbs(now.secsTo(QDateTime::currentDateTime())), 120);
}

TEST_P(DataLayer, ServerInstanceViewIsReadable)
{
    Query q(conn(), QStringLiteral(" Select INSTANCE_NAME,HOST_NAME from V$INSTANCE"));
    EXPECT_NO_THROW(q.exec());
}

// The savepoints the server holds, followed from the texts the connection
// sends: each text's statements in turn, as the server runs them.
struct SavepointsOnServer {
    QStringList held;
    int most = 0;
    int texts = 0;
    QStringList faults;
    void sent(const QString &text)
    {
        ++texts;
        for (const QString &part : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QStringList w = part.simplified().toUpper().split(QLatin1Char(' '));
            if (w.first() == "BEGIN" || w.first() == "COMMIT" || w.first() == "ROLLBACK") {
                if (w.size() >= 4 && w.at(1) == "TO") { // ROLLBACK TO SAVEPOINT x: x stays
                    const qsizetype at = held.lastIndexOf(w.at(3));
                    if (at < 0)
                        faults << part;
                    held = held.mid(0, at + 1);
                } else {
                    held.clear();
                }
            } else if (w.first() == "SAVEPOINT") {
                held << w.at(1);
            } else if (w.first() == "RELEASE") {
                const qsizetype at = held.lastIndexOf(w.last());
                if (at < 0)
                    faults << part;
                held = held.mid(0, qMax<qsizetype>(at, 0));
            }
            most = qMax(most, int(held.size()));
        }
    }
};

TEST_P(DataLayer, AFailedStatementAfterManyLeavesTheTransactionUsableWithFewSavepointsHeld)
{
    SavepointsOnServer server;
    conn().setTrace([&server](const QString &text) { server.sent(text); });
    auto other = database().connect(QStringLiteral("other"));
    const int before = selectValue(conn(), QStringLiteral("SELECT COUNT(*) FROM XT_DBMS00")).toInt();
    constexpr int kRows = 150;
    int statements = 0;
    const int textsBefore = server.texts;
    for (int i = 0; i < kRows; ++i) {
        insertAccount(conn(), QStringLiteral("R%1").arg(i));
        // A read inside the transaction and an id drawn, as a procedure does.
        EXPECT_EQ(countAccounts(conn(), QStringLiteral("R%1").arg(i)), 1);
        conn().nextval(QStringLiteral("SQ_XT_ERROR0_E_ID00"));
        statements += 3;
    }
    // On PostgreSQL a statement is a round trip, with at most one more for
    // its savepoint (and the first run of each text its prepare).
    if (GetParam() == Backend::PostgreSQL)
        EXPECT_LE(server.texts - textsBefore, 2 * statements + 5);

    for (int round = 0; round < 3; ++round) {
        EXPECT_THROW(insertAccount(conn(), QStringLiteral("R7")), DbError);
        EXPECT_TRUE(conn().inTransaction());
        insertAccount(conn(), QStringLiteral("AFTER%1").arg(round));
    }
    EXPECT_EQ(selectValue(conn(), QStringLiteral("SELECT COUNT(*) FROM XT_DBMS00")).toInt(), before + kRows + 3);
    // One savepoint settled and one of the running statement at most, never
    // one per statement.
    EXPECT_LE(server.most, 2);
    EXPECT_TRUE(server.faults.isEmpty()) << server.faults.join(QLatin1String(" | ")).toStdString();
    conn().commit();
    EXPECT_TRUE(server.held.isEmpty());
    conn().setTrace({});
    EXPECT_EQ(selectValue(*other, QStringLiteral("SELECT COUNT(*) FROM XT_DBMS00")).toInt(), before + kRows + 3);
    EXPECT_EQ(countAccounts(*other, QStringLiteral("R7")), 1);
}

WARD_DB_TEST_SUITE(DataLayer);

} // namespace

namespace {

class Schema : public testsupport::DbTest {};

TEST_P(Schema, AnOlderDatabaseGainsWhatWasAddedAndKeepsItsRows)
{
    db::SchemaInstaller installer(conn());
    EXPECT_TRUE(installer.isCurrent());
    EXPECT_FALSE(installer.ensure());
    db::execSql(conn(), QStringLiteral("INSERT INTO XT_DBMS00 (SJKYH0, SYZT00) VALUES ('KEEP', '1')"));
    // As if made by an earlier build that had no XT_ERROR0 yet (one of an
    // earlier version: a fingerprint of this version that no build had is
    // refused).
    db::execSql(conn(), QStringLiteral("DROP TABLE XT_ERROR0"));
    db::execSql(conn(), QStringLiteral("UPDATE WARD_SCHEMA SET VERSION = VERSION - 1, FINGERPRINT = 'older'"));
    conn().commit();
    EXPECT_FALSE(installer.isCurrent());
    EXPECT_TRUE(installer.ensure());
    EXPECT_TRUE(installer.isCurrent());
    EXPECT_EQ(db::selectValue(conn(), QStringLiteral("SELECT COUNT(*) FROM XT_ERROR0")).toInt(), 0);
    EXPECT_EQ(db::selectValue(conn(), QStringLiteral("SELECT COUNT(*) FROM XT_DBMS00 WHERE SJKYH0 = 'KEEP'")).toInt(), 1);
}

// Upgrade files are numbered 2, 3, 4 ... without a gap or a number used
// twice (two engineers who picked the same one find out here), and the
// highest is the version.
TEST(SchemaVersions, UpgradeNumbersFollowOnWithoutRepeats)
{
    const QList<int> numbers = SchemaInstaller::upgradeNumbers();
    ASSERT_FALSE(numbers.isEmpty());
    for (int i = 0; i < numbers.size(); ++i)
        EXPECT_EQ(numbers.at(i), i + 2) << "upgrade file number " << numbers.at(i) << " at place " << i;
    EXPECT_EQ(SchemaInstaller::version(), numbers.last());
}

// An installed schema file never changes while the version stays: a build
// of the same version would otherwise keep an older database's shape (or
// rewrite a newer one). database/schema_fingerprints.txt records the files
// of this version; a changed file needs a new upgrade file, a new file its
// line and the new fingerprint.
TEST(SchemaVersions, AnInstalledSchemaFileNeverChangesWhileTheVersionStays)
{
    const int version = SchemaInstaller::version();
    const SchemaInstaller::RecordedVersion recorded = SchemaInstaller::recordedVersion(version);
    const QMap<QString, QString> files = SchemaInstaller::schemaFileHashes();
    QStringList lines;
    lines << QStringLiteral("%1 fingerprint %2").arg(version).arg(SchemaInstaller::schemaFingerprint());
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        lines << QStringLiteral("%1 %2 %3").arg(version).arg(it.key(), it.value());
    const std::string all = lines.join(QLatin1Char('\n')).toStdString();
    ASSERT_FALSE(recorded.files.isEmpty()) << "database/schema_fingerprints.txt records nothing of version " << version
                                           << "; its lines are:\n" << all;
    for (auto it = recorded.files.cbegin(); it != recorded.files.cend(); ++it) {
        EXPECT_TRUE(files.contains(it.key())) << it.key().toStdString() << " went while the version stays " << version
                                              << ": add an upgrade file";
        if (files.contains(it.key()))
            EXPECT_EQ(files.value(it.key()).toStdString(), it.value().toStdString())
                << it.key().toStdString() << " changed while the version stays " << version
                << ": add an upgrade file (see database/SchemaInstaller.h) and write the new version's lines:\n" << all;
    }
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        EXPECT_TRUE(recorded.files.contains(it.key()))
            << "new schema file " << it.key().toStdString() << ": add the line\n"
            << QStringLiteral("%1 %2 %3").arg(version).arg(it.key(), it.value()).toStdString();
    EXPECT_TRUE(recorded.fingerprints.contains(SchemaInstaller::schemaFingerprint()))
        << "add the line\n" << lines.first().toStdString();
}

// A database made by a newer build is refused, whether the newer build
// raised the version or only added a schema file, and is left as it was;
// one made by an older build (version 1, no list of files) is brought up
// to this version and records its files.
TEST_P(Schema, NewerDatabasesAreRefusedAndOlderOnesUpgraded)
{
    SchemaInstaller installer(conn());
    EXPECT_EQ(installer.installedVersion(), SchemaInstaller::version());
    EXPECT_EQ(selectValue(conn(), QStringLiteral("SELECT COUNT(*) FROM WARD_SCHEMA_FILE")).toInt(),
              SchemaInstaller::schemaFiles().size());
    const struct {
        const char *what;
        const char *change;
        const char *undo;
        const char *named;
    } newer[] = {
        {"a higher version", "UPDATE WARD_SCHEMA SET VERSION = VERSION + 1, FINGERPRINT = 'newer'",
         "UPDATE WARD_SCHEMA SET VERSION = VERSION - 1", ""},
        {"a table file this build lacks", "INSERT INTO WARD_SCHEMA_FILE (NAME00) VALUES ('zz_future.sql')",
         "DELETE FROM WARD_SCHEMA_FILE WHERE NAME00 = 'zz_future.sql'", "zz_future.sql"},
    };
    for (const auto &n : newer) {
        SCOPED_TRACE(n.what);
        execSql(conn(), QLatin1String(n.change));
        conn().commit();
        QString error;
        try {
            installer.ensure();
        } catch (const DbError &e) {
            error = e.text();
        }
        EXPECT_TRUE(error.contains(QStringLiteral("新版本的程序"))) << error.toStdString();
        EXPECT_TRUE(error.contains(QLatin1String(n.named))) << error.toStdString();
        EXPECT_FALSE(conn().inTransaction());
        execSql(conn(), QLatin1String(n.undo));
        conn().commit();
    }

    execSql(conn(), QStringLiteral("UPDATE WARD_SCHEMA SET VERSION = 1, FINGERPRINT = 'older'"));
    conn().execRaw(QStringLiteral("DROP TABLE WARD_SCHEMA_FILE"));
    conn().commit();
    EXPECT_TRUE(installer.ensure());
    EXPECT_EQ(installer.installedVersion(), SchemaInstaller::version());
    EXPECT_TRUE(installer.isCurrent());
    EXPECT_EQ(selectValue(conn(), QStringLiteral("SELECT COUNT(*) FROM WARD_SCHEMA_FILE")).toInt(),
              SchemaInstaller::schemaFiles().size());
}

// A database of this version made from schema files that no build of this
// version had (a newer build changed them without a new version) is
// refused, at the login's check and by the installer, and left as it was.
TEST_P(Schema, ThisVersionFromSchemaFilesNoBuildOfItHadIsRefusedAndLeftAsItWas)
{
    SchemaInstaller installer(conn());
    EXPECT_NO_THROW(installer.refuseNewerSchema());
    execSql(conn(), QStringLiteral("DROP TABLE XT_ERROR0"));
    execSql(conn(), QStringLiteral("UPDATE WARD_SCHEMA SET FINGERPRINT = 'f00dfeedf00dfeedf00d'"));
    conn().commit();
    for (const bool install : {false, true}) {
        SCOPED_TRACE(install ? "installer" : "login");
        QString error;
        try {
            if (install)
                installer.ensure();
            else
                installer.refuseNewerSchema();
        } catch (const DbError &e) {
            error = e.text();
        }
        EXPECT_TRUE(error.contains(QString::number(SchemaInstaller::version()))) << error.toStdString();
        EXPECT_TRUE(error.contains(QStringLiteral("f00dfeedf00d"))) << error.toStdString();
        EXPECT_TRUE(error.contains(QStringLiteral("新版本的程序"))) << error.toStdString();
        EXPECT_FALSE(conn().inTransaction());
    }
    EXPECT_EQ(selectValue(conn(), QStringLiteral("SELECT FINGERPRINT FROM WARD_SCHEMA")).toString(),
              QStringLiteral("f00dfeedf00dfeedf00d"));
    EXPECT_THROW(selectValue(conn(), QStringLiteral("SELECT COUNT(*) FROM XT_ERROR0")), DbError);
    conn().rollback();
    // The fingerprint of this build (or of an earlier build of the version) passes.
    execSql(conn(), QStringLiteral("UPDATE WARD_SCHEMA SET FINGERPRINT = :f"), {{"f", SchemaInstaller::schemaFingerprint()}});
    conn().commit();
    EXPECT_NO_THROW(installer.refuseNewerSchema());
    for (const QString &earlier : SchemaInstaller::recordedVersion(SchemaInstaller::version()).fingerprints) {
        execSql(conn(), QStringLiteral("UPDATE WARD_SCHEMA SET FINGERPRINT = :f"), {{"f", earlier}});
        conn().commit();
        EXPECT_NO_THROW(installer.refuseNewerSchema()) << earlier.toStdString();
    }
}

// A database made while a common disease's name held 30 characters holds
// 100 after the upgrade, on both back ends, and keeps its rows.
TEST_P(Schema, AnOlderDatabaseGainsTheWiderDiseaseName)
{
    // The table as the earlier build made it.
    conn().execRaw(conn().dialect().isPostgres() ? QStringLiteral("DROP TABLE XT_CYJBBM CASCADE")
                                                 : QStringLiteral("DROP TABLE XT_CYJBBM"));
    conn().execRaw(conn().dialect().adaptDdl(QStringLiteral(
        "CREATE TABLE XT_CYJBBM (ID0000 NUMERIC(12) NOT NULL PRIMARY KEY, SFKSCY VARCHAR(1) NOT NULL, "
        "KSBMBH NUMERIC(10) NOT NULL, ICD900 VARCHAR(10) NOT NULL, JBBMMC VARCHAR(30) NOT NULL, "
        "PYSM00 VARCHAR(10) NOT NULL, WBSM00 VARCHAR(10) NOT NULL)")));
    conn().execRaw(QStringLiteral("CREATE UNIQUE INDEX UX_XT_CYJBBM ON XT_CYJBBM (SFKSCY, KSBMBH, ICD900)"));
    const auto insert = [&](qint64 id, const QString &icd, const QString &name) {
        execSql(conn(),
                QStringLiteral("INSERT INTO XT_CYJBBM (ID0000, SFKSCY, KSBMBH, ICD900, JBBMMC, PYSM00, WBSM00) "
                               "VALUES (:i, 'Y', 1, :c, :n, 'PY', 'WB')"),
                {{"i", id}, {"c", icd}, {"n", name}});
    };
    insert(1, QStringLiteral("A01"), QString(30, QChar(0x75C5)));
    EXPECT_THROW(insert(2, QStringLiteral("A02"), QString(31, QChar(0x75C5))), DbError);
    execSql(conn(), QStringLiteral("UPDATE WARD_SCHEMA SET VERSION = 4, FINGERPRINT = 'older'"));
    conn().commit();

    SchemaInstaller installer(conn());
    EXPECT_TRUE(installer.ensure());
    EXPECT_TRUE(installer.isCurrent());
    EXPECT_EQ(selectValue(conn(), QStringLiteral("SELECT JBBMMC FROM XT_CYJBBM WHERE ID0000 = 1")).toString(),
              QString(30, QChar(0x75C5)));
    EXPECT_NO_THROW(insert(2, QStringLiteral("A02"), QString(100, QChar(0x75C5))));
    try {
        insert(3, QStringLiteral("A03"), QString(101, QChar(0x75C5)));
        ADD_FAILURE() << "stored";
    } catch (const DbError &e) {
        EXPECT_EQ(e.oraCode(), QStringLiteral("12899")) << e.text().toStdString();
        EXPECT_TRUE(e.text().contains(QLatin1String("JBBMMC"))) << e.text().toStdString();
        EXPECT_TRUE(e.text().contains(QLatin1String("100"))) << e.text().toStdString();
    }
    // The table kept its key, its unique index and its view.
    EXPECT_THROW(insert(4, QStringLiteral("A01"), QStringLiteral("x")), DbError);
    EXPECT_EQ(selectValue(conn(), QStringLiteral("SELECT COUNT(*) FROM VW_XT_CYJBBM")).toInt(), 2);
    conn().commit();
    // A second run changes nothing.
    EXPECT_FALSE(installer.ensure());
}

// A database of version 7 holds pricing lines entered by hand while such a
// line took its charge item's unit price as its estimate, which execution
// charges as the line's amount. The upgrade estimates the lines that nothing
// has charged yet as the pricing screen does now (price × quantity × charge
// count, to the cent, half away from zero, on the exact decimals); a line
// whose item has no price (its estimate typed), a line priced by rule and
// the lines of charged or executed items keep their amounts.
TEST_P(Schema, TheUpgradeEstimatesHandLinesNotYetChargedAgain)
{
    const struct {
        int id;
        const char *price;
    } items[] = {{1, "30"}, {2, "0.1"}, {3, "1.005"}, {4, "33.33"}, {5, "0.3333"}, {9, "0"}};
    for (const auto &i : items)
        execSql(conn(), QStringLiteral("INSERT INTO BM_YYSFXM (SFXMID, XMMC00, SFJE00) VALUES (:i, :n, :p)"),
                {{"i", i.id}, {"n", QStringLiteral("项目%1").arg(i.id)}, {"p", QLatin1String(i.price)}});
    // Requested, priced, charged, executed; 105 one of a group.
    const struct {
        int id;
        const char *state;
        int bill, group;
    } docs[] = {{101, "1", 0, 0}, {102, "0", 0, 0}, {103, "2", 5001, 0}, {104, "3", 5002, 0}, {105, "1", 0, 7}};
    for (const auto &d : docs)
        execSql(conn(),
                QStringLiteral("INSERT INTO YJ_YW0000 (YJDJH0, YJFZH0, XMZT00, SFDJH0, ZLXMID, SL0000, KDRQ00) "
                               "VALUES (:d, :g, :s, :b, 1, 3, '20261201')"),
                {{"d", d.id}, {"g", d.group}, {"s", QLatin1String(d.state)}, {"b", d.bill}});
    const struct {
        int id, doc, item;
        const char *quantity, *times, *estimate;
        int origin; // -1 entered by hand
        const char *expected;
    } lines[] = {
        {1, 101, 1, "3", "2", "30", -1, "180.00"},
        {2, 101, 2, "3", "1", "0.1", -1, "0.30"},
        {3, 102, 3, "3", "1", "1.01", -1, "3.02"},   // 3.015 exactly
        {4, 102, 4, "3", "1", "33.33", -1, "99.99"},
        {5, 105, 5, "3", "1", "0.33", -1, "1.00"},   // 0.9999
        {6, 101, 1, "2", nullptr, "30", -1, "60.00"}, // no count: once
        {7, 101, 1, "2.5", "1", "30", -1, "75.00"},
        {8, 101, 9, "3", "1", "12.35", -1, "12.35"}, // typed: no price
        {9, 101, 1, "3", "1", "45", 4, "45.00"},     // priced by rule
        {10, 103, 1, "3", "1", "30", -1, "30.00"},   // charged
        {11, 104, 1, "3", "1", "30", -1, "30.00"},   // executed
        {12, 101, 1, "3", "1", "75", -1, "75.00"},   // estimated whole, at an earlier price
    };
    for (const auto &l : lines)
        execSql(conn(),
                QStringLiteral("INSERT INTO YJ_YWJJ00 (ID0000, YJDJH0, YJFZH0, SFXMID, SL0000, SFCS00, JJJE00, MXID00) "
                               "VALUES (:id, :d, (SELECT YJFZH0 FROM YJ_YW0000 WHERE YJDJH0 = :d2), :s, :sl, :cs, :je, :mx)"),
                {{"id", l.id}, {"d", l.doc}, {"d2", l.doc}, {"s", l.item}, {"sl", QLatin1String(l.quantity)},
                 {"cs", l.times ? QVariant(QLatin1String(l.times)) : QVariant()}, {"je", QLatin1String(l.estimate)},
                 {"mx", l.origin}});
    // As a build of version 7 left it.
    const QStringList made = SchemaInstaller::recordedVersion(7).fingerprints;
    ASSERT_FALSE(made.isEmpty());
    execSql(conn(), QStringLiteral("UPDATE WARD_SCHEMA SET VERSION = 7, FINGERPRINT = :f"), {{"f", made.last()}});
    conn().commit();

    SchemaInstaller installer(conn());
    EXPECT_TRUE(installer.ensure());
    QStringList expected, estimated;
    for (const auto &l : lines)
        expected << QStringLiteral("%1 %2").arg(l.id).arg(QLatin1String(l.expected));
    Query q(conn(), QStringLiteral("SELECT ID0000, JJJE00 FROM YJ_YWJJ00 ORDER BY ID0000"));
    q.exec();
    while (q.next())
        estimated << QStringLiteral("%1 %2").arg(q.integer(QStringLiteral("ID0000"))).arg(
                         double(qRound64(q.number(QStringLiteral("JJJE00")) * 100)) / 100.0, 0, 'f', 2);
    EXPECT_EQ(estimated.join(QLatin1Char('\n')).toStdString(), expected.join(QLatin1Char('\n')).toStdString());
}

WARD_DB_TEST_SUITE(Schema);

} // namespace
