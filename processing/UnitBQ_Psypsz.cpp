/*
 * Maintains skin-test drug settings on three tabbed pages. Pages 0 and 2 are built by one builder
 * and driven by handlers that take a SkinTestListPage. These handlers move drugs flagged SFPSYY =
 * 'Y' in BM_YD0000 into the table named by page.table, commit, and reload both lists. Page 1 edits
 * drug pairs of BM_PSYPDY through an EditRowSet and an edit controller. Its drug cells are filled
 * only by a floating look-up editor: the editor opens when a key is typed in a name cell, and its
 * result is read back when it exits. m_page records the page last entered. Leaving page 1 or
 * closing the dialog first asks before unsaved pairs are dropped, and each page reloads its data
 * on every switch.
 */
#include "processing/UnitBQ_Psypsz.h"

#include "app/CommandGuard.h"
#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/MessageBoxes.h"
#include "app/ServerTime.h"
#include "app/Startup.h"
#include "app/TfrmDB.h"
#include "components/EditRowSet.h"
#include "components/EditScreenController.h"
#include "components/EditScreenParts.h"
#include "components/ReportRunner.h"
#include "components/TGridNavigator.h"
#include "components/TInputEditBDE.h"
#include "components/TWardGrid.h"
#include "database/DbError.h"
#include "database/Query.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace ward {

namespace {

const QString kPsypszCaption = QStringLiteral("皮试药品设置");
// The right of the menu command that opens the dialog covers its commands.
const QString kPsypszRight = QStringLiteral("BQ_S_PSYPSZ");

// Produces "name[spec]" from trimmed parts; for example, "A " and " 10ml" give "A[10ml]".
QString drugCaption(const QString &name, const QString &spec)
{
    return (name.trimmed() + QLatin1Char('[') + spec.trimmed() + QLatin1Char(']')).trimmed();
}

// Column 0 shows the caption. Column 1 holds the drug number YPNM00 as text, which selectedDrugs
// reads back. Clearing the list first makes each load replace the previous one.
void fillList(QTreeWidget *list, db::Query &q)
{
    list->clear();
    while (q.next()) {
        auto *item = new QTreeWidgetItem(list);
        item->setText(0, drugCaption(q.text(QStringLiteral("YPMC00")), q.text(QStringLiteral("YPGG00"))));
        item->setText(1, QString::number(q.integer(QStringLiteral("YPNM00"))));
    }
}

// The selected drugs of a list, top to bottom.
QList<qint64> selectedDrugs(QTreeWidget *list)
{
    // Walking every item, rather than selectedItems, keeps the ids in list order.
    QList<qint64> ids;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        if (list->topLevelItem(i)->isSelected())
            ids << list->topLevelItem(i)->text(1).toLongLong();
    }
    return ids;
}

// A failing rollback is ignored, so the error reported to the user is the one that caused it.
void rollbackQuietly(db::Connection &c)
{
    try {
        c.rollback();
    } catch (const db::DbError &) {
    }
}

} // namespace

TfrmBQ_Psypsz::TfrmBQ_Psypsz(QWidget *parent) : TfrmRootModel(parent)
{
    setObjectName(QStringLiteral("frmBQ_Psypsz"));
    setWindowTitle(kPsypszCaption);
    resize(760, 520);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setTabPosition(QTabWidget::South);
    auto *tab1 = new QWidget(PageControl1);
    tab1->setObjectName(QStringLiteral("TabSheet1"));
    auto *tab2 = new QWidget(PageControl1);
    tab2->setObjectName(QStringLiteral("TabSheet2"));
    auto *tab3 = new QWidget(PageControl1);
    tab3->setObjectName(QStringLiteral("TabSheet3"));
    // Each list page's table is fixed here, before its buttons are wired to handlers that use
    // page.table.
    Page1.table = QStringLiteral("YJ_PSMFYP");
    Page3.table = QStringLiteral("BM_PSJGFZ");
    buildListPage(tab1, Page1, QStringLiteral("皮试药品续用列表："), 0);
    buildPairPage(tab2);
    buildListPage(tab3, Page3, QStringLiteral("皮试药品结果反转列表："), 1);
    PageControl1->addTab(tab1, QStringLiteral("皮试药品续用定义(&M)"));
    PageControl1->addTab(tab2, QStringLiteral("皮试阳性相关表(&Y)"));
    PageControl1->addTab(tab3, QStringLiteral("皮试结果反转表(&J)"));
    auto *root = new QVBoxLayout(this);
    root->addWidget(PageControl1);
    // m_page is the page last accepted, so a switch back to it after a refused leave does nothing
    // here.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == m_page)
            return;
        // Leaving the related-drug page with unsaved pairs asks first; "否"
        // stays on it with the pairs as they are.
        if (m_page == 1 && !mayDropUnsavedPairs()) {
            // The blocker keeps the forced return to page 1 from re-entering this handler.
            const QSignalBlocker block(PageControl1);
            PageControl1->setCurrentIndex(1);
            return;
        }
        m_page = index;
        // m_page is updated before the load, so the new page's data is reloaded on every accepted
        // switch.
        RunGuarded([this, index] { pageChanged(index); });
    });
}

TfrmBQ_Psypsz::~TfrmBQ_Psypsz() = default;

void TfrmBQ_Psypsz::buildListPage(QWidget *tab, SkinTestListPage &page, const QString &rightTitle, int digitBase)
{
    // digitBase 0 gives the names the suffix "1" and the first page's accelerators; any other
    // value gives "3" and the digit accelerators.
    const QString prefix = digitBase == 0 ? QStringLiteral("1") : QStringLiteral("3");
    auto list = [tab, &prefix](const char *name) {
        auto *l = new QTreeWidget(tab);
        l->setObjectName(QLatin1String(name) + prefix);
        l->setColumnCount(2);
        l->setHeaderHidden(true);
        l->setRootIsDecorated(false);
        l->setSelectionMode(QAbstractItemView::ExtendedSelection);
        l->setColumnWidth(0, 260);
        return l;
    };
    // The left list holds every flagged drug; the right list holds the drugs already in
    // page.table.
    page.all = list("LstPsyp");
    page.chosen = list("LstChosen");
    auto button = [tab, &prefix](const char *name, const QString &text) {
        auto *b = new QPushButton(text, tab);
        b->setObjectName(QLatin1String(name) + prefix);
        b->setAutoDefault(false);
        return b;
    };
    // The accelerators differ between the two pages.
    const bool first = digitBase == 0;
    page.addAll = button("BtnAddAll", first ? QStringLiteral("全增(&Q)") : QStringLiteral("全增(&1)"));
    page.add = button("BtnAdd", first ? QStringLiteral("增加(&Z)") : QStringLiteral("增加(&2)"));
    page.remove = button("BtnDelete", first ? QStringLiteral("删除(&T)") : QStringLiteral("删除(&3)"));
    page.removeAll = button("BtnDeleteAll", first ? QStringLiteral("全删(&O)") : QStringLiteral("全删(&4)"));
    page.refresh = button("BtnRefresh", first ? QStringLiteral("刷新(&F)") : QStringLiteral("刷新(&5)"));

    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("皮试药品列表："), tab));
    left->addWidget(page.all, 1);
    auto *middle = new QVBoxLayout;
    middle->addStretch();
    for (QPushButton *b : {page.addAll, page.add, page.remove, page.removeAll, page.refresh})
        middle->addWidget(b);
    middle->addStretch();
    auto *right = new QVBoxLayout;
    auto *title = new QLabel(rightTitle, tab);
    title->setStyleSheet(QStringLiteral("color: red"));
    right->addWidget(title);
    right->addWidget(page.chosen, 1);
    auto *row = new QHBoxLayout(tab);
    row->addLayout(left, 1);
    row->addLayout(middle);
    row->addLayout(right, 1);

    // The handlers capture a pointer to the page struct, a member of the dialog, so it stays valid
    // as long as the connections do.
    SkinTestListPage *p = &page;
    connect(page.addAll, &QPushButton::clicked, this, [this, p] { RunGuarded([this, p] { AddAll(*p); }); });
    connect(page.add, &QPushButton::clicked, this, [this, p] { RunGuarded([this, p] { AddSelected(*p); }); });
    connect(page.remove, &QPushButton::clicked, this, [this, p] { RunGuarded([this, p] { DeleteSelected(*p); }); });
    connect(page.removeAll, &QPushButton::clicked, this, [this, p] { RunGuarded([this, p] { DeleteAll(*p); }); });
    connect(page.refresh, &QPushButton::clicked, this, [this, p] { RunGuarded([this, p] { LoadLists(*p); }); });
}

void TfrmBQ_Psypsz::buildPairPage(QWidget *tab)
{
    auto *tools = new QHBoxLayout;
    AddEditToolButtons(tab, tools,
                       {.add = &TBtnAdd, .del = &TBtnDelete, .edit = &TBtnEdit, .refresh = &TBtnRefresh,
                        .save = &TBtnSave, .cancel = &TBtnCancel});
    AddNamedToolButtons(tab, tools, {{&TBtnPrint, EditCommand::Print, "TBtnPrint"}});
    AddEditToolButtons(tab, tools, {.exit = &TBtnExit});
    DBGridPsyp = new TWardGrid(tab);
    DBGridPsyp->setObjectName(QStringLiteral("DBGridPsyp"));
    Navigator = new TGridNavigator(tab);
    Navigator->setObjectName(QStringLiteral("DBNavigator1"));
    Navigator->setTarget([this] { return DBGridPsyp; });

    // Update and delete find a row by its old pair, because the pair (PSYPNM, XGYPNM) identifies
    // it.
    m_pairs = new EditRowSet(this);
    m_pairs->setStatements(
        QStringLiteral("INSERT INTO BM_PSYPDY (PSYPNM, XGYPNM) VALUES (:PSYPNM, :XGYPNM)"),
        QStringLiteral("UPDATE BM_PSYPDY SET PSYPNM = :PSYPNM, XGYPNM = :XGYPNM "
                       "WHERE PSYPNM = :OLD_PSYPNM AND XGYPNM = :OLD_XGYPNM"),
        QStringLiteral("DELETE FROM BM_PSYPDY WHERE PSYPNM = :OLD_PSYPNM AND XGYPNM = :OLD_XGYPNM"));
    m_pairs->setColumns({{QStringLiteral("PSYPMC"), QStringLiteral("皮试药名称")},
                         {QStringLiteral("PSYPGG"), QStringLiteral("药品规格")},
                         {QStringLiteral("XGYPMC"), QStringLiteral("相关过敏药品名称")},
                         {QStringLiteral("XGYPGG"), QStringLiteral("药品规格")}});
    // Drugs are chosen through the look-up only.
    for (const char *f : {"PSYPMC", "PSYPGG", "XGYPMC", "XGYPGG"})
        m_pairs->setFieldReadOnly(QLatin1String(f), true);
    DBGridPsyp->setSourceModel(m_pairs);
    DBGridPsyp->setColumnWidth(0, 200);
    DBGridPsyp->setColumnWidth(2, 200);
    // The filter receives the grid's keys, for Enter navigation and for typing that opens the
    // look-up.
    DBGridPsyp->installEventFilter(this);

    m_edit = CreateEditController(this, kPsypszCaption, frmDB()->DBHis(), DBGridPsyp, m_pairs, {TBtnAdd, TBtnEdit},
                                  {TBtnSave, TBtnCancel});

    // Six look-up columns; ypnm00 is hidden with width 0 at index 5, and spec ypgg00 is at index
    // 2. pickerExit reads both by these positions.
    InpEdtYp = CreateCellLookup(DBGridPsyp, "InpEdtYp", QStringLiteral("bm_yd0000"),
                                {{QStringLiteral("ypmc00"), QStringLiteral("药品名称"), 160, true},
                                 {QStringLiteral("ypbm00"), QStringLiteral("药品编码"), 80, true},
                                 {QStringLiteral("ypgg00"), QStringLiteral("药品规格"), 90, true},
                                 {QStringLiteral("pysm00"), QStringLiteral("拼音码"), 60, true},
                                 {QStringLiteral("wbsm00"), QStringLiteral("五笔码"), 60, true},
                                 {QStringLiteral("ypnm00"), QStringLiteral("ypnm00"), 0, false}},
                                QStringLiteral("ypbm00"), QStringLiteral("ypmc00"));
    // Only drugs flagged for skin tests can be picked.
    InpEdtYp->QueryOption().FilterStr = QStringLiteral("sfpsyy='Y'");
    InpEdtYp->setInputFieldIndex(svMC);
    connect(InpEdtYp, &TInputEditBDE::exited, this, [this] { RunGuarded([this] { pickerExit(); }); });

    tools->addWidget(Navigator);
    tools->addStretch();
    auto *root = new QVBoxLayout(tab);
    root->addLayout(tools);
    root->addWidget(DBGridPsyp, 1);

    using F = TfrmBQ_Psypsz;
    // Add, edit, save and delete require kPsypszRight; cancel, refresh and print are connected
    // without it.
    ConnectGuardedCommands(this, kPsypszRight,
                           {{TBtnAdd, &F::TBtnAddClick},
                            {TBtnEdit, &F::TBtnEditClick},
                            {TBtnSave, &F::TBtnSaveClick},
                            {TBtnDelete, &F::TBtnDeleteClick}});
    ConnectCommands(this, {{TBtnCancel, &F::TBtnCancelClick},
                           {TBtnRefresh, &F::TBtnRefreshClick},
                           {TBtnPrint, &F::TBtnPrintClick}});
    // Exit goes through reject, so the unsaved-pairs question also applies there.
    connect(TBtnExit, &QToolButton::clicked, this, &QDialog::reject);
}

QString TfrmBQ_Psypsz::EditState() const
{
    return m_edit->state();
}

bool TfrmBQ_Psypsz::guard()
{
    return CommandAllowed(kPsypszRight);
}

void TfrmBQ_Psypsz::FormShow()
{
    TfrmRootModel::FormShow();
    {
        // The blocker suppresses currentChanged, and pageChanged(0) is called directly, so page 0
        // loads even when it was already the current tab.
        const QSignalBlocker block(PageControl1);
        PageControl1->setCurrentIndex(0);
    }
    m_page = 0;
    pageChanged(0);
}

bool TfrmBQ_Psypsz::mayDropUnsavedPairs()
{
    // Nothing is lost unless editing is on, the pairs are open and there are changes. Answering no
    // keeps everything; answering yes cancels the edits first.
    if (!m_edit->isEditing() || !m_pairs->isOpen() || !m_pairs->hasChanges())
        return true;
    if (!AskYesNo(QStringLiteral("未保存的修改将丢失，是否继续？"), kPsypszCaption))
        return false;
    m_edit->Cancel();
    return true;
}

void TfrmBQ_Psypsz::reject()
{
    // Closing is refused while the user keeps unsaved pairs on page 1.
    if (m_page == 1 && !mayDropUnsavedPairs())
        return;
    TfrmRootModel::reject();
}

void TfrmBQ_Psypsz::pageChanged(int index)
{
    if (index == 0)
        LoadLists(Page1);
    else if (index == 2)
        LoadLists(Page3);
    else if (index == 1) {
        OpenPairs();
        m_edit->SetEditState(QStringLiteral("Save"));
    }
}

// ---- List pages ----------------------------------------------------------------------

void TfrmBQ_Psypsz::LoadLists(SkinTestListPage &page)
{
    db::Connection &c = frmDB()->DBHis();
    // All flagged drugs, ordered by pinyin code, then drug number.
    db::Query all(c, QStringLiteral("SELECT YPNM00, YPMC00, YPGG00 FROM BM_YD0000 WHERE SFPSYY = 'Y' "
                                    "ORDER BY PYSM00, YPNM00"));
    all.exec();
    fillList(page.all, all);
    // A drug of the table that lost its skin-test flag is not shown.
    db::Query chosen(c, QStringLiteral("SELECT d.YPNM00, d.YPMC00, d.YPGG00 FROM ") + page.table
                            + QStringLiteral(" t JOIN BM_YD0000 d ON d.YPNM00 = t.YPNM00 WHERE d.SFPSYY = 'Y' "
                                             "ORDER BY d.PYSM00, d.YPNM00"));
    chosen.exec();
    fillList(page.chosen, chosen);
}

void TfrmBQ_Psypsz::AddAll(SkinTestListPage &page)
{
    if (!guard())
        return;
    db::Connection &c = frmDB()->DBHis();
    try {
        // Replaces the table's contents: the delete and the insert of every flagged drug are
        // committed together, and a failure rolls both back.
        db::execSql(c, QStringLiteral("DELETE FROM ") + page.table);
        db::execSql(c, QStringLiteral("INSERT INTO ") + page.table
                           + QStringLiteral(" (YPNM00) SELECT YPNM00 FROM BM_YD0000 WHERE SFPSYY = 'Y'"));
        c.commit();
    } catch (const db::DbError &e) {
        rollbackQuietly(c);
        ShowErrorDetail(kPsypszCaption, QStringLiteral("增加出错") + e.text());
        return;
    }
    ShowInfo(QStringLiteral("全部增加成功!"));
    LoadLists(page);
}

void TfrmBQ_Psypsz::AddSelected(SkinTestListPage &page)
{
    if (!guard())
        return;
    // Only the drugs selected in the left list; with none selected, nothing happens.
    const QList<qint64> drugs = selectedDrugs(page.all);
    if (drugs.isEmpty())
        return;
    db::Connection &c = frmDB()->DBHis();
    // Each drug is inserted and committed on its own.
    for (qint64 drug : drugs) {
        try {
            db::execSql(c, QStringLiteral("INSERT INTO ") + page.table + QStringLiteral(" (YPNM00) VALUES (:YPNM00)"),
                        {{QStringLiteral("YPNM00"), drug}});
            c.commit();
        } catch (const db::DbError &e) {
            // The drugs before stay added; those after are left alone.
            rollbackQuietly(c);
            ShowErrorDetail(kPsypszCaption, QStringLiteral("增加出错") + e.text());
            return;
        }
        ShowInfo(QStringLiteral("增加成功!"));
    }
    LoadLists(page);
}

void TfrmBQ_Psypsz::DeleteSelected(SkinTestListPage &page)
{
    if (!guard())
        return;
    // Removes the drugs selected in the right list.
    const QList<qint64> drugs = selectedDrugs(page.chosen);
    if (drugs.isEmpty())
        return;
    db::Connection &c = frmDB()->DBHis();
    for (qint64 drug : drugs) {
        try {
            // execSql returns the number of affected rows.
            const int rows = db::execSql(c, QStringLiteral("DELETE FROM ") + page.table
                                                + QStringLiteral(" WHERE YPNM00 = :YPNM00"),
                                         {{QStringLiteral("YPNM00"), drug}});
            // Another workstation removed it meanwhile: nothing was deleted.
            if (rows == 0)
                throw db::DbError::application(QStringLiteral("该药品已不在列表中，请刷新后重试！"));
            // An empty result is raised as a DbError, so it takes the same rollback, message and
            // stop path as a database failure.
            c.commit();
        } catch (const db::DbError &e) {
            rollbackQuietly(c);
            ShowErrorDetail(kPsypszCaption, QStringLiteral("删除出错") + e.text());
            return;
        }
        ShowInfo(QStringLiteral("删除成功!"));
    }
    LoadLists(page);
}

void TfrmBQ_Psypsz::DeleteAll(SkinTestListPage &page)
{
    if (!guard())
        return;
    db::Connection &c = frmDB()->DBHis();
    try {
        // Empties the page's table in one committed statement.
        db::execSql(c, QStringLiteral("DELETE FROM ") + page.table);
        c.commit();
    } catch (const db::DbError &e) {
        rollbackQuietly(c);
        ShowErrorDetail(kPsypszCaption, QStringLiteral("删除出错") + e.text());
        return;
    }
    ShowInfo(QStringLiteral("全部删除成功!"));
    LoadLists(page);
}

// ---- The related-drug page ----------------------------------------------------------

void TfrmBQ_Psypsz::OpenPairs()
{
    // LEFT JOINs keep a pair listed even when a drug number has no match in BM_YD0000.
    m_pairs->open(frmDB()->DBHis(),
                  QStringLiteral("SELECT a.PSYPNM, a.XGYPNM, p.YPMC00 AS PSYPMC, p.YPGG00 AS PSYPGG, "
                                 "x.YPMC00 AS XGYPMC, x.YPGG00 AS XGYPGG FROM BM_PSYPDY a "
                                 "LEFT JOIN BM_YD0000 p ON p.YPNM00 = a.PSYPNM "
                                 "LEFT JOIN BM_YD0000 x ON x.YPNM00 = a.XGYPNM ORDER BY p.PYSM00, a.PSYPNM, a.XGYPNM"));
}

void TfrmBQ_Psypsz::TBtnAddClick()
{
    if (!m_pairs->isOpen())
        return;
    // The new row is appended before the Add state is set. viewRowOfSource maps it to its position
    // in the view.
    const int row = m_pairs->appendRow();
    m_edit->SetEditState(QStringLiteral("Add"));
    DBGridPsyp->setCurrentIndex(DBGridPsyp->model()->index(DBGridPsyp->viewRowOfSource(row), 0));
    DBGridPsyp->setFocus();
}

void TfrmBQ_Psypsz::TBtnEditClick()
{
    if (!m_pairs->isOpen())
        return;
    m_edit->SetEditState(QStringLiteral("Edit"));
    DBGridPsyp->setFocus();
}

void TfrmBQ_Psypsz::TBtnSaveClick()
{
    DBGridPsyp->setFocus();
    // Each row is checked: with no skin-test drug name it is dropped; with no related drug name it
    // fails, pointing at XGYPMC; otherwise it passes.
    const auto pass = [](EditRowSet &rows, int row) {
        // A row without its skin-test drug is dropped without a word.
        if (rows.text(row, QStringLiteral("PSYPMC")).isEmpty())
            return RowCheck::drop();
        if (rows.text(row, QStringLiteral("XGYPMC")).isEmpty())
            return RowCheck::fail(QStringLiteral("必须指定相关的药品"), QStringLiteral("XGYPMC"));
        return RowCheck::pass();
    };
    m_edit->Save(pass, EditScreenController::QuietTexts{
                           QStringLiteral("对同一个皮试药品,不能定义两个相同的相关过敏药品！"),
                           QStringLiteral("皮试药品和相关过敏药品不能为空！")});
}

void TfrmBQ_Psypsz::TBtnCancelClick()
{
    DBGridPsyp->setFocus();
    m_edit->Cancel();
}

void TfrmBQ_Psypsz::TBtnDeleteClick()
{
    if (!m_pairs->isOpen() || m_pairs->rowCount() == 0)
        return;
    // Recorded before the delete, so the success message appears only for a delete made outside
    // editing.
    const bool saved = !m_edit->isEditing();
    const int deleted = m_edit->Delete(QStringLiteral("您确定要删除吗？"), kPsypszCaption,
                                       QStringLiteral("DELETE FROM BM_PSYPDY WHERE PSYPNM = :PSYPNM AND XGYPNM = :XGYPNM"),
                                       QStringLiteral("删除出错!"));
    if (saved && deleted > 0)
        ShowInfo(QStringLiteral("删除成功!"));
}

void TfrmBQ_Psypsz::TBtnRefreshClick()
{
    // Asks only when editing with changes; reopening the pairs discards them.
    if (m_edit->isEditing() && m_pairs->hasChanges()
        && !AskYesNo(QStringLiteral("未保存的修改将丢失，是否继续？"), kPsypszCaption))
        return;
    OpenPairs();
    // Re-applies the state the controller already had after the reopen.
    if (m_edit->isEditing())
        m_edit->SetEditState(m_edit->state());
}

void TfrmBQ_Psypsz::TBtnPrintClick()
{
    if (m_pairs->rowCount() == 0)
        return;
    // The footer carries the operator's name and the server's date as yyyy-MM-dd.
    PrintGrid(DBGridPsyp, QStringLiteral("皮试阳性相关表"), QString(),
              QStringLiteral("操作员:") + CurrentUserName + QStringLiteral("    打印日期：")
                  + GetServerDateTime().date().toString(QStringLiteral("yyyy-MM-dd")));
}

void TfrmBQ_Psypsz::PickDrug(const QString &firstText)
{
    const QModelIndex cur = DBGridPsyp->currentIndex();
    const int row = DBGridPsyp->currentSourceRow();
    const QString field = m_pairs->fieldOfColumn(cur.column());
    // Only the two name cells of an existing row open the look-up.
    if (row < 0 || (field != QLatin1String("PSYPMC") && field != QLatin1String("XGYPMC")))
        return;
    m_pickRow = row;
    // The first two letters, "PS" or "XG", are the prefix later used to build the three field
    // names of that drug.
    m_pickField = field.left(2);
    // The name is cleared at once, so a look-up that ends without a pick leaves the cell empty.
    m_pairs->setValue(row, field, QString());
    const QRect r = DBGridPsyp->visualRect(cur);
    // The editor is laid over the cell, at least 160 pixels wide and 2 pixels taller than the
    // cell.
    InpEdtYp->setGeometry(r.left(), r.top(), std::max(r.width(), 160), r.height() + 2);
    // Clearing the results first means pickerExit sees only what this look-up returned.
    InpEdtYp->ResultValues.clear();
    InpEdtYp->setText(firstText);
    InpEdtYp->show();
    InpEdtYp->setFocus();
}

void TfrmBQ_Psypsz::pickerExit()
{
    const QStringList v = InpEdtYp->ResultValues;
    const int row = m_pickRow;
    // A pick needs both returned values and non-blank text.
    const bool picked = !v.isEmpty() && !InpEdtYp->text().trimmed().isEmpty();
    // The stored row is checked against the current row count before it is written.
    if (picked && row >= 0 && row < m_pairs->rowCount()) {
        const QString p = m_pickField;
        m_pairs->setValue(row, p + QStringLiteral("YPMC"), InpEdtYp->text().trimmed());
        // Index 5 is ypnm00 and index 2 is ypgg00 of the look-up columns. For example, with prefix
        // "XG", XGYPMC, XGYPNM and XGYPGG are written.
        m_pairs->setValue(row, p + QStringLiteral("YPNM"), v.value(5).toLongLong());
        m_pairs->setValue(row, p + QStringLiteral("YPGG"), v.value(2));
    }
    m_pickRow = -1;
    InpEdtYp->clear();
    InpEdtYp->ResultValues.clear();
    InpEdtYp->hide();
    DBGridPsyp->setFocus();
    // After a pick the cursor moves on, as Enter would move it.
    if (picked)
        moveToNextColumn();
}

void TfrmBQ_Psypsz::moveToNextColumn()
{
    const QModelIndex cur = DBGridPsyp->currentIndex();
    if (!cur.isValid())
        return;
    // The drug names are the columns one moves between.
    if (cur.column() < 2) {
        // From column 0 or 1 the cursor goes to column 2, the related drug's name.
        DBGridPsyp->setCurrentIndex(cur.sibling(cur.row(), 2));
        return;
    }
    // From column 2 or beyond, the cursor goes to column 0 of the next row. On the last row a new
    // row is appended first; for example, in a 3-row grid, row 2 leads to a new fourth row.
    int next = cur.row() + 1;
    if (next >= DBGridPsyp->model()->rowCount()) {
        const int source = m_pairs->appendRow();
        next = DBGridPsyp->viewRowOfSource(source);
    }
    DBGridPsyp->setCurrentIndex(DBGridPsyp->model()->index(next, 0));
}

bool TfrmBQ_Psypsz::eventFilter(QObject *watched, QEvent *event)
{
    // Keys are handled here only while editing.
    if (watched == DBGridPsyp && event->type() == QEvent::KeyPress && m_edit->isEditing()) {
        auto *k = static_cast<QKeyEvent *>(event);
        const int key = k->key();
        // Enter moves to the next cell and is consumed, so the grid does not handle it too.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            moveToNextColumn();
            return true;
        }
        const std::optional<QChar> typed = LookupStartChar(k);
        const QString field = m_pairs->fieldOfColumn(DBGridPsyp->currentIndex().column());
        // A typed key in a name cell opens the look-up and is consumed. A space starts it empty;
        // any other character starts it with that character in lower case.
        if (typed && (field == QLatin1String("PSYPMC") || field == QLatin1String("XGYPMC"))) {
            RunGuarded([&] { PickDrug(*typed == QLatin1Char(' ') ? QString() : QString(*typed).toLower()); });
            return true;
        }
    }
    // All other events take the base class's handling.
    return TfrmRootModel::eventFilter(watched, event);
}

} // namespace ward
