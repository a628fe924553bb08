#pragma once
// "退药明细": the return lines of one order group in one requisition batch,
// what the ward asked back from the pharmacy for that order, by whom and
// when. A modal dialog of the drug return screen, made anew for each use.
#include "app/BaseForms.h"

#include <memory>

namespace ward {

class TQueryTableModel;
class TWardGrid;

// Set by the caller before the dialog is shown.
inline double ReturnLinesOrderId = 0;
inline double ReturnLinesBatchNo = 0;

class TfrmBQ_Cktyjl : public TfrmRootModel {
    Q_OBJECT
public:
    explicit TfrmBQ_Cktyjl(QWidget *parent = nullptr);
    ~TfrmBQ_Cktyjl() override;

    TWardGrid *DBGridEh1 = nullptr;
    TQueryTableModel *Lines() const { return m_lines.get(); }

    void FormShow() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::unique_ptr<TQueryTableModel> m_lines;
};

} // namespace ward
