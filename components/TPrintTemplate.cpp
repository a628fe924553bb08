/*
 * Loads a print template from its database tables into lists of labels, lines, data fields, dates
 * and grids, opens the template's main and detail SQL, and answers the text of each element when
 * it is drawn. LoadTemplateById gets the report connection, and OpenTemplateTables reads every
 * template table into the m_t models. LoadTemplateData then builds the header and parameters, may
 * show the parameter dialog, fills system values, opens the main data set and calls the element
 * loaders, with LoadGrids last because it opens the detail query. The Get*Value methods try a
 * system value (XT_, CS_, DY_) first and then the main or detail data. ExactDecimalSum keeps
 * column sums as scaled 128-bit integers, and renamePlaceholders rewrites named placeholders
 * before binding.
 */
#include "components/TPrintTemplate.h"

#include "app/Globals.h"
#include "app/TfrmDB.h"
#include "components/TFrm_Tpl_ParamValue.h"
#include "components/TplExpression.h"
#include "database/Query.h"

#include <QRegularExpression>
#include <cmath>

namespace ward {

// Splits the text into sign, whole digits and fraction digits, then aligns scales before adding.
// Example: the sum holds 150 (units 150, scale 0) and "0.25" arrives. The fraction "25" gives
// scale 2 and units 25, the sum is raised to 15000 at scale 2, and the result 15025 reads
// "150.25".
void ExactDecimalSum::add(const QString &text)
{
    QString t = text.trimmed();
    // Accepts an optional sign with digits and an optional point and fraction, or a point followed
    // by digits: "5." and ".5" pass. An empty text, "1,000" or exponent forms fail and go through
    // the double below.
    static const QRegularExpression plain(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
    if (!plain.match(t).hasMatch()) {
        // "1.5E2" and the like: through a double, to twelve decimals.
        bool ok = false;
        const double v = t.toDouble(&ok);
        // An unreadable text, an infinity or a NaN adds nothing.
        if (!ok || !std::isfinite(v))
            return;
        // Fixed notation always gives plain digits: "1.5E2" becomes "150.000000000000", and the
        // zeros are chopped below.
        t = QString::number(v, 'f', 12);
    }
    const bool negative = t.startsWith(QLatin1Char('-'));
    if (negative || t.startsWith(QLatin1Char('+')))
        t.remove(0, 1);
    const int point = t.indexOf(QLatin1Char('.'));
    QString whole = point < 0 ? t : t.left(point);
    QString fraction = point < 0 ? QString() : t.mid(point + 1);
    // Chopping keeps the scale minimal, so "2.50" counts at scale 1 and "3.000" at scale 0.
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    // Far beyond any amount or quantity a template sums.
    if (whole.size() > 18 || fraction.size() > 12)
        return;
    // At most 18 + 12 = 30 digits, so one addend stays below 10^30, well inside the signed 128-bit
    // range of about 1.7 × 10^38.
    __int128 units = 0;
    for (const QChar c : whole + fraction)
        units = units * 10 + (c.unicode() - '0');
    int scale = int(fraction.size());
    // The stored scale only grows. The lower-scale side is multiplied by 10 per missing digit, so
    // both share one scale when added.
    while (m_scale < scale) {
        m_units *= 10;
        ++m_scale;
    }
    while (scale < m_scale) {
        units *= 10;
        ++scale;
    }
    m_units += negative ? -units : units;
}

// Writes the magnitude's digits, then inserts the point m_scale digits from the right. Example:
// units -5 at scale 1 gives "5", padded to "05", split into "0" and "5", and returned as "-0.5".
QString ExactDecimalSum::text() const
{
    __int128 v = m_units < 0 ? -m_units : m_units;
    QString digits;
    // A do-while so that a zero sum still yields the digit "0".
    do {
        digits.prepend(QLatin1Char(char('0' + int(v % 10))));
        v /= 10;
    } while (v > 0);
    // Using <= leaves at least one whole digit in front of the fraction.
    while (digits.size() <= m_scale)
        digits.prepend(QLatin1Char('0'));
    QString whole = digits.left(digits.size() - m_scale);
    QString fraction = digits.mid(digits.size() - m_scale);
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    const QString out = fraction.isEmpty() ? whole : whole + QLatin1Char('.') + fraction;
    // A zero sum is never negative, so no "-0" can appear.
    return m_units < 0 ? QLatin1Char('-') + out : out;
}

namespace {

// Removes only trailing whitespace; leading spaces in a value are kept.
QString rtrim(const QString &s)
{
    int n = int(s.size());
    while (n > 0 && s.at(n - 1).isSpace())
        --n;
    return s.left(n);
}

// A cell of a template table: the row's value of `field`.
struct TableRow {
    // A reference to the table, so a TableRow is only used as a short-lived view while its table
    // lives.
    const TQueryTableModel &t;
    int row;
    QVariant v(const char *field) const { return t.value(row, QLatin1String(field)); }
    QString s(const char *field) const { return gridText(v(field)); }
    // The cell's text is parsed with default 0 and rounded to nearest, so a cell holding 12.6
    // gives 13.
    int i(const char *field) const { return int(std::lround(StrToFloatDefault(s(field), 0))); }
    bool flag(const char *field) const { return tplFlag(v(field)); }
};

// Takes the column names as arguments because grids keep two fonts under numbered column names.
TplFont fontOf(const TableRow &r, const char *name, const char *size, const char *style, const char *color)
{
    TplFont f;
    f.name = r.s(name).trimmed();
    f.size = r.i(size);
    FontStyleFromText(r.s(style), f.bold, f.italic);
    f.color = r.i(color);
    return f;
}

// The placeholders of an SQL text: ":" and a name outside quoted texts and
// comments, not part of a "::" cast. Each is renamed :P1, :P2... in order of
// first appearance, since the drivers read only ASCII names while template
// parameters are often named in Chinese.
struct Placeholders {
    QString sql;       // the text with the placeholders renamed
    QStringList names; // names[i] became :P<i+1>
};

// One pass over the text. `copied` marks where unrewritten text begins, and each placeholder
// copies the slice before it plus its new name. Example: "A = :WARD AND B = :ID OR C = :ward"
// becomes ":P1", ":P2", ":P1" with names [WARD, ID], because repeats match case-insensitively.
Placeholders renamePlaceholders(const QString &sql)
{
    Placeholders out;
    const int n = int(sql.size());
    auto isNameChar = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); };
    int copied = 0;
    for (int i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const int end = sql.indexOf(c, i + 1);
            // Jumps to the closing quote; an unclosed quote ends the scan, and the rest is copied
            // unchanged below.
            i = end < 0 ? n : end;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            const int end = sql.indexOf(QLatin1Char('\n'), i);
            i = end < 0 ? n : end;
        } else if (c == QLatin1Char(':') && i + 1 < n && isNameChar(sql.at(i + 1))
                   && (i == 0 || sql.at(i - 1) != QLatin1Char(':'))) {
            int j = i + 1;
            while (j < n && isNameChar(sql.at(j)))
                ++j;
            const QString name = sql.mid(i + 1, j - i - 1);
            int index = -1;
            for (int k = 0; k < out.names.size(); ++k)
                if (out.names.at(k).compare(name, Qt::CaseInsensitive) == 0)
                    index = k;
            if (index < 0) {
                out.names << name;
                index = int(out.names.size()) - 1;
            }
            out.sql += sql.mid(copied, i - copied) + QStringLiteral(":P%1").arg(index + 1);
            copied = j;
            // Set to j - 1 because the loop's ++i then resumes right after the name.
            i = j - 1;
        }
    }
    // Copies whatever follows the last placeholder, or the whole text when there was none.
    out.sql += sql.mid(copied);
    return out;
}

} // namespace

void FontStyleFromText(const QString &style, bool &bold, bool &italic)
{
    // Example: "10" is bold only, "01" italic only, and an empty text neither.
    bold = style.size() > 0 && style.at(0) == QLatin1Char('1');
    italic = style.size() > 1 && style.at(1) == QLatin1Char('1');
}

bool tplFlag(const QVariant &v) { return gridText(v) == QLatin1String("1"); }

QVariant TSqlParam::bindValue() const
{
    // Example for value type 1: " 12 " binds as the integer 12, "12.5" as a double, and "abc" as
    // the text. A whole number of magnitude 10^15 or more stays a double. Other value types always
    // bind the untrimmed text.
    if (valueType == 1) {
        bool ok = false;
        const double d = sqlValue.trimmed().toDouble(&ok);
        if (ok) {
            if (d == std::floor(d) && std::abs(d) < 1e15)
                return qlonglong(d);
            return d;
        }
    }
    return sqlValue;
}

bool TxxGridCol::hasPageSummary() const
{
    // A count or sum data type makes a summary even without a name: pageType 2 with dataType 1
    // gives both page and total summaries.
    return (pageType == 0 || pageType == 2) && (!sumName[0].isEmpty() || dataType == 1 || dataType == 2);
}

bool TxxGridCol::hasTotalSummary() const
{
    return (pageType == 1 || pageType == 2) && (!sumName[1].isEmpty() || dataType == 1 || dataType == 2);
}

int TxxGrid::headLevels() const
{
    // Starts at 1, so a grid with no columns or no heads still has one head level.
    int levels = 1;
    for (const TxxGridCol &c : columns)
        levels = std::max(levels, int(c.heads.size()));
    return levels;
}

bool IsSystemParamName(const QString &name)
{
    // Example: "XT_" alone is too short and gives false, while "xt_day" gives true because the
    // prefix is upper-cased first.
    if (name.size() < 4)
        return false;
    const QString head = name.left(3).toUpper();
    return head == QLatin1String("XT_") || head == QLatin1String("CS_") || head == QLatin1String("DY_");
}

db::Connection &templateConnection()
{
    TfrmDB *module = frmDB();
    if (!module)
        throw db::DbError(QStringLiteral("数据库未连接"));
    // The connection is opened only when it is not already open.
    if (!module->DBReport().isOpen() && !module->OpenReportConnection())
        throw db::DbError(QStringLiteral("无法打开报表连接"));
    return module->DBReport();
}

TPrintTemplate::TPrintTemplate() = default;

TPrintTemplate::~TPrintTemplate() = default;

void TPrintTemplate::ClearElements()
{
    // Clears only the element lists; header fields, parameters and data sets stay as they were.
    Labels.clear();
    Lines.clear();
    Edits.clear();
    Dates.clear();
    Grids.clear();
}

bool TPrintTemplate::LoadTemplate(const QVariantList &args, const QString &sysId, int tempId)
{
    // Stored first because OpenTemplateTables binds SysId in every query.
    Arguments = args;
    SysId = sysId;
    return LoadTemplateById(tempId);
}

bool TPrintTemplate::LoadTemplateById(int tempId)
{
    TempId = tempId;
    ClearElements();
    // Cleared up front so that a cancelled dialog returns false with an empty error.
    m_lastError.clear();
    db::Connection *c = nullptr;
    try {
        c = &templateConnection();
    } catch (const db::DbError &e) {
        m_lastError = e.text();
        return false;
    }
    // Short-circuit: the template data is built only when every table was read.
    const bool ok = OpenTemplateTables(*c) && LoadTemplateData();
    // Report reads leave no transaction behind on their connection.
    try {
        // Runs whether loading succeeded or not; a failing rollback is swallowed so it cannot
        // change the result or the error.
        c->rollback();
    } catch (const db::DbError &) {
    }
    return ok;
}

bool TPrintTemplate::OpenTemplateTables(db::Connection &c)
{
    // A generic lambda, so it loads both the table models and the SqlList data set. Every query
    // binds SYSID and TEMPID.
    auto read = [&](auto &into, const QString &sql) {
        db::Query q(c);
        q.prepare(sql);
        q.bind(QStringLiteral("SYSID"), SysId);
        q.bind(QStringLiteral("TEMPID"), TempId);
        q.exec();
        into.load(q);
    };
    auto ordered = [](const char *table) {
        return QStringLiteral("SELECT * FROM %1 WHERE F_SYSID = :SYSID AND F_TEMPID = :TEMPID ORDER BY F_SEQUENCE")
            .arg(QLatin1String(table));
    };
    try {
        read(m_tHeader, QStringLiteral("SELECT * FROM T_CTLTEMP WHERE F_SYSID = :SYSID AND F_TEMPID = :TEMPID"));
        // Stops before the element tables are read.
        if (m_tHeader.rowCount() == 0) {
            // A template that does not exist must not print empty pages.
            m_lastError = QStringLiteral("打印模板%1不存在！").arg(TempId);
            return false;
        }
        read(m_tLabel, ordered("T_CTLLABEL"));
        read(m_tEdit, ordered("T_CTLEDIT"));
        read(m_tDate, ordered("T_CTLDATE"));
        read(m_tLine, ordered("T_CTLLINE"));
        read(m_tGridCol, ordered("T_CTLGRIDCOL"));
        read(m_tGrid, ordered("T_CTLGRID"));

        m_hasPageSummaryColumn = false;
        // Stops at the first column of page type 2, or of page type 0 with a data name. Only these
        // columns take a row from each page here.
        for (int r = 0; r < m_tGridCol.rowCount() && !m_hasPageSummaryColumn; ++r) {
            const TableRow row{m_tGridCol, r};
            const QString type = row.s("F_COLPAGETYPE").trimmed();
            m_hasPageSummaryColumn = type == QLatin1String("2")
                                     || (type == QLatin1String("0") && !row.s("F_COLDATANAME").isEmpty());
        }
        // Example: a grid 600 high with 2 fixed rows of 50 and detail rows of 40 gives floor(500 /
        // 40) = 12 rows, or 11 when a page summary row is needed. A detail height of 0 or less
        // keeps 20.
        RowsPerPage = 20;
        if (m_tGrid.rowCount() > 0) {
            const TableRow g{m_tGrid, 0};
            const int detail = g.i("F_DETAILHEIGHT");
            if (detail > 0)
                RowsPerPage = int(std::floor(double(g.i("F_HEIGHT") - g.i("F_FIXROWS") * g.i("F_FIXHEIGHT")) / detail));
        }
        if (m_hasPageSummaryColumn)
            --RowsPerPage;

        // One row per parameter name: the one with the smallest sequence and id.
        read(m_tParams, QStringLiteral(
                            "SELECT A.* FROM T_SQLPARAMS A, (SELECT F_PARAMNAME, MIN(F_SEQUENCE) AS F_SEQUENCE, "
                            "MIN(F_PARAMID) AS F_PARAMID FROM T_SQLPARAMS WHERE F_SYSID = :SYSID AND F_TEMPID = :TEMPID "
                            "GROUP BY F_PARAMNAME) B WHERE A.F_SYSID = :SYSID AND A.F_TEMPID = :TEMPID "
                            "AND A.F_SEQUENCE = B.F_SEQUENCE AND A.F_PARAMID = B.F_PARAMID "
                            "AND A.F_PARAMNAME = B.F_PARAMNAME ORDER BY A.F_SEQUENCE, A.F_PARAMID"));
        read(SqlList, ordered("T_SQLLIST"));
    } catch (const db::DbError &e) {
        m_lastError = e.text();
        return false;
    }
    return true;
}

void TPrintTemplate::LoadHeader()
{
    // Row 0 exists because OpenTemplateTables returned false on an empty header table.
    const TableRow h{m_tHeader, 0};
    Pack = h.i("F_PACK");
    MainSql = h.s("F_SQL");
    Name = h.s("F_NAMECN").trimmed();
    Width = h.i("F_WIDTH");
    Height = h.i("F_HEIGHT");
    Color = h.i("F_COLOR");
    BorderColor = h.i("F_BORDERCOLOR");
    Orientation = h.i("F_ORIENTATION");
    DataSrc = h.i("F_DATASRC");
    Model = h.i("F_MODEL");
    ModelDirect = h.i("F_MODELDIRECT");
    ModelColCount = h.i("F_MODELCOLCOUNT");
    ModelRowCount = h.i("F_MODELROWCOUNT");
    MenuShow = h.i("F_MENUSHOW");
}

// Each renamed placeholder is looked up case-insensitively in `params`, and the first match wins.
// A name with no parameter throws before the query runs. Example: ":WARD" is bound under ":P1" to
// the bindValue of the parameter named "ward". Connection failures throw as well.
void TPrintTemplate::OpenTemplateSql(TplDataSet &into, const QString &sql, const QList<TSqlParamList> &params)
{
    const Placeholders renamed = renamePlaceholders(sql);
    db::Query q(templateConnection());
    q.prepare(renamed.sql);
    for (int i = 0; i < renamed.names.size(); ++i) {
        const QString &name = renamed.names.at(i);
        const TSqlParam *found = nullptr;
        for (const TSqlParamList &p : params) {
            if (p.param.name.compare(name, Qt::CaseInsensitive) == 0) {
                found = &p.param;
                break;
            }
        }
        if (!found)
            throw db::DbError(QStringLiteral("ORA-01008: 并非所有变量都已绑定 (:%1)").arg(name));
        q.bind(QStringLiteral(":P%1").arg(i + 1), found->bindValue());
    }
    q.exec();
    into.load(q);
}

bool TPrintTemplate::LoadTemplateData()
{
    // The header comes first because DataSrc decides whether parameters are read and SQL is
    // opened.
    LoadHeader();
    Params.clear();
    AlternativeSql.clear();
    // Any DataSrc other than 0 leaves Params empty, and neither the main nor the detail SQL is
    // opened.
    if (DataSrc == 0) {
        for (int r = 0; r < m_tParams.rowCount(); ++r) {
            const TableRow p{m_tParams, r};
            TSqlParamList item;
            item.sequence = p.i("F_SEQUENCE");
            item.paramId = p.i("F_PARAMID");
            item.param.name = p.s("F_PARAMNAME").trimmed();
            item.param.editType = p.i("F_EDITTYPE");
            item.param.valueType = p.i("F_VALUETYPE");
            item.param.comboStr = p.s("F_COMBOSTR");
            Params.append(item);
        }
    }
    bool ask = false;
    for (const TSqlParamList &p : std::as_const(Params))
        ask = ask || !p.param.name.startsWith(QLatin1String("XT"), Qt::CaseInsensitive);
    if (ask && !InputTemplateParams(Name, Params, AlternativeSql, SqlList))
        return false; // cancelled: no message
    // Runs after the dialog, so a system parameter's SQL value always comes from GetTemplateValue,
    // whatever the dialog held.
    for (TSqlParamList &p : Params)
        if (IsSystemParamName(p.param.name))
            p.param.sqlValue = GetTemplateValue(p.param.name);

    if (DataSrc == 0 && !MainSql.trimmed().isEmpty()) {
        if (!MainDataSet)
            MainDataSet = std::make_shared<TplDataSet>();
        // A data set a caller has lent and already opened is used as it is, without querying
        // again.
        if (!MainDataSet->isOpen()) {
            try {
                OpenTemplateSql(*MainDataSet, MainSql, Params);
            } catch (const db::DbError &e) {
                m_lastError = QStringLiteral("无效的SQL语句：") + MainSql + QLatin1Char('\n') + e.text();
                return false;
            }
        }
    }
    LoadLabels();
    LoadLines();
    LoadEdits();
    LoadDates();
    return LoadGrids();
}

namespace {

// The columns that labels, data fields and dates share.
template <class Element>
void readPlacedText(const TableRow &r, Element &x)
{
    // Element names get the suffix "Design" appended to the table's name.
    x.name = r.s("F_NAMEEG") + QStringLiteral("Design");
    x.field = r.s("F_FIELD").trimmed();
    x.print = r.flag("F_PRINT");
    x.font = fontOf(r, "F_FONTNAME", "F_FONTSIZE", "F_FONTSTYLE", "F_FONTCOLOR");
    x.left = r.i("F_LEFT");
    x.top = r.i("F_TOP");
    x.height = r.i("F_HEIGHT");
    x.width = r.i("F_WIDTH");
    x.visible = r.flag("F_VISUAL");
}

// A label's or data field's alignment and spreading.
void readTextLayout(const TableRow &r, TxxLabel &x)
{
    x.hAlign = r.i("F_HALIGN");
    x.vAlign = r.i("F_VALIGN");
    x.disperse = r.flag("F_DISPERSE");
}

} // namespace

void TPrintTemplate::LoadLabels()
{
    // Elements keep the F_SEQUENCE order of the query; lines, data fields and dates load the same
    // way.
    for (int r = 0; r < m_tLabel.rowCount(); ++r) {
        const TableRow l{m_tLabel, r};
        TxxLabel x;
        readPlacedText(l, x);
        readTextLayout(l, x);
        x.caption = l.s("F_CAPTION");
        x.mulLine = l.flag("F_MULLINE");
        Labels.append(x);
    }
}

void TPrintTemplate::LoadLines()
{
    for (int r = 0; r < m_tLine.rowCount(); ++r) {
        const TableRow l{m_tLine, r};
        TxxLine x;
        x.name = l.s("F_NAMEEG") + QStringLiteral("Design");
        x.color = l.i("F_COLOR");
        x.print = l.flag("F_PRINT");
        x.left = l.i("F_LEFT");
        x.top = l.i("F_TOP");
        x.length = l.i("F_LENGTH");
        x.direction = l.i("F_DIRECTION");
        x.thickness = l.i("F_THICKNESS");
        x.visible = l.flag("F_VISUAL");
        Lines.append(x);
    }
}

void TPrintTemplate::LoadEdits()
{
    for (int r = 0; r < m_tEdit.rowCount(); ++r) {
        const TableRow l{m_tEdit, r};
        TxxEdit x;
        readPlacedText(l, x);
        readTextLayout(l, x);
        x.sequence = l.i("F_SEQUENCE");
        Edits.append(x);
    }
}

void TPrintTemplate::LoadDates()
{
    for (int r = 0; r < m_tDate.rowCount(); ++r) {
        const TableRow l{m_tDate, r};
        TxxDate x;
        readPlacedText(l, x);
        x.sequence = l.i("F_SEQUENCE");
        Dates.append(x);
    }
}

bool TPrintTemplate::LoadGrids()
{
    for (int r = 0; r < m_tGrid.rowCount(); ++r) {
        const TableRow g{m_tGrid, r};
        TxxGrid grid;
        grid.name = g.s("F_NAMEEG");
        grid.sequence = g.i("F_SEQUENCE");
        // An alternative SQL chosen in the dialog replaces the SQL of every grid.
        grid.sql = AlternativeSql.isEmpty() ? g.s("F_SQL") : AlternativeSql;
        grid.masterField = g.s("F_MASTERFIELD").trimmed();
        grid.pack = g.i("F_PACK");
        grid.fixRows = g.i("F_FIXROWS");
        grid.rows = g.i("F_ROWS");
        grid.fixColor = g.i("F_FIXCOLOR");
        grid.detailColor = g.i("F_DETAILCOLOR");
        grid.lineColor = g.i("F_LINECOLOR");
        grid.visible = g.flag("F_VISUAL");
        grid.left = g.i("F_LEFT");
        grid.top = g.i("F_TOP");
        grid.width = g.i("F_WIDTH");
        grid.height = g.i("F_HEIGHT");
        grid.fixHeight = g.i("F_FIXHEIGHT");
        grid.detailHeight = g.i("F_DETAILHEIGHT");
        grid.headFont = fontOf(g, "F_FONTNAME1", "F_FONTSIZE1", "F_FONTSTYLE1", "F_FONTCOLOR1");
        grid.detailFont = fontOf(g, "F_FONTNAME2", "F_FONTSIZE2", "F_FONTSTYLE2", "F_FONTCOLOR2");
        grid.printHeader = g.flag("F_PRINTHEADER");
        grid.printDetail = g.flag("F_PRINTDETAIL");
        grid.printColor = g.flag("F_PRINTCOLOR");
        grid.printVLine = g.flag("F_PRINTVLINE");
        grid.printHLine = g.flag("F_PRINTHLINE");
        grid.interval = g.i("F_INTERVAL");
        // Example: border style 2 gives a border width of 6.
        grid.borderWidth = g.i("F_BORDERSTYLE") * 3;
        grid.borderColor = g.i("F_BORDERCOLOR");
        grid.fillAll = g.flag("F_FILLALL");

        QList<int> colRows;
        // A column belongs to the grid whose sequence equals the column's F_SEQUENCE.
        for (int c = 0; c < m_tGridCol.rowCount(); ++c)
            if (TableRow{m_tGridCol, c}.i("F_SEQUENCE") == grid.sequence)
                colRows << c;
        // One slot per matching row; each row fills the slot at its F_COLID. Slots no row fills
        // stay default, with `placed` false.
        grid.columns.resize(colRows.size());
        for (const int c : std::as_const(colRows)) {
            const TableRow col{m_tGridCol, c};
            const int id = col.i("F_COLID");
            if (id < 0 || id >= grid.columns.size())
                continue; // a column outside its grid is not placed
            TxxGridCol &x = grid.columns[id];
            x.placed = true;
            QString caption = col.s("F_COLCAPTION");
            // One head per '|'-separated level of the caption, taken in order.
            const int levels = CountSeparatedParts(caption, QLatin1Char('|'));
            for (int k = 0; k < levels; ++k)
                x.heads.append({SplitFirst(caption, QStringLiteral("|")), false});
            x.field = col.s("F_COLFIELD").trimmed();
            x.align = col.i("F_COLALIGN");
            x.pageType = col.i("F_COLPAGETYPE");
            x.dataType = col.i("F_COLDATATYPE");
            QString dataName = col.s("F_COLDATANAME").trimmed();
            // Without '|' one name serves both summaries; otherwise the first part names the page
            // summary and the next the total.
            if (!dataName.contains(QLatin1Char('|'))) {
                x.sumName[0] = x.sumName[1] = dataName;
            } else {
                x.sumName[0] = SplitFirst(dataName, QStringLiteral("|"));
                x.sumName[1] = SplitFirst(dataName, QStringLiteral("|"));
            }
            x.width = col.i("F_COLWIDTH");
            x.visible = col.flag("F_COLVISUAL");
            x.print = col.flag("F_COLPRINT");
            x.fixed = col.flag("F_COLFIXED");
        }
        for (const TxxGridCol &x : std::as_const(grid.columns)) {
            grid.hasPageSummary = grid.hasPageSummary || x.hasPageSummary();
            grid.hasTotalSummary = grid.hasTotalSummary || x.hasTotalSummary();
        }
        // A grid gets one page summary row when any of its columns has a page summary.
        grid.pageSummaryRows = grid.hasPageSummary ? 1 : 0;
        PadGridHeads(grid);

        // DetailQuery is shared. Only the first grid with SQL opens it, and later grids, or a data
        // set lent already open, are not queried again.
        if (DataSrc == 0) {
            grid.params = Params;
            if (!grid.sql.trimmed().isEmpty()) {
                if (!DetailQuery)
                    DetailQuery = std::make_shared<TplDataSet>();
                if (!DetailQuery->isOpen()) {
                    try {
                        OpenTemplateSql(*DetailQuery, grid.sql, grid.params);
                    } catch (const db::DbError &e) {
                        m_lastError = QStringLiteral("无效的SQL语句：") + grid.sql + QLatin1Char('\n') + e.text();
                        return false;
                    }
                }
            }
        }
        Grids.append(grid);
    }
    return true;
}

// Gives every column headLevels() heads. A column with none gets a blank head, and a shorter one
// repeats its last head. Example: with 2 levels, ["Amount"] becomes ["Amount", "Amount"].
void TPrintTemplate::PadGridHeads(TxxGrid &grid)
{
    const int levels = grid.headLevels();
    for (TxxGridCol &c : grid.columns) {
        if (c.heads.isEmpty())
            c.heads.append({QString(), false});
        while (c.heads.size() < levels)
            c.heads.append({c.heads.last().text, false});
    }
}

QDateTime TPrintTemplate::now() const { return FixedNow.isValid() ? FixedNow : QDateTime::currentDateTime(); }

// Returns empty for any name that is no system name, so callers fall back to data or captions. XT_
// names come from the clock and the session globals. CS_ names give the display value of the
// parameter named by the rest. DY_ names give the numbered print value.
QString TPrintTemplate::GetTemplateValue(const QString &name)
{
    if (name.size() <= 3 || !IsSystemParamName(name))
        return {};
    const QString head = name.left(3).toUpper();
    const QString rest = name.mid(3).toUpper();
    if (head == QLatin1String("XT_")) {
        const QDateTime t = now();
        const QString day = t.toString(QStringLiteral("yyyy年MM月dd日"));
        if (rest == QLatin1String("DAY"))
            return day;
        if (rest == QLatin1String("DATE"))
            return t.toString(QStringLiteral("yyyy.MM.dd"));
        if (rest == QLatin1String("TIME"))
            return t.toString(QStringLiteral("HH:mm:ss"));
        if (rest == QLatin1String("NOW"))
            return day + QLatin1Char(' ') + t.toString(QStringLiteral("HH:mm:ss"));
        if (rest == QLatin1String("YGMC") || rest == QLatin1String("YGXM"))
            return CurrentUserName;
        if (rest == QLatin1String("BMMC"))
            return CurrentWardName;
        if (rest == QLatin1String("BMBM"))
            return CurrentWardId.trimmed();
        if (rest == QLatin1String("HOSNAME"))
            return HospitalShortName;
        // Each call advances the counter, so evaluating XT_PAGE twice on one page counts two
        // pages.
        if (rest == QLatin1String("PAGE"))
            return QStringLiteral("第%1页").arg(++PageCounter);
        if (rest == QLatin1String("TOTALPAGE")) {
            if (!DetailQuery || !DetailQuery->isOpen() || RowsPerPage < 1)
                return {};
            // A ceiling division: 45 detail rows at 11 per page gives (45 + 10) / 11 = 5 pages.
            const int pages = (DetailQuery->recordCount() + RowsPerPage - 1) / RowsPerPage;
            return QStringLiteral("共%1页").arg(pages);
        }
        return {};
    }
    if (head == QLatin1String("CS_")) {
        for (const TSqlParamList &p : std::as_const(Params))
            if (p.param.name.toUpper() == rest)
                return p.param.displayValue;
        return {};
    }
    // Reached only for DY_: "DY_2" gives print value 2; a non-numeric rest reads as 0 and gives
    // empty.
    return GetPrintValue(rest.trimmed().toInt());
}

QString TPrintTemplate::GetPrintValue(int n) const
{
    // 1-based: n = 1 is the first print value, and any n outside 1..size gives empty.
    if (n < 1 || PrintValues.size() < n)
        return {};
    return rtrim(PrintValues.at(n - 1));
}

QString TPrintTemplate::EvalFieldExpr(const TplDataSet *query, const QString &expr) const
{
    // Terms of an operator expression resolve to field texts of `query`, and a term that is no
    // field resolves to nullopt.
    if (isOperatorExpr(expr)) {
        return evalTemplateExpr(
            expr,
            [query](const QString &term) -> std::optional<QString> {
                if (query && query->hasField(term))
                    return query->text(term);
                return std::nullopt;
            },
            ExprRounding::DivisionOnly);
    }
    if (query && query->hasField(expr))
        return rtrim(query->text(expr));
    // Neither an expression nor a field: the text is taken as a print value number, and a
    // non-number reads as 0 and gives empty.
    return GetPrintValue(expr.trimmed().toInt());
}

QString TPrintTemplate::GetEditValue(const TxxEdit &edit)
{
    if (edit.field.isEmpty())
        return {};
    // A system value wins; the main data set is consulted only when it is open and the system
    // value is empty.
    QString v = GetTemplateValue(edit.field);
    if (v.isEmpty() && MainDataSet && MainDataSet->isOpen())
        v = EvalFieldExpr(MainDataSet.get(), edit.field);
    return v;
}

QString TPrintTemplate::GetLabelValue(const TxxLabel &label)
{
    QString v = GetTemplateValue(label.field);
    if (v.isEmpty())
        v = label.caption;
    // A field of the open main data set overrides both the system value and the caption.
    if (!label.field.isEmpty() && MainDataSet && MainDataSet->isOpen() && MainDataSet->hasField(label.field))
        v = rtrim(MainDataSet->text(label.field));
    return v;
}

QString TPrintTemplate::GetColumnValue(const QString &expr)
{
    if (expr.isEmpty())
        return {};
    QString v = GetTemplateValue(expr);
    // Reads the detail query's current record; past its end the value stays empty.
    if (v.isEmpty() && DetailQuery && DetailQuery->isOpen() && !DetailQuery->eof())
        v = EvalFieldExpr(DetailQuery.get(), expr);
    return v;
}

} // namespace ward
