/*
 * Runs spreadsheet reports stored in the database and prints grids. OpenReport resets the
 * constants, reads the definition, stores it in ReportInfo with the caller's condition appended,
 * then shows the parameter form or the report window. RequestScope clears the caller's request
 * however OpenReport returns. Report SQL passes through loadReportSql. It accepts only one SELECT
 * or WITH statement, judged on text from which codeOnly has blanked literals and comments. It then
 * loads the rows on the report connection and rolls back any transaction left open. Other helpers
 * build the placeholder list from ReportParams and ReportConstants, and write a template into the
 * cache folder under a sanitized name.
 */
#include "components/ReportRunner.h"

#include "components/TQueryTableModel.h"
#include "components/TfrmParamForm.h"
#include "components/TfrmPrintGrid.h"
#include "components/TfrmShowReport.h"

#include "app/DialogHook.h"
#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/MessageBoxes.h"
#include "app/ServerTime.h"
#include "app/TfrmDB.h"
#include "database/Query.h"
#include "platform/DatabaseFileGuard.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace ward {

namespace {

// Restores the cursor however the window ends.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// Clears the caller's request when a report run ends, however it ends.
struct RequestScope {
    ~RequestScope() { ClearReportRequest(); }
};

// The SQL text without comments, literals blanked, so that keywords and
// statement ends can be told apart from the contents of strings.
QString codeOnly(const QString &sql, bool *unterminated)
{
    // The output is for keyword and semicolon checks only, and its length differs from the input.
    QString out;
    out.reserve(sql.size());
    *unterminated = false;
    for (int i = 0; i < sql.size(); ++i) {
        const QChar ch = sql.at(i);
        // Doubled quotes are not treated as escapes: 'it''s' becomes two literals, each blanked to
        // one space, so no quote survives.
        if (ch == QLatin1Char('\'') || ch == QLatin1Char('"')) {
            const int close = int(sql.indexOf(ch, i + 1));
            if (close < 0) {
                *unterminated = true;
                return out;
            }
            out += QLatin1Char(' ');
            i = close;
        } else if (ch == QLatin1Char('-') && i + 1 < sql.size() && sql.at(i + 1) == QLatin1Char('-')) {
            const int eol = int(sql.indexOf(QLatin1Char('\n'), i));
            // A line comment with no newline after it simply ends the scan and is not flagged as
            // unterminated.
            if (eol < 0)
                break;
            i = eol;
            out += QLatin1Char(' ');
        } else if (ch == QLatin1Char('/') && i + 1 < sql.size() && sql.at(i + 1) == QLatin1Char('*')) {
            const int close = int(sql.indexOf(QLatin1String("*/"), i + 2));
            if (close < 0) {
                *unterminated = true;
                return out;
            }
            // Stepping to the '/' lets the loop's increment move past the comment end.
            i = close + 1;
            out += QLatin1Char(' ');
        } else {
            out += ch;
        }
    }
    return out;
}

} // namespace

void InitReportConstants()
{
    // The whole array is reset and four of its five entries are filled. The empty fifth entry is
    // skipped by reportPlaceholders. Date and time are read from the server on each call.
    ReportConstants = {};
    ReportConstants[0] = {QStringLiteral("[医院名称]"), HospitalName};
    ReportConstants[1] = {QStringLiteral("[报表日期]"), GetServerDateText(QStringLiteral("YYYY.MM.DD"))};
    ReportConstants[2] = {QStringLiteral("[报表时间]"), GetServerDateText(QStringLiteral("HH24:MI:SS"))};
    ReportConstants[3] = {QStringLiteral("[制表人]"), CurrentUserName};
    ReportProgramDir = QCoreApplication::applicationDirPath();
    if (!ReportProgramDir.endsWith(QLatin1Char('/')))
        ReportProgramDir += QLatin1Char('/');
}

void ClearReportRequest()
{
    // Only the request is cleared. ReportName, ReportSql and the other ReportInfo fields keep
    // their values.
    ReportInfo.WhereClause.clear();
    ReportInfo.WhereBinds.clear();
    for (TParamType &p : ReportParams)
        p = TParamType{};
}

// Parameters come before constants. Since the first matching entry wins, a parameter named like a
// constant, such as 医院名称, overrides it. Parameter names are trimmed and bracketed, while the
// constants already carry brackets.
QList<QPair<QString, QString>> reportPlaceholders()
{
    QList<QPair<QString, QString>> list;
    for (const TParamType &p : ReportParams) {
        if (!p.ParamName.isEmpty())
            list.append({QLatin1Char('[') + p.ParamName.trimmed() + QLatin1Char(']'), p.ParamValue});
    }
    for (const TConstParam &c : ReportConstants) {
        if (!c.PlaceholderName.isEmpty())
            list.append({c.PlaceholderName.trimmed(), c.PlaceholderValue});
    }
    return list;
}

bool readReportDefinition(const QString &name, ReportDefinition *def)
{
    // The stored name is right-trimmed and the given name trimmed, so trailing blanks on either
    // side do not matter. Only the first matching row is read.
    db::Query q(frmDB()->DBHis(), QStringLiteral("SELECT BBXH00, BBMC00, XSSJY0, BBMB00, MBMC00, QSHS00, QSLS00, "
                                                 "QSBT00, XSLS00 FROM XT_BBMC00 WHERE RTRIM(BBMC00) = :BBMC00"));
    q.bind(QStringLiteral(":BBMC00"), name.trimmed());
    q.exec();
    if (!q.next())
        return false;
    def->id = int(q.integer(QStringLiteral("BBXH00")));
    def->name = q.text(QStringLiteral("BBMC00")).trimmed();
    def->sql = q.text(QStringLiteral("XSSJY0"));
    def->templateBytes = q.value(QStringLiteral("BBMB00")).toByteArray();
    def->templateName = q.text(QStringLiteral("MBMC00"));
    def->firstDataRow = int(q.integer(QStringLiteral("QSHS00")));
    def->firstDataCol = int(q.integer(QStringLiteral("QSLS00")));
    def->titleRow = int(q.integer(QStringLiteral("QSBT00")));
    def->columnCount = int(q.integer(QStringLiteral("XSLS00")));
    return true;
}

bool isSingleSelect(const QString &sql, QString *reason)
{
    auto refuse = [reason](const QString &why) {
        if (reason)
            *reason = why;
        return false;
    };
    bool unterminated = false;
    QString code = codeOnly(sql, &unterminated).trimmed();
    if (unterminated)
        return refuse(QStringLiteral("报表语句中的引号或注释没有结束"));
    // Trailing semicolons are allowed, but any other semicolon outside literals and comments
    // refuses the SQL. "SELECT ';' FROM T;" passes, while "SELECT 1; DELETE FROM T" does not.
    while (code.endsWith(QLatin1Char(';')))
        code = code.chopped(1).trimmed();
    if (code.contains(QLatin1Char(';')))
        return refuse(QStringLiteral("报表语句只能是一条查询语句"));
    // Opening parentheses before the first word are skipped, so "(SELECT …)" passes. Empty SQL has
    // no word and is refused with the SELECT reason.
    static const QRegularExpression first(QStringLiteral("^\\(*\\s*(\\w+)"));
    const QString keyword = first.match(code).captured(1).toUpper();
    if (keyword != QLatin1String("SELECT") && keyword != QLatin1String("WITH"))
        return refuse(QStringLiteral("报表语句只能是查询语句(SELECT)"));
    return true;
}

db::Connection *reportConnection()
{
    if (!frmDB()) {
        ShowError(QStringLiteral("没有数据库连接！"));
        return nullptr;
    }
    // The connection is reopened when the flag says it was never opened or when it has since
    // closed.
    if (!ReportConnectionOpen || !frmDB()->DBReport().isOpen()) {
        if (!OpenReportConnection()) {
            ShowError(QStringLiteral("无法打开报表连接！"));
            return nullptr;
        }
    }
    return &frmDB()->DBReport();
}

ReportSqlResult loadReportSql(const QString &sql, const QVariantMap &binds, TQueryTableModel &rows, QString *error)
{
    QString reason;
    // Refused SQL returns before any connection is opened.
    if (!isSingleSelect(sql, &reason)) {
        if (error)
            *error = reason;
        return ReportSqlResult::NotOneSelect;
    }
    db::Connection *c = reportConnection();
    if (!c)
        return ReportSqlResult::NoConnection;
    ReportSqlResult result = ReportSqlResult::Loaded;
    try {
        rows.loadSql(*c, sql, binds);
    } catch (const db::DbError &e) {
        if (error)
            *error = e.text();
        result = ReportSqlResult::Failed;
    }
    // Whatever the statement began ends here, on its own connection only.
    if (c->inTransaction()) {
        try {
            c->rollback();
        } catch (const db::DbError &) {
        }
    }
    return result;
}

bool runReportSql(const QString &sql, const QList<QPair<QString, QVariant>> &binds, TQueryTableModel &rows)
{
    QVariantMap map;
    // With duplicate bind names, the last value wins.
    for (const auto &b : binds)
        map.insert(b.first, b.second);
    QString error;
    switch (loadReportSql(sql, map, rows, &error)) {
    case ReportSqlResult::Loaded:
        return true;
    case ReportSqlResult::NotOneSelect:
        ShowErrorDetail(QStringLiteral("提示"), error, sql);
        return false;
    // reportConnection has already shown its message.
    case ReportSqlResult::NoConnection:
        return false;
    case ReportSqlResult::Failed:
        HandleDBError(QStringLiteral("提示"), error, sql);
        return false;
    }
    // Reached only for a value outside the listed cases.
    return false;
}

QString safeTemplateFileName(const QString &name, int reportId)
{
    // Backslashes become slashes so fileName drops Windows folders as well. For example,
    // "C:\tpl\..注射单.xls" becomes "注射单.xlsx" after the leading dots and the extension are removed.
    QString base = QFileInfo(QString(name).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName().trimmed();
    static const QRegularExpression bad(QStringLiteral("[<>:\"/\\\\|?*\\x00-\\x1f]"));
    base.replace(bad, QStringLiteral("_"));
    while (base.startsWith(QLatin1Char('.')))
        base.remove(0, 1);
    const int dot = int(base.lastIndexOf(QLatin1Char('.')));
    if (dot >= 0)
        base = base.left(dot);
    if (base.isEmpty())
        base = QStringLiteral("report%1").arg(reportId);
    return base + QStringLiteral(".xlsx");
}

QString cacheTemplateFile(const QByteArray &bytes, const QString &name, int reportId, QString *error)
{
    const QString dir = ReportProgramDir + QStringLiteral("Templet");
    if (!QDir().mkpath(dir)) {
        if (error)
            *error = QStringLiteral("无法创建目录 %1").arg(dir);
        return QString();
    }
    const QString path = dir + QLatin1Char('/') + safeTemplateFileName(name, reportId);
    // A non-empty refusal text stops the write and is returned as the error.
    if (const QString refusal = platform::DatabaseFileRefusal(path); !refusal.isEmpty()) {
        if (error)
            *error = refusal;
        return QString();
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit. A failed or
    // short write leaves any earlier cached file as it was.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        if (error)
            *error = f.errorString();
        return QString();
    }
    return path;
}

bool OpenReport(const QString &reportName, bool printDirect)
{
    // Declared first, so the request is cleared only after the modal forms below have run and used
    // it.
    RequestScope clearAfterwards;
    InitReportConstants();
    ReportDefinition def;
    if (!readReportDefinition(reportName, &def)) {
        ShowErrorDetail(QString(), QStringLiteral("无此报表，请退出！"));
        return false;
    }
    ReportInfo.ReportName = reportName;
    ReportInfo.ColumnCount = def.columnCount;
    // The space keeps the caller's condition apart from the end of the stored SQL.
    ReportInfo.ReportSql = def.sql + QLatin1Char(' ') + ReportInfo.WhereClause;
    ReportInfo.FirstDataRow = def.firstDataRow;
    ReportInfo.FirstDataCol = def.firstDataCol;
    ReportInfo.TitleRow = def.titleRow;
    const bool hasParams =
        db::selectValue(frmDB()->DBHis(), QStringLiteral("SELECT COUNT(*) FROM XT_BBCS00 WHERE BBXH00 = :BBXH00"),
                        {{QStringLiteral(":BBXH00"), def.id}})
            .toInt() > 0;
    if (hasParams)
        ShowReportParamForm(reportName);
    else
        ShowReportForm(printDirect);
    // True once the definition exists, whatever the form then does.
    return true;
}

void ShowReportForm(bool printDirect)
{
    WaitCursor wait;
    TfrmShowReport form(printDirect, QApplication::activeWindow());
    if (printDirect) {
        // Direct printing shows no window, and the wait cursor stays on throughout.
        if (form.RunFill(false))
            form.PrintNow(false);
        return;
    }
    // The cursor is normal while the dialog runs. Setting it again afterwards keeps the WaitCursor
    // destructor's restore balanced.
    QApplication::restoreOverrideCursor();
    execDialog(form);
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void ShowReportParamForm(const QString &reportName)
{
    TfrmParamForm form(reportName, QApplication::activeWindow());
    execDialog(form);
}

void PrintGrid(QTableView *grid, const QString &title, const QString &subTitle, const QString &note,
               const QList<GridFooter> &footers)
{
    // Holds the grid and its texts while the print window runs, then is reset so no pointer to the
    // grid lingers.
    GridPrintData = TGridData{title, subTitle, note, grid, footers};
    TfrmPrintGrid form(QApplication::activeWindow());
    execDialog(form);
    GridPrintData = TGridData{};
}

} // namespace ward
