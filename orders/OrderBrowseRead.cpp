// The order browse read from the order tables' own columns, its display
// texts made here rather than in SQL. The browse is read again on every
// change of patient and filter; building its texts in the database (the
// view VW_BQ_YZLL00 does, for the screens that read a single order) costs
// several times the read itself. The texts are exactly the view's: a test
// compares the two on both back ends.
#include "orders/OrderBrowseRead.h"
#include "orders/UnitBQ_YZLL.h"

#include "database/Query.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>

namespace ward {

namespace {

// SQL's TRIM of the text built in `s`: blanks only, both ends.
void trimBlanks(QString &s)
{
    qsizetype e = s.size();
    while (e > 0 && s.at(e - 1) == u' ')
        --e;
    s.truncate(e);
    qsizetype b = 0;
    while (b < s.size() && s.at(b) == u' ')
        ++b;
    if (b > 0)
        s.remove(0, b);
}

// A number column that holds a value other than zero.
bool isNonZero(const db::Query &q, int column) { return !q.isNull(column) && q.number(column) != 0; }

} // namespace

QString OrderNumberText(const QVariant &v)
{
    if (v.isNull())
        return QString();
    QString t;
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        t = QString::number(v.toDouble(), 'g', 15);
    else
        t = v.toString().trimmed();
    if (t.contains(QLatin1Char('.')) && !t.contains(QLatin1Char('e'), Qt::CaseInsensitive)) {
        qsizetype n = t.size();
        while (n > 0 && t.at(n - 1) == u'0')
            --n;
        if (n > 0 && t.at(n - 1) == u'.')
            --n;
        t.truncate(n);
    }
    return t;
}

namespace {

// One row of the browse before grouping, with what its filters and order
// look at.
struct BrowseRow {
    t_GroupXXRecord r;
    QString line; // YZXX00 of this row
    QString fetch; // LYLXX0 of this row
    double lineId = 0; // YZMXID
    QString stop;      // TZRQ00
    QString entered;   // LRRQ00
    int storedState = 0; // the view's state: 8 for an extracted order with a planned stop
    bool herbal = false; // a herbal drug order (YPLBBH '2'): its lines show no 规格 (strength)
};

// The browse makes about twenty texts a line out of some forty columns, for
// some three hundred lines on every change of patient or filter: each
// column is read once, and each text built once in place.

// Appends a column's text to `out` (after `separator` when given); false,
// with nothing appended, for NULL.
bool appendText(const db::Query &q, int column, QString &out, QStringView separator = {})
{
    if (!separator.isEmpty()) {
        if (q.isNull(column))
            return false;
        out += separator;
    }
    return q.appendText(column, out);
}

// The first `n` characters of a column, appended.
void appendLeft(const db::Query &q, int column, qsizetype n, QString &out)
{
    const qsizetype at = out.size();
    if (appendText(q, column, out) && out.size() > at + n)
        out.truncate(at + n);
}

// A date and time as the browse shows them: "yyMMdd hh:mm" of a 'YYYYMMDD'
// date and a time column, cut to `timeLength` characters.
QString dateTimeText(const QString &date, const db::Query &q, int timeColumn, qsizetype timeLength)
{
    QString t;
    t.reserve(8 + std::min<qsizetype>(timeLength, 12));
    t += QStringView(date).mid(2, 6);
    t += QLatin1Char(' ');
    appendLeft(q, timeColumn, timeLength, t);
    return t;
}

// The columns both kinds of rows share, in the same places.
const char *const kCommonColumns =
    "z.YEXM00, z.CLBZ00, z.YZZT00, z.PXSJ00, z.QYRQ00, z.QYSJ00, ys.ZWXM00 AS KZYSXM, z.LRRXM0, z.HDRXM0, "
    "z.PCMC00, z.TZRQ00, z.TZSJ00, ty.ZWXM00 AS TZYSXM, z.TZHDXM, z.BZ0000, z.ZXRQ00, z.TQRQ00, z.LRRQ00, "
    "z.LRSJ00, ";
enum Common {
    cYEXM00, cCLBZ00, cYZZT00, cPXSJ00, cQYRQ00, cQYSJ00, cKZYSXM, cLRRXM0, cHDRXM0, cPCMC00, cTZRQ00, cTZSJ00,
    cTZYSXM, cTZHDXM, cBZ0000, cZXRQ00, cTQRQ00, cLRRQ00, cLRSJ00, cFirstOwn
};

void readCommon(const db::Query &q, BrowseRow &row, const QString &today)
{
    t_GroupXXRecord &r = row.r;
    r.YEXM00 = q.text(cYEXM00);
    r.CLBZ00 = q.text(cCLBZ00).trimmed();
    const QString state = q.text(cYZZT00);
    const bool stopPlanned = !q.isNull(cTZRQ00);
    row.stop = q.text(cTZRQ00);
    r.ZXRQ00 = q.text(cZXRQ00);
    row.storedState = state == QLatin1String("2") && stopPlanned ? 8 : state.trimmed().toInt();
    r.YZZT00 = row.storedState == 2 && r.ZXRQ00 == today ? 9 : row.storedState;
    r.PXSJ00 = q.text(cPXSJ00);
    r.QYRQ00 = q.text(cQYRQ00);
    r.QYSJ00 = dateTimeText(r.QYRQ00, q, cQYSJ00, 5);
    r.QYYSHS.reserve(16);
    appendText(q, cKZYSXM, r.QYYSHS);
    r.QYYSHS += QLatin1Char('/');
    appendText(q, cLRRXM0, r.QYYSHS);
    appendText(q, cHDRXM0, r.QYYSHS, u"/");
    if (stopPlanned) {
        r.TYSJ00 = dateTimeText(row.stop, q, cTZSJ00, 5);
        r.TYYSHS = q.text(cTZYSXM);
        appendText(q, cTZHDXM, r.TYYSHS, u"/");
    }
    appendText(q, cBZ0000, r.Advice);
    r.Advice += r.YEXM00;
    r.TQSJ00 = q.text(cTQRQ00);
    row.entered = q.text(cLRRQ00);
    r.LRSJ00 = dateTimeText(row.entered, q, cLRSJ00, std::numeric_limits<qsizetype>::max() / 2);
}

// The mark a line's kind puts before its name ("[备]" for a patient's own
// drug), none for any other kind.
struct KindMark {
    QStringView kind;
    QStringView mark;
};

QStringView markOf(const QString &kind, std::initializer_list<KindMark> marks)
{
    const QStringView k = QStringView(kind).trimmed();
    for (const KindMark &m : marks)
        if (k == m.kind)
            return m.mark;
    return {};
}

QStringView drugMark(const QString &kind)
{
    return markOf(kind, {{u"自备药", u"[备]"}, {u"嘱托", u"[嘱]"}, {u"出院带药", u"[出]"}, {u"基数药", u"[基]"},
                         {u"门诊带药", u"[门]"}, {u"领药", u"[领]"}, {u"应急领药", u"[急]"}});
}

QStringView itemMark(const QString &kind)
{
    return markOf(kind, {{u"自备", u"[备]"}, {u"自备药", u"[备]"}, {u"嘱托", u"[嘱]"}, {u"门诊处理", u"[门]"}});
}

// The columns of a drug line after the common ones: its order's, then the line's own.
enum DrugColumn {
    cYZID00 = cFirstOwn, cYZMXID, cDMBZ00, cYPLBBH, cYPYFMC, cZQCYTS, cZQS000, cYYZF00, cYZCLLB, cYPMC00, cYPGG00,
    cMCSL00, cJLDW00, cXMYFMC, cPSID00, cPSMC00, cPSTGBZ, cLYL000, cZYFYDW
};

// The texts of a drug line made of the line's own columns (BQ_YPYZMX).
void readDrugLine(const db::Query &q, BrowseRow &row)
{
    row.lineId = q.number(cYZMXID);
    QString &line = row.line;
    line.reserve(48);
    line += drugMark(q.text(cYZCLLB));
    appendText(q, cYPMC00, line);
    if (!row.herbal && appendText(q, cYPGG00, line, u"["))
        line += QLatin1Char(']');
    if (isNonZero(q, cMCSL00)) {
        line += QLatin1Char(' ');
        line += OrderNumberText(q.value(cMCSL00));
        appendText(q, cJLDW00, line);
    }
    appendText(q, cXMYFMC, line, u" ");
    if (!q.isNull(cPSID00)) {
        line += QStringLiteral(" (");
        if (!appendText(q, cPSMC00, line))
            line += QStringLiteral("皮试");
        const QString result = q.text(cPSTGBZ);
        if (result == QLatin1String("+"))
            line += QStringLiteral(" +");
        else if (result == QLatin1String("-"))
            line += QStringLiteral(" -");
        line += QLatin1Char(')');
    }
    if (isNonZero(q, cLYL000)) {
        row.fetch = OrderNumberText(q.value(cLYL000));
        appendText(q, cZYFYDW, row.fetch);
    } else {
        row.fetch = QLatin1String("");
    }
}

void readDrugRows(db::Connection &c, const OrderBrowseFilter &f, QList<BrowseRow> &out)
{
    BoundSql s;
    s.sql = QStringLiteral("SELECT ") + QLatin1String(kCommonColumns)
            + QStringLiteral("z.YZID00, m.YZMXID, z.DMBZ00, z.YPLBBH, z.YPYFMC, z.ZQCYTS, z.ZQS000, z.YYZF00, "
                             "m.YZCLLB, m.YPMC00, m.YPGG00, m.MCSL00, m.JLDW00, m.XMYFMC, m.PSID00, m.PSMC00, "
                             "m.PSTGBZ, m.LYL000, m.ZYFYDW "
                             "FROM BQ_YPYZ00 z JOIN BQ_YPYZMX m ON m.YZID00 = z.YZID00 "
                             "LEFT JOIN BM_YGBM00 ys ON ys.YGBH00 = z.KZYS00 "
                             "LEFT JOIN BM_YGBM00 ty ON ty.YGBH00 = z.TZYS00 WHERE z.ZYID00 = :ZYID00");
    s.binds << std::pair{QStringLiteral("ZYID00"), QVariant(qint64(f.stayId))};
    if (f.term == 1 || f.term == 2) {
        s.sql += QStringLiteral(" AND z.CLBZ00 = :CLBZ00");
        s.binds << std::pair{QStringLiteral("CLBZ00"), QVariant(f.term == 1 ? QStringLiteral("0") : QStringLiteral("1"))};
    }
    db::Query q(c, s.sql);
    for (const auto &b : s.binds)
        q.bind(b.first, b.second);
    q.exec();
    // The lines of one order come one after another and share its columns:
    // a line of the order read just before takes that row's texts (shared,
    // not made again) and reads only its own columns.
    bool afterDrugRow = false;
    while (q.next()) {
        const double order = q.number(cYZID00);
        if (afterDrugRow && out.last().r.YZID00 == order) {
            BrowseRow sameOrder = out.last();
            sameOrder.line = QString();
            sameOrder.fetch = QString();
            out.append(std::move(sameOrder));
            readDrugLine(q, out.last());
            continue;
        }
        afterDrugRow = true;
        BrowseRow &row = out.emplace_back();
        readCommon(q, row, f.today);
        t_GroupXXRecord &r = row.r;
        r.LB0000 = QStringLiteral("0");
        r.YZID00 = order;
        r.DMBZ00 = q.isNull(cDMBZ00) ? QStringLiteral("0") : q.text(cDMBZ00);
        const QString kind = q.text(cYPLBBH);
        r.YZLB00 = kind.trimmed().toInt();
        const bool herbal = kind == QLatin1String("2");
        row.herbal = herbal;
        QString &usage = r.YFNR00;
        usage.reserve(32);
        appendText(q, cYPYFMC, usage);
        appendText(q, cPCMC00, usage, u" ");
        if (herbal) {
            usage += QStringLiteral(" 共");
            usage += q.isNull(cZQCYTS) ? QStringLiteral("1") : OrderNumberText(q.value(cZQCYTS));
            usage += QStringLiteral("剂");
        } else if (r.CLBZ00 == QLatin1String("1")) {
            if (q.number(cZQS000) > 1) {
                usage += QLatin1Char(' ');
                usage += OrderNumberText(q.value(cZQS000));
                usage += QStringLiteral("天");
            }
        }
        appendText(q, cYYZF00, usage, u" ");
        trimBlanks(usage);
        readDrugLine(q, row);
    }
}

void readItemRows(db::Connection &c, const OrderBrowseFilter &f, QList<BrowseRow> &out)
{
    BoundSql s;
    s.sql = QStringLiteral("SELECT ") + QLatin1String(kCommonColumns)
            + QStringLiteral("z.YZMXID, z.YZLB00, z.YZCLLB, z.ZLXMJC, z.MCSL00, z.DW0000, z.TS0000, z.TSDW00 "
                             "FROM BQ_YJYZ00 z LEFT JOIN BM_YGBM00 ys ON ys.YGBH00 = z.KZYS00 "
                             "LEFT JOIN BM_YGBM00 ty ON ty.YGBH00 = z.TZYS00 WHERE z.ZYID00 = :ZYID00");
    s.binds << std::pair{QStringLiteral("ZYID00"), QVariant(qint64(f.stayId))};
    if (f.term == 1 || f.term == 2) {
        s.sql += QStringLiteral(" AND z.CLBZ00 = :CLBZ00");
        s.binds << std::pair{QStringLiteral("CLBZ00"), QVariant(f.term == 1 ? QStringLiteral("0") : QStringLiteral("1"))};
    }
    db::Query q(c, s.sql);
    for (const auto &b : s.binds)
        q.bind(b.first, b.second);
    q.exec();
    enum { cYZMXID = cFirstOwn, cYZLB00, cYZCLLB, cZLXMJC, cMCSL00, cDW0000, cTS0000, cTSDW00 };
    while (q.next()) {
        BrowseRow &row = out.emplace_back();
        readCommon(q, row, f.today);
        t_GroupXXRecord &r = row.r;
        r.LB0000 = QStringLiteral("1");
        r.DMBZ00 = QStringLiteral("0");
        r.YZID00 = q.number(cYZMXID);
        row.lineId = r.YZID00;
        r.YZLB00 = int(std::llround(q.number(cYZLB00)));
        QString &usage = r.YFNR00;
        appendText(q, cPCMC00, usage);
        if (r.CLBZ00 == QLatin1String("1")) {
            if (q.number(cTS0000) > 1) {
                usage += QLatin1Char(' ');
                usage += OrderNumberText(q.value(cTS0000));
                if (!appendText(q, cTSDW00, usage))
                    usage += QStringLiteral("天");
            }
        }
        trimBlanks(usage);
        QString &line = row.line;
        line.reserve(32);
        line += itemMark(q.text(cYZCLLB));
        appendText(q, cZLXMJC, line);
        if (!q.isNull(cMCSL00) && q.number(cMCSL00) != 1) {
            line += QLatin1Char(' ');
            line += OrderNumberText(q.value(cMCSL00));
            appendText(q, cDW0000, line);
        }
        row.fetch = QLatin1String("");
    }
}

// The state filter over the view's states (8: extracted with a planned
// stop); `today` bounds "today's" stops and "executed today".
bool passesStateFilter(const BrowseRow &row, int stateIndex, const QString &today)
{
    const int s = row.storedState;
    if (stateIndex == 1)
        return s == 0 || s == 1 || s == 2 || s == 5 || s == 8 || ((s == 3 || s == 4) && row.stop == today);
    if (stateIndex < 2 || stateIndex > 7)
        return true;
    const int wanted = stateIndex - 2;
    if (wanted == 2)
        return s == 2 && row.r.ZXRQ00 != today;
    return s == wanted;
}

bool passesCategoryFilter(const BrowseRow &row, const OrderBrowseFilter &f)
{
    if (f.categoryValue == QLatin1String("-1") || f.categoryValue.isEmpty())
        return true;
    if (f.categoryKind != QLatin1String("-1"))
        return row.r.LB0000 == f.categoryKind && row.r.YZLB00 == f.categoryValue.toLongLong();
    return row.r.LB0000 == f.categoryValue;
}

bool passesBabyFilter(const BrowseRow &row, const OrderBrowseFilter &f)
{
    if (!f.babyFilter)
        return true;
    return f.baby.isEmpty() ? row.r.YEXM00.isNull() : row.r.YEXM00 == f.baby;
}

} // namespace

QList<t_GroupXXRecord> LoadOrderBrowse(db::Connection &c, const OrderBrowseFilter &filter)
{
    QList<BrowseRow> rows;
    const bool items = filter.categoryValue == QLatin1String("-1") || filter.categoryValue.isEmpty()
                       || (filter.categoryKind != QLatin1String("-1") ? filter.categoryKind == QLatin1String("1")
                                                                      : filter.categoryValue == QLatin1String("1"));
    const bool drugs = filter.categoryValue == QLatin1String("-1") || filter.categoryValue.isEmpty()
                       || (filter.categoryKind != QLatin1String("-1") ? filter.categoryKind == QLatin1String("0")
                                                                      : filter.categoryValue == QLatin1String("0"));
    if (drugs)
        readDrugRows(c, filter, rows);
    if (items)
        readItemRows(c, filter, rows);
    QList<BrowseRow *> kept;
    kept.reserve(rows.size());
    for (BrowseRow &row : rows) {
        if (passesStateFilter(row, filter.stateIndex, filter.today) && passesCategoryFilter(row, filter)
            && passesBabyFilter(row, filter))
            kept << &row;
    }
    // Short-term first, then by entry day, sort time, order and line (each
    // text compared once, not once for equal and again for less).
    std::sort(kept.begin(), kept.end(), [](const BrowseRow *a, const BrowseRow *b) {
        if (const int term = QString::compare(a->r.CLBZ00, b->r.CLBZ00))
            return term > 0;
        if (const int day = QString::compare(a->entered, b->entered))
            return day < 0;
        if (const int time = QString::compare(a->r.PXSJ00, b->r.PXSJ00))
            return time < 0;
        if (a->r.YZID00 != b->r.YZID00)
            return a->r.YZID00 < b->r.YZID00;
        return a->lineId < b->lineId;
    });
    // The lines of one drug order in a row make one group; the rows are
    // read once, so their texts move into the groups.
    QList<t_GroupXXRecord> out;
    out.reserve(kept.size());
    bool previousIsDrug = false;
    double previousId = 0;
    for (BrowseRow *row : std::as_const(kept)) {
        const bool drug = row->r.LB0000 == QLatin1String("0");
        if (!(drug && previousIsDrug && row->r.YZID00 == previousId && !out.isEmpty())) {
            out.append(std::move(row->r));
            previousIsDrug = drug;
            previousId = out.last().YZID00;
        }
        out.last().YZXX00.append(std::move(row->line));
        out.last().LYLXX0.append(std::move(row->fetch));
    }
    return out;
}

} // namespace ward
