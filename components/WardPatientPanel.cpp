/*
 * Builds a standard patient panel: a grid, an editable bed box and five read-only header boxes,
 * all handed to a WardPatientChooser that the panel owns. The panel listens to the grid directly.
 * As a result, every change of the current row refreshes the header and emits patientChanged,
 * whether the user moved the row or the code did. m_loading holds these off during load, which
 * then fires them once itself. m_suspended holds them off for as long as the screen asks. Enter in
 * the bed box is caught by a filter and turned into a bed look-up.
 */
#include "components/WardPatientPanel.h"

#include "app/TfrmDB.h"
#include "components/TQueryTableModel.h"
#include "components/TWardGrid.h"
#include "components/WardPatientChooser.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>

namespace ward {

namespace {

// Enter in the bed box: the panel's own look-up, not the form's "next
// control".
class BedKeys : public QObject {
public:
    // The filter is parented to the panel, so it lives exactly as long as the panel.
    explicit BedKeys(WardPatientPanel *panel) : QObject(panel), m_panel(panel) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            // Return and keypad Enter are consumed (true), so neither the edit nor the form
            // handles them further.
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                m_panel->findTypedBed();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    WardPatientPanel *m_panel;
};

// Boxes are read-only by default. Only the bed box below is made editable.
QLineEdit *headerBox(QWidget *parent, const char *name, bool readOnly = true)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(readOnly);
    return e;
}

} // namespace

WardPatientPanel::WardPatientPanel(QWidget *parent, const QString &caption) : QObject(parent)
{
    Grid = new TWardGrid(parent);
    Grid->setObjectName(QStringLiteral("DBGridBRXX"));
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Grid->verticalHeader()->hide();
    EditCH = headerBox(parent, "EditCH", false);
    EditXM = headerBox(parent, "EditXM");
    EditZYH = headerBox(parent, "EditZYH");
    EditXB = headerBox(parent, "EditXB");
    EditFB = headerBox(parent, "EditFB");
    EditKYJE = headerBox(parent, "EditKYJE");
    WardPatientChooser::HeaderEdits header;
    header.number = EditZYH;
    header.name = EditXM;
    header.sex = EditXB;
    header.feeClass = EditFB;
    header.available = EditKYJE;
    // The bed box goes in as the chooser's input and the other five as its header. The chooser is
    // parented to the panel.
    m_chooser = new WardPatientChooser(this, caption, frmDB()->DBHis(), Grid, EditCH, header);
    Model = m_chooser->model();
    Model->setRowNumberBase(-1);
    EditCH->installEventFilter(new BedKeys(this));
    connect(m_chooser, &WardPatientChooser::bedEdited, this, &WardPatientPanel::bedEdited);
    // Listening to the grid rather than to rowChosen also catches moves made by code. During load,
    // m_loading keeps the chooser's own row choice from firing early.
    connect(Grid, &TWardGrid::currentSourceRowChanged, this, [this](int) {
        if (!m_loading)
            currentChanged();
    });
}

void WardPatientPanel::addHeader(QHBoxLayout *row, std::initializer_list<QLineEdit *> shown)
{
    // A box passed in `shown` but not in this table gets neither a label nor a place in the row.
    const std::pair<QLineEdit *, const char *> boxes[] = {{EditCH, "床号"}, {EditXM, "姓名"},   {EditZYH, "住院号"},
                                                         {EditXB, "性别"}, {EditFB, "费别"}, {EditKYJE, "可用金额"}};
    QWidget *parent = EditCH->parentWidget();
    // The order of `shown` decides the layout order.
    for (QLineEdit *box : shown) {
        for (const auto &[edit, caption] : boxes)
            if (edit == box) {
                row->addWidget(new QLabel(QString::fromUtf8(caption), parent));
                row->addWidget(box);
            }
    }
    // Every table box missing from `shown` is hidden, the bed box included.
    for (const auto &b : boxes)
        if (std::find(shown.begin(), shown.end(), b.first) == shown.end())
            b.first->hide();
}

void WardPatientPanel::currentChanged()
{
    if (m_suspended)
        return;
    refreshHeader();
    emit patientChanged();
}

void WardPatientPanel::load(const QString &sql, const QVariantMap &binds)
{
    m_loading = true;
    try {
        m_chooser->open(sql, binds);
    } catch (...) {
        m_loading = false;
        throw;
    }
    Model->setColumnTitle(QStringLiteral("RYCWH0"), QStringLiteral("床 号"));
    Model->setColumnTitle(QStringLiteral("XM0000"), QStringLiteral("姓名"));
    // Only the bed and name columns stay visible. Names are compared upper-cased, so a driver's
    // lower-case field names also match.
    for (int c = 0; c < Model->fieldCount(); ++c) {
        const QString f = Model->fieldName(c).toUpper();
        Grid->setColumnHidden(c, f != QLatin1String("RYCWH0") && f != QLatin1String("XM0000"));
    }
    m_loading = false;
    // Called once after every load, so the screen hears of each load even when the current row
    // number is unchanged.
    currentChanged();
}

bool WardPatientPanel::isOpen() const { return Model->isOpen(); }

int WardPatientPanel::rowCount() const { return m_chooser->count(); }

int WardPatientPanel::currentRow() const { return m_chooser->currentRow(); }

void WardPatientPanel::setCurrentRow(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    // Choosing the current row again moves nothing in the grid and so raises no signal; it is
    // called directly instead. Rows out of range are ignored.
    if (row == currentRow())
        currentChanged();
    else
        Grid->setCurrentSourceRow(row);
}

double WardPatientPanel::stayAt(int row) const
{
    // Rows out of range give 0, the same as no stay.
    return row >= 0 && row < rowCount() ? Model->value(row, QStringLiteral("ZYID00")).toDouble() : 0;
}

double WardPatientPanel::currentStay() const { return m_chooser->stayId(); }

QString WardPatientPanel::field(const char *name) const
{
    return m_chooser->value(QLatin1String(name)).toString().trimmed();
}

QString WardPatientPanel::currentBed() const { return field("RYCWH0"); }

QString WardPatientPanel::currentName() const { return field("XM0000"); }

QString WardPatientPanel::currentNumber() const { return field("ZYH000"); }

QList<int> WardPatientPanel::selectedRows() const
{
    QList<int> rows;
    // Without a selection model the result is empty.
    if (!Grid->selectionModel())
        return rows;
    QList<int> viewRows;
    for (const QModelIndex &i : Grid->selectionModel()->selectedRows())
        viewRows << i.row();
    // View rows are sorted before mapping, so the result follows on-screen order. For example,
    // selecting view rows 4 then 1 gives sourceRow(1), sourceRow(4).
    std::sort(viewRows.begin(), viewRows.end());
    for (const int v : viewRows)
        rows << Grid->sourceRow(v);
    return rows;
}

void WardPatientPanel::refreshHeader()
{
    // The bed box is cleared here because the chooser's clearHeader covers only the header edits.
    EditCH->clear();
    m_chooser->clearHeader();
    if (currentRow() < 0)
        return;
    m_chooser->showBed();
    // The result is not needed: a failure has already been shown by loadHeader.
    m_chooser->loadHeader();
}

void WardPatientPanel::findTypedBed()
{
    const QString bed = EditCH->text().trimmed();
    if (bed.isEmpty())
        return;
    // A found bed on another row moves the grid, and the grid connection then fires
    // currentChanged. Only the same-row case needs the call below.
    const int before = currentRow();
    if (!m_chooser->findBed())
        return;
    // The chooser moves the list quietly: the screen hears of it here, also
    // when the bed typed is the current patient's.
    if (currentRow() == before)
        currentChanged();
}

} // namespace ward
