#pragma once
#include "components/PageModel.h"
#include "components/SheetDocument.h"
#include "components/TPrintTemplate.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSet>
#include <map>
#include <tuple>

namespace ward {

// A title of the page being drawn, kept for the spreadsheet export.
struct Ttitle {
    QString text;
    int fontSize = 9;
    bool bold = false;
    int top = 0;
    int height = 0;
    bool aboveGrid = false;
};

// Template font and Windows colour (low byte red) as the page model takes them.
PageFont tplPageFont(const TplFont &font);
QColor tplColor(int windowsColor, const QColor &fallback = Qt::black);

// Lays print templates onto a page model: the page API of the template
// preview (paper, documents, one template instance per call, page breaks),
// the free-standing elements and the template's grid. Everything is in
// 0.1 mm, so template coordinates are used unchanged.
class TplPageDrawer {
public:
    explicit TplPageDrawer(TPrintTemplate &tpl) : m_tpl(tpl) {}

    PageDocument &document() { return m_doc; }
    const PageDocument &document() const { return m_doc; }

    // The paper is width x height as the template places its elements; the
    // template's orientation tells how it lies in the printer.
    void SetTemplatePaperSize(int width, int height);
    int paperWidth() const { return m_paperWidth; }
    int paperHeight() const { return m_paperHeight; }
    // A new document with its first page; the page counter starts again.
    void BeginTemplateDoc();
    // One template instance; `col` and `row` are the label-cell position.
    void DrawTemplatePage(int &col, int &row, bool drawAll);
    void NewPreviewPage();
    void EndTemplateDoc() { m_inDoc = false; }
    // Draws one instance per record of the main data set (one instance when
    // there is none), each record moving on to the next page or cell.
    void DrawWholeTemplate();

    void DrawStaticElements(const QPoint &origin, bool drawAll);
    void DrawGridPages(bool drawAll);
    void DrawLabelSheetGrid(int &col, int &row, bool drawAll);
    void FitGridColumns(TxxGrid &grid);
    void DrawGridHeadings(TxxGrid &grid, const QPoint &origin, bool drawAll);
    void DrawGridRows(TxxGrid &grid, const QPoint &origin, bool drawAll);
    QString EvalSummaryExpr(const TxxGrid &grid, const QString &expr, int kind) const;
    void DrawCellText(const QString &text, QRect box, const TplFont &font, int alignment);

    QList<Ttitle> ExportTitles;

    // The spreadsheet export ("结果导出"): with `keepExport` set, the grid's
    // drawing keeps the titles of the first page, the headings, every detail
    // and summary row and the titles below, whatever page or column page
    // they were drawn on. A new document starts it again.
    bool keepExport = false;
    SheetDocument exportSheet() const;

private:
    Page &page();
    void line(const QPoint &from, const QPoint &to, int width, int color);
    void drawElementText(const TxxLabel &e, const QString &text, const QPoint &origin);
    void addExportTitle(const TxxLabel &e, const QString &text);
    bool isShown(const TxxGrid &grid, int index, bool drawAll) const;
    void applyMasterDetail(const TxxGrid &grid);
    void pageColumns(TxxGrid &grid);
    bool drawSummaryRow(TxxGrid &grid, int kind, int left, int top, bool drawAll, int afterRow);
    void keepExportTitles();
    int cellWidth() const;
    int cellHeight() const;

    TPrintTemplate &m_tpl;
    PageDocument m_doc;
    int m_paperWidth = 2100;
    int m_paperHeight = 2970;
    bool m_inDoc = false;
    bool m_drawAll = false;

    // Export rows by (grid instance, detail row, 0 detail / 1 page sum / 2 total):
    // the cell texts by grid column.
    std::map<std::tuple<int, int, int>, QMap<int, QString>> m_exportRows;
    QSet<int> m_exportColumns;
    QList<Ttitle> m_exportTitles;
    bool m_exportTitlesKept = false;
    int m_exportInstance = 0;
};

} // namespace ward
