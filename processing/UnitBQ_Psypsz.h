#pragma once
// "皮试药品设置": the hospital-wide lists about the drugs that need a skin
// test (BM_YD0000.SFPSYY 'Y'): the continued-use list (YJ_PSMFYP), the drugs
// related to a positive test (BM_PSYPDY, pairs edited in a grid and saved in
// one transaction) and the result reversal list (BM_PSJGFZ).
#include "app/BaseForms.h"

#include <QStringList>

class QLabel;
class QPushButton;
class QTabWidget;
class QToolButton;
class QTreeWidget;

namespace ward {

class EditRowSet;
class EditScreenController;
class TGridNavigator;
class TInputEditBDE;
class TWardGrid;

// One list page: every skin-test drug on the left, the page's own table on
// the right, and the five buttons between.
struct SkinTestListPage {
    QString table;            // YJ_PSMFYP or BM_PSJGFZ
    QTreeWidget *all = nullptr;   // "皮试药品列表："
    QTreeWidget *chosen = nullptr;
    QPushButton *addAll = nullptr, *add = nullptr, *remove = nullptr, *removeAll = nullptr, *refresh = nullptr;
};

class TfrmBQ_Psypsz : public TfrmRootModel {
    Q_OBJECT
public:
    explicit TfrmBQ_Psypsz(QWidget *parent = nullptr);
    ~TfrmBQ_Psypsz() override;

    QTabWidget *PageControl1 = nullptr;
    SkinTestListPage Page1; // continued use
    SkinTestListPage Page3; // result reversal

    // The related-drug page.
    QToolButton *TBtnAdd = nullptr, *TBtnDelete = nullptr, *TBtnEdit = nullptr, *TBtnRefresh = nullptr,
                *TBtnSave = nullptr, *TBtnCancel = nullptr, *TBtnPrint = nullptr, *TBtnExit = nullptr;
    TGridNavigator *Navigator = nullptr;
    TWardGrid *DBGridPsyp = nullptr;
    TInputEditBDE *InpEdtYp = nullptr;
    EditRowSet &Pairs() { return *m_pairs; }
    QString EditState() const;

    void FormShow() override;

    // List pages.
    void LoadLists(SkinTestListPage &page);
    void AddAll(SkinTestListPage &page);
    void AddSelected(SkinTestListPage &page);
    void DeleteSelected(SkinTestListPage &page);
    void DeleteAll(SkinTestListPage &page);

    // Related-drug page.
    void OpenPairs();
    void TBtnAddClick();
    void TBtnEditClick();
    void TBtnSaveClick();
    void TBtnCancelClick();
    void TBtnDeleteClick();
    void TBtnRefreshClick();
    void TBtnPrintClick();
    // Opens the look-up over the current name cell with the typed text.
    void PickDrug(const QString &firstText);

    bool eventFilter(QObject *watched, QEvent *event) override;
    // 退出, the close box and Escape: unsaved pairs are not dropped without a question.
    void reject() override;

private:
    void buildListPage(QWidget *tab, SkinTestListPage &page, const QString &rightTitle, int digitBase);
    void buildPairPage(QWidget *tab);
    void pageChanged(int index);
    void pickerExit();
    void moveToNextColumn();
    bool guard();
    // True when nothing unsaved is on page two, or the user lets it go (the
    // edits are then cancelled).
    bool mayDropUnsavedPairs();

    EditRowSet *m_pairs = nullptr;
    EditScreenController *m_edit = nullptr;
    int m_page = 0;
    int m_pickRow = -1;
    QString m_pickField; // "PS" or "XG"
};

} // namespace ward
