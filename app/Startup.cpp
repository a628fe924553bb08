#include "app/Startup.h"
#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/LoginIni.h"
#include "app/MessageBoxes.h"
#include "app/TfrmDB.h"
#include "app/TfrmLogin.h"
#include "app/TfrmMain.h"
#include "platform/PcscCardReader.h"
#include "app/TfrmSplash.h"
#include "app/TfrmWait.h"
#include "app/Workstation.h"
#include "app/DialogHook.h"
#include "database/Connection.h"
#include "database/DbError.h"
#include "database/SchemaInstaller.h"
#include "database/demo/DemoHospital.h"
#include "platform/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QTranslator>

#include <memory>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace ward {

// ---- Formats -------------------------------------------------------------

QString formatDate(const QDate &date) { return date.isValid() ? date.toString(kDateFormat) : QString(); }
QString formatTime(const QTime &time) { return time.isValid() ? time.toString(kTimeFormat) : QString(); }
QString formatDateTime(const QDateTime &dateTime)
{
    return dateTime.isValid() ? dateTime.toString(kDateTimeFormat) : QString();
}

QDate parseDate(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^(\\d{4})\\.(\\d{1,2})\\.(\\d{1,2})$"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch())
        return QDate();
    return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
}

QDateTime parseDateTime(const QString &text)
{
    static const QRegularExpression re(
        QStringLiteral("^(\\d{4}\\.\\d{1,2}\\.\\d{1,2})(?:\\s+(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?)?$"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch())
        return QDateTime();
    const QDate d = parseDate(m.captured(1));
    if (!d.isValid())
        return QDateTime();
    if (m.captured(2).isEmpty())
        return QDateTime(d, QTime(0, 0));
    const QTime t(m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).isEmpty() ? 0 : m.captured(4).toInt());
    if (!t.isValid())
        return QDateTime();
    return QDateTime(d, t);
}

// The date and time patterns are fixed program-wide (kDateFormat ...); the
// two routines remain as the points where the settings are taken, so that
// the money decimals follow the ward routines as before.
void ApplyStartupFormats() {}

void SetDateFormats()
{
    CurrencyDecimals = 2;
}

// ---- Start-up ------------------------------------------------------------

bool LoadQtTranslations()
{
    // The program speaks Chinese whatever the workstation's own locale is.
    static QTranslator *qt = nullptr;
    if (qt)
        return true;
    auto translator = std::make_unique<QTranslator>(QCoreApplication::instance());
    // "qt_zh_CN" gathers the catalogues of the Qt modules (qtbase among them).
    if (!translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qt"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    QCoreApplication::installTranslator(translator.get());
    qt = translator.release();
    return true;
}

void InitSystem()
{
    SystemCode = QStringLiteral("9");
    DefaultPatientKind = 1;
}

QString exceptionMessage(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const db::DbError &e) {
        return e.text();
    } catch (const SettingsError &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("未知错误");
    }
}

void HandleLoopException(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const SilentAbort &) {
        return;
    } catch (...) {
        ShowError(exceptionMessage(std::current_exception()));
    }
}

void RunGuarded(const std::function<void()> &handler)
{
    try {
        handler();
    } catch (...) {
        HandleLoopException(std::current_exception());
    }
}

WardApplication::WardApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool WardApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        HandleLoopException(std::current_exception());
        return false;
    }
}

namespace {

// The embedded database before the login. A missing file is made into the
// demo hospital only when this start asked for it (a half-made file is
// removed so that the next start tries again); otherwise the connection
// refuses it with its path. An existing file made by an earlier build gains
// what was added since; one made by a newer build is refused.
void prepareEmbeddedDatabase(const DbLocation &loc, const QString &baseDir)
{
    db::Backend backend = db::Backend::SQLite;
    db::Dialect::parseBackend(loc.driver, &backend);
    if (backend != db::Backend::SQLite)
        return;
    db::ConnectionSettings settings = TfrmDB::settingsFor(loc, loc.user, baseDir);
    if (QFileInfo::exists(settings.database) || !DemoRequested()) {
        db::Connection c(QStringLiteral("SchemaUpgrade"));
        c.open(settings);
        db::SchemaInstaller installer(c);
        installer.refuseNewerSchema();
        if (installer.installedVersion() > 0)
            installer.ensure();
        c.close();
        return;
    }
    QDir().mkpath(QFileInfo(settings.database).absolutePath());
    WaitWindowScope wait(QStringLiteral("正在创建演示数据库..."));
    CreateDemoDatabase(settings.database);
}

void removeSqliteFiles(const QString &file)
{
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")})
        QFile::remove(file + suffix);
}

} // namespace

void CreateDemoDatabase(const QString &file)
{
    const QString building = file + QStringLiteral(".building");
    removeSqliteFiles(building);
    try {
        db::ConnectionSettings settings;
        settings.database = building;
        settings.createIfMissing = true;
        db::Connection c(QStringLiteral("DemoSetup"));
        c.open(settings);
        db::SchemaInstaller(c).ensure();
        db::demo::DemoOptions options;
        db::demo::createDemoHospital(c, options);
        c.commit();
        // Everything into the file itself before it moves: the log stays
        // behind under the old name.
        c.execRaw(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        c.close();
    } catch (...) {
        removeSqliteFiles(building);
        throw;
    }
    QFile::remove(building + QStringLiteral("-wal"));
    QFile::remove(building + QStringLiteral("-shm"));
    // A hard link puts the file into place at once and never replaces one
    // that another start made meanwhile.
    const QByteArray from = QFile::encodeName(building), to = QFile::encodeName(file);
    if (::link(from.constData(), to.constData()) != 0 && !QFileInfo::exists(file)) {
        const int error = errno;
        removeSqliteFiles(building);
        throw db::DbError(QStringLiteral("无法创建演示数据库 %1：%2")
                              .arg(QDir::toNativeSeparators(file), QString::fromLocal8Bit(strerror(error))));
    }
    removeSqliteFiles(building);
}

namespace {
// Installs the PC/SC reader and takes it away again when the run ends.
struct CardReaderForRun {
    CardReaderForRun() { platform::installCardReader(std::make_unique<platform::PcscCardReader>()); }
    ~CardReaderForRun() { platform::installCardReader(nullptr); }
};
} // namespace

int RunApplication(const RunOptions &options)
{
    // 1. Update check: the updater has been started, the program ends.
    if (CheckForUpdate(SystemCode, 1))
        return 0;

    std::unique_ptr<platform::SingleInstance> instance;
    std::unique_ptr<TfrmSplash> splash;
    std::unique_ptr<TfrmDB> dataModule;
    std::unique_ptr<TfrmMain> mainWindow;
    std::unique_ptr<CardReaderForRun> pcscReader;
    int exitCode = 0;
    const auto freeSplash = [&splash] {
        if (splash) {
            splash->hide();
            SplashWindow = nullptr;
            splash.reset();
        }
    };

    try {
        // 3. Conversion settings, Qt's own texts in Chinese, and the wait
        // window of writes that wait for another workstation.
        ApplyStartupFormats();
        LoadQtTranslations();
        InstallLockWaitWindow();
        // 4. The splash, not yet shown.
        splash = std::make_unique<TfrmSplash>();
        SplashWindow = splash.get();
        // 5. Workstation settings.
        LoadLoginIni(workstationDir());
        // 6. The data module; its connections stay closed until the login.
        dataModule = std::make_unique<TfrmDB>();
        setFrmDB(dataModule.get());
        // 7. Show the splash.
        splash->show();
        splash->Label1->setText(QStringLiteral("病区护理系统"));
        splash->Label2->setText(QStringLiteral("病区护理系统"));
        splash->repaint();
        // 8. Single instance.
        instance = std::make_unique<platform::SingleInstance>(QStringLiteral("病区护理系统"), options.lockFolder);
        const bool alone = instance->tryAcquire();
        if (!alone && LoginIni.sfdxtyx != QLatin1String("Y")) {
            messageBox(DialogRequest::Information, QStringLiteral("注意"), QStringLiteral("应用程序正在运行!"),
                       QMessageBox::Ok, QMessageBox::Ok);
        } else {
            prepareEmbeddedDatabase(LoginIni.database, workstationDir());
            // The workstation's card readers, through the PC/SC service, for
            // this run (a reader installed before, such as a test's, is kept).
            if (!platform::cardReaderInstalled())
                pcscReader = std::make_unique<CardReaderForRun>();
            // 9. The login.
            LoginSucceeded = false;
            {
                TfrmLogin login;
                execDialog(login);
                login.rethrowStartupFailure();
            }
            // 10. After a successful login.
            if (LoginSucceeded) {
                CheckSystemNotices(SystemCode);
                FillSessionRecord();
                splash->hide();
                mainWindow = std::make_unique<TfrmMain>();
                CreateWindowTabBar();
            }
        }
        // 11. The splash goes on both paths.
        freeSplash();
        // 12. The message loop; without a main window it returns at once.
        if (mainWindow) {
            mainWindow->showMaximized();
            exitCode = options.messageLoop ? options.messageLoop() : QApplication::exec();
        }
    } catch (...) {
        const QString message = exceptionMessage(std::current_exception());
        freeSplash();
        ShowErrorDetail(QStringLiteral("错误"), QStringLiteral("初始化失败！") + message, QString());
        exitCode = 1;
    }
    // 13. Give the lock back.
    if (instance)
        instance->release();
    mainWindow.reset();
    dataModule.reset();
    return exitCode;
}

} // namespace ward
