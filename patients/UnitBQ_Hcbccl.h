#pragma once
// "病人换床/包床": moves an in-ward patient to another bed (换床), lets him
// hold a further bed (包床) and gives an extra bed back (退床). The ward's
// patients with every bed they hold on the left, the ward's usable beds on
// the right. A change of a patient's own bed goes through the admission
// dialog, so that his doctors can change with the bed. Opened by the form
// name "frmBQ_HCBCCL" (menu command BQ_C_HCBCCL, and the ward browser).
#include "app/BaseForms.h"

#include <functional>
#include <memory>

class QLineEdit;
class QToolButton;

namespace ward {

class BoundSelect;
class TQueryTableModel;
class WardBedList;
class TWardGrid;
class WardPatientChooser;

class TfrmBQ_Hcbccl : public TfrmOperateModel {
    Q_OBJECT
public:
    explicit TfrmBQ_Hcbccl(QWidget *parent = nullptr);
    ~TfrmBQ_Hcbccl() override;

    QToolButton *TBtnHc = nullptr; // 换床(&A)
    QToolButton *TBtnBc = nullptr; // 包床(&C)
    QToolButton *TBtnTc = nullptr; // 退床(&T)
    QToolButton *TBtnSx = nullptr; // 刷新(&R)
    QToolButton *TBtnExit = nullptr, *TBtnHelp = nullptr;
    QLineEdit *EdtXch = nullptr;  // 现床号 (editable)
    QLineEdit *EdtXinch = nullptr; // 新床号 (editable)
    QLineEdit *EdtXm = nullptr, *EdtXb = nullptr, *EdtRyqk = nullptr, *EdtFb = nullptr, *EdtKyje = nullptr,
              *EdtZyys = nullptr, *EdtZzys = nullptr, *EdtZrys = nullptr;
    TWardGrid *GridBr = nullptr; // 在院病人
    TWardGrid *GridCw = nullptr; // 病区可用床位

    void FormShow() override;
    // Opening and 刷新: both lists, the context's patient, the boxes cleared.
    void RefreshLists();
    // The patient list's current row into the header.
    void ShowPatient();
    void EdtXchEnter();
    void EdtXinchEnter();
    void BedChange();   // 换床(&A)
    void ExtraBed();    // 包床(&C)
    void ReleaseBed();  // 退床(&T)

    WardPatientChooser *Patients() const { return m_patients; }
    TQueryTableModel *Beds() const;
    // The shown row: an extra-bed row (else the patient's own bed).
    bool ShownIsExtraBed() const { return m_extra; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildForm();
    void reloadLists();
    // The lists read again after a done command, then its success message.
    void reloadAfter(const QString &success);
    void clearBoxes();
    void clearHeader();
    // The patient the current-bed box names is the one shown; a bed typed
    // without Enter is looked up (and shown) first. False: nothing to act on.
    bool boxNamesShownPatient();
    bool ownBedChange(const QString &from, const QString &to);
    bool extraBedChange(const QString &from, const QString &to);
    bool runProc(const std::function<void()> &call);

    WardPatientChooser *m_patients = nullptr;
    std::unique_ptr<WardBedList> m_beds;
    // The shown patient's values.
    qint64 m_stay = 0, m_resident = 0, m_attending = 0, m_director = 0;
    QString m_bed, m_feeClass;
    bool m_extra = false;
};

} // namespace ward
