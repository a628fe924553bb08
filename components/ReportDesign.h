#pragma once
#include "components/BandedReport.h"
#include "components/PageModel.h"
#include "components/SheetDocument.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

namespace ward {

class TQueryTableModel;

// The stored design of an integrated report: bands and fields, no
// scripting. A design is a JSON document:
//
//   {"paper": {"width": 2100, "height": 2970, "orientation": "portrait"},
//    "margins": [left, top, right, bottom],
//    "bands": [{"band": "pageHeader", "height": 190, "items": [...]},
//              {"band": "columnHeader" | "groupHeader" | "detail" |
//                       "groupFooter" | "summary" | "pageFooter", ...}]}
//
// with a "group" of "data set.field" on the group header (rows with the
// same value form a group). Items, placed relative to their band, all sizes
// in 0.1 mm:
//   {"kind": "text", "rect": [x, y, w, h], "text": "...", "size": 10,
//    "bold": false, "align": "left" | "center" | "right", "frame": false,
//    "decimals": 2}
//   {"kind": "line", "from": [x, y], "to": [x, y], "width": 3}
//   {"kind": "box", "rect": [x, y, w, h], "width": 3}
// A text holds fields in brackets: "[主数据Dataset.XM0000]" (the row being
// printed; in other bands the first row), "[参数dataset.操作员姓名]",
// sums and counts over the rows a summary or group footer closes
// ("[SUM(主数据Dataset.HJJE00)]", "[COUNT(主数据Dataset)]", AVG, MIN, MAX),
// and "[PAGE#]", "[TOTALPAGES#]". Numbers print with `decimals` places when
// the item gives them.
//
// The design is laid out by the banded report of the page model, previewed
// and printed through the one preview window, and exported through the
// sheet model, one sheet row per printed band line.
class ReportDesign {
public:
    struct Item {
        enum Kind { Text, Line, Box } kind = Text;
        QRect rect;
        QPoint from, to;
        QString text;
        PageFont font;
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
        bool frame = false;
        int width = 1;
        int decimals = -1;
    };
    struct Band {
        int height = 0;
        QString group; // group headers: "data set.field"
        QList<Item> items;
        bool present() const { return height > 0; }
    };
    enum BandKind { PageHeader, ColumnHeader, GroupHeader, Detail, GroupFooter, Summary, PageFooter, BandCount };

    // False, with the reason, for a design that cannot be read.
    static bool parse(const QByteArray &bytes, ReportDesign *design, QString *error);

    // The data sets the fields name, by name (compared without regard to
    // case); the main one is "主数据Dataset".
    using DataSets = QHash<QString, const TQueryTableModel *>;

    PageDocument render(const DataSets &data) const;
    SheetDocument exportSheet(const DataSets &data) const;

    PageSetup setup;
    QMargins margins{100, 100, 100, 100};
    Band bands[BandCount];
};

// The main data set's name in designs.
inline const QString kMainDataSet = QStringLiteral("主数据Dataset");
// The one-row data set of parameter captions and login values.
inline const QString kParamDataSet = QStringLiteral("参数dataset");

} // namespace ward
