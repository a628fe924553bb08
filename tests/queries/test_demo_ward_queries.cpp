// The ward's queries on the demo hospital: the head nurse of the first ward
// opens each from the menu and finds the ward's rows of today, filters and prints.
#include "app/ShellFixture.h"

#include "app/Globals.h"
#include "components/PageRenderer.h"
#include "components/SheetPrinter.h"
#include "components/TDbGridEhFilter.h"
#include "components/TExpandComboBox.h"
#include "components/TFrm_Tpl_Preview.h"
#include "components/TWardGrid.h"
#include "components/TfrmPrintGrid.h"
#include "database/Query.h"
#include "database/demo/DemoHospital.h"
#include "queries/QueryScreenKit.h"
#include "queries/QueryScreens.h"
#include "queries/UnitBQ_BQLYCX.h"
#include "queries/UnitBQ_BRCFCX.h"
#include "queries/UnitBQ_Cwcx.h"
#include "queries/UnitBQ_Gmjlcx.h"
#include "queries/UnitBQ_QueryHcBr.h"
#include "queries/UnitBQ_Yyxmcx.h"
#include "queries/UnitBQ_jbzdtj.h"
#include "queries/UnitBq_Brldtj.h"
#include "queries/UnitBq_QueryYpkc.h"

#include <QApplication>
#include <QDateEdit>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace ward;
using db::selectValue;

namespace {

// The fixture builds the demo hospital and logs the first ward's head nurse into it. Every dialog
// is then answered by capturing what it would print and rejecting it.
class DemoWardQueries : public shelltest::ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        if (IsSkipped())
            return;
        db::demo::createDemoHospital(conn());
        RegisterQueryScreens();
        ward = demoFirstWard();
        const QString nurse = headNurseOf(ward);
        ASSERT_FALSE(nurse.isEmpty());
        showMain(nurse);
        loginWard(ward);
        clearMessages();
        // A preview yields its pages and a print-grid dialog yields its sheet. Both are rejected,
        // so no print waits for a user.
        recorder->driveDialog = [this](QDialog &d) {
            if (auto *p = qobject_cast<TFrm_Tpl_Preview *>(&d))
                pages = p->document();
            if (auto *g = qobject_cast<TfrmPrintGrid *>(&d))
                sheet = g->sheet();
            d.reject();
            return int(QDialog::Rejected);
        };
    }
    // Prints the grid's pages and writes them as PDF.
    void printsToPdf(QToolButton *print, const QString &expected)
    {
        // pages is reset first. A print that opens no preview then leaves zero pages and fails the
        // check below.
        pages = PageDocument();
        print->click();
        ASSERT_GE(pages.pageCount(), 1) << expected.toStdString();
        EXPECT_TRUE(pages.texts(0).contains(expected)) << expected.toStdString();
        // The PDF goes into the temporary directory, named after the expected title.
        EXPECT_TRUE(printToPdf(pages, dir.filePath(expected + QStringLiteral(".pdf"))));
    }
    // 过滤 on a text column keeps the rows with the current row's value
    // there; 刷新 shows every row again.
    void filters(WardQueryGrid &g, QToolButton *filter, QToolButton *refresh, const QString &field)
    {
        const int all = g.grid()->visibleRowCount();
        ASSERT_GT(all, 0);
        const int col = g.rows().fieldIndex(field);
        ASSERT_GE(col, 0) << field.toStdString();
        // The value is read from the source row behind the first visible row, because sorting or
        // filtering can reorder the view.
        const QString value = g.text(g.grid()->sourceRow(0), field);
        g.grid()->setFocus();
        // The filter works on the focused grid's current column, so focus and index are set before
        // the click.
        g.grid()->setCurrentIndex(g.grid()->model()->index(0, col));
        // The fixture's driver is kept and put back after the click, so later prints still capture
        // their pages.
        auto previous = recorder->driveDialog;
        recorder->driveDialog = [&](QDialog &d) {
            // Only a dialog with the EdtString line edit gets the value typed; Return confirms it.
            // Any other dialog keeps whatever result it already has.
            if (auto *edit = d.findChild<QLineEdit *>(QStringLiteral("EdtString"))) {
                edit->setText(value);
                QTest::keyClick(edit, Qt::Key_Return);
            }
            return d.result();
        };
        filter->click();
        recorder->driveDialog = previous;
        ASSERT_GT(g.grid()->visibleRowCount(), 0);
        // Every visible row that survives the filter must hold the same value in that field.
        for (int v = 0; v < g.grid()->visibleRowCount(); ++v)
            EXPECT_EQ(g.text(g.grid()->sourceRow(v), field), value);
        refresh->click();
        EXPECT_EQ(g.grid()->visibleRowCount(), all);
    }

    qint64 ward = 0;
    PageDocument pages;
    SheetDocument sheet;
    // QTemporaryDir removes the directory and its PDFs when the fixture is destroyed.
    QTemporaryDir dir;
};

TEST_P(DemoWardQueries, EveryQueryOpensFromTheMenuShowsTheWardsRowsAndPrints)
{
    const QDate today = module.DBHis().serverNow().date();

    // fromMenu opens each screen through its menu code, the way a user would.
    auto &beds = fromMenu<TfrmBQ_Cwcx>("BQ_Q_CWCX");
    EXPECT_GT(beds.Beds().rowCount(), 0);
    filters(beds.Beds(), beds.TBtnFilter, beds.TBtnRefresh, QStringLiteral("CWZTMC"));
    printsToPdf(beds.TBtnPrint, QStringLiteral("病区床位查询"));

    auto &drugs = fromMenu<TfrmBQ_BRCFCX>("BQ_Q_BRCFCX");
    ASSERT_GT(drugs.ListViewBRXX->topLevelItemCount(), 0);
    // The first patient of the demo's requisition lines.
    const QString stay = selectValue(conn(), QStringLiteral("SELECT MIN(ZYID00) FROM YF_YZYPSQ WHERE BQBMBH = :w AND HZBZ00 "
                                                            "IS NOT NULL AND CKDH00 IS NOT NULL"),
                                     {{QStringLiteral("w"), ward}})
                             .toString();
    // The loop keeps the last matching index and stays at -1 when the stay is not listed, which
    // the ASSERT below catches.
    int index = -1;
    for (int i = 0; i < drugs.Patients().size(); ++i)
        if (drugs.Patients().at(i).ZYID00 == stay)
            index = i;
    ASSERT_GE(index, 0);
    // Choosing the patient and then building the tree fills the order tree and the order lines for
    // that stay.
    drugs.ChoosePatient(index);
    drugs.BuildOrderTree();
    EXPECT_GT(drugs.TrVwBRYZCF->topLevelItem(0)->childCount(), 0);
    EXPECT_GT(drugs.OrderLines().rowCount(), 0);

    auto &collection = fromMenu<TfrmBQ_BQLYCX>("BQ_Q_BQLYCX");
    // The first query runs on the summary page. Setting PageControl1 to 1 switches to the line
    // page before the same button queries again.
    collection.TBtnQuery->click();
    EXPECT_GE(collection.Summary().rowCount(), 2);
    collection.PageControl1->setCurrentIndex(1);
    collection.TBtnQuery->click();
    EXPECT_GE(collection.Lines().rowCount(), 4);
    filters(collection.Lines(), collection.TBtnFilter, collection.TBtnRefresh, QStringLiteral("BRXM00"));
    printsToPdf(collection.TBtnPrint, QStringLiteral("病区领药查询"));

    auto &moves = fromMenu<TfrmBQ_QueryHcBr>("BQ_Q_HCBR");
    bool bedChange = false;
    for (int r = 0; r < moves.Movements().rowCount(); ++r)
        bedChange = bedChange || moves.Movements().text(r, QStringLiteral("ZT0000")) == QStringLiteral("换床");
    EXPECT_TRUE(bedChange);
    printsToPdf(moves.TBtnPrint, QStringLiteral("病人流动信息查询"));

    auto &stock = fromMenu<TfrmBq_QueryYpkc>("BQ_Q_YPKCCX");
    EXPECT_GT(stock.Stock().rowCount(), 0);
    // The combo must hold more than one entry, not only an empty choice.
    EXPECT_GT(stock.ECmb_YPYL->count(), 1);
    filters(stock.Stock(), stock.TBtnFilter, stock.TBtnRefresh, QStringLiteral("YFBMMC"));
    printsToPdf(stock.TBtnPrint, QStringLiteral("药品库存量查询"));

    auto &allergies = fromMenu<TfrmBQ_Gmjlcx>("BQ_Q_BRGMJL");
    allergies.TBtnQuery->click();
    EXPECT_GE(allergies.Records().rowCount(), 3);
    printsToPdf(allergies.TBtnPrint, QStringLiteral("病人过敏记录查询"));

    auto &flow = fromMenu<TfrmBq_Brldtj>("BQ_Q_BRLDTJ");
    flow.TBtnQuery->click();
    ASSERT_GT(flow.Counts().rowCount(), 0);
    // The footer of TEMP01 must sum to a positive count.
    EXPECT_GT(flow.Counts().footerText(QStringLiteral("TEMP01")).toInt(), 0);
    // The printed title starts with the global HospitalShortName.
    printsToPdf(flow.TBtnPrint, HospitalShortName + QStringLiteral("病区病人流动统计"));

    auto &diagnoses = fromMenu<TfrmBQ_jbzdtj>("BQ_Q_BRJBTJ");
    // The window runs from 60 days before the server's today up to today.
    diagnoses.DTPKSRQ->setDate(today.addDays(-60));
    diagnoses.DTPJSRQ->setDate(today);
    diagnoses.TBtnQuery->click();
    EXPECT_GT(diagnoses.Diagnoses().rowCount(), 0);
    // This screen prints through TfrmPrintGrid into the sheet, not the page preview. Its check is
    // therefore on sheet rows, more than three.
    diagnoses.TBtnPrint->click();
    EXPECT_GT(sheet.maxRow(), 3);
    EXPECT_TRUE(printSheetToPdf(sheet, dir.filePath(QStringLiteral("diagnoses.pdf"))));

    auto &appointments = fromMenu<TFrmBQ_Yyxmcx>("BQ_Q_YYXMCX");
    // With edZYH cleared, the query is not limited to one stay and returns the demo's two items.
    appointments.edZYH->clear();
    appointments.TBtnQuery->click();
    EXPECT_EQ(appointments.Items().rowCount(), 2);
    printsToPdf(appointments.TBtnPrint, QStringLiteral("医技项目安排"));
    // No message box appeared anywhere during the whole walk through the menu.
    EXPECT_TRUE(recorder->boxes.empty());
}

WARD_DB_TEST_SUITE(DemoWardQueries);

} // namespace
