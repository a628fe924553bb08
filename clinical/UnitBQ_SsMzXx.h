#pragma once
// "病人手术麻醉信息": the operations of one stay - surgery code and name,
// anaesthesia method and surgery date - kept like the diagnoses, without a
// main row. Choosing an operation or a method stamps the row with the
// server's date.
#include "clinical/ClinicalRecordScreen.h"

namespace ward {

class TfrmBQ_SsMzXx : public ClinicalRecordScreen {
    Q_OBJECT
public:
    explicit TfrmBQ_SsMzXx(QWidget *parent = nullptr);

    TInputEditBDE *IEditSsbh = nullptr, *IEditMzfs = nullptr;

protected:
    void NewRow(EditRowSet &rows, int row) override;
    void Picked(const QString &field, int row, const QStringList &values) override;
    RowCheck CheckRow(EditRowSet &rows, int row, bool first) override;
    RowCheck CheckRows(EditRowSet &rows, int &row) override;

private:
    QString m_carriedDate;
};

} // namespace ward
