/*
 * Tests LoadWardParameters against each database backend that WARD_DB_TEST_SUITE instantiates,
 * checking the global Param*, UserParam* and SysParamInfo values it fills. Each test starts from
 * an empty XT_XTCS00 with user 101 logged in, inserts the rows it needs through setParam (system
 * table) or setUserParam (per-user table XT_YHCS00), then calls the loader. The termination flag
 * is reset on both sides of every test, so the disabled-trigger case cannot leak its stop request
 * into the next test.
 */
#include "support/DialogRecorder.h"
#include "support/DataModuleTest.h"

#include "app/Globals.h"
#include "app/TfrmDB.h"
#include "app/WardParameters.h"
#include "database/Query.h"

using namespace ward;

namespace {

class WardParameters : public testsupport::DataModuleTest {
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        // When the base fixture skipped this backend, conn() must not be touched, so set-up stops
        // here.
        if (IsSkipped())
            return;
        // Emptying the system table makes every test start from the missing-row values that
        // EmptyTableGivesTheMissingRowValues checks.
        db::execSql(conn(), QStringLiteral("DELETE FROM XT_XTCS00"));
        conn().commit();
        // The loader reads XT_YHCS00 rows for this user id only, so rows for user 102 stay unseen
        // until the id changes.
        CurrentUserId = QStringLiteral("101");
        resetTerminationRequest();
    }
    void TearDown() override
    {
        resetTerminationRequest();
        DataModuleTest::TearDown();
    }
    // Each row is committed at once, so the later LoadWardParameters call finds it.
    void setParam(const QString &name, const QString &value)
    {
        db::execSql(conn(), QStringLiteral("INSERT INTO XT_XTCS00 (NAME00, VALUE0) VALUES (:n, :v)"),
                    {{"n", name}, {"v", value}});
        conn().commit();
    }
    void setUserParam(int user, const QString &name, const QString &value)
    {
        db::execSql(conn(), QStringLiteral("INSERT INTO XT_YHCS00 (YGBH00, NAME00, VALUE0) VALUES (:u, :n, :v)"),
                    {{"u", user}, {"n", name}, {"v", value}});
        conn().commit();
    }
};

TEST_P(WardParameters, EmptyTableGivesTheMissingRowValues)
{
    LoadWardParameters();
    // Each expectation below is the value the loader sets when its row is absent, such as 1 for
    // BQ_CYDJS0 and the built-in input methods for the user settings.
    EXPECT_EQ(ParamBQ_CYDJS0, 1);
    EXPECT_EQ(ParamBQ_SYKDYGS, "Y");
    EXPECT_EQ(ParamBQ_SYDSJD, "1");
    EXPECT_EQ(ParamBQ_LSCFSFJCKC, "0");
    EXPECT_FALSE(ParamZY_RQDSFABRFYDY);
    EXPECT_EQ(ParamBQ_YZHDQR, "Y");
    EXPECT_EQ(ParamBQ_XSYWSC, QLatin1Char('N'));
    EXPECT_EQ(ParamXT_QDXXZHYE, "N");
    EXPECT_EQ(ParamBQ_RQDCDZ, 0);
    EXPECT_EQ(UserParamHZSRF0, QStringLiteral("王码五笔型"));
    EXPECT_EQ(UserParamFZSRF0, QStringLiteral("拼音码"));
    EXPECT_EQ(UserParamIPTDRT, "Y");
    EXPECT_EQ(UserParamRTNRUM, "30");
    EXPECT_FALSE(terminationRequested());
}

TEST_P(WardParameters, ValuesAndTheirRules)
{
    // Surrounding blanks are trimmed, so " 3 " loads as the integer 3.
    setParam("BQ_CYDJS0", " 3 ");
    setParam("BQ_YZHDQR", " n ");       // lower case: the check stays on
    setParam("BQ_XSYWSC", "Y");
    // The title is upper-cased but its trailing blank is kept, so "abc " becomes "ABC ".
    setParam("BQ_DY_JRZS00_TITLE", "abc ");
    setParam("BQ_ZDYDY_SYK_LS", "x");   // not a number: 0
    setParam("BQ_NT5", "N");
    setParam("BQ_RQDCDZ", "27.9");      // ignored while BQ_NT5 is not Y
    setParam("BQ_KFYZSJFG", " 08:00:00 ");
    setParam("BQ_MRWHTQTS", "2");
    // After trimming, only the first character is kept, so " Zx" gives 'Z'.
    setParam("BQ_CGJZSFXZJSXM", " Zx");
    LoadWardParameters();
    EXPECT_EQ(ParamBQ_CYDJS0, 3);
    EXPECT_EQ(ParamBQ_YZHDQR, "Y");
    EXPECT_EQ(ParamBQ_XSYWSC, QLatin1Char('Y'));
    EXPECT_EQ(SysParamInfo.Title, "ABC ");
    EXPECT_EQ(ParamBQ_ZDYDY_SYK_LS, 0);
    EXPECT_EQ(ParamBQ_RQDCDZ, 0);
    EXPECT_EQ(ParamBQ_KFYZSJFG, "08:00:00");
    EXPECT_EQ(ParamBQ_MRWHTQTS, 2);
    EXPECT_EQ(ParamBQ_CGJZSFXZJSXM, QLatin1Char('Z'));

    // With BQ_NT5 now Y, the same stored 27.9 is taken by the second load instead of being left at
    // 0.
    db::execSql(conn(), QStringLiteral("UPDATE XT_XTCS00 SET VALUE0 = 'Y' WHERE NAME00 = 'BQ_NT5'"));
    conn().commit();
    LoadWardParameters();
    EXPECT_DOUBLE_EQ(ParamBQ_RQDCDZ, 27.9);
}

TEST_P(WardParameters, NonIntegerDecoctionCountRaises)
{
    // Unlike BQ_ZDYDY_SYK_LS, which falls back to 0, a non-integer decoction count raises DbError
    // out of the loader.
    setParam("BQ_CYDJS0", "two");
    EXPECT_THROW(LoadWardParameters(), db::DbError);
}

TEST_P(WardParameters, UserSettingsAreTheLoggedInUsers)
{
    // A 40-character value is cut to its first 30 characters.
    setUserParam(101, "HZSRF0", QString(40, QLatin1Char('x')));
    setUserParam(101, "FZSRF0", " 五笔码 ");
    setUserParam(102, "FZSRF0", "名称");
    LoadWardParameters();
    EXPECT_EQ(UserParamHZSRF0, QString(30, QLatin1Char('x')));
    EXPECT_EQ(UserParamFZSRF0, QStringLiteral("五笔码"));
    CurrentUserId = QStringLiteral("102"); // a user switch
    LoadWardParameters();
    EXPECT_EQ(UserParamFZSRF0, QStringLiteral("名称"));
    // User 102 has no HZSRF0 row, so the reload restores the default instead of keeping user 101's
    // value.
    EXPECT_EQ(UserParamHZSRF0, QStringLiteral("王码五笔型"));
}

TEST_P(WardParameters, DisabledWardTriggerStopsTheProgram)
{
    if (GetParam() == db::Backend::SQLite)
        GTEST_SKIP() << "SQLite triggers cannot be disabled";
    // A do-nothing PL/pgSQL trigger is created on XT_XTCS00 and then disabled, which the loader
    // detects.
    conn().execRaw(QStringLiteral("CREATE FUNCTION ward_noop() RETURNS trigger AS 'BEGIN RETURN NEW; END' LANGUAGE plpgsql"));
    conn().execRaw(QStringLiteral("CREATE TRIGGER TR_BQ_TEST BEFORE INSERT ON XT_XTCS00 FOR EACH ROW EXECUTE FUNCTION ward_noop()"));
    conn().execRaw(QStringLiteral("ALTER TABLE XT_XTCS00 DISABLE TRIGGER TR_BQ_TEST"));
    testsupport::DialogRecorder rec;
    LoadWardParameters();
    // The disabled trigger produces exactly one error dialog naming TR_BQ_TEST in its details, and
    // a termination request.
    ASSERT_EQ(rec.dialogs.size(), 1u);
    EXPECT_EQ(rec.dialogs[0].caption, QStringLiteral("错误"));
    EXPECT_EQ(rec.dialogs[0].message, QStringLiteral("系统错误,请与系统管理员联系."));
    EXPECT_TRUE(rec.dialogs[0].details.contains(QStringLiteral("系统如下触发器被禁用:  TR_BQ_TEST.")));
    EXPECT_TRUE(terminationRequested());
}

WARD_DB_TEST_SUITE(WardParameters);

} // namespace
