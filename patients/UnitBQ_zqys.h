#pragma once
// "填写转科信息": the target of a transfer to another ward - the ward, one of
// its clinical departments and the doctor who takes the patient over.
// Created for one use by the transfer screen, preset with the patient's
// attending doctor. 取消, Escape and the close box all cancel, so that
// closing the window never transfers with the preset doctor.
#include "app/BaseForms.h"

#include <QStringList>
#include <optional>

class QPushButton;

namespace ward {

class TExpandComboBox;
class TInputEditBDE;

class TfrmBQ_zqys : public TfrmRootModel {
    Q_OBJECT
public:
    explicit TfrmBQ_zqys(QWidget *parent = nullptr);

    TExpandComboBox *ECmbBq = nullptr; // 病  区
    TExpandComboBox *ECmbKs = nullptr; // 科  室
    TInputEditBDE *InpEdtZkys = nullptr; // 医  生 (VW_BQ_CFYS00)
    QPushButton *BtnOk = nullptr, *BtnCancel = nullptr;

    // The doctor's name in the field and his picked row (name, three empty
    // entries, employee number).
    void PresetDoctor(qint64 employeeId, const QString &name);
    void FormShow() override;
    // The departments of the chosen ward, the first selected.
    void WardChanged();
    void BtnOkClick();

    struct Target {
        qint64 ward = 0, department = 0, doctor = 0;
    };
    // The whole use: the chosen target, or nothing when the nurse cancelled
    // or left the ward or department empty.
    static std::optional<Target> Ask(qint64 presetId, const QString &presetName, QWidget *parent = nullptr);

public slots:
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace ward
