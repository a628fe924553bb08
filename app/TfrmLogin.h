#pragma once
#include <QDialog>

#include <exception>

class QPushButton;

namespace ward {

// The login dialog. When it is shown it connects to the database (the
// connection sequence of the data module), then goes on with the steps of
// the login; it is left by a successful login (LoginSucceeded) or by the
// program ending.
class TfrmLogin : public QDialog {
    Q_OBJECT
public:
    explicit TfrmLogin(QWidget *parent = nullptr);

    QPushButton *btnExit = nullptr;

    // The show handler ran into a connection failure: its message has been
    // shown and the program ends without a further message.
    bool connectionFailed() const { return m_connectionFailed; }
    // A failure of the show handler that belongs to the start-up guard
    // (such as reading V$INSTANCE): rethrown by the start-up after the dialog.
    void rethrowStartupFailure() const;
    bool showHandlerRan() const { return m_showHandlerRan; }

public slots:
    void btnExitClick();

protected:
    void showEvent(QShowEvent *event) override;

    // The show handler, run once when the dialog is first shown.
    virtual void FormShow();

    // Steps of the show handler after the connection. Each is its own
    // routine so that the login's later pieces fill them in.
    void StartCardPoll();             // the card poll timer and the department list
    void RegisterSessionConnection(); // the session register
    void SyncLocalClock();            // the clock check against the server
    void ReadDbInstance();            // V$INSTANCE: DbInstanceName, DbHostName
    void CheckVersion();              // the client's version against XT_YYXT00
    void ApplyCardReaderSettings();   // ICK/COM, ICKJ, BRKL into the reader settings
    void ChooseLoginMode();           // typed or IC-card login

    // Ends the dialog; the program then ends (LoginSucceeded stays false).
    void endProgram();

private:
    bool m_showHandlerRan = false;
    bool m_connectionFailed = false;
    std::exception_ptr m_startupFailure;
};

} // namespace ward
