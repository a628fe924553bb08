/*
 * Reads a banded report layout from JSON and fills it with rows of named query data sets,
 * producing either printable pages or a spreadsheet. parse fills in the paper, the margins and up
 * to seven bands, each with a height and a list of text, line and box items. render hands each
 * band to BandedReport as a painting callback, while exportSheet walks the same bands row by row
 * itself. Bracketed fields in texts are evaluated against a Scope: the current row and, for group
 * footers and the summary, a range of rows for aggregates.
 */
#include "components/ReportDesign.h"

#include "components/TQueryTableModel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <cmath>
#include <map>

namespace ward {

namespace {

// Index k is the band kind k of ReportDesign; these are the names parse accepts, in any case,
// under the JSON key "band".
const char *const kBandNames[ReportDesign::BandCount] = {"pageHeader", "columnHeader", "groupHeader", "detail",
                                                         "groupFooter", "summary",     "pageFooter"};

// Page counters are left as the banded report's markers while the bands are
// painted and filled in once the number of pages is known.
const QString kPageMarker = QStringLiteral("&[Page]");
const QString kPagesMarker = QStringLiteral("&[Pages]");

// A missing or short array reads as zeros, because an out-of-range QJsonArray element is undefined
// and toInt turns it into 0.
QRect rectOf(const QJsonValue &v)
{
    const QJsonArray a = v.toArray();
    return QRect(a.at(0).toInt(), a.at(1).toInt(), a.at(2).toInt(), a.at(3).toInt());
}

QPoint pointOf(const QJsonValue &v)
{
    const QJsonArray a = v.toArray();
    return QPoint(a.at(0).toInt(), a.at(1).toInt());
}

// Any value other than center or right, an empty one included, aligns left; all three values
// centre vertically.
Qt::Alignment alignmentOf(const QString &align)
{
    if (align == QLatin1String("center"))
        return Qt::AlignHCenter | Qt::AlignVCenter;
    if (align == QLatin1String("right"))
        return Qt::AlignRight | Qt::AlignVCenter;
    return Qt::AlignLeft | Qt::AlignVCenter;
}

// Where a field is read: the data sets, the row being printed and the rows
// a summary closes (first..last; last < first: none).
struct Scope {
    const ReportDesign::DataSets &data;
    // row -1 means there is no current row; when last < first as well, an aggregate covers the
    // whole data set.
    int row = -1;
    int first = 0, last = -1;
};

const TQueryTableModel *dataSet(const Scope &s, const QString &name)
{
    for (auto it = s.data.cbegin(); it != s.data.cend(); ++it) {
        // Names match regardless of case and of spaces around the requested name; the first key
        // met in iteration wins.
        if (it.key().compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return it.value();
    }
    return nullptr;
}

QString formatNumber(double value, int decimals)
{
    // Negative decimals leave formatting to gridText.
    if (decimals >= 0)
        return QString::number(value, 'f', decimals);
    return gridText(value);
}

// Places are given to numbers with a fraction; whole-number values (counts,
// ids) print as they are.
QString formatValue(const QVariant &value, int decimals)
{
    // Integer types keep their form even when places are set, so a count does not print as 12.00.
    const int type = value.typeId();
    const bool whole = type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::UInt
                       || type == QMetaType::ULongLong;
    if (decimals >= 0 && isNumberValue(value) && !whole)
        return formatNumber(value.toDouble(), decimals);
    return gridText(value);
}

struct Evaluated {
    QVariant value;
    bool known = false;
};

// One bracketed expression.
Evaluated evaluate(const Scope &s, const QString &expr)
{
    const QString e = expr.trimmed();
    if (e.compare(QLatin1String("PAGE#"), Qt::CaseInsensitive) == 0)
        return {kPageMarker, true};
    if (e.compare(QLatin1String("TOTALPAGES#"), Qt::CaseInsensitive) == 0)
        return {kPagesMarker, true};
    // Matches FN(set) or FN(set.field), such as SUM(orders.amount); the set name may contain no
    // dot or parenthesis.
    static const QRegularExpression aggregate(QStringLiteral("^(SUM|COUNT|AVG|MIN|MAX)\\s*\\(\\s*([^.()]+?)\\s*(?:\\.\\s*([^()]+?)\\s*)?\\)$"),
                                              QRegularExpression::CaseInsensitiveOption);
    if (const auto m = aggregate.match(e); m.hasMatch()) {
        const QString fn = m.captured(1).toUpper();
        const TQueryTableModel *ds = dataSet(s, m.captured(2));
        if (!ds)
            return {};
        // A summary or footer scope gives first..last, and a row scope gives only its row; with
        // neither, the whole set is used. Example: Scope{data, 5} aggregates row 5 only, and
        // Scope{data, 9, 3, 9} aggregates rows 3 to 9.
        const bool all = s.last < s.first && s.row < 0;
        const int first = all ? 0 : (s.last >= s.first ? s.first : s.row);
        const int last = all ? ds->rowCount() - 1 : (s.last >= s.first ? s.last : s.row);
        // COUNT without a field counts the range's rows, rows with null values included.
        if (fn == QLatin1String("COUNT") && m.captured(3).isEmpty())
            return {qMax(0, last - first + 1), true};
        const int col = ds->fieldIndex(m.captured(3));
        if (col < 0)
            return {};
        int n = 0;
        double sum = 0, lo = 0, hi = 0;
        // Null values are skipped, so COUNT(set.field) counts non-null values and AVG divides by
        // that count; rows past the set's end are ignored.
        for (int r = first; r <= last && r < ds->rowCount(); ++r) {
            const QVariant v = ds->value(r, col);
            if (v.isNull())
                continue;
            const double d = v.toDouble();
            // The first value seeds both the minimum and the maximum.
            lo = n == 0 ? d : std::min(lo, d);
            hi = n == 0 ? d : std::max(hi, d);
            sum += d;
            ++n;
        }
        // Money is summed to the cent: the stored values have at most
        // four places, so rounding the double sum at six places is exact.
        sum = std::round(sum * 1e6) / 1e6;
        if (fn == QLatin1String("COUNT"))
            return {n, true};
        if (fn == QLatin1String("SUM"))
            return {sum, true};
        // COUNT and SUM of nothing are 0, while AVG, MIN and MAX give a null value that still
        // counts as known.
        if (n == 0)
            return {QVariant(), true};
        if (fn == QLatin1String("AVG"))
            return {sum / n, true};
        return {fn == QLatin1String("MIN") ? lo : hi, true};
    }
    const int dot = int(e.indexOf(QLatin1Char('.')));
    // A plain field has the form set.field; with no dot, or a dot in first place, the result is
    // unknown and prints as empty text.
    if (dot <= 0)
        return {};
    const TQueryTableModel *ds = dataSet(s, e.left(dot));
    if (!ds)
        return {};
    const int col = ds->fieldIndex(e.mid(dot + 1).trimmed());
    if (col < 0)
        return {};
    const bool isMain = e.left(dot).trimmed().compare(kMainDataSet, Qt::CaseInsensitive) == 0;
    // Only the main data set follows the current row; any other set is read at its first row.
    const int row = isMain && s.row >= 0 ? s.row : 0;
    // A row past the end, such as any row of an empty set, gives a known null value.
    if (row >= ds->rowCount())
        return {QVariant(), true};
    return {ds->value(row, col), true};
}

const QRegularExpression &fieldPattern()
{
    // Matches one pair of brackets with no bracket inside: [a.b] matches, and in [[x]] only the
    // inner [x] matches.
    static const QRegularExpression re(QStringLiteral("\\[([^\\[\\]]+)\\]"));
    return re;
}

// The text with every field filled in; `single`, when given, receives the
// value of a text that is one field and nothing else.
QString expand(const Scope &s, const ReportDesign::Item &item, QVariant *single = nullptr)
{
    QString out;
    qsizetype at = 0;
    auto it = fieldPattern().globalMatch(item.text);
    int fields = 0;
    QVariant only;
    while (it.hasNext()) {
        const auto m = it.next();
        out += item.text.mid(at, m.capturedStart() - at);
        const Evaluated v = evaluate(s, m.captured(1));
        // An unknown field prints as nothing rather than as its bracketed text.
        out += v.known ? formatValue(v.value, item.decimals) : QString();
        only = v.value;
        ++fields;
        at = m.capturedEnd();
    }
    out += item.text.mid(at);
    // A value is reported only for a text that, trimmed, is exactly one bracketed field, such as
    // "[set.qty]". "Qty: [set.qty]" reports none, so exportSheet writes it as text.
    if (single && fields == 1 && item.text.trimmed().startsWith(QLatin1Char('['))
        && item.text.trimmed().endsWith(QLatin1Char(']')))
        *single = only;
    return out;
}

void paintItems(Page &page, const QRect &band, const QList<ReportDesign::Item> &items, const Scope &s)
{
    for (const ReportDesign::Item &item : items) {
        switch (item.kind) {
        case ReportDesign::Item::Text: {
            // Item rects are relative to the band and are moved to the band's place on the page.
            const QRect r = item.rect.translated(band.topLeft());
            if (item.frame)
                page.addBox(r, item.width);
            PageText t;
            // A framed text is kept 10 units (1 mm) inside its frame's left and right edges.
            t.rect = item.frame ? r.adjusted(10, 0, -10, 0) : r;
            t.text = expand(s, item);
            t.font = item.font;
            t.alignment = item.alignment;
            page.addText(t);
            break;
        }
        case ReportDesign::Item::Line:
            page.addLine(item.from + band.topLeft(), item.to + band.topLeft(), item.width);
            break;
        case ReportDesign::Item::Box:
            page.addBox(item.rect.translated(band.topLeft()), item.width);
            break;
        }
    }
}

const TQueryTableModel *mainSet(const ReportDesign::DataSets &data)
{
    for (auto it = data.cbegin(); it != data.cend(); ++it) {
        if (it.key().compare(kMainDataSet, Qt::CaseInsensitive) == 0)
            return it.value();
    }
    return nullptr;
}

} // namespace

bool ReportDesign::parse(const QByteArray &bytes, ReportDesign *design, QString *error)
{
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &pe);
    // A parse failure or a top-level array is rejected; an empty input gets its own message.
    if (doc.isNull() || !doc.isObject()) {
        if (error)
            *error = QStringLiteral("报表格式不正确：%1").arg(bytes.isEmpty() ? QStringLiteral("没有报表格式") : pe.errorString());
        return false;
    }
    ReportDesign d;
    const QJsonObject root = doc.object();
    const QJsonObject paper = root.value(QStringLiteral("paper")).toObject();
    // Missing paper values default to A4 portrait, in 0.1 mm.
    d.setup.paperWidth = paper.value(QStringLiteral("width")).toInt(2100);
    d.setup.paperHeight = paper.value(QStringLiteral("height")).toInt(2970);
    d.setup.orientation = paper.value(QStringLiteral("orientation")).toString() == QLatin1String("landscape")
                              ? PageSetup::Landscape
                              : PageSetup::Portrait;
    const QJsonArray m = root.value(QStringLiteral("margins")).toArray();
    // Margins are taken only from a full four-value array, in the QMargins order left, top, right,
    // bottom; anything else keeps the default.
    if (m.size() == 4)
        d.margins = QMargins(m.at(0).toInt(), m.at(1).toInt(), m.at(2).toInt(), m.at(3).toInt());
    for (const QJsonValue &bv : root.value(QStringLiteral("bands")).toArray()) {
        const QJsonObject b = bv.toObject();
        const QString name = b.value(QStringLiteral("band")).toString();
        int kind = -1;
        for (int k = 0; k < BandCount; ++k) {
            if (name.compare(QLatin1String(kBandNames[k]), Qt::CaseInsensitive) == 0)
                kind = k;
        }
        if (kind < 0) {
            if (error)
                *error = QStringLiteral("报表格式不正确：未知的区域 %1").arg(name);
            return false;
        }
        // A band named twice gets its height and group overwritten, but its items are appended to
        // the same band.
        Band &band = d.bands[kind];
        band.height = b.value(QStringLiteral("height")).toInt();
        band.group = b.value(QStringLiteral("group")).toString();
        for (const QJsonValue &iv : b.value(QStringLiteral("items")).toArray()) {
            const QJsonObject o = iv.toObject();
            Item item;
            const QString kind = o.value(QStringLiteral("kind")).toString(QStringLiteral("text"));
            // Any kind other than line or box, a missing one included, is a text.
            item.kind = kind == QLatin1String("line") ? Item::Line : kind == QLatin1String("box") ? Item::Box : Item::Text;
            item.rect = rectOf(o.value(QStringLiteral("rect")));
            item.from = pointOf(o.value(QStringLiteral("from")));
            item.to = pointOf(o.value(QStringLiteral("to")));
            item.text = o.value(QStringLiteral("text")).toString();
            item.font.pointSize = o.value(QStringLiteral("size")).toDouble(10);
            item.font.bold = o.value(QStringLiteral("bold")).toBool();
            if (o.contains(QStringLiteral("font")))
                item.font.family = o.value(QStringLiteral("font")).toString();
            item.alignment = alignmentOf(o.value(QStringLiteral("align")).toString());
            item.frame = o.value(QStringLiteral("frame")).toBool();
            // The default pen width is 2 units for a text's frame and 3 for lines and boxes.
            item.width = o.value(QStringLiteral("width")).toInt(item.kind == Item::Text ? 2 : 3);
            item.decimals = o.value(QStringLiteral("decimals")).toInt(-1);
            band.items.append(item);
        }
    }
    *design = d;
    return true;
}

PageDocument ReportDesign::render(const DataSets &data) const
{
    const TQueryTableModel *rows = mainSet(data);
    const int rowCount = rows ? rows->rowCount() : 0;
    BandedReport r;
    r.setup = setup;
    r.margins = margins;
    // Each callback captures `data` and the band by reference, and build runs them before render
    // returns.
    const auto band = [&data](const Band &b) {
        return BandedReport::Band{b.height, [&data, &b](Page &p, const QRect &rect) {
                                      paintItems(p, rect, b.items, Scope{data});
                                  }};
    };
    const auto rowBand = [&data](const Band &b) {
        return BandedReport::RowBand{b.height, [&data, &b](Page &p, const QRect &rect, int row) {
                                         paintItems(p, rect, b.items, Scope{data, row});
                                     }};
    };
    const auto rangeBand = [&data](const Band &b) {
        return BandedReport::RangeBand{b.height, [&data, &b](Page &p, const QRect &rect, int first, int last) {
                                           // A range band's current row is the range's last row,
                                           // so its plain fields read from the group's last row.
                                           paintItems(p, rect, b.items, Scope{data, last, first, last});
                                       }};
    };
    r.pageHeader = band(bands[PageHeader]);
    r.columnHeader = band(bands[ColumnHeader]);
    r.detail = rowBand(bands[Detail]);
    r.summary = rangeBand(bands[Summary]);
    const QString group = bands[GroupHeader].group;
    // Grouping needs both a group expression on the group header and a main data set; otherwise no
    // group bands or key are given to BandedReport.
    if (!group.isEmpty() && rows) {
        r.groupHeader = rowBand(bands[GroupHeader]);
        r.groupFooter = rangeBand(bands[GroupFooter]);
        r.groupKey = [group, &data](int row) {
            const Evaluated v = evaluate(Scope{data, row}, group);
            return gridText(v.value);
        };
    }
    r.pageFooterHeight = bands[PageFooter].height;
    const Band &footer = bands[PageFooter];
    // The footer ignores the page arguments; its counters are filled in after build.
    r.pageFooter = [&data, &footer](Page &p, const QRect &rect, int, int) {
        paintItems(p, rect, footer.items, Scope{data});
    };
    PageDocument doc = r.build(rowCount);
    // The page count is known only now, so each text is passed, with its 1-based page number and
    // the count, to expandPageCounters.
    for (int i = 0; i < doc.pageCount(); ++i) {
        for (PageItem &item : doc.page(i).items) {
            if (auto *t = std::get_if<PageText>(&item))
                t->text = expandPageCounters(t->text, i + 1, doc.pageCount());
        }
    }
    return doc;
}

SheetDocument ReportDesign::exportSheet(const DataSets &data) const
{
    SheetDocument sheet;
    const TQueryTableModel *rows = mainSet(data);
    const int rowCount = rows ? rows->rowCount() : 0;
    // The columns are where the detail's (else the headings') texts start.
    const Band &columnsFrom = bands[Detail].items.isEmpty() ? bands[ColumnHeader] : bands[Detail];
    QList<int> starts;
    for (const Item &i : columnsFrom.items) {
        // Each distinct left edge of a text starts a column; once sorted, the n-th edge is sheet
        // column n, counting from 1.
        if (i.kind == Item::Text && !starts.contains(i.rect.left()))
            starts.append(i.rect.left());
    }
    std::sort(starts.begin(), starts.end());
    if (starts.isEmpty())
        starts.append(0);
    // A position maps to the last start at or left of it, and anything left of the first start
    // goes to column 1. Example: starts 0, 300 and 800 with x = 500 give column 2.
    const auto columnAt = [&starts](int x) {
        int col = 1;
        for (int i = 0; i < starts.size(); ++i) {
            if (starts.at(i) <= x)
                col = i + 1;
        }
        return col;
    };
    for (const Item &i : columnsFrom.items) {
        if (i.kind == Item::Text)
            sheet.setColumnWidth(columnAt(i.rect.left()), int(i.rect.width() * 5.67));
    }
    int sheetRow = 0;
    // One band: its texts by line (top), each in the column where it starts,
    // merged over the columns it spans.
    const auto put = [&](const Band &b, const Scope &s) {
        // Texts with the same top edge share one sheet row, and std::map orders those rows from
        // top to bottom.
        std::map<int, QList<const Item *>> lines;
        for (const Item &i : b.items) {
            if (i.kind == Item::Text)
                lines[i.rect.top()].append(&i);
        }
        for (const auto &[top, items] : lines) {
            // Each distinct top takes a sheet row, so a band with no texts adds no row.
            ++sheetRow;
            for (const Item *i : items) {
                const int col = columnAt(i->rect.left());
                // The max keeps the last column at or after the first one for an item of zero
                // width.
                const int lastCol = std::max(col, columnAt(i->rect.right() - 1));
                QVariant single;
                const QString text = expand(s, *i, &single);
                // A single numeric field becomes a sheet number. With no places set it is written
                // as it is; otherwise it is rounded through its printed text, so the cell holds
                // the printed value.
                if (isNumberValue(single) && i->decimals < 0)
                    sheet.setNumber(sheetRow, col, single.toDouble());
                else if (isNumberValue(single))
                    sheet.setNumber(sheetRow, col, formatNumber(single.toDouble(), i->decimals).toDouble());
                else
                    sheet.setText(sheetRow, col, text);
                const SheetRange range{sheetRow, col, sheetRow, lastCol};
                if (lastCol > col)
                    sheet.mergeCells(range);
                sheet.modifyFormat(range, [i](CellFormat &f) {
                    f.font.size = i->font.pointSize;
                    f.font.bold = i->font.bold;
                    // The horizontal alignment maps to center or right, and anything else to left.
                    f.horizontal = i->alignment & Qt::AlignHCenter ? HAlign::Center
                                   : i->alignment & Qt::AlignRight ? HAlign::Right
                                                                   : HAlign::Left;
                    // Places become a number format, such as 0.00 for 2 and 0 for none.
                    if (i->decimals >= 0)
                        f.numberFormat = i->decimals == 0 ? QStringLiteral("0")
                                                          : QStringLiteral("0.") + QString(i->decimals, QLatin1Char('0'));
                });
                if (i->frame) {
                    BorderCommand frame;
                    frame.outline = frame.left = frame.right = frame.top = frame.bottom = BorderThin;
                    sheet.setBorders(range, frame);
                }
            }
        }
    };
    // The page and column headers are exported once, at the top of the sheet.
    put(bands[PageHeader], Scope{data});
    put(bands[ColumnHeader], Scope{data});
    const QString group = bands[GroupHeader].group;
    int groupFirst = 0;
    for (int r = 0; r < rowCount; ++r) {
        // The key is the group expression's text for a row, and a group ends where the next row's
        // key differs, so only consecutive rows with equal keys form one group.
        const auto key = [&](int row) { return gridText(evaluate(Scope{data, row}, group).value); };
        const bool grouped = !group.isEmpty();
        if (grouped && (r == 0 || key(r) != key(r - 1))) {
            groupFirst = r;
            put(bands[GroupHeader], Scope{data, r});
        }
        put(bands[Detail], Scope{data, r});
        if (grouped && (r == rowCount - 1 || key(r + 1) != key(r)))
            put(bands[GroupFooter], Scope{data, r, groupFirst, r});
    }
    // The summary spans every main row. With no main rows, its scope has row -1 and an empty
    // range, which aggregates read as the whole named set.
    put(bands[Summary], Scope{data, rowCount - 1, 0, rowCount - 1});
    // The page footer's counters belong to pages: not exported.
    return sheet;
}

} // namespace ward
