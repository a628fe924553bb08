/*
 * Ties a query-filled table model to a ward grid, a bed edit box and a set of header edits, and
 * lets a screen choose one patient at a time. A BoundSelect keeps the screen's SQL and binds and
 * loads each result into the model. The grid then shows that model. The m_filling flag is set
 * while the code itself moves the grid, so that only the user's own moves raise rowChosen.
 * loadHeader reads the rest of the header through a stored procedure. It ends any transaction that
 * this read opened.
 */
#include "components/WardPatientChooser.h"

#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/MessageBoxes.h"
#include "components/TWardGrid.h"
#include "database/Query.h"
#include "database/StoredProc.h"

#include <QLineEdit>

namespace ward {

WardPatientChooser::WardPatientChooser(QObject *parent, const QString &caption, db::Connection &connection,
                                       TWardGrid *grid, QLineEdit *bedEdit, HeaderEdits header)
    : QObject(parent), m_caption(caption), m_conn(connection), m_grid(grid), m_bed(bedEdit), m_header(header),
      m_model(std::make_unique<TQueryTableModel>())
{
    // Each time the select opens, this callback refills the one model the grid shows and returns
    // its row count.
    m_select = std::make_unique<BoundSelect>(connection, [this](db::Query &q) {
        m_model->load(q);
        return m_model->rowCount();
    });
    if (m_grid) {
        m_grid->setSourceModel(m_model.get());
        m_grid->sortOnServer(m_select.get());
        connect(m_grid, &TWardGrid::currentSourceRowChanged, this, [this](int row) {
            // A row change counts only when the user makes it: moves made by reload or findBed
            // (m_filling true), or made while the grid lacks focus, emit nothing.
            if (!m_filling && m_grid->hasFocus())
                emit rowChosen(row);
        });
    }
    if (m_bed) {
        connect(m_bed, &QLineEdit::textEdited, this, [this] {
            // A typed bed makes the shown header stale, so it is emptied before the screen hears
            // of the edit.
            clearHeader();
            emit bedEdited();
        });
    }
}

void WardPatientChooser::open(const QString &sql, const QVariantMap &binds)
{
    // The select keeps the SQL and binds, so reload can run them again later.
    m_select->setQuery(sql, binds);
    reload();
}

void WardPatientChooser::reload()
{
    m_filling = true;
    try {
        m_select->open();
    } catch (...) {
        m_model->clear();
        m_filling = false;
        throw;
    }
    if (m_grid && m_model->rowCount() > 0) {
        int row = 0;
        // For example, if CurrentPatientZYID is 1234 and row 3 has ZYID00 1234, row 3 becomes
        // current; a value of 0 or an unlisted one leaves row 0.
        const double wanted = CurrentPatientZYID.toDouble();
        if (wanted > 0) {
            for (int r = 0; r < m_model->rowCount(); ++r)
                if (m_model->value(r, QStringLiteral("ZYID00")).toDouble() == wanted) {
                    row = r;
                    break;
                }
        }
        m_grid->setCurrentSourceRow(row);
    }
    m_filling = false;
}

// A closed select counts as empty even when the model still holds rows.
bool WardPatientChooser::isEmpty() const { return !m_select->isOpen() || m_model->rowCount() == 0; }
int WardPatientChooser::count() const { return m_select->isOpen() ? m_model->rowCount() : 0; }

int WardPatientChooser::currentRow() const
{
    if (isEmpty())
        return -1;
    // Without a grid, or when the grid reports -1, row 0 is taken, so a non-empty list always has
    // a current row.
    const int r = m_grid ? m_grid->currentSourceRow() : 0;
    return r >= 0 ? r : 0;
}

QVariant WardPatientChooser::value(const QString &field) const
{
    const int r = currentRow();
    return r < 0 ? QVariant() : m_model->value(r, field);
}

double WardPatientChooser::stayId() const { return value(QStringLiteral("ZYID00")).toDouble(); }

void WardPatientChooser::setFindColumn(const QString &field, const QString &notFound)
{
    m_findColumn = field;
    m_notFound = notFound;
}

bool WardPatientChooser::findBed()
{
    if (!m_bed)
        return false;
    const QString bed = m_bed->text().trimmed();
    if (bed.isEmpty() || isEmpty())
        return false;
    for (int r = 0; r < m_model->rowCount(); ++r) {
        // Both sides are trimmed; when beds repeat, the first matching row wins.
        if (m_model->value(r, m_findColumn).toString().trimmed() == bed) {
            m_filling = true;
            if (m_grid)
                m_grid->setCurrentSourceRow(r);
            m_filling = false;
            return true;
        }
    }
    // The text is selected so that the next keystroke replaces it.
    ShowWarning(m_notFound);
    m_bed->selectAll();
    return false;
}

void WardPatientChooser::clearHeader()
{
    for (QLineEdit *e : {m_header.number, m_header.name, m_header.sex, m_header.feeClass, m_header.available})
        if (e)
            e->clear();
}

void WardPatientChooser::showBed()
{
    if (m_bed)
        m_bed->setText(value(m_findColumn).toString().trimmed());
}

void WardPatientChooser::endOwnRead(bool wasOpen)
{
    // When the caller already had a transaction open, its work is left untouched.
    if (wasOpen || !m_conn.inTransaction())
        return;
    try {
        m_conn.rollback();
    } catch (const db::DbError &) {
        // The connection itself failed; the caller shows the first error.
    }
}

bool WardPatientChooser::loadHeader(PatientHeader *out)
{
    // Because the header is emptied first, every early return leaves the edits blank.
    clearHeader();
    if (isEmpty())
        return false;
    PatientHeader h;
    // Number and name come from the list and are shown before the procedure runs, so they stay
    // filled even if it fails.
    h.number = value(QStringLiteral("ZYH000")).toString().trimmed();
    h.name = value(QStringLiteral("XM0000")).toString().trimmed();
    if (m_header.number)
        m_header.number->setText(h.number);
    if (m_header.name)
        m_header.name->setText(h.name);
    // The header only reads; a transaction the call opened is ended at once,
    // so that none stays open while the screen waits for the nurse.
    const bool wasOpen = m_conn.inTransaction();
    try {
        db::StoredProc p(m_conn, QStringLiteral("SP_BQ_GETBRXX"));
        p.setParam(QStringLiteral("PZYHGHH"), h.number);
        p.setParam(QStringLiteral("PMZZYBZ"), QStringLiteral("1"));
        p.execProc();
        h.sex = p.paramText(QStringLiteral("PXB0000")).trimmed();
        h.feeClass = p.paramText(QStringLiteral("PFBMC00")).trimmed();
        h.insuranceKind = p.paramText(QStringLiteral("PYBLB00")).trimmed();
        h.insuranceClass = p.paramText(QStringLiteral("PYBBRLB")).trimmed();
        // This value is shown below with two decimals, so 1234.5 becomes "1234.50".
        h.available = p.paramNumber(QStringLiteral("PZYYE00"));
        if (!wasOpen)
            m_conn.commit();
    } catch (const db::DbError &e) {
        // Whatever failed (the call or its commit), a transaction this read
        // opened ends here.
        endOwnRead(wasOpen);
        DBErrorResult = HandleDBError(m_caption, e.text());
        return false;
    } catch (...) {
        endOwnRead(wasOpen);
        throw;
    }
    // The procedure's fields are written only after it and its commit succeed, and out is set only
    // then.
    if (m_header.sex)
        m_header.sex->setText(h.sex);
    if (m_header.feeClass)
        m_header.feeClass->setText(h.feeClass);
    if (m_header.available)
        m_header.available->setText(QString::number(h.available, 'f', 2));
    if (out)
        *out = h;
    return true;
}

} // namespace ward
