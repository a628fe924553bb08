// The duty schedules and dictionaries of the demo hospital: a head nurse
// generates a month's schedule, changes a duty and prints the month.
#include "app/ShellFixture.h"

#include "app/Globals.h"
#include "components/EditRowSet.h"
#include "components/TFrm_Tpl_Preview.h"
#include "components/TWardGrid.h"
#include "database/Query.h"
#include "database/demo/DemoHospital.h"
#include "queries/QueryScreens.h"
#include "queries/UnitBQ_HSPBBSJ.h"
#include "queries/UnitBQ_Hspbgzwh.h"
#include "queries/UnitBQ_Hspbwh.h"

#include <QApplication>
#include <QDateEdit>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace ward;
using db::selectValue;

namespace {

// The fixture builds the demo hospital, takes its first ward, and logs in as that ward's head
// nurse. Each test therefore starts as the ward's head nurse with no messages shown.
class DemoDuty : public shelltest::ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        if (IsSkipped())
            return;
        // The demo data is created on this test's connection before the main window exists, so the
        // login below finds the head nurse.
        db::demo::createDemoHospital(conn());
        RegisterQueryScreens();
        ward = demoFirstWard();
        const QString headNurse = headNurseOf(ward);
        // A fatal failure in SetUp makes gtest skip the test body. A demo without a head nurse
        // therefore ends the test here.
        ASSERT_FALSE(headNurse.isEmpty());
        showMain(headNurse);
        loginWard(ward);
        clearMessages();
    }
    // count always binds :w to the ward. Queries that do not filter by ward use ':w = :w', which
    // is always true, so the bound name is still used.
    int count(const QString &sql) { return selectValue(conn(), sql, {{QStringLiteral("w"), ward}}).toInt(); }
    qint64 ward = 0;
};

TEST_P(DemoDuty, AHeadNurseGeneratesEditsAndPrintsAMonth)
{
    // What the demo holds from the start.
    EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM BQ_HSPBGZ WHERE BQH000 = :w")), 0);
    EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM BQ_HSPB00 WHERE BQH000 = :w")), 0);
    // Doctors' duty rules are not kept per ward, so this count covers the whole table.
    EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM ZS_YSPBGZ WHERE :w = :w")), 0);
    // The demo holds exactly eight rows in BM_BBZD00.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BM_BBZD00 WHERE :w = :w")), 8);
    EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM XT_CYJBBM WHERE SFKSCY = 'Y' AND KSBMBH = :w")), 0);
    EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM XT_ZHZLXM z WHERE z.YXBZ00 = 'Y' AND EXISTS (SELECT 1 FROM "
                                   "XT_ZHZLMX m WHERE m.ZHXMID = z.ZHXMID) AND :w = :w")),
              0);

    // The server's month plus one. from is day 1 of that month; to is one month later minus a day,
    // which is always that month's last day.
    const QDate first = module.DBHis().serverNow().date().addMonths(1);
    const QDate from(first.year(), first.month(), 1);
    const QDate to = from.addMonths(1).addDays(-1);
    auto *rules = qobject_cast<TfrmBQ_Hspbgzwh *>(main->OpenChildForm(QStringLiteral("frmBQ_Hspbgzwh")));
    ASSERT_NE(rules, nullptr);
    rules->TBtnRefresh->click();
    ASSERT_GT(rules->Rows().rowCount(), 0);
    // The generation dialog is given the range and confirmed with BitBtn1. Any other dialog is
    // rejected so that it cannot block the test.
    recorder->driveDialog = [&](QDialog &d) {
        if (auto *g = qobject_cast<TfrmBQ_HSPBBSJ *>(&d)) {
            g->edFromDate->setDate(from);
            g->edToDate->setDate(to);
            g->BitBtn1->click();
        } else {
            d.reject();
        }
        return d.result();
    };
    rules->TBtnGenPBB->click();
    // Generation shows exactly one message, the success text, and nothing else.
    ASSERT_EQ(messages(), QStringList{QStringLiteral("成功生成排班表！")});
    const int month = selectValue(conn(), QStringLiteral("SELECT COUNT(*) FROM BQ_HSPB00 WHERE BQH000 = :w AND SBRQ00 "
                                                         "BETWEEN :f AND :t"),
                                  {{QStringLiteral("w"), ward},
                                   {QStringLiteral("f"), from.toString(QStringLiteral("yyyyMMdd"))},
                                   {QStringLiteral("t"), to.toString(QStringLiteral("yyyyMMdd"))}})
                          .toInt();
    // The rules yield more duties than the month has days, so at least one day holds more than one
    // duty.
    EXPECT_GT(month, from.daysInMonth());

    auto *s = qobject_cast<TfrmBQ_Hspbwh *>(main->OpenChildForm(QStringLiteral("frmBQ_Hspbwh")));
    ASSERT_NE(s, nullptr);
    s->DtpQsrq->setDate(from);
    s->DtpJsrq->setDate(to);
    s->TBtnRefresh->click();
    // The maintenance screen, refreshed over the same range, lists exactly the generated rows.
    ASSERT_EQ(s->Rows().rowCount(), month);
    // A duty moved by hand to a shorter shift.
    s->TBtnEdit->click();
    const int col = s->Rows().columnOfField(QStringLiteral("XBSJ00"));
    // The end time XBSJ00 of the first row is set through the model while the screen is in edit
    // mode.
    ASSERT_TRUE(s->Rows().setData(s->Rows().index(0, col), QStringLiteral("12:00:00")));
    s->TBtnSave->click();
    EXPECT_EQ(s->EditState(), QStringLiteral("SAVE"));
    // Exactly one duty in the ward now ends at 12:00:00, so the save wrote that row and only that
    // row.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BQ_HSPB00 WHERE BQH000 = :w AND XBSJ00 = '12:00:00'")), 1);

    PageDocument printed;
    // The preview's document is captured and the dialog rejected, so printing returns without a
    // printer.
    recorder->driveDialog = [&](QDialog &d) {
        if (auto *p = qobject_cast<TFrm_Tpl_Preview *>(&d))
            printed = p->document();
        d.reject();
        return int(QDialog::Rejected);
    };
    s->TBtnPrint->click();
    ASSERT_GE(printed.pageCount(), 2); // two blocks of days
    EXPECT_TRUE(printed.texts(0).contains(QStringLiteral("护士排班表维护")));
    // Which shift the first row held is not fixed. Any of the three start times paired with the
    // new 12:00 end passes.
    EXPECT_TRUE(printed.texts(0).contains(QStringLiteral("08:00-12:00")) || printed.texts(0).contains(QStringLiteral("16:00-12:00"))
                || printed.texts(0).contains(QStringLiteral("00:00-12:00")));
}

WARD_DB_TEST_SUITE(DemoDuty);

} // namespace
