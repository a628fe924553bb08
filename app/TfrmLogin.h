#pragma once
#include <QDialog>
#include <QStringList>
#include <QVariantMap>

#include <exception>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace ward {

// The login dialog. When it is shown it connects to the database (the
// connection sequence of the data module), checks the client's version,
// chooses typed or IC-card login, and then lets a staff member log in with
// a badge number, a password and a department. It is left by a successful
// login (LoginSucceeded) or by the program ending.
class TfrmLogin : public QDialog {
    Q_OBJECT
public:
    explicit TfrmLogin(QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Image1 = nullptr;
    QLineEdit *edtUser = nullptr;
    QLineEdit *edtPasswd = nullptr;
    QComboBox *cmbDept = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnExit = nullptr;
    QTimer *TimerCheckIC = nullptr;

    // A failure of the show handler that belongs to the start-up guard
    // (such as reading V$INSTANCE): rethrown by the start-up after the dialog.
    void rethrowStartupFailure() const;
    // The dialog ended the program (exit, three failed attempts, version).
    bool programEnded() const { return m_ending && !m_loggedIn; }

    // The department numbers parallel to the entries of cmbDept.
    const QStringList &departmentNumbers() const { return m_deptNumbers; }
    int attempts() const { return m_attempts; }

public slots:
    void btnOKClick();
    void btnExitClick();
    // The card poll: reads a card while the user field is empty.
    virtual void TimerCheckICTimer();
    // Leaving the user field: the departments the badge may log into.
    virtual void edtUserExit();

    // Esc and the window's close: asks before the program ends.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // The show handler, run once when the dialog is first shown.
    virtual void FormShow();

    // Steps of the show handler after the connection.
    void StartCardPoll();             // the card poll timer, the attempt counter, the department list
    void RegisterSessionConnection(); // the session register
    void SyncLocalClock();            // the clock check against the server
    void ReadDbInstance();            // V$INSTANCE: DbInstanceName, DbHostName
    bool CheckVersion();              // the client's version against XT_YYXT00; false: the program ends
    void ApplyCardReaderSettings();   // ICK/COM, ICKJ, BRKL into the reader settings
    void ChooseLoginMode();           // typed or IC-card login

    void ReadCardForLogin();
    bool IsDeptValid() const;
    bool UserHasSystemRight(const QString &badge);
    void SetSessionValues(const QVariantMap &employee);

    // Ends the dialog; the program then ends (LoginSucceeded stays false).
    void endProgram();

    // Steps in which the switch-user dialog differs from the login.
    // The hospital values: read at the login, kept by a switch of user.
    virtual void ReadHospitalValues();
    // After the password was accepted, before the machine right.
    virtual void BeforeMachineRights() {}
    // After the login log was written, before the dialog closes.
    virtual void AfterLoginLog() {}
    // The department preselected in a new list (empty: the first).
    virtual QString PreferredDepartment() const { return QString(); }

    // XT_YYXT00 of this system: the version text, the version serial and the
    // department kinds (m_deptKinds).
    void ReadSystemRow(QString *version, qint64 *serial);
    // DLFS00 of this system: "1" for the IC-card login.
    QString ReadSystemLoginMode();
    void buildDepartmentList(const QString &badge);
    // Closes the dialog with `result`; while the dialog is still being shown
    // the close waits for the event loop.
    void finish(int result);

    bool m_inShow = false;
    bool m_ending = false;
    bool m_loggedIn = false;
    int m_attempts = 0;
    QStringList m_deptNumbers;
    QString m_deptKinds;      // BMXZ00 of the system: one character per department kind
    QString m_deptListBadge;  // the badge the department list was built for (null: none)

private:
    void runOK();

    bool m_showHandlerRan = false;
    std::exception_ptr m_startupFailure;
    bool m_cardPasswordEmpty = false;
};

} // namespace ward
