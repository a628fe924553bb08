/*
 * Keeps the routing of prescriptions to pharmacies: a department tree, a drug category list, the
 * pharmacies routed for the chosen pair, and every outpatient and inpatient pharmacy. FormShow
 * fills the three source lists and picks the first department and category, then LoadRouted reads
 * the routed pharmacies for that pair from XT_YPFWFX. Add, delete and default changes each go
 * through call, which runs SP_XT_YPFWFXWH, and LoadRouted then reads the result back. All the fill
 * steps share m_loading, so selection and tick signals raised while lists are rebuilt neither
 * reload nor write.
 */
#include "pharmacy/UnitYJ_Ypfwfxdy.h"

#include "app/CommandGuard.h"
#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/MessageBoxes.h"
#include "app/TfrmDB.h"
#include "database/DbError.h"
#include "database/Query.h"
#include "database/StoredProc.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace ward {

namespace {

const QString kYpfwfxdyCaption = QStringLiteral("处方发往药房定义");
// The right of the menu command that opens the dialog covers its commands.
const QString kYpfwfxdyAction = QStringLiteral("BQ_S_YPFWFX");
// Pharmacy and routed items keep their department number under kItemNumberRole and their trimmed
// code under kCodeRole. Tree nodes reuse kItemNumberRole for the FLAG00 in-use bool.
constexpr int kItemNumberRole = Qt::UserRole, kCodeRole = Qt::UserRole + 1;

} // namespace

// Example: for the codes 01, 0101, 010101, 0102, 02 the parents are -1, 0, 1, 0, -1. 0102 is not
// begun by 010101 or 0101, so the walk reaches 01 and cuts the open levels back to it. 02 matches
// nothing and starts a new chain.
QList<int> RoutingTreeParents(const QStringList &codes)
{
    QList<int> parents;
    QList<int> open; // the open levels, outermost first
    for (int i = 0; i < codes.size(); ++i) {
        const QString code = codes.at(i).trimmed().toUpper();
        int parent = -1;
        // The walk goes innermost first, so the deepest open prefix wins.
        for (int level = int(open.size()) - 1; level >= 0; --level) {
            if (code.startsWith(codes.at(open.at(level)).trimmed().toUpper())) {
                parent = open.at(level);
                // Levels deeper than the parent close, because a later sorted code can no longer
                // fall under them.
                open = open.mid(0, level + 1);
                break;
            }
        }
        // No open level matches, so the code starts a fresh top-level chain and the old chain
        // closes.
        if (parent < 0)
            open.clear();
        // With 20 levels open the outermost is dropped. A deeper code whose only matching ancestor
        // was that level then becomes top-level.
        if (open.size() >= 20)
            open.removeFirst();
        open << i;
        parents << parent;
    }
    return parents;
}

TfrmYJ_Ypfwfxdy::TfrmYJ_Ypfwfxdy(QWidget *parent) : TfrmRootModel(parent)
{
    setObjectName(QStringLiteral("frmYJ_Ypfwfxdy"));
    setWindowTitle(kYpfwfxdyCaption);
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowTitleHint);
    resize(820, 500);
    TrVwCfks = new QTreeWidget(this);
    TrVwCfks->setObjectName(QStringLiteral("TrVwCfks"));
    TrVwCfks->setHeaderLabels({QStringLiteral("处  方  科  室")});
    LstVwYplb = new QListWidget(this);
    LstVwYplb->setObjectName(QStringLiteral("LstVwYplb"));
    ChkLstBoxYf = new QListWidget(this);
    ChkLstBoxYf->setObjectName(QStringLiteral("ChkLstBoxYf"));
    LstVwAllYf = new QTreeWidget(this);
    LstVwAllYf->setObjectName(QStringLiteral("LstVwAllYf"));
    LstVwAllYf->setRootIsDecorated(false);
    LstVwAllYf->setHeaderLabels({QStringLiteral(" 本  院  所  有  药  房"), QStringLiteral("药 房 性 质")});
    LstVwAllYf->setSelectionMode(QAbstractItemView::ExtendedSelection);
    BtnDelete = new QPushButton(QStringLiteral("删除(&D)"), this);
    BtnDelete->setObjectName(QStringLiteral("BtnDelete"));
    BtnAdd = new QPushButton(QStringLiteral("增加(&A)"), this);
    BtnAdd->setObjectName(QStringLiteral("BtnAdd"));
    BtnRefresh = new QPushButton(QStringLiteral("刷新(&R)"), this);
    BtnRefresh->setObjectName(QStringLiteral("BtnRefresh"));
    for (QPushButton *b : {BtnDelete, BtnAdd, BtnRefresh})
        b->setAutoDefault(false);

    auto *middle = new QVBoxLayout;
    middle->addWidget(new QLabel(QStringLiteral(" 药 品 类 别"), this));
    middle->addWidget(LstVwYplb, 1);
    middle->addWidget(new QLabel(QStringLiteral("发 往 药 房(打√的为默认)"), this));
    middle->addWidget(ChkLstBoxYf, 2);
    auto *buttons = new QVBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnDelete);
    buttons->addWidget(BtnAdd);
    buttons->addWidget(BtnRefresh);
    buttons->addStretch();
    auto *root = new QHBoxLayout(this);
    root->addWidget(TrVwCfks, 3);
    root->addLayout(middle, 3);
    root->addLayout(buttons);
    root->addWidget(LstVwAllYf, 3);

    // The lists are rebuilt under m_loading. Without this check, each cleared or preset selection
    // would run the routed query.
    connect(TrVwCfks, &QTreeWidget::currentItemChanged, this, [this] {
        if (!m_loading)
            LoadRouted();
    });
    connect(LstVwYplb, &QListWidget::currentRowChanged, this, [this] {
        if (!m_loading)
            LoadRouted();
    });
    // Ticks set under m_loading (by LoadRouted, or by the re-tick in DefaultChanged) never reach
    // DefaultChanged. The command right is checked on every change.
    connect(ChkLstBoxYf, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        if (!m_loading && CommandAllowed(kYpfwfxdyAction))
            DefaultChanged(item);
    });
    // Wraps a member function pointer so that the command right is checked on each click, not once
    // when the dialog opens.
    const auto guarded = [this](auto run) {
        return [this, run] {
            if (CommandAllowed(kYpfwfxdyAction))
                (this->*run)();
        };
    };
    connect(BtnAdd, &QPushButton::clicked, this, guarded(&TfrmYJ_Ypfwfxdy::BtnAddClick));
    connect(BtnDelete, &QPushButton::clicked, this, guarded(&TfrmYJ_Ypfwfxdy::BtnDeleteClick));
    connect(BtnRefresh, &QPushButton::clicked, this, guarded(&TfrmYJ_Ypfwfxdy::BtnRefreshClick));
    // Double-clicking a pharmacy on the right adds the selected ones. Double-clicking a routed
    // pharmacy deletes the current one, still after the yes/no question.
    connect(LstVwAllYf, &QTreeWidget::itemDoubleClicked, this, guarded(&TfrmYJ_Ypfwfxdy::BtnAddClick));
    connect(ChkLstBoxYf, &QListWidget::itemDoubleClicked, this, guarded(&TfrmYJ_Ypfwfxdy::BtnDeleteClick));
}

TfrmYJ_Ypfwfxdy::~TfrmYJ_Ypfwfxdy() = default;

void TfrmYJ_Ypfwfxdy::FormShow()
{
    TfrmRootModel::FormShow();
    // The clears and preset selections below emit currentItemChanged and currentRowChanged.
    // m_loading holds those off, so LoadRouted runs once, at the end, for the first department and
    // category.
    m_loading = true;
    fillAllPharmacies();
    fillTree();
    fillCategories();
    if (LstVwYplb->count() > 0)
        LstVwYplb->setCurrentRow(0);
    if (TrVwCfks->topLevelItemCount() > 0)
        TrVwCfks->setCurrentItem(TrVwCfks->topLevelItem(0));
    m_loading = false;
    LoadRouted();
}

void TfrmYJ_Ypfwfxdy::BtnRefreshClick()
{
    // FormShow refills every list and moves the choice back to the first department and category.
    TrVwCfks->clearSelection();
    FormShow();
}

void TfrmYJ_Ypfwfxdy::fillAllPharmacies()
{
    LstVwAllYf->clear();
    try {
        db::Query q(frmDB()->DBHis(), QStringLiteral("SELECT BMBH00, BMMC00, BH0000, CASE BMXZ00 WHEN '2' THEN '门诊' "
                                                     "WHEN '3' THEN '住院' ELSE '不详' END FROM BM_BMBM00 "
                                                     "WHERE BMXZ00 IN ('2', '3') ORDER BY BMMC00"));
        q.exec();
        while (q.next()) {
            auto *item = new QTreeWidgetItem(LstVwAllYf, {q.value(1).toString().trimmed(), q.value(3).toString()});
            // The number is what call passes to the procedure as the pharmacy.
            item->setData(0, kItemNumberRole, q.value(0).toLongLong());
            item->setData(0, kCodeRole, q.value(2).toString().trimmed());
        }
    } catch (const db::DbError &e) {
        DBErrorResult = HandleDBError(kYpfwfxdyCaption, e.text());
    }
}

void TfrmYJ_Ypfwfxdy::fillTree()
{
    TrVwCfks->clear();
    m_codes.clear();
    QStringList names;
    QList<bool> inUse;
    try {
        // Rows with CZBZ00 '2' are left out. The order by code is needed by RoutingTreeParents,
        // because a parent's code must come before its children's.
        db::Query q(frmDB()->DBHis(), QStringLiteral("SELECT BMBH00, BMMC00, BH0000, FLAG00 FROM BM_BMBM00 "
                                                     "WHERE CZBZ00 <> '2' AND BMXZ00 IN ('0', '1', '5', '9') ORDER BY BH0000"));
        q.exec();
        while (q.next()) {
            names << q.value(1).toString().trimmed();
            m_codes << q.value(2).toString();
            inUse << (q.value(3).toString().trimmed() == QLatin1String("1"));
        }
    } catch (const db::DbError &e) {
        // After an error, the rows read before it are still built into the tree.
        DBErrorResult = HandleDBError(kYpfwfxdyCaption, e.text());
    }
    // Each parent index is lower than its child's index, so nodes.at(parent) already exists when
    // the child node is made.
    const QList<int> parents = RoutingTreeParents(m_codes);
    QList<QTreeWidgetItem *> nodes;
    for (int i = 0; i < names.size(); ++i) {
        auto *node = parents.at(i) < 0 ? new QTreeWidgetItem(TrVwCfks, {names.at(i)})
                                       : new QTreeWidgetItem(nodes.at(parents.at(i)), {names.at(i)});
        // LoadRouted and call identify the department by this code.
        node->setData(0, kCodeRole, m_codes.at(i).trimmed());
        node->setData(0, kItemNumberRole, inUse.at(i));
        nodes << node;
    }
    TrVwCfks->expandAll();
}

void TfrmYJ_Ypfwfxdy::fillCategories()
{
    LstVwYplb->clear();
    try {
        // LBBH00 is compared as text, so only codes that sort before '3' are listed.
        db::Query q(frmDB()->DBHis(), QStringLiteral("SELECT LBBH00, LBMC00 FROM BM_YPLB00 WHERE LBBH00 < '3' ORDER BY LBBH00"));
        q.exec();
        while (q.next()) {
            auto *item = new QListWidgetItem(q.value(1).toString().trimmed(), LstVwYplb);
            item->setData(kCodeRole, q.value(0).toString().trimmed());
        }
    } catch (const db::DbError &e) {
        DBErrorResult = HandleDBError(kYpfwfxdyCaption, e.text());
    }
}

QString TfrmYJ_Ypfwfxdy::CurrentDepartmentCode() const
{
    QTreeWidgetItem *node = TrVwCfks->currentItem();
    return node ? node->data(0, kCodeRole).toString() : QString();
}

QString TfrmYJ_Ypfwfxdy::CurrentCategory() const
{
    QListWidgetItem *item = LstVwYplb->currentItem();
    return item ? item->data(kCodeRole).toString() : QString();
}

void TfrmYJ_Ypfwfxdy::LoadRouted()
{
    // Setting check states on new items emits itemChanged. m_loading keeps those from reaching
    // DefaultChanged and writing.
    m_loading = true;
    ChkLstBoxYf->clear();
    const QString department = CurrentDepartmentCode(), category = CurrentCategory();
    // Without both a department and a category, the routed list stays empty.
    if (!department.isEmpty() && !category.isEmpty()) {
        try {
            // The department is matched by its code through c. Each row carries the pharmacy's
            // number for call, its name and code, and MRBZ00, where 'Y' marks the default.
            db::Query q(frmDB()->DBHis(),
                        QStringLiteral("SELECT a.YFBMBH, b.BMMC00, b.BH0000, a.MRBZ00 FROM XT_YPFWFX a "
                                       "JOIN BM_BMBM00 b ON b.BMBH00 = a.YFBMBH JOIN BM_BMBM00 c ON c.BMBH00 = a.SLBMBH "
                                       "WHERE c.BH0000 = :bh AND a.YPLBBH = :lb ORDER BY b.BMMC00"));
            q.bind(QStringLiteral("bh"), department).bind(QStringLiteral("lb"), category).exec();
            while (q.next()) {
                auto *item = new QListWidgetItem(q.value(1).toString().trimmed(), ChkLstBoxYf);
                item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                item->setData(kItemNumberRole, q.value(0).toLongLong());
                item->setData(kCodeRole, q.value(2).toString().trimmed());
                item->setCheckState(q.value(3).toString().trimmed() == QLatin1String("Y") ? Qt::Checked : Qt::Unchecked);
            }
        } catch (const db::DbError &e) {
            DBErrorResult = HandleDBError(kYpfwfxdyCaption, e.text());
        }
    }
    m_loading = false;
}

// department is a department code and pharmacy a pharmacy number. BtnAddClick sends op A,
// BtnDeleteClick sends D and DefaultChanged sends E.
bool TfrmYJ_Ypfwfxdy::call(const QString &department, qint64 pharmacy, const QString &category, const QString &op,
                           bool quiet)
{
    try {
        db::StoredProc p(frmDB()->DBHis(), QStringLiteral("SP_XT_YPFWFXWH"));
        p.setParam(QStringLiteral("PSLBMBH"), department);
        p.setParam(QStringLiteral("PYFBMBH"), pharmacy);
        p.setParam(QStringLiteral("PLBBH00"), category);
        p.setParam(QStringLiteral("POPER00"), op);
        p.execProc();
        return true;
    } catch (const db::DbError &e) {
        // With quiet set, result 1 is worded as the pharmacy already being routed and result 2 as
        // the department being empty, with the database text as detail. Only BtnAddClick passes
        // quiet.
        DBErrorResult = HandleDBError(kYpfwfxdyCaption, e.text(), QString(), quiet);
        if (quiet && DBErrorResult == 1)
            ShowErrorDetail(kYpfwfxdyCaption, QStringLiteral("发往药房已经存在，不能重复增加！"), e.text());
        else if (quiet && DBErrorResult == 2)
            ShowErrorDetail(kYpfwfxdyCaption, QStringLiteral("发往药房，病区不能为空！"), e.text());
        // The error is handled here, so a failed call never stops the caller's loop or its reload.
        return false;
    }
}

void TfrmYJ_Ypfwfxdy::BtnAddClick()
{
    // Adding needs a department and a category chosen.
    const QString department = CurrentDepartmentCode(), category = CurrentCategory();
    if (department.isEmpty() || category.isEmpty())
        return;
    const QList<QTreeWidgetItem *> chosen = LstVwAllYf->selectedItems();
    if (chosen.isEmpty())
        return;
    // Walks the list rather than chosen, so pharmacies are added in list order. A failed add is
    // reported by call, and the loop goes on to the next one.
    for (int i = 0; i < LstVwAllYf->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = LstVwAllYf->topLevelItem(i);
        if (!item->isSelected())
            continue;
        call(department, item->data(0, kItemNumberRole).toLongLong(), category, QStringLiteral("A"), true);
        // Deselected so the next add starts from a clean choice.
        item->setSelected(false);
    }
    LoadRouted();
}

void TfrmYJ_Ypfwfxdy::BtnDeleteClick()
{
    // Acts only on the current routed item. With nothing current, nothing is asked or deleted.
    if (ChkLstBoxYf->count() == 0 || !ChkLstBoxYf->currentItem())
        return;
    if (!AskYesNo(QStringLiteral("您确定要删除吗？"), kYpfwfxdyCaption))
        return;
    call(CurrentDepartmentCode(), ChkLstBoxYf->currentItem()->data(kItemNumberRole).toLongLong(), CurrentCategory(),
         QStringLiteral("D"), false);
    LoadRouted();
}

void TfrmYJ_Ypfwfxdy::DefaultChanged(QListWidgetItem *item)
{
    // The changed item becomes current, so a following delete acts on it.
    ChkLstBoxYf->setCurrentItem(item);
    int ticked = 0;
    for (int i = 0; i < ChkLstBoxYf->count(); ++i)
        if (ChkLstBoxYf->item(i)->checkState() == Qt::Checked)
            ++ticked;
    // Unticking the last default warns and restores the tick under m_loading, so the restore does
    // not call back in. Nothing is written.
    if (ticked == 0) {
        ShowWarning(QStringLiteral("必须指定一个默认药房!"));
        m_loading = true;
        item->setCheckState(Qt::Checked);
        m_loading = false;
        return;
    }
    // One ticked: that one; two: the one just ticked becomes the default.
    QListWidgetItem *target = item;
    // Example: A is the default and B gets ticked, so two are ticked and B is sent. If A is
    // unticked while B is also ticked, one is left and B is sent. Three or more ticked also sends
    // item.
    if (ticked == 1)
        for (int i = 0; i < ChkLstBoxYf->count(); ++i)
            if (ChkLstBoxYf->item(i)->checkState() == Qt::Checked)
                target = ChkLstBoxYf->item(i);
    call(CurrentDepartmentCode(), target->data(kItemNumberRole).toLongLong(), CurrentCategory(), QStringLiteral("E"), false);
    // The reload shows the ticks as the database now holds them after the procedure ran.
    LoadRouted();
}

} // namespace ward
