/*
 * Edits one goods requisition: a head (requester, number, date, supply department) and a grid of
 * goods lines held in an EditRowSet until saved. FormShow loads the supply departments, the
 * GY_WPLYLB parameter and the lines, then enters Browse mode. Add and Change unlock the grid.
 * Typing in the goods-name column opens the edtWP pick-up, whose result fills the line, and each
 * quantity edit recomputes the amount. Save drops the lines KeptGoodsLines rejects, then writes
 * the head and re-inserts every line in one transaction. done asks for confirmation before an
 * unsaved edit is discarded.
 */
#include "pharmacy/UnitGY_WPLYMX.h"

#include "app/CommandGuard.h"
#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/LoginNumbers.h"
#include "app/MessageBoxes.h"
#include "app/TfrmDB.h"
#include "components/EditRowSet.h"
#include "components/EditScreenParts.h"
#include "components/TExpandComboBox.h"
#include "components/TGridNavigator.h"
#include "components/TInputEditBDE.h"
#include "components/TWardGrid.h"
#include "components/WidgetHelpers.h"
#include "database/DbError.h"
#include "database/Query.h"
#include "pharmacy/GoodsRequisitionRules.h"
#include "pharmacy/RequisitionRules.h"

#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace ward {

namespace {

// Used for the window title and as the caption of database errors from loading.
const QString kWPLYMXCaption = QStringLiteral("物品领用录入");
// The right of the list's menu command covers the dialog's commands.
const QString kWPLYMXAction = QStringLiteral("BQ_G_GYSWPSL");

// Turns stored yyyyMMdd text into the heading's date form; empty or malformed text gives an empty
// string instead of a wrong date.
QString dateText(const QString &yyyymmdd)
{
    const QDate d = QDate::fromString(yyyymmdd, QStringLiteral("yyyyMMdd"));
    return d.isValid() ? d.toString(QStringLiteral("yyyy年MM月dd日")) : QString();
}

} // namespace

TfrmGY_WPLYMX::TfrmGY_WPLYMX(const GoodsRequisitionHandOver &handOver, QWidget *parent)
    : TfrmRootModel(parent), m_h(handOver)
{
    setObjectName(QStringLiteral("frmGY_WPLYMX"));
    setWindowTitle(kWPLYMXCaption);
    resize(720, 480);
    auto *tools = new QHBoxLayout;
    TBtnAdd = addToolButton(this, tools, "TBtnAdd", QStringLiteral("增加(&A)"));
    TBtnDelete = addToolButton(this, tools, "TBtnDelete", QStringLiteral("删除(&D)"));
    TBtnEdit = addToolButton(this, tools, "TBtnEdit", QStringLiteral("修改(&E)"));
    TBtnSave = addToolButton(this, tools, "TBtnSave", QStringLiteral("保存(&S)"));
    TBtnCancel = addToolButton(this, tools, "TBtnCancel", QStringLiteral("取消(&C)"));
    DBNavigator1 = new TGridNavigator(this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    tools->addWidget(DBNavigator1);
    TBtnRefresh = addToolButton(this, tools, "TBtnRefresh", QStringLiteral("刷新(&R)"));
    TBtnExit = addToolButton(this, tools, "TBtnExit", QStringLiteral("关闭(&X)"));
    TBtnHelp = addToolButton(this, tools, "TBtnHelp", QStringLiteral("帮助(&H)"));
    TBtnHelp->setVisible(false);
    tools->addStretch();

    auto *heading = new QLabel(QStringLiteral("科室物品领用"), this);
    heading->setAlignment(Qt::AlignCenter);
    lblLYR = new QLabel(this);
    lblLYR->setObjectName(QStringLiteral("lblLYR"));
    edtLYDH = new QLineEdit(this);
    edtLYDH->setObjectName(QStringLiteral("edtLYDH"));
    edtLYDH->setReadOnly(true);
    lblLYRQ = new QLabel(this);
    lblLYRQ->setObjectName(QStringLiteral("lblLYRQ"));
    edtffks = new TExpandComboBox(this);
    edtffks->setObjectName(QStringLiteral("edtffks"));
    auto *head = new QGridLayout;
    head->addWidget(new QLabel(QStringLiteral("领用人："), this), 0, 0);
    head->addWidget(lblLYR, 0, 1);
    head->addWidget(new QLabel(QStringLiteral("领用单号："), this), 0, 2);
    head->addWidget(edtLYDH, 0, 3);
    head->addWidget(new QLabel(QStringLiteral("领用时间："), this), 1, 0);
    head->addWidget(lblLYRQ, 1, 1);
    head->addWidget(new QLabel(QStringLiteral("发放科室："), this), 1, 2);
    head->addWidget(edtffks, 1, 3);

    DBGridEh1 = new TWardGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    m_lines = new EditRowSet(this);
    // Column order matters elsewhere: column 0 (WPMC00) is where typing opens the pick-up, and
    // moveToNextCell jumps to the QLSL00 column.
    m_lines->setColumns({{QStringLiteral("WPMC00"), QStringLiteral("物品名称")},
                         {QStringLiteral("WPXZ00"), QStringLiteral("物品性质")},
                         {QStringLiteral("WPGG00"), QStringLiteral("物品规格")},
                         {QStringLiteral("WPDW00"), QStringLiteral("单位")},
                         {QStringLiteral("QLSL00"), QStringLiteral("请领数量")},
                         {QStringLiteral("WPDJ00"), QStringLiteral("单价")},
                         {QStringLiteral("ZJE000"), QStringLiteral("金额")}});
    // WPXZ00 stores the codes "0", "1" and "2" and shows the paired labels.
    m_lines->setPickList(QStringLiteral("WPXZ00"), {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")},
                         {QStringLiteral("包"), QStringLiteral("一次性"), QStringLiteral("消毒")});
    // Every listed column except QLSL00 is read-only, so the quantity is the only cell the user
    // types into; the rest comes from the pick-up or the ward list.
    for (const char *f : {"WPMC00", "WPXZ00", "WPGG00", "WPDW00", "WPDJ00", "ZJE000"})
        m_lines->setFieldReadOnly(QLatin1String(f), true);
    DBGridEh1->setSourceModel(m_lines);
    DBGridEh1->setItemDelegate(new EditRowSetDelegate(DBGridEh1));
    DBGridEh1->setDesignColumnWidth(0, 180);
    DBGridEh1->installEventFilter(this);
    DBNavigator1->setTarget([this] { return DBGridEh1; });
    // Reacts only when the changed range covers the quantity column; m_settingQuantity stops
    // quantityEdited's own writes from coming back here.
    connect(m_lines, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &a, const QModelIndex &b) {
        const int col = m_lines->columnOfField(QStringLiteral("QLSL00"));
        if (m_settingQuantity || col < a.column() || col > b.column())
            return;
        for (int r = a.row(); r <= b.row(); ++r)
            quantityEdited(r);
    });

    // The pick-up is a child of the grid's viewport so it can be placed over a cell; it stays
    // hidden until ShowPicker.
    edtWP = new TInputEditBDE(DBGridEh1->viewport());
    edtWP->setObjectName(QStringLiteral("edtWP"));
    edtWP->hide();
    TQueryOption &o = edtWP->QueryOption();
    o.TableName = QStringLiteral("VW_GY_WPBM00");
    o.RecordNumber = 30;
    // The order of these fields is the order of edtWP->ResultValues that PickerExit reads by
    // index: 0 name, 3 spec, 5 price, 6 kind, 7 unit, 8 code. The last three have width 0 and are
    // not shown.
    o.setFields({{QStringLiteral("WPMC00"), QStringLiteral("物品名称"), 160, true},
                 {QStringLiteral("PYSM00"), QStringLiteral("拼音码"), 60, true},
                 {QStringLiteral("WBSM00"), QStringLiteral("五笔码"), 60, true},
                 {QStringLiteral("WPGG00"), QStringLiteral("物品规格"), 70, true},
                 {QStringLiteral("DQKCL0"), QStringLiteral("库存量"), 60, true},
                 {QStringLiteral("WPDJ00"), QStringLiteral("单价"), 60, true},
                 {QStringLiteral("WPXZ00"), QStringLiteral("wpxz00"), 0, false},
                 {QStringLiteral("WPDW00"), QStringLiteral("WPDW00"), 0, false},
                 {QStringLiteral("WPBH00"), QStringLiteral("WPBH00"), 0, false}});
    o.InputFieldPYM = QStringLiteral("PYSM00");
    o.InputFieldWBM = QStringLiteral("WBSM00");
    o.InputFieldMC = QStringLiteral("WPMC00");
    // Goods have no code to type: a typed text is their pinyin initials.
    edtWP->setInputFieldIndex(svPYM);
    connect(edtWP, &TInputEditBDE::exited, this, [this] { PickerExit(); });
    edtWP->installEventFilter(this);

    SB = new QStatusBar(this);
    SB->setObjectName(QStringLiteral("SB"));
    SB->setSizeGripEnabled(false);
    auto *root = new QVBoxLayout(this);
    root->addLayout(tools);
    root->addWidget(heading);
    root->addLayout(head);
    root->addWidget(DBGridEh1, 1);
    root->addWidget(SB);

    // Each editing command runs only when CommandAllowed grants kWPLYMXAction; Exit is not
    // guarded.
    const auto guarded = [this](QToolButton *b, std::function<void()> f) {
        connect(b, &QToolButton::clicked, this, [f] {
            if (CommandAllowed(kWPLYMXAction))
                f();
        });
    };
    guarded(TBtnAdd, [this] { TBtnAddClick(); });
    guarded(TBtnEdit, [this] { TBtnEditClick(); });
    guarded(TBtnDelete, [this] { TBtnDeleteClick(); });
    guarded(TBtnSave, [this] { TBtnSaveClick(); });
    guarded(TBtnCancel, [this] { TBtnCancelClick(); });
    guarded(TBtnRefresh, [this] { TBtnRefreshClick(); });
    // reject goes through done, which asks before leaving unsaved changes.
    connect(TBtnExit, &QToolButton::clicked, this, &QDialog::reject);
    // A new supply department rebuilds the pick-up filter, so only goods fitting that department
    // are offered.
    connect(edtffks, &QComboBox::currentIndexChanged, this, [this] { applyFilter(); });
}

TfrmGY_WPLYMX::~TfrmGY_WPLYMX() = default;

void TfrmGY_WPLYMX::FormShow()
{
    TfrmRootModel::FormShow();
    db::Connection &c = frmDB()->DBHis();
    // Both lists start with an empty entry at index 0, so "no supply department" is a choice that
    // Save refuses.
    QStringList names{QString()}, values{QString()};
    try {
        db::Query q(c, QStringLiteral("SELECT BMBH00, BMMC00 FROM VW_GY_GYXGKS ORDER BY BMBH00"));
        q.exec();
        while (q.next()) {
            values << q.value(0).toString().trimmed();
            names << q.value(1).toString().trimmed();
        }
        // The GY_WPLYLB parameter goes into the pick-up filter through applyFilter.
        m_wplylb = selectValue(c, QStringLiteral("SELECT VALUE0 FROM XT_XTCS00 WHERE NAME00 = 'GY_WPLYLB'")).toString();
        // Reads may have opened a transaction on the shared connection; it is committed here so it
        // does not stay open.
        if (c.inTransaction())
            c.commit();
    } catch (const db::DbError &e) {
        // On error the combo still gets the entries read so far, including the empty one.
        DBErrorResult = HandleDBError(kWPLYMXCaption, e.text());
    }
    {
        // Signals are blocked so filling and preselecting do not call applyFilter each time; it is
        // called once after the block.
        QSignalBlocker block(edtffks);
        edtffks->setItemsAndValues(names, values);
        edtffks->setItemIndex(0);
        if (!m_h.isNew)
            edtffks->setCurrentValue(m_h.supplyId);
    }
    applyFilter();
    lblLYR->setText(m_h.requesterName);
    if (m_h.isNew) {
        setWindowTitle(QStringLiteral("新增领用单"));
        edtLYDH->clear();
        // A new requisition is dated by the local clock as yyyyMMdd; an existing one keeps the
        // date it was handed.
        m_h.date = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
        DBGridEh1->setFocus();
    } else {
        setWindowTitle(QStringLiteral("修改领用单"));
        edtLYDH->setText(m_h.number);
    }
    lblLYRQ->setText(dateText(m_h.date));
    loadLines();
    // Browse is entered last, after the lines are loaded, so the current-row selection in setMode
    // finds them.
    setMode(Mode::Browse);
}

void TfrmGY_WPLYMX::applyFilter()
{
    TQueryOption &o = edtWP->QueryOption();
    // The filter combines the GY_WPLYLB parameter with the chosen department and is given the
    // picker's parameter list; it takes effect on the next lookup.
    o.FilterStr = GoodsPickFilter(m_wplylb, edtffks->currentValue(), o.FilterParams);
}

void TfrmGY_WPLYMX::loadLines()
{
    try {
        m_lines->open(frmDB()->DBHis(),
                      QStringLiteral("SELECT ID0000, WPBH00, WPMC00, WPGG00, WPDW00, WPDJ00, WPXZ00, QLSL00, QLDH00, "
                                     "QLSL00 * WPDJ00 AS ZJE000 FROM VW_GY_WPLYMX WHERE QLDH00 = :n ORDER BY WPXZ00, ID0000"),
                      {{QStringLiteral("n"), m_h.number.isEmpty() ? -1 : m_h.number.toLongLong()}});
        if (frmDB()->DBHis().inTransaction())
            frmDB()->DBHis().commit();
    } catch (const db::DbError &e) {
        DBErrorResult = HandleDBError(kWPLYMXCaption, e.text());
    }
}

QString TfrmGY_WPLYMX::modeWord() const
{
    // Gives the word shown in the status bar for the current mode.
    switch (m_mode) {
    case Mode::Add:
        return QStringLiteral("增加");
    case Mode::Change:
        return QStringLiteral("修改");
    default:
        return QStringLiteral("浏览");
    }
}

void TfrmGY_WPLYMX::setMode(Mode mode)
{
    m_mode = mode;
    const bool browse = mode == Mode::Browse;
    // In Browse only the navigation and list commands work; while editing they are disabled, so
    // the user must save or cancel first.
    for (QWidget *w : {static_cast<QWidget *>(TBtnAdd), static_cast<QWidget *>(TBtnEdit),
                       static_cast<QWidget *>(TBtnDelete), static_cast<QWidget *>(TBtnRefresh),
                       static_cast<QWidget *>(TBtnExit), static_cast<QWidget *>(DBNavigator1)})
        w->setEnabled(browse);
    TBtnSave->setEnabled(!browse);
    TBtnCancel->setEnabled(!browse);
    edtffks->setEnabled(!browse);
    m_lines->setEditable(!browse);
    // AnyKeyPressed lets typing start a cell edit; typing in column 0 is caught earlier by
    // eventFilter and opens the pick-up instead.
    DBGridEh1->setEditTriggers(browse ? QAbstractItemView::NoEditTriggers
                                      : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                            | QAbstractItemView::AnyKeyPressed);
    QPalette p = DBGridEh1->palette();
    // Browse mode gives the grid a fixed tinted base color; editing restores the dialog's own base
    // color.
    p.setColor(QPalette::Base, browse ? QColor(0xFF, 0xF3, 0xE8) : palette().color(QPalette::Base));
    DBGridEh1->setPalette(p);
    SB->showMessage(modeWord() + (browse ? QString() : QStringLiteral("    CTRL+DEL键，删除当前记录！")));
    // On entering Browse the cursor goes to column 0 of the current row, or to the first row if
    // none is current.
    if (browse && m_lines->rowCount() > 0)
        DBGridEh1->setCurrentIndex(DBGridEh1->model()->index(DBGridEh1->currentIndex().isValid()
                                                                 ? DBGridEh1->currentIndex().row()
                                                                 : 0,
                                                             0));
    else if (!browse)
        DBGridEh1->setFocus();
}

void TfrmGY_WPLYMX::TBtnAddClick()
{
    setMode(Mode::Add);
    // Codes already in the grid are collected so the ward's standing list adds only the goods that
    // are missing.
    QStringList present;
    for (int r = 0; r < m_lines->rowCount(); ++r)
        present << m_lines->text(r, QStringLiteral("WPBH00"));
    try {
        db::Query q(frmDB()->DBHis(), QStringLiteral("SELECT WPBH00, WPMC00, WPXZ00, WPGG00, WPDW00, WPDJ00 FROM VW_GY_KSLYWH "
                                                     "WHERE BMBH00 = :w ORDER BY WPBH00"));
        // Every goods item configured for the current ward is appended with an empty quantity, for
        // the user to fill in.
        q.bind(QStringLiteral("w"), CurrentWardId.trimmed().toLongLong()).exec();
        while (q.next()) {
            const QString code = q.value(0).toString().trimmed();
            if (present.contains(code))
                continue;
            const int row = m_lines->appendRow();
            m_lines->setValue(row, QStringLiteral("WPBH00"), code);
            m_lines->setValue(row, QStringLiteral("WPMC00"), q.value(1).toString().trimmed());
            m_lines->setValue(row, QStringLiteral("WPXZ00"), q.value(2).toString().trimmed());
            m_lines->setValue(row, QStringLiteral("WPGG00"), q.value(3));
            m_lines->setValue(row, QStringLiteral("WPDW00"), q.value(4));
            m_lines->setValue(row, QStringLiteral("WPDJ00"), q.value(5));
            // For an existing requisition the new rows carry its number; a new requisition gets
            // its number only when saving.
            if (!m_h.isNew)
                m_lines->setValue(row, QStringLiteral("QLDH00"), m_h.number.toLongLong());
        }
        if (frmDB()->DBHis().inTransaction())
            frmDB()->DBHis().commit();
    } catch (const db::DbError &e) {
        DBErrorResult = HandleDBError(kWPLYMXCaption, e.text());
    }
    // When the ward has no configured goods and the grid is empty, one blank row is added for the
    // pick-up.
    if (m_lines->rowCount() == 0)
        m_lines->appendRow();
    DBGridEh1->setCurrentIndex(DBGridEh1->model()->index(0, 0));
    DBGridEh1->setFocus();
}

void TfrmGY_WPLYMX::TBtnEditClick() { setMode(Mode::Change); }

void TfrmGY_WPLYMX::TBtnCancelClick()
{
    edtWP->hide();
    // Reverts every unsaved change in the row set, including rows added by Add or deleted with
    // Ctrl+Del.
    m_lines->cancelChanges();
    setMode(Mode::Browse);
}

void TfrmGY_WPLYMX::TBtnRefreshClick()
{
    // Reloads from the database, so unsaved edits are dropped without a prompt.
    loadLines();
    setMode(Mode::Browse);
}

void TfrmGY_WPLYMX::quantityEdited(int row)
{
    const QVariant raw = m_lines->value(row, QStringLiteral("QLSL00"));
    // The text is parsed instead of the stored variant, so invalid and negative input can be told
    // apart for the warning.
    const QuantityInput in = ParseGoodsQuantity(raw.toString());
    // Set while this method writes QLSL00 itself, so the dataChanged handler does not call it
    // again.
    m_settingQuantity = true;
    if (!in.ok) {
        ShowWarning(in.negative ? QStringLiteral("请领数量不能小于0！")
                                : QStringLiteral("'%1'不是有效的数值").arg(raw.toString().trimmed()));
        // Invalid input is cleared together with its amount, so no stale total stays on the line.
        m_lines->setValue(row, QStringLiteral("QLSL00"), QVariant());
        m_lines->setValue(row, QStringLiteral("ZJE000"), QVariant());
    } else if (!in.value) {
        m_lines->setValue(row, QStringLiteral("QLSL00"), QVariant());
        m_lines->setValue(row, QStringLiteral("ZJE000"), QVariant());
    } else {
        m_lines->setValue(row, QStringLiteral("QLSL00"), *in.value);
        const std::optional<qint64> cents =
            GoodsAmountCents(raw.toString(), m_lines->value(row, QStringLiteral("WPDJ00")));
        m_lines->setValue(row, QStringLiteral("ZJE000"),
                          cents && *cents != 0 ? QVariant(MillionthsText(*cents * 10000)) : QVariant());
    }
    m_settingQuantity = false;
}

bool TfrmGY_WPLYMX::TBtnSaveClick()
{
    // Moving focus and committing an open cell editor puts the last typed quantity into the model
    // before the lines are read.
    DBGridEh1->setFocus();
    if (QWidget *editor = DBGridEh1->indexWidget(DBGridEh1->currentIndex()))
        QMetaObject::invokeMethod(DBGridEh1, "commitData", Q_ARG(QWidget *, editor));
    const QString supply = edtffks->currentValue();
    if (supply.isEmpty()) {
        ShowInfo(QStringLiteral("发放科室不能为空！"));
        edtffks->setFocus();
        return false;
    }
    QList<GoodsLine> lines;
    for (int r = 0; r < m_lines->rowCount(); ++r)
        lines << GoodsLine{m_lines->text(r, QStringLiteral("WPMC00")), m_lines->text(r, QStringLiteral("QLSL00"))};
    // KeptGoodsLines gives the indexes of the rows to keep, judged by name and quantity text; the
    // others are removed from the bottom up so the remaining indexes stay valid.
    const QList<int> kept = KeptGoodsLines(lines);
    for (int r = m_lines->rowCount() - 1; r >= 0; --r)
        if (!kept.contains(r))
            m_lines->deleteRow(r);
    if (m_lines->rowCount() == 0) {
        ShowWarning(QStringLiteral("请领物品不能为空!"));
        return false;
    }
    db::Connection &c = frmDB()->DBHis();
    const qint64 ward = m_h.wardId.trimmed().toLongLong();
    // An empty requester or user id is written as NULL, not as 0.
    const QVariant requester = m_h.requesterId.trimmed().isEmpty() ? QVariant() : QVariant(m_h.requesterId.toLongLong());
    const QVariant user = CurrentUserId.trimmed().isEmpty() ? QVariant() : QVariant(CurrentUserNumber());
    const qint64 dept = supply.toLongLong();
    try {
        // The sequence value is committed at once, apart from the save transaction, so a rollback
        // below does not undo it.
        if (m_h.isNew && m_h.number.isEmpty()) {
            // The number is taken once and kept for a retried save.
            m_h.number = QString::number(c.nextval(QStringLiteral("SQ_GY_KSWPLY_QLDH00")));
            if (c.inTransaction())
                c.commit();
            edtLYDH->setText(m_h.number);
        }
        const qint64 number = m_h.number.toLongLong();
        // A new head is always inserted with state '1'.
        if (m_h.isNew) {
            db::execSql(c, QStringLiteral("INSERT INTO GY_KSWPLY (QLDH00, QLKSBH, QLRBH0, QLRQ00, QLCZY0, ZT0000, FFKSBH) "
                                          "VALUES (:n, :w, :r, :d, :u, '1', :f)"),
                        {{QStringLiteral("n"), number}, {QStringLiteral("w"), ward}, {QStringLiteral("r"), requester},
                         {QStringLiteral("d"), m_h.date}, {QStringLiteral("u"), user}, {QStringLiteral("f"), dept}});
        } else {
            // Only a requisition of the ward that the supply side has not moved on.
            const int n = db::execSql(c, QStringLiteral("UPDATE GY_KSWPLY SET QLRBH0 = :r, QLRQ00 = :d, FFKSBH = :f "
                                                        "WHERE QLDH00 = :n AND QLKSBH = :w AND ZT0000 IN ('1', '2')"),
                                      {{QStringLiteral("r"), requester}, {QStringLiteral("d"), m_h.date},
                                       {QStringLiteral("f"), dept}, {QStringLiteral("n"), number},
                                       {QStringLiteral("w"), ward}});
            // Zero rows updated means the head has left states '1' and '2' or has gone, and the
            // thrown error rolls back the whole save.
            if (n != 1)
                throw db::DbError::application(QStringLiteral("该请领单已被发放或删除，不能修改！"));
            // Lines are replaced, not merged: all stored lines go and every grid row is inserted
            // again with a new ID0000.
            db::execSql(c, QStringLiteral("DELETE FROM GY_WPLYMX WHERE QLDH00 = :n"), {{QStringLiteral("n"), number}});
        }
        for (int r = 0; r < m_lines->rowCount(); ++r)
            db::execSql(c, QStringLiteral("INSERT INTO GY_WPLYMX (ID0000, QLDH00, WPBH00, QLSL00) VALUES (:i, :n, :b, :q)"),
                        {{QStringLiteral("i"), c.nextval(QStringLiteral("SQ_GY_WPLYMX_ID0000"))},
                         {QStringLiteral("n"), number},
                         {QStringLiteral("b"), m_lines->text(r, QStringLiteral("WPBH00"))},
                         {QStringLiteral("q"), m_lines->value(r, QStringLiteral("QLSL00")).toDouble()}});
        c.commit();
    } catch (const db::DbError &e) {
        try {
            c.rollback();
        } catch (const db::DbError &) {
        }
        // The true flag and the result decide between the goods-unique message (result 1) and the
        // general save error; either way the dialog stays open for another try.
        DBErrorResult = HandleDBError(windowTitle(), e.text(), QString(), true);
        if (DBErrorResult == 1)
            ShowErrorDetail(windowTitle(), QStringLiteral("物品唯一，不能重复！"), e.text());
        else
            ShowErrorDetail(QStringLiteral("保存出错"), e.text(), e.text());
        return false;
    }
    if (!m_h.isNew) {
        // Marks the close as saved so done does not ask about unsaved changes, even though the
        // mode is still Add or Change.
        m_closingSaved = true;
        accept();
        return true;
    }
    if (AskYesNo(QStringLiteral("领用单已保存，是否退出！"), QStringLiteral("领用录入"))) {
        m_closingSaved = true;
        accept();
        return true;
    }
    // Staying after saving a new requisition starts another one: the number is cleared, so the
    // next save takes a new number, and the lines query with -1 empties the grid.
    m_h.number.clear();
    edtLYDH->clear();
    loadLines();
    setMode(Mode::Browse);
    return true;
}

void TfrmGY_WPLYMX::TBtnDeleteClick()
{
    const int row = DBGridEh1->currentSourceRow();
    // Stored lines can be deleted only in Browse; while editing, Ctrl+Del removes rows from the
    // grid instead.
    if (m_mode != Mode::Browse || row < 0 || m_lines->rowCount() == 0)
        return;
    if (AskYesNo(QStringLiteral("真的要删除吗?"), QStringLiteral("询问"))) {
        db::Connection &c = frmDB()->DBHis();
        try {
            // The line is deleted by its ID directly, only while its head is in state '1' or '2';
            // otherwise nothing is deleted and no error is shown.
            db::execSql(c, QStringLiteral("DELETE FROM GY_WPLYMX WHERE ID0000 = :i AND EXISTS (SELECT 1 FROM GY_KSWPLY h "
                                          "WHERE h.QLDH00 = GY_WPLYMX.QLDH00 AND h.ZT0000 IN ('1', '2'))"),
                        {{QStringLiteral("i"), m_lines->value(row, QStringLiteral("ID0000")).toLongLong()}});
            c.commit();
        } catch (const db::DbError &e) {
            try {
                c.rollback();
            } catch (const db::DbError &) {
            }
            ShowErrorDetail(QStringLiteral("删除出错!"), e.text(), e.text());
        }
    }
    // The lines are reloaded after every answer, so the grid matches the database.
    loadLines();
    setMode(Mode::Browse);
}

// ---- Keys and the pick-up -------------------------------------------------------------------

void TfrmGY_WPLYMX::ShowPicker(const QString &firstText)
{
    const int row = DBGridEh1->currentSourceRow();
    if (row < 0 || m_mode == Mode::Browse)
        return;
    // The row is remembered because focus leaves the grid while the pick-up is open; PickerExit
    // writes the result back to this row.
    m_pickRow = row;
    if (m_lines->text(row, QStringLiteral("WPMC00")).isEmpty())
        m_lines->setValue(row, QStringLiteral("WPMC00"), QStringLiteral(" "));
    // The pick-up opens over the row's column 0 cell and starts with the text that opened it.
    ShowCellLookup(edtWP, DBGridEh1, DBGridEh1->model()->index(DBGridEh1->viewRowOfSource(row), 0), firstText);
}

void TfrmGY_WPLYMX::PickerExit()
{
    const int row = m_pickRow;
    const QStringList v = edtWP->ResultValues;
    // The result is used only for a row still in range, with at least 9 values (index 8 is the
    // code) and a non-empty text; otherwise the line stays as it was.
    if (row >= 0 && row < m_lines->rowCount() && v.size() > 8 && !edtWP->text().trimmed().isEmpty()) {
        m_lines->setValue(row, QStringLiteral("WPMC00"), v.at(0).trimmed());
        m_lines->setValue(row, QStringLiteral("WPGG00"), v.at(3).trimmed());
        m_lines->setValue(row, QStringLiteral("WPDJ00"), v.at(5).trimmed().toDouble());
        m_lines->setValue(row, QStringLiteral("WPXZ00"), v.at(6).trimmed());
        m_lines->setValue(row, QStringLiteral("WPDW00"), v.at(7).trimmed());
        m_lines->setValue(row, QStringLiteral("WPBH00"), v.at(8).trimmed());
        if (!m_h.isNew)
            m_lines->setValue(row, QStringLiteral("QLDH00"), m_h.number.toLongLong());
        // A newly picked price changes the amount, so the quantity is re-run through the same
        // check.
        quantityEdited(row);
    }
    CloseCellLookup(edtWP);
    m_pickRow = -1;
    DBGridEh1->setFocus();
    // After a pick the cursor moves to the quantity cell of that row, ready for typing.
    if (row >= 0 && row < m_lines->rowCount())
        DBGridEh1->setCurrentIndex(DBGridEh1->model()->index(DBGridEh1->viewRowOfSource(row),
                                                              m_lines->columnOfField(QStringLiteral("QLSL00"))));
}

void TfrmGY_WPLYMX::moveToNextCell()
{
    QAbstractItemModel *m = DBGridEh1->model();
    const QModelIndex i = DBGridEh1->currentIndex();
    if (!i.isValid())
        return;
    const int qty = m_lines->columnOfField(QStringLiteral("QLSL00"));
    // Enter in a cell before the quantity column jumps straight to the quantity.
    if (i.column() < qty) {
        DBGridEh1->setCurrentIndex(m->index(i.row(), qty));
        return;
    }
    // From the quantity column Enter moves to column 0 of the next row; on the last row a new row
    // is appended first, so with 3 rows Enter on row 2 adds row 3.
    if (i.row() + 1 < m->rowCount())
        DBGridEh1->setCurrentIndex(m->index(i.row() + 1, 0));
    else
        DBGridEh1->setCurrentIndex(m->index(DBGridEh1->viewRowOfSource(m_lines->appendRow()), 0));
}

bool TfrmGY_WPLYMX::eventFilter(QObject *watched, QEvent *event)
{
    // Enter in the pick-up (also the one the pop-up sends after a choice)
    // takes the goods back to the line; leaving the pick-up copies them.
    if (watched == edtWP && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            DBGridEh1->setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    // Grid keys are handled only while editing; in Browse they go to the base filter.
    if (watched == DBGridEh1 && event->type() == QEvent::KeyPress && m_mode != Mode::Browse) {
        auto *k = static_cast<QKeyEvent *>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            moveToNextCell();
            return true;
        }
        // Ctrl+Del removes the row from the row set only; the database changes on save, and Cancel
        // brings the row back.
        if (k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier)) {
            const int row = DBGridEh1->currentSourceRow();
            if (row >= 0)
                m_lines->deleteRow(row);
            return true;
        }
        const std::optional<QString> first = LookupStartText(event);
        // A key that LookupStartText turns into text opens the pick-up only in the goods-name
        // column; other columns edit normally.
        if (DBGridEh1->currentIndex().column() == 0 && first) {
            ShowPicker(*first);
            return true;
        }
    }
    return TfrmRootModel::eventFilter(watched, event);
}

void TfrmGY_WPLYMX::done(int result)
{
    // Every way of closing (Exit, Escape, accept) passes here; while editing without a saved
    // close, the user must confirm that changes are lost.
    if (!m_closingSaved && m_mode != Mode::Browse
        && !AskYesNo(QStringLiteral("还未保存,您真的要退出吗？"), QStringLiteral("询问")))
        return;
    TfrmRootModel::done(result);
}

} // namespace ward
