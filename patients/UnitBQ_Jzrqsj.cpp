/*
 * Builds the date-and-time question dialog, a stack object made fresh for each Ask. It is preset
 * from the server's hour. Value joins the two pickers, and Ask returns that value only when 确定 set
 * m_confirmed.
 */
#include "patients/UnitBQ_Jzrqsj.h"

#include "app/DialogHook.h"
#include "app/ServerTime.h"
#include "components/DateEdits.h"
#include "components/WidgetHelpers.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace ward {

TfrmBQ_Jzrqsj::TfrmBQ_Jzrqsj(QWidget *parent) : TfrmRootModel(parent)
{
    setObjectName(QStringLiteral("frmBQ_Jzrqsj"));
    setWindowTitle(QStringLiteral("日期对话框"));
    // The maximize box is removed. The dialog is one row of pickers above its buttons.
    setWindowFlags(windowFlags() & ~Qt::WindowMaximizeButtonHint);
    auto *root = new QVBoxLayout(this);
    auto *row = new QHBoxLayout();
    LblRqTip = new QLabel(QStringLiteral("请输入日期："), this);
    LblRqTip->setObjectName(QStringLiteral("LblRqTip"));
    DtPckDate = namedDateEdit(this, "DtPckDate");
    DtPckTime = new QTimeEdit(this);
    DtPckTime->setObjectName(QStringLiteral("DtPckTime"));
    DtPckTime->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    row->addWidget(LblRqTip);
    row->addWidget(DtPckDate, 1);
    row->addWidget(DtPckTime);
    root->addLayout(row);
    addDialogButtons(this, root, &BtnOk, QStringLiteral("确定(&Q)"), &BtnCancel, QStringLiteral("取消(&C)"));
    BtnOk->setDefault(true);
    // The beginning of the current hour has nearly always passed: the
    // preset is the next whole hour, which the registration accepts.
    const QDateTime preset = GetServerHourStart().addSecs(3600);
    // Date and time both come from the preset. Example: a server hour start of 23:00 plus 3600
    // seconds is 00:00 on the next day, so the date picker moves on a day too.
    DtPckDate->setDate(preset.date());
    DtPckTime->setTime(preset.time());
    connect(BtnOk, &QPushButton::clicked, this, [this] {
        m_confirmed = true;
        accept();
    });
    connect(BtnCancel, &QPushButton::clicked, this, [this] {
        m_confirmed = false;
        reject();
    });
}

// The two pickers are separate widgets, and only this join yields the moment the caller stores.
QDateTime TfrmBQ_Jzrqsj::Value() const { return QDateTime(DtPckDate->date(), DtPckTime->time()); }

std::optional<QDateTime> TfrmBQ_Jzrqsj::Ask(QWidget *parent)
{
    // Lives on the stack, so every Ask starts from a new preset and an unconfirmed flag.
    TfrmBQ_Jzrqsj dialog(parent);
    execDialog(dialog);
    if (!dialog.Confirmed())
        return std::nullopt;
    return dialog.Value();
}

} // namespace ward
