/*
 * Builds the chooser's grid, model and header boxes, and keeps the boxes in step with the grid's
 * current row. Grid moves reach the header only through the currentSourceRowChanged connection,
 * which m_loading and m_suspended silence. Each refresh writes the list values first and then asks
 * SP_BQ_GETBRXX for the rest. When the wanted row is already current the grid reports nothing, so
 * setCurrentRow and findTypedBed call refreshHeader and emit patientChanged themselves.
 */
#include "components/TWardPatientChooser.h"

#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/MessageBoxes.h"
#include "app/TfrmDB.h"
#include "components/TQueryTableModel.h"
#include "components/TWardGrid.h"
#include "database/StoredProc.h"

#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QItemSelectionModel>

#include <algorithm>

namespace ward {

namespace {

// Enter in the bed box: the chooser's own look-up, not the form's "next
// control".
class BedKeys : public QObject {
public:
    explicit BedKeys(TWardPatientChooser *chooser) : QObject(chooser), m_chooser(chooser) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            // Return and Enter are consumed, so the key goes no further than the look-up; every
            // other event passes on unchanged.
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                m_chooser->findTypedBed();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    TWardPatientChooser *m_chooser;
};

QLineEdit *headerBox(QWidget *parent, const char *name, bool readOnly = true)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(readOnly);
    return e;
}

} // namespace

TWardPatientChooser::TWardPatientChooser(QWidget *parent, const QString &caption) : QObject(parent), m_caption(caption)
{
    Grid = new TWardGrid(parent);
    Grid->setObjectName(QStringLiteral("DBGridBRXX"));
    Model = new TQueryTableModel(this);
    Model->setRowNumberBase(-1);
    Grid->setSourceModel(Model);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Grid->verticalHeader()->hide();
    EditCH = headerBox(parent, "EditCH", false);
    EditXM = headerBox(parent, "EditXM");
    EditZYH = headerBox(parent, "EditZYH");
    EditXB = headerBox(parent, "EditXB");
    EditFB = headerBox(parent, "EditFB");
    EditKYJE = headerBox(parent, "EditKYJE");
    EditCH->installEventFilter(new BedKeys(this));
    // textEdited fires on typing only, not on setText, so refreshHeader filling the bed box does
    // not empty the header again; clearHeader(false) keeps the typed bed.
    connect(EditCH, &QLineEdit::textEdited, this, [this] {
        clearHeader(false);
        emit bedEdited();
    });
    // The only path from a grid move to the header; during load it is held back and the refresh is
    // done once at the end.
    connect(Grid, &TWardGrid::currentSourceRowChanged, this, [this](int) {
        if (m_suspended || m_loading)
            return;
        refreshHeader();
        emit patientChanged();
    });
}

void TWardPatientChooser::load(const QString &sql, const QVariantMap &binds)
{
    m_loading = true;
    // A failing select resets m_loading before rethrowing, or later grid moves would never refresh
    // the header.
    try {
        Model->loadSql(frmDB()->DBHis(), sql, binds);
    } catch (...) {
        m_loading = false;
        throw;
    }
    Model->setColumnTitle(QStringLiteral("RYCWH0"), QStringLiteral("床 号"));
    Model->setColumnTitle(QStringLiteral("XM0000"), QStringLiteral("姓名"));
    // Only the bed and name columns stay visible; the other fields stay in the model for the
    // getters below.
    for (int c = 0; c < Model->fieldCount(); ++c) {
        const QString f = Model->fieldName(c).toUpper();
        Grid->setColumnHidden(c, f != QLatin1String("RYCWH0") && f != QLatin1String("XM0000"));
    }
    // Starts on the first row, or -1 for an empty list; a positive CurrentPatientZYID found in
    // ZYID00 wins, e.g. a match on the third row gives row 2.
    int row = Model->rowCount() > 0 ? 0 : -1;
    const double wanted = CurrentPatientZYID.toDouble();
    if (wanted > 0) {
        for (int r = 0; r < Model->rowCount(); ++r) {
            if (stayAt(r) == wanted) {
                row = r;
                break;
            }
        }
    }
    Grid->clearSelection();
    if (row >= 0)
        Grid->setCurrentSourceRow(row);
    m_loading = false;
    // Done here even when the row did not change, since the connection ignored the move made while
    // loading.
    if (!m_suspended) {
        refreshHeader();
        emit patientChanged();
    }
}

bool TWardPatientChooser::isOpen() const { return Model->isOpen(); }

int TWardPatientChooser::rowCount() const { return Model->isOpen() ? Model->rowCount() : 0; }

int TWardPatientChooser::currentRow() const { return rowCount() > 0 ? Grid->currentSourceRow() : -1; }

void TWardPatientChooser::setCurrentRow(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    // Re-choosing the current row makes the grid report nothing, so the header is refreshed and
    // the screen told here unless suspended; rows outside the list are ignored.
    if (row == currentRow()) {
        if (!m_suspended) {
            refreshHeader();
            emit patientChanged();
        }
        return;
    }
    Grid->setCurrentSourceRow(row);
}

double TWardPatientChooser::stayAt(int row) const
{
    return row >= 0 && row < rowCount() ? Model->value(row, QStringLiteral("ZYID00")).toDouble() : 0;
}

double TWardPatientChooser::currentStay() const { return stayAt(currentRow()); }

QString TWardPatientChooser::currentBed() const
{
    const int r = currentRow();
    return r < 0 ? QString() : Model->value(r, QStringLiteral("RYCWH0")).toString().trimmed();
}

QString TWardPatientChooser::currentName() const
{
    const int r = currentRow();
    return r < 0 ? QString() : Model->value(r, QStringLiteral("XM0000")).toString().trimmed();
}

QString TWardPatientChooser::currentNumber() const
{
    const int r = currentRow();
    return r < 0 ? QString() : Model->value(r, QStringLiteral("ZYH000")).toString().trimmed();
}

QList<int> TWardPatientChooser::selectedRows() const
{
    QList<int> rows;
    if (!Grid->selectionModel())
        return rows;
    QList<int> viewRows;
    // View rows are sorted before being mapped to source rows, so the result follows the rows as
    // shown even when the grid's sort differs from the model's order.
    for (const QModelIndex &i : Grid->selectionModel()->selectedRows())
        viewRows << i.row();
    std::sort(viewRows.begin(), viewRows.end());
    for (const int v : viewRows)
        rows << Grid->sourceRow(v);
    return rows;
}

void TWardPatientChooser::clearHeader(bool withBed)
{
    if (withBed)
        EditCH->clear();
    for (QLineEdit *e : {EditXM, EditZYH, EditXB, EditFB, EditKYJE})
        e->clear();
}

void TWardPatientChooser::refreshHeader()
{
    // Everything, the bed included, is emptied first, so with no current row the header stays
    // blank and a failing procedure leaves sex, fee class and amount empty.
    clearHeader(true);
    if (currentRow() < 0)
        return;
    EditCH->setText(currentBed());
    EditXM->setText(currentName());
    EditZYH->setText(currentNumber());
    try {
        db::StoredProc p(frmDB()->DBHis(), QStringLiteral("SP_BQ_GETBRXX"));
        // The procedure is asked by admission number, with PBRID00 passed as a null value.
        p.setParam(QStringLiteral("PBRID00"), QVariant());
        p.setParam(QStringLiteral("PZYHGHH"), currentNumber());
        p.setParam(QStringLiteral("PMZZYBZ"), QStringLiteral("1"));
        p.execProc();
        EditXB->setText(p.paramText(QStringLiteral("PXB0000")));
        EditFB->setText(p.paramText(QStringLiteral("PFBMC00")));
        // Two decimals, e.g. 1234.5 is shown as "1234.50".
        EditKYJE->setText(QString::number(p.paramNumber(QStringLiteral("PZYYE00")), 'f', 2));
    } catch (const db::DbError &e) {
        // Database errors are reported under the screen's caption and kept in DBErrorResult;
        // db::DbError is not passed on to the caller.
        DBErrorResult = HandleDBError(m_caption, e.text());
    }
}

void TWardPatientChooser::findTypedBed()
{
    // A blank bed box does nothing; otherwise the first row whose trimmed bed equals the text
    // exactly is taken, e.g. "12" does not match "012".
    const QString bed = EditCH->text().trimmed();
    if (bed.isEmpty())
        return;
    for (int r = 0; r < rowCount(); ++r) {
        if (Model->value(r, QStringLiteral("RYCWH0")).toString().trimmed() == bed) {
            // Already current: the grid would not signal, so refresh and notify directly;
            // otherwise the grid move reaches the header through the connection.
            if (r == currentRow()) {
                refreshHeader();
                emit patientChanged();
            } else {
                Grid->setCurrentSourceRow(r);
            }
            return;
        }
    }
    // Not found: warn, then select the typed text so it can be typed over at once.
    ShowWarning(QStringLiteral("床号不正确"));
    EditCH->selectAll();
}

} // namespace ward
