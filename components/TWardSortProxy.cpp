#include "components/TWardSortProxy.h"

#include "components/TQueryTableModel.h"

#include <QDateTime>

namespace ward {

TWardSortProxy::TWardSortProxy(QObject *parent) : QSortFilterProxyModel(parent)
{
    setSortRole(Qt::EditRole);
    setDynamicSortFilter(true);
}

void TWardSortProxy::addCondition(const TFieldList &condition)
{
    m_conditions.append(condition);
    invalidateFilter();
}

void TWardSortProxy::clearConditions()
{
    m_conditions.clear();
    invalidateFilter();
}

void TWardSortProxy::setTitleOverride(int sourceColumn, const QString &title)
{
    m_titles.insert(sourceColumn, title);
    const int c = mapFromSource(sourceModel() ? sourceModel()->index(0, sourceColumn) : QModelIndex()).column();
    emit headerDataChanged(Qt::Horizontal, c < 0 ? sourceColumn : c, c < 0 ? sourceColumn : c);
}

QVariant TWardSortProxy::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && (role == Qt::DisplayRole || role == Qt::EditRole)) {
        // Columns are never moved by this proxy, so a section is a source column.
        const auto it = m_titles.constFind(section);
        if (it != m_titles.constEnd())
            return *it;
    }
    if (orientation == Qt::Vertical && role == Qt::DisplayRole && sourceModel()) {
        // Row numbers follow the rows as shown, not the source order.
        const QVariant first = sourceModel()->headerData(0, Qt::Vertical, role);
        if (!first.isValid())
            return QVariant();
        return section + first.toInt();
    }
    return QSortFilterProxyModel::headerData(section, orientation, role);
}

bool TWardSortProxy::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role)
{
    if (orientation == Qt::Horizontal && sourceModel()
        && sourceModel()->setHeaderData(section, orientation, value, role)) {
        m_titles.remove(section);
        return true;
    }
    if (orientation != Qt::Horizontal)
        return false;
    m_titles.insert(section, value.toString());
    emit headerDataChanged(orientation, section, section);
    return true;
}

bool TWardSortProxy::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    if (m_conditions.isEmpty() || sourceParent.isValid() || !sourceModel())
        return true;
    return FilterGridRecord(*sourceModel(), sourceRow, m_conditions);
}

bool TWardSortProxy::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    const QVariant l = left.data(sortRole());
    const QVariant r = right.data(sortRole());
    // Empty values first, as the server sorts NULLs in ascending order here.
    const bool ln = l.isNull() || (l.typeId() == QMetaType::QString && l.toString().isEmpty());
    const bool rn = r.isNull() || (r.typeId() == QMetaType::QString && r.toString().isEmpty());
    if (ln || rn)
        return ln && !rn;
    if (isNumberValue(l) && isNumberValue(r))
        return l.toDouble() < r.toDouble();
    if (l.typeId() == QMetaType::QDateTime || l.typeId() == QMetaType::QDate)
        return l.toDateTime() < r.toDateTime();
    return QString::compare(l.toString(), r.toString()) < 0;
}

} // namespace ward
