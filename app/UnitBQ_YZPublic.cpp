/*
 * Provides the shared helpers behind the order screens' records: reading query columns into
 * patient and order records, building the order-row select, decoding codes to texts, and small
 * parsers. numberOf, intOf and textOf turn driver values into plain numbers and texts, and a
 * column the query does not select reads as a null value, so 0 or empty. ReadPatientRecord and
 * ReadOrderGroups look each column up once through Columns and then convert every row.
 * OrderRowsSelect must come first: AddOrderTermFilter and AddOrderBabyFilter only append " AND
 * ..." clauses and their binds to what it built.
 */
#include "app/UnitBQ_YZPublic.h"

#include "app/ExactFraction.h"
#include "app/MessageBoxes.h"
#include "database/DbError.h"
#include "database/Query.h"

#include <QSqlRecord>
#include <algorithm>
#include <cmath>

namespace ward {

namespace {

// A number column as the drivers deliver it (PostgreSQL NUMERIC may arrive
// as text); NULL and non-numbers count as 0.
double numberOf(const QVariant &v)
{
    // A NULL column is 0 before any conversion is tried.
    if (v.isNull())
        return 0;
    bool ok = false;
    // Text is trimmed first, so a padded " 12 " still reads as 12; a failed conversion leaves ok
    // false and gives 0.
    const double d = v.typeId() == QMetaType::QString ? v.toString().trimmed().toDouble(&ok) : v.toDouble(&ok);
    return ok ? d : 0;
}

int intOf(const QVariant &v)
{
    // Rounds half away from zero, so 2.5 gives 3 and -2.5 gives -3.
    return int(std::llround(numberOf(v)));
}

QString textOf(const QVariant &v)
{
    if (v.isNull())
        return QString();
    // A whole double below 1e15 goes through IdText, so 1234.0 becomes "1234"; a fractional value
    // such as 1.5 falls through to toString.
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
        const double d = v.toDouble();
        if (d == std::floor(d) && std::fabs(d) < 1e15)
            return IdText(d);
    }
    return v.toString();
}

// Column positions of a query's record, looked up once per query.
class Columns {
public:
    explicit Columns(const db::Query &q) : m_record(q.record()) {}
    // indexOf gives -1 for a column the query does not select, and callers read a negative index
    // as an absent value.
    int operator[](const char *name) const { return m_record.indexOf(QString::fromLatin1(name)); }
    // An empty name gives -1 without a lookup, so an unnamed mark column reads as empty.
    int operator[](const QString &name) const { return name.isEmpty() ? -1 : m_record.indexOf(name); }

private:
    QSqlRecord m_record;
};

} // namespace

QString IdText(double id)
{
    // Rounds before the cast, so 1234.6 gives "1235".
    return QString::number(static_cast<long long>(std::llround(id)));
}

QString DecodeText2(const QString &code, const QString &key, const QString &text1, const QString &text2)
{
    return code.trimmed() == key ? text1 : text2;
}

QString DecodeText3(const QString &code, const QString &key1, const QString &text1, const QString &key2,
                    const QString &text2, const QString &text3)
{
    // Only the code is trimmed; the keys are compared as given, so a key " 1" never matches.
    const QString c = code.trimmed();
    if (c == key1)
        return text1;
    return c == key2 ? text2 : text3;
}

QString DecodeText4(const QString &code, const QString &key1, const QString &text1, const QString &key2,
                    const QString &text2, const QString &key3, const QString &text3, const QString &text4)
{
    const QString c = code.trimmed();
    if (c == key1)
        return text1;
    if (c == key2)
        return text2;
    return c == key3 ? text3 : text4;
}

QString GetHandlingKindMark(const QString &kind, const QString &handlingKind)
{
    // A drug order is only the exact, untrimmed kind "0".
    const bool drug = kind == QLatin1String("0");
    const QString h = handlingKind.trimmed();
    if (h == QStringLiteral("自备药"))
        return QStringLiteral("[备]");
    if (h == QStringLiteral("嘱托"))
        return QStringLiteral("[嘱]");
    // 门诊处理 marks only non-drug orders; a drug line with this kind gets no mark.
    if (h == QStringLiteral("门诊处理"))
        return drug ? QString() : QStringLiteral("[门]");
    // Every kind tested below applies only to drug lines, so any other non-drug kind has no mark.
    if (!drug)
        return QString();
    if (h == QStringLiteral("出院带药"))
        return QStringLiteral("[出]");
    if (h == QStringLiteral("基数药"))
        return QStringLiteral("[基]");
    if (h == QStringLiteral("门诊带药"))
        return QStringLiteral("[门]");
    if (h == QStringLiteral("领药"))
        return QStringLiteral("[领]");
    if (h == QStringLiteral("应急领药"))
        return QStringLiteral("[急]");
    return QString();
}

bool IsDrugNotInGroup(const QString &drugCode, const QList<t_YPYZRecord> &lines, int highIndex)
{
    bool ok = false;
    // When drugCode is not a number, ok stays false, no line can match, and the result is true.
    const double code = drugCode.trimmed().toDouble(&ok);
    // highIndex is clamped to the last line. A negative highIndex or an empty list leaves last
    // below 0, so nothing is checked. Example: highIndex 5 with 3 lines checks indices 0 to 2.
    const qsizetype last = std::min<qsizetype>(highIndex, lines.size() - 1);
    for (qsizetype i = 0; i <= last; ++i)
        if (ok && lines.at(i).YPNM00 == code)
            return false;
    return true;
}

QString FormatExtraFeeText(const QString &SFXMMC, const QString &SFJE00, const QString &ZCS000,
                           const QString &JE0000)
{
    // Example: "换药", "5", "2", "10" gives "换药 单价:5元 2次 金额:10元".
    return SFXMMC + QStringLiteral(" 单价:") + SFJE00 + QStringLiteral("元") + u' ' + ZCS000 + QStringLiteral("次")
           + QStringLiteral(" 金额:") + JE0000 + QStringLiteral("元");
}

t_BRXXRecord ReadPatientRecord(const db::Query &query)
{
    const Columns col(query);
    // An unselected column yields a null QVariant, which becomes 0 or an empty text in the record.
    auto v = [&](const char *name) {
        const int i = col[name];
        return i < 0 ? QVariant() : query.value(i);
    };
    t_BRXXRecord r;
    r.ZYID00 = numberOf(v("ZYID00"));
    r.RYCWH0 = textOf(v("RYCWH0"));
    r.XM0000 = textOf(v("XM0000"));
    r.XB0000 = textOf(v("XB0000"));
    r.ZYH000 = textOf(v("ZYH000"));
    r.RYRQ00 = textOf(v("RYRQ00"));
    r.DQKS00 = intOf(v("DQKS00"));
    r.YBZXLB = textOf(v("YBZXLB"));
    r.YBBRLB = textOf(v("YBBRLB"));
    r.BRLBJC = textOf(v("BRLBJC"));
    r.YKZYE0 = numberOf(v("YKZYE0"));
    r.BJJE00 = numberOf(v("BJJE00"));
    r.FBMC00 = textOf(v("FBMC00"));
    r.CSRQ00 = textOf(v("CSRQ00"));
    r.YBMC00 = textOf(v("YBMC00"));
    return r;
}

QList<t_GroupXXRecord> ReadOrderGroups(db::Query &query)
{
    // No mark column and no mark list, so only the records are built.
    return ReadOrderGroups(query, QString(), nullptr);
}

QList<t_GroupXXRecord> ReadOrderGroups(db::Query &query, const QString &column, QStringList *firstRowTexts)
{
    QList<t_GroupXXRecord> out;
    const Columns col(query);
    // The mark column is looked up only when the caller wants the texts.
    const int cMark = firstRowTexts ? col[column] : -1;
    const int cYEXM00 = col["YEXM00"], cLB0000 = col["LB0000"], cCLBZ00 = col["CLBZ00"], cDMBZ00 = col["DMBZ00"],
              cYZLB00 = col["YZLB00"], cYZZT00 = col["YZZT00"], cYZID00 = col["YZID00"], cPXSJ00 = col["PXSJ00"],
              cQYSJ00 = col["QYSJ00"], cQYYSHS = col["QYYSHS"], cYFNR00 = col["YFNR00"], cYZXX00 = col["YZXX00"],
              cLYLXX0 = col["LYLXX0"], cTYSJ00 = col["TYSJ00"], cTYYSHS = col["TYYSHS"], cBZ0000 = col["BZ0000"],
              cQYRQ00 = col["QYRQ00"], cZXRQ00 = col["ZXRQ00"], cTQSJ00 = col["TQSJ00"], cLRSJ00 = col["LRSJ00"];
    auto v = [&](int i) { return i < 0 ? QVariant() : query.value(i); };
    bool previousIsDrug = false;
    double previousId = 0;
    while (query.next()) {
        const QString lb = textOf(v(cLB0000)).trimmed();
        const double id = numberOf(v(cYZID00));
        const bool drug = lb == QLatin1String("0");
        // A row merges only into a record that a drug row of the same YZID00 started. Example:
        // drug rows with ids 7, 7, 8 give two records, the first with two content and two quantity
        // lines. A non-drug row between two drug rows of id 7 splits them.
        if (drug && previousIsDrug && id == previousId && !out.isEmpty()) {
            out.last().YZXX00 << textOf(v(cYZXX00));
            out.last().LYLXX0 << textOf(v(cLYLXX0));
            continue;
        }
        t_GroupXXRecord r;
        r.YEXM00 = textOf(v(cYEXM00));
        r.LB0000 = lb;
        r.CLBZ00 = textOf(v(cCLBZ00)).trimmed();
        r.DMBZ00 = textOf(v(cDMBZ00));
        r.YZLB00 = intOf(v(cYZLB00));
        r.YZZT00 = intOf(v(cYZZT00));
        r.YZID00 = id;
        r.PXSJ00 = textOf(v(cPXSJ00));
        r.QYSJ00 = textOf(v(cQYSJ00));
        r.QYYSHS = textOf(v(cQYYSHS));
        r.YFNR00 = textOf(v(cYFNR00));
        r.YZXX00 << textOf(v(cYZXX00));
        r.LYLXX0 << textOf(v(cLYLXX0));
        r.TYSJ00 = textOf(v(cTYSJ00));
        r.TYYSHS = textOf(v(cTYYSHS));
        // The remark and the baby name are joined with no separator.
        r.Advice = textOf(v(cBZ0000)) + r.YEXM00;
        r.QYRQ00 = textOf(v(cQYRQ00));
        r.ZXRQ00 = textOf(v(cZXRQ00));
        r.TQSJ00 = textOf(v(cTQSJ00));
        r.LRSJ00 = textOf(v(cLRSJ00));
        out << r;
        if (firstRowTexts)
            *firstRowTexts << textOf(v(cMark)).trimmed();
        previousIsDrug = drug;
        // These are set only when a record starts; merged rows carry the same kind and id anyway.
        previousId = id;
    }
    return out;
}

BoundSql OrderRowsSelect(const QString &view, const QString &extraColumns, qint64 stayId, const QString &today)
{
    BoundSql out;
    // The view keeps the stored state; an extracted order executed on the
    // server's date is "executed today" (9) for the screens.
    out.sql = QStringLiteral("SELECT YEXM00, LB0000, CLBZ00, DMBZ00, YZLB00, "
                             "CASE WHEN YZZT00 = '2' AND ZXRQ00 = :TODAYS THEN '9' ELSE YZZT00 END AS YZZT00, "
                             "YZID00, YZMXID, PXSJ00, QYSJ00, QYYSHS, YFNR00, YZXX00, LYLXX0, TYSJ00, TYYSHS, BZ0000, "
                             "QYRQ00, ZXRQ00, TQSJ00, LRSJ00")
              + extraColumns + QStringLiteral(" FROM ") + view + QStringLiteral(" WHERE ZYID00 = :ZYID00");
    // The two base binds; the filter helpers append theirs after these.
    out.binds << std::pair{QStringLiteral("TODAYS"), QVariant(today)}
              << std::pair{QStringLiteral("ZYID00"), QVariant(stayId)};
    return out;
}

void AddOrderTermFilter(BoundSql &out, int term)
{
    // Term 1 selects CLBZ00 "0" and term 2 selects "1"; any other term adds no filter, so both
    // kinds are listed.
    if (term == 1 || term == 2) {
        out.sql += QStringLiteral(" AND CLBZ00 = :CLBZ00");
        out.binds << std::pair{QStringLiteral("CLBZ00"), QVariant(term == 1 ? QStringLiteral("0") : QStringLiteral("1"))};
    }
}

void AddOrderBabyFilter(BoundSql &out, bool filter, const QString &baby)
{
    if (!filter)
        return;
    // An empty baby name selects the mother's rows, whose YEXM00 is NULL.
    if (baby.isEmpty()) {
        out.sql += QStringLiteral(" AND YEXM00 IS NULL");
    } else {
        out.sql += QStringLiteral(" AND YEXM00 = :YEXM00");
        out.binds << std::pair{QStringLiteral("YEXM00"), QVariant(baby)};
    }
}

WardPatientList LoadWardPatientList(db::Connection &c, const QString &wardId)
{
    WardPatientList out;
    db::Query q(c, QStringLiteral("SELECT ZYID00, RYCWH0, XM0000, XB0000, ZYH000, RYRQ00, DQKS00, YBZXLB, YBBRLB, "
                                  "BRLBJC, YKZYE0, BJJE00, FBMC00, CSRQ00, QFJE00, YBMC00 FROM VW_BQ_BRZYXX "
                                  "WHERE DQBQ00 = :DQBQ00 ORDER BY RYCWH0, ZYID00"));
    bool numeric = false;
    const qint64 ward = wardId.trimmed().toLongLong(&numeric);
    // A login without a ward lists nobody.
    q.bind(QStringLiteral("DQBQ00"), numeric ? QVariant(ward) : QVariant());
    q.exec();
    while (q.next()) {
        out.patients << ReadPatientRecord(q);
        // Compares in whole fen, so an arrears of 0.004 rounds to 0 and does not count. Appending
        // once per patient keeps inArrears parallel to patients.
        out.inArrears << (fen(q.number(QStringLiteral("QFJE00"))) != 0);
    }
    return out;
}

std::optional<long long> LevelValue(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0;
    bool ok = false;
    const long long v = t.toLongLong(&ok);
    if (ok)
        return v;
    // "2.0" from a NUMBER column is still the whole number 2.
    const auto exact = ExactFraction::parseDecimal(t);
    // A non-whole decimal such as "2.5", or a text parseDecimal rejects, gives no value; ceil of a
    // whole value is the value itself.
    if (exact && exact->isWhole())
        return exact->ceil();
    return std::nullopt;
}

QString RollBackAfterFailure()
{
    try {
        // Only db::DbError is caught and turned into its text; any other exception still
        // propagates to the caller.
        ExecSQLText(QStringLiteral("RollBack"));
    } catch (const db::DbError &e) {
        return e.text();
    }
    return {};
}

} // namespace ward
