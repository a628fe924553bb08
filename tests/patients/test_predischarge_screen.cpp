// The pre-discharge screen on the demo hospital, both back ends: a planned
// date registered and withdrawn, the date dialog's preset accepted, a date
// in the past refused and a cancelled dialog that writes nothing.
#include "DischargeFixture.h"

#include "components/TQueryTableModel.h"
#include "components/TWardGrid.h"
#include "components/WardPatientChooser.h"
#include "patients/UnitBQ_Jzrqsj.h"
#include "patients/UnitBQ_Ycyss.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>
#include <gtest/gtest.h>

namespace predischarge_screen_tests {

using namespace ward;
using namespace dischargetest;
using patienttest::rows;

namespace {

class PreDischargeScreen : public DischargeTest {
protected:
    // Throws rather than returning null when the named child form is not a TfrmBQ_Ycyss, so later
    // steps never touch a missing screen. It processes events before handing the screen back so
    // that its pending startup work runs first.
    TfrmBQ_Ycyss &open()
    {
        auto *s = qobject_cast<TfrmBQ_Ycyss *>(main->OpenChildForm(QStringLiteral("frmBQ_YCYSS")));
        if (!s)
            throw std::runtime_error("the pre-discharge screen did not open");
        QApplication::processEvents();
        screen = s;
        return *s;
    }
    QStringList plan(qint64 stay)
    {
        // Nulls read as '-', so a withdrawn plan compares as "-|-" and not as empty fields. For
        // example, a plan for 11 March 2026 at 10:30 reads "20260311|10:30:00".
        return rows(conn(), QStringLiteral("SELECT COALESCE(CYDJRQ, '-'), COALESCE(CYDJSJ, '-') FROM ZY_BRXXB0 WHERE ZYID00 = :z"),
                    {{QStringLiteral("z"), stay}});
    }
    // The date dialog answered with `when`, untouched when invalid, or
    // cancelled.
    void answerDate(const QDateTime &when, bool cancel = false)
    {
        // Captures `when` and `cancel` by value, so the hook outlives this call. Any dialog other
        // than the date dialog is rejected. The dialog's own result is returned, so the caller
        // sees what its button set.
        drive = [when, cancel](QDialog &d) {
            auto *dlg = qobject_cast<TfrmBQ_Jzrqsj *>(&d);
            if (!dlg)
                return int(QDialog::Rejected);
            if (cancel) {
                dlg->BtnCancel->click();
                return dlg->result();
            }
            // With an invalid `when` the fields are left alone, so OK accepts the dialog's preset.
            if (when.isValid()) {
                dlg->DtPckDate->setDate(when.date());
                dlg->DtPckTime->setTime(when.time());
            }
            dlg->BtnOk->click();
            return dlg->result();
        };
    }

    TfrmBQ_Ycyss *screen = nullptr;
};

TEST_P(PreDischargeScreen, APlannedDateIsStoredMovesThePatientRightAndIsWithdrawnAgain)
{
    const qint64 stay = stays().first();
    TfrmBQ_Ycyss &s = open();
    // The patient is chosen by typing the bed number and pressing Return, as a nurse would.
    s.EdtCh->setText(bedOf(stay));
    QTest::keyClick(s.EdtCh, Qt::Key_Return);
    ASSERT_EQ(s.Patients()->stayId(), double(stay));
    const int left = s.Patients()->count();
    // Tomorrow at 10:30 by the server clock, so the past-date check cannot refuse it.
    const QDateTime when(conn().serverNow().date().addDays(1), QTime(10, 30));
    answerDate(when);
    clearMessages();
    s.TBtnYcy->click();
    EXPECT_EQ(messages().last(), QStringLiteral("病人预出院登记成功"));
    const QString day = when.date().toString(QStringLiteral("yyyyMMdd"));
    EXPECT_EQ(plan(stay), QStringList{day + QStringLiteral("|10:30:00")});
    EXPECT_EQ(s.Patients()->count(), left - 1);
    ASSERT_EQ(s.PreDischarged()->rowCount(), 1);
    EXPECT_EQ(s.PreDischarged()->value(0, QStringLiteral("YJCYSJ")).toString(),
              when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));

    // Selects the only pre-discharged row for the withdrawal.
    s.GridYcybr->setCurrentSourceRow(0);
    clearMessages();
    s.TBtnQxcy->click();
    EXPECT_EQ(messages().last(), QStringLiteral("病人预出院取消成功"));
    EXPECT_EQ(plan(stay), QStringList{QStringLiteral("-|-")});
    EXPECT_EQ(s.Patients()->count(), left);
    EXPECT_EQ(s.PreDischarged()->rowCount(), 0);
}

TEST_P(PreDischargeScreen, TheDialogsPresetIsAcceptedAPastTimeRefusedAndACancelWritesNothing)
{
    const qint64 stay = stays().first();
    TfrmBQ_Ycyss &s = open();
    s.EdtCh->setText(bedOf(stay));
    QTest::keyClick(s.EdtCh, Qt::Key_Return);
    struct Case {
        const char *what;
        QDateTime when;
        bool cancel;
        const char *message;
        bool stored;
    } cases[] = {
        {"cancelled", QDateTime(), true, nullptr, false},
        {"an hour ago", conn().serverNow().addSecs(-3600), false, "预出院的日期不能比当前日期早！", false},
        {"the preset", QDateTime(), false, "病人预出院登记成功", true},
    };
    // The order of the cases matters. The cancel and the past time must store nothing, so the
    // preset runs last and its write is the one checked after the loop.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        answerDate(c.when, c.cancel);
        clearMessages();
        // The bed is entered again on each pass so that the screen reloads the patient.
        s.EdtCh->setText(bedOf(stay));
        QTest::keyClick(s.EdtCh, Qt::Key_Return);
        s.TBtnYcy->click();
        if (c.message)
            EXPECT_EQ(messages().last(), QString::fromUtf8(c.message));
        else
            EXPECT_EQ(messages().size(), 1) << "the question only";
        EXPECT_EQ(plan(stay) != QStringList{QStringLiteral("-|-")}, c.stored);
    }
    // The preset is the next whole hour.
    const QDateTime next = QDateTime(conn().serverNow().date(), QTime(conn().serverNow().time().hour(), 0)).addSecs(3600);
    EXPECT_EQ(plan(stay), QStringList{next.toString(QStringLiteral("yyyyMMdd|HH:mm:ss"))});
}

WARD_DB_TEST_SUITE(PreDischargeScreen);

} // namespace

} // namespace predischarge_screen_tests
