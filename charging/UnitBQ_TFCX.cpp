#include "charging/UnitBQ_TFCX.h"

#include "app/ErrorReporting.h"
#include "components/GridSort.h"
#include "components/TQueryTableModel.h"
#include "components/TWardGrid.h"
#include "components/WidgetHelpers.h"
#include "database/DbError.h"

#include <QLabel>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace ward {

namespace {

const QString kTFCXCaption = QStringLiteral("病区非药费用退费查询");
const QString kTFCXAction = QStringLiteral("BQ_J_TFSQ");
constexpr qint64 kRefundedColour = 2583010; // red 226, green 105, blue 39

// The bills of the ward's patients on which a request without a treatment
// item was charged; the ward is the patient's current one.
const QString kTfcxBillsSql = QStringLiteral(
    "SELECT DISTINCT Z.ZYH000, A.RYCWH0, Z.XM0000, Z.DJH000, Z.HJJE00, Z.ZFJE00, Z.GFJE00, Z.JZJE00, Z.CZRQ00, "
    "Z.CZSJ00, A.MRN000, Z.ZYID00 FROM ZY_BRFY00 Z JOIN ZY_BRXXB0 A ON A.BRID00 = Z.BRID00 AND A.ZYID00 = Z.ZYID00 "
    "JOIN YJ_YW0000 Y ON Y.ZLXMID = 0 AND Y.SFDJH0 = Z.DJH000 "
    "WHERE Z.HJJE00 >= 0 AND A.DQBQ00 = :tf_ward AND %1 ORDER BY Z.ZYH000, Z.DJH000");

// The lines of the bill's requests that a reversing request covers, with
// the reversing request's bill: none yet ("0") while the refund is only
// applied for.
const QString kLinesSql = QStringLiteral(
    "SELECT DISTINCT CASE WHEN COALESCE(W.SFDJH0, 0) = 0 THEN '申请退费' ELSE '已退费' END AS ZT0000, S.XMMC00, "
    "J.JJJE00, J.GFJE00, J.ZFJE00, J.JZJE00, Y.KDYSXM, Y.KDRQ00, Y.KDSJ00, W.SFDJH0, J.ID0000, J.YJDJH0, J.SFXMID, "
    "J.MXID00, CASE WHEN COALESCE(W.SFDJH0, 0) = 0 THEN NULL ELSE %1 END AS YSBZ00 "
    "FROM YJ_YWJJ00 J JOIN YJ_YW0000 Y ON Y.YJDJH0 = J.YJDJH0 JOIN YJ_YW0000 W ON W.CXDJH0 = Y.YJDJH0 "
    "LEFT JOIN BM_YYSFXM S ON S.SFXMID = J.SFXMID "
    "WHERE Y.SFDJH0 = :djh000 AND Y.ZLXMID = 0 ORDER BY J.MXID00");

const QStringList kTfcxLineTitles = {QStringLiteral("状态"),     QStringLiteral("退费项目名称"), QStringLiteral("单价"),
                                 QStringLiteral("其它支付"), QStringLiteral("现金支付"),     QStringLiteral("记帐金额"),
                                 QStringLiteral("申请人"),   QStringLiteral("申请日期"),     QStringLiteral("申请时间")};

} // namespace

TfrmBQ_TFCX::TfrmBQ_TFCX(QWidget *parent) : TRefundBillForm(kTFCXCaption, kTFCXAction, parent)
{
    setObjectName(QStringLiteral("frmBQ_TFCX"));
    setWindowTitle(kTFCXCaption);
    auto *root = new QVBoxLayout(this);
    QToolBar *bar = newToolBar(root);
    TlBtnSearch = addToolBarButton(bar, "TlBtnSearch", QStringLiteral("查询(&Q)"));
    addExitAndHelp(bar, QStringLiteral("病人退费查询"));
    addSearchGroup(root);
    DBGridEhFy = newList("DBGridEhFy", m_bills.get());
    root->addWidget(DBGridEhFy, 1);
    root->addWidget(newFooter());
    DBGridEhYwmx = newList("DBGridEhYwmx", m_lines.get());
    root->addWidget(DBGridEhYwmx, 1);
    openSelects();

    guarded(TlBtnSearch, [this] { Query(); });
    connect(DBGridEhFy, &TWardGrid::currentSourceRowChanged, this, [this] {
        if (m_following)
            loadLines();
    });
}

TfrmBQ_TFCX::~TfrmBQ_TFCX() = default;

void TfrmBQ_TFCX::FormClose()
{
    m_following = false;
    TRefundBillForm::FormClose();
}

void TfrmBQ_TFCX::Query()
{
    // The bills are listed without following them row by row; the lines
    // come once, for the bill current at the end.
    m_following = false;
    const bool listed = ListBills(kTfcxBillsSql);
    m_following = true;
    if (!listed)
        return;
    updateFooter();
    loadLines();
}

void TfrmBQ_TFCX::loadLines()
{
    const int r = DBGridEhFy->currentSourceRow();
    const QVariant bill = r >= 0 && r < m_bills->rowCount() ? m_bills->value(r, QStringLiteral("DJH000")) : QVariant();
    if (!m_billSelect->isOpen() || bill.isNull() || bill.toString().trimmed().isEmpty()) {
        m_lines->clear();
        m_lineSelect->close();
        return;
    }
    try {
        m_lineSelect->setQuery(kLinesSql.arg(kRefundedColour), {{QStringLiteral("djh000"), bill}});
        m_lineSelect->open();
    } catch (const db::DbError &e) {
        // Shown, not passed over: an empty list would read as "nothing
        // applied for".
        m_lines->clear();
        ShowErrorDetail(kTFCXCaption, e.text());
        return;
    }
    ShowTitles(m_lines.get(), DBGridEhYwmx, kTfcxLineTitles);
    m_lines->setColorColumn(m_lines->fieldIndex(QStringLiteral("YSBZ00")));
}

void TfrmBQ_TFCX::updateFooter()
{
    const QStringList sums = MoneySums(m_bills.get(), {"HJJE00", "ZFJE00", "GFJE00", "JZJE00"});
    LabelFooter->setText(QStringLiteral("合计  %1张  合计金额：%2  现金支付：%3  其他支付：%4  记帐金额：%5")
                             .arg(m_bills->rowCount())
                             .arg(sums[0], sums[1], sums[2], sums[3]));
}

} // namespace ward
