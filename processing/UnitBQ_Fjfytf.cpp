/*
 * Offers the extra fees of one returned stay, batch and, optionally, order group for refund, and
 * applies for the refund. RefundExtraFees sets the three hand-over values, and LoadFees reads the
 * fees into a RefundRows model and gives each row its first mark. The dialog is shown only if a
 * row was read. In the grid the CXBZ00 mark is a check box. BtnTfClick writes the changed marks
 * and calls SP_BQ_FJFYTF in one transaction, restoring the first marks on failure.
 */
#include "processing/UnitBQ_Fjfytf.h"

#include "app/CommandGuard.h"
#include "app/DialogHook.h"
#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/LoginNumbers.h"
#include "app/MessageBoxes.h"
#include "app/TfrmDB.h"
#include "components/EditRowSet.h"
#include "components/TWardGrid.h"
#include "database/DbError.h"
#include "database/StoredProc.h"
#include "processing/DrugReturnRules.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace ward {

namespace {

const QString kFjfytfCaption = QStringLiteral("用药附加治疗费");
const QString kMark = QStringLiteral("CXBZ00");

const QString kColumns = QStringLiteral("ZYID00, YZID00, XMMC00, CS0000, CXBZ00, DW0000, SFJE00, SFDJH0, TQDJH0, ID0000, ZXRQ00");

// The fees with their mark shown as a check box: ticked '+', unticked 'Z'.
class RefundRows : public EditRowSet {
public:
    using EditRowSet::EditRowSet;
    // The mark column shows only a check state, with no text: ticked when CXBZ00 is '+', unticked
    // for any other value.
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (isMark(index)) {
            if (role == Qt::CheckStateRole)
                return text(index.row(), kMark) == QLatin1String("+") ? Qt::Checked : Qt::Unchecked;
            if (role == Qt::DisplayRole || role == Qt::EditRole)
                return QVariant();
        }
        return EditRowSet::data(index, role);
    }
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        // Only the mark column can be changed, and only through its check state; every other edit
        // returns false. A tick stores '+' and an untick stores 'Z', the value the fees are read
        // with.
        if (isMark(index) && role == Qt::CheckStateRole) {
            setValue(index.row(), kMark,
                     value.toInt() == Qt::Checked ? QStringLiteral("+") : QStringLiteral("Z"));
            emit dataChanged(index, index, {Qt::CheckStateRole});
            return true;
        }
        return false;
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        // Starts from QAbstractTableModel's flags, not EditRowSet's, so no cell is editable as
        // text and only the mark gets the checkable flag.
        Qt::ItemFlags f = QAbstractTableModel::flags(index);
        if (isMark(index))
            f |= Qt::ItemIsUserCheckable;
        return f;
    }

private:
    // Matched by field name, so the check holds wherever the mark sits in the column list.
    bool isMark(const QModelIndex &index) const { return index.isValid() && fieldOfColumn(index.column()) == kMark; }
};

} // namespace

TfrmBQ_Fjfytf::TfrmBQ_Fjfytf(QWidget *parent) : TfrmRootModel(parent), m_fees(std::make_unique<RefundRows>())
{
    setObjectName(QStringLiteral("frmBQ_Fjfytf"));
    setWindowTitle(kFjfytfCaption);
    auto *root = new QVBoxLayout(this);
    DBGridEh1 = new TWardGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setSourceModel(m_fees.get());
    DBGridEh1->installEventFilter(this);
    root->addWidget(DBGridEh1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    BtnTf = new QPushButton(QStringLiteral("退费(&T)"), this);
    BtnTf->setObjectName(QStringLiteral("BtnTf"));
    BtnExit = new QPushButton(QStringLiteral("退出(&X)"), this);
    BtnExit->setObjectName(QStringLiteral("BtnExit"));
    buttons->addWidget(BtnTf);
    buttons->addWidget(BtnExit);
    root->addLayout(buttons);
    resize(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 100, fontMetrics().height() * 20);

    // The mark is the first column; ZYID00, TQDJH0 and ID0000 are read but not listed, and ID0000
    // is the key the update writes by.
    m_fees->setColumns({{kMark, QStringLiteral("退")},
                        {QStringLiteral("YZID00"), QStringLiteral("医嘱号")},
                        {QStringLiteral("XMMC00"), QStringLiteral("项目名称")},
                        {QStringLiteral("CS0000"), QStringLiteral("次数")},
                        {QStringLiteral("DW0000"), QStringLiteral("单位")},
                        {QStringLiteral("SFJE00"), QStringLiteral("单价")},
                        {QStringLiteral("SFDJH0"), QStringLiteral("收费单号")},
                        {QStringLiteral("ZXRQ00"), QStringLiteral("收费日期")}});
    // Only the mark is written back, and only while it is what was read:
    // a fee another workstation refunded meanwhile fails the save.
    m_fees->setStatements(QString(),
                          QStringLiteral("UPDATE BQ_FJF000 SET CXBZ00 = :CXBZ00 WHERE ID0000 = :OLD_ID0000 "
                                         "AND CXBZ00 = :OLD_CXBZ00"),
                          QString());
    connect(BtnTf, &QPushButton::clicked, this, [this] { BtnTfClick(); });
    connect(BtnExit, &QPushButton::clicked, this, [this] { reject(); });
}

TfrmBQ_Fjfytf::~TfrmBQ_Fjfytf() = default;

bool TfrmBQ_Fjfytf::LoadFees()
{
    // The double hand-over values are truncated to qint64. Each half of the query needs its own
    // bind names, so the stay and batch are bound twice, as z1/t1 and z2/t2.
    const QVariant stay = qint64(RefundStayId), batch = qint64(RefundBatchNo);
    const qint64 order = qint64(RefundOrderId);
    // Only fees with CXBZ00 'Z' and XMLB00 '0' of this stay and batch are read, from the table and
    // from VW_BQ_LJMDZF alike.
    const QString mine = QStringLiteral("ZYID00 = :z%1 AND TQDJH0 = :t%1 AND CXBZ00 = 'Z' AND XMLB00 = '0'");
    QString sql;
    QVariantMap binds{{QStringLiteral("z1"), stay}, {QStringLiteral("t1"), batch},
                      {QStringLiteral("z2"), stay}, {QStringLiteral("t2"), batch}};
    // With an order group, the group's fees from BQ_FJF000 and those VW_BQ_LJMDZF names for it are
    // combined by UNION ALL. Without a group, one select takes every fee matching either
    // condition, ordered by group.
    if (order != 0) {
        // YZID00 is a text column: the group is compared as the text it is.
        binds.insert(QStringLiteral("o1"), QString::number(order));
        binds.insert(QStringLiteral("o2"), QString::number(order));
        sql = QStringLiteral("SELECT * FROM (SELECT %1 FROM BQ_FJF000 WHERE %2 AND YZID00 = :o1 UNION ALL "
                             "SELECT %1 FROM BQ_FJF000 WHERE ID0000 IN (SELECT ID0000 FROM VW_BQ_LJMDZF WHERE %3 "
                             "AND YZID00 = :o2)) f ORDER BY ID0000")
                  .arg(kColumns, mine.arg(1), mine.arg(2));
    } else {
        sql = QStringLiteral("SELECT %1 FROM BQ_FJF000 WHERE (%2) OR ID0000 IN (SELECT ID0000 FROM VW_BQ_LJMDZF "
                             "WHERE %3) ORDER BY YZID00, ID0000")
                  .arg(kColumns, mine.arg(1), mine.arg(2));
    }
    try {
        m_fees->open(frmDB()->DBHis(), sql, binds);
    } catch (const db::DbError &e) {
        DBErrorResult = HandleDBError(kFjfytfCaption, e.text());
        return false;
    }
    // No row gives false without a message, and RefundExtraFees then shows nothing.
    if (m_fees->rowCount() == 0)
        return false;
    markInitial();
    DBGridEh1->setCurrentSourceRow(0);
    return true;
}

// Replaces each row's mark with what InitialRefundMark gives for that row's order group and read
// mark; LoadFees and the failure path both rely on this.
void TfrmBQ_Fjfytf::markInitial()
{
    for (int r = 0; r < m_fees->rowCount(); ++r)
        m_fees->setValue(r, kMark, InitialRefundMark(m_fees->text(r, QStringLiteral("YZID00")), m_fees->text(r, kMark)));
}

void TfrmBQ_Fjfytf::BtnTfClick()
{
    // The refund is part of the drug return: its right, as the menu gives it.
    if (!CommandAllowed(QStringLiteral("BQ_Z_YZCFTY")))
        return;
    db::Connection &c = frmDB()->DBHis();
    try {
        // The mark updates and the stored procedure share one transaction on the same connection,
        // so a failure in either leaves neither committed.
        c.begin();
        m_fees->applyUpdates(c);
        db::StoredProc p(c, QStringLiteral("SP_BQ_FJFYTF"));
        p.setParam(QStringLiteral("PCZY000"), CurrentUserNumber())
            .setParam(QStringLiteral("PYZID00"), qint64(RefundOrderId))
            .setParam(QStringLiteral("PZYID00"), qint64(RefundStayId))
            .setParam(QStringLiteral("PTQDJH0"), qint64(RefundBatchNo));
        p.execProc();
        c.commit();
    } catch (const db::DbError &e) {
        // Pending changes are dropped and the first marks given again, so the grid shows what a
        // new try would start from.
        m_fees->cancelChanges();
        markInitial();
        // Rolled back only while a transaction is still open; a rollback error is swallowed so the
        // original error is the one reported.
        if (c.inTransaction()) {
            try {
                c.rollback();
            } catch (const db::DbError &) {
                // The error that stopped the refund is the one to show.
            }
        }
        DBErrorResult = HandleDBError(kFjfytfCaption, e.text());
        return;
    }
    // Said only once the refund is committed.
    ShowInfo(QStringLiteral("附加费用退费申请成功！"));
    accept();
}

bool TfrmBQ_Fjfytf::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DBGridEh1 && event->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Tab) {
            // Return, Enter and Tab move to the same column of the next row and stop at the last
            // row. The key is consumed even there, so Tab never leaves the grid.
            const int next = DBGridEh1->currentIndex().row() + 1;
            if (next < DBGridEh1->model()->rowCount())
                DBGridEh1->setCurrentIndex(DBGridEh1->model()->index(next, DBGridEh1->currentIndex().column()));
            return true;
        }
    }
    return TfrmRootModel::eventFilter(watched, event);
}

void RefundExtraFees(double stayId, double batchNo, double orderId, QWidget *parent)
{
    // The globals are set after the constructor and before LoadFees, the first code here that
    // reads them.
    TfrmBQ_Fjfytf dialog(parent);
    RefundStayId = stayId;
    RefundBatchNo = batchNo;
    RefundOrderId = orderId;
    // An empty or failed read returns without showing the dialog.
    if (!dialog.LoadFees())
        return;
    execDialog(dialog);
}

} // namespace ward
