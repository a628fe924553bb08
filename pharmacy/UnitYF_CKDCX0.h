#pragma once
// The pick dialog of the ward's open department requisitions "申领单查询":
// a read-only list of the ward's documents of type '01' still open, with a
// find/filter; closing it (退出, the close box or a double-click on a row)
// hands the current row to the requisition screen.
#include <QDialog>

class QToolButton;

namespace ward {

class TDbGridEhFilter;
class TQueryTableModel;
class TWardGrid;

class TfrmYF_CKDCX0 : public QDialog {
    Q_OBJECT
public:
    explicit TfrmYF_CKDCX0(QWidget *parent = nullptr);

    QToolButton *TBtnQuery = nullptr;
    QToolButton *ToolButton1 = nullptr;
    QToolButton *TBtnExit = nullptr;
    TWardGrid *grdYPCKD = nullptr;

    void LoadList();
    bool HasCurrentRow() const;
    QString CurrentNumber() const;
    qint64 CurrentPharmacy() const;
    QString CurrentPharmacyName() const;
    TQueryTableModel *List() const { return m_list; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QVariant currentValue(const QString &field) const;
    TQueryTableModel *m_list = nullptr;
    TDbGridEhFilter *m_filter = nullptr;
};

} // namespace ward
