#pragma once
// "手术申请": the ward's open surgery applications of inpatients (state '0'):
// the applying doctor, the pre-operative diagnosis and condition, the note,
// the appointment, the emergency mark and the planned operations (one main
// at least). A plain child window of the frame, shown maximised.
#include <QWidget>

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QStatusBar;
class QToolButton;

namespace ward {

class BoundSelect;
class EditRowSet;
class TDbGridEhFilter;
class TInputEditBDE;
class TQueryTableModel;
class TWardGrid;

class TfrmBQ_Sssq : public QWidget {
    Q_OBJECT
public:
    explicit TfrmBQ_Sssq(QWidget *parent = nullptr);
    ~TfrmBQ_Sssq() override;

    QToolButton *TBtnEdit = nullptr, *TBtnDelete = nullptr, *TBtnFilter = nullptr, *TBtnRefresh = nullptr,
                *TBtnSave = nullptr, *TBtnCancel = nullptr, *TBtnExit = nullptr;
    TWardGrid *DBGridSq = nullptr;  // the applications
    TWardGrid *DBGridMx = nullptr;  // the operations of the current one
    QLineEdit *EdtZyh = nullptr, *EdtBrid = nullptr, *EdtXm = nullptr, *EdtXb = nullptr, *EdtNl = nullptr,
              *EdtKs = nullptr;
    TInputEditBDE *IEditSqys = nullptr, *IEditSqzd = nullptr, *IEditSsmc = nullptr;
    QLineEdit *MEditSssj = nullptr; // "yyyy-mm-dd hh:mm"
    QPlainTextEdit *MemoSqbq = nullptr;
    QLineEdit *EdtBz = nullptr;
    QCheckBox *ChkJz = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    QLabel *LblMode = nullptr;
    TDbGridEhFilter *GridFilter = nullptr;

    TQueryTableModel &Applications() { return *m_list; }
    EditRowSet &Lines() { return *m_lines; }
    bool IsEditing() const { return m_editing; }
    // The application shown.
    qint64 CurrentApplication() const { return m_ssdh; }

    void TBtnEditClick();
    void TBtnDeleteClick();
    void TBtnFilterClick();
    void TBtnRefreshClick();
    bool TBtnSaveClick();
    void TBtnCancelClick();
    // Makes an application of the list current (as a move of the cursor).
    void SelectApplication(int row);
    // Opens the surgery-name look-up over the current line for a typed text.
    bool PickOperation(const QString &typed);
    // Enter in the lines grid: the next column, or a new line after the last.
    void LinesEnter();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setEditing(bool on);
    void showApplication();
    void clearShown();
    void openLines();
    void operationExit();
    bool lookUpPatient(const QString &number);
    bool guard();
    int currentListRow() const;

    TQueryTableModel *m_list = nullptr;
    std::unique_ptr<BoundSelect> m_listSelect;
    EditRowSet *m_lines = nullptr;
    bool m_editing = false;
    bool m_shown = false;
    bool m_moving = false;
    qint64 m_ssdh = 0;
    QString m_number, m_kind;
    int m_shownRow = -1;
    QWidget *m_lastGrid = nullptr;
    int m_pickRow = -1;
};

} // namespace ward
