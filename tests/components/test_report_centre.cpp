// The integrated report centre: the report tree by rights, the parameter
// controls and how their values are bound, the pre-processing call, and the
// demo hospital's reports run, previewed, printed to PDF and exported.
#include "components/PageRenderer.h"
#include "components/ReportDesign.h"
#include "components/SheetXlsx.h"
#include "components/TCCAdvControls.h"
#include "components/TExpandComboBox.h"
#include "components/TInputEditBDE.h"
#include "components/TFrm_Tpl_Preview.h"
#include "components/UnitBB_FORM.h"

#include "app/Globals.h"
#include "app/MenuRights.h"
#include "app/ScreenRegistry.h"
#include "database/Query.h"
#include "database/demo/DemoHospital.h"
#include "database/demo/DemoReportCentre.h"
#include "support/DataModuleTest.h"
#include "support/DialogRecorder.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace ward;

namespace {

// Fixture that sets the login globals a report run reads, and offers helpers that insert report
// types, reports, parameters and group grants through the His connection; each test commits its
// inserts before it builds a form.
class ReportCentre : public testsupport::DataModuleTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first, and when it marks the test skipped the globals below are
        // left untouched.
        DataModuleTest::SetUp();
        if (IsSkipped())
            return;
        // User "0" is the user who sees every report in use (see the first test); ward 201 and its
        // name reappear in the title row and in the PDF checks.
        CurrentUserId = QStringLiteral("0");
        CurrentUserName = QStringLiteral("张护士");
        CurrentBadgeNo = QStringLiteral("HS001");
        HospitalName = QStringLiteral("演示医院");
        CurrentWardId = QStringLiteral("201");
        CurrentWardName = QStringLiteral("内科病区");
    }
    void TearDown() override
    {
        // The report connection is closed only when frmDB() gives a module, and the globals are
        // cleared so that no later test inherits this user or ward.
        if (frmDB())
            frmDB()->DBReport().close();
        ReportConnectionOpen = false;
        CurrentUserId.clear();
        CurrentWardId.clear();
        CurrentWardName.clear();
        DataModuleTest::TearDown();
    }
    // Every helper writes through this connection, so the tests' rows become visible only after
    // his().commit().
    db::Connection &his() { return module.DBHis(); }

    // The order number decides where the type sits in the tree: in the first test, type 2 with
    // order 1 is listed before type 1 with order 2.
    void type(int id, const QString &name, int order)
    {
        db::execSql(his(), QStringLiteral("INSERT INTO BB_MBLX00 (MBLX00, MBMC00, MBBH00) VALUES (:id, :mc, :bh)"),
                    {{QStringLiteral("id"), id}, {QStringLiteral("mc"), name}, {QStringLiteral("bh"), order}});
    }
    // A report in use (state "0") or not, with its module and its flag.
    void report(int id, const QString &name, int type, int order, const QString &sql, const QString &state = "0",
                const QString &moduleFlag = "1", const QString &pre = QString())
    {
        // Every report shares one listing design: a title band showing the operator's department
        // parameter, columns MC and SL with widths 600 and 300, and a footer that sums SL. For
        // example, SL values 500 and 501 print as 合计：1001.00.
        const QByteArray design = db::demo::listingDesign(
            name, QStringLiteral("[参数dataset.操作员部门]"),
            {{QStringLiteral("名称"), QStringLiteral("MC"), 600}, {QStringLiteral("数量"), QStringLiteral("SL"), 300}},
            {QStringLiteral("合计：[SUM(主数据Dataset.SL)]")});
        // SQLLX0 is always 0 here; the pre-processing call goes into YCLPRO and stays empty unless
        // a test passes one.
        db::execSql(his(),
                    QStringLiteral("INSERT INTO BB_FR3BB0 (BBID00, BBNAME, MBLX00, ZT0000, BBBH00, BBDATA, SQLLX0, YCLPRO) "
                                   "VALUES (:id, :mc, :lx, :zt, :bh, :data, 0, :pre)"),
                    {{QStringLiteral("id"), id},
                     {QStringLiteral("mc"), name},
                     {QStringLiteral("lx"), type},
                     {QStringLiteral("zt"), state},
                     {QStringLiteral("bh"), order},
                     {QStringLiteral("data"), design},
                     {QStringLiteral("pre"), pre}});
        // Each report gets a single SQL row, with sequence number 1.
        db::execSql(his(), QStringLiteral("INSERT INTO BB_SQL000 (BBID00, XH0000, SQL000) VALUES (:id, 1, :sql)"),
                    {{QStringLiteral("id"), id}, {QStringLiteral("sql"), sql}});
        // The module code "0@<id>" is the key that grant() refers to. BZ0000 carries the flag, and
        // a flag of "0" hides the report from every user but "0".
        db::execSql(his(),
                    QStringLiteral("INSERT INTO XT_XTMK00 (XTDM00, MKDM00, MKNBMC, MKWBMC, BZ0000) VALUES ('0', :mk, :nb, :mc, :bz)"),
                    {{QStringLiteral("mk"), QStringLiteral("0@%1").arg(id)},
                     {QStringLiteral("nb"), QStringLiteral("BB%1").arg(id)},
                     {QStringLiteral("mc"), name},
                     {QStringLiteral("bz"), moduleFlag}});
    }
    // The control kinds used here are 1 for a TCCAdvEdit, 4 for a TExpandComboBox list and 5 for a
    // TInputEditBDE look-up. Value type 2 binds as a number (500.0) and 1 as text. A kind of "1"
    // marks a system value, which gets no control and takes its value from the login (userDep
    // gives the ward name).
    void param(int report, int no, const QString &name, const QString &caption, int control, int valueType,
               const QString &sql = QString(), const QString &kind = QStringLiteral("0"))
    {
        db::execSql(his(),
                    QStringLiteral("INSERT INTO BB_CSMX00 (BBID00, XH0000, WBXH00, CSMC00, CSWBMC, CSBJLX, CSZLX0, CSZSQL, "
                                   "SFXTCS) VALUES (:id, :xh, :xh2, :mc, :wb, :bj, :lx, :sql, :xt)"),
                    {{QStringLiteral("id"), report},
                     {QStringLiteral("xh"), no},
                     {QStringLiteral("xh2"), no},
                     {QStringLiteral("mc"), name},
                     {QStringLiteral("wb"), caption},
                     {QStringLiteral("bj"), control},
                     {QStringLiteral("lx"), valueType},
                     {QStringLiteral("sql"), sql},
                     {QStringLiteral("xt"), kind}});
    }
    // The grant gives a right group the report's module code, matching the "0@<id>" written by
    // report().
    void grant(const QString &group, int report)
    {
        db::execSql(his(), QStringLiteral("INSERT INTO XT_ZBQX00 (XTDM00, ZBDM00, MKDM00) VALUES ('0', :g, :mk)"),
                    {{QStringLiteral("g"), group}, {QStringLiteral("mk"), QStringLiteral("0@%1").arg(report)}});
    }

    // The tree as "type/report" texts in order.
    static QStringList treeTexts(const TFrmBB_FORM &f)
    {
        // A top node with no children is listed alone, as a type-0 report is; every child is
        // listed as "parent/child".
        QStringList out;
        for (int i = 0; i < f.tvReports->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *top = f.tvReports->topLevelItem(i);
            if (top->childCount() == 0)
                out << top->text(0);
            for (int j = 0; j < top->childCount(); ++j)
                out << top->text(0) + QLatin1Char('/') + top->child(j)->text(0);
        }
        return out;
    }
    static QTreeWidgetItem *node(const TFrmBB_FORM &f, const QString &text)
    {
        // The search is recursive, so report nodes under a type are found too. It returns the
        // first match, or null when nothing matches, and the names in these tests are unique.
        const auto found = f.tvReports->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }
};

// Trees are ordered by type order and then by report order: 费用 (1) before 病区 (2), and 周报 (1)
// before 日报 (2).
TEST_P(ReportCentre, TheTreeListsTheReportsInUseThatTheUsersRightsGrant)
{
    type(1, QStringLiteral("病区"), 2);
    type(2, QStringLiteral("费用"), 1);
    report(11, QStringLiteral("日报"), 1, 2, QStringLiteral("SELECT 1 AS SL"));
    report(12, QStringLiteral("周报"), 1, 1, QStringLiteral("SELECT 1 AS SL"));
    // Report 13 has state "1", so it is left out even for user "0" and for group 91, which is
    // granted it.
    report(13, QStringLiteral("停用的报表"), 1, 3, QStringLiteral("SELECT 1 AS SL"), QStringLiteral("1"));
    report(21, QStringLiteral("费用汇总"), 2, 1, QStringLiteral("SELECT 1 AS SL"), QStringLiteral("0"), QStringLiteral("0"));
    report(22, QStringLiteral("费用明细"), 2, 2, QStringLiteral("SELECT 1 AS SL"));
    // User 91 belongs to group '91'. User 92 has no group row, so gets an empty tree.
    db::execSql(his(), QStringLiteral("INSERT INTO XT_YHZB00 (YGBH00, ZBDM00) VALUES (91, '91')"));
    for (int r : {11, 13, 21})
        grant(QStringLiteral("91"), r);
    his().commit();

    const struct {
        const char *user;
        QStringList tree;
    } cases[] = {
        // Employee 0 holds every report in use, its module's flag notwithstanding.
        {"0", {"费用/费用汇总", "费用/费用明细", "病区/周报", "病区/日报"}},
        // Others: granted to a group of theirs, in use, and a module flag other than "0".
        {"91", {"病区/日报"}},
        {"92", {}},
    };
    for (const auto &c : cases) {
        // BuildReportTree reads CurrentUserId, so the id is set before each form is built.
        CurrentUserId = QLatin1String(c.user);
        TFrmBB_FORM form;
        form.BuildReportTree();
        EXPECT_EQ(treeTexts(form), c.tree) << c.user;
    }

    // Reports of a first type numbered 0 stand at the top without a type node.
    type(0, QStringLiteral("未分类"), 0);
    report(31, QStringLiteral("零号报表"), 0, 1, QStringLiteral("SELECT 1 AS SL"));
    his().commit();
    CurrentUserId = QStringLiteral("0");
    TFrmBB_FORM form;
    form.BuildReportTree();
    EXPECT_EQ(treeTexts(form).first(), QStringLiteral("零号报表"));
    ASSERT_NE(node(form, QStringLiteral("费用")), nullptr);
    // Type nodes start with the closed-folder image.
    EXPECT_EQ(node(form, QStringLiteral("费用"))->data(0, TFrmBB_FORM::NodeImageRole).toInt(), TFrmBB_FORM::ImgTypeClosed);

    // Choosing: a type node disables "确定", a report enables it and is marked.
    form.ChooseNode(node(form, QStringLiteral("费用")));
    EXPECT_FALSE(form.btnOK->isEnabled());
    form.ChooseNode(node(form, QStringLiteral("日报")));
    EXPECT_TRUE(form.btnOK->isEnabled());
    EXPECT_EQ(form.reportId(), 11);
    EXPECT_EQ(node(form, QStringLiteral("日报"))->data(0, TFrmBB_FORM::NodeImageRole).toInt(), TFrmBB_FORM::ImgChosen);
    // Choosing another report puts the previous one back to the plain report image and retitles
    // the parameter box.
    form.ChooseNode(node(form, QStringLiteral("周报")));
    EXPECT_EQ(node(form, QStringLiteral("日报"))->data(0, TFrmBB_FORM::NodeImageRole).toInt(), TFrmBB_FORM::ImgReport);
    EXPECT_EQ(form.gbParams->title(), QStringLiteral("周报"));
}

// The markers test needs no database. Markers inside quotes and the "::" cast are left alone, and
// :KSRQ is not read as :KS followed by RQ. The lower-case :ks still takes KS's value, and each
// marker found becomes its own BBPn, numbered in the order it appears.
TEST(ReportCentreMarkers, EveryMarkerIsBoundByItsWholeNameOutsideQuotes)
{
    QVariantMap binds;
    const QString sql = TFrmBB_FORM::BindMarkers(
        QStringLiteral("SELECT ':KS' AS T, x::text FROM t WHERE a >= :KS AND b = :KSRQ AND c = :ks OR d = :统计日期"),
        {{QStringLiteral("KS"), 5.0}, {QStringLiteral("KSRQ"), QStringLiteral("20260101")},
         {QStringLiteral("统计日期"), QStringLiteral("20261216")}},
        &binds);
    EXPECT_EQ(sql, QStringLiteral("SELECT ':KS' AS T, x::text FROM t WHERE a >= :BBP1 AND b = :BBP2 AND c = :BBP3 "
                                  "OR d = :BBP4"));
    EXPECT_EQ(binds.value(QStringLiteral("BBP1")), QVariant(5.0));
    EXPECT_EQ(binds.value(QStringLiteral("BBP2")), QVariant(QStringLiteral("20260101")));
    EXPECT_EQ(binds.value(QStringLiteral("BBP3")), QVariant(5.0));
    EXPECT_EQ(binds.value(QStringLiteral("BBP4")), QVariant(QStringLiteral("20261216")));
}

TEST_P(ReportCentre, ANumberParameterUsedTwiceIsBoundTwiceAndTheTitleRowShowsItsText)
{
    type(1, QStringLiteral("病区"), 1);
    // :BH appears twice, so it needs two binds of the same value. With 500 the rows are 500 (甲科)
    // and 501 (乙科), and SL sums to 1001.
    report(11, QStringLiteral("床位"), 1, 1,
           QStringLiteral("SELECT BMMC00 AS MC, BMBH00 AS SL FROM BM_BMBM00 WHERE BMBH00 = :BH OR BMBH00 = :BH + 1 "
                          "ORDER BY BMBH00"));
    param(11, 1, QStringLiteral("BH"), QStringLiteral("科室"), 1, 2);
    param(11, 2, QStringLiteral("BQMC"), QStringLiteral("病区"), 0, 1, QStringLiteral("userDep"), QStringLiteral("1"));
    for (const auto &[id, name] : {std::pair{500, "甲科"}, {501, "乙科"}, {502, "丙科"}})
        db::execSql(his(), QStringLiteral("INSERT INTO BM_BMBM00 (BMBH00, BMMC00) VALUES (:id, :mc)"),
                    {{QStringLiteral("id"), id}, {QStringLiteral("mc"), QString::fromUtf8(name)}});
    his().commit();

    testsupport::DialogRecorder rec;
    int previews = 0;
    // Each preview dialog is counted and rejected, so nothing is printed.
    rec.driveDialog = [&previews](QDialog &d) {
        previews += qobject_cast<TFrm_Tpl_Preview *>(&d) != nullptr;
        return int(QDialog::Rejected);
    };
    TFrmBB_FORM form;
    form.show();
    // The form's constructor has already filled the tree, since node() finds 床位 without a call to
    // BuildReportTree.
    form.ChooseNode(node(form, QStringLiteral("床位")));
    auto *edit = form.gbParams->findChild<TCCAdvEdit *>(QStringLiteral("param1"));
    ASSERT_NE(edit, nullptr);
    // One label and one control: the system value has none.
    EXPECT_EQ(form.gbParams->findChildren<QLabel *>().size(), 1);
    EXPECT_EQ(form.gbParams->findChild<QWidget *>(QStringLiteral("param2")), nullptr);

    // A blank value is refused before anything runs.
    EXPECT_FALSE(form.btnOKClick());
    EXPECT_TRUE(rec.sawText(QStringLiteral("请输入正确的值!")));
    EXPECT_EQ(previews, 0);

    edit->setText(QStringLiteral("500"));
    ASSERT_TRUE(form.btnOKClick());
    EXPECT_EQ(previews, 1);
    // Both markers are bound to the edit's value, converted to a number because the value type is
    // 2.
    EXPECT_EQ(form.lastBinds().size(), 2);
    for (const QVariant &v : form.lastBinds())
        EXPECT_EQ(v.toDouble(), 500.0);
    ASSERT_EQ(form.mainData().rowCount(), 2);
    EXPECT_EQ(form.mainData().text(0, 0), QStringLiteral("甲科"));
    EXPECT_EQ(form.mainData().text(1, 0), QStringLiteral("乙科"));
    // The title row: each parameter's shown text, then the login values.
    EXPECT_EQ(form.paramData().value(0, QStringLiteral("BH")).toString(), QStringLiteral("500"));
    EXPECT_EQ(form.paramData().value(0, QStringLiteral("BQMC")).toString(), QStringLiteral("内科病区"));
    EXPECT_EQ(form.paramData().value(0, QStringLiteral("操作员姓名")).toString(), QStringLiteral("张护士"));
    EXPECT_EQ(form.paramData().value(0, QStringLiteral("操作员部门ID")).toLongLong(), 201);
    EXPECT_TRUE(form.lastDocument().page(0).hasText(QStringLiteral("合计：1001.00")));
}

TEST_P(ReportCentre, ListAndLookUpParametersAreFilledFromTheirStoredSql)
{
    type(1, QStringLiteral("病区"), 1);
    report(11, QStringLiteral("科室"), 1, 1,
           QStringLiteral("SELECT BMMC00 AS MC, BMBH00 AS SL FROM BM_BMBM00 WHERE BMBH00 = :KS OR BH0000 = :BH"));
    // The list's SQL gives value and text columns, so its three items show the names ordered by
    // number, and item 0 carries 500.
    param(11, 1, QStringLiteral("KS"), QStringLiteral("科室"), 4, 2,
          QStringLiteral("SELECT BMBH00, BMMC00 FROM BM_BMBM00 ORDER BY BMBH00"));
    // The look-up's SQL gives four columns: name, code and two search codes. The form splits out
    // its table and WHERE filter into QueryOption.
    param(11, 2, QStringLiteral("BH"), QStringLiteral("编号科室"), 5, 1,
          QStringLiteral("SELECT BMMC00, BH0000, PYSM00, WBSM00 FROM BM_BMBM00 WHERE BMBH00 > 500"));
    param(11, 3, QStringLiteral("BAD"), QStringLiteral("坏辅助框"), 5, 1, QStringLiteral("SELECT NOTHING"));
    for (const auto &[id, name, code, py] :
         {std::tuple{500, "甲科", "A1", "JK"}, {501, "乙科", "B1", "YK"}, {502, "丙科", "C1", "BK"}})
        db::execSql(his(), QStringLiteral("INSERT INTO BM_BMBM00 (BMBH00, BMMC00, BH0000, PYSM00, WBSM00) "
                                          "VALUES (:id, :mc, :bh, :py, :py)"),
                    {{QStringLiteral("id"), id},
                     {QStringLiteral("mc"), QString::fromUtf8(name)},
                     {QStringLiteral("bh"), QLatin1String(code)},
                     {QStringLiteral("py"), QLatin1String(py)}});
    his().commit();

    testsupport::DialogRecorder rec;
    TFrmBB_FORM form;
    form.BuildReportTree();
    form.ChooseNode(node(form, QStringLiteral("科室")));
    // A look-up whose SQL gives no four columns says so.
    EXPECT_TRUE(rec.sawText(QStringLiteral("无效的SQL语句：SELECT NOTHING"))) ;
    auto *list = form.gbParams->findChild<TExpandComboBox *>(QStringLiteral("param1"));
    auto *lookup = form.gbParams->findChild<TInputEditBDE *>(QStringLiteral("param2"));
    ASSERT_TRUE(list && lookup);
    EXPECT_EQ(list->count(), 3);
    EXPECT_EQ(list->itemText(1), QStringLiteral("乙科"));
    EXPECT_EQ(lookup->QueryOption().TableName, QStringLiteral("BM_BMBM00"));
    EXPECT_EQ(lookup->QueryOption().FilterStr, QStringLiteral("BMBH00 > 500"));
    // The report connection's reads are ended.
    EXPECT_FALSE(frmDB()->DBReport().inTransaction());

    list->setCurrentIndex(0);
    // The search code "bk" is typed in lower case and still matches the stored "BK", picking 丙科
    // with code C1.
    lookup->setEnterBh(true);
    lookup->setInputFieldIndex(svPYM);
    ASSERT_TRUE(lookup->LookupExact(QStringLiteral("bk")));
    // The third look-up has no chosen row: the report does not run.
    EXPECT_FALSE(form.btnOKClick());
    auto *bad = form.gbParams->findChild<TInputEditBDE *>(QStringLiteral("param3"));
    ASSERT_TRUE(bad);
    // Any four result values count as a chosen row, which lets the run go ahead.
    bad->ResultValues = {QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("x")};
    ASSERT_TRUE(form.btnOKClick());
    // The list's value (a number) and the look-up's code (column 1).
    EXPECT_EQ(form.lastBinds().value(QStringLiteral("BBP1")).toDouble(), 500.0);
    EXPECT_EQ(form.lastBinds().value(QStringLiteral("BBP2")).toString(), QStringLiteral("C1"));
    // :KS=500 matches 甲科 and :BH=C1 matches 丙科, giving two rows. The title row shows their names,
    // not the bound values.
    EXPECT_EQ(form.mainData().rowCount(), 2);
    EXPECT_EQ(form.paramData().value(0, QStringLiteral("KS")).toString(), QStringLiteral("甲科"));
    EXPECT_EQ(form.paramData().value(0, QStringLiteral("BH")).toString(), QStringLiteral("丙科"));
}

TEST_P(ReportCentre, StoredSqlThatWouldWriteIsRefusedAndNothingChanges)
{
    type(1, QStringLiteral("病区"), 1);
    // The stored SQL is a DELETE, which the form must refuse without running it.
    report(11, QStringLiteral("坏报表"), 1, 1, QStringLiteral("DELETE FROM BM_BMBM00"));
    db::execSql(his(), QStringLiteral("INSERT INTO BM_BMBM00 (BMBH00, BMMC00) VALUES (500, '甲科')"));
    his().commit();
    testsupport::DialogRecorder rec;
    TFrmBB_FORM form;
    // Choosing null before the tree exists must be accepted without effect.
    form.ChooseNode(nullptr);
    form.BuildReportTree();
    form.ChooseNode(node(form, QStringLiteral("坏报表")));
    EXPECT_FALSE(form.btnOKClick());
    // Exactly one dialog, the SQL error, is shown, and the count below proves the table row
    // survived.
    ASSERT_EQ(rec.dialogs.size(), 1u);
    EXPECT_EQ(rec.dialogs.front().caption, QStringLiteral("sql语句出错"));
    EXPECT_EQ(db::selectValue(his(), QStringLiteral("SELECT COUNT(*) FROM BM_BMBM00")).toInt(), 1);
}

// The demo hospital's reports, opened from the menu as a user does.
class DemoReportCentre : public ReportCentre {
protected:
    // The demo hospital is created after the base fixture's globals are set. The screen is
    // registered under its class name so that the menu entry can create it.
    void SetUp() override
    {
        ReportCentre::SetUp();
        if (IsSkipped())
            return;
        db::demo::createDemoHospital(his());
        registerScreen<TFrmBB_FORM>(QStringLiteral("TFrmBB_FORM"));
    }
    void TearDown() override
    {
        // The screen is unregistered before the base tear-down closes the report connection.
        unregisterScreen(QStringLiteral("TFrmBB_FORM"));
        ReportCentre::TearDown();
    }
    // The window the menu entry opens.
    std::unique_ptr<TFrmBB_FORM> openFromMenu()
    {
        // The menu click creates and shows the window. The last visible TFrmBB_FORM among the
        // top-level widgets is taken, and the unique_ptr owns it, so it is deleted when the test
        // ends; it is null if none is found.
        IntegratedReportMenuClick();
        TFrmBB_FORM *found = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *f = qobject_cast<TFrmBB_FORM *>(w); f && f->isVisible())
                found = f;
        return std::unique_ptr<TFrmBB_FORM>(found);
    }
};

TEST_P(DemoReportCentre, AFailingPreProcessingCallStopsTheReportWithItsMessage)
{
    auto form = openFromMenu();
    ASSERT_TRUE(form);
    form->ChooseNode(node(*form, QStringLiteral("病区费用汇总")));
    auto *from = form->gbParams->findChild<QDateEdit *>(QStringLiteral("param1"));
    auto *to = form->gbParams->findChild<QDateEdit *>(QStringLiteral("param2"));
    ASSERT_TRUE(from && to);
    // A start date later than the end date makes the demo's pre-processing call fail.
    from->setDate(QDate(2026, 12, 10));
    to->setDate(QDate(2026, 12, 1));
    testsupport::DialogRecorder rec;
    int previews = 0;
    rec.driveDialog = [&previews](QDialog &d) {
        previews += qobject_cast<TFrm_Tpl_Preview *>(&d) != nullptr;
        return int(QDialog::Rejected);
    };
    EXPECT_FALSE(form->btnOKClick());
    ASSERT_EQ(rec.dialogs.size(), 1u);
    // The procedure's own message is shown under the failure caption. No preview opens, and His is
    // left outside a transaction.
    EXPECT_EQ(rec.dialogs.front().caption, QStringLiteral("预处理过程执行失败"));
    EXPECT_EQ(rec.dialogs.front().message, QStringLiteral("开始日期不能晚于结束日期！"));
    EXPECT_EQ(previews, 0);
    EXPECT_FALSE(his().inTransaction());
}

TEST_P(DemoReportCentre, EveryDemoReportRunsPreviewsPrintsToPdfAndExports)
{
    // pdftotext must be on the PATH, or the test fails at once.
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    ASSERT_FALSE(pdftotext.isEmpty()) << "poppler-utils is installed by scripts/install-deps.sh";
    auto form = openFromMenu();
    ASSERT_TRUE(form);
    const QStringList tree = treeTexts(*form);
    // User "0" on the demo data sees exactly these three reports, in type then report order.
    EXPECT_EQ(tree, (QStringList{QStringLiteral("病区报表/病区在院病人一览"), QStringLiteral("病区报表/每日医嘱统计"),
                                 QStringLiteral("费用报表/病区费用汇总")}));
    QTemporaryDir dir;
    const struct {
        const char *name;
        const char *title;    // in the PDF
        const char *heading;  // a column heading, in the PDF and the sheet
    } reports[] = {{"病区在院病人一览", "病区在院病人一览", "住院号"},
                   {"每日医嘱统计", "每日医嘱统计", "医嘱条数"},
                   {"病区费用汇总", "病区费用汇总", "收费项目"}};
    const QDate today = his().serverNow().date();
    // LRRQ00 holds dates as yyyyMMdd text; the latest one for ward 201 is used so that the daily
    // order count has rows.
    const QDate lastOrderDay = QDate::fromString(
        db::selectValue(his(), QStringLiteral("SELECT MAX(LRRQ00) FROM BQ_YPYZ00 WHERE BQH000 = 201")).toString(),
        QStringLiteral("yyyyMMdd"));
    ASSERT_TRUE(lastOrderDay.isValid());
    for (const auto &r : reports) {
        SCOPED_TRACE(r.name);
        form->ChooseNode(node(*form, QString::fromUtf8(r.name)));
        // The fee summary from two months ago; the order count on the last
        // day orders were entered on the ward.
        if (auto *from = form->gbParams->findChild<QDateEdit *>(QStringLiteral("param1")))
            from->setDate(form->reportId() == db::demo::kDailyOrderReport ? lastOrderDay : today.addDays(-60));
        testsupport::DialogRecorder rec;
        PageDocument shown;
        SheetDocument exported;
        bool offered = false;
        // The preview's page document and export sheet are copied out before the dialog is
        // rejected, because they are checked after btnOKClick returns.
        rec.driveDialog = [&](QDialog &d) {
            if (auto *preview = qobject_cast<TFrm_Tpl_Preview *>(&d)) {
                shown = preview->document();
                offered = preview->exportOffered();
                exported = preview->exportSheet();
            }
            return int(QDialog::Rejected);
        };
        ASSERT_TRUE(form->btnOKClick());
        // A successful run shows no message boxes, only the preview.
        EXPECT_TRUE(rec.boxes.empty());
        ASSERT_GE(shown.pageCount(), 1);
        EXPECT_GT(form->mainData().rowCount(), 0);

        const QString pdf = dir.filePath(QStringLiteral("%1.pdf").arg(form->reportId()));
        ASSERT_TRUE(printToPdf(shown, pdf));
        QProcess p;
        // pdftotext writes UTF-8 text to standard output ("-"), and up to 30 seconds are allowed
        // for it to finish.
        p.start(pdftotext, {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
        ASSERT_TRUE(p.waitForFinished(30000));
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        // The title band prints the hospital name immediately followed by the report title.
        EXPECT_TRUE(text.contains(QStringLiteral("演示医院") + QString::fromUtf8(r.title))) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(r.heading))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("内科病区"))) << text.toStdString();

        // The export: title, headings and one row per record, as a workbook.
        ASSERT_TRUE(offered);
        const QString xlsx = dir.filePath(QStringLiteral("%1.xlsx").arg(form->reportId()));
        QString error;
        // The exported sheet is written as .xlsx and read back, so the checks test the file and
        // not the in-memory sheet.
        ASSERT_TRUE(writeXlsxFile(exported, xlsx, &error)) << error.toStdString();
        SheetDocument back;
        ASSERT_TRUE(readXlsxFile(xlsx, back, &error)) << error.toStdString();
        EXPECT_EQ(back.text(1, 1), QStringLiteral("演示医院") + QString::fromUtf8(r.title));
        EXPECT_TRUE(back.find(QString::fromUtf8(r.heading))) << r.heading;
        // Cell (1,1) holds the title, and the sheet must run to at least three rows past the
        // number of records.
        EXPECT_GE(back.lastUsedRow(), 3 + form->mainData().rowCount());
    }
    // The census lists the ward's patients by bed; the fee summary's sums
    // and the patients counted by its pre-processing procedure.
    const int patients = db::selectValue(his(), QStringLiteral("SELECT COUNT(*) FROM ZY_BRXXB0 WHERE DQBQ00 = 201 "
                                                               "AND SUBSTR(BRZT00, 1, 1) = '2'"))
                             .toInt();
    form->ChooseNode(node(*form, QStringLiteral("病区在院病人一览")));
    testsupport::DialogRecorder rec;
    ASSERT_TRUE(form->btnOKClick());
    EXPECT_EQ(form->mainData().rowCount(), patients);
    // The count line must appear on exactly one page of the rendered document.
    EXPECT_TRUE(form->lastDocument().pagesWithText(QStringLiteral("在院人数：%1").arg(patients)).size() == 1);
    form->close();
}

WARD_DB_TEST_SUITE(ReportCentre);
WARD_DB_TEST_SUITE(DemoReportCentre);

} // namespace
