#pragma once
// "物品领用录入": the entry and change of one goods requisition of the ward,
// shown modally by the requisition list. The lines are kept in a cached row
// set; the save writes the header and every line in one transaction.
#include "app/BaseForms.h"

class QLabel;
class QLineEdit;
class QStatusBar;
class QToolButton;

namespace ward {

class EditRowSet;
class TExpandComboBox;
class TGridNavigator;
class TInputEditBDE;
class TWardGrid;

// What the list hands to the dialog: empty number for a new requisition.
struct GoodsRequisitionHandOver {
    bool isNew = true;
    QString number;
    QString wardId, wardName;
    QString requesterId, requesterName;
    QString supplyId, supplyName;
    QString date; // 'YYYYMMDD'
};

class TfrmGY_WPLYMX : public TfrmRootModel {
    Q_OBJECT
public:
    enum class Mode { Browse, Add, Change };

    explicit TfrmGY_WPLYMX(const GoodsRequisitionHandOver &handOver, QWidget *parent = nullptr);
    ~TfrmGY_WPLYMX() override;

    QToolButton *TBtnAdd = nullptr, *TBtnDelete = nullptr, *TBtnEdit = nullptr, *TBtnSave = nullptr,
                *TBtnCancel = nullptr, *TBtnRefresh = nullptr, *TBtnExit = nullptr, *TBtnHelp = nullptr;
    TGridNavigator *DBNavigator1 = nullptr;
    QLabel *lblLYR = nullptr, *lblLYRQ = nullptr;
    QLineEdit *edtLYDH = nullptr;
    TExpandComboBox *edtffks = nullptr;
    TWardGrid *DBGridEh1 = nullptr;
    TInputEditBDE *edtWP = nullptr;
    QStatusBar *SB = nullptr;

    void FormShow() override;
    void TBtnAddClick();
    void TBtnEditClick();
    void TBtnDeleteClick();
    void TBtnCancelClick();
    void TBtnRefreshClick();
    // True when written.
    bool TBtnSaveClick();
    void ShowPicker(const QString &firstText);
    void PickerExit();

    Mode mode() const { return m_mode; }
    EditRowSet *Lines() const { return m_lines; }
    QString Number() const { return m_h.number; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int result) override;

private:
    void setMode(Mode mode);
    void loadLines();
    void applyFilter();
    void quantityEdited(int row);
    void moveToNextCell();
    QString modeWord() const;

    GoodsRequisitionHandOver m_h;
    EditRowSet *m_lines = nullptr;
    Mode m_mode = Mode::Browse;
    QString m_wplylb;
    int m_pickRow = -1;
    bool m_settingQuantity = false;
    bool m_closingSaved = false;
};

} // namespace ward
