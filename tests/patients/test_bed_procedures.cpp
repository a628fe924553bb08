// The patient-flow procedures after the admission, on both back ends: bed
// change, extra bed and its release, leave and resumed stay, department
// change and transfer; what each writes (beds, stay, movement records) and
// that a refusal - a bed filled meanwhile above all - changes nothing.
#include "patients/PatientFixture.h"
#include "support/TestDatabase.h"

#include "database/StoredProc.h"

#include <QDate>

#include <functional>

namespace bed_procedures_tests {

using namespace patienttest;
using db::selectValue;

namespace {

// Wraps SP_BQ_BRHC00. The three doctors are QVariant so a test can pass a null one: on an own-bed
// move a null director clears the stay's director and his name (see the first test). On a move of
// an extra bed the doctors passed are ignored. The operator defaults to kNurse, and tests pass
// kRetiredNurse to reach the operator check.
void bedChange(db::Connection &c, const QString &from, const QString &to, const QVariant &attending,
               const QVariant &director, const QVariant &resident, qint64 op = kNurse)
{
    call(c, "SP_BQ_BRHC00",
         {{"PCH0000", from}, {"PBHCH00", to}, {"PZZYS00", attending}, {"PZRYS00", director}, {"PSXYS00", resident},
          {"PCZY000", op}});
}

// Takes bed extra for the patient lying in bed own. After extraBed(01, 03) the bed list shows 03
// with state 2 and stay 1, while his own bed 01 keeps state 1.
void extraBed(db::Connection &c, const QString &own, const QString &extra, qint64 op = kNurse)
{
    call(c, "SP_BQ_BRBC00", {{"PXCH000", own}, {"PBCH000", extra}, {"PCZY000", op}});
}

// Gives back an extra bed. The refusal cases show that neither an own bed nor an empty bed can be
// released.
void releaseBed(db::Connection &c, const QString &bed)
{
    call(c, "SP_BQ_BRTC00", {{"PCH0000", bed}, {"PCZY000", kNurse}});
}

// One "bed|state|stay" row per bed, with an empty bed's null stay shown as 0. Ordering by bed
// number lets whole lists be compared with EXPECT_EQ.
QStringList beds(db::Connection &c)
{
    return rows(c, QStringLiteral("SELECT CH0000, CWZT00, COALESCE(ZYID00, 0) FROM BM_CWK000 ORDER BY CH0000"));
}

// Everything the flow procedures touch.
QStringList flowState(db::Connection &c)
{
    // Snapshot of stays, beds, movement records and BQ_BRGCJL rows, each ordered so two snapshots
    // compare equal only when the data is unchanged. The COALESCE markers keep nulls as fixed
    // text, so a null that turns into a value shows up as a difference.
    return rows(c, QStringLiteral("SELECT ZYID00, BRZT00, DQBQ00, DQKS00, COALESCE(RYCWH0, '-'), COALESCE(ZZYS00, 0), "
                                  "COALESCE(ZRYS00, 0), COALESCE(SXYS00, 0), COALESCE(HLJBID, 0) FROM ZY_BRXXB0 "
                                  "ORDER BY ZYID00"))
           + beds(c)
           + rows(c, QStringLiteral("SELECT BQH000, ZYID00, CH0000, QSZT00, COALESCE(JSZT00, '-') FROM BQ_BRLDXX "
                                    "ORDER BY ZYID00, QSRQ00, QSSJ00"))
           + rows(c, QStringLiteral("SELECT ZYID00, COALESCE(XZCH00, '-') FROM BQ_BRGCJL ORDER BY ZYID00"));
}

// Every test starts from seedWard plus stay 1 in bed 01 with a seeded movement record 201, and
// stay 5 admitted into bed 02. Bed 04 belongs to another ward, which the refusal cases and the
// transfer test rely on.
class BedProcedures : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // When the base setup has skipped the test there is no usable connection, so nothing may
        // be seeded.
        if (IsSkipped())
            return;
        seedWard(conn());
        // Stay 1 lies in bed 01 since new year with his three doctors; stay 5
        // is admitted into bed 02.
        db::execSql(conn(), QStringLiteral("UPDATE ZY_BRXXB0 SET ZZYS00 = 12, ZZYSXM = '钱主治', ZRYS00 = 13, "
                                           "ZRYSXM = '孙主任', SXYS00 = 11, SXYSXM = '赵住院', ZYYS00 = 11, "
                                           "HLJBID = 101 WHERE ZYID00 = 1"));
        db::execSql(conn(), QStringLiteral("INSERT INTO BQ_BRLDXX (BQH000, ZYID00, CH0000, QSRQ00, QSSJ00, QSZT00) "
                                           "VALUES (201, 1, '01', '20260101', '08:00:00', '新入')"));
        // The seed is committed before any procedure runs, so the extra connections some tests
        // open see it. A refused call that ends its transaction cannot take the seed with it.
        conn().commit();
        // Admits W005 (stay 5) into bed 02 through the procedure itself, so bed 02 is really
        // occupied. With a director of 0, the test "another patient's bed" finds 02 taken.
        call(conn(), "SP_BQ_SZBR",
             {{"PZYH000", QStringLiteral("W005")}, {"PCH0000", QStringLiteral("02")}, {"PZZYS00", kAttending},
              {"PZRYS00", 0}, {"PSXYS00", kResident}, {"PCZY000", kNurse}, {"PHLJBID", kFirstLevel},
              {"PBQH000", kWard}, {"PSZKS00", 101}, {"PRYZD00", QString()}});
        // Taken from the server clock, not the client's, because the procedures stamp end and stop
        // dates from the database. The yyyyMMdd form matches the date columns compared below.
        today = conn().serverNow().date().toString(QStringLiteral("yyyyMMdd"));
    }
    QString today;

    // Runs one call that must be refused. It must throw a db::DbError whose text has the ORA-20001
    // prefix and the expected message, given as UTF-8. The call must leave no open transaction,
    // and flowState must be identical before and after. A call that succeeds is reported as a
    // failure, and any other exception type propagates.
    void expectRefused(const std::function<void()> &run, const char *message)
    {
        const QStringList before = flowState(conn());
        try {
            run();
            ADD_FAILURE() << "not refused";
        } catch (const db::DbError &e) {
            // Each parameter of the suite must report refusals with this same prefix.
            EXPECT_TRUE(e.text().startsWith(QStringLiteral("ORA-20001"))) << e.text().toStdString();
            EXPECT_TRUE(e.text().contains(QString::fromUtf8(message))) << e.text().toStdString();
        }
        EXPECT_FALSE(conn().inTransaction());
        // This check carries the "changes nothing" rule. A partial write, such as a bed freed
        // before the check that refuses, would show here as a differing snapshot.
        EXPECT_EQ(flowState(conn()), before);
    }
};

TEST_P(BedProcedures, AnOwnBedChangeMovesTheStayTakesTheDoctorsGivenAndRecordsTheMove)
{
    // A null director is passed on purpose: the stay's director and his name must be cleared, not
    // kept.
    bedChange(conn(), QStringLiteral("01"), QStringLiteral("03"), kAttending, QVariant(), kResident);
    EXPECT_FALSE(conn().inTransaction());
    // A separate connection proves the move was committed and is not only visible inside the
    // calling session.
    auto second = database().connect(QStringLiteral("second"));
    // The doctor names come from the employee ids passed. The resident is written to both SXYS00
    // and ZYYS00.
    EXPECT_EQ(rows(*second, QStringLiteral("SELECT RYCWH0, ZZYS00, ZZYSXM, COALESCE(ZRYS00, 0), COALESCE(ZRYSXM, '-'), "
                                           "SXYS00, ZYYS00 FROM ZY_BRXXB0 WHERE ZYID00 = 1")),
              QStringList{QStringLiteral("03|12|钱主治|0|-|11|11")});
    // The old bed goes back to state 0 with no stay, and the new bed gets state 1 for stay 1.
    EXPECT_EQ(rows(*second, QStringLiteral("SELECT CH0000, CWZT00, COALESCE(ZYID00, 0) FROM BM_CWK000 "
                                           "WHERE CH0000 IN ('01', '03') ORDER BY CH0000")),
              (QStringList{QStringLiteral("01|0|0"), QStringLiteral("03|1|1")}));
    // The seeded record is closed as 换出 with today's end date, and a new open 换入 record starts in
    // bed 03.
    EXPECT_EQ(rows(*second, QStringLiteral("SELECT CH0000, QSZT00, COALESCE(JSZT00, '-'), COALESCE(JSRQ00, '-') "
                                           "FROM BQ_BRLDXX WHERE ZYID00 = 1 ORDER BY QSRQ00, QSSJ00")),
              (QStringList{QStringLiteral("01|新入|换出|%1").arg(today), QStringLiteral("03|换入|-|-")}));
}

TEST_P(BedProcedures, AnExtraBedIsTakenMovedWithTheDoctorsKeptAndGivenBack)
{
    extraBed(conn(), QStringLiteral("01"), QStringLiteral("03"));
    // After the extra bed is taken, 03 has state 2 for stay 1, and beds 01 and 02 are untouched.
    EXPECT_EQ(beds(conn()), (QStringList{QStringLiteral("01|1|1"), QStringLiteral("02|1|5"), QStringLiteral("03|2|1"),
                                         QStringLiteral("04|0|0")}));
    // The extra bed moves to bed 02's place once that is empty; the
    // doctors passed are those the stay has and stay as they are.
    db::execSql(conn(), QStringLiteral("UPDATE BM_CWK000 SET CWZT00 = '0', ZYID00 = NULL WHERE CH0000 = '02'"));
    conn().commit();
    const QStringList stayBefore =
        rows(conn(), QStringLiteral("SELECT RYCWH0, ZZYS00, ZRYS00, SXYS00 FROM ZY_BRXXB0 WHERE ZYID00 = 1"));
    // kDirector is passed for all three doctors on purpose: when an extra bed moves, they must be
    // ignored, and the stay must equal stayBefore.
    bedChange(conn(), QStringLiteral("03"), QStringLiteral("02"), kDirector, kDirector, kDirector);
    EXPECT_EQ(rows(conn(), QStringLiteral("SELECT RYCWH0, ZZYS00, ZRYS00, SXYS00 FROM ZY_BRXXB0 WHERE ZYID00 = 1")),
              stayBefore);
    // Bed 02 takes state 2, and bed 03 is freed. The stay's own bed 01 is not affected.
    EXPECT_EQ(beds(conn()), (QStringList{QStringLiteral("01|1|1"), QStringLiteral("02|2|1"), QStringLiteral("03|0|0"),
                                         QStringLiteral("04|0|0")}));
    // Moving an extra bed writes no movement record: stay 1 still has only seeded record 201.
    EXPECT_EQ(selectValue(conn(), QStringLiteral("SELECT COUNT(*) FROM BQ_BRLDXX WHERE ZYID00 = 1")).toInt(), 1);
    releaseBed(conn(), QStringLiteral("02"));
    EXPECT_EQ(beds(conn()), (QStringList{QStringLiteral("01|1|1"), QStringLiteral("02|0|0"), QStringLiteral("03|0|0"),
                                         QStringLiteral("04|0|0")}));
}

TEST_P(BedProcedures, BedMovesThatCannotBeAreRefusedAndChangeNothing)
{
    // The extra bed 03 is taken first, so that "own extra bed" and the release cases have an extra
    // bed to work with.
    extraBed(conn(), QStringLiteral("01"), QStringLiteral("03"));
    const struct Case {
        const char *what;
        std::function<void(db::Connection &)> run;
        const char *message;
    } cases[] = {
        {"same bed", [](db::Connection &c) { bedChange(c, "01", "01", 12, 0, 11); }, "新床号和现床号一样"},
        {"empty source", [](db::Connection &c) { bedChange(c, "04", "01", 12, 0, 11); }, "床位04没有病人"},
        {"unknown target", [](db::Connection &c) { bedChange(c, "01", "99", 12, 0, 11); }, "床位99不存在"},
        {"bed of another ward", [](db::Connection &c) { bedChange(c, "01", "04", 12, 0, 11); }, "床位04不是本病区的床位"},
        {"another patient's bed", [](db::Connection &c) { bedChange(c, "01", "02", 12, 0, 11); }, "床位02不是空床"},
        {"own extra bed", [](db::Connection &c) { bedChange(c, "01", "03", 12, 0, 11); }, "床位03已是该病人的床位"},
        {"retired operator", [](db::Connection &c) { bedChange(c, "01", "03", 12, 0, 11, kRetiredNurse); },
         "操作员8不是在职职工"},
        {"extra bed on an occupied bed", [](db::Connection &c) { extraBed(c, "01", "02"); }, "床位02不是空床"},
        {"extra bed on itself", [](db::Connection &c) { extraBed(c, "01", "01"); }, "包床号和现床号一样"},
        {"extra bed of an empty bed", [](db::Connection &c) { extraBed(c, "04", "01"); }, "床位04没有病人"},
        {"release of an own bed", [](db::Connection &c) { releaseBed(c, "01"); }, "床位01不是包床"},
        {"release of an empty bed", [](db::Connection &c) { releaseBed(c, "04"); }, "床位04不是包床"},
    };
    // Each case runs against the same state, because expectRefused has already checked that the
    // previous case changed nothing.
    for (const Case &c : cases) {
        // Labels any failure with the case name, since all cases share one loop.
        SCOPED_TRACE(c.what);
        expectRefused([&] { c.run(conn()); }, c.message);
    }
}

TEST_P(BedProcedures, AnOwnBedChangeWithARetiredDoctorIsRefused)
{
    // The refusal names the attending doctor's role. So the "not in service" check covers the
    // doctors passed, not only the operator.
    expectRefused([&] { bedChange(conn(), "01", "03", kRetiredDoctor, QVariant(), kResident); }, "主治医生14不是在职职工");
}

TEST_P(BedProcedures, ABedFilledByAnotherWorkstationSinceTheListWasReadIsRefused)
{
    // The nurse's list shows bed 03 empty; another workstation gives it to
    // stay 5 as an extra bed first.
    auto other = database().connect(QStringLiteral("other"));
    // Stay 5 in bed 02 takes bed 03 and commits. After that, the main session's earlier view of 03
    // as empty is stale.
    extraBed(*other, QStringLiteral("02"), QStringLiteral("03"));
    // The bed change must check bed 03 at call time and refuse, rather than overwrite the other
    // stay's extra bed.
    expectRefused([&] { bedChange(conn(), "01", "03", kAttending, QVariant(), kResident); }, "床位03不是空床");
    expectRefused([&] { extraBed(conn(), "01", "03"); }, "床位03不是空床");
}

// Puts stay on leave in ward. A doctor of 0 reaches the "approving doctor required" refusal, and
// kOtherWard reaches the wrong-ward refusal.
void leave(db::Connection &c, qint64 stay, qint64 doctor = kAttending, qint64 ward = kWard)
{
    call(c, "SP_BQ_BRQJ", {{"PZYID00", stay}, {"PBQH000", ward}, {"PQJYS00", doctor}, {"PCZY000", kNurse}});
}

// Resumes a stay by its admission number into bed. A nursing level of 0 keeps the level the stay
// already has.
void resume(db::Connection &c, const QString &number, const QString &bed, qint64 nursing = 0)
{
    call(c, "SP_BQ_BRXZ",
         {{"PZYH000", number}, {"PCH0000", bed}, {"PZZYS00", kAttending}, {"PZRYS00", kDirector}, {"PSXYS00", kResident},
          {"PCZY000", kNurse}, {"PHLJBID", nursing}, {"PBQH000", kWard}});
}

TEST_P(BedProcedures, ALeaveKeepsTheBedStopsWhatRunsAndTheResumeTakesTheKeptOrAnEmptyBed)
{
    // A running drug order (YZZT00 '2') for stay 1, whose change on leave is checked below.
    db::execSql(conn(), QStringLiteral("INSERT INTO BQ_YPYZ00 (YZID00, ZYID00, BQH000, YPLBBH, CLBZ00, YZZT00, KZYS00, "
                                       "LRRQ00, LRSJ00, QYRQ00, QYSJ00) VALUES (71, 1, 201, '0', '0', '2', 12, "
                                       "'20260101', '08:00:00', '20260101', '08:00:00')"));
    // A charge item with no stop date, which the leave must stop.
    db::execSql(conn(), QStringLiteral("INSERT INTO BQ_JZXM00 (ID0000, ZYID00, XMLB00, CLBZ00, SFXMID, XMMC00, QSRQ00) "
                                       "VALUES (81, 1, '0', '0', 1, '吸氧', '20260101')"));
    conn().commit();
    leave(conn(), 1);
    EXPECT_FALSE(conn().inTransaction());
    // After the leave the stay shows BRZT00 23 but keeps RYCWH0 01, and bed 01 stays held for him.
    EXPECT_EQ(rows(conn(), QStringLiteral("SELECT BRZT00, RYCWH0 FROM ZY_BRXXB0 WHERE ZYID00 = 1")),
              QStringList{QStringLiteral("23|01")});
    EXPECT_EQ(rows(conn(), QStringLiteral("SELECT CWZT00, ZYID00 FROM BM_CWK000 WHERE CH0000 = '01'")),
              QStringList{QStringLiteral("1|1")});
    // The running order becomes YZZT00 3 with today's stop date.
    EXPECT_EQ(rows(conn(), QStringLiteral("SELECT YZZT00, TZRQ00 FROM BQ_YPYZ00 WHERE YZID00 = 71")),
              QStringList{QStringLiteral("3|%1").arg(today)});
    EXPECT_EQ(rows(conn(), QStringLiteral("SELECT TZRQ00 FROM BQ_JZXM00 WHERE ID0000 = 81")), QStringList{today});
    // The leave record keeps the bed he left and the approving doctor, with no resume date yet.
    EXPECT_EQ(rows(conn(), QStringLiteral("SELECT CH0000, GCYS00, COALESCE(XZRQ00, '-') FROM BQ_BRGCJL WHERE ZYID00 = 1")),
              QStringList{QStringLiteral("01|12|-")});
    // The open movement record is closed as 请假.
    EXPECT_EQ(rows(conn(), QStringLiteral("SELECT COALESCE(JSZT00, '-') FROM BQ_BRLDXX WHERE ZYID00 = 1")),
              QStringList{QStringLiteral("请假")});

    // Back into an empty bed: the kept one is given up.
    resume(conn(), QStringLiteral("Z001"), QStringLiteral("03"), kSecondLevel);
    // kSecondLevel is passed, so HLJBID moves from 101 to 102. The three doctors passed are
    // written, and BRZT00 is back to 20.
    EXPECT_EQ(rows(conn(), QStringLiteral("SELECT BRZT00, RYCWH0, ZZYS00, ZRYS00, SXYS00, HLJBID FROM ZY_BRXXB0 "
                                          "WHERE ZYID00 = 1")),
              QStringList{QStringLiteral("20|03|12|13|11|102")});
    // Resuming into another empty bed frees the kept bed 01.
    EXPECT_EQ(beds(conn()), (QStringList{QStringLiteral("01|0|0"), QStringLiteral("02|1|5"), QStringLiteral("03|1|1"),
                                         QStringLiteral("04|0|0")}));
    // A new movement record starts in bed 03 as 续住 after the closed 请假 one.
    EXPECT_EQ(rows(conn(), QStringLiteral("SELECT CH0000, QSZT00, COALESCE(JSZT00, '-') FROM BQ_BRLDXX WHERE ZYID00 = 1 "
                                          "ORDER BY QSRQ00, QSSJ00")),
              (QStringList{QStringLiteral("01|新入|请假"), QStringLiteral("03|续住|-")}));
    // The leave record gets the bed he came back to and today's date.
    EXPECT_EQ(rows(conn(), QStringLiteral("SELECT XZCH00, XZRQ00 FROM BQ_BRGCJL WHERE ZYID00 = 1")),
              QStringList{QStringLiteral("03|%1").arg(today)});

    // A second leave, back into the bed he kept; no nursing level given
    // keeps his level.
    leave(conn(), 1);
    // Resumes into bed 03 again, which he kept during this second leave, with nursing 0. HLJBID
    // must stay 102 and bed 03 must stay his.
    resume(conn(), QStringLiteral("Z001"), QStringLiteral("03"));
    EXPECT_EQ(rows(conn(), QStringLiteral("SELECT BRZT00, RYCWH0, HLJBID FROM ZY_BRXXB0 WHERE ZYID00 = 1")),
              QStringList{QStringLiteral("20|03|102")});
    EXPECT_EQ(rows(conn(), QStringLiteral("SELECT CWZT00, ZYID00 FROM BM_CWK000 WHERE CH0000 = '03'")),
              QStringList{QStringLiteral("1|1")});
}

TEST_P(BedProcedures, LeavesAndResumesThatCannotBeAreRefused)
{
    const struct Case {
        const char *what;
        std::function<void(db::Connection &)> run;
        const char *message;
    } cases[] = {
        {"stay of another ward", [](db::Connection &c) { leave(c, 1, kAttending, kOtherWard); }, "不在本病区"},
        {"waiting stay", [](db::Connection &c) { leave(c, 6); }, "不是在院病人，不能挂床"},
        {"retired approving doctor", [](db::Connection &c) { leave(c, 1, kRetiredDoctor); }, "不是在职职工"},
        {"no approving doctor", [](db::Connection &c) { leave(c, 1, 0); }, "同意挂床的医生不能为空"},
        {"resume of a patient in the ward", [](db::Connection &c) { resume(c, "Z001", "03"); }, "不是本病区的挂床病人"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        expectRefused([&] { c.run(conn()); }, c.message);
    }
    // Only after a real leave can resume reach the bed checks. Bed 02 is held by stay 5 and bed 04
    // belongs to another ward, and both give the same refusal.
    leave(conn(), 1);
    expectRefused([&] { resume(conn(), "Z001", "02"); }, "床位02已不是本病区的空床");
    expectRefused([&] { resume(conn(), "Z001", "04"); }, "床位04已不是本病区的空床");
}

// Resident, attending and director are QVariant. A null value clears that doctor on the stay, and
// the test below does this with the attending doctor.
void departmentChange(db::Connection &c, qint64 stay, qint64 department, const QVariant &resident,
                      const QVariant &attending, const QVariant &director)
{
    call(c, "SP_BQ_BRQNZK",
         {{"PZYID00", stay}, {"PBQH000", kWard}, {"PKSH000", department}, {"PZYYS00", resident},
          {"PZZYS00", attending}, {"PZRYS00", director}, {"PCZY000", kNurse}});
}

TEST_P(BedProcedures, ADepartmentChangeSetsTheDepartmentAndTheDoctorsGivenNullClearingOne)
{
    // Department 102 with kAttending as resident, no attending doctor, and kDirector as director.
    departmentChange(conn(), 1, 102, kAttending, QVariant(), kDirector);
    // Read through the view so the department name and the doctor names can be checked. The bed
    // stays 01, because a department change does not touch beds.
    EXPECT_EQ(rows(conn(), QStringLiteral("SELECT DQKS00, BMMC00, ZYYS00, ZYYSXM, COALESCE(ZZYS00, 0), ZRYS00, ZRYSXM, "
                                          "RYCWH0 FROM VW_BQ_ZYBRXX WHERE ZYID00 = 1")),
              QStringList{QStringLiteral("102|心内科|12|钱主治|0|13|孙主任|01")});
    // Department 103 belongs to the ward that the transfer test moves to, so here it is refused as
    // not of this ward.
    expectRefused([&] { departmentChange(conn(), 1, 103, kResident, QVariant(), QVariant()); }, "科室103不属于本病区");
    expectRefused([&] { departmentChange(conn(), 6, 101, kResident, QVariant(), QVariant()); }, "不是在院病人");
    expectRefused([&] { departmentChange(conn(), 1, 101, kRetiredDoctor, QVariant(), QVariant()); },
                  "住院医生14不是在职职工");
}

// Always transfers from kWard, into ward to and its department. A doctor of 0 reaches the "doctor
// required" refusal.
void transfer(db::Connection &c, qint64 stay, qint64 to, qint64 department, qint64 doctor = kAttending)
{
    call(c, "SP_BQ_BRZKDJ",
         {{"PZYID00", stay}, {"PZCBQ00", kWard}, {"PZRBQ00", to}, {"PKSH000", department}, {"PZKYS00", doctor},
          {"PCZY000", kNurse}});
}

TEST_P(BedProcedures, ATransferFreesEveryBedClosesTheMovementAndTheStayWaitsOnTheNewWard)
{
    // With an extra bed taken first, the transfer has to free two beds, not one.
    extraBed(conn(), QStringLiteral("01"), QStringLiteral("03"));
    transfer(conn(), 1, kOtherWard, 103);
    EXPECT_FALSE(conn().inTransaction());
    // The stay waits on ward 202 in department 103 with BRZT00 1 and no bed. His attending doctor
    // is kept.
    EXPECT_EQ(rows(conn(), QStringLiteral("SELECT BRZT00, DQBQ00, DQKS00, COALESCE(RYCWH0, '-'), ZZYS00 FROM ZY_BRXXB0 "
                                          "WHERE ZYID00 = 1")),
              QStringList{QStringLiteral("1|202|103|-|12")});
    // Both his own bed 01 and the extra bed 03 are free again.
    EXPECT_EQ(beds(conn()), (QStringList{QStringLiteral("01|0|0"), QStringLiteral("02|1|5"), QStringLiteral("03|0|0"),
                                         QStringLiteral("04|0|0")}));
    // Record 201 in the old ward is closed as 转出 on today's date.
    EXPECT_EQ(rows(conn(), QStringLiteral("SELECT BQH000, JSZT00, JSRQ00 FROM BQ_BRLDXX WHERE ZYID00 = 1")),
              QStringList{QStringLiteral("201|转出|%1").arg(today)});
    // The new ward's waiting list now shows him as a transferred patient, next to W008, which is
    // new there.
    EXPECT_EQ(rows(conn(), QStringLiteral("SELECT ZYH000, BRLB00 FROM VW_BQ_DDSZBR WHERE BQH000 = 202 ORDER BY ZYH000")),
              (QStringList{QStringLiteral("W008|新入病人"), QStringLiteral("Z001|转入病人")}));
    // The new ward takes him in as a transferred patient.
    call(conn(), "SP_BQ_SZBR",
         {{"PZYH000", QStringLiteral("Z001")}, {"PCH0000", QStringLiteral("04")}, {"PZZYS00", kAttending},
          {"PZRYS00", 0}, {"PSXYS00", kResident}, {"PCZY000", kNurse}, {"PHLJBID", 0}, {"PBQH000", kOtherWard},
          {"PSZKS00", 103}, {"PRYZD00", QString()}});
    EXPECT_EQ(rows(conn(), QStringLiteral("SELECT BQH000, QSZT00 FROM BQ_BRLDXX WHERE ZYID00 = 1 AND JSRQ00 IS NULL")),
              QStringList{QStringLiteral("202|转入")});
}

TEST_P(BedProcedures, TransfersThatCannotBeAreRefused)
{
    // A charge item for stay 5 with no posting date, so it owes days from its start and blocks the
    // last case.
    db::execSql(conn(), QStringLiteral("INSERT INTO BQ_JZXM00 (ID0000, ZYID00, XMLB00, CLBZ00, SFXMID, XMMC00, QSRQ00) "
                                       "VALUES (82, 5, '0', '0', 1, '吸氧', '20260101')"));
    conn().commit();
    const struct Case {
        const char *what;
        std::function<void(db::Connection &)> run;
        const char *message;
    } cases[] = {
        {"own ward", [](db::Connection &c) { transfer(c, 1, kWard, 101); }, "转入病区不能是本病区"},
        {"not a ward", [](db::Connection &c) { transfer(c, 1, 101, 101); }, "转入病区101不存在"},
        {"department of another ward", [](db::Connection &c) { transfer(c, 1, kOtherWard, 101); }, "科室101不属于转入病区"},
        {"no doctor", [](db::Connection &c) { transfer(c, 1, kOtherWard, 103, 0); }, "医生不能为空"},
        {"waiting stay", [](db::Connection &c) { transfer(c, 6, kOtherWard, 103); }, "不是在院病人，不能转区"},
        {"charge item owing days", [](db::Connection &c) { transfer(c, 5, kOtherWard, 103); },
         "病人还有收费项目未过账（常规项目“吸氧”自2026-01-01起），请先过账，不能转区！"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        expectRefused([&] { c.run(conn()); }, c.message);
    }
    // A stay on leave is no longer an in-hospital patient, so the transfer gets the same refusal
    // as a waiting stay.
    leave(conn(), 1);
    expectRefused([&] { transfer(conn(), 1, kOtherWard, 103); }, "不是在院病人，不能转区");
}

// A transfer ends the charge items as a discharge does, on its own day: a
// bed taken today (beds are posted up to the day before) and an agency
// item posted to today stop; an item that owes days refuses it by name and
// nothing is stopped until it is posted.
TEST_P(BedProcedures, ATransferStopsTheItemsThatOweNothingAndIsRefusedOverThoseThatOweDays)
{
    // System parameters that the transfer's posting check reads. The outcome below depends on
    // these two values.
    db::execSql(conn(), QStringLiteral("INSERT INTO XT_XTCS00 (NAME00, VALUE0) VALUES ('BQ_CWGZTS', '1'), "
                                       "('BQ_CGGZTS', '0')"));
    const QDate d = conn().serverNow().date();
    const QString yesterday = db::ymd(d.addDays(-1));
    // Three items for stay 1: a bed fee starting today that was never posted, an agency item
    // posted up to today, and an oxygen item posted up to yesterday, which therefore owes from
    // today.
    db::execSql(conn(),
                QStringLiteral("INSERT INTO BQ_JZXM00 (ZYID00, XMLB00, CLBZ00, SFXMID, XMMC00, QSRQ00, GZRQ00) VALUES "
                               "(1, '1', '0', 1, '床位费', :d, NULL), (1, '2', '0', 1, '陪护代办费', '20260101', :d2), "
                               "(1, '0', '0', 1, '吸氧', '20260101', :y)"),
                {{QStringLiteral("d"), today}, {QStringLiteral("d2"), today}, {QStringLiteral("y"), yesterday}});
    // Committed, so the refused transfer cannot roll the items away and make the "nothing stopped"
    // check pass trivially.
    conn().commit();
    const auto items = [&] {
        return rows(conn(), QStringLiteral("SELECT XMMC00, COALESCE(GZRQ00, '-'), COALESCE(TZRQ00, '-'), "
                                           "COALESCE(TZRXM0, '-') FROM BQ_JZXM00 WHERE ZYID00 = 1 ORDER BY ID0000"));
    };
    const QStringList before = items();
    // The refusal names the owing item and the first day it owes. Posted up to yesterday means
    // owing from d, shown here in yyyy-MM-dd form.
    const QByteArray refusal = QStringLiteral("病人还有收费项目未过账（常规项目“吸氧”自%1起），请先过账，不能转区！")
                                   .arg(d.toString(QStringLiteral("yyyy-MM-dd")))
                                   .toUtf8();
    expectRefused([&] { transfer(conn(), 1, kOtherWard, 103); }, refusal.constData());
    // The two items that owe nothing must not be stopped either while the refusal stands.
    EXPECT_EQ(items(), before);

    // Posting the oxygen item up to today removes the only owing item.
    db::execSql(conn(), QStringLiteral("UPDATE BQ_JZXM00 SET GZRQ00 = :d WHERE XMMC00 = '吸氧'"),
                {{QStringLiteral("d"), today}});
    conn().commit();
    transfer(conn(), 1, kOtherWard, 103);
    // All three items are stopped today and carry the operator's name. The bed fee keeps no
    // posting date.
    EXPECT_EQ(items(), (QStringList{QStringLiteral("床位费|-|%1|王护士").arg(today),
                                    QStringLiteral("陪护代办费|%1|%1|王护士").arg(today),
                                    QStringLiteral("吸氧|%1|%1|王护士").arg(today)}));
    // The stay now waits on ward 202 with BRZT00 1, as in the plain transfer test.
    EXPECT_EQ(rows(conn(), QStringLiteral("SELECT BRZT00, DQBQ00 FROM ZY_BRXXB0 WHERE ZYID00 = 1")),
              QStringList{QStringLiteral("1|202")});
}

// The TEST_P cases above run only for the parameters this macro supplies.
WARD_DB_TEST_SUITE(BedProcedures);

} // namespace

} // namespace bed_procedures_tests
