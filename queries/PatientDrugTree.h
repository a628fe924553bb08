#pragma once
// The trees of the patient drug query: the order requisition lines of a stay
// grouped by entry date and requisition state, and its loose prescriptions
// grouped by entry date.
#include <QList>
#include <QString>
#include <QVariantMap>

namespace ward {

// What an order tree node remembers of the row that made it.
struct TYZCFTree {
    QString SRRQ00; // entry date
    QString JZRQ00; // charge date
    QString FYRQ00; // dispensing date
    QString LYRQ00; // collection date
    QString QLZT00; // requisition state
};

// What a loose prescription node remembers: its serial.
struct TLSCFTree {
    QString CFLSH0;
};

// One row of the order tree's grouping query.
struct OrderTreeRow {
    TYZCFTree key;
    QString stateName; // QLZTMC
};

struct OrderStateNode {
    QString text;
    TYZCFTree data;
};
struct OrderDateNode {
    QString text; // the entry date
    TYZCFTree data;
    QList<OrderStateNode> states;
};

// The date nodes with their state nodes, from the rows ordered by entry
// date and state. A new entry date starts a date node and forgets the state
// and the charge and dispensing dates of the row before; a row whose state
// is that of the row before adds no state node. Otherwise its state decides:
// '0' and '3' always add one (the state's name); '1' when its charge date
// differs from the remembered one (the name and the charge date); '2' when
// its dispensing date differs (the name and the dispensing date); '4' to '6'
// when it has a collection date (the name and the dispensing date); any
// other state none.
QList<OrderDateNode> buildOrderTree(const QList<OrderTreeRow> &rows);

// The condition of the lines of a node of the order tree, after
// "SELECT … FROM VW_BQ_YZCFXX": the stay's lines (root), a date's, or a
// state's (a charged group also by its charge date, a dispensed one by its
// dispensing date); every value bound.
enum class OrderNodeKind { Root, Date, State };
struct OrderNodeLines {
    QString condition;
    QVariantMap binds;
};
OrderNodeLines orderNodeLines(OrderNodeKind kind, const QString &stayId, const TYZCFTree &node);

struct PrescriptionTreeRow {
    QString serial, stateName, entryDate; // CFLSH0, CFZTMC, SRRQ00
};
struct PrescriptionNode {
    QString text; // state name, serial, "号"
    TLSCFTree data;
};
struct PrescriptionDateNode {
    QString text;
    QList<PrescriptionNode> prescriptions;
};
// One date node per run of equal entry dates, each prescription under it.
QList<PrescriptionDateNode> buildPrescriptionTree(const QList<PrescriptionTreeRow> &rows);

} // namespace ward
