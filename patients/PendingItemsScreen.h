#pragma once
// The screen around the pending-items pages that the discharge registration
// and the transfer share: the tool bar's page commands, the patient header
// with the bed field, the ward's patients on the left with their count, the
// pages on the right, the show step that lists the patients and shows the
// chosen one, and the frame of the run (its own checks and question, the
// bring-up-to-date steps, the pages shown again whichever way it ends).
// Each screen adds its own commands and its registration.
#include "app/BaseForms.h"
#include "patients/DischargeRules.h"

#include <QString>

#include <functional>

class QDate;
class QLabel;
class QLineEdit;
class QToolBar;
class QToolButton;
class QVBoxLayout;

namespace ward {

class TPendingItemsPages;
class TWardGrid;
class WardPatientChooser;

class TPendingItemsScreen : public TfrmOperateModel {
    Q_OBJECT
public:
    ~TPendingItemsScreen() override;

    QToolButton *TBtnSx = nullptr; // 刷新(&R)
    QToolButton *TBtnGz = nullptr; // 过账(&G)
    QToolButton *TBtnTq = nullptr; // 提取(&T)
    QToolButton *TBtnFq = nullptr; // 废弃(&C)
    QToolButton *TBtnZx = nullptr; // 执行(&E)
    QToolButton *TBtnTz = nullptr; // 停止(&S)
    QToolButton *TBtnYg = nullptr; // 费用预估(&F)
    QToolButton *TBtnTc = nullptr; // 退出(&X)
    QToolButton *TBtnBz = nullptr; // 帮助(&H)
    QLineEdit *EdtCh = nullptr, *EdtZyh = nullptr, *EdtXm = nullptr, *EdtXb = nullptr, *EdtFb = nullptr,
              *EdtKyje = nullptr;
    TWardGrid *GridBr = nullptr;
    QLabel *LblRs = nullptr; // 在院人数共: n 人
    TPendingItemsPages *Pages = nullptr;

    void FormShow() override;
    // The show step: day counts, the screen's cut-offs, the list, the
    // context's patient.
    void ShowStep();
    // The list's current row becomes the screen's patient.
    void ShowPatient();
    void EdtChEnter();
    // 刷新(&R): the pages, or the whole screen from the list or bed field.
    void Refresh();

    WardPatientChooser *Patients() const { return m_patients; }
    double StayId() const { return m_stay; }

protected:
    // `patientStates`: the condition on the stay's state b.BRZT00 that
    // admits a patient to the list.
    TPendingItemsScreen(const QString &caption, const QString &action, const QString &patientStates,
                        QWidget *parent);

    // The tool bar ("ToolBar1") on top of `root`; the screen adds its own
    // commands before and after the page commands.
    QToolBar *newToolBar(QVBoxLayout *root);
    // 刷新(&R) to 帮助(&H).
    void addPageButtons(QToolBar *bar);
    // The header, the patients' list (under what `aboveList` puts in the
    // list's column, made first so that the tab order follows the screen
    // from the top), the pages, and every shared command wired. `daysTitle`
    // names the column of the days in hospital.
    void addPatientsAndPages(QVBoxLayout *root, bool withDischargeDate, const QString &daysTitle,
                             const std::function<void(QWidget *, QVBoxLayout *)> &aboveList = {});
    // Connects `b` to run `run` once the guard allows the screen's command.
    void guarded(QToolButton *b, std::function<void()> run);

    // The show step's cut-offs, from today.
    virtual void ShowCutoffs(const QDate &today) = 0;
    // The chosen patient before his header is read.
    virtual void PatientChosen() {}

    // The run: the screen's checks and question (`ready`, false stops it),
    // the bring-up-to-date steps, then the screen's registration (true when
    // it registered and showed the ward again). Unless the registration
    // showed the ward, the pages are shown as they now are, whichever way
    // the run ends.
    void RunUpToDate(const std::function<bool()> &ready, const std::function<QString()> &medTechQuestion,
                     const std::function<bool()> &registration);

    bool eventFilter(QObject *watched, QEvent *event) override;

    const QString m_caption;
    const QString m_action;
    WardPatientChooser *m_patients = nullptr;
    double m_stay = 0;
    CutoffDays m_days;

private:
    const QString m_patientStates;
};

} // namespace ward
