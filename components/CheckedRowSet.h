#pragma once
// The cached row set of the editing screens whose grids show, beyond the
// plain one, flag columns drawn as check boxes over their two
// stored values, rows that may not be changed (a bed in use) and the colour
// of such rows.
#include "components/EditRowSet.h"

#include <QColor>
#include <QHash>
#include <functional>

namespace ward {

class CheckedRowSet : public EditRowSet {
    Q_OBJECT
public:
    using EditRowSet::EditRowSet;

    // The field is shown as a check box: ticked for `checked`, clear for
    // any other value; a click stores `checked` or `unchecked`.
    void setCheckField(const QString &field, const QString &checked, const QString &unchecked);
    // Rows for which `locked` holds cannot be changed and are drawn in
    // `colour`.
    void setRowLock(std::function<bool(const EditRowSet &, int row)> locked, const QColor &colour);
    bool isRowLocked(int row) const;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QHash<QString, std::pair<QString, QString>> m_checks; // upper-cased field -> checked, unchecked
    std::function<bool(const EditRowSet &, int)> m_locked;
    QColor m_lockedColour;
};

} // namespace ward
