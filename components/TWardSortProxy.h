#pragma once
#include "components/TFieldList.h"

#include <QHash>
#include <QSortFilterProxyModel>

namespace ward {

// The proxy every grid of the program puts between its model and its view:
// client-side sorting by column title, the grid's own filter conditions
// (never pasted into SQL), and column titles for models that keep none.
class TWardSortProxy : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit TWardSortProxy(QObject *parent = nullptr);

    // The grid's filter conditions, in the order they were added.
    const QList<TFieldList> &conditions() const { return m_conditions; }
    void addCondition(const TFieldList &condition);
    void clearConditions();

    // The sort keys by column title, the first deciding first. With
    // `sortRows` the rows are sorted by them here; else (the server sorted
    // them) they only mark the titles. Every key after the first is marked
    // by an arrow beside its title; the first by the header's own indicator.
    struct SortKey {
        int column = -1;
        Qt::SortOrder order = Qt::AscendingOrder;
        bool operator==(const SortKey &) const = default;
    };
    void setSortKeys(const QList<SortKey> &keys, bool sortRows);
    const QList<SortKey> &sortKeys() const { return m_keys; }

    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value,
                       int role = Qt::EditRole) override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    int compareValues(const QVariant &l, const QVariant &r) const;
    QVariant sortMarker(int section) const;

    QList<TFieldList> m_conditions;
    QHash<int, QString> m_titles;
    QList<SortKey> m_keys;
    bool m_sortRows = false;
};

} // namespace ward
