/*
 * Shows a stored report: RunFill looks up the report's definition, loads its template from the
 * stored bytes, runs ReportInfo.ReportSql with ReportInfo.WhereBinds, and pours the rows into the
 * sheet through fillReport. The first fill runs at the first show, and later fills come through
 * Refill with refill set. m_filled tells whether the last fill found rows.
 */
#include "components/TfrmShowReport.h"

#include "components/ReportFill.h"
#include "components/ReportRunner.h"
#include "components/SheetView.h"
#include "components/SheetXlsx.h"
#include "components/TQueryTableModel.h"

#include "app/ErrorReporting.h"
#include "app/MessageBoxes.h"

#include <QShowEvent>

namespace ward {

TfrmShowReport::TfrmShowReport(bool printDirect, QWidget *parent) : SheetWindow(parent), m_printDirect(printDirect)
{
    setObjectName(QStringLiteral("frmShowReport"));
    setWindowTitle(ReportInfo.ReportName);
    setWindowState(windowState() | Qt::WindowMaximized);
}

void TfrmShowReport::showEvent(QShowEvent *event)
{
    SheetWindow::showEvent(event);
    if (m_firstShown)
        return;
    m_firstShown = true;
    RunFill(false);
}

bool TfrmShowReport::loadTemplate()
{
    ReportDefinition def;
    if (!readReportDefinition(ReportInfo.ReportName, &def)) {
        ShowError(QStringLiteral("无此报表！请退出！"));
        return false;
    }
    // The cache is only a copy for the user; the stored bytes are what loads.
    QString error;
    // A failed cache file is reported, but loading goes on from the stored bytes.
    ReportInfo.TemplatePath = cacheTemplateFile(def.templateBytes, def.templateName, def.id, &error);
    if (ReportInfo.TemplatePath.isEmpty())
        ShowErrorDetail(QStringLiteral("出错"), QStringLiteral("创建模板文件时出错。"), error);
    SheetDocument loaded;
    // A definition with empty template bytes counts as having no template.
    if (def.templateBytes.isEmpty() || !readXlsxBytes(def.templateBytes, loaded, &error)) {
        ShowErrorDetail(QStringLiteral("提示"), QStringLiteral("找不到模板！"), error);
        return false;
    }
    m_sheet = std::move(loaded);
    return true;
}

bool TfrmShowReport::RunFill(bool refill)
{
    // Cleared first, so every early return leaves filled() false.
    m_filled = false;
    if (!loadTemplate())
        return false;
    setWindowTitle(ReportInfo.ReportName);
    TQueryTableModel rows;
    const bool ran = runReportSql(ReportInfo.ReportSql, ReportInfo.WhereBinds, rows);
    ReportFillInput in;
    in.reportName = ReportInfo.ReportName;
    in.firstDataRow = ReportInfo.FirstDataRow;
    in.firstDataCol = ReportInfo.FirstDataCol;
    in.titleRow = ReportInfo.TitleRow;
    in.columnCount = ReportInfo.ColumnCount;
    in.refill = refill;
    in.placeholders = reportPlaceholders();
    // When the SQL fails, the unfilled template is shown.
    if (!ran) {
        F1Book1->setSheet(&m_sheet);
        return false;
    }
    const ReportFillResult result = fillReport(m_sheet, rows, in);
    F1Book1->setSheet(&m_sheet);
    if (!result.hasRows) {
        ShowError(QStringLiteral("没有您要的统计结果！"));
        return false;
    }
    ReportInfo.LastDataCol = result.lastDataCol;
    selectRange(m_sheet.selection);
    m_filled = true;
    return true;
}

} // namespace ward
