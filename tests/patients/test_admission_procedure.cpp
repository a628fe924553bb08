// SP_BQ_SZBR on both back ends: what an admission writes, and that every
// refusal - a bed filled meanwhile above all - leaves nothing changed.
#include "patients/PatientFixture.h"
#include "support/TestDatabase.h"

#include "database/StoredProc.h"

#include <QDate>

namespace admission_procedure_tests {

using namespace patienttest;
using db::selectValue;

namespace {

struct Admission {
    QString number = QStringLiteral("W005"), bed = QStringLiteral("02");
    qint64 resident = kResident, attending = kAttending, director = 0, op = kNurse, nursing = kFirstLevel,
           ward = kWard, department = 102;
    QString diagnosis = QStringLiteral("高血压");
};

// Passes each field under the parameter name SP_BQ_SZBR expects. The resident goes under PSXYS00,
// and test 374 finds it in both ZYYS00 and SXYS00. A refusal reaches the tests as a db::DbError
// thrown from execProc.
void admit(db::Connection &c, const Admission &a)
{
    db::StoredProc p(c, QStringLiteral("SP_BQ_SZBR"));
    p.setParam(QStringLiteral("PZYH000"), a.number);
    p.setParam(QStringLiteral("PCH0000"), a.bed);
    p.setParam(QStringLiteral("PZZYS00"), a.attending);
    p.setParam(QStringLiteral("PZRYS00"), a.director);
    p.setParam(QStringLiteral("PSXYS00"), a.resident);
    p.setParam(QStringLiteral("PCZY000"), a.op);
    p.setParam(QStringLiteral("PHLJBID"), a.nursing);
    p.setParam(QStringLiteral("PBQH000"), a.ward);
    p.setParam(QStringLiteral("PSZKS00"), a.department);
    p.setParam(QStringLiteral("PRYZD00"), a.diagnosis);
    p.execProc();
}

// Seeds the small ward before every test; a skipped back end returns before touching the database.
class AdmissionProcedure : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        seedWard(conn());
    }
};

// With the defaults, stay 5 becomes 20 in bed 02 with department 102. The doctors' names are
// looked up (赵住院, 钱主治), director 0 reads back as 0 through COALESCE, nursing is 101 and the
// diagnosis is I10.x00. Bed 02 turns to state 1 holding stay 5, and one movement row opens as 新入
// with no end state.
TEST_P(AdmissionProcedure, TakesTheBedPutsTheStayInTheWardAndOpensItsMovement)
{
    // The movement's start date is compared with the server's date, not the workstation's.
    const QString today = conn().serverNow().date().toString(QStringLiteral("yyyyMMdd"));
    admit(conn(), Admission{});
    EXPECT_FALSE(conn().inTransaction()); // committed: the screen commits nothing after it
    // A separate connection sees only committed rows, so these reads show the procedure committed
    // on its own.
    auto second = database().connect(QStringLiteral("second"));
    EXPECT_EQ(rows(*second, QStringLiteral("SELECT BRZT00, RYCWH0, DQKS00, ZYYS00, ZYYSXM, SXYS00, ZZYS00, ZZYSXM, "
                                           "COALESCE(ZRYS00, 0), HLJBID, RYZD00 FROM ZY_BRXXB0 WHERE ZYID00 = 5")),
              QStringList{QStringLiteral("20|02|102|11|赵住院|11|12|钱主治|0|101|I10.x00")});
    EXPECT_EQ(rows(*second, QStringLiteral("SELECT CWZT00, ZYID00 FROM BM_CWK000 WHERE CH0000 = '02'")),
              QStringList{QStringLiteral("1|5")});
    EXPECT_EQ(rows(*second, QStringLiteral("SELECT BQH000, CH0000, QSRQ00, QSZT00, COALESCE(JSZT00, '-') "
                                           "FROM BQ_BRLDXX WHERE ZYID00 = 5")),
              QStringList{QStringLiteral("201|02|%1|新入|-").arg(today)});
    // W005 leaves the waiting view once admitted, leaving W006 and W009.
    EXPECT_EQ(rows(*second, QStringLiteral("SELECT ZYH000 FROM VW_BQ_DDSZBR WHERE BQH000 = 201 ORDER BY ZYH000")),
              (QStringList{QStringLiteral("W006"), QStringLiteral("W009")}));
}

TEST_P(AdmissionProcedure, AStayThatWasOnAWardBeforeComesInAsATransferAndKeepsItsDiagnosisWhenNoneIsGiven)
{
    // W009 is listed as a transfer because of its earlier movement on ward 202 from the seed.
    EXPECT_EQ(rows(conn(), QStringLiteral("SELECT ZYH000, BRLB00 FROM VW_BQ_DDSZBR WHERE BQH000 = 201 ORDER BY ZYH000")),
              (QStringList{QStringLiteral("W005|新入病人"), QStringLiteral("W006|新入病人"), QStringLiteral("W009|转入病人")}));
    Admission a;
    a.number = QStringLiteral("W009");
    a.bed = QStringLiteral("03");
    a.diagnosis.clear();
    a.nursing = 0;
    a.department = 0; // none chosen: the stay keeps its department
    admit(conn(), a);
    // Nursing 0 leaves HLJBID null and an empty diagnosis leaves RYZD00 null. Department 0 keeps
    // the stay's 101 rather than the default 102.
    EXPECT_EQ(rows(conn(), QStringLiteral("SELECT BRZT00, RYCWH0, DQKS00, COALESCE(HLJBID, 0), COALESCE(RYZD00, '-') "
                                          "FROM ZY_BRXXB0 WHERE ZYID00 = 9")),
              QStringList{QStringLiteral("20|03|101|0|-")});
    // The earlier 202 row stays as it was; the new row on 201 starts as 转入.
    EXPECT_EQ(rows(conn(), QStringLiteral("SELECT BQH000, QSZT00 FROM BQ_BRLDXX WHERE ZYID00 = 9 ORDER BY QSRQ00")),
              (QStringList{QStringLiteral("202|新入"), QStringLiteral("201|转入")}));
}

TEST_P(AdmissionProcedure, TheNewestStayOfARepeatedNumberIsAdmitted)
{
    Admission a;
    a.number = QStringLiteral("W006");
    a.bed = QStringLiteral("03");
    admit(conn(), a);
    // W006 has stays 3 (state 4) and 6 (waiting); only 6 becomes 20.
    EXPECT_EQ(rows(conn(), QStringLiteral("SELECT ZYID00, BRZT00 FROM ZY_BRXXB0 WHERE ZYH000 = 'W006' ORDER BY ZYID00")),
              (QStringList{QStringLiteral("3|4"), QStringLiteral("6|20")}));
}

// Each case changes one default field. The procedure must raise ORA-20001 with the case's message,
// leave no transaction open and leave admissionState equal to the single snapshot. Because the
// snapshot is taken once, a case that changed anything would also fail every later case.
TEST_P(AdmissionProcedure, ARefusalLeavesEverythingAsItWas)
{
    const QStringList before = admissionState(conn());
    const struct Case {
        const char *what;
        std::function<void(Admission &)> change;
        const char *message;
    } cases[] = {
        {"bed of another ward", [](Admission &a) { a.bed = QStringLiteral("04"); }, "床位04已不是本病区的空床"},
        {"occupied bed", [](Admission &a) { a.bed = QStringLiteral("01"); }, "床位01已不是本病区的空床"},
        {"unknown bed", [](Admission &a) { a.bed = QStringLiteral("99"); }, "床位99已不是本病区的空床"},
        {"patient of another ward", [](Admission &a) { a.number = QStringLiteral("W008"); }, "不是本病区等待收治的病人"},
        {"patient in the ward", [](Admission &a) { a.number = QStringLiteral("Z001"); }, "不是本病区等待收治的病人"},
        {"unknown patient", [](Admission &a) { a.number = QStringLiteral("X1"); }, "住院号为X1的病人不存在"},
        {"retired operator", [](Admission &a) { a.op = kRetiredNurse; }, "操作员8不是在职职工"},
        {"no operator", [](Admission &a) { a.op = 0; }, "不是在职职工"},
        {"department of another ward", [](Admission &a) { a.department = 103; }, "科室103不属于本病区"},
        {"retired doctor", [](Admission &a) { a.attending = kRetiredDoctor; }, "主治医生14不是在职职工"},
        {"not a nursing level", [](Admission &a) { a.nursing = kOxygen; }, "护理级别104不存在"},
        {"unknown diagnosis", [](Admission &a) { a.diagnosis = QStringLiteral("头痛"); }, "入院诊断“头痛”不在疾病字典中"},
        {"no bed", [](Admission &a) { a.bed.clear(); }, "病人的床号不能为空"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Admission a;
        c.change(a);
        try {
            admit(conn(), a);
            ADD_FAILURE() << "admitted";
        } catch (const db::DbError &e) {
            // The ORA-20001 prefix is expected on every back end the suite runs on.
            EXPECT_TRUE(e.text().startsWith(QStringLiteral("ORA-20001"))) << e.text().toStdString();
            EXPECT_TRUE(e.text().contains(QString::fromUtf8(c.message))) << e.text().toStdString();
        }
        EXPECT_FALSE(conn().inTransaction());
        EXPECT_EQ(admissionState(conn()), before);
    }
}

// Bed 02 was empty when the default admission was prepared, but another connection commits W006
// into it first. W005's admission must then be refused with the bed-02 message.
TEST_P(AdmissionProcedure, ABedFilledByAnotherWorkstationMeanwhileIsRefused)
{
    // The list said bed 02 was empty; another workstation admits W006 to it first.
    auto other = database().connect(QStringLiteral("other"));
    Admission first;
    first.number = QStringLiteral("W006");
    admit(*other, first);
    // The snapshot is taken after the other admission, so it already includes W006 in bed 02.
    const QStringList before = admissionState(conn());
    try {
        admit(conn(), Admission{});
        ADD_FAILURE() << "admitted into a full bed";
    } catch (const db::DbError &e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("床位02已不是本病区的空床"))) << e.text().toStdString();
    }
    EXPECT_EQ(admissionState(conn()), before);
    // Stay 5 is still waiting (state 1).
    EXPECT_EQ(selectValue(conn(), QStringLiteral("SELECT BRZT00 FROM ZY_BRXXB0 WHERE ZYID00 = 5")).toString(),
              QStringLiteral("1"));
}

// When the caller has begun a transaction, the procedure leaves it open. The rollback then undoes
// both the caller's update and the admission, so stay 5 is back at state 1.
TEST_P(AdmissionProcedure, InsideACallersTransactionItLeavesTheCommitToTheCaller)
{
    conn().begin();
    db::execSql(conn(), QStringLiteral("UPDATE ZY_BRXXB0 SET RYSQK0 = '危' WHERE ZYID00 = 5"));
    admit(conn(), Admission{});
    EXPECT_TRUE(conn().inTransaction());
    conn().rollback();
    EXPECT_EQ(selectValue(conn(), QStringLiteral("SELECT BRZT00 FROM ZY_BRXXB0 WHERE ZYID00 = 5")).toString(),
              QStringLiteral("1"));
}

// Instantiates the suite for each database back end.
WARD_DB_TEST_SUITE(AdmissionProcedure);

} // namespace

} // namespace admission_procedure_tests
