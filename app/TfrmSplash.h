#pragma once
#include <QWidget>

class QLabel;
class QTimer;

namespace ward {

// Label3's colour cycle of the splash and the wait window: each 500 ms tick
// colours the label by a counter (0 blue, 1 teal, 2 red) and moves the
// counter on, back to 0 after 2. Showing the window starts it at 0; hiding
// the window stops it.
class ColourCycle : public QObject {
    Q_OBJECT
public:
    // `window` shows the label; the cycle belongs to it and follows its
    // showing and hiding.
    ColourCycle(QLabel *label, QWidget *window);
    QTimer *timer() const { return m_timer; }
    int counter() const { return m_counter; }
    void restart();
    void stop();
    static QColor colourFor(int counter);

public slots:
    void tick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showColour(int counter);

    QLabel *m_label;
    QTimer *m_timer;
    int m_counter = 0;
};

// The start-up splash: shown while the program connects and logs in.
class TfrmSplash : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 452;
    static constexpr int kHeight = 301;

    explicit TfrmSplash(QWidget *parent = nullptr);

    QWidget *Panel1 = nullptr;
    QLabel *Image1 = nullptr;
    QLabel *Label1 = nullptr; // yellow title
    QLabel *Label2 = nullptr; // black title, the shadow of Label1
    QLabel *Label3 = nullptr; // status text
    ColourCycle *Timer1 = nullptr;
};

// The splash while it exists (start-up only).
inline TfrmSplash *SplashWindow = nullptr;

// A picture for the shell's small windows: a plain gradient.
QPixmap shellBackground(const QSize &size);

} // namespace ward
