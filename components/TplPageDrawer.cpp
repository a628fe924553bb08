/*
 * Builds the page document of a template preview and draws template instances into it.
 * BeginTemplateDoc starts a document on the stored paper setup. DrawTemplatePage and
 * DrawWholeTemplate draw one instance per main record, as whole pages (Model 0) or as cells of a
 * label sheet (Model 1). DrawStaticElements places the template's lines, labels and edits at an
 * origin and rebuilds ExportTitles for the export. All output goes to page(), the last page, so
 * NewPreviewPage decides where drawing lands.
 */
#include "components/TplPageDrawer.h"

#include <algorithm>

namespace ward {

PageFont tplPageFont(const TplFont &font)
{
    PageFont f;
    if (!font.name.isEmpty())
        f.family = font.name;
    // A size of 0 or less falls back to 9 pt; an empty name keeps PageFont's default family.
    f.pointSize = font.size > 0 ? font.size : 9;
    f.bold = font.bold;
    f.italic = font.italic;
    return f;
}

QColor tplColor(int c, const QColor &fallback)
{
    // Negative values are the designer's system colours: the fallback.
    if (c < 0 || c > 0xFFFFFF)
        return fallback;
    // Red sits in the low byte: 0x00FF8040 gives red 0x40, green 0x80 and blue 0xFF.
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

void TplPageDrawer::SetTemplatePaperSize(int width, int height)
{
    m_paperWidth = width;
    m_paperHeight = height;
    PageSetup setup;
    // The page as placed is width x height; a landscape template lies turned
    // in the printer.
    if (m_tpl.Orientation == 1) {
        setup.orientation = PageSetup::Landscape;
        // A landscape template 2970 x 2100, for example, becomes turned paper 2100 x 2970.
        setup.paperWidth = height;
        setup.paperHeight = width;
    } else {
        setup.orientation = PageSetup::Portrait;
        setup.paperWidth = width;
        setup.paperHeight = height;
    }
    m_doc.setSetup(setup);
}

void TplPageDrawer::BeginTemplateDoc()
{
    // The setup carries over to the new document; only the pages and the export state start again.
    const PageSetup setup = m_doc.setup();
    m_doc = PageDocument(setup);
    m_doc.newPage();
    m_tpl.PageCounter = 0; // every document counts its pages from 1
    m_inDoc = true;
    m_exportRows.clear();
    m_exportColumns.clear();
    m_exportTitles.clear();
    m_exportTitlesKept = false;
    m_exportInstance = 0;
}

void TplPageDrawer::NewPreviewPage() { m_doc.newPage(); }

Page &TplPageDrawer::page()
{
    // Drawing before any page exists still gets a page.
    if (m_doc.isEmpty())
        m_doc.newPage();
    return m_doc.lastPage();
}

int TplPageDrawer::cellWidth() const
{
    // The label cell is the paper divided by the cell count, e.g. 2100 / 3 = 700; without a count
    // it is the whole paper.
    return m_tpl.ModelColCount > 0 ? m_paperWidth / m_tpl.ModelColCount : m_paperWidth;
}

int TplPageDrawer::cellHeight() const
{
    return m_tpl.ModelRowCount > 0 ? m_paperHeight / m_tpl.ModelRowCount : m_paperHeight;
}

void TplPageDrawer::line(const QPoint &from, const QPoint &to, int width, int color)
{
    page().addLine(from, to, width, tplColor(color));
}

void TplPageDrawer::DrawTemplatePage(int &col, int &row, bool drawAll)
{
    m_drawAll = drawAll;
    TplDataSet *main = m_tpl.MainDataSet.get();
    // Checked before drawing, so a page break follows only when another record comes and the last
    // record leaves no blank page.
    const bool moreRecords = main && main->isOpen() && main->hasNext();
    if (m_tpl.Model == 0) {
        if (m_tpl.Grids.isEmpty()) {
            DrawStaticElements(QPoint(0, 0), drawAll);
            keepExportTitles();
        } else {
            DrawGridPages(drawAll);
        }
        if (moreRecords)
            NewPreviewPage();
    } else if (m_tpl.Model == 1) {
        if (m_tpl.Grids.isEmpty()) {
            // A full sheet left behind by the last record (nothing followed
            // it then) gives the next label a new sheet.
            if (m_tpl.ModelRowCount > 0 && row >= m_tpl.ModelRowCount) {
                row = 0;
                NewPreviewPage();
            }
            DrawStaticElements(QPoint(cellWidth() * col, cellHeight() * row), drawAll);
            ++col;
            // col and row persist after the call, so the next record continues in the next cell.
            if (col >= m_tpl.ModelColCount) {
                col = 0;
                ++row;
            }
            // A full sheet breaks only when more records follow; otherwise row stays at
            // ModelRowCount for the check above.
            if (moreRecords && row >= m_tpl.ModelRowCount) {
                row = 0;
                NewPreviewPage();
            }
        } else {
            DrawLabelSheetGrid(col, row, drawAll);
        }
    }
}

void TplPageDrawer::DrawWholeTemplate()
{
    int col = 0, row = 0;
    TplDataSet *main = m_tpl.MainDataSet.get();
    // Without an open main set holding records, one instance is drawn without a record.
    if (!main || !main->isOpen() || main->recordCount() == 0) {
        DrawTemplatePage(col, row, false);
        return;
    }
    for (main->first(); !main->eof(); main->next())
        DrawTemplatePage(col, row, false);
    // The cursor goes back to the first record afterwards.
    main->first();
}

void TplPageDrawer::drawElementText(const TxxLabel &e, const QString &text, const QPoint &origin)
{
    const QRect box(e.left + origin.x(), e.top + origin.y(), e.width, e.height);
    const PageFont font = tplPageFont(e.font);
    const QColor color = tplColor(e.font.color);
    const Qt::Alignment v = e.vAlign == 0 ? Qt::AlignTop : e.vAlign == 1 ? Qt::AlignBottom : Qt::AlignVCenter;
    // Dispersed characters are not clipped: width 400 with 3 characters gives slots of 133 and
    // leaves 1 unused at the right.
    if (e.disperse) {
        // Each character centred in its own slot, the slots side by side.
        const int n = int(text.size());
        if (n == 0)
            return;
        const int slot = box.width() / n;
        for (int i = 0; i < n; ++i) {
            PageText t;
            t.rect = QRect(box.left() + i * slot, box.top(), slot, box.height());
            t.text = text.at(i);
            t.font = font;
            t.color = color;
            t.alignment = Qt::AlignHCenter | v;
            t.clip = false;
            page().addText(t);
        }
        return;
    }
    PageText t;
    t.rect = box;
    t.text = text;
    t.font = font;
    t.color = color;
    const Qt::Alignment h = e.hAlign == 1 ? Qt::AlignRight : e.hAlign == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
    t.alignment = h | v;
    t.clip = true;
    page().addText(t);
}

void TplPageDrawer::addExportTitle(const TxxLabel &e, const QString &text)
{
    for (Ttitle &t : ExportTitles) {
        // A text whose top lies within 20 (2 mm) of an existing title joins that title on one
        // line, four spaces apart.
        if (std::abs(t.top - e.top) < 20) {
            t.text += QStringLiteral("    ") + text;
            return;
        }
    }
    Ttitle t;
    t.text = text;
    t.fontSize = e.font.size;
    t.bold = e.font.bold;
    t.top = e.top;
    t.height = e.height;
    // Only a grid's presence and its top decide aboveGrid; a template without grids has no title
    // above a grid.
    t.aboveGrid = !m_tpl.Grids.isEmpty() && e.top < m_tpl.Grids.first().top;
    ExportTitles.append(t);
}

void TplPageDrawer::DrawStaticElements(const QPoint &origin, bool drawAll)
{
    // Titles are rebuilt on every call, so they describe the elements of the latest instance only.
    ExportTitles.clear();
    for (const TxxLine &l : std::as_const(m_tpl.Lines)) {
        if (!l.visible || !(drawAll || l.print))
            continue;
        const QPoint from(l.left + origin.x(), l.top + origin.y());
        // Direction 1 draws a horizontal line and anything else a vertical one, always with pen
        // width 2.
        const QPoint to = l.direction == 1 ? from + QPoint(l.length, 0) : from + QPoint(0, l.length);
        line(from, to, 2, l.color);
    }
    for (const TxxLabel &l : std::as_const(m_tpl.Labels)) {
        if (!l.visible || !(drawAll || l.print))
            continue;
        const QString text = m_tpl.GetLabelValue(l);
        drawElementText(l, text, origin);
        addExportTitle(l, text);
    }
    for (const TxxEdit &e : std::as_const(m_tpl.Edits)) {
        if (!e.visible || !(drawAll || e.print))
            continue;
        const QString text = m_tpl.GetEditValue(e);
        drawElementText(e, text, origin);
        addExportTitle(e, text);
    }
    // The sort is stable, so titles with equal tops keep their drawing order.
    std::stable_sort(ExportTitles.begin(), ExportTitles.end(),
                     [](const Ttitle &a, const Ttitle &b) { return a.top < b.top; });
    // A first title above the grid grows by its top so it reaches from the page top: top 150 and
    // height 60 give a height of 210.
    if (!ExportTitles.isEmpty() && ExportTitles.first().aboveGrid)
        ExportTitles.first().height += ExportTitles.first().top;
}

} // namespace ward
