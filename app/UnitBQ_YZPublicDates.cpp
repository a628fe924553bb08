// Order dates, the fetch quantity of a drug line and the Error.INI trace of
// a failed drug order save.
#include "app/UnitBQ_YZPublic.h"

#include "app/ErrorReporting.h"
#include "app/ExactFraction.h"
#include "app/LoginIni.h"
#include "app/ServerTime.h"
#include "app/Workstation.h"
#include "database/DbError.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace ward {

// ---------------------------------------------------------------------------
// Dates
// ---------------------------------------------------------------------------

QString DateToYmd(const QDate &date)
{
    // Builds yyyyMMdd with the month and day zero-padded, e.g. 7 March 2024 gives "20240307"; the
    // year is not padded, so a year below 1000 yields fewer than eight characters.
    return QString::number(date.year()) + QStringLiteral("%1").arg(date.month(), 2, 10, QLatin1Char('0'))
           + QStringLiteral("%1").arg(date.day(), 2, 10, QLatin1Char('0'));
}

// Only the date is used; the time of day is dropped.
QString DateToYmd(const QDateTime &dateTime)
{
    return DateToYmd(dateTime.date());
}

// 24-hour clock with every field zero-padded, e.g. 9:05:03 gives "09:05:03".
QString TimeToHms(const QTime &time)
{
    return time.toString(QStringLiteral("HH:mm:ss"));
}

QString TimeToHms(const QDateTime &dateTime)
{
    return TimeToHms(dateTime.time());
}

// Accepts "yyyy.MM.dd HH:mm" mask text: the first 16 characters are checked for blanks, and then
// the whole text is parsed with ":00" appended, so characters beyond the 16th make the parse fail.
bool IsValidMaskDateTime(const QString &maskText)
{
    if (maskText.size() < 16)
        return false;
    for (int i = 0; i < 16; ++i) {
        const bool blank = maskText.at(i) == u' ';
        // Position 10 must be the blank between date and time, and no other of the 16 may be
        // blank, so a mask with an unfilled field such as "2024.03.   :  " is rejected.
        if (i == 10 ? !blank : blank)
            return false;
    }
    // The mask carries minutes only, so seconds are added for the parse, which also rejects
    // impossible values such as "2024.02.30 10:00".
    const QDateTime dt =
        QDateTime::fromString(maskText + QStringLiteral(":00"), QStringLiteral("yyyy.MM.dd HH:mm:ss"));
    return dt.isValid();
}

// True when the mask's date lies within 30 days before or after the server's date; the time part
// is ignored. When either date fails to parse, it throws a DbError instead of returning false.
bool IsDateNearServerDate(const QString &maskText)
{
    const QDate date = QDate::fromString(maskText.left(10), QStringLiteral("yyyy.MM.dd"));
    if (!date.isValid())
        throw db::DbError(QStringLiteral("ORA-01861: 文字与格式字符串不匹配 (%1)").arg(maskText.left(10)));
    const QString serverText = GetServerDateText(QStringLiteral("YYYY.MM.DD"));
    const QDate server = QDate::fromString(serverText, QStringLiteral("yyyy.MM.dd"));
    if (!server.isValid())
        throw db::DbError(QStringLiteral("ORA-01861: 文字与格式字符串不匹配 (%1)").arg(serverText));
    // daysTo is positive when the entered date is later than the server date; with server
    // 2024.03.01, 2024.03.31 gives 30 (true) and 2024.04.01 gives 31 (false).
    const qint64 days = server.daysTo(date);
    return days >= -30 && days <= 30;
}

QString MaskDateToYmd(const QString &maskText)
{
    // Cuts by fixed positions without checking them, so the text should first pass
    // IsValidMaskDateTime; "2024.03.07 08:30" gives "20240307".
    return maskText.mid(0, 4) + maskText.mid(5, 2) + maskText.mid(8, 2);
}

QString MaskTimeToHms(const QString &maskText)
{
    // "2024.03.07 08:30" gives "08:30:00".
    return maskText.mid(11, 5) + QStringLiteral(":00");
}

QString YmdHmsToMask(const QString &ymd, const QString &hms)
{
    // Expects hms in "HH:mm:ss" form, as TimeToHms gives, and drops the seconds: "20240307" and
    // "08:30:15" give "2024.03.07 08:30".
    return ymd.mid(0, 4) + u'.' + ymd.mid(4, 2) + u'.' + ymd.mid(6, 2) + u' ' + hms.left(5);
}

// ---------------------------------------------------------------------------
// Fetch quantity
// ---------------------------------------------------------------------------

namespace {

// A conversion or arithmetic failure, worded for the error dialog.
struct QuantityError {
    QString message;
};

ExactFraction decimalOf(const QString &text)
{
    // Throws rather than returning, so that any bad input ends CalcDrugFetchQuantity in its catch
    // with this message.
    const std::optional<ExactFraction> v = ExactFraction::parseDecimal(text);
    if (!v)
        throw QuantityError{QStringLiteral("'%1' 不是有效的数值").arg(text)};
    return *v;
}

long long wholeOf(const QString &text)
{
    const QString t = text.trimmed();
    bool ok = false;
    // Trimmed text must be a whole number; "2.5" throws.
    const long long v = t.toLongLong(&ok);
    if (!ok)
        throw QuantityError{QStringLiteral("'%1' 不是有效的整数").arg(text)};
    return v;
}

QString wholeText(const ExactFraction &v)
{
    // Rounds up to a whole number, e.g. 7/3 gives "3".
    return QString::number(v.ceil());
}

} // namespace

// Works in exact fractions. A blank dose or dose-per-unit gives "0" with no dialog, and a blank
// count of times or days counts as 1. The mode decides where rounding up happens, and any failure
// is shown in an error dialog before "0" is returned.
QString CalcDrugFetchQuantity(const QString &dose, const QString &timesPerDay, const QString &days,
                              const QString &mode, const QString &dosePerUnit)
{
    const QString zero = QStringLiteral("0");
    if (dose.trimmed().isEmpty() || dosePerUnit.trimmed().isEmpty())
        return zero;
    try {
        const ExactFraction d = decimalOf(dose);
        const ExactFraction u = decimalOf(dosePerUnit);
        const ExactFraction f =
            ExactFraction::fromInteger(timesPerDay.trimmed().isEmpty() ? 1 : wholeOf(timesPerDay));
        const ExactFraction n = ExactFraction::fromInteger(days.trimmed().isEmpty() ? 1 : wholeOf(days));
        // Checked before the division so that a zero dose-per-unit is reported with its own
        // message.
        if (u.isZero())
            throw QuantityError{QStringLiteral("除数不能为零")};
        const ExactFraction perTime = d / u;
        const QString m = mode.trimmed();
        // Example with dose 0.3, per unit 0.25 (perTime 6/5), 3 times a day, 7 days. Mode 0 rounds
        // each dose up: 2*3*7 = 42. Mode 1 rounds each day: ceil(18/5) = 4, times 7 gives 28.
        // Modes 2 and 4 round the total: 126/5 gives 26. Mode 3 returns the exact total unrounded.
        if (m == QLatin1String("0"))
            return wholeText(ExactFraction::fromInteger(perTime.ceil()) * f * n);
        if (m == QLatin1String("1"))
            return wholeText(ExactFraction::fromInteger((perTime * f).ceil()) * n);
        if (m == QLatin1String("2") || m == QLatin1String("4"))
            return wholeText(perTime * f * n);
        if (m == QLatin1String("3"))
            return (perTime * f * n).toText();
        // A mode outside 0 to 4 gives "0" without a dialog.
        return zero;
    } catch (const QuantityError &e) {
        ShowErrorDetail(QStringLiteral("计算药品领药量出错！"), e.message);
    } catch (const std::exception &e) {
        ShowErrorDetail(QStringLiteral("计算药品领药量出错！"), QString::fromUtf8(e.what()));
    }
    return zero;
}

// Price of one unit, rounded up to whole hundredths. With stock price 10, stock factor 3 and unit
// factor 1, 1000/3*1 = 333.33 rounds up to 334, giving 3.34. Any unparseable input or a zero stock
// factor gives an empty string.
QString CalcUnitPrice(const QString &stockPrice, const QString &stockFactor, const QString &unitFactor)
{
    const auto price = ExactFraction::parseDecimal(stockPrice);
    const auto stock = ExactFraction::parseDecimal(stockFactor);
    const auto unit = ExactFraction::parseDecimal(unitFactor);
    if (!price || !stock || !unit || stock->isZero())
        return QString();
    try {
        const long long fen = (*price * ExactFraction::fromInteger(100) / *stock * *unit).ceil();
        return (ExactFraction::fromInteger(fen) / ExactFraction::fromInteger(100)).toText();
    } catch (const std::exception &) {
        return QString();
    }
}

// ---------------------------------------------------------------------------
// Error.INI
// ---------------------------------------------------------------------------

void WriteErrorIni(const QString &text)
{
    // Sets one key in the Error section of Error.INI in the workstation folder and leaves every
    // other line of the file as it was.
    const QString section = QStringLiteral("Error");
    const QString key = QStringLiteral("参数信息");
    const QString path = QDir(workstationDir()).filePath(QStringLiteral("Error.INI"));

    QStringList lines;
    QFile in(path);
    if (in.exists()) {
        // A missing file starts an empty list; an existing file that cannot be opened throws.
        if (!in.open(QIODevice::ReadOnly))
            throw OrderFileError(QStringLiteral("无法读取文件 %1：%2").arg(path, in.errorString()));
        QString content = IniFile::decode(in.readAll());
        // Line endings are unified so that the split works on both CRLF and LF files.
        content.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        lines = content.split(u'\n');
        // The empty piece after a final line break is dropped so that every rewrite does not add a
        // blank line.
        if (!lines.isEmpty() && lines.constLast().isEmpty())
            lines.removeLast();
    }

    // A value is one line: line breaks inside it would start new keys.
    QString value = text;
    value.replace(u'\r', u' ').replace(u'\n', u' ');
    const QString entry = key + u'=' + value;

    // A header is a trimmed line in brackets, with its name trimmed, so "[ error ]" still matches
    // the Error section because the comparison ignores case.
    auto sectionName = [](const QString &line) -> std::optional<QString> {
        const QString t = line.trimmed();
        if (t.startsWith(u'[') && t.endsWith(u']'))
            return t.mid(1, t.size() - 2).trimmed();
        return std::nullopt;
    };
    // Only the first matching section is used.
    qsizetype start = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const auto name = sectionName(lines.at(i));
        if (name && name->compare(section, Qt::CaseInsensitive) == 0) {
            start = i;
            break;
        }
    }
    if (start < 0) {
        // A new section is appended at the end, after a blank line unless the file already ends
        // with one.
        if (!lines.isEmpty() && !lines.constLast().trimmed().isEmpty())
            lines << QString();
        lines << u'[' + section + u']' << entry;
    } else {
        // end stops at the next header or at the end of the file.
        qsizetype end = start + 1;
        while (end < lines.size() && !sectionName(lines.at(end)))
            ++end;
        bool replaced = false;
        for (qsizetype i = start + 1; i < end; ++i) {
            const QString l = lines.at(i);
            const qsizetype eq = l.indexOf(u'=');
            // eq > 0 needs a non-empty key before '='. If the key occurs more than once in the
            // section, the first occurrence takes the new entry and later ones are cleared to
            // blank lines, so one value remains.
            if (eq > 0 && l.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0) {
                if (!replaced)
                    lines[i] = entry;
                else
                    lines[i].clear();
                replaced = true;
            }
        }
        if (!replaced) {
            // After the section's last non-blank line.
            qsizetype at = end;
            while (at > start + 1 && lines.at(at - 1).trimmed().isEmpty())
                --at;
            lines.insert(at, entry);
        }
    }

    // QSaveFile writes to a temporary file and replaces Error.INI only on commit, so a failed
    // write leaves the previous file in place.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        throw OrderFileError(QStringLiteral("无法写入文件 %1：%2").arg(path, out.errorString()));
    // Written as UTF-8 with CRLF line ends and a final line break.
    out.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    if (!out.commit())
        throw OrderFileError(QStringLiteral("无法写入文件 %1：%2").arg(path, out.errorString()));
}

QString DrugOrderErrorText(const t_GroupYPXXRecord &order, const QString &userName)
{
    // p_mode00 is always 0, and the other values are inserted as they stand; numbers are written
    // with QString::number.
    return QStringLiteral("参数:p_mode00:0 p_zyid00:") + IdText(order.ZYID00) + QStringLiteral(" p_yexm00:")
           + order.YEXM00 + QStringLiteral(" p_yplbbh:") + order.YPLBBH + QStringLiteral(" p_dmbz00:") + order.DMBZ00
           + QStringLiteral(" p_clbz00:") + order.CLBZ00 + QStringLiteral(" p_pxsj00:") + order.PXSJ00
           + QStringLiteral(" p_kzys00:") + QString::number(order.KZYS00) + QStringLiteral(" p_lrrxm0:") + userName
           + QStringLiteral(" p_qyrq00:") + order.QYRQ00 + QStringLiteral(" p_qysj00:") + order.QYSJ00
           + QStringLiteral(" p_zqs000:") + QString::number(order.ZQS000) + QStringLiteral(" p_zqcyts:")
           + QString::number(order.ZQCYTS) + QStringLiteral(" p_jycs00:") + QString::number(order.JYCS00)
           + QStringLiteral(" p_pcid00:") + QString::number(order.PCID00) + QStringLiteral(" p_yfid00:")
           + order.YFID00 + QStringLiteral(" p_yyzf00:") + order.YYZF00 + QStringLiteral(" p_bzid00:")
           + QString::number(order.BZID00) + QStringLiteral(" p_bz0000:") + order.BZ0000;
}

} // namespace ward
