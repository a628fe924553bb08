#pragma once
// The list model of the medical-technology screens: a query's rows, with
// coded columns shown by their names (the state XMZT00, the kind MZZYBZ)
// while the stored codes stay what the screens and sorting read.
#include "components/TQueryTableModel.h"

#include <QHash>
#include <functional>

namespace ward {

class MedTechListModel : public TQueryTableModel {
    Q_OBJECT
public:
    using Display = std::function<QString(const QVariant &)>;
    explicit MedTechListModel(QObject *parent = nullptr);
    // Shows the field's values through `display` (kept across reloads).
    void setDisplay(const QString &field, Display display);
    // The field of a row as stored, "" for a missing row or field.
    QString textAt(int row, const QString &field) const;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QHash<QString, Display> m_display; // upper-cased field name
};

} // namespace ward
