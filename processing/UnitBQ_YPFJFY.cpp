/*
 * Shows the lines of medical orders together with their extra fees (use, skin test, medical-tech)
 * and edits those fees for one order. FormShow reads the FeeDlg* globals and picks a mode. In
 * single-order mode OrderFeeItems runs parallel to the grid rows and drives locking, editing and
 * saving. In several-order mode the grid is filled straight from the views and stays read-only.
 * The free functions compute counts and checks and build the parameter lists for SP_BQ_FJZXXM.
 * Each save or stop calls the procedure once per row and then issues one Commit; any failure
 * issues RollBack instead and keeps the screen as it was.
 */
#include "processing/UnitBQ_YPFJFY.h"

#include "app/CommandGuard.h"
#include "app/ErrorReporting.h"
#include "app/ExactFraction.h"
#include "app/Globals.h"
#include "app/LoginValues.h"
#include "app/MessageBoxes.h"
#include "app/TfrmDB.h"
#include "components/OrderGrids.h"
#include "components/TInputEditBDE.h"
#include "components/TOrderGridModel.h"
#include "components/TWardGrid.h"
#include "components/TfrmdisplayinputBDE.h"
#include "database/DbError.h"
#include "database/Query.h"
#include "database/StoredProc.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace ward {

namespace {

const QString kYPFJFYCaption = QStringLiteral("药品费用");
const QString kProcCaption = QStringLiteral("调用附加费用存储过程出错");
// The procedure both adds and stops fees; the mode parameter built in allParams tells it which.
const QString kProc = QStringLiteral("SP_BQ_FJZXXM");

// These texts are the Cause pick-list entries. causeName and causeOfName map them to and from the
// codes "0", "1" and "2".
const QString kDrugUse = QStringLiteral("用药附加费");
const QString kSkinTest = QStringLiteral("皮试附加费");
const QString kMedTech = QStringLiteral("医技附加费");

QString yes() { return QStringLiteral("Y"); }
QString no() { return QStringLiteral("N"); }

// Blank or whitespace-only text counts as no number. Any other text gives whatever parseDecimal
// yields, which may also be empty for text that is not a number.
std::optional<ExactFraction> decimal(const QString &text)
{
    if (text.trimmed().isEmpty())
        return std::nullopt;
    return ExactFraction::parseDecimal(text);
}

// A number of the database as the dialog shows it: the shortest decimal
// text on every back end ("10.0000" and 10.0 read "10"), NULL as empty.
QString decimalText(const QVariant &v)
{
    if (v.isNull())
        return QString();
    const QString raw = v.toString().trimmed();
    if (const auto d = ExactFraction::parseDecimal(raw))
        return d->toText();
    // Text that does not parse is shown trimmed, as the database gave it.
    return raw;
}

// NULL ids read as 0. The records keep ids as doubles.
double idOf(const QVariant &v) { return v.isNull() ? 0 : double(v.toLongLong()); }

// Only "1" reads as short-term; every other code, including an empty one, reads as long-term.
QString termWord(const QString &term) { return term == QLatin1String("1") ? QStringLiteral("短期") : QStringLiteral("长期"); }

QString causeName(const QString &cause)
{
    // Codes other than "1" and "2", such as "3", fall through to the drug-use name.
    if (cause == QLatin1String("1"))
        return kSkinTest;
    if (cause == QLatin1String("2"))
        return kMedTech;
    return kDrugUse;
}

// A name that is not one of the three reads as "0".
QString causeOfName(const QString &name)
{
    if (name == kSkinTest)
        return QStringLiteral("1");
    if (name == kMedTech)
        return QStringLiteral("2");
    return QStringLiteral("0");
}

QVariant null() { return QVariant(); }

// Rolls the working transaction back; a failing rollback is added to the
// details of the error being shown.
QString rollBack()
{
    // An empty return means the rollback succeeded.
    try {
        ExecSQLText(QStringLiteral("RollBack"));
    } catch (const db::DbError &e) {
        return e.text();
    }
    return QString();
}

// Parameters are set by name in list order. A db::DbError propagates, and nothing is committed
// here: the caller commits or rolls back.
void callFeeProcedure(const FeeProcParams &params)
{
    db::StoredProc sp(frmDB()->DBHis(), kProc);
    for (const auto &p : params)
        sp.setParam(p.first, p.second);
    sp.execProc();
}

} // namespace

// ---------------------------------------------------------------------------
// Counts
// ---------------------------------------------------------------------------

QString FeeProduct(const QString &a, const QString &b)
{
    // Exact decimal multiplication: "2.5" × "3" gives "7.5". A blank or non-numeric factor, or a
    // throwing multiplication, gives an empty text.
    const auto x = decimal(a);
    const auto y = decimal(b);
    if (!x || !y)
        return QString();
    try {
        return (*x * *y).toText();
    } catch (const std::exception &) {
        return QString();
    }
}

// After an item is picked, a long-term fee gets 1 per time. Both terms get timesPerCycle as the
// total and price × total as the amount. For example, price 3.5 with 3 times per cycle gives total
// "3" and amount "10.5".
FeeCounts FeeCountsAfterPick(bool longTerm, const QString &price, int timesPerCycle)
{
    FeeCounts c;
    c.perTime = longTerm ? QStringLiteral("1") : QString();
    c.total = QString::number(timesPerCycle);
    c.amount = FeeProduct(price, c.total);
    return c;
}

// Long-term: total = per-time × timesPerCycle, so per-time 2 with 3 times and price 1.5 gives
// total 6 and amount 9. A blank per-time returns the typed counts unchanged, amount included.
// Short-term: the typed total is kept and only the amount is recomputed.
FeeCounts FeeCountsAfterEdit(bool longTerm, const QString &price, const FeeCounts &typed, int timesPerCycle)
{
    FeeCounts c = typed;
    if (longTerm) {
        if (typed.perTime.trimmed().isEmpty())
            return c;
        c.total = FeeProduct(typed.perTime, QString::number(timesPerCycle));
    }
    c.amount = FeeProduct(price, c.total);
    return c;
}

// ---------------------------------------------------------------------------
// Saving
// ---------------------------------------------------------------------------

FeeSaveAction FeeSaveActionFor(const QString &extraTicked, const QString &isNew)
{
    const bool ticked = extraTicked == QLatin1String("Y");
    if (ticked && isNew == QLatin1String("Y"))
        return FeeSaveAction::Add;
    if (!ticked && isNew == QLatin1String("N"))
        return FeeSaveAction::Stop;
    return FeeSaveAction::None;
}

namespace {

// All nine parameters are always sent, unused ones as empty QVariants. The operator is sent as the
// login number of userId.
FeeProcParams allParams(int mode, const QVariant &feeId, const QVariant &orderId, const QVariant &cause,
                        const QVariant &item, const QVariant &ward, const QVariant &price, const QVariant &count,
                        const QString &userId)
{
    return {{QStringLiteral("P_MODE00"), mode},      {QStringLiteral("P_ID0000"), feeId},
            {QStringLiteral("P_YZID00"), orderId},   {QStringLiteral("P_CSLY00"), cause},
            {QStringLiteral("P_SFXMID"), item},      {QStringLiteral("P_BQSFBZ"), ward},
            {QStringLiteral("P_SFJE00"), price},     {QStringLiteral("P_CS0000"), count},
            {QStringLiteral("P_CZY000"), loginNumber(userId)}};
}

bool nonDrug(const QString &orderKind) { return orderKind == QLatin1String("1"); }

} // namespace

// Stopping uses mode 3 for drug orders and 5 for non-drug orders, and sends only the fee id and
// the operator.
FeeProcParams FeeStopCall(const QString &orderKind, double feeId, const QString &userId)
{
    return allParams(nonDrug(orderKind) ? 5 : 3, qint64(feeId), null(), null(), null(), null(), null(), null(), userId);
}

std::optional<FeeProcParams> FeeSaveCall(const FeeSaveRow &row, const QString &orderKind, bool longTerm,
                                         qint64 orderId, const QString &userId)
{
    // None returns no call, Stop returns the stop call, and only Add goes on to build an add call.
    switch (FeeSaveActionFor(row.extraTicked, row.isNew)) {
    case FeeSaveAction::None:
        return std::nullopt;
    case FeeSaveAction::Stop:
        return FeeStopCall(orderKind, row.feeId, userId);
    case FeeSaveAction::Add:
        break;
    }
    const auto price = decimal(row.price);
    if (!price)
        throw std::invalid_argument("单价不是有效的数字");
    // Long-term fees send their per-time count and short-term fees their total.
    const QString countText = longTerm ? row.perTime : row.total;
    const auto count = decimal(countText);
    // A whole count such as "3.0" passes and is sent as 3, because toText gives "3". A count like
    // "2.5" throws here.
    if (!count || !count->isWhole())
        throw std::invalid_argument(longTerm ? "次量必须是整数" : "总量必须是整数");
    // Adds use mode 0 for drug orders and 1 for non-drug orders. Any ward-charged value other than
    // "Y" is sent as "N".
    return allParams(nonDrug(orderKind) ? 1 : 0, null(), orderId, row.cause, qint64(row.itemId),
                     row.wardCharged == QLatin1String("Y") ? yes() : no(), price->toText().toDouble(),
                     count->toText().toLongLong(), userId);
}

// Returns the first problem in row order, or nothing. Unticked rows are skipped. Every ticked row
// must have a name, a price and the count its term uses. Only new rows are also checked for a
// valid price and a count that is a whole number above 0, which is stricter than FeeSaveCall, as
// that lets zero and negative whole counts through.
std::optional<FeeRowProblem> CheckFeeRows(const QList<FeeSaveRow> &rows, bool longTerm)
{
    for (int i = 0; i < rows.size(); ++i) {
        const FeeSaveRow &r = rows.at(i);
        if (r.extraTicked != QLatin1String("Y"))
            continue;
        auto blank = [](const QString &t) { return t.trimmed().isEmpty(); };
        if (blank(r.name))
            return FeeRowProblem{i, OrderFeeCol::Name, QStringLiteral("项目名称不能为空")};
        if (blank(r.price))
            return FeeRowProblem{i, OrderFeeCol::Price, QStringLiteral("单价不能为空")};
        if (longTerm && blank(r.perTime))
            return FeeRowProblem{i, OrderFeeCol::PerTime, QStringLiteral("次量不能为空")};
        if (!longTerm && blank(r.total))
            return FeeRowProblem{i, OrderFeeCol::Total, QStringLiteral("总量不能为空")};
        // Saved ticked rows produce no call (FeeSaveActionFor gives None), so their numbers are
        // not checked further.
        if (r.isNew != QLatin1String("Y"))
            continue;
        // What the server would refuse half-way is refused here, before
        // anything is written, and the rows stay on the screen.
        if (!decimal(r.price))
            return FeeRowProblem{i, OrderFeeCol::Price, QStringLiteral("单价不是有效的数字")};
        const int countColumn = longTerm ? OrderFeeCol::PerTime : OrderFeeCol::Total;
        const auto count = decimal(longTerm ? r.perTime : r.total);
        if (!count || !count->isWhole() || count->isNegative() || count->isZero())
            return FeeRowProblem{i, countColumn,
                                 longTerm ? QStringLiteral("次量必须是大于0的整数") : QStringLiteral("总量必须是大于0的整数")};
    }
    return std::nullopt;
}

// ---------------------------------------------------------------------------
// The dialog
// ---------------------------------------------------------------------------

TfrmBQ_YPFJFY::TfrmBQ_YPFJFY(QWidget *parent) : TfrmRootModel(parent)
{
    setObjectName(QStringLiteral("frmBQ_YPFJFY"));
    setWindowTitle(kYPFJFYCaption);
    // The dialog opens maximised.
    setWindowState(windowState() | Qt::WindowMaximized);
    buildForm();
}

TfrmBQ_YPFJFY::~TfrmBQ_YPFJFY() = default;

void TfrmBQ_YPFJFY::buildForm()
{
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    // Each toolbar button calls its handler through a member pointer. 退出 goes to reject, so
    // unsaved fees are asked about there as well.
    auto button = [&](QToolButton *&b, const char *name, const char *text, void (TfrmBQ_YPFJFY::*slot)()) {
        b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setText(QString::fromUtf8(text));
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        bar->addWidget(b);
        connect(b, &QToolButton::clicked, this, [this, slot] { (this->*slot)(); });
    };
    button(TBtnAdd, "TBtnAdd", "增加(&A)", &TfrmBQ_YPFJFY::TBtnAddClick);
    button(TBtnDelete, "TBtnDelete", "删除(&D)", &TfrmBQ_YPFJFY::TBtnDeleteClick);
    button(TBtnSave, "TBtnSave", "保存(&S)", &TfrmBQ_YPFJFY::TBtnSaveClick);
    button(TBtnAll, "TBtnAll", "全部费用(&Q)", &TfrmBQ_YPFJFY::TBtnAllClick);
    button(TBtnValid, "TBtnValid", "有效费用(&Y)", &TfrmBQ_YPFJFY::TBtnValidClick);
    button(TBtnExit, "TBtnExit", "退出(&X)", &TfrmBQ_YPFJFY::reject);
    bar->addSpacing(20);
    LabelTotal = new QLabel(this);
    LabelTotal->setObjectName(QStringLiteral("LabelTotal"));
    LabelTotal->setStyleSheet(QStringLiteral("color: red;"));
    bar->addWidget(LabelTotal);
    bar->addStretch(1);
    layout->addLayout(bar);

    tsGridFY = new TWardGrid(this);
    tsGridFY->setObjectName(QStringLiteral("tsGridFY"));
    layout->addWidget(tsGridFY, 1);
    SetupOrderFeeGrid(*tsGridFY);
    // The grid's key presses are watched so that typing in the Name cell of a new fee opens the
    // item look-up.
    tsGridFY->installEventFilter(this);
    connect(tsGridFY, &TWardGrid::currentSourceRowChanged, this, [this] { updateButtons(); });
    TOrderGridModel *m = Model();
    // The model asks cellLocked for every cell, so whether a cell can be edited follows
    // OrderFeeItems and the current mode.
    m->setCellLock([this](int row, int column) { return cellLocked(row, column); });
    // A changed range is handed on cell by cell. cellChanged ignores the changes made while
    // m_filling is set.
    connect(m, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &from, const QModelIndex &to) {
                for (int r = from.row(); r <= to.row(); ++r)
                    for (int c = from.column(); c <= to.column(); ++c)
                        cellChanged(r, c);
            });

    // The look-up lives on the viewport so that it can be placed with the grid's visualRect. It
    // stays hidden until OpenItemLookup.
    IEditSFXM = new TInputEditBDE(tsGridFY->viewport());
    IEditSFXM->setObjectName(QStringLiteral("IEditSFXM"));
    IEditSFXM->hide();
    TQueryOption &o = IEditSFXM->QueryOption();
    o.TableName = QStringLiteral("VW_BQ_FJSFXM");
    o.RecordNumber = 30;
    // The order of these fields is relied on: IEditSFXMExit reads the picked values by position,
    // with the name at 0, the item id at 1 and the amount at 5.
    o.setFields({{QStringLiteral("xmmc00"), QStringLiteral("收费项目名称"), 160, true},
                 {QStringLiteral("sfxmid"), QStringLiteral("sfxmid"), 0, false},
                 {QStringLiteral("bh0000"), QStringLiteral("编号"), 80, true},
                 {QStringLiteral("pysm00"), QStringLiteral("拼音码"), 70, true},
                 {QStringLiteral("wbsm00"), QStringLiteral("五笔码"), 70, true},
                 {QStringLiteral("sfje00"), QStringLiteral("收费金额"), 70, true}});
    o.InputFieldBM = QStringLiteral("bh0000");
    o.InputFieldMC = QStringLiteral("xmmc00");
    o.InputFieldPYM = QStringLiteral("pysm00");
    o.InputFieldWBM = QStringLiteral("wbsm00");
    IEditSFXM->setInputFieldIndex(svPYM);
    IEditSFXM->setEnterBh(false);
    IEditSFXM->setActAsEdit(false);
    IEditSFXM->installEventFilter(this);
    connect(IEditSFXM, &TInputEditBDE::exited, this, &TfrmBQ_YPFJFY::IEditSFXMExit);
}

TOrderGridModel *TfrmBQ_YPFJFY::Model() const { return orderGridModel(*tsGridFY); }

// The globals choose the mode: FeeDlgSingleOrder equal to "N" means one order. Its id comes from
// FeeDlgOrderId, and an unparsable id becomes 0, which finds no rows. FeeDlgOrderKind "1" means a
// non-drug order, and anything else a drug order. Stopped or cancelled orders load read-only.
void TfrmBQ_YPFJFY::FormShow()
{
    TfrmRootModel::FormShow();
    IEditSFXM->hide();
    m_lookupRow = -1;
    // The grid is set up again on every show, so columns left by an earlier opening are reset.
    SetupOrderFeeGrid(*tsGridFY);
    TOrderGridModel *m = Model();
    m_single = FeeDlgSingleOrder == QLatin1String("N");
    if (m_single) {
        bool ok = false;
        m_orderId = FeeDlgOrderId.trimmed().toLongLong(&ok);
        if (!ok)
            m_orderId = 0;
        m_drugOrder = FeeDlgOrderKind.trimmed() != QLatin1String("1");
        m_closed = FeeDlgOrderState == OrderStopped || FeeDlgOrderState == OrderCancelled;
        m->setEditable(!m_closed);
        // Drug orders may choose use or skin-test fees; non-drug orders get only the medical-tech
        // fee.
        m->setPickList(OrderFeeCol::Cause, m_drugOrder ? QStringList{kDrugUse, kSkinTest} : QStringList{kMedTech});
        // Single mode starts with running fees only, while several mode starts with all fees.
        loadSingle(true);
    } else {
        m_closed = false;
        m->setEditable(false);
        loadSeveral(false);
    }
    updateButtons();
    tsGridFY->setFocus();
}

// Only a hide made by code clears the flag, not one coming from the window system. A later show
// that does not set it again opens in several-order mode.
void TfrmBQ_YPFJFY::hideEvent(QHideEvent *event)
{
    TfrmRootModel::hideEvent(event);
    if (!event->spontaneous())
        FeeDlgSingleOrder.clear();
}

// ---- Loading ------------------------------------------------------------------

void TfrmBQ_YPFJFY::loadSingle(bool validOnly)
{
    OrderFeeItems.clear();
    db::Connection &c = frmDB()->DBHis();
    try {
        // The order's term and its frequency's times per cycle. An order
        // without a frequency counts once per cycle, as the server counts
        // the fees it stores.
        db::Query o(c, m_drugOrder
                           ? QStringLiteral("SELECT z.CLBZ00, p.ZQCS00 FROM BQ_YPYZ00 z "
                                            "LEFT JOIN BM_PC0000 p ON p.PCID00 = z.PCID00 WHERE z.YZID00 = :ID")
                           : QStringLiteral("SELECT y.CLBZ00, p.ZQCS00 FROM BQ_YJYZ00 y "
                                            "LEFT JOIN BM_PC0000 p ON p.PCID00 = y.PCID00 WHERE y.YZMXID = :ID"));
        o.bind(QStringLiteral("ID"), m_orderId).exec();
        // An order that is not found counts as long-term and once per cycle.
        m_term = QStringLiteral("0");
        m_timesPerCycle = 1;
        if (o.next()) {
            m_term = o.text(QStringLiteral("CLBZ00")).trimmed() == QLatin1String("1") ? QStringLiteral("1")
                                                                                    : QStringLiteral("0");
            // A NULL or non-positive ZQCS00 counts as 1: NULL becomes 0 and then 1, and a value of
            // 3 stays 3.
            const qint64 times = o.value(QStringLiteral("ZQCS00")).isNull() ? 0 : o.integer(QStringLiteral("ZQCS00"));
            m_timesPerCycle = times > 0 ? int(times) : 1;
        }

        db::Query q(c, m_drugOrder
                           ? QStringLiteral("SELECT CLBZ00, LBBH00, LBMC00, YZMXID AS ROWID0, YZID00 AS ORDID0, ZQCS00, "
                                            "YPNM00 AS ITEMID, YPMC00 AS NAME00, YPDJ00 AS PRICE0, MCSL00, PCMC00, "
                                            "LYL000 AS TOTAL0, JE0000, LRSJ00, TZSJ00 FROM VW_BQ_YPYZJE "
                                            "WHERE YZID00 = :ID ORDER BY YZMXID")
                           : QStringLiteral("SELECT CLBZ00, LBBH00, LBMC00, ZLXMID AS ROWID0, YZMXID AS ORDID0, ZQCS00, "
                                            "SFXMID AS ITEMID, XMMC00 AS NAME00, SFJE00 AS PRICE0, MCSL00, PCMC00, "
                                            "ZSL000 AS TOTAL0, JE0000, LRSJ00, TZSJ00 FROM VW_BQ_YJYZJE "
                                            "WHERE YZMXID = :ID ORDER BY SFXMID"));
        q.bind(QStringLiteral("ID"), m_orderId).exec();
        while (q.next()) {
            t_FJZXXMRecord r;
            r.CLBZ00 = q.text(QStringLiteral("CLBZ00")).trimmed();
            r.RowKind = m_drugOrder ? QStringLiteral("0") : QStringLiteral("1");
            r.Category = decimalText(q.value(QStringLiteral("LBBH00")));
            r.CategoryName = q.text(QStringLiteral("LBMC00")).trimmed();
            r.RowId = idOf(q.value(QStringLiteral("ROWID0")));
            r.OrderId = idOf(q.value(QStringLiteral("ORDID0")));
            r.ZQCS00 = int(q.integer(QStringLiteral("ZQCS00")));
            r.ItemId = idOf(q.value(QStringLiteral("ITEMID")));
            r.Name = q.text(QStringLiteral("NAME00")).trimmed();
            r.Price = decimalText(q.value(QStringLiteral("PRICE0")));
            r.QuantityPerTime = decimalText(q.value(QStringLiteral("MCSL00")));
            r.PCMC00 = q.text(QStringLiteral("PCMC00")).trimmed();
            r.TotalQuantity = decimalText(q.value(QStringLiteral("TOTAL0")));
            r.JE0000 = decimalText(q.value(QStringLiteral("JE0000")));
            r.Cause = m_drugOrder ? QString() : QStringLiteral("2");
            r.WardCharged = no();
            r.LRSJ00 = q.text(QStringLiteral("LRSJ00"));
            r.TZSJ00 = q.text(QStringLiteral("TZSJ00"));
            OrderFeeItems << r;
        }

        QString sql = QStringLiteral("SELECT ID0000, YZID00, CSLY00, CSLYMC, SFXMID, SFXMMC, SFJE00, CS0000, ZCS000, "
                                     "JE0000, BQSFBZ, LRSJ00, TZSJ00 FROM VW_BQ_FJZXXM WHERE YZID00 = :ID AND ");
        // Drug orders show fee causes 0, 1 and 3; non-drug orders show only 2.
        sql += m_drugOrder ? QStringLiteral("CSLY00 IN ('0','1','3')") : QStringLiteral("CSLY00 = '2'");
        // With validOnly set, only fees whose TZRQ00 is NULL are listed.
        if (validOnly)
            sql += QStringLiteral(" AND TZRQ00 IS NULL");
        sql += QStringLiteral(" ORDER BY LRSJ00, ID0000");
        db::Query f(c, sql);
        f.bind(QStringLiteral("ID"), m_orderId).exec();
        while (f.next()) {
            t_FJZXXMRecord r;
            r.CLBZ00 = m_term;
            r.RowKind = QStringLiteral("2");
            r.Category = f.text(QStringLiteral("CSLY00")).trimmed();
            r.CategoryName = f.text(QStringLiteral("CSLYMC")).trimmed();
            r.RowId = idOf(f.value(QStringLiteral("ID0000")));
            r.OrderId = idOf(f.value(QStringLiteral("YZID00")));
            r.ItemId = idOf(f.value(QStringLiteral("SFXMID")));
            r.Name = f.text(QStringLiteral("SFXMMC")).trimmed();
            r.Price = decimalText(f.value(QStringLiteral("SFJE00")));
            // The per-time count is shown only when LongTerm() holds and is left empty otherwise.
            r.QuantityPerTime = LongTerm() ? decimalText(f.value(QStringLiteral("CS0000"))) : QString();
            r.TotalQuantity = decimalText(f.value(QStringLiteral("ZCS000")));
            r.JE0000 = decimalText(f.value(QStringLiteral("JE0000")));
            // For loaded fees the stored cause code doubles as the category.
            r.Cause = r.Category;
            r.WardCharged = f.text(QStringLiteral("BQSFBZ")).trimmed() == QLatin1String("Y") ? yes() : no();
            r.LRSJ00 = f.text(QStringLiteral("LRSJ00"));
            r.TZSJ00 = f.text(QStringLiteral("TZSJ00"));
            OrderFeeItems << r;
        }
    } catch (const db::DbError &e) {
        HandleDBError(kYPFJFYCaption, e.text());
    }
    showSingleRows();
}

// Grid row i shows OrderFeeItems[i]. isExtraRow, cellChanged, saveRows and the delete logic all
// rely on that match, so the two lists must always change together.
void TfrmBQ_YPFJFY::showSingleRows()
{
    TOrderGridModel *m = Model();
    m_filling = true;
    std::vector<TOrderGridModel::Row> rows;
    rows.reserve(size_t(OrderFeeItems.size()));
    for (const t_FJZXXMRecord &r : std::as_const(OrderFeeItems)) {
        const bool extra = r.RowKind == QLatin1String("2");
        // Only fee rows without a stop time are shown ticked; order lines are never ticked.
        const QString ticked = extra && r.TZSJ00.trimmed().isEmpty() ? yes() : no();
        // Order lines get the term word in front, e.g. 长期 followed by the category name, while fee
        // rows show their cause name alone.
        const QString cause = extra ? r.CategoryName : termWord(r.CLBZ00) + r.CategoryName;
        rows.push_back({{ticked, cause, r.Name, r.Price, r.QuantityPerTime, r.PCMC00, r.TotalQuantity, r.JE0000,
                         r.WardCharged, no(), r.LRSJ00, r.TZSJ00},
                        QColor(),
                        0});
    }
    // m_filling keeps cellChanged from reacting to this bulk fill.
    m->setRows(std::move(rows));
    m_filling = false;
    showTotalOfRecords();
    if (m->rowCount() > 0)
        setCurrentCell(m->rowCount() - 1, OrderFeeCol::Name);
}

// Sums the amounts of all records in OrderFeeItems exactly, both order lines and fees, skipping
// amounts that are not numbers. The total is shown with the 元 suffix.
void TfrmBQ_YPFJFY::showTotalOfRecords()
{
    ExactFraction sum;
    for (const t_FJZXXMRecord &r : std::as_const(OrderFeeItems)) {
        if (const auto a = decimal(r.JE0000))
            sum = sum + *a;
    }
    LabelTotal->setText(QStringLiteral("共计：") + sum.toText() + QStringLiteral("元"));
}

// Read-only view of several orders. OrderFeeItems is left empty, so isExtraRow is false for every
// row and every cell stays locked. Drug orders are listed with their fee rows; non-drug order
// lines carry their own FJFYBZ tick instead.
void TfrmBQ_YPFJFY::loadSeveral(bool validOnly)
{
    OrderFeeItems.clear();
    TOrderGridModel *m = Model();
    std::vector<TOrderGridModel::Row> rows;
    const QList<qint64> drugIds = db::parseIdList(FeeDlgDrugOrderIds);
    const QList<qint64> itemIds = db::parseIdList(FeeDlgNonDrugOrderIds);
    db::Connection &c = frmDB()->DBHis();
    try {
        if (!drugIds.isEmpty()) {
            db::Query q(c, QStringLiteral("SELECT YZID00, CLBZ00, LBMC00, YPMC00, YPDJ00, MCSL00, PCMC00, LYL000, JE0000, "
                                          "LRSJ00, TZSJ00 FROM VW_BQ_YPYZJE WHERE YZID00 IN (%1) ORDER BY YZMXID")
                               .arg(db::idListPlaceholders(QStringLiteral("ID"), int(drugIds.size()))));
            db::bindIdList(q, QStringLiteral("ID"), drugIds);
            q.exec();
            struct Line {
                qint64 order;
                QString term;
                QStringList cells;
            };
            QList<Line> lines;
            while (q.next()) {
                const QString term = q.text(QStringLiteral("CLBZ00")).trimmed();
                lines.append({q.integer(QStringLiteral("YZID00")), term,
                              {no(), termWord(term) + q.text(QStringLiteral("LBMC00")).trimmed(),
                               q.text(QStringLiteral("YPMC00")).trimmed(), decimalText(q.value(QStringLiteral("YPDJ00"))),
                               decimalText(q.value(QStringLiteral("MCSL00"))), q.text(QStringLiteral("PCMC00")).trimmed(),
                               decimalText(q.value(QStringLiteral("LYL000"))), decimalText(q.value(QStringLiteral("JE0000"))),
                               no(), no(), q.text(QStringLiteral("LRSJ00")), q.text(QStringLiteral("TZSJ00"))}});
            }
            QString feeSql = QStringLiteral("SELECT CSLYMC, SFXMMC, SFJE00, CS0000, ZCS000, JE0000, BQSFBZ, LRSJ00, TZSJ00 "
                                            "FROM VW_BQ_FJZXXM WHERE YZID00 = :ID AND CSLY00 IN ('0','1','3')");
            if (validOnly)
                feeSql += QStringLiteral(" AND TZRQ00 IS NULL");
            feeSql += QStringLiteral(" ORDER BY LRSJ00, ID0000");
            // The extra fees belong to the order group, not to a drug line:
            // listed once, after the group's last line, so that the total
            // counts each fee once.
            QHash<qint64, qsizetype> lastLine;
            // Maps each order to the index of its last line. For lines of orders A, A and B this
            // gives A→1 and B→2, so A's fees follow the second line.
            for (qsizetype i = 0; i < lines.size(); ++i)
                lastLine[lines.at(i).order] = i;
            for (qsizetype i = 0; i < lines.size(); ++i) {
                const Line &line = lines.at(i);
                rows.push_back({line.cells, QColor(), 0});
                if (lastLine.value(line.order) != i)
                    continue;
                db::Query f(c, feeSql);
                f.bind(QStringLiteral("ID"), line.order).exec();
                while (f.next()) {
                    const QString stop = f.text(QStringLiteral("TZSJ00"));
                    rows.push_back({{stop.trimmed().isEmpty() ? yes() : no(), f.text(QStringLiteral("CSLYMC")).trimmed(),
                                     f.text(QStringLiteral("SFXMMC")).trimmed(), decimalText(f.value(QStringLiteral("SFJE00"))),
                                     line.term == QLatin1String("1") ? QString() : decimalText(f.value(QStringLiteral("CS0000"))),
                                     QString(), decimalText(f.value(QStringLiteral("ZCS000"))),
                                     decimalText(f.value(QStringLiteral("JE0000"))),
                                     f.text(QStringLiteral("BQSFBZ")).trimmed() == QLatin1String("Y") ? yes() : no(), no(),
                                     f.text(QStringLiteral("LRSJ00")), stop},
                                    QColor(),
                                    0});
                }
            }
        }
        if (!itemIds.isEmpty()) {
            db::Query q(c, QStringLiteral("SELECT CLBZ00, LBMC00, XMMC00, SFJE00, MCSL00, PCMC00, ZSL000, JE0000, FJFYBZ, "
                                          "BQSFBZ, LRSJ00, TZSJ00 FROM VW_BQ_YJYZJE WHERE YZMXID IN (%1) "
                                          "ORDER BY YZMXID, SFXMID")
                               .arg(db::idListPlaceholders(QStringLiteral("ID"), int(itemIds.size()))));
            db::bindIdList(q, QStringLiteral("ID"), itemIds);
            q.exec();
            while (q.next()) {
                rows.push_back({{q.text(QStringLiteral("FJFYBZ")).trimmed() == QLatin1String("Y") ? yes() : no(),
                                 termWord(q.text(QStringLiteral("CLBZ00")).trimmed()) + q.text(QStringLiteral("LBMC00")).trimmed(),
                                 q.text(QStringLiteral("XMMC00")).trimmed(), decimalText(q.value(QStringLiteral("SFJE00"))),
                                 decimalText(q.value(QStringLiteral("MCSL00"))), q.text(QStringLiteral("PCMC00")).trimmed(),
                                 decimalText(q.value(QStringLiteral("ZSL000"))), decimalText(q.value(QStringLiteral("JE0000"))),
                                 q.text(QStringLiteral("BQSFBZ")).trimmed() == QLatin1String("Y") ? yes() : no(), no(),
                                 q.text(QStringLiteral("LRSJ00")), q.text(QStringLiteral("TZSJ00"))},
                                QColor(),
                                0});
            }
        }
    } catch (const db::DbError &e) {
        HandleDBError(kYPFJFYCaption, e.text());
    }
    m_filling = true;
    m->setRows(std::move(rows));
    m_filling = false;
    // The sum of the amounts shown, a cell that is no number counting 0.
    ExactFraction sum;
    for (int r = 0; r < m->rowCount(); ++r) {
        if (const auto a = decimal(m->text(r, OrderFeeCol::Amount)))
            sum = sum + *a;
    }
    // Unlike single mode, the sum is shown as a double with two decimals and no 元: 12.5 shows as
    // "12.50".
    LabelTotal->setText(QStringLiteral("共计：") + QString::number(sum.toText().toDouble(), 'f', 2));
}

// ---- Rows, cells and buttons ------------------------------------------------------

bool TfrmBQ_YPFJFY::isExtraRow(int row) const
{
    // Always false in several-order mode and for out-of-range rows, including -1.
    return m_single && row >= 0 && row < OrderFeeItems.size() && OrderFeeItems.at(row).RowKind == QLatin1String("2");
}

// The IsAdded column is "Y" only on rows made by TBtnAddClick; loaded rows carry "N".
bool TfrmBQ_YPFJFY::isNewRow(int row) const
{
    const TOrderGridModel *m = Model();
    return isExtraRow(row) && m && m->text(row, OrderFeeCol::IsAdded) == QLatin1String("Y");
}

// Every cell is locked in several-order mode, on a closed order and on order lines.
bool TfrmBQ_YPFJFY::cellLocked(int row, int column) const
{
    if (!m_single || m_closed || !isExtraRow(row))
        return true;
    if (!isNewRow(row)) {
        // A saved fee can only be unticked, and only while it runs: a
        // stopped fee cannot be ticked again.
        return column != OrderFeeCol::Extra || !OrderFeeItems.at(row).TZSJ00.trimmed().isEmpty();
    }
    // A new fee allows the tick and the ward-charged flag, the cause only on drug orders, and only
    // the count its term uses: the per-time count when long-term and the total otherwise.
    switch (column) {
    case OrderFeeCol::Extra:
    case OrderFeeCol::WardCharged:
        return false;
    case OrderFeeCol::Cause:
        return !m_drugOrder;
    case OrderFeeCol::PerTime:
        return !LongTerm();
    case OrderFeeCol::Total:
        return LongTerm();
    default:
        return true; // the name comes from the look-up, the rest from the item
    }
}

void TfrmBQ_YPFJFY::setCurrentCell(int row, int column)
{
    // The grid may order its rows differently from the model, so the source row is mapped to its
    // view row.
    const QModelIndex index = tsGridFY->model()->index(tsGridFY->viewRowOfSource(row), column);
    tsGridFY->setCurrentIndex(index);
}

void TfrmBQ_YPFJFY::updateButtons()
{
    // Add and Save stay enabled on a closed order; their handlers refuse instead.
    const bool editable = m_single;
    TBtnAdd->setEnabled(editable);
    TBtnSave->setEnabled(editable);
    const int row = tsGridFY->currentSourceRow();
    // Delete needs a fee row that is still running, so order lines and stopped fees cannot be
    // deleted.
    TBtnDelete->setEnabled(editable && isExtraRow(row) && OrderFeeItems.at(row).TZSJ00.trimmed().isEmpty());
}

// Keeps the record of a new fee in step with user edits. Changes made while m_filling is set, and
// changes on other rows, are ignored.
void TfrmBQ_YPFJFY::cellChanged(int row, int column)
{
    if (m_filling || !isNewRow(row))
        return;
    TOrderGridModel *m = Model();
    t_FJZXXMRecord &r = OrderFeeItems[row];
    if (column == OrderFeeCol::Cause) {
        r.Cause = causeOfName(m->text(row, column));
        r.Category = r.Cause;
        r.CategoryName = causeName(r.Cause);
        return;
    }
    if (column != OrderFeeCol::PerTime && column != OrderFeeCol::Total)
        return;
    // Only the count the term uses drives the computation: the per-time count for long-term fees,
    // the total for short-term ones.
    if ((column == OrderFeeCol::PerTime) != LongTerm())
        return;
    const FeeCounts typed{m->text(row, OrderFeeCol::PerTime), m->text(row, OrderFeeCol::Total),
                          m->text(row, OrderFeeCol::Amount)};
    const FeeCounts c = FeeCountsAfterEdit(LongTerm(), m->text(row, OrderFeeCol::Price), typed, m_timesPerCycle);
    // The computed total and amount are written under m_filling so that writing them does not call
    // back into this method.
    m_filling = true;
    m->setText(row, OrderFeeCol::Total, c.total);
    m->setText(row, OrderFeeCol::Amount, c.amount);
    m_filling = false;
    r.QuantityPerTime = c.perTime;
    r.TotalQuantity = c.total;
    r.JE0000 = c.amount;
}

// ---- Commands -----------------------------------------------------------------------

bool TfrmBQ_YPFJFY::commandAllowed() const
{
    QString action;
    if (const QWidget *opener = parentWidget())
        action = MenuActionOfForm(opener->objectName());
    if (!action.isEmpty())
        return CommandAllowed(action);
    // No opening screen known: the right of either screen that opens it.
    if (HoldsRight(QStringLiteral("BQ_Z_YZCD")))
        return true;
    return CommandAllowed(QStringLiteral("BQ_Z_YZWH"));
}

void TfrmBQ_YPFJFY::TBtnAddClick()
{
    if (!m_single || m_closed || !commandAllowed())
        return;
    TOrderGridModel *m = Model();
    // At most one row without a name, and never a fee on an empty list.
    if (m->rowCount() == 0 || m->text(m->rowCount() - 1, OrderFeeCol::Name).trimmed().isEmpty())
        return;
    // The record and the grid row are appended together so that row indexes keep matching. The new
    // fee starts ticked, charged to the ward and marked as added.
    t_FJZXXMRecord r;
    r.CLBZ00 = m_term;
    r.RowKind = QStringLiteral("2");
    // A new fee on a drug order starts as a use fee ("0"); on a non-drug order it starts as a
    // medical-tech fee ("2").
    r.Cause = m_drugOrder ? QStringLiteral("0") : QStringLiteral("2");
    r.Category = r.Cause;
    r.CategoryName = causeName(r.Cause);
    r.OrderId = double(m_orderId);
    r.WardCharged = yes();
    OrderFeeItems << r;
    m_filling = true;
    const int row = m->appendRow({yes(), r.CategoryName, QString(), QString(), QString(), QString(), QString(), QString(),
                                  yes(), yes(), QString(), QString()});
    m_filling = false;
    setCurrentCell(row, OrderFeeCol::Name);
    tsGridFY->setFocus();
    updateButtons();
}

void TfrmBQ_YPFJFY::TBtnDeleteClick()
{
    const int row = tsGridFY->currentSourceRow();
    if (!m_single || !isExtraRow(row) || !commandAllowed())
        return;
    TOrderGridModel *m = Model();
    // A fee that was never saved is only dropped from both lists, and the database is not touched.
    if (isNewRow(row)) {
        OrderFeeItems.removeAt(row);
        m->removeRows(row, 1);
        if (m->rowCount() > 0)
            setCurrentCell(std::min(row, m->rowCount() - 1), OrderFeeCol::Name);
        updateButtons();
        return;
    }
    // Stopped fees, and any saved fee on a closed order, are left as they are.
    if (m_closed || !OrderFeeItems.at(row).TZSJ00.trimmed().isEmpty())
        return;
    try {
        // The stop is committed at once and the running fees are reloaded, which removes the
        // stopped row from view.
        callFeeProcedure(FeeStopCall(m_drugOrder ? QStringLiteral("0") : QStringLiteral("1"),
                                     OrderFeeItems.at(row).RowId, CurrentUserId));
        ExecSQLText(QStringLiteral("Commit"));
    } catch (const db::DbError &e) {
        const QString rollbackError = rollBack();
        ShowErrorDetail(kProcCaption, e.text(), rollbackError);
        return;
    }
    loadSingle(true);
    updateButtons();
}

// Builds one FeeSaveRow per grid row from the grid texts and the record, up to the shorter of the
// two lists.
QList<FeeSaveRow> TfrmBQ_YPFJFY::saveRows() const
{
    const TOrderGridModel *m = Model();
    QList<FeeSaveRow> out;
    for (int row = 0; row < OrderFeeItems.size() && row < m->rowCount(); ++row) {
        const t_FJZXXMRecord &r = OrderFeeItems.at(row);
        FeeSaveRow s;
        // Order lines never take part: they read as unticked new rows.
        const bool extra = r.RowKind == QLatin1String("2");
        s.extraTicked = extra ? m->text(row, OrderFeeCol::Extra) : no();
        s.isNew = extra ? m->text(row, OrderFeeCol::IsAdded) : yes();
        s.name = m->text(row, OrderFeeCol::Name);
        s.cause = r.Cause;
        s.itemId = r.ItemId;
        s.feeId = r.RowId;
        s.wardCharged = m->text(row, OrderFeeCol::WardCharged);
        s.price = m->text(row, OrderFeeCol::Price);
        s.perTime = m->text(row, OrderFeeCol::PerTime);
        s.total = m->text(row, OrderFeeCol::Total);
        out << s;
    }
    return out;
}

void TfrmBQ_YPFJFY::TBtnSaveClick()
{
    if (!m_single || m_closed || !commandAllowed())
        return;
    // An open look-up is closed first so that a picked item reaches the row before the rows are
    // read.
    if (IEditSFXM->isVisible())
        IEditSFXMExit();
    const QList<FeeSaveRow> rows = saveRows();
    // Problems are found before any call, and the cursor is put on the faulty cell.
    if (const auto problem = CheckFeeRows(rows, LongTerm())) {
        ShowError(problem->message);
        setCurrentCell(problem->row, problem->column);
        tsGridFY->setFocus();
        return;
    }
    const QString kind = m_drugOrder ? QStringLiteral("0") : QStringLiteral("1");
    try {
        // All procedure calls share one Commit, so either every add and stop of this save is kept
        // or none of them is.
        for (const FeeSaveRow &row : rows) {
            if (const auto params = FeeSaveCall(row, kind, LongTerm(), m_orderId, CurrentUserId))
                callFeeProcedure(*params);
        }
        ExecSQLText(QStringLiteral("Commit"));
    } catch (const db::DbError &e) {
        // Nothing of this save is kept; the unsaved rows stay on the screen.
        const QString rollbackError = rollBack();
        ShowErrorDetail(kProcCaption, e.text(), rollbackError);
        return;
    } catch (const std::invalid_argument &e) {
        const QString rollbackError = rollBack();
        ShowError(QString::fromUtf8(e.what()));
        return;
    }
    // After a successful save the running fees are reloaded, which also clears the IsAdded marks.
    loadSingle(true);
    updateButtons();
}

// Unsaved work means a saved fee that has been unticked, or a ticked new fee that has an item.
// Several mode and closed orders never count as unsaved.
bool TfrmBQ_YPFJFY::HasUnsavedFees() const
{
    if (!m_single || m_closed)
        return false;
    for (const FeeSaveRow &r : saveRows()) {
        const FeeSaveAction a = FeeSaveActionFor(r.extraTicked, r.isNew);
        // A new row without an item holds nothing yet.
        if (a == FeeSaveAction::Stop || (a == FeeSaveAction::Add && !r.name.trimmed().isEmpty()))
            return true;
    }
    return false;
}

bool TfrmBQ_YPFJFY::mayDropUnsavedFees()
{
    return !HasUnsavedFees() || AskYesNo(QStringLiteral("附加费用的修改还未保存，将丢失，是否继续？"), windowTitle());
}

void TfrmBQ_YPFJFY::reject()
{
    // The question is asked only while the dialog is shown, so closing a hidden dialog never asks.
    if (isVisible() && !mayDropUnsavedFees())
        return;
    TfrmRootModel::reject();
}

// Reloading drops unsaved rows, hence the question first.
void TfrmBQ_YPFJFY::TBtnAllClick()
{
    if (!mayDropUnsavedFees())
        return;
    if (m_single)
        loadSingle(false);
    else
        loadSeveral(false);
    updateButtons();
}

void TfrmBQ_YPFJFY::TBtnValidClick()
{
    if (!mayDropUnsavedFees())
        return;
    if (m_single)
        loadSingle(true);
    else
        loadSeveral(true);
    updateButtons();
}

// Strips only the prefix, so single mode keeps the 元 suffix (e.g. "12.5元") while several mode
// gives "12.50".
QString TfrmBQ_YPFJFY::TotalText() const
{
    QString t = LabelTotal->text();
    t.remove(QStringLiteral("共计："));
    return t;
}

// ---- The charge-item look-up ------------------------------------------------------------

void TfrmBQ_YPFJFY::OpenItemLookup(const QString &typed)
{
    const int row = tsGridFY->currentSourceRow();
    if (!m_single || m_closed || !isNewRow(row))
        return;
    m_lookupRow = row;
    const QModelIndex index = tsGridFY->model()->index(tsGridFY->viewRowOfSource(row), OrderFeeCol::Name);
    IEditSFXM->setGeometry(tsGridFY->visualRect(index));
    IEditSFXM->ResultValues.clear();
    IEditSFXM->clear();
    IEditSFXM->show();
    IEditSFXM->raise();
    IEditSFXM->setFocus();
    if (typed.isEmpty())
        return;
    // The typed character goes to the look-up as if typed there: it opens
    // its list with it.
    const QChar ch = typed.at(0);
    // A space is sent as Key_Space and other characters by their upper-case code. For example, 'a'
    // goes out as Qt::Key_A with the text "a", so case survives in the text.
    const int key = ch == QLatin1Char(' ') ? int(Qt::Key_Space) : int(ch.toUpper().unicode());
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, typed.left(1));
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, typed.left(1));
    QApplication::sendEvent(IEditSFXM, &press);
    QApplication::sendEvent(IEditSFXM, &release);
}

// Closes the look-up and fills the remembered row from the picked item. It does nothing when the
// look-up is hidden and no row is remembered.
void TfrmBQ_YPFJFY::IEditSFXMExit()
{
    if (!IEditSFXM->isVisible() && m_lookupRow < 0)
        return;
    const int row = m_lookupRow;
    // The row is taken and reset before anything else, so a second call, e.g. one from save, finds
    // nothing to do.
    m_lookupRow = -1;
    const QStringList picked = IEditSFXM->ResultValues;
    IEditSFXM->ResultValues.clear();
    IEditSFXM->clear();
    IEditSFXM->hide();
    TOrderGridModel *m = Model();
    // Values in field order: name, item id, code, pinyin, wubi, price.
    if (isNewRow(row) && picked.size() >= 6 && !picked.at(1).trimmed().isEmpty()) {
        t_FJZXXMRecord &r = OrderFeeItems[row];
        r.RowKind = QStringLiteral("2");
        r.ItemId = picked.at(1).trimmed().toDouble();
        r.Name = picked.at(0).trimmed();
        r.Price = decimalText(picked.at(5).trimmed());
        // Counts start as after a pick: for example, price 2 with 3 times per cycle gives total
        // "3" and amount "6".
        const FeeCounts c = FeeCountsAfterPick(LongTerm(), r.Price, m_timesPerCycle);
        r.QuantityPerTime = c.perTime;
        r.TotalQuantity = c.total;
        r.JE0000 = c.amount;
        m_filling = true;
        m->setText(row, OrderFeeCol::Name, r.Name);
        m->setText(row, OrderFeeCol::Price, r.Price);
        m->setText(row, OrderFeeCol::PerTime, c.perTime);
        m->setText(row, OrderFeeCol::Total, c.total);
        m->setText(row, OrderFeeCol::Amount, c.amount);
        m_filling = false;
    }
    if (row >= 0 && row < m->rowCount())
        setCurrentCell(row, OrderFeeCol::Name);
    tsGridFY->setFocus();
}

bool TfrmBQ_YPFJFY::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        // A key that LookupStartChar accepts, typed in the Name cell of a new fee on an open
        // order, opens the look-up and is consumed by it.
        if (watched == tsGridFY && tsGridFY->currentIndex().isValid()
            && tsGridFY->proxy()->mapToSource(tsGridFY->currentIndex()).column() == OrderFeeCol::Name
            && isNewRow(tsGridFY->currentSourceRow()) && !m_closed) {
            if (const std::optional<QChar> typed = LookupStartChar(k)) {
                OpenItemLookup(QString(*typed));
                return true;
            }
        }
        // Enter is only taken over while the look-up's list is closed; with the list open it goes
        // to the look-up.
        if (watched == IEditSFXM && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)
            && !IEditSFXM->popup()->isVisible()) {
            // Enter in the look-up returns to the grid.
            IEditSFXMExit();
            return true;
        }
    }
    return TfrmRootModel::eventFilter(watched, event);
}

} // namespace ward
