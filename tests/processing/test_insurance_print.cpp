// The insurance order print: its block layout, the typed times, and the
// screen on a small ward (filters, blank rows between blocks, a new search
// starting from an empty sheet).
#include "app/ShellFixture.h"
#include "patients/PatientFixture.h"

#include "app/Globals.h"
#include "app/UnitBQ_YZPublic.h"
#include "components/TExpandComboBox.h"
#include "processing/ProcessingScreens.h"
#include "processing/UnitBQ_YZSFYBDY.h"

#include <QApplication>
#include <QDate>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace ward;

namespace {

// Fills InsuranceOrderLine's fields in declaration order: kind and id as Latin-1, the name as
// UTF-8, then a usage of "口服 tid" and a price of "1.50" that are the same for every line. The
// insurance text defaults to "自费".
InsuranceOrderLine line(const char *kind, const char *id, const char *name, const char *insurance = "自费")
{
    return {QLatin1String(kind), QLatin1String(id), QString::fromUtf8(name), QStringLiteral("口服 tid"),
            QStringLiteral("1.50"), QString::fromUtf8(insurance)};
}

// Row layout of two blocks. After a reset the sheet has one empty row, so block one takes rows 2
// to 6 (title, admission line, column header and two lines). One empty row follows at 7, and block
// two's title is at 8 and its three lines end at 13.
TEST(InsuranceSheet, FirstBlockAtRowTwoAndAnEmptyRowBeforeTheNext)
{
    SheetDocument s;
    ResetInsuranceSheet(s);
    // A reset sheet reports row 1 as its last row although that row holds no text, which is why
    // the first block begins at row 2.
    EXPECT_EQ(s.maxRow(), 1);
    // AppendInsuranceBlock returns the last row it wrote. From row 2, two head rows, one column
    // header and two lines give 6.
    int last = AppendInsuranceBlock(s, QStringLiteral("01床病人…医嘱"), QStringLiteral("住院号:Z1"),
                                    {line("0", "11", "阿莫西林"), line("0", "12", "维生素C", "甲类 自付10%")});
    EXPECT_EQ(last, 6);
    EXPECT_EQ(s.text(1, 1), QString());
    EXPECT_EQ(s.text(2, 1), QStringLiteral("01床病人…医嘱"));
    EXPECT_EQ(s.text(3, 1), QStringLiteral("住院号:Z1"));
    EXPECT_EQ(s.text(4, 1), QStringLiteral("医嘱名称"));
    EXPECT_EQ(s.text(4, 4), QStringLiteral("医保"));
    EXPECT_EQ(s.text(5, 1), QStringLiteral("阿莫西林"));
    EXPECT_EQ(s.text(6, 4), QStringLiteral("甲类 自付10%"));
    // Both head rows are merged over columns 1 to 4. Asking mergeAt from column 2 shows that any
    // cell inside the range finds it, not only the top-left one.
    for (int head : {2, 3}) {
        EXPECT_EQ(s.mergeAt(head, 2), (SheetRange{head, 1, head, 4})) << head;
        EXPECT_TRUE(s.format(head, 1).font.bold);
        EXPECT_EQ(s.format(head, 1).horizontal, HAlign::Center);
        EXPECT_EQ(s.rowHeight(head), 340);
    }
    // The column header row is left unmerged, unlike the two head rows above it.
    EXPECT_TRUE(s.mergeAt(4, 1).isEmpty());

    // A non-drug order priced over two charge items shows its name once.
    last = AppendInsuranceBlock(s, QStringLiteral("02床病人…医嘱"), QStringLiteral("住院号:Z2"),
                                {line("1", "31", "一级护理"), line("1", "31", "一级护理"), line("1", "32", "吸氧")});
    // Three input lines still take three rows (11 to 13). The repeat of order id 31 costs no row:
    // only its name cell is left empty.
    EXPECT_EQ(last, 13);
    EXPECT_EQ(s.text(7, 1), QString()); // the empty row between the blocks
    EXPECT_EQ(s.text(8, 1), QStringLiteral("02床病人…医嘱"));
    EXPECT_EQ(s.mergeAt(8, 3), (SheetRange{8, 1, 8, 4}));
    EXPECT_EQ(s.text(10, 1), QStringLiteral("医嘱名称"));
    EXPECT_EQ(s.text(11, 1), QStringLiteral("一级护理"));
    // The second charge row of order 31 has an empty name cell while column 2 still prints that
    // row's usage.
    EXPECT_EQ(s.text(12, 1), QString());
    EXPECT_EQ(s.text(12, 2), QStringLiteral("口服 tid"));
    EXPECT_EQ(s.text(13, 1), QStringLiteral("吸氧"));

    // Two drug lines of one order each print their name.
    SheetDocument d;
    // Two kind "0" lines share id 11 here and both keep their name, unlike the kind "1" lines
    // above. So blanking a repeated name depends on the kind as well as the id.
    ResetInsuranceSheet(d);
    AppendInsuranceBlock(d, QStringLiteral("t"), QStringLiteral("p"), {line("0", "11", "甲药"), line("0", "11", "乙药")});
    EXPECT_EQ(d.text(5, 1), QStringLiteral("甲药"));
    EXPECT_EQ(d.text(6, 1), QStringLiteral("乙药"));
}

// InsuranceTimeKey turns "yyyy-MM-dd HH:mm" into the date digits followed by the time with its
// colon, so "2024-05-06 23:59" becomes "2024050623:59". A day that does not exist, month 13, hour
// 24, minute 60, a half-filled mask or an empty string all give an empty key.
TEST(InsuranceSheet, TypedTimesAreCheckedAndKeyedAsTheViewCompares)
{
    // Each pair is the typed text and its expected key. An empty expected key marks text that must
    // be refused.
    const std::pair<const char *, const char *> cases[] = {
        {"2024-05-06 00:00", "2024050600:00"},
        {"2024-05-06 23:59", "2024050623:59"},
        {"2024-02-29 12:30", "2024022912:30"},
        {"2023-02-29 12:30", ""}, // no such day
        {"2024-13-01 00:00", ""},
        {"2024-05-06 24:00", ""},
        {"2024-05-06 12:60", ""},
        {"2024-05-  :  ", ""},
        {"", ""},
    };
    // Streaming the typed text into the failure message lets each failing case name itself.
    for (const auto &[typed, key] : cases)
        EXPECT_EQ(InsuranceTimeKey(QLatin1String(typed)), QLatin1String(key)) << typed;
}

// Ward 201: stay 1 (bed 01, insured: kind 1, class 1) with a drug order of
// two lines entered 2024-05-06 08:00 (阿莫西林 in the catalogue at 10%, 维生素C
// not) and a long-term nursing order entered 2024-05-06 23:30 with two charge
// items; stay 5 (bed 02) with a short-term drug order entered 2024-05-06 09:00.
class InsurancePrintDb : public shelltest::ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // When the base fixture has decided to skip, nothing is seeded and the globals below are
        // left alone.
        if (IsSkipped())
            return;
        patienttest::seedWard(conn());
        auto &c = conn();
        using db::execSql;
        // YBZXLB and YBBRLB both set to '1' on stay 1 are the keys the BM_YBYPML row below is
        // matched on.
        execSql(c, QStringLiteral("UPDATE ZY_BRXXB0 SET YBZXLB = '1', YBBRLB = '1' WHERE ZYID00 = 1"));
        // Puts stay 5 on bed 02 so the ward has a second patient with an order.
        execSql(c, QStringLiteral("UPDATE ZY_BRXXB0 SET BRZT00 = '20', RYCWH0 = '02' WHERE ZYID00 = 5"));
        // Only drug 1 (阿莫西林) gets a catalogue row, with ratio 0.1, which the sheet prints as "甲类
        // 自付10%". Drug 2 (维生素C) has none, so the self-pay filter finds it.
        execSql(c, QStringLiteral("INSERT INTO BM_YBYPML (YBZXLB, YBBRLB, YPNM00, YBLBMC, ZFBL00) VALUES "
                                  "('1', '1', 1, '甲类', 0.1)"));
        // Order 1 (stay 1, 08:00) and order 5 (stay 5, 09:00) are both dated 2024-05-06 and differ
        // in CLBZ00, '0' against '1'.
        execSql(c, QStringLiteral(
                       "INSERT INTO BQ_YPYZ00 (YZID00, ZYID00, BQH000, YPLBBH, CLBZ00, YZZT00, KZYS00, LRRQ00, LRSJ00, "
                       "QYRQ00, QYSJ00, YPYFMC, PCMC00) VALUES "
                       "(1, 1, 201, '0', '0', '1', 12, '20240506', '08:00:00', '20240506', '08:00:00', '口服', 'tid'), "
                       "(5, 5, 201, '0', '1', '1', 12, '20240506', '09:00:00', '20240506', '09:00:00', '口服', 'st')"));
        // Order 1 has two detail lines (11 and 12), so its block prints two drug rows. Each name
        // carries its YPGG00 in brackets, as in "阿莫西林[0.25g]".
        execSql(c, QStringLiteral("INSERT INTO BQ_YPYZMX (YZMXID, YZID00, YPNM00, YPMC00, YPGG00) VALUES "
                                  "(11, 1, 1, '阿莫西林', '0.25g'), (12, 1, 2, '维生素C', '0.1g'), "
                                  "(51, 5, 2, '维生素C', '0.1g')"));
        // Nursing order 31, entered at 23:30, is the day's latest entry; the range test moves the
        // end time over it.
        execSql(c, QStringLiteral(
                       "INSERT INTO BQ_YJYZ00 (YZMXID, ZYID00, BQH000, CLBZ00, YZZT00, YZLB00, ZLXMID, ZLXMJC, KZYS00, "
                       "LRRQ00, LRSJ00, QYRQ00, QYSJ00) VALUES "
                       "(31, 1, 201, '0', '1', 1, 101, '一级护理', 12, '20240506', '23:30:00', '20240506', '23:30:00')"));
        // Two charge items priced 20 and 3.5. The sheet prints the first as "20.00".
        execSql(c, QStringLiteral("INSERT INTO BM_YYSFXM (SFXMID, XMMC00, FLAG00, SFJE00) VALUES "
                                  "(901, '一级护理费', '1', 20), (902, '护理材料费', '1', 3.5)"));
        // Both charge items are linked to treatment item 101, so order 31 fills two rows, one per
        // item.
        execSql(c, QStringLiteral("INSERT INTO XT_ZLSFGX (GXID00, ZLXMID, SFXMID) VALUES (1, 101, 901), (2, 101, 902)"));
        c.commit();
        // The screen reads these globals when it opens: the ward and the handed-over patient on
        // bed 01, Z001.
        CurrentWardId = QStringLiteral("201");
        CurrentPatientZYH.clear();
        InsuranceOrderPrintPatient = t_BRXXRecord();
        InsuranceOrderPrintPatient.RYCWH0 = QStringLiteral("01");
        InsuranceOrderPrintPatient.ZYH000 = QStringLiteral("Z001");
    }
    void TearDown() override
    {
        // Resetting the globals keeps one test's hand-over from prefilling the next test's screen.
        CurrentWardId.clear();
        InsuranceOrderPrintPatient = t_BRXXRecord();
        ShellTest::TearDown();
    }
    // Clicking the query button goes through the same path a user takes.
    void search(TfrmBQ_YZSFYBDY &s) { s.TBtnQuery->click(); }
    // The column 1 texts of the sheet, from row 2.
    static QStringList column1(const SheetDocument &s)
    {
        QStringList out;
        for (int r = 2; r <= s.maxRow(); ++r)
            out << s.text(r, 1);
        return out;
    }
};

// On opening, the screen fills the range with today 00:00 to 23:59 and takes bed and admission
// number from InsuranceOrderPrintPatient. It runs no query, so the sheet keeps its single row.
TEST_P(InsurancePrintDb, StartValuesRunToTheLastMinuteOfTodayAndNothingIsQueried)
{
    TfrmBQ_YZSFYBDY screen;
    screen.show();
    QApplication::processEvents();
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    EXPECT_EQ(screen.MaskEditQSSJ->text(), today + QStringLiteral(" 00:00"));
    EXPECT_EQ(screen.MaskEditJSSJ->text(), today + QStringLiteral(" 23:59"));
    EXPECT_EQ(screen.EdtCH->text(), QStringLiteral("01"));
    EXPECT_EQ(screen.EdtZYH->text(), QStringLiteral("Z001"));
    EXPECT_EQ(screen.Sheet().maxRow(), 1);
}

TEST_P(InsurancePrintDb, WholeDayFindsEveryLineAndTheSelfPayFilterSplitsThem)
{
    TfrmBQ_YZSFYBDY screen;
    screen.show();
    QApplication::processEvents();
    // With the admission number cleared, bed 01 alone selects the patient.
    screen.EdtZYH->clear();
    screen.MaskEditQSSJ->setText(QStringLiteral("2024-05-06 00:00"));
    screen.MaskEditJSSJ->setText(QStringLiteral("2024-05-06 23:59"));
    search(screen);
    // Bed 01: the drug's two lines, the nursing order once over its two items.
    EXPECT_EQ(column1(screen.Sheet()),
              (QStringList{QStringLiteral("01床病人2024-05-06 00:00至2024-05-06 23:59医嘱"),
                           QStringLiteral("住院号:Z001  姓名:张一  性别:男  入院日期:20260101"),
                           QStringLiteral("医嘱名称"), QStringLiteral("阿莫西林[0.25g]"), QStringLiteral("维生素C[0.1g]"),
                           QStringLiteral("一级护理"), QString()}));
    // Row 5 is 阿莫西林, the line with a catalogue entry. Its ratio 0.1 prints as 10%.
    EXPECT_EQ(screen.Sheet().text(5, 4), QStringLiteral("甲类 自付10%"));
    // On the nursing order's rows, column 2 holds the charge item name rather than a usage; rows 7
    // and 8 are its two items.
    EXPECT_EQ(screen.Sheet().text(7, 2), QStringLiteral("一级护理费"));
    EXPECT_EQ(screen.Sheet().text(8, 2), QStringLiteral("护理材料费"));
    EXPECT_EQ(screen.Sheet().text(7, 3), QStringLiteral("20.00"));
    // A search leaves the hand-over record's admission number as it was.
    EXPECT_EQ(InsuranceOrderPrintPatient.ZYH000, QStringLiteral("Z001"));

    // "医保": ratio below 1 only; "自费": ratio exactly 1. Each change searches.
    screen.CmbZF->setCurrentIndex(2);
    QStringList insured = column1(screen.Sheet());
    EXPECT_EQ(insured.mid(3), (QStringList{QStringLiteral("阿莫西林[0.25g]")}));
    EXPECT_TRUE(insured.first().endsWith(QStringLiteral("医保医嘱")));
    // 维生素C, with no catalogue row, and both nursing rows count as self-pay here.
    screen.CmbZF->setCurrentIndex(1);
    EXPECT_EQ(column1(screen.Sheet()).mid(3),
              (QStringList{QStringLiteral("维生素C[0.1g]"), QStringLiteral("一级护理"), QString()}));
}

TEST_P(InsurancePrintDb, EveryPatientOfTheWardGetsABlockAndANewSearchStartsClean)
{
    TfrmBQ_YZSFYBDY screen;
    screen.show();
    QApplication::processEvents();
    // With bed and admission number both empty, the search writes one block for every patient of
    // the ward.
    screen.EdtCH->clear();
    screen.EdtZYH->clear();
    screen.MaskEditQSSJ->setText(QStringLiteral("2024-05-06 00:00"));
    screen.MaskEditJSSJ->setText(QStringLiteral("2024-05-06 23:59"));
    search(screen);
    const SheetDocument &s = screen.Sheet();
    // Bed 01's block ends at row 8; an empty row; bed 02's block from 10.
    EXPECT_EQ(s.text(9, 1), QString());
    EXPECT_TRUE(s.text(10, 1).startsWith(QStringLiteral("02床病人")));
    EXPECT_EQ(s.mergeAt(10, 2), (SheetRange{10, 1, 10, 4}));
    EXPECT_EQ(s.maxRow(), 13);
    // The status line names bed 02, the patient whose block was written last.
    EXPECT_EQ(screen.StatusText(), QStringLiteral("02床 郑五病人医嘱录入"));

    // Only bed 02: its block starts at row 2 and nothing of the earlier
    // search's merged and bold rows is left below it.
    screen.EdtCH->setText(QStringLiteral("02"));
    // Return in the bed box runs a search without the button.
    QTest::keyClick(screen.EdtCH, Qt::Key_Return);
    EXPECT_EQ(s.maxRow(), 5);
    EXPECT_TRUE(s.text(2, 1).startsWith(QStringLiteral("02床病人")));
    // Rows 6 to 13 held bed 02's old block, whose title at row 10 was merged and bold. They must
    // come back with no merge, no bold and no text, so the sheet has to be reset before it is
    // rewritten.
    for (int r = 6; r <= 13; ++r) {
        EXPECT_TRUE(s.mergeAt(r, 1).isEmpty()) << r;
        EXPECT_FALSE(s.format(r, 1).font.bold) << r;
        EXPECT_EQ(s.text(r, 1), QString()) << r;
    }
}

TEST_P(InsurancePrintDb, AnOrderAtHalfPastElevenNeedsTheRangeToReachIt)
{
    TfrmBQ_YZSFYBDY screen;
    screen.show();
    QApplication::processEvents();
    screen.EdtZYH->clear();
    screen.MaskEditQSSJ->setText(QStringLiteral("2024-05-06 00:00"));
    screen.MaskEditJSSJ->setText(QStringLiteral("2024-05-06 23:00"));
    // Index 2 ("非药") runs a search at once. With the end at 23:00 the 23:30 order is outside the
    // range and the sheet stays empty.
    screen.CmbLB->setCurrentIndex(2); // 非药
    EXPECT_EQ(screen.Sheet().maxRow(), 1);
    // An end of exactly 23:30 is enough to include the order, so the range's end is inclusive to
    // the minute.
    screen.MaskEditJSSJ->setText(QStringLiteral("2024-05-06 23:30"));
    search(screen);
    EXPECT_EQ(screen.Sheet().text(5, 1), QStringLiteral("一级护理"));
    EXPECT_TRUE(screen.Sheet().text(2, 1).endsWith(QStringLiteral("非药医嘱")));
}

// An impossible date stops the search before any query and shows one message. A bed not on the
// ward empties the sheet, resets the hand-over record and shows a warning in the status line.
TEST_P(InsurancePrintDb, AWrongTimeIsRefusedAndNoPatientClearsTheHandOver)
{
    TfrmBQ_YZSFYBDY screen;
    screen.show();
    QApplication::processEvents();
    screen.MaskEditQSSJ->setText(QStringLiteral("2024-05-06 00:00"));
    // Day 36 fails the same check InsuranceTimeKey applies, so the end time gives no key.
    screen.MaskEditJSSJ->setText(QStringLiteral("2024-05-36 23:59"));
    search(screen);
    EXPECT_TRUE(recorder->boxes.size() == 1 && recorder->boxes.front().text.contains(QStringLiteral("录入时间")));
    EXPECT_EQ(InsuranceOrderPrintPatient.ZYH000, QStringLiteral("Z001")); // nothing searched

    screen.MaskEditJSSJ->setText(QStringLiteral("2024-05-06 23:59"));
    screen.EdtCH->setText(QStringLiteral("99"));
    search(screen);
    EXPECT_EQ(screen.Sheet().maxRow(), 1);
    // A search that finds no patient leaves the hand-over record blank rather than holding the
    // earlier patient.
    EXPECT_EQ(InsuranceOrderPrintPatient.ZYID00, 0);
    EXPECT_TRUE(InsuranceOrderPrintPatient.ZYH000.isEmpty());
    EXPECT_EQ(screen.StatusText(), QStringLiteral("注意：医嘱录入没有选中病人，请输入床号或住院号"));
}

TEST_P(InsurancePrintDb, OpenedAgainForAnotherPatientTheScreenShowsThatPatient)
{
    // The screen is opened by name through the main window, so the processing screens have to be
    // registered first.
    RegisterProcessingScreens();
    registered << QStringLiteral("TfrmBQ_YZSFYBDY");
    TfrmMain &m = showMain(QString::number(patienttest::kNurse));
    auto *screen = qobject_cast<TfrmBQ_YZSFYBDY *>(m.OpenChildForm(QStringLiteral("frmBQ_YZSFYBDY")));
    ASSERT_NE(screen, nullptr);
    QApplication::processEvents();
    EXPECT_EQ(screen->EdtCH->text(), QStringLiteral("01"));
    screen->MaskEditQSSJ->setText(QStringLiteral("2024-05-06 00:00"));
    screen->MaskEditJSSJ->setText(QStringLiteral("2024-05-06 23:59"));
    QTest::mouseClick(screen->TBtnQuery, Qt::LeftButton);
    // ASSERT because the second half only means something if the first patient really was printed.
    ASSERT_EQ(screen->Sheet().text(2, 1), QStringLiteral("01床病人2024-05-06 00:00至2024-05-06 23:59医嘱"));

    // The order screen hands over bed 02 and opens the screen again.
    InsuranceOrderPrintPatient = t_BRXXRecord();
    InsuranceOrderPrintPatient.RYCWH0 = QStringLiteral("02");
    InsuranceOrderPrintPatient.ZYH000 = QStringLiteral("W005");
    // Opening the screen by name again returns the same window rather than a new one. It then
    // reloads bed and admission number from the new hand-over record and clears the old sheet.
    EXPECT_EQ(m.OpenChildForm(QStringLiteral("frmBQ_YZSFYBDY")), screen);
    EXPECT_EQ(screen->EdtCH->text(), QStringLiteral("02"));
    EXPECT_EQ(screen->EdtZYH->text(), QStringLiteral("W005"));
    EXPECT_EQ(screen->Sheet().maxRow(), 1); // the first patient's sheet is gone
    screen->MaskEditQSSJ->setText(QStringLiteral("2024-05-06 00:00"));
    screen->MaskEditJSSJ->setText(QStringLiteral("2024-05-06 23:59"));
    QTest::mouseClick(screen->TBtnQuery, Qt::LeftButton);
    EXPECT_EQ(screen->Sheet().text(2, 1), QStringLiteral("02床病人2024-05-06 00:00至2024-05-06 23:59医嘱"));
    EXPECT_TRUE(screen->Sheet().text(3, 1).startsWith(QStringLiteral("住院号:W005  ")));
}

WARD_DB_TEST_SUITE(InsurancePrintDb);

} // namespace
