/*
 * Clears a row's dependent fields when one of its watched kind fields changes; each kind names a
 * field and the fields it empties. A snapshot of every row's kind values is retaken on reset,
 * insert and remove, and dataChanged compares each changed row against it.
 */
#include "charging/RowKindWatch.h"

#include "components/EditRowSet.h"

namespace ward {

RowKindWatch::RowKindWatch(EditRowSet *rows, QList<std::pair<QString, QStringList>> kinds)
    : QObject(rows), m_rows(rows), m_kinds(std::move(kinds))
{
    connect(rows, &QAbstractItemModel::modelReset, this, [this] { snapshot(); });
    connect(rows, &QAbstractItemModel::rowsInserted, this, [this] { snapshot(); });
    connect(rows, &QAbstractItemModel::rowsRemoved, this, [this] { snapshot(); });
    connect(rows, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &a, const QModelIndex &b) { changed(a.row(), b.row()); });
}

QStringList RowKindWatch::kindsOf(int row) const
{
    QStringList kinds;
    for (const auto &kind : m_kinds)
        kinds << m_rows->text(row, kind.first);
    return kinds;
}

void RowKindWatch::snapshot()
{
    m_seen.clear();
    for (int r = 0; r < m_rows->rowCount(); ++r)
        m_seen.insert(r, kindsOf(r));
}

void RowKindWatch::changed(int first, int last)
{
    // setValue below raises dataChanged again; the flag makes that nested call return without
    // comparing the half-cleared row.
    if (m_clearing)
        return;
    for (int r = qMax(0, first); r <= last && r < m_rows->rowCount(); ++r) {
        const QStringList now = kindsOf(r);
        // A row missing from the snapshot compares with itself, so nothing is cleared.
        const QStringList was = m_seen.value(r, now);
        m_seen.insert(r, now);
        m_clearing = true;
        for (int k = 0; k < m_kinds.size(); ++k)
            if (was.at(k) != now.at(k))
                for (const QString &field : m_kinds.at(k).second)
                    m_rows->setValue(r, field, QVariant());
        m_clearing = false;
    }
}

} // namespace ward
