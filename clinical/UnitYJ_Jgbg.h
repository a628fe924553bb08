#pragma once
// "项目结果报告": the result report of executed medical-technology items that
// need one: the clinical diagnosis, the result text, a description per
// report sub-item, and for a skin test its result with description and note.
// A save writes the descriptions and the diagnosis and calls SP_YJ_JGBG00,
// all in one transaction.
#include "clinical/MedTechScreen.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QTabWidget;
class QToolButton;

namespace ward {

class MedTechListModel;
class TInputEditBDE;
class TWardGrid;

class TfrmYJ_Jgbg : public MedTechScreen {
    Q_OBJECT
public:
    explicit TfrmYJ_Jgbg(QWidget *parent = nullptr);
    ~TfrmYJ_Jgbg() override;

    // One report sub-item of the current document and its description as
    // being edited.
    struct ZXM {
        double BGXMID = 0;
        int Row = 0;
        double BGXMID2 = 0;
        QString JGMS00;
    };

    QToolButton *TBtnSave = nullptr;    // 保存(&S)
    QToolButton *TBtnCancel = nullptr;  // 取消(&C)
    QToolButton *TBtnRefresh = nullptr; // 刷新(&R)
    QToolButton *TBtnWbg = nullptr;     // 未报告(&B), toggle
    QToolButton *TBtnExit = nullptr;    // 退出(&X)
    QComboBox *CmbZh = nullptr;    // 账户
    TWardGrid *DBGridBg = nullptr; // the report sub-items
    MedTechListModel *QryBg = nullptr;
    QTabWidget *PgcMain = nullptr;
    QWidget *TsJgbg = nullptr, *TsPs = nullptr;
    QLineEdit *EdtBgys = nullptr;   // 结果报告医生
    TInputEditBDE *InpEdtZd = nullptr; // 临床诊断名称
    QPlainTextEdit *MemJglr = nullptr; // 结果录入：
    QComboBox *CmbMb = nullptr;        // the templates
    QPlainTextEdit *MemZxmms = nullptr; // 子项目结果描述：
    QLineEdit *EdtBgrq = nullptr;       // 结果报告日期
    QLineEdit *EdtPsyp = nullptr;       // 皮试药品:
    QRadioButton *RbZc = nullptr, *RbGm = nullptr; // 正常, 过敏
    QPlainTextEdit *MemPsms = nullptr; // 结果描述：
    QLineEdit *EdtPsbz = nullptr;      // 备注:

    QList<ZXM> WorkingList;

    void TypedLookup();
    void NumberEntered() override;
    void BuildList();
    void ShowDocument();
    void ShowSubItem();
    // The row chosen in the diagnosis look-up (its values: name, code, ...).
    void DiagnosisChosen(const QStringList &values);
    void TBtnSaveClick();
    void TBtnCancelClick();
    void Refresh();

    bool SkinTest() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void kindChanged() override { resetPatient(); }

private:
    void buildForm();
    void resetPatient();
    void clearReport();
    void storeDescription();
    void subItemRowChanged();
    void lockList();
    int currentRow() const;
    void limitBytes(QPlainTextEdit *memo, int bytes);

    QString m_kindText;
    // The diagnosis shown and its code: the current document's, or the row
    // last chosen in the look-up for it.
    QString m_diagnosisName, m_diagnosisCode;
    int m_subRow = -1;
    bool m_showing = false;
};

} // namespace ward
