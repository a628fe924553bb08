// The duty rules and schedules: the generation procedures on both back
// ends, and the five duty screens driven by objectName.
#include "queries/QueryFixture.h"

#include "app/MessageBoxes.h"
#include "components/TExpandComboBox.h"
#include "components/PageTextFit.h"
#include "components/TFrm_Tpl_Preview.h"
#include "components/TShortIme.h"
#include "database/DbError.h"
#include "database/StoredProc.h"
#include "database/procedures/DutyRules.h"
#include "queries/DutyRoster.h"
#include "queries/UnitBQ_HSPBBSJ.h"
#include "queries/UnitBQ_Hspbcx.h"
#include "queries/UnitBQ_Hspbgzwh.h"
#include "queries/UnitBQ_Hspbwh.h"
#include "queries/UnitZS_YSPBBSJ.h"
#include "queries/UnitZS_Yspbgzwh.h"
#include "queries/UnitZS_Yspbwh.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace duty_tests {

using namespace querytest;
using namespace ward;
using db::execSql;

namespace {

// Sunday 6 December 2026 to Saturday 19 December: two of every weekday.
const QString kFrom = QStringLiteral("20261206"), kTo = QStringLiteral("20261219");

TEST(DutyRules, WeekdaysAndDutiesOfARange)
{
    // dutyWeekday counts Sunday as 1 through Saturday as 7. The rule weekdays below and the
    // screens' weekday combos use the same numbering.
    EXPECT_EQ(db::dutyWeekday(QDate(2026, 12, 6)), 1);  // Sunday
    EXPECT_EQ(db::dutyWeekday(QDate(2026, 12, 7)), 2);  // Monday
    EXPECT_EQ(db::dutyWeekday(QDate(2026, 12, 12)), 7); // Saturday
    // Only these two periods have hours, so a rule that names any other period gets no duties.
    const QHash<QString, db::DutyPeriod> periods = {
        {QStringLiteral("白班"), {QStringLiteral("08:00:00"), QStringLiteral("16:00:00")}},
        {QStringLiteral("小夜"), {QStringLiteral("16:00:00"), QStringLiteral("00:00:00")}}};
    // From 6 to 19 December, weekday 2 falls on the 7th and 14th and weekday 4 on the 9th and
    // 16th, which gives 4 duties. The third rule's period is not in periods, so it adds none.
    const QList<db::DutyRule> rules = {{201, 7, QStringLiteral("白班"), 2},
                                       {201, 7, QStringLiteral("小夜"), 4},
                                       {201, 8, QStringLiteral("无此班"), 2}};
    const QList<db::Duty> d = db::dutiesOf(rules, periods, QDate(2026, 12, 6), QDate(2026, 12, 19));
    ASSERT_EQ(d.size(), 4);
    // A day duty starts and ends on its own date, and the results come in date order.
    EXPECT_EQ(d[0].date, QStringLiteral("20261207"));
    EXPECT_EQ(d[0].endDate, QStringLiteral("20261207"));
    EXPECT_EQ(d[1].date, QStringLiteral("20261209"));
    EXPECT_EQ(d[1].start, QStringLiteral("16:00:00"));
    // 00:00 is not after 16:00, so the end moves to the next date: the evening duty of the 9th
    // ends on the 10th.
    EXPECT_EQ(d[1].endDate, QStringLiteral("20261210")); // past midnight
    EXPECT_EQ(d[1].note, QStringLiteral("小夜"));
    // A reversed range yields no duties rather than an error.
    EXPECT_TRUE(db::dutiesOf(rules, periods, QDate(2026, 12, 19), QDate(2026, 12, 6)).isEmpty());
}

TEST(DutyRoster, PeopleDownDaysAcross)
{
    QList<DutyRosterEntry> entries;
    // HS007 has two duties on 7 December and HS008 has one. HS009's only duty is in January,
    // outside the printed month, so HS009 gets no line.
    entries << DutyRosterEntry{QStringLiteral("HS007 王护士"), QDate(2026, 12, 7), QStringLiteral("08:00:00"),
                               QStringLiteral("16:00:00"), {}}
            << DutyRosterEntry{QStringLiteral("HS008 李护士"), QDate(2026, 12, 7), QStringLiteral("16:00:00"),
                               QStringLiteral("00:00:00"), {}}
            << DutyRosterEntry{QStringLiteral("HS007 王护士"), QDate(2026, 12, 7), QStringLiteral("20:00"),
                               QStringLiteral("22:00"), {}}
            << DutyRosterEntry{QStringLiteral("HS009 赵护士"), QDate(2027, 1, 7), QStringLiteral("08:00:00"),
                               QStringLiteral("16:00:00"), {}};
    // A month: two blocks of days, each on its own page.
    const PageDocument doc = buildDutyRoster(QStringLiteral("护士排班表维护"), QStringLiteral("日期"), QDate(2026, 12, 1),
                                             QDate(2026, 12, 31), entries);
    // December's 31 days do not fit one page, so the days run on to a second page.
    ASSERT_EQ(doc.pageCount(), 2);
    const QStringList first = doc.texts(0);
    EXPECT_TRUE(first.contains(QStringLiteral("护士排班表维护")));
    EXPECT_TRUE(first.contains(QStringLiteral("HS007 王护士")));
    // 08:00:00 prints as 08:00, and the HS007 duties keep the order in which they were given.
    EXPECT_TRUE(first.contains(QStringLiteral("08:00-16:00\n20:00-22:00"))); // two duties of one day, one cell
    EXPECT_TRUE(first.contains(QStringLiteral("16:00-00:00")));
    // Each day header carries the day number over the weekday character.
    EXPECT_TRUE(first.contains(QStringLiteral("7\n一")));
    EXPECT_FALSE(first.contains(QStringLiteral("HS009 赵护士"))); // outside the range
    EXPECT_TRUE(first.contains(QStringLiteral("第1页 共2页")));
    // The month's last day lands on the second page.
    EXPECT_TRUE(doc.texts(1).contains(QStringLiteral("31\n四")));
    // The two lines sit one under the other, in the order they first occur.
    EXPECT_LT(doc.page(0).findText(QStringLiteral("HS007 王护士"))->rect.top(),
              doc.page(0).findText(QStringLiteral("HS008 李护士"))->rect.top());
    // With no entries nothing is built, not even a page carrying the title.
    EXPECT_TRUE(buildDutyRoster(QStringLiteral("t"), {}, QDate(2026, 12, 1), QDate(2026, 12, 2), {}).isEmpty());
}

// ---- The generation procedures ---------------------------------------------------------

class DutyProcedures : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skipped back end has no connection, so seeding is not attempted.
        if (IsSkipped())
            return;
        // seedHospital supplies the wards and staff that the rules and the procedure check
        // against.
        seedHospital(conn());
    }
    // Inserts one nurse rule and commits it at once, so each test starts generation from committed
    // rules.
    void nurseRule(int ward, int nurse, const char *period, int weekday)
    {
        execSql(conn(), QStringLiteral("INSERT INTO BQ_HSPBGZ (BQH000, YGBH00, PBSJ00, PBXQ00) VALUES (:w, :n, :p, :d)"),
                {{QStringLiteral("w"), ward}, {QStringLiteral("n"), nurse}, {QStringLiteral("p"), QString::fromUtf8(period)},
                 {QStringLiteral("d"), weekday}});
        conn().commit();
    }
    // Runs SP_BQ_HSPB00 for one ward, with dates as yyyyMMdd strings. A refusal surfaces as a
    // thrown db::DbError, which RefusalsWriteNothing catches.
    void generateNurses(int ward, const QString &from, const QString &to)
    {
        db::StoredProc p(conn(), QStringLiteral("SP_BQ_HSPB00"));
        p.setParam(QStringLiteral("PBQH000"), ward);
        p.setParam(QStringLiteral("PKSRQ00"), from);
        p.setParam(QStringLiteral("PJSRQ00"), to);
        p.execProc();
    }
    // Runs a scalar query on this test's connection and reads the single value as an int.
    int count(const QString &sql) { return db::selectValue(conn(), sql).toInt(); }
};

TEST_P(DutyProcedures, NurseGenerationIsOneRowPerWeekdayRuleAndIdempotent)
{
    nurseRule(kWard, kNurse, "白班", 2);  // Mondays
    nurseRule(kWard, kNurse, "小夜", 4);  // Wednesdays
    nurseRule(kWard, kNurse2, "白班", 2); // Mondays
    nurseRule(kOtherWard, kOtherNurse, "白班", 2);
    // Over the two weeks, kNurse gets two Mondays and two Wednesdays and kNurse2 gets two Mondays,
    // which makes 6 rows. The other ward's rule is not generated, because generation is for one
    // ward.
    generateNurses(kWard, kFrom, kTo);
    // The procedure commits its own work: another connection sees it.
    auto other = database().connect(QStringLiteral("second"));
    EXPECT_EQ(db::selectValue(*other, QStringLiteral("SELECT COUNT(*) FROM BQ_HSPB00")).toInt(), 6);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BQ_HSPB00 WHERE BQH000 = 202")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BQ_HSPB00 WHERE YGBH00 = 7 AND SBRQ00 = '20261209' "
                                   "AND SBSJ00 = '16:00:00' AND XBSJ00 = '00:00:00' AND BZ0000 = '小夜'")),
              1);
    // Two Mondays times two nurses on the day period gives 4.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BQ_HSPB00 WHERE SBRQ00 IN ('20261207', '20261214') "
                                   "AND SBSJ00 = '08:00:00'")),
              4);
    // The same period again, and a longer one over it, add only what is new.
    generateNurses(kWard, kFrom, kTo);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BQ_HSPB00")), 6);
    // 21 December is a Monday, so each of the two Monday rules adds one row: 6 + 2 = 8, while the
    // Wednesdays already present are not doubled.
    generateNurses(kWard, kFrom, QStringLiteral("20261221")); // one more Monday
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BQ_HSPB00")), 8);
}

TEST_P(DutyProcedures, RefusalsWriteNothing)
{
    nurseRule(kWard, kNurse, "白班", 2);
    // Each case must be refused. The second start has seven digits, the third end has month 13 and
    // day 32, and ward 999 does not exist.
    const struct Case {
        int ward;
        const char *from, *to, *text;
    } cases[] = {
        {kWard, "20261219", "20261206", "排班开始时间不能晚于排班截止时间！"},
        {kWard, "2026126", "20261219", "排班日期不正确"},
        {kWard, "20261206", "20261332", "排班日期不正确"},
        {999, "20261206", "20261219", "病区999不存在！"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // Reaching ADD_FAILURE means the procedure accepted the bad input instead of throwing.
        try {
            generateNurses(c.ward, QLatin1String(c.from), QLatin1String(c.to));
            ADD_FAILURE() << "not refused";
        } catch (const db::DbError &e) {
            EXPECT_TRUE(e.text().contains(QString::fromUtf8(c.text))) << e.text().toStdString();
        }
    }
    // A rule whose period has no hours refuses the whole ward.
    nurseRule(kWard, kNurse2, "加班", 2);
    EXPECT_THROW(generateNurses(kWard, kFrom, kTo), db::DbError);
    // The valid kNurse rule alone would have produced rows, so 0 shows that the ward's generation
    // is dropped as a whole.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BQ_HSPB00")), 0);
    // The refusal leaves no transaction open on the test's connection.
    EXPECT_FALSE(conn().inTransaction());
}

TEST_P(DutyProcedures, DoctorGenerationKeepsTheDepartmentAndTheNextDay)
{
    // Weekday 1 is Sunday, the 6th and 13th. Doctor 21 in department 101 has two Sunday rules.
    // Doctor 22's rule and doctor 21's Saturday rule in department 201 are the rows the procedure
    // must leave alone.
    execSql(conn(), QStringLiteral("INSERT INTO ZS_YSPBGZ (BMBH00, YGBH00, PBSJ00, PBXQ00) VALUES "
                                   "(101, 21, '小夜', 1), (101, 21, '白班', 1), (101, 22, '白班', 1), (201, 21, '白班', 7)"));
    conn().commit();
    for (int i = 0; i < 2; ++i) { // twice, as for a doctor with two listed rules
        db::StoredProc p(conn(), QStringLiteral("SP_ZS_YSPB00"));
        p.setParam(QStringLiteral("P_BMBH00"), kDepartment);
        p.setParam(QStringLiteral("P_KSRQ00"), kFrom);
        p.setParam(QStringLiteral("P_JSRQ00"), kTo);
        p.setParam(QStringLiteral("P_YGBH00"), kDoctor);
        p.execProc();
    }
    // Two Sundays, two rules each; the other doctor and department untouched.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ZS_YSPB00")), 4);
    // All 4 rows belong to doctor 21 in department 101: two rules on two Sundays, unchanged by the
    // second call.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ZS_YSPB00 WHERE BMBH00 = 101 AND YGBH00 = 21")), 4);
    // The evening duty of Sunday the 13th records the 14th as its end date in XBRQ00.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ZS_YSPB00 WHERE SBRQ00 = '20261213' AND SBSJ00 = '16:00:00' "
                                   "AND XBRQ00 = '20261214'")),
              1);
}

WARD_DB_TEST_SUITE(DutyProcedures);

// ---- The screens --------------------------------------------------------------------------

class DutyScreens : public QueryScreenTest {
protected:
    // The generation dialog answered with the two dates (or cancelled).
    void answerDates(const QDate &from, const QDate &to, bool confirm = true)
    {
        // Any dialog other than the date dialog is rejected. The date dialog gets both dates and
        // is confirmed with BitBtn1 or cancelled with BitBtn2, and its result becomes the dialog's
        // outcome. Captured by value, so the dates outlive the call.
        recorder->driveDialog = [=](QDialog &d) {
            auto *g = qobject_cast<TfrmBQ_HSPBBSJ *>(&d);
            if (!g)
                return int(QDialog::Rejected);
            g->edFromDate->setDate(from);
            g->edToDate->setDate(to);
            (confirm ? g->BitBtn1 : g->BitBtn2)->click();
            return g->result();
        };
    }
    // Unlike nurseRule this does not commit; each caller commits once, before opening a screen.
    int rule(int ward, int nurse, const char *period, int weekday)
    {
        return execSql(conn(),
                       QStringLiteral("INSERT INTO BQ_HSPBGZ (BQH000, YGBH00, PBSJ00, PBXQ00) VALUES (:w, :n, :p, :d)"),
                       {{QStringLiteral("w"), ward}, {QStringLiteral("n"), nurse},
                        {QStringLiteral("p"), QString::fromUtf8(period)}, {QStringLiteral("d"), weekday}});
    }
};

TEST_P(DutyScreens, NurseRulesAreAddedWithTheFiltersAndCheckedOnSave)
{
    auto &s = open<TfrmBQ_Hspbgzwh>("frmBQ_Hspbgzwh");
    EXPECT_EQ(s.windowTitle(), QStringLiteral("护士排班规则表"));
    // Nothing is shown, and nothing can be added, before the first reload.
    s.TBtnAdd->click();
    EXPECT_EQ(s.Rows().rowCount(), 0);
    EXPECT_EQ(s.EditState(), QStringLiteral("SAVE"));
    // The nurse combo is filled from the login ward's staff when the screen opens.
    ASSERT_EQ(s.EcmbHs->count(), 3); // blank, then the ward's two nurses
    EXPECT_EQ(s.EcmbHs->itemText(1), QStringLiteral("HS007-王护士"));

    // The weekday combo index is stored as the weekday number, so index 4 saves PBXQ00 as 4.
    s.ECmbRQ->setCurrentIndex(4); // 星期三
    s.EcmbHs->setCurrentIndex(2); // HS008-李护士
    // With both filters chosen, Add appends one row filled from them.
    s.TBtnAdd->click();
    ASSERT_EQ(s.Rows().rowCount(), 1);
    EXPECT_EQ(s.EditState(), QStringLiteral("ADD"));
    // While a row is being added, the filter panel and schedule generation are disabled.
    EXPECT_FALSE(s.Panel1->isEnabled());
    EXPECT_FALSE(s.TBtnGenPBB->isEnabled());
    EXPECT_EQ(s.Rows().text(0, QStringLiteral("PBXQ00")), QStringLiteral("4"));
    EXPECT_EQ(s.Rows().text(0, QStringLiteral("XKH000")), QStringLiteral("HS008"));
    EXPECT_EQ(s.Rows().text(0, QStringLiteral("ZWXM00")), QStringLiteral("李护士"));

    // No period: refused with the cursor on it, nothing written.
    s.TBtnSave->click();
    // The save stops at the first empty required field and moves the grid's cursor to it.
    EXPECT_EQ(messages(), QStringList{QStringLiteral("上班时间必须填写！")});
    EXPECT_EQ(s.Rows().fieldOfColumn(s.DBGridEh1->currentIndex().column()), QStringLiteral("PBSJ00"));
    EXPECT_EQ(s.EditState(), QStringLiteral("ADD"));
    clearMessages();
    type(s.DBGridEh1, s.Rows(), 0, QStringLiteral("PBSJ00"), QStringLiteral("白班"));
    s.TBtnSave->click();
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(s.EditState(), QStringLiteral("SAVE"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BQ_HSPBGZ WHERE BQH000 = 201 AND YGBH00 = 8 AND PBSJ00 = '白班' "
                                   "AND PBXQ00 = 4")),
              1);

    // The same rule again: the screen's own words, the row kept for correction.
    s.TBtnAdd->click();
    // The new row is the last one; it repeats the saved rule's nurse, weekday and period.
    const int row = s.Rows().rowCount() - 1;
    type(s.DBGridEh1, s.Rows(), row, QStringLiteral("PBSJ00"), QStringLiteral("白班"));
    s.TBtnSave->click();
    // The duplicate refusal arrives as a recorded dialog, so it is checked by its message text.
    ASSERT_EQ(recorder->dialogs.size(), 1u);
    EXPECT_EQ(recorder->dialogs[0].message, QStringLiteral("同一时间不能重复安排！"));
    EXPECT_EQ(s.EditState(), QStringLiteral("ADD"));
    clearMessages();
    // A different period makes the rule distinct, so the same row now saves.
    type(s.DBGridEh1, s.Rows(), row, QStringLiteral("PBSJ00"), QStringLiteral("大夜"));
    s.TBtnSave->click();
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BQ_HSPBGZ")), 2);
}

TEST_P(DutyScreens, ATypedBadgeFillsTheNurseOrEmptiesTheRow)
{
    auto &s = open<TfrmBQ_Hspbgzwh>("frmBQ_Hspbgzwh");
    s.TBtnRefresh->click();
    s.TBtnAdd->click();
    // The badge is matched regardless of case, and the match also fills the hidden employee
    // number.
    type(s.DBGridEh1, s.Rows(), 0, QStringLiteral("XKH000"), QStringLiteral("hs007"));
    EXPECT_EQ(s.Rows().text(0, QStringLiteral("ZWXM00")), QStringLiteral("王护士"));
    EXPECT_EQ(s.Rows().value(0, QStringLiteral("YGBH00")).toInt(), kNurse);
}

TEST_P(DutyScreens, AnUnknownBadgeEmptiesBadgeAndName)
{
    auto &s = open<TfrmBQ_Hspbgzwh>("frmBQ_Hspbgzwh");
    s.TBtnRefresh->click();
    s.TBtnAdd->click();
    type(s.DBGridEh1, s.Rows(), 0, QStringLiteral("XKH000"), QStringLiteral("HS007"));
    // An unknown badge typed after a known one clears badge, name and number, rather than keeping
    // the earlier nurse.
    type(s.DBGridEh1, s.Rows(), 0, QStringLiteral("XKH000"), QStringLiteral("XX999"));
    EXPECT_TRUE(s.Rows().text(0, QStringLiteral("XKH000")).isEmpty());
    EXPECT_TRUE(s.Rows().text(0, QStringLiteral("ZWXM00")).isEmpty());
    EXPECT_TRUE(s.Rows().text(0, QStringLiteral("YGBH00")).isEmpty());
    type(s.DBGridEh1, s.Rows(), 0, QStringLiteral("PBXQ00"), QStringLiteral("星期一"));
    type(s.DBGridEh1, s.Rows(), 0, QStringLiteral("PBSJ00"), QStringLiteral("白班"));
    s.TBtnSave->click();
    // With every other field filled, the save stops only at the empty nurse name.
    EXPECT_EQ(messages(), QStringList{QStringLiteral("护士姓名必须填写！")});
}

TEST_P(DutyScreens, DeletingARuleLeavesTheSameRuleOfAnotherWard)
{
    // The first and third rules are the same rule in two different wards.
    rule(kWard, kNurse, "白班", 2);
    rule(kWard, kNurse, "大夜", 3);
    rule(kOtherWard, kNurse, "白班", 2);
    conn().commit();
    auto &s = open<TfrmBQ_Hspbgzwh>("frmBQ_Hspbgzwh");
    s.TBtnRefresh->click();
    ASSERT_EQ(s.Rows().rowCount(), 2); // the login ward's rules only
    s.DBGridEh1->setCurrentSourceRow(0);
    ASSERT_EQ(s.Rows().text(0, QStringLiteral("PBSJ00")), QStringLiteral("白班"));
    // Answers the delete confirmation with Yes.
    recorder->answer(QMessageBox::Yes);
    s.TBtnDelete->click();
    EXPECT_EQ(messages(), (QStringList{QStringLiteral("您确定要删除吗？"), QStringLiteral("删除成功!")}));
    EXPECT_EQ(s.Rows().rowCount(), 1);
    // The identical rule of the other ward survives, so deletion is limited to the login ward.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BQ_HSPBGZ WHERE BQH000 = 202 AND YGBH00 = 7")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BQ_HSPBGZ WHERE BQH000 = 201")), 1);
}

TEST_P(DutyScreens, TheNurseScreenGeneratesTheWardsScheduleOnceWithCheckedDates)
{
    rule(kWard, kNurse, "白班", 2);
    rule(kWard, kNurse2, "小夜", 2);
    rule(kOtherWard, kOtherNurse, "白班", 2);
    conn().commit();
    auto &s = open<TfrmBQ_Hspbgzwh>("frmBQ_Hspbgzwh");
    s.TBtnRefresh->click();

    // Reversed dates are refused with a message before the procedure writes anything.
    answerDates(QDate(2026, 12, 19), QDate(2026, 12, 6)); // reversed
    s.TBtnGenPBB->click();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("排班开始时间不能晚于排班截止时间！")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BQ_HSPB00")), 0);
    clearMessages();
    // Cancelling the date dialog writes nothing and shows nothing.
    answerDates(QDate(2026, 12, 6), QDate(2026, 12, 19), false); // 退出
    s.TBtnGenPBB->click();
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BQ_HSPB00")), 0);

    answerDates(QDate(2026, 12, 6), QDate(2026, 12, 19));
    // Generating twice over the same range stays at 4: kNurse and kNurse2 on the two Mondays. The
    // second run adds nothing.
    for (int i = 0; i < 2; ++i) {
        clearMessages();
        s.TBtnGenPBB->click();
        EXPECT_EQ(messages(), QStringList{QStringLiteral("成功生成排班表！")});
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BQ_HSPB00 WHERE BQH000 = 201")), 4);
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BQ_HSPB00 WHERE BQH000 = 202")), 0);
    // Generation leaves no transaction open behind the screen.
    EXPECT_FALSE(conn().inTransaction());
}

TEST_P(DutyScreens, DoctorGenerationCallsOncePerListedRuleAndListsEachResult)
{
    // Weekday 2 gives Mondays the 7th and 14th, and weekday 3 gives Tuesdays the 8th and 15th.
    // Doctor 22's 加班 period has no hours.
    execSql(conn(), QStringLiteral("INSERT INTO ZS_YSPBGZ (BMBH00, YGBH00, PBSJ00, PBXQ00) VALUES "
                                   "(101, 21, '白班', 2), (101, 21, '小夜', 3), (101, 22, '加班', 2)"));
    conn().commit();
    auto &s = open<TfrmZS_Yspbgzwh>("frmZS_Yspbgzwh");
    // This screen loads its rules on opening, unlike the nurse rule screen.
    ASSERT_EQ(s.Rows().rowCount(), 3); // shown without a reload
    answerDates(QDate(2026, 12, 6), QDate(2026, 12, 19));
    // The procedure is called once per listed rule, but it takes only department, doctor and
    // dates. Doctor 21's two calls therefore cover both of that doctor's rules, and the second
    // call adds nothing: 2 Mondays plus 2 Tuesdays make 4.
    s.TBtnGenPBB->click();
    // The third rule's period has no hours: its error shows at once, the
    // others are generated, and the list names each rule in order.
    const QStringList shown = messages();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("加班"))) << shown[0].toStdString();
    EXPECT_EQ(shown[1], QStringLiteral("成功生成<张医生>的排班表！\n成功生成<张医生>的排班表！\n"
                                                           "生成<刘医生>的排班表时出错！"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ZS_YSPB00 WHERE YGBH00 = 21")), 4);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ZS_YSPB00 WHERE YGBH00 = 22")), 0);
}

TEST_P(DutyScreens, TheDoctorScheduleShowsWhatWasJustGeneratedWithoutRefresh)
{
    execSql(conn(), QStringLiteral("INSERT INTO ZS_YSPBGZ (BMBH00, YGBH00, PBSJ00, PBXQ00) VALUES (101, 21, '白班', 2)"));
    conn().commit();
    auto &rules = open<TfrmZS_Yspbgzwh>("frmZS_Yspbgzwh");
    // Fourteen days from today contain each weekday twice, so the single Monday rule yields
    // exactly 2 rows.
    answerDates(today, today.addDays(13));
    QTest::mouseClick(rules.TBtnGenPBB, Qt::LeftButton);
    const int generated = count(QStringLiteral("SELECT COUNT(*) FROM ZS_YSPB00 WHERE YGBH00 = 21"));
    ASSERT_EQ(generated, 2);
    // The schedule screen, opened after generation, shows those rows without a refresh.
    auto &s = open<TfrmZS_Yspbwh>("frmZS_Yspbwh");
    EXPECT_EQ(s.Rows().rowCount(), generated);
}

TEST_P(DutyScreens, DoctorFiltersNarrowTheRulesAndFillNewRows)
{
    execSql(conn(), QStringLiteral("INSERT INTO ZS_YSPBGZ (BMBH00, YGBH00, PBSJ00, PBXQ00) VALUES "
                                   "(101, 21, '白班', 2), (201, 21, '小夜', 3), (101, 22, '白班', 2)"));
    conn().commit();
    auto &s = open<TfrmZS_Yspbgzwh>("frmZS_Yspbgzwh");
    // Choosing the doctor keeps both of doctor 21's rules, in departments 101 and 201.
    s.ChooseDoctor(QString::number(kDoctor), QStringLiteral("YS021"), QStringLiteral("张医生"));
    EXPECT_EQ(s.edtYSXM00->text(), QStringLiteral("YS021-张医生"));
    EXPECT_EQ(s.Rows().rowCount(), 2);
    // Adding the department filter leaves only the rule in 101.
    s.ChooseDepartment(QString::number(kDepartment), QStringLiteral("内科"));
    EXPECT_EQ(s.Rows().rowCount(), 1);
    // The new row takes both doctor and department from the filters.
    s.TBtnAdd->click();
    const int row = s.Rows().rowCount() - 1;
    EXPECT_EQ(s.Rows().text(row, QStringLiteral("ZWXM00")), QStringLiteral("张医生"));
    EXPECT_EQ(s.Rows().text(row, QStringLiteral("BMBH00")), QStringLiteral("101"));
    // 星期五 is saved as weekday 6.
    type(s.DBGridEh1, s.Rows(), row, QStringLiteral("PBXQ00"), QStringLiteral("星期五"));
    type(s.DBGridEh1, s.Rows(), row, QStringLiteral("PBSJ00"), QStringLiteral("大夜"));
    s.TBtnSave->click();
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ZS_YSPBGZ WHERE BMBH00 = 101 AND YGBH00 = 21 AND PBXQ00 = 6")), 1);
    // A choice that leaves only "-" empties the doctor and lists every doctor.
    s.ChooseDoctor(QString(), QString(), QString());
    EXPECT_TRUE(s.edtYSXM00->text().isEmpty());
    // 3 is doctor 22's rule, doctor 21's Monday rule and the rule just saved, all in department
    // 101.
    EXPECT_EQ(s.Rows().rowCount(), 3); // the department still narrows
}

TEST_P(DutyScreens, TypingIntoTheDoctorFiltersOpensTheirPopUps)
{
    auto &s = open<TfrmZS_Yspbgzwh>("frmZS_Yspbgzwh");
    const struct {
        QLineEdit *field;
        const char *table;
    } cases[] = {{s.edtYSXM00, "BM_YGBM00"}, {s.edtBMMC00, "BM_ZYBM00"}};
    // Each filter field opens the pop-up on its own dictionary table.
    for (const auto &c : cases) {
        clearMessages();
        c.field->setFocus();
        // A single keystroke in the focused field opens the pop-up.
        QTest::keyClick(c.field, Qt::Key_Z);
        EXPECT_EQ(s.ImeList->ActiveTable(), QLatin1String(c.table));
        EXPECT_TRUE(s.ImeList->isVisible()) << c.table;
        // No complaint about a dictionary table may appear while it opens.
        EXPECT_FALSE(messages().join(QString()).contains(QStringLiteral("字典表"))) << messages().join(u'|').toStdString();
        // Hidden so that the next field's keystroke opens it afresh.
        s.ImeList->hide();
    }
}

TEST_P(DutyScreens, ARowNamingAnotherDoctorKeepsThatDoctorOnSave)
{
    auto &s = open<TfrmZS_Yspbgzwh>("frmZS_Yspbgzwh");
    s.ChooseDoctor(QString::number(kDoctor), QStringLiteral("YS021"), QStringLiteral("张医生"));
    s.TBtnAdd->click();
    const int row = s.Rows().rowCount() - 1;
    // The badge typed in the row replaces the doctor the filter put there, and it fills the name.
    type(s.DBGridEh1, s.Rows(), row, QStringLiteral("XKH000"), QStringLiteral("YS022"));
    EXPECT_EQ(s.Rows().text(row, QStringLiteral("ZWXM00")), QStringLiteral("刘医生"));
    // 星期二 is weekday 3, which the saved rule is checked by.
    type(s.DBGridEh1, s.Rows(), row, QStringLiteral("PBXQ00"), QStringLiteral("星期二"));
    type(s.DBGridEh1, s.Rows(), row, QStringLiteral("PBSJ00"), QStringLiteral("白班"));
    type(s.DBGridEh1, s.Rows(), row, QStringLiteral("BMBH00"), QStringLiteral("内科"));
    s.TBtnSave->click();
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
    // The rule is the doctor its row shows, not the filter's.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ZS_YSPBGZ WHERE YGBH00 = 22 AND PBXQ00 = 3")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ZS_YSPBGZ WHERE YGBH00 = 21")), 0);
}

TEST_P(DutyScreens, NurseScheduleAddsOnTheSecondDateAndChecksEachDuty)
{
    auto &s = open<TfrmBQ_Hspbwh>("frmBQ_Hspbwh");
    // The range starts tomorrow and ends a week from today.
    EXPECT_EQ(s.DtpQsrq->date(), today.addDays(1));
    EXPECT_EQ(s.DtpJsrq->date(), today.addDays(7));
    // Add does nothing before a nurse is chosen or the screen reloads.
    s.TBtnAdd->click();
    EXPECT_EQ(s.Rows().rowCount(), 0); // nothing before the first reload
    s.EcmbHs->setCurrentIndex(1);      // HS007
    // Choosing a nurse loads that nurse's duties, and the new row takes the range's end date.
    s.TBtnAdd->click();
    ASSERT_EQ(s.Rows().rowCount(), 1);
    const QString day = today.addDays(7).toString(QStringLiteral("yyyyMMdd"));
    EXPECT_EQ(s.Rows().text(0, QStringLiteral("SBRQ00")), day);
    EXPECT_EQ(s.Rows().text(0, QStringLiteral("ZWXM00")), QStringLiteral("王护士"));
    type(s.DBGridEh1, s.Rows(), 0, QStringLiteral("SBSJ00"), QStringLiteral("08:00"));

    // Each case breaks one field, and the date is restored after each. The end time stays empty,
    // so the second case shows that the date is checked before the end time.
    const struct Case {
        const char *field, *value, *text;
    } cases[] = {
        {"XBSJ00", "", "下班时间必须填写！"},
        {"SBRQ00", "2026133", "上班日期应为YYYYMMDD格式的日期！"},
    };
    for (const Case &c : cases) {
        clearMessages();
        type(s.DBGridEh1, s.Rows(), 0, QLatin1String(c.field), QLatin1String(c.value));
        s.TBtnSave->click();
        EXPECT_EQ(messages(), QStringList{QString::fromUtf8(c.text)});
        // The cursor lands on the field that failed.
        EXPECT_EQ(s.Rows().fieldOfColumn(s.DBGridEh1->currentIndex().column()), QLatin1String(c.field));
        type(s.DBGridEh1, s.Rows(), 0, QStringLiteral("SBRQ00"), day);
    }
    clearMessages();
    type(s.DBGridEh1, s.Rows(), 0, QStringLiteral("XBSJ00"), QStringLiteral("16:00"));
    s.TBtnSave->click();
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BQ_HSPB00 WHERE BQH000 = 201 AND YGBH00 = 7 AND SBRQ00 = :d"),
                    {{QStringLiteral("d"), day}}),
              1);
    // The same duty again.
    s.TBtnAdd->click();
    // Same nurse, date and start as the saved duty, with a different end, and it is still refused.
    type(s.DBGridEh1, s.Rows(), 1, QStringLiteral("SBSJ00"), QStringLiteral("08:00"));
    type(s.DBGridEh1, s.Rows(), 1, QStringLiteral("XBSJ00"), QStringLiteral("12:00"));
    s.TBtnSave->click();
    ASSERT_EQ(recorder->dialogs.size(), 1u);
    EXPECT_EQ(recorder->dialogs[0].message, QStringLiteral("同一时间不能重复安排！"));
}

TEST_P(DutyScreens, TheQueryListsTheScheduleByBadgeAndOffersNoChange)
{
    // d1 is two days ahead and d2 one, so d2 is the earlier date.
    const QString d1 = today.addDays(2).toString(QStringLiteral("yyyyMMdd"));
    const QString d2 = today.addDays(1).toString(QStringLiteral("yyyyMMdd"));
    // Three duties are in ward 201 and one is in ward 202, which the query must leave out.
    execSql(conn(), QStringLiteral("INSERT INTO BQ_HSPB00 (BQH000, YGBH00, SBRQ00, SBSJ00, XBSJ00) VALUES "
                                   "(201, 8, :a, '08:00', '16:00'), (201, 7, :a, '16:00', '24:00'), "
                                   "(201, 8, :b, '08:00', '16:00'), (202, 9, :a, '08:00', '16:00')"),
            {{QStringLiteral("a"), d1}, {QStringLiteral("b"), d2}});
    conn().commit();
    auto &q = open<TfrmBQ_Hspbcx>("frmBQ_Hspbcx");
    EXPECT_EQ(q.windowTitle(), QStringLiteral("护士排班表查询"));
    // The query screen has no editing buttons at all; only filter and option are present.
    for (const QToolButton *b : {q.TBtnAdd, q.TBtnDelete, q.TBtnEdit, q.TBtnSave, q.TBtnCancel})
        EXPECT_EQ(b, nullptr);
    EXPECT_NE(q.TBtnFilter, nullptr);
    EXPECT_NE(q.TBtnOption, nullptr);
    q.TBtnRefresh->click();
    ASSERT_EQ(q.Rows().rowCount(), 3);
    // Rows are ordered by badge, then date. HS007's single duty comes first, then HS008's duty on
    // the earlier d2.
    EXPECT_EQ(q.Rows().text(0, QStringLiteral("XKH000")), QStringLiteral("HS007"));
    EXPECT_EQ(q.Rows().text(1, QStringLiteral("SBRQ00")), d2);
    // Cells of the query grid are not editable.
    EXPECT_FALSE(q.Rows().flags(q.Rows().index(0, 2)) & Qt::ItemIsEditable);

    // The maintenance screen lists the same three rows of the login ward.
    auto &s = open<TfrmBQ_Hspbwh>("frmBQ_Hspbwh");
    s.TBtnRefresh->click();
    EXPECT_EQ(s.Rows().rowCount(), 3);

    // The print: people down, days across, on the page model.
    PageDocument printed;
    // The preview is captured and rejected, so the page model is read without printing.
    recorder->driveDialog = [&](QDialog &d) {
        if (auto *p = qobject_cast<TFrm_Tpl_Preview *>(&d))
            printed = p->document();
        d.reject();
        return int(QDialog::Rejected);
    };
    q.TBtnPrint->click();
    ASSERT_EQ(printed.pageCount(), 1);
    EXPECT_TRUE(printed.texts(0).contains(QStringLiteral("护士值班表")));
    EXPECT_TRUE(printed.texts(0).contains(QStringLiteral("HS008 李护士")));
    // An end time of 24:00 is printed as stored.
    EXPECT_TRUE(printed.texts(0).contains(QStringLiteral("16:00-24:00")));
}

// The printed roster's day columns are narrow: every duty time shows whole
// in its cell, drawn as the renderer draws it, never cut at both ends.
TEST_P(DutyScreens, PrintedDutyTimesFitTheirDayCells)
{
    const QString d1 = today.addDays(1).toString(QStringLiteral("yyyyMMdd"));
    const QString d2 = today.addDays(2).toString(QStringLiteral("yyyyMMdd"));
    // Nurse 7's two duties on d2 share one cell, so four duties make three time cells.
    execSql(conn(), QStringLiteral("INSERT INTO BQ_HSPB00 (BQH000, YGBH00, SBRQ00, SBSJ00, XBSJ00) VALUES "
                                   "(201, 8, :a, '08:00', '16:00'), (201, 7, :a, '16:00', '24:00'), "
                                   "(201, 7, :b, '08:00', '12:00'), (201, 7, :b, '14:00', '18:00')"),
            {{QStringLiteral("a"), d1}, {QStringLiteral("b"), d2}});
    conn().commit();
    auto &q = open<TfrmBQ_Hspbcx>("frmBQ_Hspbcx");
    q.TBtnRefresh->click();
    PageDocument printed;
    recorder->driveDialog = [&](QDialog &d) {
        if (auto *p = qobject_cast<TFrm_Tpl_Preview *>(&d))
            printed = p->document();
        d.reject();
        return int(QDialog::Rejected);
    };
    q.TBtnPrint->click();
    ASSERT_GE(printed.pageCount(), 1);
    int cells = 0;
    for (int i = 0; i < printed.pageCount(); ++i)
        for (const PageItem &item : printed.page(i).items)
            if (const auto *t = std::get_if<PageText>(&item); t && t->text.contains(QStringLiteral(":00-"))) {
                ++cells;
                // textWidthUnits measures in the same units as the cell's rect, so the two widths
                // compare directly.
                EXPECT_LE(textWidthUnits(t->font, t->text), t->rect.width()) << t->text.toStdString();
            }
    EXPECT_EQ(cells, 3);
}

TEST_P(DutyScreens, ADoctorDutyIsSavedWithTheDepartmentChosenInItsRow)
{
    auto &s = open<TfrmZS_Yspbwh>("frmZS_Yspbwh");
    // The range ends a month from today, and a new row's end date XBRQ00 takes that date.
    EXPECT_EQ(s.DtpJsrq->date(), today.addMonths(1));
    s.TBtnRefresh->click();
    s.TBtnAdd->click();
    ASSERT_EQ(s.Rows().rowCount(), 1);
    // Neither a doctor in the filter nor a badge typed.
    type(s.DBGridEh1, s.Rows(), 0, QStringLiteral("SBSJ00"), QStringLiteral("08:00"));
    type(s.DBGridEh1, s.Rows(), 0, QStringLiteral("XBSJ00"), QStringLiteral("16:00"));
    s.TBtnSave->click();
    // Without a doctor in the filter or a typed badge, the row has no doctor and is refused.
    EXPECT_EQ(messages(), QStringList{QStringLiteral("医生姓名必须填写！")});
    clearMessages();
    type(s.DBGridEh1, s.Rows(), 0, QStringLiteral("XKH000"), QStringLiteral("YS022"));
    // Choosing 内科 in the row stores department 101.
    type(s.DBGridEh1, s.Rows(), 0, QStringLiteral("BMBH00"), QStringLiteral("内科"));
    s.TBtnSave->click();
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ZS_YSPB00 WHERE BMBH00 = 101 AND YGBH00 = 22 AND XBRQ00 = :d"),
                    {{QStringLiteral("d"), today.addMonths(1).toString(QStringLiteral("yyyyMMdd"))}}),
              1);
    // Without a department chosen the duty goes to the login ward.
    s.TBtnAdd->click();
    type(s.DBGridEh1, s.Rows(), 1, QStringLiteral("XKH000"), QStringLiteral("YS021"));
    type(s.DBGridEh1, s.Rows(), 1, QStringLiteral("SBSJ00"), QStringLiteral("08:00"));
    type(s.DBGridEh1, s.Rows(), 1, QStringLiteral("XBSJ00"), QStringLiteral("16:00"));
    s.TBtnSave->click();
    // With no department chosen, the duty is stored under ward 201, the login ward.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ZS_YSPB00 WHERE BMBH00 = 201 AND YGBH00 = 21")), 1);
}

TEST_P(DutyScreens, ACommandWithoutItsRightDoesNothing)
{
    rule(kWard, kNurse, "白班", 2);
    conn().commit();
    auto &s = open<TfrmBQ_Hspbgzwh>("frmBQ_Hspbgzwh");
    s.TBtnRefresh->click();
    ASSERT_EQ(s.Rows().rowCount(), 1);
    // Removes the XT_ZBQX00 rows with ZBDM00 '77'. ApplyMenuRights then reapplies the rights to
    // the open screen.
    db::execSql(conn(), QStringLiteral("DELETE FROM XT_ZBQX00 WHERE ZBDM00 = '77'"));
    conn().commit();
    main->ApplyMenuRights();
    clearMessages();
    s.TBtnGenPBB->click();
    s.TBtnAdd->click();
    // Each command answers with the same refusal, and neither adds a row nor generates.
    EXPECT_EQ(messages(), (QStringList{QStringLiteral("您没有使用该功能的权限！"), QStringLiteral("您没有使用该功能的权限！")}));
    EXPECT_EQ(s.Rows().rowCount(), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BQ_HSPB00")), 0);
}

TEST_P(DutyScreens, EnterWalksTheInputColumnsAndAppendsAfterTheLastWhileEditing)
{
    auto &s = open<TfrmBQ_Hspbgzwh>("frmBQ_Hspbgzwh");
    // Choosing the nurse loads that nurse's rules, and there are none yet.
    s.EcmbHs->setCurrentIndex(1); // HS007, read the rules
    s.ECmbRQ->setCurrentIndex(2); // 星期一
    s.TBtnAdd->click();
    ASSERT_EQ(s.Rows().rowCount(), 1);
    s.DBGridEh1->setCurrentIndex(s.DBGridEh1->model()->index(0, 0));
    // Enter skips the read-only name column.
    QTest::keyClick(s.DBGridEh1, Qt::Key_Return); // the name is read only: on to 星期
    EXPECT_EQ(s.Rows().fieldOfColumn(s.DBGridEh1->currentIndex().column()), QStringLiteral("PBXQ00"));
    QTest::keyClick(s.DBGridEh1, Qt::Key_Return);
    // Enter past the last input column appends a new row in the ADD state, filled from the
    // filters.
    QTest::keyClick(s.DBGridEh1, Qt::Key_Return); // past the last column: a new row with the filters' defaults
    ASSERT_EQ(s.Rows().rowCount(), 2);
    EXPECT_EQ(s.DBGridEh1->currentIndex().row(), 1);
    EXPECT_EQ(s.Rows().text(1, QStringLiteral("ZWXM00")), QStringLiteral("王护士"));
    EXPECT_EQ(s.Rows().text(1, QStringLiteral("PBXQ00")), QStringLiteral("2"));
    // Backtab from the new row's first column returns to the previous row's last input column.
    QTest::keyClick(s.DBGridEh1, Qt::Key_Backtab); // back to the last column of the row before
    EXPECT_EQ(s.DBGridEh1->currentIndex().row(), 0);
    EXPECT_EQ(s.Rows().fieldOfColumn(s.DBGridEh1->currentIndex().column()), QStringLiteral("PBSJ00"));
    // Cancel drops both unsaved rows, and nothing reaches the table.
    s.TBtnCancel->click();
    EXPECT_EQ(s.Rows().rowCount(), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BQ_HSPBGZ")), 0);
}

// Instantiates the DutyScreens cases so that they run.
WARD_DB_TEST_SUITE(DutyScreens);

} // namespace

} // namespace duty_tests
