/*
 * Reads or releases an insurance card by exchanging files with up to two insurance front-end
 * programs. DetectInsuranceFrontEnds sets YBJKFrontEndFound and TLJKFrontEndFound from the running
 * processes. ExchangeInsuranceCard then relies on those flags: it deletes an old reply, writes
 * Request.txt into the front end's folder and waits in WaitForInsuranceReply until reply.txt
 * appears and Request.txt is gone. It then parses the reply's lines by index and updates
 * LoginIni.ickComin and CardNumber. Every wait goes through sleepMs, so setInsuranceWaitScale
 * stretches or shrinks all of them at once.
 */
#include "app/CardReading.h"
#include "app/LoginIni.h"
#include "app/LoginValues.h"
#include "app/MessageBoxes.h"
#include "app/TfrmDB.h"
#include "database/Query.h"
#include "platform/DatabaseFileGuard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QThread>

#include <unistd.h>

namespace ward {

namespace {

// Multiplies every wait in this file: 0.5 turns the 600 ms first wait of WaitForInsuranceReply
// into 300 ms.
double g_waitScale = 1.0;

void sleepMs(int ms)
{
    // qMax turns a negative product into no wait at all, and the fraction of a millisecond is
    // dropped in the conversion to unsigned long.
    QThread::msleep(static_cast<unsigned long>(qMax(0.0, ms * g_waitScale)));
}

// The file-name part of a configured program ("C:\ybjk\YYSFJK.EXE" -> "YYSFJK.EXE").
QString fileNamePart(const QString &path)
{
    QString p = path.trimmed();
    // Backslashes become slashes so that a Windows path splits at its last separator; a name with
    // no separator gives lastIndexOf -1 and so the whole text.
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return p.mid(p.lastIndexOf(QLatin1Char('/')) + 1);
}

// A folder only this user may write into: answers found there come from a
// program of this user.
bool folderIsPrivate(const QString &dir)
{
    const QFileInfo fi(dir);
    if (!fi.isDir())
        return false;
    // Both the owner check and the absence of the group and other write bits must hold; a missing
    // path already fails isDir.
    if (fi.ownerId() != ::getuid())
        return false;
    const QFile::Permissions p = fi.permissions();
    return !(p & (QFile::WriteGroup | QFile::WriteOther));
}

QString exchangeFile(const QString &dir, const char *name) { return QDir(dir.trimmed()).filePath(QLatin1String(name)); }

bool writeRequest(const QString &dir, const QStringList &lines)
{
    // The folder is checked before anything is written: a refused folder shows a warning naming
    // it, and false tells ExchangeInsuranceCard that no request went out.
    if (!folderIsPrivate(dir.trimmed())) {
        ShowWarning(QStringLiteral("医保接口目录") + dir.trimmed() + QStringLiteral("不存在或其他用户可以写入，不能使用！"));
        return false;
    }
    if (const QString refusal = platform::DatabaseFileRefusal(exchangeFile(dir, "Request.txt")); !refusal.isEmpty()) {
        ShowWarning(refusal);
        return false;
    }
    // Written aside and renamed into place: the front end watches for the
    // file and must never find it empty or half written.
    QSaveFile f(exchangeFile(dir, "Request.txt"));
    // Without the direct-write fallback, a rename that cannot be done fails the commit instead of
    // writing straight into Request.txt.
    f.setDirectWriteFallback(false);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // The lines are joined by newlines, end with one and are encoded in the local 8-bit code page;
    // commit performs the rename and reports whether it worked.
    f.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toLocal8Bit());
    return f.commit();
}

// The reply's lines; false when the file cannot be read.
bool readReply(const QString &dir, QStringList *lines)
{
    QFile f(exchangeFile(dir, "reply.txt"));
    // A file refused by DatabaseFileRefusal is treated like a missing one, so the caller retries
    // or gives up.
    if (!platform::DatabaseFileRefusal(f.fileName()).isEmpty() || !f.open(QIODevice::ReadOnly))
        return false;
    *lines = IniFile::decode(f.readAll()).split(QLatin1Char('\n'));
    // The reply is decoded like the settings files (UTF-8, else GBK), and carriage returns are
    // stripped so that lines compare exactly.
    for (QString &l : *lines)
        l.remove(QLatin1Char('\r'));
    return true;
}

// Reads the reply, waiting the given times between tries.
bool readReplyWithRetries(const QString &dir, QStringList *lines, std::initializer_list<int> waits)
{
    // There is one try at once, then one more after each wait in `waits`: {400, 800} means up to
    // three reads spread over about 1.2 s.
    if (readReply(dir, lines))
        return true;
    for (int w : waits) {
        sleepMs(w);
        if (readReply(dir, lines))
            return true;
    }
    return false;
}

// QStringList::value gives an empty string for an index past the end, so a short reply fails the
// comparisons instead of being read out of range.
QString line(const QStringList &lines, int i) { return lines.value(i); }

QString keyOf(const QString &text)
{
    // The text splits at the first '=': "cardno = 12" gives key "cardno" and value "12", while
    // text without '=' is all key with an empty value.
    const int eq = text.indexOf(QLatin1Char('='));
    return (eq < 0 ? text : text.left(eq)).trimmed();
}
QString valueOf(const QString &text)
{
    const int eq = text.indexOf(QLatin1Char('='));
    return eq < 0 ? QString() : text.mid(eq + 1).trimmed();
}

bool frontEndFound(const QString &flag) { return flag == QLatin1String("Y"); }

// Chip data: the third character gives the offset of the number, the fourth
// (hexadecimal 7-F) half its length.
bool chipNumber(const QString &v, QString *number)
{
    // Example: a third character '0' and a fourth 'A' give offset 4 and n = 10. Twenty characters
    // are taken from index 4, and since 20 < 23 four zeros are appended, giving 24. n = 7 gives 14
    // characters plus 10 zeros, while from 'C' on (24 characters or more) nothing is added.
    if (v.size() < 4)
        return false;
    int offset = 0;
    switch (v.at(2).toLatin1()) {
    case '0': offset = 4; break;
    case '1': case '2': case '4': offset = 6; break;
    case '3': case '5': case '6': offset = 8; break;
    case '7': offset = 10; break;
    default: return false;
    }
    bool ok = false;
    const int n = QString(v.at(3)).toInt(&ok, 16);
    // A fourth character that is not hexadecimal, or one below 7, rejects the data.
    if (!ok || n < 7)
        return false;
    QString result = v.mid(offset, 2 * n).trimmed();
    if (2 * n < 23)
        result += QString(24 - 2 * n, QLatin1Char('0'));
    *number = result;
    return true;
}

} // namespace

void setInsuranceWaitScale(double scale) { g_waitScale = scale; }

bool DetectInsuranceFrontEnds(const QString &windowClass)
{
    Q_UNUSED(windowClass) // no top-level window look-up by class on this platform
    YBJKFrontEndFound = QStringLiteral("N");
    TLJKFrontEndFound = QStringLiteral("N");
    // Only the file name of each configured program is searched for among the running processes.
    // Both flags are reset to "N" first, so a front end that has ended is no longer used.
    if (IsProcessRunning(fileNamePart(LoginIni.ybjkExe)))
        YBJKFrontEndFound = QStringLiteral("Y");
    if (IsProcessRunning(fileNamePart(LoginIni.tljkExe)))
        TLJKFrontEndFound = QStringLiteral("Y");
    return frontEndFound(YBJKFrontEndFound) || frontEndFound(TLJKFrontEndFound);
}

bool WaitForInsuranceReply()
{
    // Waits 600 ms, then polls every 200 ms for up to 100 rounds (about 20 s unscaled). A folder
    // counts as answered when reply.txt exists and the front end has taken Request.txt away; the
    // caller goes on to read the reply in either case.
    sleepMs(600);
    for (int i = 0; i < 100; ++i) {
        for (const QString &dir : {LoginIni.ybjkDir, LoginIni.tljkDir}) {
            // An unconfigured folder is skipped, so with both folders blank the loop simply runs
            // out its rounds.
            if (dir.trimmed().isEmpty())
                continue;
            if (QFile::exists(exchangeFile(dir, "reply.txt")) && !QFile::exists(exchangeFile(dir, "Request.txt")))
                return true;
        }
        sleepMs(200);
    }
    return true;
}

bool ExchangeInsuranceCard(const QString &request, QString *value1, QString *value2)
{
    // Both outputs start empty, so every failing path leaves them cleared.
    value1->clear();
    value2->clear();
    const bool first = frontEndFound(YBJKFrontEndFound);
    const bool second = frontEndFound(TLJKFrontEndFound);
    const bool release = request == QLatin1String("0");
    // The old reply is removed before writing so that the wait cannot take a previous answer for
    // the new one. The second front end's reply is removed only for a release, the only request it
    // is given.
    if (first)
        QFile::remove(exchangeFile(LoginIni.ybjkDir, "reply.txt"));
    if (second && release)
        QFile::remove(exchangeFile(LoginIni.tljkDir, "reply.txt"));

    QStringList lines;
    // "0" sends [control], "1" sends [reset], and "2" and "3" send [mzghsk]. Any other request
    // writes nothing and returns true below.
    if (release)
        lines = {QStringLiteral("[control]"), QStringLiteral("Request=true")};
    else if (request == QLatin1String("1"))
        lines = {QStringLiteral("[reset]"), QStringLiteral("request=true")};
    else if (request == QLatin1String("2") || request == QLatin1String("3"))
        lines = {QStringLiteral("[mzghsk]"), QStringLiteral("request=true")};

    bool wroteFirst = false, wroteSecond = false;
    if (!lines.isEmpty()) {
        // The first front end is written for every request except a release, which also needs its
        // COMIN to be "1"; the second only for a release with its COMIN "1".
        if (first && (!release || LoginIni.ybjkComin == QLatin1String("1")))
            wroteFirst = writeRequest(LoginIni.ybjkDir, lines);
        if (second && release && LoginIni.tljkComin == QLatin1String("1"))
            wroteSecond = writeRequest(LoginIni.tljkDir, lines);
    }
    // Nothing was written when no front end was found, the request was unknown, no front end takes
    // the release, or the write failed. The card flag is cleared in each of these cases.
    if (!wroteFirst && !wroteSecond) {
        LoginIni.ickComin = QStringLiteral("0");
        if (release)
            return true;
        if (!lines.isEmpty() && first)
            return false; // the folder was refused and said so
        return true;
    }
    WaitForInsuranceReply();

    const QString failed = QStringLiteral("医保读卡失败,");
    QStringList reply;
    if (release) {
        for (int i = 0; i < 2; ++i) {
            const bool written = i == 0 ? wroteFirst : wroteSecond;
            if (!written)
                continue;
            const QString dir = i == 0 ? LoginIni.ybjkDir : LoginIni.tljkDir;
            if (!readReplyWithRetries(dir, &reply, {200})) {
                LoginIni.ickComin = QStringLiteral("0");
                if (i == 0)
                    QFile::remove(exchangeFile(dir, "Request.txt"));
                return true;
            }
            if (line(reply, 2).trimmed() != QLatin1String("success=TRUE"))
                return false;
        }
        CardNumber.clear();
        LoginIni.ickComin = QStringLiteral("0");
        return true;
    }

    if (request == QLatin1String("1")) {
        if (!readReplyWithRetries(LoginIni.ybjkDir, &reply, {300})) {
            ShowWarning(QStringLiteral("医保读卡失败,请重试"));
            return false;
        }
        if (line(reply, 2).trimmed() != QLatin1String("success=TRUE")) {
            ShowWarning(failed + line(reply, 3));
            return false;
        }
        const QString v = valueOf(line(reply, 3).trimmed()).left(50);
        if (!chipNumber(v, value1)) {
            ShowWarning(QStringLiteral("医保读卡失败,非法卡类型！") + line(reply, 3));
            return false;
        }
        LoginIni.ickComin = QStringLiteral("1");
        return true;
    }

    // "2" and "3"
    if (!readReplyWithRetries(LoginIni.ybjkDir, &reply, {400, 800})) {
        ShowWarning(QStringLiteral("医保读卡失败,请重试"));
        return false;
    }
    const bool three = request == QLatin1String("3");
    if (three)
        CardNumber = line(reply, 3);
    const bool accepted = line(reply, 2).trimmed() == QLatin1String("success=TRUE")
                          && line(reply, 1).trimmed() == QLatin1String("reply=TRUE");
    const QString third = line(reply, 3).trimmed();
    if (!accepted || keyOf(third).compare(QLatin1String("cardno"), Qt::CaseInsensitive) != 0) {
        ShowWarning(failed + line(reply, 3));
        return false;
    }
    if (!three) {
        *value1 = valueOf(third).left(30);
        return true;
    }
    *value2 = valueOf(third).left(30);
    const QString fourth = line(reply, 4).trimmed();
    QString id = valueOf(fourth).left(30);
    // A leading non-digit is dropped, then a number longer than 15 characters is cut to 15 unless
    // it has exactly 18: 20 characters become 15, while 18 stay.
    if (!id.isEmpty() && !id.at(0).isDigit())
        id.remove(0, 1);
    if (id.size() > 15 && id.size() != 18)
        id.truncate(15);
    if (keyOf(fourth).compare(QLatin1String("id0000"), Qt::CaseInsensitive) != 0) {
        ShowWarning(failed + line(reply, 4));
        value2->clear();
        return false;
    }
    *value1 = id;
    return true;
}

bool PatientHasActiveCard(const QString &patientId)
{
    // True when the patient has any IC_YHXX00 row with ZT0000 '1'; the patient id is bound as a
    // number through loginNumber.
    db::Query q(frmDB()->DBHis(), QStringLiteral("select ICKH00 from IC_YHXX00 where BRID00=:BRID00 and ZT0000='1'"));
    q.bind(QStringLiteral("BRID00"), loginNumber(patientId));
    q.exec();
    return q.next();
}

} // namespace ward
