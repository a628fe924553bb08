/*
 * Reads the workstation's Login.INI into the global LoginIni. IniFile decodes the bytes, parses
 * them into lower-cased sections and keys, and answers lookups. LoadLoginIni fills a
 * LoginIniSettings starting from its defaults, then applies the csbb.ini rule and the password
 * codec settings. It assigns LoginIni, DbServerName and DbUserName only at the end, so a
 * SettingsError thrown on the way leaves the earlier values in place.
 */
#include "app/LoginIni.h"
#include "app/Globals.h"
#include "app/PasswordCodec.h"
#include "platform/Gbk.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStringDecoder>

namespace ward {

QString IniFile::decode(const QByteArray &bytes)
{
    QByteArray data = bytes;
    // A UTF-8 byte-order mark decides at once and is dropped. Otherwise a stateless decode that
    // reports any error sends the whole text to GBK instead.
    if (data.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(data.mid(3));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(data);
    if (!utf8.hasError())
        return text;
    return platform::fromGbk(data);
}

IniFile IniFile::load(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return IniFile();
    return fromBytes(f.readAll());
}

IniFile IniFile::fromBytes(const QByteArray &bytes)
{
    IniFile ini;
    const QString text = decode(bytes);
    QHash<QString, QString> *current = nullptr;
    bool currentIsFirst = false;
    // Lines split on '\n' only; trimming also removes a trailing '\r'.
    for (QString line : text.split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            const int close = line.indexOf(QLatin1Char(']'));
            // A header without ']' takes the rest of the line as its name: "[Main" gives "main".
            const QString name = (close < 0 ? line.mid(1) : line.mid(1, close - 1)).trimmed().toLower();
            // A repeated section is looked up but marked as not first, so all of its lines are
            // skipped and the first section's values stand.
            currentIsFirst = !ini.m_sections.contains(name);
            // The pointer is taken anew at each header, the only place where the outer hash gains
            // entries.
            current = &ini.m_sections[name];
            continue;
        }
        // Keys that come before any header are ignored.
        if (!current || !currentIsFirst)
            continue;
        const int eq = line.indexOf(QLatin1Char('='));
        // A line without '=', or with '=' as its first character and so no key, is skipped.
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed().toLower();
        QString value = line.mid(eq + 1).trimmed();
        // Matching quotes are stripped once: "\"a b\"" gives "a b", while a lone quote mark
        // (length 1) is kept.
        if (value.size() >= 2
            && ((value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
                || (value.startsWith(QLatin1Char('\'')) && value.endsWith(QLatin1Char('\'')))))
            value = value.mid(1, value.size() - 2);
        // Only the first occurrence of a key within the section counts.
        if (!current->contains(key))
            current->insert(key, value);
    }
    return ini;
}

bool IniFile::contains(const QString &section, const QString &key) const
{
    const auto s = m_sections.constFind(section.toLower());
    return s != m_sections.constEnd() && s->contains(key.toLower());
}

QString IniFile::value(const QString &section, const QString &key, const QString &defaultValue) const
{
    const auto s = m_sections.constFind(section.toLower());
    if (s == m_sections.constEnd())
        return defaultValue;
    const auto v = s->constFind(key.toLower());
    return v == s->constEnd() ? defaultValue : *v;
}

QString loginIniPath(const QString &workstationDir)
{
    const QDir dir(workstationDir);
    const QString exact = dir.filePath(QStringLiteral("Login.INI"));
    if (QFile::exists(exact))
        return exact;
    // If the exact name is missing, every file, hidden ones included, is compared without regard
    // to case. With no match the exact path is still returned, and load then gives an empty
    // settings file, so every default applies.
    const QStringList found = dir.entryList(QDir::Files | QDir::Hidden);
    for (const QString &name : found) {
        if (name.compare(QLatin1String("Login.INI"), Qt::CaseInsensitive) == 0)
            return dir.filePath(name);
    }
    return exact;
}

namespace {

int toInteger(const QString &text)
{
    bool ok = false;
    // Parses base 10 after trimming. A key that is present but empty, such as "YB96=", gives ""
    // and throws, while a missing key reads its default "0".
    const int v = text.trimmed().toInt(&ok, 10);
    if (!ok)
        throw SettingsError(QStringLiteral("'%1' 不是有效的整数值").arg(text));
    return v;
}

// A test build is marked on its first start only: csbb.ini, once written,
// switches the mark off for every later start.
void applyTestBuildRule(LoginIniSettings &s)
{
    // The marker lives in the current folder, not the workstation folder. If it cannot be written,
    // the next start marks the build again.
    const QString marker = QDir::current().filePath(QStringLiteral("csbb.ini"));
    if (QFile::exists(marker))
        s.csbb = QStringLiteral("N");
    if (s.csbb == QLatin1String("Y")) {
        QFile f(marker);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            f.write(QStringLiteral("测试版本，不可给用户正式使用！\n否则，出现任何后果，Quenvirl科技概不负责！\n").toUtf8());
        }
    }
}

} // namespace

void LoadLoginIni(const QString &workstationDir)
{
    const IniFile ini = IniFile::load(loginIniPath(workstationDir));
    LoginIniSettings s;
    const auto read = [&ini](const char *section, const char *key, const QString &def) {
        return ini.value(QLatin1String(section), QLatin1String(key), def);
    };

    s.database.driver = read("MAIN", "DRIVER", s.database.driver);
    db::Backend backend;
    // The driver is checked at once; an unknown name throws before anything else is read.
    if (!db::Dialect::parseBackend(s.database.driver, &backend))
        throw SettingsError(QStringLiteral("不支持的数据库驱动 '%1'（MAIN/DRIVER 应为 SQLITE 或 POSTGRESQL）").arg(s.database.driver));
    s.database.server = read("MAIN", "SERVERNAME", s.database.server);
    s.database.user = read("MAIN", "USERNAME", s.database.user);
    // BOOTUSER defaults to the USERNAME just read, not to a fixed name.
    s.database.bootUser = read("MAIN", "BOOTUSER", s.database.user);
    s.database.reportUser = read("MAIN", "REPORTUSER", s.database.reportUser);
    bool ok = false;
    // One `ok` serves both timeouts: an absent or non-numeric value leaves ok false and keeps the
    // default. A lock timeout must be above 0, while a statement timeout may be 0.
    const int lockTimeout = read("MAIN", "LOCKTIMEOUT", QString()).toInt(&ok);
    if (ok && lockTimeout > 0)
        s.database.lockTimeoutSeconds = lockTimeout;
    const int statementTimeout = read("MAIN", "STATEMENTTIMEOUT", QString()).toInt(&ok);
    if (ok && statementTimeout >= 0)
        s.database.statementTimeoutSeconds = statementTimeout;

    // ";" is appended whatever the value already ends with: "1;2" becomes "1;2;", which
    // endedPieces splits into both pieces, while "1;2;" becomes "1;2;;" and yields a third, empty
    // piece.
    s.ickCom = read("ICK", "COM", QStringLiteral("1")) + QLatin1Char(';');
    s.ickIckj = read("ICK", "ICKJ", QStringLiteral("MW-RD-KV")) + QLatin1Char(';');
    s.ickYgkl = read("ICK", "YGKL", s.ickYgkl);
    s.ickYgkl2 = read("ICK", "YGKL2", s.ickYgkl2);
    s.ickBrkl = read("ICK", "BRKL", QStringLiteral("SLE4442")) + QLatin1Char(';');
    s.ickYb96 = toInteger(read("ICK", "YB96", QStringLiteral("0")));
    s.ickComin = read("ICK", "COMIN", s.ickComin);
    s.ickAutoc = read("ICK", "AUTOC", s.ickAutoc);
    s.ickAutoo = read("ICK", "AUTOO", s.ickAutoo);

    s.ybjkDir = read("YBJK", "DIR", s.ybjkDir);
    s.ybjkExe = read("YBJK", "EXE", s.ybjkExe);
    // Each front end's COMIN defaults to the ICK COMIN read just above.
    s.ybjkComin = read("YBJK", "COMIN", s.ickComin);
    s.tljkDir = read("TLJK", "DIR", s.tljkDir);
    s.tljkExe = read("TLJK", "EXE", s.tljkExe);
    s.tljkComin = read("TLJK", "COMIN", s.ickComin);

    s.voiceShow = read("VoiceShow", "VoiceShow", s.voiceShow);

    s.sfdxtyx = read("OTHER", "SFDXTYX", s.sfdxtyx);
    s.xzdlbm = read("OTHER", "XZDLBM", s.xzdlbm);
    s.mrckbh = read("OTHER", "MRCKBH", s.mrckbh);
    s.cktcxg = read("OTHER", "CKTCXG", s.cktcxg);
    s.csbb = read("OTHER", "CSBB", s.csbb);
    // Applied right after CSBB is read, so an existing csbb.ini forces "N" over the file's value.
    applyTestBuildRule(s);
    s.kpkh = read("OTHER", "KPKH", s.kpkh);
    s.deptOnly = read("OTHER", "DeptOnly", s.deptOnly);
    s.sfxsgjl = read("other", "SFXSGJL", s.sfxsgjl);
    s.printPort = read("OTHER", "PrintPort", s.printPort);
    s.superUser = read("OTHER", "SUPERUSER", s.superUser);
    s.idleLockMinutes = toInteger(read("OTHER", "IdleLock", QStringLiteral("0")));

    // The legacy password encoding's key and permutations are deployment
    // settings of the workstation ([PASSWORD] of the same file, read like
    // every other section, without regard to letter case).
    {
        QString error;
        if (!loadPasswordCodecSettings(ini, &error))
            throw SettingsError(error);
    }

    LoginIni = s;
    DbServerName = s.database.server;
    DbUserName = s.database.user;
}

} // namespace ward
