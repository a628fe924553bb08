#pragma once
// The patient's unsaved new orders while the order screen is in entry mode:
// the rows that show them under the saved orders ("未保存"), and the save
// that writes them all through the order procedures in one transaction.
#include "app/UnitBQ_YZPublic.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace db {
class Connection;
class StoredProc;
} // namespace db

namespace ward {

class TOrderGridModel;
class TWardGrid;

// A number in its shortest decimal form ("0.5", "100").
QString ShortNumberText(double value);

// The order text and the quantity column of a pending drug group, and the
// order text of a pending non-drug order, as the browse grid shows them.
QString PendingDrugOrderText(const t_GroupYPXXRecord &group);
QString PendingDrugQuantityText(const t_GroupYPXXRecord &group);
QString PendingNonDrugOrderText(const t_FYPXXRecord &order);

// The cells of the grid row of a pending order: `number` is its place in
// its pending list counted from 1, `doctorText` the doctor field of the
// line, `patient` the patient the order is for.
QStringList PendingDrugRowCells(const t_GroupYPXXRecord &group, int number, const QString &doctorText,
                                const QString &userName, const t_BRXXRecord &patient);
QStringList PendingNonDrugRowCells(const t_FYPXXRecord &order, int number, const QString &doctorText,
                                   const QString &userName, const t_BRXXRecord &patient);

// Writes the row of a pending order: a joined line rewrites the last row
// (which always shows the group it joined), anything else adds a row. The
// row is navy, as tall as its text needs, and the only one selected.
void PutPendingRow(TWardGrid &grid, const QStringList &cells, bool rewriteLast);

// Saves every pending order of PendingDrugOrders and PendingNonDrugOrders:
// per drug group SP_BQ_YPYZ00, SP_BQ_YPYZMX per line and SP_BQ_YPFJFY, then
// per non-drug order SP_BQ_YJYZ00 and SP_BQ_YJFJFY, and one commit. A
// failing call rolls everything back and shows the error (a failing group
// header also leaves its parameters in Error.INI); the pending orders stay
// as they were. `beforeCall` sees each call with its parameters set, just
// before it runs. Nothing pending: a warning and false.
bool SaveNewOrders(db::Connection &c, const QString &userName,
                   const std::function<void(db::StoredProc &)> &beforeCall = {});

} // namespace ward
