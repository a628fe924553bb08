// The fee queries on a small ward: accounts and their alarm page, the fee
// flow of a patient with its order rows, the fee trees, and the stays of a
// discharged patient with their printed order sheet.
#include "queries/FeeQueryFixture.h"

#include "app/UnitBQ_YZPublic.h"
#include "app/WardParameters.h"
#include "components/ReportRunner.h"
#include "components/TFrm_Tpl_Preview.h"
#include "components/TWardGrid.h"
#include "components/TfrmPrintGrid.h"
#include "processing/UnitBQ_YZDY.h"
#include "queries/FeeTreeRules.h"
#include "queries/QueryScreenKit.h"
#include "queries/UnitBQ_BRFYCX.h"
#include "queries/UnitBQ_BRFYLSCX.h"
#include "queries/UnitBQ_BRFYXXCX.h"
#include "queries/UnitBQ_CYBRFYLSCX.h"
#include "queries/UnitBQ_QueryBrzhcx.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

using namespace ward;

namespace fee_queries_tests {

using namespace querytest;

namespace {

class FeeQueries : public FeeQueryTest {
protected:
    static void enter(QLineEdit *edit, const QString &text)
    {
        edit->setText(text);
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Return);
        QApplication::processEvents();
    }
    static QStringList texts(const QTreeWidgetItem *parent)
    {
        QStringList out;
        for (int i = 0; i < parent->childCount(); ++i)
            out << parent->child(i)->text(0);
        return out;
    }
    static QStringList texts(const QListWidget *list)
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }
};

// Only a normal account whose available amount is below its alarm amount
// is in alarm: not a frozen or stopped one, not one at equality, not one of
// another ward. The in-ward page colours frozen, stopped and alarm rows.
TEST_P(FeeQueries, AlarmPageAndColoursOfTheAccounts)
{
    auto &s = open<TfrmBQ_QueryBrzhcx>("frmBQ_QueryBrzhcx");
    EXPECT_EQ(s.PgConBrzh->currentWidget(), s.TSBjzh);
    EXPECT_EQ(column(s.QueryBjzh(), QStringLiteral("XM0000")), QStringList{QStringLiteral("张三")});
    EXPECT_EQ(column(s.QueryBjzh(), QStringLiteral("JFLBMC")), QStringList{QStringLiteral("住院预交金")});
    EXPECT_EQ(main->SBarPanel(3)->text(), QStringLiteral("可用金额小于报警额的为报警帐户"));

    s.PgConBrzh->setCurrentWidget(s.TSBrzh);
    QApplication::processEvents();
    EXPECT_EQ(main->SBarPanel(3)->text(), QStringLiteral("红褐色表示报警帐户"));
    WardQueryGrid &all = s.QueryBrzh();
    ASSERT_EQ(all.rowCount(), 6) << column(all, QStringLiteral("XM0000")).join(',').toStdString();
    struct Case {
        const char *bed, *account, *state;
        QVariant fore, back;
    };
    const QColor alarm = AlarmColour();
    const Case cases[] = {{"01", "住院预交金", "正常", alarm, QVariant()},
                          {"01", "代办账户", "正常", QVariant(), QVariant()},
                          {"02", "住院预交金", "冻结", QColor(Qt::blue), QVariant()},
                          {"03", "住院预交金", "停用", QVariant(), alarm},
                          {"04", "住院预交金", "正常", QVariant(), QVariant()},
                          {"06", "住院预交金", "正常", QVariant(), QVariant()}};
    for (const Case &c : cases) {
        int row = -1;
        for (int r = 0; r < all.rowCount(); ++r)
            if (all.value(r, QStringLiteral("RYCWH0")).toString() == QLatin1String(c.bed)
                && all.value(r, QStringLiteral("JFLBMC")).toString() == QString::fromUtf8(c.account))
                row = r;
        ASSERT_GE(row, 0) << c.bed;
        EXPECT_EQ(all.value(row, QStringLiteral("SFDJ00")).toString(), QString::fromUtf8(c.state)) << c.bed;
        const QModelIndex i = all.rows().index(row, 0);
        EXPECT_EQ(all.rows().data(i, Qt::ForegroundRole).value<QColor>(), c.fore.value<QColor>()) << c.bed;
        EXPECT_EQ(all.rows().data(i, Qt::BackgroundRole).value<QColor>(), c.back.value<QColor>()) << c.bed;
    }
    EXPECT_EQ(AccountStateText(QStringLiteral("9")), QStringLiteral("停用"));
}

// The prepayments of an account not yet settled, refunds included, with
// their sum as stored.
TEST_P(FeeQueries, PrepaymentsOfTheAccountInAlarm)
{
    auto &s = open<TfrmBQ_QueryBrzhcx>("frmBQ_QueryBrzhcx");
    QStringList kinds, footer;
    recorder->driveDialog = [&](QDialog &d) {
        if (auto *y = qobject_cast<TfrmBQ_QueryYjjmx *>(&d)) {
            kinds = column(y->QueryYjjmx(), QStringLiteral("JFBZ00"));
            footer << y->QueryYjjmx().sumLine()->text();
            y->TBtnExit->click();
        }
        return 0;
    };
    s.ToolButton1->click();
    EXPECT_EQ(kinds, (QStringList{QStringLiteral("交款"), QStringLiteral("退款")}));
    EXPECT_EQ(footer, QStringList{QStringLiteral("金额合计：  缴费金额 800")});
}

// Three drug lines of one order are one row, a non-drug order of the same
// number its own row; the fee lines and their sums; the same bed again
// reads nothing, 刷新 reads again.
TEST_P(FeeQueries, FeeFlowOfABedWithItsOrderRows)
{
    auto &s = open<TfrmBQ_BRFYLSCX>("frmBQ_Brfylscx");
    enter(s.EditCH, QStringLiteral("01"));
    EXPECT_EQ(s.EditXM->text(), QStringLiteral("张三"));
    EXPECT_EQ(s.EditZYH->text(), QStringLiteral("Z001"));
    EXPECT_EQ(s.EditCSRQ->text(), QStringLiteral("19600101"));
    EXPECT_EQ(s.EditSJYE->text(), QStringLiteral("120"));
    // Drug order 7001 (three lines), the non-drug orders 7001 and 7004, drug
    // orders 7002 and 7003.
    ASSERT_EQ(FeeFlowOrderRows.size(), 5);
    EXPECT_EQ(FeeFlowOrderRows[0].YZXX00.size(), 3);
    EXPECT_EQ(FeeFlowOrderRows[0].LB0000, QStringLiteral("0"));
    EXPECT_EQ(FeeFlowOrderRows[1].LB0000, QStringLiteral("1"));
    EXPECT_EQ(qint64(FeeFlowOrderRows[1].YZID00), 7001);
    EXPECT_EQ(FeeFlowOrderRows[1].YZXX00.size(), 1);
    EXPECT_EQ(qint64(FeeFlowOrderRows[3].YZID00), 7002);
    EXPECT_EQ(FeeFlowOrderRows[3].YZXX00.size(), 1);
    EXPECT_EQ(s.tsGridYZ->model()->rowCount(), 5);
    EXPECT_EQ(s.QueryBRFYLS().rowCount(), 6);
    EXPECT_EQ(s.QueryBRFYLS().sumLine()->text(),
              QStringLiteral("合计:  合计金额 16.13  自费金额 16.13  公费金额 0  记帐金额 16.13  减免金额 0"));
    EXPECT_EQ(s.QueryBRJZXM().rowCount(), 0);

    db::execSql(conn(), QStringLiteral("INSERT INTO ZY_FYMX00 (MXID00, DJH000, ZYID00, XMBH00, XMMC00, XMDJ00, XMSL00, "
                                       "HJJE00, CZRQ00) VALUES (7, 9002, 1001, 5002, '注射费', 1, 1, 1, '20261205')"));
    conn().commit();
    enter(s.EditCH, QStringLiteral("01"));
    EXPECT_EQ(s.QueryBRFYLS().rowCount(), 6) << "the patient shown is not read again";
    s.BtnRefresh->click();
    QApplication::processEvents();
    EXPECT_EQ(s.QueryBRFYLS().rowCount(), 7) << "刷新 reads the patient shown again";

    // Only the fee-line page prints and filters.
    s.PageControl1->setCurrentWidget(s.TabSheetBRYZ);
    EXPECT_FALSE(s.BtnPrint->isVisible());
    s.PageControl1->setCurrentWidget(s.TabSheetFYLS);
    EXPECT_TRUE(s.BtnPrint->isVisible());

    // A bed without a patient of the ward empties everything, silently.
    enter(s.EditCH, QStringLiteral("99"));
    EXPECT_EQ(s.CurrentZYID00(), QStringLiteral("-1"));
    EXPECT_TRUE(s.EditXM->text().isEmpty());
    EXPECT_TRUE(s.EditZYH->text().isEmpty());
    EXPECT_EQ(s.QueryBRFYLS().rowCount(), 0);
    EXPECT_EQ(s.tsGridYZ->model()->rowCount(), 0);
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
}

// The fee lines record no ordering doctor: both fee-flow screens show under
// 开单医生 the stay's resident doctor, else its doctor in charge, as the fee
// statistics count a line's doctor.
TEST_P(FeeQueries, FeeLinesShowTheStaysDoctorAsTheOrderingDoctor)
{
    db::execSql(conn(), QStringLiteral("UPDATE ZY_BRXXB0 SET ZYYS00 = 21, ZZYS00 = 22 WHERE ZYID00 = 1001"));
    conn().commit();
    // The texts the grid shows under 开单医生, row by row.
    const auto shown = [](TWardGrid *grid) {
        QStringList out;
        const QAbstractItemModel *m = grid->model();
        int col = -1;
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->headerData(c, Qt::Horizontal).toString() == QStringLiteral("开单医生"))
                col = c;
        for (int r = 0; col >= 0 && r < m->rowCount(); ++r)
            out << m->index(r, col).data().toString();
        out.removeDuplicates();
        return out;
    };
    auto &flow = open<TfrmBQ_BRFYLSCX>("frmBQ_Brfylscx");
    enter(flow.EditCH, QStringLiteral("01"));
    ASSERT_EQ(flow.QueryBRFYLS().rowCount(), 6);
    EXPECT_EQ(shown(flow.DBGridEh1), QStringList{QStringLiteral("张医生")});

    auto &gone = open<TfrmBQ_CYBRFYLSCX>("frmBQ_CYBRFYLSCX");
    enter(gone.EditZYH, QStringLiteral("Z001"));
    ASSERT_EQ(gone.QueryBRFYLS().rowCount(), 6);
    EXPECT_EQ(shown(gone.DBGrid4), QStringList{QStringLiteral("张医生")});

    // Without a resident doctor, the doctor in charge.
    db::execSql(conn(), QStringLiteral("UPDATE ZY_BRXXB0 SET ZYYS00 = NULL WHERE ZYID00 = 1001"));
    conn().commit();
    gone.BtnQuery->click();
    QApplication::processEvents();
    EXPECT_EQ(shown(gone.DBGrid4), QStringList{QStringLiteral("刘医生")});
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
}

// An admission number finds its latest stay on the ward, discharged or not.
TEST_P(FeeQueries, AdmissionNumberFindsTheLatestStay)
{
    auto &s = open<TfrmBQ_BRFYLSCX>("frmBQ_Brfylscx");
    enter(s.EditZYH, QStringLiteral("Z006"));
    EXPECT_EQ(s.CurrentZYID00(), QStringLiteral("1026"));
    EXPECT_EQ(s.EditCH->text(), QStringLiteral("07"));
    // Another ward's patient is not found by this ward.
    enter(s.EditZYH, QStringLiteral("Z005"));
    EXPECT_EQ(s.CurrentZYID00(), QStringLiteral("-1"));
    EXPECT_TRUE(s.EditCH->text().isEmpty());

    auto &f = open<TfrmBQ_BRFYCX>("frmBQ_Brfycx");
    enter(f.EditCH, QStringLiteral("01"));
    EXPECT_EQ(column(f.QueryBRYJJ(), QStringLiteral("BRYE00")),
              (QStringList{QStringLiteral("500"), QStringLiteral("1500"), QStringLiteral("1300")}));
    EXPECT_EQ(f.QueryBRFY().rowCount(), 4) << "one row per item and price";
    EXPECT_EQ(f.QueryBRFYLS().rowCount(), 6);
    // Only patients now in the ward.
    enter(f.EditZYH, QStringLiteral("Z006"));
    EXPECT_EQ(f.CurrentZYID00(), QStringLiteral("1016"));
}

TEST(FeeTreeRules, RunningSumsPerItemAndDay)
{
    const auto row = [](const char *name, const char *id, qint64 amount, const char *day) {
        return FeeSumRow{QString::fromUtf8(name), QLatin1String(id), amount, QLatin1String(day)};
    };
    const QList<FeeSumRow> byItem{row("西药费", "1", 125000, "20261201"), row("西药费", "1", 1000, "20261202"),
                                  row("西药费", "1", 2000, "20261203"), row("治疗费", "2", 33300, "20261201")};
    const QList<FeeTreeNode> items = BuildItemDayTree(byItem);
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].text, QStringLiteral("西药费(12.8元)"));
    ASSERT_EQ(items[0].children.size(), 3);
    EXPECT_EQ(items[0].children[2].text, QStringLiteral("20261203(0.2元)"));
    EXPECT_EQ(items[0].children[2].data.CZRQ00, QStringLiteral("20261203"));
    EXPECT_EQ(items[1].text, QStringLiteral("治疗费(3.33元)"));

    const QList<FeeSumRow> byDay{row("西药费", "1", 125000, "20261201"), row("治疗费", "2", 33300, "20261201"),
                                 row("西药费", "1", 1000, "20261202")};
    const QList<FeeTreeNode> days = BuildDayItemTree(byDay);
    ASSERT_EQ(days.size(), 2);
    EXPECT_EQ(days[0].text, QStringLiteral("20261201(15.83元)"));
    EXPECT_EQ(days[0].children[1].text, QStringLiteral("治疗费(3.33元)"));
    EXPECT_EQ(days[0].children[1].data.FPXMID, QStringLiteral("2"));
    EXPECT_TRUE(BuildItemDayTree({}).isEmpty());
}

// The trees of a patient: the running sums per item and per day, which add
// up to the fee lines to the cent; a node lists its fee lines.
TEST_P(FeeQueries, FeeTreesOfAPatient)
{
    auto &s = open<TfrmBQ_BRFYXXCX>("frmBQ_Brfyxxcx");
    EXPECT_EQ(texts(s.ListViewBRXX), (QStringList{QStringLiteral("01床张三"), QStringLiteral("02床李四"),
                                                  QStringLiteral("03床王五"), QStringLiteral("04床赵六"),
                                                  QStringLiteral("06床周八")}));
    enter(s.EditCH, QStringLiteral("01"));
    EXPECT_EQ(s.CurrentIndex(), 0);
    EXPECT_EQ(s.EditZYH->text(), QStringLiteral("Z001"));
    EXPECT_EQ(texts(s.ListViewFYMX),
              (QStringList{QStringLiteral("西药费合计金额:12.8元"), QStringLiteral("治疗费合计金额:3.33元")}));
    EXPECT_EQ(s.StackFYMX->currentIndex(), 0);

    s.BuildItemTree();
    QTreeWidgetItem *root = s.TrVwBRFPRQ->topLevelItem(0);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->text(0), QStringLiteral("张三"));
    EXPECT_EQ(texts(root), (QStringList{QStringLiteral("西药费(12.8元)"), QStringLiteral("治疗费(3.33元)")}));
    EXPECT_EQ(texts(root->child(0)), (QStringList{QStringLiteral("20261201(12.5元)"), QStringLiteral("20261202(12.5元)"),
                                                  QStringLiteral("20261203(0.3元)"), QStringLiteral("20261204(-12.5元)")}));
    // The first item is chosen: its fee lines beside the tree.
    EXPECT_EQ(s.StackFYMX->currentIndex(), 1);
    EXPECT_EQ(s.QueryBRFPRQ().rowCount(), 5);

    s.BuildDayTree();
    root = s.TrVwBRRQFP->topLevelItem(0);
    EXPECT_EQ(texts(root), (QStringList{QStringLiteral("20261201(15.83元)"), QStringLiteral("20261202(12.5元)"),
                                        QStringLiteral("20261203(0.3元)"), QStringLiteral("20261204(-12.5元)")}));
    // The day sums are the fee lines to the cent.
    qint64 days = 0;
    for (int i = 0; i < root->childCount(); ++i) {
        const QString t = root->child(i)->text(0);
        days += ScaledValue(t.mid(t.indexOf('(') + 1).chopped(2));
    }
    EXPECT_EQ(days, ScaledValue(db::selectValue(conn(), QStringLiteral("SELECT SUM(HJJE00) FROM ZY_FYMX00 WHERE ZYID00 = 1001"))));
    s.TrVwBRRQFP->setCurrentItem(root->child(2)->child(0));
    EXPECT_EQ(s.StackZMXX->currentIndex(), 1);
    QStringList amounts = column(s.QueryBRRQFP(), QStringLiteral("HJJE00"));
    amounts.sort();
    EXPECT_EQ(amounts, (QStringList{QStringLiteral("0.1"), QStringLiteral("0.2")}));
    EXPECT_EQ(s.QueryBRRQFP().sumLine()->text(), QStringLiteral("合计:  合计金额 0.3  自付金额 0.3"));
    s.TrVwBRRQFP->setCurrentItem(root);
    EXPECT_EQ(s.StackZMXX->currentIndex(), 0);

    // The same bed again changes nothing; an unknown number says so.
    enter(s.EditCH, QStringLiteral("01"));
    EXPECT_EQ(s.TrVwBRRQFP->topLevelItem(0)->childCount(), 4);
    enter(s.EditZYH, QStringLiteral("Z999"));
    EXPECT_EQ(s.CurrentIndex(), -1);
    EXPECT_TRUE(s.EditXM->text().isEmpty());
    EXPECT_EQ(messages(), QStringList{QStringLiteral("查无此人！")});
}

// One stay opens no chooser; three stays are offered newest first, and the
// same number searched again offers them again. The order page prints the
// order sheet of the stay chosen.
TEST_P(FeeQueries, DischargedStaysChooserAndOrderSheet)
{
    auto &s = open<TfrmBQ_CYBRFYLSCX>("frmBQ_CYBRFYLSCX");
    int choosers = 0;
    QStringList offered;
    int pick = 1;
    bool accept = true;
    recorder->driveDialog = [&](QDialog &d) {
        auto *c = qobject_cast<TfrmBQ_CYBRFYLSCX_SELECT *>(&d);
        if (!c)
            return int(QDialog::Rejected);
        ++choosers;
        offered = column(c->Stays(), QStringLiteral("ZYID00"));
        EXPECT_EQ(c->dbgrd1->currentSourceRow(), 0);
        c->dbgrd1->setCurrentSourceRow(pick);
        (accept ? c->BtnOK : c->BtnExit)->click();
        return 0;
    };
    enter(s.EditZYH, QStringLiteral("Z001"));
    EXPECT_EQ(choosers, 0);
    EXPECT_EQ(s.CurrentZYID00(), QStringLiteral("1001"));
    EXPECT_EQ(s.QueryBQFY().rowCount(), 2);
    QStringList invoiceItems = column(s.QueryBQFY(), QStringLiteral("FPXM00"));
    invoiceItems.sort();
    EXPECT_EQ(invoiceItems, (QStringList{QStringLiteral("治疗费"), QStringLiteral("西药费")}));

    enter(s.EditZYH, QStringLiteral("Z006"));
    EXPECT_EQ(choosers, 1);
    EXPECT_EQ(offered, (QStringList{QStringLiteral("1026"), QStringLiteral("1016"), QStringLiteral("1006")}));
    EXPECT_EQ(s.CurrentZYID00(), QStringLiteral("1016"));
    EXPECT_EQ(s.EditCYRQ->text(), QString());
    pick = 2;
    s.BtnQuery->click();
    QApplication::processEvents();
    EXPECT_EQ(choosers, 2) << "the same number is read again";
    EXPECT_EQ(s.CurrentZYID00(), QStringLiteral("1006"));
    EXPECT_EQ(s.EditCYRQ->text(), QStringLiteral("20260910"));
    accept = false;
    s.BtnQuery->click();
    EXPECT_EQ(s.CurrentZYID00(), QStringLiteral("1006")) << "leaving the chooser keeps what was shown";

    // A stay without orders prints no order sheet.
    s.PageControl1->setCurrentIndex(1);
    s.PrintSpecial();
    EXPECT_FALSE(childScreen<TfrmBQ_YZDY>());

    accept = true;
    enter(s.EditZYH, QStringLiteral("Z001"));
    s.PageControl1->setCurrentIndex(1);
    s.btnPrint_Ts->click();
    QApplication::processEvents();
    EXPECT_TRUE(childScreen<TfrmBQ_YZDY>());
    EXPECT_EQ(qint64(PrintOrderPatient.ZYID00), 1001);
    EXPECT_EQ(PrintOrderPatient.RYCWH0, QStringLiteral("01"));
    EXPECT_EQ(PrintOrderRows.size(), 5);

    // An unknown number empties every page without a word.
    enter(s.EditZYH, QStringLiteral("Z999"));
    EXPECT_EQ(s.CurrentZYID00(), QStringLiteral("-1"));
    EXPECT_EQ(s.QueryBQFY().rowCount(), 0);
    EXPECT_TRUE(s.EditXM->text().isEmpty());
}

TEST_P(FeeQueries, DischargedStayOrdersWithoutDoctorsNames)
{
    ParamBQ_CYBRFYCXYSSFPB = QStringLiteral("Y");
    auto &s = open<TfrmBQ_CYBRFYLSCX>("frmBQ_CYBRFYLSCX");
    enter(s.EditZYH, QStringLiteral("Z001"));
    ParamBQ_CYBRFYCXYSSFPB = QStringLiteral("N");
    ASSERT_EQ(FeeFlowOrderRows.size(), 5);
    for (const t_GroupXXRecord &r : FeeFlowOrderRows) {
        EXPECT_FALSE(r.QYYSHS.contains(QStringLiteral("医生"))) << r.QYYSHS.toStdString();
        EXPECT_TRUE(r.QYYSHS.contains(QStringLiteral("王护士"))) << r.QYYSHS.toStdString();
    }
    enter(s.EditZYH, QStringLiteral("Z002"));
    enter(s.EditZYH, QStringLiteral("Z001"));
    EXPECT_TRUE(FeeFlowOrderRows[0].QYYSHS.contains(QStringLiteral("张医生")));
}

// Each screen opens from its menu command.
TEST_P(FeeQueries, MenuCommandsOpenTheScreens)
{
    for (const QString &a : feeQueryActions()) {
        if (a == QLatin1String("BQ_Q_BRFYCX"))
            continue; // no menu carries it
        QAction *act = action(a);
        ASSERT_TRUE(act) << a.toStdString();
        EXPECT_TRUE(act->isEnabled()) << a.toStdString();
        const int before = int(childWindows().size());
        act->trigger();
        QApplication::processEvents();
        EXPECT_EQ(int(childWindows().size()), before + 1) << a.toStdString() << messages().join('|').toStdString();
    }
    EXPECT_FALSE(messages().contains(QStringLiteral("该功能尚未提供。")));
}

// The grids print: the account page and the fee lines on pages, the
// discharged stay's pages through grid printing with its header line.
TEST_P(FeeQueries, ThePagesPrint)
{
    QStringList printed;
    recorder->driveDialog = [&](QDialog &d) {
        if (auto *p = qobject_cast<TFrm_Tpl_Preview *>(&d))
            for (int i = 0; i < p->pageCount(); ++i)
                printed << p->document().texts(i);
        if (qobject_cast<TfrmPrintGrid *>(&d))
            printed << GridPrintData.Title << GridPrintData.SubTitle << GridPrintData.Note;
        d.reject();
        return int(QDialog::Rejected);
    };
    auto &a = open<TfrmBQ_QueryBrzhcx>("frmBQ_QueryBrzhcx");
    a.TBtnPrint->click();
    EXPECT_TRUE(printed.contains(QStringLiteral("报警账户"))) << printed.join('|').toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("张三")));

    printed.clear();
    auto &f = open<TfrmBQ_BRFYLSCX>("frmBQ_Brfylscx");
    enter(f.EditCH, QStringLiteral("01"));
    f.BtnPrint->click();
    EXPECT_TRUE(printed.contains(QStringLiteral("床号:01 住院号:Z001 姓名:张三"))) << printed.join('|').toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("注射费")));

    printed.clear();
    auto &d = open<TfrmBQ_CYBRFYLSCX>("frmBQ_CYBRFYLSCX");
    enter(d.EditZYH, QStringLiteral("Z001"));
    d.PageControl1->setCurrentIndex(0);
    d.btnPrint_Ts->click();
    EXPECT_TRUE(printed.contains(QStringLiteral("01床病人费用流水"))) << printed.join('|').toStdString();
    EXPECT_TRUE(printed.filter(QStringLiteral("住院号:Z001 姓名:张三 性别:男 出生日期:19600101")).size() == 1)
        << printed.join('|').toStdString();
    printed.clear();
    d.PageControl1->setCurrentIndex(3);
    d.btnPrint_Ts->click();
    EXPECT_TRUE(printed.contains(QStringLiteral("01床病人费用合计")));
    EXPECT_TRUE(printed.filter(QStringLiteral("制表人: 王护士")).size() == 1) << printed.join('|').toStdString();
}

WARD_DB_TEST_SUITE(FeeQueries);

} // namespace
} // namespace fee_queries_tests
