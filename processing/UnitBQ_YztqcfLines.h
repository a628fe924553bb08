#pragma once
// The lines of one extraction batch as the confirmation screen shows and
// edits them: what was read and what the nurse changed, kept in the client
// until "保存".
#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QVariant>

namespace db {
class Connection;
}

namespace ward {

struct BatchLine {
    double batch = 0, stay = 0, group = 0, line = 0;
    QString bed, patient, pharmacyName, category, drugName, spec, unit, kind, mark, doseUnit, selfCollect;
    QVariant pharmacy, doses, doseQuantity;
    qint64 drug = 0;
    qint64 quantity = 0; // in the dispensing unit, 4 places (x 10 000)
    qint64 factor = 0;   // dose units per dispensing unit, 4 places
    bool changed = false;
};

// The columns, in grid order.
namespace BatchCol {
enum : int { Bed, Patient, Pharmacy, Category, Drug, Spec, Quantity, Unit, Doses, SelfCollect, Kind, Count };
}

// Moves a line to another pharmacy: that pharmacy's factor and unit for
// the line's drug (the outpatient ones for an outpatient pharmacy), the
// quantity converted exactly (old quantity x old factor / new factor). Does
// nothing and returns false for the line's own pharmacy, or when the drug
// has no unit for that pharmacy. Raises db::DbError.
bool MoveLineToPharmacy(db::Connection &c, BatchLine &line, qint64 pharmacy, const QString &pharmacyName);

class TBatchLineModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TBatchLineModel(QObject *parent = nullptr);

    // Reads the batch's lines. Raises db::DbError.
    void load(db::Connection &c, double batch);
    bool isOpen() const { return m_open; }
    const QList<BatchLine> &lines() const { return m_lines; }
    BatchLine &line(int row) { return m_lines[row]; }
    void lineChanged(int row);
    // Drops every change kept in the client (the lines as last read).
    void dropChanges();
    bool hasChanges() const;
    // Edit mode: "自领" becomes a check box the nurse may tick.
    void setEditing(bool editing);
    bool editing() const { return m_editing; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<BatchLine> m_lines, m_read;
    bool m_open = false;
    bool m_editing = false;
};

// A quantity kept with 4 places, as the grid shows it ("2.5", "30").
QString quantityText(qint64 scaledQuantity);

} // namespace ward
