/*
 * Edits the charge items that price one non-drug order, which is identified by PricingOrderId, in
 * one grid. OpenGrid fills the grid with the order's saved prices plus the default item links it
 * does not yet price. The Add, Change, Confirm and Cancel buttons switch m_mode, and CellReadOnly
 * and applyEditRules turn that mode into per-cell edit flags. Charge items and national codes are
 * chosen through two look-up edits placed over the current cell, filtered by the patient's
 * insurance catalogue read in FormShow. That means FormShow must run before any look-up opens.
 * Confirm checks the ticked rows and then replaces all of the order's BQ_YJYZJJ rows in one
 * transaction.
 */
#include "orders/UnitBQ_YJYZJJ.h"

#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/MessageBoxes.h"
#include "app/PatientMoney.h"
#include "app/Startup.h"
#include "app/TfrmDB.h"
#include "app/UnitBQ_YZPublic.h"
#include "components/TInputEditBDE.h"
#include "components/TPrintTemplate.h"
#include "components/TQueryTableModel.h"
#include "components/TplExpression.h"
#include "database/Query.h"
#include "database/StoredProc.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace ward {

namespace {

const QString kYJYZJJCaption = QStringLiteral("非药医嘱定价");

// A PricingCol value is the grid column index. The columns from GXID00 up to Count are hidden and
// hold row data the user never edits, so the visible columns must come first in the enum.
int col(PricingCol c) { return static_cast<int>(c); }

// Header labels for the visible columns, in PricingCol order from 0 to Document. The hidden
// columns past them get no label.
const char *const kTitles[] = {"选中", "收费项目名称", "国家编码", "收费金额", "倍数", "收费上限",
                               "收费下限", "附加", "病区收入", "备注", "所属单据"};

// These three columns show a check box instead of a text editor, and their stored value stays in
// the cell text.
bool isCheckColumn(PricingCol c)
{
    return c == PricingCol::Selected || c == PricingCol::Surcharge || c == PricingCol::WardIncome;
}

// The stored value of a ticked and of an unticked check column.
QString checkedValue(PricingCol c, bool on)
{
    // Selected stores "1"/"0", which TBtnConfirmClick compares against "1". Surcharge and
    // WardIncome store "Y"/"N", the flag form written to FJFYBZ and BQSFBZ.
    if (c == PricingCol::Selected)
        return on ? QStringLiteral("1") : QStringLiteral("0");
    return on ? QStringLiteral("Y") : QStringLiteral("N");
}

} // namespace

// Example: 1234500 gives "1.2345", 5 gives "0.000005", and -500000 gives "-0.5".
QString ExactDecimalText(qint64 units)
{
    // Millionths of a unit as a decimal text, no trailing zeros.
    const bool negative = units < 0;
    // Negates as -(units+1) and then adds 1 in unsigned arithmetic, so the most negative qint64
    // does not overflow. Example: units -1 gives 0 + 1 = 1.
    const quint64 v = negative ? quint64(-(units + 1)) + 1 : quint64(units);
    // Padded to six digits, so a remainder of 5 becomes "000005" before the trailing zeros are
    // chopped.
    QString fraction = QStringLiteral("%1").arg(v % 1000000, 6, 10, QLatin1Char('0'));
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    const QString text = QString::number(v / 1000000) + (fraction.isEmpty() ? QString() : QLatin1Char('.') + fraction);
    return negative ? QLatin1Char('-') + text : text;
}

// A blank amount or blank lower limit counts as 0, and a blank upper limit means no upper bound.
// Any text that parseMoneyUnits rejects makes the result false. Example: amount "12.5", lower "",
// upper "10" gives 12.5 > 10, so false.
bool AmountWithinLimits(const QString &amount, const QString &lower, const QString &upper)
{
    const auto a = parseMoneyUnits(amount.trimmed().isEmpty() ? QStringLiteral("0") : amount.trimmed());
    const auto lo = parseMoneyUnits(lower.trimmed().isEmpty() ? QStringLiteral("0") : lower.trimmed());
    if (!a || !lo)
        return false;
    if (*a < *lo)
        return false;
    if (upper.trimmed().isEmpty())
        return true; // no upper limit
    const auto hi = parseMoneyUnits(upper.trimmed());
    return hi && *a <= *hi;
}

// The grid model and its look-ups are built here, and the form starts in Browse mode with every
// cell read-only.
TFrmBQ_YJYZJJ::TFrmBQ_YJYZJJ(QWidget *parent)
    : TfrmOperateModel(parent)
{
    setObjectName(QStringLiteral("FrmBQ_YJYZJJ"));
    setWindowTitle(kYJYZJJCaption);
    // Buttons are made with auto-default off, so none of them takes the default-button role when
    // it gets focus.
    auto button = [this](const char *name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    TBtnAdd = button("TBtnAdd", QStringLiteral("增加(&A)"));
    TBtnChange = button("TBtnChange", QStringLiteral("修改(&E)"));
    TBtnConfirm = button("TBtnConfirm", QStringLiteral("确认(&C)"));
    TBtnCancle = button("TBtnCancle", QStringLiteral("取消"));
    TBtnExit = button("TBtnExit", QStringLiteral("退出(&X)"));
    NavFirst = button("NavFirst", QStringLiteral("|<"));
    NavPrior = button("NavPrior", QStringLiteral("<"));
    NavNext = button("NavNext", QStringLiteral(">"));
    NavLast = button("NavLast", QStringLiteral(">|"));

    // The model has one column per PricingCol. The hidden columns from GXID00 on keep the ids and
    // flags read back by CellReadOnly and TBtnConfirmClick.
    QrySFXMGX = new QStandardItemModel(0, col(PricingCol::Count), this);
    QStringList titles;
    for (const char *t : kTitles)
        titles << QString::fromUtf8(t);
    QrySFXMGX->setHorizontalHeaderLabels(titles);
    DBGridEhSFXMXZ = new QTableView(this);
    DBGridEhSFXMXZ->setObjectName(QStringLiteral("DBGridEhSFXMXZ"));
    DBGridEhSFXMXZ->setModel(QrySFXMGX);
    DBGridEhSFXMXZ->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridEhSFXMXZ->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    for (int c = col(PricingCol::GXID00); c < col(PricingCol::Count); ++c)
        DBGridEhSFXMXZ->setColumnHidden(c, true);
    // Key presses on the grid go through eventFilter to gridKey.
    DBGridEhSFXMXZ->installEventFilter(this);
    // Column widths are counted in widths of the digit '0' of the form's font.
    const int zero = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    DBGridEhSFXMXZ->setColumnWidth(col(PricingCol::Name), zero * 28);
    DBGridEhSFXMXZ->setColumnWidth(col(PricingCol::NationalCode), zero * 16);

    // Both look-ups are children of the grid's viewport, so placeLookup can use visualRect
    // coordinates directly. ChargeItemChosen reads this result list by position: 1 SFXMID, 5
    // SFJE00, 9 GJBM00, 10 JSXM00, 11 SFSX00, 12 SFXX00. Reordering these columns changes what
    // lands in each cell.
    InpEdtSfxm = CreateLookupEdit(DBGridEhSFXMXZ->viewport(), "InpEdtSfxm", QStringLiteral("VW_BQ_YBSFXMXE"),
                                  {{QStringLiteral("XMMC00"), QStringLiteral("名称"), 180, true},
                                   {QStringLiteral("SFXMID"), QStringLiteral("编号"), 0, false},
                                   {QStringLiteral("BH0000"), QStringLiteral("编码"), 80, true},
                                   {QStringLiteral("PYSM00"), QStringLiteral("拼音"), 0, false},
                                   {QStringLiteral("WBSM00"), QStringLiteral("五笔"), 0, false},
                                   {QStringLiteral("SFJE00"), QStringLiteral("单价"), 60, true},
                                   {QStringLiteral("DW0000"), QStringLiteral("单位"), 40, true},
                                   {QStringLiteral("YBLBMC"), QStringLiteral("医保类别"), 60, true},
                                   {QStringLiteral("ZFBL00"), QStringLiteral("自付比例"), 50, true},
                                   {QStringLiteral("GJBM00"), QStringLiteral("国家编码"), 100, true},
                                   {QStringLiteral("JSXM00"), QStringLiteral("结算项目"), 0, false},
                                   {QStringLiteral("SFSX00"), QStringLiteral("上限"), 0, false},
                                   {QStringLiteral("SFXX00"), QStringLiteral("下限"), 0, false}},
                                  QStringLiteral("PYSM00"), QStringLiteral("WBSM00"), QStringLiteral("BH0000"));
    // NationalCodeChosen reads position 0 of this result list, the GJBM00 code.
    InpEdtGJBM = CreateLookupEdit(DBGridEhSFXMXZ->viewport(), "InpEdtGJBM", QStringLiteral("VW_BM_JSGJBM"),
                                  {{QStringLiteral("GJBM00"), QStringLiteral("国家编码"), 120, true},
                                   {QStringLiteral("XMMC00"), QStringLiteral("名称"), 160, true},
                                   {QStringLiteral("PYSM00"), QStringLiteral("拼音"), 0, false},
                                   {QStringLiteral("WBSM00"), QStringLiteral("五笔"), 0, false},
                                   {QStringLiteral("SFJE00"), QStringLiteral("单价"), 60, true}},
                                  QStringLiteral("PYSM00"), QStringLiteral("WBSM00"), QStringLiteral("GJBM00"));
    // Each look-up stays hidden until it is opened. Leaving it calls lookupLeft, which ignores an
    // edit that is already hidden.
    for (TInputEditBDE *e : {InpEdtSfxm, InpEdtGJBM}) {
        e->hide();
        e->installEventFilter(this);
        connect(e, &TInputEditBDE::exited, this, [this, e] { RunGuarded([this, e] { lookupLeft(e); }); });
    }

    auto *tools = new QHBoxLayout;
    for (QPushButton *b : {TBtnAdd, TBtnChange, TBtnConfirm, TBtnCancle, TBtnExit, NavFirst, NavPrior, NavNext, NavLast})
        tools->addWidget(b);
    tools->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(DBGridEhSFXMXZ, 1);

    // The four edit buttons run their handlers inside RunGuarded. Exit only closes the form.
    auto bind = [this](QPushButton *b, void (TFrmBQ_YJYZJJ::*handler)()) {
        connect(b, &QPushButton::clicked, this, [this, handler] { RunGuarded([&] { (this->*handler)(); }); });
    };
    bind(TBtnAdd, &TFrmBQ_YJYZJJ::TBtnAddClick);
    bind(TBtnChange, &TFrmBQ_YJYZJJ::TBtnChangeClick);
    bind(TBtnConfirm, &TFrmBQ_YJYZJJ::TBtnConfirmClick);
    bind(TBtnCancle, &TFrmBQ_YJYZJJ::TBtnCancleClick);
    connect(TBtnExit, &QPushButton::clicked, this, &QWidget::close);
    // which: 0 first, 1 prior, 2 next, 3 last. With no current row (r = -1), prior gives max(-2,
    // 0) = 0 and next gives min(0, n-1) = 0, so both land on the first row.
    auto move = [this](QPushButton *b, int which) {
        connect(b, &QPushButton::clicked, this, [this, which] {
            const int n = QrySFXMGX->rowCount();
            if (n == 0)
                return;
            int r = currentRow();
            r = which == 0 ? 0 : which == 1 ? std::max(r - 1, 0) : which == 2 ? std::min(r + 1, n - 1) : n - 1;
            DBGridEhSFXMXZ->setCurrentIndex(QrySFXMGX->index(r, col(PricingCol::Selected)));
        });
    };
    move(NavFirst, 0);
    move(NavPrior, 1);
    move(NavNext, 2);
    move(NavLast, 3);
    // Clicking a check box changes only its check state. This handler writes the matching stored
    // value into the text, because Cell and every other reader use the text. The blocker keeps
    // setText from firing this handler again.
    connect(QrySFXMGX, &QStandardItemModel::itemChanged, this, [this](QStandardItem *item) {
        // A check box keeps its stored value in the cell's text.
        const auto c = static_cast<PricingCol>(item->column());
        if (isCheckColumn(c) && item->isCheckable()) {
            const QString v = checkedValue(c, item->checkState() == Qt::Checked);
            if (item->text() != v) {
                const QSignalBlocker block(QrySFXMGX);
                item->setText(v);
            }
        }
    });
    // Edit flags depend on which row is current, so they are recomputed whenever the current row
    // changes.
    connect(DBGridEhSFXMXZ->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { applyEditRules(); });
    setMode(Browse);
}

int TFrmBQ_YJYZJJ::currentRow() const
{
    const QModelIndex i = DBGridEhSFXMXZ->currentIndex();
    // -1 means there is no current cell. Callers that need a row return early on it.
    return i.isValid() ? i.row() : -1;
}

QString TFrmBQ_YJYZJJ::Cell(int row, PricingCol c) const
{
    const QStandardItem *item = QrySFXMGX->item(row, col(c));
    // A missing item reads as empty text.
    return item ? item->text() : QString();
}

// Creates the item if the cell has none. Model signals are blocked so the itemChanged handler does
// not run. For a check column the check state follows the value: only the column's "on" value ("1"
// or "Y") ticks it.
void TFrmBQ_YJYZJJ::SetCell(int row, PricingCol c, const QString &value)
{
    QStandardItem *item = QrySFXMGX->item(row, col(c));
    if (!item) {
        item = new QStandardItem;
        QrySFXMGX->setItem(row, col(c), item);
    }
    const QSignalBlocker block(QrySFXMGX);
    item->setText(value);
    if (isCheckColumn(c)) {
        item->setCheckable(true);
        item->setCheckState(value == checkedValue(c, true) ? Qt::Checked : Qt::Unchecked);
    }
    QrySFXMGX->dataChanged(item->index(), item->index());
}

void TFrmBQ_YJYZJJ::FormShow()
{
    // The grid is reloaded and the form returns to Browse mode each time it is shown.
    TfrmOperateModel::FormShow();
    OpenGrid();
    setMode(Browse);
    // The insurance catalogue of the patient.
    m_insuranceKind.clear();
    m_insuredClass.clear();
    db::Connection &c = frmDB()->DBHis();
    // Commits only if no transaction was open before the call, so a transaction the caller already
    // had is left alone.
    const bool wasOpen = c.inTransaction();
    try {
        // SP_BQ_GETBRXX returns the patient's insurance kind (PYBLB00) and insured-patient class
        // (PYBBRLB) for the inpatient number.
        db::StoredProc p(c, QStringLiteral("SP_BQ_GETBRXX"));
        p.setParam(QStringLiteral("PZYHGHH"), CurrentPatientZYH);
        p.setParam(QStringLiteral("PMZZYBZ"), QStringLiteral("1"));
        p.setParam(QStringLiteral("PBRID00"), QVariant());
        p.execProc();
        m_insuranceKind = p.paramText(QStringLiteral("PYBLB00")).trimmed();
        if (m_insuranceKind.isEmpty())
            m_insuranceKind = QStringLiteral("0"); // a self-paying patient
        m_insuredClass = p.paramText(QStringLiteral("PYBBRLB")).trimmed();
        if (!wasOpen)
            c.commit();
    } catch (const db::DbError &e) {
        // On failure the result goes into DBErrorResult and the charge-item filter is not set
        // here. OpenChargeItemLookup sets it again each time it opens.
        DBErrorResult = HandleDBError(windowTitle(), e.text());
        return;
    }
    TQueryOption &o = InpEdtSfxm->QueryOption();
    // An item listed for every insured-patient class carries none.
    o.FilterStr = QStringLiteral("YBZXLB = :YBZXLB AND (YBBRLB = :YBBRLB OR YBBRLB IS NULL)");
    o.FilterParams = {{QStringLiteral("YBZXLB"), m_insuranceKind}, {QStringLiteral("YBBRLB"), m_insuredClass}};
}

// Fills the grid while model signals are blocked, then makes the first row current and recomputes
// the edit flags.
void TFrmBQ_YJYZJJ::OpenGrid()
{
    const QSignalBlocker block(QrySFXMGX);
    QrySFXMGX->removeRows(0, QrySFXMGX->rowCount());
    // A PricingOrderId that is not a number converts to 0.
    const QVariant order = PricingOrderId.trimmed().toLongLong();
    db::Connection &c = templateConnection();
    try {
        // The first SELECT lists the treatment item's default charge links not yet saved for this
        // order: unticked (SFXZ00 0), SFKCZ0 1, standard amount BZJE00. The second lists the saved
        // prices: ticked, SFKCZ0 0, amount JJJE00. CellReadOnly uses SFKCZ0 "0" to tell a saved
        // row.
        db::Query q(c, QStringLiteral(
                           "SELECT 0 AS SFXZ00, 1 AS SFKCZ0, b.GXID00, b.ZLXMID, b.SFXMID, c.XMMC00, c.BZJE00, "
                           "c.SFSX00, c.SFXX00, c.JSXM00, c.GJBM00, b.GDBZ00, b.FJFYBZ, b.BQSFBZ, b.SFCS00, b.MXXMID, "
                           "a.BZ0000 FROM BQ_YJYZ00 a JOIN XT_ZLSFGX b ON a.ZLXMID = b.ZLXMID "
                           "JOIN BM_YYSFXM c ON b.SFXMID = c.SFXMID WHERE a.YZMXID = :YZMXID1 AND b.SFXMID NOT IN "
                           "(SELECT x.SFXMID FROM BQ_YJYZJJ x WHERE x.YZMXID = :YZMXID2) "
                           "UNION ALL "
                           "SELECT 1, 0, e.ID0000, d.ZLXMID, e.SFXMID, f.XMMC00, e.JJJE00, e.SFSX00, e.SFXX00, "
                           "f.JSXM00, e.GJBM00, e.GDBZ00, e.FJFYBZ, e.BQSFBZ, e.SFCS00, e.MXXMID, d.BZ0000 "
                           "FROM BQ_YJYZ00 d JOIN BQ_YJYZJJ e ON d.YZMXID = e.YZMXID "
                           "JOIN BM_YYSFXM f ON e.SFXMID = f.SFXMID WHERE d.YZMXID = :YZMXID3"));
        // The same id is bound to three separately named placeholders, one per use in the
        // statement.
        q.bind(QStringLiteral("YZMXID1"), order);
        q.bind(QStringLiteral("YZMXID2"), order);
        q.bind(QStringLiteral("YZMXID3"), order);
        q.exec();
        const std::pair<PricingCol, const char *> fields[] = {
            {PricingCol::Selected, "SFXZ00"},    {PricingCol::Name, "XMMC00"},        {PricingCol::NationalCode, "GJBM00"},
            {PricingCol::Amount, "BZJE00"},      {PricingCol::Multiple, "SFCS00"},    {PricingCol::Upper, "SFSX00"},
            {PricingCol::Lower, "SFXX00"},       {PricingCol::Surcharge, "FJFYBZ"},   {PricingCol::WardIncome, "BQSFBZ"},
            {PricingCol::Note, "BZ0000"},        {PricingCol::Document, "MXXMID"},    {PricingCol::GXID00, "GXID00"},
            {PricingCol::ZLXMID, "ZLXMID"},      {PricingCol::SFXMID, "SFXMID"},      {PricingCol::JSXM00, "JSXM00"},
            {PricingCol::GDBZ00, "GDBZ00"},      {PricingCol::SFKCZ0, "SFKCZ0"}};
        while (q.next()) {
            const int row = QrySFXMGX->rowCount();
            QrySFXMGX->insertRow(row);
            for (const auto &[column, name] : fields)
                SetCell(row, column, gridText(q.value(QString::fromLatin1(name))).trimmed());
        }
        // Reading only, so the transaction on the template connection is rolled back instead of
        // committed.
        c.rollback();
    } catch (const db::DbError &e) {
        c.rollback();
        HandleDBError(windowTitle(), e.text());
    }
    if (QrySFXMGX->rowCount() > 0)
        DBGridEhSFXMXZ->setCurrentIndex(QrySFXMGX->index(0, 0));
    applyEditRules();
}

void TFrmBQ_YJYZJJ::setMode(Mode mode)
{
    // In Browse, Add, Change and Exit are enabled. In either edit mode, only Confirm and Cancel
    // are.
    m_mode = mode;
    const bool browse = mode == Browse;
    TBtnAdd->setEnabled(browse);
    TBtnChange->setEnabled(browse);
    TBtnExit->setEnabled(browse);
    TBtnConfirm->setEnabled(!browse);
    TBtnCancle->setEnabled(!browse);
    applyEditRules();
}

// True when the catalogue entry of the charge item has a positive BZJE00. A blank id or a failing
// query gives false. Each call runs one query, and applyEditRules makes one call per row in Change
// mode.
bool TFrmBQ_YJYZJJ::hasStandardPrice(const QString &sfxmid) const
{
    if (sfxmid.trimmed().isEmpty())
        return false;
    try {
        db::Connection &c = templateConnection();
        const QVariant n = db::selectValue(
            c, QStringLiteral("SELECT COUNT(*) FROM BM_YYSFXM WHERE SFXMID = :SFXMID AND BZJE00 > 0"),
            {{QStringLiteral("SFXMID"), sfxmid.trimmed().toLongLong()}});
        c.rollback();
        return n.toInt() > 0;
    } catch (const db::DbError &) {
        return false; // a failing query counts as no standard price
    }
}

bool TFrmBQ_YJYZJJ::CellReadOnly(int row, PricingCol c) const
{
    // Browse mode, or no row, makes every cell read-only.
    if (m_mode == Browse || row < 0)
        return true;
    // fixed marks a row with GDBZ00 "Y", priced a row loaded from the saved prices (SFKCZ0 "0"),
    // chosen a row that already has a charge item.
    const bool fixed = Cell(row, PricingCol::GDBZ00) == QLatin1String("Y");
    const bool priced = Cell(row, PricingCol::SFKCZ0) == QLatin1String("0");
    const bool chosen = !Cell(row, PricingCol::SFXMID).isEmpty();
    switch (c) {
    case PricingCol::Selected:
        // Only in Change can a fixed, saved row not be unticked.
        return m_mode == Change && fixed && priced;
    case PricingCol::Name:
    case PricingCol::NationalCode:
        return true; // chosen through the look-ups, never typed
    case PricingCol::Amount:
        // With no item chosen yet the amount can be typed. In Change it is locked when the
        // catalogue has a standard price. In Add it is locked for a new row (no GXID00) whose
        // amount is above 0. Example: a new row filled by the look-up with 12.00 is locked, but
        // one with 0 stays editable.
        if (!chosen)
            return false;
        if (m_mode == Change)
            return hasStandardPrice(Cell(row, PricingCol::SFXMID));
        return StrToFloatDefault(Cell(row, PricingCol::Amount), 0) > 0 && Cell(row, PricingCol::GXID00).isEmpty();
    case PricingCol::Multiple:
        // The multiple can be typed only in Add, before a charge item is chosen.
        return m_mode == Change || chosen;
    case PricingCol::Surcharge:
        return fixed;
    case PricingCol::WardIncome:
        return m_mode == Change || chosen;
    default:
        return true;
    }
}

// Sets the flags of the visible columns only. An editable check column gets ItemIsUserCheckable,
// other editable columns ItemIsEditable, and read-only cells just selectable and enabled.
void TFrmBQ_YJYZJJ::applyEditRules()
{
    const QSignalBlocker block(QrySFXMGX);
    for (int r = 0; r < QrySFXMGX->rowCount(); ++r) {
        for (int c = 0; c < col(PricingCol::GXID00); ++c) {
            QStandardItem *item = QrySFXMGX->item(r, c);
            if (!item)
                continue;
            const auto pc = static_cast<PricingCol>(c);
            const bool ro = r == currentRow() ? CellReadOnly(r, pc) : (m_mode == Browse || CellReadOnly(r, pc));
            Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
            if (!ro)
                f |= isCheckColumn(pc) ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
            item->setFlags(f);
        }
    }
}

// Every column, the hidden ones included, gets an item, so later SetCell and Cell calls find one.
// SFKCZ0 "1" marks the row as not saved. The Name cell becomes current, so typing there opens the
// charge-item look-up.
void TFrmBQ_YJYZJJ::appendEmptyRow()
{
    const int row = QrySFXMGX->rowCount();
    QrySFXMGX->insertRow(row);
    for (int c = 0; c < col(PricingCol::Count); ++c)
        SetCell(row, static_cast<PricingCol>(c), QString());
    SetCell(row, PricingCol::Selected, QStringLiteral("0"));
    SetCell(row, PricingCol::Surcharge, QStringLiteral("N"));
    SetCell(row, PricingCol::WardIncome, QStringLiteral("N"));
    SetCell(row, PricingCol::SFKCZ0, QStringLiteral("1"));
    DBGridEhSFXMXZ->setCurrentIndex(QrySFXMGX->index(row, col(PricingCol::Name)));
}

void TFrmBQ_YJYZJJ::TBtnAddClick()
{
    // Add mode is set before the row is appended, so the new row's flags are computed by the
    // applyEditRules call after it.
    setMode(Add);
    appendEmptyRow();
    applyEditRules();
    DBGridEhSFXMXZ->setFocus();
}

void TFrmBQ_YJYZJJ::TBtnChangeClick()
{
    setMode(Change);
    DBGridEhSFXMXZ->setFocus();
}

void TFrmBQ_YJYZJJ::TBtnCancleClick()
{
    // Cancel hides any open look-up and discards all edits by reloading the saved state.
    InpEdtSfxm->hide();
    InpEdtGJBM->hide();
    OpenGrid();
    setMode(Browse);
}

void TFrmBQ_YJYZJJ::TBtnConfirmClick()
{
    // Moving the current cell ends an edit in progress, so its text is in the model before the
    // rows are read.
    DBGridEhSFXMXZ->setCurrentIndex(QrySFXMGX->index(std::max(currentRow(), 0), 0));
    // Only ticked rows are kept. Unticked rows simply vanish from the table through the delete
    // below.
    PricedItems.clear();
    for (int r = 0; r < QrySFXMGX->rowCount(); ++r) {
        if (Cell(r, PricingCol::Selected) != QLatin1String("1"))
            continue;
        RecYJYZJJ rec;
        rec.SFXZ00 = Cell(r, PricingCol::Selected);
        rec.SFXMID = Cell(r, PricingCol::SFXMID);
        rec.JSXM00 = Cell(r, PricingCol::JSXM00);
        rec.FJFYBZ = Cell(r, PricingCol::Surcharge);
        rec.BQSFBZ = Cell(r, PricingCol::WardIncome);
        rec.SFCS00 = Cell(r, PricingCol::Multiple);
        rec.BZJE00 = Cell(r, PricingCol::Amount);
        rec.GJBM00 = Cell(r, PricingCol::NationalCode);
        rec.SFXX00 = Cell(r, PricingCol::Lower);
        rec.MXXMID = Cell(r, PricingCol::Document);
        rec.GDBZ00 = Cell(r, PricingCol::GDBZ00);
        rec.SFSX00 = Cell(r, PricingCol::Upper);
        PricedItems << rec;
    }
    // Checks run in this order: limits, then a chosen item, then numeric values. A non-number
    // amount or limit already fails AmountWithinLimits, so it gets the limit message.
    for (const RecYJYZJJ &rec : std::as_const(PricedItems)) {
        if (!AmountWithinLimits(rec.BZJE00, rec.SFXX00, rec.SFSX00)) {
            // The edited rows stay on the screen for a correction.
            ShowWarning(QStringLiteral("金额不能超过收费上限或者低于下限!"));
            return;
        }
    }
    for (const RecYJYZJJ &rec : std::as_const(PricedItems)) {
        if (rec.SFXMID.trimmed().isEmpty()) {
            ShowWarning(QStringLiteral("请选择收费项目！"));
            return;
        }
    }

    // Amounts, multiples and limits go to the database as the exact decimal
    // typed (a decimal text into the NUMERIC column), never through a binary
    // fraction; a value that is no number is refused before anything is
    // written.
    auto exact = [](const QString &text) -> std::optional<QVariant> {
        // A blank value becomes a null QVariant and stays acceptable. Only text that
        // parseMoneyUnits rejects gives nullopt.
        const QString t = text.trimmed();
        if (t.isEmpty())
            return QVariant();
        const std::optional<MoneyUnits> units = parseMoneyUnits(t);
        if (!units)
            return std::nullopt;
        return QVariant(ExactDecimalText(*units));
    };
    for (const RecYJYZJJ &rec : std::as_const(PricedItems)) {
        for (const QString &v : {rec.SFCS00, rec.BZJE00, rec.SFXX00, rec.SFSX00}) {
            if (!exact(v)) {
                ShowWarning(QStringLiteral("“%1”不是有效的数字！").arg(v.trimmed()));
                return;
            }
        }
    }
    const qint64 order = PricingOrderId.trimmed().toLongLong();
    db::Connection &c = frmDB()->DBHis();
    try {
        // The delete and the inserts share one transaction. The order's whole pricing is replaced,
        // and an error before commit leaves the previous rows in place.
        c.begin();
        db::Query del(c, QStringLiteral("DELETE FROM BQ_YJYZJJ WHERE YZMXID = :YZMXID"));
        del.bind(QStringLiteral("YZMXID"), order);
        del.exec();
        db::Query ins(c, QStringLiteral("INSERT INTO BQ_YJYZJJ (ID0000, YZMXID, SFXMID, SFLB00, FJFYBZ, BQSFBZ, SFCS00, "
                                        "JJJE00, GJBM00, SFXX00, GDBZ00, SFSX00, MXXMID) VALUES (:ID0000, :YZMXID, "
                                        ":SFXMID, :SFLB00, :FJFYBZ, :BQSFBZ, :SFCS00, :JJJE00, :GJBM00, :SFXX00, "
                                        ":GDBZ00, :SFSX00, :MXXMID)"));
        for (const RecYJYZJJ &rec : std::as_const(PricedItems)) {
            // Each row takes a new id from the SQ_BQ_YJYZJJ_ID0000 sequence.
            ins.bind(QStringLiteral("ID0000"), c.nextval(QStringLiteral("SQ_BQ_YJYZJJ_ID0000")));
            ins.bind(QStringLiteral("YZMXID"), order);
            ins.bind(QStringLiteral("SFXMID"), rec.SFXMID.trimmed().toLongLong());
            // The item's settlement kind JSXM00 is stored as SFLB00.
            ins.bind(QStringLiteral("SFLB00"), rec.JSXM00);
            ins.bind(QStringLiteral("FJFYBZ"), rec.FJFYBZ);
            ins.bind(QStringLiteral("BQSFBZ"), rec.BQSFBZ);
            // A blank multiple is saved as 1.
            ins.bind(QStringLiteral("SFCS00"), rec.SFCS00.trimmed().isEmpty() ? QVariant(1) : *exact(rec.SFCS00));
            // The amount is saved as JJJE00, which the second SELECT in OpenGrid reads back as the
            // row's amount.
            ins.bind(QStringLiteral("JJJE00"), *exact(rec.BZJE00));
            ins.bind(QStringLiteral("GJBM00"), rec.GJBM00.trimmed());
            ins.bind(QStringLiteral("SFXX00"), *exact(rec.SFXX00));
            ins.bind(QStringLiteral("GDBZ00"), rec.GDBZ00);
            ins.bind(QStringLiteral("SFSX00"), *exact(rec.SFSX00));
            ins.bind(QStringLiteral("MXXMID"), rec.MXXMID.trimmed().isEmpty() ? QVariant()
                                                                               : QVariant(rec.MXXMID.toLongLong()));
            ins.exec();
        }
        c.commit();
    } catch (const db::DbError &e) {
        // A failing rollback is ignored so the original database error is the one reported.
        try {
            c.rollback();
        } catch (const db::DbError &) {
        }
        // Nothing was saved: said, and the edited rows stay for another try.
        HandleDBError(windowTitle(), e.text());
        return;
    }
    // After the save, reloading shows the saved rows with SFKCZ0 "0".
    OpenGrid();
    setMode(Browse);
}

// ---------------------------------------------------------------------------
// Look-ups
// ---------------------------------------------------------------------------

void TFrmBQ_YJYZJJ::placeLookup(TInputEditBDE *edit, const QString &initial)
{
    const QModelIndex i = DBGridEhSFXMXZ->currentIndex();
    const QRect r = DBGridEhSFXMXZ->visualRect(i);
    // The edit covers the current cell, widened by 3 pixels, and is at least as tall as its own
    // size hint.
    edit->setGeometry(r.x(), r.y(), r.width() + 3, std::max(r.height(), edit->sizeHint().height()));
    edit->setText(initial);
    edit->show();
    edit->setFocus();
}

void TFrmBQ_YJYZJJ::OpenChargeItemLookup(const QString &initial)
{
    const int row = currentRow();
    if (row < 0)
        return;
    // The name becomes a single space. The scan below trims it to empty, so the row being edited
    // never counts as one of its own main items.
    SetCell(row, PricingCol::Name, QStringLiteral(" "));
    // The main items on the grid: their national codes and material classes.
    m_mainCodes.clear();
    m_materialClasses.clear();
    QList<qint64> ids;
    for (int r = 0; r < QrySFXMGX->rowCount(); ++r) {
        // A main item is a row with settlement kind "0" that has both a name and a national code.
        if (Cell(r, PricingCol::JSXM00) == QLatin1String("0") && !Cell(r, PricingCol::Name).trimmed().isEmpty()
            && !Cell(r, PricingCol::NationalCode).trimmed().isEmpty()) {
            m_mainCodes << Cell(r, PricingCol::NationalCode).trimmed();
            ids << Cell(r, PricingCol::SFXMID).toLongLong();
        }
    }
    TQueryOption &o = InpEdtSfxm->QueryOption();
    QString filter = QStringLiteral("YBZXLB = :YBZXLB AND (YBBRLB = :YBBRLB OR YBBRLB IS NULL)");
    QVariantMap params{{QStringLiteral("YBZXLB"), m_insuranceKind}, {QStringLiteral("YBBRLB"), m_insuredClass}};
    if (!m_mainCodes.isEmpty()) {
        db::Connection &c = templateConnection();
        try {
            db::Query q(c, QStringLiteral("SELECT LSCL00, GJBM00 FROM BM_YYSFXM WHERE SFXMID IN (%1)")
                               .arg(db::idListPlaceholders(QStringLiteral("ID"), int(ids.size()))));
            db::bindIdList(q, QStringLiteral("ID"), ids);
            q.exec();
            while (q.next()) {
                // LSCL00 holds comma-separated material classes. "0" entries and duplicates are
                // skipped.
                for (const QString &m : q.text(QStringLiteral("LSCL00")).split(QLatin1Char(','), Qt::SkipEmptyParts))
                    if (m.trimmed() != QLatin1String("0") && !m_materialClasses.contains(m.trimmed()))
                        m_materialClasses << m.trimmed();
            }
            c.rollback();
        } catch (const db::DbError &e) {
            c.rollback();
            HandleDBError(windowTitle(), e.text());
        }
        // Surcharges whose code begins a main item's code; materials of the
        // main items' material classes.
        QStringList codes;
        for (int i = 0; i < m_mainCodes.size(); ++i) {
            const QString n = QStringLiteral("MC%1").arg(i);
            codes << QStringLiteral(":%1 LIKE GJBM00 || '%'").arg(n);
            params.insert(n, m_mainCodes.at(i));
        }
        QStringList classes;
        for (int i = 0; i < m_materialClasses.size(); ++i) {
            const QString n = QStringLiteral("CL%1").arg(i);
            classes << QLatin1Char(':') + n;
            params.insert(n, m_materialClasses.at(i));
        }
        // When main items exist, only two kinds are offered. Surcharges (JSXM00 '1') qualify when
        // their code is a prefix of a main code: main code "ABC123" matches surcharge code "ABC".
        // Materials (JSXM00 '2') qualify when their first six code characters are one of the
        // classes, and with no classes, "1 = 0" offers none. Without main items, only the
        // insurance filter applies.
        filter += QStringLiteral(" AND ((JSXM00 = '1' AND (") + codes.join(QStringLiteral(" OR "))
                  + QStringLiteral(")) OR (JSXM00 = '2' AND ")
                  + (classes.isEmpty() ? QStringLiteral("1 = 0")
                                       : QStringLiteral("SUBSTR(GJBM00, 1, 6) IN (") + classes.join(u',') + u')')
                  + QStringLiteral("))");
    }
    o.FilterStr = filter;
    o.FilterParams = params;
    placeLookup(InpEdtSfxm, initial);
}

void TFrmBQ_YJYZJJ::ChargeItemChosen(const QStringList &values, const QString &text)
{
    const int row = currentRow();
    // Nothing is filled when no row is current or the look-up gave no result. The edit is still
    // cleared and hidden, and the name keeps the single space set when the look-up opened.
    if (row >= 0 && !values.isEmpty() && !text.trimmed().isEmpty()) {
        SetCell(row, PricingCol::Name, text.trimmed());
        SetCell(row, PricingCol::SFXMID, values.value(1).trimmed());
        SetCell(row, PricingCol::Amount, values.value(5).trimmed());
        SetCell(row, PricingCol::NationalCode, values.value(9).trimmed());
        SetCell(row, PricingCol::JSXM00, values.value(10).trimmed());
        SetCell(row, PricingCol::Upper, values.value(11).trimmed());
        SetCell(row, PricingCol::Lower, values.value(12).trimmed());
        // A newly chosen item starts unfixed, with surcharge and ward income set, multiple 1, and
        // ticked, so Confirm saves it.
        SetCell(row, PricingCol::GDBZ00, QStringLiteral("N"));
        SetCell(row, PricingCol::WardIncome, QStringLiteral("Y"));
        SetCell(row, PricingCol::Surcharge, QStringLiteral("Y"));
        SetCell(row, PricingCol::Multiple, QStringLiteral("1"));
        SetCell(row, PricingCol::Selected, QStringLiteral("1"));
        TQueryOption &g = InpEdtGJBM->QueryOption();
        // The national-code look-up is limited to the main items' codes. For a surcharge or a
        // material, the lowest such code that VW_BM_JSGJBM lists for this item replaces the
        // catalogue code. The code is left as it is when none is found.
        if (!m_mainCodes.isEmpty()) {
            QStringList marks;
            QVariantMap params;
            for (int i = 0; i < m_mainCodes.size(); ++i) {
                marks << QStringLiteral(":GJ%1").arg(i);
                params.insert(QStringLiteral("GJ%1").arg(i), m_mainCodes.at(i));
            }
            g.FilterStr = QStringLiteral("GJBM00 IN (") + marks.join(u',') + u')';
            g.FilterParams = params;
            const QString kind = values.value(10).trimmed();
            if (kind == QLatin1String("1") || kind == QLatin1String("2")) {
                db::Connection &c = templateConnection();
                try {
                    db::Query q(c, QStringLiteral("SELECT GJBM00 FROM VW_BM_JSGJBM WHERE SFXMID = :SFXMID AND GJBM00 IN (")
                                       + marks.join(u',') + QStringLiteral(") ORDER BY GJBM00"));
                    q.bind(QStringLiteral("SFXMID"), values.value(1).trimmed().toLongLong());
                    for (auto it = params.cbegin(); it != params.cend(); ++it)
                        q.bind(it.key(), it.value());
                    q.exec();
                    if (q.next())
                        SetCell(row, PricingCol::NationalCode, q.text(QStringLiteral("GJBM00")).trimmed());
                    c.rollback();
                } catch (const db::DbError &e) {
                    c.rollback();
                    HandleDBError(windowTitle(), e.text());
                }
            }
        } else {
            g.FilterStr.clear();
            g.FilterParams.clear();
        }
        applyEditRules();
    }
    InpEdtSfxm->clear();
    InpEdtSfxm->hide();
}

void TFrmBQ_YJYZJJ::OpenNationalCodeLookup(const QString &initial)
{
    const int row = currentRow();
    if (row < 0)
        return;
    // The code cell becomes a single space while the look-up is open.
    SetCell(row, PricingCol::NationalCode, QStringLiteral(" "));
    TQueryOption &g = InpEdtGJBM->QueryOption();
    // Offers only the national codes of the row's own charge item, replacing the main-code filter
    // set by ChargeItemChosen.
    g.FilterStr = QStringLiteral("SFXMID = :SFXMID");
    g.FilterParams = {{QStringLiteral("SFXMID"), Cell(row, PricingCol::SFXMID).toLongLong()}};
    placeLookup(InpEdtGJBM, initial);
}

void TFrmBQ_YJYZJJ::NationalCodeChosen(const QStringList &values, const QString &text)
{
    const int row = currentRow();
    if (row >= 0 && !values.isEmpty() && !text.trimmed().isEmpty())
        SetCell(row, PricingCol::NationalCode, values.value(0).trimmed());
    InpEdtGJBM->clear();
    InpEdtGJBM->hide();
}

void TFrmBQ_YJYZJJ::lookupLeft(TInputEditBDE *edit)
{
    // A hidden edit means a chosen handler already ran and hid it, so a second exit does not apply
    // the result twice.
    if (!edit->isVisible())
        return;
    const QStringList values = edit->ResultValues;
    const QString text = edit->text();
    if (edit == InpEdtSfxm)
        ChargeItemChosen(values, text);
    else
        NationalCodeChosen(values, text);
}

// ---------------------------------------------------------------------------
// Keys
// ---------------------------------------------------------------------------

bool TFrmBQ_YJYZJJ::gridKey(int key, Qt::KeyboardModifiers mods, const QString &text)
{
    // In Browse mode every key goes to the grid's own handling.
    if (m_mode == Browse)
        return false;
    const int row = currentRow();
    const int column = DBGridEhSFXMXZ->currentIndex().column();
    if (row < 0)
        return false;
    // Return moves to the next editable visible cell of the row. Past the last one, it goes to the
    // first column of the next row, appending an empty row at the end of the grid.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        for (int c = column + 1; c < col(PricingCol::GXID00); ++c) {
            if (!CellReadOnly(row, static_cast<PricingCol>(c))) {
                DBGridEhSFXMXZ->setCurrentIndex(QrySFXMGX->index(row, c));
                return true;
            }
        }
        if (row + 1 >= QrySFXMGX->rowCount())
            appendEmptyRow();
        DBGridEhSFXMXZ->setCurrentIndex(QrySFXMGX->index(row + 1, 0));
        applyEditRules();
        return true;
    }
    // Only a key that LookupStartChar accepts continues. A space opens the look-up with empty
    // text, and any other character is lowercased as its first letter.
    const std::optional<QChar> typed = LookupStartChar(mods, text);
    if (!typed)
        return false;
    const bool letter = typed->isLetter();
    const QString ch = *typed == QLatin1Char(' ') ? QString() : QString(*typed).toLower();
    switch (static_cast<PricingCol>(column)) {
    case PricingCol::Name:
        OpenChargeItemLookup(ch);
        return true;
    case PricingCol::NationalCode:
        // National codes are chosen only for a row with a charge item whose settlement kind is
        // above 0. Only a letter is carried into the look-up.
        if (Cell(row, PricingCol::SFXMID).toLongLong() > 0 && Cell(row, PricingCol::JSXM00).toInt() > 0)
            OpenNationalCodeLookup(letter ? ch : QString());
        return true;
    case PricingCol::Selected:
    case PricingCol::Amount:
    case PricingCol::Multiple:
        // The editor opens and false is returned, so the grid also receives the key.
        DBGridEhSFXMXZ->edit(DBGridEhSFXMXZ->currentIndex());
        return false;
    default:
        // A key typed in any other column moves to the name and opens the charge-item look-up
        // there.
        DBGridEhSFXMXZ->setCurrentIndex(QrySFXMGX->index(row, col(PricingCol::Name)));
        OpenChargeItemLookup(ch);
        return true;
    }
}

bool TFrmBQ_YJYZJJ::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        if (watched == DBGridEhSFXMXZ) {
            bool handled = false;
            // The return value tells Qt whether gridKey consumed the key.
            RunGuarded([&] { handled = gridKey(k->key(), k->modifiers(), k->text()); });
            return handled;
        }
        if (watched == InpEdtSfxm || watched == InpEdtGJBM) {
            auto *edit = static_cast<TInputEditBDE *>(watched);
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                // Back to the grid: leaving the edit ends the look-up.
                const int column = edit == InpEdtGJBM ? col(PricingCol::NationalCode) : -1;
                DBGridEhSFXMXZ->setFocus();
                if (column >= 0 && currentRow() >= 0)
                    DBGridEhSFXMXZ->setCurrentIndex(QrySFXMGX->index(currentRow(), column));
                // Returning false lets the look-up edit receive the Return key as well.
                return false;
            }
        }
    }
    return TfrmOperateModel::eventFilter(watched, event);
}

} // namespace ward
