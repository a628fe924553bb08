#include "components/TWardSortProxy.h"

#include "app/TextHelpers.h"

#include "components/TQueryTableModel.h"

#include <QDateTime>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>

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

QVariant TWardSortProxy::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && (role == Qt::DisplayRole || role == Qt::EditRole)) {
        // Columns are never moved by this proxy, so a section is a source column.
        const auto it = m_titles.constFind(section);
        QVariant title = it != m_titles.constEnd() ? QVariant(*it)
                                                   : QSortFilterProxyModel::headerData(section, orientation, role);
        // A title's accelerator ("医嘱内容(&7)", reached by the screen's Alt+7)
        // is not drawn by the header, so it shows without its "&"; the edit
        // role keeps the caption as set.
        if (role == Qt::DisplayRole && title.typeId() == QMetaType::QString)
            title = CaptionWithoutAccelerator(title.toString());
        return title;
    }
    if (orientation == Qt::Horizontal && role == Qt::DecorationRole) {
        const QVariant marker = sortMarker(section);
        if (marker.isValid())
            return marker;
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

void TWardSortProxy::setSortKeys(const QList<SortKey> &keys, bool sortRows)
{
    const QList<SortKey> before = m_keys;
    m_keys = keys;
    m_sortRows = sortRows && !keys.isEmpty();
    // Back to the model's order first: a sort by the same first column would
    // otherwise not run again with the new keys.
    QSortFilterProxyModel::sort(-1);
    if (m_sortRows)
        QSortFilterProxyModel::sort(keys.first().column, Qt::AscendingOrder);
    const int n = columnCount();
    if (n > 0 && before != keys)
        emit headerDataChanged(Qt::Horizontal, 0, n - 1);
}

int TWardSortProxy::compareValues(const QVariant &l, const QVariant &r) const
{
    // Empty values first, as the server sorts NULLs in ascending order here.
    const bool ln = l.isNull() || (l.typeId() == QMetaType::QString && l.toString().isEmpty());
    const bool rn = r.isNull() || (r.typeId() == QMetaType::QString && r.toString().isEmpty());
    if (ln || rn)
        return ln == rn ? 0 : (ln ? -1 : 1);
    if (isNumberValue(l) && isNumberValue(r)) {
        const double a = l.toDouble(), b = r.toDouble();
        return a < b ? -1 : (b < a ? 1 : 0);
    }
    if (l.typeId() == QMetaType::QDateTime || l.typeId() == QMetaType::QDate) {
        const QDateTime a = l.toDateTime(), b = r.toDateTime();
        return a < b ? -1 : (b < a ? 1 : 0);
    }
    return QString::compare(l.toString(), r.toString());
}

bool TWardSortProxy::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    const QAbstractItemModel *m = sourceModel();
    for (const SortKey &k : m_keys) {
        const int c = compareValues(m->index(left.row(), k.column).data(sortRole()),
                                    m->index(right.row(), k.column).data(sortRole()));
        if (c != 0)
            return k.order == Qt::AscendingOrder ? c < 0 : c > 0;
    }
    return left.row() < right.row(); // equal keys keep the model's order
}

namespace {

// A small filled triangle: down for ascending, up for descending, as the
// grids' sort markers read (markerForOrder).
QIcon sortArrow(Qt::SortOrder order)
{
    static QIcon icons[2];
    QIcon &icon = icons[order == Qt::AscendingOrder ? 0 : 1];
    if (icon.isNull()) {
        QPixmap pix(9, 9);
        pix.fill(Qt::transparent);
        QPainter p(&pix);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(Qt::darkGray));
        const QPolygonF up{QPointF(0.5, 7.5), QPointF(8.5, 7.5), QPointF(4.5, 1.5)};
        const QPolygonF down{QPointF(0.5, 1.5), QPointF(8.5, 1.5), QPointF(4.5, 7.5)};
        p.drawPolygon(order == Qt::AscendingOrder ? down : up);
        p.end();
        icon = QIcon(pix);
    }
    return icon;
}

} // namespace

QVariant TWardSortProxy::sortMarker(int section) const
{
    for (qsizetype i = 1; i < m_keys.size(); ++i)
        if (m_keys.at(i).column == section)
            return sortArrow(m_keys.at(i).order);
    return QVariant();
}

} // namespace ward
