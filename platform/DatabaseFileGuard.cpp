#include "platform/DatabaseFileGuard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QStringList>

#include <sys/stat.h>

namespace platform {

namespace {

QMutex guardedFilesLock;

// Absolute path -> how many open connections name it.
QHash<QString, int> &guardedFiles()
{
    static QHash<QString, int> files;
    return files;
}

// stat() follows links: a symbolic link answers for its target, a hard link
// is the same inode.
bool sameFile(const struct stat &a, const QString &path)
{
    struct stat b;
    return ::stat(QFile::encodeName(path).constData(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

void GuardDatabaseFile(const QString &file)
{
    if (file.isEmpty())
        return;
    QMutexLocker lock(&guardedFilesLock);
    ++guardedFiles()[QFileInfo(file).absoluteFilePath()];
}

void UnguardDatabaseFile(const QString &file)
{
    if (file.isEmpty())
        return;
    QMutexLocker lock(&guardedFilesLock);
    auto it = guardedFiles().find(QFileInfo(file).absoluteFilePath());
    if (it != guardedFiles().end() && --it.value() <= 0)
        guardedFiles().erase(it);
}

QString DatabaseFileRefusal(const QString &path)
{
    if (path.isEmpty())
        return QString();
    struct stat candidate;
    if (::stat(QFile::encodeName(path).constData(), &candidate) != 0)
        return QString();
    QStringList databases;
    {
        QMutexLocker lock(&guardedFilesLock);
        databases = guardedFiles().keys();
    }
    for (const QString &db : std::as_const(databases)) {
        // SQLite names the side files after the file a link points to.
        QStringList bases{db};
        const QString real = QFileInfo(db).canonicalFilePath();
        if (!real.isEmpty() && real != db)
            bases << real;
        for (const QString &base : std::as_const(bases)) {
            for (const char *suffix : {"", "-wal", "-shm", "-journal"}) {
                if (sameFile(candidate, base + QLatin1String(suffix)))
                    return QStringLiteral("“%1”是本系统正在使用的数据库文件，不能打开或写入，请另选文件！")
                        .arg(QDir::toNativeSeparators(path));
            }
        }
    }
    return QString();
}

} // namespace platform
