#pragma once
// The order grids: TWardGrid views on a TOrderGridModel, with the column sets,
// looks and fills of the grids in which the ward's screens show orders, one
// row per order group, and loose prescriptions.
#include "app/UnitBQ_YZPublic.h"

namespace ward {

class TWardGrid;

// Column numbers count from 0 (the first column is 0).
namespace OrderBrowseCol {
enum : int { Term, StartTime, Staff, Content, Quantity, ExtractDate, ExecDate, StopTime, StopStaff, Advice,
             EntryTime, OrderId, IsNew, IsDrug, ListIndex, Count };
}
namespace OrderCheckCol {
enum : int { Check, Term, StartTime, Staff, Content, Quantity, Advice, GroupNo, RowKind, Id, Count };
}
namespace DrugEditCol {
enum : int { Drug, OtherSpec, Dose, DoseUnit, Quantity, QuantityUnit, LineUsage, HandlingKind, Remark, SkinTest,
             Count };
}
namespace OrderStopCol {
enum : int { Check, Term, StartTime, Staff, Content, Quantity, ExtractDate, ExecDate, StopTime, StopStaff, Advice,
             EntryTime, OrderId, Count };
}
namespace OrderFeeCol {
enum : int { Extra, Cause, Name, Price, PerTime, Frequency, Total, Amount, WardCharged, IsAdded, EntryTime,
             StopTime, Count };
}
namespace ScripCol {
enum : int { SameGroup, DrugName, Spec, Dose, DoseUnit, Frequency, Usage, LineUsage, Period, PeriodUnit, Quantity,
             QuantityUnit, UsageAdvice, Remark, SkinTest, InsuranceClass, SelfPay, Count };
}

// Set-ups: the grid is emptied and gets its columns, fonts, sizes and
// behaviour. Kind of the stop grid: 0 stop ("停止"), 1 cancel ("撤消").
void SetupOrderBrowseGrid(TWardGrid &grid);
void SetupOrderCheckGrid(TWardGrid &grid);
void SetupDrugOrderEditGrid(TWardGrid &grid);
void SetupOrderStopGrid(int kind, TWardGrid &grid);
void SetupOrderFeeGrid(TWardGrid &grid);
void SetupPrescriptionViewGrid(TWardGrid &grid);
void SetupPrescriptionEntryGrid(TWardGrid &grid);

// Fills: the grid is emptied and gets the rows 0 .. highIndex of `rows`
// (highIndex = rows.size() - 1 for all), in order, coloured by state.
void FillOrderBrowseGrid(const QList<t_GroupXXRecord> &rows, int highIndex, TWardGrid &grid);
// Each order row is followed by one row per extra fee text; rows of one
// order share the group number (GroupNo) and RowKind tells "0" drug order,
// "1" non-drug order, "2"/"3" a fee of a drug/non-drug order.
void FillOrderCheckGrid(const QList<t_GroupHDRecord> &rows, int highIndex, TWardGrid &grid);
void FillOrderStopGrid(const QList<t_GroupXXRecord> &rows, int highIndex, TWardGrid &grid);

// The cells of one browse row for a record (what FillOrderBrowseGrid puts
// in), for screens that add rows of their own (unsaved orders).
QStringList OrderBrowseCells(const t_GroupXXRecord &record);

} // namespace ward
