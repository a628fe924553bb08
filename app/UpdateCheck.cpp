/*
 * Checks a shared folder for newer program files and installs them in the workstation folder.
 * CheckForUpdate reads AutoUpdate.ini to find the share, takes the file names for the system
 * code's section of UpdateFileList.ini plus its PublicFile section, and keeps those whose local
 * SHA-256 differs from the sum in UpdateFileList.sha256. Before anything is copied it verifies the
 * manifest's libsodium detached signature against the configured public key and re-hashes every
 * share copy. installFiles then stages, swaps and on failure rolls back the files. A restart
 * follows, through the callback stored by setUpdateRestart when one is set, or otherwise by
 * starting a new detached process.
 */
#include "app/UpdateCheck.h"
#include "app/DialogHook.h"
#include "app/LoginIni.h"
#include "app/Startup.h"
#include "app/Workstation.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>

#include <sodium.h>

namespace ward {

namespace {

std::function<bool()> &restartHook()
{
    // A function-local static, so it exists on first use; while empty, CheckForUpdate falls back
    // to starting a detached process.
    static std::function<bool()> hook;
    return hook;
}

void errorBox(const QString &caption, const QString &text)
{
    messageBox(DialogRequest::Error, caption, text, QMessageBox::Ok, QMessageBox::Ok);
}

bool isTrue(const QString &value)
{
    // After trimming and lowering, only "1", "true" and "-1" count as true.
    const QString v = value.trimmed().toLower();
    return v == QLatin1String("1") || v == QLatin1String("true") || v == QLatin1String("-1");
}

// The values of a section of the file list, in file order.
QStringList sectionValues(const QString &text, const QString &section)
{
    // Keys are ignored, and only non-empty values after '=' are kept. Lines starting with ';' or
    // '#' are skipped, and a section that appears again later adds more values.
    QStringList values;
    bool inSection = false;
    for (QString line : text.split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            inSection = line.mid(1, line.size() - 2).trimmed().compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        if (inSection && eq > 0) {
            const QString value = line.mid(eq + 1).trimmed();
            if (!value.isEmpty())
                values << value;
        }
    }
    return values;
}

// A file name of the list as a relative path inside its folder; empty when
// it would leave the folder.
QString safeRelative(QString name)
{
    // Backslashes count as separators. cleanPath folds "bin/../x.dll" to "x.dll", while
    // "../x.dll", "/x" and anything with a drive colon give an empty result.
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString clean = QDir::cleanPath(name);
    if (clean.isEmpty() || clean.startsWith(QLatin1Char('/')) || clean == QLatin1String("..")
        || clean.startsWith(QLatin1String("../")) || clean.contains(QLatin1Char(':')))
        return QString();
    return clean;
}

// "<sum>  <file>" lines; the file names as relative paths, compared without
// regard to letter case.
QHash<QString, QString> readManifest(const QByteArray &bytes)
{
    QHash<QString, QString> sums;
    for (const QByteArray &raw : bytes.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        const int blank = line.indexOf(QLatin1Char(' '));
        // Only lines whose first blank sits after exactly 64 characters, the length of a hex
        // SHA-256, are read; all others are skipped.
        if (blank != 64)
            continue;
        QString file = line.mid(blank).trimmed();
        // A leading '*' marks binary mode in sha256sum output and is not part of the name.
        if (file.startsWith(QLatin1Char('*')))
            file.remove(0, 1);
        file = safeRelative(file);
        if (!file.isEmpty())
            sums.insert(file.toLower(), line.left(64).toLower());
    }
    return sums;
}

bool signatureHolds(const QByteArray &manifest, const QByteArray &signature, const QString &publicKey)
{
    const QByteArray key = QByteArray::fromBase64(publicKey.trimmed().toLatin1());
    // The key is base64 text and the signature raw bytes; either one with the wrong length fails
    // before libsodium is called.
    if (key.size() != crypto_sign_PUBLICKEYBYTES || signature.size() != crypto_sign_BYTES)
        return false;
    if (sodium_init() < 0)
        return false;
    // The signature covers the whole manifest, so changing any byte of it, a file name included,
    // fails verification.
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(signature.constData()),
                                       reinterpret_cast<const unsigned char *>(manifest.constData()),
                                       static_cast<unsigned long long>(manifest.size()),
                                       reinterpret_cast<const unsigned char *>(key.constData()))
           == 0;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // A missing or unreadable file gives empty bytes: an empty manifest yields no sums, and an
    // empty signature fails the length check.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct Staged {
    QString target, temp, backup;
    // moved is set once the target may already have been renamed away, which marks the entries the
    // rollback must restore.
    bool hadTarget = false, moved = false;
};

// Copies every file next to its target under a temporary name, checks it,
// and then puts all in place; on any failure the previous files come back.
bool installFiles(const QString &shareDir, const QString &programDir, const QStringList &files,
                  const QHash<QString, QString> &sums)
{
    QList<Staged> staged;
    auto cleanUp = [&staged] {
        for (const Staged &s : staged)
            QFile::remove(s.temp);
    };
    for (const QString &file : files) {
        Staged s;
        s.target = QDir(programDir).filePath(file);
        s.temp = s.target + QStringLiteral(".update-new");
        s.backup = s.target + QStringLiteral(".update-old");
        QDir().mkpath(QFileInfo(s.target).absolutePath());
        // QFile::copy does not overwrite, so a temporary file left by an earlier run is removed
        // first.
        QFile::remove(s.temp);
        // Recorded before the copy so that cleanUp also removes this file's partial temporary
        // copy.
        staged << s;
        // The copied temporary file is hashed again, which catches a share file changed between
        // the check and the copy.
        if (!QFile::copy(QDir(shareDir).filePath(file), s.temp) || FileSha256(s.temp) != sums.value(file.toLower())) {
            cleanUp();
            return false;
        }
    }
    bool ok = true;
    for (Staged &s : staged) {
        s.hadTarget = QFile::exists(s.target);
        // QFile::rename does not replace an existing file, so an old backup is removed before the
        // target is moved onto it.
        QFile::remove(s.backup);
        if (s.hadTarget && !QFile::rename(s.target, s.backup)) {
            ok = false;
            break;
        }
        // Set before the second rename: if that rename fails, the original is already in the
        // backup and must be restored.
        s.moved = true;
        if (!QFile::rename(s.temp, s.target)) {
            ok = false;
            break;
        }
    }
    if (!ok) {
        // Restores each backup over the new file; a file that did not exist before is removed.
        for (const Staged &s : staged) {
            if (!s.moved)
                continue;
            if (QFile::exists(s.backup)) {
                QFile::remove(s.target);
                QFile::rename(s.backup, s.target);
            } else if (!s.hadTarget) {
                QFile::remove(s.target);
            }
        }
        cleanUp();
        return false;
    }
    // Backups are deleted only after every file is in place.
    for (const Staged &s : staged)
        QFile::remove(s.backup);
    return true;
}

} // namespace

void setUpdateRestart(std::function<bool()> restart) { restartHook() = std::move(restart); }

// Lowercase hex, matching the lowered manifest sums; an unreadable or missing file gives an empty
// string.
QString FileSha256(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&f))
        return QString();
    return QString::fromLatin1(hash.result().toHex());
}

// Returns true only when files were installed; every other outcome returns false. mode is not
// used.
bool CheckForUpdate(const QString &systemCode, int mode)
{
    Q_UNUSED(mode)
    const QString programDir = workstationDir();
    const IniFile settings = IniFile::load(QDir(programDir).filePath(QStringLiteral("AutoUpdate.ini")));
    // With AutoUpdateMode off it returns at once, with no message.
    if (!isTrue(settings.value(QStringLiteral("Option"), QStringLiteral("AutoUpdateMode"), QStringLiteral("0"))))
        return false;
    const QString server = settings.value(QStringLiteral("Option"), QStringLiteral("DefaultServer"), QStringLiteral("server"));
    // DefaultServer names the ServerList key that holds the share path, with "server" as the
    // default name.
    QString share = settings.value(QStringLiteral("ServerList"), server).trimmed();
    // A user or password in the share text is never used (nor shown).
    share = share.left(share.indexOf(QLatin1Char('@')) < 0 ? share.size() : share.indexOf(QLatin1Char('@'))).trimmed();
    if (share.isEmpty())
        return false;
    if (!QFileInfo(share).isDir()) {
        errorBox(QStringLiteral("错误提示"),
                 share + QStringLiteral("无法连接;无效的连接字符串；或者用户名/口令不正确！！！!!!"));
        return false;
    }
    const QString shareDir = QDir(share).absolutePath() + QLatin1Char('/');
    const QString listFile = shareDir + QStringLiteral("UpdateFileList.ini");
    if (!QFileInfo(listFile).isFile()) {
        errorBox(QStringLiteral("错误提示"), QStringLiteral("服务器连接失败，无法完成") + listFile + QStringLiteral("的更新！！")
                                                 + QLatin1Char('\n') + QStringLiteral("无法从服务器:") + shareDir
                                                 + QStringLiteral(";取得升级信息!!!"));
        return false;
    }
    const QByteArray listBytes = readAll(listFile);
    const QString listText = IniFile::decode(listBytes);
    // ExeIDList maps the system code to the name of its file-list section; without such a section
    // nothing happens.
    const QString section = IniFile::fromBytes(listBytes).value(QStringLiteral("ExeIDList"), systemCode).trimmed();
    if (section.isEmpty())
        return false;

    const QByteArray manifest = readAll(shareDir + QStringLiteral("UpdateFileList.sha256"));
    const QHash<QString, QString> sums = readManifest(manifest);
    QStringList changed;
    for (const QString &name : sectionValues(listText, section) + sectionValues(listText, QStringLiteral("PublicFile"))) {
        const QString file = safeRelative(name);
        // Names that leave the folder, names already collected and names absent from the share are
        // skipped.
        if (file.isEmpty() || changed.contains(file) || !QFileInfo(shareDir + file).isFile())
            continue;
        // The signed manifest is the update: a listed file it does not name
        // cannot be verified, so it is not part of it and stays as it is
        // (without a word, or every start would say it again).
        const QString expected = sums.value(file.toLower());
        if (expected.isEmpty())
            continue;
        // A missing local file hashes to an empty string, which never equals a sum, so files new
        // to the workstation are installed too.
        if (FileSha256(QDir(programDir).filePath(file)) != expected)
            changed << file;
    }
    if (changed.isEmpty())
        return false;

    const QString publicKey = settings.value(QStringLiteral("Option"), QStringLiteral("PublicKey"));
    // Without a public key nothing is installed; the user is only told that a new version exists.
    if (publicKey.trimmed().isEmpty()) {
        messageBox(DialogRequest::Information, QStringLiteral("更新提示"),
                   QStringLiteral("服务器上有新版本，请联系系统管理员更新！"), QMessageBox::Ok, QMessageBox::Ok);
        return false;
    }
    // The signature is checked before anything is copied.
    if (!signatureHolds(manifest, readAll(shareDir + QStringLiteral("UpdateFileList.sha256.sig")), publicKey)) {
        errorBox(QStringLiteral("错误更新"), QStringLiteral("更新清单未通过签名验证，未安装任何文件！"));
        return false;
    }
    for (const QString &file : changed) {
        // One share file that does not match its signed sum stops the whole update.
        if (FileSha256(shareDir + file) != sums.value(file.toLower())) {
            errorBox(QStringLiteral("错误更新"), QStringLiteral("更新文件：") + file + QStringLiteral("校验失败，未安装任何文件！"));
            return false;
        }
    }
    if (!installFiles(shareDir, programDir, changed, sums)) {
        errorBox(QStringLiteral("错误更新"), QStringLiteral("更新文件复制失败，程序保持原样！"));
        return false;
    }
    const std::function<bool()> &restart = restartHook();
    // The stored callback takes priority; otherwise the program starts again with the same
    // arguments, minus the program path, in the program folder. It returns true even when the
    // restart fails, after asking the user to restart.
    const bool restarted = restart ? restart()
                                   : QProcess::startDetached(QCoreApplication::applicationFilePath(),
                                                             QCoreApplication::arguments().mid(1), programDir);
    if (!restarted) {
        messageBox(DialogRequest::Information, QStringLiteral("更新提示"), QStringLiteral("程序已更新，请重新启动！"),
                   QMessageBox::Ok, QMessageBox::Ok);
    }
    return true;
}

} // namespace ward
