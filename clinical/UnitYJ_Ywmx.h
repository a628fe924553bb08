#pragma once
// "申请项目明细项": the sub-items of a medical-technology document.
#include "app/BaseForms.h"

class QPushButton;

namespace ward {

class TQueryTableModel;
class TWardGrid;

class TfrmYJ_Ywmx : public TfrmRootModel {
    Q_OBJECT
public:
    explicit TfrmYJ_Ywmx(QWidget *parent = nullptr);

    // The document whose sub-items the next activation lists.
    void setDocument(qint64 document) { m_document = document; }

    TWardGrid *DBGridMx = nullptr;
    TQueryTableModel *QryMx = nullptr;
    QPushButton *BtnExit = nullptr;

    void FormActivate() override;
    void FormShow() override;

private:
    // Listed once: later activations keep the list.
    qint64 m_document = 0;
};

} // namespace ward
