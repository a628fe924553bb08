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
#include <charconv>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <vector>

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

// One order of the browse (a drug order with all its lines, or a non-drug
// order), with what its filters and order look at.
struct BrowseOrder {
    t_GroupXXRecord r;   // its texts, its lines left out
    QString stop;        // TZRQ00
    QString entered;     // LRRQ00
    int storedState = 0; // the view's state: 8 for an extracted order with a planned stop
    bool drug = false;
    bool herbal = false; // a herbal drug order (YPLBBH '2'): its lines show no 规格 (strength)
    bool kept = false;   // passes the filters
    // The sort's term, day and time packed into one number, ordered as the
    // texts are, when they have their usual form (see sortKey).
    bool keyed = false;
    quint64 key = 0;
    int lines = 0;
    qsizetype group = -1; // the first group made of it in the result
};

// One line of the browse (a drug line; the one line of a non-drug order).
struct BrowseLine {
    qsizetype order = 0; // in the list of orders
    double lineId = 0;   // YZMXID
    QString line;        // YZXX00 of this line
    QString fetch;       // LYLXX0 of this line
};

// The texts of one field over the rows of a browse: a text built as one of
// the last few rows built it is handed out shared, not stored once more.
// Most fields take few values over a patient's orders (the ward's doctors,
// the days, the usages, the units).
class TextPool {
public:
    const QString &take(const QString &built)
    {
        const size_t bytes = size_t(built.size()) * sizeof(QChar);
        for (int k = 0, at = m_last; k < kKept; ++k, at = (at + 1) % kKept) {
            const QString &kept = m_kept[at];
            if (!kept.isNull() && kept.size() == built.size()
                && std::memcmp(kept.constData(), built.constData(), bytes) == 0) {
                m_last = at;
                return kept;
            }
        }
        m_last = (m_last + 1) % kKept;
        m_kept[m_last] = QString(built.constData(), built.size());
        return m_kept[m_last];
    }

private:
    static constexpr int kKept = 8;
    QString m_kept[kKept];
    int m_last = 0;
};

// The browse makes about twenty texts a line out of some forty columns, for
// some three hundred lines on every change of patient or filter: each
// column is read once, and each text built in one reused buffer and kept
// once per distinct value.
struct BrowseTexts {
    BrowseTexts() { built.reserve(256); }
    // The buffer, emptied with its room kept.
    QString &start()
    {
        built.truncate(0);
        return built;
    }
    QString built;
    TextPool days, sortTime, startTime, doctors, stopTime, stopDoctors, advice, entryTime, usage, line, fetch;
};

// A column's text kept in `pool`: NULL as a null text, as Query::text reads it.
QString pooledText(const db::Query &q, int column, TextPool &pool, BrowseTexts &t)
{
    if (q.isNull(column))
        return QString();
    QString &s = t.start();
    q.appendText(column, s);
    return pool.take(s);
}

// A day column's text: the days of a row (its start, entry, extraction and
// execution) are often one and the same, and repeat over the orders.
QString dayText(const db::Query &q, int column, BrowseTexts &t) { return pooledText(q, column, t.days, t); }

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
QString dateTimeText(BrowseTexts &t, TextPool &pool, const QString &date, const db::Query &q, int timeColumn,
                     qsizetype timeLength)
{
    QString &s = t.start();
    s += QStringView(date).mid(2, 6);
    s += QLatin1Char(' ');
    appendLeft(q, timeColumn, timeLength, s);
    return pool.take(s);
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

void readCommon(const db::Query &q, BrowseOrder &order, const QString &today, BrowseTexts &t)
{
    t_GroupXXRecord &r = order.r;
    r.YEXM00 = q.text(cYEXM00);
    r.CLBZ00 = q.text(cCLBZ00).trimmed();
    const QString state = q.text(cYZZT00);
    const bool stopPlanned = !q.isNull(cTZRQ00);
    order.stop = dayText(q, cTZRQ00, t);
    r.ZXRQ00 = dayText(q, cZXRQ00, t);
    order.storedState = state == QLatin1String("2") && stopPlanned ? 8 : state.trimmed().toInt();
    r.YZZT00 = order.storedState == 2 && r.ZXRQ00 == today ? 9 : order.storedState;
    r.PXSJ00 = pooledText(q, cPXSJ00, t.sortTime, t); // a few times of day taking turns
    r.QYRQ00 = dayText(q, cQYRQ00, t);
    r.QYSJ00 = dateTimeText(t, t.startTime, r.QYRQ00, q, cQYSJ00, 5);
    {
        QString &s = t.start();
        appendText(q, cKZYSXM, s);
        s += QLatin1Char('/');
        appendText(q, cLRRXM0, s);
        appendText(q, cHDRXM0, s, u"/");
        r.QYYSHS = t.doctors.take(s);
    }
    if (stopPlanned) {
        r.TYSJ00 = dateTimeText(t, t.stopTime, order.stop, q, cTZSJ00, 5);
        // NULL when neither is known, as the view's concatenation of NULLs.
        if (!q.isNull(cTZYSXM) || !q.isNull(cTZHDXM)) {
            QString &s = t.start();
            appendText(q, cTZYSXM, s);
            appendText(q, cTZHDXM, s, u"/");
            r.TYYSHS = t.stopDoctors.take(s);
        }
    }
    // The remark followed by the baby's name; without a remark, the name as it is (NULL included).
    if (q.isNull(cBZ0000)) {
        r.Advice = r.YEXM00;
    } else {
        QString &s = t.start();
        appendText(q, cBZ0000, s);
        s += r.YEXM00;
        r.Advice = t.advice.take(s);
    }
    r.TQSJ00 = dayText(q, cTQRQ00, t);
    order.entered = dayText(q, cLRRQ00, t);
    r.LRSJ00 = dateTimeText(t, t.entryTime, order.entered, q, cLRSJ00, std::numeric_limits<qsizetype>::max() / 2);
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
void readDrugLine(const db::Query &q, const BrowseOrder &order, BrowseLine &row, BrowseTexts &t)
{
    row.lineId = q.number(cYZMXID);
    {
        QString &line = t.start();
        line += drugMark(q.text(cYZCLLB));
        appendText(q, cYPMC00, line);
        if (!order.herbal && appendText(q, cYPGG00, line, u"["))
            line += QLatin1Char(']');
        if (isNonZero(q, cMCSL00)) {
            line += QLatin1Char(' ');
            AppendOrderNumber(q.value(cMCSL00), line);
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
        row.line = t.line.take(line);
    }
    QString &fetch = t.start();
    if (isNonZero(q, cLYL000)) {
        AppendOrderNumber(q.value(cLYL000), fetch);
        appendText(q, cZYFYDW, fetch);
    }
    row.fetch = t.fetch.take(fetch);
}

void readDrugRows(db::Connection &c, const OrderBrowseFilter &f, std::vector<BrowseOrder> &orders,
                  std::vector<BrowseLine> &lines, BrowseTexts &t)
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
    // a line of the order read just before reads only its own columns.
    bool afterDrugRow = false;
    while (q.next()) {
        const double id = q.number(cYZID00);
        if (!afterDrugRow || orders.back().r.YZID00 != id) {
            afterDrugRow = true;
            BrowseOrder &order = orders.emplace_back();
            readCommon(q, order, f.today, t);
            t_GroupXXRecord &r = order.r;
            order.drug = true;
            r.LB0000 = QStringLiteral("0");
            r.YZID00 = id;
            r.DMBZ00 = q.isNull(cDMBZ00) ? QStringLiteral("0") : q.text(cDMBZ00);
            const QString kind = q.text(cYPLBBH);
            r.YZLB00 = kind.trimmed().toInt();
            const bool herbal = kind == QLatin1String("2");
            order.herbal = herbal;
            QString &usage = t.start();
            appendText(q, cYPYFMC, usage);
            appendText(q, cPCMC00, usage, u" ");
            if (herbal) {
                usage += QStringLiteral(" 共");
                if (q.isNull(cZQCYTS))
                    usage += QLatin1Char('1');
                else
                    AppendOrderNumber(q.value(cZQCYTS), usage);
                usage += QStringLiteral("剂");
            } else if (r.CLBZ00 == QLatin1String("1")) {
                if (q.number(cZQS000) > 1) {
                    usage += QLatin1Char(' ');
                    AppendOrderNumber(q.value(cZQS000), usage);
                    usage += QStringLiteral("天");
                }
            }
            appendText(q, cYYZF00, usage, u" ");
            trimBlanks(usage);
            r.YFNR00 = t.usage.take(usage);
        }
        BrowseLine &line = lines.emplace_back();
        line.order = qsizetype(orders.size()) - 1;
        ++orders.back().lines;
        readDrugLine(q, orders.back(), line, t);
    }
}

void readItemRows(db::Connection &c, const OrderBrowseFilter &f, std::vector<BrowseOrder> &orders,
                  std::vector<BrowseLine> &lines, BrowseTexts &t)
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
        BrowseOrder &order = orders.emplace_back();
        readCommon(q, order, f.today, t);
        t_GroupXXRecord &r = order.r;
        r.LB0000 = QStringLiteral("1");
        r.DMBZ00 = QStringLiteral("0");
        r.YZID00 = q.number(cYZMXID);
        r.YZLB00 = int(std::llround(q.number(cYZLB00)));
        // NULL when nothing is written (no frequency, not for several days).
        QString &usage = t.start();
        bool written = appendText(q, cPCMC00, usage);
        if (r.CLBZ00 == QLatin1String("1")) {
            if (q.number(cTS0000) > 1) {
                written = true;
                usage += QLatin1Char(' ');
                AppendOrderNumber(q.value(cTS0000), usage);
                if (!appendText(q, cTSDW00, usage))
                    usage += QStringLiteral("天");
            }
        }
        if (written) {
            trimBlanks(usage);
            r.YFNR00 = t.usage.take(usage);
        }
        BrowseLine &row = lines.emplace_back();
        row.order = qsizetype(orders.size()) - 1;
        row.lineId = r.YZID00;
        order.lines = 1;
        QString &line = t.start();
        line += itemMark(q.text(cYZCLLB));
        appendText(q, cZLXMJC, line);
        if (!q.isNull(cMCSL00) && q.number(cMCSL00) != 1) {
            line += QLatin1Char(' ');
            AppendOrderNumber(q.value(cMCSL00), line);
            appendText(q, cDW0000, line);
        }
        row.line = t.line.take(line);
        row.fetch = QLatin1String("");
    }
}

// The state filter over the view's states (8: extracted with a planned
// stop); `today` bounds "today's" stops and "executed today".
bool passesStateFilter(const BrowseOrder &order, int stateIndex, const QString &today)
{
    const int s = order.storedState;
    if (stateIndex == 1)
        return s == 0 || s == 1 || s == 2 || s == 5 || s == 8 || ((s == 3 || s == 4) && order.stop == today);
    if (stateIndex < 2 || stateIndex > 7)
        return true;
    const int wanted = stateIndex - 2;
    if (wanted == 2)
        return s == 2 && order.r.ZXRQ00 != today;
    return s == wanted;
}

bool passesCategoryFilter(const BrowseOrder &order, const OrderBrowseFilter &f)
{
    if (f.categoryValue == QLatin1String("-1") || f.categoryValue.isEmpty())
        return true;
    if (f.categoryKind != QLatin1String("-1"))
        return order.r.LB0000 == f.categoryKind && order.r.YZLB00 == f.categoryValue.toLongLong();
    return order.r.LB0000 == f.categoryValue;
}

bool passesBabyFilter(const BrowseOrder &order, const OrderBrowseFilter &f)
{
    if (!f.babyFilter)
        return true;
    return f.baby.isEmpty() ? order.r.YEXM00.isNull() : order.r.YEXM00 == f.baby;
}

// The digits of `text` from `from`, `count` of them, as a number; -1 when one is not a digit.
qint64 digitsAt(const QString &text, qsizetype from, qsizetype count)
{
    qint64 n = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t ch = text.at(i).unicode();
        if (ch < u'0' || ch > u'9')
            return -1;
        n = n * 10 + (ch - u'0');
    }
    return n;
}

// The sort's term ("1" before "0"), entry day ('YYYYMMDD') and sort time
// ('HH:MM:SS') as one number when each has that form: the texts are then of
// one length with their digits in the same places, so the number orders as
// the texts do, and two orders compare once instead of text by text.
void sortKey(BrowseOrder &order)
{
    const QString &term = order.r.CLBZ00;
    const QString &day = order.entered;
    const QString &time = order.r.PXSJ00;
    if (term.size() != 1 || (term.at(0) != u'0' && term.at(0) != u'1') || day.size() != 8 || time.size() != 8
        || time.at(2) != u':' || time.at(5) != u':')
        return;
    const qint64 d = digitsAt(day, 0, 8);
    const qint64 h = digitsAt(time, 0, 2);
    const qint64 m = digitsAt(time, 3, 2);
    const qint64 sec = digitsAt(time, 6, 2);
    if (d < 0 || h < 0 || m < 0 || sec < 0)
        return;
    order.keyed = true;
    order.key = (quint64(term.at(0) == u'1' ? 0 : 1) << 60) | (quint64(d) << 24) | quint64(h * 10000 + m * 100 + sec);
}

} // namespace

void AppendOrderNumber(const QVariant &v, QString &out)
{
    if (v.isNull())
        return;
    // A number of thousandths (most doses, counts and days: 2, 0.5, 1.25)
    // is written without a text of its own, as OrderNumberText writes it:
    // QString::number gives a number of at most 15 digits as those digits,
    // and the zeros after the point are cut.
    qint64 thousandths = 0;
    if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int) {
        const qint64 n = v.toLongLong();
        if (n > -qint64(1e12) && n < qint64(1e12))
            thousandths = n * 1000;
        else
            return void(out += OrderNumberText(v));
    } else if (v.typeId() == QMetaType::Double) {
        // The double nearest to k/1000 for a k of at most 15 digits reads
        // back as k/1000 at 15 digits; anything else goes the long way.
        const double d = v.toDouble();
        if (!(d != 0 && std::abs(d) < 1e12))
            return void(out += OrderNumberText(v));
        thousandths = std::llround(d * 1000);
        if (double(thousandths) / 1000 != d)
            return void(out += OrderNumberText(v));
    } else {
        return void(out += OrderNumberText(v));
    }
    char text[32];
    char *end = text;
    if (thousandths < 0) {
        *end++ = '-';
        thousandths = -thousandths;
    }
    end = std::to_chars(end, text + sizeof text, thousandths / 1000).ptr;
    if (qint64 fraction = thousandths % 1000) {
        *end++ = '.';
        int digits = 3;
        while (fraction % 10 == 0) {
            fraction /= 10;
            --digits;
        }
        for (int i = digits - 1; i >= 0; --i, fraction /= 10)
            end[i] = char('0' + fraction % 10);
        end += digits;
    }
    out.append(QLatin1StringView(text, end - text));
}

QList<t_GroupXXRecord> LoadOrderBrowse(db::Connection &c, const OrderBrowseFilter &filter)
{
    const bool items = filter.categoryValue == QLatin1String("-1") || filter.categoryValue.isEmpty()
                       || (filter.categoryKind != QLatin1String("-1") ? filter.categoryKind == QLatin1String("1")
                                                                      : filter.categoryValue == QLatin1String("1"));
    const bool drugs = filter.categoryValue == QLatin1String("-1") || filter.categoryValue.isEmpty()
                       || (filter.categoryKind != QLatin1String("-1") ? filter.categoryKind == QLatin1String("0")
                                                                      : filter.categoryValue == QLatin1String("0"));
    std::vector<BrowseOrder> orders;
    std::vector<BrowseLine> lines;
    orders.reserve(128);
    lines.reserve(256);
    BrowseTexts texts;
    if (drugs)
        readDrugRows(c, filter, orders, lines, texts);
    if (items)
        readItemRows(c, filter, orders, lines, texts);
    for (BrowseOrder &order : orders) {
        order.kept = passesStateFilter(order, filter.stateIndex, filter.today) && passesCategoryFilter(order, filter)
                     && passesBabyFilter(order, filter);
        sortKey(order);
    }
    std::vector<BrowseLine *> kept;
    kept.reserve(lines.size());
    for (BrowseLine &line : lines) {
        if (orders[size_t(line.order)].kept)
            kept.push_back(&line);
    }
    // Short-term first, then by entry day, sort time, order and line (each
    // text compared once, not once for equal and again for less).
    std::sort(kept.begin(), kept.end(), [&orders](const BrowseLine *a, const BrowseLine *b) {
        const BrowseOrder &oa = orders[size_t(a->order)];
        const BrowseOrder &ob = orders[size_t(b->order)];
        if (&oa != &ob) {
            if (oa.keyed && ob.keyed) {
                if (oa.key != ob.key)
                    return oa.key < ob.key;
            } else {
                if (const int term = QString::compare(oa.r.CLBZ00, ob.r.CLBZ00))
                    return term > 0;
                if (const int day = QString::compare(oa.entered, ob.entered))
                    return day < 0;
                if (const int time = QString::compare(oa.r.PXSJ00, ob.r.PXSJ00))
                    return time < 0;
            }
            if (oa.r.YZID00 != ob.r.YZID00)
                return oa.r.YZID00 < ob.r.YZID00;
        }
        return a->lineId < b->lineId;
    });
    // The lines of one drug order in a row make one group; each order's
    // texts move into its group (a copy only should its lines ever be
    // parted by another order's line sorted between them).
    QList<t_GroupXXRecord> out;
    out.reserve(qsizetype(kept.size()));
    bool previousIsDrug = false;
    double previousId = 0;
    for (BrowseLine *line : std::as_const(kept)) {
        BrowseOrder &order = orders[size_t(line->order)];
        if (!(order.drug && previousIsDrug && order.r.YZID00 == previousId && !out.isEmpty())) {
            if (order.group < 0) {
                order.group = out.size();
                out.append(std::move(order.r));
            } else {
                t_GroupXXRecord again = out.at(order.group);
                again.YZXX00.clear();
                again.LYLXX0.clear();
                out.append(std::move(again));
            }
            out.last().YZXX00.reserve(order.lines);
            out.last().LYLXX0.reserve(order.lines);
            previousIsDrug = order.drug;
            previousId = out.last().YZID00;
        }
        out.last().YZXX00.append(std::move(line->line));
        out.last().LYLXX0.append(std::move(line->fetch));
    }
    return out;
}

} // namespace ward
