/*
 * Builds the date-then-state order tree and the date-then-prescription tree from rows already
 * sorted by entry date. It also gives, for a clicked order tree node, the WHERE condition and
 * binds that select that node's lines. A node starts where a key differs from the previous row's,
 * so the order of the rows decides the shape of the tree.
 */
#include "queries/PatientDrugTree.h"

namespace ward {

QList<OrderDateNode> buildOrderTree(const QList<OrderTreeRow> &rows)
{
    QList<OrderDateNode> dates;
    QString state, entry, charge, dispense;
    bool first = true;
    for (const OrderTreeRow &r : rows) {
        const TYZCFTree &k = r.key;
        // A new date clears the remembered state, charge date and dispense date, so the first row
        // of each date is compared against empty values.
        if (first || k.SRRQ00 != entry) {
            dates.append({k.SRRQ00, k, {}});
            state.clear();
            charge.clear();
            dispense.clear();
        }
        first = false;
        // A state node can only appear where the state differs from the previous row's; rows that
        // continue a state add nothing.
        if (k.QLZT00 != state) {
            QString text;
            bool add = false;
            if (k.QLZT00 == QLatin1String("0") || k.QLZT00 == QLatin1String("3")) {
                add = true;
                text = r.stateName;
            } else if (k.QLZT00 == QLatin1String("1")) {
                // A charged-state node is skipped when the previous row had the same charge date.
                // For example, states 1, 2, 1 with charge date A throughout give one node for
                // state 1, since the third row compares A with A.
                add = k.JZRQ00 != charge;
                text = r.stateName + k.JZRQ00;
            } else if (k.QLZT00 == QLatin1String("2")) {
                add = k.FYRQ00 != dispense;
                text = r.stateName + k.FYRQ00;
            } else if (k.QLZT00 == QLatin1String("4") || k.QLZT00 == QLatin1String("5")
                       || k.QLZT00 == QLatin1String("6")) {
                // States 4 to 6 get a node only when LYRQ00 is not empty.
                add = !k.LYRQ00.isEmpty();
                text = r.stateName + k.FYRQ00;
            }
            if (add)
                dates.last().states.append({text, k});
        }
        state = k.QLZT00;
        entry = k.SRRQ00;
        charge = k.JZRQ00;
        dispense = k.FYRQ00;
    }
    return dates;
}

// Each node kind adds to its parent's condition. The root selects the stay, and a date node adds
// SRRQ00. Any other kind adds the state and, for states 1 and 2, the charge or dispense date that
// buildOrderTree puts into that node's text.
OrderNodeLines orderNodeLines(OrderNodeKind kind, const QString &stayId, const TYZCFTree &node)
{
    OrderNodeLines l;
    l.condition = QStringLiteral(" WHERE ZYID00 = :zyid00");
    // Stay id text that is not a number converts to 0.
    l.binds.insert(QStringLiteral("zyid00"), stayId.toLongLong());
    if (kind == OrderNodeKind::Root)
        return l;
    l.condition += QStringLiteral(" AND SRRQ00 = :srrq00");
    l.binds.insert(QStringLiteral("srrq00"), node.SRRQ00);
    if (kind == OrderNodeKind::Date)
        return l;
    l.condition += QStringLiteral(" AND QLZT00 = :qlzt00");
    l.binds.insert(QStringLiteral("qlzt00"), node.QLZT00);
    if (node.QLZT00 == QLatin1String("1")) {
        l.condition += QStringLiteral(" AND JZRQ00 = :jzrq00");
        l.binds.insert(QStringLiteral("jzrq00"), node.JZRQ00);
    } else if (node.QLZT00 == QLatin1String("2")) {
        l.condition += QStringLiteral(" AND FYRQ00 = :fyrq00");
        l.binds.insert(QStringLiteral("fyrq00"), node.FYRQ00);
    }
    return l;
}

QList<PrescriptionDateNode> buildPrescriptionTree(const QList<PrescriptionTreeRow> &rows)
{
    QList<PrescriptionDateNode> dates;
    bool first = true;
    QString entry;
    for (const PrescriptionTreeRow &r : rows) {
        if (first || r.entryDate != entry)
            dates.append({r.entryDate, {}});
        first = false;
        entry = r.entryDate;
        // Every row becomes its own prescription node under its date; the node's text is the state
        // name, then the serial, then "号".
        dates.last().prescriptions.append({r.stateName + r.serial + QStringLiteral("号"), {r.serial}});
    }
    return dates;
}

} // namespace ward
