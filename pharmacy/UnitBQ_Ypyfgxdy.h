#pragma once
// "药品用法关系定义": the usages each order drug may be prescribed with
// (BM_YPYFGX), which order entry offers. Drugs are found in a tree of
// categories, dosage forms and pharmacology classes; a hidden twin tree of
// the same shape holds each node's code. Changes go through SP_XT_YPYFGXWH.
#include "app/BaseForms.h"

#include <functional>

class QCheckBox;
class QListWidget;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace db {
class DbError;
}

namespace ward {

class TInputEditBDE;

class TfrmBQ_Ypyfgxdy : public TfrmRootModel {
    Q_OBJECT
public:
    explicit TfrmBQ_Ypyfgxdy(QWidget *parent = nullptr);
    ~TfrmBQ_Ypyfgxdy() override;

    QTreeWidget *TrVwYp = nullptr, *TrVwYpAux = nullptr;
    QListWidget *LstVwYxyf = nullptr, *LstVwAllYf = nullptr;
    QPushButton *BtnDelete = nullptr, *BtnAdd = nullptr, *BtnRefresh = nullptr, *BtnQuery = nullptr;
    TInputEditBDE *InpEdtYd = nullptr;
    QCheckBox *CheckBox1 = nullptr;

    void FormShow() override;
    void BuildTree();
    void NodeChosen(QTreeWidgetItem *node);
    void BtnAddClick();
    void BtnDeleteClick();
    void BtnQueryClick();

    // The code of a visible node: the caption of its twin.
    QString CodeOf(QTreeWidgetItem *node) const;
    QString CurrentCode() const { return m_code; }

private:
    QTreeWidgetItem *twinOf(QTreeWidgetItem *node) const;
    QTreeWidgetItem *nodeOfTwin(QTreeWidgetItem *twin) const;
    void loadDrugs(QTreeWidgetItem *node);
    void loadUsagesOfDrug();
    void loadAvailable(int kind);
    // SP_XT_YPYFGXWH for each usage selected in `list` (operation "A" links
    // it to the drug, "D" unlinks it), a failure handed to `failed` and the
    // next usage tried; `unselect`: each is unselected after its call. The
    // drug's usages are read again at the end.
    void writeSelectedLinks(QListWidget *list, const QString &operation, bool unselect,
                            const std::function<void(const db::DbError &)> &failed);

    QString m_code;
    int m_kind = 0;
    bool m_building = false;
};

} // namespace ward
