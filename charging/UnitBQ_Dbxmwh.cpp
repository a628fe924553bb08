/*
 * Browses one ward patient's agency charge items (XMLB00 '2' in BQ_JZXM00), and deletes or stops
 * them. FormShow fills the patient grid with the ward's patients whose state begins with '2'.
 * Choosing a patient runs LoadPatientHeader, which reads the patient's agency accounts into the
 * header and records the stay in m_stayId and AgencyHandoverZYID. RBtnClick then rebuilds the item
 * grid for the checked view and kind filter, choosing the columns and the SQL's state clause
 * together. The stop button deletes new items row by row or stops posted ones, and the maintain
 * button hands the stay to the entry screen; m_reloading keeps the radio buttons and kind box from
 * reloading while FormShow resets them.
 */
#include "charging/UnitBQ_Dbxmwh.h"

#include "app/CommandGuard.h"
#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/HelpViewer.h"
#include "app/MessageBoxes.h"
#include "app/TfrmDB.h"
#include "charging/AgencyItems.h"
#include "charging/ChargeItemStop.h"
#include "components/EditRowSet.h"
#include "components/TExpandComboBox.h"
#include "components/TWardGrid.h"
#include "components/WardPatientChooser.h"
#include "components/WidgetHelpers.h"
#include "database/DbError.h"
#include "database/Query.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace ward {

namespace {

const QString kDbxmwhCaption = QStringLiteral("病人代办收费项目浏览");
// The right of every command of the screen: that of its menu command.
const QString kDbxmwhAction = QStringLiteral("BQ_J_DBXMLL");

using Columns = QList<std::pair<QString, QString>>;
// Pairs a field name with its column title; the titles are Chinese, so they are read as UTF-8,
// while field names stay Latin-1.
std::pair<QString, QString> c(const char *f, const char *t) { return {QString::fromLatin1(f), QString::fromUtf8(t)}; }

} // namespace

TfrmBQ_Dbxmwh::TfrmBQ_Dbxmwh(QWidget *parent) : TfrmOperateModel(parent)
{
    setObjectName(QStringLiteral("frmBQ_DBXMWH"));
    setWindowTitle(kDbxmwhCaption);
    auto *root = new QVBoxLayout(this);
    auto *bar = new QToolBar(this);
    TBtnMaintain = addToolBarButton(bar, "TBtnMaintain", QStringLiteral("维护(&E)"));
    TBtnStop = addToolBarButton(bar, "TBtnStop", QStringLiteral("停止(&S)"));
    TBtnFilter = addToolBarButton(bar, "TBtnFilter", QStringLiteral("过滤(&F)"));
    TBtnRefresh = addToolBarButton(bar, "TBtnRefresh", QStringLiteral("刷新(&R)"));
    TBtnExit = addToolBarButton(bar, "TBtnExit", QStringLiteral("退出(&X)"));
    TBtnHelp = addToolBarButton(bar, "TBtnHelp", QStringLiteral("帮助(&H)"));
    // A tool bar holds its buttons through actions, so the filter button is hidden by hiding the
    // action whose widget it is; the button is still created and named.
    for (QAction *a : bar->actions())
        if (bar->widgetForAction(a) == TBtnFilter)
            a->setVisible(false);
    root->addWidget(bar);

    auto *header = new QWidget(this);
    auto *h = new QHBoxLayout(header);
    AddChargePatientHeader(header, h, {Edtch, EdtZyh, EdtXm, EdtXb, EdtFb, EdtKyje});
    // The plain amount edit is filled by the chooser but hidden; ECmbKyje shows the patient's
    // agency accounts in its place.
    EdtKyje->setVisible(false);
    ECmbKyje = new TExpandComboBox(header);
    ECmbKyje->setObjectName(QStringLiteral("ECmbKyje"));
    h->addWidget(ECmbKyje, 1);
    h->addWidget(new QLabel(QStringLiteral("项目类别"), header));
    ECmbClbz = new TExpandComboBox(header);
    ECmbClbz->setObjectName(QStringLiteral("ECmbClbz"));
    // The empty first value matches every kind: viewSql binds it into LIKE '%' ||
    // COALESCE(:CLBZ00, ''), so '' gives '%' and all rows, while '0' gives '%0' and matches only
    // the 长期 code '0'.
    ECmbClbz->setItemsAndValues({QString(), QStringLiteral("长期项目"), QStringLiteral("零星项目")},
                                {QString(), QStringLiteral("0"), QStringLiteral("1")});
    h->addWidget(ECmbClbz);
    h->addWidget(new QLabel(QStringLiteral("项目状态"), header));
    auto *views = new QWidget(header);
    auto *vl = new QHBoxLayout(views);
    vl->setContentsMargins(0, 0, 0, 0);
    RBtnAll = addRadioButton(views, vl, "RBtnAll", QStringLiteral("全部"));
    RBtnNew = addRadioButton(views, vl, "RBtnNew", QStringLiteral("新增"));
    RBtnExecute = addRadioButton(views, vl, "RBtnExecute", QStringLiteral("执行"));
    RBtnTodayStop = addRadioButton(views, vl, "RBtnTodayStop", QStringLiteral("今日停止"));
    RBtnHistoryStop = addRadioButton(views, vl, "RBtnHistoryStop", QStringLiteral("历史停止"));
    // This is set before the toggled connections below exist, so the default loads nothing by
    // itself.
    RBtnNew->setChecked(true);
    h->addWidget(views);
    root->addWidget(header);

    auto *body = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    DBGridEhZybr = new TWardGrid(this);
    DBGridEhZybr->setObjectName(QStringLiteral("DBGridEhZybr"));
    // Caps the patient list at the width of 36 zero digits, leaving the rest of the row to the
    // item grid.
    DBGridEhZybr->setMaximumWidth(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 36);
    LblZybrFooter = new QLabel(this);
    LblZybrFooter->setObjectName(QStringLiteral("LblZybrFooter"));
    left->addWidget(DBGridEhZybr, 1);
    left->addWidget(LblZybrFooter);
    auto *right = new QVBoxLayout;
    DBGridEhSfxm = new TWardGrid(this);
    DBGridEhSfxm->setObjectName(QStringLiteral("DBGridEhSfxm"));
    DBGridEhSfxm->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEhSfxm->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DBGridEhSfxm->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LblSfxmFooter = new QLabel(this);
    LblSfxmFooter->setObjectName(QStringLiteral("LblSfxmFooter"));
    right->addWidget(DBGridEhSfxm, 1);
    right->addWidget(LblSfxmFooter);
    body->addLayout(left);
    body->addLayout(right, 1);
    root->addLayout(body, 1);

    // Binds the patient grid, the bed edit Edtch and the header edits listed here under one
    // chooser; its signals below drive the header reloads.
    m_patients = new WardPatientChooser(this, kDbxmwhCaption, frmDB()->DBHis(), DBGridEhZybr, Edtch,
                                        {EdtZyh, EdtXm, EdtXb, EdtFb, EdtKyje});
    m_patients->model()->setColumnTitle(QStringLiteral("RYCWH0"), QStringLiteral("床 号"));
    m_patients->model()->setColumnTitle(QStringLiteral("XM0000"), QStringLiteral("姓名"));
    m_patients->model()->setColumnTitle(QStringLiteral("ZYH000"), QStringLiteral("住院号"));
    connect(m_patients, &WardPatientChooser::rowChosen, this, [this] { LoadPatientHeader(); });
    // Once the bed text is edited, the accounts shown no longer belong to a chosen patient, so
    // they are cleared until a patient is chosen again.
    connect(m_patients, &WardPatientChooser::bedEdited, this, [this] { ECmbKyje->clear(); });
    // Enter in the bed edit reloads only when findBed reports a match, so an unknown bed reloads
    // nothing.
    connect(Edtch, &QLineEdit::returnPressed, this, [this] {
        if (m_patients->findBed())
            LoadPatientHeader();
    });

    m_items = new EditRowSet(this);
    // CLBZ00 codes show as words: '0' as 长期 and '1' as 零星.
    m_items->setPickList(QStringLiteral("CLBZ00"), {QStringLiteral("0"), QStringLiteral("1")},
                         {QStringLiteral("长期"), QStringLiteral("零星")});
    DBGridEhSfxm->setSourceModel(m_items);

    // toggled fires both for the button turned off and for the one turned on; reacting only to
    // "on" gives one reload per switch, and m_reloading mutes the resets FormShow makes.
    for (QRadioButton *r : {RBtnAll, RBtnNew, RBtnExecute, RBtnTodayStop, RBtnHistoryStop})
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            if (on && !m_reloading)
                RBtnClick();
        });
    // A change of kind filter re-runs the current view with the new bound value.
    connect(ECmbClbz, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_reloading)
            RBtnClick();
    });
    // Each command checks the screen's right at click time; without the right, the click does
    // nothing further here.
    connect(TBtnStop, &QToolButton::clicked, this, [this] {
        if (CommandAllowed(kDbxmwhAction))
            TBtnStopClick();
    });
    connect(TBtnMaintain, &QToolButton::clicked, this, [this] {
        if (CommandAllowed(kDbxmwhAction))
            TBtnMaintainClick();
    });
    connect(TBtnRefresh, &QToolButton::clicked, this, [this] {
        // Refresh re-runs FormShow: the filters reset to 新增 with no kind, the patient list is
        // re-read and the header is reloaded.
        if (CommandAllowed(kDbxmwhAction))
            FormShow();
    });
    connect(TBtnExit, &QToolButton::clicked, this, [this] { close(); });
    connect(TBtnHelp, &QToolButton::clicked, this, [this] { ShowScreenHelp(this); });
}

TfrmBQ_Dbxmwh::~TfrmBQ_Dbxmwh() = default;

void TfrmBQ_Dbxmwh::FormShow()
{
    TfrmOperateModel::FormShow();
    // m_reloading is raised so that clearing the bed, resetting the kind box and checking 新增 do
    // not each reload the items; LoadPatientHeader at the end reloads once.
    m_reloading = true;
    Edtch->clear();
    ECmbClbz->setCurrentIndex(0);
    RBtnNew->setChecked(true);
    m_reloading = false;
    try {
        // Only patients now in this ward (DQBQ00) whose state starts with '2' are listed, ordered
        // by bed and then by stay id.
        m_patients->open(QStringLiteral("SELECT RYCWH0, XM0000, ZYH000, ZYID00 FROM ZY_BRXXB0 WHERE DQBQ00 = :bqh000 "
                                        "AND SUBSTR(BRZT00, 1, 1) = '2' ORDER BY RYCWH0, ZYID00"),
                         {{QStringLiteral("bqh000"), CurrentWardId}});
    } catch (const db::DbError &e) {
        // A failed query is reported, and the steps below still run.
        DBErrorResult = HandleDBError(kDbxmwhCaption, e.text());
    }
    // The stay id is fetched for the chooser but hidden from view.
    DBGridEhZybr->setColumnHidden(DBGridEhZybr->columnByField(QStringLiteral("ZYID00")), true);
    LblZybrFooter->setText(QStringLiteral("共有病人：%1").arg(m_patients->count()));
    LoadPatientHeader();
}

void TfrmBQ_Dbxmwh::FormClose()
{
    // Clearing the handed-over stay on close keeps the entry screen, when it is opened later, from
    // preselecting this screen's last patient.
    AgencyHandoverZYID = 0;
    TfrmOperateModel::FormClose();
}

void TfrmBQ_Dbxmwh::LoadPatientHeader()
{
    // The accounts and m_stayId are reset first, so an empty list or a failed header load leaves
    // stay 0 and an empty item grid.
    ECmbKyje->clear();
    m_stayId = 0;
    if (!m_patients->isEmpty()) {
        m_patients->showBed();
        if (m_patients->loadHeader()) {
            m_stayId = m_patients->stayId();
            QStringList texts, keys;
            try {
                // Each account shows as AgencyAccountText and keeps its category number as its
                // value; a read error is reported, and the box is set from what was gathered.
                for (const AgencyAccount &a : ReadAgencyAccounts(frmDB()->DBHis(), m_stayId)) {
                    texts << AgencyAccountText(a);
                    keys << QString::number(a.category);
                }
            } catch (const db::DbError &e) {
                DBErrorResult = HandleDBError(kDbxmwhCaption, e.text());
            }
            ECmbKyje->setItemsAndValues(texts, keys);
            // The first account is selected so the box is never blank while accounts exist.
            if (!texts.isEmpty())
                ECmbKyje->setCurrentIndex(0);
        }
    }
    // The handover follows each patient shown, and is 0 when there is none, so the entry screen
    // opened through 维护 lands on this patient.
    AgencyHandoverZYID = m_stayId;
    // Always reloads the items; with stay 0 this only clears the grid and resets its columns.
    RBtnClick();
}

QString TfrmBQ_Dbxmwh::viewSql() const
{
    // Agency items only (XMLB00 '2'), with the account name taken from BM_BRJFLB; the LEFT JOIN
    // keeps items that have no matching account row, and LRSJ joins the entry date and time with a
    // space.
    const QString head = QStringLiteral(
        "SELECT J.ID0000, B.JFLBMC, J.CLBZ00, J.XMMC00, J.SFJE00, J.CS0000, J.DW0000, J.QSRQ00, J.GZRQ00, J.TZRQ00, "
        "J.TZRXM0, J.ZFJE00, J.JZJE00, J.GFJE00, J.LRRQ00 || ' ' || J.LRSJ00 AS LRSJ, J.BZ0000, J.LRRXM0 "
        "FROM BQ_JZXM00 J LEFT JOIN BM_BRJFLB B ON B.JFLBID = J.JFLBID "
        "WHERE J.ZYID00 = :ZYID00 AND J.XMLB00 = '2' AND J.CLBZ00 LIKE '%' || COALESCE(:CLBZ00, '') ");
    // The state clause follows the checked view, and 全部 adds none. Worked: an item posted and not
    // stopped (GZRQ00 set, TZRQ00 null) shows under 执行 and 全部 only; an item stopped today shows
    // under 今日停止, 历史停止 and 全部.
    QString cond;
    if (RBtnNew->isChecked())
        cond = QStringLiteral("AND J.TZRQ00 IS NULL AND J.GZRQ00 IS NULL ");
    else if (RBtnExecute->isChecked())
        cond = QStringLiteral("AND J.GZRQ00 IS NOT NULL AND J.TZRQ00 IS NULL ");
    else if (RBtnTodayStop->isChecked())
        cond = QStringLiteral("AND J.TZRQ00 = :TZRQ00 ");
    else if (RBtnHistoryStop->isChecked())
        cond = QStringLiteral("AND J.TZRQ00 IS NOT NULL ");
    return head + cond + QStringLiteral("ORDER BY J.CLBZ00, J.QSRQ00, J.ID0000");
}

void TfrmBQ_Dbxmwh::RBtnClick()
{
    // The old rows are dropped first; the items are re-read below only when a patient is chosen.
    m_items->close();
    Columns columns;
    // Each view has its own column set and order; every field listed is one that viewSql selects.
    if (RBtnNew->isChecked())
        columns = {c("JFLBMC", "帐户名称"), c("CLBZ00", "长零"),     c("XMMC00", "收费项目名称"), c("SFJE00", "金额"),
                   c("QSRQ00", "开始日期"), c("CS0000", "数量"),     c("DW0000", "单位"),         c("ZFJE00", "现金支付"),
                   c("JZJE00", "记账金额"), c("GFJE00", "其他支付"), c("LRSJ", "录入时间"),       c("BZ0000", "备注"),
                   c("LRRXM0", "录入人")};
    else if (RBtnExecute->isChecked())
        columns = {c("JFLBMC", "帐户名称"), c("CLBZ00", "长零"),     c("XMMC00", "收费项目名称"), c("CS0000", "数量"),
                   c("GZRQ00", "过账日期"), c("SFJE00", "金额"),     c("ZFJE00", "现金支付"),     c("JZJE00", "记账金额"),
                   c("GFJE00", "其他支付"), c("LRRXM0", "录入人"),   c("QSRQ00", "开始日期"),     c("BZ0000", "备注"),
                   c("DW0000", "单位")};
    else if (RBtnTodayStop->isChecked())
        columns = {c("JFLBMC", "帐户名称"), c("CLBZ00", "长零"),     c("XMMC00", "收费项目名称"), c("SFJE00", "金额"),
                   c("CS0000", "数量"),     c("QSRQ00", "开始日期"), c("GZRQ00", "过账日期"),     c("TZRXM0", "停止人"),
                   c("BZ0000", "备注"),     c("DW0000", "单位")};
    else if (RBtnHistoryStop->isChecked())
        columns = {c("JFLBMC", "帐户名称"), c("CLBZ00", "长零"),     c("XMMC00", "收费项目名称"), c("SFJE00", "金额"),
                   c("CS0000", "数量"),     c("QSRQ00", "开始日期"), c("GZRQ00", "过账日期"),     c("TZRQ00", "停止日期"),
                   c("TZRXM0", "停止人"),   c("DW0000", "单位"),     c("BZ0000", "备注")};
    else
        columns = {c("JFLBMC", "帐户名称"), c("CLBZ00", "长零"),     c("XMMC00", "收费项目名称"), c("SFJE00", "金额"),
                   c("CS0000", "数量"),     c("QSRQ00", "开始日期"), c("GZRQ00", "过账日期"),     c("TZRQ00", "停止日期"),
                   c("ZFJE00", "现金支付"), c("JZJE00", "记账金额"), c("GFJE00", "其他支付"),     c("DW0000", "单位"),
                   c("BZ0000", "备注"),     c("LRRXM0", "录入人")};
    m_items->setColumns(columns);
    // Stopping posted items, deleting new ones; nothing in the other views.
    TBtnStop->setText(RBtnNew->isChecked() ? QStringLiteral("删除(&D)") : QStringLiteral("停止(&S)"));
    // Only 新增 and 执行 items can be acted on, matching the two paths in TBtnStopClick.
    TBtnStop->setEnabled(RBtnNew->isChecked() || RBtnExecute->isChecked());
    if (m_stayId > 0) {
        // ECmbClbz's value fills :CLBZ00, with '' meaning all kinds; :TZRQ00 is bound, as the
        // server's date in yyyyMMdd, only for 今日停止, because only that view's SQL names it.
        QVariantMap binds{{QStringLiteral("ZYID00"), m_stayId}, {QStringLiteral("CLBZ00"), ECmbClbz->currentValue()}};
        if (RBtnTodayStop->isChecked())
            binds.insert(QStringLiteral("TZRQ00"), serverNowFromOffset().toString(QStringLiteral("yyyyMMdd")));
        try {
            m_items->open(frmDB()->DBHis(), viewSql(), binds);
        } catch (const db::DbError &e) {
            DBErrorResult = HandleDBError(kDbxmwhCaption, e.text());
        }
    }
    // The footer shows 0 whenever no item list is open, for example when there is no patient or
    // the query failed.
    LblSfxmFooter->setText(QStringLiteral("共有收费项目数：%1").arg(m_items->isOpen() ? m_items->rowCount() : 0));
}

QList<int> TfrmBQ_Dbxmwh::markedRows() const
{
    QList<int> rows;
    // Selected grid rows are mapped to rows of m_items through sourceRow and then sorted in
    // ascending order.
    if (QItemSelectionModel *sel = DBGridEhSfxm->selectionModel())
        for (const QModelIndex &i : sel->selectedRows())
            rows << DBGridEhSfxm->sourceRow(i.row());
    std::sort(rows.begin(), rows.end());
    // With nothing selected, the current row alone is used; an empty result means there is no row
    // at all.
    if (rows.isEmpty() && DBGridEhSfxm->currentSourceRow() >= 0)
        rows << DBGridEhSfxm->currentSourceRow();
    return rows;
}

void TfrmBQ_Dbxmwh::TBtnStopClick()
{
    if (!m_items->isOpen() || m_items->rowCount() == 0)
        return;
    const QList<int> marked = markedRows();
    if (marked.isEmpty()) {
        ShowInfo(QStringLiteral("没有要操作的记账项目！"));
        return;
    }
    db::Connection &c = frmDB()->DBHis();
    // New items are deleted, each row in its own transaction, so rows deleted before a failure
    // stay deleted.
    if (RBtnNew->isChecked()) {
        if (!AskYesNo(QStringLiteral("您确定要删除常规收费项目？"), QStringLiteral("删除确认")))
            return;
        for (int row : marked) {
            try {
                // The WHERE clause repeats the 新增 conditions, so a row that another client has
                // posted, stopped or deleted since the read affects no row, and n != 1 then counts
                // as a failure. Worked: with rows 2, 5 and 7 marked and row 5 posted meanwhile,
                // row 2 commits, row 5 deletes 0 rows and is rolled back, and row 7 is never
                // tried.
                const int n = db::execSql(c, QStringLiteral("DELETE FROM BQ_JZXM00 WHERE ID0000 = :id AND XMLB00 = '2' "
                                                            "AND GZRQ00 IS NULL AND TZRQ00 IS NULL"),
                                          {{QStringLiteral("id"), m_items->value(row, QStringLiteral("ID0000")).toLongLong()}});
                if (n != 1)
                    throw db::DbError::application(QStringLiteral("项目已被他人修改或删除"));
                c.commit();
            } catch (const db::DbError &) {
                try {
                    // A failing rollback is ignored so that the warning below is still shown.
                    c.rollback();
                } catch (const db::DbError &) {
                }
                ShowWarning(QStringLiteral("删除失败,请稍后重试！"));
                return;
            }
        }
        RBtnClick();
        return;
    }
    // Only 执行 is left to handle; the other views stop here.
    if (!RBtnExecute->isChecked())
        return;
    if (!AskYesNo(QStringLiteral("您确定要停止收费项目吗?"), kDbxmwhCaption))
        return;
    // Each item goes with its id and its name, which the question below can cite through %1.
    QList<ChargeItemToStop> items;
    for (int row : marked)
        items.append({m_items->value(row, QStringLiteral("ID0000")).toLongLong(),
                      m_items->text(row, QStringLiteral("XMMC00"))});
    // Begun but not posted up to today: asked once more.
    if (StopChargeItems(items, 0, QStringLiteral("长期代办项目\"%1\"还未过账,您确定要停止该项目吗?"), kDbxmwhCaption))
        RBtnClick();
}

void TfrmBQ_Dbxmwh::TBtnMaintainClick()
{
    // Needs a chosen patient with a 住院号 shown; otherwise the button does nothing.
    if (m_patients->isEmpty() || EdtZyh->text().trimmed().isEmpty())
        return;
    // The entry screen reads AgencyHandoverZYID in its FormShow to select this patient.
    AgencyHandoverZYID = m_stayId;
    OpenScreen(QStringLiteral("frmBQ_Dbxmzsg"));
}

} // namespace ward
