#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

class QSettings;

namespace ward {

class IniFile;

// The reversible password form shared with the other clients of a database.
// Its key, block permutations and empty-password text are deployment data:
// an installation that reads forms stored by other clients takes the values
// of that deployment from its settings.
struct PasswordCodecSettings {
    QByteArray key;        // exactly 8 bytes; bytes 1..7 take part
    QList<int> perm5;      // 1-based positions: block[i] becomes input[perm[i]]
    QList<int> perm4;
    QList<int> perm3;
    QByteArray emptyText;  // stored (encoded) in place of an empty password

    // Empty when the values are usable, else what is wrong.
    QString validate() const;
};

PasswordCodecSettings defaultPasswordCodecSettings();
// The settings the codec uses now.
const PasswordCodecSettings &passwordCodecSettings();
// Replaces the settings; returns false (keeping the old ones) when invalid.
bool setPasswordCodecSettings(const PasswordCodecSettings &settings, QString *error = nullptr);

// Reads the group "PASSWORD" of an ini file: KEY (text of 8 GBK bytes),
// PERM5, PERM4, PERM3 (the positions as digits, e.g. "31524" or "3,1,5,2,4"),
// EMPTYTEXT. Missing keys keep their current values. Returns false and keeps
// the current settings when a value is invalid.
bool loadPasswordCodecSettings(QSettings &ini, QString *error = nullptr);
// The same from the workstation's own settings reader, which matches the
// section and key names without regard to letter case ("[password]").
bool loadPasswordCodecSettings(const IniFile &ini, QString *error = nullptr);

// Plain text -> stored form (an empty plain text stores the empty-password text).
QString EncodePassword(const QString &plain);
// Stored form -> plain text; the empty-password text gives the empty text.
QString DecodePassword(const QString &stored);

// The same on GBK bytes.
QByteArray encodePasswordBytes(const QByteArray &plain);
QByteArray decodePasswordBytes(const QByteArray &stored);

} // namespace ward
