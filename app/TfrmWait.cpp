#include "app/TfrmWait.h"
#include "app/TfrmSplash.h"
#include "database/Connection.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QScreen>
#include <QTimer>

#include <memory>
#include <utility>

namespace ward {

TfrmWait::TfrmWait(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmWait"));
    setWindowTitle(QStringLiteral("欢迎"));
    setFixedSize(kWidth, kHeight);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, kWidth, kHeight);
    Image1->setScaledContents(true);
    Image1->setPixmap(shellBackground(QSize(kWidth, kHeight)));

    Label3 = new QLabel(QStringLiteral("病区内执行的医嘱处理完毕，"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    QFont f(QStringLiteral("SimSun"));
    f.setFamilies({QStringLiteral("SimSun"), QStringLiteral("宋体"), QStringLiteral("Noto Sans CJK SC")});
    f.setPixelSize(16);
    f.setBold(true);
    Label3->setFont(f);
    Label3->setAlignment(Qt::AlignCenter);
    Label3->setWordWrap(true);
    Label3->setGeometry(8, 0, kWidth - 16, kHeight);
    Timer1 = new ColourCycle(Label3, this);
}

void TfrmWait::setText(const QString &text)
{
    Label3->setText(text);
    repaint();
}

void TfrmWait::showEvent(QShowEvent *event)
{
    // Centred on the main window (the screen while there is none).
    QRect area;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMainWindow *>(w) && w->isVisible()) {
            area = w->frameGeometry();
            break;
        }
    }
    if (area.isNull()) {
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            area = screen->availableGeometry();
    }
    if (!area.isNull())
        move(area.center() - QPoint(kWidth / 2, kHeight / 2));
    QWidget::showEvent(event);
}

namespace {
// The window of the last scope, hidden, for the next: a run shows one
// around several of its calls, and each would otherwise build it anew.
TfrmWait *g_spareWait = nullptr;

TfrmWait *takeWaitWindow()
{
    TfrmWait *w = std::exchange(g_spareWait, nullptr);
    return w ? w : new TfrmWait;
}
} // namespace

WaitWindowScope::WaitWindowScope(const QString &text) : m_window(takeWaitWindow())
{
    WaitWindow = m_window;
    m_window->show();
    m_window->setText(text);
}

WaitWindowScope::~WaitWindowScope()
{
    m_window->hide();
    if (WaitWindow == m_window)
        WaitWindow = nullptr;
    if (!g_spareWait)
        g_spareWait = m_window;
    else
        delete m_window;
}

void WaitWindowScope::setText(const QString &text)
{
    m_window->setText(text);
}

QString LockWaitText() { return QStringLiteral("正在等待其他工作站完成保存…"); }

namespace {
std::unique_ptr<WaitWindowScope> g_lockWait;
}

void LockWaitWindowHook(bool waiting)
{
    if (!waiting) {
        g_lockWait.reset();
        return;
    }
    if (g_lockWait) {
        if (WaitWindow)
            WaitWindow->repaint(); // the write is blocking: paint now
        return;
    }
    g_lockWait = std::make_unique<WaitWindowScope>(LockWaitText());
    // A wait that ends with the lock gives no signal: the window goes when
    // the program is back in its message loop, after the write.
    QTimer::singleShot(0, [] { g_lockWait.reset(); });
}

void InstallLockWaitWindow() { db::setLockWaitHook(&LockWaitWindowHook); }

} // namespace ward
