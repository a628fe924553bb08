/*
 * Shows the orders and separate prescriptions of one patient stay, chosen from the ward's
 * in-patient list or found by bed or admission number. FormShow fills m_patients and the list in
 * the same order. ChoosePatient or Search then sets m_stay and gives each tree a single root with
 * the patient's name. Double-clicking a root builds that tree's date nodes and their children from
 * the stay. Moving the current tree item opens the matching lines in the grid beside it.
 * m_choosing is set around every programmatic change to the list, so the selection handler does
 * not choose a patient again while the code itself is moving the selection. Actions started by the
 * user go through RunGuarded and the kBRCFCXRight check.
 */
#include "queries/UnitBQ_BRCFCX.h"

#include "app/CommandGuard.h"
#include "app/Globals.h"
#include "app/HelpViewer.h"
#include "app/LoginNumbers.h"
#include "app/MessageBoxes.h"
#include "app/Startup.h"
#include "components/TQueryTableModel.h"
#include "components/TWardGrid.h"
#include "components/ScreenFields.h"
#include "database/Query.h"
#include "queries/QueryScreenKit.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QShortcut>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace ward {

namespace {

// Right tested for every tree, list and search action started by the user.
const QString kBRCFCXRight = QStringLiteral("BQ_Q_BRCFCX");

// What a tree item is: its kind in the user role, its record after it.
enum ItemRole { KindRole = Qt::UserRole, EntryRole, ChargeRole, DispenseRole, CollectRole, StateRole, SerialRole };
// Stored under KindRole on each tree item. The show*Lines methods use it to decide which query to
// run.
enum ItemKind { RootItem, DateItem, StateItem, PrescriptionItem };

// Draws a 10-pixel circle inset by one pixel on a transparent 12-pixel image, so the dot has a
// clear edge.
QIcon dotIcon(const QColor &colour)
{
    QPixmap p(12, 12);
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(colour);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(1, 1, 10, 10);
    return QIcon(p);
}

// Only "男", after trimming, gets blue. Every other value, an empty one included, gets pink.
QIcon sexIcon(const QString &sex)
{
    return dotIcon(sex.trimmed() == QStringLiteral("男") ? QColor(60, 110, 220) : QColor(230, 90, 150));
}

// The five fields are written under their own roles so that recordOf can rebuild the same
// TYZCFTree later. recordOf reads them back in brace order SRRQ00, JZRQ00, FYRQ00, LYRQ00, QLZT00,
// so both helpers must keep that order.
void setRecord(QTreeWidgetItem *item, int kind, const TYZCFTree &r)
{
    item->setData(0, KindRole, kind);
    item->setData(0, EntryRole, r.SRRQ00);
    item->setData(0, ChargeRole, r.JZRQ00);
    item->setData(0, DispenseRole, r.FYRQ00);
    item->setData(0, CollectRole, r.LYRQ00);
    item->setData(0, StateRole, r.QLZT00);
}

TYZCFTree recordOf(const QTreeWidgetItem *item)
{
    return {item->data(0, EntryRole).toString(), item->data(0, ChargeRole).toString(),
            item->data(0, DispenseRole).toString(), item->data(0, CollectRole).toString(),
            item->data(0, StateRole).toString()};
}

// Header hidden and a single column, because each item shows only its text and icon.
QTreeWidget *tree(QWidget *parent, const char *name)
{
    auto *t = new QTreeWidget(parent);
    t->setObjectName(QLatin1String(name));
    t->setHeaderHidden(true);
    t->setColumnCount(1);
    return t;
}

// Every value read from a query is formatted by gridText and trimmed, so comparisons and stored
// keys carry no padding.
QString text(db::Query &q, const char *column)
{
    return gridText(q.value(QLatin1String(column))).trimmed();
}

} // namespace

TfrmBQ_BRCFCX::TfrmBQ_BRCFCX(QWidget *parent) : TfrmQueryModel(parent)
{
    setWindowTitle(QStringLiteral("病人处方查询"));
    resize(1000, 620);

    ListViewBRXX = newBedPatientList(this, "ListViewBRXX");
    EditCH = newWatchedEdit(this, "EditCH", false);
    EditZYH = newWatchedEdit(this, "EditZYH", false);
    EditXM = newWatchedEdit(this, "EditXM", true);
    EditXB = newWatchedEdit(this, "EditXB", true);

    TrVwBRYZCF = tree(this, "TrVwBRYZCF");
    TrVwBRLSCF = tree(this, "TrVwBRLSCF");
    // The order lines grid is filled by showOrderLines. Its footer is labelled "合计:" in the drug
    // name column and covers YPJE00.
    m_orderLines = new WardQueryGrid(this, QStringLiteral("DBGridEh1"));
    m_orderLines->setColumns({{QStringLiteral("YZID00"), QStringLiteral("嘱号"), 50},
                              {QStringLiteral("YPMC00"), QStringLiteral("药品名称"), 160},
                              {QStringLiteral("LYL000"), QStringLiteral("领药量"), 50},
                              {QStringLiteral("YPYFMC"), QStringLiteral("药品用法"), 70},
                              {QStringLiteral("LSDJ00"), QStringLiteral("单价"), 60},
                              {QStringLiteral("YPJE00"), QStringLiteral("药品金额"), 70},
                              {QStringLiteral("QLZTMC"), QStringLiteral("状态"), 50},
                              {QStringLiteral("HZBZ00"), QStringLiteral("汇总标志"), 50}});
    m_orderLines->setFooter(QStringLiteral("YPMC00"), QStringLiteral("合计:"), {QStringLiteral("YPJE00")});
    m_prescriptionLines = new WardQueryGrid(this, QStringLiteral("DBGridEh2"));
    m_prescriptionLines->setColumns({{QStringLiteral("YPMC00"), QStringLiteral("药品名称"), 160},
                                     {QStringLiteral("YPGG00"), QStringLiteral("药品规格"), 90},
                                     {QStringLiteral("LSDJ00"), QStringLiteral("单价"), 60},
                                     {QStringLiteral("YPZSL0"), QStringLiteral("领药量"), 50},
                                     {QStringLiteral("CFDW00"), QStringLiteral("单位"), 36},
                                     {QStringLiteral("YPJE00"), QStringLiteral("药品金额"), 70},
                                     {QStringLiteral("CSL000"), QStringLiteral("次量"), 40},
                                     {QStringLiteral("JLDW00"), QStringLiteral("单位"), 36},
                                     {QStringLiteral("YPYFMC"), QStringLiteral("用法"), 70},
                                     {QStringLiteral("PCMC00"), QStringLiteral("频次"), 60}});
    m_prescriptionLines->setFooter(QStringLiteral("YPMC00"), QStringLiteral("合计:"), {QStringLiteral("YPJE00")});
    // Grid keys are watched so that Enter, Tab and Backtab move between cells through moveInGrid.
    for (WardQueryGrid *g : {m_orderLines, m_prescriptionLines})
        g->grid()->installEventFilter(this);

    m_tools = new WardQueryToolBar(this, kBRCFCXRight);
    BtnQuery = m_tools->addButton("BtnQuery", QStringLiteral("查询(&Q)"), [this] { Query(); });
    BtnExit = m_tools->addExit("BtnExit");
    BtnHelp = m_tools->addHelp(QStringLiteral("病人用药查询"), "BtnHelp");
    m_tools->addStretch();

    auto *header = new QGridLayout;
    header->addWidget(new QLabel(QStringLiteral("床号"), this), 0, 0);
    header->addWidget(EditCH, 0, 1);
    header->addWidget(new QLabel(QStringLiteral("(1)"), this), 0, 2);
    header->addWidget(new QLabel(QStringLiteral("住院号"), this), 0, 3);
    header->addWidget(EditZYH, 0, 4);
    header->addWidget(new QLabel(QStringLiteral("姓名"), this), 0, 5);
    header->addWidget(EditXM, 0, 6);
    header->addWidget(new QLabel(QStringLiteral("性别"), this), 0, 7);
    header->addWidget(EditXB, 0, 8);
    header->setColumnStretch(9, 1);

    // Moves the grid and its footer out of their earlier parents into the right pane of a
    // splitter. The tree goes on the left. Only the right pane is given a stretch factor, so it
    // takes most of any extra width.
    auto page = [this](QTreeWidget *t, WardQueryGrid *g) {
        auto *w = new QWidget(this);
        auto *split = new QSplitter(Qt::Horizontal, w);
        auto *right = new QWidget(split);
        auto *rightLayout = new QVBoxLayout(right);
        rightLayout->setContentsMargins(0, 0, 0, 0);
        rightLayout->setSpacing(0);
        g->grid()->setParent(right);
        g->footer()->setParent(right);
        rightLayout->addWidget(g->grid(), 1);
        rightLayout->addWidget(g->footer());
        t->setParent(split);
        split->addWidget(t);
        split->addWidget(right);
        split->setStretchFactor(1, 3);
        auto *l = new QVBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(split);
        return w;
    };
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->addTab(page(TrVwBRYZCF, m_orderLines), QStringLiteral("病人医嘱处方信息(&2)"));
    PageControl1->addTab(page(TrVwBRLSCF, m_prescriptionLines), QStringLiteral("病人零散处方信息(&3)"));

    auto *right = new QVBoxLayout;
    right->addLayout(header);
    right->addWidget(PageControl1, 1);
    auto *body = new QHBoxLayout;
    body->addWidget(ListViewBRXX);
    body->addLayout(right, 1);
    auto *root = new QVBoxLayout(this);
    root->addWidget(m_tools);
    root->addLayout(body, 1);

    // Turns an action into a slot that runs under RunGuarded and only when CommandAllowed grants
    // the right.
    auto guarded = [](std::function<void()> f) {
        return [f] {
            RunGuarded([f] {
                if (CommandAllowed(kBRCFCXRight))
                    f();
            });
        };
    };
    // A patient is chosen by selecting him, not by the list taking the focus.
    connect(ListViewBRXX, &QTreeWidget::itemSelectionChanged, this, [this, guarded] {
        // With nothing selected, value(0) is null. While m_choosing is set the change comes from
        // the code itself and is ignored.
        QTreeWidgetItem *item = ListViewBRXX->selectedItems().value(0);
        if (m_choosing || !item)
            return;
        // The list's top-level index equals the index in m_patients, because loadPatients appends
        // to both in the same order.
        const int index = ListViewBRXX->indexOfTopLevelItem(item);
        guarded([this, index] { ChoosePatient(index); })();
    });
    // Only the root, the item without a parent, rebuilds the tree. Double-clicks on date or state
    // nodes do nothing.
    connect(TrVwBRYZCF, &QTreeWidget::itemDoubleClicked, this, [this, guarded](QTreeWidgetItem *item) {
        if (item && !item->parent())
            guarded([this] { BuildOrderTree(); })();
    });
    connect(TrVwBRLSCF, &QTreeWidget::itemDoubleClicked, this, [this, guarded](QTreeWidgetItem *item) {
        if (item && !item->parent())
            guarded([this] { BuildPrescriptionTree(); })();
    });
    // The item may be null after a tree is cleared. showOrderLines then closes the grid.
    connect(TrVwBRYZCF, &QTreeWidget::currentItemChanged, this, [this, guarded](QTreeWidgetItem *item) {
        guarded([this, item] { showOrderLines(item); })();
    });
    connect(TrVwBRLSCF, &QTreeWidget::currentItemChanged, this, [this, guarded](QTreeWidgetItem *item) {
        guarded([this, item] { showPrescriptionLines(item); })();
    });
    // Alt+0 puts focus on the list and makes the chosen patient current, or the first one if none
    // is chosen. That selection change then runs ChoosePatient through the handler above.
    auto *alt0 = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_0), this);
    connect(alt0, &QShortcut::activated, this, [this] {
        ListViewBRXX->setFocus();
        if (ListViewBRXX->topLevelItemCount() > 0)
            ListViewBRXX->setCurrentItem(ListViewBRXX->topLevelItem(m_index >= 0 ? m_index : 0));
    });
    auto *alt1 = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_1), this);
    connect(alt1, &QShortcut::activated, EditCH, [this] { EditCH->setFocus(); });
    // F1 opens the same help topic as the toolbar help button.
    auto *f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, [] { ShowHelpTopic(QStringLiteral("病人用药查询")); });
}

TfrmBQ_BRCFCX::~TfrmBQ_BRCFCX() = default;

// The patient list is reloaded on every show, so admissions and discharges since the last showing
// appear.
void TfrmBQ_BRCFCX::FormShow()
{
    TfrmQueryModel::FormShow();
    loadPatients();
}

void TfrmBQ_BRCFCX::loadPatients()
{
    // m_choosing is set while the list is cleared, so the selection-change signal from clearing
    // does not choose a patient.
    m_choosing = true;
    ListViewBRXX->clear();
    m_patients.clear();
    m_choosing = false;
    m_index = -1;
    m_stay.clear();
    db::Query q(queryConnection(), QStringLiteral("SELECT ZYID00, ZYH000, RYCWH0, XM0000, XB0000 FROM VW_BQ_BRZYXX "
                                                  "WHERE DQBQ00 = :ward ORDER BY RYCWH0"));
    q.bind(QStringLiteral("ward"), CurrentWardNumber()).exec();
    while (q.next()) {
        t_BRFYXXRecord p;
        p.ZYID00 = text(q, "ZYID00");
        p.ZYH000 = text(q, "ZYH000");
        p.RYCWH0 = text(q, "RYCWH0");
        p.XM0000 = text(q, "XM0000");
        p.XB0000 = text(q, "XB0000");
        m_patients.append(p);
        auto *item = new QTreeWidgetItem(ListViewBRXX, {bedPatientText(p.RYCWH0, p.XM0000)});
        item->setIcon(0, sexIcon(p.XB0000));
    }
    // An empty ward is reported, but the screen stays open with an empty list.
    if (m_patients.isEmpty())
        ShowInfo(QStringLiteral("该") + CurrentWardName + QStringLiteral("病区没有在院病人"));
}

// Closing both grids leaves no lines from a previous patient or node on screen.
void TfrmBQ_BRCFCX::clearTrees()
{
    TrVwBRYZCF->clear();
    TrVwBRLSCF->clear();
    m_orderLines->close();
    m_prescriptionLines->close();
}

// Each tree gets only a root holding the patient's name and sex icon. Its children appear when the
// root is double-clicked.
void TfrmBQ_BRCFCX::addRoots(const QString &name, const QString &sex)
{
    clearTrees();
    for (QTreeWidget *t : {TrVwBRYZCF, TrVwBRLSCF}) {
        auto *root = new QTreeWidgetItem(t, {name});
        root->setIcon(0, sexIcon(sex));
        root->setData(0, KindRole, RootItem);
    }
    m_orderLines->close();
    m_prescriptionLines->close();
}

void TfrmBQ_BRCFCX::ChoosePatient(int index)
{
    // An out-of-range index, such as -1 from a missing item, does nothing.
    if (index < 0 || index >= m_patients.size())
        return;
    const t_BRFYXXRecord &p = m_patients.at(index);
    m_index = index;
    m_stay = p.ZYID00;
    EditCH->setText(p.RYCWH0);
    EditZYH->setText(p.ZYH000);
    EditXM->setText(p.XM0000);
    EditXB->setText(p.XB0000);
    // The list is synced only when needed, and under m_choosing so that the change does not
    // re-enter ChoosePatient through the selection handler.
    if (ListViewBRXX->currentItem() != ListViewBRXX->topLevelItem(index)) {
        m_choosing = true;
        ListViewBRXX->setCurrentItem(ListViewBRXX->topLevelItem(index));
        m_choosing = false;
    }
    addRoots(p.XM0000, p.XB0000);
}

// A typed bed number takes precedence. The admission number is used only when the bed field is
// blank.
void TfrmBQ_BRCFCX::Query()
{
    Search(!EditCH->text().trimmed().isEmpty());
}

// Compares trimmed values against the loaded list. A match with the patient already chosen returns
// without rebuilding the trees.
void TfrmBQ_BRCFCX::Search(bool byBed)
{
    const QString wanted = (byBed ? EditCH : EditZYH)->text().trimmed();
    for (int i = 0; i < m_patients.size(); ++i) {
        const QString have = byBed ? m_patients.at(i).RYCWH0 : m_patients.at(i).ZYH000;
        if (have.trimmed() == wanted) {
            if (i != m_index)
                ChoosePatient(i);
            return;
        }
    }
    // Nobody of the list: the screen is emptied.
    m_choosing = true;
    ListViewBRXX->setCurrentItem(nullptr);
    ListViewBRXX->clearSelection();
    m_choosing = false;
    m_index = -1;
    m_stay.clear();
    (byBed ? EditZYH : EditCH)->clear();
    EditXM->clear();
    EditXB->clear();
    clearTrees();
    // A bed search looks only at the in-patient list. Only an admission number goes on to the
    // database lookup below.
    if (byBed)
        return;
    // The latest stay of that admission number on the ward, discharged
    // ones too.
    db::Query q(queryConnection(),
                QStringLiteral("SELECT XB0000, XM0000, ZYH000, RYCWH0, ZYID00 FROM ZY_BRXXB0 WHERE ZYID00 = "
                               "(SELECT MAX(ZYID00) FROM ZY_BRXXB0 WHERE ZYH000 = :zyh000 AND DQBQ00 = :dqbq00)"));
    q.bind(QStringLiteral("zyh000"), wanted).bind(QStringLiteral("dqbq00"), CurrentWardNumber()).exec();
    // An empty admission number is reported as not found, even though the lookup has already run
    // with an empty bind.
    if (wanted.isEmpty() || !q.next()) {
        ShowWarning(QStringLiteral("查无此人！"));
        return;
    }
    // The bed is cleared because a stay found here is not on the ward's list and has no bed shown
    // there.
    EditCH->clear();
    EditXM->setText(text(q, "XM0000"));
    EditXB->setText(text(q, "XB0000"));
    m_stay = text(q, "ZYID00");
    addRoots(text(q, "XM0000"), text(q, "XB0000"));
}

// Requires a chosen stay and an existing root. Old children are detached and deleted before the
// tree is rebuilt.
void TfrmBQ_BRCFCX::BuildOrderTree()
{
    if (m_stay.isEmpty() || TrVwBRYZCF->topLevelItemCount() == 0)
        return;
    QTreeWidgetItem *root = TrVwBRYZCF->topLevelItem(0);
    qDeleteAll(root->takeChildren());
    db::Query q(queryConnection(), QStringLiteral("SELECT QLZT00, QLZTMC, SRRQ00, JZRQ00, FYRQ00, LYRQ00 FROM VW_BQ_YZCFXX "
                                                  "WHERE ZYID00 = :zyid00 "
                                                  "GROUP BY QLZT00, QLZTMC, SRRQ00, JZRQ00, FYRQ00, LYRQ00 "
                                                  "ORDER BY SRRQ00, QLZT00, JZRQ00, FYRQ00"));
    // Only distinct combinations of state and the four dates are read. buildOrderTree groups them
    // into date nodes with state children.
    q.bind(QStringLiteral("zyid00"), m_stay.toLongLong()).exec();
    QList<OrderTreeRow> rows;
    while (q.next())
        rows.append({{text(q, "SRRQ00"), text(q, "JZRQ00"), text(q, "FYRQ00"), text(q, "LYRQ00"), text(q, "QLZT00")},
                     text(q, "QLZTMC")});
    for (const OrderDateNode &d : buildOrderTree(rows)) {
        auto *date = new QTreeWidgetItem(root, {d.text});
        date->setIcon(0, dotIcon(QColor(90, 160, 90)));
        setRecord(date, DateItem, d.data);
        for (const OrderStateNode &s : d.states) {
            auto *state = new QTreeWidgetItem(date, {s.text});
            state->setIcon(0, dotIcon(QColor(220, 160, 40)));
            setRecord(state, StateItem, s.data);
        }
    }
    // Selecting the first date node fires currentItemChanged, which opens its lines at once.
    root->setExpanded(true);
    if (root->childCount() > 0)
        TrVwBRYZCF->setCurrentItem(root->child(0));
}

// Built like the order tree, but each leaf stores a prescription serial number (CFLSH0) under
// SerialRole.
void TfrmBQ_BRCFCX::BuildPrescriptionTree()
{
    if (m_stay.isEmpty() || TrVwBRLSCF->topLevelItemCount() == 0)
        return;
    QTreeWidgetItem *root = TrVwBRLSCF->topLevelItem(0);
    qDeleteAll(root->takeChildren());
    db::Query q(queryConnection(), QStringLiteral("SELECT CFLSH0, CFZT00, CFZTMC, SRRQ00 FROM VW_BQ_ZYCFXX "
                                                  "WHERE ZYID00 = :zyid00 ORDER BY SRRQ00, CFZT00, CFLSH0"));
    q.bind(QStringLiteral("zyid00"), m_stay.toLongLong()).exec();
    QList<PrescriptionTreeRow> rows;
    while (q.next())
        rows.append({text(q, "CFLSH0"), text(q, "CFZTMC"), text(q, "SRRQ00")});
    for (const PrescriptionDateNode &d : buildPrescriptionTree(rows)) {
        auto *date = new QTreeWidgetItem(root, {d.text});
        date->setIcon(0, dotIcon(QColor(90, 160, 90)));
        date->setData(0, KindRole, DateItem);
        for (const PrescriptionNode &p : d.prescriptions) {
            auto *item = new QTreeWidgetItem(date, {p.text});
            item->setData(0, KindRole, PrescriptionItem);
            item->setData(0, SerialRole, p.data.CFLSH0);
        }
    }
    root->setExpanded(true);
    if (root->childCount() > 0)
        TrVwBRLSCF->setCurrentItem(root->child(0));
}

// Any kind other than Root or Date is treated as a state node. The condition from orderNodeLines
// is appended directly after the view name, so it must supply its own leading " WHERE".
void TfrmBQ_BRCFCX::showOrderLines(QTreeWidgetItem *item)
{
    if (!item || m_stay.isEmpty()) {
        m_orderLines->close();
        return;
    }
    const int kind = item->data(0, KindRole).toInt();
    const OrderNodeLines l = orderNodeLines(kind == RootItem   ? OrderNodeKind::Root
                                            : kind == DateItem ? OrderNodeKind::Date
                                                               : OrderNodeKind::State,
                                            m_stay, recordOf(item));
    m_orderLines->open(QStringLiteral("SELECT * FROM VW_BQ_YZCFXX") + l.condition + QStringLiteral(" ORDER BY YZID00"),
                       l.binds);
}

void TfrmBQ_BRCFCX::showPrescriptionLines(QTreeWidgetItem *item)
{
    const int kind = item ? item->data(0, KindRole).toInt() : RootItem;
    if (!item || kind == RootItem) {
        m_prescriptionLines->close();
        return;
    }
    // A date node shows the columns without lines.
    if (kind != PrescriptionItem) {
        // The query deliberately returns no rows, so the grid shows the view's columns without
        // showing the lines of another node.
        m_prescriptionLines->open(QStringLiteral("SELECT * FROM VW_BQ_CFMXXX WHERE 1 = 0"));
        return;
    }
    m_prescriptionLines->open(QStringLiteral("SELECT * FROM VW_BQ_CFMXXX WHERE CFLSH0 = :cflsh0 ORDER BY CFID00"),
                              {{QStringLiteral("cflsh0"), item->data(0, SerialRole).toString()}});
}

// Moves through visible columns in on-screen order and wraps between rows. For example, with three
// visible columns, from the last column of row 2 it goes to the first column of row 3. On the last
// row it wraps to the first column of that same row. Backtab from column 0 of row 0 goes to the
// last column of row 0. With no current cell, Tab goes to the first cell and Backtab to the last
// column of row 0.
void TfrmBQ_BRCFCX::moveInGrid(WardQueryGrid *g, bool back)
{
    TWardGrid *grid = g->grid();
    QHeaderView *h = grid->horizontalHeader();
    QList<int> visible;
    for (int v = 0; v < h->count(); ++v)
        if (!grid->isColumnHidden(h->logicalIndex(v)))
            visible << h->logicalIndex(v);
    if (visible.isEmpty() || grid->model()->rowCount() == 0)
        return;
    const QModelIndex cur = grid->currentIndex();
    int row = cur.isValid() ? cur.row() : 0;
    int at = cur.isValid() ? int(visible.indexOf(cur.column())) : -1;
    at += back ? -1 : 1;
    if (at >= visible.size()) {
        at = 0;
        row = qMin(row + 1, grid->model()->rowCount() - 1);
    } else if (at < 0) {
        at = int(visible.size()) - 1;
        row = qMax(row - 1, 0);
    }
    grid->setCurrentIndex(grid->model()->index(row, visible.at(at)));
}

bool TfrmBQ_BRCFCX::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return TfrmQueryModel::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    for (WardQueryGrid *g : {m_orderLines, m_prescriptionLines}) {
        if (watched != g->grid())
            continue;
        // In the two grids, Enter, Tab and Backtab are always consumed, so the focus never leaves
        // the grid through them.
        if (enter || key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            moveInGrid(g, key->key() == Qt::Key_Backtab);
            return true;
        }
    }
    // The search runs first and focus moves on afterwards, even if CommandAllowed refuses.
    if (enter && (watched == EditCH || watched == EditZYH)) {
        const bool byBed = watched == EditCH;
        RunGuarded([this, byBed] {
            if (CommandAllowed(kBRCFCXRight))
                Search(byBed);
        });
        focusNextChild();
        return true;
    }
    // Enter in the name and sex edits only moves focus on.
    if (enter && (watched == EditXM || watched == EditXB)) {
        focusNextChild();
        return true;
    }
    return TfrmQueryModel::eventFilter(watched, event);
}

} // namespace ward
