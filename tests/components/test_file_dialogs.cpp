// The program's file dialogs never open the files they list: the database
// of a workstation keeps its SQLite locks while a dialog shows its folder.
#include "ComponentTestSupport.h"

#include "components/FileDialogs.h"
#include "components/SheetDocument.h"
#include "components/SheetWindow.h"
#include "database/Connection.h"
#include "database/Query.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Another process reads the database and closes it, as a second
// workstation on the same machine would. SQLite removes the write-ahead
// log when it believes it was the last connection.
void readFromAnotherProcess(const QString &file)
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        sqlite3 *db = nullptr;
        int rc = sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_exec(db, "SELECT COUNT(*) FROM T", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        _exit(rc == SQLITE_OK ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(FileDialogs, ShowingTheDatabaseFolderKeepsTheWorkstationsLocks)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("demo.db"));
    db::Connection c(QStringLiteral("workstation"));
    db::ConnectionSettings s;
    s.database = file;
    s.createIfMissing = true;
    c.open(s);
    c.execRaw(QStringLiteral("PRAGMA wal_autocheckpoint=0"));
    c.execRaw(QStringLiteral("CREATE TABLE T (A INTEGER)"));
    db::execSql(c, QStringLiteral("INSERT INTO T VALUES (1)"));
    c.commit();
    ASSERT_TRUE(QFileInfo::exists(file + QStringLiteral("-wal")));

    int listed = 0;
    QStringList dialogs;
    componenttest::HookGuard hook([&](QDialog &d) {
        dialogs << d.objectName();
        auto *fd = qobject_cast<QFileDialog *>(&d);
        if (!fd)
            return int(QDialog::Rejected);
        // The folder listed as the dialog lists it: its model with the
        // dialog's icon provider, every icon and type asked for.
        QFileSystemModel model;
        model.setIconProvider(fd->iconProvider());
        model.setFilter(fd->filter());
        const QModelIndex root = model.setRootPath(dir.path());
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 5000 && model.rowCount(root) < 3) {
            if (model.canFetchMore(root))
                model.fetchMore(root);
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        listed = model.rowCount(root);
        for (int i = 0; i < listed; ++i) {
            model.data(model.index(i, 0, root), Qt::DecorationRole);
            model.data(model.index(i, 2, root), Qt::DisplayRole);
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 300);
        d.reject();
        return int(QDialog::Rejected);
    });
    // The export's save dialog (the sheet window's open dialog is made
    // the same way).
    ward::SaveSheetAs(ward::SheetDocument(), nullptr);
    EXPECT_EQ(dialogs, QStringList{QStringLiteral("SaveFileDialog")});
    EXPECT_GE(listed, 3) << "the dialog never listed the folder";

    readFromAnotherProcess(file);
    EXPECT_TRUE(QFileInfo::exists(file + QStringLiteral("-wal"))) << "another connection removed the log in use";
    db::execSql(c, QStringLiteral("INSERT INTO T VALUES (2)"));
    c.commit();
    readFromAnotherProcess(file);
    EXPECT_EQ(db::selectValue(c, QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 2);
    c.close();
}

// The dialogs start outside the workstation folder and remember nothing.
TEST(FileDialogs, StartAwayFromTheWorkstationFolder)
{
    QTemporaryDir workstation;
    const QString old = QDir::currentPath();
    QDir::setCurrent(workstation.path());
    QFileDialog dialog;
    ward::MakeQuietFileDialog(dialog);
    EXPECT_NE(QDir(dialog.directory()).canonicalPath(), QDir(workstation.path()).canonicalPath());
    EXPECT_NE(dynamic_cast<const ward::NameOnlyIconProvider *>(dialog.iconProvider()), nullptr);
    EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
    QDir::setCurrent(old);
}

} // namespace
