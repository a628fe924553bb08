#pragma once
// "请输入同意病人出院的医生": asks for the doctor who approves a discharge, a
// cancelled admission or (with its caption changed) a leave. The caller
// (a screen keeps one for all its questions) may preset a default doctor,
// shows it modally and reads the picked row: empty means the user
// cancelled. 取消, Escape and the close box are all a cancel, so that
// closing the window never goes on with the preset doctor.
#include "app/BaseForms.h"

#include <QStringList>
#include <optional>

class QPushButton;

namespace ward {

class TInputEditBDE;

class TfrmBQ_Cyys : public TfrmRootModel {
    Q_OBJECT
public:
    explicit TfrmBQ_Cyys(QWidget *parent = nullptr);

    TInputEditBDE *InpEdtCyys = nullptr; // the doctor (VW_BQ_CFYS00)
    QPushButton *BtnOk = nullptr, *BtnCancel = nullptr;

    // A default doctor: his name in the field and the picked row (name,
    // three empty entries, employee number).
    void PresetDoctor(qint64 employeeId, const QString &name);
    // The picked row: name, badge number, pinyin, wubi, employee number;
    // empty after a cancel.
    const QStringList &Doctor() const;
    // The employee number of the picked row (its fifth entry), 0 without one.
    qint64 DoctorId() const;

    void BtnOkClick();

    // The whole use in one call: the approving doctor's employee number, or
    // nothing when the user cancelled. An empty caption keeps the dialog's.
    static std::optional<qint64> Ask(qint64 presetId, const QString &presetName, const QString &caption = QString(),
                                     QWidget *parent = nullptr);

public slots:
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace ward
