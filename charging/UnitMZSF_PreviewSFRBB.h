#pragma once
// "报表": the fee-report page onto which the fee statistics lay their grid.
// On every page the title, the caller's period line on the left and, on the
// right, "共 n 页 第 i 页" over "单位：元"; the grid's column titles and one
// framed row per record; last, on a page of its own, the total, the
// signatures and the print time. The page model is built once to count the
// pages (PrepareReport), then previewed.
#include "components/GridListing.h"
#include "components/PageModel.h"

#include <QDateTime>
#include <QString>

class QTableView;
class QWidget;

namespace ward {

class TfrmMZSF_PreviewSFRBB {
public:
    TfrmMZSF_PreviewSFRBB();

    // The labels of the page a caller fills.
    QString QRLabel1;     // the title
    QString lblYY;        // the period line
    QString qrlbHJJE00_L; // "合计金额:" text
    QString qrlbHJJE00_V; // its value
    QString lblSFY;       // the preparer's signature
    QString lblFHY;       // the reviewer's signature (blank)
    QString qrlbZGYS;     // the page count after 共
    QDateTime printTime;

    // Lays the visible columns of a grid onto the page and titles it: a data
    // grid (PrintDBGridEhOnReport) or, with `plainGrid`, a plain one whose
    // hidden columns keep their frames (PrintDBGridOnReport).
    void LayGrid(const QTableView *grid, const QString &title, bool plainGrid = false);

    // Builds the pages; returns their count.
    int PrepareReport();
    const PageDocument &document() const { return m_doc; }
    // The pages in the preview window; its result.
    int Preview(QWidget *parent);

    static PageSetup paper();

private:
    void paintHeader(Page &page, const QRect &band) const;
    void paintSummary(Page &page, const QRect &band) const;

    GridReportBands m_bands;
    PageDocument m_doc;
};

} // namespace ward
