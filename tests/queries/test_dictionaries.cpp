// The ward's dictionaries: frequencies with their administration times,
// specimens, common diseases and treatment-item combinations, driven by
// objectName on both back ends.
#include "queries/QueryFixture.h"

#include "components/TExpandComboBox.h"
#include "components/TInputEditBDE.h"
#include "database/StoredProc.h"
#include "orders/OrderLookups.h"
#include "queries/FrequencyRules.h"
#include "queries/UnitBQ_Bbzdwh.h"
#include "queries/UnitBQ_KSCYJBWH.h"
#include "queries/UnitBQ_PCWH.h"
#include "queries/UnitBQ_Pccx.h"
#include "queries/UnitBQ_YSCYJBWH.h"
#include "queries/UnitBQ_Zlxmzh.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

namespace dictionaries_tests {

using namespace querytest;
using namespace ward;
using db::execSql;

namespace {

// These checks need no database: the cycle length in hours, the day-ordinal texts, and the field
// checkFrequency blames.
TEST(FrequencyRules, CycleHoursDayOrdinalsAndChecks)
{
    // The result is the length times the unit's hours: 3 天 gives 72, 2 周 gives 2 × 168 = 336, and
    // 8 小时 gives 8. 月 has no hours, so the optional stays empty.
    EXPECT_EQ(cycleHours(3, QStringLiteral("天")), 72);
    EXPECT_EQ(cycleHours(2, QStringLiteral("周")), 336);
    EXPECT_EQ(cycleHours(8, QStringLiteral("小时")), 8);
    EXPECT_FALSE(cycleHours(8, QStringLiteral("月")).has_value());

    const QStringList weeks = dayOrdinalTexts(QStringLiteral("周"), 2);
    // Two weeks of seven days give 14 texts, running from Sunday of week 1 to Saturday of week 2.
    ASSERT_EQ(weeks.size(), 14);
    EXPECT_EQ(weeks.first(), QStringLiteral("第1周星期日"));
    EXPECT_EQ(weeks.last(), QStringLiteral("第2周星期六"));
    // An hourly cycle gets the single text 第一天, whatever its length.
    EXPECT_EQ(dayOrdinalTexts(QStringLiteral("小时"), 8), QStringList{QStringLiteral("第一天")});
    EXPECT_EQ(dayOrdinalTexts(QStringLiteral("天"), 3),
              (QStringList{QStringLiteral("第1天"), QStringLiteral("第2天"), QStringLiteral("第3天")}));
    // Five weeks would be 35 days, but the list stops at kMaxDayOrdinal.
    EXPECT_EQ(dayOrdinalTexts(QStringLiteral("周"), 5).size(), kMaxDayOrdinal); // the stored ordinals end at 30

    // Each row differs from a valid frequency in one value. field names the field checkFrequency
    // should blame, and empty means accepted. 99 and 999 are the largest accepted length and
    // count, while 100 and 1000 are refused.
    const struct Case {
        const char *name, *length, *unit, *times, *valid, *field;
    } cases[] = {
        {"每日一次", "99", "天", "999", "Y", ""},
        {"每日一次", "100", "天", "1", "Y", "ZQCD00"},
        {"每日一次", "1", "天", "1000", "Y", "ZQCS00"},
        {"", "1", "天", "1", "Y", "PCMC00"},
        {"每日一次", "", "天", "1", "Y", "ZQCD00"},
        {"每日一次", "1", "", "1", "Y", "ZQDW00"},
        {"每日一次", "1", "天", "", "Y", "ZQCS00"},
        {"每日一次", "1", "天", "1", "", "YXBZ00"},
    };
    for (const Case &c : cases) {
        // The name and unit hold Chinese text, so they are read as UTF-8. The numeric texts are
        // Latin-1.
        const FrequencyFault f = checkFrequency(QString::fromUtf8(c.name), QLatin1String(c.length), QString::fromUtf8(c.unit),
                                                QLatin1String(c.times), QLatin1String(c.valid));
        // The length and count are printed with a failure because they differ between the rows.
        EXPECT_EQ(f.field, QLatin1String(c.field)) << c.length << " " << c.times;
    }
}

// The fixture stores two frequencies. TID is 1 天 with 3 times and HSZQCD 24 (1 × 24), and keeps
// two times, rows 11 and 12. Q8H is 8 小时 with 1 time and HSZQCD 8.
class DictionaryScreens : public QueryScreenTest {
protected:
    void SetUp() override
    {
        QueryScreenTest::SetUp();
        if (IsSkipped())
            return;
        // Both frequencies go into one multi-row INSERT, and the commit below makes them visible
        // to other connections.
        execSql(conn(), QStringLiteral("INSERT INTO BM_PC0000 (PCID00, PCMC00, PYSM00, WBSM00, ZQCD00, ZQDW00, ZQCS00, "
                                       "YXBZ00, HSZQCD) VALUES (1, 'TID', 'TID', 'TID', 1, '天', 3, 'Y', 24), "
                                       "(2, 'Q8H', 'Q8H', 'Q8H', 8, '小时', 1, 'Y', 8)"));
        execSql(conn(), QStringLiteral("INSERT INTO BM_YZPCMX (ID0000, PCID00, RQXS00, SJXS00) VALUES "
                                       "(11, 1, 1, 8), (12, 1, 1, 12)"));
        conn().commit();
    }
    template <class Dialog>
    Dialog &show()
    {
        // Any dialog left from an earlier call is destroyed before the new one is made.
        dialog.reset(new Dialog);
        dialog->show();
        // Processing events after show lets the screen finish what it does when shown before the
        // test inspects its queries.
        QApplication::processEvents();
        // The cast holds because the object was just created as Dialog.
        return static_cast<Dialog &>(*dialog);
    }
    void TearDown() override
    {
        // The dialog is destroyed before the base TearDown runs, while everything the base set up
        // still exists.
        dialog.reset();
        QueryScreenTest::TearDown();
    }
    std::unique_ptr<QDialog> dialog;
};

TEST_P(DictionaryScreens, AFrequencySavedHereIsOfferedAtOrderEntry)
{
    auto &s = show<TfrmBQ_PCWH>();
    // Both stored frequencies are listed. TID, the first, is current, so its two times are loaded.
    ASSERT_EQ(s.QueryPCWH().rowCount(), 2);
    EXPECT_EQ(s.QueryPCMXWH().rowCount(), 2); // TID's times follow the cursor
    s.ToolButtonAdd->click();
    // FrequencyMode is 1 while a frequency is being added and 0 when the screen is browsing.
    EXPECT_EQ(s.FrequencyMode(), 1);
    // While a frequency is added, the times are closed and their buttons off.
    EXPECT_FALSE(s.QueryPCMXWH().isOpen());
    // Each of the five times buttons is off while the frequency is being added.
    for (QToolButton *b : {s.ToolButtonAdd2, s.ToolButtonDelete2, s.ToolButtonUpdate2, s.ToolButtonSave2, s.ToolButtonCancel2})
        EXPECT_FALSE(b->isEnabled());
    EXPECT_FALSE(s.ToolButtonUpdate->isEnabled());
    EXPECT_TRUE(s.ToolButtonSave->isEnabled());

    // The added row is the last one in the query.
    const int row = s.QueryPCWH().rowCount() - 1;
    type(s.DBGridEhPCWH, s.QueryPCWH(), row, QStringLiteral("PCMC00"), QStringLiteral("QOD"));
    // The search codes come from the shared pinyin/wubi procedure.
    db::StoredProc codes(conn(), QStringLiteral("SP_YK_GETPYWB"));
    // The same procedure is run for QOD here, so the pinyin code the screen filled in can be
    // compared with its trimmed P_PY output.
    codes.setParam(QStringLiteral("P_HZ"), QStringLiteral("QOD"));
    codes.execProc();
    EXPECT_EQ(s.QueryPCWH().text(row, QStringLiteral("PYSM00")), codes.paramText(QStringLiteral("P_PY")).trimmed());
    type(s.DBGridEhPCWH, s.QueryPCWH(), row, QStringLiteral("ZQDW00"), QStringLiteral("周"));
    type(s.DBGridEhPCWH, s.QueryPCWH(), row, QStringLiteral("ZQCS00"), QStringLiteral("999"));
    type(s.DBGridEhPCWH, s.QueryPCWH(), row, QStringLiteral("YXBZ00"), QStringLiteral("有效"));
    // Each case types an over-limit value and saves. It expects the single message for that field
    // and the cursor moved to it, then types the previous value back.
    const struct Case {
        const char *field, *value, *text;
    } cases[] = {
        {"ZQCD00", "100", "周期长度必须小于100，请重新输入！"},
        {"ZQCS00", "1000", "周期总次数必须小于1000，请重新输入！"},
    };
    // A valid length of 99 comes first. The ZQCS00 case is then refused for its count alone, and
    // the ZQCD00 case has 99 to restore.
    type(s.DBGridEhPCWH, s.QueryPCWH(), row, QStringLiteral("ZQCD00"), QStringLiteral("99"));
    for (const Case &c : cases) {
        clearMessages();
        const QString before = s.QueryPCWH().text(row, QLatin1String(c.field));
        type(s.DBGridEhPCWH, s.QueryPCWH(), row, QLatin1String(c.field), QLatin1String(c.value));
        s.ToolButtonSaveClick();
        EXPECT_EQ(messages(), QStringList{QString::fromUtf8(c.text)});
        // A refused save moves the grid's current column to the field it blamed.
        EXPECT_EQ(s.QueryPCWH().fieldOfColumn(s.DBGridEhPCWH->currentIndex().column()), QLatin1String(c.field));
        type(s.DBGridEhPCWH, s.QueryPCWH(), row, QLatin1String(c.field), before);
    }
    clearMessages();
    // Two weeks is within the limits, so the save below goes through without a message.
    type(s.DBGridEhPCWH, s.QueryPCWH(), row, QStringLiteral("ZQCD00"), QStringLiteral("2"));
    s.ToolButtonSave->click();
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
    // A successful save returns the screen to mode 0.
    EXPECT_EQ(s.FrequencyMode(), 0);
    const qint64 id = db::selectValue(conn(), QStringLiteral("SELECT PCID00 FROM BM_PC0000 WHERE PCMC00 = 'QOD'")).toLongLong();
    // HSZQCD is stored as the cycle in hours: 2 周 gives 2 × 168 = 336, the same as cycleHours(2,
    // 周).
    EXPECT_EQ(db::selectValue(conn(), QStringLiteral("SELECT HSZQCD FROM BM_PC0000 WHERE PCID00 = :i"),
                              {{QStringLiteral("i"), id}})
                  .toDouble(),
              336);

    // The order entry's frequency look-up finds it.
    std::unique_ptr<TInputEditBDE> lookup(MakeFrequencyLookup(nullptr, "IEditPC"));
    // The look-up searches by the code field and accepts an exact code typed with Enter.
    lookup->setInputFieldIndex(svBM);
    lookup->setEnterBh(true);
    ASSERT_TRUE(lookup->LookupExact(QStringLiteral("QOD")));
    // The look-up's third result value is the frequency's PCID00.
    EXPECT_EQ(lookup->ResultValues.value(2).toLongLong(), id);
}

TEST_P(DictionaryScreens, TimesAreLimitedToTheCycleCountAndRefusedForHours)
{
    auto &s = show<TfrmBQ_PCWH>();
    // Source row 0 is TID, with a count of 3 and two stored times.
    s.DBGridEhPCWH->setCurrentSourceRow(0); // TID: three a day, two times kept
    ASSERT_EQ(s.QueryPCMXWH().rowCount(), 2);
    s.ToolButtonAdd2->click();
    // Adding a time puts the times side into mode 1 and turns off Add for frequencies.
    EXPECT_EQ(s.TimesMode(), 1);
    EXPECT_FALSE(s.ToolButtonAdd->isEnabled());
    int row = s.QueryPCMXWH().rowCount() - 1;
    type(s.DBGridEhPCMXWH, s.QueryPCMXWH(), row, QStringLiteral("RQXS00"), QStringLiteral("第1天"));
    s.ToolButtonSave2->click();
    // A day without a time is refused, and the row stays for the time to be filled.
    EXPECT_EQ(messages(), QStringList{QStringLiteral("时间系数不能为空，请重新输入！")});
    clearMessages();
    type(s.DBGridEhPCMXWH, s.QueryPCMXWH(), row, QStringLiteral("SJXS00"), QStringLiteral("18点"));
    // A second new time is added before saving, which would make four times for a count of three.
    s.ToolButtonAdd2->click(); // a fourth time for a frequency of three
    row = s.QueryPCMXWH().rowCount() - 1;
    type(s.DBGridEhPCMXWH, s.QueryPCMXWH(), row, QStringLiteral("RQXS00"), QStringLiteral("第1天"));
    type(s.DBGridEhPCMXWH, s.QueryPCMXWH(), row, QStringLiteral("SJXS00"), QStringLiteral("22点"));
    s.ToolButtonSave2->click();
    // The save is refused because four times exceed ZQCS00 3. Nothing is written, so the table
    // still holds the original two.
    EXPECT_EQ(messages(), QStringList{QStringLiteral("频次明细表记录不能超过频次表中的周期总次数")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BM_YZPCMX WHERE PCID00 = 1")), 2);
    clearMessages();
    // In times mode, delete drops only the unsaved last row. The save then writes the third time,
    // 18, for three in all.
    s.ToolButtonDelete2->click(); // the unsaved fourth row only
    s.ToolButtonSave2->click();
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BM_YZPCMX WHERE PCID00 = 1 AND SJXS00 = 18")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BM_YZPCMX WHERE PCID00 = 1")), 3);

    // A frequency counted in hours keeps no times.
    s.DBGridEhPCWH->setCurrentSourceRow(1);
    // Q8H, source row 1, has the unit 小时.
    s.ToolButtonAdd2->click();
    row = s.QueryPCMXWH().rowCount() - 1;
    type(s.DBGridEhPCMXWH, s.QueryPCMXWH(), row, QStringLiteral("RQXS00"), QStringLiteral("第一天"));
    type(s.DBGridEhPCMXWH, s.QueryPCMXWH(), row, QStringLiteral("SJXS00"), QStringLiteral("8点"));
    s.ToolButtonSave2->click();
    // An hourly frequency refuses any day or time, so nothing is written for PCID00 2.
    EXPECT_EQ(messages(), QStringList{QStringLiteral("周期单位为小时，不能有时间序数和日期序数")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BM_YZPCMX WHERE PCID00 = 2")), 0);
}

TEST_P(DictionaryScreens, AFailedTimeDeleteIsShownAndTheRowStays)
{
    auto &s = show<TfrmBQ_PCWH>();
    s.DBGridEhPCWH->setCurrentSourceRow(0);
    ASSERT_EQ(s.QueryPCMXWH().rowCount(), 2);
    // Row 0 of the times is ID0000 11, the one the second connection deletes below.
    s.DBGridEhPCMXWH->setCurrentSourceRow(0);
    // Another workstation removed it meanwhile.
    auto other = database().connect(QStringLiteral("second"));
    execSql(*other, QStringLiteral("DELETE FROM BM_YZPCMX WHERE ID0000 = 11"));
    // The delete is committed on its own connection, so the screen's delete of row 11 finds
    // nothing.
    other->commit();
    s.ToolButtonDelete2->click();
    ASSERT_EQ(recorder->dialogs.size(), 1u);
    EXPECT_EQ(recorder->dialogs[0].message, QStringLiteral("删除出错!"));
    EXPECT_EQ(s.QueryPCMXWH().rowCount(), 2);
    // After the error dialog, the row stays in the grid and the times side returns to mode 0.
    EXPECT_EQ(s.TimesMode(), 0);
    // A delete that succeeds goes at once, without a question.
    clearMessages();
    s.DBGridEhPCMXWH->setCurrentSourceRow(1);
    s.ToolButtonDelete2->click();
    EXPECT_TRUE(messages().isEmpty());
    // The whole table is empty: row 11 went on the other connection and row 12 here, with no
    // question asked.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BM_YZPCMX")), 0);
}

// A frequency that anything in force names stays, and the refusal says
// what names it; once nothing does, it goes together with its times (the
// extraction would otherwise count one administration a day for it).
TEST_P(DictionaryScreens, AFrequencyInForceIsKeptAndADeletedOneTakesItsTimes)
{
    // Orders and prescriptions of TID: each stopped or done already.
    execSql(conn(), QStringLiteral("INSERT INTO BQ_YPYZ00 (YZID00, ZYID00, YPLBBH, CLBZ00, YZZT00, KZYS00, LRRQ00, "
                                   "LRSJ00, QYRQ00, QYSJ00, PCID00, PCMC00) VALUES (801, 9001, '0', '0', '3', 21, "
                                   "'20261201', '08:00:00', '20261201', '08:00:00', 1, 'TID')"));
    // The non-drug order is in state '4' and the prescription below in '2'. The cases flip these
    // states to make each one count as in force.
    execSql(conn(), QStringLiteral("INSERT INTO BQ_YJYZ00 (YZMXID, ZYID00, CLBZ00, YZZT00, ZLXMID, ZLXMJC, KZYS00, "
                                   "LRRQ00, LRSJ00, QYRQ00, QYSJ00, PCID00, PCMC00) VALUES (802, 9001, '0', '4', 1, "
                                   "'雾化吸入', 21, '20261201', '08:00:00', '20261201', '08:00:00', 1, 'TID')"));
    execSql(conn(), QStringLiteral("INSERT INTO YF_ZYCF00 (CFLSH0, ZYID00, YPDLBH, CFZT00, SRRQ00, SRSJ00) VALUES "
                                   "('C803', 9001, '0', '2', '20261201', '08:00:00')"));
    execSql(conn(), QStringLiteral("INSERT INTO YF_ZYCFMX (CFID00, CFLSH0, YPNM00, YPZSL0, PCID00) VALUES "
                                   "(803, 'C803', 1, 1, 1)"));
    conn().commit();
    auto &s = show<TfrmBQ_PCWH>();
    // The helper selects TID, queues a Yes for the question it may ask, and presses delete.
    // processEvents lets the deletion finish.
    const auto deleteTid = [&s, this] {
        clearMessages();
        s.DBGridEhPCWH->setCurrentSourceRow(0);
        ASSERT_EQ(s.QueryPCWH().text(0, QStringLiteral("PCMC00")), QStringLiteral("TID"));
        recorder->answer(QMessageBox::Yes);
        s.ToolButtonDelete->click();
        QApplication::processEvents();
    };
    // Each case moves one record into force, expects the refusal to name TID and that record's
    // count, and then moves the record back.
    const struct Case {
        const char *inForce, *back, *says;
    } cases[] = {
        {"UPDATE BQ_YPYZ00 SET YZZT00 = '2'", "UPDATE BQ_YPYZ00 SET YZZT00 = '3'", "药品医嘱1组"},
        {"UPDATE BQ_YJYZ00 SET YZZT00 = '5'", "UPDATE BQ_YJYZ00 SET YZZT00 = '4'", "非药医嘱1条"},
        {"UPDATE YF_ZYCF00 SET CFZT00 = '1'", "UPDATE YF_ZYCF00 SET CFZT00 = '2'", "未发药的零散处方1张"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.says);
        execSql(conn(), QLatin1String(c.inForce));
        conn().commit();
        deleteTid();
        ASSERT_EQ(messages().size(), 1);
        EXPECT_TRUE(messages().at(0).contains(QStringLiteral("TID"))) << messages().at(0).toStdString();
        EXPECT_TRUE(messages().at(0).contains(QString::fromUtf8(c.says))) << messages().at(0).toStdString();
        ASSERT_EQ(recorder->boxes.size(), 1u);
        // The single box was not a question, so the refusal came before any confirmation.
        EXPECT_NE(recorder->boxes[0].kind, DialogRequest::Question) << "refused before the question";
        // The Yes queued by deleteTid was not used. Clearing it stops it from answering a later
        // question.
        recorder->answers.clear();
        // The refused delete leaves the frequency and both of its times in the database, and the
        // screen in mode 0.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BM_PC0000 WHERE PCID00 = 1")), 1);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BM_YZPCMX WHERE PCID00 = 1")), 2);
        EXPECT_EQ(s.FrequencyMode(), 0);
        execSql(conn(), QLatin1String(c.back));
        conn().commit();
    }

    // While adding: a stored frequency deleted from the pending rows is
    // written by the save, which refuses it when an order came to name it
    // meanwhile (another workstation), and keeps the changes.
    s.ToolButtonAdd->click();
    // The first delete removes the new, empty row. The second, after row 0 is selected, removes
    // TID from the pending rows only.
    recorder->answer(QMessageBox::Yes);
    s.ToolButtonDelete->click(); // the new, empty row
    s.DBGridEhPCWH->setCurrentSourceRow(0);
    recorder->answer(QMessageBox::Yes);
    s.ToolButtonDelete->click();
    // Only Q8H remains on screen; the database still holds TID until the save.
    ASSERT_EQ(s.QueryPCWH().rowCount(), 1);
    {
        // The second connection lives only inside this block, so it is closed before the save
        // below.
        auto other = database().connect(QStringLiteral("second"));
        execSql(*other, QStringLiteral("UPDATE BQ_YPYZ00 SET YZZT00 = '1'"));
        other->commit();
    }
    clearMessages();
    s.ToolButtonSave->click();
    // The save checks the pending deletion against the database again and finds the drug order the
    // other connection just put in force.
    EXPECT_TRUE(messages().join(QLatin1Char('|')).contains(QStringLiteral("药品医嘱1组")))
        << messages().join(QLatin1Char('|')).toStdString();
    // The refused save keeps the screen in add mode with its pending rows, writes nothing, and
    // leaves no transaction open.
    EXPECT_EQ(s.FrequencyMode(), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BM_PC0000 WHERE PCID00 = 1")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BM_YZPCMX WHERE PCID00 = 1")), 2);
    EXPECT_FALSE(conn().inTransaction());
    // Cancel drops the pending deletion, and the order is put back to its stopped state.
    s.ToolButtonCancel->click();
    execSql(conn(), QStringLiteral("UPDATE BQ_YPYZ00 SET YZZT00 = '3'"));
    conn().commit();

    // Nothing in force: the question, then the frequency and its times go;
    // the stopped orders keep the name they were saved with.
    deleteTid();
    ASSERT_EQ(recorder->boxes.size(), 1u);
    // With nothing in force, the one box is the question. The Yes answers it and no error dialog
    // follows.
    EXPECT_EQ(recorder->boxes[0].kind, DialogRequest::Question);
    EXPECT_TRUE(recorder->dialogs.empty()) << messages().join(QLatin1Char('|')).toStdString();
    // The frequency and both of its times are removed together, and only Q8H is left on screen.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BM_PC0000 WHERE PCID00 = 1")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BM_YZPCMX WHERE PCID00 = 1")), 0);
    EXPECT_EQ(s.QueryPCWH().rowCount(), 1);
    EXPECT_EQ(s.QueryPCWH().text(0, QStringLiteral("PCMC00")), QStringLiteral("Q8H"));
}

TEST_P(DictionaryScreens, TheCountsTakeDigitsOnlyAlsoInTheOpenEditor)
{
    auto &s = show<TfrmBQ_PCWH>();
    s.ToolButtonAdd->click();
    const int row = s.QueryPCWH().rowCount() - 1;
    // Both count fields get the same keystrokes through a real editor, not through the model.
    for (const char *field : {"ZQCD00", "ZQCS00"}) {
        const int col = s.QueryPCWH().columnOfField(QLatin1String(field));
        // The source row is mapped to its view row, because the grid may show rows in another
        // order.
        const QModelIndex at = s.DBGridEhPCWH->model()->index(s.DBGridEhPCWH->viewRowOfSource(row), col);
        s.DBGridEhPCWH->setFocus();
        s.DBGridEhPCWH->setCurrentIndex(at);
        // edit opens the delegate's editor, and processEvents lets it appear before indexWidget is
        // read.
        s.DBGridEhPCWH->edit(at);
        QApplication::processEvents();
        QWidget *editor = s.DBGridEhPCWH->indexWidget(at);
        ASSERT_NE(editor, nullptr) << field;
        // From "1x2.", only the digits 1 and 2 are kept, so a line editor shows "12".
        QTest::keyClicks(editor, QStringLiteral("1x2."));
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            EXPECT_EQ(line->text(), QStringLiteral("12")) << field;
        else
            EXPECT_NE(qobject_cast<QSpinBox *>(editor), nullptr) << field; // a spin box takes no letters either
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        // Return commits the editor, and the query's field holds "12".
        EXPECT_EQ(s.QueryPCWH().text(row, QLatin1String(field)), QStringLiteral("12")) << field;
    }
}

TEST_P(DictionaryScreens, TheFrequencyQueryFollowsTheCursor)
{
    auto &q = open<TfrmBQ_Pccx>("frmBQ_Pccx");
    ASSERT_EQ(q.Frequencies().rowCount(), 2);
    // Ordered by unit first: "天" sorts before "小时" by its code on both back ends? Find TID.
    const int tid = q.Frequencies().text(0, QStringLiteral("PCMC00")) == QLatin1String("TID") ? 0 : 1;
    q.DBGridEhPCWH->setCurrentSourceRow(tid);
    // The times follow the current frequency. TID's first time, RQXS00 1 and SJXS00 8, is shown as
    // 第一天 and 8点.
    EXPECT_EQ(q.Times().rowCount(), 2);
    EXPECT_EQ(q.Times().data(q.Times().index(0, 0)).toString(), QStringLiteral("第一天"));
    EXPECT_EQ(q.Times().data(q.Times().index(0, 1)).toString(), QStringLiteral("8点"));
    q.DBGridEhPCWH->setCurrentSourceRow(1 - tid);
    // Q8H keeps no times, so its list is empty.
    EXPECT_EQ(q.Times().rowCount(), 0);
    // The query screen has no BZ0000 column.
    EXPECT_EQ(q.Frequencies().columnOfField(QStringLiteral("BZ0000")), -1);
}

TEST_P(DictionaryScreens, SpecimensWithoutANameAreDroppedAndDeletesFollowTheMode)
{
    auto &s = show<TfrmBQ_Bbzdwh>();
    // With no rows, delete shows a message and asks nothing.
    s.BtnDelete->click();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("无记录可删除！")});
    clearMessages();
    s.BtnAdd->click();
    EXPECT_EQ(s.Mode(), QStringLiteral("ADD"));
    type(s.DBGrid1, s.QueryBbzd(), 0, QStringLiteral("BBID00"), QStringLiteral("x1"));
    // A non-numeric BBID00 is refused with a message and the field is left empty.
    EXPECT_EQ(messages(), QStringList{QStringLiteral("标本编号输入有误!")});
    EXPECT_TRUE(s.QueryBbzd().text(0, QStringLiteral("BBID00")).isEmpty());
    clearMessages();
    type(s.DBGrid1, s.QueryBbzd(), 0, QStringLiteral("BBID00"), QStringLiteral("1"));
    type(s.DBGrid1, s.QueryBbzd(), 0, QStringLiteral("BBMC00"), QStringLiteral("血液"));
    // The second new row gets a number but no name.
    s.QueryBbzd().appendRow(); // a second new row, left without its name
    type(s.DBGrid1, s.QueryBbzd(), 1, QStringLiteral("BBID00"), QStringLiteral("2"));
    s.BtnSave->click();
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(s.Mode(), QStringLiteral("BROWSE"));
    // The save writes only the named row and drops the nameless one from the grid without a
    // message.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BM_BBZD00")), 1);
    EXPECT_EQ(s.QueryBbzd().rowCount(), 1);

    // While adding, a delete only drops the unsaved row.
    s.BtnAdd->click();
    // The add's new row is source row 1, after the saved row.
    type(s.DBGrid1, s.QueryBbzd(), 1, QStringLiteral("BBID00"), QStringLiteral("3"));
    type(s.DBGrid1, s.QueryBbzd(), 1, QStringLiteral("BBMC00"), QStringLiteral("尿液"));
    recorder->answer(QMessageBox::Yes);
    s.BtnDelete->click();
    // In add mode, the delete removes only the unsaved row, and the table keeps its one saved row.
    EXPECT_EQ(s.QueryBbzd().rowCount(), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BM_BBZD00")), 1);
    s.BtnCancel->click();
    // A duplicate number: the save's own words, rows kept.
    clearMessages();
    s.BtnAdd->click();
    type(s.DBGrid1, s.QueryBbzd(), 1, QStringLiteral("BBID00"), QStringLiteral("1"));
    type(s.DBGrid1, s.QueryBbzd(), 1, QStringLiteral("BBMC00"), QStringLiteral("血清"));
    // Number 1 is already stored, so the save fails.
    s.BtnSave->click();
    ASSERT_EQ(recorder->dialogs.size(), 1u);
    EXPECT_EQ(recorder->dialogs[0].message, QStringLiteral("存盘时出错!"));
    // The failed save keeps both rows on screen for correction.
    EXPECT_EQ(s.QueryBbzd().rowCount(), 2);
    s.BtnCancel->click();
    // In browse a delete is written at once.
    s.DBGrid1->setCurrentSourceRow(0);
    // In browse mode, the answered delete removes the stored row from the table at once.
    recorder->answer(QMessageBox::Yes);
    s.BtnDelete->click();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BM_BBZD00")), 0);
}

// The fixture stores two diseases in XT_ICD900 and sets CurrentUserId to kNurse. The doctor's list
// below is kept under that user.
class DiseaseScreens : public QueryScreenTest {
protected:
    void SetUp() override
    {
        QueryScreenTest::SetUp();
        if (IsSkipped())
            return;
        execSql(conn(), QStringLiteral("INSERT INTO XT_ICD900 (ICD900, JBMC00, PYSM00, WBSM00) VALUES "
                                       "('401.9', '高血压', 'GXY', 'YTW'), ('250.0', '糖尿病', 'TNB', 'ONU')"));
        conn().commit();
        CurrentUserId = QString::number(kNurse);
    }
    // The disease a look-up leaves when the user chooses it.
    void choose(CommonDiseaseScreen &s, int row, const QString &icd)
    {
        // The helper puts the cursor on column 1 of the row and opens the look-up with "g". It
        // then fills the look-up's text and ResultValues in the order JBMC00, ICD900, PYSM00,
        // WBSM00, and emits exited as a choice would.
        s.DBGridEh1->setCurrentIndex(s.DBGridEh1->model()->index(s.DBGridEh1->viewRowOfSource(row), 1));
        s.PickDisease(QStringLiteral("g"));
        ASSERT_TRUE(s.IEditJBMC->isVisible());
        db::Query q(conn(), QStringLiteral("SELECT JBMC00, ICD900, PYSM00, WBSM00 FROM XT_ICD900 WHERE ICD900 = :i"));
        q.bind(QStringLiteral("i"), icd).exec();
        ASSERT_TRUE(q.next());
        s.IEditJBMC->setText(q.text(QStringLiteral("JBMC00")));
        s.IEditJBMC->ResultValues = {q.text(QStringLiteral("JBMC00")), q.text(QStringLiteral("ICD900")),
                                     q.text(QStringLiteral("PYSM00")), q.text(QStringLiteral("WBSM00"))};
        // exited makes the screen copy ResultValues into the current row, including ICD900.
        emit s.IEditJBMC->exited();
    }
};

TEST_P(DiseaseScreens, DepartmentAndDoctorKeepTheirOwnLists)
{
    // SFKSCY 'N' with KSBMBH 21 is another doctor's entry. It belongs to neither list opened
    // below.
    execSql(conn(), QStringLiteral("INSERT INTO XT_CYJBBM (ID0000, SFKSCY, KSBMBH, ICD900, JBBMMC, PYSM00, WBSM00) VALUES "
                                   "(1, 'N', 21, '250.0', '糖尿病', 'TNB', 'ONU')")); // another doctor's
    conn().commit();
    auto &k = open<TfrmBQ_KSCYJBWH>("frmBQ_Kscyjbwh");
    EXPECT_EQ(k.windowTitle(), QStringLiteral("科室常用疾病维护"));
    // The ward's list starts empty, because the only stored row is a doctor's.
    EXPECT_EQ(k.QueryCYJB().rowCount(), 0);
    k.ToolButtonAdd->click();
    // A new row of the ward's list is preset with the ward's name in KSBMMC.
    EXPECT_EQ(k.QueryCYJB().text(0, QStringLiteral("KSBMMC")), QStringLiteral("内科病区"));
    choose(k, 0, QStringLiteral("401.9"));
    EXPECT_EQ(k.QueryCYJB().text(0, QStringLiteral("ICD900")), QStringLiteral("401.9"));
    k.ToolButtonSave->click();
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
    // The ward's entry is saved with SFKSCY 'Y' and the ward's number 201 in KSBMBH.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM XT_CYJBBM WHERE SFKSCY = 'Y' AND KSBMBH = 201 AND ICD900 = '401.9'")),
              1);

    auto &y = open<TfrmBQ_YSCYJBWH>("frmBQ_YSCYJBWH");
    EXPECT_EQ(y.QueryCYJB().rowCount(), 0); // neither the ward's nor another doctor's
    y.ToolButtonAdd->click();
    // On the doctor's list, KSBMMC is preset with the current user's name.
    EXPECT_EQ(y.QueryCYJB().text(0, QStringLiteral("KSBMMC")), QStringLiteral("王护士"));
    choose(y, 0, QStringLiteral("401.9")); // the same disease on the user's own list
    y.ToolButtonSave->click();
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM XT_CYJBBM WHERE SFKSCY = 'N' AND KSBMBH = 7")), 1);
    EXPECT_EQ(y.QueryCYJB().rowCount(), 1);

    // Deleting asks and names the owner and the disease.
    recorder->answer(QMessageBox::Yes);
    y.DBGridEh1->setCurrentSourceRow(0);
    y.ToolButtonDelete->click();
    // The question names the owner and the disease. After the Yes, the success message follows.
    EXPECT_EQ(messages(), (QStringList{QStringLiteral("是否删除该王护士的常用疾病高血压"), QStringLiteral("删除成功!")}));
    // Two rows remain: the ward's entry and the other doctor's. Only the user's own row was
    // deleted.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM XT_CYJBBM")), 2);
}

TEST_P(DiseaseScreens, ADiseaseTypedButNotChosenHasNoCodeAndIsRefused)
{
    auto &k = open<TfrmBQ_KSCYJBWH>("frmBQ_Kscyjbwh");
    k.ToolButtonAdd->click();
    type(k.DBGridEh1, k.QueryCYJB(), 0, QStringLiteral("JBBMMC"), QStringLiteral("高血压"));
    k.ToolButtonSave->click();
    // A name typed into the cell sets no ICD900, so the save is refused on that field.
    EXPECT_EQ(messages(), QStringList{QStringLiteral("ICD900不能为空，请重新输入！")});
    // The refusal moves the cursor to the ICD900 column, keeps mode 1, and writes nothing.
    EXPECT_EQ(k.QueryCYJB().fieldOfColumn(k.DBGridEh1->currentIndex().column()), QStringLiteral("ICD900"));
    EXPECT_EQ(k.Mode(), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM XT_CYJBBM")), 0);
}

TEST_P(DiseaseScreens, EnterInTheLastColumnWhileAddingStartsTheNextPresetRow)
{
    auto &k = open<TfrmBQ_KSCYJBWH>("frmBQ_Kscyjbwh");
    k.ToolButtonAdd->click();
    const int last = k.DBGridEh1->model()->columnCount() - 1;
    k.DBGridEh1->setCurrentIndex(k.DBGridEh1->model()->index(0, last));
    // Enter in the last column of an added row appends the next row. That row is preset with the
    // ward's name and SFKSCY 'Y', and the cursor moves to its first column.
    QTest::keyClick(k.DBGridEh1, Qt::Key_Return);
    ASSERT_EQ(k.QueryCYJB().rowCount(), 2);
    EXPECT_EQ(k.QueryCYJB().text(1, QStringLiteral("KSBMMC")), QStringLiteral("内科病区"));
    EXPECT_EQ(k.QueryCYJB().text(1, QStringLiteral("SFKSCY")), QStringLiteral("Y"));
    EXPECT_EQ(k.DBGridEh1->currentIndex(), k.DBGridEh1->model()->index(1, 0));
    // Typing a letter in the name column opens the look-up with it.
    k.DBGridEh1->setCurrentIndex(k.DBGridEh1->model()->index(1, 1));
    // A letter in the name column opens IEditJBMC with that letter. The text is lowered before
    // comparing.
    QTest::keyClick(k.DBGridEh1, Qt::Key_G);
    EXPECT_TRUE(k.IEditJBMC->isVisible());
    EXPECT_EQ(k.IEditJBMC->text().toLower(), QStringLiteral("g"));
}

// The fixture stores the categories 1 and 2 and three items of category 1: 500, whose LBBZ00 is
// '0', and 501 and 502. The screen is created once per test.
class CombinationScreen : public QueryScreenTest {
protected:
    void SetUp() override
    {
        QueryScreenTest::SetUp();
        if (IsSkipped())
            return;
        execSql(conn(), QStringLiteral("INSERT INTO BM_ZLXMLB (LBBH00, LBMC00) VALUES (1, '检验'), (2, '检查')"));
        execSql(conn(), QStringLiteral("INSERT INTO BM_ZLZD00 (ZLXMID, ZLXMBH, ZLXMJC, LBBZ00, LBBH00, PYSM00, WBSM00) VALUES "
                                       "(500, '001', '检验类', '0', 1, 'JYL', 'SWO'), "
                                       "(501, '001001', '血常规', '1', 1, 'XCG', 'TIA'), "
                                       "(502, '001002', '尿常规', '1', 1, 'NCG', 'NIA')"));
        conn().commit();
        dialog = std::make_unique<TfrmBQ_Zlxmzh>();
        dialog->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        dialog.reset();
        QueryScreenTest::TearDown();
    }
    // An item chosen in the look-up over the current detail row.
    void chooseItem(int item)
    {
        TfrmBQ_Zlxmzh &s = *dialog;
        // The item is always chosen for the last detail row, which is the one most recently added.
        const int row = s.QueryZhzlmx().rowCount() - 1;
        s.DBGridEhZhzlmx->setCurrentIndex(s.DBGridEhZhzlmx->model()->index(s.DBGridEhZhzlmx->viewRowOfSource(row), 0));
        // The look-up is opened with "x". Its result is then filled from VW_XT_ZHKYXM in the order
        // ZLXMJC, ZLXMBH, PYSM00, WBSM00, id.
        s.PickItem(QStringLiteral("x"));
        ASSERT_TRUE(s.InpEdtMxxm->isVisible());
        db::Query q(conn(), QStringLiteral("SELECT ZLXMJC, ZLXMBH, PYSM00, WBSM00, ZLXMID FROM VW_XT_ZHKYXM WHERE ZLXMID = :i"));
        q.bind(QStringLiteral("i"), item).exec();
        ASSERT_TRUE(q.next());
        s.InpEdtMxxm->setText(q.text(QStringLiteral("ZLXMJC")));
        s.InpEdtMxxm->ResultValues = {q.text(QStringLiteral("ZLXMJC")), q.text(QStringLiteral("ZLXMBH")),
                                      q.text(QStringLiteral("PYSM00")), q.text(QStringLiteral("WBSM00")),
                                      QString::number(item)};
        // exited makes the screen copy the chosen item into the detail row.
        emit s.InpEdtMxxm->exited();
    }
    // The first YXBZ00 in XT_ZHZLXM is read, so the checks rely on the table holding a single
    // combination.
    QString validity() { return db::selectValue(conn(), QStringLiteral("SELECT YXBZ00 FROM XT_ZHZLXM")).toString(); }
    std::unique_ptr<TfrmBQ_Zlxmzh> dialog;
};

TEST_P(CombinationScreen, ValidityFollowsTheDetailsAndADeleteTakesThemAlong)
{
    TfrmBQ_Zlxmzh &s = *dialog;
    // The combo holds the two stored categories plus one further entry.
    ASSERT_EQ(s.ECmbZlxmlb->count(), 3);
    s.setActiveGrid(s.DBGridEhZhzlxm);
    s.TBtnAdd->click();
    EXPECT_EQ(s.EditState(), QStringLiteral("ADD"));
    // While a combination is being added, the detail grid and the category combo are off.
    EXPECT_FALSE(s.DBGridEhZhzlmx->isEnabled());
    EXPECT_FALSE(s.ECmbZlxmlb->isEnabled());
    // The category is typed by name, and 检验 is stored as LBBH00 1.
    type(s.DBGridEhZhzlxm, s.QueryZhzlxm(), 0, QStringLiteral("LBBH00"), QStringLiteral("检验"));
    type(s.DBGridEhZhzlxm, s.QueryZhzlxm(), 0, QStringLiteral("ZHXMMC"), QStringLiteral("XCGNCG"));
    // A pinyin code is filled in from the typed name.
    EXPECT_FALSE(s.QueryZhzlxm().text(0, QStringLiteral("PYSM00")).isEmpty());
    s.QueryZhzlxm().appendRow(); // a second, nameless row left behind
    s.TBtnSave->click();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("组合项目保存成功！")});
    // The nameless second row is dropped without a message, so one combination is written. It is
    // 'N' because it has no details yet.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM XT_ZHZLXM")), 1); // the nameless row went without a word
    EXPECT_EQ(validity(), QStringLiteral("N"));
    const qint64 id = db::selectValue(conn(), QStringLiteral("SELECT ZHXMID FROM XT_ZHZLXM")).toLongLong();

    // The first detail makes it valid; the look-up offers the category's
    // items and never the combination itself.
    clearMessages();
    // Details are added under the current combination, so row 0 is selected first.
    s.DBGridEhZhzlxm->setCurrentSourceRow(0);
    s.setActiveGrid(s.DBGridEhZhzlmx);
    s.TBtnAdd->click();
    EXPECT_EQ(s.EditingGrid(), QStringLiteral("MXXM"));
    EXPECT_FALSE(s.DBGridEhZhzlxm->isEnabled());
    // The look-up offers only category 1 and excludes the combination's own id.
    EXPECT_EQ(s.InpEdtMxxm->QueryOption().FilterStr, QStringLiteral("Lbbh00=1 And zlxmid<>%1").arg(id));
    chooseItem(501);
    s.QueryZhzlmx().appendRow();
    chooseItem(502);
    s.TBtnSave->click();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("明细项目保存成功！")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM XT_ZHZLMX WHERE ZHXMID = :i"), {{QStringLiteral("i"), id}}), 2);
    // Saving the two details turns YXBZ00 to 'Y' in the table and in the grid.
    EXPECT_EQ(validity(), QStringLiteral("Y"));
    EXPECT_EQ(s.QueryZhzlxm().text(0, QStringLiteral("YXBZ00")), QStringLiteral("Y"));

    // Deleting the details one by one: the last one turns it back to 'N'.
    for (int i = 0; i < 2; ++i) {
        // Each detail delete asks a question that starts with its fixed text, and the queued Yes
        // answers it.
        clearMessages();
        s.setActiveGrid(s.DBGridEhZhzlmx);
        s.DBGridEhZhzlmx->setCurrentSourceRow(0);
        recorder->answer(QMessageBox::Yes);
        s.TBtnDelete->click();
        ASSERT_EQ(messages().size(), 1);
        EXPECT_TRUE(messages()[0].startsWith(QStringLiteral("您确定要删除明细项目\"")));
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM XT_ZHZLMX")), 0);
    // The last detail gone turns the combination back to 'N'.
    EXPECT_EQ(validity(), QStringLiteral("N"));

    // A combination is deleted with its details.
    execSql(conn(), QStringLiteral("INSERT INTO XT_ZHZLMX (ZHXMID, ZLXMID, ZLXMJC, ZLXMBH) VALUES (:i, 501, '血常规', '001001')"),
            {{QStringLiteral("i"), id}});
    // The detail is inserted behind the screen's back, and TBtnRefreshClick rereads it.
    conn().commit();
    s.TBtnRefreshClick();
    s.setActiveGrid(s.DBGridEhZhzlxm);
    recorder->answer(QMessageBox::Yes);
    s.TBtnDelete->click();
    // Deleting the combination removes its detail too, so both tables end up empty.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM XT_ZHZLXM")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM XT_ZHZLMX")), 0);
}

TEST_P(CombinationScreen, SpaceInTheCategoryOpensItsPickList)
{
    TfrmBQ_Zlxmzh &s = *dialog;
    s.setActiveGrid(s.DBGridEhZhzlxm);
    s.TBtnAdd->click();
    ASSERT_EQ(s.EditState(), QStringLiteral("ADD"));
    const QModelIndex at = s.DBGridEhZhzlxm->model()->index(0, s.QueryZhzlxm().columnOfField(QStringLiteral("LBBH00")));
    s.DBGridEhZhzlxm->setFocus();
    s.DBGridEhZhzlxm->setCurrentIndex(at);
    // Space in the LBBH00 cell opens a combo editor of the categories, with no blank entry.
    QTest::keyClick(s.DBGridEhZhzlxm, Qt::Key_Space);
    QApplication::processEvents();
    auto *pick = qobject_cast<QComboBox *>(s.DBGridEhZhzlxm->indexWidget(at));
    ASSERT_NE(pick, nullptr);
    EXPECT_EQ(pick->count(), 2); // the two categories, no blank
    pick->setCurrentIndex(pick->findText(QStringLiteral("检验")));
    QTest::keyClick(pick, Qt::Key_Return);
    QApplication::processEvents();
    // Choosing 检验 stores its number, 1, not its name.
    EXPECT_EQ(s.QueryZhzlxm().value(0, QStringLiteral("LBBH00")).toString(), QStringLiteral("1"));
}

TEST_P(CombinationScreen, ADuplicateDetailIsRefusedInTheScreensWords)
{
    TfrmBQ_Zlxmzh &s = *dialog;
    execSql(conn(), QStringLiteral("INSERT INTO XT_ZHZLXM (ZHXMID, ZHXMBH, LBBH00, ZHXMMC, PYSM00, WBSM00, YXBZ00) VALUES "
                                   "(7, '7', 1, '三大常规', 'SDCG', 'DDIA', 'Y')"));
    execSql(conn(), QStringLiteral("INSERT INTO XT_ZHZLMX (ZHXMID, ZLXMID, ZLXMJC, ZLXMBH) VALUES (7, 501, '血常规', '001001')"));
    conn().commit();
    s.TBtnRefreshClick();
    s.DBGridEhZhzlxm->setCurrentSourceRow(0);
    // The combination stored above already has 501 as its one detail.
    ASSERT_EQ(s.QueryZhzlmx().rowCount(), 1);
    s.setActiveGrid(s.DBGridEhZhzlmx);
    s.TBtnAdd->click();
    chooseItem(501);
    s.TBtnSave->click();
    const QStringList shown = messages();
    ASSERT_EQ(shown.size(), 1);
    // Adding 501 again is refused with the screen's own duplicate text, and only that one message
    // is shown.
    EXPECT_EQ(shown[0], QStringLiteral("明细项目不能重复定义！"));
    // The refused save stays in add mode, and the table keeps its single detail.
    EXPECT_EQ(s.EditState(), QStringLiteral("ADD"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM XT_ZHZLMX")), 1);
}

// Each of the three parameterised suites is instantiated by the same macro.
WARD_DB_TEST_SUITE(DictionaryScreens);
WARD_DB_TEST_SUITE(DiseaseScreens);
WARD_DB_TEST_SUITE(CombinationScreen);

} // namespace

} // namespace dictionaries_tests
