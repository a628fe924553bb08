/*
 * Extends EditRowSet with check-box flag columns and row locks. A check field's cells report a
 * check state instead of text, and a toggle stores one of the field's two values. flags makes such
 * cells checkable instead of text-editable. A row-lock predicate blocks every edit of the rows it
 * holds for and gives them their colour.
 */
#include "components/CheckedRowSet.h"

#include <QBrush>

namespace ward {

void CheckedRowSet::setCheckField(const QString &field, const QString &checked, const QString &unchecked)
{
    // Fields are keyed upper-cased, so lookups ignore case; setting a field again replaces its
    // pair.
    m_checks.insert(field.toUpper(), {checked, unchecked});
}

void CheckedRowSet::setRowLock(std::function<bool(const EditRowSet &, int)> locked, const QColor &colour)
{
    m_locked = std::move(locked);
    m_lockedColour = colour;
}

// With no predicate, or a row outside the set, the row is unlocked.
bool CheckedRowSet::isRowLocked(int row) const { return m_locked && row >= 0 && row < rowCount() && m_locked(*this, row); }

QVariant CheckedRowSet::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const auto check = m_checks.constFind(fieldOfColumn(index.column()).toUpper());
    if (check != m_checks.constEnd()) {
        // The box is ticked only for an exact match with the checked value; any other value, empty
        // included, shows it clear.
        if (role == Qt::CheckStateRole)
            return text(index.row(), fieldOfColumn(index.column())) == check->first ? Qt::Checked : Qt::Unchecked;
        // The text is hidden, so only the box is drawn.
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return QVariant();
    }
    if (role == Qt::ForegroundRole && isRowLocked(index.row()))
        return QBrush(m_lockedColour);
    return EditRowSet::data(index, role);
}

bool CheckedRowSet::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // A locked row refuses every change, check fields included.
    if (!index.isValid() || isRowLocked(index.row()))
        return false;
    const QString field = fieldOfColumn(index.column());
    const auto check = m_checks.constFind(field.toUpper());
    if (check != m_checks.constEnd()) {
        // A check field takes only check-state changes, and only while the set is editable and the
        // field is not read-only.
        if (role != Qt::CheckStateRole || !isEditable() || isFieldReadOnly(field))
            return false;
        // Qt::Checked stores the checked value; any other state stores the unchecked one.
        setValue(index.row(), field, value.toInt() == Qt::Checked ? check->first : check->second);
        return true;
    }
    return EditRowSet::setData(index, value, role);
}

Qt::ItemFlags CheckedRowSet::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = EditRowSet::flags(index);
    if (!index.isValid())
        return f;
    // A locked row loses editing; its check cells then also get no checkable flag.
    if (isRowLocked(index.row()))
        return f & ~Qt::ItemIsEditable;
    if (m_checks.contains(fieldOfColumn(index.column()).toUpper())) {
        // Check cells are never edited as text.
        f &= ~Qt::ItemIsEditable;
        if (isEditable() && !isFieldReadOnly(fieldOfColumn(index.column())))
            f |= Qt::ItemIsUserCheckable;
    }
    return f;
}

} // namespace ward
