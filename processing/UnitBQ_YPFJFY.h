#pragma once
// The order fee dialog "药品费用": what an order costs, its own fee lines (the
// drug lines of a drug order group, the charge items of a non-drug order)
// and the extra execution fees attached to it. For one order that is neither
// stopped nor cancelled the nurse adds extra fees and stops saved ones
// through SP_BQ_FJZXXM, all of one save in one transaction; for several
// orders the dialog is a read-only list.
//
// Callers hand the order over through the hand-over values of
// UnitBQ_YZPublic.h and show the dialog modally:
//   one order      FeeDlgSingleOrder = "N", FeeDlgOrderId, FeeDlgOrderState,
//                  FeeDlgOrderKind ("0" drug, "1" non-drug);
//   several orders FeeDlgSingleOrder = "Y", FeeDlgDrugOrderIds and
//                  FeeDlgNonDrugOrderIds ("'1','2'": quoted ids joined by ",").
// Each showing rebuilds everything from the database; closing clears
// FeeDlgSingleOrder, so a caller sets it before every showing. Nothing is
// read back: callers read the database again.
#include "app/BaseForms.h"
#include "app/UnitBQ_YZPublic.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>
#include <utility>

class QLabel;
class QToolButton;

namespace ward {

class TInputEditBDE;
class TOrderGridModel;
class TWardGrid;

// ---- The arithmetic of an extra fee's counts --------------------------------
// The exact product of two decimal texts as the shortest decimal text
// ("2" × "3" = "6", "0.1" × "3" = "0.3"); empty when either is blank or no
// number.
QString FeeProduct(const QString &a, const QString &b);

struct FeeCounts {
    QString perTime; // 次量
    QString total;   // 总量
    QString amount;  // 金额
    bool operator==(const FeeCounts &) const = default;
};
// A charge item just picked at `price`: a long-term order's fee counts once
// per time ("次量" 1), either order's total starts at the frequency's times
// per cycle.
FeeCounts FeeCountsAfterPick(bool longTerm, const QString &price, int timesPerCycle);
// The counts after the nurse typed into "次量" (long-term order: total =
// per time × times per cycle; a blank per time changes nothing) or "总量"
// (short-term order); the amount follows the total.
FeeCounts FeeCountsAfterEdit(bool longTerm, const QString &price, const FeeCounts &typed, int timesPerCycle);

// ---- Saving -----------------------------------------------------------------
// What saving does with an extra-fee row: a ticked new row is added, an
// unticked saved row is stopped, any other row is left alone.
enum class FeeSaveAction { None, Add, Stop };
FeeSaveAction FeeSaveActionFor(const QString &extraTicked, const QString &isNew);

// One extra-fee row as saving reads it.
struct FeeSaveRow {
    QString extraTicked;  // "附加" 'Y'/'N'
    QString isNew;        // "是否新增" 'Y'/'N'
    QString name;         // "名称"
    QString cause;        // CSLY00 of the record
    double itemId = 0;    // SFXMID
    double feeId = 0;     // ID0000 of a saved fee
    QString wardCharged;  // "病区收费" 'Y'/'N'
    QString price;        // "单价"
    QString perTime;      // "次量"
    QString total;        // "总量"
};
// The parameters of the SP_BQ_FJZXXM call for a row, every one of the
// nine set (NULL where the mode takes none), so that no value of an earlier
// call is carried into the next; empty when the row needs no call.
// `orderKind` "1" is a non-drug order: its fees are added with mode 1 and
// stopped with mode 5 (the mode that takes a non-drug order's fee off),
// a drug order's with modes 0 and 3. Raises std::invalid_argument when the
// price is no number or the count no whole number.
using FeeProcParams = QList<std::pair<QString, QVariant>>;
std::optional<FeeProcParams> FeeSaveCall(const FeeSaveRow &row, const QString &orderKind, bool longTerm,
                                         qint64 orderId, const QString &userId);
// The parameters of stopping one saved fee at once ("删除(&D)").
FeeProcParams FeeStopCall(const QString &orderKind, double feeId, const QString &userId);

// The first problem of the rows before anything is written: the row, the
// column to make current and the message; none when the rows can be saved.
struct FeeRowProblem {
    int row = -1;
    int column = -1;
    QString message;
};
std::optional<FeeRowProblem> CheckFeeRows(const QList<FeeSaveRow> &rows, bool longTerm);

// ---- The dialog -------------------------------------------------------------
class TfrmBQ_YPFJFY : public TfrmRootModel {
    Q_OBJECT
public:
    explicit TfrmBQ_YPFJFY(QWidget *parent = nullptr);
    ~TfrmBQ_YPFJFY() override;

    QToolButton *TBtnAdd = nullptr;    // "增加(&A)"
    QToolButton *TBtnDelete = nullptr; // "删除(&D)"
    QToolButton *TBtnSave = nullptr;   // "保存(&S)"
    QToolButton *TBtnAll = nullptr;    // "全部费用(&Q)"
    QToolButton *TBtnValid = nullptr;  // "有效费用(&Y)"
    QToolButton *TBtnExit = nullptr;   // "退出(&X)"
    QLabel *LabelTotal = nullptr;      // "共计：" and the total in red
    TWardGrid *tsGridFY = nullptr;
    TInputEditBDE *IEditSFXM = nullptr; // the charge-item look-up over the "名称" cell

    void FormShow() override;

    void TBtnAddClick();
    void TBtnDeleteClick();
    void TBtnSaveClick();
    void TBtnAllClick();
    void TBtnValidClick();

    // Opens the charge-item look-up over the "名称" cell of the current row
    // (an unsaved extra fee) with the typed character.
    void OpenItemLookup(const QString &typed);
    // Leaving the look-up: takes the picked item (when one was picked) into
    // the row and hides the look-up.
    void IEditSFXMExit();

    // ---- State ----------------------------------------------------------------
    // Added fees or unticked saved ones that no "保存" has written yet.
    bool HasUnsavedFees() const;
    // "退出", Esc and the close box: unsaved fees go only after a question.
    void reject() override;
    bool SingleOrder() const { return m_single; }
    bool LongTerm() const { return m_term != QLatin1String("1"); }
    int TimesPerCycle() const { return m_timesPerCycle; }
    TOrderGridModel *Model() const;
    // The total as shown after "共计：".
    QString TotalText() const;

protected:
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildForm();
    void loadSingle(bool validOnly);
    void loadSeveral(bool validOnly);
    void showSingleRows();
    void updateButtons();
    bool mayDropUnsavedFees();
    // The writing commands (增加, 删除, 保存) ask the guard for the right of
    // the screen that opened the dialog (of either opening screen when none).
    bool commandAllowed() const;
    void cellChanged(int row, int column);
    bool cellLocked(int row, int column) const;
    bool isNewRow(int row) const;
    bool isExtraRow(int row) const;
    void setCurrentCell(int row, int column);
    void showTotalOfRecords();
    QList<FeeSaveRow> saveRows() const;

    bool m_single = true;
    bool m_closed = false;
    bool m_drugOrder = true;
    qint64 m_orderId = 0;
    QString m_term = QStringLiteral("0");
    int m_timesPerCycle = 0;
    bool m_filling = false;
    int m_lookupRow = -1;
};

} // namespace ward
