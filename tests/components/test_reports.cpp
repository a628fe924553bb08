/*
 * Tests report opening, the parameter form, the report SQL guard, template cache names and grid
 * printing. The Reports fixture seeds three rows in XT_XTCS00 and defines reports and parameters
 * by inserting rows into XT_BBMC00 and XT_BBCS00. Each test then calls OpenReport while a
 * DialogRecorder hands every modal dialog to driveDialog, which inspects the TfrmShowReport or
 * TfrmParamForm it receives and rejects it. The globals HospitalName, CurrentUserName, ReportInfo
 * and ReportParams are shared state: SetUp fills or clears them, and the tests check that
 * OpenReport clears the request afterwards. GridPrinting builds a four-column model with one
 * hidden column and checks the sheets that fillGridSheet and PrintGrid produce from it.
 */
#include "components/ReportRunner.h"
#include "components/ReportTemplateWriter.h"
#include "components/SheetPrinter.h"
#include "components/SheetView.h"
#include "components/SheetXlsx.h"
#include "components/TQueryTableModel.h"
#include "components/TfrmParamForm.h"
#include "components/TfrmPrintGrid.h"
#include "components/TfrmShowReport.h"
#include "components/TWardGrid.h"

#include "app/Globals.h"
#include "database/Query.h"
#include "database/demo/DemoHospital.h"
#include "database/demo/DemoReports.h"
#include "support/DataModuleTest.h"
#include "support/DialogRecorder.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QToolButton>

using namespace ward;

namespace {

// A template: "[标题]" and the hospital in the head, headings on row 2,
// data from row 3, one footer row naming the maker.
SheetDocument smallTemplate()
{
    SheetDocument t;
    t.setText(1, 1, QStringLiteral("[标题]-[医院名称]"));
    t.setText(2, 1, QStringLiteral("代码"));
    t.setText(2, 2, QStringLiteral("名称"));
    // The cells between the two brace markers form the footer. In the reports seen below, the
    // marker rows themselves never appear, while the maker row follows the last data row.
    t.setText(4, 1, QStringLiteral("{起始注脚}"));
    t.setText(5, 1, QStringLiteral("制表：[制表人]"));
    t.setText(6, 1, QStringLiteral("{结束注脚}"));
    return t;
}

// Database fixture parameterised by backend. Each test sees a fresh module with the three seeded
// rows and an empty report request.
class Reports : public testsupport::DataModuleTest {
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        // With the backend unavailable, the test is skipped, so nothing may be seeded or set.
        if (IsSkipped())
            return;
        HospitalName = QStringLiteral("演示医院");
        CurrentUserName = QStringLiteral("张护士");
        // Starts from an empty condition and parameter list, so a request left over from an
        // earlier test cannot filter or fill this one.
        ClearReportRequest();
        db::Connection &c = module.DBHis();
        // Two names start with "A" and one with "B", so a LIKE 'A%' condition keeps exactly two of
        // the three rows.
        for (const auto &[name, value] : {std::pair{"A1", "甲"}, {"A2", "乙"}, {"B1", "丙"}})
            db::execSql(c, QStringLiteral("INSERT INTO XT_XTCS00 (NAME00, VALUE0) VALUES (:N, :V)"),
                        {{QStringLiteral("N"), QString::fromUtf8(name)}, {QStringLiteral("V"), QString::fromUtf8(value)}});
        // execSql leaves the connection inside a transaction, as the write-refusal test shows, so
        // each seeding step commits.
        c.commit();
    }
    void TearDown() override
    {
        // The print hook of a test captures its local list by reference, so it must not outlive
        // that test.
        clearSheetPrintHook();
        // The report connection is closed and its flag reset, so the next test opens it again
        // against its own database.
        if (frmDB())
            frmDB()->DBReport().close();
        ReportConnectionOpen = false;
        DataModuleTest::TearDown();
    }

    // Stores the layout as xlsx bytes, together with the name, the query and a cache file name.
    // The remaining columns are fixed for every report these tests define.
    void defineReport(int id, const QString &name, const QString &sql, const SheetDocument &layout,
                      const QString &file = QStringLiteral("测试.xlsx"))
    {
        db::Connection &c = module.DBHis();
        db::execSql(c,
                    QStringLiteral("INSERT INTO XT_BBMC00 (BBXH00, BBMC00, XSSJY0, BBMB00, MBMC00, QSHS00, QSLS00, "
                                   "QSBT00, XSLS00) VALUES (:ID, :MC, :SQL, :MB, :FILE, 3, 1, 2, 0)"),
                    {{QStringLiteral("ID"), id},
                     {QStringLiteral("MC"), name},
                     {QStringLiteral("SQL"), sql},
                     {QStringLiteral("MB"), xlsxBytes(layout)},
                     {QStringLiteral("FILE"), file}});
        c.commit();
    }
    // Adds parameter number no to the given report. An empty list, query, field or default is
    // stored as an empty string.
    void defineParam(int report, int no, const QString &name, const QString &kind, const QString &list = {},
                     const QString &sql = {}, const QString &field = {}, const QString &defaultValue = {})
    {
        db::Connection &c = module.DBHis();
        db::execSql(c,
                    QStringLiteral("INSERT INTO XT_BBCS00 (BBXH00, BBCSXH, CSMC00, CSLX00, SFGL00, SJLY00, XSZDDM, "
                                   "MRZ000) VALUES (:ID, :NO, :MC, :LX, :GL, :SQL, :ZD, :MR)"),
                    {{QStringLiteral("ID"), report},
                     {QStringLiteral("NO"), no},
                     {QStringLiteral("MC"), name},
                     {QStringLiteral("LX"), kind},
                     {QStringLiteral("GL"), list},
                     {QStringLiteral("SQL"), sql},
                     {QStringLiteral("ZD"), field},
                     {QStringLiteral("MR"), defaultValue}});
        c.commit();
    }

    // Texts of the sheet of every report window the hook sees.
    struct Seen {
        QStringList column1, head;
        int maxRow = 0;
    };
    // The returned handler records column 1 and the row count of each report window, then rejects
    // every dialog, so OpenReport finishes with no user action.
    std::function<int(QDialog &)> recordReport(QList<Seen> *seen)
    {
        return [seen](QDialog &d) -> int {
            if (auto *w = qobject_cast<TfrmShowReport *>(&d)) {
                Seen s;
                for (int r = 1; r <= w->sheet().maxRow(); ++r)
                    s.column1.append(w->sheet().text(r, 1));
                s.maxRow = w->sheet().maxRow();
                seen->append(s);
            }
            return QDialog::Rejected;
        };
    }
};

TEST_P(Reports, AnUnknownReportIsRefused)
{
    testsupport::DialogRecorder rec;
    // The condition is set before the failing call, so the test can show that a refusal still
    // clears it.
    ReportInfo.WhereClause = QStringLiteral(" WHERE 1 = 1");
    EXPECT_FALSE(OpenReport(QStringLiteral("没有的报表"), false));
    EXPECT_TRUE(rec.sawText(QStringLiteral("无此报表，请退出！")));
    EXPECT_TRUE(ReportInfo.WhereClause.isEmpty());
}

// Worked case: LIKE 'A%' keeps A1 and A2 and drops B1. The "标题" parameter turns "[标题]-[医院名称]" into
// "系统参数-演示医院", and the footer shows the current user.
TEST_P(Reports, TheCallersBoundConditionSelectsTheRowsAndIsClearedAfterwards)
{
    defineReport(1, QStringLiteral("代码表"), QStringLiteral("SELECT NAME00, VALUE0 FROM XT_XTCS00"), smallTemplate());
    QList<Seen> seen;
    testsupport::DialogRecorder rec;
    rec.driveDialog = recordReport(&seen);
    ReportInfo.WhereClause = QStringLiteral(" WHERE NAME00 LIKE :P ORDER BY NAME00");
    // The bind name is given with its leading colon, as it appears in the clause.
    ReportInfo.WhereBinds = {{QStringLiteral(":P"), QStringLiteral("A%")}};
    ReportParams[0].ParamName = QStringLiteral("标题");
    ReportParams[0].ParamValue = QStringLiteral("系统参数");
    ASSERT_TRUE(OpenReport(QStringLiteral("代码表"), false));
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].column1, (QStringList{QStringLiteral("系统参数-演示医院"), QStringLiteral("代码"),
                                            QStringLiteral("A1"), QStringLiteral("A2"),
                                            QStringLiteral("制表：张护士")}));
    // Nothing of this request reaches the next report.
    EXPECT_TRUE(ReportInfo.WhereClause.isEmpty());
    EXPECT_TRUE(ReportInfo.WhereBinds.isEmpty());
    EXPECT_TRUE(ReportParams[0].ParamName.isEmpty());
    seen.clear();
    // The second run has no condition or title parameter. All three rows come out, giving 1 title
    // + 1 heading + 3 data rows + 1 maker row = 6.
    ASSERT_TRUE(OpenReport(QStringLiteral("代码表"), false));
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].maxRow, 6); // every row, and "[标题]" left as written
    EXPECT_EQ(seen[0].column1.first(), QStringLiteral("[标题]-演示医院"));
}

// With the direct flag set, the sheet goes straight to the print hook. The dialog handler counts
// any window that opens anyway.
TEST_P(Reports, DirectPrintingPrintsWithoutAWindow)
{
    defineReport(1, QStringLiteral("代码表"), QStringLiteral("SELECT NAME00, VALUE0 FROM XT_XTCS00"), smallTemplate());
    QList<PageDocument> printed;
    setSheetPrintHook([&printed](const PageDocument &d) {
        printed.append(d);
        // Returning true reports the print as done.
        return true;
    });
    testsupport::DialogRecorder rec;
    int windows = 0;
    rec.driveDialog = [&windows](QDialog &) {
        ++windows;
        return int(QDialog::Rejected);
    };
    ASSERT_TRUE(OpenReport(QStringLiteral("代码表"), true));
    EXPECT_EQ(windows, 0);
    ASSERT_EQ(printed.size(), 1);
    // "丙" belongs to B1, so the printed page holds the unfiltered rows and the filled footer.
    EXPECT_TRUE(printed[0].page(0).hasText(QStringLiteral("丙")));
    EXPECT_TRUE(printed[0].page(0).hasText(QStringLiteral("制表：张护士")));
}

TEST_P(Reports, ReportSqlThatWritesIsRefusedAndLeavesTheScreensWorkAlone)
{
    db::Connection &his = module.DBHis();
    // The insert is left uncommitted, so DBHis stays inside a transaction that each refused
    // statement must leave open.
    db::execSql(his, QStringLiteral("INSERT INTO XT_XTCS00 (NAME00, VALUE0) VALUES ('PENDING', '未提交')"));
    ASSERT_TRUE(his.inTransaction());
    QStringList writes{QStringLiteral("DELETE FROM XT_XTCS00"),
                       QStringLiteral("SELECT * FROM XT_XTCS00; DELETE FROM XT_XTCS00"),
                       QStringLiteral("UPDATE XT_XTCS00 SET VALUE0 = 'x'")};
    // The data-modifying WITH form is tried only on PostgreSQL.
    if (GetParam() == db::Backend::PostgreSQL)
        writes << QStringLiteral("WITH d AS (DELETE FROM XT_XTCS00 RETURNING NAME00) SELECT * FROM d");
    for (const QString &sql : writes) {
        testsupport::DialogRecorder rec;
        TQueryTableModel rows;
        EXPECT_FALSE(runReportSql(sql, {}, rows)) << sql.toStdString();
        // A refusal must be reported through a dialog or a message box, not silently.
        EXPECT_FALSE(rec.dialogs.empty() && rec.boxes.empty()) << sql.toStdString();
        EXPECT_TRUE(his.inTransaction());
    }
    // After the commit there are four rows (A1, A2, B1, PENDING). None has VALUE0 'x' because the
    // UPDATE was refused. The semicolon after "--" sits in a comment, so the query is still a
    // single SELECT.
    his.commit();
    TQueryTableModel rows;
    ASSERT_TRUE(runReportSql(QStringLiteral("SELECT NAME00 FROM XT_XTCS00 WHERE VALUE0 <> 'x' -- a comment; not a statement"),
                             {}, rows));
    EXPECT_EQ(rows.rowCount(), 4);
}

// A semicolon inside a string or a block comment does not split the statement, and a trailing
// semicolon is allowed. Two statements, a non-SELECT, an unterminated string or empty text are
// refused.
TEST(ReportSql, OnlyOneSelectIsAccepted)
{
    struct Case {
        const char *sql;
        bool accepted;
    } cases[] = {
        {"SELECT 1", true},
        {"  select a from t where b = 'x;y' ;", true},
        {"WITH x AS (SELECT 1 AS a) SELECT a FROM x", true},
        {"(SELECT 1)", true},
        {"SELECT 1; SELECT 2", false},
        {"DELETE FROM t", false},
        {"SELECT 1 /* ; */ FROM t", true},
        {"SELECT 'unterminated", false},
        {"", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(isSingleSelect(QString::fromUtf8(c.sql)), c.accepted) << c.sql;
}

// Worked cases for report 7: only the last path part is kept, whether the separator is / or \. The
// characters ":", "*" and "?" become "_", and the extension becomes .xlsx. A name of ".." or an
// empty name falls back to "report7.xlsx".
TEST(ReportTemplates, CacheNamesNeverLeaveTheFolder)
{
    struct Case {
        const char *stored;
        const char *file;
    } cases[] = {
        {"注射单.xlsx", "注射单.xlsx"},
        {"../../etc/passwd", "passwd.xlsx"},
        {"C:\\报表\\药物卡.vts", "药物卡.xlsx"},
        {"a:b*c?.xls", "a_b_c_.xlsx"},
        {"..", "report7.xlsx"},
        {"", "report7.xlsx"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(safeTemplateFileName(QString::fromUtf8(c.stored), 7), QString::fromUtf8(c.file)) << c.stored;
}

TEST_P(Reports, TheParameterFormChecksValuesAndFillsThePlaceholders)
{
    SheetDocument t = smallTemplate();
    // Row 1, column 2 carries one placeholder for each of the three parameters, so the report head
    // shows the confirmed values.
    t.setText(1, 2, QStringLiteral("[日期] [数量] [代码]"));
    defineReport(2, QStringLiteral("参数报表"), QStringLiteral("SELECT NAME00, VALUE0 FROM XT_XTCS00"), t);
    defineParam(2, 1, QStringLiteral("日期"), QStringLiteral("DATETIME"));
    defineParam(2, 2, QStringLiteral("数量"), QStringLiteral("NUMBER"), QString(), QString(), QString(),
                QStringLiteral("5"));
    // A list parameter filled from a query on column NAME00. Its default "ZZ" is not among A1, A2
    // and B1.
    defineParam(2, 3, QStringLiteral("代码"), QStringLiteral("CHAR"), QStringLiteral("1"),
                QStringLiteral("SELECT NAME00 FROM XT_XTCS00 ORDER BY NAME00"), QStringLiteral("NAME00"),
                QStringLiteral("ZZ"));
    QList<Seen> reports;
    QStringList head;
    QStringList messages;
    testsupport::DialogRecorder rec;
    rec.driveDialog = [&](QDialog &d) -> int {
        if (auto *w = qobject_cast<TfrmShowReport *>(&d)) {
            head.append(w->sheet().text(1, 2));
            return QDialog::Rejected;
        }
        auto *form = qobject_cast<TfrmParamForm *>(&d);
        if (!form)
            return QDialog::Rejected;
        EXPECT_EQ(form->paramCount(), 3);
        // The expected form height for three parameters is 150.
        EXPECT_EQ(TfrmParamForm::formHeight(3), 150);
        auto *date = form->findChild<QLineEdit *>(QStringLiteral("DATETIME_1"));
        auto *number = form->findChild<QLineEdit *>(QStringLiteral("NUMBER_2"));
        auto *list = form->findChild<QComboBox *>(QStringLiteral("COMBOBOX_3"));
        // The label name is checked exactly as the form spells it.
        EXPECT_TRUE(form->findChild<QLabel *>(QStringLiteral("_Lalel2")));
        if (!date || !number || !list)
            return QDialog::Rejected;
        // A default that is not among the values shows the first value.
        EXPECT_EQ(list->currentText(), QStringLiteral("A1"));
        EXPECT_EQ(number->text(), QStringLiteral("5"));
        // Fields are laid out top to bottom in parameter order.
        EXPECT_LT(date->y(), number->y());
        EXPECT_LT(number->y(), list->y());
        struct Try {
            QString date, number;
            bool ok;
            QString message;
        } tries[] = {
            {QStringLiteral("2024.02.30"), QStringLiteral("7"), false, QStringLiteral("日期输入有误(非法日期)！")},
            {QStringLiteral("2024.02.29"), QStringLiteral("1.5"), false, QStringLiteral("数量输入非法数字！")},
            {QStringLiteral("2024.02.29"), QStringLiteral("-1"), false, QStringLiteral("数量输入非法数字！")},
            {QStringLiteral("2024.2.9"), QStringLiteral("007"), true, QString()},
        };
        for (const Try &t : tries) {
            date->setText(t.date);
            number->setText(t.number);
            const size_t before = rec.dialogs.size();
            // A failed Confirm must add a dialog whose message or details hold the expected text.
            EXPECT_EQ(form->Confirm(), t.ok) << t.number.toStdString();
            if (!t.ok) {
                EXPECT_TRUE(rec.dialogs.size() > before && (rec.dialogs.back().message.contains(t.message) ||
                                                            rec.dialogs.back().details.contains(t.message)));
            }
        }
        // Index 2 is B1, since the list query orders by NAME00. Each successful Confirm shows one
        // report window, which is why the head list ends up with two entries.
        list->setCurrentIndex(2);
        EXPECT_TRUE(form->Confirm());
        return QDialog::Rejected;
    };
    ASSERT_TRUE(OpenReport(QStringLiteral("参数报表"), false));
    EXPECT_EQ(head, (QStringList{QStringLiteral("2024.02.09 007 A1"), QStringLiteral("2024.02.09 007 B1")}));
    // The parameters are cleared once OpenReport returns.
    EXPECT_TRUE(ReportParams[1].ParamName.isEmpty());
}

// Choosing another report in the form leaves nothing of the first one's
// parameters; the caller's own entries belong to the report it asked for.
TEST_P(Reports, AnotherReportChosenInTheFormKeepsNoneOfTheEarlierParameters)
{
    const SheetDocument t = smallTemplate();
    defineReport(2, QStringLiteral("甲报表"), QStringLiteral("SELECT NAME00, VALUE0 FROM XT_XTCS00"), t);
    defineParam(2, 1, QStringLiteral("日期"), QStringLiteral("DATETIME"));
    defineParam(2, 3, QStringLiteral("代码"), QStringLiteral("CHAR"));
    defineReport(3, QStringLiteral("乙报表"), QStringLiteral("SELECT NAME00 FROM XT_XTCS00"), t);
    defineParam(3, 1, QStringLiteral("数量"), QStringLiteral("NUMBER"));
    // An entry set by the caller before opening, outside the defined parameters. It belongs to
    // 甲报表.
    ReportParams[10] = {QStringLiteral("病区"), QString(), QStringLiteral("内科病区"), nullptr};
    QStringList seen;
    testsupport::DialogRecorder rec;
    rec.driveDialog = [&](QDialog &d) -> int {
        auto *form = qobject_cast<TfrmParamForm *>(&d);
        if (!form)
            return QDialog::Rejected;
        auto names = [] {
            QStringList out;
            // Names are read in array order, so 日期, then 代码, then the caller's 病区.
            for (const TParamType &p : ReportParams)
                if (!p.ParamName.isEmpty())
                    out << p.ParamName;
            return out.join(u',');
        };
        seen << names();
        form->ChooseReport(QStringLiteral("乙报表"));
        seen << names();
        form->ChooseReport(QStringLiteral("甲报表"));
        seen << names();
        return QDialog::Rejected;
    };
    ASSERT_TRUE(OpenReport(QStringLiteral("甲报表"), false));
    // Switching to 乙报表 shows only its own parameter, and the caller's entry goes with it.
    // Returning to 甲报表 brings back both its parameters and the caller's entry.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("日期,代码,病区"), QStringLiteral("数量"),
                                 QStringLiteral("日期,代码,病区")}));
}

TEST_P(Reports, EveryDemoReportOpensPrintsAndExports)
{
    // Installed before the demo hospital is created, which then defines the reports opened below.
    installReportTemplateWriter();
    db::demo::createDemoHospital(module.DBHis());
    QTemporaryDir dir;
    int filled = 0;
    testsupport::DialogRecorder rec;
    rec.driveDialog = [&](QDialog &d) -> int {
        if (auto *form = qobject_cast<TfrmParamForm *>(&d)) {
            // Confirms with each parameter's default value. The report window then arrives as a
            // separate dialog.
            form->Confirm();
            return QDialog::Rejected;
        }
        auto *w = qobject_cast<TfrmShowReport *>(&d);
        if (!w)
            return QDialog::Rejected;
        // Every demo report's window must hold data, and the report name is shown on failure.
        EXPECT_TRUE(w->filled()) << ReportInfo.ReportName.toStdString();
        if (!w->filled())
            return QDialog::Rejected;
        ++filled;
        const PageDocument pages = layoutSheet(w->sheet());
        EXPECT_GE(pages.pageCount(), 1);
        const QString base = dir.filePath(QString::number(filled));
        EXPECT_TRUE(printSheetToPdf(w->sheet(), base + QStringLiteral(".pdf")));
        EXPECT_TRUE(w->SaveToFile(base + QStringLiteral(".xlsx")));
        SheetDocument back;
        EXPECT_TRUE(readXlsxFile(base + QStringLiteral(".xlsx"), back));
        // The round trip through xlsx must keep the first data cell that ReportInfo points to.
        EXPECT_EQ(back.text(ReportInfo.FirstDataRow, 1), w->sheet().text(ReportInfo.FirstDataRow, 1));
        // The hospital placeholder must be replaced in every demo layout.
        EXPECT_FALSE(w->sheet().find(QStringLiteral("[医院名称]")));
        return QDialog::Rejected;
    };
    const QStringList names = db::demo::demoReportNames();
    for (const QString &name : names)
        EXPECT_TRUE(OpenReport(name, false)) << name.toStdString();
    // Each demo name produced exactly one filled window.
    EXPECT_EQ(filled, names.size());
}

// ---- grid printing ----

class GridPrinting : public testing::Test {
protected:
    // Four columns with widths 40, 60, 80 and 100, and 备注 (column index 2) hidden. Row 2's name is
    // wider than its column. The amounts 12.30 + 0.1 + 0.2 should sum to 12.6.
    void SetUp() override
    {
        model.setColumnCount(4);
        model.setHorizontalHeaderLabels(
            {QStringLiteral("床号"), QStringLiteral("姓名"), QStringLiteral("备注"), QStringLiteral("金额")});
        const QString wide = QStringLiteral("这是一段很长很长的说明文字，比列宽还要宽得多");
        const QList<QStringList> rows{{QStringLiteral("01"), QStringLiteral("王芳"), QStringLiteral("隐1"),
                                       QStringLiteral("12.30")},
                                      {QStringLiteral("02"), wide, QStringLiteral("隐2"), QStringLiteral("0.1")},
                                      {QStringLiteral("03"), QStringLiteral("李强"), QStringLiteral("隐3"),
                                       QStringLiteral("0.2")}};
        for (const QStringList &r : rows) {
            QList<QStandardItem *> items;
            for (const QString &t : r)
                items << new QStandardItem(t);
            model.appendRow(items);
        }
        grid.setModel(&model);
        for (int c = 0; c < 4; ++c)
            grid.setColumnWidth(c, 40 + 20 * c);
        grid.setColumnHidden(2, true);
    }
    QStandardItemModel model;
    TWardGrid grid;
};

TEST_F(GridPrinting, HiddenColumnsKeepTheirPlaceAndTheRowsFollowTheTitles)
{
    struct Case {
        QString title, subTitle;
        int headingRow;
    } cases[] = {{QStringLiteral("费用清单"), QStringLiteral("2024年5月"), 3},
                 {QStringLiteral("费用清单"), QString(), 2},
                 {QString(), QString(), 1},
                 {QString(), QStringLiteral("2024年5月"), 2}};
    for (const Case &c : cases) {
        SheetDocument s;
        const GridSheetResult r = fillGridSheet(s, &grid, c.title, c.subTitle, QStringLiteral("制表：张三"),
                                                {{}, {GridFooter::Text, QStringLiteral("合计")}, {}, {GridFooter::Sum, {}}});
        ASSERT_TRUE(r.hasRows);
        const int h = c.headingRow;
        EXPECT_EQ(r.firstDataRow, h + 1);
        EXPECT_EQ(s.text(h, 1), QStringLiteral("床号"));
        EXPECT_EQ(s.text(h, 4), QStringLiteral("金额"));
        // The hidden column keeps its place with zero width and an empty cell, so later columns do
        // not shift left.
        EXPECT_EQ(s.columnWidth(3), 0);
        EXPECT_TRUE(s.text(h + 1, 3).isEmpty());
        // Sheet widths are grid widths times 15: 40 gives 600 and 100 gives 1500.
        EXPECT_EQ(s.columnWidth(1), 40 * 15);
        EXPECT_EQ(s.columnWidth(4), 100 * 15);
        EXPECT_EQ(s.text(h + 2, 2), model.item(1, 1)->text()); // the wide text whole
        EXPECT_EQ(s.format(h + 1, 4).horizontal, HAlign::Right);
        EXPECT_EQ(s.format(h + 1, 2).horizontal, HAlign::Left);
        // Footer row: the exact sum and the fixed text; then the note.
        EXPECT_EQ(s.text(h + 4, 4), QStringLiteral("12.6"));
        EXPECT_EQ(s.text(h + 4, 2), QStringLiteral("合计"));
        EXPECT_EQ(s.text(h + 5, 1), QStringLiteral("制表：张三"));
        // Data rows sit at h+1 to h+3, the footer at h+4 and the note at h+5. Row h+6 is the last
        // row, with height 2.
        EXPECT_EQ(s.maxRow(), h + 6);
        EXPECT_EQ(s.rowHeight(h + 6), 2);
        if (!c.subTitle.isEmpty()) {
            EXPECT_EQ(s.text(c.title.isEmpty() ? 1 : 2, 1), c.subTitle);
        }
        // print.titleRow2 equals the heading row in every case.
        EXPECT_EQ(s.print.titleRow2, h);
    }
}

TEST_F(GridPrinting, TheFirstCellIsFramedLastAndTheSheetIsWhite)
{
    SheetDocument s;
    const GridSheetResult r = fillGridSheet(s, &grid, QStringLiteral("费用清单"), QString(), QString(), {});
    ASSERT_TRUE(r.hasRows);
    // Cell (1, 1): a line over it, then the outer border of the toolbar's
    // command on it as the last selection.
    EXPECT_EQ(s.selection, (SheetRange{1, 1, 1, 1}));
    // All four sides of cell (1, 1) are thin, with a black left edge.
    const CellBorders b = s.format(1, 1).borders;
    EXPECT_EQ(b.top, BorderThin);
    EXPECT_EQ(b.left, BorderThin);
    EXPECT_EQ(b.right, BorderThin);
    EXPECT_EQ(b.bottom, BorderThin);
    EXPECT_EQ(b.leftColor, QColor(Qt::black));
    // The rest of the title row is left to the merge.
    EXPECT_EQ(s.format(1, 2).borders, CellBorders{});
    // Both the last cell and the first cell are filled white.
    EXPECT_EQ(s.format(s.maxRow(), 4).fill, QColor(Qt::white));
    EXPECT_EQ(s.format(1, 1).fill, QColor(Qt::white));
}

// The base sheet in the current folder: each fill starts from it (its page
// set-up stays); one this program cannot read stops the fill and says so.
TEST_F(GridPrinting, TheBaseSheetIsWhereEachFillStarts)
{
    QTemporaryDir dir;
    const QString before = QDir::currentPath();
    // GridBaseSheetPath resolves against the current folder, so the test moves into the temporary
    // folder and moves back afterwards.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    SheetDocument base;
    base.print.landscape = true;
    // An xlsx workbook saved under the base-sheet name, with landscape set, so the test can see
    // that the page set-up carries into the fill.
    ASSERT_TRUE(writeXlsxFile(base, dir.filePath(QStringLiteral("F1Book.vts"))));
    ASSERT_EQ(GridBaseSheetPath(), QDir(dir.path()).filePath(QStringLiteral("F1Book.vts")));

    testsupport::DialogRecorder rec;
    int shown = 0;
    rec.driveDialog = [&](QDialog &d) -> int {
        auto *w = qobject_cast<TfrmPrintGrid *>(&d);
        if (!w)
            return QDialog::Rejected;
        ++shown;
        EXPECT_TRUE(w->sheet().print.landscape);
        EXPECT_EQ(w->sheet().text(2, 2), QStringLiteral("姓名"));
        EXPECT_EQ(w->sheet().text(3, 1), QStringLiteral("01"));
        // Another base sheet, not one this program reads: "重新统计" stops.
        QFile bad(GridBaseSheetPath());
        EXPECT_TRUE(bad.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Overwrites the base sheet with bytes that are not a workbook before refilling.
        bad.write("VTS\x01\x02 not a workbook");
        bad.close();
        auto *refill = w->findChild<QToolButton *>(QStringLiteral("ToolBtnReply"));
        EXPECT_NE(refill, nullptr);
        if (refill)
            refill->click();
        // The failed refill leaves the data cell empty.
        EXPECT_TRUE(w->sheet().text(3, 1).isEmpty());
        return QDialog::Rejected;
    };
    PrintGrid(&grid, QStringLiteral("清单"), QString(), QString());
    // The folder is restored before the temporary folder is removed at scope end.
    QDir::setCurrent(before);
    EXPECT_EQ(shown, 1);
    int errors = 0;
    // Exactly one "找不到模板！" dialog is expected, captioned 提示 and with non-empty details.
    for (const auto &d : rec.dialogs) {
        if (d.message != QStringLiteral("找不到模板！"))
            continue;
        ++errors;
        EXPECT_EQ(d.caption, QStringLiteral("提示"));
        EXPECT_FALSE(d.details.isEmpty());
    }
    EXPECT_EQ(errors, 1);
}

TEST_F(GridPrinting, AnEmptyGridSaysSoAndShowsTheHeadings)
{
    // With every row removed, the fill reports no rows and shows a message, but the headings still
    // appear on row 2 below the title.
    model.removeRows(0, model.rowCount());
    testsupport::DialogRecorder rec;
    SheetDocument s;
    EXPECT_FALSE(fillGridSheet(s, &grid, QStringLiteral("清单"), QString(), QString(), {}).hasRows);
    EXPECT_TRUE(rec.sawText(QStringLiteral("没有您要的统计结果！")));
    EXPECT_EQ(s.text(2, 2), QStringLiteral("姓名"));
}

TEST_F(GridPrinting, RepeatedSavesSaveTheSameRows)
{
    QTemporaryDir dir;
    testsupport::DialogRecorder rec;
    QList<int> savedRows;
    rec.driveDialog = [&](QDialog &d) -> int {
        auto *w = qobject_cast<TfrmPrintGrid *>(&d);
        if (!w)
            return QDialog::Rejected;
        // Saves three times from the same window, reading each file back, so that no save adds
        // rows to the next.
        for (int i = 0; i < 3; ++i) {
            const QString path = dir.filePath(QStringLiteral("grid%1.xlsx").arg(i));
            EXPECT_TRUE(w->SaveToFile(path));
            SheetDocument back;
            EXPECT_TRUE(readXlsxFile(path, back));
            savedRows.append(back.maxRow());
        }
        return QDialog::Rejected;
    };
    PrintGrid(&grid, QStringLiteral("清单"), QString(), QStringLiteral("备注行"));
    EXPECT_EQ(savedRows, (QList<int>{6, 6, 6})); // title, headings, 3 rows, note
}

// The TEST_P cases run only through this instantiation, and GetParam gives each run its
// db::Backend.
WARD_DB_TEST_SUITE(Reports);

} // namespace
