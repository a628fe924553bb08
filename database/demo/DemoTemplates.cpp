/*
 * Writes the demo print templates into the template tables. Each template is a header row plus
 * rows of labels, edits, lines, a grid and its columns, all keyed by the template id and system id
 * that a TemplateRows object carries. The small writers below fill the many fixed columns of each
 * element kind, so a template reads as a layout of positions and sizes. fillDemoTemplates first
 * adds the two template types, then the three templates, then menu modules and group grants for
 * two of them. Every value goes in as a bound parameter; only table and column names are spliced
 * into the SQL text.
 */
#include "database/demo/DemoTemplates.h"

#include "database/Query.h"
#include "platform/Utf8.h"

namespace db::demo {

// Keeps a reference to the connection, so the object must not outlive it.
TemplateRows::TemplateRows(Connection &c, int tempId, const QString &sysId) : m_c(c), m_tempId(tempId), m_sysId(sysId) {}

void TemplateRows::header(Values values) { row("T_CTLTEMP", values); }

// Builds the INSERT from the given pairs, with F_SYSID and F_TEMPID always leading. For example,
// row("T_CTLLINE", {{"F_LEFT", 60}}) gives INSERT INTO T_CTLLINE (F_SYSID, F_TEMPID, F_LEFT)
// VALUES (:F_SYSID, :F_TEMPID, :F_LEFT). The statement is prepared anew on every call.
void TemplateRows::row(const char *table, Values values)
{
    QStringList cols{QStringLiteral("F_SYSID"), QStringLiteral("F_TEMPID")};
    QStringList params{QStringLiteral(":F_SYSID"), QStringLiteral(":F_TEMPID")};
    for (const auto &v : values) {
        cols << QLatin1String(v.first);
        // Each placeholder is named after its column, so a column name doubles as the bind name in
        // the loop below.
        params << QLatin1Char(':') + QLatin1String(v.first);
    }
    Query q(m_c, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                     .arg(QLatin1String(table), cols.join(QStringLiteral(", ")), params.join(QStringLiteral(", "))));
    q.bind(QStringLiteral("F_SYSID"), m_sysId);
    q.bind(QStringLiteral("F_TEMPID"), m_tempId);
    for (const auto &v : values)
        q.bind(QLatin1String(v.first), v.second);
    q.exec();
}

namespace {

using platform::u;

// Caption holds fixed text and field names the data the label shows. The element name is derived
// from seq, so seq 3 gives Label3.
void label(TemplateRows &t, int seq, const char *caption, const char *field, int left, int top, int width, int height,
           int size = 10, const char *style = "00", int hAlign = 0)
{
    // hAlign goes in as text, and F_VALIGN is fixed at "2" for every label written here.
    t.row("T_CTLLABEL", {{"F_SEQUENCE", seq}, {"F_NAMEEG", QStringLiteral("Label%1").arg(seq)},
                         {"F_CAPTION", u(caption)}, {"F_FIELD", u(field)}, {"F_PRINT", u("1")}, {"F_VISUAL", u("1")},
                         {"F_FONTNAME", u("宋体")}, {"F_FONTSIZE", size}, {"F_FONTSTYLE", u(style)},
                         {"F_HALIGN", QString::number(hAlign)}, {"F_VALIGN", u("2")}, {"F_LEFT", left},
                         {"F_TOP", top}, {"F_WIDTH", width}, {"F_HEIGHT", height}});
}

void edit(TemplateRows &t, int seq, const char *field, int left, int top, int width, int height, int size = 10)
{
    t.row("T_CTLEDIT", {{"F_SEQUENCE", seq}, {"F_NAMEEG", QStringLiteral("Edit%1").arg(seq)}, {"F_FIELD", u(field)},
                        {"F_PRINT", u("1")}, {"F_VISUAL", u("1")}, {"F_FONTNAME", u("宋体")}, {"F_FONTSIZE", size},
                        {"F_FONTSTYLE", u("00")}, {"F_HALIGN", u("0")}, {"F_VALIGN", u("2")}, {"F_LEFT", left},
                        {"F_TOP", top}, {"F_WIDTH", width}, {"F_HEIGHT", height}});
}

void line(TemplateRows &t, int seq, int left, int top, int length, int direction = 1)
{
    t.row("T_CTLLINE", {{"F_SEQUENCE", seq}, {"F_NAMEEG", QStringLiteral("Line%1").arg(seq)}, {"F_PRINT", u("1")},
                        {"F_VISUAL", u("1")}, {"F_LEFT", left}, {"F_TOP", top}, {"F_LENGTH", length},
                        {"F_DIRECTION", direction}});
}

// Always sequence 1 and name Grid1, so each template built here has a single grid. Master names
// the field that ties detail rows to the page's record; it is empty where there is none.
void grid(TemplateRows &t, const QString &sql, const char *master, int left, int top, int width, int height,
          int rowHeight, const char *fillAll = "0")
{
    t.row("T_CTLGRID", {{"F_SEQUENCE", 1}, {"F_NAMEEG", u("Grid1")}, {"F_SQL", sql}, {"F_MASTERFIELD", u(master)},
                        {"F_FIXROWS", 1}, {"F_VISUAL", u("1")}, {"F_LEFT", left}, {"F_TOP", top}, {"F_WIDTH", width},
                        {"F_HEIGHT", height}, {"F_FIXHEIGHT", rowHeight}, {"F_DETAILHEIGHT", rowHeight},
                        {"F_FONTNAME1", u("宋体")}, {"F_FONTSIZE1", 10}, {"F_FONTSTYLE1", u("10")},
                        {"F_FONTNAME2", u("宋体")}, {"F_FONTSIZE2", 10}, {"F_FONTSTYLE2", u("00")},
                        {"F_PRINTHEADER", u("1")}, {"F_PRINTDETAIL", u("1")}, {"F_PRINTVLINE", u("1")},
                        {"F_PRINTHLINE", u("1")}, {"F_FIXCOLOR", 15790320}, {"F_FILLALL", u(fillAll)}});
}

// Width 0 with visible "0" hides a column while keeping its field in the grid. dataName carries
// extra column text and is empty by default.
void column(TemplateRows &t, int id, const char *caption, const char *field, int width, int align = 0,
            int pageType = 3, int dataType = 0, const char *dataName = "", const char *visible = "1")
{
    t.row("T_CTLGRIDCOL", {{"F_SEQUENCE", 1}, {"F_COLID", id}, {"F_COLCAPTION", u(caption)}, {"F_COLFIELD", u(field)},
                           {"F_COLDATANAME", u(dataName)}, {"F_COLALIGN", align}, {"F_COLWIDTH", width},
                           {"F_COLPAGETYPE", pageType}, {"F_COLDATATYPE", dataType}, {"F_COLVISUAL", u(visible)},
                           {"F_COLPRINT", u("1")}, {"F_COLFIXED", u("0")}});
}

void bottleLabel(Connection &c)
{
    // Eight labels (2 x 4) on an A4 sheet; the calling code lends the rows.
    TemplateRows t(c, kBottleLabelTemplate);
    // The 2100 by 2970 sheet is split by F_MODELCOLCOUNT and F_MODELROWCOUNT into a 2 by 4 model,
    // one label per cell.
    t.header({{"F_TEMPTYPE", 1}, {"F_TEMPNAME", u("输液瓶签")}, {"F_NAMECN", u("输液瓶签")}, {"F_WIDTH", 2100},
              {"F_HEIGHT", 2970}, {"F_DATASRC", 1}, {"F_MODEL", 1}, {"F_MODELCOLCOUNT", 2}, {"F_MODELROWCOUNT", 4}});
    label(t, 1, "", "DY_3", 60, 40, 500, 60, 10, "10");
    label(t, 2, "", "CH0000", 600, 40, 200, 60, 12, "10");
    label(t, 3, "", "XM0000", 60, 110, 300, 60, 12, "10");
    label(t, 4, "", "DY_2", 600, 110, 300, 60);
    label(t, 5, "", "DY_1", 60, 180, 600, 60);
    line(t, 1, 60, 250, 900);
    // No SQL and no master field: the grid rows come from whatever the calling code supplies.
    grid(t, QString(), "", 60, 260, 900, 360, 60);
    column(t, 0, "药品", "YPMC00", 600);
    column(t, 1, "剂量", "YPGG00", 300, 1);
    label(t, 6, "用法：", "", 60, 640, 120, 50, 9);
    edit(t, 1, "YPYFMC", 180, 640, 400, 50, 9);
}

void infusionCardTemplate(Connection &c)
{
    // One page per in-hospital patient of the ward with drips that run
    // (checked or extracted); the drips' lines below, a rule across wherever
    // the order group changes.
    TemplateRows t(c, kInfusionCardTemplate);
    // The header's SQL picks one row per patient. Its :XT_BMBM is compared with DQBQ00 cast to
    // text, so the ward number arrives as a string. The T_SQLPARAMS row below declares that
    // parameter.
    t.header({{"F_TEMPTYPE", 1}, {"F_TEMPNAME", u("输液卡")}, {"F_NAMECN", u("输液卡")}, {"F_WIDTH", 1480},
              {"F_HEIGHT", 2100}, {"F_DATASRC", 0}, {"F_MODEL", 0},
              {"F_SQL", u("SELECT DISTINCT b.ZYID00, b.RYCWH0 AS CH0000, b.XM0000, b.ZYH000 FROM ZY_BRXXB0 b, BQ_YPYZ00 z "
                          "WHERE z.ZYID00 = b.ZYID00 AND CAST(b.DQBQ00 AS VARCHAR(12)) = :XT_BMBM "
                          "AND SUBSTR(b.BRZT00, 1, 1) = '2' AND z.YFID00 = '2' AND z.YZZT00 IN ('1', '2') "
                          "ORDER BY b.RYCWH0")}});
    t.row("T_SQLPARAMS", {{"F_SEQUENCE", 1}, {"F_PARAMID", 1}, {"F_PARAMNAME", u("XT_BMBM")}, {"F_EDITTYPE", 0},
                          {"F_VALUETYPE", 0}});
    label(t, 1, "输 液 卡", "", 0, 60, 1480, 100, 16, "10", 2);
    label(t, 2, "", "XT_BMMC", 80, 200, 500, 60);
    label(t, 3, "床号：", "", 600, 200, 150, 60);
    edit(t, 1, "CH0000", 750, 200, 200, 60);
    label(t, 4, "姓名：", "", 960, 200, 150, 60);
    edit(t, 2, "XM0000", 1110, 200, 300, 60);
    // Detail rows for the same ward and conditions, ordered by ZYID00 then YZID00 so the lines of
    // one order sit together. Master field ZYID00 matches them to the page's patient. JL0000 joins
    // MCSL00 with the unit, using an empty unit when JLDW00 is null.
    grid(t,
         u("SELECT z.ZYID00, z.YZID00, m.YPMC00, m.MCSL00 || COALESCE(m.JLDW00, '') AS JL0000, z.YPYFMC, z.PCMC00 "
           "FROM BQ_YPYZ00 z, BQ_YPYZMX m WHERE m.YZID00 = z.YZID00 AND CAST(z.BQH000 AS VARCHAR(12)) = :XT_BMBM "
           "AND z.YFID00 = '2' AND z.YZZT00 IN ('1', '2') ORDER BY z.ZYID00, z.YZID00"),
         "ZYID00", 80, 300, 1320, 1600, 70);
    column(t, 0, "药品名称", "YPMC00", 620);
    column(t, 1, "剂量", "JL0000", 240, 1);
    column(t, 2, "用法", "YPYFMC", 240);
    column(t, 3, "频次", "PCMC00", 220);
    // Hidden zero-width column over YZID00. By the function's own description, the rule is drawn
    // where this value changes between rows.
    column(t, 4, "打印横线", "YZID00", 0, 0, 3, 0, "", "0");
    label(t, 5, "", "XT_PAGE", 0, 1960, 1480, 60, 9, "00", 2);
}

void patientList(Connection &c)
{
    // The ward's in-hospital patients (not those who left or wait to be
    // taken in) admitted up to a date the user chooses, with a
    // count per page and for the whole list.
    TemplateRows t(c, kPatientListTemplate);
    // F_TEMPTYPE 2 files this template under the second type added in fillDemoTemplates; the other
    // two templates use type 1.
    t.header({{"F_TEMPTYPE", 2}, {"F_TEMPNAME", u("在院病人一览表")}, {"F_NAMECN", u("在院病人一览表")},
              {"F_WIDTH", 2100}, {"F_HEIGHT", 2970}, {"F_DATASRC", 0}, {"F_MODEL", 0}, {"F_MENUSHOW", 1}});
    // Declared first with edit type 4, so the user is asked for the admission date; XT_BMBM is
    // declared second.
    t.row("T_SQLPARAMS", {{"F_SEQUENCE", 1}, {"F_PARAMID", 1}, {"F_PARAMNAME", u("入院日期")}, {"F_EDITTYPE", 4},
                          {"F_VALUETYPE", 0}});
    t.row("T_SQLPARAMS", {{"F_SEQUENCE", 2}, {"F_PARAMID", 2}, {"F_PARAMNAME", u("XT_BMBM")}, {"F_EDITTYPE", 0},
                          {"F_VALUETYPE", 0}});
    label(t, 1, "在院病人一览表", "", 0, 100, 2100, 120, 18, "10", 2);
    label(t, 2, "", "XT_BMMC", 150, 260, 600, 60);
    label(t, 3, "", "CS_入院日期", 800, 260, 600, 60);
    label(t, 4, "", "XT_PAGE", 1500, 260, 450, 60, 10, "00", 1);
    // RYRQ00 <= :入院日期 compares the stored text. The select shows an eight-character RYRQ00 as its
    // first four, next two and last two characters joined by dots. The trailing "1" sets
    // F_FILLALL.
    grid(t,
         u("SELECT RYCWH0 AS CH0000, XM0000, XB0000, ZYH000, "
           "SUBSTR(RYRQ00, 1, 4) || '.' || SUBSTR(RYRQ00, 5, 2) || '.' || SUBSTR(RYRQ00, 7, 2) AS RYRQ00 FROM ZY_BRXXB0 "
           "WHERE CAST(DQBQ00 AS VARCHAR(12)) = :XT_BMBM AND SUBSTR(BRZT00, 1, 1) = '2' AND RYRQ00 <= :入院日期 "
           "ORDER BY RYCWH0"),
         "", 150, 340, 1800, 2450, 70, "1");
    // The dataName "小计|合计" on the bed column carries what the function's comment calls the count
    // per page and for the whole list.
    column(t, 0, "床号", "CH0000", 250, 2, 2, 1, "小计|合计");
    column(t, 1, "病人|姓名", "XM0000", 400, 0, 2, 1);
    column(t, 2, "病人|性别", "XB0000", 200, 2);
    column(t, 3, "住院号", "ZYH000", 450);
    column(t, 4, "入院日期", "RYRQ00", 500, 2);
}

} // namespace

void fillDemoTemplates(Connection &c)
{
    // System '9' matches the default sysId that TemplateRows writes on every row.
    Query type(c, QStringLiteral("INSERT INTO T_TEMPTYPE (F_SYSID, F_TYPEID, F_TYPENAME) VALUES ('9', :id, :name)"));
    for (const auto &[id, name] : {std::pair{1, "护理单"}, std::pair{2, "病人一览"}}) {
        type.bind(QStringLiteral("id"), id);
        type.bind(QStringLiteral("name"), u(name));
        type.exec();
    }
    bottleLabel(c);
    infusionCardTemplate(c);
    patientList(c);
    // Menu entries of the report-template menu, granted to every group.
    const struct {
        int id;
        const char *name;
    } modules[] = {{kInfusionCardTemplate, "输液卡"}, {kPatientListTemplate, "在院病人一览表"}};
    // Only the infusion card and the patient list get a menu entry; the bottle label gets none.
    for (const auto &m : modules) {
        // The module code is "9$" plus the template id, for example "9$101", and is used as both
        // MKDM00 and MKNBMC.
        const QString code = QStringLiteral("9$%1").arg(m.id);
        execSql(c, QStringLiteral("INSERT INTO XT_XTMK00 (XTDM00, MKDM00, MKNBMC, MKWBMC, BZ0000) "
                                  "VALUES ('9', :c, :c, :n, '1')"),
                {{QStringLiteral("c"), code}, {QStringLiteral("n"), u(m.name)}});
        // Group ids are read in full before any grant is inserted. The read runs again for each
        // module, and every group then present gets one XT_ZBQX00 row for that module.
        Query groups(c, QStringLiteral("SELECT ZBDM00 FROM XT_XTZB00"));
        groups.exec();
        QStringList ids;
        while (groups.next())
            ids << groups.value(0).toString();
        for (const QString &g : std::as_const(ids))
            execSql(c, QStringLiteral("INSERT INTO XT_ZBQX00 (XTDM00, ZBDM00, MKDM00) VALUES ('9', :g, :c)"),
                    {{QStringLiteral("g"), g}, {QStringLiteral("c"), code}});
    }
}

} // namespace db::demo
