// The order grids: column sets, looks and fills of the grids in which the
// order screens show orders, one row per order group.
#include "components/OrderGrids.h"

#include "components/TOrderGridModel.h"
#include "components/TWardGrid.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <algorithm>

namespace ward {

namespace {

using Column = TOrderGridModel::Column;
using Kind = TOrderGridModel::ColumnKind;

// Default family for songtiFont; design widths given to col are laid out for its 9-point size.
const QString kSongti = QStringLiteral("宋体");

QFont songtiFont(int pointSize, const QString &family = kSongti)
{
    QFont f(family, pointSize);
    f.setStyleHint(QFont::TypeWriter); // a fixed-pitch fallback keeps the order lines aligned
    return f;
}

// Highlight colour of the browse, check, drug-edit and fee grids.
QColor selectionColour() { return ColorFromBgr(0xFFFFBF); }
// Focus colour of the check, drug-edit, stop, fee and prescription grids.
QColor aqua() { return ColorFromBgr(0xFFFF00); }

// All the settings setupGrid applies. The defaults give a read-only grid with single-cell
// selection, fixed sizes and no content or quantity column.
struct GridLook {
    bool editable = false;
    QAbstractItemView::SelectionBehavior behavior = QAbstractItemView::SelectItems;
    QAbstractItemView::SelectionMode selection = QAbstractItemView::SingleSelection;
    QFont headerFont;
    int headerHeight = 20;
    int rowHeight = 20;
    QFont cellFont;
    QColor focusColor;     // invalid: none
    QColor selectionColor; // invalid: the grid's own colour (selection not shown)
    bool resizable = false;
    bool wrapHeadings = true;
    int wrapColumn = -1;     // the order content column
    int quantityColumn = -1; // the quantities, one line of 8 print columns per drug line
};

// The width is a design width that setupGrid scales to the grid's font; the kind defaults to plain
// text.
Column col(const char *title, int width, Kind kind = Kind::Text)
{
    Column c;
    c.title = QString::fromUtf8(title);
    c.width = width;
    c.kind = kind;
    return c;
}

// hidden and readOnly take and return a copy, so they nest, as in hidden(readOnly(col(...))).
Column hidden(Column c)
{
    c.hidden = true;
    return c;
}

Column readOnly(Column c)
{
    c.readOnly = true;
    return c;
}

// Only the check column of the check and stop grids takes input: the other
// cells show the order records, which the commands read through the hidden
// columns, and an edit there would only mislead.
void onlyFirstColumnEditable(std::vector<Column> &cols)
{
    // Starting at 1 leaves column 0 with whatever readOnly value it already had.
    for (size_t i = 1; i < cols.size(); ++i)
        cols[i].readOnly = true;
}

// The model of the grid, created and wired up the first time.
TOrderGridModel *modelOf(TWardGrid &grid)
{
    // Reusing an existing model keeps repeated set-ups from stacking models, delegates and
    // connections.
    if (TOrderGridModel *m = orderGridModel(grid))
        return m;
    auto *m = new TOrderGridModel(&grid);
    grid.setSourceModel(m);
    grid.setItemDelegate(new TOrderGridDelegate(&grid));
    TWardSortProxy *proxy = grid.proxy();
    auto apply = [&grid] { applyOrderRowHeights(grid); };
    // Row heights are re-applied whenever the proxy gains rows, resets or re-lays out, since each
    // of these changes which source row sits in which view row. The model is the context object,
    // so these connections end with it.
    QObject::connect(proxy, &QAbstractItemModel::rowsInserted, m, apply);
    QObject::connect(proxy, &QAbstractItemModel::modelReset, m, apply);
    QObject::connect(proxy, &QAbstractItemModel::layoutChanged, m, apply);
    QObject::connect(m, &TOrderGridModel::rowHeightChanged, m, [&grid, m](int row) {
        // Row numbers from the model are source rows and must be mapped to view rows; a negative
        // result means the row is not shown, so nothing is resized.
        const int viewRow = grid.viewRowOfSource(row);
        if (viewRow >= 0)
            grid.verticalHeader()->resizeSection(viewRow, m->rowHeight(row));
    });
    return m;
}

TOrderGridModel &setupGrid(TWardGrid &grid, const GridLook &look, std::vector<Column> columns)
{
    TOrderGridModel *m = modelOf(grid);
    // Rows are cleared before the columns change, so no row outlives the column set it was built
    // for.
    m->clearRows();

    // Fonts first: the content column and the line height follow the cell font.
    grid.setFont(look.cellFont);
    const QFontMetrics fm(look.cellFont);
    // The line height never drops below kOrderLineHeight, even with a small font.
    const int lineHeight = std::max(kOrderLineHeight, fm.lineSpacing());

    m->setColumns(columns);
    m->setEditable(look.editable);
    m->setWrapColumn(look.wrapColumn, kOrderLineWidth);
    m->addLineColumn(look.quantityColumn, kOrderQuantityWidth);
    m->setLineHeight(lineHeight);
    // Rows are at least one pixel taller than a line. For example, a rowHeight of 15 with a
    // lineHeight of 18 gives 19.
    m->setDefaultRowHeight(std::max(look.rowHeight, lineHeight + 1));

    grid.setEditTriggers(look.editable ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                             | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked
                                       : QAbstractItemView::NoEditTriggers);
    grid.setSelectionBehavior(look.behavior);
    grid.setSelectionMode(look.selection);
    grid.setTextElideMode(Qt::ElideNone);
    grid.setWordWrap(false);
    grid.clearSort();

    QHeaderView *h = grid.horizontalHeader();
    h->setSectionsMovable(false);
    // No sorting by title and no column selection: rows stay in the order
    // of the records the screens index them by.
    h->setSectionsClickable(false);
    h->setFont(look.headerFont);
    // The heading's height holds its font's line whatever the machine's fonts.
    h->setFixedHeight(std::max(look.headerHeight, QFontMetrics(look.headerFont).height() + 4));
    h->setDefaultAlignment(look.wrapHeadings ? Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap) : Qt::Alignment(Qt::AlignCenter));
    h->setSectionResizeMode(look.resizable ? QHeaderView::Interactive : QHeaderView::Fixed);
    h->setStretchLastSection(false);

    QHeaderView *v = grid.verticalHeader();
    v->setVisible(false);
    v->setSectionsMovable(false);
    // Lets per-row heights from the model go below the style's minimum section size.
    v->setMinimumSectionSize(1);
    v->setDefaultSectionSize(m->defaultRowHeight());
    v->setSectionResizeMode(look.resizable ? QHeaderView::Interactive : QHeaderView::Fixed);

    // Widths were laid out for the 9-point 宋体: the grid scales them to the
    // font it has; the content column holds its lines of print columns.
    for (int i = 0; i < int(columns.size()); ++i) {
        // The content and quantity columns are sized in print columns of their fixed line widths;
        // the rest scale their design widths.
        if (i == look.wrapColumn)
            grid.setPrintColumnsWidth(i, kOrderLineWidth);
        else if (i == look.quantityColumn)
            grid.setPrintColumnsWidth(i, kOrderQuantityWidth);
        else
            grid.setDesignColumnWidth(i, columns[size_t(i)].width);
        grid.setColumnHidden(i, columns[size_t(i)].hidden);
    }

    QPalette pal = grid.palette();
    // When the look has no colour, the highlight equals the base colour, so a selection does not
    // stand out.
    const QColor sel = look.selectionColor.isValid() ? look.selectionColor : pal.color(QPalette::Base);
    // Setting both groups keeps the selection looking the same when the grid loses focus.
    pal.setColor(QPalette::Active, QPalette::Highlight, sel);
    pal.setColor(QPalette::Inactive, QPalette::Highlight, sel);
    grid.setPalette(pal);

    // An invalid colour is passed through as is and stands for no focus colour.
    if (TOrderGridDelegate *d = orderGridDelegate(grid))
        d->setFocusColor(look.focusColor);
    return *m;
}

// Shared by the browse, check and stop lists: 10-point headings that do not wrap, 9-point cells.
GridLook orderListLook(int rowHeight)
{
    GridLook look;
    look.headerFont = songtiFont(10);
    look.headerHeight = 20;
    look.rowHeight = rowHeight;
    look.cellFont = songtiFont(9);
    look.wrapHeadings = false;
    return look;
}

// "0" gives the first text; anything else, empty included, gives the second.
QString termText(const QString &clbz)
{
    return clbz == QLatin1String("0") ? QStringLiteral("长") : QStringLiteral("短");
}

// Clamps the last row to the list. Example: 5 records with highIndex 10 gives 4; 0 records gives
// -1, so no rows are filled.
int lastIndex(qsizetype size, int highIndex)
{
    return int(std::min<qsizetype>(highIndex, size - 1));
}

} // namespace

// ---------------------------------------------------------------------------
// Set-ups
// ---------------------------------------------------------------------------

void SetupOrderBrowseGrid(TWardGrid &grid)
{
    // A read-only grid where whole rows are picked and several can be selected at once; its 15
    // columns follow OrderBrowseCol, and the last three are hidden.
    GridLook look = orderListLook(15);
    look.behavior = QAbstractItemView::SelectRows;
    look.selection = QAbstractItemView::ExtendedSelection;
    look.selectionColor = selectionColour();
    look.wrapColumn = OrderBrowseCol::Content;
    look.quantityColumn = OrderBrowseCol::Quantity;
    setupGrid(grid, look,
              {col("", 18), col("起用时间", 77), col("医生/录入/核对", 125), col("医嘱内容(&7)", 300),
               col("领药量", 50), col("提取日期", 58), col("执行日期", 58), col("停止时间", 80),
               col("医生/护士", 85), col("嘱咐", 60), col("录入时间", 95), col("嘱号", 40),
               hidden(col("新开", 40)), hidden(col("是否药品", 40)), hidden(col("数组", 40))});
}

void SetupOrderCheckGrid(TWardGrid &grid)
{
    // Ten columns in OrderCheckCol order; the three hidden ones carry the group number, row kind
    // and id that the commands read.
    GridLook look = orderListLook(20);
    look.editable = true;
    look.focusColor = aqua();
    look.selectionColor = selectionColour();
    look.wrapColumn = OrderCheckCol::Content;
    look.quantityColumn = OrderCheckCol::Quantity;
    std::vector<Column> cols{col("核对", 30, Kind::Check), col("", 18), col("起用时间", 77),
                             col("医生/录入/核对", 85), col("医嘱内容(&7)", 300), col("领药量", 50),
                             col("嘱咐", 60), hidden(col("组号", 60)), hidden(col("医嘱类别", 60)),
                             hidden(col("ID号", 60))};
    onlyFirstColumnEditable(cols);
    setupGrid(grid, look, std::move(cols));
}

void SetupDrugOrderEditGrid(TWardGrid &grid)
{
    GridLook look;
    look.editable = true;
    // Only the heading keeps the grid's current font family; the cells use the default family at
    // 11 points.
    look.headerFont = songtiFont(10, grid.font().family());
    look.headerHeight = 20;
    look.rowHeight = 20;
    look.cellFont = songtiFont(11);
    look.focusColor = aqua();
    look.selectionColor = selectionColour();
    setupGrid(grid, look,
              {col("药品(&7)", 200), hidden(col("允许其它规格", 60, Kind::Check)), col("剂量", 60),
               readOnly(col("单位", 40)), col("领药量", 60), readOnly(col("单位", 40)), col("细目用法", 80),
               col("处理类别", 80, Kind::PickList), hidden(col("备注", 60)), col("皮试", 60)});
}

void SetupOrderStopGrid(int kind, TWardGrid &grid)
{
    // No selection colour is set, so the selection blends into the background.
    GridLook look = orderListLook(15);
    look.editable = true;
    look.selection = QAbstractItemView::ContiguousSelection;
    look.focusColor = aqua();
    look.wrapColumn = OrderStopCol::Content;
    look.quantityColumn = OrderStopCol::Quantity;
    // kind 0 takes the first check-column title; any other value takes the second.
    std::vector<Column> cols{col(kind == 0 ? "停止" : "撤消", 30, Kind::Check), col("", 18), col("起用时间", 77),
                             col("医生/录入/核对", 125), col("医嘱内容(&7)", 300), col("领药量", 50),
                             col("提取日期", 58), col("执行日期", 58), col("停止时间", 80), col("医生/护士", 85),
                             col("嘱咐", 60), col("录入时间", 95), col("嘱号", 40)};
    onlyFirstColumnEditable(cols);
    setupGrid(grid, look, std::move(cols));
}

void SetupOrderFeeGrid(TWardGrid &grid)
{
    GridLook look;
    look.editable = true;
    look.headerFont = songtiFont(10);
    // A taller heading than the lists, since headings wrap by default here; columns and rows can
    // be resized.
    look.headerHeight = 30;
    look.rowHeight = 22;
    look.cellFont = songtiFont(9);
    look.focusColor = aqua();
    look.selectionColor = selectionColour();
    look.resizable = true;
    setupGrid(grid, look,
              {col("附加", 30, Kind::Check), col("起因", 80, Kind::PickList), col("名称", 160),
               readOnly(col("单价", 40)), col("次量", 40), readOnly(col("频次", 40)), col("总量", 40),
               readOnly(col("金额", 60)), col("病区收费", 40, Kind::Check),
               hidden(readOnly(col("是否新增", 30, Kind::Check))), col("录入时间", 110), col("停止时间", 110)});
}

namespace {

std::vector<Column> prescriptionColumns(int unitWidth)
{
    // Seventeen columns in ScripCol order; unitWidth sets only the quantity-unit column.
    return {col("同组", 26, Kind::Check), col("药品名称", 150), col("规格", 100), col("剂量", 50), col("单位", 36),
            col("频次", 40), col("用法", 80), col("细目用法", 80), col("用药周期", 40), col("周期单位", 40),
            col("领药数量", 40), col("单位", unitWidth), col("用法嘱咐", 80), col("备注", 80), col("皮试", 80),
            col("医保类别", 80), col("自付", 40)};
}

GridLook prescriptionLook(const TWardGrid &grid, bool editable)
{
    GridLook look;
    look.editable = editable;
    // The heading keeps the grid's existing header font rather than a fixed one.
    look.headerFont = grid.horizontalHeader()->font();
    look.headerHeight = 40;
    look.rowHeight = 20;
    look.cellFont = songtiFont(11);
    look.focusColor = aqua();
    return look;
}

} // namespace

void SetupPrescriptionViewGrid(TWardGrid &grid)
{
    setupGrid(grid, prescriptionLook(grid, false), prescriptionColumns(36));
}

void SetupPrescriptionEntryGrid(TWardGrid &grid)
{
    // Entry widens the quantity-unit column to 60 so that its pick list fits.
    std::vector<Column> cols = prescriptionColumns(60);
    cols[ScripCol::Spec].readOnly = true;
    cols[ScripCol::DoseUnit].readOnly = true;
    cols[ScripCol::PeriodUnit].readOnly = true;
    // The line's three unit choices (the screen supplies them per row).
    cols[ScripCol::QuantityUnit].kind = Kind::PickList;
    // The pick list shows three items at once.
    cols[ScripCol::QuantityUnit].visibleItems = 3;
    setupGrid(grid, prescriptionLook(grid, true), std::move(cols));
}

// ---------------------------------------------------------------------------
// Fills
// ---------------------------------------------------------------------------

QStringList OrderBrowseCells(const t_GroupXXRecord &r)
{
    // Only a new order fills the IsNew cell ("0") and the IsDrug cell (its LB0000); ListIndex is
    // always empty. The 15 cells match the browse columns.
    const bool isNew = r.YZZT00 == OrderNew;
    return {termText(r.CLBZ00), r.QYSJ00, r.QYYSHS, OrderContentText(r.YZXX00, r.YFNR00),
            JoinQuantityTexts(r.LYLXX0), r.TQSJ00, r.ZXRQ00, r.TYSJ00, r.TYYSHS, r.Advice, r.LRSJ00,
            IdText(r.YZID00), isNew ? QStringLiteral("0") : QString(), isNew ? r.LB0000 : QString(), QString()};
}

namespace {

// Fills an order grid with the records up to highIndex; addRows appends the
// grid rows of one record (its index and the grid's line height given).
template <typename Record, typename AddRows>
void fillOrderGrid(const QList<Record> &rows, int highIndex, TWardGrid &grid, AddRows addRows)
{
    TOrderGridModel *m = orderGridModel(grid);
    // A grid that has not been set up has no order model and is left as it is.
    if (!m)
        return;
    std::vector<TOrderGridModel::Row> out;
    const int last = lastIndex(rows.size(), highIndex);
    // This reserves one row per record; the check grid can add more for extra fees.
    out.reserve(size_t(std::max(last + 1, 0)));
    for (int i = 0; i <= last; ++i)
        addRows(out, rows.at(i), i, m->lineHeight());
    // Replaces all rows at once rather than appending.
    m->setRows(std::move(out));
}

// An order's row in the check and stop lists: the same leading columns
// (choice, term, start, doctor, content, quantities), then the list's own.
template <typename Record>
TOrderGridModel::Row orderListRow(const Record &r, const QStringList &rest, int lineHeight)
{
    const QString content = OrderContentText(r.YZXX00, r.YFNR00);
    // The leading "Y" fills the check column; the row height follows the number of lines in the
    // content text.
    return {QStringList{QStringLiteral("Y"), termText(r.CLBZ00), r.QYSJ00, r.QYYSHS, content, JoinQuantityTexts(r.LYLXX0)}
                + rest,
            OrderStateColor(r.YZZT00), OrderRowHeight(content, lineHeight)};
}

} // namespace

void FillOrderBrowseGrid(const QList<t_GroupXXRecord> &rows, int highIndex, TWardGrid &grid)
{
    fillOrderGrid(rows, highIndex, grid,
                  [](std::vector<TOrderGridModel::Row> &out, const t_GroupXXRecord &r, int, int lineHeight) {
                      QStringList cells = OrderBrowseCells(r);
                      // The height is taken from the Content cell, so it matches the text the grid
                      // actually shows.
                      const int height = OrderRowHeight(cells.at(OrderBrowseCol::Content), lineHeight);
                      out.push_back({std::move(cells), OrderStateColor(r.YZZT00), height});
                  });
}

void FillOrderCheckGrid(const QList<t_GroupHDRecord> &rows, int highIndex, TWardGrid &grid)
{
    fillOrderGrid(rows, highIndex, grid,
                  [](std::vector<TOrderGridModel::Row> &out, const t_GroupHDRecord &r, int i, int lineHeight) {
                      // The record's index becomes the group number shared by the order row and
                      // its fee rows.
                      const QString group = QString::number(i);
                      out.push_back(orderListRow(r, {r.Advice, group, r.LB0000, IdText(r.YZID00)}, lineHeight));
                      // LB0000 "0" (drug order) gives fee kind "2"; any other value gives "3".
                      const QString feeKind =
                          r.LB0000 == QLatin1String("0") ? QStringLiteral("2") : QStringLiteral("3");
                      // Each fee row has ten cells, matching the check columns, and is passed an
                      // invalid colour and height 0. ExtraFeeIds.value gives an empty id when that
                      // list is shorter than ExtraFeeTexts.
                      for (qsizetype f = 0; f < r.ExtraFeeTexts.size(); ++f)
                          out.push_back({{QStringLiteral("Y"), QString(), QStringLiteral("可选费用"), QString(),
                                          r.ExtraFeeTexts.at(f), QString(), QString(), group, feeKind,
                                          r.ExtraFeeIds.value(f)},
                                         QColor(),
                                         0});
                  });
}

void FillOrderStopGrid(const QList<t_GroupXXRecord> &rows, int highIndex, TWardGrid &grid)
{
    fillOrderGrid(rows, highIndex, grid,
                  [](std::vector<TOrderGridModel::Row> &out, const t_GroupXXRecord &r, int, int lineHeight) {
                      // Six leading cells plus these seven give the thirteen columns of
                      // OrderStopCol.
                      out.push_back(orderListRow(r,
                                                 {r.TQSJ00, r.ZXRQ00, r.TYSJ00, r.TYYSHS, r.Advice, r.LRSJ00,
                                                  IdText(r.YZID00)},
                                                 lineHeight));
                  });
}

} // namespace ward
