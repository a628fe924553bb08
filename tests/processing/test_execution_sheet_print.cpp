// The execution-sheet print: its bound patient filter and report clause,
// and the screen on a small ward printing the demo report definitions
// (a card per copy of every drip group, nothing left over between prints).
#include "app/ShellFixture.h"
#include "patients/PatientFixture.h"

#include "app/Globals.h"
#include "app/TfrmMain.h"
#include "components/ReportRunner.h"
#include "components/ReportTemplateWriter.h"
#include "components/SheetPrinter.h"
#include "components/TQueryTableModel.h"
#include "components/TWardGrid.h"
#include "components/TfrmShowReport.h"
#include "database/demo/DemoReports.h"
#include "processing/UnitBQ_Yzzxddy.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace ward;

namespace {

// ExecutionSheetFilter holds the SQL fragment and its bind list apart, so typed text can only ever
// reach the database as a bind value.
TEST(ExecutionSheetFilter, TypedBedAndNumberAreBoundNeverPasted)
{
    // A bed of spaces with no number gives no condition at all, so the caller's query runs over
    // the whole ward.
    EXPECT_TRUE(MakeExecutionSheetFilter(QStringLiteral("  "), QString()).condition.isEmpty());
    // The bed text carries quotes and outer spaces. The expectations below show it trimmed and
    // kept verbatim as the first bind, while the condition names only placeholders.
    const ExecutionSheetFilter f = MakeExecutionSheetFilter(QStringLiteral(" 01' OR '1'='1 "), QStringLiteral("Z001"));
    EXPECT_EQ(f.condition, QStringLiteral(" and RYCWH0 = :ZXD_RYCWH0 and ZYH000 = :ZXD_ZYH000"));
    ASSERT_EQ(f.binds.size(), 2);
    EXPECT_EQ(f.binds.at(0).second.toString(), QStringLiteral("01' OR '1'='1"));
    // ExecutionSheetWhere puts the ward and both day bounds ahead of the patient filter and opens
    // with " where". That gives five binds: three of its own and the filter's two.
    const ExecutionSheetFilter w = ExecutionSheetWhere(QStringLiteral("201"), QStringLiteral("20240506"),
                                                       QStringLiteral("20240507"), f);
    EXPECT_EQ(w.condition, QStringLiteral(" where DQBQ00 = :ZXD_DQBQ00 and QSRQ00 >= :ZXD_QSRQ00 and QSRQ00 <= "
                                          ":ZXD_JZRQ00 and RYCWH0 = :ZXD_RYCWH0 and ZYH000 = :ZXD_ZYH000"));
    // The ward number must reach the query only as a bind value, never as part of the SQL text.
    EXPECT_FALSE(w.condition.contains(QStringLiteral("201")));
    EXPECT_EQ(w.binds.size(), 5);
}

TEST(ExecutionSheetFilter, CardTimeIsADayOrARange)
{
    InfusionCardRow card;
    // The trailing space on fromDay shows that the days are compared and returned trimmed.
    // Untrimmed, "20240506 " would differ from toDay and come out as a range.
    card.fromDay = QStringLiteral("20240506 ");
    card.toDay = QStringLiteral("20240506");
    EXPECT_EQ(InfusionCardTime(card), QStringLiteral("20240506"));
    // Two different days are joined with 至 into one text: 20240506 and 20240508 give
    // "20240506至20240508".
    card.toDay = QStringLiteral("20240508");
    EXPECT_EQ(InfusionCardTime(card), QStringLiteral("20240506至20240508"));
}

// Ward 201 (内科病区): stay 1 (bed 01, 张一) with a drip order 7 (two
// lines) extracted for 05-06 to 05-07 with 2 bottles, and an oral order 1 for
// 05-06; stay 5 (bed 02, 郑五) with a drip order 8 for 05-06 with 1 bottle,
// and an abandoned drip record that gets no card.
class ExecutionSheetDb : public shelltest::ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // A skipped suite has no connection to seed, so SetUp stops before any database write.
        if (IsSkipped())
            return;
        patienttest::seedWard(conn());
        auto &c = conn();
        using db::execSql;
        // Puts stay 5 on bed 02 with BRZT00 '20', matching the ward described above.
        execSql(c, QStringLiteral("UPDATE ZY_BRXXB0 SET BRZT00 = '20', RYCWH0 = '02' WHERE ZYID00 = 5"));
        // Order 1 uses route '1' and orders 7 and 8 use route '2'. The sheet chosen in CmbZXD
        // separates the lists by these routes.
        execSql(c, QStringLiteral("INSERT INTO BM_YPYF00 (YFID00, YPYFMC, YFLBID, YPYFBZ) VALUES "
                                  "('1', '口服', '0', 1), ('2', '静脉滴注', '1', 1), ('4', '肌肉注射', '2', 1)"));
        execSql(c, QStringLiteral(
                       "INSERT INTO BQ_YPYZ00 (YZID00, ZYID00, BQH000, YPLBBH, CLBZ00, YZZT00, KZYS00, LRRQ00, LRSJ00, "
                       "QYRQ00, QYSJ00, YFID00, YPYFMC, PCMC00) VALUES "
                       "(1, 1, 201, '0', '0', '2', 12, '20240506', '08:00:00', '20240506', '08:00:00', '1', '口服', 'tid'), "
                       "(7, 1, 201, '0', '0', '2', 12, '20240506', '08:00:00', '20240506', '08:00:00', '2', '静脉滴注', "
                       "'bid'), "
                       "(8, 5, 201, '0', '1', '2', 12, '20240506', '09:00:00', '20240506', '09:00:00', '2', '静脉滴注', "
                       "'st')"));
        // Order 7 gets two lines, so its card must list both drugs. Order 8 gets a single line.
        execSql(c, QStringLiteral("INSERT INTO BQ_YPYZMX (YZMXID, YZID00, YPNM00, YPMC00, YPGG00, MCSL00, JLDW00) VALUES "
                                  "(11, 1, 1, '阿莫西林', '0.25g', 0.5, 'g'), "
                                  "(71, 7, 2, '葡萄糖注射液', '250ml', 250, 'ml'), (72, 7, 3, '维生素C注射液', '2ml', 2, 'ml'), "
                                  "(81, 8, 4, '氯化钠注射液', '100ml', 100, 'ml')"));
        // CS0000 is the copy count the card tests rely on: record 2 has 2 and prints two cards for
        // bed 01, and record 3 has 1 and prints one. Record 4, dated 05-05 with ZT0000 '2', is the
        // abandoned one.
        execSql(c, QStringLiteral(
                       "INSERT INTO BQ_YZZXJL (ID0000, ZYID00, YZID00, QSRQ00, QSSJ00, JSRQ00, JSSJ00, CS0000, ZT0000) "
                       "VALUES (1, 1, 1, '20240506', '08:00:00', '20240506', '23:59:59', 3, '0'), "
                       "(2, 1, 7, '20240506', '08:00:00', '20240507', '23:59:59', 2, '0'), "
                       "(3, 5, 8, '20240506', '09:00:00', '20240506', '23:59:59', 1, '1'), "
                       "(4, 5, 8, '20240505', '09:00:00', '20240505', '23:59:59', 1, '2')"));
        installReportTemplateWriter();
        db::demo::insertDemoReports(c);
        // The commit makes the seed and the report definitions visible to the screen's own
        // queries.
        c.commit();
        // The server clock fixes "today" at 2024-05-06, which the screen takes as its default
        // start and end date.
        serverAt(QDateTime(QDate(2024, 5, 6), QTime(11, 30)));
        // The screen reads these globals for its ward filter and for the "病区：" heading on every
        // card.
        CurrentWardId = QStringLiteral("201");
        CurrentWardName = QStringLiteral("内科病区");
    }
    void TearDown() override
    {
        // Clearing the hook and the ward globals keeps the next test from printing through this
        // test's hook or seeing its ward.
        clearSheetPrintHook();
        CurrentWardId.clear();
        CurrentWardName.clear();
        ShellTest::TearDown();
    }
    // The texts of the rows the grid shows, one column.
    static QStringList column(const TfrmBQ_Yzzxddy &s, const QString &field)
    {
        // One trimmed text per row of the screen's model, in model order, so lists compare
        // regardless of padded column values.
        QStringList out;
        const TQueryTableModel &m = s.Rows();
        for (int r = 0; r < m.rowCount(); ++r)
            out << m.value(r, field).toString().trimmed();
        return out;
    }
};

TEST_P(ExecutionSheetDb, ListsTheChosenSheetOfTheDaysAndRequeriesOnEachChange)
{
    TfrmBQ_Yzzxddy screen;
    screen.show();
    QApplication::processEvents();
    // Shown: today's oral sheet of the whole ward.
    EXPECT_EQ(column(screen, QStringLiteral("YPMC00")), QStringList{QStringLiteral("阿莫西林")});
    // Changing the sheet requeries at once, with no button pressed. The drip sheet lists order 7's
    // two lines, then order 8's.
    screen.CmbZXD->setCurrentIndex(2);
    EXPECT_EQ(column(screen, QStringLiteral("YPMC00")),
              (QStringList{QStringLiteral("葡萄糖注射液"), QStringLiteral("维生素C注射液"), QStringLiteral("氯化钠注射液")}));
    EXPECT_EQ(column(screen, QStringLiteral("YPLBMC")).first(), QStringLiteral("西药"));
    // A bed typed and Enter: that patient only.
    screen.EdtCH->setText(QStringLiteral("02"));
    // Only Enter applies the typed bed. Setting the text alone does not requery, as the print test
    // further down relies on.
    QTest::keyClick(screen.EdtCH, Qt::Key_Return);
    EXPECT_EQ(column(screen, QStringLiteral("XM0000")), QStringList{QStringLiteral("郑五")});
    // From after to: nothing.
    screen.EdtCH->clear();
    // The end date stays at its default of 05-06, so a start of 05-07 leaves an empty range.
    // Setting the date requeries by itself.
    screen.DtpQSRQ->setDate(QDate(2024, 5, 7));
    EXPECT_EQ(screen.Rows().rowCount(), 0);
}

// The screen opens maximised; restored, at the size it asks for, every
// column of the sheet is in sight, each text whole.
TEST_P(ExecutionSheetDb, OpensMaximisedAndRestoredShowsEveryColumnWhole)
{
    TfrmMain &m = showMain(QString::number(patienttest::kNurse));
    // The main window is made large enough that the screen's restored size fits inside it without
    // being clipped.
    m.resize(1500, 1100);
    QApplication::processEvents();
    auto *screen = new TfrmBQ_Yzzxddy;
    QMdiSubWindow *window = m.AddChildWindow(screen);
    QApplication::processEvents();
    EXPECT_TRUE(window->isMaximized());
    // Restoring returns the sub-window to the size the screen asks for. The drip sheet then gives
    // three rows whose texts are measured.
    window->showNormal();
    screen->CmbZXD->setCurrentIndex(2);
    QApplication::processEvents();
    const TWardGrid *grid = screen->DBGridZXD;
    ASSERT_EQ(screen->Rows().rowCount(), 3);
    const QHeaderView *h = grid->horizontalHeader();
    const QFontMetrics fm(grid->font());
    int shown = 0;
    // For each visible column: its right edge must lie inside the viewport, and its width must be
    // at least the widest of its title and cell texts in the grid's font.
    for (int c = 0; c < h->count(); ++c) {
        if (h->isSectionHidden(c))
            continue;
        ++shown;
        SCOPED_TRACE(grid->columnTitle(c).toStdString());
        EXPECT_LE(h->sectionViewportPosition(c) + h->sectionSize(c), grid->viewport()->width()) << "in sight";
        int need = fm.horizontalAdvance(grid->columnTitle(c));
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            need = qMax(need, fm.horizontalAdvance(grid->model()->index(r, c).data().toString()));
        EXPECT_GE(h->sectionSize(c), need) << "the column's texts whole";
    }
    // Ten visible columns, and a horizontal scroll range of zero, confirm that the whole sheet
    // fits without scrolling.
    EXPECT_EQ(shown, 10);
    EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0);
}

TEST_P(ExecutionSheetDb, TheDateBoxesShowTheProgramsDateFormat)
{
    TfrmBQ_Yzzxddy screen;
    // Both date boxes must render 2026-03-05 as "2026.03.05". The object name tells which box
    // failed.
    for (QDateEdit *d : {screen.DtpQSRQ, screen.DtpJZRQ}) {
        d->setDate(QDate(2026, 3, 5));
        EXPECT_EQ(d->text(), QStringLiteral("2026.03.05")) << d->objectName().toStdString();
    }
}

TEST_P(ExecutionSheetDb, EveryDripGroupGetsACardPerCopyWithItsOwnBedNameAndTime)
{
    QList<QStringList> cards;
    // Each call of the hook is one printed card. The texts of all its pages are flattened into one
    // entry of cards.
    setSheetPrintHook([&cards](const PageDocument &pages) {
        QStringList texts;
        for (int i = 0; i < pages.pageCount(); ++i)
            texts << pages.texts(i);
        cards << texts;
        return true;
    });
    TfrmBQ_Yzzxddy screen;
    screen.show();
    QApplication::processEvents();
    screen.CmbZXD->setCurrentIndex(2);
    screen.TBtnPrint->click();

    // Bed 01's group twice, bed 02's once; the abandoned record none.
    ASSERT_EQ(cards.size(), 3);
    // Joining with '|' lets a phrase be found on any page of the card without caring where one
    // text ends and the next begins.
    auto holds = [](const QStringList &texts, const QString &part) {
        return texts.join(QLatin1Char('|')).contains(part);
    };
    // Cards 0 and 1 are bed 01's two copies, one per count in CS0000. Each must carry order 7's
    // two drugs and not order 8's.
    for (int i : {0, 1}) {
        EXPECT_TRUE(holds(cards[i], QStringLiteral("床号：01  姓名：张一"))) << cards[i].join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(holds(cards[i], QStringLiteral("时间：20240506至20240507")));
        EXPECT_TRUE(holds(cards[i], QStringLiteral("葡萄糖注射液")));
        EXPECT_TRUE(holds(cards[i], QStringLiteral("维生素C注射液")));
        EXPECT_FALSE(holds(cards[i], QStringLiteral("氯化钠注射液")));
    }
    EXPECT_TRUE(holds(cards[2], QStringLiteral("床号：02  姓名：郑五"))) << cards[2].join(QLatin1Char('|')).toStdString();
    // Record 3 starts and ends on 05-06, so its card shows one day and no 至.
    EXPECT_TRUE(holds(cards[2], QStringLiteral("时间：20240506")));
    EXPECT_FALSE(holds(cards[2], QStringLiteral("至")));
    EXPECT_TRUE(holds(cards[2], QStringLiteral("氯化钠注射液")));
    EXPECT_FALSE(holds(cards[2], QStringLiteral("葡萄糖注射液")));
    for (const QStringList &card : cards)
        EXPECT_TRUE(holds(card, QStringLiteral("病区：内科病区")));
}

TEST_P(ExecutionSheetDb, TheNextPrintStartsWithNoEntryOfTheCardsLeft)
{
    // The card prints are swallowed here, so only the report print that follows reaches
    // driveDialog.
    setSheetPrintHook([](const PageDocument &) { return true; });
    TfrmBQ_Yzzxddy screen;
    screen.show();
    QApplication::processEvents();
    screen.CmbZXD->setCurrentIndex(2);
    screen.TBtnPrint->click();

    QStringList shownParams;
    QStringList sheetTexts;
    // The report dialog is read and then rejected, so the print returns without waiting. The first
    // four ReportParams entries and every cell text of the sheet are recorded first.
    recorder->driveDialog = [&](QDialog &d) {
        if (auto *report = qobject_cast<TfrmShowReport *>(&d)) {
            for (int i = 0; i < 4; ++i)
                shownParams << ReportParams[size_t(i)].ParamName + QLatin1Char('=') + ReportParams[size_t(i)].ParamValue;
            const SheetDocument &s = report->sheet();
            for (int r = 1; r <= s.maxRow(); ++r)
                for (int c = 1; c <= s.maxCol(); ++c)
                    sheetTexts << s.text(r, c);
        }
        return int(QDialog::Rejected);
    };
    // The oral sheet, printed after the cards, with the dates of the last
    // query: only the ward's entry is set.
    screen.CmbZXD->setCurrentIndex(0);
    screen.TBtnPrint->click();
    EXPECT_EQ(shownParams, (QStringList{QStringLiteral("病区=内科病区"), QStringLiteral("="), QStringLiteral("="),
                                        QStringLiteral("=")}));
    EXPECT_TRUE(sheetTexts.contains(QStringLiteral("阿莫西林")));
    EXPECT_TRUE(sheetTexts.contains(QStringLiteral("病区：内科病区")));
}

TEST_P(ExecutionSheetDb, TheDrugCardNamesEveryPatientOnceBesideHisFirstDrug)
{
    // A second oral drug for bed 01 and an oral drug for bed 02.
    db::execSql(conn(), QStringLiteral("INSERT INTO BQ_YPYZMX (YZMXID, YZID00, YPNM00, YPMC00, YPGG00, MCSL00, JLDW00) "
                                       "VALUES (12, 1, 5, '维生素B1片', '10mg', 10, 'mg')"));
    db::execSql(conn(), QStringLiteral(
                            "INSERT INTO BQ_YPYZ00 (YZID00, ZYID00, BQH000, YPLBBH, CLBZ00, YZZT00, KZYS00, LRRQ00, LRSJ00, "
                            "QYRQ00, QYSJ00, YFID00, YPYFMC, PCMC00) VALUES (9, 5, 201, '0', '0', '2', 12, '20240506', "
                            "'08:00:00', '20240506', '08:00:00', '1', '口服', 'bid')"));
    db::execSql(conn(), QStringLiteral("INSERT INTO BQ_YPYZMX (YZMXID, YZID00, YPNM00, YPMC00, YPGG00, MCSL00, JLDW00) "
                                       "VALUES (91, 9, 6, '硝苯地平片', '10mg', 10, 'mg')"));
    db::execSql(conn(), QStringLiteral("INSERT INTO BQ_YZZXJL (ID0000, ZYID00, YZID00, QSRQ00, QSSJ00, JSRQ00, JSSJ00, "
                                       "CS0000, ZT0000) VALUES (5, 5, 9, '20240506', '08:00:00', '20240506', '23:59:59', "
                                       "2, '0')"));
    conn().commit();
    QList<QStringList> sheetRows; // bed, name, drug of each data row
    recorder->driveDialog = [&](QDialog &d) {
        if (auto *report = qobject_cast<TfrmShowReport *>(&d)) {
            const SheetDocument &s = report->sheet();
            // Data rows start at sheet row 4. A row with an empty column 3 holds no drug and is
            // skipped. Columns 1, 2 and 3 are bed, name and drug.
            for (int r = 4; r <= s.maxRow(); ++r)
                if (!s.text(r, 3).isEmpty())
                    sheetRows << QStringList{s.text(r, 1), s.text(r, 2), s.text(r, 3)};
        }
        return int(QDialog::Rejected);
    };
    TfrmBQ_Yzzxddy screen;
    screen.show();
    QApplication::processEvents();
    screen.CmbZXD->setCurrentIndex(0);
    QTest::mouseClick(screen.TBtnPrint, Qt::LeftButton);
    // Expected rows: 阿莫西林 and 维生素B1片 for bed 01, then 硝苯地平片 for bed 02. The recorded messages are
    // shown if the count differs.
    ASSERT_EQ(sheetRows.size(), 3) << messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(sheetRows[0].mid(0, 2), (QStringList{QStringLiteral("01"), QStringLiteral("张一")}));
    // The second drug of bed 01 leaves bed and name blank, so each patient is named once beside
    // his first drug.
    EXPECT_EQ(sheetRows[1].mid(0, 2), (QStringList{QString(), QString()})) << "the same bed once";
    EXPECT_EQ(sheetRows[2].mid(0, 2), (QStringList{QStringLiteral("02"), QStringLiteral("郑五")}));
}

TEST_P(ExecutionSheetDb, PrintUsesTheLastQueryNotATypedBedAndSaysWhenNoCardIsDue)
{
    QList<int> printed;
    setSheetPrintHook([&printed](const PageDocument &pages) {
        printed << pages.pageCount();
        return true;
    });
    TfrmBQ_Yzzxddy screen;
    screen.show();
    QApplication::processEvents();
    screen.CmbZXD->setCurrentIndex(2);
    // A bed typed without Enter does not reach the print: both groups print.
    screen.EdtCH->setText(QStringLiteral("02"));
    screen.TBtnPrint->click();
    EXPECT_EQ(printed.size(), 3);
    // The day before holds no due drip: said, nothing printed.
    printed.clear();
    screen.EdtCH->clear();
    // With start and end both 05-04, no record is due: the only other day seeded is 05-05, and
    // that record is abandoned. The hook is never called and the screen reports that no card is
    // due.
    screen.DtpQSRQ->setDate(QDate(2024, 5, 4));
    screen.DtpJZRQ->setDate(QDate(2024, 5, 4));
    screen.TBtnPrint->click();
    EXPECT_TRUE(printed.isEmpty());
    EXPECT_TRUE(messages().contains(QStringLiteral("没有药打印的卡片，请退出！"))) << messages().join(QLatin1Char('|')).toStdString();
}

WARD_DB_TEST_SUITE(ExecutionSheetDb);

} // namespace
