/*
 * Checks, for each backend run, that the schema installer builds every listed table, view and
 * sequence on a blank database and that a second run changes nothing. It also checks that the ward
 * views and stored procedures give the expected rows, and that the demo hospital generator fills
 * in what the login and ward checks read, with the same rows for the same options. EmptyDatabase
 * supplies a blank database outside the fixture. The other tests use the fixture's conn(), add the
 * least rows the views join on through addDictionaries and addStay, and compare whole result sets
 * as text through exactRows.
 */
#include "support/QueryText.h"
#include "support/TestDatabase.h"

#include "database/PasswordHash.h"
#include "database/Query.h"
#include "database/SchemaInstaller.h"
#include "database/StoredProc.h"
#include "database/demo/DemoHospital.h"

#include <QCoreApplication>
#include <QTemporaryDir>

using namespace db;
using testsupport::DbTest;

namespace {

// The tables and views of the shell, the wards' patients and their money.
const char *const kObjects[] = {
    "XT_DBMS00", "XT_YYXX00", "XT_YYXT00", "XT_XTCS00", "XT_YHCS00", "XT_XTMK00", "XT_XTZB00", "XT_YHZB00",
    "XT_ZBQX00", "XT_YHBMQX", "XT_XTRZ00", "XT_XTLJ00", "XT_SQIPDZ", "XT_XTTSXX", "XT_ERROR0", "XT_BBMC00",
    "XT_BBCS00", "XT_YPFWFX", "XT_ZLSFGX", "BM_BMBM00", "BM_BQKS00", "BM_YGBM00", "BM_YSLB00", "BM_CKBM00",
    "BM_CWDJ00", "BM_CWJM00", "BM_CWK000", "BM_BRFBB0", "BM_BRXXB0", "IC_YHXX00", "IC_KLDM00", "IC_YYID00",
    "IC_YBBRLB", "ZY_BRXXB0", "ZY_BRZHXX", "ZY_BRJFB0", "ZY_BRFY00", "BQ_BRLDXX", "BQ_JSXX00",
    "V$INSTANCE", "V$SESSION", "VW_XT_YHZB00", "VW_XT_YHBMQX", "VW_HT_XTTSXX", "VW_BM_SYSTEMMESSAGE",
    "VW_BM_YGBM00", "VW_BQ_YSBM00", "VW_BQ_BRZYXX", "VW_BQ_BRZHXX", "VW_BQ_BRYJJE",
};
// The first test expects nextval to give 1 for each of these right after install, so installing
// must leave every sequence untouched at its start.
const char *const kSequences[] = {
    "SQ_XT_XTRZ00_LSH000", "SQ_XT_ERROR0_E_ID00", "SQ_XT_MKDM00", "SQ_XT_XTTSXX_XH0000", "SQ_WARD_SESSION_AUDSID",
    "SQ_BM_CWJM00_ID0000", "SQ_ZY_BRJFB0_JFID00", "SQ_ZY_BRFY00_DJH000",
};

using testsupport::count;

// Every row of a query as one text, exactly as read, for comparing two databases.
QStringList exactRows(Connection &c, const QString &sql)
{
    // Each row becomes its cells' texts joined by '|', e.g. "FZSRF0|五笔码". The column count is read
    // from the record, so any SELECT works, and two databases compare equal only if both values
    // and row order match.
    Query q(c, sql);
    q.exec();
    QStringList out;
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < q.record().count(); ++i)
            cells << q.value(i).toString();
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// A database with nothing in it: an empty file, or a new PostgreSQL database
// dropped at the end.
class EmptyDatabase {
public:
    // For SQLite nothing is created here: the path points into a fresh temporary directory and
    // createIfMissing makes the connection create the file. For PostgreSQL a new database is made
    // through the "postgres" maintenance database.
    explicit EmptyDatabase(Backend backend)
    {
        if (backend == Backend::SQLite) {
            m_settings.database = m_dir.filePath(QStringLiteral("empty.db"));
            m_settings.createIfMissing = true;
            // m_name stays empty on this path, which is how the destructor knows there is no
            // server database to drop.
            return;
        }
        m_settings = testsupport::postgresSettings(QStringLiteral("postgres"));
        Connection admin(QStringLiteral("empty_admin"));
        admin.open(m_settings);
        // The process id in the name keeps concurrent test processes apart; the DROP before CREATE
        // clears a leftover database of the same name.
        m_name = QStringLiteral("ward_empty_%1").arg(QCoreApplication::applicationPid());
        admin.execRaw(QStringLiteral("DROP DATABASE IF EXISTS ") + m_name);
        admin.execRaw(QStringLiteral("CREATE DATABASE ") + m_name);
        m_settings.database = m_name;
    }
    ~EmptyDatabase()
    {
        // Only the PostgreSQL path set m_name; the SQLite file goes away with m_dir.
        if (m_name.isEmpty())
            return;
        // WITH (FORCE) drops the database even while test connections to it are still open. Errors
        // are swallowed because an exception escaping a destructor would terminate the program.
        try {
            Connection admin(QStringLiteral("empty_admin"));
            admin.open(testsupport::postgresSettings(QStringLiteral("postgres")));
            admin.execRaw(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name));
        } catch (const DbError &) {
        }
    }
    const ConnectionSettings &settings() const { return m_settings; }

private:
    // Used only for SQLite; the directory and the database file in it are removed when the object
    // is destroyed.
    QTemporaryDir m_dir;
    ConnectionSettings m_settings;
    QString m_name;
};

// The helpers write the least rows that the ward view and the patient-header procedure join on.
class SchemaAndDemo : public DbTest {
protected:
    // One in-ward stay: ward, bed, state and money of its deposit account.
    void addStay(int zyid, int ward, const QString &bed, const QString &state, double balance = 0)
    {
        // The patient id is 500 + zyid and the inpatient number is "Z" + zyid, so stay 1 belongs
        // to patient 501 under number "Z1". Department 101, fee class '3' and insurance class '1'
        // match the rows of addDictionaries.
        execSql(conn(),
                QStringLiteral("INSERT INTO ZY_BRXXB0 (ZYID00, BRID00, ZYH000, XM0000, XB0000, BRZT00, DQBQ00, "
                               "DQKS00, RYCWH0, RYRQ00, FBBH00, YBZXLB, YBBRLB) VALUES (:id, :br, :zyh, :xm, '男', "
                               ":zt, :bq, 101, :ch, '20260101', '3', '1', '1')"),
                {{"id", zyid}, {"br", 500 + zyid}, {"zyh", QStringLiteral("Z%1").arg(zyid)},
                 {"xm", QStringLiteral("病人%1").arg(zyid)}, {"zt", state}, {"bq", ward}, {"ch", bed}});
        // One deposit account of kind 2 per stay. The same balance goes into both balance columns,
        // and BJJE00 is fixed at 500, which the view test checks.
        execSql(conn(),
                QStringLiteral("INSERT INTO ZY_BRZHXX (BRID00, JFLBID, ZYID00, ZYE000, YKZYE0, BJJE00) "
                               "VALUES (:br, 2, :id, :b, :b, 500)"),
                {{"br", 500 + zyid}, {"id", zyid}, {"b", balance}});
    }
    // The codes here ('3', '1', 101) are exactly those addStay writes, so the joins of the view
    // and the procedure find their names.
    void addDictionaries()
    {
        execSql(conn(), QStringLiteral("INSERT INTO BM_BRFBB0 (FBBH00, FBMC00) VALUES ('3', '医保')"));
        execSql(conn(), QStringLiteral("INSERT INTO IC_YBBRLB (YBLB00, YBMC00, BRLBJC) VALUES ('1', '城镇职工医疗保险', '职工')"));
        execSql(conn(), QStringLiteral("INSERT INTO BM_BMBM00 (BMBH00, BMMC00, BMXZ00) VALUES (101, '内科', '0')"));
    }
};

TEST_P(SchemaAndDemo, InstallsOnAnEmptyDatabaseAndASecondEnsureChangesNothing)
{
    // A blank database rather than the fixture's, so the installer starts from nothing.
    EmptyDatabase empty(GetParam());
    Connection c(QStringLiteral("fresh"));
    c.open(empty.settings());
    SchemaInstaller installer(c);
    // Version 0 means no schema yet; ensure() returns true when it installed something.
    EXPECT_EQ(installer.installedVersion(), 0);
    EXPECT_TRUE(installer.ensure());
    EXPECT_EQ(installer.installedVersion(), SchemaInstaller::version());
    // Counting rows throws if the table or view does not exist, so this proves each object is
    // present.
    for (const char *object : kObjects) {
        EXPECT_NO_THROW(selectValue(c, QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(object))) << object;
    }
    for (const char *sequence : kSequences)
        EXPECT_EQ(c.nextval(QLatin1String(sequence)), 1) << sequence;
    c.commit();

    // A row and a used sequence value act as markers: a second ensure() that recreated or reseeded
    // anything would lose the row or restart the sequence.
    execSql(c, QStringLiteral("INSERT INTO XT_XTCS00 (NAME00, VALUE0) VALUES ('BQ_TSZZ', 'X')"));
    c.commit();
    EXPECT_FALSE(installer.ensure());
    EXPECT_EQ(count(c, QStringLiteral("SELECT COUNT(*) FROM XT_XTCS00")), 1);
    // The first nextval gave 1 earlier, so 2 shows the sequence was kept as it was.
    EXPECT_EQ(c.nextval(QStringLiteral("SQ_XT_XTRZ00_LSH000")), 2);
    c.commit();
    c.close();
}

TEST_P(SchemaAndDemo, LoginByBadgeFindsTheStaffWhateverTheCase)
{
    execSql(conn(), QStringLiteral("INSERT INTO BM_YGBM00 (YGBH00, XKH000, ZWXM00, CZBZ00) VALUES (7, 'Hs01a', '护士', '1')"));
    // The badge is stored as 'Hs01a' and matched by upper-casing the column against an upper-cased
    // input. count() returns the first cell as a number, here the staff number 7.
    EXPECT_EQ(count(conn(), QStringLiteral("SELECT YGBH00 FROM BM_YGBM00 WHERE UPPER(XKH000) = :b AND CZBZ00 = '1'"),
                    {{"b", QStringLiteral("HS01A")}}),
              7);
    // The staff pop-up view never shows the password column.
    Query q(conn(), QStringLiteral("SELECT * FROM VW_BM_YGBM00 WHERE 1=1"));
    q.exec();
    // indexOf returns -1 when the record has no such column.
    EXPECT_EQ(q.record().indexOf(QStringLiteral("DLMM00")), -1);
}

TEST_P(SchemaAndDemo, InWardPatientsOfOneWardInBedOrder)
{
    addDictionaries();
    // Stays 1–3 are on the ward (states 20, 23, 22); 4 and 5 are on the same ward but in states
    // the view leaves out; 6 is on ward 202.
    addStay(1, 201, QStringLiteral("103"), QStringLiteral("20"), 800);
    addStay(2, 201, QStringLiteral("101"), QStringLiteral("23"));
    addStay(3, 201, QStringLiteral("102"), QStringLiteral("22"), -120.5);
    addStay(4, 201, QStringLiteral("104"), QStringLiteral("3"));  // discharged
    addStay(5, 201, QStringLiteral("105"), QStringLiteral("1"));  // not yet on the ward
    addStay(6, 202, QStringLiteral("201"), QStringLiteral("20")); // another ward
    conn().commit();

    // Beds are text, so ORDER BY RYCWH0 gives "101", "102", "103": stays 2, 3, 1.
    Query q(conn(), QStringLiteral("SELECT ZYID00, RYCWH0, YKZYE0, BJJE00, QFJE00, FBMC00, BRLBJC, YBMC00, YBZXLB "
                                   "FROM VW_BQ_BRZYXX WHERE DQBQ00 = :w ORDER BY RYCWH0"));
    q.bind("w", 201).exec();
    QList<int> stays;
    while (q.next()) {
        stays << q.value("ZYID00").toInt();
        EXPECT_EQ(q.text("FBMC00"), QStringLiteral("医保"));
        EXPECT_EQ(q.text("BRLBJC"), QStringLiteral("职工"));
        EXPECT_EQ(q.text("YBMC00"), QStringLiteral("城镇职工医疗保险"));
        EXPECT_EQ(q.number("BJJE00"), 500);
        // A balance of −120.5 shows up as QFJE00 = 120.5 owed; zero and positive balances show 0
        // owed.
        if (q.value("ZYID00").toInt() == 3) {
            EXPECT_DOUBLE_EQ(q.number("YKZYE0"), -120.5);
            EXPECT_DOUBLE_EQ(q.number("QFJE00"), 120.5);
        } else {
            EXPECT_DOUBLE_EQ(q.number("QFJE00"), 0);
        }
    }
    EXPECT_EQ(stays, (QList<int>{2, 3, 1}));
}

TEST_P(SchemaAndDemo, UserSettingsSurviveTheCallersRollback)
{
    // The procedure stores each setting as a row of XT_YHCS00 under the staff number. The NAME00
    // values checked below are the parameter names without "p_", in upper case.
    auto call = [this](const QString &method, const QString &rows) {
        StoredProc p(conn(), QStringLiteral("SP_BQ_YHCS00"));
        p.setParam("p_ygbh00", 1011);
        p.setParam("p_hzsrf0", method);
        p.setParam("p_fzsrf0", QStringLiteral("五笔码"));
        p.setParam("p_rtnrum", rows);
        p.setParam("p_iptdrt", QStringLiteral("N"));
        p.execProc();
    };
    call(QStringLiteral("搜狗拼音输入法"), QStringLiteral("30"));
    // The rollback is sent as plain SQL on the caller's connection. The rows are then read from a
    // second connection, so they are visible only if the procedure committed them independently of
    // the caller's transaction.
    Query(conn(), QStringLiteral("RollBack")).exec();

    auto other = database().connect(QStringLiteral("other"));
    auto settings = [&other] {
        return exactRows(*other, QStringLiteral("SELECT NAME00, VALUE0 FROM XT_YHCS00 WHERE YGBH00 = 1011 ORDER BY NAME00"));
    };
    EXPECT_EQ(settings(), (QStringList{QStringLiteral("FZSRF0|五笔码"), QStringLiteral("HZSRF0|搜狗拼音输入法"),
                                       QStringLiteral("IPTDRT|N"), QStringLiteral("RTNRUM|30")}));

    // A second call replaces the values; over-long values keep 30 characters.
    call(QString(40, QLatin1Char('a')), QStringLiteral("15"));
    Query(conn(), QStringLiteral("RollBack")).exec();
    // The input of 40 'a' is stored as 30. RTNRUM goes from 30 to 15, and there are still four
    // rows, so the second call replaced the rows rather than adding new ones.
    EXPECT_EQ(settings(), (QStringList{QStringLiteral("FZSRF0|五笔码"), QStringLiteral("HZSRF0|") + QString(30, QLatin1Char('a')),
                                       QStringLiteral("IPTDRT|N"), QStringLiteral("RTNRUM|15")}));
}

TEST_P(SchemaAndDemo, PatientHeaderTakesTheLatestStayOfANumberAndRefusesAnUnknownOne)
{
    addDictionaries();
    // Stay 1 (patient 501, state 4) and stay 2 (patient 502, balance 250); the next lines turn
    // stay 2 into a later stay of patient 501 under the same number "Z1".
    addStay(1, 201, QStringLiteral("101"), QStringLiteral("4"), 10);
    addStay(2, 201, QStringLiteral("102"), QStringLiteral("20"), 250);
    // The second stay of the first patient, under the same number.
    execSql(conn(), QStringLiteral("UPDATE ZY_BRXXB0 SET ZYH000 = 'Z1', BRID00 = 501 WHERE ZYID00 = 2"));
    // This leaves a single kind-2 account for patient 501, holding 250, which the procedure must
    // report as PZYYE00.
    execSql(conn(), QStringLiteral("DELETE FROM ZY_BRZHXX WHERE BRID00 = 502"));
    execSql(conn(), QStringLiteral("UPDATE ZY_BRZHXX SET YKZYE0 = 250 WHERE BRID00 = 501"));
    conn().commit();

    StoredProc p(conn(), QStringLiteral("SP_BQ_GETBRXX"));
    p.setParam("PBRID00", 999); // left over from an earlier call: the number wins
    // The spaces around the number must be trimmed for the lookup to find "Z1"; '1' asks for an
    // inpatient stay.
    p.setParam("PZYHGHH", QStringLiteral(" Z1 "));
    p.setParam("PMZZYBZ", QStringLiteral("1"));
    p.execProc();
    // Both stays carry "Z1"; the procedure picks stay 2 over stay 1.
    EXPECT_EQ(p.paramNumber("PZYGHID"), 2);
    EXPECT_EQ(p.paramNumber("PBRID00"), 501);
    EXPECT_EQ(p.paramText("PCH0000"), QStringLiteral("102"));
    EXPECT_EQ(p.paramText("PKSMC00"), QStringLiteral("内科"));
    EXPECT_EQ(p.paramText("PFBMC00"), QStringLiteral("医保"));
    EXPECT_EQ(p.paramNumber("PZYYE00"), 250);

    const struct {
        const char *number;
        const char *kind;
    } unknown[] = {{"NOSUCH", "1"}, {"Z1", "0"}};
    for (const auto &u : unknown) {
        StoredProc q(conn(), QStringLiteral("SP_BQ_GETBRXX"));
        q.setParam("PZYHGHH", QLatin1String(u.number));
        q.setParam("PMZZYBZ", QLatin1String(u.kind));
        try {
            q.execProc();
            ADD_FAILURE() << "no refusal for " << u.number << " kind " << u.kind;
        } catch (const DbError &e) {
            // The message must carry the "ORA-20001: " prefix and name the number looked up.
            EXPECT_TRUE(e.text().startsWith(QStringLiteral("ORA-20001: "))) << e.text().toStdString();
            EXPECT_TRUE(e.text().contains(QLatin1String(u.number))) << e.text().toStdString();
        }
    }
    StoredProc none(conn(), QStringLiteral("SP_BQ_GETBRXX"));
    // Only a patient id is given, and no patient has it, so the call must fail.
    none.setParam("PBRID00", 424242);
    EXPECT_THROW(none.execProc(), DbError);
}

TEST_P(SchemaAndDemo, PatientHeaderByPatientIdGivesTheOpenStayOrTheOutpatient)
{
    addDictionaries();
    // Patient 501 has an open stay in state 23, which the procedure reports as an inpatient, '1'.
    addStay(1, 201, QStringLiteral("101"), QStringLiteral("23"), 40);
    // Patient 900 exists only in the patient register, with no stay, so the lookup falls back to
    // the outpatient record.
    execSql(conn(), QStringLiteral("INSERT INTO BM_BRXXB0 (BRID00, BRXM00, BRXB00, CSRQ00, YBLB00, MRN000) "
                                   "VALUES (900, '门诊人', '女', '19800101', '2', 'M900')"));
    conn().commit();

    StoredProc p(conn(), QStringLiteral("SP_BQ_GETBRXX"));
    p.setParam("PBRID00", 501);
    p.execProc();
    EXPECT_EQ(p.paramText("PMZZYBZ"), QStringLiteral("1"));
    EXPECT_EQ(p.paramText("PZYHGHH"), QStringLiteral("Z1"));
    EXPECT_EQ(p.paramNumber("PZYGHID"), 1);

    StoredProc o(conn(), QStringLiteral("SP_BQ_GETBRXX"));
    // Passed as a double; the lookup must still find patient 900.
    o.setParam("PBRID00", 900.0);
    o.execProc();
    EXPECT_EQ(o.paramText("PMZZYBZ"), QStringLiteral("0"));
    EXPECT_EQ(o.paramText("PXM0000"), QStringLiteral("门诊人"));
    // For an outpatient the number returned is the register's MRN000, and the stay id is left
    // NULL.
    EXPECT_EQ(o.paramText("PZYHGHH"), QStringLiteral("M900"));
    EXPECT_EQ(o.paramText("PYBLB00"), QStringLiteral("2"));
    EXPECT_TRUE(o.param("PZYGHID").isNull());
}

TEST_P(SchemaAndDemo, DemoHospitalHasWhatTheLoginAndTheWardsNeed)
{
    demo::createDemoHospital(conn());
    Connection &c = conn();
    // Generation ends with its work committed, leaving no open transaction.
    EXPECT_FALSE(c.inTransaction());
    // COALESCE turns a NULL database password into '-', so this checks that none is stored.
    EXPECT_EQ(exactRows(c, QStringLiteral("SELECT SJKYH0, SYZT00, COALESCE(SJKMM0, '-') FROM XT_DBMS00")),
              QStringList{QStringLiteral("kv_Hospital|1|-")});
    EXPECT_EQ(exactRows(c, QStringLiteral("SELECT XTBB00, BBXH00, DLFS00, BMXZ00 FROM XT_YYXT00 WHERE XTDM00 = '9'")),
              QStringList{QStringLiteral("03.00.00034|27|0|9")});
    EXPECT_EQ(count(c, QStringLiteral("SELECT COUNT(*) FROM V$INSTANCE")), 1);
    EXPECT_EQ(count(c, QStringLiteral("SELECT COUNT(*) FROM XT_YYXX00 WHERE FLAG00 IN ('0','1')")), 1);
    // At least one active department of each of these kinds; kind '9' is the one the ward queries
    // below select.
    for (const char *kind : {"0", "2", "3", "6", "9"})
        EXPECT_GT(count(c, QStringLiteral("SELECT COUNT(*) FROM BM_BMBM00 WHERE BMXZ00 = :k AND FLAG00 = '1'"),
                        {{"k", QLatin1String(kind)}}),
                  0)
            << kind;

    // Every ward: its beds, patients in every state, occupied beds matching the stays.
    const QStringList wards = exactRows(c, QStringLiteral("SELECT BMBH00 FROM BM_BMBM00 WHERE BMXZ00 = '9' ORDER BY BH0000"));
    // The default options give three wards.
    EXPECT_EQ(wards.size(), 3);
    for (const QString &ward : wards) {
        const QVariant w = ward.toInt();
        EXPECT_EQ(count(c, QStringLiteral("SELECT COUNT(*) FROM BM_CWK000 WHERE BQH000 = :w"), {{"w", w}}), 12);
        // Per ward: 3 stays in state 1, 5 in state 20, one each in 22, 23 and 3, i.e. 11 stays.
        EXPECT_EQ(exactRows(c, QStringLiteral("SELECT BRZT00, COUNT(*) FROM ZY_BRXXB0 WHERE DQBQ00 = %1 GROUP BY BRZT00 "
                                         "ORDER BY BRZT00")
                              .arg(w.toInt())),
                  (QStringList{QStringLiteral("1|3"), QStringLiteral("20|5"), QStringLiteral("22|1"), QStringLiteral("23|1"),
                               QStringLiteral("3|1")}));
        // 7 = 5 + 1 + 1, the stays whose state starts with '2', the same ones shown in the in-ward
        // test.
        EXPECT_EQ(count(c, QStringLiteral("SELECT COUNT(*) FROM VW_BQ_BRZYXX WHERE DQBQ00 = :w"), {{"w", w}}), 7);
        // Each of those 7 stays has an occupied bed on its ward that points back to it with the
        // same bed number.
        EXPECT_EQ(count(c, QStringLiteral("SELECT COUNT(*) FROM BM_CWK000 k JOIN ZY_BRXXB0 b ON b.ZYID00 = k.ZYID00 "
                                          "WHERE k.BQH000 = :w AND k.CWZT00 = '1' AND b.RYCWH0 = k.CH0000 "
                                          "AND SUBSTR(b.BRZT00, 1, 1) = '2'"),
                        {{"w", w}}),
                  7);
    }
    // 33 = 3 wards × 11 stays, each with its kind-2 deposit account.
    EXPECT_EQ(count(c, QStringLiteral("SELECT COUNT(*) FROM ZY_BRXXB0 b JOIN ZY_BRZHXX z ON z.BRID00 = b.BRID00 "
                                      "AND z.JFLBID = 2")),
              33);
    EXPECT_GT(count(c, QStringLiteral("SELECT COUNT(*) FROM VW_BQ_BRYJJE")), 24);
    EXPECT_GT(count(c, QStringLiteral("SELECT COUNT(*) FROM VW_BQ_BRZYXX WHERE QFJE00 > 0")), 0);
    // A baby's record name starts with the mother's name, so the LIKE pattern matches only babies
    // of female patients.
    EXPECT_EQ(count(c, QStringLiteral("SELECT COUNT(*) FROM BQ_JSXX00 j JOIN ZY_BRXXB0 b ON b.ZYID00 = j.ZYID00 "
                                      "WHERE b.XB0000 = '女' AND j.YEXM00 LIKE b.XM0000 || '%'")),
              2); // twins

    // Every group may maintain orders.
    EXPECT_EQ(count(c, QStringLiteral("SELECT COUNT(DISTINCT q.ZBDM00) FROM XT_ZBQX00 q JOIN XT_XTMK00 m "
                                      "ON m.XTDM00 = q.XTDM00 AND m.MKDM00 = q.MKDM00 "
                                      "WHERE q.XTDM00 = '9' AND m.MKNBMC = 'BQ_Z_YZWH'")),
              4);

    // A second run leaves the hospital as it is.
    const int stays = count(c, QStringLiteral("SELECT COUNT(*) FROM ZY_BRXXB0"));
    demo::createDemoHospital(c);
    EXPECT_EQ(count(c, QStringLiteral("SELECT COUNT(*) FROM ZY_BRXXB0")), stays);
}

TEST_P(SchemaAndDemo, DemoLoginsPassTheLoginChecks)
{
    demo::createDemoHospital(conn());
    const QList<demo::DemoLogin> logins = demo::demoLogins();
    // The loop checks each login the demo advertises: its badge, its rights and its ward.
    ASSERT_EQ(logins.size(), 13);
    for (const demo::DemoLogin &l : logins) {
        const QString badge = l.badge.toLower(); // typed in lower case: found all the same
        // Exactly one active staff row per badge and name, with the badge matched in any case.
        EXPECT_EQ(count(conn(),
                        QStringLiteral("SELECT COUNT(*) FROM BM_YGBM00 WHERE UPPER(XKH000) = UPPER(:b) AND CZBZ00 = '1' "
                                       "AND ZWXM00 = :n"),
                        {{"b", badge}, {"n", l.name}}),
                  1)
            << l.badge.toStdString();
        // The rights check and the department list of the login.
        EXPECT_GT(count(conn(),
                        QStringLiteral("SELECT COUNT(*) FROM XT_ZBQX00 WHERE XTDM00 = :s AND ZBDM00 IN "
                                       "(SELECT ZBDM00 FROM VW_XT_YHZB00 WHERE YGBH00 = (SELECT YGBH00 FROM BM_YGBM00 "
                                       "WHERE CZBZ00 = '1' AND UPPER(XKH000) = :b))"),
                        {{"s", QStringLiteral("9")}, {"b", badge.toUpper()}}),
                  0)
            << l.badge.toStdString();
        // The login's ward must appear exactly once in the list of active ward departments it may
        // use.
        EXPECT_EQ(count(conn(),
                        QStringLiteral("SELECT COUNT(*) FROM BM_BMBM00 WHERE FLAG00 = '1' AND BMXZ00 IN ('9') AND BMMC00 = :w "
                                       "AND BMBH00 IN (SELECT BMBH00 FROM VW_XT_YHBMQX WHERE XTDM00 = :s AND YGBH00 = "
                                       "(SELECT YGBH00 FROM BM_YGBM00 WHERE CZBZ00 = '1' AND UPPER(XKH000) = :b))"),
                        {{"w", l.wardName}, {"s", QStringLiteral("9")}, {"b", badge.toUpper()}}),
                  1)
            << l.badge.toStdString();
    }
    // One password against its stored hash (hashing is slow).
    const demo::DemoLogin &nurse = logins.at(2);
    const QString stored = selectValue(conn(), QStringLiteral("SELECT DLMM00 FROM BM_YGBM00 WHERE XKH000 = :b"),
                                       {{"b", nurse.badge}})
                               .toString();
    // The stored value is not the password itself; verifying must accept the password and reject
    // it with one extra character.
    EXPECT_NE(stored, nurse.password);
    EXPECT_TRUE(verifyPassword(stored, nurse.password));
    EXPECT_FALSE(verifyPassword(stored, nurse.password + QLatin1Char('x')));

    // Accounts that share a password still get hashes of their own.
    Query same(conn(), QStringLiteral("SELECT A.DLMM00 AS H1, B.DLMM00 AS H2 FROM BM_YGBM00 A, BM_YGBM00 B "
                                      "WHERE A.XKH000 = :a AND B.XKH000 = :b"));
    // These two accounts share the nurse's password, as the check on H2 shows, yet their stored
    // hashes differ.
    same.bindAll({{QStringLiteral("a"), QStringLiteral("HS011")}, {QStringLiteral("b"), QStringLiteral("HS012")}});
    same.exec();
    ASSERT_TRUE(same.next());
    EXPECT_NE(same.text(QStringLiteral("H1")), same.text(QStringLiteral("H2")));
    EXPECT_TRUE(verifyPassword(same.text(QStringLiteral("H2")), nurse.password));
    // COUNT(DISTINCT) equal to COUNT means no two accounts store the same hash; NULLs are left out
    // of both counts.
    EXPECT_EQ(selectValue(conn(), QStringLiteral("SELECT COUNT(DISTINCT DLMM00) - COUNT(DLMM00) FROM BM_YGBM00")).toInt(), 0);
}

TEST_P(SchemaAndDemo, SameOptionsGiveTheSameHospitalAnotherSeedAnotherOne)
{
    const QString stays = QStringLiteral("SELECT * FROM ZY_BRXXB0 ORDER BY ZYID00");
    const QString beds = QStringLiteral("SELECT * FROM BM_CWK000 ORDER BY CH0000");
    const QString staff = QStringLiteral("SELECT YGBH00, XKH000, ZWXM00, PYSM00, BMBH00 FROM BM_YGBM00 ORDER BY YGBH00");
    // Default options; a second database of the same backend built the same way must match it row
    // for row.
    demo::createDemoHospital(conn());

    testsupport::TestDatabase second(GetParam());
    auto c2 = second.connect(QStringLiteral("second"));
    demo::createDemoHospital(*c2);
    EXPECT_EQ(exactRows(*c2, stays), exactRows(conn(), stays));
    EXPECT_EQ(exactRows(*c2, beds), exactRows(conn(), beds));
    EXPECT_EQ(exactRows(*c2, staff), exactRows(conn(), staff));
    EXPECT_EQ(exactRows(*c2, QStringLiteral("SELECT * FROM ZY_BRJFB0 ORDER BY JFID00")),
              exactRows(conn(), QStringLiteral("SELECT * FROM ZY_BRJFB0 ORDER BY JFID00")));

    testsupport::TestDatabase third(GetParam());
    auto c3 = third.connect(QStringLiteral("third"));
    // Seed 7, 2 wards, 3 patients per ward.
    demo::DemoOptions other;
    other.seed = 7;
    other.wards = 2;
    other.patientsPerWard = 3;
    demo::createDemoHospital(*c3, other);
    // 2 wards × 3 patients gives 6 stays outside state 1.
    EXPECT_EQ(count(*c3, QStringLiteral("SELECT COUNT(*) FROM ZY_BRXXB0 WHERE BRZT00 <> '1'")), 6);
    // 2 wards × 12 beds: the bed count per ward does not follow the options.
    EXPECT_EQ(count(*c3, QStringLiteral("SELECT COUNT(*) FROM BM_CWK000")), 24);
    // With another seed, the names of the first six stays must differ from those of the default
    // hospital.
    EXPECT_NE(exactRows(*c3, QStringLiteral("SELECT XM0000 FROM ZY_BRXXB0 WHERE ZYID00 <= 6 ORDER BY ZYID00")),
              exactRows(conn(), QStringLiteral("SELECT XM0000 FROM ZY_BRXXB0 WHERE ZYID00 <= 6 ORDER BY ZYID00")));
}

WARD_DB_TEST_SUITE(SchemaAndDemo);

} // namespace
