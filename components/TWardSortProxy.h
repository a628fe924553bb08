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

    // A title shown instead of the model's own for this source column.
    void setTitleOverride(int sourceColumn, const QString &title);

    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value,
                       int role = Qt::EditRole) override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    QList<TFieldList> m_conditions;
    QHash<int, QString> m_titles;
};

} // namespace ward
