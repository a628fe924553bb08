/*
 * Builds the single-date question dialog and runs it in one call. Ask takes the dialog the parent
 * keeps, resets its flag, texts and picker, shows it modally and returns the picked date only if
 * 确定 set m_confirmed. Only the two button handlers write the flag. Any other way of closing leaves
 * the false that Ask set before showing, so the caller sees a cancel.
 */
#include "patients/UnitBQ_Jzrq.h"

#include "app/DialogHook.h"
#include "app/Globals.h"
#include "app/KeptDialog.h"
#include "components/DateEdits.h"
#include "components/WidgetHelpers.h"

#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace ward {

TfrmBQ_Jzrq::TfrmBQ_Jzrq(QWidget *parent) : TfrmRootModel(parent)
{
    setObjectName(QStringLiteral("frmBQ_Jzrq"));
    setWindowTitle(QStringLiteral("日期对话框"));
    auto *root = new QVBoxLayout(this);
    LblInfoTip = new QLabel(this);
    LblInfoTip->setObjectName(QStringLiteral("LblInfoTip"));
    LblInfoTip->setWordWrap(true);
    LblInfoTip->setStyleSheet(QStringLiteral("color: blue;"));
    root->addWidget(LblInfoTip);
    auto *row = new QHBoxLayout();
    LblRqTip = new QLabel(QStringLiteral("请输入日期："), this);
    LblRqTip->setObjectName(QStringLiteral("LblRqTip"));
    // The picker starts at the server's current time rather than the workstation clock.
    DtPckDate = new QDateTimeEdit(serverNowFromOffset(), this);
    DtPckDate->setObjectName(QStringLiteral("DtPckDate"));
    DtPckDate->setCalendarPopup(true);
    DtPckDate->setDisplayFormat(kShownDateFormat);
    row->addWidget(LblRqTip);
    row->addWidget(DtPckDate, 1);
    root->addLayout(row);
    addDialogButtons(this, root, &BtnOk, QStringLiteral("确定(&Q)"), &BtnCancel, QStringLiteral("取消(&C)"));
    BtnOk->setDefault(true);
    connect(BtnOk, &QPushButton::clicked, this, [this] {
        // Set before accept, so Confirmed() is already true when the modal run returns.
        m_confirmed = true;
        accept();
    });
    connect(BtnCancel, &QPushButton::clicked, this, [this] {
        m_confirmed = false;
        reject();
    });
}

std::optional<QDate> TfrmBQ_Jzrq::Ask(const QString &info, const QDate &preset, const QString &prompt, QWidget *parent)
{
    // A run asks a date for each step: its screen keeps one dialog for all.
    std::unique_ptr<QDialog> once;
    auto *dialog = KeptDialogOf<TfrmBQ_Jzrq>(parent, QStringLiteral("frmBQ_Jzrq"),
                                             [parent] { return new TfrmBQ_Jzrq(parent); }, once);
    // The dialog can be reused, so a 确定 from an earlier question must not carry over.
    dialog->m_confirmed = false;
    dialog->LblInfoTip->setText(info);
    dialog->LblRqTip->setText(prompt);
    dialog->LblRqTip->setVisible(!prompt.isEmpty());
    // Reset to now first, so an invalid preset cannot leave the previous question's answer in the
    // picker.
    dialog->DtPckDate->setDateTime(serverNowFromOffset());
    if (preset.isValid())
        dialog->DtPckDate->setDate(preset);
    // The first section is selected, so typing starts at the leading field of the display format.
    dialog->DtPckDate->setCurrentSectionIndex(0);
    execDialog(*dialog);
    if (!dialog->Confirmed())
        return std::nullopt;
    return dialog->DtPckDate->date();
}

} // namespace ward
