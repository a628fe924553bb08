/*
 * Carries out the record row checks. Date and time texts are normalised to the server's formats,
 * and each check fills an empty date from the values carried from the row above. A check stops at
 * the first field that fails, and its order decides which column becomes current. Only a row that
 * passes gets its normalised values written back.
 */
#include "clinical/RecordRules.h"

#include "app/ServerTime.h"

namespace ward::records {

namespace {

const QString kDateField = QStringLiteral("ZDRQ00");
const QString kDateOrTime = QStringLiteral("输入日期或时间有误");

} // namespace

QString normalDate(const QString &text)
{
    QString t = text.trimmed();
    // Eight characters that read as a positive integer are taken as 'YYYYMMDD' and get dots after
    // the fourth and sixth characters before the date check.
    if (t.size() == 8 && t.toLongLong() > 0 && !t.contains(QLatin1Char('.')))
        t = t.left(4) + QLatin1Char('.') + t.mid(4, 2) + QLatin1Char('.') + t.mid(6, 2);
    if (!IsValidDateText(t))
        return QString();
    return NormalizeDateText(QStringLiteral("YYYY.MM.DD"), t);
}

QString normalTime(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QString();
    // As the server reads a text shorter than its format: missing seconds
    // are 0.
    QDateTime dt = oradate::parse(QStringLiteral("2000.01.01 ") + t, QStringLiteral("YYYY.MM.DD HH24:MI:SS"));
    if (!dt.isValid())
        dt = oradate::parse(QStringLiteral("2000.01.01 ") + t, QStringLiteral("YYYY.MM.DD HH24:MI"));
    return dt.isValid() ? dt.toString(QStringLiteral("HH:mm:ss")) : QString();
}

QString storedDate(const QString &text)
{
    QString d = normalDate(text);
    // An empty result stays empty once the dots are removed.
    return d.remove(QLatin1Char('.'));
}

RowCheck checkDiagnosisRow(DiagnosisRow &row, Carried &carried, bool first)
{
    // Only the first row is checked on its own values before anything is carried, so it cannot
    // borrow a date.
    if (first) {
        if (normalDate(row.date).isEmpty())
            return RowCheck::error(kDateOrTime, kDateField);
        if (normalTime(row.time).isEmpty())
            return RowCheck::error(kDateOrTime, QStringLiteral("ZDSJ00"));
        carried = {row.date, row.time};
    }
    // A row without a date takes both the carried date and the carried time, even if a time was
    // typed. A row with a date carries its own time onward, even an empty one, which then fails
    // the time check.
    if (row.date.trimmed().isEmpty()) {
        row.date = carried.date;
        row.time = carried.time;
    } else {
        carried = {row.date, row.time};
    }
    // The code is checked before the carried date and time, so a missing code is reported ahead of
    // a bad date on a later row.
    if (row.code.trimmed().isEmpty())
        return RowCheck::detail(QStringLiteral("诊断码必须输入"), QStringLiteral("ZDM000"));
    const QString date = normalDate(carried.date), time = normalTime(carried.time);
    if (date.isEmpty())
        return RowCheck::error(kDateOrTime, kDateField);
    if (time.isEmpty())
        return RowCheck::error(kDateOrTime, QStringLiteral("ZDSJ00"));
    if (row.outcome.trimmed().isEmpty())
        return RowCheck::detail(QStringLiteral("治疗效果必须输入"), QStringLiteral("ZLXGMC"));
    if (row.suspected.trimmed().isEmpty())
        return RowCheck::detail(QStringLiteral("疑诊必须输入"), QStringLiteral("SFYZMC"));
    row.date = date;
    row.time = time;
    return RowCheck::pass();
}

RowCheck checkDiagnosisSet(int rows, int mainRows)
{
    // An empty grid is reported as a bad date so that the date column is made current.
    if (rows == 0)
        return RowCheck::error(kDateOrTime, kDateField);
    if (mainRows != 1)
        return RowCheck::error(QStringLiteral("主要诊断(出院诊断)必须录入，并且只能有一个！"), QStringLiteral("ZDLBMC"));
    return RowCheck::pass();
}

RowCheck checkSurgeryRow(SurgeryRow &row, QString &carriedDate, bool first)
{
    const QString bad = QStringLiteral("手术日期输入有误");
    if (first) {
        if (normalDate(row.date).isEmpty())
            return RowCheck::error(bad, QStringLiteral("SSRQ00"));
        carriedDate = row.date;
    }
    // The carried date stays as typed; only this row's value is turned into the stored 'YYYYMMDD'.
    if (row.date.trimmed().isEmpty())
        row.date = carriedDate;
    else
        carriedDate = row.date;
    // Code and method are checked before the date.
    if (row.code.trimmed().isEmpty())
        return RowCheck::error(QStringLiteral("手术编号不能为空"), QStringLiteral("SSBH00"));
    if (row.method.trimmed().isEmpty())
        return RowCheck::error(QStringLiteral("麻醉方式不能为空"), QStringLiteral("MZMC00"));
    const QString stored = storedDate(carriedDate);
    if (stored.isEmpty())
        return RowCheck::error(bad, QStringLiteral("SSRQ00"));
    row.date = stored;
    return RowCheck::pass();
}

RowCheck checkBabyRow(BabyRow &row, Carried &carried, bool first, int &nextNumber)
{
    const QString bad = kDateOrTime;
    if (first) {
        if (normalDate(row.date).isEmpty())
            return RowCheck::error(bad, QStringLiteral("YECSRQ"));
        carried = {row.date, row.time};
    }
    if (row.date.trimmed().isEmpty()) {
        row.date = carried.date;
        row.time = carried.time;
    } else {
        carried = {row.date, row.time};
    }
    const QString date = normalDate(carried.date);
    if (date.isEmpty())
        return RowCheck::error(bad, QStringLiteral("YECSRQ"));
    // A name of blanks only: the row goes, and its number stays free for
    // the next row.
    if (!row.name.isEmpty() && row.name.trimmed().isEmpty())
        return RowCheck::remove();
    // A name with no characters at all is an error, unlike a blank-only name, which removes the
    // row.
    if (row.name.isEmpty())
        return RowCheck::error(QStringLiteral("婴儿姓名 不能为空"), QStringLiteral("YEXM00"));
    if (row.fetusCount.trimmed().isEmpty())
        return RowCheck::error(QStringLiteral("胎数 不能为空"), QStringLiteral("TSMC00"));
    row.date = date;
    // The birth time is written as the server reads it; one it cannot read
    // fails the save as the write would, before anything is written.
    if (!row.time.trimmed().isEmpty()) {
        const QString time = normalTime(row.time);
        if (time.isEmpty())
            return RowCheck::detail(QStringLiteral("存盘时出错!"), QStringLiteral("YECSSJ"));
        row.time = time;
    }
    row.number = nextNumber++;
    return RowCheck::pass();
}

} // namespace ward::records
