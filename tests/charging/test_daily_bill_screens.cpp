// The daily bill screen, the template import and the admission default
// items, driven by objectName on a small ward on both back ends.
#include "charging/ChargeScreenFixture.h"
#include "patients/PatientFixture.h"

#include "app/Globals.h"
#include "app/WardParameters.h"
#include "charging/ChargingScreens.h"
#include "charging/DailyBillData.h"
#include "charging/UnitBQ_Jzxmmbyy.h"
#include "charging/UnitBQ_Jzxmwh.h"
#include "charging/UnitBQ_Szmrxmwh.h"
#include "charging/UnitZYSF_ZYRiQingDanCir.h"
#include "components/EditRowSet.h"
#include "components/PageRenderer.h"
#include "components/SheetPrinter.h"
#include "components/TExpandComboBox.h"
#include "components/TInputEditBDE.h"
#include "components/TQueryTableModel.h"
#include "components/TWardGrid.h"
#include "database/Query.h"
#include "database/StoredProc.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace daily_bill_screens_tests {

using namespace chargetest;
using namespace ward;
using db::selectValue;

namespace {

// The two consecutive days on which every seeded fee falls.
const QDate kDay1(2026, 3, 2), kDay2(2026, 3, 3);

// A fee line of a stay on a day; the amount is written as given.
void fee(db::Connection &c, int stay, int item, const QDate &day, const char *quantity, const char *price,
         const char *amount, const char *selfPaid = "0", const char *time = "08:00:00")
{
    // The name and unit are copied from the charge item, and price, quantity and amount are bound
    // as strings so the column stores the decimal as written. When no BM_YYSFXM row has that id,
    // the INSERT … SELECT adds nothing.
    db::execSql(c,
                QStringLiteral("INSERT INTO ZY_FYMX00 (DJH000, ZYID00, XMBH00, XMMC00, XMDW00, XMDJ00, XMSL00, HJJE00, "
                               "ZFJE00, CXBZ00, KDBQ00, CZRQ00, CZSJ00, CZY000) SELECT 1, :z, SFXMID, XMMC00, DW0000, "
                               ":p, :q, :a, :s, 'Z', 201, :d, :t, 7 FROM BM_YYSFXM WHERE SFXMID = :i"),
                {{QStringLiteral("z"), stay},
                 {QStringLiteral("i"), item},
                 {QStringLiteral("p"), QString::fromLatin1(price)},
                 {QStringLiteral("q"), QString::fromLatin1(quantity)},
                 {QStringLiteral("a"), QString::fromLatin1(amount)},
                 {QStringLiteral("s"), QString::fromLatin1(selfPaid)},
                 {QStringLiteral("d"), ymd(day)},
                 {QStringLiteral("t"), QString::fromLatin1(time)}});
}

// The ward's bills of the days from..to.
DailyBillCriteria wardDays(const QDate &from, const QDate &to)
{
    // The criteria hold only the ward and the days, with no admission number or bed, so every stay
    // of the ward on those days is included.
    DailyBillCriteria c;
    c.ward = QString::number(kWard);
    c.from = from;
    c.to = to;
    return c;
}

// The daily layouts by their statement of lines: its view and the order of
// a bill's lines in it.
const struct {
    // Each detail layout is paired with the view its lines come from and the ORDER BY that sets a
    // bill's line order. Two tests query the view directly with these and compare the result with
    // the loader.
    DailyBillLayout layout;
    const char *view, *order;
} kLineViews[] = {{DailyBillLayout::MX_MC, "VW_BQ_RQDMX0", "BH0000, XMBH00, MXID00"},
                  {DailyBillLayout::RQD_NEW, "VW_BQ_RQDMX6", "GJBM00, MXID00"}};

class DailyBills : public ChargeScreenTest {
protected:
    void SetUp() override
    {
        ChargeScreenTest::SetUp();
        if (IsSkipped())
            return;
        seedWard(conn());
        logInNurse({QStringLiteral("BQ_J_YRQD"), QStringLiteral("BQ_J_JZXMWH"), QStringLiteral("BQ_S_SZMRXMWH")});
        // These globals outlive a test and feed the bills' footers, layout choice and dates, so
        // each test starts from the same fixed values. Later tests change ParamXT_QDXXZHYE and
        // ParamBQ_RQDCDZ.
        CurrentPatientZYH.clear();
        HospitalName = QStringLiteral("市第一医院");
        HospitalShortName = QStringLiteral("市一院");
        ServerTimeOffset = 0;
        ParamXT_QDXXZHYE = QStringLiteral("N");
        ParamBQ_RQDCDZ = 0;
        ParamZY_RQDSFABRFYDY = false;
        ParamBQ_RQDDYSFYBLX = QStringLiteral("Y");
        // Prices and quantities whose amounts a binary float would miss.
        fee(conn(), kPlain, kNursing, kDay1, "1", "28", "28.00");
        fee(conn(), kPlain, kOxygen, kDay1, "3", "0.1", "0.30", "0", "09:00:00");
        fee(conn(), kPlain, kTube, kDay1, "7", "4.5", "31.50");
        fee(conn(), kPlain, kOtherMaterial, kDay1, "0.3", "0.7", "0.21");
        fee(conn(), kPlain, kNursing, kDay2, "1", "28", "28.00");
        fee(conn(), kPlain, kOxygen, kDay2, "-3", "0.1", "-0.30");
        // The insured stay's lines carry self-paid amounts, 5.60 and 30.00, which the invoice-item
        // layout reads back.
        fee(conn(), kInsured, kNursing, kDay1, "1", "28", "28.00", "5.60");
        fee(conn(), kInsured, kBed, kDay1, "1", "30", "30.00", "30.00");
        // This stay belongs to another ward, and the query must leave it out.
        fee(conn(), kOtherWardStay, kNursing, kDay1, "1", "28", "28.00");
        // The invoice classes 5 and 7 are given to four charge items, so the invoice-item layout
        // and feeClass have classes to show.
        db::execSql(conn(), QStringLiteral("INSERT INTO BM_FPXM00 (FPXMID, XMMC00) VALUES (5, '护理费'), (7, '材料费')"));
        db::execSql(conn(), QStringLiteral("UPDATE BM_YYSFXM SET ZYFPID = 5 WHERE SFXMID IN (2001, 2011)"));
        db::execSql(conn(), QStringLiteral("UPDATE BM_YYSFXM SET ZYFPID = 7 WHERE SFXMID IN (2102, 2103)"));
        // The fees and classes are committed before any screen reads them.
        conn().commit();
        printed.clear();
        // The hook keeps each printed document instead of printing it, and returning true reports
        // the print as done.
        setSheetPrintHook([this](const PageDocument &pages) {
            printed.append(pages);
            return true;
        });
    }
    void TearDown() override
    {
        // The hook is removed before the base teardown, so it cannot outlive this fixture.
        clearSheetPrintHook();
        ShellTest::TearDown();
    }
    TfrmZYSF_ZYRiQingDanCir &openBills()
    {
        // A form that is not created, or is not of this class, throws, so the test stops instead
        // of dereferencing a null pointer.
        auto *w = qobject_cast<TfrmZYSF_ZYRiQingDanCir *>(main->OpenChildForm(QStringLiteral("frmZYSF_ZYRiQingDanCir")));
        if (!w)
            throw std::runtime_error("frmZYSF_ZYRiQingDanCir");
        QApplication::processEvents();
        return *w;
    }
    // The screen reads both date boxes when the button is clicked, so the dates are set first.
    void query(TfrmZYSF_ZYRiQingDanCir &s, const QDate &from, const QDate &to)
    {
        s.edFromCZRQ->setDate(from);
        s.edEndCZRQ->setDate(to);
        s.BtnQuery->click();
    }
    // The count covers every preview dialog recorded since the test began; it is not reset between
    // calls.
    int previews() const
    {
        int n = 0;
        for (const auto &d : recorder->dialogs)
            n += d.objectName == QLatin1String("PageDocumentPreview");
        return n;
    }
    // The parameter's row is replaced and committed. The tests call this before opening a screen,
    // since the screen picks it up when it is opened.
    void setParam(const QString &name, const QString &value)
    {
        db::execSql(conn(), QStringLiteral("DELETE FROM XT_XTCS00 WHERE NAME00 = :n"), {{QStringLiteral("n"), name}});
        db::execSql(conn(), QStringLiteral("INSERT INTO XT_XTCS00 (NAME00, VALUE0) VALUES (:n, :v)"),
                    {{QStringLiteral("n"), name}, {QStringLiteral("v"), value}});
        conn().commit();
    }

    // Every document handed to the print hook, in print order.
    QList<PageDocument> printed;
};

TEST_P(DailyBills, TheQueryListsTheWardsBillsOfTheDaysAndTheirLines)
{
    TfrmZYSF_ZYRiQingDanCir &s = openBills();
    // Printing is disabled until a query has found bills.
    EXPECT_FALSE(s.btnPrintZYRQD->isEnabled());
    query(s, kDay1, kDay2);
    // Three bills: Z001 on both days and the insured stay on day 1.
    ASSERT_EQ(s.Bills()->rowCount(), 3); // the other ward's patient is not listed
    // The bill number is the day as ymd followed by the admission number.
    EXPECT_EQ(s.Bills()->text(0, s.Bills()->fieldIndex(QStringLiteral("QDHZYH"))), ymd(kDay1) + QStringLiteral("Z001"));
    EXPECT_EQ(s.Bills()->text(2, s.Bills()->fieldIndex(QStringLiteral("RYCWH0"))), QStringLiteral("02"));
    EXPECT_EQ(s.DBGrid2->columnTitle(0), QStringLiteral("清单号"));
    EXPECT_EQ(s.DBGrid2->columnTitle(9), QStringLiteral("合计金额"));
    EXPECT_TRUE(s.DBGrid2->isColumnHidden(10));
    EXPECT_TRUE(s.btnPrintZYRQD->isEnabled());
    EXPECT_TRUE(s.BtnHZDY->isEnabled());

    // Checking the box shows the page control with the lines and origins of the current bill. The
    // first bill holds the four fees of Z001's day 1.
    s.ChkBXsmxxx->setChecked(true);
    EXPECT_TRUE(s.PageControl1->isVisibleTo(&s));
    EXPECT_EQ(s.Lines()->rowCount(), 4);
    EXPECT_EQ(s.Origins()->rowCount(), 4);
    EXPECT_EQ(s.Origins()->text(0, s.Origins()->fieldIndex(QStringLiteral("CZYXM0"))), QStringLiteral("王护士"));
    s.DBGrid2->setCurrentSourceRow(1);
    EXPECT_EQ(s.Lines()->rowCount(), 2);

    // One day, a bed, then a second date before the first: nothing, said so.
    s.edCWH->setText(QStringLiteral("02"));
    // Bed "02" narrows a single day to one bill.
    query(s, kDay1, kDay1);
    EXPECT_EQ(s.Bills()->rowCount(), 1);
    s.edCWH->clear();
    // A start date after the end date finds nothing, raises the screen's not-found message and
    // disables the preview.
    query(s, kDay2, kDay1);
    EXPECT_EQ(s.Bills()->rowCount(), 0);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("系统查找不到满足条件的记录!")});
    EXPECT_FALSE(s.BtnPreview->isEnabled());
}

TEST_P(DailyBills, ABillSumsItsDaysFeeLinesToTheCent)
{
    TfrmZYSF_ZYRiQingDanCir &s = openBills();
    s.edZYH->setText(QStringLiteral("Z001"));
    query(s, kDay1, kDay2);
    s.btnPrintZYRQD->click();
    // The default kind "N" gives MX_SC, which is printed without a preview, so exactly one
    // document reaches the hook.
    ASSERT_EQ(printed.size(), 1); // kind "N": one item a line, printed
    EXPECT_EQ(s.LastRun().layout, DailyBillLayout::MX_SC);
    ASSERT_EQ(s.LastRun().bills.size(), 2);
    // 28.00 + 0.30 + 31.50 + 0.21 and 28.00 - 0.30, to the cent.
    EXPECT_EQ(FixedText(s.LastRun().bills.at(0).total(), 2), QStringLiteral("60.01"));
    EXPECT_EQ(FixedText(s.LastRun().bills.at(1).total(), 2), QStringLiteral("27.70"));
    for (const BillData &b : s.LastRun().bills) {
        // The database side sums in cents. A total in millionths divided by 10,000 is also cents:
        // 60.01 yuan is 60,010,000 units, which gives 6001. ZYID00 = 1 is Z001's stay.
        const QVariant sum = selectValue(conn(), QStringLiteral("SELECT SUM(HJJE00 * 100) FROM ZY_FYMX00 "
                                                                "WHERE ZYID00 = 1 AND CZRQ00 = :d"),
                                         {{QStringLiteral("d"), b.day}});
        EXPECT_EQ(b.total() / 10'000, qRound64(sum.toDouble())) << b.day.toStdString();
    }
    // The day 1 total shows on exactly one page.
    EXPECT_TRUE(printed.first().pagesWithText(QStringLiteral("60.01")).size() == 1);
}

TEST_P(DailyBills, ThePrintKeepsTheLastQueryAndFootsEachBillWithItsOwnPatient)
{
    // With this flag on, each footer carries the deposit total and the balance.
    ParamXT_QDXXZHYE = QStringLiteral("Y");
    TfrmZYSF_ZYRiQingDanCir &s = openBills();
    query(s, kDay1, kDay1);
    ASSERT_EQ(s.Bills()->rowCount(), 2);
    // The fields change after the query: the print stays on its bills.
    s.edZYH->setText(QStringLiteral("Z002"));
    s.edFromCZRQ->setDate(kDay2);
    s.btnPrintZYRQD->click();
    ASSERT_EQ(s.LastRun().bills.size(), 2);
    const QString today = conn().serverNow().date().toString(QStringLiteral("yyyy-MM-dd"));
    // Each bill's footer shows its own patient's figures, today's date from the server and the
    // seeded balances 1000.00 and 50.00, not one patient's figures for both.
    EXPECT_EQ(s.LastRun().bills.at(0).footer,
              QStringLiteral("市一院 (%1:预交总额:0.00元、余额:1000.00元)").arg(today));
    EXPECT_EQ(s.LastRun().bills.at(1).footer, QStringLiteral("市一院 (%1:预交总额:0.00元、余额:50.00元)").arg(today));
    EXPECT_EQ(s.LastPages().pagesWithText(s.LastRun().bills.at(1).footer).size(), 1);
}

TEST_P(DailyBills, TheKindAndThePaperChooseTheLayoutAndCtrl2TwoItemsALine)
{
    setParam(QStringLiteral("BQ_RQDGSCS"), QStringLiteral("200,100,5,5,5,5"));
    TfrmZYSF_ZYRiQingDanCir &s = openBills();
    EXPECT_EQ(s.BillKind(), QStringLiteral("N"));
    query(s, kDay1, kDay1);
    // MX_SC applies the ward's geometry, so the page measures 2000 by 1000.
    s.BtnPreview->click();
    EXPECT_EQ(previews(), 1);
    EXPECT_EQ(s.LastRun().layout, DailyBillLayout::MX_SC);
    EXPECT_EQ(s.LastPages().setup().paperWidth, 2000);
    EXPECT_EQ(s.LastPages().setup().paperHeight, 1000);

    // Ctrl+2 switches the kind to "Y", so the layout becomes MX_MC on its own A4 page.
    QTest::keyClick(&s, Qt::Key_2, Qt::ControlModifier);
    EXPECT_EQ(s.BillKind(), QStringLiteral("Y"));
    s.btnPrintZYRQD->click();
    EXPECT_EQ(s.LastRun().layout, DailyBillLayout::MX_MC);
    EXPECT_EQ(s.LastPages().setup().paperWidth, 2100); // A4, the ward's page not applied
    // Setting a continuous paper length of 120 turns "Y" into MX_MC2, which puts each of day 1's
    // two bills on its own page. The preview before did not print, so two documents have reached
    // the hook.
    ParamBQ_RQDCDZ = 120;
    s.btnPrintZYRQD->click();
    EXPECT_EQ(s.LastRun().layout, DailyBillLayout::MX_MC2);
    EXPECT_EQ(s.LastPages().pageCount(), 2); // a bill a page
    EXPECT_EQ(printed.size(), 2);

    // The kind is read again when the screen opens, so the parameter is changed between a close
    // and a reopen.
    s.close();
    QApplication::processEvents();
    setParam(QStringLiteral("BQ_RQDZZ0_SETUP0"), QStringLiteral("YN"));
    TfrmZYSF_ZYRiQingDanCir &again = openBills();
    EXPECT_EQ(again.BillKind(), QStringLiteral("YN"));
    query(again, kDay1, kDay1);
    // RQD_NEW goes to a preview, not to the printer: the preview count rises to 2 and the printed
    // count stays at 2.
    again.btnPrintZYRQD->click(); // the national-code bill is always previewed
    EXPECT_EQ(again.LastRun().layout, DailyBillLayout::RQD_NEW);
    EXPECT_EQ(previews(), 2);
    EXPECT_EQ(printed.size(), 2);
    EXPECT_FALSE(again.LastPages().pagesWithText(QStringLiteral("市第一医院住院费用日清单")).isEmpty());
}

TEST_P(DailyBills, TheBillsDayReadsAsADate)
{
    // Under both kinds the page shows the day as yyyy.MM.dd, never in the ymd form the bill number
    // uses.
    for (const char *kind : {"N", "YN"}) {
        SCOPED_TRACE(kind);
        setParam(QStringLiteral("BQ_RQDZZ0_SETUP0"), QLatin1String(kind));
        TfrmZYSF_ZYRiQingDanCir &s = openBills();
        ASSERT_EQ(s.BillKind(), QLatin1String(kind));
        query(s, kDay1, kDay1);
        QTest::mouseClick(s.BtnPreview, Qt::LeftButton);
        EXPECT_FALSE(s.LastPages().pagesWithText(QStringLiteral("日期：") + kDay1.toString(QStringLiteral("yyyy.MM.dd")))
                         .isEmpty());
        EXPECT_TRUE(s.LastPages().pagesWithText(QStringLiteral("日期：") + ymd(kDay1)).isEmpty());
        s.close();
        QApplication::processEvents();
    }
}

// Each case gives a kind, the summary layout it must choose and how many lines remain. Z001's two
// days hold nursing twice, oxygen +3 and -3, the tube and the other material, so they sum to three
// lines once the oxygen cancels. DL1 keeps the zero line as a fourth.
TEST_P(DailyBills, SummariesSumThePatientsDaysAndLeaveOutWhatCancelsOut)
{
    const struct {
        const char *kind;
        DailyBillLayout layout;
        int lines;
    } cases[] = {{"N", DailyBillLayout::HZ_SC, 3}, {"Y", DailyBillLayout::HZ_MC, 3}, {"YN", DailyBillLayout::HZ_NEW, 3},
                 {"NY", DailyBillLayout::DL1, 4}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        setParam(QStringLiteral("BQ_RQDZZ0_SETUP0"), QString::fromLatin1(c.kind));
        TfrmZYSF_ZYRiQingDanCir &w = openBills();
        w.edZYH->setText(QStringLiteral("Z001"));
        query(w, kDay1, kDay2);
        w.BtnHZDY->click();
        ASSERT_EQ(w.LastRun().bills.size(), 1);
        EXPECT_EQ(w.LastRun().layout, c.layout);
        // The oxygen of the two days cancels out; only the invoice-item
        // layout keeps its zero line.
        EXPECT_EQ(w.LastRun().bills.first().lines.size(), c.lines);
        // 87.71 is 60.01 + 27.70, the totals of the two days.
        EXPECT_EQ(FixedText(w.LastRun().bills.first().total(), 2), QStringLiteral("87.71"));
        // The total may print on its own or followed by " 元"; only a page with neither fails.
        EXPECT_FALSE(w.LastPages().pagesWithText(QStringLiteral("87.71")).isEmpty()
                     && w.LastPages().pagesWithText(QStringLiteral("87.71 元")).isEmpty());
        w.close();
        QApplication::processEvents();
    }
    // Each of the four summaries was previewed.
    EXPECT_EQ(previews(), 4);
}

// Every layout to PDF, read back with its total.
TEST_P(DailyBills, EveryLayoutPrintsToPdfWithItsTotal)
{
    // The test is skipped when pdftotext cannot be found on the path.
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    QTemporaryDir dir;
    DailyBillCriteria c;
    c.ward = QString::number(kWard);
    c.number = QStringLiteral("Z001");
    c.from = kDay1;
    c.to = kDay2;
    // The filter is built from the criteria, including the admission number Z001.
    const DailyBillFilter f = BuildDailyBillFilter(c);
    const DailyBillSettings settings = DailyBillSettings::current(conn());
    // The map stands for the current patient row, which the summary loader reads.
    QVariantMap current{{QStringLiteral("ZYH000"), QStringLiteral("Z001")}, {QStringLiteral("ZYID00"), 1},
                        {QStringLiteral("XM0000"), QStringLiteral("张一")}, {QStringLiteral("RYCWH0"), QStringLiteral("01")}};
    const DailyBillLayout all[] = {DailyBillLayout::MX_MC,  DailyBillLayout::MX_MC2, DailyBillLayout::MX_SC,
                                   DailyBillLayout::RQD_NEW, DailyBillLayout::HZ_MC,  DailyBillLayout::HZ_NEW,
                                   DailyBillLayout::HZ_SC,  DailyBillLayout::DL1};
    for (DailyBillLayout layout : all) {
        SCOPED_TRACE(DailyBillLayoutName(layout).toStdString());
        // Summary layouts load one patient's span of days; the other layouts load one bill per day
        // through the filter.
        const DailyBillRun run = IsSummaryLayout(layout) ? LoadSummaryRun(conn(), layout, current, kDay1, kDay2, settings)
                                                         : LoadDailyBillRun(conn(), layout, f, settings);
        const QString pdf = dir.filePath(DailyBillLayoutName(layout) + QStringLiteral(".pdf"));
        ASSERT_TRUE(printToPdf(LayoutDailyBills(run), pdf));
        QProcess p;
        // The output is asked for in UTF-8 so the Chinese name can be matched, and "-" sends the
        // text to standard output.
        p.start(pdftotext, {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
        ASSERT_TRUE(p.waitForFinished(30000));
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        // A summary shows the 87.71 total; a detail layout shows each day's total.
        if (IsSummaryLayout(layout)) {
            EXPECT_TRUE(text.contains(QStringLiteral("87.71"))) << text.toStdString();
        } else {
            EXPECT_TRUE(text.contains(QStringLiteral("60.01"))) << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("27.70"))) << text.toStdString();
        }
        EXPECT_TRUE(text.contains(QStringLiteral("张一"))) << text.toStdString();
    }
}

// Every kind of line statement (the plain lines, the national codes with
// their ratios, the invoice items with the self-paid amount) reads each
// field from the column its name says, as the views hold them.
TEST_P(DailyBills, EveryKindOfLineReadsItsFieldsFromTheirColumns)
{
    // Day 1 only, so the insured stay has a single bill.
    const DailyBillCriteria criteria = wardDays(kDay1, kDay1);
    const DailyBillSettings settings = DailyBillSettings::current(conn());
    // The view is read straight into BillLine, with unreadable money stored as -1 so any mismatch
    // shows. Texts are trimmed before being compared with the loader's.
    const auto expected = [this](const QString &sql, bool national) {
        QList<BillLine> out;
        db::Query q(conn(), sql);
        q.bind(QStringLiteral("z"), kInsured).bind(QStringLiteral("d"), ymd(kDay1)).exec();
        while (q.next()) {
            BillLine l;
            l.code = q.text(QStringLiteral("XMBH00")).trimmed();
            l.name = q.text(QStringLiteral("XMMC00")).trimmed();
            l.unit = q.text(QStringLiteral("XMDW00")).trimmed();
            l.price = moneyUnits(q.value(QStringLiteral("XMDJ00"))).value_or(-1);
            l.quantity = moneyUnits(q.value(QStringLiteral("XMSL00"))).value_or(-1);
            l.amount = moneyUnits(q.value(QStringLiteral("HJJE00"))).value_or(-1);
            l.feeOrder = int(q.integer(QStringLiteral("BH0000")));
            if (national) {
                l.nationalCode = q.text(QStringLiteral("GJBM00")).trimmed();
                l.ratio = moneyUnits(q.value(QStringLiteral("ZFBL00"))).value_or(-1);
            }
            out << l;
        }
        return out;
    };
    // Returns the bill of the insured stay, or an empty BillData, which then fails the size
    // assertion.
    const auto insuredBill = [](const DailyBillRun &run) {
        for (const BillData &b : run.bills)
            if (b.stay == QString::number(kInsured))
                return b;
        return BillData();
    };
    for (const auto &c : kLineViews) {
        SCOPED_TRACE(DailyBillLayoutName(c.layout).toStdString());
        const QList<BillLine> lines = insuredBill(LoadDailyBillRun(conn(), c.layout, BuildDailyBillFilter(criteria), settings)).lines;
        const bool national = c.layout == DailyBillLayout::RQD_NEW;
        const QList<BillLine> want =
            expected(QStringLiteral("SELECT * FROM %1 WHERE ZYID00 = :z AND QDH000 = :d ORDER BY %2")
                         .arg(QLatin1String(c.view), QLatin1String(c.order)),
                     national);
        // The insured stay has two lines on day 1, nursing and the bed.
        ASSERT_EQ(lines.size(), 2);
        ASSERT_EQ(want.size(), 2);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(lines[i].code, want[i].code);
            EXPECT_EQ(lines[i].name, want[i].name);
            EXPECT_EQ(lines[i].unit, want[i].unit);
            EXPECT_EQ(lines[i].price, want[i].price);
            EXPECT_EQ(lines[i].quantity, want[i].quantity);
            EXPECT_EQ(lines[i].amount, want[i].amount);
            EXPECT_EQ(lines[i].feeOrder, want[i].feeOrder);
            EXPECT_EQ(lines[i].nationalCode, want[i].nationalCode);
            EXPECT_EQ(lines[i].ratio, want[i].ratio);
        }
    }
    // The invoice items: the self-paid amount and the item's class.
    QVariantMap current{{QStringLiteral("ZYH000"), selectValue(conn(), QStringLiteral("SELECT ZYH000 FROM ZY_BRXXB0 WHERE ZYID00 = :z"),
                                                               {{QStringLiteral("z"), kInsured}})},
                        {QStringLiteral("ZYID00"), kInsured}};
    // The admission number is read from ZY_BRXXB0 so the map matches the stay kInsured.
    const QList<BillLine> items = LoadSummaryRun(conn(), DailyBillLayout::DL1, current, kDay1, kDay1, settings).bills.value(0).lines;
    // The nursing line is the one of class 护理费, its self-paid amount 5.60.
    int nursing = 0;
    // Exactly one line may carry the class 护理费, with the self-paid 5.60 and the amount 28.00
    // seeded for the insured stay.
    for (const BillLine &l : items) {
        if (l.feeClass == QStringLiteral("护理费")) {
            ++nursing;
            EXPECT_EQ(l.selfPaid, *parseMoneyUnits(QStringLiteral("5.60")));
            EXPECT_EQ(l.amount, *parseMoneyUnits(QStringLiteral("28.00")));
        }
    }
    EXPECT_EQ(nursing, 1);
}

// A run reads the lines of all its bills at once: each bill still holds
// exactly the lines of its own stay and day, in the order of its own view,
// over several days and patients, and no line is lost or read twice.
TEST_P(DailyBills, EachBillOfARunHoldsTheLinesOfItsOwnDayInItsOrder)
{
    const DailyBillSettings settings = DailyBillSettings::current(conn());
    // The code, quantity and amount are joined into one string, so a whole bill compares as one
    // list.
    const auto lineText = [](const QString &code, MoneyUnits quantity, MoneyUnits amount) {
        return code + QLatin1Char('|') + PlainDecimalText(quantity) + QLatin1Char('|') + FixedText(amount, 2);
    };
    for (const auto &c : kLineViews) {
        SCOPED_TRACE(DailyBillLayoutName(c.layout).toStdString());
        const DailyBillRun run = LoadDailyBillRun(conn(), c.layout, BuildDailyBillFilter(wardDays(kDay1, kDay2)), settings);
        // The run over both days holds three bills, whatever the layout.
        ASSERT_EQ(run.bills.size(), 3);
        qsizetype lines = 0;
        for (const BillData &b : run.bills) {
            SCOPED_TRACE((b.stay + QLatin1Char(' ') + b.day).toStdString());
            QStringList want, got;
            db::Query q(conn(), QStringLiteral("SELECT XMBH00, XMSL00, HJJE00 FROM %1 WHERE ZYID00 = :z AND QDH000 = :d "
                                               "ORDER BY %2")
                                    .arg(QLatin1String(c.view), QLatin1String(c.order)));
            q.bind(QStringLiteral("z"), b.stay.toLongLong()).bind(QStringLiteral("d"), b.day).exec();
            while (q.next())
                want << lineText(q.text(0).trimmed(), moneyUnits(q.value(1)).value_or(-1), moneyUnits(q.value(2)).value_or(-1));
            for (const BillLine &l : b.lines)
                got << lineText(l.code, l.quantity, l.amount);
            EXPECT_EQ(got, want);
            // Every bill of the run holds at least one line.
            EXPECT_FALSE(got.isEmpty());
            lines += b.lines.size();
        }
        // Day 1: four lines of the first patient and two of the insured; day 2: two.
        EXPECT_EQ(lines, 8);
    }
}

// ---- Template import -------------------------------------------------------------------

class TemplateImport : public DailyBills {
protected:
    void SetUp() override
    {
        DailyBills::SetUp();
        if (IsSkipped())
            return;
        // Templates 1 and 2 belong to ward 201, and template 2 has no lines. Template 3 belongs to
        // ward 202.
        db::execSql(conn(), QStringLiteral("INSERT INTO BQ_JZXMMB (MBID00, MBMC00, SYDXBH, CZY000, YXFW00) VALUES "
                                           "(1, '入院常规', 201, 7, '1'), (2, '空模板', 201, 7, '1'), "
                                           "(3, '外科模板', 202, 7, '1')"));
        db::execSql(conn(), QStringLiteral("INSERT INTO BQ_JZMBMX (MBID00, CLBZ00, SFXMID, CS0000) VALUES "
                                           "(1, '0', 2001, 2.5), (1, '1', 2011, 3.5), (1, '1', 2103, 1), "
                                           "(3, '0', 2017, 1)"));
        // A line whose charge item is no longer in force is neither shown nor taken.
        db::execSql(conn(), QStringLiteral("UPDATE BM_YYSFXM SET TZRQ00 = '20260101' WHERE SFXMID = 2103"));
        conn().commit();
    }
    TfrmBQ_Jzxmwh &openItems()
    {
        auto *w = qobject_cast<TfrmBQ_Jzxmwh *>(main->OpenChildForm(QStringLiteral("frmBQ_JZXMWH")));
        QApplication::processEvents();
        return *w;
    }
    // The dialog answered: the template of row `row` chosen and taken.
    void chooseTemplate(int row, bool take = true)
    {
        recorder->driveDialog = [row, take](QDialog &d) {
            auto *t = qobject_cast<TfrmBQ_Jzxmmbyy *>(&d);
            if (!t)
                return int(QDialog::Rejected);
            t->DBGridEh1->setCurrentSourceRow(row);
            (take ? t->BtnImport : t->BtnExit)->click();
            return t->result();
        };
    }
    int items() { return selectValue(conn(), QStringLiteral("SELECT COUNT(*) FROM BQ_JZXM00")).toInt(); }
};

TEST_P(TemplateImport, BrowsingCopiesTheTemplateAtOnceWithItsQuantities)
{
    TfrmBQ_Jzxmwh &s = openItems();
    chooseTemplate(0, false);
    // Leaving the dialog with exit writes nothing.
    s.TBtnImport->click();
    EXPECT_EQ(items(), 0);
    chooseTemplate(0);
    s.TBtnImport->click();
    EXPECT_EQ(messages().last(), QStringLiteral("成功引用记账项目模板！"));
    // When browsing, the import writes the lines at once with their quantities unrounded (2.5 and
    // 3.5), the nurse as the person entering them and the stopped item left out.
    EXPECT_EQ(patienttest::rows(conn(), QStringLiteral("SELECT ZYID00, XMLB00, CLBZ00, SFXMID, XMMC00, CS0000, SFJE00, "
                                                       "LRRXM0 FROM BQ_JZXM00 ORDER BY SFXMID")),
              (QStringList{QStringLiteral("1|0|0|2001|一级护理费|2.5|28|王护士"),
                           QStringLiteral("1|0|1|2011|吸氧费|3.5|3|王护士")}));
    // The list is read again and shows both rows, and no transaction is left open.
    EXPECT_EQ(s.Items()->rowCount(), 2);
    EXPECT_FALSE(conn().inTransaction());
}

TEST_P(TemplateImport, AnEmptyTemplateImportsNothingAndSaysSo)
{
    TfrmBQ_Jzxmwh &s = openItems();
    // The empty template writes nothing and says so, both while browsing and while editing.
    chooseTemplate(1);
    s.TBtnImport->click();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("所选模板没有可引用的记账项目！")});
    EXPECT_EQ(items(), 0);
    s.TBtnAdd->click();
    recorder->boxes.clear();
    s.TBtnImport->click();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("所选模板没有可引用的记账项目！")});
    // While editing, only the row added before the import remains.
    EXPECT_EQ(s.Items()->rowCount(), 1);
}

TEST_P(TemplateImport, EditingAppendsRoundedRowsThatCancelLeavesOut)
{
    TfrmBQ_Jzxmwh &s = openItems();
    // Editing appends the template's rows after the added empty row. 2.5 rounds to 2 and 3.5 to 4,
    // halves to even.
    s.TBtnAdd->click();
    chooseTemplate(0);
    s.TBtnImport->click();
    ASSERT_EQ(s.Items()->rowCount(), 3);
    EXPECT_EQ(s.Items()->value(1, QStringLiteral("CS0000")).toLongLong(), 2);
    EXPECT_EQ(s.Items()->value(2, QStringLiteral("CS0000")).toLongLong(), 4);
    EXPECT_EQ(s.Items()->text(2, QStringLiteral("XMMC00")), QStringLiteral("吸氧费"));
    EXPECT_EQ(s.Items()->text(2, QStringLiteral("LRRXM0")), QStringLiteral("王护士"));
    // Cancel drops every appended row, and the table stays empty.
    s.TBtnCancel->click();
    EXPECT_EQ(items(), 0);
    s.TBtnAdd->click();
    s.TBtnImport->click();
    s.TBtnSave->click(); // the empty first row is dropped; the template's rows are written
    EXPECT_EQ(patienttest::rows(conn(), QStringLiteral("SELECT SFXMID, CS0000, CLBZ00 FROM BQ_JZXM00 ORDER BY SFXMID")),
              (QStringList{QStringLiteral("2001|2|0"), QStringLiteral("2011|4|1")}));
}

// ---- Admission default items ----------------------------------------------------------------

class DefaultItems : public DailyBills {
protected:
    void SetUp() override
    {
        DailyBills::SetUp();
        if (IsSkipped())
            return;
        // Charge item 2001 gets a note, which the list shows in brackets after its name. Treatment
        // 104 is added. Ward 201 gets two default items and ward 202 one.
        db::execSql(conn(), QStringLiteral("UPDATE BM_YYSFXM SET BZ0000 = '每日' WHERE SFXMID = 2001"));
        db::execSql(conn(), QStringLiteral("INSERT INTO BM_ZLZD00 (ZLXMID, ZLXMBH, ZLXMJC, LBBZ00, PYSM00) VALUES "
                                           "(104, '004001', '吸氧', '1', 'XY')"));
        db::execSql(conn(), QStringLiteral("INSERT INTO BQ_ZDCSXM (BQH000, XMID00, XMLB00, CLBZ00, CZY000) VALUES "
                                           "(201, 2001, 0, 0, 7), (201, 2102, 0, 1, 7), (202, 2017, 0, 0, 7)"));
        conn().commit();
    }
    std::unique_ptr<TfrmBQ_Szmrxmwh> open()
    {
        // The dialog is owned by the returned pointer; showing it and processing events lets it
        // load its list.
        auto d = std::make_unique<TfrmBQ_Szmrxmwh>();
        d->show();
        QApplication::processEvents();
        return d;
    }
    void pick(TfrmBQ_Szmrxmwh &d, int row, const QStringList &values)
    {
        // The current cell is moved to the row's name column, the picker is opened, and the editor
        // is chosen by the row's XMLB00 ("1" for a treatment). Setting ResultValues and emitting
        // exited stand for a choice made in the picker.
        d.DBGridEhZdcsxm->setCurrentSourceRow(row);
        d.DBGridEhZdcsxm->setCurrentIndex(d.DBGridEhZdcsxm->model()->index(row, 3));
        d.ShowPicker(QStringLiteral("x"));
        TInputEditBDE *p = d.Items()->text(row, QStringLiteral("XMLB00")) == QLatin1String("1") ? d.InpEdtZlxm : d.InpEdtSfxm;
        ASSERT_TRUE(p->isVisible());
        p->ResultValues = values;
        emit p->exited();
    }
    QStringList stored()
    {
        // Every ward's rows, ordered by ward, kind and id, so the list compares as a whole.
        return patienttest::rows(conn(), QStringLiteral("SELECT BQH000, XMID00, XMLB00, CLBZ00, CZY000 FROM BQ_ZDCSXM "
                                                        "ORDER BY BQH000, XMLB00, XMID00"));
    }
};

TEST_P(DefaultItems, TheListShowsTheWardsItemsAndSavesNewOnes)
{
    auto d = open();
    ASSERT_EQ(d->Items()->rowCount(), 2);
    // Names show their note in brackets, such as 一级护理费[每日].
    EXPECT_EQ(d->Items()->text(0, QStringLiteral("XMMC00")), QStringLiteral("一级护理费[每日]"));
    EXPECT_EQ(d->Items()->text(1, QStringLiteral("XMMC00")), QStringLiteral("一次性吸氧管[成人]"));
    EXPECT_EQ(d->EditState(), QStringLiteral("CANCEL"));

    d->TBtnAdd->click();
    EXPECT_EQ(d->EditState(), QStringLiteral("ADD"));
    ASSERT_EQ(d->Items()->rowCount(), 3);
    d->Items()->setValue(2, QStringLiteral("XMLB00"), 1);
    d->Items()->setValue(2, QStringLiteral("CLBZ00"), 1);
    pick(*d, 2, {QStringLiteral("吸氧"), QStringLiteral("XY"), QString(), QStringLiteral("004001"), QStringLiteral("104")});
    EXPECT_EQ(d->Items()->text(2, QStringLiteral("XMMC00")), QStringLiteral("吸氧"));
    d->TBtnAdd->setEnabled(false);
    // A second new row never given an item is dropped without a word.
    d->TBtnSave->click();
    EXPECT_EQ(d->EditState(), QStringLiteral("SAVE"));
    EXPECT_TRUE(recorder->boxes.empty());
    // The new treatment is stored as kind 1 for ward 201 and operator 7. Ward 202's row is
    // untouched.
    EXPECT_EQ(stored(), (QStringList{QStringLiteral("201|2001|0|0|7"), QStringLiteral("201|2102|0|1|7"),
                                     QStringLiteral("201|104|1|1|7"), QStringLiteral("202|2017|0|0|7")}));
}

TEST_P(DefaultItems, EnterWalksTheCellsAndAppendsAChargeItemRowAtTheEnd)
{
    auto d = open();
    d->TBtnEdit->click();
    QAbstractItemModel *m = d->DBGridEhZdcsxm->model();
    d->DBGridEhZdcsxm->setCurrentIndex(m->index(0, 1));
    // Return in column 1 moves to column 2.
    QTest::keyClick(d->DBGridEhZdcsxm, Qt::Key_Return);
    EXPECT_EQ(d->DBGridEhZdcsxm->currentIndex().column(), 2);
    d->DBGridEhZdcsxm->setCurrentIndex(m->index(1, 3));
    // Return in the name column of the last row appends a row of kind 0 and moves to its column 1.
    QTest::keyClick(d->DBGridEhZdcsxm, Qt::Key_Return);
    ASSERT_EQ(d->Items()->rowCount(), 3);
    EXPECT_EQ(d->DBGridEhZdcsxm->currentIndex().row(), 2);
    EXPECT_EQ(d->DBGridEhZdcsxm->currentIndex().column(), 1);
    EXPECT_EQ(d->Items()->text(2, QStringLiteral("XMLB00")), QStringLiteral("0"));
    // A letter in the name column opens the look-up of the row's kind.
    d->DBGridEhZdcsxm->setCurrentIndex(m->index(2, 3));
    // A letter key opens the charge-item picker, because the new row's kind is 0, and passes it
    // the typed letter.
    QTest::keyClick(d->DBGridEhZdcsxm, Qt::Key_Y);
    EXPECT_TRUE(d->InpEdtSfxm->isVisible());
    EXPECT_EQ(d->InpEdtSfxm->text(), QStringLiteral("y"));
}

TEST_P(DefaultItems, ASavedRowEmptiedByAChangeOfKindIsNotDeletedSilently)
{
    auto d = open();
    d->TBtnEdit->click();
    // Changing the kind clears the row's name and id.
    d->Items()->setValue(0, QStringLiteral("XMLB00"), 1);
    EXPECT_TRUE(d->Items()->text(0, QStringLiteral("XMMC00")).isEmpty());
    EXPECT_TRUE(d->Items()->value(0, QStringLiteral("XMID00")).isNull());
    // The save is refused with one message naming row 1. The screen stays in EDIT and the table
    // keeps its three rows.
    d->TBtnSave->click();
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().first().startsWith(QStringLiteral("第1行"))) << messages().first().toStdString();
    EXPECT_EQ(d->EditState(), QStringLiteral("EDIT"));
    EXPECT_EQ(stored().size(), 3);

    // 刷新 with the change pending asks first; No keeps it.
    recorder->answer(QMessageBox::No);
    // Refresh asks first; No keeps the pending change and Yes reloads the saved row.
    d->TBtnRefresh->click();
    EXPECT_TRUE(d->Items()->hasChanges());
    recorder->answer(QMessageBox::Yes);
    d->TBtnRefresh->click();
    EXPECT_FALSE(d->Items()->hasChanges());
    EXPECT_EQ(d->Items()->text(0, QStringLiteral("XMMC00")), QStringLiteral("一级护理费[每日]"));
}

TEST_P(DefaultItems, ARepeatedItemIsRefusedWithTheScreensWordsAndDeleteAsksFirst)
{
    auto d = open();
    d->TBtnAdd->click();
    d->Items()->setValue(2, QStringLiteral("CLBZ00"), 0);
    // Item 2001 is already a default of the ward, so the save is refused and the screen stays in
    // ADD.
    pick(*d, 2, {QStringLiteral("一级护理费"), QStringLiteral("0101"), QString(), QString(), QString(), QString(),
                 QStringLiteral("2001")});
    d->TBtnSave->click();
    ASSERT_EQ(recorder->dialogs.size(), 1u);
    EXPECT_EQ(recorder->dialogs.front().message, QStringLiteral("项目不能重复！"));
    EXPECT_EQ(d->EditState(), QStringLiteral("ADD"));
    d->TBtnCancel->click();

    recorder->answer(QMessageBox::Yes);
    d->DBGridEhZdcsxm->setCurrentSourceRow(1);
    // Deleting row 1 asks first and reports success. Only 2102 leaves the stored rows.
    d->TBtnDelete->click();
    EXPECT_EQ(recorder->boxes.back().text, QStringLiteral("删除成功!"));
    EXPECT_EQ(stored(), (QStringList{QStringLiteral("201|2001|0|0|7"), QStringLiteral("202|2017|0|0|7")}));
}

TEST_P(DefaultItems, AFirstAdmissionGetsTheWardsItems)
{
    // A waiting patient of the ward and an empty bed.
    db::execSql(conn(), QStringLiteral("INSERT INTO BM_CWDJ00 (CWDJ00, CWDJMC) VALUES (1, '普通床位')"));
    db::execSql(conn(), QStringLiteral("INSERT INTO BM_CWK000 (CH0000, BQH000, KSH000, CWDJ00, CWZT00) VALUES "
                                       "('09', 201, 201, 1, '0')"));
    db::execSql(conn(), QStringLiteral("INSERT INTO ZY_BRXXB0 (ZYID00, BRID00, ZYH000, XM0000, BRZT00, DQBQ00, DQKS00) "
                                       "VALUES (9, 109, 'Z009', '陈九', '1', 201, 201)"));
    // The treatment 104 is linked to charge item 2011 with a count of 2, and becomes a default of
    // ward 201.
    db::execSql(conn(), QStringLiteral("INSERT INTO XT_ZLSFGX (GXID00, ZLXMID, SFXMID, SFCS00) VALUES (1, 104, 2011, 2)"));
    db::execSql(conn(), QStringLiteral("INSERT INTO BQ_ZDCSXM (BQH000, XMID00, XMLB00, CLBZ00, CZY000) VALUES "
                                       "(201, 104, 1, 1, 7)"));
    conn().commit();
    db::StoredProc p(conn(), QStringLiteral("SP_BQ_SZBR"));
    p.setParam(QStringLiteral("PZYH000"), QStringLiteral("Z009"));
    p.setParam(QStringLiteral("PCH0000"), QStringLiteral("09"));
    p.setParam(QStringLiteral("PCZY000"), kNurse);
    p.setParam(QStringLiteral("PBQH000"), kWard);
    // The admission leaves no transaction open.
    p.execProc();
    EXPECT_FALSE(conn().inTransaction());
    const QString today = ymd(conn().serverNow().date());
    // The patient gets the ward's two charge items and the treatment's linked item 2011 with a
    // count of 2, each starting today, entered by the nurse and with GZRQ00 empty.
    EXPECT_EQ(patienttest::rows(conn(), QStringLiteral("SELECT XMLB00, CLBZ00, SFXMID, CS0000, QSRQ00, LRRXM0, GZRQ00 "
                                                       "FROM BQ_JZXM00 WHERE ZYID00 = 9 ORDER BY SFXMID")),
              (QStringList{QStringLiteral("0|0|2001|1|%1|王护士|").arg(today),
                           QStringLiteral("0|1|2011|2|%1|王护士|").arg(today),
                           QStringLiteral("0|1|2102|1|%1|王护士|").arg(today)}));
}

TEST_P(DefaultItems, ACancelledAdmissionReadmittedIsANewAdmission)
{
    db::execSql(conn(), QStringLiteral("INSERT INTO BM_CWDJ00 (CWDJ00, CWDJMC) VALUES (1, '普通床位')"));
    db::execSql(conn(), QStringLiteral("INSERT INTO BM_CWK000 (CH0000, BQH000, KSH000, CWDJ00, CWZT00) VALUES "
                                       "('09', 201, 201, 1, '0')"));
    db::execSql(conn(), QStringLiteral("INSERT INTO ZY_BRXXB0 (ZYID00, BRID00, ZYH000, XM0000, BRZT00, DQBQ00, DQKS00) "
                                       "VALUES (9, 109, 'Z009', '陈九', '1', 201, 201)"));
    conn().commit();
    const auto admit = [&] {
        db::StoredProc p(conn(), QStringLiteral("SP_BQ_SZBR"));
        p.setParam(QStringLiteral("PZYH000"), QStringLiteral("Z009"));
        p.setParam(QStringLiteral("PCH0000"), QStringLiteral("09"));
        p.setParam(QStringLiteral("PCZY000"), kNurse);
        p.setParam(QStringLiteral("PBQH000"), kWard);
        p.execProc();
    };
    // Reads the patient category that the waiting list shows for stay 9.
    const auto kind = [&] {
        return patienttest::rows(conn(), QStringLiteral("SELECT BRLB00 FROM VW_BQ_DDSZBR WHERE ZYID00 = 9"));
    };
    EXPECT_EQ(kind(), QStringList{QStringLiteral("新入病人")});
    admit();
    const QDateTime now = conn().serverNow();
    const QString today = ymd(now.date());
    // The admission is cancelled the same day once its items are stopped.
    db::execSql(conn(), QStringLiteral("UPDATE BQ_JZXM00 SET TZRQ00 = :d WHERE ZYID00 = 9"), {{QStringLiteral("d"), today}});
    conn().commit();
    db::StoredProc cancel(conn(), QStringLiteral("SP_BQ_BRCYDJ"));
    cancel.setParam(QStringLiteral("PZYID00"), 9);
    cancel.setParam(QStringLiteral("PBQH000"), kWard);
    cancel.setParam(QStringLiteral("PCYYS00"), kNurse);
    // The leaving time is today at the current hour, with minutes and seconds set to zero.
    cancel.setParam(QStringLiteral("PCYRQSJ"), today + now.toString(QStringLiteral("HH")) + QStringLiteral(":00:00"));
    cancel.setParam(QStringLiteral("PQXZYBZ"), QStringLiteral("Y"));
    cancel.setParam(QStringLiteral("PCZY000"), kNurse);
    cancel.execProc();

    // Waiting again, he is a new patient of the ward, not one transferred in,
    // and his admission opens a new stretch with the ward's items again.
    EXPECT_EQ(kind(), QStringList{QStringLiteral("新入病人")});
    admit();
    // The cancelled stretch ends as 取消住院 and a new one is open, both starting as 新入.
    EXPECT_EQ(patienttest::rows(conn(), QStringLiteral("SELECT QSZT00, COALESCE(JSZT00, '-') FROM BQ_BRLDXX "
                                                       "WHERE ZYID00 = 9 ORDER BY CASE WHEN JSZT00 IS NULL THEN 1 ELSE 0 END")),
              (QStringList{QStringLiteral("新入|取消住院"), QStringLiteral("新入|-")}));
    // After readmission each of the ward's default items is active once, not twice.
    EXPECT_EQ(patienttest::rows(conn(), QStringLiteral("SELECT SFXMID, COUNT(*) FROM BQ_JZXM00 WHERE ZYID00 = 9 "
                                                       "AND TZRQ00 IS NULL GROUP BY SFXMID ORDER BY SFXMID")),
              (QStringList{QStringLiteral("2001|1"), QStringLiteral("2102|1")}));
}

WARD_DB_TEST_SUITE(DailyBills);
WARD_DB_TEST_SUITE(TemplateImport);
WARD_DB_TEST_SUITE(DefaultItems);

} // namespace

} // namespace daily_bill_screens_tests
