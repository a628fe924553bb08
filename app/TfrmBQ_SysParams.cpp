/*
 * Edits the user's input settings: the Chinese input method, chosen from those installed, the
 * auxiliary query mode, the match direction and the number of records returned. showEvent loads
 * them from the UserParam globals each time the dialog is shown. Confirm checks the input, writes
 * the globals and stores them through SP_BQ_YHCS00. If the store fails it puts the old values
 * back, shows the error and leaves the dialog open. The spin box and the count edit mirror each
 * other.
 */
#include "app/TfrmBQ_SysParams.h"
#include "app/DialogHook.h"
#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/LoginValues.h"
#include "app/TfrmDB.h"
#include "app/WardParameters.h"
#include "database/DbError.h"
#include "database/StoredProc.h"
#include "platform/InputMethods.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>

namespace ward {

namespace {
// Match direction texts; the forward one is stored as "Y" and the other as "N".
const QString kForward = QStringLiteral("向后模糊匹配");
const QString kAnywhere = QStringLiteral("前后模糊匹配");
} // namespace

TfrmBQ_SysParams::TfrmBQ_SysParams(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmBQ_SysParams"));
    setWindowTitle(QStringLiteral("系统参数设置"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    auto *group1 = new QGroupBox(QStringLiteral("汉字输入法设置"), this);
    group1->setObjectName(QStringLiteral("GroupBox1"));
    edInputMethod = new QComboBox(group1);
    edInputMethod->setObjectName(QStringLiteral("edInputMethod"));
    // Editable with NoInsert: typed text is never added to the list, and checkInput refuses a text
    // that is not in it.
    edInputMethod->setEditable(true);
    edInputMethod->setInsertPolicy(QComboBox::NoInsert);
    auto *g1 = new QHBoxLayout(group1);
    g1->addWidget(new QLabel(QStringLiteral("汉字输入法"), group1));
    g1->addWidget(edInputMethod, 1);

    auto *group6 = new QGroupBox(QStringLiteral("辅助输入法设置"), this);
    group6->setObjectName(QStringLiteral("GroupBox6"));
    edInputMethodType = new QComboBox(group6);
    edInputMethodType->setObjectName(QStringLiteral("edInputMethodType"));
    edInputMethodType->setEditable(true);
    edInputMethodType->setInsertPolicy(QComboBox::NoInsert);
    edInputMethodType->addItems({QStringLiteral("编码"), QStringLiteral("名称"), QStringLiteral("拼音码"),
                                 QStringLiteral("五笔码")});
    edPPFX00 = new QComboBox(group6);
    edPPFX00->setObjectName(QStringLiteral("edPPFX00"));
    edPPFX00->setEditable(true);
    edPPFX00->setInsertPolicy(QComboBox::NoInsert);
    edPPFX00->addItems({kForward, kAnywhere});
    edJLS000 = new QLineEdit(group6);
    edJLS000->setObjectName(QStringLiteral("edJLS000"));
    UpDown1 = new QSpinBox(group6);
    UpDown1->setObjectName(QStringLiteral("UpDown1"));
    // Counts outside 0..9999 can be typed in the edit but are not followed by the arrows (see
    // syncUpDown).
    UpDown1->setRange(0, 9999);
    UpDown1->setValue(10);
    // Makes the arrow box square.
    UpDown1->setFixedWidth(UpDown1->sizeHint().height());
    // Each step writes the number into the edit. The textChanged that follows reaches syncUpDown,
    // which returns because the value is already equal, so the two never loop.
    connect(UpDown1, &QSpinBox::valueChanged, this, [this](int v) { edJLS000->setText(QString::number(v)); });
    // The arrows step from the count the edit shows, typed or stored.
    connect(edJLS000, &QLineEdit::textChanged, this, [this](const QString &text) { syncUpDown(text); });
    auto *g6 = new QGridLayout(group6);
    g6->addWidget(new QLabel(QStringLiteral("查询方式"), group6), 0, 0);
    g6->addWidget(edInputMethodType, 0, 1, 1, 3);
    g6->addWidget(new QLabel(QStringLiteral("匹配方向"), group6), 1, 0);
    g6->addWidget(edPPFX00, 1, 1, 1, 3);
    g6->addWidget(new QLabel(QStringLiteral("返回记录"), group6), 2, 0);
    g6->addWidget(edJLS000, 2, 1);
    g6->addWidget(UpDown1, 2, 2);
    g6->addWidget(new QLabel(QStringLiteral("数"), group6), 2, 3);

    BtnConfirm = new QPushButton(QStringLiteral("确定(&Q)"), this);
    BtnConfirm->setObjectName(QStringLiteral("BtnConfirm"));
    BtnConfirm->setDefault(true);
    BtnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    BtnCancel->setAutoDefault(false);
    connect(BtnConfirm, &QPushButton::clicked, this, &TfrmBQ_SysParams::BtnConfirmClick);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnConfirm);
    buttons->addWidget(BtnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group1);
    layout->addWidget(group6);
    layout->addLayout(buttons);
}

void TfrmBQ_SysParams::syncUpDown(const QString &text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    // " 25 " moves the arrows to 25; "abc", "-1" and "12000" leave them as they are.
    if (!ok || v < UpDown1->minimum() || v > UpDown1->maximum() || v == UpDown1->value())
        return;
    // Blocked so that valueChanged does not write "25" back over the typed " 25 " while the user
    // is typing.
    const QSignalBlocker block(UpDown1);
    UpDown1->setValue(v);
}

void TfrmBQ_SysParams::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Cleared first so that repeated shows do not list each input method again.
    edInputMethod->clear();
    edInputMethod->addItems(platform::InstalledInputMethods());
    // On an editable box this sets the edit text even when the method is no longer installed;
    // checkInput then refuses it on Confirm.
    edInputMethod->setCurrentText(UserParamHZSRF0);
    edInputMethodType->setCurrentText(UserParamFZSRF0);
    // Any stored value other than "Y" shows the anywhere text.
    edPPFX00->setCurrentText(UserParamIPTDRT == QLatin1String("Y") ? kForward : kAnywhere);
    edJLS000->setText(UserParamRTNRUM);
}

bool TfrmBQ_SysParams::checkInput()
{
    // Shows the message, focuses the field at fault and returns false, so each check ends in a
    // single return.
    auto refuse = [](QWidget *focus, const QString &caption, const QString &text, DialogRequest::Kind kind) {
        messageBox(kind, caption, text, QMessageBox::Ok, QMessageBox::Ok);
        focus->setFocus();
        return false;
    };
    const QString tip = QStringLiteral("系统提示");
    if (edInputMethod->currentText().isEmpty())
        return refuse(edInputMethod, tip, QStringLiteral("请输入汉字输入法的内容!"), DialogRequest::Information);
    if (edInputMethodType->currentText().isEmpty())
        return refuse(edInputMethodType, tip, QStringLiteral("请输入辅助输入法的查询方式!"), DialogRequest::Information);
    // The input method is trimmed before the lookup; the query mode below must match an item
    // exactly, blanks included.
    if (edInputMethod->findText(edInputMethod->currentText().trimmed(), Qt::MatchExactly) < 0)
        return refuse(edInputMethod, QStringLiteral("提示"),
                      QStringLiteral("请所选择的汉字输入法不是有效的输入法,请重新输入!"), DialogRequest::Question);
    if (edInputMethodType->findText(edInputMethodType->currentText(), Qt::MatchExactly) < 0)
        return refuse(edInputMethodType, QStringLiteral("提示"),
                      QStringLiteral("请所选择的辅助输入法的查询方式不是有效的方式,请重新输入!"),
                      DialogRequest::Question);
    // Only blankness is checked; any other non-blank text is saved as "N" (see below).
    if (edPPFX00->currentText().trimmed().isEmpty())
        return refuse(edPPFX00, tip, QStringLiteral("请输入匹配方向!"), DialogRequest::Information);
    return true;
}

void TfrmBQ_SysParams::BtnConfirmClick()
{
    if (!checkInput())
        return;
    // Kept so that a failed store can restore the settings the screens use.
    const QString previous[4] = {UserParamHZSRF0, UserParamFZSRF0, UserParamIPTDRT, UserParamRTNRUM};
    // Trimmed and cut to 30 characters; the record count is cut to 30 but not trimmed.
    UserParamHZSRF0 = edInputMethod->currentText().trimmed().left(30);
    UserParamFZSRF0 = edInputMethodType->currentText();
    UserParamIPTDRT = edPPFX00->currentText() == kForward ? QStringLiteral("Y") : QStringLiteral("N");
    UserParamRTNRUM = edJLS000->text().left(30);
    try {
        db::StoredProc sp(frmDB()->DBHis(), QStringLiteral("SP_BQ_YHCS00"));
        sp.setParam(QStringLiteral("p_ygbh00"), loginNumber(CurrentUserId))
            .setParam(QStringLiteral("p_hzsrf0"), UserParamHZSRF0)
            .setParam(QStringLiteral("p_fzsrf0"), UserParamFZSRF0)
            .setParam(QStringLiteral("p_rtnrum"), UserParamRTNRUM)
            .setParam(QStringLiteral("p_iptdrt"), UserParamIPTDRT);
        sp.execProc();
    } catch (const db::DbError &e) {
        // Not saved: the screens go on with the settings that are stored.
        UserParamHZSRF0 = previous[0];
        UserParamFZSRF0 = previous[1];
        UserParamIPTDRT = previous[2];
        UserParamRTNRUM = previous[3];
        ShowErrorDetail(QStringLiteral("调用用户参数存储过程出错"), e.text());
        return;
    }
    // Closes only after the stored procedure succeeded.
    accept();
}

} // namespace ward
