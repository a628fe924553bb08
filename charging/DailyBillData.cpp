/*
 * Loads daily bill runs, each a list of bills with their item lines and footer texts, from the
 * VW_BQ_RQD000 list view and the VW_BQ_RQDMX line views. A caller takes a DailyBillSettings
 * snapshot with current(), builds a filter from its criteria with BuildDailyBillFilter, and passes
 * both to LoadDailyBillRun, which reads the bills, then all their lines in batches, then their
 * footers. LoadSummaryRun instead builds one bill for one patient over a day range from a row map,
 * summing its lines. The layout decides which view, which extra columns and which footer each run
 * uses.
 */
#include "charging/DailyBillData.h"

#include "app/Globals.h"
#include "app/PatientMoney.h"
#include "app/ServerTime.h"
#include "app/WardParameters.h"
#include "database/Query.h"

#include <algorithm>

namespace ward {

namespace {

// The order here must match LineColumn below, since lines are read by position; changing one
// without the other misreads every column after the change.
const QString kLineColumns = QStringLiteral("QDH000, ZYID00, ZYH000, XMBH00, XMMC00, XMGG00, XMDW00, XMDJ00, XMSL00, "
                                            "HJJE00, BH0000, MXID00");

// A bill line's columns as every statement of lines selects them
// (kLineColumns, then two columns of the view's own): read by position,
// since a run reads some eight hundred lines.
enum LineColumn { lQDH000, lZYID00, lZYH000, lXMBH00, lXMMC00, lXMGG00, lXMDW00, lXMDJ00, lXMSL00, lHJJE00, lBH0000,
                  // lFirstOwn is 12, the first column after the twelve common ones: in the
                  // national select GJBM00 is at 12 and ZFBL00 at 13.
                  lMXID00, lFirstOwn };

MoneyUnits units(const db::Query &q, int column)
{
    // A null or unconvertible value counts as zero money units.
    return moneyUnits(q.value(column)).value_or(0);
}

// `withRatio`: GJBM00 and ZFBL00 follow the common columns; `withClass`:
// ZFJE00 and FPXMMC.
BillLine readLine(const db::Query &q, bool withRatio, bool withClass)
{
    // Both flags read the same two positions after the common columns; every caller here passes at
    // most one of them true.
    BillLine l;
    l.code = q.text(lXMBH00).trimmed();
    l.name = q.text(lXMMC00).trimmed();
    l.spec = q.text(lXMGG00).trimmed();
    l.unit = q.text(lXMDW00).trimmed();
    l.price = units(q, lXMDJ00);
    l.quantity = units(q, lXMSL00);
    l.amount = units(q, lHJJE00);
    l.feeOrder = int(q.integer(lBH0000));
    if (withRatio) {
        l.nationalCode = q.text(lFirstOwn).trimmed();
        l.ratio = units(q, lFirstOwn + 1);
    }
    if (withClass) {
        l.selfPaid = units(q, lFirstOwn);
        l.feeClass = q.text(lFirstOwn + 1).trimmed();
    }
    return l;
}

// The lines of `sql`, bound with `binds`, in the order the statement gives.
QList<BillLine> readLines(db::Connection &c, const QString &sql, const QVariantMap &binds, bool withRatio,
                          bool withClass)
{
    db::Query q(c, sql);
    // Each key is bound as given, so the map holds names without a leading colon, as the
    // statements' ":D1" style expects.
    for (auto it = binds.cbegin(); it != binds.cend(); ++it)
        q.bind(it.key(), it.value());
    q.exec();
    QList<BillLine> out;
    while (q.next())
        out.append(readLine(q, withRatio, withClass));
    return out;
}

void sortByFeeOrder(QList<BillLine> &lines)
{
    // Stable, so lines with the same BH0000 keep the order they arrived in.
    std::stable_sort(lines.begin(), lines.end(), [](const BillLine &a, const BillLine &b) { return a.feeOrder < b.feeOrder; });
}

void sortByNationalCode(QList<BillLine> &lines)
{
    // Stable as well: lines sharing a national code keep their incoming order.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const BillLine &a, const BillLine &b) { return a.nationalCode < b.nationalCode; });
}

// The footers that show the deposits and balance of the account, read
// for every bill of a run at once.
bool footerShowsAccount(DailyBillLayout layout, const DailyBillSettings &s)
{
    // Only layouts other than DL1, RQD_NEW and HZ_NEW, and only with money shown, take the batched
    // account texts.
    return s.showMoney && layout != DailyBillLayout::DL1 && layout != DailyBillLayout::RQD_NEW
           && layout != DailyBillLayout::HZ_NEW;
}

QString footerFor(DailyBillLayout layout, const DailyBillSettings &s, const QString &stay, const QString &day,
                  const QHash<qint64, AccountTexts> &accounts = {})
{
    // With no entry for the stay, as with the empty map LoadSummaryRun passes, the default case
    // below looks the deposits and balance up for that stay alone.
    if (footerShowsAccount(layout, s)) {
        const auto it = accounts.constFind(stay.toLongLong());
        if (it != accounts.cend())
            return BillFooterText(s.shortName, true, s.today, it->prepayment, it->balance);
    }
    switch (layout) {
    case DailyBillLayout::DL1:
        return s.shortName;
    case DailyBillLayout::RQD_NEW:
    case DailyBillLayout::HZ_NEW:
        // Without money shown every layout's footer is the short hospital name only.
        if (!s.showMoney)
            return s.shortName;
        // RQD_NEW also shows the insurance prepaid text; HZ_NEW passes an empty string in its
        // place.
        return NationalCodeFooterText(s.shortName, true, GetDailyPaymentText(day, stay), GetDailyBalanceText(day, stay),
                                      layout == DailyBillLayout::RQD_NEW ? GetInsurancePrepaidText(stay) : QString());
    default:
        if (!s.showMoney)
            return s.shortName;
        return BillFooterText(s.shortName, true, s.today, GetPrepaymentText(stay), GetBalanceText(stay));
    }
}


void startRun(DailyBillRun &run, DailyBillLayout layout, const DailyBillSettings &s)
{
    run.layout = layout;
    run.operatorName = s.operatorName;
    run.printedAt = s.printedAt;
    // Only the two national layouts set a title; every other layout leaves the run's title as
    // constructed.
    if (layout == DailyBillLayout::RQD_NEW || layout == DailyBillLayout::HZ_NEW)
        run.title = s.hospitalName + QStringLiteral("住院费用日清单");
}

} // namespace

DailyBillFilter BuildDailyBillFilter(const DailyBillCriteria &c)
{
    DailyBillFilter f;
    // The ward is always a condition, so the WHERE built from these conditions is never empty; a
    // blank or non-numeric ward binds 0.
    f.conditions << QStringLiteral("RYBQ00 = :RYBQ00");
    f.binds.insert(QStringLiteral("RYBQ00"), c.ward.trimmed().toLongLong());
    // Blank text criteria add nothing; others add "COLUMN = :COLUMN" with the trimmed value, the
    // bind name being the column name.
    const auto text = [&f](const QString &value, const char *column) {
        if (value.trimmed().isEmpty())
            return;
        const QString name = QLatin1String(column);
        f.conditions << name + QStringLiteral(" = :") + name;
        f.binds.insert(name, value.trimmed());
    };
    text(c.billNumber, "QDH000");
    text(c.number, "ZYH000");
    text(c.name, "XM0000");
    text(c.bed, "RYCWH0");
    text(c.caseNumber, "MRN000");
    // An invalid or blank department is left out, as the text criteria are.
    if (c.department.isValid() && !c.department.toString().trimmed().isEmpty()) {
        f.conditions << QStringLiteral("RZKS00 = :RZKS00");
        f.binds.insert(QStringLiteral("RZKS00"), c.department.toString().trimmed().toLongLong());
    }
    // A half-open range: the end bound is the day after `to` with "<", so when from and to are the
    // same day, every operation time on that day falls inside.
    f.conditions << QStringLiteral("CZRQ00 >= :CZRQ_FROM") << QStringLiteral("CZRQ00 < :CZRQ_TO");
    f.binds.insert(QStringLiteral("CZRQ_FROM"), db::ymd(c.from));
    f.binds.insert(QStringLiteral("CZRQ_TO"), db::ymd(c.to.addDays(1)));
    return f;
}

QString DailyBillListSql(const DailyBillFilter &f)
{
    return QStringLiteral("SELECT * FROM VW_BQ_RQD000 WHERE ") + f.conditions.join(QStringLiteral(" AND "))
           + QStringLiteral(" ORDER BY RYCWH0, QDH000");
}

DailyBillSettings DailyBillSettings::current(db::Connection &c)
{
    DailyBillSettings s;
    s.hospitalName = HospitalName;
    s.shortName = HospitalShortName;
    s.operatorName = CurrentUserName;
    s.showMoney = ParamXT_QDXXZHYE == QLatin1String("Y");
    s.continuousLength = ParamBQ_RQDCDZ;
    s.newPagePerPatient = ParamZY_RQDSFABRFYDY;
    // Any value but exactly "N", a blank one included, turns the page foot rule on.
    s.pageFootRule = ParamBQ_RQDDYSFYBLX != QLatin1String("N");
    // The print time comes from the server, and today is taken from it, not from the local clock.
    s.printedAt = c.serverNow();
    s.today = s.printedAt.date();
    return s;
}

DailyBillRun LoadDailyBillRun(db::Connection &c, DailyBillLayout layout, const DailyBillFilter &filter,
                              const DailyBillSettings &s)
{
    DailyBillRun run;
    startRun(run, layout, s);
    const bool national = layout == DailyBillLayout::RQD_NEW;
    // A new page per bill for MX_MC2 always, for MX_SC only with a positive continuous length, and
    // for the national layout when the per-patient parameter is set.
    run.newPagePerBill = layout == DailyBillLayout::MX_MC2
                         || (layout == DailyBillLayout::MX_SC && s.continuousLength > 0)
                         || (national && s.newPagePerPatient);
    run.hidePageFooter = national && !s.pageFootRule;

    db::Query bills(c, DailyBillListSql(filter));
    for (auto it = filter.binds.cbegin(); it != filter.binds.cend(); ++it)
        bills.bind(it.key(), it.value());
    bills.exec();
    // The list's columns by position, found once for all its rows.
    const QSqlRecord columns = bills.record();
    // indexOf gives -1 for a column the view lacks.
    const auto at = [&columns](const char *name) { return columns.indexOf(QLatin1String(name)); };
    const int cDay = at("QDH000"), cStay = at("ZYID00"), cNumber = at("ZYH000"), cName = at("XM0000"),
              cWard = at("RYBQMC"), cBed = at("RYCWH0"), cDepartment = at("RZKSMC"), cFirstDay = at("CZRQ00");
    // Each bill by its day and stay, for its lines.
    QHash<std::pair<QString, qint64>, qsizetype> billAt;
    while (bills.next()) {
        BillData b;
        b.day = bills.text(cDay).trimmed();
        const qint64 stayId = bills.integer(cStay);
        b.stay = QString::number(stayId);
        b.number = bills.text(cNumber).trimmed();
        b.name = bills.text(cName).trimmed();
        b.ward = bills.text(cWard).trimmed();
        b.bed = bills.text(cBed).trimmed();
        b.department = bills.text(cDepartment).trimmed();
        b.firstDay = bills.text(cFirstDay).trimmed();
        // A later list row with the same day and stay replaces the index, so the earlier bill of
        // that pair gets no lines.
        billAt.insert({b.day, stayId}, run.bills.size());
        run.bills.append(std::move(b));
    }
    // The lines of all the list's bills in a statement or few instead of
    // one a bill (a statement is a round trip to the server, and a day's run
    // is some sixty bills): every line of the bills' stays over their days,
    // bill by bill, each bill's in the order of its own. A line whose day
    // and stay make no bill of the list (a day between two bill numbers
    // asked for) is not one of them.
    QList<qint64> stays;
    QString firstDay, lastDay;
    // Gathers the distinct stays in first-seen order and the smallest and largest bill day,
    // compared as strings, to bound the line statements.
    for (const BillData &b : std::as_const(run.bills)) {
        const qint64 stay = b.stay.toLongLong();
        if (!stays.contains(stay))
            stays.append(stay);
        if (firstDay.isEmpty() || b.day < firstDay)
            firstDay = b.day;
        if (b.day > lastDay)
            lastDay = b.day;
    }
    // At most 400 stays per IN list: 900 stays make three statements of 400, 400 and 100.
    constexpr qsizetype kStaysPerStatement = 400;
    for (qsizetype from = 0; from < stays.size(); from += kStaysPerStatement) {
        const QList<qint64> part = stays.mid(from, kStaysPerStatement);
        db::Query lines(c, QStringLiteral("SELECT ") + kLineColumns
                               + (national ? QStringLiteral(", GJBM00, ZFBL00 FROM VW_BQ_RQDMX6")
                                           : QStringLiteral(" FROM VW_BQ_RQDMX0"))
                               + QStringLiteral(" WHERE ZYID00 IN (") + db::idListPlaceholders(QStringLiteral("Z"), int(part.size()))
                               + QStringLiteral(") AND QDH000 >= :D1 AND QDH000 <= :D2 ORDER BY ZYID00, QDH000, ")
                               + (national ? QStringLiteral("GJBM00, MXID00") : QStringLiteral("BH0000, XMBH00, MXID00")));
        db::bindIdList(lines, QStringLiteral("Z"), part);
        lines.bind(QStringLiteral("D1"), firstDay).bind(QStringLiteral("D2"), lastDay).exec();
        // A run of one day (the usual print) tells its bills apart by the
        // stay alone, and leaves each line's day unread.
        const bool oneDay = firstDay == lastDay;
        // The lines arrive ordered by stay then day, so each bill's lines come together and the
        // bill is looked up once per change of stay or day, not once per line.
        BillData *bill = nullptr;
        QString day = firstDay;
        // -1 matches no stay, so the first line always triggers a lookup.
        qint64 stay = -1;
        while (lines.next()) {
            const QString lineDay = oneDay ? firstDay : lines.text(lQDH000).trimmed();
            const qint64 lineStay = lines.integer(lZYID00);
            if (lineStay != stay || lineDay != day) {
                day = lineDay;
                stay = lineStay;
                const auto at = billAt.constFind({day, stay});
                // A null bill makes the lines of that day and stay skipped until the next change.
                bill = at == billAt.cend() ? nullptr : &run.bills[*at];
            }
            if (bill)
                bill->lines.append(readLine(lines, national, false));
        }
    }
    QHash<qint64, AccountTexts> accounts;
    // One call fetches the account texts of every bill's stay; the list may repeat a stay that has
    // several bills.
    if (footerShowsAccount(layout, s)) {
        QList<qint64> stays;
        for (const BillData &b : std::as_const(run.bills))
            stays.append(b.stay.toLongLong());
        accounts = GetAccountTexts(stays);
    }
    for (BillData &b : run.bills)
        b.footer = footerFor(layout, s, b.stay, b.day, accounts);
    return run;
}

DailyBillRun LoadSummaryRun(db::Connection &c, DailyBillLayout layout, const QVariantMap &current, const QDate &from,
                            const QDate &to, const DailyBillSettings &s)
{
    DailyBillRun run;
    startRun(run, layout, s);
    run.from = from;
    run.to = to;
    // Finds a key of `current` regardless of letter case; a missing key gives an invalid QVariant,
    // so an empty string or a stay of 0.
    const auto cur = [&current](const char *column) {
        for (auto it = current.cbegin(); it != current.cend(); ++it)
            if (it.key().compare(QLatin1String(column), Qt::CaseInsensitive) == 0)
                return it.value();
        return QVariant();
    };
    const QString number = cur("ZYH000").toString().trimmed();
    qint64 stay = cur("ZYID00").toLongLong();
    QVariantMap days{{QStringLiteral("D1"), db::ymd(from)}, {QStringLiteral("D2"), db::ymd(to)},
                     {QStringLiteral("ZYH000"), number}};
    // BETWEEN keeps both end days; every statement using it binds D1, D2 and ZYH000.
    const QString inDays = QStringLiteral(" WHERE QDH000 BETWEEN :D1 AND :D2 AND ZYH000 = :ZYH000");

    BillData b;
    b.number = number;
    b.name = cur("XM0000").toString().trimmed();
    b.ward = cur("RYBQMC").toString().trimmed();
    b.bed = cur("RYCWH0").toString().trimmed();
    b.department = cur("RZKSMC").toString().trimmed();
    b.firstDay = cur("CZRQ00").toString().trimmed();
    b.day = db::ymd(to);
    // HZ_SC skips this query and keeps the header and stay taken from `current`.
    if (layout != DailyBillLayout::HZ_SC) {
        // The header of the range: the latest stay and bill day of the
        // patient's bills in it, the first bill's operation day.
        db::Query h(c, QStringLiteral("SELECT ZYID00, XM0000, RYBQMC, RYCWH0, RZKSMC, QDH000, CZRQ00 FROM VW_BQ_RQD000")
                           + inDays
                           + (layout == DailyBillLayout::DL1 ? QStringLiteral(" AND ZYID00 = :ZYID00") : QString())
                           + QStringLiteral(" ORDER BY QDH000"));
        h.bind(QStringLiteral("D1"), db::ymd(from)).bind(QStringLiteral("D2"), db::ymd(to)).bind(QStringLiteral("ZYH000"), number);
        // DL1 limits the header rows to the current stay; other layouts see every stay of the
        // admission number.
        if (layout == DailyBillLayout::DL1)
            h.bind(QStringLiteral("ZYID00"), stay);
        h.exec();
        bool firstRow = true;
        qint64 latest = 0;
        QString lastDay;
        // Rows come ordered by bill day, so the first row gives the earliest bill's header, while
        // the stay and day kept are the largest seen.
        while (h.next()) {
            if (firstRow) {
                b.firstDay = h.text(QStringLiteral("CZRQ00")).trimmed();
                b.name = h.text(QStringLiteral("XM0000")).trimmed();
                b.ward = h.text(QStringLiteral("RYBQMC")).trimmed();
                b.bed = h.text(QStringLiteral("RYCWH0")).trimmed();
                b.department = h.text(QStringLiteral("RZKSMC")).trimmed();
                firstRow = false;
            }
            latest = qMax(latest, h.integer(QStringLiteral("ZYID00")));
            lastDay = qMax(lastDay, h.text(QStringLiteral("QDH000")).trimmed());
        }
        // With no rows the bill day stays the range's end day.
        if (!lastDay.isEmpty())
            b.day = lastDay;
        // DL1 keeps the stay from `current`; the others move to the newest stay found in the
        // range.
        if (layout != DailyBillLayout::DL1 && latest > 0)
            stay = latest;
    }
    b.stay = QString::number(stay);

    QList<BillLine> lines;
    switch (layout) {
    case DailyBillLayout::HZ_NEW:
        days.insert(QStringLiteral("ZYID00"), stay);
        lines = readLines(c, QStringLiteral("SELECT ") + kLineColumns + QStringLiteral(", GJBM00, ZFBL00 FROM VW_BQ_RQDMX6")
                                 + inDays + QStringLiteral(" AND ZYID00 = :ZYID00 ORDER BY GJBM00, MXID00"),
                          days, true, false);
        lines = SumBillLines(lines, false);
        sortByNationalCode(lines);
        break;
    // No ZYID00 condition here, so `days` needs no stay bind for this case.
    case DailyBillLayout::DL1:
        // Every stay of the admission number in the days, by invoice item.
        lines = readLines(c, QStringLiteral("SELECT ") + kLineColumns + QStringLiteral(", ZFJE00, FPXMMC FROM VW_BQ_RQDMX2")
                                 + inDays + QStringLiteral(" ORDER BY BH0000, XMBH00, MXID00"),
                          days, false, true);
        lines = SumBillLines(lines, true);
        sortByFeeOrder(lines);
        break;
    default:
        // Every layout other than HZ_NEW and DL1, HZ_SC included, reads the regular view for the
        // one stay.
        days.insert(QStringLiteral("ZYID00"), stay);
        lines = readLines(c, QStringLiteral("SELECT ") + kLineColumns + QStringLiteral(" FROM VW_BQ_RQDMX0") + inDays
                                 + QStringLiteral(" AND ZYID00 = :ZYID00 ORDER BY BH0000, XMBH00, MXID00"),
                          days, false, false);
        lines = SumBillLines(lines, false);
        sortByFeeOrder(lines);
        break;
    }
    b.lines = lines;
    // No account map is passed, so a layout that shows accounts looks up this stay's texts alone.
    b.footer = footerFor(layout, s, b.stay, b.day);
    // A summary run always holds exactly one bill.
    run.bills.append(b);
    return run;
}

} // namespace ward
