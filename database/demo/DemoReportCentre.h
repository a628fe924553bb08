#pragma once
#include "database/Connection.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace db::demo {

// The demo hospital's integrated reports (BB_ tables): a ward census, a
// daily order count and a ward fee summary with a pre-processing
// procedure, in two report types, granted to every demo user group.
constexpr int kCensusReport = 1;
constexpr int kDailyOrderReport = 2;
constexpr int kFeeSummaryReport = 3;

// One column of a listing design.
struct ReportColumn {
    QString title;
    QString field;
    int width = 300; // 0.1 mm
    QString align = QStringLiteral("left");
    int decimals = -1; // -1: as the value reads
};

// A listing in the report centre's own design format: a title with the
// hospital's name, a line of parameter captions, framed column headings,
// one framed row per record of "主数据Dataset", summary texts and a page
// footer with the page numbers. Texts may use the fields of both data sets
// ("[参数dataset.统计日期]") and, in the summary, sums and counts
// ("[SUM(主数据Dataset.JE0000)]").
QByteArray listingDesign(const QString &title, const QString &subtitle, const QList<ReportColumn> &columns,
                         const QStringList &summaryTexts, bool landscape = false);

// Inserts the reports, their parameters and rights; inside the caller's
// transaction.
void fillDemoReportCentre(Connection &c);

} // namespace db::demo
