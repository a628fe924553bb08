/*
 * Base of the refund screens. A screen builds its tool bar, search group, lists and footer with
 * these helpers, sets DBGridEhFy, then calls openSelects, whose bound selects load m_bills and
 * m_lines. ListBills runs a search and keeps lines and footer in step when it fails or finds
 * nothing; guarded asks the command guard on each click.
 */
#include "charging/RefundBillForm.h"

#include "app/CommandGuard.h"
#include "app/DialogHook.h"
#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/HelpViewer.h"
#include "app/LoginNumbers.h"
#include "app/TfrmDB.h"
#include "components/GridSort.h"
#include "components/TExpandComboBox.h"
#include "components/TQueryTableModel.h"
#include "components/TWardGrid.h"
#include "components/WidgetHelpers.h"
#include "database/DbError.h"
#include "database/Query.h"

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

// Titles of the bill select's first eleven columns in their select order; ShowTitles hides any
// column after them.
const QStringList kBillTitles = {QStringLiteral("住院号"),   QStringLiteral("床号"),     QStringLiteral("姓名"),
                                 QStringLiteral("收费单据号"), QStringLiteral("合计金额"), QStringLiteral("现金支付"),
                                 QStringLiteral("其他支付"), QStringLiteral("记帐金额"), QStringLiteral("操作日期"),
                                 QStringLiteral("操作时间"), QStringLiteral("病案号")};

// Whole cents as text: -150 gives "-1.50", 5 gives "0.05"; the sign stands apart so the remainder
// is never negative.
QString money(qint64 c)
{
    return QStringLiteral("%1%2.%3")
        .arg(c < 0 ? QStringLiteral("-") : QString())
        .arg(qAbs(c) / 100)
        .arg(qAbs(c) % 100, 2, 10, QLatin1Char('0'));
}

} // namespace

// The models live as long as the form; the selects that fill them are made only in openSelects.
TRefundBillForm::TRefundBillForm(const QString &caption, const QString &action, QWidget *parent)
    : TfrmChildModel(parent),
      m_caption(caption),
      m_action(action),
      m_bills(std::make_unique<TQueryTableModel>()),
      m_lines(std::make_unique<TQueryTableModel>())
{
}

TRefundBillForm::~TRefundBillForm() = default;

QToolBar *TRefundBillForm::newToolBar(QVBoxLayout *root)
{
    auto *bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    root->addWidget(bar);
    return bar;
}

void TRefundBillForm::addExitAndHelp(QToolBar *bar, const QString &helpTopic)
{
    TBtnExit = addToolBarButton(bar, "TBtnExit", QStringLiteral("退出(&X)"));
    BtnHelp = addToolBarButton(bar, "BtnHelp", QStringLiteral("帮助(&H)"));
    connect(TBtnExit, &QToolButton::clicked, this, [this] { close(); });
    connect(BtnHelp, &QToolButton::clicked, this, [helpTopic] { ShowHelpTopic(helpTopic); });
}

void TRefundBillForm::addSearchGroup(QVBoxLayout *root)
{
    auto *group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    auto *grid = new QGridLayout(group);
    Search.build(group, grid);
    root->addWidget(group);
}

TWardGrid *TRefundBillForm::newList(const char *objectName, TQueryTableModel *model)
{
    auto *grid = new TWardGrid(this);
    grid->setObjectName(QString::fromLatin1(objectName));
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSourceModel(model);
    return grid;
}

QLabel *TRefundBillForm::newFooter()
{
    LabelFooter = new QLabel(this);
    LabelFooter->setObjectName(QStringLiteral("LabelFooter"));
    return LabelFooter;
}

void TRefundBillForm::openSelects()
{
    // Needs the bill grid and the search widgets made first: DBGridEhFy is used for sorting on the
    // server and every field of Search.order gets this form as event filter.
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
    for (QWidget *w : Search.order())
        w->installEventFilter(this);
}

void TRefundBillForm::guarded(QToolButton *b, std::function<void()> run)
{
    // The action is copied into the handler and CommandAllowed is asked on every click, so a
    // refused click runs nothing.
    connect(b, &QToolButton::clicked, this, [action = m_action, run = std::move(run)] {
        if (CommandAllowed(action))
            run();
    });
}

void TRefundBillForm::FormShow()
{
    TfrmChildModel::FormShow();
    try {
        // fill sets both dates before reading the departments, so after a failing read the dates
        // show today and the admission number is left as it was.
        Search.fill(serverNowFromOffset().date());
    } catch (const db::DbError &e) {
        ShowErrorDetail(m_caption, e.text());
    }
}

bool TRefundBillForm::ListBills(const QString &billsSql)
{
    const RefundCondition f = RefundSearchCondition(Search.criteria());
    QVariantMap binds = f.binds;
    binds.insert(QStringLiteral("tf_ward"), CurrentWardNumber());
    try {
        m_billSelect->setQuery(billsSql.arg(f.text()), binds);
        m_billSelect->open();
    } catch (const db::DbError &e) {
        // On failure the bills and lines are emptied and the line select closed, so the line list
        // cannot show lines of bills no longer listed.
        m_bills->clear();
        m_lines->clear();
        m_lineSelect->close();
        updateFooter();
        ShowErrorDetail(m_caption, e.text());
        return false;
    }
    ShowTitles(m_bills.get(), DBGridEhFy, kBillTitles);
    if (m_bills->rowCount() == 0) {
        m_lines->clear();
        m_lineSelect->close();
        updateFooter();
        messageBox(DialogRequest::Information, QStringLiteral("系统提示"), QStringLiteral("系统查找不到满足条件的记录!"),
                   QMessageBox::Ok, QMessageBox::Ok);
        Search.edZYH->setFocus();
        return false;
    }
    // When the grid already has a current row it is kept; only with none is the first bill made
    // current.
    if (DBGridEhFy->currentSourceRow() < 0)
        DBGridEhFy->setCurrentSourceRow(0);
    return true;
}

void TRefundBillForm::ShowTitles(TQueryTableModel *model, TWardGrid *grid, const QStringList &titles)
{
    for (int i = 0; i < model->fieldCount(); ++i) {
        if (i < titles.size())
            model->setColumnTitle(i, titles.at(i));
        // Columns covered by a title are shown again, so a column hidden earlier reappears once a
        // title covers it.
        grid->setColumnHidden(i, i >= titles.size());
    }
}

QStringList TRefundBillForm::MoneySums(const TQueryTableModel *model, const QList<const char *> &fields)
{
    QStringList sums;
    for (const char *field : fields) {
        qint64 cents = 0;
        for (int r = 0; r < model->rowCount(); ++r)
            cents += qRound64(model->value(r, QLatin1String(field)).toDouble() * 100);
        sums << money(cents);
    }
    return sums;
}

bool TRefundBillForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(event);
        const QList<QWidget *> order = Search.order();
        const int i = int(order.indexOf(static_cast<QWidget *>(watched)));
        if (i >= 0 && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            // The index wraps, so Enter in the last field (ECmbKs) goes back to edZYH; the key is
            // consumed either way.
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
