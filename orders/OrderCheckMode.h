#pragma once
// Check mode of the order screen: the check grid of the patient's orders
// that wait for a second person's check, each with its optional extra
// fees; the ticks; the checker rules and the verification; the check of
// every ticked order, one commit per order, going on after a refused one;
// and the removal of the unticked fees.
#include "app/UnitBQ_YZPublic.h"

#include <QObject>

namespace ward {

class TOrderGridModel;
class TfrmBQ_YZLL;

class TOrderCheckMode : public QObject {
    Q_OBJECT
public:
    explicit TOrderCheckMode(TfrmBQ_YZLL &screen);

    // The open optional fees of CheckOrderRows[index] (causes "0" and "1" of
    // a drug order, "2" of a non-drug order), read again.
    void LoadCheckRowFees(int index);
    // Every entry's fees: check mode begins.
    void LoadAllFees();
    // Binds the ticks and double clicks of the check grid (after each set-up).
    void AttachGrid();

    // The check button in check mode: verification, checker rule, checks.
    // True when the checks ran (the screen then returns to browse mode).
    bool Confirm();
    // False (after the warning) when the checker entered a ticked order.
    bool CheckCheckerDiffers();
    void ExecuteOrderChecks();
    void DeleteInCheckMode();
    // The current row's order after an edit from check mode: its content
    // read again, its extra fees rebuilt on the server, the grid refilled.
    void RefreshCheckedRow();

    // Set by Ctrl+P in check mode (cleared when check mode begins): the
    // confirmation then prints the sheets of the orders it checked.
    bool PrintAfterCheck = false;
    // The execution sheets of the ticked orders (drug and non-drug).
    void PrintJustCheckedOrders();

    // A tick of column 1 changed on `row`.
    void tsGridYZHDCellEdit(int row);
    void tsGridYZHDDblClickCell(int row, int column);

protected:
    // Outside the tick and quantity columns the check grid takes only the
    // four arrow keys: a stray letter must not jump to another order.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TOrderGridModel *model() const;
    void refill(int row);

    TfrmBQ_YZLL &m_screen;
    bool m_ticking = false;
};

} // namespace ward
