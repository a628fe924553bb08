/*
 * Lays out a BandedReport on a PageDocument. Layout keeps a vertical cursor on the current page.
 * It starts a page with the page and column headers, plus the header of a group that goes on.
 * build walks the rows, finding group boundaries by comparing each row's key with its neighbours.
 * It paints group footers and the summary, and adds page footers last, once the page count is
 * known.
 */
#include "components/BandedReport.h"

#include <utility>

namespace ward {

QString expandPageCounters(const QString &text, int page, int pages)
{
    QString out = text;
    // "&[Pages]" is replaced first because "&[Page]" is its prefix; the other order would leave
    // "5s]". For page 2 of 5, "第&[Page]页 共&[Pages]页" becomes "第2页 共5页".
    out.replace(QStringLiteral("&[Pages]"), QString::number(pages));
    out.replace(QStringLiteral("&[Page]"), QString::number(page));
    return out;
}

namespace {

class Layout {
public:
    Layout(const BandedReport &r, PageDocument &doc) : m_r(r), m_doc(doc)
    {
        m_left = r.margins.left();
        m_width = r.setup.pageWidth() - r.margins.left() - r.margins.right();
        // m_bottom is where the content ends, above the reserved page footer band.
        m_bottom = r.setup.pageHeight() - r.margins.bottom() - r.pageFooterHeight;
    }

    QRect take(int height)
    {
        const QRect band(m_left, m_y, m_width, height);
        m_y += height;
        return band;
    }
    bool fits(int height) const { return m_y + height <= m_bottom; }

    // A new page with the page and column headers, and the header of a
    // group that continues on it.
    void newPage(int continuingGroupRow)
    {
        m_page = &m_doc.newPage();
        m_y = m_r.margins.top();
        paint(m_r.pageHeader);
        paint(m_r.columnHeader);
        // The page start is marked before the repeated group header, so a page holding only that
        // header no longer counts as empty.
        m_pageStart = m_y;
        if (continuingGroupRow >= 0)
            paintRow(m_r.groupHeader, continuingGroupRow);
    }
    // Makes room for `height`, starting a page when needed (one band always
    // goes on an empty page, however tall).
    void ensure(int height, int continuingGroupRow)
    {
        // With no page yet, the first call always starts one. A band that fits nowhere goes on a
        // fresh page anyway and is not moved again.
        if (!m_page || (!fits(height) && !atPageStart()))
            newPage(continuingGroupRow);
    }
    void paint(const BandedReport::Band &b)
    {
        // A band of zero or negative height takes no room and is not painted.
        if (b.height <= 0)
            return;
        const QRect band = take(b.height);
        if (b.paint)
            b.paint(*m_page, band);
    }
    void paintRow(const BandedReport::RowBand &b, int row)
    {
        if (b.height <= 0)
            return;
        const QRect band = take(b.height);
        if (b.paint)
            b.paint(*m_page, band, row);
    }
    void paintRange(const BandedReport::RangeBand &b, int first, int last)
    {
        if (b.height <= 0)
            return;
        const QRect band = take(b.height);
        if (b.paint)
            b.paint(*m_page, band, first, last);
    }
    bool atPageStart() const { return m_y == m_pageStart; }

private:
    const BandedReport &m_r;
    PageDocument &m_doc;
    Page *m_page = nullptr;
    int m_left = 0, m_width = 0, m_bottom = 0, m_y = 0, m_pageStart = 0;
};

} // namespace

PageDocument BandedReport::build(int rowCount) const
{
    PageDocument doc(setup);
    Layout layout(*this, doc);
    const bool groups = bool(groupKey);
    int groupFirst = 0;
    // Each row's key asked once: a key is usually a text made for the asking.
    QString previousKey, key = groups && rowCount > 0 ? groupKey(0) : QString();
    for (int r = 0; r < rowCount; ++r) {
        const bool newGroup = groups && (r == 0 || key != previousKey);
        if (newGroup)
            groupFirst = r;
        // The group header's height is counted with the first detail row, so a header is never
        // left alone at the foot of a page.
        const int need = (newGroup ? groupHeader.height : 0) + detail.height;
        // Only a row that continues a group repeats that group's header on a new page.
        layout.ensure(need, groups && !newGroup ? groupFirst : -1);
        if (newGroup)
            layout.paintRow(groupHeader, r);
        layout.paintRow(detail, r);
        QString nextKey = groups && r + 1 < rowCount ? groupKey(r + 1) : QString();
        // A group ends at the last row or where the next key differs. With keys A, A, B, the
        // footer for rows 0..1 follows row 1.
        const bool groupEnds = groups && (r == rowCount - 1 || nextKey != key);
        if (groupEnds && groupFooter.height > 0) {
            layout.ensure(groupFooter.height, groupFirst);
            layout.paintRange(groupFooter, groupFirst, r);
        }
        previousKey = std::exchange(key, std::move(nextKey));
    }
    // The summary's ensure creates the first page when there are no rows; its range is then 0..-1.
    layout.ensure(summary.height, -1);
    layout.paintRange(summary, 0, rowCount - 1);

    if (pageFooterHeight > 0) {
        // Footers wait until every page exists, so each one can be given the total.
        const int pages = doc.pageCount();
        const QRect band(margins.left(), setup.pageHeight() - margins.bottom() - pageFooterHeight,
                         setup.pageWidth() - margins.left() - margins.right(), pageFooterHeight);
        for (int i = 0; i < pages; ++i) {
            // A paint function takes precedence over the footer text.
            if (pageFooter) {
                pageFooter(doc.page(i), band, i + 1, pages);
            } else if (!pageFooterText.isEmpty()) {
                doc.page(i).addText(band, expandPageCounters(pageFooterText, i + 1, pages), pageFooterFont,
                                    pageFooterAlignment);
            }
        }
    }
    return doc;
}

} // namespace ward
