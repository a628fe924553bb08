/*
 * Keeps every loaded row in a TQueryTableModel, plus a list of model row numbers (m_visible) that
 * pass the current filter; m_pos is a position in that list, not a model row. Loading rows or
 * clearing the filter rebuilds the list to all rows and goes back to position 0.
 */
#include "components/TplDataSet.h"

#include "database/Query.h"

namespace ward {

TplDataSet::TplDataSet() = default;

void TplDataSet::load(db::Query &query)
{
    m_model.load(query);
    showAll();
}

void TplDataSet::setRows(const QStringList &fields, std::vector<std::vector<QVariant>> rows)
{
    m_model.setRows(fields, std::move(rows));
    showAll();
}

void TplDataSet::close()
{
    m_model.clear();
    m_visible.clear();
    m_pos = 0;
}

FieldKind TplDataSet::fieldKind(const QString &field) const
{
    const int c = m_model.fieldIndex(field);
    return c < 0 ? FieldKind::Other : m_model.fieldKind(c);
}

QVariant TplDataSet::value(const QString &field) const
{
    const int c = m_model.fieldIndex(field);
    if (c < 0 || eof())
        return {};
    // The current position is turned into a model row through m_visible; the eof test keeps m_pos
    // inside the list.
    return m_model.value(m_visible.at(size_t(m_pos)), c);
}

QString TplDataSet::text(const QString &field) const { return gridText(value(field)); }

void TplDataSet::setFilter(const QString &field, const QVariant &value)
{
    // An empty name and an unknown field both drop the filter and show every row, rather than
    // showing none.
    const int c = field.isEmpty() ? -1 : m_model.fieldIndex(field);
    if (c < 0) {
        showAll();
        return;
    }
    // Both sides become grid texts and are trimmed before comparing, so the match is on the shown
    // text, not the variant type.
    const QString wanted = gridText(value).trimmed();
    m_visible.clear();
    for (int r = 0; r < m_model.rowCount(); ++r)
        if (gridText(m_model.value(r, c)).trimmed() == wanted)
            m_visible.push_back(r);
    m_pos = 0;
}

void TplDataSet::showAll()
{
    m_visible.clear();
    for (int r = 0; r < m_model.rowCount(); ++r)
        m_visible.push_back(r);
    m_pos = 0;
}

} // namespace ward
