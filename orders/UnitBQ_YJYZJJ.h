#pragma once
// "非药医嘱定价": the charge items of one non-drug order. The items its
// treatment item carries by rule are listed beside those already priced for
// the order; the nurse ticks what to charge, may add surcharges and
// materials from the patient's insurance catalogue, sets amounts within the
// items' limits and confirms, which replaces the order's priced items in one
// transaction.
#include "app/BaseForms.h"

#include <QStringList>

class QPushButton;
class QStandardItemModel;
class QTableView;

namespace ward {

class TInputEditBDE;

// One ticked item, in the order the table keeps them.
struct RecYJYZJJ {
    QString SFXZ00, SFXMID, JSXM00, FJFYBZ, BQSFBZ, SFCS00, BZJE00, GJBM00, SFXX00, MXXMID, GDBZ00, SFSX00;
};
inline QList<RecYJYZJJ> PricedItems;

// Columns of the grid (the shown ones first, then those it keeps hidden).
enum class PricingCol {
    Selected, Name, NationalCode, Amount, Multiple, Upper, Lower, Surcharge, WardIncome, Note, Document,
    GXID00, ZLXMID, SFXMID, JSXM00, GDBZ00, SFKCZ0, Count
};

// The exact decimal text of an amount in millionths ("0.1", "-2.5", "12"),
// as the pricing rows bind it into their NUMERIC columns.
QString ExactDecimalText(qint64 units);
// The amount against the item's limits: an empty lower limit counts as 0,
// an empty upper limit as no limit. Texts are decimal numbers; an amount or
// a limit that is no number fails.
bool AmountWithinLimits(const QString &amount, const QString &lower, const QString &upper);

class TFrmBQ_YJYZJJ : public TfrmOperateModel {
    Q_OBJECT
public:
    explicit TFrmBQ_YJYZJJ(QWidget *parent = nullptr);

    enum Mode { Browse = 0, Add = 1, Change = 2 };

    QPushButton *TBtnAdd = nullptr;
    QPushButton *TBtnChange = nullptr;
    QPushButton *TBtnConfirm = nullptr;
    QPushButton *TBtnCancle = nullptr;
    QPushButton *TBtnExit = nullptr;
    QPushButton *NavFirst = nullptr;
    QPushButton *NavPrior = nullptr;
    QPushButton *NavNext = nullptr;
    QPushButton *NavLast = nullptr;
    QTableView *DBGridEhSFXMXZ = nullptr;
    QStandardItemModel *QrySFXMGX = nullptr;
    TInputEditBDE *InpEdtSfxm = nullptr;
    TInputEditBDE *InpEdtGJBM = nullptr;

    Mode CurrentMode() const { return m_mode; }

    void FormShow() override;
    void TBtnAddClick();
    void TBtnChangeClick();
    void TBtnConfirmClick();
    void TBtnCancleClick();

    // The grid's rows again from the database (the order's rule items not
    // yet priced, then its priced items).
    void OpenGrid();
    // The cell's text and value.
    QString Cell(int row, PricingCol col) const;
    void SetCell(int row, PricingCol col, const QString &value);
    bool CellReadOnly(int row, PricingCol col) const;

    // The charge-item look-up over the current cell, with its first text;
    // and what it does when left with a chosen row (the look-up's values).
    void OpenChargeItemLookup(const QString &initial);
    void ChargeItemChosen(const QStringList &values, const QString &text);
    void OpenNationalCodeLookup(const QString &initial);
    void NationalCodeChosen(const QStringList &values, const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setMode(Mode mode);
    void applyEditRules();
    void placeLookup(TInputEditBDE *edit, const QString &initial);
    void lookupLeft(TInputEditBDE *edit);
    bool gridKey(int key, Qt::KeyboardModifiers mods, const QString &text);
    int currentRow() const;
    void appendEmptyRow();
    bool hasStandardPrice(const QString &sfxmid) const;

    Mode m_mode = Browse;
    QString m_insuranceKind;
    QString m_insuredClass;
    // From the last opening of the charge-item look-up: the national codes
    // of the main items and their material classes.
    QStringList m_mainCodes;
    QStringList m_materialClasses;
};

} // namespace ward
