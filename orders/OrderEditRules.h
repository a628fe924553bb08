#pragma once
// The rules of editing a saved new order, as functions over plain records
// so that they hold the same on the edit panels and in tests: the checks of
// an edited drug order (header and each line) and of an edited non-drug
// order, the handling kinds a line of the edit grid offers, and the saves
// that write an edit through the order procedures in one transaction.
#include "app/UnitBQ_YZPublic.h"
#include "orders/OrderSaveCalls.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

namespace db {
class Connection;
class StoredProc;
} // namespace db

namespace ward {

// Where a refused edit puts the focus: a field (objectName) or a cell of
// the edit grid (row and column counted from 0).
struct EditRefusal {
    QString message;
    QString field;
    int row = -1;
    int column = -1;
    bool refused() const { return !message.isEmpty(); }
};

// An edited drug order as its panel and grid hold it.
struct DrugEditFields {
    QString time;       // MaskEditYZXG
    QString doctor;     // IEditYSXG
    bool herbal = false;
    bool longTerm = false;
    QString doses;      // SEditZYTSZXG (贴数)
    QString decoctions; // SEditJYCSZXG (代煎)
    QString frequency;  // IEditPCXG
    QString usage;      // IEditYFXG
    QString cycleUnit;  // ZQDW00 of the frequency
    bool diseaseAsked = false; // IEditBZXG enabled and visible
    QString disease;
    struct Line {
        QString drug;     // cell 1
        QString dose;     // cell 3
        QString quantity; // cell 5
        QString kind;     // cell 8
    };
    QList<Line> lines;
};
// The checks in their fixed order; the first failure (the time is tested
// first, against the server's date).
EditRefusal CheckDrugOrderEdit(const DrugEditFields &f);

struct NonDrugEditFields {
    QString time;       // MaskEditFXG
    QString doctor;     // IEditKZYSFXG
    QString item;       // IEditZLXMMCFXG
    bool shortTerm = false;
    QString days;       // UMEditTSFXG
    bool departmentChosen = false;
};
EditRefusal CheckNonDrugOrderEdit(const NonDrugEditFields &f);

// The kinds (name, fetch mode) the handling-kind drop-down of edit line
// `row` offers: line 1 of a short-term order every kind, later lines of a
// short-term order whose line 1 is 出院带药 or 应急领药 only that kind, any
// other line the six kinds of a long-term line.
QList<std::pair<QString, QString>> EditLineKinds(int row, bool shortTerm, const QString &firstLineKind);

// An edited drug order as it is saved: the loaded values, replaced by what
// the panel holds or a look-up chose.
struct DrugEditSave : DrugOrderValues {
    double orderId = 0;
    QList<t_YPYZRecord> lines; // in grid order; YZMXID above 0 = saved before
    QList<double> removedLineIds;
};
// Deletes the removed lines, updates the header, updates or inserts each
// line and rebuilds the order's extra fees, then commits. A failing call
// rolls everything back and shows the error with its caption (false).
// `beforeCall` sees each call with its parameters set, just before it runs.
bool SaveDrugOrderEdit(db::Connection &c, const DrugEditSave &edit, const QString &userName,
                       const std::function<void(db::StoredProc &)> &beforeCall = {});

struct NonDrugEditSave : NonDrugOrderValues {
    double lineId = 0; // YZMXID
};
bool SaveNonDrugOrderEdit(db::Connection &c, const NonDrugEditSave &edit, const QString &userName);

} // namespace ward
