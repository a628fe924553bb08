/*
 * Builds report-centre designs as JSON and inserts three reports in two report types: a ward
 * census, a daily order count and a ward fee summary. listingDesign lays the columns out left to
 * right and sizes the title, subtitle, summary and footer to their total width. insertReport
 * writes one report row, its numbered SQL pieces, its parameters, a module of its own and that
 * module's grants. The fee summary also names a pre-processing procedure, and its arguments are
 * stored afterwards in BB_YCLPCS.
 */
#include "database/demo/DemoReportCentre.h"

#include "database/Query.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace db::demo {

namespace {

// A rectangle as the array [x, y, width, height], in the same units as the column widths.
QJsonArray rect(int x, int y, int w, int h) { return QJsonArray{x, y, w, h}; }

// The "decimals" key is written only when `decimals` is 0 or more, so the default -1 leaves it out
// of the item.
QJsonObject text(const QJsonArray &r, const QString &t, double size, bool bold, const QString &align, bool frame,
                 int decimals = -1)
{
    QJsonObject o{{QStringLiteral("kind"), QStringLiteral("text")},
                  {QStringLiteral("rect"), r},
                  {QStringLiteral("text"), t},
                  {QStringLiteral("size"), size},
                  {QStringLiteral("bold"), bold},
                  {QStringLiteral("align"), align},
                  {QStringLiteral("frame"), frame}};
    if (decimals >= 0)
        o.insert(QStringLiteral("decimals"), decimals);
    return o;
}

// A named band of a given height that holds its items.
QJsonObject band(const QString &name, int height, const QJsonArray &items)
{
    return {{QStringLiteral("band"), name}, {QStringLiteral("height"), height}, {QStringLiteral("items"), items}};
}

// Each field fills the BB_CSMX00 column noted beside it. `no` is written to both XH0000 and
// WBXH00.
struct Param {
    int no;
    const char *name;    // CSMC00
    const char *caption; // CSWBMC
    int control;         // CSBJLX
    int type;            // CSZLX0
    const char *sql;     // CSZSQL
    const char *kind;    // SFXTCS
};

// With no pre-procedure, YCLPRO receives an empty string.
void insertReport(Connection &c, int id, const QString &name, int type, int order, const QByteArray &design,
                  const QStringList &sqlPieces, const QList<Param> &params, const QString &preProcedure = QString())
{
    execSql(c,
            QStringLiteral("INSERT INTO BB_FR3BB0 (BBID00, BBNAME, MBLX00, ZT0000, BBBH00, BBDATA, SQLLX0, YCLPRO) "
                           "VALUES (:id, :mc, :lx, '0', :bh, :data, 0, :ycl)"),
            {{QStringLiteral("id"), id},
             {QStringLiteral("mc"), name},
             {QStringLiteral("lx"), type},
             {QStringLiteral("bh"), order},
             {QStringLiteral("data"), design},
             {QStringLiteral("ycl"), preProcedure}});
    // SQL pieces are stored with XH0000 counting from 1 in list order, so their order in the list
    // is their stored order.
    for (int i = 0; i < sqlPieces.size(); ++i)
        execSql(c, QStringLiteral("INSERT INTO BB_SQL000 (BBID00, XH0000, SQL000) VALUES (:id, :xh, :sql)"),
                {{QStringLiteral("id"), id}, {QStringLiteral("xh"), i + 1}, {QStringLiteral("sql"), sqlPieces.at(i)}});
    for (const Param &p : params)
        execSql(c,
                QStringLiteral("INSERT INTO BB_CSMX00 (BBID00, XH0000, WBXH00, CSMC00, CSWBMC, CSBJLX, CSZLX0, CSZSQL, "
                               "SFXTCS) VALUES (:id, :xh, :xh2, :mc, :wb, :bj, :lx, :sql, :xt)"),
                {{QStringLiteral("id"), id},
                 {QStringLiteral("xh"), p.no},
                 {QStringLiteral("xh2"), p.no},
                 {QStringLiteral("mc"), QString::fromUtf8(p.name)},
                 {QStringLiteral("wb"), QString::fromUtf8(p.caption)},
                 {QStringLiteral("bj"), p.control},
                 {QStringLiteral("lx"), p.type},
                 {QStringLiteral("sql"), QString::fromUtf8(p.sql)},
                 {QStringLiteral("xt"), QString::fromUtf8(p.kind)}});
    // The module of the report; granted to every group of the demo staff.
    const QString module = QStringLiteral("0@%1").arg(id);
    // The module code is "0@" plus the report id and the internal name is "BB" plus the id. For
    // example, report 3 becomes module "0@3" named BB3.
    execSql(c,
            QStringLiteral("INSERT INTO XT_XTMK00 (XTDM00, MKDM00, MKNBMC, MKWBMC, BZ0000) "
                           "VALUES ('0', :mk, :nb, :mc, '1')"),
            {{QStringLiteral("mk"), module}, {QStringLiteral("nb"), QStringLiteral("BB%1").arg(id)},
             {QStringLiteral("mc"), name}});
    // Grants go to the fixed groups 01 to 04 in XT_ZBQX00.
    for (const char *group : {"01", "02", "03", "04"})
        execSql(c, QStringLiteral("INSERT INTO XT_ZBQX00 (XTDM00, ZBDM00, MKDM00) VALUES ('0', :zb, :mk)"),
                {{QStringLiteral("zb"), QLatin1String(group)}, {QStringLiteral("mk"), module}});
}

} // namespace

QByteArray listingDesign(const QString &title, const QString &subtitle, const QList<ReportColumn> &columns,
                         const QStringList &summaryTexts, bool landscape)
{
    // The total width is used for every full-width text. For the census it is
    // 200+300+300+150+300+300 = 1550.
    int width = 0;
    for (const ReportColumn &col : columns)
        width += col.width;
    QJsonArray headings, cells;
    // `x` advances by each column's width, so a heading and its cell share the same left edge. The
    // census columns start at 0, 200, 500, 800, 950 and 1250.
    int x = 0;
    for (const ReportColumn &col : columns) {
        headings.append(text(rect(x, 0, col.width, 70), col.title, 10, true, QStringLiteral("center"), true));
        // A cell's text is its field in the "[主数据Dataset.FIELD]" form, drawn with the column's
        // alignment and decimals.
        cells.append(text(rect(x, 0, col.width, 60), QStringLiteral("[主数据Dataset.%1]").arg(col.field), 10, false,
                          col.align, true, col.decimals));
        x += col.width;
    }
    QJsonArray summary;
    // Summary lines are stacked 60 units apart starting at y 10, and the band is 10 units taller
    // than the last line's bottom. Two lines end at y 130, giving a band of 140. Every summary
    // text is given 2 decimals.
    int y = 10;
    for (const QString &line : summaryTexts) {
        summary.append(text(rect(0, y, width, 60), line, 10, false, QStringLiteral("left"), false, 2));
        y += 60;
    }
    // The title is prefixed with the hospital-name field and is 100 units high. The subtitle
    // starts at 110 and is 60 high, which fills the 190-unit page header.
    const QJsonArray header{
        text(rect(0, 0, width, 100), QStringLiteral("[参数dataset.医院名称]") + title, 16, true,
             QStringLiteral("center"), false),
        text(rect(0, 110, width, 60), subtitle, 10, false, QStringLiteral("left"), false),
    };
    const QJsonArray footer{text(rect(0, 0, width, 50),
                                 QStringLiteral("制表：[参数dataset.操作员姓名]    第[PAGE#]页 共[TOTALPAGES#]页"), 9,
                                 false, QStringLiteral("center"), false)};
    // The paper stays 2100 by 2970 in both orientations; `landscape` changes only the orientation
    // string.
    const QJsonObject design{
        {QStringLiteral("paper"),
         QJsonObject{{QStringLiteral("width"), 2100},
                     {QStringLiteral("height"), 2970},
                     {QStringLiteral("orientation"), landscape ? QStringLiteral("landscape") : QStringLiteral("portrait")}}},
        {QStringLiteral("margins"), QJsonArray{100, 100, 100, 100}},
        {QStringLiteral("bands"),
         QJsonArray{band(QStringLiteral("pageHeader"), 190, header), band(QStringLiteral("columnHeader"), 70, headings),
                    band(QStringLiteral("detail"), 60, cells), band(QStringLiteral("summary"), y + 10, summary),
                    band(QStringLiteral("pageFooter"), 60, footer)}}};
    // The design is returned as indented JSON bytes, and that is what BBDATA stores.
    return QJsonDocument(design).toJson(QJsonDocument::Indented);
}

void fillDemoReportCentre(Connection &c)
{
    // Report types 1 and 2 are inserted before any report, because each report names its type in
    // MBLX00.
    execSql(c, QStringLiteral("INSERT INTO BB_MBLX00 (MBLX00, MBMC00, MBBH00) VALUES (1, :mc, 1)"),
            {{QStringLiteral("mc"), QStringLiteral("病区报表")}});
    execSql(c, QStringLiteral("INSERT INTO BB_MBLX00 (MBLX00, MBMC00, MBBH00) VALUES (2, :mc, 2)"),
            {{QStringLiteral("mc"), QStringLiteral("费用报表")}});

    // Every patient in hospital on the login ward, by bed.
    insertReport(
        c, kCensusReport, QStringLiteral("病区在院病人一览"), 1, 1,
        listingDesign(QStringLiteral("病区在院病人一览"), QStringLiteral("病区：[参数dataset.操作员部门]"),
                      {{QStringLiteral("床号"), QStringLiteral("CWH000"), 200},
                       {QStringLiteral("住院号"), QStringLiteral("ZYH000"), 300},
                       {QStringLiteral("姓名"), QStringLiteral("XM0000"), 300},
                       {QStringLiteral("性别"), QStringLiteral("XB0000"), 150},
                       {QStringLiteral("入院日期"), QStringLiteral("RYRQ00"), 300},
                       {QStringLiteral("主治医生"), QStringLiteral("ZZYSXM"), 300}},
                      {QStringLiteral("在院人数：[COUNT(主数据Dataset)]")}),
        {QStringLiteral("SELECT RYCWH0 AS CWH000, ZYH000, XM0000, XB0000, RYRQ00, ZZYSXM FROM ZY_BRXXB0"),
         QStringLiteral("WHERE DQBQ00 = :BQH000 AND SUBSTR(BRZT00, 1, 1) = '2' ORDER BY RYCWH0")},
        {{1, "BQH000", "病区", 0, 2, "userDepid", "1"}});

    // Orders entered on one day, drug and other orders, long and short term;
    // the day's marker stands in both halves of the statement.
    insertReport(
        c, kDailyOrderReport, QStringLiteral("每日医嘱统计"), 1, 2,
        listingDesign(QStringLiteral("每日医嘱统计"),
                      QStringLiteral("病区：[参数dataset.操作员部门]    日期：[参数dataset.TJRQ00]"),
                      {{QStringLiteral("医嘱类别"), QStringLiteral("YZLB00"), 500},
                       {QStringLiteral("长期/临时"), QStringLiteral("CQLS00"), 400},
                       {QStringLiteral("医嘱条数"), QStringLiteral("YZS000"), 400, QStringLiteral("right")}},
                      {QStringLiteral("合计：[SUM(主数据Dataset.YZS000)] 条")}),
        {QStringLiteral("SELECT '药品医嘱' AS YZLB00, CASE WHEN CLBZ00 = '0' THEN '长期' ELSE '临时' END AS CQLS00, "
                        "COUNT(*) AS YZS000 FROM BQ_YPYZ00 WHERE BQH000 = :BQH000 AND LRRQ00 = :TJRQ00 GROUP BY CLBZ00"),
         QStringLiteral("UNION ALL SELECT '诊疗医嘱' AS YZLB00, CASE WHEN CLBZ00 = '0' THEN '长期' ELSE '临时' END AS "
                        "CQLS00, COUNT(*) AS YZS000 FROM BQ_YJYZ00 WHERE BQH000 = :BQH000 AND LRRQ00 = :TJRQ00 "
                        "GROUP BY CLBZ00"),
         QStringLiteral("ORDER BY 1, 2")},
        {{1, "TJRQ00", "统计日期", 3, 3, "", "0"}, {2, "BQH000", "病区", 0, 2, "userDepid", "1"}});

    // The ward's fees of a period by item; the pre-processing checks the
    // period and counts the patients with fees in it.
    insertReport(
        c, kFeeSummaryReport, QStringLiteral("病区费用汇总"), 2, 1,
        listingDesign(QStringLiteral("病区费用汇总"),
                      QStringLiteral("病区：[参数dataset.操作员部门]    [参数dataset.KSRQ00] 至 [参数dataset.JSRQ00]"),
                      {{QStringLiteral("收费项目"), QStringLiteral("XMMC00"), 700},
                       {QStringLiteral("数量"), QStringLiteral("XMSL00"), 300, QStringLiteral("right"), 2},
                       {QStringLiteral("金额"), QStringLiteral("HJJE00"), 400, QStringLiteral("right"), 2}},
                      {QStringLiteral("合计金额：[SUM(主数据Dataset.HJJE00)] 元"),
                       QStringLiteral("病人数：[主数据Dataset.BRS000]")}),
        {QStringLiteral("SELECT XMMC00, SUM(XMSL00) AS XMSL00, SUM(HJJE00) AS HJJE00, CAST(:BRS000 AS INTEGER) AS BRS000 "
                        "FROM ZY_FYMX00 WHERE KDBQ00 = :BQH000 AND CZRQ00 >= :KSRQ00 AND CZRQ00 <= :JSRQ00"),
         QStringLiteral("GROUP BY XMMC00 ORDER BY XMMC00")},
        {{1, "KSRQ00", "开始日期", 3, 3, "", "0"},
         {2, "JSRQ00", "结束日期", 3, 3, "", "0"},
         {3, "BQH000", "病区", 0, 2, "userDepid", "1"},
         {4, "BRS000", "病人数", 0, 2, "", "2"}},
        QStringLiteral("SP_BB_FYHZYCL"));
    // The fee summary's pre-procedure arguments, in order. Each of the three IN arguments names a
    // report parameter by its colon form, and P_BRS000 is OUT with an empty value. The report SQL
    // reads :BRS000 into the BRS000 column that the summary's patient-count line shows.
    const struct {
        int no;
        const char *name, *type, *dir, *value;
    } pre[] = {{1, "P_BQH000", "NUMBER", "IN", ":BQH000"},
               {2, "P_KSRQ", "CHAR", "IN", ":KSRQ00"},
               {3, "P_JSRQ", "CHAR", "IN", ":JSRQ00"},
               {4, "P_BRS000", "NUMBER", "OUT", ""}};
    for (const auto &p : pre)
        execSql(c,
                QStringLiteral("INSERT INTO BB_YCLPCS (BBID00, XH0000, CSMC00, CSLX00, OUTBZ0, CSZ000) "
                               "VALUES (:id, :xh, :mc, :lx, :out, :z)"),
                {{QStringLiteral("id"), kFeeSummaryReport},
                 {QStringLiteral("xh"), p.no},
                 {QStringLiteral("mc"), QLatin1String(p.name)},
                 {QStringLiteral("lx"), QLatin1String(p.type)},
                 {QStringLiteral("out"), QLatin1String(p.dir)},
                 {QStringLiteral("z"), QLatin1String(p.value)}});
}

} // namespace db::demo
