// The inpatient fee statistics: the procedures' sums against the fixture's
// figures known by hand, the screen's list, its modes, details and prints.
#include "charging/FeeReportSupport.h"
#include "charging/FeeStatisticsScreenTest.h"
#include "charging/UnitMZSF_PreviewSFRBB.h"
#include "charging/UnitZYSF_ZYBRFY_TJ0000.h"
#include "charging/UnitZYSF_ZYBRFY_TJMX00.h"
#include "components/PageRenderer.h"
#include "database/StoredProc.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimeEdit>

#include <gtest/gtest.h>

namespace fee_statistics_tests {

using namespace ward;
using namespace feestats;

namespace {

// Fixture for the TEST_P cases below; it adds a screen opener with the January period and a check
// that the patient rows add up to the total row in every money column.
class FeeStatistics : public FeeScreenTest {
protected:
    // Opens the fee statistics screen under its registered name and fixes the period to January
    // 2026, the month the fixture's stays and fee lines fall in; ckCY is ticked so discharged
    // stays such as Z002 are counted. Tests that need another ward set CurrentWardName before
    // calling.
    TfrmZYSF_ZYBRFY_TJ0000 &openScreen()
    {
        auto &s = open<TfrmZYSF_ZYBRFY_TJ0000>("frmZYSF_ZYBRFY_TJ0000");
        s.edFromDate->setDate(QDate(2026, 1, 1));
        s.edToDate->setDate(QDate(2026, 1, 31));
        s.ckCY->setChecked(true);
        return s;
    }
    // Sums of every fee column and of the total over the patient rows equal
    // the total row's, to the cent.
    static void expectTotalsAdd(const TQueryTableModel *m, const QString &totalLabel, const QString &averageLabel)
    {
        // A negative index means the label is absent; the assert stops before cents reads a row
        // that does not exist.
        const int total = rowOf(m, QStringLiteral("ZYH000"), totalLabel);
        ASSERT_GE(total, 0);
        // XMHJ00 plus the 80 item columns, zero-padded: i = 1 gives SFXM01, i = 80 gives SFXM80.
        QStringList fields = {QStringLiteral("XMHJ00")};
        for (int i = 1; i <= 80; ++i)
            fields << QStringLiteral("SFXM%1").arg(i, 2, 10, QLatin1Char('0'));
        for (const QString &f : fields) {
            qint64 sum = 0;
            for (int r = 0; r < m->rowCount(); ++r) {
                const QString label = m->value(r, QStringLiteral("ZYH000")).toString();
                // Leaves out the total row and the average row; a mode without an average row
                // passes an empty label, so only the total row is skipped.
                if (r != total && label != averageLabel)
                    sum += cents(m, r, f);
            }
            // Comparing whole cents keeps floating error out of the check; the streamed field
            // names the failing column.
            EXPECT_EQ(sum, cents(m, total, f)) << f.toStdString();
        }
    }
};

// Invoice mode over the current ward in January: per-patient sums, the total and the average, then
// how the grid shows and colours them.
TEST_P(FeeStatistics, InvoiceItemsPerPatientOfTheWardMatchTheFiguresKnownByHand)
{
    auto &s = openScreen();
    EXPECT_EQ(s.edBQMC00->text(), QStringLiteral("内科病区"));
    // Printing stays off until a query has filled the list; it is on again after the query below.
    EXPECT_FALSE(s.BtnPrint->isEnabled());
    s.BtnQuery->click();
    // The streamed text reads boxes[0] only when the assertion fails, that is when a box was
    // shown, so it names the unexpected message.
    ASSERT_TRUE(recorder->boxes.empty()) << recorder->boxes[0].text.toStdString();
    const TQueryTableModel *m = s.List();
    ASSERT_EQ(m->rowCount(), 5); // Z001, Z002, Z004, the total and the average
    // Ordered by admission number: the leading blank puts the marked rows first.
    EXPECT_EQ(m->value(0, QStringLiteral("ZYH000")).toString(), QStringLiteral(" 平均数(3人)"));
    EXPECT_EQ(m->value(1, QStringLiteral("ZYH000")).toString(), QStringLiteral(" 总  计 "));
    const int z1 = rowOf(m, QStringLiteral("ZYH000"), QStringLiteral("Z001"));
    const int z2 = rowOf(m, QStringLiteral("ZYH000"), QStringLiteral("Z002"));
    const int z4 = rowOf(m, QStringLiteral("ZYH000"), QStringLiteral("Z004"));
    ASSERT_GE(z1, 0);
    ASSERT_GE(z2, 0);
    ASSERT_GE(z4, 0);
    EXPECT_EQ(cents(m, z1, QStringLiteral("XMHJ00")), 8173);
    EXPECT_EQ(cents(m, z1, QStringLiteral("SFXM01")), 5343);
    EXPECT_EQ(cents(m, z1, QStringLiteral("SFXM06")), 30);
    EXPECT_EQ(cents(m, z2, QStringLiteral("XMHJ00")), 8042);
    EXPECT_EQ(cents(m, z2, QStringLiteral("SFXM09")), 1500);
    // Z004 had no fee lines in the period yet still gets a row, with zero.
    EXPECT_EQ(cents(m, z4, QStringLiteral("XMHJ00")), 0);
    // Row 1 is the total: 81.73 + 80.42 + 0.00 = 162.15.
    EXPECT_EQ(cents(m, 1, QStringLiteral("XMHJ00")), 16215);
    EXPECT_EQ(cents(m, 1, QStringLiteral("SFXM01")), 9045);
    EXPECT_EQ(cents(m, 0, QStringLiteral("XMHJ00")), 5405); // 162.15 / 3
    EXPECT_EQ(cents(m, 0, QStringLiteral("SFXM05")), 1867); // 56.00 / 3, rounded
    expectTotalsAdd(m, QStringLiteral(" 总  计 "), QStringLiteral(" 平均数(3人)"));

    // What the list shows: money in the money format, the days in hospital.
    EXPECT_EQ(shown(s.DBGridEh1, 1, QStringLiteral("XMHJ00")), QStringLiteral("162.15"));
    // shown reads the grid's displayed text, so the days come out as a whole number.
    EXPECT_EQ(shown(s.DBGridEh1, z2, QStringLiteral("ZYTS00")), QStringLiteral("15"));
    EXPECT_EQ(m->value(z2, QStringLiteral("BMMC00")).toString(), QStringLiteral("内科病区"));
    EXPECT_EQ(m->value(z2, QStringLiteral("YBMC00")).toString(), QStringLiteral("城镇职工医疗保险"));
    // Columns the model carries for the run but the grid keeps hidden.
    for (const char *f : {"CYRQ00", "BMBH00", "YBZYH0", "SFXM02", "SFXM80"})
        EXPECT_TRUE(hidden(s.DBGridEh1, QLatin1String(f))) << f;
    // An item out of use (SYBZ00 = 1) hides its column; a missing flag does not.
    EXPECT_TRUE(hidden(s.DBGridEh1, QStringLiteral("SFXM09")));
    // SFXM09 is hidden though the model still holds Z002's 15.00 in it; SFXM06 stays visible under
    // its item's title.
    EXPECT_FALSE(hidden(s.DBGridEh1, QStringLiteral("SFXM06")));
    EXPECT_EQ(s.DBGridEh1->columnTitle(s.DBGridEh1->columnByField(QStringLiteral("SFXM06"))), QStringLiteral("治疗费"));
    EXPECT_EQ(s.DBGridEh1->columnTitle(s.DBGridEh1->columnByField(QStringLiteral("ZYTS00"))), QStringLiteral("天数"));
    // A discharged patient's row in red; an insured stay's row in aqua.
    const QModelIndex z2Name = m->index(z2, m->fieldIndex(QStringLiteral("XM0000")));
    EXPECT_EQ(m->data(z2Name, Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_EQ(m->data(z2Name, Qt::BackgroundRole).value<QColor>(), QColor(Qt::cyan));
    // A row without either mark sets no foreground, leaving the grid's default.
    EXPECT_FALSE(m->data(m->index(z1, 0), Qt::ForegroundRole).isValid());
    EXPECT_TRUE(s.BtnPrint->isEnabled());
    EXPECT_TRUE(s.BtnTSDY->isEnabled());
}

TEST_P(FeeStatistics, TheAverageOfTwelveRowsCountsTenPatients)
{
    // A second ward whose name is made the current ward below, so the run counts only these ten
    // stays.
    db::execSql(conn(), QStringLiteral("INSERT INTO BM_BMBM00 (BMBH00, BMMC00, BH0000, BMXZ00) VALUES "
                                       "(203, '儿科病区', '0203', '9')"));
    // Ten stays E0 to E9 (ids 100 to 109), each with a single 0.10 nursing line ordered by ward
    // 203 on the 10th.
    for (int i = 0; i < 10; ++i) {
        const int stay = 100 + i;
        db::execSql(conn(),
                    QStringLiteral("INSERT INTO ZY_BRXXB0 (ZYID00, BRID00, ZYH000, XM0000, BRZT00, DQBQ00, RYRQ00, "
                                   "FBBH00) VALUES (:z, 101, :h, '儿童', '20', 203, '20260101', '1')"),
                    {{QStringLiteral("z"), stay}, {QStringLiteral("h"), QStringLiteral("E%1").arg(i)}});
        db::execSql(conn(),
                    QStringLiteral("INSERT INTO ZY_FYMX00 (MXID00, DJH000, ZYID00, XMBH00, XMMC00, XMDJ00, XMSL00, "
                                   "HJJE00, KDBQ00, CZRQ00, CZSJ00) VALUES (:m, 2000, :z, 2001, '一级护理费', 0.1, 1, "
                                   "0.10, 203, '20260110', '08:00:00')"),
                    {{QStringLiteral("m"), 100 + i}, {QStringLiteral("z"), stay}});
    }
    // Commit so the rows are in place before the screen's query runs.
    conn().commit();
    // The screen takes its ward name from CurrentWardName, as edBQMC00 shows in the first test, so
    // it is set before opening.
    CurrentWardName = QStringLiteral("儿科病区");
    auto &s = openScreen();
    s.BtnQuery->click();
    const TQueryTableModel *m = s.List();
    // Ten patient rows, the total and the average.
    ASSERT_EQ(m->rowCount(), 12);
    EXPECT_GE(rowOf(m, QStringLiteral("ZYH000"), QStringLiteral(" 平均数(10人)")), 0);
    const int total = rowOf(m, QStringLiteral("ZYH000"), QStringLiteral(" 总  计 "));
    // Ten dimes are a whole yuan, not 0.9999999.
    EXPECT_EQ(m->value(total, QStringLiteral("XMHJ00")).toString().toDouble(), 1.0);
    // Item 2001 lands in SFXM05, and the money format shows the whole yuan.
    EXPECT_EQ(shown(s.DBGridEh1, total, QStringLiteral("SFXM05")), QStringLiteral("1.00"));
}

TEST_P(FeeStatistics, TheOrderingWardAndThePatientChoicesNarrowTheRun)
{
    auto &s = openScreen();
    // The ordering-ward choice counts fee lines by the ward that ordered them and renames the ward
    // label.
    s.rbKDBQ00->setChecked(true);
    EXPECT_EQ(s.Label5->text(), QStringLiteral("开单病区"));
    s.BtnQuery->click();
    const TQueryTableModel *m = s.List();
    // Only 43.40 of Z002's 80.42 was ordered by this ward; the total falls from 162.15 to 125.13.
    EXPECT_EQ(cents(m, rowOf(m, QStringLiteral("ZYH000"), QStringLiteral("Z002")), QStringLiteral("XMHJ00")), 4340);
    EXPECT_EQ(cents(m, rowOf(m, QStringLiteral("ZYH000"), QStringLiteral(" 总  计 ")), QStringLiteral("XMHJ00")), 12513);
    // The details follow the ordering ward too.
    QVariantMap binds;
    // DetailCondition returns its filter text and fills binds; the ward is bound by name, not
    // written into the SQL.
    EXPECT_TRUE(s.DetailCondition(binds).contains(QStringLiteral("A.KDBQ00 = :ward")));
    EXPECT_EQ(binds.value(QStringLiteral("ward")).toLongLong(), kWard);

    // Back to the current ward, discharged patients only.
    s.rbDQBQ00->setChecked(true);
    s.ckZY->setChecked(false);
    s.ckCY->setChecked(true);
    s.BtnQuery->click();
    EXPECT_EQ(s.TitleText(), QStringLiteral("(出院)"));
    // One patient, the total and the average.
    ASSERT_EQ(m->rowCount(), 3);
    EXPECT_GE(rowOf(m, QStringLiteral("ZYH000"), QStringLiteral("Z002")), 0);

    // With neither box ticked both are ticked and every patient counts.
    s.ckCY->setChecked(false);
    s.BtnQuery->click();
    EXPECT_TRUE(s.ckZY->isChecked());
    EXPECT_TRUE(s.ckCY->isChecked());
    EXPECT_EQ(m->rowCount(), 5);
    EXPECT_EQ(s.TitleText(), QString());

    // A fee class narrows to its patients; an unknown one runs nothing.
    s.edFBMC00->setEditText(QStringLiteral("医保"));
    s.BtnQuery->click();
    EXPECT_EQ(s.TitleText(), QStringLiteral("医保"));
    EXPECT_EQ(m->rowCount(), 3);
    // Run id of the last good query, to show that the refused query below started no run.
    const qint64 run = s.RunId();
    s.edFBMC00->setEditText(QStringLiteral("公费"));
    s.BtnQuery->click();
    ASSERT_EQ(recorder->boxes.size(), 1u);
    EXPECT_EQ(recorder->boxes[0].text, QStringLiteral("非法费别名称,请重新输入!"));
    EXPECT_EQ(recorder->boxes[0].caption, QStringLiteral("提示"));
    EXPECT_EQ(recorder->boxes[0].kind, DialogRequest::Question);
    // The unknown name stops the query before the procedure, so the run id is unchanged.
    EXPECT_EQ(s.RunId(), run);
}

TEST_P(FeeStatistics, TimeInHospitalCountsThePatientsOfThatMomentWithAllTheirFees)
{
    auto &s = openScreen();
    // The in-hospital-time mode ticks both patient boxes, renames the date label and hides the end
    // date.
    s.rbZYSJ->setChecked(true);
    EXPECT_EQ(s.Label1->text(), QStringLiteral("在院时间"));
    EXPECT_TRUE(s.ckZY->isChecked());
    EXPECT_TRUE(s.ckCY->isChecked());
    EXPECT_TRUE(s.edToDate->isHidden());
    s.edFromDate->setDate(QDate(2026, 1, 12));
    s.edFromTime->setTime(QTime(12, 0, 0));
    s.BtnQuery->click();
    // The procedure was given equal ends.
    EXPECT_EQ(s.edToDate->date(), QDate(2026, 1, 12));
    EXPECT_EQ(s.edToTime->time(), QTime(12, 0, 0));
    const TQueryTableModel *m = s.List();
    ASSERT_EQ(m->rowCount(), 4); // Z001, Z002 (Z004 came on the 15th)
    // Z002 keeps all 80.42 of its fees, not just those up to the moment.
    EXPECT_EQ(cents(m, rowOf(m, QStringLiteral("ZYH000"), QStringLiteral("Z002")), QStringLiteral("XMHJ00")), 8042);
    QVariantMap binds;
    // This mode adds no condition to the details.
    EXPECT_EQ(s.DetailCondition(binds), QString());

    // Posting-time mode: the details are cut at the period's ends.
    s.rbJZSJ->setChecked(true);
    s.BtnQuery->click();
    binds.clear();
    const QString posting = s.DetailCondition(binds);
    EXPECT_TRUE(posting.contains(QStringLiteral("A.CZRQ00||A.CZSJ00 >= :fromTime")));
    // The bound value is the date as yyyyMMdd joined to the time, matching CZRQ00||CZSJ00:
    // 20260112 and 12:00:00 give 2026011212:00:00.
    EXPECT_EQ(binds.value(QStringLiteral("fromTime")).toString(), QStringLiteral("2026011212:00:00"));
}

TEST_P(FeeStatistics, AccountingItemsNeedTheirSettingsAndPutTheRestUnderOthers)
{
    // With no accounting settings the accounting mode must refuse to run.
    db::execSql(conn(), QStringLiteral("DELETE FROM BM_PARAMS"));
    conn().commit();
    auto &s = openScreen();
    s.ckHSXM->setChecked(true);
    s.BtnQuery->click();
    ASSERT_EQ(recorder->boxes.size(), 1u);
    EXPECT_EQ(recorder->boxes[0].text, QStringLiteral("请先进行核算项目参数设置,再进行本操作!"));
    EXPECT_EQ(recorder->boxes[0].caption, QStringLiteral("系统提示"));
    // The refused query leaves the list closed.
    EXPECT_FALSE(s.List()->isOpen());

    // Three settings: items 01 to 03 under accounting numbers 1 and 2.
    db::execSql(conn(), QStringLiteral("INSERT INTO BM_PARAMS (ID0000, XLH000, XMMC00, YJHSBH) VALUES "
                                       "(1, '01', '西药', '1'), (2, '02', '护理', '2'), (3, '03', '治疗', '2')"));
    conn().commit();
    recorder->boxes.clear();
    s.BtnQuery->click();
    ASSERT_TRUE(recorder->boxes.empty());
    const TQueryTableModel *m = s.List();
    ASSERT_EQ(m->rowCount(), 4); // three patients and the total, no average
    // This mode labels its total row with single spaces, unlike the invoice mode's " 总  计 ".
    const int total = rowOf(m, QStringLiteral("ZYH000"), QStringLiteral(" 总 计"));
    ASSERT_GE(total, 0);
    const int z2 = rowOf(m, QStringLiteral("ZYH000"), QStringLiteral("Z002"));
    // Z002's 15.00 that no setting covers goes under SFXM80; SFXM01's total matches the invoice
    // mode's 90.45.
    EXPECT_EQ(cents(m, z2, QStringLiteral("SFXM80")), 1500);
    EXPECT_EQ(cents(m, z2, QStringLiteral("SFXM02")), 2800);
    EXPECT_EQ(cents(m, total, QStringLiteral("SFXM01")), 9045);
    // An empty average label: only the total row is left out of the sums.
    expectTotalsAdd(m, QStringLiteral(" 总 计"), QString());
    EXPECT_EQ(s.DBGridEh1->columnTitle(s.DBGridEh1->columnByField(QStringLiteral("SFXM80"))), QStringLiteral("其它"));
    EXPECT_FALSE(hidden(s.DBGridEh1, QStringLiteral("SFXM80")));
    // SFXM04 and the run's ID0000 stay hidden while SFXM80 shows under its title.
    EXPECT_TRUE(hidden(s.DBGridEh1, QStringLiteral("SFXM04")));
    EXPECT_TRUE(hidden(s.DBGridEh1, QStringLiteral("ID0000")));

    // Outside a fee column the accounting mode says so.
    s.DBGridEh1->setCurrentIndex(s.DBGridEh1->model()->index(s.DBGridEh1->viewRowOfSource(z2),
                                                             s.DBGridEh1->columnByField(QStringLiteral("XM0000"))));
    s.OpenDetail();
    ASSERT_EQ(recorder->boxes.size(), 1u);
    EXPECT_EQ(recorder->boxes[0].text, QStringLiteral("您所选择的不是合法的收费项目,系统无法显示该项目的明细信息!"));
    // No detail window opens after the box.
    EXPECT_TRUE(s.Details().isEmpty());
}

TEST_P(FeeStatistics, ADoubleClickedCellOpensItsFeeLines)
{
    auto &s = openScreen();
    s.BtnQuery->click();
    const TQueryTableModel *m = s.List();
    const int z1 = rowOf(m, QStringLiteral("ZYH000"), QStringLiteral("Z001"));
    // Selects a cell by model row and field, mapping the row through viewRowOfSource because the
    // grid addresses its own rows.
    auto cell = [&](int row, const char *field) {
        s.DBGridEh1->setCurrentIndex(s.DBGridEh1->model()->index(s.DBGridEh1->viewRowOfSource(row),
                                                                 s.DBGridEh1->columnByField(QLatin1String(field))));
    };
    // Z001's SFXM01 cell.
    cell(z1, "SFXM01");
    s.OpenDetail();
    ASSERT_EQ(s.Details().size(), 1);
    TfrmZYSF_ZYBRFY_TJMX00 *d = s.Details().first();
    EXPECT_EQ(d->edZYH000->text(), QStringLiteral("Z001"));
    EXPECT_EQ(d->edXM0000->text(), QStringLiteral("张一"));
    EXPECT_EQ(d->edCWH000->text(), QStringLiteral("01"));
    EXPECT_EQ(d->edHZFY00->text(), QStringLiteral("西药费"));
    ASSERT_EQ(d->Lines()->rowCount(), 2);
    // Two lines summing to the cell's 53.43: the second is 33.33, so the first is 20.10.
    EXPECT_EQ(d->Lines()->value(1, QStringLiteral("HJJE00")).toDouble(), 33.33);
    EXPECT_TRUE(d->FooterText().contains(QStringLiteral("次数: 2")));
    EXPECT_TRUE(d->FooterText().contains(QStringLiteral("53.43")));
    EXPECT_EQ(d->windowTitle(), QStringLiteral("病人汇总费用详细信息"));

    // A second cell opens a second window beside the first.
    cell(z1, "SFXM06");
    // Z001's SFXM06 cell, a single 0.30 line.
    s.OpenDetail();
    ASSERT_EQ(s.Details().size(), 2);
    EXPECT_EQ(s.Details().last()->Lines()->rowCount(), 1);

    // Outside a fee column the invoice mode opens the column's filter.
    cell(z1, "XM0000");
    s.OpenDetail();
    EXPECT_EQ(s.Details().size(), 2);
    // The filter dialog is recorded, no detail opens and no box is shown.
    EXPECT_EQ(recorder->dialogs.size(), 1u);
    EXPECT_TRUE(recorder->boxes.empty());
}

TEST_P(FeeStatistics, TheListPrintsOnTheFeeReportPageAndThroughTheGridPrint)
{
    auto &s = openScreen();
    s.BtnQuery->click();
    // The preview captured in pages holds the prepared report.
    s.BtnPrint->click();
    ASSERT_TRUE(recorder->boxes.empty());
    ASSERT_NE(s.LastReport(), nullptr);
    ASSERT_FALSE(pages.isEmpty());
    // The count after 共 is the prepared report's, taken before the preview.
    EXPECT_EQ(s.LastReport()->qrlbZGYS, QString::number(pages.pageCount()));
    EXPECT_TRUE(pages.page(0).hasText(QStringLiteral("第一医院住院病人费用统计表")));
    EXPECT_TRUE(pages.page(0).hasText(
        QStringLiteral("共 %1 页 第 1 页").arg(pages.pageCount())));
    // The period header shows the dates with the day's start and end times.
    EXPECT_TRUE(pages.page(0).hasText(QStringLiteral("记账时间:2026-01-01 00:00:00 至 2026-01-31 23:59:59")));
    EXPECT_TRUE(pages.page(0).hasText(QStringLiteral("162.15")));
    EXPECT_TRUE(pages.page(0).hasText(QStringLiteral("住院号")));
    EXPECT_TRUE(pages.lastPage().hasText(QStringLiteral("制表人签名:王护士")));
    EXPECT_EQ(pages.setup().paperWidth, 2101);
    QTemporaryDir dir;
    // The captured pages also print to a PDF file in a temporary directory.
    EXPECT_TRUE(printToPdf(pages, dir.filePath(QStringLiteral("fees.pdf"))));

    // The grid print goes through the sheet, with the report title in its first cell.
    s.BtnTSDY->click();
    ASSERT_EQ(gridPrints, 1);
    EXPECT_EQ(sheet.text(1, 1), QStringLiteral("第一医院住院病人费用统计表"));
}

// The procedures alone, with what a caller may get wrong.
TEST_P(FeeStatistics, TheProcedureRefusesABadPeriodAndWritesNothing)
{
    db::StoredProc p(conn(), QStringLiteral("SP_ZY_BQBRFY_TJ0000"));
    // 20260132 is no date, so the procedure must answer in AS_YHMSG0.
    p.setParam(QStringLiteral("AS_KSRQ00"), QStringLiteral("20260132"))
        .setParam(QStringLiteral("AS_KSSJ00"), QStringLiteral("00:00:00"))
        .setParam(QStringLiteral("AS_JSRQ00"), QStringLiteral("20260131"))
        .setParam(QStringLiteral("AS_JSSJ00"), QStringLiteral("23:59:59"))
        .setParam(QStringLiteral("AS_KSMC00"), QStringLiteral("所有病区"))
        .setParam(QStringLiteral("AS_ZYH000"), QStringLiteral("0"))
        .setParam(QStringLiteral("AS_SFCY00"), QStringLiteral("0"))
        .setParam(QStringLiteral("AS_SFYB00"), QStringLiteral("0"))
        .setParam(QStringLiteral("AS_SFKDBQ"), QStringLiteral("N"))
        .setParam(QStringLiteral("AS_SFJZSJ"), QStringLiteral("Y"));
    p.execProc();
    EXPECT_FALSE(p.paramText(QStringLiteral("AS_YHMSG0")).isEmpty());
    // A refused run leaves BM_YYSFTJ empty.
    EXPECT_EQ(db::selectValue(conn(), QStringLiteral("SELECT COUNT(*) FROM BM_YYSFTJ")).toInt(), 0);
    // A good start date but a ward name the fixture lacks is refused too.
    p.setParam(QStringLiteral("AS_KSRQ00"), QStringLiteral("20260101"))
        .setParam(QStringLiteral("AS_KSMC00"), QStringLiteral("没有的病区"));
    p.execProc();
    EXPECT_FALSE(p.paramText(QStringLiteral("AS_YHMSG0")).isEmpty());
    // Every ward: all four stays of January; the run is committed.
    p.setParam(QStringLiteral("AS_KSMC00"), QStringLiteral("所有病区"));
    p.execProc();
    EXPECT_TRUE(p.paramText(QStringLiteral("AS_YHMSG0")).isEmpty());
    // The procedure commits its own work, leaving the connection outside a transaction.
    EXPECT_FALSE(conn().inTransaction());
    // AD_ID0000 returns the run's id, which keys its rows in BM_YYSFTJ.
    const qint64 run = qint64(p.paramNumber(QStringLiteral("AD_ID0000")));
    EXPECT_EQ(db::selectValue(conn(), QStringLiteral("SELECT COUNT(*) FROM BM_YYSFTJ WHERE ID0000 = :r"),
                              {{QStringLiteral("r"), run}})
                  .toInt(),
              6);
    // The total row, BMBH00 9999999999, read in cents.
    EXPECT_EQ(qRound64(db::selectValue(conn(),
                                       QStringLiteral("SELECT XMHJ00 FROM BM_YYSFTJ WHERE ID0000 = :r AND "
                                                      "BMBH00 = 9999999999"),
                                       {{QStringLiteral("r"), run}})
                           .toDouble()
                       * 100),
              19770); // 162.15 + 35.55
}

// A period with times: on its first and last day a fee line counts from and
// until their times (a line without a time is at midnight); on the days
// between, at any time. Each line's amount is a bit of its own, so the sum
// names the lines that counted. Both reports that take a period with times.
TEST_P(FeeStatistics, APeriodWithTimesCutsItsFirstAndLastDayAtThoseTimes)
{
    // A ward of its own so that only the lines below count.
    db::execSql(conn(), QStringLiteral("INSERT INTO BM_BMBM00 (BMBH00, BMMC00, BH0000, BMXZ00) VALUES "
                                       "(204, '时段病区', '0204', '9')"));
    db::execSql(conn(), QStringLiteral("INSERT INTO ZY_BRXXB0 (ZYID00, BRID00, ZYH000, XM0000, BRZT00, DQBQ00, RYRQ00, "
                                       "FBBH00) VALUES (120, 101, 'T120', '时段', '20', 204, '20260101', '1')"));
    // One fee line: its day, its time, its amount in cents and whether the period should take it.
    struct Line {
        const char *day;
        const char *time; // nullptr: no time
        int cents;
        bool counts;
    };
    // Amounts are powers of two, so each counting line adds its own bit: 8 + 16 + 32 + 64 + 128 =
    // 248 cents. The 4-cent line without a time on the 10th sits at midnight, before 08:00; the
    // 128-cent one on the 12th sits at midnight, before 17:00.
    const Line lines[] = {{"20260109", "23:59:59", 1, false},  {"20260110", "07:59:59", 2, false},
                          {"20260110", nullptr, 4, false},     {"20260110", "08:00:00", 8, true},
                          {"20260111", "03:00:00", 16, true},  {"20260111", nullptr, 32, true},
                          {"20260112", "17:00:00", 64, true},  {"20260112", nullptr, 128, true},
                          {"20260112", "17:00:01", 256, false}, {"20260113", "00:00:00", 512, false}};
    // expected sums the cents of the counting lines; ids go up from 300, one per line.
    int expected = 0, id = 300;
    for (const Line &l : lines) {
        // The amount text: 256 cents becomes 2.56, 8 becomes 0.08; a missing time binds a null
        // value.
        db::execSql(conn(),
                    QStringLiteral("INSERT INTO ZY_FYMX00 (MXID00, DJH000, ZYID00, XMBH00, XMMC00, XMDJ00, XMSL00, "
                                   "HJJE00, KDBQ00, CZRQ00, CZSJ00) VALUES (:m, 2000, 120, 2001, '一级护理费', :a, 1, "
                                   ":a, 204, :d, :t)"),
                    {{QStringLiteral("m"), id++},
                     {QStringLiteral("a"), QStringLiteral("%1.%2").arg(l.cents / 100).arg(l.cents % 100, 2, 10, QLatin1Char('0'))},
                     {QStringLiteral("d"), QLatin1String(l.day)},
                     {QStringLiteral("t"), l.time ? QVariant(QLatin1String(l.time)) : QVariant()}});
        if (l.counts)
            expected += l.cents;
    }
    conn().commit();
    // Sets the period from the 10th 08:00 to the 12th 17:00, runs the procedure and reads its
    // total row for the run in cents; each procedure's total row has its own BMBH00, passed as
    // totalRow.
    const auto totalOf = [this](db::StoredProc &p, qint64 totalRow) {
        p.setParam(QStringLiteral("AS_KSRQ00"), QStringLiteral("20260110"))
            .setParam(QStringLiteral("AS_KSSJ00"), QStringLiteral("08:00:00"))
            .setParam(QStringLiteral("AS_JSRQ00"), QStringLiteral("20260112"))
            .setParam(QStringLiteral("AS_JSSJ00"), QStringLiteral("17:00:00"));
        p.execProc();
        // A message means the run was refused; it is printed on failure.
        EXPECT_TRUE(p.paramText(QStringLiteral("AS_YHMSG0")).isEmpty()) << p.paramText(QStringLiteral("AS_YHMSG0")).toStdString();
        return qRound64(db::selectValue(conn(), QStringLiteral("SELECT XMHJ00 FROM BM_YYSFTJ WHERE ID0000 = :r AND BMBH00 = :b"),
                                        {{QStringLiteral("r"), p.paramNumber(QStringLiteral("AD_ID0000"))},
                                         {QStringLiteral("b"), totalRow}})
                            .toDouble()
                        * 100);
    };
    // The fee statistics procedure for ward 204, by ordering ward and by posting time.
    db::StoredProc fees(conn(), QStringLiteral("SP_ZY_BQBRFY_TJ0000"));
    fees.setParam(QStringLiteral("AS_KSMC00"), QStringLiteral("时段病区"))
        .setParam(QStringLiteral("AS_ZYH000"), QStringLiteral("0"))
        .setParam(QStringLiteral("AS_SFCY00"), QStringLiteral("0"))
        .setParam(QStringLiteral("AS_SFYB00"), QStringLiteral("0"))
        .setParam(QStringLiteral("AS_SFKDBQ"), QStringLiteral("Y"))
        .setParam(QStringLiteral("AS_SFJZSJ"), QStringLiteral("Y"));
    EXPECT_EQ(totalOf(fees, 9999999999LL), expected);
    // The doctors' item income report for ward 204 must count the same lines.
    db::StoredProc doctors(conn(), QStringLiteral("SP_BQ_YSHSXMSR_BB"));
    doctors.setParam(QStringLiteral("AS_JSJZ00"), QStringLiteral("1"))
        .setParam(QStringLiteral("AS_TJLB00"), 0)
        .setParam(QStringLiteral("AS_TJBQ00"), 204);
    EXPECT_EQ(totalOf(doctors, 999999999LL), expected);
}

TEST(FeeMoneyText, ShowsThousandsAndTwoDecimals)
{
    // Numbers and numeric text get thousands separators and two decimals, negatives keep their
    // sign; an empty or non-numeric value gives empty text.
    const QList<std::pair<QVariant, QString>> cases = {
        {QVariant(0.35), QStringLiteral("0.35")},         {QVariant(1234567.5), QStringLiteral("1,234,567.50")},
        {QVariant(-1234.5), QStringLiteral("-1,234.50")}, {QVariant(QStringLiteral("100")), QStringLiteral("100.00")},
        {QVariant(), QString()},                          {QVariant(QStringLiteral("x")), QString()}};
    // The failing case's value is printed beside the mismatch.
    for (const auto &[value, text] : cases)
        EXPECT_EQ(feeMoneyText(value), text) << value.toString().toStdString();
}

// Registers the TEST_P cases above through the ward suite macro.
WARD_DB_TEST_SUITE(FeeStatistics);

} // namespace

} // namespace fee_statistics_tests
