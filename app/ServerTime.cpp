/*
 * Reads the server clock through the data module's His connection and converts date texts with a
 * small Oracle-style format engine. tokenize splits a format into field and literal tokens, format
 * fills those tokens from a QDateTime, and parse reads them back with TO_DATE-like leniency and
 * Oracle-worded errors. The public routines build on these to give the server date as text,
 * compare a text with the server's present, validate and normalise 'YYYY.MM.DD' texts, and set
 * ServerTimeOffset. The display helpers slice fixed positions of 'YYYYMMDD' texts.
 */
#include "app/ServerTime.h"
#include "app/Globals.h"
#include "app/TfrmDB.h"
#include "database/DbError.h"

#include <QDateEdit>
#include <QStringList>

namespace ward {

namespace oradate {

namespace {
struct Token {
    enum Kind { Literal, Year4, Year2, Month, Day, Hour24, Minute, Second } kind;
    QString literal;
};

// Matching runs on an upper-cased copy, so lower-case formats work, but literals are taken from
// the original text to keep their case. YYYY is tried before YY and HH24 before HH, so the longer
// field wins. Example: "yyyy.mm.dd" gives Year4, '.', Month, '.', Day.
QList<Token> tokenize(const QString &fmt)
{
    QList<Token> out;
    const QString f = fmt.toUpper();
    int i = 0;
    auto starts = [&](const char *t) { return f.mid(i).startsWith(QLatin1String(t)); };
    while (i < f.size()) {
        if (starts("YYYY")) { out.append(Token{Token::Year4, {}}); i += 4; }
        else if (starts("YY")) { out.append(Token{Token::Year2, {}}); i += 2; }
        else if (starts("MM")) { out.append(Token{Token::Month, {}}); i += 2; }
        else if (starts("DD")) { out.append(Token{Token::Day, {}}); i += 2; }
        else if (starts("HH24")) { out.append(Token{Token::Hour24, {}}); i += 4; }
        else if (starts("HH")) { out.append(Token{Token::Hour24, {}}); i += 2; }
        else if (starts("MI")) { out.append(Token{Token::Minute, {}}); i += 2; }
        else if (starts("SS")) { out.append(Token{Token::Second, {}}); i += 2; }
        else { out.append(Token{Token::Literal, QString(fmt.at(i))}); ++i; }
    }
    return out;
}
} // namespace

QString format(const QDateTime &dt, const QString &oracleFormat)
{
    QString out;
    const QDate d = dt.date();
    const QTime t = dt.time();
    auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    for (const Token &tk : tokenize(oracleFormat)) {
        switch (tk.kind) {
        case Token::Literal: out += tk.literal; break;
        // Four digits, zero-padded: year 987 gives "0987". Year2 keeps only the last two digits,
        // so 2024 gives "24".
        case Token::Year4: out += QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0')); break;
        case Token::Year2: out += two(d.year() % 100); break;
        case Token::Month: out += two(d.month()); break;
        case Token::Day: out += two(d.day()); break;
        case Token::Hour24: out += two(t.hour()); break;
        case Token::Minute: out += two(t.minute()); break;
        case Token::Second: out += two(t.second()); break;
        }
    }
    return out;
}

QDateTime parse(const QString &text, const QString &oracleFormat, QString *error)
{
    auto fail = [&](const QString &e) {
        if (error)
            *error = e;
        return QDateTime();
    };
    const QString s = text.trimmed();
    int pos = 0;
    // A year of -1 means the format had no year field. Fields the format lacks default to January
    // 1, 00:00:00.
    int year = -1, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    const QList<Token> tokens = tokenize(oracleFormat);
    for (const Token &tk : tokens) {
        if (tk.kind == Token::Literal) {
            if (pos < s.size() && s.at(pos) == tk.literal.at(0)) {
                ++pos;
                continue;
            }
            // Blanks of the format may be left out.
            if (tk.literal == QLatin1String(" "))
                continue;
            return fail(QStringLiteral("ORA-01861: 文字与格式字符串不匹配"));
        }
        const int maxDigits = (tk.kind == Token::Year4) ? 4 : 2;
        int n = 0;
        int value = 0;
        // Digits are read greedily up to the field's width and stop at the first non-digit.
        // "2024.1.5" therefore reads month 1 and day 5 against "YYYY.MM.DD".
        while (pos < s.size() && n < maxDigits && s.at(pos).isDigit()) {
            value = value * 10 + s.at(pos).digitValue();
            ++pos;
            ++n;
        }
        if (n == 0)
            return fail(QStringLiteral("ORA-01858: 在要求输入数字处找到非数字字符"));
        switch (tk.kind) {
        case Token::Year4: year = value; break;
        // Two-digit years always land in 2000–2099: "99" gives 2099.
        case Token::Year2: year = 2000 + value; break;
        case Token::Month:
            if (value < 1 || value > 12)
                return fail(QStringLiteral("ORA-01843: 无效的月份"));
            month = value;
            break;
        // The day is only range-checked at the end, once month and year are known.
        case Token::Day: day = value; break;
        case Token::Hour24:
            if (value > 23)
                return fail(QStringLiteral("ORA-01850: 小时值必须介于 0 和 23 之间"));
            hour = value;
            break;
        case Token::Minute:
            if (value > 59)
                return fail(QStringLiteral("ORA-01851: 分钟值必须介于 0 和 59 之间"));
            minute = value;
            break;
        case Token::Second:
            if (value > 59)
                return fail(QStringLiteral("ORA-01852: 秒值必须介于 0 和 59 之间"));
            second = value;
            break;
        default: break;
        }
    }
    // Text left after the last token is refused, for example "2024.01.05x".
    if (pos != s.size())
        return fail(QStringLiteral("ORA-01830: 日期格式图片在转换整个输入字符串之前结束"));
    if (year < 0)
        year = QDate::currentDate().year();
    const QDate d(year, month, 1);
    // Checking against the first day of the month lets daysInMonth refuse impossible days such as
    // 2023.02.29.
    if (!d.isValid() || day < 1 || day > d.daysInMonth())
        return fail(QStringLiteral("ORA-01839: 指定月份的日期无效"));
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second));
}

} // namespace oradate

namespace {
// Every server-time routine needs frmDB() to be set and its His connection reachable.
db::Connection &his()
{
    return frmDB()->DBHis();
}
} // namespace

QDateTime GetServerDateTime()
{
    return his().serverNow();
}

QDateTime GetServerHourStart()
{
    const QDateTime now = GetServerDateTime();
    // Drops minutes and seconds: 14:37:05 becomes 14:00:00.
    return QDateTime(now.date(), QTime(now.time().hour(), 0, 0));
}

QString GetServerDateText(const QString &format)
{
    QString f = format.trimmed();
    if (f.isEmpty())
        f = QStringLiteral("YYYY.MM.DD");
    return oradate::format(GetServerDateTime(), f);
}

bool IsLaterThanServerNow(const QString &text)
{
    const QDateTime server = GetServerDateTime();
    // Reads fixed positions (year 0–3, month 5–6, day 8–9) without checking the separators, so the
    // fields must be two-digit.
    const QDate given = QDate(text.mid(0, 4).toInt(), text.mid(5, 2).toInt(), text.mid(8, 2).toInt());
    if (!given.isValid())
        throw db::DbError(QStringLiteral("ORA-01839: 指定月份的日期无效"));
    if (given < server.date())
        return false;
    if (given > server.date())
        return true;
    const QString givenTime = text.mid(11, 5) + QStringLiteral(":00");
    // A text comparison of zero-padded times orders like time. Example: given "14:30" against
    // server 14:30:20 compares "14:30:00" with "14:30:20", which is not later.
    return givenTime > server.time().toString(QStringLiteral("HH:mm:ss"));
}

void SyncLocalClock()
{
    // Milliseconds from the workstation clock to the server clock; the value is positive when the
    // server is ahead.
    ServerTimeOffset = QDateTime::currentDateTime().msecsTo(GetServerDateTime());
}

QDateTime ServerToDateTime(const QString &dateText, const QString &timeText)
{
    QString err;
    // The date and time are joined without a blank, so timeText must carry seconds: "2024.01.05" +
    // "08:30:00".
    const QDateTime dt = timeText.isEmpty()
                             ? oradate::parse(dateText, QStringLiteral("YYYY.MM.DD"), &err)
                             : oradate::parse(dateText + timeText, QStringLiteral("YYYY.MM.DDHH24:MI:SS"), &err);
    if (!dt.isValid())
        throw db::DbError(err);
    return dt;
}

bool IsValidDateText(const QString &text)
{
    if (text.isEmpty())
        return false;
    return oradate::parse(text, QStringLiteral("YYYY.MM.DD")).isValid();
}

QString NormalizeDateText(const QString &format, const QString &dateText)
{
    if (dateText.isEmpty())
        return QString();
    const QString f = format.isEmpty() ? QStringLiteral("YYYY.MM.DD") : format;
    const QDateTime dt = oradate::parse(dateText, f);
    // Example: "2024.1.5" normalises to "2024.01.05"; a text that does not parse gives an empty
    // string.
    return dt.isValid() ? oradate::format(dt, f) : QString();
}

QDateTime CombineDateTime(const QString &timeText, const QDate &date)
{
    const QString text = date.toString(QStringLiteral("yyyy.MM.dd")) + QLatin1Char(' ') + timeText;
    QString err;
    QDateTime dt = oradate::parse(text, QStringLiteral("YYYY.MM.DD HH24:MI:SS"), &err);
    // Retried without seconds, so "08:30" is accepted. The first error is discarded and a message
    // of this routine's own is thrown.
    if (!dt.isValid())
        dt = oradate::parse(text, QStringLiteral("YYYY.MM.DD HH24:MI"), &err);
    if (!dt.isValid())
        throw db::DbError(QStringLiteral("'%1' 不是有效的日期时间").arg(text));
    return dt;
}

QString DayOfWeekName(const QDate &date)
{
    static const QStringList names{QStringLiteral("周一"), QStringLiteral("周二"), QStringLiteral("周三"),
                                   QStringLiteral("周四"), QStringLiteral("周五"), QStringLiteral("周六"),
                                   QStringLiteral("周日")};
    // dayOfWeek runs 1 (Monday) to 7. An invalid date gives 0, and value(-1) then returns an empty
    // string.
    return names.value(date.dayOfWeek() - 1);
}

QString FormatChineseDate(const QString &yyyymmdd)
{
    // A blank input shows as "2000年01月01日".
    const QString t = yyyymmdd.trimmed().isEmpty() ? QStringLiteral("20000101") : yyyymmdd;
    return t.mid(0, 4) + QStringLiteral("年") + t.mid(4, 2) + QStringLiteral("月") + t.mid(6, 2) + QStringLiteral("日");
}

QString FormatDateSep(const QString &t, const QString &sep)
{
    // Only "-" gives the dashed form; any other separator gives the 年月日 form.
    if (sep == QLatin1String("-"))
        return t.mid(0, 4) + QLatin1Char('-') + t.mid(4, 2) + QLatin1Char('-') + t.mid(6, 2);
    return t.mid(0, 4) + QStringLiteral("年") + t.mid(4, 2) + QStringLiteral("月") + t.mid(6, 2) + QStringLiteral("日");
}

QString FormatPickerDate(const QDateEdit *picker)
{
    return picker->date().toString(QStringLiteral("yyyy年MM月dd日"));
}

QString LeftHHMM(const QString &text)
{
    // "08:30:00" gives "08:30".
    return text.left(5);
}

} // namespace ward
