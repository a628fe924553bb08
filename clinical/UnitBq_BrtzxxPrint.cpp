// The temperature sheet: the screen's panel (patient header, header sheet,
// chart, daily-values sheet) laid out on one page under the hospital's
// title, from the same chart layout the screen paints, so that the preview,
// a PDF and the printer show what the screen shows.
#include "clinical/UnitBq_Brtzxx.h"

#include "app/Globals.h"
#include "components/PageRenderer.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableWidget>
#include <cmath>

namespace ward {

namespace {

constexpr double kUnitsPerPoint = 254.0 / 72.0;

int units(double v)
{
    return int(std::lround(v));
}

// A grid of `rows` rows over the column edges `edges`; `cells` gives each
// row's texts by the column they start in and the number of columns they
// span.
struct SheetCell {
    int row, column, span;
    QString text;
    double pointSize = 0; // 0: the grid's font
};

void layoutGrid(Page &page, const QList<int> &edges, int top, int rowHeight, int rows, const QList<SheetCell> &cells,
                const PageFont &font, const QList<std::pair<int, int>> &spans)
{
    const int bottom = top + rowHeight * rows;
    const int left = edges.first(), right = edges.last();
    for (int r = 0; r <= rows; ++r)
        page.addLine({left, top + r * rowHeight}, {right, top + r * rowHeight}, 2);
    // Vertical edges: every column edge, except inside a span of a row.
    for (int c = 0; c < edges.size(); ++c) {
        for (int r = 0; r < rows; ++r) {
            bool inside = false;
            for (const auto &[row, from] : spans)
                if (row == r && c > from && c < from + 6)
                    inside = true;
            if (!inside)
                page.addLine({edges[c], top + r * rowHeight}, {edges[c], top + (r + 1) * rowHeight}, 2);
        }
    }
    Q_UNUSED(bottom);
    for (const SheetCell &cell : cells) {
        if (cell.text.isEmpty())
            continue;
        const int x0 = edges[cell.column], x1 = edges[std::min(int(edges.size()) - 1, cell.column + cell.span)];
        PageFont f = font;
        if (cell.pointSize > 0)
            f.pointSize = cell.pointSize;
        page.addText(QRect(x0, top + cell.row * rowHeight, x1 - x0, rowHeight), cell.text, f, Qt::AlignCenter);
    }
}

} // namespace

PageDocument layoutTemperatureSheet(const TemperatureSheetContent &content)
{
    PageDocument doc(PageSetup::a4());
    Page &page = doc.newPage();
    const int pw = doc.setup().pageWidth(), ph = doc.setup().pageHeight();

    PageFont titleFont;
    titleFont.pointSize = 16;
    const int th = units(titleFont.pointSize * kUnitsPerPoint);
    page.addText(QRect(0, 3 * th, pw, units(th * 1.5)), content.title, titleFont, Qt::AlignHCenter | Qt::AlignTop);

    // The panel, in the rectangle the screen's image was stretched into.
    const QRect body(units(pw * 0.08), 5 * th, units(pw * 0.84), units(ph * 0.76));
    PageFont font;
    font.pointSize = 8;
    const int lineHeight = units(body.height() * 0.04);
    const int rowHeight = units(body.height() * 0.025);
    const int chartTop = body.top() + lineHeight + 4 * rowHeight;
    const int chartHeight = body.height() - lineHeight - 12 * rowHeight;
    const QRect chartArea(body.left(), chartTop, body.width(), chartHeight);
    const signs::ChartGeometry g = signs::chartGeometry(chartArea);

    // The patient header, one label and value after another.
    const int pairs = int(content.patientLine.size()) / 2;
    for (int i = 0; i < pairs; ++i) {
        const int w = body.width() / std::max(1, pairs);
        page.addText(QRect(body.left() + i * w, body.top(), w, lineHeight),
                     content.patientLine[2 * i] + content.patientLine[2 * i + 1], font,
                     Qt::AlignLeft | Qt::AlignVCenter);
    }

    // The header sheet: the title column, then six columns of four hours a day.
    QList<int> hourEdges = {body.left()};
    for (int c = 0; c <= 42; ++c)
        hourEdges << units(g.plot.left() + g.plot.width() * c / 42.0);
    hourEdges.last() = body.left() + body.width();
    QList<SheetCell> headerCells;
    QList<std::pair<int, int>> spans;
    for (int r = 0; r < 4; ++r) {
        headerCells.append({r, 0, 1, content.headerCells[r][0]});
        for (int d = 0; d < signs::kWeekDays; ++d) {
            if (r < 3) {
                headerCells.append({r, 1 + 6 * d, 6, content.headerCells[r][1 + 6 * d]});
                spans.append({r, 1 + 6 * d});
            } else {
                for (int m = 0; m < 6; ++m)
                    headerCells.append({r, 1 + 6 * d + m, 1, content.headerCells[r][1 + 6 * d + m], 5.5});
            }
        }
    }
    layoutGrid(page, hourEdges, body.top() + lineHeight, rowHeight, 4, headerCells, font, spans);

    signs::layoutChart(page, chartArea, content.chart);
    page.addBox(chartArea, 2, Qt::black);

    // The daily-values sheet: the kinds' names, then one column a day.
    QList<int> dayEdges = {body.left()};
    for (int d = 0; d <= signs::kWeekDays; ++d)
        dayEdges << units(g.plot.left() + g.plot.width() * d / double(signs::kWeekDays));
    dayEdges.last() = body.left() + body.width();
    QList<SheetCell> dailyCells;
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
            dailyCells.append({r, c, 1, content.dailyCells[r][c]});
    layoutGrid(page, dayEdges, chartTop + chartHeight, rowHeight, 8, dailyCells, font, {});

    PageFont footFont;
    footFont.pointSize = 8;
    const int fh = units(footFont.pointSize * kUnitsPerPoint);
    PageText &foot = page.addText(QRect(body.left(), ph - 3 * fh, body.width(), fh),
                                  QStringLiteral("打印日期：") + content.printedAt, footFont,
                                  Qt::AlignLeft | Qt::AlignVCenter);
    foot.clip = false;
    return doc;
}

TemperatureSheetContent TfrmBq_Brtzxx::SheetContent() const
{
    TemperatureSheetContent s;
    s.title = HospitalName + QStringLiteral("病人体温单");
    s.patientLine = {QStringLiteral("住院号："), EdtZyh->text().trimmed(), QStringLiteral("床号："),
                     EdtCh->text().trimmed(),    QStringLiteral("姓名："), EdtXm->text().trimmed(),
                     QStringLiteral("科室："),   EdtKs->text().trimmed(),  QStringLiteral("入院日期："),
                     EdtRyrq->text().trimmed()};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 43; ++c)
            s.headerCells[r][c] = SheetHeader->item(r, c)->text();
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
            s.dailyCells[r][c] = SheetDaily->item(r, c)->text();
    s.chart = Chart->data();
    s.printedAt = serverNowFromOffset().toString(QStringLiteral("yyyy-MM-dd hh:mm"));
    return s;
}

PageDocument TfrmBq_Brtzxx::TemperatureSheet() const
{
    return layoutTemperatureSheet(SheetContent());
}

void TfrmBq_Brtzxx::BtnDyClick()
{
    if (!guard())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const PageDocument doc = TemperatureSheet();
    QApplication::restoreOverrideCursor();
    previewDocument(doc, this);
}

} // namespace ward
