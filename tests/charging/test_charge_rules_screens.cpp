// The hospital's charge rules kept on their dialogs: the items allowed in
// arrears, which the posting follows, and the extra-item rules, which the
// fees of a saved order follow; driven by objectName on both back ends.
#include "app/ShellFixture.h"
#include "charging/ChargingFixture.h"
#include "patients/PatientFixture.h"
#include "support/Keyboard.h"

#include "app/Globals.h"
#include "charging/ChargingScreens.h"
#include "charging/UnitBQ_Fjxmgzdy.h"
#include "charging/UnitBQ_Yxqfsfxmsz.h"
#include "components/CheckedRowSet.h"
#include "components/TInputEditBDE.h"
#include "components/TQueryTableModel.h"
#include "components/TWardGrid.h"
#include "components/TfrmdisplayinputBDE.h"
#include "database/StoredProc.h"
#include "database/demo/DemoDictionaries.h"
#include "database/procedures/ExtraItemRules.h"

#include <QApplication>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace ward;
using db::selectValue;
using patienttest::rows;

namespace {

// Plays a choice made in a look-up editor: the editor must be visible, its text becomes the first
// value, the whole row goes to ResultValues, and `exited` hands the choice to the dialog.
void pick(TInputEditBDE *p, const QStringList &values)
{
    ASSERT_TRUE(p->isVisible());
    p->setText(values.first());
    p->ResultValues = values;
    emit p->exited();
}

// Makes a cell of the grid current by source row and field name; the source row is mapped to its
// view row first, so sorting or filtering does not shift the target.
void cell(TWardGrid *g, int row, const QString &field)
{
    g->setCurrentIndex(g->model()->index(g->viewRowOfSource(row), g->columnByField(field)));
}

// ---- Items allowed in arrears ---------------------------------------------------------------------

class ArrearsItems : public shelltest::ShellTest {
protected:
    // Seeds the ward, signs in the nurse with the BQ_S_YXQFXMSZ right and clears the recorded
    // boxes and dialogs, so later counts hold only what the test itself raises.
    void SetUp() override
    {
        ShellTest::SetUp();
        if (IsSkipped())
            return;
        chargetest::seedWard(conn());
        seedModules();
        userWithRights(chargetest::kNurse, QStringLiteral("77"), {QStringLiteral("BQ_S_YXQFXMSZ")});
        RegisterChargingScreens();
        showMain(QString::number(chargetest::kNurse));
        recorder->boxes.clear();
        recorder->dialogs.clear();
        CurrentWardId = QString::number(chargetest::kWard);
    }
    // Events are processed after show() so that the dialog has handled its queued events before
    // the test reads it.
    std::unique_ptr<TfrmBQ_Yxqfsfxmsz> open()
    {
        auto d = std::make_unique<TfrmBQ_Yxqfsfxmsz>();
        d->show();
        QApplication::processEvents();
        return d;
    }
    // The posting of the insured patient's (50.00 in his account) regular items.
    int post()
    {
        db::StoredProc p(conn(), QStringLiteral("SP_BQ_JZXMGZ_BR"));
        p.setParam(QStringLiteral("PZYID00"), chargetest::kInsured);
        p.setParam(QStringLiteral("PBQH000"), chargetest::kWard);
        p.setParam(QStringLiteral("PCZY000"), chargetest::kNurse);
        p.setParam(QStringLiteral("PCLBZ00"), QString());
        p.setParam(QStringLiteral("PXMLB00"), QStringLiteral("0"));
        p.setParam(QStringLiteral("PGZRQ00"), conn().serverNow().date());
        p.execProc();
        return int(p.paramNumber(QStringLiteral("PRETURN")));
    }
    // A look-up result row for oxygen; the tests read its first value as the shown name and its
    // last, 2011, as the charge item id stored in BQ_YXQFXM.
    static const QStringList &oxygen()
    {
        static const QStringList v{QStringLiteral("吸氧费"), QStringLiteral("0401"), QStringLiteral("XYF"),
                                   QStringLiteral("KRX"), QStringLiteral("3"), QStringLiteral("2011")};
        return v;
    }
};

// Oxygen at 60.00 is refused against 50.00 until item 2011 is added through the dialog; after that
// it posts, and the balance ends at 50 - 60 = -10.
TEST_P(ArrearsItems, AnItemOfTheListPostsWithTooLittleMoneyAndOneNotInItDoesNot)
{
    // Twenty hours of oxygen (60.00) against 50.00 in the account.
    const QString today = chargetest::ymd(conn().serverNow().date());
    chargetest::addItem(conn(), chargetest::kInsured, chargetest::kOxygen, QStringLiteral("1"), today, {}, {}, 20);
    EXPECT_EQ(post(), -2);
    EXPECT_EQ(selectValue(conn(), QStringLiteral("SELECT COUNT(*) FROM ZY_FYMX00")).toInt(), 0);

    auto d = open();
    EXPECT_EQ(d->Items()->rowCount(), 0);
    d->TBtnAdd->click();
    EXPECT_EQ(d->EditState(), QStringLiteral("ADD"));
    d->DBGridEhSfxm->setFocus();
    // A letter key in the grid opens the item editor and carries the letter into it.
    QTest::keyClick(d->DBGridEhSfxm, Qt::Key_X);
    EXPECT_EQ(d->InpEdtSfxm->text(), QStringLiteral("x"));
    pick(d->InpEdtSfxm, oxygen());
    d->TBtnSave->click();
    EXPECT_EQ(d->EditState(), QStringLiteral("SAVE"));
    EXPECT_EQ(rows(conn(), QStringLiteral("SELECT SFXMID FROM BQ_YXQFXM")), QStringList{QStringLiteral("2011")});
    ASSERT_EQ(d->Items()->rowCount(), 1);
    EXPECT_EQ(d->Items()->text(0, QStringLiteral("XMMC00")), QStringLiteral("吸氧费"));

    EXPECT_EQ(post(), 0);
    EXPECT_EQ(rows(conn(), QStringLiteral("SELECT XMBH00, HJJE00 FROM ZY_FYMX00")), QStringList{QStringLiteral("2011|60")});
    EXPECT_EQ(selectValue(conn(), QStringLiteral("SELECT ZYE000 FROM ZY_BRZHXX WHERE ZYID00 = 2")).toDouble(), -10.0);
}

// Capitals typed with Shift start the item look-up as small letters do,
// and the whole code reaches its pop-up.
TEST_P(ArrearsItems, AnItemCodeTypedInCapitalsOpensTheLookUp)
{
    // The window must be active because typeText sends real key events. The pop-up's text is
    // compared in lower case, so the check only shows that the code got through.
    auto d = open();
    d->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(d.get()));
    d->TBtnAdd->click();
    d->DBGridEhSfxm->setFocus();
    testsupport::typeText(QStringLiteral("XYF"));
    TfrmdisplayinputBDE *popup = d->InpEdtSfxm->popup();
    ASSERT_TRUE(testsupport::waitUntil([popup] { return popup->isVisible(); }));
    EXPECT_EQ(popup->EditInput->text().toLower(), QStringLiteral("xyf"));
}

// Adding 2011 a second time is refused with the dialog's own message and leaves the dialog in ADD.
TEST_P(ArrearsItems, ARepeatedItemAndALookUpLeftWithoutAChoiceAreRefusedInTheDialogsWords)
{
    db::execSql(conn(), QStringLiteral("INSERT INTO BQ_YXQFXM (SFXMID) VALUES (2011)"));
    conn().commit();
    auto d = open();
    ASSERT_EQ(d->Items()->rowCount(), 1);
    d->TBtnAdd->click();
    d->DBGridEhSfxm->setFocus();
    d->ShowPicker(QStringLiteral("x"));
    pick(d->InpEdtSfxm, oxygen());
    d->TBtnSave->click();
    ASSERT_EQ(recorder->dialogs.size(), 1u);
    EXPECT_EQ(recorder->dialogs.back().message, QStringLiteral("收费项目不能重复！"));
    EXPECT_EQ(d->EditState(), QStringLiteral("ADD"));

    // A new row whose look-up was opened and left without a choice: no item.
    d->TBtnCancel->click();
    d->TBtnAdd->click();
    d->DBGridEhSfxm->setFocus();
    cell(d->DBGridEhSfxm, 1, QStringLiteral("XMMC00"));
    // The picker is opened with no text and left without a choice, so the new row has no item.
    d->ShowPicker(QString());
    emit d->InpEdtSfxm->exited();
    d->TBtnSave->click();
    ASSERT_EQ(recorder->dialogs.size(), 2u);
    EXPECT_EQ(recorder->dialogs.back().message, QStringLiteral("收费项目不能为空！"));
    EXPECT_EQ(d->EditState(), QStringLiteral("ADD"));

    // Enter appends a row; a row left untouched goes without a word.
    d->TBtnCancel->click();
    d->TBtnEdit->click();
    d->DBGridEhSfxm->setFocus();
    cell(d->DBGridEhSfxm, 0, QStringLiteral("XMMC00"));
    // Return on the last row appends an empty row. The save drops it without a message: the dialog
    // count stays 2 and one row remains.
    QTest::keyClick(d->DBGridEhSfxm, Qt::Key_Return);
    ASSERT_EQ(d->Items()->rowCount(), 2);
    d->TBtnSave->click();
    EXPECT_EQ(recorder->dialogs.size(), 2u);
    EXPECT_EQ(d->EditState(), QStringLiteral("SAVE"));
    EXPECT_EQ(d->Items()->rowCount(), 1);

    // The answer is set before Delete is clicked, because delete asks for confirmation first.
    recorder->answer(QMessageBox::Yes);
    d->DBGridEhSfxm->setCurrentSourceRow(0);
    d->TBtnDelete->click();
    EXPECT_EQ(recorder->boxes.back().text, QStringLiteral("删除成功!"));
    EXPECT_EQ(selectValue(conn(), QStringLiteral("SELECT COUNT(*) FROM BQ_YXQFXM")).toInt(), 0);
}

WARD_DB_TEST_SUITE(ArrearsItems);

// ---- Extra-item rules ------------------------------------------------------------------------------

TEST(ExtraItemCounts, EachMethodCountsByTheDrugsOfTheGroupTheTimesADayAndTheDays)
{
    // Three drugs in the group, given twice a day for two days, multiplier 1.
    const struct Case {
        const char *method;
        double perTime, total;
    } cases[] = {{"0", 1, 4}, {"1", 3, 12}, {"2", 2, 8}, {"3", 2, 8}, {"4", 1, 4},
                 {"5", 2, 8}, {"A", 1, 2}, {"B", 3, 10}, {"C", 1, 2}, {"?", 1, 4}};
    for (const Case &c : cases) {
        // Arguments: method, multiplier 1, three drugs, twice a day, two days. For example, method
        // "1" charges per drug (3 each time, 3 × 2 × 2 = 12), "2" charges N-1 (2 each time, 8 in
        // all), and the unknown "?" counts like "0" (1 each time, 4 in all).
        const db::ExtraItemCounts n = db::extraItemCounts(QLatin1String(c.method), 1, 3, 2, 2);
        EXPECT_DOUBLE_EQ(n.perTime, c.perTime) << c.method;
        EXPECT_DOUBLE_EQ(n.total, c.total) << c.method;
    }
    // The multiplier scales both; a lone drug gives no N-1 charge.
    EXPECT_DOUBLE_EQ(db::extraItemCounts(QStringLiteral("1"), 2, 3, 1, 1).total, 6);
    // Method "2" with a single drug charges N-1 = 0.
    EXPECT_DOUBLE_EQ(db::extraItemCounts(QStringLiteral("2"), 1, 1, 1, 1).total, 0);
}

class ExtraItemRules : public shelltest::ShellTest {
protected:
    // Seeds a ward 201, department 101, doctor 11, nurse 12 and one stay (1, patient 501). Item
    // 2015 is given a long note so that the shortening of the saved note can be checked.
    void SetUp() override
    {
        ShellTest::SetUp();
        if (IsSkipped())
            return;
        db::Connection &c = conn();
        db::demo::fillDemoDictionaries(c);
        db::execSql(c, QStringLiteral("INSERT INTO BM_BMBM00 (BMBH00, BMMC00, BMXZ00) VALUES (201, '内科病区', '9'), "
                                      "(101, '内科', '0')"));
        db::execSql(c, QStringLiteral("INSERT INTO BM_YGBM00 (YGBH00, XKH000, ZWXM00, CZBZ00) VALUES "
                                      "(11, 'YS01', '王医生', '1'), (12, 'HS011', '李护士', '1')"));
        db::execSql(c, QStringLiteral("INSERT INTO ZY_BRXXB0 (ZYID00, BRID00, ZYH000, XM0000, BRZT00, DQBQ00, DQKS00, "
                                      "RYCWH0, RYRQ00) VALUES (1, 501, 'Z1', '病人甲', '20', 201, 101, '101', '20260101')"));
        db::execSql(c, QStringLiteral("UPDATE BM_YYSFXM SET BZ0000 = '每次输液收取一次' WHERE SFXMID = 2015"));
        c.commit();
        seedModules();
        userWithRights(12, QStringLiteral("77"), {QStringLiteral("BQ_S_FJXMGZDY")});
        RegisterChargingScreens();
        showMain(QStringLiteral("12"));
        recorder->boxes.clear();
        recorder->dialogs.clear();
        CurrentWardId = QStringLiteral("201");
    }
    std::unique_ptr<TfrmBQ_Fjxmgzdy> open()
    {
        auto d = std::make_unique<TfrmBQ_Fjxmgzdy>();
        d->show();
        QApplication::processEvents();
        return d;
    }
    // A new rule: the drip usage brings the infusion fee, by `method`.
    void addDripRule(TfrmBQ_Fjxmgzdy &d, const QString &method)
    {
        d.TBtnAdd->click();
        const int row = d.Rules()->rowCount() - 1;
        d.DBGridEhDcxmgz->setFocus();
        cell(d.DBGridEhDcxmgz, row, QStringLiteral("LYXMMC"));
        QTest::keyClick(d.DBGridEhDcxmgz, Qt::Key_J);
        ASSERT_TRUE(d.InpEdtYpyf->isVisible());
        pick(d.InpEdtYpyf, {QStringLiteral("静脉滴注"), QStringLiteral("2"), QStringLiteral("JMDZ"), QStringLiteral("GEII")});
        cell(d.DBGridEhDcxmgz, row, QStringLiteral("DCXMMC"));
        QTest::keyClick(d.DBGridEhDcxmgz, Qt::Key_J);
        ASSERT_TRUE(d.InpEdtSfxm->isVisible());
        pick(d.InpEdtSfxm, {QStringLiteral("静脉输液"), QStringLiteral("0405"), QStringLiteral("JMSY"), QStringLiteral("GELI"),
                            QStringLiteral("6"), QStringLiteral("120400002"), QStringLiteral("每次输液收取一次"),
                            QStringLiteral("2015")});
        d.Rules()->setValue(row, QStringLiteral("CJFS00"), method);
    }
    // Saves a drip order for stay 1 with frequency 2 and usage "2", and takes the order id from
    // P_YZID00. Two drug lines are then added (saline 100 and drug 1007 at 0.5), SP_BQ_YPFJFY
    // writes the order's extra fees, and everything is committed.
    qint64 newDrip()
    {
        const QString today = conn().serverNow().date().toString(QStringLiteral("yyyyMMdd"));
        db::StoredProc g(conn(), QStringLiteral("SP_BQ_YPYZ00"));
        for (const auto &p : std::initializer_list<std::pair<const char *, QVariant>>{
                 {"P_MODE00", 0}, {"P_ZYID00", 1}, {"P_YPLBBH", "0"}, {"P_DMBZ00", "0"}, {"P_CLBZ00", "0"},
                 {"P_PXSJ00", "08:30:00"}, {"P_KZYS00", 11}, {"P_LRRXM0", "李护士"}, {"P_QYRQ00", today},
                 {"P_QYSJ00", "08:30:00"}, {"P_ZQS000", 1}, {"P_ZQCYTS", 1}, {"P_JYCS00", 0}, {"P_PCID00", 2},
                 {"P_YFID00", "2"}, {"P_YYZF00", ""}, {"P_BZID00", 0}, {"P_BZ0000", ""}})
            g.setParam(QLatin1String(p.first), p.second);
        g.execProc();
        const qint64 id = qint64(g.paramNumber(QStringLiteral("P_YZID00")));
        for (const auto &[drug, dose] : {std::pair{db::demo::dict::kSaline, 100.0}, std::pair{1007, 0.5}}) {
            db::StoredProc l(conn(), QStringLiteral("SP_BQ_YPYZMX"));
            for (const auto &p : std::initializer_list<std::pair<const char *, QVariant>>{
                     {"P_MODE00", 0}, {"P_YZID00", id}, {"P_YPNM00", drug}, {"P_YPMC00", ""}, {"P_SFDZGG", "0"},
                     {"P_PSID00", ""}, {"P_MCSL00", dose}, {"P_LYL000", 0}, {"P_XMYFMC", ""}, {"P_TQFS00", "1"},
                     {"P_YZCLLB", "正常"}, {"P_BZ0000", ""}})
                l.setParam(QLatin1String(p.first), p.second);
            l.execProc();
        }
        db::StoredProc f(conn(), QStringLiteral("SP_BQ_YPFJFY"));
        f.setParam(QStringLiteral("P_YZID00"), id);
        f.setParam(QStringLiteral("P_CZY000"), 12);
        f.execProc();
        conn().commit();
        return id;
    }
};

// A new rule defaults to ward charging (checked, saved as Y), and its note is cut to the five
// characters "每次输液收".
TEST_P(ExtraItemRules, ANewRuleIsWardChargedByDefaultKeepsTenBytesOfTheNoteAndBringsItsFeeToASavedOrder)
{
    auto d = open();
    EXPECT_EQ(d->EditState(), QStringLiteral("CANCEL"));
    addDripRule(*d, QStringLiteral("1"));
    CheckedRowSet *r = d->Rules();
    EXPECT_EQ(r->text(0, QStringLiteral("LYXMID")), QStringLiteral("2"));
    EXPECT_EQ(r->data(r->index(0, r->columnOfField(QStringLiteral("BQSFBZ"))), Qt::CheckStateRole).toInt(),
              int(Qt::Checked));
    EXPECT_EQ(r->text(0, QStringLiteral("BZ0000")), QStringLiteral("每次输液收"));
    d->TBtnSave->click();
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
    EXPECT_EQ(d->EditState(), QStringLiteral("SAVE"));
    EXPECT_EQ(rows(conn(), QStringLiteral("SELECT CSLY00, LYXMID, DCXMID, XMLB00, CJFS00, SL0000, BQSFBZ, BZ0000 "
                                          "FROM BQ_DCXMGZ")),
              QStringList{QStringLiteral("0|2|2015|0|1|1|Y|每次输液收")});
    ASSERT_EQ(r->rowCount(), 1);
    EXPECT_EQ(r->text(0, QStringLiteral("LYXMMC")), QStringLiteral("静脉滴注"));
    EXPECT_EQ(r->text(0, QStringLiteral("DCXMMC")), QStringLiteral("静脉输液"));

    // A drip of two drugs brings the infusion fee twice each time (N times a group).
    const qint64 drip = newDrip();
    const double times = selectValue(conn(), QStringLiteral("SELECT ZQCS00 FROM BM_PC0000 WHERE PCID00 = 2")).toDouble();
    EXPECT_EQ(rows(conn(), QStringLiteral("SELECT CSLY00, SFXMID, CS0000, ZCS000, BQSFBZ, ZDBZ00 FROM BQ_FJZXXM "
                                          "WHERE YZID00 = :id"),
                   {{QStringLiteral("id"), drip}}),
              QStringList{QStringLiteral("0|2015|2|%1|Y|Y").arg(2 * std::max(times, 1.0))});
}

// Covers the save checks of the rule dialog: an empty method, a cause item emptied by switching
// the cause, and an item emptied on a saved rule. Then 刷新 with pending changes asks before
// reloading.
TEST_P(ExtraItemRules, TheChecksStopTheSaveAndARuleEmptiedByACauseSwitchIsNotDeletedSilently)
{
    auto d = open();
    addDripRule(*d, QString());
    d->TBtnSave->click();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("采集方式必须填写！")});
    // A failed check also moves the current cell to the offending column.
    EXPECT_EQ(d->DBGridEhDcxmgz->currentIndex().column(), d->DBGridEhDcxmgz->columnByField(QStringLiteral("CJFS00")));
    d->Rules()->setValue(0, QStringLiteral("CJFS00"), QStringLiteral("A"));
    // The cause switched to 皮试 empties the cause item; the next key opens the skin-test look-up.
    d->Rules()->setValue(0, QStringLiteral("CSLY00"), QStringLiteral("1"));
    EXPECT_TRUE(d->Rules()->text(0, QStringLiteral("LYXMMC")).isEmpty());
    EXPECT_TRUE(d->Rules()->value(0, QStringLiteral("LYXMID")).isNull());
    // The recorded boxes are cleared so that the next check sees only this save's message.
    recorder->boxes.clear();
    d->TBtnSave->click();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("起因项目名称必须填写！")});
    cell(d->DBGridEhDcxmgz, 0, QStringLiteral("LYXMMC"));
    // With cause "1", a key in the cause column opens the skin-test look-up (InpEdtps), which
    // starts empty.
    QTest::keyClick(d->DBGridEhDcxmgz, Qt::Key_Space);
    ASSERT_TRUE(d->InpEdtps->isVisible());
    EXPECT_EQ(d->InpEdtps->text(), QString());
    emit d->InpEdtps->exited();
    d->Rules()->setValue(0, QStringLiteral("CSLY00"), QStringLiteral("0"));
    cell(d->DBGridEhDcxmgz, 0, QStringLiteral("LYXMMC"));
    d->ShowPicker(QStringLiteral("j"));
    pick(d->InpEdtYpyf, {QStringLiteral("静脉滴注"), QStringLiteral("2"), QStringLiteral("JMDZ"), QStringLiteral("GEII")});
    recorder->boxes.clear();
    d->TBtnSave->click();
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();

    // The saved rule's item emptied: the save names the row and deletes nothing.
    d->TBtnEdit->click();
    // Emptying the item of an already saved rule is refused with a message naming row 1. The
    // dialog stays in EDIT and the stored rule is not deleted.
    d->Rules()->setValue(0, QStringLiteral("DCXMMC"), QVariant());
    d->TBtnSave->click();
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().first().startsWith(QStringLiteral("第1行"))) << messages().first().toStdString();
    EXPECT_EQ(d->EditState(), QStringLiteral("EDIT"));
    EXPECT_EQ(selectValue(conn(), QStringLiteral("SELECT COUNT(*) FROM BQ_DCXMGZ")).toInt(), 1);

    // 刷新 with the change pending asks first; No keeps it, Yes reads the rules again.
    recorder->answer(QMessageBox::No);
    d->TBtnRefresh->click();
    EXPECT_TRUE(d->Rules()->hasChanges());
    recorder->answer(QMessageBox::Yes);
    d->TBtnRefresh->click();
    EXPECT_FALSE(d->Rules()->hasChanges());
    EXPECT_EQ(d->Rules()->text(0, QStringLiteral("DCXMMC")), QStringLiteral("静脉输液"));
}

// A second rule with the same cause and item is refused even though its method differs. The dialog
// stays in ADD until it is cancelled.
TEST_P(ExtraItemRules, ARepeatedRuleIsRefusedInTheDialogsWordsAndDeleteAsksFirst)
{
    auto d = open();
    addDripRule(*d, QStringLiteral("0"));
    d->TBtnSave->click();
    addDripRule(*d, QStringLiteral("A"));
    d->TBtnSave->click();
    ASSERT_EQ(recorder->dialogs.size(), 1u);
    EXPECT_EQ(recorder->dialogs.back().message, QStringLiteral("同一个起因项目的附加项目不能重复！"));
    EXPECT_EQ(d->EditState(), QStringLiteral("ADD"));
    d->TBtnCancel->click();
    recorder->answer(QMessageBox::Yes);
    d->DBGridEhDcxmgz->setCurrentSourceRow(0);
    d->TBtnDelete->click();
    EXPECT_EQ(recorder->boxes.back().text, QStringLiteral("删除成功!"));
    EXPECT_EQ(selectValue(conn(), QStringLiteral("SELECT COUNT(*) FROM BQ_DCXMGZ")).toInt(), 0);
}

WARD_DB_TEST_SUITE(ExtraItemRules);

} // namespace
