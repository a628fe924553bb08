/*
 * Lists the ward's fee bills in the upper grid and, for the current bill, its lines with their
 * refund state in the lower grid, with a footer giving the line count and sums. TRefundBillForm
 * supplies the bill and line models, their selects and the list helpers. Query lists the bills and
 * then the lines, and each change of current bill reloads the lines. ApplyOrWithdraw checks the
 * chosen lines' states and asks for confirmation once. It then calls SP_BQ_PTFYTF once per line
 * and reloads the lines at every exit after the calls begin.
 */
#include "charging/UnitBQ_TF.h"

#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/LoginNumbers.h"
#include "app/MessageBoxes.h"
#include "app/TfrmDB.h"
#include "components/GridSort.h"
#include "components/TQueryTableModel.h"
#include "components/TWardGrid.h"
#include "components/WidgetHelpers.h"
#include "database/DbError.h"
#include "database/Query.h"
#include "database/StoredProc.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace ward {

namespace {

const QString kTFCaption = QStringLiteral("病区普通(医嘱外、非药)费用退费申请");
const QString kTFAction = QStringLiteral("BQ_J_TFSQ");

// The ward's ordinary fee bills: positive bills of patients in hospital
// with a line the ward ordered, not the charge of a medical-technology
// request unless they hold a surcharge the ward charges for the patient's
// department.
const QString kBillsSql = QStringLiteral(
    "SELECT Z.ZYH000, A.RYCWH0, Z.XM0000, Z.DJH000, Z.HJJE00, Z.ZFJE00, Z.GFJE00, Z.JZJE00, Z.CZRQ00, Z.CZSJ00, "
    "A.MRN000, Z.ZYID00 FROM ZY_BRFY00 Z JOIN ZY_BRXXB0 A ON A.BRID00 = Z.BRID00 AND A.ZYID00 = Z.ZYID00 "
    "WHERE Z.HJJE00 >= 0 AND A.BRZT00 LIKE '2%' "
    "AND EXISTS (SELECT 1 FROM ZY_FYMX00 M WHERE M.DJH000 = Z.DJH000 AND M.KDBQ00 = :tf_ward AND M.XMBH00 < 9999999990) "
    "AND (NOT EXISTS (SELECT 1 FROM YJ_YW0000 Y WHERE Y.ZYGHID = Z.ZYID00 AND Y.MZZYBZ = '1' AND Y.SFDJH0 = Z.DJH000 "
    "AND Y.ZLXMID > 0) OR EXISTS (SELECT 1 FROM ZY_FYMX00 M2 JOIN XT_ZLSFGX G ON G.SFXMID = M2.XMBH00 "
    "WHERE M2.DJH000 = Z.DJH000 AND G.GDBZ00 = 'N' AND G.FJFYBZ = 'Y' AND G.BQSFBZ = 'Y' AND M2.ZXKS00 = A.DQKS00)) "
    "AND %1 ORDER BY Z.ZYH000, Z.CZRQ00, Z.CZSJ00, Z.DJH000");

// The lines of a bill with their refund state; the bill is bound at both
// places.
QString linesSql()
{
    // %1 is the refund-state expression from RefundStateSql. The bill is bound twice, as :djh_m
    // and :djh_z. The LEFT JOIN keeps lines with no reversing request, whose XMZT00 is then null.
    // Only lines marked '+' or 'Z' are listed.
    return QStringLiteral(
               "SELECT %1 AS SFSQ00, Z.XMMC00, Z.XMGG00, Z.XMDW00, Z.XMDJ00, Z.XMSL00, Z.HJJE00, Z.ZFJE00, Z.GFJE00, "
               "Z.JZJE00, Z.JMJE00, X.XMZT00, Z.MXID00, Z.DJH000, Z.CXBZ00, Z.XMBH00, Z.KDBQ00, Z.ZXKS00 "
               "FROM ZY_FYMX00 Z LEFT JOIN (SELECT J.MXID00, MAX(W.XMZT00) AS XMZT00 FROM YJ_YWJJ00 J "
               "JOIN YJ_YW0000 W ON W.YJDJH0 = J.YJDJH0 JOIN YJ_YW0000 M ON M.YJDJH0 = W.CXDJH0 "
               "WHERE J.CXBZ00 = '-' AND M.SFDJH0 = :djh_m GROUP BY J.MXID00) X ON X.MXID00 = Z.MXID00 "
               "WHERE Z.DJH000 = :djh_z AND Z.CXBZ00 IN ('+', 'Z') ORDER BY Z.MXID00")
        .arg(RefundStateSql());
}

// Title the first eleven columns of linesSql, SFSQ00 through JMJE00. XMZT00 and the key columns
// after it get no title here.
const QStringList kLineTitles = {QStringLiteral("状态"),     QStringLiteral("项目名称"), QStringLiteral("规格"),
                                 QStringLiteral("单位"),     QStringLiteral("单价"),     QStringLiteral("数量"),
                                 QStringLiteral("合计金额"), QStringLiteral("现金支付"), QStringLiteral("其他支付"),
                                 QStringLiteral("记帐金额"), QStringLiteral("减免金额")};

} // namespace

TfrmBQ_TF::TfrmBQ_TF(QWidget *parent) : TRefundBillForm(kTFCaption, kTFAction, parent)
{
    setObjectName(QStringLiteral("frmBQ_TF"));
    setWindowTitle(kTFCaption);
    buildForm();
}

TfrmBQ_TF::~TfrmBQ_TF() = default;

void TfrmBQ_TF::buildForm()
{
    auto *root = new QVBoxLayout(this);
    QToolBar *bar = newToolBar(root);
    TBtnSearch = addToolBarButton(bar, "TBtnSearch", QStringLiteral("查询(&Q)"));
    BtnRefresh = addToolBarButton(bar, "BtnRefresh", QStringLiteral("申请退费(&T)"));
    TBtnCancel = addToolBarButton(bar, "TBtnCancel", QStringLiteral("撤消申请(&C)"));
    addExitAndHelp(bar, QStringLiteral("退费申请"));
    addSearchGroup(root);

    DBGridEhFy = newList("DBGridEhFy", m_bills.get());
    DBGridEhFymx = newList("DBGridEhFymx", m_lines.get());
    // Several lines can be selected at once; chosenLines reads this selection.
    DBGridEhFymx->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DBGridEhFymx->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    root->addWidget(DBGridEhFy, 1);
    root->addWidget(DBGridEhFymx, 1);
    root->addWidget(newFooter());
    openSelects();

    guarded(TBtnSearch, [this] { Query(); });
    guarded(BtnRefresh, [this] { ApplyOrWithdraw(true); });
    guarded(TBtnCancel, [this] { ApplyOrWithdraw(false); });
    // Every change of the current bill reloads the lower grid for that bill.
    connect(DBGridEhFy, &TWardGrid::currentSourceRowChanged, this, [this] { loadLines(); });
}

void TfrmBQ_TF::FormClose()
{
    m_billSelect->close();
    m_lineSelect->close();
    TRefundBillForm::FormClose();
}

void TfrmBQ_TF::Query()
{
    if (ListBills(kBillsSql))
        loadLines();
}

void TfrmBQ_TF::loadLines()
{
    const int r = DBGridEhFy->currentSourceRow();
    // With no open bill list or no current bill, the lines are emptied and the footer shows 0
    // lines.
    if (!m_billSelect->isOpen() || r < 0 || r >= m_bills->rowCount()) {
        m_lines->clear();
        m_lineSelect->close();
        updateFooter();
        return;
    }
    const QVariant bill = m_bills->value(r, QStringLiteral("DJH000"));
    try {
        // If the query fails, the lower list is emptied and the error is shown, so no stale lines
        // from an earlier bill remain.
        m_lineSelect->setQuery(linesSql(), {{QStringLiteral("djh_m"), bill}, {QStringLiteral("djh_z"), bill}});
        m_lineSelect->open();
    } catch (const db::DbError &e) {
        m_lines->clear();
        updateFooter();
        ShowErrorDetail(kTFCaption, e.text());
        return;
    }
    ShowTitles(m_lines.get(), DBGridEhFymx, kLineTitles);
    // The first line is made current, so a single-line command has a row to act on without a
    // click.
    if (m_lines->rowCount() > 0)
        DBGridEhFymx->setCurrentSourceRow(0);
    updateFooter();
}

void TfrmBQ_TF::updateFooter()
{
    // MoneySums returns one text per field in the given order, so sums[0] to sums[4] fill the five
    // amounts in the footer.
    const QStringList sums = MoneySums(m_lines.get(), {"HJJE00", "ZFJE00", "GFJE00", "JZJE00", "JMJE00"});
    LabelFooter->setText(QStringLiteral("合计  %1条  合计金额：%2  现金支付：%3  其他支付：%4  记帐金额：%5  减免金额：%6")
                             .arg(m_lines->rowCount())
                             .arg(sums[0], sums[1], sums[2], sums[3], sums[4]));
}

QList<int> TfrmBQ_TF::chosenLines(bool *several) const
{
    QList<int> viewRows;
    if (DBGridEhFymx->selectionModel())
        for (const QModelIndex &i : DBGridEhFymx->selectionModel()->selectedRows())
            viewRows << i.row();
    std::sort(viewRows.begin(), viewRows.end());
    *several = viewRows.size() >= 2;
    QList<int> rows;
    if (*several) {
        for (int v : std::as_const(viewRows))
            rows << DBGridEhFymx->sourceRow(v);
    } else if (DBGridEhFymx->currentSourceRow() >= 0) {
        rows << DBGridEhFymx->currentSourceRow();
    }
    return rows;
}

void TfrmBQ_TF::ApplyOrWithdraw(bool apply)
{
    // Nothing happens unless both lists are open and the bill has at least one line.
    if (!m_billSelect->isOpen() || !m_lineSelect->isOpen() || m_lines->rowCount() == 0)
        return;
    bool several = false;
    const QList<int> lines = chosenLines(&several);
    if (lines.isEmpty())
        return;
    const auto name = [this](int r) { return m_lines->value(r, QStringLiteral("XMMC00")).toString().trimmed(); };
    const auto state = [this](int r) { return m_lines->value(r, QStringLiteral("SFSQ00")).toString().trimmed(); };
    // "正常" with curved quotes for a single line, plain ones in a run of
    // several, as the two refusals have always read.
    const auto refusal = [&](int r, bool plain) {
        if (apply)
            return plain ? QStringLiteral("收费项目：%1不是处于\"正常\"状态，不能申请退费").arg(name(r))
                         : QStringLiteral("收费项目：%1不是处于“正常”状态，不能申请退费").arg(name(r));
        return QStringLiteral("收费项目：%1不是处于“申请退费”状态，不能撤消申请").arg(name(r));
    };
    const auto allowed = [&](int r) { return apply ? MayApplyForRefund(state(r)) : MayWithdrawRefund(state(r)); };
    const QString done = apply ? QStringLiteral("申请退费成功") : QStringLiteral("撤消申请成功");
    // A single line is checked before the question and is named in it. A run is asked about once
    // without names, and each of its lines is checked inside the loop.
    if (!several) {
        const int r = lines.first();
        if (!allowed(r)) {
            ShowInfo(refusal(r, false));
            return;
        }
        if (!AskYesNo(apply ? QStringLiteral("是否申请退费（收费项目=%1）?").arg(name(r))
                            : QStringLiteral("是否撤消申请（收费项目=%1）?").arg(name(r)),
                      QStringLiteral("询问")))
            return;
    } else if (!AskYesNo(apply ? QStringLiteral("是否申请退费?") : QStringLiteral("是否撤消申请?"), QStringLiteral("询问"))) {
        return;
    }
    // All lines belong to the current bill, whose number goes into each call.
    const QVariant bill = m_bills->value(DBGridEhFy->currentSourceRow(), QStringLiteral("DJH000"));
    int handled = 0;
    const QString soFar = apply ? QStringLiteral("\n此前已有%1条收费项目申请退费。")
                                : QStringLiteral("\n此前已有%1条收费项目撤消申请。");
    // The first line that is not allowed, or the first call that fails, stops the run and reloads
    // the lines. The message tells how many were handled before it: for example, three handled
    // then a refusal appends 此前已有3条.
    for (const int r : lines) {
        if (!allowed(r)) {
            ShowInfo(refusal(r, apply) + (handled > 0 ? soFar.arg(handled) : QString()));
            loadLines();
            return;
        }
        try {
            db::StoredProc p(frmDB()->DBHis(), QStringLiteral("SP_BQ_PTFYTF"));
            // POPTYPE 1 applies for the refund; 0 withdraws the application.
            p.setParam(QStringLiteral("PDJH000"), bill)
                .setParam(QStringLiteral("PKDYS00"), CurrentUserNumber())
                .setParam(QStringLiteral("PKDYSXM"), CurrentUserName)
                .setParam(QStringLiteral("PKDKSBH"), CurrentWardNumber())
                .setParam(QStringLiteral("PMXID00"), m_lines->value(r, QStringLiteral("MXID00")))
                .setParam(QStringLiteral("POPTYPE"), apply ? 1 : 0);
            p.execProc();
        } catch (const db::DbError &e) {
            ShowErrorDetail(kTFCaption, e.text() + (handled > 0 ? soFar.arg(handled) : QString()));
            loadLines();
            return;
        }
        ++handled;
    }
    ShowInfo(done);
    // The lines are reloaded after success too, so their new states show.
    loadLines();
}

} // namespace ward
