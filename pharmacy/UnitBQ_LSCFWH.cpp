/*
 * Runs the ward screen for maintaining loose prescriptions: a list of the current ward's
 * in-patients, a tree of the selected patient's prescriptions sorted under state nodes, and a
 * header plus detail grid for the prescription that is loaded. Data flows from LoadWardPatientList
 * into ScripWardPatients. From there SelectPatient sets m_selected and rebuilds the tree, and
 * choosing a tree node makes LoadPrescription fill m_number, m_state and the other header fields,
 * which UpdateActionButtons and actionContext then read. Each toolbar command checks a right and
 * the CheckScripAction verdict, then either runs a stored procedure with commit or rollback, or
 * hands off to another screen through shared globals. While m_filling is set, list and tree
 * selection signals are ignored, so changes made by the code do not re-enter the selection
 * handlers.
 */
#include "pharmacy/UnitBQ_LSCFWH.h"

#include "app/CommandGuard.h"
#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/HelpViewer.h"
#include "app/LoginNumbers.h"
#include "app/MessageBoxes.h"
#include "app/Startup.h"
#include "app/TfrmDB.h"
#include "app/TfrmMain.h"
#include "app/WardParameters.h"
#include "components/OrderGrids.h"
#include "components/TOrderGridModel.h"
#include "components/TWardGrid.h"
#include "components/TWardPatientList.h"
#include "components/WidgetHelpers.h"
#include "database/DbError.h"
#include "database/Query.h"
#include "database/StoredProc.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QSplitter>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>
#include <functional>

namespace ward {

namespace {

// Serves as the window title, the end of the status bar hint and the caption of the delete, void
// and charge questions.
const QString kLSCFWHCaption = QStringLiteral("零散处方维护");
// Every command of the screen is the menu command's own, except the refund
// application, which has a right of its own.
const QString kLSCFWHRight = QStringLiteral("BQ_P_CFWH");
// Apart from gating its command, this right alone decides whether UpdateActionButtons enables the
// refund button, whatever node is current.
const QString kRefundRight = QStringLiteral("BQ_J_LSCFTFSQ");
// Root and state nodes store "0" under kNumberRole, and prescription nodes store their trimmed
// CFLSH0. kStateRole is set only on prescription nodes, so an empty state tells
// UpdateActionButtons the node is not a prescription.
constexpr int kNumberRole = Qt::UserRole;
constexpr int kStateRole = Qt::UserRole + 1;

// Issues RollBack on the shared connection through ExecSQLText and swallows a DbError from it, so
// a failed rollback never hides the error runProcedure is already reporting.
void rollBackSharedQuietly()
{
    try {
        ExecSQLText(QStringLiteral("RollBack"));
    } catch (const db::DbError &) {
        // The connection is gone; the error already shown says why.
    }
}

// Rounds to whole cents before formatting, for example 3.456 becomes 345.6 and llround makes it
// 346 cents; llround rounds halves away from zero.
QString moneyText(double value) { return CentsText(std::llround(value * 100.0)); }

// Disabling also clears the field, so a herbal-only field never keeps the previous prescription's
// value; enabling leaves the text for the caller to fill.
void setGrey(QLineEdit *e, bool enabled)
{
    e->setEnabled(enabled);
    if (!enabled)
        e->clear();
}

} // namespace

// Only builds the widgets; no data is loaded until FormShow runs.
TfrmBQ_LSCFWH::TfrmBQ_LSCFWH(QWidget *parent) : TfrmOperateModel(parent)
{
    setObjectName(QStringLiteral("frmBQ_LSCFWH"));
    setWindowTitle(kLSCFWHCaption);
    buildForm();
}

TfrmBQ_LSCFWH::~TfrmBQ_LSCFWH() = default;

void TfrmBQ_LSCFWH::buildForm()
{
    auto *tools = new QHBoxLayout;
    // Each button is created by addToolButton into the toolbar row; the &-letters in the captions
    // act as Alt mnemonics.
    auto button = [&](const char *name, const char *text) {
        return addToolButton(this, tools, name, QString::fromUtf8(text));
    };
    TBtnRefresh = button("TBtnRefresh", "刷新(&R)");
    TBtnAdd = button("TBtnAdd", "增加(&A)");
    TBtnDelete = button("TBtnDelete", "删除(&D)");
    TBtnEdit = button("TBtnEdit", "修改(&E)");
    TBtnCopy = button("TBtnCopy", "复制(&F)");
    TBtnVoid = button("TBtnVoid", "作废(&B)");
    TBtnCharge = button("TBtnCharge", "记账(&S)");
    TBtnRefund = button("TBtnRefund", "退费申请(&T)");
    TBtnPrint = button("TBtnPrint", "打印(&P)");
    TBtnExit = button("TBtnExit", "退出(&X)");
    TBtnHelp = button("TBtnHelp", "帮助(&H)");
    tools->addStretch();

    auto *left = new QWidget(this);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    LblPatients = new QLabel(QStringLiteral("病人床位姓名(0)"), left);
    LblPatients->setObjectName(QStringLiteral("LblPatients"));
    leftLayout->addWidget(LblPatients);
    ListViewBRXX = new TWardPatientList(left);
    ListViewBRXX->setObjectName(QStringLiteral("ListViewBRXX"));
    leftLayout->addWidget(ListViewBRXX, 1);

    TrVwCFXX = new QTreeWidget(this);
    TrVwCFXX->setObjectName(QStringLiteral("TrVwCFXX"));
    TrVwCFXX->setHeaderHidden(true);

    auto *right = new QWidget(this);
    // Only EditCH, EditZYH and EditCFH are editable, because they are the search keys that
    // eventFilter acts on with Return; all the other fields only display data.
    auto edit = [right](const char *name, bool readOnly) {
        auto *e = new QLineEdit(right);
        e->setObjectName(QLatin1String(name));
        e->setReadOnly(readOnly);
        return e;
    };
    EditCH = edit("EditCH", false);
    EditZYH = edit("EditZYH", false);
    EditCFH = edit("EditCFH", false);
    EditXM = edit("EditXM", true);
    EditXB = edit("EditXB", true);
    EditYS = edit("EditYS", true);
    EditYPLB = edit("EditYPLB", true);
    EditYF = edit("EditYF", true);
    EditCFJE = edit("EditCFJE", true);
    EditCZY = edit("EditCZY", true);
    EditKFRQ = edit("EditKFRQ", true);
    EditKFSJ = edit("EditKFSJ", true);
    EditZYTS = edit("EditZYTS", true);
    EditZYDJS = edit("EditZYDJS", true);
    EditZJYF = edit("EditZJYF", true);
    EditZF = edit("EditZF", true);
    EditCFLY = edit("EditCFLY", true);
    LblKsly = new QLabel(right);
    LblKsly->setObjectName(QStringLiteral("LblKsly"));
    LblKsly->setStyleSheet(QStringLiteral("color: red;"));

    // Fields sit six per grid row, each taking a label column and a widget column: entry i goes to
    // row i / 6, with its label in column (i % 6) * 2 and its widget one to the right. For
    // example, EditYF at i = 7 lands in row 1, label column 2, widget column 3.
    auto *grid = new QGridLayout;
    const std::pair<const char *, QWidget *> fields[] = {
        {"床号", EditCH},   {"住院号", EditZYH}, {"处方号", EditCFH},   {"姓名", EditXM},     {"性别", EditXB},
        {"医生", EditYS},   {"类别", EditYPLB},  {"药房", EditYF},      {"总金额", EditCFJE}, {"操作员", EditCZY},
        {"开方日期", EditKFRQ}, {"时间", EditKFSJ}, {"贴数", EditZYTS}, {"代煎数", EditZYDJS}, {"用法", EditZJYF},
        {"嘱咐", EditZF},   {"来源", EditCFLY},  {nullptr, LblKsly}};
    int i = 0;
    for (const auto &[caption, widget] : fields) {
        // LblKsly has no caption, so at i = 17 only the widget is placed, at row 2, column 11.
        if (caption)
            grid->addWidget(new QLabel(QString::fromUtf8(caption), right), i / 6, (i % 6) * 2);
        grid->addWidget(widget, i / 6, (i % 6) * 2 + 1);
        ++i;
    }
    tsGridCFMX = new TWardGrid(right);
    tsGridCFMX->setObjectName(QStringLiteral("tsGridCFMX"));
    SetupPrescriptionViewGrid(*tsGridCFMX);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addLayout(grid);
    rightLayout->addWidget(tsGridCFMX, 1);

    auto *split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(left);
    split->addWidget(TrVwCFXX);
    split->addWidget(right);
    // The right pane takes any extra width; the sizes give the starting widths of the patient
    // list, the tree and the detail pane.
    split->setStretchFactor(2, 1);
    split->setSizes({160, 200, 800});

    auto *root = new QVBoxLayout(this);
    root->addLayout(tools);
    root->addWidget(split, 1);

    // Every bound handler runs inside RunGuarded; Exit and Help are connected directly without it.
    auto bind = [this](QToolButton *b, void (TfrmBQ_LSCFWH::*handler)()) {
        connect(b, &QToolButton::clicked, this, [this, handler] { RunGuarded([&] { (this->*handler)(); }); });
    };
    bind(TBtnRefresh, &TfrmBQ_LSCFWH::TBtnRefreshClick);
    bind(TBtnAdd, &TfrmBQ_LSCFWH::TBtnAddClick);
    bind(TBtnDelete, &TfrmBQ_LSCFWH::TBtnDeleteClick);
    bind(TBtnEdit, &TfrmBQ_LSCFWH::TBtnEditClick);
    bind(TBtnCopy, &TfrmBQ_LSCFWH::TBtnCopyClick);
    bind(TBtnVoid, &TfrmBQ_LSCFWH::TBtnVoidClick);
    bind(TBtnCharge, &TfrmBQ_LSCFWH::TBtnChargeClick);
    bind(TBtnRefund, &TfrmBQ_LSCFWH::TBtnRefundClick);
    bind(TBtnPrint, &TfrmBQ_LSCFWH::TBtnPrintClick);
    connect(TBtnExit, &QToolButton::clicked, this, &TfrmBQ_LSCFWH::close);
    connect(TBtnHelp, &QToolButton::clicked, this, [this] { ShowScreenHelp(this); });

    // Clearing or refilling the list reports row -1 or emits while m_filling is set; both cases
    // are ignored here so SelectPatient runs only for a user's choice.
    connect(ListViewBRXX, &QListWidget::currentRowChanged, this, [this](int index) {
        if (!m_filling && index >= 0)
            RunGuarded([&] { SelectPatient(index); });
    });
    // Same guard for the tree: clearing it or selecting a node from code must not call
    // LoadPrescription a second time.
    connect(TrVwCFXX, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (!m_filling && item)
            RunGuarded([&] { SelectTreeNode(item); });
    });
    // The read-only fields are filtered too, so the Up and Down keys move focus through every
    // field, not only through the search keys.
    for (QLineEdit *e : {EditCH, EditZYH, EditCFH, EditXM, EditXB, EditYS, EditYPLB, EditYF, EditCFJE, EditCZY,
                         EditKFRQ, EditKFSJ, EditZYTS, EditZYDJS, EditZJYF, EditZF, EditCFLY})
        e->installEventFilter(this);
    // WidgetWithChildrenShortcut limits the keys to this form: Alt+0 focuses the tree and Alt+1
    // the bed field.
    auto shortcut = [this](const QKeySequence &keys, QWidget *target) {
        auto *s = new QShortcut(keys, this);
        s->setContext(Qt::WidgetWithChildrenShortcut);
        connect(s, &QShortcut::activated, target, [target] { target->setFocus(); });
    };
    shortcut(QKeySequence(Qt::ALT | Qt::Key_0), TrVwCFXX);
    shortcut(QKeySequence(Qt::ALT | Qt::Key_1), EditCH);
}

// Only key presses are handled. Up and Down move focus, and Return or Enter in a search field runs
// its search first. These keys are consumed by returning true, so the line edit never sees them.
bool TfrmBQ_LSCFWH::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return TfrmOperateModel::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    // The bed field searches patients by bed, the admission field searches them by admission
    // number, and the prescription field searches prescriptions.
    const bool typed = watched == EditCH || watched == EditZYH || watched == EditCFH;
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (typed) {
            RunGuarded([&] {
                if (watched == EditCFH)
                    FindPrescription();
                else
                    FindWardPatient(watched == EditCH);
            });
        }
        // Focus moves on after Return whether or not the search found anything, and also after
        // Return in a read-only field.
        focusNextChild();
        return true;
    case Qt::Key_Down:
        focusNextChild();
        return true;
    case Qt::Key_Up:
        focusPreviousChild();
        return true;
    default:
        return TfrmOperateModel::eventFilter(watched, event);
    }
}

// ---- Showing and the patients --------------------------------------------------------

void TfrmBQ_LSCFWH::FormShow()
{
    // The charge button is shown only when the VALUE0 of system parameter BQ_LSCFSFBZ trims to
    // exactly "Y"; a missing row gives a null value and keeps it hidden.
    TfrmOperateModel::FormShow();
    const QVariant flag = db::selectValue(frmDB()->DBHis(),
                                          QStringLiteral("SELECT VALUE0 FROM XT_XTCS00 WHERE NAME00 = 'BQ_LSCFSFBZ'"));
    TBtnCharge->setVisible(flag.toString().trimmed() == QLatin1String("Y"));
    LoadWardPatientList();
    // FormActivate does nothing until this flag is set, so it cannot reload before the first
    // patient list exists.
    m_shown = true;
    UpdateActionButtons(nullptr);
}

// Rebuilds the tree and reloads the current prescription each time the form is activated with a
// patient selected, so that changes made on another screen appear on return.
void TfrmBQ_LSCFWH::FormActivate()
{
    TfrmOperateModel::FormActivate();
    if (!m_shown || m_selected < 0 || m_selected >= ScripWardPatients.size())
        return;
    // What the entry, change and print screens did shows on return.
    const t_BRXXRecord &p = ScripWardPatients.at(m_selected);
    if (TfrmMain *m = frmMain()) {
        if (QLabel *hint = m->SBarPanel(3))
            hint->setText(p.RYCWH0.trimmed() + QStringLiteral("床") + p.XM0000.trimmed() + QStringLiteral("病人")
                          + kLSCFWHCaption);
    }
    // Copied first because LoadPrescription clears m_number through ClearPrescriptionHeader before
    // reading; the copy stays usable for NodeOf afterwards, even when the prescription is no
    // longer found.
    const QString number = m_number;
    LoadPrescriptionTree();
    if (!number.isEmpty()) {
        LoadPrescription(number);
        if (QTreeWidgetItem *node = NodeOf(number)) {
            m_filling = true;
            TrVwCFXX->setCurrentItem(node);
            m_filling = false;
            UpdateActionButtons(node);
        }
    }
}

// Resets the list, tree, patient fields and prescription before loading, so an empty ward or a
// load that throws leaves nothing from the previous state shown.
void TfrmBQ_LSCFWH::LoadWardPatientList()
{
    m_filling = true;
    ListViewBRXX->setPatients({});
    LblPatients->setText(QStringLiteral("病人床位姓名(0)"));
    TrVwCFXX->clear();
    m_filling = false;
    m_selected = -1;
    clearPatientFields();
    EditCFH->clear();
    ClearPrescriptionHeader();
    SetupPrescriptionViewGrid(*tsGridCFMX);
    ScripWardPatients = ward::LoadWardPatientList(frmDB()->DBHis(), CurrentWardId).patients;
    if (ScripWardPatients.isEmpty()) {
        ShowWarning(QStringLiteral("该") + CurrentWardName + QStringLiteral("病区没有在院病人"));
        return;
    }
    QList<WardPatientEntry> entries;
    // SelectPatient uses a list row as an index into ScripWardPatients, so the entries are
    // appended in the same order as the records.
    for (const t_BRXXRecord &p : std::as_const(ScripWardPatients))
        entries.append({p.RYCWH0, p.XM0000, p.XB0000, p.ZYH000, false});
    m_filling = true;
    ListViewBRXX->setPatients(entries);
    LblPatients->setText(QStringLiteral("病人床位姓名(%1)").arg(entries.size()));
    m_filling = false;
    const int current = ListViewBRXX->indexOfBed(CurrentPatientBed);
    // The saved bed CurrentPatientBed is re-selected only when it is not blank and matches a
    // listed bed.
    if (!CurrentPatientBed.trimmed().isEmpty() && current >= 0) {
        m_filling = true;
        ListViewBRXX->setCurrentPatient(current);
        m_filling = false;
        // Called directly because m_filling suppressed the signal that would otherwise have done
        // it.
        SelectPatient(current);
    }
}

// An index outside ScripWardPatients is ignored and leaves everything as it was; a valid one
// clears any loaded prescription and resets the buttons to the no-node state.
void TfrmBQ_LSCFWH::SelectPatient(int index)
{
    if (index < 0 || index >= ScripWardPatients.size())
        return;
    m_selected = index;
    LoadPrescriptionTree();
    showPatientFields(index);
    EditCFH->clear();
    ClearPrescriptionHeader();
    UpdateActionButtons(nullptr);
}

void TfrmBQ_LSCFWH::showPatientFields(int index)
{
    const t_BRXXRecord &p = ScripWardPatients.at(index);
    EditCH->setText(p.RYCWH0.trimmed());
    EditZYH->setText(p.ZYH000.trimmed());
    EditXM->setText(p.XM0000.trimmed());
    EditXB->setText(p.XB0000.trimmed());
}

void TfrmBQ_LSCFWH::clearPatientFields()
{
    for (QLineEdit *e : {EditCH, EditZYH, EditXM, EditXB})
        e->clear();
}

// A hit selects the patient the same way a click would. A miss deselects everything and clears the
// other key field and the prescription, but keeps the text the user typed.
void TfrmBQ_LSCFWH::FindWardPatient(bool byBed)
{
    const QString text = (byBed ? EditCH : EditZYH)->text();
    const int index = byBed ? ListViewBRXX->indexOfBed(text) : ListViewBRXX->indexOfAdmissionNo(text);
    if (index >= 0) {
        m_filling = true;
        ListViewBRXX->setCurrentPatient(index);
        m_filling = false;
        ListViewBRXX->setFocus();
        SelectPatient(index);
    } else {
        m_selected = -1;
        m_filling = true;
        ListViewBRXX->setCurrentPatient(-1);
        TrVwCFXX->clear();
        m_filling = false;
        (byBed ? EditZYH : EditCH)->clear();
        EditXM->clear();
        EditXB->clear();
        EditCFH->clear();
        ClearPrescriptionHeader();
        UpdateActionButtons(nullptr);
    }
}

void TfrmBQ_LSCFWH::FindPrescription()
{
    const QString typed = EditCFH->text().trimmed();
    LoadPrescription(typed);
    // LoadPrescription filters on the current ward, so m_number stays empty both for an unknown
    // number and for a prescription on another ward.
    if (m_number.isEmpty()) {
        // No such prescription on the ward: nothing is current, so no
        // button may still act on the one selected before.
        m_filling = true;
        TrVwCFXX->setCurrentItem(nullptr);
        m_filling = false;
        UpdateActionButtons(nullptr);
        return;
    }
    // The loaded prescription's patient becomes the selected one, with his
    // tree, while the prescription stays shown.
    const int index = ListViewBRXX->indexOfBed(EditCH->text());
    m_filling = true;
    ListViewBRXX->setCurrentPatient(index);
    m_filling = false;
    // Index -1, when the bed is not listed, leaves no patient selected while the prescription
    // stays shown.
    m_selected = index;
    if (index >= 0) {
        LoadPrescriptionTree();
        if (QTreeWidgetItem *node = NodeOf(m_number)) {
            m_filling = true;
            TrVwCFXX->setCurrentItem(node);
            m_filling = false;
            UpdateActionButtons(node);
            return;
        }
    } else {
        m_filling = true;
        TrVwCFXX->clear();
        m_filling = false;
    }
    // A prescription without a node (a state the tree does not show, or a
    // patient not listed) offers what its state allows.
    const ScripNodeActions a = ActionsForNode(true, m_state);
    TBtnDelete->setEnabled(a.del);
    TBtnEdit->setEnabled(a.edit);
    TBtnCopy->setEnabled(a.copy);
    TBtnVoid->setEnabled(a.voidIt);
    TBtnCharge->setEnabled(a.charge);
    TBtnPrint->setEnabled(a.print);
}

// ---- The tree ------------------------------------------------------------------------

void TfrmBQ_LSCFWH::LoadPrescriptionTree()
{
    m_filling = true;
    TrVwCFXX->clear();
    m_filling = false;
    if (m_selected < 0 || m_selected >= ScripWardPatients.size())
        return;
    const t_BRXXRecord &p = ScripWardPatients.at(m_selected);
    auto *root = new QTreeWidgetItem(QStringList{p.XM0000.trimmed() + QStringLiteral(" 处方(0)")});
    int listed = 0;
    // The root and state nodes carry "0" as their number, so selecting one passes "0" to
    // LoadPrescription.
    root->setData(0, kNumberRole, QStringLiteral("0"));
    QList<QTreeWidgetItem *> states;
    for (const QString &text : StateNodeTexts()) {
        auto *node = new QTreeWidgetItem(root, QStringList{text});
        node->setData(0, kNumberRole, QStringLiteral("0"));
        states << node;
    }
    db::Query q(frmDB()->DBHis(), QStringLiteral("SELECT CFLSH0, CFZT00, YPDLBH, BCCFH0 FROM YF_ZYCF00 "
                                                 "WHERE ZYID00 = :ZYID00 ORDER BY SRRQ00, SRSJ00, CFLSH0"));
    q.bind(QStringLiteral("ZYID00"), qint64(p.ZYID00)).exec();
    while (q.next()) {
        const int index = StateNodeIndex(q.text(QStringLiteral("CFZT00")));
        if (index < 0)
            continue;
        auto *node = new QTreeWidgetItem(
            states.at(index), QStringList{PrescriptionNodeText(q.text(QStringLiteral("YPDLBH")),
                                                               q.text(QStringLiteral("CFLSH0")),
                                                               q.text(QStringLiteral("BCCFH0")))});
        node->setData(0, kNumberRole, q.text(QStringLiteral("CFLSH0")).trimmed());
        node->setData(0, kStateRole, q.text(QStringLiteral("CFZT00")).trimmed());
        ++listed;
    }
    // The root counts the prescriptions the tree lists.
    root->setText(0, p.XM0000.trimmed() + QStringLiteral(" 处方(%1)").arg(listed));
    // The root is attached only after it is complete, with the guard set, so adding and expanding
    // it triggers no selection handling.
    m_filling = true;
    TrVwCFXX->addTopLevelItem(root);
    TrVwCFXX->expandAll();
    m_filling = false;
}

// Looks only at the prescription level, two below the root, and compares trimmed numbers; a blank
// number or an empty tree returns null.
QTreeWidgetItem *TfrmBQ_LSCFWH::NodeOf(const QString &number) const
{
    if (TrVwCFXX->topLevelItemCount() == 0 || number.trimmed().isEmpty())
        return nullptr;
    QTreeWidgetItem *root = TrVwCFXX->topLevelItem(0);
    for (int s = 0; s < root->childCount(); ++s) {
        for (int i = 0; i < root->child(s)->childCount(); ++i) {
            QTreeWidgetItem *node = root->child(s)->child(i);
            if (node->data(0, kNumberRole).toString() == number.trimmed())
                return node;
        }
    }
    return nullptr;
}

// Returns the state node at the given position under the root, or null when the tree is empty or
// the index is out of range.
QTreeWidgetItem *TfrmBQ_LSCFWH::StateNode(int index) const
{
    if (TrVwCFXX->topLevelItemCount() == 0)
        return nullptr;
    QTreeWidgetItem *root = TrVwCFXX->topLevelItem(0);
    return index >= 0 && index < root->childCount() ? root->child(index) : nullptr;
}

void TfrmBQ_LSCFWH::SelectTreeNode(QTreeWidgetItem *item)
{
    LoadPrescription(item->data(0, kNumberRole).toString());
    UpdateActionButtons(item);
}

void TfrmBQ_LSCFWH::UpdateActionButtons(QTreeWidgetItem *item)
{
    // A null item, the root or a state node counts as no prescription and is passed with an empty
    // state.
    const bool isPrescription = item && !item->data(0, kStateRole).toString().isEmpty();
    const ScripNodeActions a = ActionsForNode(isPrescription, isPrescription ? item->data(0, kStateRole).toString()
                                                                             : QString());
    TBtnDelete->setEnabled(a.del);
    TBtnEdit->setEnabled(a.edit);
    TBtnCopy->setEnabled(a.copy);
    TBtnVoid->setEnabled(a.voidIt);
    TBtnCharge->setEnabled(a.charge);
    TBtnPrint->setEnabled(a.print);
    TBtnRefund->setEnabled(HoldsRight(kRefundRight));
}

// ---- The prescription ----------------------------------------------------------------

void TfrmBQ_LSCFWH::ClearPrescriptionHeader()
{
    m_number.clear();
    m_state.clear();
    m_doctor.clear();
    m_ksly.clear();
    m_category.clear();
    m_department = 0;
    for (QLineEdit *e : {EditYS, EditYPLB, EditYF, EditCFJE, EditCZY, EditKFRQ, EditKFSJ, EditZYTS, EditZYDJS,
                         EditZJYF, EditZF, EditCFLY})
        e->clear();
    LblKsly->clear();
    if (TOrderGridModel *m = orderGridModel(*tsGridCFMX))
        m->clearRows();
}

// Reads the header from VW_BQ_ZYCFXX by number and current ward, binding null for the ward when
// CurrentWardId is not numeric. The header is cleared before the result is checked, so a miss
// leaves an empty header and an empty EditCFH. A prescription counts as herbal when YPDLBH is "2".
void TfrmBQ_LSCFWH::LoadPrescription(const QString &number)
{
    db::Connection &c = frmDB()->DBHis();
    db::Query h(c, QStringLiteral("SELECT * FROM VW_BQ_ZYCFXX WHERE CFLSH0 = :CFLSH0 AND DQBQ00 = :DQBQ00"));
    bool numeric = false;
    const qint64 ward = CurrentWardId.trimmed().toLongLong(&numeric);
    h.bind(QStringLiteral("CFLSH0"), number.trimmed()).bind(QStringLiteral("DQBQ00"), numeric ? QVariant(ward) : QVariant());
    h.exec();
    ClearPrescriptionHeader();
    if (!h.next()) {
        EditCFH->clear();
        return;
    }
    m_number = h.text(QStringLiteral("CFLSH0")).trimmed();
    m_state = h.text(QStringLiteral("CFZT00")).trimmed();
    m_doctor = h.text(QStringLiteral("YSGZH0")).trimmed();
    m_ksly = h.text(QStringLiteral("SFKSLY")).trimmed();
    m_category = h.text(QStringLiteral("YPDLBH")).trimmed();
    m_department = int(h.integer(QStringLiteral("DQKS00")));
    const bool herbal = m_category == QLatin1String("2");
    EditCFH->setText(m_number);
    // The patient fields are overwritten with the prescription's own values; afterSuccess later
    // restores them from the selected patient.
    EditCH->setText(h.text(QStringLiteral("CH0000")).trimmed());
    EditZYH->setText(h.text(QStringLiteral("ZYH000")).trimmed());
    EditXM->setText(h.text(QStringLiteral("BRXM00")).trimmed());
    EditXB->setText(h.text(QStringLiteral("XB0000")).trimmed());
    EditYS->setText(h.text(QStringLiteral("YSXM00")).trimmed());
    EditYPLB->setText(h.text(QStringLiteral("YPLBMC")).trimmed());
    EditYF->setText(h.text(QStringLiteral("YFBMMC")).trimmed());
    EditCFJE->setText(moneyText(h.number(QStringLiteral("CFZJE0"))) + QStringLiteral("元"));
    EditCZY->setText(h.text(QStringLiteral("CZYXM0")).trimmed());
    EditKFRQ->setText(h.text(QStringLiteral("SRRQ00")).trimmed());
    EditKFSJ->setText(h.text(QStringLiteral("SRSJ00")).trimmed());
    EditCFLY->setText(PrescriptionSourceText(h.text(QStringLiteral("CFSRBZ"))));
    LblKsly->setText(m_ksly == QLatin1String("Y") ? QStringLiteral("科室领药") : QString());
    setGrey(EditZYTS, herbal);
    setGrey(EditZYDJS, herbal);
    if (herbal) {
        EditZYTS->setText(QString::number(h.integer(QStringLiteral("ZYTS00"))));
        EditZYDJS->setText(QString::number(h.integer(QStringLiteral("ZYDJS0"))));
    }

    // Detail lines come in CFID00 order, and the group check compares each line only with the line
    // just before it.
    db::Query l(c, QStringLiteral("SELECT * FROM VW_BQ_CFMXXX WHERE CFLSH0 = :CFLSH0 ORDER BY CFID00"));
    l.bind(QStringLiteral("CFLSH0"), m_number).exec();
    std::vector<TOrderGridModel::Row> rows;
    QStringList groups;
    QString usage, advice;
    auto numberCell = [&l](const char *column) {
        const QVariant v = l.value(QLatin1String(column));
        return v.isNull() ? QString() : NumberText(v.toDouble());
    };
    while (l.next()) {
        const QString group = l.text(QStringLiteral("ZB0000")).trimmed();
        // A line is marked joined when its ZB0000 equals the previous line's and is neither empty
        // nor "0". For example, groups 3, 3, 0, 0 give N, Y, N, N.
        const bool joined = !groups.isEmpty() && group == groups.last() && !group.isEmpty()
                            && group != QLatin1String("0");
        groups << group;
        const QString selfPay = l.text(QStringLiteral("ZFBL00")).trimmed();
        TOrderGridModel::Row row;
        row.cells = QStringList{joined ? QStringLiteral("Y") : QStringLiteral("N"),
                                l.text(QStringLiteral("YPMC00")).trimmed(),
                                l.text(QStringLiteral("YPGG00")).trimmed(),
                                numberCell("CSL000"),
                                l.text(QStringLiteral("JLDW00")).trimmed(),
                                l.text(QStringLiteral("PCMC00")).trimmed(),
                                l.text(QStringLiteral("YPYFMC")).trimmed(),
                                l.text(QStringLiteral("XMYFMC")).trimmed(),
                                numberCell("YYSJ00"),
                                l.text(QStringLiteral("YYSJDW")).trimmed(),
                                numberCell("YPZSL0"),
                                l.text(QStringLiteral("CFDW00")).trimmed(),
                                l.text(QStringLiteral("YFSMMC")).trimmed(),
                                l.text(QStringLiteral("BZ0000")).trimmed(),
                                l.text(QStringLiteral("PSMC00")).trimmed(),
                                l.text(QStringLiteral("YBLBMC")).trimmed(),
                                selfPay};
        // Lines are black only when ZFBL00 is exactly "100%"; any other self-pay text, including
        // an empty one, shows red.
        row.color = selfPay == QLatin1String("100%") ? QColor(Qt::black) : QColor(Qt::red);
        rows.push_back(row);
        // Each line overwrites these, so the herbal usage and advice fields show the values from
        // the last line.
        usage = l.text(QStringLiteral("YPYFMC")).trimmed();
        advice = l.text(QStringLiteral("YFSMMC")).trimmed();
    }
    if (TOrderGridModel *m = orderGridModel(*tsGridCFMX)) {
        // The callback reads m_category when cells are painted, not when it is set, so the herbal
        // look follows whichever prescription is loaded at that time.
        m->setCellBackground([this, m](int row, int column) {
            return PrescriptionCellColour(PrescriptionCellLook(row, column, m_category == QLatin1String("2"),
                                                               m->isChecked(row, ScripCol::SameGroup), QString()));
        });
        m->setRows(std::move(rows));
    }
    const QList<int> herbalHidden{ScripCol::SameGroup, ScripCol::Frequency, ScripCol::Usage, ScripCol::Period,
                                  ScripCol::PeriodUnit, ScripCol::UsageAdvice, ScripCol::Remark, ScripCol::SkinTest};
    // Herbal prescriptions hide the listed per-line columns; all others hide only LineUsage.
    for (int col = 0; col < ScripCol::Count; ++col)
        tsGridCFMX->setColumnHidden(col, herbal ? herbalHidden.contains(col) : col == ScripCol::LineUsage);
    setGrey(EditZJYF, herbal);
    setGrey(EditZF, herbal);
    if (herbal) {
        EditZJYF->setText(usage);
        EditZF->setText(advice);
    }
}

// ---- Actions -------------------------------------------------------------------------

ScripActionContext TfrmBQ_LSCFWH::actionContext() const
{
    ScripActionContext ctx;
    ctx.current = !m_number.isEmpty();
    const TOrderGridModel *m = orderGridModel(*tsGridCFMX);
    ctx.gridHasRows = m && m->rowCount() > 0;
    ctx.typedNumber = EditCFH->text();
    ctx.currentNumber = m_number;
    ctx.state = m_state;
    ctx.totalText = EditCFJE->text();
    return ctx;
}

// An empty warning allows the action; any other text is shown and refuses it.
bool TfrmBQ_LSCFWH::checkAction(ScripAction action)
{
    const QString warning = CheckScripAction(action, actionContext());
    if (warning.isEmpty())
        return true;
    ShowWarning(warning);
    return false;
}

// Returns a copy of the selected patient, or a blank record with YBZXLB set to "0". YBBRLB is also
// set to "0" only for prescription entry.
t_BRXXRecord TfrmBQ_LSCFWH::selectedOrEmpty(bool forEntry) const
{
    if (m_selected >= 0 && m_selected < ScripWardPatients.size())
        return ScripWardPatients.at(m_selected);
    t_BRXXRecord empty;
    empty.YBZXLB = QStringLiteral("0");
    if (forEntry)
        empty.YBBRLB = QStringLiteral("0");
    return empty;
}

// Rebuilds the tree and restores the patient fields that LoadPrescription had overwritten, then
// leaves no prescription current.
void TfrmBQ_LSCFWH::afterSuccess()
{
    if (m_selected >= 0 && m_selected < ScripWardPatients.size()) {
        LoadPrescriptionTree();
        showPatientFields(m_selected);
    }
    EditCFH->clear();
    ClearPrescriptionHeader();
    UpdateActionButtons(nullptr);
}

// Runs the procedure and then commits on the shared connection. On a DbError it shows the error
// and rolls back, showing it before the rollback when errorAfterRollback is true and after it
// otherwise, and returns false. Exceptions of other types pass on to the caller.
bool TfrmBQ_LSCFWH::runProcedure(const QString &name, const QList<std::pair<QString, QVariant>> &params,
                                 bool errorAfterRollback, const QString &errorCaption)
{
    try {
        db::StoredProc sp(frmDB()->DBHis(), name);
        for (const auto &p : params)
            sp.setParam(p.first, p.second);
        sp.execProc();
        ExecSQLText(QStringLiteral("Commit"));
    } catch (const db::DbError &e) {
        if (errorAfterRollback) {
            ShowErrorDetail(errorCaption, e.text());
            rollBackSharedQuietly();
        } else {
            rollBackSharedQuietly();
            ShowErrorDetail(errorCaption, e.text());
        }
        return false;
    }
    return true;
}

// Reloads the whole ward list, which also clears the tree and any loaded prescription.
void TfrmBQ_LSCFWH::TBtnRefreshClick()
{
    if (!CommandAllowed(kLSCFWHRight))
        return;
    LoadWardPatientList();
    UpdateActionButtons(nullptr);
}

void TfrmBQ_LSCFWH::TBtnAddClick()
{
    if (!CommandAllowed(kLSCFWHRight))
        return;
    // The patient, or a blank record when none is selected, is stored in ScripEntryPatient before
    // the entry screen is opened.
    ScripEntryPatient = selectedOrEmpty(true);
    OpenScreen(QStringLiteral("frmBQ_LSCFLR"), kLSCFWHRight);
}

void TfrmBQ_LSCFWH::TBtnEditClick()
{
    if (!CommandAllowed(kLSCFWHRight) || !checkAction(ScripAction::Edit))
        return;
    // The loaded number is stored in ScripEditSerial before the edit screen opens; FormActivate
    // reloads it on return.
    ScripEditSerial = m_number;
    OpenScreen(QStringLiteral("frmBQ_LSCFXG"), kLSCFWHRight);
}

void TfrmBQ_LSCFWH::TBtnDeleteClick()
{
    // Delete and void both go through SP_BQ_ZYCFQT and differ only in P_MODE00, which is 1 here
    // and 2 for void.
    withdraw(ScripAction::Delete, 1, [] { return QStringLiteral("是否删除该零散处方"); });
}

void TfrmBQ_LSCFWH::TBtnVoidClick()
{
    withdraw(ScripAction::Void, 2,
             [this] { return QStringLiteral("是否作废处方号为\"") + m_number + QStringLiteral("\"的零散处方"); });
}

// The question is built only after the right and action checks pass, so the void question quotes
// the m_number that was checked.
void TfrmBQ_LSCFWH::withdraw(ScripAction action, int mode, const std::function<QString()> &question)
{
    if (!CommandAllowed(kLSCFWHRight) || !checkAction(action))
        return;
    if (!AskYesNo(question(), kLSCFWHCaption))
        return;
    if (runProcedure(QStringLiteral("SP_BQ_ZYCFQT"),
                     {{QStringLiteral("P_MODE00"), mode}, {QStringLiteral("P_CFLSH0"), m_number}}, true, QString()))
        afterSuccess();
}

void TfrmBQ_LSCFWH::TBtnChargeClick()
{
    if (!CommandAllowed(kLSCFWHRight) || !checkAction(ScripAction::Charge))
        return;
    if (!AskYesNo(QStringLiteral("是否要对处方号为\"") + m_number + QStringLiteral("\"的零散处方进行记账?"), kLSCFWHCaption))
        return;
    // The department is the selected patient's DQKS00 when a patient is selected, otherwise the
    // DQKS00 read with the prescription header.
    const int department = m_selected >= 0 && m_selected < ScripWardPatients.size()
                               ? ScripWardPatients.at(m_selected).DQKS00
                               : m_department;
    bool doctorOk = false;
    // The doctor is passed as a number taken from YSGZH0, or as null when that text is not
    // numeric.
    const qint64 doctor = m_doctor.toLongLong(&doctorOk);
    // The success is told once the charge is committed.
    if (runProcedure(QStringLiteral("SP_BQ_ZYCFSF"),
                     {{QStringLiteral("P_CFLSH0"), m_number},
                      {QStringLiteral("P_CZY000"), CurrentUserNumber()},
                      {QStringLiteral("P_ZXKS00"), department},
                      {QStringLiteral("P_ZXYS00"), doctorOk ? QVariant(doctor) : QVariant()}},
                     true, QString())) {
        ShowInfo(QStringLiteral("记账成功！"));
        afterSuccess();
    }
}

void TfrmBQ_LSCFWH::TBtnCopyClick()
{
    if (!CommandAllowed(kLSCFWHRight) || !checkAction(ScripAction::Copy))
        return;
    const QString caption = QStringLiteral("零散处方复制确认");
    if (!AskYesNo(QStringLiteral("是否确定要复制'") + EditCFH->text().trimmed() + QStringLiteral("'号的处方？"), caption))
        return;
    // The stock check runs only when ParamBQ_LSCFSFJCKC is "1". A shortage, or a failed read that
    // keeps shortage true, needs a second yes before copying.
    if (ParamBQ_LSCFSFJCKC.trimmed() == QLatin1String("1")) {
        bool shortage = true;
        try {
            shortage = HasStockShortage(frmDB()->DBHis(), m_number);
        } catch (const db::DbError &e) {
            // A stock that cannot be read is not known to suffice.
            HandleDBError(kLSCFWHCaption, e.text());
        }
        if (shortage && !AskYesNo(QStringLiteral("某种药库存不足，是否需要复制？"), caption))
            return;
    }
    if (runProcedure(QStringLiteral("SP_BQ_LSCFFZ"),
                     {{QStringLiteral("P_CFLSH0"), m_number}, {QStringLiteral("P_CZY000"), CurrentUserNumber()}},
                     false, QStringLiteral("调用零散处方存储过程出错")))
        afterSuccess();
}

void TfrmBQ_LSCFWH::TBtnRefundClick()
{
    // Refund is gated by its own right rather than the screen's, and also passes the ward number
    // to SP_BQ_LSCFTFSQ.
    if (!CommandAllowed(kRefundRight) || !checkAction(ScripAction::RefundApply))
        return;
    if (!AskYesNo(QStringLiteral("是否确定要退'") + EditCFH->text().trimmed() + QStringLiteral("'号的处方？"),
                  QStringLiteral("零散处方退费确认")))
        return;
    if (runProcedure(QStringLiteral("SP_BQ_LSCFTFSQ"),
                     {{QStringLiteral("P_CFLSH0"), m_number},
                      {QStringLiteral("P_CZY000"), CurrentUserNumber()},
                      {QStringLiteral("P_BQH000"), CurrentWardNumber()}},
                     false, QStringLiteral("调用零散处方存储过程出错")))
        afterSuccess();
}

void TfrmBQ_LSCFWH::TBtnPrintClick()
{
    if (!CommandAllowed(kLSCFWHRight))
        return;
    // The patient is stored in ScripPrintPatient before the print check, so it is set even when
    // the check refuses; without a selection the blank record leaves YBBRLB unset.
    ScripPrintPatient = selectedOrEmpty(false);
    if (!checkAction(ScripAction::Print))
        return;
    ScripPrintSerial = m_number;
    OpenScreen(QStringLiteral("frmBQ_LSCFDY"), kLSCFWHRight);
}

} // namespace ward
