#pragma once
#include <QWidget>

class QLabel;

namespace ward {

class ColourCycle;

// The wait window that screens show around a long blocking server call:
// create it into WaitWindow, show it, put the screen's own text into Label3,
// repaint, run the call, hide it (WaitWindowScope does all that, and keeps
// the hidden window for the next scope).
class TfrmWait : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 368;
    static constexpr int kHeight = 173;

    explicit TfrmWait(QWidget *parent = nullptr);

    // Sets Label3 and paints the window at once (the caller is about to block).
    void setText(const QString &text);

    QLabel *Image1 = nullptr;
    QLabel *Label3 = nullptr;
    ColourCycle *Timer1 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
};

// The shared wait window while a screen shows it, else null.
inline TfrmWait *WaitWindow = nullptr;

// Shows the shared wait window with `text` for the lifetime of the scope.
class WaitWindowScope {
public:
    explicit WaitWindowScope(const QString &text);
    ~WaitWindowScope();
    WaitWindowScope(const WaitWindowScope &) = delete;
    WaitWindowScope &operator=(const WaitWindowScope &) = delete;
    // A final text ("...完毕！") shown before the window goes.
    void setText(const QString &text);

private:
    TfrmWait *m_window;
};

// The text of the wait window while a save waits for another workstation.
QString LockWaitText();
// Makes every SQLite write that waits for another workstation's lock show
// the wait window with LockWaitText while it waits; the window goes when the
// wait ends (at once when it gives up, else as soon as the program is back
// in its message loop). The start-up installs it.
void InstallLockWaitWindow();
// The hook InstallLockWaitWindow gives the data layer.
void LockWaitWindowHook(bool waiting);

} // namespace ward
