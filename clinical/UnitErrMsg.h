#pragma once
// "医技项目执行结果信息": the results of one multiple execution. Failed rows
// come first, numbered from 1, with the error of each; ticking "显示执行成功
// 的项目" adds the executed items. The grid can be printed or saved as a
// text file ("Error.txt", GBK, CR LF).
#include "app/BaseForms.h"
#include "clinical/UnitYJ_Xmzx.h"

class QCheckBox;
class QPushButton;
class QTableWidget;

namespace ward {

class CanvasText;

class TFrmErrMsg : public TfrmRootModel {
    Q_OBJECT
public:
    explicit TFrmErrMsg(QWidget *parent = nullptr);

    QTableWidget *StrGrid = nullptr;
    QCheckBox *CbxShowOk = nullptr; // 显示执行成功的项目
    QPushButton *BtnPrint = nullptr; // 打印(&P)
    QPushButton *BtnSave = nullptr;  // 保存(&S)
    QPushButton *BtnExit = nullptr;  // 退出(&E)

    // The run's lists, set before the dialog is shown; fills the grid.
    void SetResults(const ExecutionResults &results);
    void ShowExecuted(bool show);
    // The grid's data rows as texts (the eight cells each).
    QList<QStringList> GridRows() const;
    QStringList Headings() const;

    // The print: failure lines, then the executed items when shown.
    PageDocument ResultPages(QString *error = nullptr) const;
    void BtnPrintClick();
    void BtnSaveClick();
    // Writes the grid as the results file; false (after the message) when
    // the file cannot be created.
    bool SaveTo(const QString &path);

private:
    void setRowCount(int dataRows);
    ExecutionResults m_results;
    bool m_executedShown = false;
};

} // namespace ward
