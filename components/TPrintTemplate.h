#pragma once
#include "components/TplDataSet.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

namespace db {
class Connection;
}

namespace ward {

// A print template as its tables describe it: a page of fixed size (0.1 mm)
// with free-standing labels, data fields, lines and dates, at most one
// drawn grid of detail rows, the parameters asked before the data are
// queried and alternative SQL texts. Templates are read, never written.

struct PageFont;

// A template font: name, size in points, bold/italic, Windows colour.
struct TplFont {
    QString name;
    int size = 9;
    bool bold = false;
    bool italic = false;
    int color = 0;
};
// "1" in the first character is bold, in the second italic.
void FontStyleFromText(const QString &style, bool &bold, bool &italic);
// A flag of the template tables is on only when its text is exactly "1".
bool tplFlag(const QVariant &v);

struct TSqlParam {
    QString name;
    int editType = 0;  // 0..6, the controls of the parameter dialog
    int valueType = 0; // 0 and 2: a text, 1: a number
    QString comboStr;
    QString displayValue;
    QString sqlValue; // the value itself, never quoted: it is bound
    // The value as the SQL placeholder receives it: a number for value type
    // 1 when it reads as one, otherwise the text.
    QVariant bindValue() const;
};

struct TSqlParamList {
    int sequence = 0;
    int paramId = 0;
    TSqlParam param;
};

struct TxxLabel {
    QString name;
    QString caption;
    QString field;
    bool print = false;
    TplFont font;
    int hAlign = 0; // 0 left, 1 right, 2 centre
    int vAlign = 0; // 0 top, 1 bottom, else centre
    bool disperse = false;
    bool mulLine = false;
    int left = 0, top = 0, height = 0, width = 0;
    bool visible = false;
};

struct TxxEdit : TxxLabel {
    int sequence = 0;
};

struct TxxDate {
    QString name;
    int sequence = 0;
    QString field;
    bool print = false;
    TplFont font;
    int left = 0, top = 0, height = 0, width = 0;
    bool visible = false;
};

struct TxxLine {
    QString name;
    int color = 0;
    bool print = false;
    int left = 0, top = 0, length = 0;
    int direction = 0; // 1 horizontal, else vertical
    int thickness = 0;
    bool visible = false;
};

struct TGridHead {
    QString text;
    bool merged = false;
};

// A column's sum kept as an exact decimal: a hundred rows of 0.1 add up to
// 10, never to 9.99999999999998 as binary fractions would.
class ExactDecimalSum {
public:
    void clear()
    {
        m_units = 0;
        m_scale = 0;
    }
    // Adds a cell's text; a text that is no number adds nothing.
    void add(const QString &text);
    // The sum's shortest decimal text ("10", "150.25", "-0.5").
    QString text() const;

private:
    __int128 m_units = 0; // the sum times 10^m_scale
    int m_scale = 0;
};

struct TxxGridCol {
    QList<TGridHead> heads;
    QString field;
    int align = 0;
    int pageType = 0; // 0 page summary, 1 total summary, 2 both
    int dataType = 0; // 0 text/expression, 1 count, 2 sum
    // [0] page, [1] total: name, running count, running sum.
    QString sumName[2];
    int sumCount[2] = {0, 0};
    ExactDecimalSum sumValue[2];
    int width = 0;
    bool visible = false, print = false, fixed = false;
    bool placed = false; // a row of the column table filled it

    bool hasPageSummary() const;
    bool hasTotalSummary() const;
    void clearSummary(int kind)
    {
        sumCount[kind] = 0;
        sumValue[kind].clear();
    }
};

struct TxxGrid {
    QString name;
    int sequence = 0;
    QString sql;
    QList<TSqlParamList> params;
    int pack = 0;
    QString masterField;
    int fixRows = 0, rows = 0;
    int fixColor = 0, detailColor = 0, lineColor = 0;
    bool visible = false;
    int left = 0, top = 0, width = 0, height = 0;
    int fixHeight = 0, detailHeight = 0;
    TplFont headFont, detailFont;
    bool printHeader = false, printDetail = false, printColor = false, printVLine = false, printHLine = false;
    int interval = 0;
    int borderWidth = 0;
    int borderColor = 0;
    bool fillAll = false;
    QList<TxxGridCol> columns;
    // Paging state.
    int firstScrollCol = 0, lastDrawnCol = 0, pageFirstRow = 0, rowAfterPage = 0;
    bool hasPageSummary = false, hasTotalSummary = false;
    int pageSummaryRows = 0;

    int headLevels() const;
    void clearPaging() { firstScrollCol = lastDrawnCol = pageFirstRow = rowAfterPage = 0; }
};

// True when `name` has at least 4 characters and begins with XT_, CS_ or DY_.
bool IsSystemParamName(const QString &name);

class TPrintTemplate {
public:
    TPrintTemplate();
    ~TPrintTemplate();
    TPrintTemplate(const TPrintTemplate &) = delete;
    TPrintTemplate &operator=(const TPrintTemplate &) = delete;

    // Loads template `tempId` of system `sysId` with its data. False when the
    // template does not exist, a table or an SQL text cannot be read, or the
    // parameter dialog is cancelled; LastError() then says why (empty after
    // a cancel).
    bool LoadTemplate(const QVariantList &args, const QString &sysId, int tempId);
    bool LoadTemplateById(int tempId);
    const QString &LastError() const { return m_lastError; }

    // Element values.
    QString GetTemplateValue(const QString &name);
    QString GetPrintValue(int n) const;
    QString EvalFieldExpr(const TplDataSet *query, const QString &expr) const;
    QString GetLabelValue(const TxxLabel &label);
    QString GetEditValue(const TxxEdit &edit);
    QString GetColumnValue(const QString &expr);

    // Header.
    QString SysId;
    int TempId = 0;
    QString Name;
    QString MainSql;
    int Pack = 0;
    int Orientation = 0;
    int Width = 0, Height = 0;
    int Color = 0, BorderColor = 0;
    int DataSrc = 0;
    int Model = 0;
    int ModelDirect = 0;
    int ModelColCount = 0, ModelRowCount = 0;
    int MenuShow = 0;
    int RowsPerPage = 20;
    // Advanced by each evaluation of XT_PAGE; a new document resets it.
    int PageCounter = 0;
    QVariantList Arguments;

    // Data: one template instance per main record, the grid's rows in the
    // detail query. A caller may lend its own data sets.
    std::shared_ptr<TplDataSet> MainDataSet;
    std::shared_ptr<TplDataSet> DetailQuery;
    QStringList PrintValues;

    QList<TSqlParamList> Params;
    QString AlternativeSql;
    TplDataSet SqlList;

    QList<TxxLabel> Labels;
    QList<TxxLine> Lines;
    QList<TxxEdit> Edits;
    QList<TxxDate> Dates;
    QList<TxxGrid> Grids;

    // The clock of the XT_ values: the workstation's own; a test may fix it.
    QDateTime FixedNow;

    void ClearElements();

    // Runs a template SQL text on the report connection with every
    // placeholder bound by its whole name to the parameter of that name.
    static void OpenTemplateSql(TplDataSet &into, const QString &sql, const QList<TSqlParamList> &params);

private:
    bool OpenTemplateTables(db::Connection &c);
    bool LoadTemplateData();
    void LoadHeader();
    void LoadLabels();
    void LoadLines();
    void LoadEdits();
    void LoadDates();
    bool LoadGrids();
    void PadGridHeads(TxxGrid &grid);
    QDateTime now() const;

    QString m_lastError;
    bool m_hasPageSummaryColumn = false;
    // The template tables as read.
    TQueryTableModel m_tHeader, m_tParams, m_tLabel, m_tLine, m_tEdit, m_tDate, m_tGrid, m_tGridCol;
};

// The report connection of the data module, opened on first need. Throws
// a DbError when there is no data module or it cannot be opened.
db::Connection &templateConnection();

} // namespace ward
