/*
 * Builds the borderless splash window shown while the database login runs: a gradient picture, a
 * shadowed title and a status line whose colour cycles. ColourCycle is a child of the window it
 * watches. Its event filter restarts the 500 ms timer from the first colour on each Show and stops
 * it on Hide, so the cycle runs only while the window is visible.
 */
#include "app/TfrmSplash.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

namespace ward {

ColourCycle::ColourCycle(QLabel *label, QWidget *window)
    : QObject(window), m_label(label), m_timer(new QTimer(this))
{
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setInterval(500);
    QObject::connect(m_timer, &QTimer::timeout, this, &ColourCycle::tick);
    showColour(0);
    window->installEventFilter(this);
}

bool ColourCycle::eventFilter(QObject *watched, QEvent *event)
{
    // parent() is the window passed to the constructor, so only that window's Show and Hide drive
    // the timer; the event is always passed on and never consumed.
    if (watched == parent()) {
        if (event->type() == QEvent::Show)
            restart();
        else if (event->type() == QEvent::Hide)
            stop();
    }
    return QObject::eventFilter(watched, event);
}

QColor ColourCycle::colourFor(int counter)
{
    switch (counter) {
    case 0: return QColor(Qt::blue);
    case 1: return QColor(0, 128, 128); // teal
    // Any counter other than 0 or 1 gives red, so tick's range of 0 to 2 maps to blue, teal and
    // red.
    default: return QColor(Qt::red);
    }
}

void ColourCycle::restart()
{
    // A window shown again starts from the first colour, as a new one does.
    m_counter = 0;
    showColour(0);
    m_timer->start();
}

void ColourCycle::showColour(int counter)
{
    QPalette p = m_label->palette();
    p.setColor(QPalette::WindowText, colourFor(counter));
    m_label->setPalette(p);
}

void ColourCycle::stop()
{
    m_timer->stop();
}

void ColourCycle::tick()
{
    // The colour is shown before the counter advances. After restart, the first tick repaints
    // blue, so blue lasts about 1 s, then teal and red 500 ms each: counter 0 shows blue and
    // becomes 1, 1 shows teal, and 2 shows red and wraps to 0.
    showColour(m_counter);
    if (++m_counter > 2)
        m_counter = 0;
}

QPixmap shellBackground(const QSize &size)
{
    QPixmap pm(size);
    QPainter painter(&pm);
    QLinearGradient g(0, 0, size.width(), size.height());
    g.setColorAt(0.0, QColor(198, 226, 255));
    g.setColorAt(1.0, QColor(96, 150, 210));
    // The gradient runs diagonally from light blue at the top-left to a darker blue at the
    // bottom-right, and the fill covers the whole pixmap.
    painter.fillRect(QRect(QPoint(0, 0), size), g);
    return pm;
}

namespace {

QLabel *titleLabel(QWidget *parent, const char *name, const QColor &colour)
{
    auto *l = new QLabel(QStringLiteral("病区护理系统"), parent);
    l->setObjectName(QLatin1String(name));
    QFont f(QStringLiteral("LiSu"));
    // The families are tried in order, so a system without LiSu falls back to the listed CJK
    // fonts.
    f.setFamilies({QStringLiteral("LiSu"), QStringLiteral("隶书"), QStringLiteral("AR PL UKai CN"),
                   QStringLiteral("Noto Serif CJK SC")});
    f.setPixelSize(32);
    f.setBold(true);
    l->setFont(f);
    l->setAlignment(Qt::AlignCenter);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, colour);
    l->setPalette(p);
    // A translucent background lets the shadow label beneath show through around the glyphs.
    l->setAttribute(Qt::WA_TranslucentBackground);
    return l;
}

} // namespace

TfrmSplash::TfrmSplash(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    setWindowTitle(QStringLiteral("欢迎"));
    setFixedSize(kWidth, kHeight);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(0, 0, kWidth, kHeight);

    Image1 = new QLabel(Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, kWidth, kHeight);
    Image1->setScaledContents(true);
    Image1->setPixmap(shellBackground(QSize(kWidth, kHeight)));

    // The black title lies under the yellow one, a few pixels apart, as its shadow.
    Label2 = titleLabel(Panel1, "Label2", Qt::black);
    Label2->setGeometry(3, 93, kWidth, 60);
    // Label1 is created after Label2, so as the later sibling it is stacked on top.
    Label1 = titleLabel(Panel1, "Label1", Qt::yellow);
    Label1->setGeometry(0, 90, kWidth, 60);

    Label3 = new QLabel(QStringLiteral("正在登录数据库,请稍侯..."), Panel1);
    Label3->setObjectName(QStringLiteral("Label3"));
    QFont f3(QStringLiteral("SimSun"));
    f3.setFamilies({QStringLiteral("SimSun"), QStringLiteral("宋体"), QStringLiteral("Noto Sans CJK SC")});
    f3.setPixelSize(12);
    f3.setBold(true);
    Label3->setFont(f3);
    Label3->setGeometry(12, kHeight - 30, kWidth - 24, 20);
    Timer1 = new ColourCycle(Label3, this);

    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect r = screen->availableGeometry();
        // Centres the window on the available area of the primary screen; with no screen the
        // window keeps its default position.
        move(r.center() - QPoint(kWidth / 2, kHeight / 2));
    }
}

} // namespace ward
