// The frames of the borrowing and drug-store requisition screens: the list
// with its filter bar and two grids, and the entry and change of one
// document (number, supplier, line grid with the drug look-up, the unit
// drop-down and the F12 unit switch). Every write goes through the shared
// document piece, which keeps it to the ward's own open documents.
#include "pharmacy/RequisitionScreens.h"
#include "app/LoginNumbers.h"
#include "components/DateEdits.h"
#include "components/EditScreenParts.h"

#include "app/CommandGuard.h"
#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/HelpViewer.h"
#include "app/MessageBoxes.h"
#include "app/Startup.h"
#include "app/TfrmDB.h"
#include "app/TfrmMain.h"
#include "components/TDbGridEhFilter.h"
#include "components/TExpandComboBox.h"
#include "components/TInputEditBDE.h"
#include "components/TOrderGridModel.h"
#include "components/TQueryTableModel.h"
#include "components/TWardGrid.h"
#include "components/WidgetHelpers.h"
#include "database/DbError.h"
#include "database/Query.h"
#include "platform/Utf8.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

namespace ward {

namespace {

using platform::u;

// Shows a screen's hint in panel 3 of the main window's status bar. Empty text leaves the panel's
// present text in place, and with no main window or no such panel nothing happens.
void setHint(const QString &text)
{
    if (text.isEmpty())
        return;
    if (TfrmMain *m = frmMain())
        if (QLabel *hint = m->SBarPanel(3))
            hint->setText(text);
}

// The quantity cell takes digits and one point, two decimals at most;
// where the field itself has a range from 1, it refuses 0.
class QuantityDelegate : public QStyledItemDelegate {
public:
    // With `fromOne` the editor refuses 0 and a leading 0, and takes at most six whole digits;
    // without it, up to ten.
    QuantityDelegate(QObject *parent, bool fromOne) : QStyledItemDelegate(parent), m_fromOne(fromOne) {}
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QWidget *w = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto *e = qobject_cast<QLineEdit *>(w)) {
            // Both patterns accept empty text, so a cell can be cleared while typing. From one:
            // "12.34" and "5." pass, while "0.5", "012" and "12.345" are refused, and 999999.99 is
            // the largest. Without `fromOne`: "0" and "0.50" pass, and the limit is ten whole
            // digits.
            const QString pattern = m_fromOne ? QStringLiteral("^([1-9]\\d{0,5}(\\.\\d{0,2})?)?$")
                                              : QStringLiteral("^(\\d{0,10}(\\.\\d{0,2})?)?$");
            // The validator is parented to the editor, so it is deleted along with each editor the
            // delegate makes.
            e->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), e));
        }
        return w;
    }

private:
    bool m_fromOne;
};

// Alt with each key puts the focus on its widget while the form is in front.
void focusKeys(QWidget *form, std::initializer_list<std::pair<int, QWidget *>> keys)
{
    // Each pair gets its own QShortcut on the form. With WidgetWithChildrenShortcut it fires only
    // while the focus is inside the form, so several open screens can use the same Alt keys.
    for (const auto &[key, target] : keys) {
        auto *s = new QShortcut(QKeySequence(Qt::ALT | key), form);
        s->setContext(Qt::WidgetWithChildrenShortcut);
        // The init-capture copies the pointer, because a structured binding cannot be captured by
        // name before C++20.
        QObject::connect(s, &QShortcut::activated, target, [target = target] { target->setFocus(); });
    }
}

} // namespace

// ---- The list -------------------------------------------------------------------------

TfrmRequisitionList::TfrmRequisitionList(const ListSpec &spec, QWidget *parent)
    : TfrmOperateModel(parent), m_spec(spec)
{
    // Builds a toolbar, a date filter bar, and two grids in a vertical splitter: documents above,
    // their lines below. Everything the screen shows and writes is driven by `spec`: its SQL,
    // titles, command right and the document kind.
    setWindowTitle(spec.caption);
    setProperty("helpTopic", spec.helpTopic);
    auto *tools = new QHBoxLayout;
    TBtnRefresh = addToolButton(this, tools, "TBtnRefresh", u("刷新(&R)"));
    TBtnFilter = addToolButton(this, tools, "TBtnFilter", u("过滤(&F)"));
    TBtnAdd = addToolButton(this, tools, "TBtnAdd", u("增加单据(&A)"));
    TBtnDelete = addToolButton(this, tools, "TBtnDelete", u("删除单据(&D)"));
    TBtnEdit = addToolButton(this, tools, "TBtnEdit", u("修改单据(&E)"));
    TBtnHelp = addToolButton(this, tools, "TBtnHelp", u("帮助(&H)"));
    TBtnExit = addToolButton(this, tools, "TBtnExit", u("退出(&X)"));
    tools->addStretch();

    // The request-date and confirm-date filters each have a check box that turns on its two date
    // edits. Only checked filters are added to the list's SQL in LoadDocList.
    auto *filters = new QHBoxLayout;
    CheckBoxSQRQ = new QCheckBox(u("申请日期:"), this);
    CheckBoxSQRQ->setObjectName(QStringLiteral("CheckBoxSQRQ"));
    DTPSQRQ1 = namedDateEdit(this, "DTPSQRQ1");
    DTPSQRQ2 = namedDateEdit(this, "DTPSQRQ2");
    CheckBoxQRRQ = new QCheckBox(u("确认日期:"), this);
    CheckBoxQRRQ->setObjectName(QStringLiteral("CheckBoxQRRQ"));
    DTPQRRQ1 = namedDateEdit(this, "DTPQRRQ1");
    DTPQRRQ2 = namedDateEdit(this, "DTPQRRQ2");
    for (QWidget *w : {static_cast<QWidget *>(CheckBoxSQRQ), static_cast<QWidget *>(DTPSQRQ1),
                       static_cast<QWidget *>(DTPSQRQ2), static_cast<QWidget *>(CheckBoxQRRQ),
                       static_cast<QWidget *>(DTPQRRQ1), static_cast<QWidget *>(DTPQRRQ2)})
        filters->addWidget(w);
    filters->addStretch();
    connect(CheckBoxSQRQ, &QCheckBox::toggled, this, [this](bool on) {
        DTPSQRQ1->setEnabled(on);
        DTPSQRQ2->setEnabled(on);
    });
    connect(CheckBoxQRRQ, &QCheckBox::toggled, this, [this](bool on) {
        DTPQRRQ1->setEnabled(on);
        DTPQRRQ2->setEnabled(on);
    });

    // Each grid reads its own query model. The filter bar acts on the document grid only, so the
    // line grid is not filtered.
    m_docs = new TQueryTableModel(this);
    m_lines = new TQueryTableModel(this);
    DBGridEh1 = new TWardGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setSourceModel(m_docs);
    DBGridEh2 = new TWardGrid(this);
    DBGridEh2->setObjectName(QStringLiteral("DBGridEh2"));
    DBGridEh2->setSourceModel(m_lines);
    // The filter is bound to the document grid; ClearFilter is called before a refresh and when
    // the form closes.
    m_filter = new TDbGridEhFilter(this);
    m_filter->setDbGridEh(DBGridEh1);

    auto panel = [this](const QString &title, QWidget *grid) {
        auto *w = new QWidget(this);
        auto *l = new QVBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        // The title's "&2"/"&3" reaches the grid beneath it, as a label's
        // accelerator does, instead of showing as text.
        auto *label = new QLabel(title, w);
        label->setBuddy(grid);
        l->addWidget(label);
        l->addWidget(grid, 1);
        return w;
    };
    auto *split = new QSplitter(Qt::Vertical, this);
    split->addWidget(panel(spec.docPanel, DBGridEh1));
    split->addWidget(panel(spec.linePanel, DBGridEh2));
    auto *root = new QVBoxLayout(this);
    root->addLayout(tools);
    root->addLayout(filters);
    root->addWidget(split, 1);

    // Refresh first drops any grid filter and then reloads, so a document hidden by the filter
    // reappears.
    ConnectGuarded(this, TBtnRefresh, m_spec.right, [this] {
        m_filter->ClearFilter();
        LoadDocList();
    });
    ConnectGuarded(this, TBtnFilter, m_spec.right, [this] { m_filter->Filter(); });
    ConnectGuardedCommands(this, m_spec.right,
                           {{TBtnAdd, &TfrmRequisitionList::TBtnAddClick},
                            {TBtnDelete, &TfrmRequisitionList::TBtnDeleteClick},
                            {TBtnEdit, &TfrmRequisitionList::TBtnEditClick}});
    connect(TBtnHelp, &QToolButton::clicked, this, [this] { ShowHelpTopic(m_spec.helpTopic); });
    connect(TBtnExit, &QToolButton::clicked, this, &QWidget::close);
    // Moving to another document row reloads its lines, inside RunGuarded like the other actions.
    connect(DBGridEh1, &TWardGrid::currentSourceRowChanged, this, [this] { RunGuarded([&] { LoadLines(); }); });
    // Alt+2 and Alt+3 are the grid titles' own accelerators: a shortcut of
    // its own on either key would make each press go to one or the other in
    // turn, and every second press would reach no grid.
    focusKeys(this, {{Qt::Key_1, CheckBoxSQRQ}});
}

TfrmRequisitionList::~TfrmRequisitionList() = default;

void TfrmRequisitionList::FormShow()
{
    // Each showing resets both ranges to today, with the request-date filter on and the
    // confirm-date filter off.
    TfrmOperateModel::FormShow();
    const QDate today = QDate::currentDate();
    for (QDateEdit *d : {DTPSQRQ1, DTPSQRQ2, DTPQRRQ1, DTPQRRQ2})
        d->setDate(today);
    CheckBoxSQRQ->setChecked(true);
    CheckBoxQRRQ->setChecked(false);
    // Set by hand as well: setChecked(false) on a box that is already unchecked emits no toggled
    // signal, so the lambda above would not disable these edits.
    DTPQRRQ1->setEnabled(false);
    DTPQRRQ2->setEnabled(false);
    LoadDocList();
}

void TfrmRequisitionList::FormActivate()
{
    // Reloading on every activation means documents added, changed or deleted on an entry or
    // change screen appear when the user comes back to the list.
    TfrmOperateModel::FormActivate();
    setHint(m_spec.hint);
    LoadDocList();
}

void TfrmRequisitionList::FormClose()
{
    m_filter->ClearFilter();
    TfrmOperateModel::FormClose();
}

void TfrmRequisitionList::LoadDocList()
{
    // The list is always limited to the current ward's documents. Each date range is inclusive and
    // compared as yyyyMMdd text, which sorts in date order (20240105 lies between 20240101 and
    // 20240131).
    const DocKind &k = *m_spec.kind;
    QString sql = m_spec.listSql + QStringLiteral(" WHERE %1 = :W").arg(k.wardColumn);
    QVariantMap binds{{QStringLiteral("W"), CurrentWardNumber()}};
    if (CheckBoxSQRQ->isChecked()) {
        sql += QStringLiteral(" AND %1 >= :D1 AND %1 <= :D2").arg(m_spec.requestDate);
        binds.insert(QStringLiteral("D1"), DTPSQRQ1->date().toString(QStringLiteral("yyyyMMdd")));
        binds.insert(QStringLiteral("D2"), DTPSQRQ2->date().toString(QStringLiteral("yyyyMMdd")));
    }
    if (CheckBoxQRRQ->isChecked()) {
        sql += QStringLiteral(" AND QRRQ00 >= :Q1 AND QRRQ00 <= :Q2");
        binds.insert(QStringLiteral("Q1"), DTPQRRQ1->date().toString(QStringLiteral("yyyyMMdd")));
        binds.insert(QStringLiteral("Q2"), DTPQRRQ2->date().toString(QStringLiteral("yyyyMMdd")));
    }
    // The current number is read before the reload, because afterwards the current row refers to
    // the new result.
    const QString keep = currentValue(k.numberColumn);
    m_docs->loadSql(frmDB()->DBHis(), sql + QStringLiteral(" ORDER BY %1").arg(k.numberColumn), binds);
    for (int i = 0; i < m_docs->fieldCount(); ++i) {
        if (i < m_spec.titles.size())
            m_docs->setColumnTitle(i, m_spec.titles.at(i));
        DBGridEh1->setColumnHidden(i, i >= m_spec.titles.size());
    }
    // The row whose number equals the kept one is selected again; with no match (or no number
    // kept) it falls back to row 0. Columns past the spec's titles are hidden.
    int row = 0;
    for (int i = 0; i < m_docs->rowCount(); ++i)
        if (m_docs->text(i, m_docs->fieldIndex(k.numberColumn)).trimmed() == keep)
            row = i;
    if (m_docs->rowCount() > 0)
        DBGridEh1->setCurrentSourceRow(row);
    // Lines are loaded even when no document is listed; currentValue then gives an empty number
    // for :N.
    LoadLines();
}

void TfrmRequisitionList::LoadLines()
{
    const QString number = currentValue(m_spec.kind->numberColumn);
    // The line query's :N takes the current document's trimmed number, or empty text when there is
    // no current row.
    m_lines->loadSql(frmDB()->DBHis(), m_spec.lineSql, {{QStringLiteral("N"), number}});
    for (int i = 0; i < m_lines->fieldCount(); ++i) {
        if (i < m_spec.lineTitles.size())
            m_lines->setColumnTitle(i, m_spec.lineTitles.at(i));
        DBGridEh2->setColumnHidden(i, i >= m_spec.lineTitles.size());
    }
}

// Gives empty text when the model is not open or no row is current, so callers test only for an
// empty number.
QString TfrmRequisitionList::currentValue(const QString &field) const
{
    const int row = DBGridEh1->currentSourceRow();
    if (!m_docs->isOpen() || row < 0 || row >= m_docs->rowCount())
        return QString();
    return m_docs->value(row, field).toString().trimmed();
}

void TfrmRequisitionList::TBtnAddClick() { OpenScreen(m_spec.entryForm, m_spec.right); }

void TfrmRequisitionList::TBtnEditClick()
{
    // With no current document the command does nothing. Otherwise the number is handed over
    // through *m_spec.handOver before the state check.
    const QString number = currentValue(m_spec.kind->numberColumn);
    if (number.isEmpty())
        return;
    *m_spec.handOver = number;
    // Only state "0" counts as open. The kind's warning gets the number only when its text holds a
    // %1 place.
    if (currentValue(m_spec.kind->stateColumn) != QLatin1String("0")) {
        ShowWarning(m_spec.kind->notOpenOnChange.contains(QLatin1String("%1"))
                        ? m_spec.kind->notOpenOnChange.arg(number)
                        : m_spec.kind->notOpenOnChange);
        return;
    }
    OpenScreen(m_spec.changeForm, m_spec.right);
}

void TfrmRequisitionList::TBtnDeleteClick()
{
    const DocKind &k = *m_spec.kind;
    const QString number = currentValue(k.numberColumn);
    if (number.isEmpty())
        return;
    // The open-state check here uses the listed row. DeleteDocument is also given the ward, and it
    // reports NotOpen when the stored document no longer qualifies; the warning is the same in
    // either case.
    if (currentValue(k.stateColumn) != QLatin1String("0")) {
        ShowWarning(k.notOpenOnDelete);
        return;
    }
    if (!AskYesNo(k.deleteQuestion.arg(number), k.deleteTitle))
        return;
    // A database error is shown with its text. In every case after the question the list is
    // reloaded, so it reflects what the database now holds.
    try {
        if (DeleteDocument(frmDB()->DBHis(), k, number, CurrentWardNumber()) == WriteResult::NotOpen)
            ShowWarning(k.notOpenOnDelete);
    } catch (const db::DbError &e) {
        ShowErrorDetail(QString(), e.text());
    }
    LoadDocList();
}

// ---- Entry and change -------------------------------------------------------------------

TfrmRequisitionEdit::TfrmRequisitionEdit(const EditSpec &spec, QWidget *parent)
    : TfrmRequisitionLines(parent), m_spec(spec)
{
    setWindowTitle(spec.caption);
    setProperty("helpTopic", spec.helpTopic);
    // Widgets are built once here; the per-showing state is set in FormShow.
    buildForm();
}

TfrmRequisitionEdit::~TfrmRequisitionEdit() = default;

void TfrmRequisitionEdit::buildForm()
{
    auto *tools = new QHBoxLayout;
    TBtnAdd = addToolButton(this, tools, "TBtnAdd", u("增加(&A)"));
    TBtnDelete = addToolButton(this, tools, "TBtnDelete", u("删除(&D)"));
    TBtnSave = addToolButton(this, tools, "TBtnSave", u("保存(&S)"));
    // Only specs with `refresh` get a Refresh button, and Enter on the number field reloads only
    // for those specs (see eventFilter).
    if (m_spec.refresh)
        TBtnRefresh = addToolButton(this, tools, "TBtnRefresh", u("刷新(&R)"));
    TBtnHelp = addToolButton(this, tools, "TBtnHelp", u("帮助(&H)"));
    TBtnExit = addToolButton(this, tools, "TBtnExit", u("退出(&X)"));
    tools->addStretch();

    QLabel *heading = buildHeading(m_spec.heading);
    heading->setObjectName(QStringLiteral("LabelTitle"));

    auto *header = new QHBoxLayout;
    EditSQDH = addHeaderEdit(this, header, "EditSQDH", m_spec.numberLabel, true);
    header->addWidget(new QLabel(m_spec.supplierLabel, this));
    SupplierBox = new TExpandComboBox(this);
    SupplierBox->setObjectName(m_spec.supplierBox);
    header->addWidget(SupplierBox);
    header->addStretch();

    const bool borrow = m_spec.kind->unitRule == UnitRule::Borrow;
    // The columns follow ReqCol order (Name, Spec, Quantity, Unit, Remark, Factor, Retail), which
    // showLine, cellChanged and gridKey index by. Only the retail column's third flag depends on
    // the document kind.
    buildLineGrid({LineColumn(u("药品名称(2)"), 180, false, true), LineColumn(u("药品规格"), 120, false, true),
                   LineColumn(u("申请数量"), 70, false, false), LineColumn(u("单位"), 60, false, true),
                   LineColumn(u("备注"), 160, false, false), LineColumn(QStringLiteral("ZHL000"), 50, true, true),
                   LineColumn(u("零售价"), 70, !borrow, true)});
    m_grid->setEditable(true);
    // The quantity cell refuses 0 only on entry screens whose spec asks for it; change screens
    // always use the ten-digit pattern.
    DBGridEh1->setItemDelegateForColumn(ReqCol::Quantity,
                                        new QuantityDelegate(DBGridEh1, m_spec.entry && m_spec.quantityFromOne));

    // The pick shows the drug's code, retail price and the spec's stock field, and carries YPNM00
    // with no title and no width. LoadSuppliers and every supplier switch set its filter to the
    // chosen supplier.
    IEditYPMC = buildDrugPick("IEditYPMC", m_spec.lookupTable,
                              {{QStringLiteral("WBSM00"), u("五笔"), 60, true},
                               {QStringLiteral("LSJXX0"), u("零售价"), 80, true},
                               {m_spec.lookupStockField, m_spec.lookupStockTitle, 80, true},
                               {QStringLiteral("YPNM00"), QString(), 0, false}});
    // A pick takes effect when the look-up edit is left, not on every keystroke.
    connect(IEditYPMC, &TInputEditBDE::exited, this, [this] { RunGuarded([&] { PickDrug(); }); });
    buildUnitCombo();

    layOutForm(tools, heading, header);

    ConnectGuardedCommands(this, m_spec.right,
                           {{TBtnAdd, &TfrmRequisitionEdit::AddLine},
                            {TBtnDelete, &TfrmRequisitionEdit::DeleteLine},
                            {TBtnSave, &TfrmRequisitionEdit::TBtnSaveClick}});
    if (TBtnRefresh)
        ConnectGuardedCommands(this, m_spec.right, {{TBtnRefresh, &TfrmRequisitionEdit::LoadDocToChange}});
    connect(TBtnHelp, &QToolButton::clicked, this, [this] { ShowHelpTopic(m_spec.helpTopic); });
    connect(TBtnExit, &QToolButton::clicked, this, &QWidget::close);
    // m_filling is set while the screen itself changes the index, so only a change made by the
    // user reaches SupplierChanged.
    connect(SupplierBox, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            RunGuarded([&] { SupplierChanged(); });
    });
    // Enter on these two widgets is handled in eventFilter to move along the header.
    EditSQDH->installEventFilter(this);
    SupplierBox->installEventFilter(this);
    // Alt+1 reaches the supplier box and Alt+2 the line grid.
    focusKeys(this, {{Qt::Key_1, SupplierBox}, {Qt::Key_2, DBGridEh1}});
}

void TfrmRequisitionEdit::FormShow()
{
    TfrmOperateModel::FormShow();
    // Lines and suppliers are rebuilt on each showing, since one form object may be shown again
    // for another document.
    clearLines();
    LoadSuppliers();
    if (m_spec.entry) {
        // Taking a number writes the series: only for a user the screen's
        // command right lets write the document. Refused, the screen holds
        // nothing to act on and goes.
        m_loaded = false;
        m_number.clear();
        EditSQDH->clear();
        // Without the right, m_loaded stays false, so Save does nothing while the screen is still
        // up.
        if (!CommandAllowed(m_spec.right)) {
            // Queued, so the close runs from the event loop after FormShow has returned rather
            // than during the show.
            QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
            return;
        }
        m_loaded = true;
        m_number = NewDocumentNumber(frmDB()->DBHis(), *m_spec.kind);
        EditSQDH->setText(m_number);
    } else {
        // The change screen loads the number handed over from the list; with no hand-over string
        // it tries an empty number, and LoadDocToChange reports it not found.
        m_number = m_spec.handOver ? m_spec.handOver->trimmed() : QString();
        EditSQDH->setText(m_number);
        LoadDocToChange();
    }
}

void TfrmRequisitionEdit::FormActivate()
{
    TfrmOperateModel::FormActivate();
    setHint(m_spec.hint);
}

void TfrmRequisitionEdit::LoadSuppliers()
{
    // The index is set under m_filling, so filling does not call SupplierChanged or ask about
    // losing lines.
    m_filling = true;
    QStringList names, numbers;
    db::Query q(frmDB()->DBHis(), m_spec.supplierSql);
    q.exec();
    while (q.next()) {
        const QString name = q.text(QStringLiteral("BMMC00"));
        names << (m_spec.trimSupplierNames ? name.trimmed() : name);
        numbers << QString::number(q.integer(QStringLiteral("BMBH00")));
    }
    SupplierBox->setItemsAndValues(names, numbers);
    // The default supplier is matched on trimmed names; otherwise the first one is taken. With no
    // suppliers the index is -1 and m_supplier is 0, which Save refuses.
    int index = -1;
    for (int i = 0; i < names.size() && index < 0; ++i)
        if (names.at(i).trimmed() == m_spec.defaultSupplier)
            index = i;
    if (index < 0 && !names.isEmpty())
        index = 0;
    SupplierBox->setCurrentIndex(index);
    m_filling = false;
    m_supplierIndex = index;
    m_supplier = index >= 0 ? numbers.at(index).toLongLong() : 0;
    // The drug look-up is limited to the chosen supplier's drugs. Later changes rebind only the
    // parameter, not the filter text.
    IEditYPMC->QueryOption().FilterStr = m_spec.kind->supplierColumn + QStringLiteral(" = :SUPPLIER");
    IEditYPMC->QueryOption().FilterParams = {{QStringLiteral("SUPPLIER"), m_supplier}};
}

void TfrmRequisitionEdit::SupplierChanged()
{
    const int index = SupplierBox->currentIndex();
    // Reselecting the same supplier changes nothing and asks nothing.
    if (index == m_supplierIndex)
        return;
    // The question names the label's two characters before its last one: for a label "ABCD:",
    // chopped(1) gives "ABCD" and right(2) gives "CD". Refused, the old index is restored under
    // m_filling.
    if (m_spec.entry && !m_lines.isEmpty()
        && !AskYesNo(u("更换%1后已录入的药品将丢失，是否继续？").arg(m_spec.supplierLabel.chopped(1).right(2)),
                     m_spec.caption)) {
        m_filling = true;
        SupplierBox->setCurrentIndex(m_supplierIndex);
        m_filling = false;
        return;
    }
    // Only the entry screen drops its lines on a supplier switch. The change screen keeps them and
    // saves them with the new supplier.
    if (m_spec.entry)
        clearLines();
    m_supplierIndex = index;
    m_supplier = SupplierBox->currentValue().toLongLong();
    IEditYPMC->QueryOption().FilterParams = {{QStringLiteral("SUPPLIER"), m_supplier}};
}

bool TfrmRequisitionEdit::hasUnsavedChanges() const
{
    // When the screen is not loaded this returns false, since there is nothing to lose. When it is
    // loaded, removed lines, another supplier or another line count already mean changes.
    if (!m_loaded || !m_removed.isEmpty() || m_supplier != m_loadedSupplier || m_lines.size() != m_loadedLines.size())
        return m_loaded;
    for (int i = 0; i < m_lines.size(); ++i) {
        const ReqLine &a = m_lines.at(i), &b = m_loadedLines.at(i);
        // Lines are compared pairwise in order on key, drug, quantity, unit, factor and remark.
        // Prices are not compared, because they follow the unit.
        if (a.key != b.key || a.drug != b.drug || a.quantity != b.quantity || a.unit != b.unit || a.factor != b.factor
            || a.remark != b.remark)
            return true;
    }
    return false;
}

void TfrmRequisitionEdit::LoadDocToChange()
{
    // Reloading drops what was changed since the load: only after a question.
    takeOpenUnitChoice();
    // Moving the focus to the grid commits a cell being typed into m_lines before the comparison,
    // so its edit counts as unsaved.
    if (QWidget *focused = QApplication::focusWidget(); focused && DBGridEh1->isAncestorOf(focused))
        DBGridEh1->setFocus(); // commits a cell being typed
    if (hasUnsavedChanges() && !AskYesNo(u("未保存的修改将丢失，是否继续？"), m_spec.caption))
        return;
    const QString number = EditSQDH->text().trimmed();
    // The screen is emptied and marked unloaded before the load, so a failed load leaves nothing
    // that Save could write.
    clearLines();
    m_loaded = false;
    ReqDocument doc;
    if (!LoadDocument(frmDB()->DBHis(), *m_spec.kind, number, &doc)) {
        ShowError(m_spec.notFound.arg(number));
        return;
    }
    // Only the ward's own open documents are changed here.
    if (doc.state != QLatin1String("0") || doc.ward != CurrentWardNumber()) {
        const QString text = m_spec.kind->notOpenOnChange;
        ShowWarning(text.contains(QLatin1String("%1")) ? text.arg(number) : text);
        return;
    }
    m_number = doc.number;
    // The supplier is set under m_filling; otherwise SupplierChanged would see a new index and
    // update the filter by itself.
    m_filling = true;
    SupplierBox->setCurrentValue(QString::number(doc.supplier));
    m_filling = false;
    m_supplierIndex = SupplierBox->currentIndex();
    m_supplier = doc.supplier;
    IEditYPMC->QueryOption().FilterParams = {{QStringLiteral("SUPPLIER"), m_supplier}};
    showLines(doc.lines);
    // The baseline is taken after showLines, so hasUnsavedChanges compares against the lines
    // exactly as loaded.
    m_loadedLines = m_lines;
    m_loadedSupplier = m_supplier;
    m_loaded = true;
    if (!m_lines.isEmpty())
        DBGridEh1->setCurrentSourceRow(0);
}

void TfrmRequisitionEdit::showLine(int row)
{
    // Writes every field of the line into its row, setting m_filling around the writes as the
    // class does for its own changes.
    const ReqLine &l = m_lines.at(row);
    m_filling = true;
    m_grid->setText(row, ReqCol::Name, l.name);
    m_grid->setText(row, ReqCol::Spec, l.spec);
    m_grid->setText(row, ReqCol::Quantity, l.quantity);
    m_grid->setText(row, ReqCol::Unit, l.unit);
    m_grid->setText(row, ReqCol::Remark, l.remark);
    m_grid->setText(row, ReqCol::Factor, l.factor);
    m_grid->setText(row, ReqCol::Retail, l.retail);
    m_filling = false;
}

void TfrmRequisitionEdit::cellChanged(int row, int column)
{
    // Only the quantity (trimmed) and the remark are taken back from the grid. The other columns
    // change only through the pick and the unit switches.
    if (row < 0 || row >= m_lines.size())
        return;
    if (column == ReqCol::Quantity)
        m_lines[row].quantity = m_grid->text(row, column).trimmed();
    else if (column == ReqCol::Remark)
        m_lines[row].remark = m_grid->text(row, column);
}

void TfrmRequisitionEdit::AddLine()
{
    // The new blank line goes last, and the focus goes to its name cell, where typing opens the
    // drug look-up.
    appendBlankLine();
    focusCell(int(m_lines.size()) - 1, ReqCol::Name);
}

void TfrmRequisitionEdit::DeleteLine()
{
    // Does nothing without a current row. The question names the line's drug before the line is
    // removed.
    const int row = DBGridEh1->currentSourceRow();
    if (row < 0 || row >= m_lines.size())
        return;
    if (!AskYesNo(u("是否删除该") + m_lines.at(row).name + u("药品"), u("领药申请录入")))
        return;
    removeLine(row);
}

void TfrmRequisitionEdit::PickDrug()
{
    ReqLine picked;
    // takePick gives the row the pick fills, or a negative value when no drug was taken; the whole
    // line is then replaced by the picked one.
    const int row = takePick(IEditYPMC, 8, *m_spec.kind, 0, &picked);
    if (row < 0)
        return;
    m_lines[row] = picked;
    showLine(row);
    focusCell(row, ReqCol::Quantity);
}

void TfrmRequisitionEdit::ShowUnitCombo() { showUnitChoices(QPoint(0, 0)); }

void TfrmRequisitionEdit::ApplyUnitCombo()
{
    // takeUnitChoice gives the chosen item and fills its row, or a negative item when nothing was
    // chosen.
    int row = -1;
    const int item = takeUnitChoice(&row);
    if (item < 0)
        return;
    ReqLine &l = m_lines[row];
    const QString text = ECMBDW->itemText(item);
    // The unit is the text after the first '#': "10#box" gives "box". Text without '#' is taken
    // whole, since indexOf gives -1 and mid(0) follows.
    l.unit = text.mid(text.indexOf(QLatin1Char('#')) + 1).trimmed();
    l.factor = ECMBDW->Values().value(item);
    // The factor is the drop-down value at the same item index. For other document kinds only the
    // unit and factor change here.
    if (m_spec.kind->unitRule == UnitRule::Borrow) {
        // The price follows the unit by the same rule as the pick and F12,
        // and the line's current choice follows as well.
        DrugUnitData d;
        if (ReadDrugUnits(frmDB()->DBHis(), l.drug, &d)) {
            l.units = BorrowUnitChoices(d);
            l.hasUnits = true;
            // Drop-down items map onto the choice order [inpatient, stock, outpatient]: item 0 is
            // choice 1, item 1 is choice 0, and item 2 stays 2. If the drug's units cannot be
            // read, the prices and choices stay as they were.
            const int choice = item == 0 ? 1 : item == 1 ? 0 : 2;
            l.units.Index = choice;
            l.retail = l.units.Units[size_t(choice)].RetailPrice;
            l.purchase = l.units.Units[size_t(choice)].PurchasePrice;
        }
    }
    showLine(row);
    focusCell(row, ReqCol::Remark);
}

void TfrmRequisitionEdit::CycleLineUnit()
{
    const int row = DBGridEh1->currentSourceRow();
    // F12 works only on specs with `unitCycle` and on a line that already holds a drug.
    if (!m_spec.unitCycle || row < 0 || row >= m_lines.size() || m_lines.at(row).drug <= 0)
        return;
    ReqLine &l = m_lines[row];
    if (!m_spec.entry || !l.hasUnits) {
        // The change screen builds the choices again from the dictionary,
        // finding the present unit among them.
        DrugUnitData d;
        if (!ReadDrugUnits(frmDB()->DBHis(), l.drug, &d))
            return;
        // The present unit's name picks the index: inpatient 0, stock 1, outpatient 2. An unknown
        // name keeps the line's earlier index, or 0 when it had no choices.
        const int index = l.hasUnits ? l.units.Index : 0;
        l.units = BorrowUnitChoices(d);
        l.hasUnits = true;
        l.units.Index = l.unit == d.inpatientUnit    ? 0
                        : l.unit == d.stockUnit      ? 1
                        : l.unit == d.outpatientUnit ? 2
                                                     : index;
    }
    // Example: index 0 and names [A, B, C] with present unit A gives choice 1. Names [A, A, B]
    // give 2. Names that are all A give -1, and the line is left unchanged.
    const int next = NextBorrowUnit(l.units, l.unit);
    if (next < 0)
        return;
    // The chosen unit brings its own factor and both prices, so amounts computed from this line
    // use the new unit consistently.
    const t_CFDWXX &choice = l.units.Units[size_t(next)];
    l.units.Index = next;
    l.unit = choice.Name;
    l.factor = choice.Factor;
    l.retail = choice.RetailPrice;
    l.purchase = choice.PurchasePrice;
    showLine(row);
}

bool TfrmRequisitionEdit::ValidateLines()
{
    // Lines are checked in order; the first failing line gets the focus on its cell and a warning,
    // and the check stops there.
    for (int row = 0; row < m_lines.size(); ++row) {
        const ReqLine &l = m_lines.at(row);
        if (l.name.trimmed().isEmpty()) {
            focusCell(row, ReqCol::Name);
            ShowWarning(u("药品名称不能为空!"));
            return false;
        }
        // An empty quantity and one Millionths cannot read get the same warning.
        if (l.quantity.trimmed().isEmpty() || !Millionths(l.quantity)) {
            focusCell(row, ReqCol::Quantity);
            ShowWarning(u("药品申请数量不能为空!"));
            return false;
        }
        // The limit is compared in millionths: 999999 passes, while 999999.01 (999999010000) is
        // refused.
        if (*Millionths(l.quantity) > kMaxBorrowQuantity * 1000000) {
            focusCell(row, ReqCol::Quantity);
            ShowWarning(u("药品申请数量太大!"));
            return false;
        }
    }
    return true;
}

bool TfrmRequisitionEdit::numberTaken(db::Connection &c, const DocKind &k) const
{
    // The number is looked up in the kind's header table. A valid value returned is taken to mean
    // the number is already in use.
    return db::selectValue(c, QStringLiteral("SELECT %1 FROM %2 WHERE %1 = :N").arg(k.numberColumn, k.headerTable),
                           {{QStringLiteral("N"), m_number}})
        .isValid();
}

ReqDocument TfrmRequisitionEdit::document() const
{
    ReqDocument doc;
    doc.number = m_number;
    doc.supplier = m_supplier;
    // The ward is always the current ward at save time, not the one the document was loaded with.
    doc.ward = CurrentWardNumber();
    doc.lines = m_lines;
    return doc;
}

void TfrmRequisitionEdit::TBtnSaveClick()
{
    // Any open unit drop-down is taken and the cell being typed is committed first, so the checks
    // below see the last input.
    takeOpenUnitChoice();
    DBGridEh1->setFocus(); // commits a cell being typed
    db::Connection &c = frmDB()->DBHis();
    const DocKind &k = *m_spec.kind;
    // An unloaded screen (no right, or a failed load) saves nothing.
    if (!m_loaded)
        return;
    // An entry screen's number may have been taken since it was drawn; the check runs before the
    // line checks, and the user may type another number.
    if (m_spec.entry && !m_number.isEmpty() && numberTaken(c, k)) {
        ShowError(u("该申请单号已经存在，请换一个申请单号！"));
        EditSQDH->setFocus();
        return;
    }
    if (!ValidateLines())
        return;
    if (m_supplier <= 0) {
        ShowWarning(m_spec.supplierLabel.chopped(1) + u("不能为空!"));
        SupplierBox->setFocus();
        return;
    }
    // A document without its number (its drawing failed when the screen
    // opened) draws one now that the save passed its checks.
    if (m_spec.entry && m_number.isEmpty()) {
        m_number = NewDocumentNumber(c, k);
        EditSQDH->setText(m_number);
        if (numberTaken(c, k)) {
            ShowError(u("该申请单号已经存在，请换一个申请单号！"));
            EditSQDH->setFocus();
            return;
        }
    }
    // A change screen with no lines left deletes the whole document rather than saving an empty
    // one. The deletion is refused with a warning if the document is no longer open or no longer
    // the ward's.
    if (!m_spec.entry && m_lines.isEmpty()) {
        // Every line removed: the document goes, after the question, in one
        // transaction with its open-state condition.
        if (!AskYesNo(k.deleteQuestion.arg(m_number), k.deleteTitle))
            return;
        try {
            if (DeleteDocument(c, k, m_number, CurrentWardNumber()) == WriteResult::NotOpen) {
                ShowWarning(k.notOpenOnDelete);
                return;
            }
        } catch (const db::DbError &e) {
            ShowError(u("错误") + e.text());
            return;
        }
        close();
        return;
    }
    // A spec with no save question saves without asking. The question gets the number through %1.
    if (!m_spec.saveQuestion.isEmpty() && !AskYesNo(m_spec.saveQuestion.arg(m_number), m_spec.saveTitle))
        return;
    try {
        if (m_spec.entry) {
            InsertDocument(c, k, document(), CurrentUserNumber());
        } else if (UpdateDocument(c, k, document(), m_removed, CurrentUserNumber()) == WriteResult::NotOpen) {
            const QString text = k.notOpenOnChange;
            ShowWarning(text.contains(QLatin1String("%1")) ? text.arg(m_number) : text);
            return;
        }
    } catch (const db::DbError &e) {
        // On a database error the screen stays open with its lines, so the user can retry. It
        // closes only after a successful write.
        ShowError(u("错误") + e.text());
        return;
    }
    close();
}

bool TfrmRequisitionEdit::eventFilter(QObject *watched, QEvent *event)
{
    // Enter on the number field reloads on specs with `refresh` and otherwise moves to the
    // supplier box; Enter on the supplier box moves to the grid. Both are consumed.
    const bool enter = IsEnterKey(event);
    if (watched == EditSQDH && enter) {
        if (m_spec.refresh)
            RunGuarded([&] { LoadDocToChange(); });
        else
            SupplierBox->setFocus();
        return true;
    }
    if (watched == SupplierBox && enter) {
        DBGridEh1->setFocus();
        return true;
    }
    return TfrmRequisitionLines::eventFilter(watched, event);
}

bool TfrmRequisitionEdit::gridKey(QKeyEvent *key)
{
    // Keys typed into an open cell editor go to the editor, not here.
    const int row = DBGridEh1->currentSourceRow();
    const int column = currentColumn();
    const bool enter = IsEnterKey(key);
    // In the name column a look-up start key opens the drug pick, seeded with that character. Any
    // other printable key is dropped, and Backspace always is, since a name comes only from a
    // pick.
    if (column == ReqCol::Name) {
        if (const std::optional<QChar> typed = LookupStartChar(key)) {
            openPick(IEditYPMC, QString(*typed).trimmed(), 0);
            return true;
        }
        if (!enter && !key->text().isEmpty())
            return true; // nothing else is typed into the name
        // Delete is dropped only on specs with `deleteKeyIgnored`; otherwise it falls through to
        // the grid.
        if (key->key() == Qt::Key_Backspace || (key->key() == Qt::Key_Delete && m_spec.deleteKeyIgnored))
            return true;
    }
    if (column == ReqCol::Unit) {
        // Space opens the unit drop-down and F12 steps to the next unit; both work only in the
        // unit column.
        if (key->key() == Qt::Key_Space) {
            ShowUnitCombo();
            return true;
        }
        if (key->key() == Qt::Key_F12) {
            CycleLineUnit();
            return true;
        }
    }
    // Quantity keys other than digits and the point are dropped before the editor opens. Backspace
    // is tested by key, because its text is a control character, not a digit.
    if (column == ReqCol::Quantity && !enter && !key->text().isEmpty()) {
        const QChar ch = key->text().at(0);
        if (!ch.isDigit() && ch != QLatin1Char('.') && key->key() != Qt::Key_Backspace)
            return true;
    }
    // Enter moves from the name or spec column to the quantity, then to the unit, then to the
    // remark. Entry screens pass AddLine to enterMove; change screens pass none.
    if (enter && row >= 0) {
        enterMove(row, column,
                  {{ReqCol::Name, ReqCol::Quantity},
                   {ReqCol::Spec, ReqCol::Quantity},
                   {ReqCol::Quantity, ReqCol::Unit},
                   {ReqCol::Unit, ReqCol::Remark}},
                  m_spec.entry ? std::function<void()>([this] { AddLine(); }) : nullptr);
        return true;
    }
    // Keys not handled here go on to the grid's normal handling.
    return false;
}

} // namespace ward
