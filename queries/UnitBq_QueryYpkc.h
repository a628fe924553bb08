#pragma once
// "药品库存量查询": the pharmacies' stock of each drug in the ward's
// dispensing unit, narrowed by category, pharmacology class, dosage form and
// pharmacy.
#include "app/BaseForms.h"

class QToolButton;

namespace ward {

class WardQueryGrid;
class WardQueryToolBar;
class TExpandComboBox;

// The colour of a drug no longer in use (red 226, green 105, blue 39), as a
// Windows colour number.
constexpr int kStoppedDrugColour = (39 << 16) | (105 << 8) | 226;

class TfrmBq_QueryYpkc : public TfrmQueryModel {
    Q_OBJECT
public:
    explicit TfrmBq_QueryYpkc(QWidget *parent = nullptr);
    ~TfrmBq_QueryYpkc() override;

    TExpandComboBox *ECmb_YPLB = nullptr; // 类别
    TExpandComboBox *ECmb_YPYL = nullptr; // 药理
    TExpandComboBox *ECmb_YPJX = nullptr; // 剂型
    TExpandComboBox *ECmb_YF = nullptr;   // 药房
    QToolButton *TBtnFilter = nullptr, *TBtnRefresh = nullptr, *TBtnOption = nullptr, *TBtnPrint = nullptr,
                *TBtnExit = nullptr, *TBtnHelp = nullptr;
    WardQueryGrid &Stock() const { return *m_rows; }

    void FormShow() override;
    void FormClose() override;
    void Query();

private:
    // The pharmacology and dosage-form lists of the chosen category (all of
    // them for none).
    void fillClassLists();

    WardQueryToolBar *m_tools = nullptr;
    WardQueryGrid *m_rows = nullptr;
    bool m_filling = false;
};

} // namespace ward
