#pragma once
// What a login leaves behind: the session record handed to the public-module
// library, the login log, the session register, the machine right and the
// counter window of the workstation, and the card-reader settings that the
// login dialog parses. The login values themselves are in Globals.h.
#include "platform/PublicModules.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace db {
class Connection;
}

namespace ward {

// ---- The release of this client ----------------------------------------
// The application version the database must expect (XT_YYXT00.XTBB00), and
// the release's identification shown with a version mismatch and in About.
inline const QString kClientVersion = QStringLiteral("03.00.00034");
inline const QString kReleaseApplicationNo = QStringLiteral("U-BQ-20101117-005");
inline const QString kReleaseTestInfo = QStringLiteral("4");
inline const QString kReleaseDateTime = QStringLiteral("2010-11-17 14:42:00");
// The first database version serial (BBXH00) this client can no longer work with.
constexpr int kRefusedDatabaseSerial = 28;

// ---- The session record -------------------------------------------------
// Its texts are GBK bytes owned by the record; `cells()` gives the six
// values as the public-module library reads them.
struct Tallvar {
    QByteArray userName;     // CurrentUserName
    QByteArray badgeNo;      // CurrentBadgeNo
    qint32 userId = 0;       // CurrentUserId
    QByteArray hospitalName; // HospitalName
    QByteArray wardName;     // CurrentWardName
    qint32 wardId = 0;       // CurrentWardId

    using Cells = platform::PublicModuleValues;
    // Valid while the record is unchanged.
    Cells cells() const
    {
        return {userName.constData(), badgeNo.constData(), userId, hospitalName.constData(), wardName.constData(),
                wardId};
    }
};

inline Tallvar AllVar;

// AllVar := the current login values. After the login and after a switch of user.
void FillSessionRecord();

// ---- Login values as numbers ----------------------------------------------
// The login values are texts; the columns they match are numbers.

// A login value bound as a number; a text that is not one binds as NULL and
// so matches no row.
QVariant loginNumber(const QString &text);
// A number read from the database as a login value keeps it: its whole
// digits (a NUMERIC read as a float loses its ".0"), NULL as an empty text.
QString loginNumberText(const QVariant &value);

// ---- Writes of login and logout ------------------------------------------
// All of them run on the working connection and commit their own rows; a
// failing write is rolled back without a message and the login or exit goes on.

// The session register: this connection's server session (V$SESSION) as a
// row of XT_XTLJ00. Once, right after the working connection opened.
void RegisterSessionConnection();
// The login-log row of XT_XTRZ00 (DbSessionId, LoginLogSerial).
void WriteLoginLog();
// The logout stamp of the current login-log row (server date and time), the
// machine back to logged out, the counter window left.
void WriteLogoutLog();

// The machine right and the counter window after a correct password. True:
// the login may complete. A refusal has shown its message; a declined
// counter-window question keeps the previous window values.
bool CheckMachineRights();

// The first IPv4 address of the workstation's host name, dotted; empty when
// the name does not resolve.
QString GetLocalIP();
// True when a running process's executable name or full path is `exeName`
// (letter case ignored); false also when the process list cannot be read.
bool IsProcessRunning(const QString &exeName);

// ---- Card-reader settings -------------------------------------------------
// Parsed from Login.INI ICK/COM, ICKJ and BRKL when the login dialog is shown.
struct CardReaderSettings {
    QList<int> ports;                // serial port of each reader (at most 4)
    int readerCount = 0;
    QStringList readerTypes;         // taICKJ: the type of each reader
    QList<QStringList> kindLists;    // taaICKL: per reader the card kinds to try, ending with "END"
    QStringList kindGroups;          // taICKL: per reader the raw text of its group
    int currentPort = 1;
    QString currentReaderType;
    QStringList acceptedKinds;       // the kinds that card reading accepts
};

inline CardReaderSettings CardSettings;

// "1;x;3;" -> 1, 1, 3: a piece counts only when a ";" ends it; a piece that
// is not an integer is 1; at most four pieces.
QList<int> ParseComPorts(const QString &text);
// The pieces of `text` each ended by ";", unchanged; at most four.
QStringList ParseReaderTypes(const QString &text);
QStringList ParsePatientCardTypes(const QString &text);
// One group per reader ("A,B;C;"): each code in use in IC_KLDM00, the group
// codes ALL, YY-ALL and YB-ALL expanded in SYBZ00 order, "END" at the end of
// each group; at most four groups. Warns when neither of the first two
// readers has any kind.
QList<QStringList> ParseCardKindGroups(db::Connection &c, const QString &text);

} // namespace ward
