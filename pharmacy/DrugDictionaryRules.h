#pragma once
// Rules of the drug dictionaries kept on the ward, over plain records, so
// that the screens call them and the tests read them as tables.
#include <QList>
#include <QString>

namespace ward {

// One row of the contraindication grid, in grid order.
struct ContraGroupRow {
    bool sameGroup = false; // "同组": in the group of the row above
    qint64 group = 0;       // ZB0000; 0 when none yet
    QString name;           // ZBMC00
    qint64 drug = 0;        // YZYYP0; 0 when none chosen
    QString drugName;       // YPMC00
    bool saved = false;     // read from the table (not a new row)
};

struct ContraRenumbering {
    // Rows left out of the save: new rows without a drug.
    QList<int> dropped;
    // A saved row whose drug was emptied: the save refuses it (its index),
    // so that no kept row is deleted without a word; -1 when none.
    int refused = -1;
};

// Gives every row its group number and name before the save. `tableMax` is
// the highest group number in the table. A row in the group above takes
// that group's number and name; a row that begins a group keeps its own
// number unless it has none or shares the one above, when it gets the next
// number above every number in use; a name equal to the group above's gets
// a "0" appended. A first row without a number gets the next number too.
// Numbers of untouched groups never change.
ContraRenumbering RenumberContraGroups(QList<ContraGroupRow> &rows, qint64 tableMax);

// "同组" marks as derived from loaded rows: the first 'N', each other 'Y'
// when its group equals the one above.
QList<bool> DeriveSameGroupMarks(const QList<qint64> &groups);

// The usage kind a drug category offers: 2 (herbal usages) for the category
// named "中草药" or of the herbal code '2', else 1.
int UsageKindOfCategory(const QString &categoryCode, const QString &categoryName);

} // namespace ward
