/*
 * Holds the lines of one extraction batch in a table model with two copies: m_lines, which the
 * grid shows and edit mode changes, and m_read, the lines as last loaded, which dropChanges
 * restores. Quantities and factors are integers with 4 decimal places; quantityText shows them,
 * and MoveLineToPharmacy converts them exactly when a line changes pharmacy. Editing is only a
 * model flag that makes the self-collect column checkable. Every other change goes through line()
 * and lineChanged.
 */
#include "processing/UnitBQ_YztqcfLines.h"

#include "database/Query.h"
#include "database/procedures/ExtractionRules.h"

#include <QColor>

namespace ward {

QString quantityText(qint64 q)
{
    // The whole part comes from integer division. The fraction is padded to 4 digits and its
    // trailing zeros are cut: 25000 gives "2.5", 300000 gives "30", and 12345 gives "1.2345".
    QString t = QString::number(q / 10000);
    qint64 frac = qAbs(q % 10000);
    if (frac) {
        QString f = QStringLiteral("%1").arg(frac, 4, 10, QLatin1Char('0'));
        while (f.endsWith(QLatin1Char('0')))
            f.chop(1);
        t += QLatin1Char('.') + f;
    }
    return t;
}

bool MoveLineToPharmacy(db::Connection &c, BatchLine &line, qint64 pharmacy, const QString &pharmacyName)
{
    // Moving to the line's own pharmacy changes nothing; a line with no pharmacy (an invalid or
    // null value) always goes through.
    if (line.pharmacy.isValid() && !line.pharmacy.isNull() && line.pharmacy.toLongLong() == pharmacy)
        return false;
    db::Query q(c, QStringLiteral("SELECT CASE WHEN p.BMXZ00 = '2' THEN d.M2J000 ELSE d.Z2J000 END AS ZHL000, "
                                  "CASE WHEN p.BMXZ00 = '2' THEN d.MZFYDW ELSE d.ZYFYDW END AS QLDW00 "
                                  "FROM BM_YD0000 d, VW_BQ_YF0000 p WHERE d.YPNM00 = :yp AND p.BMBH00 = :yf"));
    q.bindAll({{QStringLiteral("yp"), line.drug}, {QStringLiteral("yf"), pharmacy}}).exec();
    int found = 0;
    qint64 factor = 0;
    QString unit;
    while (q.next()) {
        ++found;
        factor = db::scaled(q.number(QStringLiteral("ZHL000")));
        unit = q.text(QStringLiteral("QLDW00")).trimmed();
    }
    // The drug and pharmacy must give exactly one row with a positive factor and a unit; otherwise
    // the line is left untouched.
    if (found != 1 || factor <= 0 || unit.isEmpty())
        return false;
    // The product is taken in 128 bits so the two scaled values cannot overflow, and the division
    // truncates. For example, 2 units (20000) at factor 10 (100000) moved to factor 20 (200000)
    // gives 10000, which is 1 unit; 1 unit at factor 1 moved to factor 3 gives 3333.
    line.quantity = qint64(__int128(line.quantity) * line.factor / factor);
    line.factor = factor;
    line.unit = unit;
    line.pharmacy = pharmacy;
    line.pharmacyName = pharmacyName;
    line.changed = true;
    return true;
}

TBatchLineModel::TBatchLineModel(QObject *parent) : QAbstractTableModel(parent) {}

void TBatchLineModel::load(db::Connection &c, double batch)
{
    // The left join keeps lines whose pharmacy is missing or unknown, with an empty pharmacy name.
    // Lines come ordered by bed, category, order and order line.
    db::Query q(c, QStringLiteral("SELECT q.*, b.BMMC00 FROM BQ_YZYPSQ q LEFT JOIN BM_BMBM00 b ON b.BMBH00 = q.YFBMBH "
                                  "WHERE q.ID0000 = :id ORDER BY q.CH0000, q.YPLBBH, q.YZID00, q.YZMXID"));
    q.bind(QStringLiteral("id"), batch).exec();
    QList<BatchLine> lines;
    while (q.next()) {
        BatchLine l;
        l.batch = q.number(QStringLiteral("ID0000"));
        l.stay = q.number(QStringLiteral("ZYID00"));
        l.group = q.number(QStringLiteral("YZID00"));
        l.line = q.number(QStringLiteral("YZMXID"));
        l.bed = q.text(QStringLiteral("CH0000")).trimmed();
        l.patient = q.text(QStringLiteral("BRXM00")).trimmed();
        // A null pharmacy stays an invalid QVariant, which MoveLineToPharmacy reads as no
        // pharmacy.
        l.pharmacy = q.value(QStringLiteral("YFBMBH")).isNull() ? QVariant() : QVariant(q.integer(QStringLiteral("YFBMBH")));
        l.pharmacyName = q.text(QStringLiteral("BMMC00")).trimmed();
        l.category = q.text(QStringLiteral("YPLBBH")).trimmed();
        l.drug = q.integer(QStringLiteral("YPNM00"));
        l.drugName = q.text(QStringLiteral("YPMC00")).trimmed();
        l.spec = q.text(QStringLiteral("YPGG00")).trimmed();
        l.quantity = db::scaled(q.number(QStringLiteral("YPZSL0")));
        l.unit = q.text(QStringLiteral("QLDW00")).trimmed();
        l.factor = db::scaled(q.number(QStringLiteral("ZHL000")));
        l.doses = q.value(QStringLiteral("ZYTS00"));
        l.doseQuantity = q.value(QStringLiteral("CSL000"));
        l.doseUnit = q.text(QStringLiteral("JLDW00")).trimmed();
        l.selfCollect = q.text(QStringLiteral("SFKSLY")).trimmed();
        l.kind = q.text(QStringLiteral("YZCLLB")).trimmed();
        l.mark = q.text(QStringLiteral("SFKCBZ")).trimmed();
        lines.append(l);
    }
    // All rows are read before the reset, so a query that throws leaves the model and both copies
    // as they were.
    beginResetModel();
    m_lines = lines;
    m_read = lines;
    m_open = true;
    endResetModel();
}

void TBatchLineModel::lineChanged(int row)
{
    // The row must be a valid model row. The whole row is repainted because a pharmacy move
    // changes several columns at once.
    m_lines[row].changed = true;
    emit dataChanged(index(row, 0), index(row, BatchCol::Count - 1));
}

void TBatchLineModel::dropChanges()
{
    beginResetModel();
    // m_read holds lines whose changed flag is false, so restoring it also clears hasChanges.
    m_lines = m_read;
    endResetModel();
}

bool TBatchLineModel::hasChanges() const
{
    for (const BatchLine &l : m_lines)
        if (l.changed)
            return true;
    return false;
}

void TBatchLineModel::setEditing(bool editing)
{
    m_editing = editing;
    // Every cell is repainted because the flags and check state of the self-collect column depend
    // on the edit flag.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, BatchCol::Count - 1));
}

int TBatchLineModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_lines.size()); }

int TBatchLineModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : BatchCol::Count; }

QVariant TBatchLineModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_lines.size())
        return {};
    const BatchLine &l = m_lines.at(index.row());
    // The mark colours the text in every column: "1" one colour, "2" blue, anything else the
    // default.
    if (role == Qt::ForegroundRole) {
        if (l.mark == QLatin1String("1"))
            return QColor(226, 105, 39);
        if (l.mark == QLatin1String("2"))
            return QColor(Qt::blue);
        return {};
    }
    if (role == Qt::CheckStateRole && index.column() == BatchCol::SelfCollect) {
        // An empty self-collect value shows as partly checked; "N" shows ticked and any other
        // value unticked.
        if (l.selfCollect.isEmpty())
            return Qt::PartiallyChecked;
        return l.selfCollect == QLatin1String("N") ? Qt::Checked : Qt::Unchecked;
    }
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case BatchCol::Bed: return l.bed;
    case BatchCol::Patient: return l.patient;
    case BatchCol::Pharmacy: return l.pharmacyName;
    case BatchCol::Category:
        return l.category == QLatin1String("0")   ? QStringLiteral("西药")
               : l.category == QLatin1String("1") ? QStringLiteral("成药")
               : l.category == QLatin1String("2") ? QStringLiteral("草药")
                                                  : l.category;
    case BatchCol::Drug: return l.drugName;
    case BatchCol::Spec: return l.spec;
    case BatchCol::Quantity: return quantityText(l.quantity);
    case BatchCol::Unit: return l.unit;
    case BatchCol::Doses: return l.category == QLatin1String("2") ? l.doses : QVariant();
    case BatchCol::Kind: return l.kind;
    default: return {};
    }
}

bool TBatchLineModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Only the self-collect check state changes, and only in edit mode. A tick stores "N" and
    // anything else stores "Y", so the empty value cannot be set again from the grid.
    if (!m_editing || role != Qt::CheckStateRole || index.column() != BatchCol::SelfCollect)
        return false;
    m_lines[index.row()].selfCollect =
        value.toInt() == Qt::Checked ? QStringLiteral("N") : QStringLiteral("Y");
    lineChanged(index.row());
    return true;
}

Qt::ItemFlags TBatchLineModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (m_editing && index.column() == BatchCol::SelfCollect)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant TBatchLineModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The titles follow the BatchCol order, one for each column before Count.
    static const char *const titles[] = {"床号", "姓名", "药房", "类别", "药品名称", "规格",
                                         "数量", "单位", "帖数", "自领", "性质"};
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < BatchCol::Count)
        return QString::fromUtf8(titles[section]);
    return QAbstractTableModel::headerData(section, orientation, role);
}

} // namespace ward
