/*
 * Lays a grid out as a paged report. LayGrid turns the grid's visible columns into header and row
 * bands sized to the printable width, and sets the title. PrepareReport builds the document from a
 * page-header band, a column-header band and one detail band per row, then adds a last page
 * carrying the header and the summary. Finally it replaces each page-number mark with the page
 * count and the page's index. Preview builds the document only when it is still empty, so LayGrid
 * must run before either call.
 */
#include "charging/UnitMZSF_PreviewSFRBB.h"

#include "components/BandedReport.h"
#include "components/PageRenderer.h"

#include <QTableView>

namespace ward {

namespace {

// Sizes in 0.1 mm: the paper 210.08 by 270 mm with 10 mm margins, the
// header band, and the column header and detail bands of 24 screen pixels.
constexpr int kMargin = 100;
// The page header holds text at offsets 0, 90 and 150 with heights up to 90, so the lowest line
// ends at 210, inside 220.
constexpr int kPreviewHeaderHeight = 220;
constexpr int kRowHeight = 64;
constexpr int kSummaryHeight = 120;
// PrepareReport compares item text with this mark whole, so only items whose text is exactly the
// mark are rewritten.
const QString kPageMark = QStringLiteral("\x01page");

} // namespace

TfrmMZSF_PreviewSFRBB::TfrmMZSF_PreviewSFRBB() : QRLabel1(QStringLiteral("医院收入日统计表")) {}

PageSetup TfrmMZSF_PreviewSFRBB::paper()
{
    return PageSetup{2101, 2700, PageSetup::Portrait};
}

void TfrmMZSF_PreviewSFRBB::LayGrid(const QTableView *grid, const QString &title, bool plainGrid)
{
    // Printable width, e.g. 2101 - 2 * 100 = 1901.
    const int width = paper().pageWidth() - 2 * kMargin;
    // Each call replaces m_bands, so the grid laid last is the one printed.
    m_bands = plainGrid ? PrintDBGridOnReport(grid, width, title) : PrintDBGridEhOnReport(grid, width, title);
    // The title reaches the page through QRLabel1, replacing the constructor's default.
    QRLabel1 = title;
}

void TfrmMZSF_PreviewSFRBB::paintHeader(Page &page, const QRect &band) const
{
    PageFont titleFont;
    titleFont.pointSize = 12;
    titleFont.bold = true;
    PageFont font;
    font.pointSize = 9;
    page.addText(QRect(band.left(), band.top(), band.width(), 90), QRLabel1, titleFont, Qt::AlignCenter);
    page.addText(QRect(band.left(), band.top() + 150, band.width() * 2 / 3, 60), lblYY, font,
                 Qt::AlignLeft | Qt::AlignVCenter);
    // The page numbers are known once every page is laid: a mark now, the
    // text when the pages are counted.
    const int right = band.left() + band.width() * 2 / 3;
    page.addText(QRect(right, band.top() + 90, band.right() - right, 60), kPageMark, font,
                 Qt::AlignRight | Qt::AlignVCenter);
    page.addText(QRect(right, band.top() + 150, band.right() - right, 60), QStringLiteral("单位：元"), font,
                 Qt::AlignRight | Qt::AlignVCenter);
}

void TfrmMZSF_PreviewSFRBB::paintSummary(Page &page, const QRect &band) const
{
    PageFont font;
    font.pointSize = 9;
    // Four equal columns, e.g. 1901 / 4 = 475 each, with the remainder left unused at the right.
    const int w = band.width() / 4;
    const int y = band.top() + 30;
    page.addText(QRect(band.left(), y, w, 60), QStringLiteral("合计金额:") + qrlbHJJE00_L + qrlbHJJE00_V, font,
                 Qt::AlignLeft | Qt::AlignVCenter);
    page.addText(QRect(band.left() + w, y, w, 60), QStringLiteral("制表人签名:") + lblSFY, font,
                 Qt::AlignLeft | Qt::AlignVCenter);
    page.addText(QRect(band.left() + 2 * w, y, w, 60), QStringLiteral("复核员签名:") + lblFHY, font,
                 Qt::AlignLeft | Qt::AlignVCenter);
    page.addText(QRect(band.left() + 3 * w, y, w, 60),
                 QStringLiteral("打印时间:") + printTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), font,
                 Qt::AlignLeft | Qt::AlignVCenter);
}

int TfrmMZSF_PreviewSFRBB::PrepareReport()
{
    BandedReport report;
    report.setup = paper();
    report.margins = QMargins(kMargin, kMargin, kMargin, kMargin);
    report.pageHeader.height = kPreviewHeaderHeight;
    report.pageHeader.paint = [this](Page &page, const QRect &band) { paintHeader(page, band); };
    report.columnHeader.height = kRowHeight;
    report.columnHeader.paint = [this](Page &page, const QRect &band) {
        m_bands.addHeader(page, band.topLeft(), band.height());
    };
    // Rows are taken from the bands only when any exist; otherwise the report is built with zero
    // rows.
    const QList<int> rows = m_bands.isEmpty() ? QList<int>() : m_bands.rows();
    report.detail.height = kRowHeight;
    // The detail painter holds rows by reference, which is sound only because it is used inside
    // report.build below while rows still lives.
    report.detail.paint = [this, &rows](Page &page, const QRect &band, int row) {
        m_bands.addRow(page, band.topLeft(), band.height(), rows.at(row));
    };
    // Each build replaces the previous document.
    m_doc = report.build(int(rows.size()));

    // The summary band starts a page of its own, under the page header.
    Page &last = m_doc.newPage();
    // The header band is rebuilt here by hand at the top margin, since this page is added outside
    // the banded build.
    const QRect band(kMargin, kMargin, paper().pageWidth() - 2 * kMargin, kPreviewHeaderHeight);
    paintHeader(last, band);
    // The summary sits right under the header, e.g. at y = 100 + 220 = 320.
    paintSummary(last, QRect(kMargin, kMargin + kPreviewHeaderHeight, band.width(), kSummaryHeight));

    // The count is taken after the summary page is added, so that page is included.
    const int pages = m_doc.pageCount();
    qrlbZGYS = QString::number(pages);
    for (int i = 0; i < pages; ++i) {
        for (PageItem &item : m_doc.page(i).items) {
            // Only text items holding the mark are rewritten; with 3 pages the second page reads
            // "共 3 页 第 2 页".
            if (auto *t = std::get_if<PageText>(&item); t && t->text == kPageMark)
                t->text = QStringLiteral("共 %1 页 第 %2 页").arg(qrlbZGYS).arg(i + 1);
        }
    }
    return pages;
}

int TfrmMZSF_PreviewSFRBB::Preview(QWidget *parent)
{
    // A built document is reused as is, so later label changes show only after PrepareReport runs
    // again.
    if (m_doc.isEmpty())
        PrepareReport();
    return previewDocument(m_doc, parent);
}

} // namespace ward
