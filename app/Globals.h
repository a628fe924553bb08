#pragma once
// Program-wide values of the shell: login values, connection values and the
// ward context that every screen reads. Set at start-up, by the login and by
// switch user; one user-interface thread reads and writes them.
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace ward {

// Start-up
inline QString SystemCode = QStringLiteral("9");
inline int DefaultPatientKind = 1;
inline bool LoginSucceeded = false;

// Connection values
inline QString DbServerName;
inline QString DbUserName;
inline QString DbPassword; // never a real secret: the back ends take credentials from their own files
inline QString DbHostName;
inline QString DbInstanceName;
inline QString DatabaseVersion;

// Login values
inline QString CurrentUserId;
inline QString CurrentUserName;
inline QString CurrentBadgeNo; // XKH000 as stored
inline QString LoginBadgeNo;
inline QString LoginPassword;
inline QString LoginMode;
inline QString CurrentWardId;
inline QString CurrentWardName;
inline QString HospitalId;
inline QString HospitalName;
inline QString HospitalShortName;
inline QString CurrentMachineName;
inline QString CurrentMachineIP;
inline QString CurrentMachineNo;
inline QString CounterWindowNo;
inline QString CounterWindowName;
inline QString CounterWindowState = QStringLiteral("3"); // "3": no counter window held
inline QString LoginLogSerial;
inline QString DbSessionId;                                // the database session's audit id
inline QString ParamYF_CKJRZTXG = QStringLiteral("Y");     // system parameter YF_CKJRZTXG

// Server clock: server date-time minus local date-time, in milliseconds.
inline qint64 ServerTimeOffset = 0;

// Result of the last HandleDBError call.
inline int DBErrorResult = 0;

// Ward context
inline QString CurrentPatientZYID;
inline QString CurrentPatientZYH;
inline QString CurrentPatientBed;
inline QString CurrentPatientName;
inline QStringList SelectedPatientZYIDs;

// Local time plus the server offset: every "now" the program shows.
inline QDateTime serverNowFromOffset()
{
    return QDateTime::currentDateTime().addMSecs(ServerTimeOffset);
}

} // namespace ward
