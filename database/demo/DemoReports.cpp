/*
 * Defines four spreadsheet report templates as cells, merges, column widths and row heights, and
 * inserts each report's definition with its SQL, workbook bytes and start positions. The bytes
 * come from a writer held in a function-local static that setReportTemplateWriter replaces.
 * Without a writer, the template column is written as a null byte array. demoReports rebuilds the
 * same list on each call, so demoReportNames and insertDemoReports always agree. Only report 9004
 * gets a parameter.
 */
#include "database/demo/DemoReports.h"

#include "database/Query.h"

namespace db::demo {

namespace {

// Created on first use and empty until a writer is set. insertDemoReports uses whatever writer is
// held at the time it runs.
TemplateWriter &writerRef()
{
    static TemplateWriter writer;
    return writer;
}

// A sheet of the ward's drug lines: title, ward and date, headings, one
// framed data row and a footer line.
ReportTemplate drugSheet(const QString &title)
{
    // Cells use the TemplateCell order row, col, text, bold, size, align, border. The title is
    // bold, size 14 and centred (3). The date in row 2 is right-aligned (4) and merged over
    // columns 5 and 6.
    ReportTemplate t;
    t.columnPixels = {45, 60, 200, 100, 70, 60};
    // Only the title, heading and data rows get explicit heights; the other rows keep the writer's
    // default.
    t.rowTwips = {{1, 600}, {3, 400}, {4, 360}};
    t.cells = {{1, 1, QStringLiteral("[医院名称]") + title, true, 14, 3},
               {2, 1, QStringLiteral("病区：[病区]")},
               {2, 5, QStringLiteral("[报表日期]"), false, 9, 4}};
    const QStringList heads{QStringLiteral("床号"), QStringLiteral("姓名"), QStringLiteral("药品名称"),
                            QStringLiteral("规格"), QStringLiteral("剂量"), QStringLiteral("频次")};
    // Row 3 holds the bold, centred, bordered headings, and row 4 holds one empty bordered,
    // left-aligned cell per column as the data row.
    for (int c = 0; c < heads.size(); ++c) {
        t.cells.append({3, c + 1, heads.at(c), true, 10, 3, true});
        t.cells.append({4, c + 1, QString(), false, 9, 2, true});
    }
    // The footer line sits in row 6, between the start marker in row 5 and the end marker in row
    // 7.
    t.cells.append({5, 1, QStringLiteral("{起始注脚}")});
    t.cells.append({6, 1, QStringLiteral("制表人：[制表人]    打印时间：[报表日期] [报表时间]")});
    t.cells.append({7, 1, QStringLiteral("{结束注脚}")});
    t.merges = {{1, 1, 1, 6}, {2, 5, 2, 6}};
    return t;
}

// Five columns. The title, ward, bed and time fill rows 1 to 3, the headings are in row 4, the
// data row is row 5, and rows 6 to 8 hold the markers and sign-off line.
ReportTemplate infusionCard()
{
    ReportTemplate t;
    t.columnPixels = {200, 100, 70, 80, 60};
    t.rowTwips = {{1, 600}, {4, 400}, {5, 400}};
    t.cells = {{1, 1, QStringLiteral("输 液 卡"), true, 16, 3},
               {2, 1, QStringLiteral("病区：[病区]")},
               {2, 3, QStringLiteral("床号：[床号]  姓名：[姓名]")},
               {3, 1, QStringLiteral("时间：[时间]")}};
    const QStringList heads{QStringLiteral("药品名称"), QStringLiteral("规格"), QStringLiteral("剂量"),
                            QStringLiteral("用法"), QStringLiteral("频次")};
    for (int c = 0; c < heads.size(); ++c) {
        t.cells.append({4, c + 1, heads.at(c), true, 10, 3, true});
        t.cells.append({5, c + 1, QString(), false, 9, 2, true});
    }
    t.cells.append({6, 1, QStringLiteral("{起始注脚}")});
    t.cells.append({7, 1, QStringLiteral("配药：________  核对：________  执行：________  时间：________")});
    t.cells.append({8, 1, QStringLiteral("{结束注脚}")});
    t.merges = {{1, 1, 1, 5}};
    return t;
}

ReportTemplate wardCensus()
{
    ReportTemplate t;
    t.columnPixels = {45, 70, 40, 80, 80, 70, 80};
    t.rowTwips = {{1, 600}, {3, 400}};
    t.cells = {{1, 1, QStringLiteral("[医院名称]病区病人一览表"), true, 14, 3},
               {2, 1, QStringLiteral("统计日期：[统计日期]")},
               {2, 5, QStringLiteral("制表人：[制表人]"), false, 9, 4}};
    const QStringList heads{QStringLiteral("床号"),     QStringLiteral("姓名"), QStringLiteral("性别"),
                            QStringLiteral("住院号"),   QStringLiteral("入院日期"), QStringLiteral("费别"),
                            QStringLiteral("可用余额")};
    for (int c = 0; c < heads.size(); ++c) {
        t.cells.append({3, c + 1, heads.at(c), true, 10, 3, true});
        // Only the seventh column (c == 6, 可用余额) is right-aligned (4); the other data cells are
        // left-aligned (2).
        t.cells.append({4, c + 1, QString(), false, 9, c == 6 ? 4 : 2, true});
    }
    t.cells.append({5, 1, QStringLiteral("{起始注脚}")});
    t.cells.append({6, 1, QStringLiteral("打印时间：[报表日期] [报表时间]")});
    t.cells.append({7, 1, QStringLiteral("{结束注脚}")});
    t.merges = {{1, 1, 1, 7}, {2, 5, 2, 7}};
    return t;
}

// `firstRow`, `firstCol`, `titleRow` and `columns` fill QSHS00, QSLS00, QSBT00 and XSLS00. In
// every entry, `firstRow` is the template's data row and `titleRow` is its heading row, for
// example 4 and 3 for the drug sheets.
struct DemoReport {
    int id;
    QString name;
    QString sql;
    ReportTemplate layout;
    QString file;
    int firstRow, firstCol, titleRow, columns;
};

QList<DemoReport> demoReports()
{
    // The execution sheets read the views of the execution-sheet print,
    // which appends the ward, the days and the patients as bound conditions
    // on their columns.
    const QString drugColumns = QStringLiteral("SELECT RYCWH0, XM0000, YPMC00, YPGG00, JLXX00, PCMC00 FROM ");
    // Ids 9001 to 9004. The two drug sheets share one column list and differ only in their view
    // and title.
    return {
        {9001, QStringLiteral("药物卡"), drugColumns + QStringLiteral("VW_BQ_KFYPD0"),
         drugSheet(QStringLiteral("口服药品单")), QStringLiteral("药物卡.xlsx"), 4, 1, 3, 0},
        {9002, QStringLiteral("注射单"), drugColumns + QStringLiteral("VW_BQ_JRZSD0"),
         drugSheet(QStringLiteral("注射单")), QStringLiteral("注射单.xlsx"), 4, 1, 3, 0},
        {9003, QStringLiteral("输液卡"),
         QStringLiteral("SELECT YPMC00, YPGG00, JLXX00, YPYFMC, PCMC00 FROM VW_BQ_JMDZD0 WHERE YZMXID IS NOT NULL"),
         infusionCard(), QStringLiteral("输液卡.xlsx"), 5, 1, 4, 0},
        {9004, QStringLiteral("病区病人一览表"),
         QStringLiteral("SELECT RYCWH0, XM0000, XB0000, ZYH000, RYRQ00, FBMC00, YKZYE0 FROM VW_BQ_BRZYXX"),
         wardCensus(), QStringLiteral("病区病人一览表.xlsx"), 4, 1, 3, 0},
    };
}

} // namespace

void setReportTemplateWriter(TemplateWriter writer)
{
    writerRef() = std::move(writer);
}

QStringList demoReportNames()
{
    QStringList names;
    for (const DemoReport &r : demoReports())
        names.append(r.name);
    return names;
}

void insertDemoReports(Connection &c)
{
    for (const DemoReport &r : demoReports()) {
        // Without a writer, or when the writer returns nothing, the bytes are empty and BBMB00
        // gets a null variant typed as a byte array instead of an empty value.
        const QByteArray bytes = writerRef() ? writerRef()(r.layout) : QByteArray();
        execSql(c,
                QStringLiteral("INSERT INTO XT_BBMC00 (BBXH00, BBMC00, XSSJY0, BBMB00, MBMC00, QSHS00, QSLS00, QSBT00, "
                               "XSLS00) VALUES (:BBXH00, :BBMC00, :XSSJY0, :BBMB00, :MBMC00, :QSHS00, :QSLS00, "
                               ":QSBT00, :XSLS00)"),
                {{QStringLiteral("BBXH00"), r.id},
                 {QStringLiteral("BBMC00"), r.name},
                 {QStringLiteral("XSSJY0"), r.sql},
                 {QStringLiteral("BBMB00"), bytes.isEmpty() ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(bytes)},
                 {QStringLiteral("MBMC00"), r.file},
                 {QStringLiteral("QSHS00"), r.firstRow},
                 {QStringLiteral("QSLS00"), r.firstCol},
                 {QStringLiteral("QSBT00"), r.titleRow},
                 {QStringLiteral("XSLS00"), r.columns}});
    }
    // The census's single parameter is named 统计日期 and is of type DATETIME, with an empty default
    // and SFGL00 '0'. The census template shows it through its [统计日期] cell.
    execSql(c,
            QStringLiteral("INSERT INTO XT_BBCS00 (BBXH00, BBCSXH, CSMC00, CSLX00, SFGL00, MRZ000) "
                           "VALUES (:BBXH00, :BBCSXH, :CSMC00, :CSLX00, :SFGL00, :MRZ000)"),
            {{QStringLiteral("BBXH00"), 9004},
             {QStringLiteral("BBCSXH"), 1},
             {QStringLiteral("CSMC00"), QStringLiteral("统计日期")},
             {QStringLiteral("CSLX00"), QStringLiteral("DATETIME")},
             {QStringLiteral("SFGL00"), QStringLiteral("0")},
             {QStringLiteral("MRZ000"), QString()}});
}

} // namespace db::demo
