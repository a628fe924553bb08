#pragma once
// "修改药房": moves the chosen lines of a batch to another pharmacy of the
// ward per drug class; each line is converted to that pharmacy's unit
// exactly as the in-grid choice does.
#include "app/BaseForms.h"
#include "processing/UnitBQ_YztqcfEdit.h"
#include "processing/UnitBQ_YztqcfLines.h"

class QLabel;
class QPushButton;

namespace db {
class Connection;
}

namespace ward {

class TExpandComboBox;

// The ward's non-default pharmacies per drug class. Raises db::DbError.
QList<PharmacyRoute> ReadOtherPharmacies(db::Connection &c, qint64 ward);

class TfrmBQ_Xgyf : public TfrmRootModel {
    Q_OBJECT
public:
    explicit TfrmBQ_Xgyf(QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    TExpandComboBox *CmbXY = nullptr; // 西药处方
    TExpandComboBox *CmbCY = nullptr; // 成药处方
    TExpandComboBox *CmbZY = nullptr; // 草药处方
    QPushButton *BtnQD = nullptr;     // 确定(&Q)
    QPushButton *BtnQX = nullptr;     // 取消(&X)

    void setRoutes(const QList<PharmacyRoute> &routes);
    void setLines(const QList<BatchLine> &lines) { m_lines = lines; }
    void BtnQDClick();

private:
    QList<BatchLine> m_lines;
};

} // namespace ward
