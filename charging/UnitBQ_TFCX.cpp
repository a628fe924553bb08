#include "charging/UnitBQ_TFCX.h"

#include "app/CommandGuard.h"
#include "app/DialogHook.h"
#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/HelpViewer.h"
#include "app/TfrmDB.h"
#include "components/GridSort.h"
#include "components/TExpandComboBox.h"
#include "components/TQueryTableModel.h"
#include "components/TWardGrid.h"
#include "components/WidgetHelpers.h"
#include "database/DbError.h"
#include "database/Query.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace ward {

namespace {

const QString kCaption = QStringLiteral("病区非药费用退费查询");
const QString kAction = QStringLiteral("BQ_J_TFSQ");
constexpr qint64 kRefundedColour = 2583010; // red 226, green 105, blue 39

// The bills of the ward's patients on which a request without a treatment
// item was charged; the ward is the patient's current one.
const QString kBillsSql = QStringLiteral(
    "SELECT DISTINCT Z.ZYH000, A.RYCWH0, Z.XM0000, Z.DJH000, Z.HJJE00, Z.ZFJE00, Z.GFJE00, Z.JZJE00, Z.CZRQ00, "
    "Z.CZSJ00, A.MRN000, Z.ZYID00 FROM ZY_BRFY00 Z JOIN ZY_BRXXB0 A ON A.BRID00 = Z.BRID00 AND A.ZYID00 = Z.ZYID00 "
    "JOIN YJ_YW0000 Y ON Y.ZLXMID = 0 AND Y.SFDJH0 = Z.DJH000 "
    "WHERE Z.HJJE00 >= 0 AND A.DQBQ00 = :tf_ward AND %1 ORDER BY Z.ZYH000, Z.DJH000");

const QStringList kBillTitles = {QStringLiteral("住院号"),   QStringLiteral("床号"),     QStringLiteral("姓名"),
                                 QStringLiteral("收费单据号"), QStringLiteral("合计金额"), QStringLiteral("现金支付"),
                                 QStringLiteral("其他支付"), QStringLiteral("记帐金额"), QStringLiteral("操作日期"),
                                 QStringLiteral("操作时间"), QStringLiteral("病案号")};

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

const QStringList kLineTitles = {QStringLiteral("状态"),     QStringLiteral("退费项目名称"), QStringLiteral("单价"),
                                 QStringLiteral("其它支付"), QStringLiteral("现金支付"),     QStringLiteral("记帐金额"),
                                 QStringLiteral("申请人"),   QStringLiteral("申请日期"),     QStringLiteral("申请时间")};

qint64 cents(const QVariant &v) { return qRound64(v.toDouble() * 100); }

QString money(qint64 c)
{
    return QStringLiteral("%1%2.%3")
        .arg(c < 0 ? QStringLiteral("-") : QString())
        .arg(qAbs(c) / 100)
        .arg(qAbs(c) % 100, 2, 10, QLatin1Char('0'));
}

} // namespace

TfrmBQ_TFCX::TfrmBQ_TFCX(QWidget *parent)
    : TfrmChildModel(parent), m_bills(std::make_unique<TQueryTableModel>()), m_lines(std::make_unique<TQueryTableModel>())
{
    setObjectName(QStringLiteral("frmBQ_TFCX"));
    setWindowTitle(kCaption);
    auto *root = new QVBoxLayout(this);
    auto *bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    TlBtnSearch = addToolBarButton(bar, "TlBtnSearch", QStringLiteral("查询(&Q)"));
    TBtnExit = addToolBarButton(bar, "TBtnExit", QStringLiteral("退出(&X)"));
    BtnHelp = addToolBarButton(bar, "BtnHelp", QStringLiteral("帮助(&H)"));
    root->addWidget(bar);
    auto *group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    auto *grid = new QGridLayout(group);
    Search.build(group, grid);
    root->addWidget(group);
    DBGridEhFy = new TWardGrid(this);
    DBGridEhFy->setObjectName(QStringLiteral("DBGridEhFy"));
    DBGridEhFy->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEhFy->setSourceModel(m_bills.get());
    LabelFooter = new QLabel(this);
    LabelFooter->setObjectName(QStringLiteral("LabelFooter"));
    DBGridEhYwmx = new TWardGrid(this);
    DBGridEhYwmx->setObjectName(QStringLiteral("DBGridEhYwmx"));
    DBGridEhYwmx->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEhYwmx->setSourceModel(m_lines.get());
    root->addWidget(DBGridEhFy, 1);
    root->addWidget(LabelFooter);
    root->addWidget(DBGridEhYwmx, 1);

    db::Connection &c = frmDB()->DBHis();
    m_billSelect = std::make_unique<BoundSelect>(c, [this](db::Query &q) {
        m_bills->load(q);
        return m_bills->rowCount();
    });
    m_lineSelect = std::make_unique<BoundSelect>(c, [this](db::Query &q) {
        m_lines->load(q);
        return m_lines->rowCount();
    });
    DBGridEhFy->sortOnServer(m_billSelect.get());
    connect(TlBtnSearch, &QToolButton::clicked, this, [this] {
        if (CommandAllowed(kAction))
            Query();
    });
    connect(TBtnExit, &QToolButton::clicked, this, [this] { close(); });
    connect(BtnHelp, &QToolButton::clicked, this, [] { ShowHelpTopic(QStringLiteral("病人退费查询")); });
    connect(DBGridEhFy, &TWardGrid::currentSourceRowChanged, this, [this] {
        if (m_following)
            loadLines();
    });
    for (QWidget *w : Search.order())
        w->installEventFilter(this);
}

TfrmBQ_TFCX::~TfrmBQ_TFCX() = default;

void TfrmBQ_TFCX::FormShow()
{
    TfrmChildModel::FormShow();
    try {
        Search.fill(serverNowFromOffset().date());
    } catch (const db::DbError &e) {
        ShowErrorDetail(kCaption, e.text());
    }
}

void TfrmBQ_TFCX::FormClose()
{
    m_following = false;
    TfrmChildModel::FormClose();
}

void TfrmBQ_TFCX::Query()
{
    m_following = false;
    const RefundCondition f = RefundSearchCondition(Search.criteria());
    QVariantMap binds = f.binds;
    binds.insert(QStringLiteral("tf_ward"), CurrentWardId.toLongLong());
    try {
        m_billSelect->setQuery(kBillsSql.arg(f.text()), binds);
        m_billSelect->open();
    } catch (const db::DbError &e) {
        m_following = true;
        m_bills->clear();
        m_lines->clear();
        m_lineSelect->close();
        updateFooter();
        ShowErrorDetail(kCaption, e.text());
        return;
    }
    for (int i = 0; i < m_bills->fieldCount(); ++i) {
        if (i < kBillTitles.size())
            m_bills->setColumnTitle(i, kBillTitles.at(i));
        DBGridEhFy->setColumnHidden(i, i >= kBillTitles.size());
    }
    updateFooter();
    if (m_bills->rowCount() == 0) {
        m_lines->clear();
        m_lineSelect->close();
        m_following = true;
        messageBox(DialogRequest::Information, QStringLiteral("系统提示"), QStringLiteral("系统查找不到满足条件的记录!"),
                   QMessageBox::Ok, QMessageBox::Ok);
        Search.edZYH->setFocus();
        return;
    }
    if (DBGridEhFy->currentSourceRow() < 0)
        DBGridEhFy->setCurrentSourceRow(0);
    m_following = true;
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
        ShowErrorDetail(kCaption, e.text());
        return;
    }
    for (int i = 0; i < m_lines->fieldCount(); ++i) {
        if (i < kLineTitles.size())
            m_lines->setColumnTitle(i, kLineTitles.at(i));
        DBGridEhYwmx->setColumnHidden(i, i >= kLineTitles.size());
    }
    m_lines->setColorColumn(m_lines->fieldIndex(QStringLiteral("YSBZ00")));
}

void TfrmBQ_TFCX::updateFooter()
{
    qint64 sums[4] = {};
    const char *const fields[4] = {"HJJE00", "ZFJE00", "GFJE00", "JZJE00"};
    for (int r = 0; r < m_bills->rowCount(); ++r)
        for (int i = 0; i < 4; ++i)
            sums[i] += cents(m_bills->value(r, QLatin1String(fields[i])));
    LabelFooter->setText(QStringLiteral("合计  %1张  合计金额：%2  现金支付：%3  其他支付：%4  记帐金额：%5")
                             .arg(m_bills->rowCount())
                             .arg(money(sums[0]), money(sums[1]), money(sums[2]), money(sums[3])));
}

bool TfrmBQ_TFCX::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(event);
        const QList<QWidget *> order = Search.order();
        const int i = int(order.indexOf(static_cast<QWidget *>(watched)));
        if (i >= 0 && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            order.at((i + 1) % order.size())->setFocus();
            return true;
        }
        if (watched == Search.ECmbKs && k->key() == Qt::Key_Space && k->modifiers() == Qt::NoModifier) {
            Search.ECmbKs->showPopup();
            return true;
        }
    }
    return TfrmChildModel::eventFilter(watched, event);
}

} // namespace ward
