#pragma once
// "处方发往药房定义": for each prescribing department and drug category, the
// pharmacies its prescriptions may be sent to and the default one
// (XT_YPFWFX, read by the prescription entry through VW_BQ_YPFWFX). Every
// change goes through SP_XT_YPFWFXWH; the dialog runs no statement of its
// own that writes.
#include "app/BaseForms.h"

#include <QList>
#include <QStringList>

class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTreeWidget;

namespace ward {

// The department tree from codes sorted by code: each code's parent is the
// nearest open department above it whose code begins its code (compared
// upper-cased), else it starts a new top-level node; at most 20 levels are
// open. Returns each code's parent index (-1 for a top-level node).
QList<int> RoutingTreeParents(const QStringList &codes);

class TfrmYJ_Ypfwfxdy : public TfrmRootModel {
    Q_OBJECT
public:
    explicit TfrmYJ_Ypfwfxdy(QWidget *parent = nullptr);
    ~TfrmYJ_Ypfwfxdy() override;

    QTreeWidget *TrVwCfks = nullptr, *LstVwAllYf = nullptr;
    QListWidget *LstVwYplb = nullptr, *ChkLstBoxYf = nullptr;
    QPushButton *BtnDelete = nullptr, *BtnAdd = nullptr, *BtnRefresh = nullptr;

    void FormShow() override;
    void BtnAddClick();
    void BtnDeleteClick();
    void BtnRefreshClick();
    // A tick changed in the routed list.
    void DefaultChanged(QListWidgetItem *item);
    void LoadRouted();
    // The department code of the chosen tree node (empty when none).
    QString CurrentDepartmentCode() const;
    QString CurrentCategory() const;

private:
    void fillAllPharmacies();
    void fillTree();
    void fillCategories();
    bool call(const QString &department, qint64 pharmacy, const QString &category, const QString &op, bool quiet);

    QStringList m_codes; // the departments' codes in node order
    bool m_loading = false;
};

} // namespace ward
