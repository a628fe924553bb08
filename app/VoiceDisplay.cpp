/*
 * Passes requests to the voice and display program by writing small INI files in the workstation
 * folder and watching for its reply file, and separately turns 15-digit identity numbers into the
 * 18-character form.
 */
#include "app/VoiceDisplay.h"
#include "app/Globals.h"
#include "app/LoginIni.h"
#include "app/Workstation.h"

#include <QFile>

namespace ward {

namespace {

bool writeLines(const QString &path, const QStringList &lines)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return false;
    // Lines are joined and end with a newline, written in the local 8-bit encoding; a file that
    // cannot be opened is left alone.
    f.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toLocal8Bit());
    return true;
}

} // namespace

int VoiceShowRequest(const QString &act, const QString &outString)
{
    if (LoginIni.voiceShow.trimmed().toUpper() == QLatin1String("N"))
        return 0;
    const QString request = workstationFile(QStringLiteral("VoiceShowRequest.ini"));
    const QString reply = workstationFile(QStringLiteral("VoiceShowReply.ini"));
    // A request with a reply beside it is finished, so both files are removed before the new
    // request; a request without a reply blocks any new one.
    if (QFile::exists(request)) {
        if (!QFile::exists(reply))
            return 0; // the last request is still pending
        QFile::remove(request);
        QFile::remove(reply);
    }
    const QString a = act.trimmed();
    if (a == QLatin1String("0") || a == QLatin1String("Z")) {
        const QString settings = workstationFile(QStringLiteral("VoiceShow.ini"));
        QString port;
        // The port comes from the settings file being replaced, "1" when it lacks the key; with no
        // such file the comport line is written empty.
        if (QFile::exists(settings)) {
            port = IniFile::load(settings).value(QStringLiteral("MAIN"), QStringLiteral("comport"), QStringLiteral("1"));
            QFile::remove(settings);
        }
        QStringList lines{QStringLiteral("[MAIN]"), QStringLiteral("comport=") + port,
                          QStringLiteral("HOSPITAL=") + HospitalShortName.trimmed()};
        if (a == QLatin1String("0"))
            lines << QStringLiteral("UserNo=") + LoginBadgeNo.trimmed();
        writeLines(settings, lines);
    }
    writeLines(request, {QStringLiteral("[Request]"), QStringLiteral("Act=") + a,
                         QStringLiteral("OutString=") + outString.trimmed()});
    return 1;
}

QString ConvertIdNumber15To18(const QString &text)
{
    if (text.size() != 15)
        return QString();
    // Example: "123456789012345" becomes the 17 digits "12345619789012345"; their weighted sum
    // modulo 11 picks the check character from the table, so a remainder of 2 gives "X".
    const QString body = text.left(6) + QStringLiteral("19") + text.mid(6);
    static const int weights[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    int sum = 0;
    for (int i = 0; i < 17; ++i) {
        const QChar c = body.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return QString();
        sum += (c.unicode() - '0') * weights[i];
    }
    static const char checks[] = "10X98765432";
    return body + QLatin1Char(checks[sum % 11]);
}

} // namespace ward
