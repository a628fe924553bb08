/*
 * Runs the posting screen for due charge items of one item class in the current ward. The left
 * grid lists patients with due items through WardPatientChooser. Choosing a patient fills the
 * header and, through BoundSelect, loads that stay's items into the query model on the right. The
 * cut-off date and the long/occasional filter feed both lists. Posting runs one of three stored
 * procedures (by ward, by patient or by marked items) and then rebuilds both lists.
 * ChargePostingKind selects the agency variant (account box, its own item SQL), the regular one
 * (itemKind "0"), and whether items can be marked.
 */
#include "charging/ChargePosting.h"

#include "app/HelpViewer.h"
#include "app/CommandGuard.h"
#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/LoginNumbers.h"
#include "app/MenuRights.h"
#include "app/MessageBoxes.h"
#include "app/TfrmDB.h"
#include "components/DateEdits.h"
#include "components/GridSort.h"
#include "components/TExpandComboBox.h"
#include "components/TFormKey.h"
#include "components/TGridNavigator.h"
#include "components/TQueryTableModel.h"
#include "components/TWardGrid.h"
#include "components/WidgetHelpers.h"
#include "database/Query.h"
#include "database/StoredProc.h"
#include "database/procedures/ChargeRules.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace ward {

// Both variants give the columns the titles map. The agency variant reads BQ_JZXM00 with a left
// join to in-force, non-outpatient categories, so an item in any other category shows a null
// account name. The other variant reads VW_BQ_BRJZXM and also requires QSRQ00 on or before the
// cut-off.
QString DueItemsSql(const ChargePostingKind &kind)
{
    // The columns in the order the item grid shows them.
    const QString term = QStringLiteral(" AND J.CLBZ00 LIKE COALESCE(:CLBZ00, '') || '%'");
    if (kind.agency)
        return QStringLiteral("SELECT Z.JFLBMC, J.ID0000, J.CLBZ00, J.XMMC00, J.CS0000, J.DW0000, J.QSRQ00, J.GZRQ00, "
                              "J.SFJE00, J.ZFJE00, J.JZJE00, J.GFJE00, J.BZ0000, J.LRRXM0, J.JFLBID "
                              "FROM BQ_JZXM00 J LEFT JOIN (SELECT JFLBID, JFLBMC FROM BM_BRJFLB WHERE SFYX00 = 'Y' "
                              "AND SFMZ00 = 'N') Z ON Z.JFLBID = J.JFLBID "
                              "WHERE J.ZYID00 = :ZYID00 AND J.XMLB00 = :XMLB00 AND ")
            + db::ChargeItemDueCondition(QStringLiteral("J.")) + term + QStringLiteral(" ORDER BY J.CLBZ00, J.QSRQ00");
    // The parts for an insured patient come from the item's self-pay share.
    const QString own = QStringLiteral("CASE WHEN J.YBLB00 = 0 THEN J.ZFJE00 ELSE J.SFJE00 * J.ZFBL00 * J.CS0000 END "
                                       "AS ZFJE00");
    // Insured rows split SFJE00 × CS0000 by ZFBL00. For example, an amount of 10, a quantity of 3
    // and a ratio of 0.2 give 6 self-paid and 24 paid by others.
    const QString others = QStringLiteral("CASE WHEN J.YBLB00 = 0 THEN J.GFJE00 ELSE J.SFJE00 * (1 - J.ZFBL00) * "
                                          "J.CS0000 END AS GFJE00");
    // The regular screen shows 其他支付 before 记账金额, the bed screen after.
    const bool regular = kind.itemKind == QLatin1String("0");
    return QStringLiteral("SELECT J.ID0000, J.CLBZ00, J.XMMC00, J.CS0000, J.DW0000, J.QSRQ00, J.GZRQ00, J.SFJE00, ")
        + own + QStringLiteral(", ")
        + (regular ? others + QStringLiteral(", J.JZJE00, ") : QStringLiteral("J.JZJE00, ") + others + QStringLiteral(", "))
        + QStringLiteral("J.BZ0000, J.LRRXM0, J.CH0000 FROM VW_BQ_BRJZXM J WHERE J.ZYID00 = :ZYID00 "
                         "AND J.XMLB00 = :XMLB00 AND J.QSRQ00 <= :GZRQ00 AND ")
        + db::ChargeItemDueCondition(QStringLiteral("J.")) + term + QStringLiteral(" ORDER BY J.CLBZ00, J.QSRQ00");
}

// Lists, by bed, the ward's patients whose BRZT00 starts with 2 and who have at least one due item
// of the class. The columns are bed, admission number, name and stay; RefreshLists hides the
// second and fourth.
QString DuePatientsSql(const QString &itemKind)
{
    Q_UNUSED(itemKind);
    return QStringLiteral("SELECT B.RYCWH0, B.ZYH000, B.XM0000, B.ZYID00 FROM ZY_BRXXB0 B "
                          "WHERE B.DQBQ00 = :bqh000 AND SUBSTR(B.BRZT00, 1, 1) = '2' AND EXISTS (SELECT 1 "
                          "FROM BQ_JZXM00 J WHERE J.XMLB00 = :XMLB00 AND B.ZYID00 = J.ZYID00 AND ")
        + db::ChargeItemDueCondition(QStringLiteral("J.")) + QStringLiteral(") ORDER BY B.RYCWH0");
}

namespace {


} // namespace

// The item model is created in the initializer because buildForm, run from the body, already binds
// it to the grid and the select.
ChargePostingScreen::ChargePostingScreen(const ChargePostingKind &kind, QWidget *parent)
    : TfrmOperateModel(parent), m_kind(kind), m_itemModel(std::make_unique<TQueryTableModel>())
{
    setWindowTitle(kind.caption);
    buildForm();
}

ChargePostingScreen::~ChargePostingScreen() = default;

void ChargePostingScreen::buildForm()
{
    db::Connection &conn = frmDB()->DBHis();
    auto *root = new QVBoxLayout(this);
    auto *bar = new QToolBar(this);
    TBtnCharge = addToolBarButton(bar, "TBtnCharge", QStringLiteral("过 账(&C)"));
    TBtnRefresh = addToolBarButton(bar, "TBtnRefresh", QStringLiteral("刷 新(&R)"));
    TBtnExit = addToolBarButton(bar, "TBtnExit", QStringLiteral("退 出(&X)"));
    TBtnHelp = addToolBarButton(bar, "TBtnHelp", QStringLiteral("帮助(&H)"));
    DBN1 = new TGridNavigator(bar);
    DBN1->setObjectName(QStringLiteral("DBN1"));
    bar->addWidget(DBN1);
    root->addWidget(bar);

    auto *choice = new QWidget(this);
    auto *c = new QHBoxLayout(choice);
    auto *target = new QGroupBox(QStringLiteral("过账对象"), choice);
    auto *t = new QHBoxLayout(target);
    RBtnBq = addRadioButton(target, t, "RBtnBq", QStringLiteral("按 病 区"));
    RBtnBr = addRadioButton(target, t, "RBtnBr", QStringLiteral("按 病 人"));
    RBtnXz = addRadioButton(target, t, "RBtnXz", QStringLiteral("按选中项目"));
    // Marking items is offered only when the kind allows it, and "by patient" is the default
    // target.
    RBtnXz->setVisible(m_kind.chosenItems);
    RBtnBr->setChecked(true);
    c->addWidget(target);
    c->addWidget(new QLabel(QStringLiteral("截至日期"), choice));
    DTPckJzrq = namedDateEdit(choice, "DTPckJzrq");
    c->addWidget(DTPckJzrq);
    c->addWidget(new QLabel(QStringLiteral("床号"), choice));
    Edtch = new QLineEdit(choice);
    Edtch->setObjectName(QStringLiteral("Edtch"));
    c->addWidget(Edtch);
    c->addWidget(new QLabel(QStringLiteral("长零类别"), choice));
    ECmbClbz = new TExpandComboBox(choice);
    ECmbClbz->setObjectName(QStringLiteral("ECmbClbz"));
    // The blank entry's empty value makes the term filter match every item.
    ECmbClbz->setItemsAndValues({QString(), QStringLiteral("长期"), QStringLiteral("零星")},
                                {QString(), QStringLiteral("0"), QStringLiteral("1")});
    c->addWidget(ECmbClbz);
    c->addStretch(1);
    root->addWidget(choice);

    auto *header = new QWidget(this);
    auto *h = new QHBoxLayout(header);
    EdtZyh = addHeaderEdit(header, h, "EdtZyh", QStringLiteral("住院号"));
    EdtXm = addHeaderEdit(header, h, "EdtXm", QStringLiteral("姓名"));
    EdtXb = addHeaderEdit(header, h, "EdtXb", QStringLiteral("性别"));
    EdtFb = addHeaderEdit(header, h, "EdtFb", QStringLiteral("费别"));
    EdtKyje = addHeaderEdit(header, h, "EdtKyje", QStringLiteral("可用金额"));
    ECmbKyje = new TExpandComboBox(header);
    ECmbKyje->setObjectName(QStringLiteral("ECmbKyje"));
    h->addWidget(ECmbKyje);
    // The agency screen shows its accounts in a combo in place of the single amount.
    EdtKyje->setVisible(!m_kind.agency);
    ECmbKyje->setVisible(m_kind.agency);
    if (m_kind.itemKind == QLatin1String("0")) {
        // The regular screen lets the admission number be typed; Enter in it
        // looks up the bed typed in the bed box.
        EdtZyh->setReadOnly(false);
        EdtZyh->setFocusPolicy(Qt::StrongFocus);
        EdtZyh->setStyleSheet(QString());
        connect(EdtZyh, &QLineEdit::returnPressed, this, [this] { EdtchEnter(); });
    }
    h->addStretch(1);
    root->addWidget(header);

    auto *lists = new QHBoxLayout();
    auto *left = new QVBoxLayout();
    DBGridEhZybr = new TWardGrid(this);
    DBGridEhZybr->setObjectName(QStringLiteral("DBGridEhZybr"));
    // The patient grid is capped at about 28 digits wide, leaving the rest of the row to the
    // items.
    DBGridEhZybr->setMaximumWidth(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 28);
    LblZybrFooter = new QLabel(this);
    LblZybrFooter->setObjectName(QStringLiteral("LblZybrFooter"));
    left->addWidget(DBGridEhZybr);
    left->addWidget(LblZybrFooter);
    lists->addLayout(left);
    auto *right = new QVBoxLayout();
    DBGridEhJzxm = new TWardGrid(this);
    DBGridEhJzxm->setObjectName(QStringLiteral("DBGridEhJzxm"));
    DBGridEhJzxm->setSelectionMode(QAbstractItemView::ExtendedSelection);
    LblJzxmFooter = new QLabel(this);
    LblJzxmFooter->setObjectName(QStringLiteral("LblJzxmFooter"));
    right->addWidget(DBGridEhJzxm);
    right->addWidget(LblJzxmFooter);
    lists->addLayout(right, 1);
    root->addLayout(lists, 1);

    // The chooser holds the patient query, the bed search and the header edits it fills.
    m_patients = new WardPatientChooser(this, m_kind.caption, conn, DBGridEhZybr, Edtch,
                                        {EdtZyh, EdtXm, EdtXb, EdtFb, EdtKyje});
    m_patients->model()->setColumnTitle(QStringLiteral("RYCWH0"), QStringLiteral("床 号"));
    m_patients->model()->setColumnTitle(QStringLiteral("XM0000"), QStringLiteral("姓名"));
    connect(m_patients, &WardPatientChooser::rowChosen, this, [this] {
        LoadHeader();
        LoadItems();
    });
    // A typed bed makes the shown accounts stale, so the account box is emptied.
    connect(m_patients, &WardPatientChooser::bedEdited, this, [this] { ECmbKyje->clear(); });

    // The select loads each result into the item model and reports its row count.
    m_itemSelect = std::make_unique<BoundSelect>(conn, [this](db::Query &q) {
        m_itemModel->load(q);
        return m_itemModel->rowCount();
    });
    const QList<std::pair<const char *, const char *>> titles{
        {"JFLBMC", "帐户类别"}, {"CLBZ00", "长零"},     {"XMMC00", "收费项目名称"}, {"CS0000", "数量"},
        {"DW0000", "单位"},     {"QSRQ00", "开始日期"}, {"GZRQ00", "过账日期"},     {"SFJE00", "金额"},
        {"ZFJE00", "现金支付"}, {"GFJE00", "其他支付"}, {"JZJE00", "记账金额"},     {"BZ0000", "备注"},
        {"LRRXM0", "录入人"}};
    for (const auto &tt : titles)
        m_itemModel->setColumnTitle(QString::fromLatin1(tt.first), QString::fromUtf8(tt.second));
    // CLBZ00 codes 0 and 1 are shown as their words.
    m_itemModel->setKeyTexts(QStringLiteral("CLBZ00"), {QStringLiteral("0"), QStringLiteral("1")},
                             {QStringLiteral("长期"), QStringLiteral("零星")});
    DBGridEhJzxm->setSourceModel(m_itemModel.get());
    DBGridEhJzxm->sortOnServer(m_itemSelect.get());

    // Every command asks the guard for the screen's right first.
    connect(TBtnCharge, &QToolButton::clicked, this, [this] {
        if (CommandAllowed(m_kind.action))
            TBtnChargeClick();
    });
    connect(TBtnRefresh, &QToolButton::clicked, this, [this] {
        if (CommandAllowed(m_kind.action))
            RefreshLists();
    });
    connect(TBtnExit, &QToolButton::clicked, this, [this] { close(); });
    connect(TBtnHelp, &QToolButton::clicked, this, [this] { ShowScreenHelp(this); });
    connect(DTPckJzrq, &QDateEdit::dateChanged, this, [this] {
        // m_refreshing is set only while FormShow sets the date, so that setting does not refresh
        // ahead of FormShow's own RefreshLists call.
        if (!m_refreshing)
            RefreshLists();
    });
    connect(ECmbClbz, &QComboBox::currentIndexChanged, this, [this] {
        // Only a change made while the combo has the focus reloads the items; setting it from code
        // leaves the list alone.
        if (ECmbClbz->hasFocus())
            LoadItems();
    });
    connect(Edtch, &QLineEdit::returnPressed, this, [this] { EdtchEnter(); });
    // Lets eventFilter see when the patient grid gains the focus.
    DBGridEhZybr->installEventFilter(this);
    // Enter anywhere moves the focus on to the next control; the control
    // (the bed box's look-up) still gets the key.
    FormKey = new TFormKey(this);
    FormKey->setOptions(moEnter);
    FormKey->setActive(true);
    // The navigator moves in the patient list while the bed box or the
    // patient grid has the focus, in the item list otherwise.
    DBN1->setTarget([this]() -> TWardGrid * {
        QWidget *f = focusWidget();
        return f == Edtch || f == DBGridEhZybr ? DBGridEhZybr : DBGridEhJzxm;
    });
    // Only a move in the patient grid changes the patient, so only that move reloads the header
    // and items.
    connect(DBN1, &TGridNavigator::moved, this, [this](TWardGrid *grid) {
        if (grid == DBGridEhZybr) {
            LoadHeader();
            LoadItems();
        }
    });
}

// Returns eight digits, year first, the form the SQL compares against.
QString ChargePostingScreen::CutoffYmd() const { return DTPckJzrq->date().toString(QStringLiteral("yyyyMMdd")); }

// Empty for the blank entry, otherwise "0" or "1".
QString ChargePostingScreen::termValue() const { return ECmbClbz->currentValue(); }

void ChargePostingScreen::FormShow()
{
    TfrmOperateModel::FormShow();
    Edtch->clear();
    m_refreshing = true;
    DTPckJzrq->setDate(serverNowFromOffset().date());
    m_refreshing = false;
    RefreshLists();
}

void ChargePostingScreen::RefreshLists()
{
    // Everything shown is cleared before reopening, so a failed query leaves empty lists rather
    // than stale ones.
    Edtch->clear();
    m_itemModel->clear();
    m_itemSelect->close();
    try {
        m_patients->open(DuePatientsSql(m_kind.itemKind), {{QStringLiteral("bqh000"), CurrentWardId},
                                                           {QStringLiteral("XMLB00"), m_kind.itemKind},
                                                           {QStringLiteral("GZRQ00"), CutoffYmd()}});
    } catch (const db::DbError &e) {
        DBErrorResult = HandleDBError(m_kind.caption, e.text());
        return;
    }
    // Hides the admission number and stay id, columns 1 and 3 in DuePatientsSql's order.
    DBGridEhZybr->setColumnHidden(1, true);
    DBGridEhZybr->setColumnHidden(3, true);
    LblZybrFooter->setText(QStringLiteral("共有病人：%1").arg(m_patients->count()));
    if (!m_patients->isEmpty())
        LoadHeader();
    else
        m_patients->clearHeader();
    // Runs even with no patients, so the item footer reads zero.
    LoadItems();
}

void ChargePostingScreen::LoadHeader()
{
    if (m_patients->isEmpty()) {
        Edtch->clear();
        return;
    }
    // On non-agency screens, showBed is called only while the patient grid has the focus.
    if (m_kind.agency || DBGridEhZybr->hasFocus())
        m_patients->showBed();
    // A failed header load stops here, before the accounts are read.
    if (!m_patients->loadHeader())
        return;
    if (m_kind.agency)
        fillAccounts();
}

void ChargePostingScreen::fillAccounts()
{
    ECmbKyje->clear();
    try {
        // Reads the same accounts as ReadAgencyAccounts, but with KYJE00 second and the name
        // third.
        db::Query q(frmDB()->DBHis(),
                    QStringLiteral("SELECT Z.JFLBID, Z.YKZYE0 + Z.YXQFJE - Z.TYJE00 AS KYJE00, J.JFLBMC, Z.SFDJ00 "
                                   "FROM ZY_BRZHXX Z JOIN BM_BRJFLB J ON J.JFLBID = Z.JFLBID "
                                   "WHERE Z.BRID00 = (SELECT BRID00 FROM ZY_BRXXB0 WHERE ZYID00 = :ZYID00) "
                                   "AND J.SFMZ00 = 'N' AND J.SYBZ00 > 1 AND J.SFYX00 = 'Y' ORDER BY Z.JFLBID"));
        q.bind(QStringLiteral("ZYID00"), m_patients->stayId()).exec();
        QStringList items, values;
        while (q.next()) {
            const QString name = q.value(2).toString().trimmed();
            items << name + QLatin1Char(':') + QString::number(q.value(1).toDouble(), 'f', 2)
                    + (q.value(3).toString().trimmed() == QLatin1String("1") ? QStringLiteral("元 ×")
                                                                             : QStringLiteral("元 √"));
            // The combo's value is the account name, not the category id.
            values << name;
        }
        ECmbKyje->setItemsAndValues(items, values);
        // The first account is preselected; with no accounts the box stays empty.
        if (!items.isEmpty())
            ECmbKyje->setCurrentIndex(0);
    } catch (const db::DbError &e) {
        // On error the box stays cleared.
        DBErrorResult = HandleDBError(m_kind.caption, e.text());
    }
}

void ChargePostingScreen::LoadItems()
{
    m_itemModel->clear();
    m_itemSelect->close();
    if (m_patients->isEmpty()) {
        LblJzxmFooter->setText(QStringLiteral("收费项目条数：0"));
        return;
    }
    // All four values are bound whichever SQL variant DueItemsSql returns.
    m_itemSelect->setQuery(DueItemsSql(m_kind), {{QStringLiteral("ZYID00"), m_patients->stayId()},
                                                 {QStringLiteral("XMLB00"), m_kind.itemKind},
                                                 {QStringLiteral("GZRQ00"), CutoffYmd()},
                                                 {QStringLiteral("CLBZ00"), termValue()}});
    try {
        m_itemSelect->open();
    } catch (const db::DbError &e) {
        DBErrorResult = HandleDBError(m_kind.caption, e.text());
        return;
    }
    // Columns are hidden by name because the variants place them differently. A column the variant
    // lacks gives -1 and is skipped.
    for (const char *hidden : {"ID0000", "CH0000", "JFLBID"}) {
        const int col = m_itemModel->fieldIndex(QString::fromLatin1(hidden));
        if (col >= 0)
            DBGridEhJzxm->setColumnHidden(col, true);
    }
    LblJzxmFooter->setText(QStringLiteral("收费项目条数：%1").arg(m_itemModel->rowCount()));
}

void ChargePostingScreen::EdtchEnter()
{
    // Reloads only when a bed matched.
    if (m_patients->findBed()) {
        LoadHeader();
        LoadItems();
    }
}

bool ChargePostingScreen::eventFilter(QObject *watched, QEvent *event)
{
    // When the kind asks for it, focusing the patient grid while it holds exactly one patient
    // loads that patient. The agency screen loads only the header here.
    if (watched == DBGridEhZybr && event->type() == QEvent::FocusIn && m_kind.loadOnEnterSingle
        && m_patients->count() == 1) {
        LoadHeader();
        if (!m_kind.agency)
            LoadItems();
    }
    // The event always goes on to the base filter.
    return TfrmOperateModel::eventFilter(watched, event);
}

void ChargePostingScreen::showResult(int result)
{
    // Any PRETURN other than -1 or -2 is reported as success.
    if (result == -1)
        ShowWarning(QStringLiteral("过账未成功，病人没有帐户！"));
    else if (result == -2)
        ShowWarning(QStringLiteral("过账未成功，病人的帐户预扣余额不足"));
    else
        ShowWarning(QStringLiteral("过账成功！"));
}

void ChargePostingScreen::TBtnChargeClick()
{
    // Moves the focus off the date edit first so an edit in progress can finish before the cut-off
    // is read.
    if (DTPckJzrq->hasFocus())
        focusNextChild();
    if (m_patients->isEmpty())
        return;
    const QString term = termValue();
    db::Connection &conn = frmDB()->DBHis();
    QStringList chosen;
    // Marked rows are collected only when marking is offered and chosen.
    if (RBtnXz->isChecked() && m_kind.chosenItems) {
        if (QItemSelectionModel *sel = DBGridEhJzxm->selectionModel()) {
            QList<int> rows;
            for (const QModelIndex &i : sel->selectedRows())
                rows << DBGridEhJzxm->sourceRow(i.row());
            // Ids are sent in model order, not in the order the rows were marked.
            std::sort(rows.begin(), rows.end());
            for (int r : rows)
                chosen << QString::number(m_itemModel->value(r, QStringLiteral("ID0000")).toLongLong());
        }
    }
    // The user confirms before an empty marking is reported.
    if (!AskYesNo(QStringLiteral("您确定要过账吗？"), m_kind.caption))
        return;
    if (RBtnXz->isChecked() && m_kind.chosenItems && chosen.isEmpty()) {
        ShowInfo(QStringLiteral("请选中要过账的项目后再进行过账"));
        return;
    }
    const QDate cutoff = DTPckJzrq->date();
    try {
        // The ward run reads no PRETURN, so its outcome comes from the count below.
        if (RBtnBq->isChecked()) {
            db::StoredProc p(conn, QStringLiteral("SP_BQ_JZXMGZ_BQ"));
            p.setParam(QStringLiteral("PBQH000"), CurrentWardNumber());
            p.setParam(QStringLiteral("PCZY000"), CurrentUserNumber());
            p.setParam(QStringLiteral("PCLBZ00"), term);
            p.setParam(QStringLiteral("PXMLB00"), m_kind.itemKind);
            p.setParam(QStringLiteral("PGZRQ00"), cutoff);
            p.execProc();
        } else {
            const bool items = RBtnXz->isChecked() && m_kind.chosenItems;
            // Posts by marked items when marking applies and by patient otherwise; both pass the
            // stay.
            db::StoredProc p(conn, items ? QStringLiteral("SP_BQ_JZXMGZ_XZ") : QStringLiteral("SP_BQ_JZXMGZ_BR"));
            p.setParam(QStringLiteral("PZYID00"), m_patients->stayId());
            p.setParam(QStringLiteral("PBQH000"), CurrentWardNumber());
            p.setParam(QStringLiteral("PCZY000"), CurrentUserNumber());
            p.setParam(QStringLiteral("PCLBZ00"), term);
            p.setParam(QStringLiteral("PXMLB00"), m_kind.itemKind);
            if (items)
                p.setParam(QStringLiteral("PSTRIID"), chosen.join(QLatin1Char(',')));
            p.setParam(QStringLiteral("PGZRQ00"), cutoff);
            p.execProc();
            // Shows the procedure's outcome and rebuilds both lists. A patient or marked-item run
            // ends here, without the ward count.
            showResult(int(p.paramNumber(QStringLiteral("PRETURN"))));
            RefreshLists();
            return;
        }
    } catch (const db::DbError &e) {
        // A failed run shows the error and leaves the lists as they were.
        DBErrorResult = HandleDBError(m_kind.caption, e.text());
        return;
    }
    RefreshLists();
    // Whether the ward is done counts only the items of the class posted.
    int left = 0;
    try {
        // Counts the ward's patients who still have due items of this class and term. Any left
        // means the ward run did not reach all of them.
        left = db::selectValue(conn,
                               QStringLiteral("SELECT COUNT(*) FROM ZY_BRXXB0 B WHERE B.DQBQ00 = :bqh000 "
                                              "AND SUBSTR(B.BRZT00, 1, 1) = '2' AND EXISTS (SELECT 1 FROM BQ_JZXM00 J "
                                              "WHERE J.XMLB00 = :XMLB00 AND B.ZYID00 = J.ZYID00 "
                                              "AND J.CLBZ00 LIKE COALESCE(:CLBZ00, '') || '%' AND ")
                                   + db::ChargeItemDueCondition(QStringLiteral("J.")) + QLatin1Char(')'),
                               {{QStringLiteral("bqh000"), CurrentWardId},
                                {QStringLiteral("XMLB00"), m_kind.itemKind},
                                {QStringLiteral("CLBZ00"), term},
                                {QStringLiteral("GZRQ00"), cutoff.toString(QStringLiteral("yyyyMMdd"))}})
                   .toInt();
    } catch (const db::DbError &e) {
        DBErrorResult = HandleDBError(m_kind.caption, e.text());
        return;
    }
    // Any patient left gives "病人未全部过账！"; none gives success.
    ShowInfo(left > 0 ? QStringLiteral("病人未全部过账！") : QStringLiteral("过账成功！"));
}

} // namespace ward
