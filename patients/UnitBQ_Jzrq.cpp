#include "patients/UnitBQ_Jzrq.h"

#include "app/DialogHook.h"
#include "app/Globals.h"
#include "components/DateEdits.h"
#include "components/WidgetHelpers.h"

#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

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
    TfrmBQ_Jzrq dialog(parent);
    dialog.LblInfoTip->setText(info);
    dialog.LblRqTip->setText(prompt);
    dialog.LblRqTip->setVisible(!prompt.isEmpty());
    if (preset.isValid())
        dialog.DtPckDate->setDate(preset);
    execDialog(dialog);
    if (!dialog.Confirmed())
        return std::nullopt;
    return dialog.DtPckDate->date();
}

} // namespace ward
