#pragma once
#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <exception>
#include <functional>

namespace ward {

class TfrmMain;

// ---- Program-wide date, time and money text formats -------------------
// Every conversion of a date or time to or from text in the program uses
// these: a date is "yyyy.MM.dd" (2021.06.05), a time "HH:mm:ss", a date
// with a time the two joined by a blank.
inline const QString kDateFormat = QStringLiteral("yyyy.MM.dd");
inline const QString kTimeFormat = QStringLiteral("HH:mm:ss");
inline const QString kDateTimeFormat = QStringLiteral("yyyy.MM.dd HH:mm:ss");
// Decimals of money texts; SetDateFormats sets 2.
inline int CurrencyDecimals = 2;

QString formatDate(const QDate &date);
QString formatTime(const QTime &time);
QString formatDateTime(const QDateTime &dateTime);
// "2021.06.05" (also "2021.6.5"); an invalid date for anything else.
QDate parseDate(const QString &text);
// "2021.06.05 08:30:15" (seconds may be left out); a date alone is midnight.
QDateTime parseDateTime(const QString &text);

// The conversion settings of the start-up (date formats).
void ApplyStartupFormats();
// The conversion settings of the ward routines (date formats, two money decimals).
void SetDateFormats();

// ---- Start-up ----------------------------------------------------------
// Loads Qt's own Chinese texts (standard buttons, the print, file and preview
// dialogs) once for the program. False when the translation files of the Qt
// installation are missing; the program then runs with Qt's English texts.
bool LoadQtTranslations();

// SystemCode and DefaultPatientKind. Leftover local temporary tables are not
// deleted: the embedded database is itself a ".db" file in the workstation
// folder, and no part of this program creates local temporary tables.
void InitSystem();

// Makes the demo hospital in the SQLite file `file`, which must not exist.
// It is built in a file of its own beside it ("<file>.building", made anew
// by every attempt) and moved into place only when complete, so that a
// start killed half-way leaves nothing at `file` and the next demo start
// builds it again. A file another start put into place meanwhile is kept.
void CreateDemoDatabase(const QString &file);

struct RunOptions {
    // Folder of the single-instance lock; empty: the temporary folder.
    QString lockFolder;
    // The message loop; empty: QApplication::exec(). Tests put their own
    // check here and return an exit code.
    std::function<int()> messageLoop;
};

// The start-up sequence: formats, splash, Login.INI of the workstation
// folder, data module, single instance, login, main window, message loop.
// Returns the exit code of the program. Any failure before the message loop
// shows "初始化失败！" with its message and ends the program.
int RunApplication(const RunOptions &options = RunOptions());

// The text of an exception for the user.
QString exceptionMessage(std::exception_ptr error);
// The message loop's handler: shows what a command raised; the silent abort
// of a question's Cancel passes without a message.
void HandleLoopException(std::exception_ptr error);
// Runs a command's handler as the message loop would: whatever it raises is
// shown (HandleLoopException), a question's Cancel ends it silently. For
// handlers connected to signals, which Qt would not let an exception leave.
void RunGuarded(const std::function<void()> &handler);

// The application object of the program: exceptions raised by a command
// reach HandleLoopException and the loop goes on.
class WardApplication : public QApplication {
    Q_OBJECT
public:
    WardApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

// ---- Steps of the start-up that later pieces of the shell fill in ----
// The update check; true when the updater was started and the program ends.
bool CheckForUpdate(const QString &systemCode, int mode);
// The system notices after the login (may show the notice window).
void CheckSystemNotices(const QString &systemCode);
// The record of login values handed to the public-module library.
void FillSessionRecord();
// The bottom tab bar of the open windows.
void CreateWindowTabBar();

} // namespace ward
