#include "app/BaseForms.h"

#include "app/ChildWindows.h"
#include "app/DialogSizing.h"
#include "app/HelpViewer.h"
#include "app/Globals.h"
#include "app/MessageBoxes.h"
#include "app/Startup.h"
#include "app/WardParameters.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace ward {

namespace {

InputEditSettingsHook &settingsHook()
{
    static InputEditSettingsHook hook;
    return hook;
}

std::exception_ptr *g_showErrorSink = nullptr;

} // namespace

// ---- Input settings -------------------------------------------------------

InputEditSettings CurrentInputEditSettings()
{
    InputEditSettings s;
    const QString field = UserParamFZSRF0.trimmed();
    if (field == QStringLiteral("五笔码"))
        s.field = InputEditSettings::Field::Wubi;
    else if (field == QStringLiteral("编码"))
        s.field = InputEditSettings::Field::Code;
    else if (field == QStringLiteral("名称"))
        s.field = InputEditSettings::Field::Name;
    else if (field == QStringLiteral("拼音码"))
        s.field = InputEditSettings::Field::Pinyin;
    s.matchAnywhere = UserParamIPTDRT == QLatin1String("N");
    const QString rows = UserParamRTNRUM.trimmed();
    if (!rows.isEmpty()) {
        bool ok = false;
        const int n = rows.toInt(&ok);
        if (ok)
            s.recordNumber = n;
        else
            s.stopAfterDirection = true;
    }
    return s;
}

void setInputEditSettingsHook(InputEditSettingsHook hook) { settingsHook() = std::move(hook); }

// ---- TfrmRootModel --------------------------------------------------------

TfrmRootModel::TfrmRootModel(QWidget *parent) : QDialog(parent)
{
    if (qApp)
        setWindowIcon(QApplication::windowIcon());
}

void TfrmRootModel::ApplyInputSettings(QWidget *form)
{
    if (!form || !settingsHook())
        return;
    const InputEditSettings settings = CurrentInputEditSettings();
    const InputEditSettingsHook hook = settingsHook();
    const QList<QObject *> components = form->findChildren<QObject *>();
    for (auto it = components.crbegin(); it != components.crend(); ++it) {
        try {
            hook(*it, settings);
        } catch (...) {
            // One edit that cannot take the settings keeps its design.
        }
    }
}

void TfrmRootModel::FormShow() { ApplyInputSettings(this); }
void TfrmRootModel::FormActivate() {}
void TfrmRootModel::FormDeactivate() {}

void TfrmRootModel::setShowErrorSink(std::exception_ptr *sink) { g_showErrorSink = sink; }

void TfrmRootModel::showEvent(QShowEvent *event)
{
    // A window is sized to what it holds before the dialog places it.
    if (isWindow() && !event->spontaneous())
        FitDialogSize(this);
    QDialog::showEvent(event);
    // A child window is shown again whenever the frame rearranges it; its
    // show handler runs once. A dialog runs it every time it is shown.
    if (event->spontaneous() || m_formShown)
        return;
    m_formShown = true;
    try {
        FormShow();
    } catch (...) {
        if (g_showErrorSink && !*g_showErrorSink)
            *g_showErrorSink = std::current_exception();
        else
            HandleLoopException(std::current_exception());
    }
}

void TfrmRootModel::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    if (!event->spontaneous() && isWindow())
        m_formShown = false;
}

bool TfrmRootModel::event(QEvent *event)
{
    // Child windows are activated by the frame (TfrmMain follows its
    // sub-windows); dialogs and top-level windows by the window system.
    if (isWindow()) {
        // F1 in a dialog: its help topic (child windows get it from the frame's menu).
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F1
            && !HelpTopicOfScreen(this).isEmpty()) {
            ShowScreenHelp(this);
            return true;
        }
        try {
            if (event->type() == QEvent::WindowActivate)
                FormActivate();
            else if (event->type() == QEvent::WindowDeactivate)
                FormDeactivate();
        } catch (...) {
            HandleLoopException(std::current_exception());
        }
    }
    return QDialog::event(event);
}

// ---- Child windows ----------------------------------------------------------

void ClearStatusHint()
{
    if (TfrmMain *m = frmMain()) {
        if (QLabel *hint = m->SBarPanel(3))
            hint->clear();
    }
}

TfrmChildModel::TfrmChildModel(QWidget *parent) : TfrmRootModel(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
}

void TfrmChildModel::reject()
{
    close();
}

void TfrmChildModel::keyPressEvent(QKeyEvent *event)
{
    // A business screen is not a dialog: Escape does not close it.
    if (event->key() == Qt::Key_Escape && !isWindow()) {
        event->ignore();
        return;
    }
    TfrmRootModel::keyPressEvent(event);
}

void TfrmChildModel::closeEvent(QCloseEvent *event)
{
    bool mayClose = true;
    try {
        mayClose = FormCloseQuery();
    } catch (const SilentAbort &) {
        mayClose = false;
    }
    if (!mayClose) {
        event->ignore();
        return;
    }
    try {
        FormClose();
    } catch (...) {
        HandleLoopException(std::current_exception());
    }
    // Not QDialog's close (it would only hide the window): the window goes,
    // and with it the frame's sub-window that holds it. Closing the
    // sub-window from here returns at once when it is already closing.
    event->accept();
    if (auto *sw = qobject_cast<QMdiSubWindow *>(parentWidget())) {
        sw->setAttribute(Qt::WA_DeleteOnClose);
        // Gone for the frame from now on, though deleted only later: a
        // screen of the same name opened meanwhile is a new one.
        sw->setProperty(kClosingWindowProperty, true);
        sw->close();
        // Back to the window this one was opened from, once the frame has
        // let this one go and done its own choosing of the next window. The
        // opener is compared, never used, until it is found among the
        // frame's windows.
        QPointer<QMdiArea> area = sw->mdiArea();
        const QObject *opener = property(kOpenerProperty).value<QObject *>();
        if (area && opener)
            connect(sw, &QObject::destroyed, area.data(), [area, opener] {
                QMetaObject::invokeMethod(
                    area.data(),
                    [area, opener] {
                        if (!area)
                            return;
                        for (QMdiSubWindow *w : area->subWindowList())
                            if (w == opener && w->isVisible() && !w->property(kClosingWindowProperty).toBool())
                                area->setActiveSubWindow(w);
                    },
                    Qt::QueuedConnection);
            });
    }
}

TfrmOperateModel::TfrmOperateModel(QWidget *parent) : TfrmChildModel(parent)
{
    setWindowTitle(QStringLiteral("子窗体模板--业务类"));
}

void TfrmOperateModel::FormShow()
{
    TfrmChildModel::FormShow();
    ClearStatusHint();
}

void TfrmOperateModel::FormClose()
{
    TfrmChildModel::FormClose();
    ClearStatusHint();
}

TfrmQueryModel::TfrmQueryModel(QWidget *parent) : TfrmChildModel(parent)
{
    setWindowTitle(QStringLiteral("子窗体模板--查询统计类"));
}

void TfrmQueryModel::FormShow()
{
    TfrmChildModel::FormShow();
    ClearStatusHint();
}

void TfrmQueryModel::AclCloseExecute()
{
    close();
}

bool isChildWindowScreen(const QWidget *screen)
{
    if (!screen)
        return false;
    if (dynamic_cast<const TfrmChildModel *>(screen))
        return true;
    return !qobject_cast<const QDialog *>(screen);
}

// ---- TfrmBq_rq ------------------------------------------------------------

TfrmBq_rq::TfrmBq_rq(QWidget *parent) : TfrmRootModel(parent)
{
    setObjectName(QStringLiteral("frmBq_rq"));
    setWindowTitle(QStringLiteral("日期选择"));
    resize(318, 171);
    Label1 = new QLabel(QStringLiteral("请选择日期"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    DtpRq = new QDateEdit(this);
    DtpRq->setObjectName(QStringLiteral("DtpRq"));
    DtpRq->setCalendarPopup(true);
    DtpRq->setDisplayFormat(QStringLiteral("yyyy'年'M'月'd'日'"));
    DtpRq->setDate(serverNowFromOffset().date());
    BtnConfirm = new QPushButton(QStringLiteral("确定(&Q)"), this);
    BtnConfirm->setObjectName(QStringLiteral("BtnConfirm"));
    BtnConfirm->setDefault(true);
    connect(BtnConfirm, &QPushButton::clicked, this, &TfrmBq_rq::BtnConfirmClick);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(DtpRq);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnConfirm);
    layout->addLayout(buttons);
}

void TfrmBq_rq::BtnConfirmClick()
{
    accept();
}

} // namespace ward
