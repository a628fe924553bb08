/*
 * Pure functions for the end of a stay: the pending pages' titles, the registration's date-hour
 * text, cut-off days read from parameter values and turned into dates, the refusal of a cancelled
 * admission, each page's buttons, and estimate amounts in whole cents. None of them touches a
 * database; daysSinceSql only builds SQL text whose :name the caller binds. The cent helpers work
 * together: sumEstimateTexts rounds each label with centsHalfEven, and estimateText shows a cent
 * amount.
 */
#include "patients/DischargeRules.h"

#include <cmath>

namespace ward {

QString pendingPageTitle(PendingPage page)
{
    // Indexed by the enum's value, so the titles must stay in the enum's order and number
    // kPendingPageCount.
    static const char *const titles[kPendingPageCount] = {"住院费用", "药品医嘱",   "非药医嘱", "记账项目",
                                                          "未执行医嘱", "未领药品", "诊断信息", "医技单",
                                                          "其他未领药品", "其他医技单"};
    return QString::fromUtf8(titles[int(page)]);
}

QString dischargeDateHourText(const QDate &date, int hour)
{
    // Hour 7 adds "07:00:00" right after the eight date digits, with no separator between them.
    return date.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("%1:00:00").arg(hour, 2, 10, QLatin1Char('0'));
}

std::optional<CutoffDays> cutoffDaysFrom(const QHash<QString, QString> &values, QString *error)
{
    CutoffDays d;
    const std::pair<const char *, int *> keys[] = {
        {"BQ_YZTZTS", &d.orders}, {"BQ_CGGZTS", &d.otherPosting}, {"BQ_CWGZTS", &d.bedPosting}};
    // A missing key is skipped and its count stays 0. The first value that is not a whole number
    // after trimming ends the read, and the counts read before it are dropped along with it.
    for (const auto &[key, target] : keys) {
        const auto it = values.constFind(QLatin1String(key));
        if (it == values.constEnd())
            continue;
        bool ok = false;
        const int n = it->trimmed().toInt(&ok);
        if (!ok) {
            if (error)
                *error = QStringLiteral("系统参数%1的值“%2”不是整数！").arg(QLatin1String(key), *it);
            return std::nullopt;
        }
        *target = n;
    }
    return d;
}

CutoffDates cutoffsFor(const QDate &discharge, const CutoffDays &days)
{
    // The drug and non-drug cut-offs both come from the one orders count. The list follows the
    // struct's field order, so bedPosting and otherPosting must not be swapped here. An orders
    // count of 3 gives the discharge date minus 3 days.
    return {discharge.addDays(-days.orders), discharge.addDays(-days.orders), discharge.addDays(-days.bedPosting),
            discharge.addDays(-days.otherPosting)};
}

QString cancelAdmissionRefusal(const PageVisibility &shown)
{
    auto on = [&shown](PendingPage p) { return shown[size_t(p)]; };
    // The pages are checked in a fixed order and the first shown page wins, so a patient with both
    // drug orders and unpaid prescriptions hears only about the drug orders.
    if (on(PendingPage::DrugOrders))
        return QStringLiteral("有未停止的药品医嘱,不能取消住院！");
    if (on(PendingPage::NonDrugOrders))
        return QStringLiteral("有未停止的非药医嘱,不能取消住院！");
    if (on(PendingPage::ChargeItems))
        return QStringLiteral("有未停止的收费项目,不能取消住院！");
    if (on(PendingPage::Uncollected) || on(PendingPage::OtherDrugs))
        return QStringLiteral("病人有处方未收费,不能取消住院！");
    if (on(PendingPage::Unexecuted))
        return QStringLiteral("病人有未执行的药品医嘱,不能取消住院！");
    if (on(PendingPage::MedTech) || on(PendingPage::OtherMedTech))
        return QStringLiteral("病人有未收费的医技单,不能取消住院！");
    return QString();
}

PageButtons pageButtonsFor(PendingPage page)
{
    // Fees, Diagnoses, OtherDrugs and OtherMedTech enable no button; DrugOrders, for example, gets
    // extract and stop.
    PageButtons b;
    b.post = page == PendingPage::ChargeItems || page == PendingPage::Uncollected;
    b.extract = page == PendingPage::DrugOrders;
    b.execute = page == PendingPage::NonDrugOrders || page == PendingPage::Unexecuted;
    b.discard = page == PendingPage::Unexecuted || page == PendingPage::Uncollected || page == PendingPage::MedTech;
    b.stop = page == PendingPage::DrugOrders || page == PendingPage::NonDrugOrders || page == PendingPage::ChargeItems;
    return b;
}

QString estimateText(qint64 cents)
{
    const bool negative = cents < 0;
    const qint64 a = negative ? -cents : cents;
    // Works on the magnitude and adds the sign at the end: -305 gives "3", then "3.05", then
    // "-3.05". 1250 gives "12.50", whose single trailing zero is chopped to "12.5". A whole amount
    // such as 400 stays "4".
    QString text = QString::number(a / 100);
    const qint64 fraction = a % 100;
    if (fraction != 0) {
        text += QLatin1Char('.') + QStringLiteral("%1").arg(fraction, 2, 10, QLatin1Char('0'));
        if (text.endsWith(QLatin1Char('0')))
            text.chop(1);
    }
    return negative ? QLatin1Char('-') + text : text;
}

qint64 centsHalfEven(double amount)
{
    // The amount as read is a decimal of a few places; reading it at a
    // millionth of a cent first keeps binary noise (12.345 stored as
    // 12.34499999) from deciding the half.
    const double micro = std::round(amount * 1e8);
    // 12.345 reads as micro 1234500000, cents 1234.5, floor 1234 and rest 500000: an exact half on
    // an even cent, so the result is 1234. 12.355 ends on the odd 1235 and goes up to 1236. For
    // -0.005 the floor is -1 and the rest 500000, so the odd -1 goes up to 0.
    const double cents = micro / 1e6;
    const double floor = std::floor(cents);
    const double rest = micro - floor * 1e6;
    qint64 result = qint64(floor);
    if (rest > 500000.0 || (rest == 500000.0 && (result % 2) != 0))
        ++result;
    return result;
}

qint64 sumEstimateTexts(const QStringList &texts)
{
    qint64 total = 0;
    for (const QString &t : texts) {
        bool ok = false;
        // Each label is rounded to cents on its own before it is added; a text that does not
        // parse, such as kNoEstimate, adds nothing.
        const double v = t.trimmed().toDouble(&ok);
        if (ok)
            total += centsHalfEven(v);
    }
    return total;
}

} // namespace ward

namespace ward {

QString daysSinceSql(const QString &column, const QString &name)
{
    // The column's year, month and day are cut out by position, so the column must hold 'YYYYMMDD'
    // text.
    const QString y = QStringLiteral("CAST(SUBSTR(%1, 1, 4) AS INTEGER)").arg(column);
    const QString m = QStringLiteral("CAST(SUBSTR(%1, 5, 2) AS INTEGER)").arg(column);
    const QString d = QStringLiteral("CAST(SUBSTR(%1, 7, 2) AS INTEGER)").arg(column);
    // a is -1 for January and February and 0 for the other months under truncating division; the
    // formula uses it to count those two months with the previous year.
    const QString a = QStringLiteral("((%1 - 14) / 12)").arg(m);
    const QString jdn = QStringLiteral("((1461 * (%1 + 4800 + %2)) / 4 + (367 * (%3 - 2 - 12 * %2)) / 12 "
                                       "- (3 * ((%1 + 4900 + %2) / 100)) / 4 + %4 - 32075)")
                            .arg(y, a, m, d);
    // The bound day number minus the column's day number, which is positive when the column's date
    // is earlier.
    return QStringLiteral("(:%1 - %2)").arg(name, jdn);
}

} // namespace ward
