#pragma once
#include "components/PageModel.h"

#include <QMargins>
#include <QString>
#include <functional>

namespace ward {

// A banded report on the page model: page header, column header, group
// header (repeated at the top of every page while its group goes on),
// detail rows, group footer, report summary and page footer. The rows are
// numbered 0..rowCount-1; each band paints its own items into the rectangle
// it is given, so the daily bills and forms keep their layouts in their own
// code and share the paging. All sizes are 0.1 mm.
struct BandedReport {
    struct Band {
        int height = 0;
        std::function<void(Page &, const QRect &)> paint;
    };
    struct RowBand {
        int height = 0;
        std::function<void(Page &, const QRect &, int row)> paint;
    };
    // first..last: the rows the band closes (a group, or every row).
    struct RangeBand {
        int height = 0;
        std::function<void(Page &, const QRect &, int first, int last)> paint;
    };

    PageSetup setup = PageSetup::a4();
    QMargins margins{100, 100, 100, 100};

    Band pageHeader;
    Band columnHeader;
    // Rows with the same key form a group; no key function: no groups.
    std::function<QString(int row)> groupKey;
    RowBand groupHeader;
    RowBand detail;
    RangeBand groupFooter;
    RangeBand summary;

    // The page footer: a text whose "&[Page]" and "&[Pages]" become the page
    // number and the number of pages ("第&[Page]页 共&[Pages]页"), or a paint
    // function given both numbers.
    int pageFooterHeight = 0;
    QString pageFooterText;
    PageFont pageFooterFont;
    Qt::Alignment pageFooterAlignment = Qt::AlignHCenter | Qt::AlignVCenter;
    std::function<void(Page &, const QRect &, int page, int pages)> pageFooter;

    // Lays out `rowCount` rows. A report with no rows still has one page
    // with its headers, summary and footer.
    PageDocument build(int rowCount) const;
};

// "&[Page]" and "&[Pages]" of `text` replaced by the numbers.
QString expandPageCounters(const QString &text, int page, int pages);

} // namespace ward
