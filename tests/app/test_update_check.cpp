// The update check with a temporary share: a new, an unchanged and a
// tampered program, and the settings that keep it off.
#include "support/DialogRecorder.h"

#include "app/Startup.h"
#include "app/UpdateCheck.h"
#include "app/Workstation.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sodium.h>

using namespace ward;

namespace {

class UpdateCheck : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(program.isValid() && share.isValid());
        ASSERT_GE(sodium_init(), 0);
        crypto_sign_keypair(publicKey, secretKey);
        setWorkstationDir(program.path());
        setUpdateRestart([this] {
            ++restarts;
            return true;
        });
        write(program, "ward-client", "old program");
        write(program, "lib/report.dll", "old report");
        write(share, "ward-client", "new program");
        write(share, "lib/report.dll", "old report");
        write(share, "UpdateFileList.ini",
              "[ExeIDList]\n9=BQHL\n[BQHL]\n1=ward-client\n2=\n[PublicFile]\n1=lib/report.dll\n");
        settings(true, QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(publicKey), sizeof publicKey).toBase64()));
        sign();
        recorder = std::make_unique<testsupport::DialogRecorder>();
    }
    void TearDown() override
    {
        recorder.reset();
        setUpdateRestart({});
        setWorkstationDir(QString());
    }
    static void write(const QTemporaryDir &dir, const char *name, const QByteArray &bytes)
    {
        const QString path = QDir(dir.path()).filePath(QLatin1String(name));
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    static QByteArray read(const QTemporaryDir &dir, const char *name)
    {
        QFile f(QDir(dir.path()).filePath(QLatin1String(name)));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }
    void settings(bool on, const QString &key, const QString &shareText = QString())
    {
        const QString text = QStringLiteral("[Option]\nAutoUpdateMode=%1\nDefaultServer=main\nPublicKey=%2\n[ServerList]\nmain=%3\n")
                                 .arg(on ? 1 : 0)
                                 .arg(key, shareText.isNull() ? share.path() : shareText);
        write(program, "AutoUpdate.ini", text.toUtf8());
    }
    // The manifest of the share's files as they are now, and its signature.
    void sign(const QByteArray &extra = QByteArray())
    {
        QByteArray manifest;
        for (const char *name : {"ward-client", "lib/report.dll"})
            manifest += QCryptographicHash::hash(read(share, name), QCryptographicHash::Sha256).toHex() + "  "
                        + QByteArray(name) + "\n";
        manifest += extra;
        write(share, "UpdateFileList.sha256", manifest);
        unsigned char sig[crypto_sign_BYTES];
        crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char *>(manifest.constData()),
                             static_cast<unsigned long long>(manifest.size()), secretKey);
        write(share, "UpdateFileList.sha256.sig", QByteArray(reinterpret_cast<const char *>(sig), sizeof sig));
    }
    QStringList messages() const
    {
        QStringList t;
        for (const auto &b : recorder->boxes)
            t << b.text;
        return t;
    }

    QTemporaryDir program, share;
    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
    unsigned char secretKey[crypto_sign_SECRETKEYBYTES];
    std::unique_ptr<testsupport::DialogRecorder> recorder;
    int restarts = 0;
};

// A new program on the share is installed and the program starts again.
TEST_F(UpdateCheck, ChangedFileIsInstalled)
{
    EXPECT_TRUE(CheckForUpdate(QStringLiteral("9"), 1));
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(read(program, "ward-client"), QByteArray("new program"));
    EXPECT_EQ(read(program, "lib/report.dll"), QByteArray("old report"));
    EXPECT_EQ(restarts, 1);
    // Nothing left behind.
    EXPECT_EQ(QDir(program.path()).entryList({QStringLiteral("*.update-*")}, QDir::Files).size(), 0);

    // The same files again: nothing to do.
    EXPECT_FALSE(CheckForUpdate(QStringLiteral("9"), 1));
    EXPECT_EQ(restarts, 1);
}

// A shared file that changed counts as well; a missing local copy too.
TEST_F(UpdateCheck, PublicFileAndMissingLocalFile)
{
    write(program, "ward-client", "new program");
    write(share, "lib/report.dll", "new report");
    sign();
    EXPECT_TRUE(CheckForUpdate(QStringLiteral("9"), 1));
    EXPECT_EQ(read(program, "lib/report.dll"), QByteArray("new report"));

    QFile::remove(QDir(program.path()).filePath(QStringLiteral("lib/report.dll")));
    EXPECT_TRUE(CheckForUpdate(QStringLiteral("9"), 1));
    EXPECT_EQ(read(program, "lib/report.dll"), QByteArray("new report"));
}

TEST_F(UpdateCheck, UnchangedProgramStaysAsItIs)
{
    write(program, "ward-client", "new program");
    EXPECT_FALSE(CheckForUpdate(QStringLiteral("9"), 1));
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(restarts, 0);
}

// A file that does not match its sum, a manifest that does not match its
// signature, or one signed with another key: nothing is installed.
TEST_F(UpdateCheck, TamperedShareInstallsNothing)
{
    struct Case {
        const char *name;
        std::function<void()> tamper;
        QString message;
    };
    const Case cases[] = {
        {"file changed after signing", [this] { write(share, "ward-client", "evil program"); },
         QStringLiteral("更新文件：ward-client校验失败，未安装任何文件！")},
        {"manifest changed after signing",
         [this] {
             write(share, "UpdateFileList.sha256",
                   QCryptographicHash::hash("evil", QCryptographicHash::Sha256).toHex() + "  ward-client\n");
             write(share, "ward-client", "evil");
         },
         QStringLiteral("更新清单未通过签名验证，未安装任何文件！")},
        {"signed with another key",
         [this] {
             crypto_sign_keypair(publicKey, secretKey); // the workstation still trusts the old public key
             sign();
         },
         QStringLiteral("更新清单未通过签名验证，未安装任何文件！")},
        {"no signature", [this] { QFile::remove(QDir(share.path()).filePath(QStringLiteral("UpdateFileList.sha256.sig"))); },
         QStringLiteral("更新清单未通过签名验证，未安装任何文件！")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        recorder.reset(); // one recorder at a time: the next one installs the hook
        SetUp();
        c.tamper();
        EXPECT_FALSE(CheckForUpdate(QStringLiteral("9"), 1));
        EXPECT_EQ(messages(), QStringList{c.message});
        EXPECT_EQ(read(program, "ward-client"), QByteArray("old program"));
        EXPECT_EQ(restarts, 0);
    }
}

// A listed file that the signed manifest does not name is left as it is,
// start after start, without a message; the files it names still update.
TEST_F(UpdateCheck, AListedFileTheManifestLacksIsLeftAloneQuietly)
{
    write(share, "lib/extra.dll", "extra");
    write(share, "UpdateFileList.ini",
          "[ExeIDList]\n9=BQHL\n[BQHL]\n1=ward-client\n[PublicFile]\n1=lib/report.dll\n2=lib/extra.dll\n");
    write(program, "ward-client", "new program");
    sign(); // names ward-client and lib/report.dll only
    for (int start = 0; start < 2; ++start) {
        EXPECT_FALSE(CheckForUpdate(QStringLiteral("9"), 1));
        EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(QDir(program.path()).filePath(QStringLiteral("lib/extra.dll"))));

    write(share, "ward-client", "newer program");
    sign();
    EXPECT_TRUE(CheckForUpdate(QStringLiteral("9"), 1));
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(read(program, "ward-client"), QByteArray("newer program"));
    EXPECT_FALSE(QFileInfo::exists(QDir(program.path()).filePath(QStringLiteral("lib/extra.dll"))));
    EXPECT_EQ(restarts, 1);
}

// Off, without a share, or without a public key to check against.
TEST_F(UpdateCheck, WhatKeepsTheCheckFromInstalling)
{
    settings(false, QStringLiteral("x"));
    EXPECT_FALSE(CheckForUpdate(QStringLiteral("9"), 1));
    EXPECT_TRUE(messages().isEmpty());

    // Credentials in the share text are never used or shown.
    settings(true, QStringLiteral("x"), QStringLiteral("/no/such/share@nurse/secret"));
    EXPECT_FALSE(CheckForUpdate(QStringLiteral("9"), 1));
    ASSERT_EQ(messages().size(), 1);
    EXPECT_EQ(messages().first(), QStringLiteral("/no/such/share无法连接;无效的连接字符串；或者用户名/口令不正确！！！!!!"));

    recorder->boxes.clear();
    QFile::remove(QDir(share.path()).filePath(QStringLiteral("UpdateFileList.ini")));
    settings(true, QStringLiteral("x"));
    EXPECT_FALSE(CheckForUpdate(QStringLiteral("9"), 1));
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().first().startsWith(QStringLiteral("服务器连接失败，无法完成")));

    // Without a key a new version is only announced.
    recorder->boxes.clear();
    write(share, "UpdateFileList.ini", "[ExeIDList]\n9=BQHL\n[BQHL]\n1=ward-client\n");
    settings(true, QString());
    EXPECT_FALSE(CheckForUpdate(QStringLiteral("9"), 1));
    EXPECT_EQ(messages(), QStringList{QStringLiteral("服务器上有新版本，请联系系统管理员更新！")});
    EXPECT_EQ(read(program, "ward-client"), QByteArray("old program"));
    EXPECT_EQ(restarts, 0);
}

// A file name that would leave the program folder is never taken.
TEST_F(UpdateCheck, FileNamesStayInsideTheProgramFolder)
{
    write(share, "UpdateFileList.ini", "[ExeIDList]\n9=BQHL\n[BQHL]\n1=../outside\n2=/etc/passwd\n");
    EXPECT_FALSE(CheckForUpdate(QStringLiteral("9"), 1));
    EXPECT_FALSE(QFile::exists(QDir(program.path()).filePath(QStringLiteral("../outside"))));
    EXPECT_EQ(restarts, 0);
}

} // namespace
