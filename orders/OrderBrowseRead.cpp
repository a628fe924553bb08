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

namespace ward {

namespace {

QString textOf(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

// SQL's TRIM: blanks only, both ends.
QString trimBlanks(const QString &s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && s.at(b) == u' ')
        ++b;
    while (e > b && s.at(e - 1) == u' ')
        --e;
    return b == 0 && e == s.size() ? s : s.mid(b, e - b);
}

bool isZero(const QVariant &v) { return !v.isNull() && v.toDouble() == 0; }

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
};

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
    r.YEXM00 = textOf(q.value(cYEXM00));
    r.CLBZ00 = textOf(q.value(cCLBZ00)).trimmed();
    const QString state = textOf(q.value(cYZZT00));
    row.stop = textOf(q.value(cTZRQ00));
    r.ZXRQ00 = textOf(q.value(cZXRQ00));
    const bool stopPlanned = !q.value(cTZRQ00).isNull();
    row.storedState = state == QLatin1String("2") && stopPlanned ? 8 : state.trimmed().toInt();
    r.YZZT00 = row.storedState == 2 && r.ZXRQ00 == today ? 9 : row.storedState;
    r.PXSJ00 = textOf(q.value(cPXSJ00));
    r.QYRQ00 = textOf(q.value(cQYRQ00));
    r.QYSJ00 = r.QYRQ00.mid(2, 6) + QLatin1Char(' ') + textOf(q.value(cQYSJ00)).left(5);
    r.QYYSHS = textOf(q.value(cKZYSXM)) + QLatin1Char('/') + textOf(q.value(cLRRXM0));
    if (!q.value(cHDRXM0).isNull())
        r.QYYSHS += QLatin1Char('/') + textOf(q.value(cHDRXM0));
    if (stopPlanned) {
        r.TYSJ00 = row.stop.mid(2, 6) + QLatin1Char(' ') + textOf(q.value(cTZSJ00)).left(5);
        r.TYYSHS = textOf(q.value(cTZYSXM));
        if (!q.value(cTZHDXM).isNull())
            r.TYYSHS += QLatin1Char('/') + textOf(q.value(cTZHDXM));
    }
    r.Advice = textOf(q.value(cBZ0000)) + r.YEXM00;
    r.TQSJ00 = textOf(q.value(cTQRQ00));
    row.entered = textOf(q.value(cLRRQ00));
    r.LRSJ00 = row.entered.mid(2, 6) + QLatin1Char(' ') + textOf(q.value(cLRSJ00));
}

QString drugMark(const QString &kind)
{
    const QString k = trimBlanks(kind);
    if (k == QStringLiteral("自备药"))
        return QStringLiteral("[备]");
    if (k == QStringLiteral("嘱托"))
        return QStringLiteral("[嘱]");
    if (k == QStringLiteral("出院带药"))
        return QStringLiteral("[出]");
    if (k == QStringLiteral("基数药"))
        return QStringLiteral("[基]");
    if (k == QStringLiteral("门诊带药"))
        return QStringLiteral("[门]");
    if (k == QStringLiteral("领药"))
        return QStringLiteral("[领]");
    if (k == QStringLiteral("应急领药"))
        return QStringLiteral("[急]");
    return QString();
}

QString itemMark(const QString &kind)
{
    const QString k = trimBlanks(kind);
    if (k == QStringLiteral("自备") || k == QStringLiteral("自备药"))
        return QStringLiteral("[备]");
    if (k == QStringLiteral("嘱托"))
        return QStringLiteral("[嘱]");
    if (k == QStringLiteral("门诊处理"))
        return QStringLiteral("[门]");
    return QString();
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
    enum {
        cYZID00 = cFirstOwn, cYZMXID, cDMBZ00, cYPLBBH, cYPYFMC, cZQCYTS, cZQS000, cYYZF00, cYZCLLB, cYPMC00, cYPGG00,
        cMCSL00, cJLDW00, cXMYFMC, cPSID00, cPSMC00, cPSTGBZ, cLYL000, cZYFYDW
    };
    while (q.next()) {
        BrowseRow row;
        readCommon(q, row, f.today);
        t_GroupXXRecord &r = row.r;
        r.LB0000 = QStringLiteral("0");
        r.YZID00 = q.value(cYZID00).toDouble();
        row.lineId = q.value(cYZMXID).toDouble();
        r.DMBZ00 = q.value(cDMBZ00).isNull() ? QStringLiteral("0") : textOf(q.value(cDMBZ00));
        const QString kind = textOf(q.value(cYPLBBH));
        r.YZLB00 = kind.trimmed().toInt();
        const bool herbal = kind == QLatin1String("2");
        QString usage = textOf(q.value(cYPYFMC));
        if (!q.value(cPCMC00).isNull())
            usage += QLatin1Char(' ') + textOf(q.value(cPCMC00));
        if (herbal) {
            const QVariant doses = q.value(cZQCYTS);
            usage += QStringLiteral(" 共") + (doses.isNull() ? QStringLiteral("1") : OrderNumberText(doses))
                     + QStringLiteral("剂");
        } else if (r.CLBZ00 == QLatin1String("1") && q.value(cZQS000).toDouble() > 1) {
            usage += QLatin1Char(' ') + OrderNumberText(q.value(cZQS000)) + QStringLiteral("天");
        }
        if (!q.value(cYYZF00).isNull())
            usage += QLatin1Char(' ') + textOf(q.value(cYYZF00));
        r.YFNR00 = trimBlanks(usage);
        QString line = drugMark(textOf(q.value(cYZCLLB))) + textOf(q.value(cYPMC00));
        if (!q.value(cYPGG00).isNull() && !herbal)
            line += QLatin1Char('[') + textOf(q.value(cYPGG00)) + QLatin1Char(']');
        const QVariant dose = q.value(cMCSL00);
        if (!dose.isNull() && !isZero(dose))
            line += QLatin1Char(' ') + OrderNumberText(dose) + textOf(q.value(cJLDW00));
        if (!q.value(cXMYFMC).isNull())
            line += QLatin1Char(' ') + textOf(q.value(cXMYFMC));
        if (!q.value(cPSID00).isNull()) {
            const QVariant test = q.value(cPSMC00);
            line += QStringLiteral(" (") + (test.isNull() ? QStringLiteral("皮试") : textOf(test));
            const QString result = textOf(q.value(cPSTGBZ));
            if (result == QLatin1String("+"))
                line += QStringLiteral(" +");
            else if (result == QLatin1String("-"))
                line += QStringLiteral(" -");
            line += QLatin1Char(')');
        }
        row.line = line;
        const QVariant fetch = q.value(cLYL000);
        if (!fetch.isNull() && !isZero(fetch))
            row.fetch = OrderNumberText(fetch) + textOf(q.value(cZYFYDW));
        else
            row.fetch = QLatin1String("");
        out << row;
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
        BrowseRow row;
        readCommon(q, row, f.today);
        t_GroupXXRecord &r = row.r;
        r.LB0000 = QStringLiteral("1");
        r.DMBZ00 = QStringLiteral("0");
        r.YZID00 = q.value(cYZMXID).toDouble();
        row.lineId = r.YZID00;
        r.YZLB00 = int(std::llround(q.value(cYZLB00).toDouble()));
        QString usage = textOf(q.value(cPCMC00));
        if (r.CLBZ00 == QLatin1String("1") && q.value(cTS0000).toDouble() > 1) {
            const QVariant unit = q.value(cTSDW00);
            usage += QLatin1Char(' ') + OrderNumberText(q.value(cTS0000))
                     + (unit.isNull() ? QStringLiteral("天") : textOf(unit));
        }
        r.YFNR00 = trimBlanks(usage);
        QString line = itemMark(textOf(q.value(cYZCLLB))) + textOf(q.value(cZLXMJC));
        const QVariant count = q.value(cMCSL00);
        if (!count.isNull() && count.toDouble() != 1)
            line += QLatin1Char(' ') + OrderNumberText(count) + textOf(q.value(cDW0000));
        row.line = line;
        row.fetch = QLatin1String("");
        out << row;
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
    QList<const BrowseRow *> kept;
    kept.reserve(rows.size());
    for (const BrowseRow &row : std::as_const(rows)) {
        if (passesStateFilter(row, filter.stateIndex, filter.today) && passesCategoryFilter(row, filter)
            && passesBabyFilter(row, filter))
            kept << &row;
    }
    // Short-term first, then by entry day, sort time, order and line.
    std::sort(kept.begin(), kept.end(), [](const BrowseRow *a, const BrowseRow *b) {
        if (a->r.CLBZ00 != b->r.CLBZ00)
            return a->r.CLBZ00 > b->r.CLBZ00;
        if (a->entered != b->entered)
            return a->entered < b->entered;
        if (a->r.PXSJ00 != b->r.PXSJ00)
            return a->r.PXSJ00 < b->r.PXSJ00;
        if (a->r.YZID00 != b->r.YZID00)
            return a->r.YZID00 < b->r.YZID00;
        return a->lineId < b->lineId;
    });
    // The lines of one drug order in a row make one group.
    QList<t_GroupXXRecord> out;
    out.reserve(kept.size());
    bool previousIsDrug = false;
    double previousId = 0;
    for (const BrowseRow *row : std::as_const(kept)) {
        const bool drug = row->r.LB0000 == QLatin1String("0");
        if (drug && previousIsDrug && row->r.YZID00 == previousId && !out.isEmpty()) {
            out.last().YZXX00 << row->line;
            out.last().LYLXX0 << row->fetch;
            continue;
        }
        out << row->r;
        out.last().YZXX00 << row->line;
        out.last().LYLXX0 << row->fetch;
        previousIsDrug = drug;
        previousId = row->r.YZID00;
    }
    return out;
}

} // namespace ward
