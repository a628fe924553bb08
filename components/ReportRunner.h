#pragma once
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QTableView>
#include <QVariant>
#include <array>

class QWidget;

namespace db {
class Connection;
}

namespace ward {

class SheetDocument;
class TQueryTableModel;

// Spreadsheet reports defined in the database (XT_BBMC00 with the SQL of
// their rows and an xlsx template; their parameters in XT_BBCS00) and grid
// printing. A screen runs a report by name:
//
//   ReportInfo.WhereClause = " where DQBQ00 = :BQ";     // optional
//   ReportInfo.WhereBinds = {{":BQ", CurrentWardId}};    // its bound values
//   ReportParams[0] = {"病区", {}, CurrentWardName};      // "[病区]" in the template
//   OpenReport("注射单", false);                          // shows it (or prints it)
//
// and prints any grid with PrintGrid(grid, title, subtitle, note). The
// report SQL runs on the data module's read-only report connection and
// must be one SELECT; the condition, its bound values and the parameter
// entries are cleared after each report, so nothing leaks into the next.

struct TPrivateReportInfo {
    int LastDataCol = 0;
    QString ReportName;
    // Condition appended to the report SQL; values only as ":NAME" binds.
    QString WhereClause;
    QList<QPair<QString, QVariant>> WhereBinds;
    QString ReportSql;
    QString TemplatePath;
    int FirstDataRow = 0;
    int FirstDataCol = 0;
    int TitleRow = 0;
    int ColumnCount = 0;
};

struct TParamType {
    QString ParamName;
    QString ParamKind;
    QString ParamValue;
    QPointer<QWidget> ParamEditor;
};

struct TConstParam {
    QString PlaceholderName;
    QString PlaceholderValue;
};

// A footer cell of grid printing: the sum or count of the column's values,
// or a fixed text.
struct GridFooter {
    enum Kind { None, Sum, Count, Text };
    Kind kind = None;
    QString text;
};

struct TGridData {
    QString Title;
    QString SubTitle;
    QString Note;
    QPointer<QTableView> Grid;
    QList<GridFooter> Footers; // by model column; empty: no footer row
};

constexpr int kReportParamCount = 21;

inline TPrivateReportInfo ReportInfo;
inline std::array<TParamType, kReportParamCount> ReportParams;
inline std::array<TConstParam, 5> ReportConstants;
inline TGridData GridPrintData;
// The program's folder, ending in "/"; the template cache "Templet" lies in it.
inline QString ReportProgramDir;

void InitReportConstants();
// Runs the report of that name: its parameter form when it has parameters,
// else the report window (or, with printDirect, prints it at once). False
// when no report has that name. The caller's condition and parameter
// entries are cleared afterwards.
bool OpenReport(const QString &reportName, bool printDirect);
void ShowReportForm(bool printDirect);
void ShowReportParamForm(const QString &reportName);
void PrintGrid(QTableView *grid, const QString &title, const QString &subTitle, const QString &note,
               const QList<GridFooter> &footers = {});
// Empties WhereClause, WhereBinds and every ReportParams entry.
void ClearReportRequest();

// The placeholder list of a fill: the named parameter entries, then the
// constants, as ("[name]", value).
QList<QPair<QString, QString>> reportPlaceholders();

// One report definition row.
struct ReportDefinition {
    int id = 0;
    QString name;
    QString sql;
    QByteArray templateBytes;
    QString templateName;
    int firstDataRow = 1, firstDataCol = 1, titleRow = 0, columnCount = 0;
};
// Reads the definition whose trimmed name is `name`; false when there is none.
bool readReportDefinition(const QString &name, ReportDefinition *def);

// True when `sql` is one SELECT (or WITH … SELECT) statement; else false
// with the reason.
bool isSingleSelect(const QString &sql, QString *reason = nullptr);
// The report connection (opened when needed); nullptr, after saying so,
// when it cannot be opened.
db::Connection *reportConnection();
// Runs report SQL with its bound values on the report connection into
// `rows`, then ends the connection's transaction; says nothing but a
// connection that cannot be opened, and leaves the reason of any other
// failure in *error for the caller to show.
enum class ReportSqlResult { Loaded, NotOneSelect, NoConnection, Failed };
ReportSqlResult loadReportSql(const QString &sql, const QVariantMap &binds, TQueryTableModel &rows, QString *error);
// The same, showing the error; false when the SQL is refused or fails.
bool runReportSql(const QString &sql, const QList<QPair<QString, QVariant>> &binds, TQueryTableModel &rows);

// Writes the template into the cache folder under a safe file name made of
// `name` and returns its path; the path is empty (with *error) when the
// cache cannot be written.
QString cacheTemplateFile(const QByteArray &bytes, const QString &name, int reportId, QString *error);
// The cache file name for a stored name: no folders, no characters a file
// system refuses, ".xlsx" at the end.
QString safeTemplateFileName(const QString &name, int reportId);

} // namespace ward
