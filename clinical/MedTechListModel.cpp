/*
 * Wraps a query table model so that chosen columns are displayed through per-field converters,
 * while value() and textAt() still return the stored codes. setDisplay fills the hash that data()
 * reads on every display request.
 */
#include "clinical/MedTechListModel.h"

namespace ward {

MedTechListModel::MedTechListModel(QObject *parent) : TQueryTableModel(parent) {}

void MedTechListModel::setDisplay(const QString &field, Display display)
{
    m_display.insert(field.toUpper(), std::move(display));
}

QString MedTechListModel::textAt(int row, const QString &field) const
{
    if (row < 0 || row >= rowCount() || fieldIndex(field) < 0)
        return QString();
    return gridText(value(row, field)).trimmed();
}

QVariant MedTechListModel::data(const QModelIndex &index, int role) const
{
    if (role == Qt::DisplayRole && index.isValid()) {
        // The key is upper-cased as in setDisplay, so "xmzt00" and "XMZT00" find the same
        // converter. Roles other than display fall through unchanged.
        const auto it = m_display.constFind(fieldName(index.column()).toUpper());
        if (it != m_display.constEnd())
            return (*it)(value(index.row(), index.column()));
    }
    return TQueryTableModel::data(index, role);
}

} // namespace ward
