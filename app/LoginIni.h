#pragma once
#include "app/TfrmDB.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <stdexcept>

namespace ward {

// A settings file of sections ("[NAME]") and "KEY=value" lines, read the way
// the workstation's settings have always been read: section and key names
// without regard to letter case, blanks around names and values dropped, a
// value in matching quotes taken without them, lines starting with ';' or
// '#' ignored, the first of repeated sections or keys counting. The bytes
// are UTF-8, or GBK when they are not valid UTF-8.
class IniFile {
public:
    IniFile() = default;
    // A missing or unreadable file gives an empty settings file.
    static IniFile load(const QString &path);
    static IniFile fromBytes(const QByteArray &bytes);
    static QString decode(const QByteArray &bytes);

    bool contains(const QString &section, const QString &key) const;
    QString value(const QString &section, const QString &key, const QString &defaultValue = QString()) const;

private:
    QHash<QString, QHash<QString, QString>> m_sections; // lower-cased names
};

// Raised when a setting cannot be converted (the start-up guard shows it).
class SettingsError : public std::runtime_error {
public:
    explicit SettingsError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// Every value of the workstation's Login.INI, with its default. Read once at
// start-up; read-only afterwards except `csbb` (the version check) and the
// card values that card reading adjusts.
struct LoginIniSettings {
    // MAIN: where the database is.
    DbLocation database{QStringLiteral("SQLITE"), QStringLiteral("his.db"), QStringLiteral("kv_Hospital"),
                        QStringLiteral("kv_Hospital")};

    // ICK: card readers ("1;" - the program appends ";" to the lists).
    QString ickCom = QStringLiteral("1;");
    QString ickIckj = QStringLiteral("MW-RD-KV;");
    QString ickYgkl = QStringLiteral("SLE4442");
    QString ickYgkl2;
    QString ickBrkl = QStringLiteral("SLE4442;");
    int ickYb96 = 0;
    QString ickComin = QStringLiteral("0");
    QString ickAutoc = QStringLiteral("0");
    QString ickAutoo = QStringLiteral("0");

    // YBJK / TLJK: the two insurance front ends.
    QString ybjkDir;
    QString ybjkExe = QStringLiteral("YYSFJK.EXE");
    QString ybjkComin = QStringLiteral("0");
    QString tljkDir;
    QString tljkExe = QStringLiteral("KOYYJK.EXE");
    QString tljkComin = QStringLiteral("0");

    // VoiceShow
    QString voiceShow = QStringLiteral("N");

    // OTHER
    QString sfdxtyx = QStringLiteral("N"); // "Y": more than one instance may run
    QString xzdlbm;                        // the only department the login offers
    QString mrckbh = QStringLiteral("0");  // default counter window number
    QString cktcxg = QStringLiteral("0");  // "Y": a counter window left is set to state '2'
    QString csbb = QStringLiteral("N");    // test build mark ("Y", "N", or "Z" set by the version check)
    QString kpkh;                          // remark of each login-log row
    QString deptOnly = QStringLiteral("0");
    QString sfxsgjl;                       // "N" in any case: no window tab bar
    QString superUser = QStringLiteral("sovra"); // SUPERUSER: a login name always refused after its password
    QString printPort = QStringLiteral("LPT1"); // PrintPort: raw queue or device of the card prints
    int idleLockMinutes = 0;                    // IdleLock: minutes without input before the lock; 0: never
};

inline LoginIniSettings LoginIni;

// Reads "Login.INI" of the workstation folder (the file name in any letter
// case) into `LoginIni`, sets DbServerName and DbUserName, and applies the
// test-build rule with "csbb.ini" in the current folder. A missing file,
// section or key gives the default; an ICK/YB96 that is not an integer
// raises SettingsError.
void LoadLoginIni(const QString &workstationDir);

// The settings file of a folder: "Login.INI", or the same name in another case.
QString loginIniPath(const QString &workstationDir);

} // namespace ward
