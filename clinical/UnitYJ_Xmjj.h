#pragma once
// "医技项目估价": the examinations and treatments that other wards and the
// outpatient clinic ordered for the ward's departments, priced by the ward:
// each item's pricing lines (the charge items it will be charged with) are
// produced by the server, completed and corrected here, and saved; an item
// may be marked refund pending (疑退), given further charge items, or, when
// the executing side entered it, deleted.
//
// The frame (this file) holds the controls, the look-ups and the item list;
// UnitYJ_XmjjLines.cpp the pricing lines and the operations on them.
#include "clinical/MedTechPricingRules.h"
#include "clinical/MedTechScreen.h"

class QComboBox;
class QLineEdit;
class QToolButton;

namespace ward {

class EditRowSet;
class TInputEditBDE;
class TWardGrid;

// The screen's caption, shared by its files.
inline const QString kXmjjCaption = QStringLiteral("医技项目估价");

class TfrmYJ_Xmjj : public MedTechScreen {
    Q_OBJECT
public:
    explicit TfrmYJ_Xmjj(QWidget *parent = nullptr);
    ~TfrmYJ_Xmjj() override;

    // Tool bar
    QToolButton *TBtnDk = nullptr;    // 读卡(&K), hidden
    QToolButton *TBtnGj = nullptr;    // 估价(&J)
    QToolButton *TBtnYt = nullptr;    // 疑退(&B)
    QToolButton *TBtnSx = nullptr;    // 刷新(&R)
    QToolButton *TBtnScxm = nullptr;  // 删项目(&E)
    QToolButton *TBtnAdd = nullptr;   // 添加(&A)
    QToolButton *TBtnDel = nullptr;   // 删除(&D)
    QToolButton *TBtnSave = nullptr;  // 保存(&S)
    QToolButton *TBtnCancel = nullptr; // 取消(&C)
    QToolButton *TBtnExit = nullptr;  // 退出(&X)
    QToolButton *TBtnHelp = nullptr;  // 帮助(&H), hidden
    QComboBox *CmbZh = nullptr;    // 账户
    TWardGrid *DBGridJj = nullptr; // the pricing lines
    EditRowSet *QryJj = nullptr;
    TInputEditBDE *EdtSfxm = nullptr; // the charge-item look-up over "收费名称"

    // Look-ups and the list.
    void CardLookup();
    void TypedLookup();
    void NumberEntered() override;
    void Refresh();
    void ResetPatient();
    void BuildList();

    // The lines (UnitYJ_XmjjLines.cpp).
    // Loads the current item's lines; `price` lets the server price an
    // item that has none (on cursor moves and after the add dialog).
    void LoadLines(bool price);
    void TBtnGjClick();
    void TBtnYtClick();
    void TBtnScxmClick();
    void TBtnAddClick();
    void TBtnDelClick();
    void TBtnSaveClick();
    void TBtnCancelClick();
    // The charge item chosen in the look-up goes into the current line.
    void ChargeItemChosen();
    // After a line's field changed: a typed estimate rounded to the cent; a
    // hand line's estimate follows its charge count.
    void LineEdited(int line, const QString &field);
    // Whether lines typed and not saved may be dropped: none, or the user
    // agrees.
    bool MayDropLines();
    // Edits "收费名称" of the current line through the look-up, starting
    // with the key typed.
    void StartChargeItemEntry(const QString &typed);

    bool CardRead() const { return m_cardRead; }
    bool LineEntryMode() const { return m_lineEntry; }
    double PatientId() const { return m_patientId; }
    int CurrentRow() const;
    QString Field(int row, const char *field) const;
    // The cells of the current line that take typing now.
    bool LineCellEditable(const QString &field) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void kindChanged() override { ResetPatient(); }

private:
    void buildForm();
    // The card rule of operations; false (after the message) when it stops.
    bool cardRuleAllows(bool standardBox);
    void applyEditRule();
    bool linesKey(int key, Qt::KeyboardModifiers mods);
    void reposition(qint64 nextDocument);
    PricingKey currentKey() const;
    qint64 currentDocument() const;

    bool m_lineEntry = false;
    bool m_adjustingLine = false;
    bool m_loading = false;
    qint64 m_linesDocument = 0; // the item whose lines are shown
};

} // namespace ward
