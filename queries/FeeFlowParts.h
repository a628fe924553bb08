#pragma once
// What the patient fee flow queries share: the order rows of a stay as the
// order browse grid shows them, the fee-line and charge-item selects with
// their columns, the header edits, and the Enter/Tab moves of their grids.
#include "app/UnitBQ_YZPublic.h"
#include "queries/QueryScreenKit.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class QFormLayout;
class QGridLayout;
class QLineEdit;

namespace db {
class Connection;
class Query;
} // namespace db

namespace ward {

class TWardGrid;

// The order rows of a stay (FeeFlowOrderRows is set to them): one row per
// non-drug order and one per drug order with its drug lines as content
// lines, in the order of start date, sort time and order. `hideDoctors`
// reads the view without the doctors' names.
QList<t_GroupXXRecord> LoadFeeFlowOrderRows(db::Connection &c, qint64 stayId, bool hideDoctors);
// Fills the order browse grid from FeeFlowOrderRows, keeping the current
// row number within the new rows (none when there are none).
void ShowFeeFlowOrderRows(TWardGrid &grid);

// The fee lines and the charge items of a stay.
QString FeeLinesSql();  // binds :zyid00
QString ChargeItemsSql(); // binds :zyid00
QList<WardQueryColumn> FeeLineColumns(bool dateFirst);
QList<WardQueryColumn> ChargeItemColumns();
QStringList FeeLineSumFields();

// Grids whose Enter moves to the next column (from the last to the first of
// the next row), Tab likewise but to the next row's second column, and
// Shift+Tab back (from the first to the last of the previous row).
void InstallFeeGridKeys(TWardGrid *grid);

// Enter in a search edit runs the search, then moves the focus on.
void InstallSearchKeys(QLineEdit *edit, std::function<void()> search);

} // namespace ward
