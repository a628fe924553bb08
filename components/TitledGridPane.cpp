/*
 * Connects a TWardGrid to a query model this pane owns and to a BoundSelect that fills that model;
 * the grid gets the select so it can re-sort on the server. open binds and runs the query, then
 * titles columns by position and hides the rest; close empties both.
 */
#include "components/TitledGridPane.h"

#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "components/GridSort.h"
#include "components/TQueryTableModel.h"
#include "components/TWardGrid.h"
#include "database/DbError.h"
#include "database/Query.h"

namespace ward {

TitledGridPane::TitledGridPane(db::Connection &connection, TWardGrid *grid)
    : m_grid(grid), m_model(std::make_unique<TQueryTableModel>())
{
    m_grid->setSourceModel(m_model.get());
    TQueryTableModel *m = m_model.get();
    // Captures the raw model pointer; m_select is declared after m_model, so it is destroyed first
    // and never outlives the model it loads.
    m_select = std::make_unique<BoundSelect>(connection, [m](db::Query &q) {
        m->load(q);
        return m->rowCount();
    });
    m_grid->sortOnServer(m_select.get());
}

TitledGridPane::~TitledGridPane() = default;

bool TitledGridPane::open(const QString &sql, const QVariantMap &binds, const QString &caption)
{
    try {
        m_select->setQuery(sql, binds);
        m_select->open();
    } catch (const db::DbError &e) {
        // The model is emptied before the error is reported, so the grid shows no rows from an
        // earlier query.
        m_model->clear();
        DBErrorResult = HandleDBError(caption, e.text());
        return false;
    }
    // Titles match columns by index: with 3 titles and 5 fields, columns 0–2 get titles and 3–4
    // are hidden.
    for (int i = 0; i < m_model->fieldCount(); ++i) {
        if (i < titles.size())
            m_model->setColumnTitle(i, titles.at(i));
        m_grid->setColumnHidden(i, i >= titles.size());
    }
    return true;
}

void TitledGridPane::close()
{
    m_select->close();
    m_model->clear();
}

} // namespace ward
