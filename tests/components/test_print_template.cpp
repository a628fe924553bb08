/*
 * Tests the print-template engine from start to end. TPrintTemplate evaluates field expressions
 * and system values, TFrm_Tpl_ParamValue builds parameter controls and reads them back, and the
 * edit controls reformat on focus. Templates stored as rows through TemplateRows are loaded by
 * LoadTemplate and drawn by TplPageDrawer into a PageDocument. The database tests run per backend
 * through DataModuleTest and commit their rows before loading. Dialogs raised while loading or
 * previewing are driven by DialogRecorder, and the globals CurrentWardId and CurrentWardName are
 * set before the tests that read them.
 */
#include "app/Globals.h"
#include "components/PageRenderer.h"
#include "components/SheetDocument.h"
#include "components/TCCAdvControls.h"
#include "components/TFrm_Tpl_ParamValue.h"
#include "components/TFrm_Tpl_Preview.h"
#include "components/TPrintTemplate.h"
#include "components/TplPageDrawer.h"
#include "database/Query.h"
#include "database/demo/DemoHospital.h"
#include "database/demo/DemoTemplates.h"
#include "support/DataModuleTest.h"
#include "support/DialogRecorder.h"

#include "components/TExpandComboBox.h"
#include "platform/Utf8.h"

#include <QApplication>
#include <QFocusEvent>
#include <QProcess>
#include <QTimeEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace ward;
using db::demo::TemplateRows;
using platform::u;

namespace {

// An in-memory data set with given field names and rows, so expression tests need no database.
std::shared_ptr<TplDataSet> rowsOf(const QStringList &fields, std::vector<std::vector<QVariant>> rows)
{
    auto set = std::make_shared<TplDataSet>();
    set->setRows(fields, std::move(rows));
    return set;
}

} // namespace

TEST(TemplateExpressions, OperatorsAndTextsAsTheyStand)
{
    TPrintTemplate t;
    const auto rec = rowsOf({"JE0000", "YHJE", "BAD", "SL", "DJ", "JE", "ZERO", "XM0000", "CH0000"},
                            {{"12.5", "2", "abc", "3", "1.25", "10", "0", "张三 ", "01"}});
    t.PrintValues = {"值一", "值二 ", "值三"};
    const struct {
        const char *expr;
        const char *want;
    } cases[] = {
        {"JE0000+YHJE", "14.5"},
        {"JE0000+BAD", "12.5"},          // a text that is no number counts 0
        {"JE0000+NOFIELD", "12.5"},      // a term that names nothing adds nothing
        {"JE0000-YHJE", "10.5"},
        {"SL*DJ", "3.75"},               // no rounding for products
        {"JE/SL", "3.33"},               // quotients to 2 decimals
        {"JE/ZERO", "10"},               // division by 0 is skipped
        {"JE0000+YHJE*SL", "18.5"},      // * binds tighter than +
        {"XM0000||床", "张三床"},
        {"CH0000||-||XM0000", "01-张三"}, // a "-" between texts stays text
        {"CH0000||床-号", "01床-号"},
        {"CH0000||:||SL*DJ", "01:3.75"},
        {"XM0000", "张三"},
        {"2", "值二"},                    // a number selects a print value
        {"7", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(t.EvalFieldExpr(rec.get(), QString::fromUtf8(c.expr)), QString::fromUtf8(c.want)) << c.expr;
}

// FixedNow pins the clock so the time values are predictable. Names ignore case. CS_ reads a
// parameter's display value by name, DY_ a print value by number with trailing space trimmed, and
// each read of XT_PAGE moves to the next page, so the two identical names expect successive
// numbers. Unknown names, a bare XT_ and plain field names give empty text.
TEST(TemplateExpressions, SystemValues)
{
    TPrintTemplate t;
    t.FixedNow = QDateTime(QDate(2024, 5, 6), QTime(8, 30, 5));
    // CurrentWardName is global; XT_BMMC reads it.
    CurrentWardName = QStringLiteral("内一病区");
    t.PrintValues = {"a", "b "};
    TSqlParamList p;
    p.param.name = QStringLiteral("开始日期");
    p.param.displayValue = QStringLiteral("2024年05月01日");
    t.Params << p;
    const struct {
        const char *name;
        const char *want;
    } cases[] = {{"XT_DAY", "2024年05月06日"}, {"xt_day", "2024年05月06日"}, {"XT_", ""},
                 {"XT_DATE", "2024.05.06"},    {"XT_NOW", "2024年05月06日 08:30:05"},
                 {"XT_BMMC", "内一病区"},       {"CS_开始日期", "2024年05月01日"}, {"CS_无此参数", ""},
                 {"DY_2", "b"},                {"DY_X", ""},                    {"XT_PAGE", "第1页"},
                 {"XT_PAGE", "第2页"},          {"JE0000", ""}};
    for (const auto &c : cases)
        EXPECT_EQ(t.GetTemplateValue(QString::fromUtf8(c.name)), QString::fromUtf8(c.want)) << c.name;
}

TEST(TemplateParamDialog, ControlsAndValues)
{
    QList<TSqlParamList> params;
    // add sets only what the dialog reads. In the combo string, the values come before '||' and
    // the captions after it, each list split by '|'.
    auto add = [&params](const char *name, int edit, int value, const char *combo = "") {
        TSqlParamList p;
        p.param.name = QString::fromUtf8(name);
        p.param.editType = edit;
        p.param.valueType = value;
        p.param.comboStr = QString::fromUtf8(combo);
        params << p;
    };
    // Edit types as used here: 4 gives a date picker, 3 a combo box, 5 a date picker with a time
    // edit; XT_BMBM is a system name and gets no control at all.
    add("开始日期", 4, 0);
    add("病区", 2, 0);
    add("XT_BMBM", 0, 0);
    add("性别", 3, 1, "1|2||男|女");
    add("时间", 5, 0);
    TFrm_Tpl_ParamValue dialog;
    TplDataSet noSql;
    dialog.build(params, noSql);
    ASSERT_NE(dialog.control(0), nullptr);
    ASSERT_NE(dialog.control(1), nullptr);
    EXPECT_EQ(dialog.control(2), nullptr); // system names get no control
    // The first control sits at x 100, y 15, and each next one is 36 further down.
    EXPECT_EQ(dialog.control(0)->geometry().topLeft(), QPoint(100, 15));
    EXPECT_EQ(dialog.control(1)->geometry().topLeft(), QPoint(100, 51));
    // With the empty data set passed to build, EcmbOtherSQLs stays hidden.
    EXPECT_TRUE(dialog.EcmbOtherSQLs->isHidden());

    qobject_cast<TCCAdvDatePicker *>(dialog.control(0))->setDate(QDate(2024, 5, 6));
    auto *sex = qobject_cast<TCCAdvComboBox *>(dialog.control(3));
    ASSERT_NE(sex, nullptr);
    EXPECT_EQ(sex->count(), 2);
    sex->setCurrentIndex(1);
    dialog.control(4)->findChild<TCCAdvDatePicker *>()->setDate(QDate(2024, 5, 6));
    dialog.control(4)->findChild<QTimeEdit *>()->setTime(QTime(8, 30));
    QString alternative = QStringLiteral("stale");
    // readValues writes display, SQL and bind values back into params. A date's SQL value is its
    // eight digits year, month, day; a date with time appends hh:mm:ss with no separator. The
    // alternative text is cleared.
    dialog.readValues(params, alternative);
    EXPECT_EQ(params[0].param.displayValue, QStringLiteral("2024年05月06日"));
    EXPECT_EQ(params[0].param.sqlValue, QStringLiteral("20240506"));
    EXPECT_EQ(params[1].param.sqlValue, QString()); // an empty list gives empty values
    EXPECT_EQ(params[3].param.displayValue, QStringLiteral("女"));
    EXPECT_EQ(params[3].param.bindValue(), QVariant(qlonglong(2))); // value type 1: a number
    EXPECT_EQ(params[4].param.displayValue, QStringLiteral("2024年05月06日 08:30:00"));
    EXPECT_EQ(params[4].param.sqlValue, QStringLiteral("2024050608:30:00"));
    EXPECT_TRUE(alternative.isEmpty());
}

// Twelve parameters overflow the first column, so the last control moves 240 to the right, to x
// 340.
TEST(TemplateParamDialog, ManyParametersContinueInASecondColumn)
{
    QList<TSqlParamList> params;
    for (int i = 0; i < 12; ++i) {
        TSqlParamList p;
        p.param.name = QStringLiteral("P%1").arg(i);
        params << p;
    }
    TFrm_Tpl_ParamValue dialog;
    TplDataSet noSql;
    dialog.build(params, noSql);
    EXPECT_EQ(dialog.control(0)->x(), 100);
    EXPECT_EQ(dialog.control(11)->x(), 340);
    EXPECT_EQ(dialog.control(11)->y() >= 15, true);
}

// etNumeric pads 7 to 007 on focus-in. etFloat on focus-out drops trailing zeros and a bare point,
// and an amount of zero becomes empty text.
TEST(TemplateEdits, NumbersPadAndDecimalsTrim)
{
    TCCAdvEdit number;
    number.setEditType(TCCAdvEdit::etNumeric);
    number.setText(QStringLiteral("7"));
    QFocusEvent in(QEvent::FocusIn), out(QEvent::FocusOut);
    QApplication::sendEvent(&number, &in);
    EXPECT_EQ(number.text(), QStringLiteral("007"));
    const struct {
        const char *typed, *left;
    } decimals[] = {{"12.500", "12.5"}, {"12.00", "12"}, {"0.00", ""}, {"120", "120"}};
    for (const auto &c : decimals) {
        TCCAdvEdit money;
        money.setEditType(TCCAdvEdit::etFloat);
        money.setText(QString::fromUtf8(c.typed));
        QApplication::sendEvent(&money, &out);
        EXPECT_EQ(money.text(), QString::fromUtf8(c.left)) << c.typed;
    }
    // parsePageRange reads 'a-b', '-b' as from page 1, a single page, or empty as all pages up to
    // the given count.
    EXPECT_EQ(TFrm_Tpl_Preview::parsePageRange(QStringLiteral("5-12"), 20), std::make_pair(5, 12));
    EXPECT_EQ(TFrm_Tpl_Preview::parsePageRange(QStringLiteral("-3"), 20), std::make_pair(1, 3));
    EXPECT_EQ(TFrm_Tpl_Preview::parsePageRange(QStringLiteral("4"), 20), std::make_pair(4, 4));
    EXPECT_EQ(TFrm_Tpl_Preview::parsePageRange(QString(), 20), std::make_pair(1, 20));
}

// ---- Templates on the database ----------------------------------------------------

class PrintTemplateTest : public testsupport::DataModuleTest {
protected:
    // Three records: 张三 12.5/2, 李四 3/1, 王五 1.5/0.
    static QString threeRecords()
    {
        return QStringLiteral("SELECT * FROM (SELECT 1 AS N, '张三' AS XM0000, 12.5 AS JE0000, 2 AS YHJE "
                              "UNION ALL SELECT 2, '李四', 3, 1 UNION ALL SELECT 3, '王五', 1.5, 0) T ORDER BY N");
    }
    // The helpers edit, label, param and column each add one row to a template control table.
    // Rects are in template units, and the print and visible flags are the texts '1' or '0'.
    void edit(TemplateRows &t, int seq, const char *field, QRect r)
    {
        t.row("T_CTLEDIT", {{"F_SEQUENCE", seq}, {"F_FIELD", u(field)}, {"F_PRINT", u("1")}, {"F_VISUAL", u("1")},
                            {"F_FONTSIZE", 10}, {"F_LEFT", r.x()}, {"F_TOP", r.y()}, {"F_WIDTH", r.width()},
                            {"F_HEIGHT", r.height()}});
    }
    void label(TemplateRows &t, int seq, const char *caption, const char *field, QRect r, const char *print = "1")
    {
        t.row("T_CTLLABEL", {{"F_SEQUENCE", seq}, {"F_CAPTION", u(caption)}, {"F_FIELD", u(field)},
                             {"F_PRINT", u(print)}, {"F_VISUAL", u("1")}, {"F_FONTSIZE", 10}, {"F_LEFT", r.x()},
                             {"F_TOP", r.y()}, {"F_WIDTH", r.width()}, {"F_HEIGHT", r.height()}});
    }
    void param(TemplateRows &t, int seq, const char *name, int editType = 0, int valueType = 0)
    {
        t.row("T_SQLPARAMS", {{"F_SEQUENCE", seq}, {"F_PARAMID", seq}, {"F_PARAMNAME", u(name)},
                              {"F_EDITTYPE", editType}, {"F_VALUETYPE", valueType}});
    }
    // dataName holds the summary captions, or an expression evaluated on summary rows, as the grid
    // test shows.
    void column(TemplateRows &t, int id, const char *caption, const char *field, int width, int pageType = 3,
                int dataType = 0, const char *dataName = "")
    {
        t.row("T_CTLGRIDCOL", {{"F_SEQUENCE", 1}, {"F_COLID", id}, {"F_COLCAPTION", u(caption)},
                               {"F_COLFIELD", u(field)}, {"F_COLDATANAME", u(dataName)}, {"F_COLWIDTH", width},
                               {"F_COLPAGETYPE", pageType}, {"F_COLDATATYPE", dataType}, {"F_COLVISUAL", u("1")},
                               {"F_COLPRINT", u("1")}});
    }
    // Loads and draws every instance, as the report-template menu does.
    PageDocument drawn(TPrintTemplate &t)
    {
        // The paper size is set before the document begins, and document() is read only after
        // EndTemplateDoc.
        TplPageDrawer d(t);
        d.SetTemplatePaperSize(t.Width, t.Height);
        d.BeginTemplateDoc();
        d.DrawWholeTemplate();
        d.EndTemplateDoc();
        return d.document();
    }
};

// One page per record of the template SQL. The label printed with flag 0 appears on no page, and
// JE0000+YHJE prints 12.5 + 2 as 14.5.
TEST_P(PrintTemplateTest, ThreeRecordsGiveThreePagesWithTheirTextsInPlace)
{
    TemplateRows t(conn(), 1);
    t.header({{"F_NAMECN", u("三页")}, {"F_WIDTH", 1000}, {"F_HEIGHT", 800}, {"F_SQL", threeRecords()}});
    edit(t, 1, "XM0000", QRect(100, 200, 400, 60));
    edit(t, 2, "JE0000+YHJE", QRect(100, 300, 400, 60));
    label(t, 1, "", "XT_PAGE", QRect(500, 700, 400, 60));
    label(t, 2, "不打印", "", QRect(0, 0, 100, 60), "0");
    conn().commit();

    TPrintTemplate tpl;
    ASSERT_TRUE(tpl.LoadTemplate({}, QStringLiteral("9"), 1)) << tpl.LastError().toStdString();
    const PageDocument doc = drawn(tpl);
    ASSERT_EQ(doc.pageCount(), 3);
    const char *names[] = {"张三", "李四", "王五"};
    const char *sums[] = {"14.5", "4", "1.5"};
    for (int i = 0; i < 3; ++i) {
        const Page &p = doc.page(i);
        // Labels are drawn before data fields.
        EXPECT_EQ(p.texts(), QStringList({QStringLiteral("第%1页").arg(i + 1), u(names[i]), u(sums[i])}));
        ASSERT_NE(p.findText(u(names[i])), nullptr);
        EXPECT_EQ(p.findText(u(names[i]))->rect, QRect(100, 200, 400, 60));
    }
    // A second document of the same template counts its pages from 1 again.
    EXPECT_TRUE(drawn(tpl).page(0).hasText(QStringLiteral("第1页")));
}

// F_MODEL 1 with two columns and two rows splits the 2000 by 2000 paper into 1000-unit cells.
// Records go across, then down, so A to D fill page 1 and E starts page 2 in the first cell.
TEST_P(PrintTemplateTest, LabelSheetAdvancesCellByCell)
{
    TemplateRows t(conn(), 3);
    t.header({{"F_NAMECN", u("标签")}, {"F_WIDTH", 2000}, {"F_HEIGHT", 2000}, {"F_MODEL", 1},
              {"F_MODELCOLCOUNT", 2}, {"F_MODELROWCOUNT", 2},
              {"F_SQL", QStringLiteral("SELECT * FROM (SELECT 1 AS N, 'A' AS XM0000 UNION ALL SELECT 2, 'B' "
                                       "UNION ALL SELECT 3, 'C' UNION ALL SELECT 4, 'D' UNION ALL SELECT 5, 'E') T "
                                       "ORDER BY N")}});
    edit(t, 1, "XM0000", QRect(10, 10, 300, 60));
    conn().commit();
    TPrintTemplate tpl;
    ASSERT_TRUE(tpl.LoadTemplate({}, QStringLiteral("9"), 3)) << tpl.LastError().toStdString();
    const PageDocument doc = drawn(tpl);
    ASSERT_EQ(doc.pageCount(), 2);
    const QPoint cells[] = {{10, 10}, {1010, 10}, {10, 1010}, {1010, 1010}};
    for (int i = 0; i < 4; ++i) {
        const PageText *text = doc.page(0).findText(QString(QChar('A' + i)));
        ASSERT_NE(text, nullptr) << i;
        EXPECT_EQ(text->rect.topLeft(), cells[i]);
    }
    EXPECT_EQ(doc.texts(1), QStringList{QStringLiteral("E")});
    EXPECT_EQ(doc.page(1).findText(QStringLiteral("E"))->rect.topLeft(), QPoint(10, 10));
}

// Captions split on '|' become stacked headings. Next columns with the same first part share one
// merged heading, and a one-part caption spans both levels.
TEST_P(PrintTemplateTest, GridMergesHeadingsAndSumsPagesAndTotal)
{
    TemplateRows t(conn(), 2);
    t.header({{"F_NAMECN", u("费用")}, {"F_WIDTH", 1500}, {"F_HEIGHT", 1000}});
    label(t, 1, "费用清单", "", QRect(0, 100, 1500, 80));
    t.row("T_CTLGRID",
          {{"F_SEQUENCE", 1},
           {"F_SQL", QStringLiteral("SELECT * FROM (SELECT 1 AS N, '01' AS CH, 10 AS JE, 2 AS SL UNION ALL "
                                    "SELECT 2, '01', 20, 1 UNION ALL SELECT 3, '02', 30, 1 UNION ALL "
                                    "SELECT 4, '02', 40, 3 UNION ALL SELECT 5, '03', 50.25, 1) T ORDER BY N")},
           {"F_VISUAL", u("1")}, {"F_LEFT", 100}, {"F_TOP", 300}, {"F_WIDTH", 1300}, {"F_HEIGHT", 420},
           {"F_FIXHEIGHT", 60}, {"F_DETAILHEIGHT", 60}, {"F_FONTSIZE1", 9}, {"F_FONTSIZE2", 9},
           {"F_PRINTHEADER", u("1")}, {"F_PRINTDETAIL", u("1")}, {"F_PRINTVLINE", u("1")}, {"F_PRINTHLINE", u("1")}});
    // The JE and SL columns are summed on page summary and total rows. CH shows 小计 on page
    // summaries and 合计 on the total, taken from its dataName. JE+SL is evaluated over the sums, so
    // page 1 prints 100 + 7 = 107.
    column(t, 0, "费用|金额", "JE", 300, 2, 2);
    column(t, 1, "费用|数量", "SL", 200, 2, 2);
    column(t, 2, "备注", "CH", 300, 2, 0, "小计|合计");
    column(t, 3, "金额加数量", "JE+SL", 300, 2, 0, "JE+SL");
    conn().commit();

    TPrintTemplate tpl;
    ASSERT_TRUE(tpl.LoadTemplate({}, QStringLiteral("9"), 2)) << tpl.LastError().toStdString();
    EXPECT_EQ(tpl.RowsPerPage, 5); // (420 - 1 x 60) / 60, less the page summary row
    const PageDocument doc = drawn(tpl);
    ASSERT_EQ(doc.pageCount(), 2);
    const Page &p1 = doc.page(0);
    // One merged 费用 over 金额 and 数量; 备注 reaches down over both levels.
    EXPECT_EQ(p1.texts().count(QStringLiteral("费用")), 1);
    const PageText *cost = p1.findText(QStringLiteral("费用"));
    const PageText *amount = p1.findText(QStringLiteral("金额"));
    const PageText *note = p1.findText(QStringLiteral("备注"));
    ASSERT_TRUE(cost && amount && note);
    EXPECT_EQ(cost->rect.width(), 300 + 200 - 6);
    EXPECT_LT(cost->rect.bottom(), amount->rect.top());
    EXPECT_LT(note->rect.top(), amount->rect.top());
    EXPECT_EQ(note->rect.bottom(), amount->rect.bottom());
    EXPECT_TRUE(p1.hasText(QStringLiteral("费用清单")));

    // Four rows, then the page summary; the last row, its page summary and the total.
    EXPECT_TRUE(p1.hasText(QStringLiteral("40")));
    // The fifth record does not fit and goes to page 2.
    EXPECT_FALSE(p1.hasText(QStringLiteral("50.25")));
    EXPECT_TRUE(p1.hasText(QStringLiteral("小计")));
    EXPECT_TRUE(p1.hasText(QStringLiteral("100")));   // 10 + 20 + 30 + 40
    EXPECT_TRUE(p1.hasText(QStringLiteral("107")));   // JE+SL over the page sums: 100 + 7
    EXPECT_FALSE(p1.hasText(QStringLiteral("合计")));
    const Page &p2 = doc.page(1);
    EXPECT_TRUE(p2.hasText(QStringLiteral("费用"))); // headings again
    EXPECT_TRUE(p2.hasText(QStringLiteral("50.25")));
    EXPECT_TRUE(p2.hasText(QStringLiteral("小计")));
    EXPECT_TRUE(p2.hasText(QStringLiteral("合计")));
    EXPECT_TRUE(p2.hasText(QStringLiteral("150.25")));
    EXPECT_TRUE(p2.hasText(QStringLiteral("158.25"))); // 150.25 + 8
    // The total row is the lowest text of the last page.
    const PageText *total = p2.findText(QStringLiteral("合计"));
    for (const PageText &x : p2.textItems())
        EXPECT_LE(x.rect.top(), total->rect.top()) << x.text.toStdString();

    // "结果导出": the title over the grid's width, the lowest headings, every
    // row and summary row in the order printed, whatever page they fell on.
    TPrintTemplate again;
    ASSERT_TRUE(again.LoadTemplate({}, QStringLiteral("9"), 2));
    TplPageDrawer d(again);
    // keepExport makes the drawer also collect the rows that exportSheet returns; sheet rows and
    // columns count from 1.
    d.keepExport = true;
    d.SetTemplatePaperSize(again.Width, again.Height);
    d.BeginTemplateDoc();
    d.DrawWholeTemplate();
    d.EndTemplateDoc();
    const SheetDocument sheet = d.exportSheet();
    EXPECT_EQ(sheet.text(1, 1), QStringLiteral("费用清单"));
    // The title is merged across row 1 over all four grid columns.
    EXPECT_EQ(sheet.mergeAt(1, 4), (SheetRange{1, 1, 1, 4}));
    const QStringList headings{QStringLiteral("金额"), QStringLiteral("数量"), QStringLiteral("备注"),
                               QStringLiteral("金额加数量")};
    for (int c = 0; c < headings.size(); ++c)
        EXPECT_EQ(sheet.text(2, c + 1), headings.at(c));
    const struct {
        int row;
        const char *amount, *note;
    } rows[] = {{3, "10", "01"},  {6, "40", "02"},      {7, "100", "小计"},
                {8, "50.25", "03"}, {9, "50.25", "小计"}, {10, "150.25", "合计"}};
    for (const auto &r : rows) {
        EXPECT_EQ(sheet.text(r.row, 1), QString::fromUtf8(r.amount)) << r.row;
        EXPECT_EQ(sheet.text(r.row, 3), QString::fromUtf8(r.note)) << r.row;
    }
    EXPECT_EQ(sheet.lastUsedRow(), 10);
}

// A hundred amounts of 0.1 plus -0.30 must sum to exactly 9.7. Adding 0.1 a hundred times in
// double lands just under 10, so printed runs of 9999 or 0000 in any text would show inexact sums.
TEST_P(PrintTemplateTest, GridSumsAddDecimalsExactly)
{
    TemplateRows t(conn(), 2);
    t.header({{"F_NAMECN", u("费用")}, {"F_WIDTH", 1500}, {"F_HEIGHT", 8000}});
    // A hundred fees of 0.10 and one of -0.30.
    t.row("T_CTLGRID",
          {{"F_SEQUENCE", 1},
           {"F_SQL", QStringLiteral("WITH RECURSIVE R(N) AS (SELECT 1 UNION ALL SELECT N + 1 FROM R WHERE N < 101) "
                                    "SELECT N, CASE WHEN N = 101 THEN '-0.30' ELSE '0.1' END AS JE FROM R ORDER BY N")},
           {"F_VISUAL", u("1")}, {"F_LEFT", 100}, {"F_TOP", 100}, {"F_WIDTH", 1300}, {"F_HEIGHT", 7600},
           {"F_FIXHEIGHT", 60}, {"F_DETAILHEIGHT", 60}, {"F_FONTSIZE1", 9}, {"F_FONTSIZE2", 9},
           {"F_PRINTHEADER", u("1")}, {"F_PRINTDETAIL", u("1")}});
    column(t, 0, "金额", "JE", 300, 2, 2);
    column(t, 1, "备注", "N", 300, 2, 0, "小计|合计");
    conn().commit();
    TPrintTemplate tpl;
    ASSERT_TRUE(tpl.LoadTemplate({}, QStringLiteral("9"), 2)) << tpl.LastError().toStdString();
    const PageDocument doc = drawn(tpl);
    ASSERT_GE(doc.pageCount(), 1);
    const Page &last = doc.page(doc.pageCount() - 1);
    EXPECT_TRUE(last.hasText(QStringLiteral("合计")));
    EXPECT_TRUE(last.hasText(QStringLiteral("9.7"))) << last.texts().join(u'|').toStdString();
    for (int i = 0; i < doc.pageCount(); ++i)
        for (const QString &text : doc.page(i).texts())
            EXPECT_FALSE(text.contains(QStringLiteral("9999")) || text.contains(QStringLiteral("0000"))) << text.toStdString();
}

// A missing id and failing SQL both make LoadTemplate return false. LastError names the id, or for
// bad SQL starts with the statement itself.
TEST_P(PrintTemplateTest, MissingTemplateAndBrokenSqlFailWithTheirMessage)
{
    TPrintTemplate missing;
    EXPECT_FALSE(missing.LoadTemplate({}, QStringLiteral("9"), 999));
    EXPECT_EQ(missing.LastError(), QStringLiteral("打印模板999不存在！"));

    TemplateRows t(conn(), 5);
    t.header({{"F_NAMECN", u("坏")}, {"F_SQL", QStringLiteral("SELECT * FROM NO_SUCH_TABLE")}});
    conn().commit();
    TPrintTemplate broken;
    EXPECT_FALSE(broken.LoadTemplate({}, QStringLiteral("9"), 5));
    EXPECT_TRUE(broken.LastError().startsWith(QStringLiteral("无效的SQL语句：SELECT * FROM NO_SUCH_TABLE")))
        << broken.LastError().toStdString();

    // Through the menu's preview: the reason is shown, nothing is previewed.
    testsupport::DialogRecorder rec;
    // PreviewPrintTemplate shows the same message in a box and opens no dialog.
    EXPECT_FALSE(PreviewPrintTemplate(999));
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].text, QStringLiteral("打印模板999不存在！"));
    EXPECT_TRUE(rec.dialogs.empty());
}

// Parameters bind by whole name, so :A and :AB each get their own value. The text with quotes and
// a semicolon comes back unchanged in XM, so values are bound, not pasted into the SQL. XT_BMBM
// gets no control and is filled from CurrentWardId.
TEST_P(PrintTemplateTest, ParameterValuesAreBoundByTheirWholeName)
{
    TemplateRows t(conn(), 4);
    t.header({{"F_NAMECN", u("参数")},
              {"F_SQL", QStringLiteral("SELECT CAST(:姓名 AS VARCHAR(40)) AS XM, CAST(:A AS VARCHAR(10)) AS VA, "
                                       "CAST(:AB AS VARCHAR(10)) AS VAB, CAST(:XT_BMBM AS VARCHAR(10)) AS BM")}});
    param(t, 1, "姓名");
    param(t, 2, "A");
    param(t, 3, "AB");
    param(t, 4, "XT_BMBM");
    label(t, 1, "", "CS_姓名", QRect(0, 0, 500, 60));
    conn().commit();
    CurrentWardId = QStringLiteral("201");

    testsupport::DialogRecorder rec;
    QString caption;
    rec.driveDialog = [&caption](QDialog &d) {
        caption = d.windowTitle();
        // Parameter controls are named Param followed by their index in parameter order.
        d.findChild<TCCAdvEdit *>(QStringLiteral("Param0"))->setText(QStringLiteral("O'Brien'; DROP TABLE T_CTLTEMP --"));
        d.findChild<TCCAdvEdit *>(QStringLiteral("Param1"))->setText(QStringLiteral("x"));
        d.findChild<TCCAdvEdit *>(QStringLiteral("Param2"))->setText(QStringLiteral("y"));
        EXPECT_EQ(d.findChild<QWidget *>(QStringLiteral("Param3")), nullptr);
        d.accept();
        return int(QDialog::Accepted);
    };
    TPrintTemplate tpl;
    ASSERT_TRUE(tpl.LoadTemplate({}, QStringLiteral("9"), 4)) << tpl.LastError().toStdString();
    EXPECT_EQ(caption, QStringLiteral("参数_参数"));
    ASSERT_TRUE(tpl.MainDataSet && tpl.MainDataSet->recordCount() == 1);
    EXPECT_EQ(tpl.MainDataSet->text(QStringLiteral("XM")), QStringLiteral("O'Brien'; DROP TABLE T_CTLTEMP --"));
    EXPECT_EQ(tpl.MainDataSet->text(QStringLiteral("VA")), QStringLiteral("x"));
    EXPECT_EQ(tpl.MainDataSet->text(QStringLiteral("VAB")), QStringLiteral("y"));
    EXPECT_EQ(tpl.MainDataSet->text(QStringLiteral("BM")), QStringLiteral("201"));
    // A CS_ label shows the display value taken from the dialog.
    EXPECT_EQ(tpl.GetLabelValue(tpl.Labels.first()), QStringLiteral("O'Brien'; DROP TABLE T_CTLTEMP --"));

    // Cancel stops the load without a message.
    rec.driveDialog = [](QDialog &d) {
        d.reject();
        return int(QDialog::Rejected);
    };
    TPrintTemplate cancelled;
    EXPECT_FALSE(cancelled.LoadTemplate({}, QStringLiteral("9"), 4));
    EXPECT_TRUE(cancelled.LastError().isEmpty());
}

TEST_P(PrintTemplateTest, DemoTemplatesPreviewAndPrintTheirChineseText)
{
    // Needs pdftotext on the path. Each demo template is previewed with default parameters and
    // printed to PDF. Its text is then extracted as UTF-8 to show the Chinese text is stored as
    // text.
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    ASSERT_FALSE(pdftotext.isEmpty()) << "poppler-utils is installed by scripts/install-deps.sh";
    db::demo::fillDemoTemplates(conn());
    conn().commit();
    CurrentWardId = QStringLiteral("201");
    CurrentWardName = QStringLiteral("内一病区");

    QTemporaryDir dir;
    for (const int id : {db::demo::kInfusionCardTemplate, db::demo::kPatientListTemplate}) {
        testsupport::DialogRecorder rec;
        PageDocument shown;
        rec.driveDialog = [&shown](QDialog &d) {
            // Both the parameter dialog and the preview reach the recorder. Only the preview is
            // picked out by type, and its document is copied before rejecting.
            if (auto *preview = qobject_cast<TFrm_Tpl_Preview *>(&d)) {
                shown = preview->document();
                d.reject();
                return int(QDialog::Rejected);
            }
            d.accept(); // the parameter dialog, with its defaults
            return int(QDialog::Accepted);
        };
        ASSERT_TRUE(PreviewPrintTemplate(id)) << id;
        ASSERT_GE(shown.pageCount(), 1) << id;
        const QString pdf = dir.filePath(QStringLiteral("t%1.pdf").arg(id));
        ASSERT_TRUE(printToPdf(shown, pdf));
        QProcess p;
        p.start(pdftotext, {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
        // Allows pdftotext up to 30 seconds.
        ASSERT_TRUE(p.waitForFinished(30000));
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        const char *expected = id == db::demo::kInfusionCardTemplate ? "药品名称" : "在院病人一览表";
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << text.toStdString();
        if (id == db::demo::kPatientListTemplate) {
            EXPECT_TRUE(text.contains(QStringLiteral("住院号"))) << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("内一病区"))) << text.toStdString();
        }
    }
}

// On the demo hospital each demo template lists what its name promises: the
// infusion card only the drips that run (checked or extracted), the list of
// in-hospital patients only those in the ward now.
TEST_P(PrintTemplateTest, DemoTemplatesListWhatTheirNamesPromise)
{
    db::demo::createDemoHospital(conn());
    conn().commit();
    CurrentWardId = QStringLiteral("201");
    // The ward name is read from the demo data so XT_BMMC shows what the database holds.
    CurrentWardName = db::selectValue(conn(), QStringLiteral("SELECT BMMC00 FROM BM_BMBM00 WHERE BMBH00 = 201")).toString();
    // Collects every page's trimmed texts from the preview after the parameter dialog is accepted
    // with its defaults.
    auto shownTexts = [](int id) {
        testsupport::DialogRecorder rec;
        QStringList texts;
        rec.driveDialog = [&texts](QDialog &d) {
            if (auto *preview = qobject_cast<TFrm_Tpl_Preview *>(&d)) {
                for (int i = 0; i < preview->document().pageCount(); ++i)
                    texts << preview->document().texts(i);
                d.reject();
                return int(QDialog::Rejected);
            }
            d.accept(); // the parameter dialog, with its defaults
            return int(QDialog::Accepted);
        };
        EXPECT_TRUE(PreviewPrintTemplate(id)) << id;
        for (QString &t : texts)
            t = t.trimmed();
        return texts;
    };
    // Runs a query and returns its first column as trimmed text.
    auto names = [this](const QString &sql) {
        QStringList out;
        db::Query q(conn(), sql);
        q.exec();
        while (q.next())
            out << q.value(0).toString().trimmed();
        return out;
    };

    const QStringList patients = shownTexts(db::demo::kPatientListTemplate);
    // Patients count as in the ward when BRZT00 starts with '2'; the test also needs the ward to
    // hold others.
    const QStringList inWard = names(QStringLiteral("SELECT XM0000 FROM ZY_BRXXB0 WHERE DQBQ00 = 201 AND "
                                                    "SUBSTR(BRZT00, 1, 1) = '2'"));
    const QStringList notInWard = names(QStringLiteral("SELECT XM0000 FROM ZY_BRXXB0 WHERE DQBQ00 = 201 AND "
                                                       "SUBSTR(BRZT00, 1, 1) <> '2'"));
    ASSERT_FALSE(inWard.isEmpty());
    ASSERT_FALSE(notInWard.isEmpty()) << "the demo ward has patients who left or wait to come";
    int listed = 0;
    for (const QString &n : inWard)
        listed += patients.contains(n) ? 1 : 0;
    EXPECT_GT(listed, 0);
    // Admission dates read as dates, never as the stored digits.
    static const QRegularExpression stored(QStringLiteral("^\\d{8}$")), shown(QStringLiteral("^\\d{4}\\.\\d{2}\\.\\d{2}$"));
    int dated = 0;
    for (const QString &t : patients) {
        EXPECT_FALSE(stored.match(t).hasMatch()) << t.toStdString();
        dated += shown.match(t).hasMatch() ? 1 : 0;
    }
    EXPECT_GE(dated, listed);
    // A name that also belongs to a patient in the ward is skipped, since it may be shown rightly.
    for (const QString &n : notInWard)
        if (!inWard.contains(n))
            EXPECT_FALSE(patients.contains(n)) << n.toStdString();

    const QStringList card = shownTexts(db::demo::kInfusionCardTemplate);
    // Drips are orders with YFID00 '2' and YZZT00 '1' or '2'. Every drip drug must be on the card,
    // and no other drug unless it is also a drip.
    const QString orders = QStringLiteral("SELECT DISTINCT m.YPMC00 FROM BQ_YPYZ00 z JOIN BQ_YPYZMX m ON m.YZID00 = "
                                          "z.YZID00 JOIN ZY_BRXXB0 b ON b.ZYID00 = z.ZYID00 WHERE z.BQH000 = 201 AND "
                                          "SUBSTR(b.BRZT00, 1, 1) = '2' AND ");
    const QStringList drips = names(orders + QStringLiteral("z.YFID00 = '2' AND z.YZZT00 IN ('1', '2')"));
    const QStringList others = names(orders + QStringLiteral("(z.YFID00 <> '2' OR z.YZZT00 NOT IN ('1', '2'))"));
    ASSERT_FALSE(drips.isEmpty());
    for (const QString &n : drips)
        EXPECT_TRUE(card.contains(n)) << n.toStdString();
    for (const QString &n : others)
        if (!drips.contains(n))
            EXPECT_FALSE(card.contains(n)) << n.toStdString();
}

// WARD_DB_TEST_SUITE instantiates the fixture's TEST_P tests above.
WARD_DB_TEST_SUITE(PrintTemplateTest);
