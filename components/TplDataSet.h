#pragma once
#include "components/TQueryTableModel.h"

#include <QString>
#include <QVariant>
#include <vector>

namespace db {
class Connection;
class Query;
} // namespace db

namespace ward {

// The rows a print template reads: every row of a query, or rows handed over
// by the calling code, with a current record that the template walks like a
// data set (first, next, past the last row) and an optional filter on one
// field (the detail rows of the current master record).
class TplDataSet {
public:
    TplDataSet();

    // Reads every row of an executed query and opens on its first row.
    void load(db::Query &query);
    // Rows given by the calling code; opens on the first row.
    void setRows(const QStringList &fields, std::vector<std::vector<QVariant>> rows);
    void close();
    bool isOpen() const { return m_model.isOpen(); }

    bool hasField(const QString &field) const { return m_model.fieldIndex(field) >= 0; }
    FieldKind fieldKind(const QString &field) const;

    // Rows that pass the filter.
    int recordCount() const { return int(m_visible.size()); }
    void first() { m_pos = 0; }
    void next()
    {
        if (m_pos < recordCount())
            ++m_pos;
    }
    // Past the last row (also with no rows at all).
    bool eof() const { return m_pos >= recordCount(); }
    // A row after the current one.
    bool hasNext() const { return m_pos + 1 < recordCount(); }
    int recNo() const { return m_pos; }
    void moveTo(int pos) { m_pos = qBound(0, pos, recordCount()); }

    // The current row's value of `field` (case-insensitive); invalid on no row.
    QVariant value(const QString &field) const;
    // The value as the grids show it (numbers without trailing zeros).
    QString text(const QString &field) const;

    // Keeps the rows whose `field` equals `value` (compared as texts) and
    // moves to the first of them; an empty field name clears the filter.
    void setFilter(const QString &field, const QVariant &value);

    const TQueryTableModel &model() const { return m_model; }

private:
    void showAll();

    TQueryTableModel m_model;
    std::vector<int> m_visible;
    int m_pos = 0;
};

} // namespace ward
