// The skin-test screen on a small ward, driven by objectName through the
// main window; its procedures on both back ends.
#include "app/ShellFixture.h"
#include "patients/PatientFixture.h"

#include "app/CommandGuard.h"
#include "app/DialogHook.h"
#include "app/Globals.h"
#include "components/TQueryTableModel.h"
#include "components/TWardGrid.h"
#include "database/StoredProc.h"
#include "orders/OrderScreens.h"
#include "processing/ProcessingScreens.h"
#include "processing/UnitBQ_Pscl.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QPointer>
#include <QTabWidget>
#include <QToolButton>
#include <gtest/gtest.h>

namespace skin_tests_tests {

using namespace patienttest;
using namespace ward;

namespace {

// Ward 201's skin tests: stay 1 (bed 01) with lines 11 and 12 waiting (fee
// 5.00 on their order) and line 13 without a test, results 51 '+' and 52
// '-'; stay 2 (bed 03) with line 21 waiting and 22 given; a cancelled order
// (line 31) and a patient of ward 202 (line 41) that are never listed.
void seedSkinTests(db::Connection &c)
{
    using db::execSql;
    // Adds stay 2 (ward 201, bed 03) and stay 4 (ward 202). Stay 1 is not inserted here, so
    // seedWard has to run first, as it does in both fixtures.
    execSql(c, QStringLiteral("INSERT INTO ZY_BRXXB0 (ZYID00, BRID00, ZYH000, XM0000, XB0000, BRZT00, DQBQ00, DQKS00, "
                              "RYCWH0, RYRQ00) VALUES (2, 102, 'Z002', '钱二', '女', '20', 201, 101, '03', '20260101'), "
                              "(4, 104, 'Z004', '李四', '男', '20', 202, 103, '04', '20260101')"));
    execSql(c, QStringLiteral("INSERT INTO BM_PS0000 (PSID00, PSMC00) VALUES ('1', '青霉素皮试'), ('2', '头孢皮试')"));
    execSql(c, QStringLiteral(
                   "INSERT INTO BQ_YPYZ00 (YZID00, ZYID00, BQH000, YPLBBH, CLBZ00, YZZT00, KZYS00, LRRQ00, LRSJ00, "
                   "QYRQ00, QYSJ00) VALUES "
                   "(1, 1, 201, '0', '1', '1', 12, '20260101', '08:00:00', '20260101', '08:00:00'), "
                   "(2, 2, 201, '0', '1', '2', 12, '20260101', '08:00:00', '20260101', '08:00:00'), "
                   "(3, 2, 201, '0', '1', '4', 12, '20260101', '08:00:00', '20260101', '08:00:00'), "
                   "(4, 4, 202, '0', '1', '1', 12, '20260101', '08:00:00', '20260101', '08:00:00'), "
                   "(5, 1, 201, '0', '0', '2', 12, '20260101', '08:00:00', '20260101', '08:00:00')"));
    execSql(c, QStringLiteral("INSERT INTO BQ_YPYZMX (YZMXID, YZID00, YPNM00, YPMC00, PSID00, PSMC00, PSTGBZ) VALUES "
                              "(11, 1, 1, '青霉素钠', '1', '青霉素皮试', NULL), (12, 1, 2, '头孢呋辛', '2', NULL, NULL), "
                              "(13, 1, 3, '生理盐水', NULL, NULL, NULL), (21, 2, 1, '青霉素钠', '1', '青霉素皮试', NULL), "
                              "(22, 2, 2, '头孢呋辛', '2', '头孢皮试', 'E'), (31, 3, 1, '青霉素钠', '1', NULL, NULL), "
                              "(41, 4, 1, '青霉素钠', '1', NULL, NULL), (51, 5, 1, '青霉素钠', '1', NULL, '+'), "
                              "(52, 5, 2, '头孢呋辛', '2', NULL, '-')"));
    execSql(c, QStringLiteral("INSERT INTO BQ_FJZXXM (ID0000, YZID00, ZYID00, CSLY00, SFXMID, SFJE00, CS0000, ZCS000, "
                              "LRRQ00, LRSJ00) VALUES (1, 1, 1, '1', 2016, 5, 1, 1, '20260101', '08:00:00')"));
    c.commit();
}

// Every line as "id|flag", with a NULL flag read as empty. Tests compare it before and after a
// call to prove that nothing changed.
QStringList course(db::Connection &c)
{
    return rows(c, QStringLiteral("SELECT YZMXID, COALESCE(PSTGBZ, '') FROM BQ_YPYZMX ORDER BY YZMXID"));
}

// Calls the two stored procedures directly, without the screen, on the same seeded data.
class SkinTestProcedures : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        seedWard(conn());
        seedSkinTests(conn());
    }
    // Binds the line, operator and ward. PPSJG00 is bound only for a non-null result, so
    // SP_BQ_PSYZCL calls never pass it. The "" case passes an empty but non-null string, so that
    // case does bind it, as an empty value.
    void call(const char *procedure, qint64 line, const QString &result = QString(), qint64 op = kNurse,
              qint64 ward = kWard)
    {
        db::StoredProc p(conn(), QLatin1String(procedure));
        p.setParam(QStringLiteral("PYZMXID"), line);
        p.setParam(QStringLiteral("PCZY000"), op);
        p.setParam(QStringLiteral("PBQH000"), ward);
        if (!result.isNull())
            p.setParam(QStringLiteral("PPSJG00"), result);
        p.execProc();
    }
};

TEST_P(SkinTestProcedures, GivenThenResultAndEveryRefusalChangesNothing)
{
    call("SP_BQ_PSYZCL", 11);
    // The procedure commits on its own, so no transaction is left open.
    EXPECT_FALSE(conn().inTransaction()); // committed: the screen commits nothing after it
    call("SP_BQ_PSJGCL", 11, QStringLiteral("+"));
    call("SP_BQ_PSJGCL", 11, QStringLiteral("-")); // a result may be corrected
    call("SP_BQ_PSJGCL", 21, QStringLiteral("-")); // recorded without the test marked as given
    EXPECT_EQ(rows(conn(), QStringLiteral("SELECT YZMXID, PSTGBZ FROM BQ_YPYZMX WHERE YZMXID IN (11, 21) ORDER BY YZMXID")),
              (QStringList{QStringLiteral("11|-"), QStringLiteral("21|-")}));

    // The snapshot is taken after the accepted changes, so 11 and 21 already read '-'.
    const QStringList before = course(conn());
    // A nullptr result means PPSJG00 is not bound at all.
    const struct Case {
        const char *procedure;
        qint64 line;
        const char *result;
        qint64 op, ward;
        const char *message;
    } cases[] = {
        {"SP_BQ_PSYZCL", 22, nullptr, kNurse, kWard, "皮试已执行，正在等待结果"},
        {"SP_BQ_PSYZCL", 51, nullptr, kNurse, kWard, "皮试已有结果"},
        {"SP_BQ_PSYZCL", 13, nullptr, kNurse, kWard, "不需要皮试"},
        {"SP_BQ_PSYZCL", 41, nullptr, kNurse, kWard, "的病人不在本病区"},
        {"SP_BQ_PSYZCL", 99, nullptr, kNurse, kWard, "医嘱明细99不存在"},
        {"SP_BQ_PSYZCL", 12, nullptr, kRetiredNurse, kWard, "操作员8不是在职职工"},
        {"SP_BQ_PSJGCL", 12, "E", kNurse, kWard, "皮试结果只能是"},
        {"SP_BQ_PSJGCL", 12, "", kNurse, kWard, "皮试结果只能是"},
        {"SP_BQ_PSJGCL", 12, "+", kNurse, kOtherWard, "的病人不在本病区"},
    };
    // Each case must throw a DbError whose text contains the expected message. After each one
    // there is no open transaction and the course matches the snapshot.
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.procedure) + " " + std::to_string(c.line));
        try {
            call(c.procedure, c.line, c.result ? QString::fromLatin1(c.result) : QString(), c.op, c.ward);
            // Reached only when the call did not throw.
            ADD_FAILURE() << "passed";
        } catch (const db::DbError &e) {
            EXPECT_TRUE(e.text().contains(QString::fromUtf8(c.message))) << e.text().toStdString();
        }
        EXPECT_FALSE(conn().inTransaction());
        EXPECT_EQ(course(conn()), before);
    }
}

WARD_DB_TEST_SUITE(SkinTestProcedures);

// Nurse kNurse holds the skin-test and order-maintenance rights and the screens are registered.
// The ward is 201 with no current patient, and the message recorders are emptied, so each test
// sees only its own messages.
class SkinTestScreen : public shelltest::ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        if (IsSkipped())
            return;
        seedWard(conn());
        seedSkinTests(conn());
        seedModules();
        userWithRights(kNurse, QStringLiteral("77"), {QStringLiteral("BQ_Z_PSYZCL"), QStringLiteral("BQ_Z_YZWH")});
        RegisterOrderScreens();
        RegisterProcessingScreens();
        registered << QStringLiteral("TfrmBQ_YZLL") << QStringLiteral("TfrmBQ_YPFJFY") << QStringLiteral("TfrmBQ_Yzcd")
                   << QStringLiteral("TfrmBQ_Pscl");
        CurrentWardId = QString::number(kWard);
        // With no current patient, the lists cover both stays of the ward.
        CurrentPatientZYID.clear();
        showMain(QString::number(kNurse));
        recorder->boxes.clear();
        recorder->dialogs.clear();
    }
    void TearDown() override
    {
        // The screen opened by name is a window of its own.
        QList<QPointer<QWidget>> screens;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<TfrmBQ_Pscl *>(w))
                screens << w;
        qDeleteAll(screens);
        ShellTest::TearDown();
    }
    // Opened as the order screen's "皮试(&O)" opens it.
    TfrmBQ_Pscl &open()
    {
        // OpenScreen returns null when the right is missing. The throw turns that into a test
        // failure instead of a null reference.
        auto *w = qobject_cast<TfrmBQ_Pscl *>(OpenScreen(QStringLiteral("frmBQ_PSCL"), QStringLiteral("BQ_Z_PSYZCL")));
        if (!w)
            throw std::runtime_error("frmBQ_PSCL");
        QApplication::processEvents();
        return *w;
    }
    // "YZMXID|state" for each row in model order. The state field defaults to ZT0000, the status
    // column, so "22|执行" marks a line that was given.
    static QStringList list(const TQueryTableModel &m, const char *state = nullptr)
    {
        QStringList out;
        for (int r = 0; r < m.rowCount(); ++r)
            out << m.text(r, m.fieldIndex(QStringLiteral("YZMXID"))) + QLatin1Char('|')
                       + m.text(r, m.fieldIndex(QLatin1String(state ? state : "ZT0000")));
        return out;
    }
    // The given view rows are selected as whole rows. The last one becomes current with NoUpdate,
    // so the selection stays as set. viewRows must not be empty.
    static void select(TWardGrid *grid, const QList<int> &viewRows)
    {
        grid->clearSelection();
        for (int v : viewRows)
            grid->selectionModel()->select(grid->model()->index(v, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        grid->selectionModel()->setCurrentIndex(grid->model()->index(viewRows.last(), 0), QItemSelectionModel::NoUpdate);
    }
    // Another workstation records a result for a line.
    void resultElsewhere(int line, const char *result)
    {
        db::execSql(conn(), QStringLiteral("UPDATE BQ_YPYZMX SET PSTGBZ = :r WHERE YZMXID = :l"),
                    {{QStringLiteral("r"), QLatin1String(result)}, {QStringLiteral("l"), line}});
        conn().commit();
    }
};

TEST_P(SkinTestScreen, ListsTheWardsWaitingTestsAndTheResults)
{
    TfrmBQ_Pscl &s = open();
    EXPECT_EQ(s.windowTitle(), QStringLiteral("皮试医嘱处理"));
    EXPECT_EQ(s.PageControl1->currentIndex(), 0);
    EXPECT_EQ(s.PageControl1->tabText(0), QStringLiteral("等待处理(&W)"));
    EXPECT_EQ(list(*s.Waiting()), (QStringList{QStringLiteral("11|"), QStringLiteral("12|"), QStringLiteral("21|"),
                                               QStringLiteral("22|执行")}));
    EXPECT_EQ(s.DBGridEhWait->columnTitle(0), QStringLiteral("状态"));
    EXPECT_EQ(s.Waiting()->value(1, QStringLiteral("PSMC00")).toString(), QStringLiteral("头孢皮试"));
    EXPECT_EQ(s.Waiting()->value(0, QStringLiteral("SFJE00")).toDouble(), 5.0);
    EXPECT_EQ(s.Waiting()->value(2, QStringLiteral("SFJE00")).toDouble(), 0.0);
    // The results page loads its list only when it is shown.
    s.PageControl1->setCurrentIndex(1); // changing the page loads its list
    EXPECT_EQ(list(*s.Reports(), "PSTGBZ"), (QStringList{QStringLiteral("51|+"), QStringLiteral("52|-")}));
    EXPECT_TRUE(messages().isEmpty());
}

TEST_P(SkinTestScreen, AMultiPatientRunCountsItsFailureGoesOnAndReloads)
{
    TfrmBQ_Pscl &s = open();
    select(s.DBGridEhWait, {0, 1, 2}); // lines 11, 12 (bed 01) and 21 (bed 03)
    resultElsewhere(12, "+");          // refused now: it has its result
    s.TBtnZx->click();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("有1条皮试医嘱执行有误，请单条执行以便查明原因！")});
    EXPECT_EQ(rows(conn(), QStringLiteral("SELECT YZMXID, PSTGBZ FROM BQ_YPYZMX WHERE YZMXID IN (11, 12, 21) "
                                          "ORDER BY YZMXID")),
              (QStringList{QStringLiteral("11|E"), QStringLiteral("12|+"), QStringLiteral("21|E")}));
    EXPECT_EQ(list(*s.Waiting()), (QStringList{QStringLiteral("11|执行"), QStringLiteral("21|执行"),
                                               QStringLiteral("22|执行")}));
    // No transaction is left open on DBHis after the run.
    EXPECT_FALSE(module.DBHis().inTransaction());
}

TEST_P(SkinTestScreen, ASingleLinesFailureIsShownAndNothingIsReloaded)
{
    TfrmBQ_Pscl &s = open();
    s.DBGridEhWait->setCurrentSourceRow(1); // line 12
    resultElsewhere(12, "-");
    s.TBtnZx->click();
    ASSERT_EQ(recorder->dialogs.size(), 1u);
    EXPECT_TRUE(recorder->dialogs[0].message.contains(QStringLiteral("皮试已有结果"))) << recorder->dialogs[0].message.toStdString();
    EXPECT_EQ(list(*s.Waiting()).size(), 4); // as it was
    EXPECT_EQ(s.Waiting()->text(1, 0), QString());
}

TEST_P(SkinTestScreen, ResultsOnEitherPageAndExecutionFromTheResultsPage)
{
    TfrmBQ_Pscl &s = open();
    // A negative result on the waiting page moves the line to the results.
    s.DBGridEhWait->setCurrentSourceRow(0); // line 11
    s.TBtnYix->click();
    EXPECT_EQ(list(*s.Waiting()), (QStringList{QStringLiteral("12|"), QStringLiteral("21|"), QStringLiteral("22|执行")}));
    // "执行" on the results page works on the waiting list's current line.
    s.PageControl1->setCurrentIndex(1);
    s.DBGridEhWait->setCurrentSourceRow(1); // line 21
    s.TBtnZx->click();
    EXPECT_EQ(rows(conn(), QStringLiteral("SELECT PSTGBZ FROM BQ_YPYZMX WHERE YZMXID = 21")), QStringList{QStringLiteral("E")});
    ASSERT_EQ(list(*s.Reports(), "PSTGBZ"),
              (QStringList{QStringLiteral("11|-"), QStringLiteral("51|+"), QStringLiteral("52|-")}));
    // Two results changed at once.
    select(s.DBGridEhReport, {0, 2});
    s.TBtnYx->click();
    EXPECT_EQ(list(*s.Reports(), "PSTGBZ"),
              (QStringList{QStringLiteral("11|+"), QStringLiteral("51|+"), QStringLiteral("52|+")}));
    EXPECT_TRUE(messages().isEmpty());
}

// The menu action shows the screen modally. The hook checks that the dialog is a TfrmBQ_Pscl
// already holding four waiting lines, then rejects it to close it.
TEST_P(SkinTestScreen, TheMenuShowsItModallyAndEveryOpeningNeedsTheRight)
{
    bool shown = false;
    recorder->driveDialog = [&](QDialog &d) {
        auto *s = qobject_cast<TfrmBQ_Pscl *>(&d);
        shown = s && s->Waiting()->rowCount() == 4;
        return int(QDialog::Rejected);
    };
    main->ActionExecute(action(QStringLiteral("BQ_Z_PSYZCL")));
    // Reset so that later dialogs are not driven by this hook.
    recorder->driveDialog = nullptr;
    EXPECT_TRUE(shown);

    // Without the right, neither the order screen's command nor the menu opens it.
    action(QStringLiteral("BQ_Z_PSYZCL"))->setEnabled(false);
    EXPECT_EQ(OpenScreen(QStringLiteral("frmBQ_PSCL"), QStringLiteral("BQ_Z_PSYZCL")), nullptr);
    EXPECT_EQ(messages(), QStringList{NoRightText()});
    // The form name is registered whatever its spelling.
    EXPECT_TRUE(isScreenRegistered(QStringLiteral("TfrmBQ_PSCL")));
}

WARD_DB_TEST_SUITE(SkinTestScreen);

} // namespace

} // namespace skin_tests_tests
