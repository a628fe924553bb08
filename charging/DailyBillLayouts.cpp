/*
 * Turns a run of daily bills or summaries into printed pages through a banded report. The layout's
 * fixed description gives the paper, the columns and the header and footer styles. A Sheet holds
 * what is made once per run: column offsets for each width, day texts and the signature texts.
 * rowsOf flattens each bill's lines into Rows. The report groups the rows by bill, so each bill
 * prints a header with column headings, its detail rows and a footer sized by footerHeight and
 * drawn by paintFooter. LayoutDailyBills builds either one report for all bills or one per bill,
 * then joins the pages.
 */
#include "charging/DailyBillLayouts.h"

#include "app/ServerTime.h"
#include "components/BandedReport.h"
#include "components/DateEdits.h"

#include <QHash>
#include <functional>

namespace ward {

// Adds up the amounts of every line; a bill without lines totals 0.
MoneyUnits BillData::total() const
{
    MoneyUnits sum = 0;
    for (const BillLine &l : lines)
        sum += l.amount;
    return sum;
}

// Adds up the self-paid part of every line in the same way as total().
MoneyUnits BillData::selfPaidTotal() const
{
    MoneyUnits sum = 0;
    for (const BillLine &l : lines)
        sum += l.selfPaid;
    return sum;
}

// Finds an item's earlier output line through the `at` hash, which maps each key to its index in
// `out`, so the pass runs once over the lines and keeps first-seen order.
QList<BillLine> SumBillLines(const QList<BillLine> &lines, bool keepZero)
{
    QList<BillLine> out;
    QHash<QString, int> at;
    for (const BillLine &l : lines) {
        // The 0x1f separator keeps neighbouring fields from running together, so a name ending in
        // "A" with an empty spec cannot match a name with spec "A". The unit is trimmed, so "盒"
        // and "盒 " become the same item.
        const QString key = QStringList{l.name, l.spec, l.unit.trimmed(), QString::number(l.price), l.code,
                                        l.nationalCode, QString::number(l.ratio), QString::number(l.feeOrder),
                                        l.feeClass}
                                .join(QChar(0x1f));
        const auto it = at.constFind(key);
        // The first line of an item becomes its output line, with its unit trimmed; later lines
        // add only quantity, amount and self-paid into it.
        if (it == at.constEnd()) {
            at.insert(key, int(out.size()));
            BillLine first = l;
            first.unit = l.unit.trimmed();
            out.append(first);
            continue;
        }
        BillLine &sum = out[*it];
        sum.quantity += l.quantity;
        sum.amount += l.amount;
        sum.selfPaid += l.selfPaid;
    }
    // Zero quantities are dropped only after summing. A +2 line and a -2 return of the same item
    // give 0 and vanish, while each line alone would have stayed.
    if (!keepZero)
        out.removeIf([](const BillLine &l) { return l.quantity == 0; });
    return out;
}

namespace {

// ---- The descriptions -----------------------------------------------------------------

enum class Field { NationalCode, Name, NameWithSpec, Spec, Unit, PricePlain, Price4, QuantityPlain, Amount, Ratio, SelfPaid };

// `weight` is a share of the slot width, not a size; spans() turns the weights into offsets.
struct Column {
    QString title;
    int weight;
    Field field;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
};

enum class Header { Daily, DailyNational, SummaryTwo, SummaryNational, SummaryOne, ByInvoiceItem };
enum class Total { Spread, SpreadShort, Plain, TwoTotals };
enum class PageFoot { None, Rule, Empty };

// The layouts below are built by aggregate initialization in this field order, so a new field or a
// reordering shifts every value after it in each table entry.
struct Description {
    int paperWidth, paperHeight;
    int left, right, top, bottom; // 0.1 mm
    QString title;                // empty: the run's title
    Header header;
    bool twoItems = false;
    bool headerOnPage = false;    // the bill header in the page header
    QList<Column> columns;        // of a line, or of one slot of two
    Total total = Total::Spread;
    bool operatorFirst = false;   // "操作员:" before the print date
    bool printTime = false;       // "打印时间:" in place of "打印日期:"
    bool cutLine = true;
    PageFoot pageFoot = PageFoot::None;
    QString note;
};

const Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
const Qt::Alignment kCentre = Qt::AlignHCenter | Qt::AlignVCenter;

// The weights add up to 100, so each weight is the column's percentage of one of the two
// side-by-side slots.
QList<Column> twoItemColumns()
{
    return {{QStringLiteral("项目名称[规格/说明]"), 44, Field::NameWithSpec},
            {QStringLiteral("单位"), 10, Field::Unit},
            {QStringLiteral("单价[自付]"), 16, Field::PricePlain, kRight},
            {QStringLiteral("数量"), 12, Field::QuantityPlain, kRight},
            {QStringLiteral("金额(元)"), 18, Field::Amount, kRight}};
}

QList<Column> nationalCodeColumns()
{
    return {{QStringLiteral("项目编码"), 16, Field::NationalCode},
            {QStringLiteral("药品和医疗项目名称"), 30, Field::Name},
            {QStringLiteral("规格/说明"), 14, Field::Spec},
            {QStringLiteral("单位"), 7, Field::Unit},
            {QStringLiteral("单价"), 11, Field::Price4, kRight},
            {QStringLiteral("数量"), 8, Field::QuantityPlain, kRight},
            {QStringLiteral("金额(元)"), 11, Field::Amount, kRight},
            {QStringLiteral("自付(%)"), 8, Field::Ratio, kRight}};
}

QList<Column> oneItemColumns(const QString &specTitle)
{
    return {{QStringLiteral("项目名称"), 34, Field::Name},
            {specTitle, 18, Field::Spec},
            {QStringLiteral("单位"), 8, Field::Unit},
            {QStringLiteral("单价[自付]"), 14, Field::Price4, kRight},
            {QStringLiteral("数量"), 10, Field::QuantityPlain, kRight},
            {QStringLiteral("金额(元)"), 14, Field::Amount, kRight}};
}

// The descriptions are function-local statics, built on the first call and shared afterwards.
// Callers keep references to them, which stay valid for the life of the program.
const Description &describe(DailyBillLayout layout)
{
    static const QString provincial = QStringLiteral("Lorvath省医疗机构住院费用日清单");
    static const QString provincialSummary = QStringLiteral("Lorvath省医疗机构住院费用清单");
    // Reading the positional values: paper 2100 by 2970, then left 80, right 10, top 80, bottom
    // 100, all in 0.1 mm. Next come the title, header kind, twoItems = true and headerOnPage =
    // false.
    static const Description mc{2100, 2970, 80, 10, 80, 100, provincial, Header::Daily, true, false,
                                twoItemColumns(), Total::Spread, false, false, true, PageFoot::None, {}};
    static const Description mc2{2077, 1000, 80, 10, 80, 100, provincial, Header::Daily, true, true,
                                 twoItemColumns(), Total::Spread, false, false, true, PageFoot::None, {}};
    static const Description sc{1660, 2970, 117, 127, 80, 100, provincial, Header::Daily, false, false,
                                oneItemColumns(QStringLiteral("规格/说明")), Total::Spread, true, false, true,
                                PageFoot::None, {}};
    static const Description rqdNew{2108, 2794, 127, 127, 0, 0, {}, Header::DailyNational, false, false,
                                    nationalCodeColumns(), Total::Plain, true, false, true, PageFoot::Rule, {}};
    static const Description hzMc{2100, 2970, 80, 10, 80, 100, provincialSummary, Header::SummaryTwo, true, false,
                                  twoItemColumns(), Total::Spread, false, true, false, PageFoot::None, {}};
    static const Description hzNew{2100, 2970, 127, 127, 80, 100, {}, Header::SummaryNational, false, false,
                                   nationalCodeColumns(), Total::Plain, true, false, false, PageFoot::Empty, {}};
    static const Description hzSc{2100, 2970, 127, 127, 80, 100, QStringLiteral("病人住院费用单"), Header::SummaryOne,
                                  false, false, oneItemColumns(QStringLiteral("规格")), Total::SpreadShort, true,
                                  false, false, PageFoot::None, {}};
    static const Description dl1{1556, 2508, 120, 100, 100, 120, provincialSummary, Header::ByInvoiceItem, false,
                                 false,
                                 {{QStringLiteral("项  目  名  称"), 30, Field::Name},
                                  {QStringLiteral("规格"), 14, Field::Spec},
                                  {QStringLiteral("单位"), 8, Field::Unit},
                                  {QStringLiteral("单  价/\n自付比例"), 14, Field::Price4, kRight},
                                  {QStringLiteral("数量"), 9, Field::QuantityPlain, kRight},
                                  {QStringLiteral("金 额"), 13, Field::Amount, kRight},
                                  {QStringLiteral("自 付"), 12, Field::SelfPaid, kRight}},
                                 Total::TwoTotals, true, true, false, PageFoot::None,
                                 QStringLiteral("医保病人打印时余额不包含需扣除的起付线和分担比例")};
    switch (layout) {
    case DailyBillLayout::MX_MC: return mc;
    case DailyBillLayout::MX_MC2: return mc2;
    case DailyBillLayout::MX_SC: return sc;
    case DailyBillLayout::RQD_NEW: return rqdNew;
    case DailyBillLayout::HZ_MC: return hzMc;
    case DailyBillLayout::HZ_NEW: return hzNew;
    case DailyBillLayout::HZ_SC: return hzSc;
    case DailyBillLayout::DL1: return dl1;
    }
    // Reached only by a value outside the enum; such a layout prints as MX_SC.
    return sc;
}

// ---- Texts -------------------------------------------------------------------------------

QString fieldText(const BillLine &l, Field f)
{
    switch (f) {
    case Field::NationalCode: return l.nationalCode;
    case Field::Name: return l.name;
    case Field::NameWithSpec: return l.name + l.spec;
    case Field::Spec: return l.spec;
    case Field::Unit: return l.unit.trimmed();
    case Field::PricePlain: return PlainDecimalText(l.price);
    case Field::Price4: return FixedText(l.price, 4);
    case Field::QuantityPlain: return PlainDecimalText(l.quantity);
    case Field::Amount: return FixedText(l.amount, 2);
    case Field::Ratio: return FixedText(l.ratio, 2);
    case Field::SelfPaid: return FixedText(l.selfPaid, 2);
    }
    return QString();
}

// What a layout makes once for all its bills: the columns' offsets over a
// slot's width, the shown form of each bill day and the signature line under
// every bill. A day's run prints some sixty bills of a dozen lines, and
// making these per printed line or per bill cost as much as the rest.
class Sheet {
public:
    Sheet(const DailyBillRun &run, const Description &d);

    // Sheet keeps references, so it must not outlive the run or the description. LayoutDailyBills
    // keeps all three alive for the whole layout.
    const DailyBillRun &run;
    const Description &d;
    // "打印日期:…" and "操作员:…" in the description's order.
    QStringList signTexts;

    // The x offsets (from 0) and widths of the columns over `width`.
    QList<std::pair<int, int>> spans(int width);
    QString shownDay(const QString &day);

private:
    QHash<int, QList<std::pair<int, int>>> m_spans;
    QHash<QString, QString> m_days;
};

// The two signature texts are made once, because the print time and operator are the same for
// every bill of a run.
Sheet::Sheet(const DailyBillRun &run, const Description &d) : run(run), d(d)
{
    const QString printed = (d.printTime ? QStringLiteral("打印时间:") : QStringLiteral("打印日期:"))
                            + run.printedAt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    const QString op = QStringLiteral("操作员:") + run.operatorName;
    signTexts = d.operatorFirst ? QStringList{op, printed} : QStringList{printed, op};
}

// Each boundary comes from the running weight sum, so rounding never adds up and the last column
// ends exactly at `width`. Results are cached by width, since the two-slot and one-slot widths
// repeat on every row.
QList<std::pair<int, int>> Sheet::spans(int width)
{
    const auto it = m_spans.constFind(width);
    if (it != m_spans.cend())
        return *it;
    int total = 0;
    for (const Column &c : d.columns)
        total += c.weight;
    QList<std::pair<int, int>> out;
    out.reserve(d.columns.size());
    int x = 0, acc = 0;
    for (const Column &c : d.columns) {
        acc += c.weight;
        // With weights 44,10,16,12,18 and width 1000, the ends are 440,540,700,820,1000. The spans
        // are (0,440),(440,100),(540,160),(700,120),(820,180). qMax keeps a description without
        // columns from dividing by zero.
        const int end = width * acc / qMax(1, total);
        out.append({x, end - x});
        x = end;
    }
    m_spans.insert(width, out);
    return out;
}

// Caches ShownDate per raw day string; a run repeats the same few days across its bills.
QString Sheet::shownDay(const QString &day)
{
    const auto it = m_days.constFind(day);
    if (it != m_days.cend())
        return *it;
    return *m_days.insert(day, ShownDate(day));
}

// Returns the header fields of one bill in the order the description's Header kind wants.
// paintSpread gives each field an equal share of the band. Daily headers show the bill's own day,
// while summary headers show the run's from..to range.
QStringList headerTexts(Sheet &sheet, const BillData &b)
{
    const DailyBillRun &run = sheet.run;
    const auto from = [&run] { return run.from.toString(QStringLiteral("yyyy.MM.dd")); };
    const auto to = [&run] { return run.to.toString(QStringLiteral("yyyy.MM.dd")); };
    switch (sheet.d.header) {
    case Header::Daily:
        return {QStringLiteral("床号:") + b.bed, QStringLiteral("姓名:") + b.name, QStringLiteral("住院号:") + b.number,
                QStringLiteral("病区:") + b.ward, QStringLiteral("日期：") + sheet.shownDay(b.day)};
    case Header::DailyNational:
        return {QStringLiteral("姓名:") + b.name, QStringLiteral("住院号:") + b.number, b.ward, b.bed + QStringLiteral("床"),
                b.department, QStringLiteral("日期：") + sheet.shownDay(b.day)};
    case Header::SummaryTwo:
        return {QStringLiteral("姓名:") + b.name, QStringLiteral("住院号:") + b.number, b.ward + QStringLiteral("(区)"),
                b.bed + QStringLiteral("(床)"), b.department + QStringLiteral("(科)"),
                QStringLiteral("日期:") + run.from.toString(QStringLiteral("yyyy.MM.dd")) + QStringLiteral("至")
                    + run.to.toString(QStringLiteral("MM.dd"))};
    case Header::SummaryNational:
        return {QStringLiteral("姓名:") + b.name, QStringLiteral("住院号:") + b.number, b.ward, b.bed + QStringLiteral("床"),
                QStringLiteral("日期：") + from() + QStringLiteral("至") + to()};
    case Header::SummaryOne:
        return {QStringLiteral("床号:") + b.bed, QStringLiteral("姓名:") + b.name, QStringLiteral("住院号:") + b.number,
                QStringLiteral("病区:") + b.ward, SummaryDateText(run.from, run.to)};
    case Header::ByInvoiceItem:
        return {QStringLiteral("姓名:") + b.name, QStringLiteral("住院号:") + b.number, QStringLiteral("病区:") + b.ward,
                QStringLiteral("日期:") + FormatChineseDate(b.firstDay), QStringLiteral("床 号:") + b.bed,
                QStringLiteral("科室:") + b.department};
    }
    return {};
}

// ---- Drawing ---------------------------------------------------------------------------------

constexpr int kTitleHeight = 110, kHeaderHeight = 60, kHeadingHeight = 60, kLineHeight = 50, kFootLine = 50,
              kCutHeight = 30;

// Builds a PageFont with only size and boldness set; the other members keep their defaults.
PageFont font(double size, bool bold = false)
{
    PageFont f;
    f.pointSize = size;
    f.bold = bold;
    return f;
}

// Splits the band into equal parts, one per text. Integer division leaves any remainder unused at
// the right, so 1000 wide with 3 texts gives 333 each.
void paintSpread(Page &page, const QRect &band, const QStringList &texts, const PageFont &f)
{
    if (texts.isEmpty())
        return;
    const int w = band.width() / int(texts.size());
    for (int i = 0; i < texts.size(); ++i)
        page.addText(QRect(band.left() + i * w, band.top(), w, band.height()), texts.at(i), f);
}

// Draws the heading row once per slot: twice across the band for two-item layouts, so the headings
// line up with both halves that paintRow fills.
void paintHeadings(Page &page, const QRect &band, Sheet &sheet)
{
    const Description &d = sheet.d;
    const int items = d.twoItems ? 2 : 1;
    const int slotWidth = band.width() / items;
    const auto xs = sheet.spans(slotWidth);
    for (int s = 0; s < items; ++s) {
        const int left = band.left() + s * slotWidth;
        for (int i = 0; i < d.columns.size(); ++i) {
            const QRect r(left + xs.at(i).first, band.top(), xs.at(i).second, band.height());
            page.addBox(r);
            PageText t;
            // The 10-unit inset on both sides matches paintLineIn, so titles and values share the
            // same text edges inside each boxed column.
            t.rect = r.adjusted(10, 0, -10, 0);
            t.text = d.columns.at(i).title;
            t.font = font(9, true);
            t.alignment = kCentre;
            page.addText(std::move(t));
        }
    }
}

// Fills one slot with one line's column texts. The columns' offsets come from the slot's own
// width, so a half-band slot packs the full column set into half the space.
void paintLineIn(Page &page, const QRect &slot, Sheet &sheet, const BillLine &l)
{
    const Description &d = sheet.d;
    const auto xs = sheet.spans(slot.width());
    for (int i = 0; i < d.columns.size(); ++i) {
        PageText t;
        t.rect = QRect(slot.left() + xs.at(i).first + 10, slot.top(), xs.at(i).second - 20, slot.height());
        t.text = fieldText(l, d.columns.at(i).field);
        t.font = font(9);
        t.alignment = d.columns.at(i).align;
        page.addText(std::move(t));
    }
}

// One printed row: a line, two lines side by side, or an invoice item's
// subtotal over its lines.
struct Row {
    // Index into run.bills, not into the bill list passed to layoutBills; groupKey and the paint
    // callbacks all look bills up through it.
    int bill;
    // Line indexes into the bill's lines; -1 marks an empty slot. A first index below 0 means the
    // row prints nothing.
    ItemSlots items{-1, -1};
    bool classHeader = false;
    // Set only on class header rows; rowsOf fills them with the sums over the bill's lines of that
    // invoice item.
    MoneyUnits classTotal = 0, classSelfPaid = 0;
};

// A class header row uses items.first only to read the invoice item's name. Single-item layouts
// fill the whole band with one line. Two-item layouts split the band in half and skip any slot
// that is -1.
void paintRow(Page &page, const QRect &band, Sheet &sheet, const BillData &b, const Row &row)
{
    const Description &d = sheet.d;
    if (row.classHeader) {
        const BillLine &l = b.lines.at(row.items.first);
        const int w = band.width();
        // The class header splits the band into 40% name, 20% label, 20% amount and 20% self-paid.
        // On a 1000-wide band these start at 0, 400, 600 and 800.
        page.addText(QRect(band.left(), band.top(), w * 40 / 100, band.height()), l.feeClass, font(9, true));
        page.addText(QRect(band.left() + w * 40 / 100, band.top(), w * 20 / 100, band.height()), QStringLiteral("小计:"),
                     font(9, true), kRight);
        page.addText(QRect(band.left() + w * 60 / 100, band.top(), w * 20 / 100, band.height()),
                     FixedText(row.classTotal, 2), font(9, true), kRight);
        page.addText(QRect(band.left() + w * 80 / 100, band.top(), w * 20 / 100, band.height()),
                     FixedText(row.classSelfPaid, 2), font(9, true), kRight);
        return;
    }
    if (!d.twoItems) {
        paintLineIn(page, band, sheet, b.lines.at(row.items.first));
        return;
    }
    const int half = band.width() / 2;
    if (row.items.first >= 0)
        paintLineIn(page, QRect(band.left(), band.top(), half, band.height()), sheet, b.lines.at(row.items.first));
    if (row.items.second >= 0)
        paintLineIn(page, QRect(band.left() + half, band.top(), half, band.height()), sheet,
                    b.lines.at(row.items.second));
}

// Puts a space between every character, so a four-character label becomes seven characters wide on
// the page.
QString spaced(const QString &text)
{
    QStringList chars;
    for (const QChar c : text)
        chars << QString(c);
    return chars.join(QLatin1Char(' '));
}

// Must add exactly the heights that paintFooter takes through its line() calls, in the same cases.
// Otherwise the reserved band and the drawn footer disagree, and the footer overlaps the next bill
// or leaves a gap.
int footerHeight(const Description &d, const BillData &b)
{
    int h = 0;
    // Two-item bills with more than two lines keep their last one or two lines for a row drawn in
    // the footer, above the total.
    if (d.twoItems && b.lines.size() > 2)
        h += kLineHeight;
    h += kFootLine;                          // the total
    if (d.total == Total::TwoTotals)
        h += kFootLine;
    h += kFootLine * 2;                      // footer text; operator and date
    if (!d.note.isEmpty())
        h += kFootLine;
    if (d.cutLine)
        h += kCutHeight;
    return h;
}

void paintFooter(Page &page, const QRect &band, Sheet &sheet, const BillData &b)
{
    const Description &d = sheet.d;
    int y = band.top();
    const int w = band.width();
    // Hands out consecutive strips of the band from the top and moves y past each one, so the
    // order of the calls below fixes the order on paper.
    const auto line = [&](int height) {
        const QRect r(band.left(), y, w, height);
        y += height;
        return r;
    };
    // SplitTwoItemsALine leaves the last line (odd count) or last two lines (even count) out of
    // the detail rows. Printing them here keeps at least one row of items together with the total
    // on the same page.
    if (d.twoItems && b.lines.size() > 2) {
        const TwoItemRows rows = SplitTwoItemsALine(int(b.lines.size()));
        // The bill index 0 in this Row is never read, because paintRow receives the bill directly.
        paintRow(page, line(kLineHeight), sheet, b, Row{0, rows.footer});
    }
    const QString amount = FixedText(b.total(), 2);
    const QRect totalRow = line(kFootLine);
    switch (d.total) {
    case Total::Spread:
    case Total::SpreadShort: {
        static const QString spreadLabel = spaced(QStringLiteral("合计金额:"));
        // The spaced label is built once on first use and kept in a static; SpreadShort uses its
        // own fixed label instead.
        const QString label = d.total == Total::Spread ? spreadLabel : QStringLiteral("合 计金额:");
        page.addText(QRect(totalRow.left(), totalRow.top(), w / 2, kFootLine), label, font(10, true), kRight);
        page.addText(QRect(totalRow.left() + w / 2, totalRow.top(), w / 4, kFootLine), amount, font(10, true), kRight);
        page.addText(QRect(totalRow.left() + w * 3 / 4, totalRow.top(), w / 4, kFootLine), QStringLiteral("元"),
                     font(10, true));
        break;
    }
    case Total::Plain:
        page.addText(QRect(totalRow.left(), totalRow.top(), w / 2, kFootLine), QStringLiteral("合计金额:"), font(10, true),
                     kRight);
        page.addText(QRect(totalRow.left() + w / 2, totalRow.top(), w / 4, kFootLine), amount, font(10, true), kRight);
        break;
    case Total::TwoTotals: {
        page.addText(QRect(totalRow.left(), totalRow.top(), w / 2, kFootLine), QStringLiteral("金额合计:"), font(10, true),
                     kRight);
        page.addText(QRect(totalRow.left() + w / 2, totalRow.top(), w / 2, kFootLine), amount + QStringLiteral(" 元"),
                     font(10, true));
        const QRect second = line(kFootLine);
        page.addText(QRect(second.left(), second.top(), w / 2, kFootLine), QStringLiteral("自付合计:"), font(10, true),
                     kRight);
        page.addText(QRect(second.left() + w / 2, second.top(), w / 2, kFootLine),
                     FixedText(b.selfPaidTotal(), 2) + QStringLiteral(" 元"), font(10, true));
        break;
    }
    }
    PageText footer;
    footer.rect = line(kFootLine);
    footer.text = b.footer;
    footer.font = font(9);
    // The footer text is left unclipped, so a long text with deposit and balance figures may run
    // past its strip rather than be cut off.
    footer.clip = false;
    page.addText(std::move(footer));
    paintSpread(page, line(kFootLine), sheet.signTexts, font(9));
    if (!d.note.isEmpty())
        page.addText(line(kFootLine), d.note, font(9));
    if (d.cutLine) {
        const QRect cut = line(kCutHeight);
        // A dotted cut line: short dashes across the band.
        const int y = cut.center().y();
        // Dashes are 10 units long and start every 25 units. The condition keeps the last dash
        // from reaching past the band's right edge.
        for (int x = cut.left(); x + 10 <= cut.right(); x += 25)
            page.addLine(QPoint(x, y), QPoint(x + 10, y), 2);
    }
}

// Single-item layouts give one row per line. Invoice-item layouts also add a class header row
// before each run of lines. Two-item layouts give pairs of lines, and the footer pair is left to
// paintFooter.
QList<Row> rowsOf(const Description &d, int billIndex, const BillData &b)
{
    QList<Row> rows;
    rows.reserve(b.lines.size());
    if (d.twoItems) {
        for (const ItemSlots &s : SplitTwoItemsALine(int(b.lines.size())).detail)
            rows.append(Row{billIndex, s});
        return rows;
    }
    for (int i = 0; i < b.lines.size(); ++i) {
        // A new class starts at the first line or wherever the fee order or invoice item name
        // differs from the previous line. The lines are expected to arrive grouped, or one class
        // gets several headers.
        if (d.header == Header::ByInvoiceItem && (i == 0 || b.lines.at(i).feeOrder != b.lines.at(i - 1).feeOrder
                                                  || b.lines.at(i).feeClass != b.lines.at(i - 1).feeClass)) {
            Row head{billIndex, {i, -1}, true};
            // The subtotal scans every line of the bill, not only the current run. If a class
            // appears in two separate runs, both headers show the class's full total.
            for (const BillLine &l : b.lines) {
                if (l.feeOrder == b.lines.at(i).feeOrder && l.feeClass == b.lines.at(i).feeClass) {
                    head.classTotal += l.amount;
                    head.classSelfPaid += l.selfPaid;
                }
            }
            rows.append(head);
        }
        rows.append(Row{billIndex, {i, -1}});
    }
    return rows;
}

// The pages of some of the run's bills in one banded report.
PageDocument layoutBills(Sheet &sheet, const QList<int> &billIndexes)
{
    const DailyBillRun &run = sheet.run;
    const Description &d = sheet.d;
    // Builds one banded report from the bills at `billIndexes`. The report's callbacks capture
    // local rows, sheet and run by reference, and they are used only by r.build before this
    // function returns.
    BandedReport r;
    PageSetup setup;
    QMargins margins(d.left, d.top, d.right, d.bottom);
    setup.paperWidth = d.paperWidth;
    setup.paperHeight = d.paperHeight;
    // A configured page geometry replaces both the paper size and the margins of the description.
    if (run.geometry) {
        const BillPageGeometry &g = *run.geometry;
        // Geometry values are multiplied by 10 and rounded to the description's 0.1 mm units, so
        // 210.5 becomes 2105.
        setup.paperWidth = qRound(g.width * 10);
        setup.paperHeight = qRound(g.length * 10);
        margins = QMargins(qRound(g.left * 10), qRound(g.top * 10), qRound(g.right * 10), qRound(g.bottom * 10));
    }
    r.setup = setup;
    r.margins = margins;

    QList<Row> rows;
    // Reserves room for one row per line. Class headers may push the size past this, and the list
    // simply grows.
    qsizetype lines = 0;
    for (int b : billIndexes)
        lines += run.bills.at(b).lines.size();
    rows.reserve(lines);
    for (int b : billIndexes)
        rows += rowsOf(d, b, run.bills.at(b));
    // A bill without lines still prints its header and footer.
    if (rows.isEmpty() && !billIndexes.isEmpty())
        rows.append(Row{billIndexes.first(), {-1, -1}});

    const QString title = d.title.isEmpty() ? run.title : d.title;
    // With headerOnPage, LayoutDailyBills always passes one bill at a time, so the page header can
    // show the first bill's fields for every page.
    const int firstBill = billIndexes.isEmpty() ? 0 : billIndexes.first();
    r.pageHeader.height = kTitleHeight + (d.headerOnPage ? kHeaderHeight + kHeadingHeight : 0);
    r.pageHeader.paint = [&sheet, &run, &d, title, firstBill](Page &page, const QRect &band) {
        PageText t;
        t.rect = QRect(band.left(), band.top(), band.width(), kTitleHeight);
        t.text = title;
        t.font = font(14, true);
        t.alignment = kCentre;
        page.addText(std::move(t));
        if (d.headerOnPage) {
            const BillData &b = run.bills.at(firstBill);
            paintSpread(page, QRect(band.left(), band.top() + kTitleHeight, band.width(), kHeaderHeight),
                        headerTexts(sheet, b), font(9));
            paintHeadings(page, QRect(band.left(), band.top() + kTitleHeight + kHeaderHeight, band.width(), kHeadingHeight),
                          sheet);
        }
    };
    // Grouping by bill index makes the report break groups between bills, so each bill gets its
    // own group header and footer.
    r.groupKey = [&rows](int row) { return QString::number(rows.at(row).bill); };
    if (!d.headerOnPage) {
        r.groupHeader.height = kHeaderHeight + kHeadingHeight;
        r.groupHeader.paint = [&sheet, &run, &rows](Page &page, const QRect &band, int row) {
            const BillData &b = run.bills.at(rows.at(row).bill);
            paintSpread(page, QRect(band.left(), band.top(), band.width(), kHeaderHeight), headerTexts(sheet, b), font(9));
            paintHeadings(page, QRect(band.left(), band.top() + kHeaderHeight, band.width(), kHeadingHeight), sheet);
        };
    }
    r.detail.height = kLineHeight;
    // Empty slots and the placeholder row of a bill without lines leave the detail band blank.
    r.detail.paint = [&sheet, &run, &rows](Page &page, const QRect &band, int row) {
        const Row &x = rows.at(row);
        if (x.items.first < 0)
            return;
        paintRow(page, band, sheet, run.bills.at(x.bill), x);
    };
    // The footer's height follows its bill; the tallest one is reserved.
    int footHeight = 0;
    // Every group footer gets one fixed height, the tallest needed by any of these bills; a
    // shorter footer leaves blank space below it.
    for (int b : billIndexes)
        footHeight = qMax(footHeight, footerHeight(d, run.bills.at(b)));
    r.groupFooter.height = footHeight;
    r.groupFooter.paint = [&sheet, &run, &rows](Page &page, const QRect &band, int first, int) {
        paintFooter(page, band, sheet, run.bills.at(rows.at(first).bill));
    };
    // PageFoot::Empty reserves the 40-unit strip but draws nothing in it. hidePageFooter removes
    // the strip entirely.
    if (d.pageFoot != PageFoot::None && !run.hidePageFooter) {
        r.pageFooterHeight = 40;
        if (d.pageFoot == PageFoot::Rule)
            r.pageFooter = [](Page &page, const QRect &band, int, int) {
                page.addLine(QPoint(band.left(), band.top() + 10), QPoint(band.right(), band.top() + 10), 3);
            };
        else
            r.pageFooter = [](Page &, const QRect &, int, int) {};
    }
    // The row count drives the report; groupKey and the paint callbacks index `rows` with the row
    // numbers the report passes back.
    return r.build(int(rows.size()));
}

// Copies each page's items onto a fresh page of `into`. The target's own setup is left as it is.
void appendPages(PageDocument &into, const PageDocument &from)
{
    for (const Page &p : from.pages())
        into.newPage().items = p.items;
}

} // namespace

// An empty run returns a default PageDocument before any Sheet is made.
PageDocument LayoutDailyBills(const DailyBillRun &run)
{
    const Description &d = describe(run.layout);
    if (run.bills.isEmpty())
        return PageDocument();
    Sheet sheet(run, d);
    // All bills flow through one report unless each bill must start a new page. That happens when
    // the run asks for it or when the description puts the bill header in the page header, which
    // can show only one bill's fields.
    if (!run.newPagePerBill && !d.headerOnPage) {
        QList<int> all;
        for (int i = 0; i < run.bills.size(); ++i)
            all << i;
        return layoutBills(sheet, all);
    }
    // A bill a page: each bill laid out on pages of its own.
    PageDocument doc;
    for (int i = 0; i < run.bills.size(); ++i) {
        const PageDocument one = layoutBills(sheet, {i});
        // All bills share one description and geometry, so the first bill's page setup stands for
        // the whole document.
        if (i == 0)
            doc.setSetup(one.setup());
        appendPages(doc, one);
    }
    return doc;
}

} // namespace ward
