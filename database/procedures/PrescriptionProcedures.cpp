// Loose prescriptions: the number series, storing a prescription and its
// lines, deleting and voiding it, charging it to the patient's account,
// copying it and filing a refund application for it.
//
// The screens commit (or roll back) after each of these calls, so none of
// them commits: a prescription and all its lines are stored in the one
// transaction of the entry screen's save. Each call is atomic: a refusal
// undoes everything the call wrote.
#include "database/procedures/ChargeRules.h"
#include "database/procedures/PrescriptionRules.h"
#include "database/procedures/ProcedureHelpers.h"
#include "database/procedures/Procedures.h"
#include "database/Query.h"
#include "database/StoredProc.h"
#include "platform/Utf8.h"

#include <QHash>
#include <cmath>
#include <limits>
#include <map>
#include <vector>

namespace db {

namespace {

using platform::u;

using Int = __int128;

// a / b rounded to the nearest whole number, halves to the even one (b > 0).
Int divideHalfEven(Int a, Int b)
{
    // The sign is set aside and the magnitude rounded, so rounding is symmetric about zero. For
    // example, -7 / 2 works on 7 / 2 (q 3, r 1): the half goes to the even 4, giving -4.
    const bool negative = a < 0;
    const Int n = negative ? -a : a;
    Int q = n / b;
    const Int r = n % b;
    // Rounds up when the remainder is more than half of b, or exactly half and q is odd. For 5 /
    // 2, r 1 is exactly half and q 2 is even, so 2 stays; 7 / 2 gives q 3, which is odd, so the
    // result is 4.
    if (2 * r > b || (2 * r == b && (q % 2) != 0))
        ++q;
    return negative ? -q : q;
}

// Multiplies the factors in 128-bit arithmetic and gives nullopt as soon as one step overflows; an
// empty list gives 1.
std::optional<Int> product(std::initializer_list<Int> factors)
{
    Int out = 1;
    for (Int f : factors) {
        // The builtin stores the product in out and returns true on overflow, so out is both an
        // operand and the running result.
        if (__builtin_mul_overflow(out, f, &out))
            return std::nullopt;
    }
    return out;
}

} // namespace

std::optional<qint64> PrescriptionLineCents(qint64 quantity4, qint64 factor4, qint64 stockPrice4, qint64 stockFactor4)
{
    // A stock factor of zero or below gives no amount, which also keeps the divisor positive as
    // divideHalfEven requires.
    if (stockFactor4 <= 0)
        return std::nullopt;
    // q4 f4 p4 / (k4 * 1e6) is the amount in cents.
    const auto top = product({Int(quantity4), Int(factor4), Int(stockPrice4)});
    // An overflowing numerator gives no amount; callers treat that as a refusal.
    if (!top)
        return std::nullopt;
    // The divisor is the stock factor times 1e6, which still fits in 128 bits for any qint64
    // factor.
    const Int cents = divideHalfEven(*top, Int(stockFactor4) * 1000000);
    // The cents must fit in a qint64, because every caller keeps amounts as qint64.
    if (cents > Int(std::numeric_limits<qint64>::max()) || cents < Int(std::numeric_limits<qint64>::min()))
        return std::nullopt;
    return qint64(cents);
}

// Gives the price of one prescription unit in ten-thousandths: factor4 × price4 is scaled by 1e8,
// and dividing by stockFactor4 (scaled by 1e4) leaves 1e4. Example: factor 1, price 3.5, stock
// factor 10 give 3.5e8 / 1e5 = 3500, that is 0.35.
std::optional<qint64> PrescriptionUnitPrice4(qint64 factor4, qint64 stockPrice4, qint64 stockFactor4)
{
    // The same guard as for the line amount: a non-positive stock factor gives nothing.
    if (stockFactor4 <= 0)
        return std::nullopt;
    const auto top = product({Int(factor4), Int(stockPrice4)});
    if (!top)
        return std::nullopt;
    return qint64(divideHalfEven(*top, Int(stockFactor4)));
}

namespace {

// The number series that SF_YK_GETLSH knows, by the name callers pass.
const QHash<QString, QString> &numberSeries()
{
    // The table is built once, on first use. Keys are upper case because nextNumber trims and
    // upper-cases the caller's name before looking it up.
    static const QHash<QString, QString> series{
        {QStringLiteral("ZYYF_ZYCFH"), QStringLiteral("SQ_YF_ZYCF00_CFLSH0")},
        {QStringLiteral("YF_CKDH00"), QStringLiteral("SQ_YF_YPCKD0_CKDH00")},
        {QStringLiteral("YKYPQLDH"), QStringLiteral("SQ_YK_YPQLD0_YPQLDH")},
    };
    return series;
}

// Series whose numbers are written at a fixed width, zero-padded, so that a
// short number typed on a screen can be completed (SF_YK_GETDJH).
int numberWidth(const QString &seriesName)
{
    // The name is normalised the same way as in nextNumber, so " yf_ckdh00" gets width 8 too.
    const QString name = seriesName.trimmed().toUpper();
    // A width of 0 leaves the number unpadded when rightJustified is applied.
    return name == QLatin1String("YF_CKDH00") || name == QLatin1String("YKYPQLDH") ? 8 : 0;
}

// Turns a series name into the next value of its sequence. A name not in the table is refused.
QString nextNumber(const ProcCall &call, const QString &seriesName)
{
    const QString sequence = numberSeries().value(seriesName.trimmed().toUpper());
    if (sequence.isEmpty())
        call.refuse(u("流水号类别“%1”不存在！").arg(seriesName.trimmed()));
    // Example: nextval 123 in YF_CKDH00 gives "00000123". A number longer than the width is not
    // cut, because rightJustified does not truncate by default.
    return QString::number(call.conn.nextval(sequence)).rightJustified(numberWidth(seriesName), QLatin1Char('0'));
}

// SF_YK_GETLSH: P_LSH the series' name; RESULT the next number of it.
void sfGetNumber(ProcCall &call)
{
    // The series name comes in as P_LSH and the formatted next number goes out as RESULT.
    call.out(QStringLiteral("RESULT"), nextNumber(call, call.text(QStringLiteral("P_LSH"))));
}

// Returns the operator id once it is known to be active staff (CZBZ00 '1'). Used by every
// procedure that writes the operator.
qint64 requireOperatorId(const ProcCall &call, const char *param = "P_CZY000")
{
    const QString name = QLatin1String(param);
    // The id is read before the NULL test, so the refusal message can show it; it is 0 when the
    // parameter is NULL.
    const qint64 id = call.integer(name);
    // A NULL parameter is refused outright, before any lookup runs.
    if (call.isNull(name)
        || !selectValue(call.conn, QStringLiteral("SELECT YGBH00 FROM BM_YGBM00 WHERE YGBH00 = :id AND CZBZ00 = '1'"),
                        {{QStringLiteral("id"), id}})
                .isValid())
        call.refuse(u("操作员%1不存在或已停用！").arg(id));
    return id;
}

// Converts a database number to integer ten-thousandths with ToTenThousandths; NULL counts as 0,
// which the quantity and factor checks in spLine then refuse.
qint64 ten4(const QVariant &v) { return v.isNull() ? 0 : ToTenThousandths(v.toDouble()); }
// The reverse scaling, for writing back to the database: 35000 becomes 3.5.
double from4(qint64 v) { return double(v) / 10000.0; }

// A prescription header as the procedures need it.
struct Header {
    // reverses holds BCCFH0, the number of the prescription that this one reverses;
    // copyPrescription fills it only for a sign of -1.
    QString number, state, category, reverses;
    qint64 stay = 0, pharmacy = 0, doctor = 0;
    // The stored total in cents, rounded from CFZJE0 when the header is read.
    qint64 totalCents = 0;
    // True when CFXZ00 is '1'. It switches on the doctor's rights checks for the prescription's
    // drugs.
    bool narcotic = false;
    // A prescription counts as a reversal when its total is negative or it names a prescription it
    // reverses. Such prescriptions cannot be changed, charged, copied or refunded.
    bool reversal() const { return totalCents < 0 || !reverses.isEmpty(); }
};

// Read locked, first of every lock a call takes: what a call then decides
// on the prescription (its state, its lines, whether it was reversed
// already) stays so until its commit; a second workstation acting on the
// same prescription waits and then reads what the first one left.
Header readHeader(const ProcCall &call, const QString &number)
{
    // FOR UPDATE keeps the row locked until the caller's commit or rollback, so a second
    // workstation waits here rather than reading a state that is about to change.
    Query q(call.conn, QStringLiteral("SELECT CFLSH0, CFZT00, YPDLBH, BCCFH0, ZYID00, YFBMBH, YSGZH0, CFZJE0, CFXZ00 "
                                      "FROM YF_ZYCF00 WHERE CFLSH0 = :n FOR UPDATE"));
    q.bind(QStringLiteral("n"), number.trimmed()).exec();
    // An unknown number is refused before anything is written.
    if (!q.next())
        call.refuse(u("处方号为%1的零散处方不存在！").arg(number.trimmed()));
    Header h;
    h.number = q.text(QStringLiteral("CFLSH0")).trimmed();
    h.state = q.text(QStringLiteral("CFZT00")).trimmed();
    h.category = q.text(QStringLiteral("YPDLBH")).trimmed();
    h.reverses = q.text(QStringLiteral("BCCFH0")).trimmed();
    h.stay = q.integer(QStringLiteral("ZYID00"));
    h.pharmacy = q.integer(QStringLiteral("YFBMBH"));
    h.doctor = q.integer(QStringLiteral("YSGZH0"));
    // llround rounds half away from zero, so a stored 12.34 becomes 1234 cents.
    h.totalCents = std::llround(q.number(QStringLiteral("CFZJE0")) * 100.0);
    h.narcotic = q.text(QStringLiteral("CFXZ00")).trimmed() == QLatin1String("1");
    return h;
}

// The doctor's prescribing levels, compared as whole numbers.
struct Levels {
    // Filled in the order CFJB00, MZDJ00, DPDJ00, SJDJ00; requireRights compares each against the
    // drug's column of the same name.
    qint64 cf = 0, mz = 0, dp = 0, sj = 0;
};

// Refuses a doctor who is unknown or not active (CZBZ00 other than '1'). spHeader calls it only
// for that check and discards the levels.
Levels doctorLevels(const ProcCall &call, qint64 doctor)
{
    Query q(call.conn, QStringLiteral("SELECT CFJB00, MZDJ00, DPDJ00, SJDJ00 FROM BM_YGBM00 "
                                      "WHERE YGBH00 = :id AND CZBZ00 = '1'"));
    q.bind(QStringLiteral("id"), doctor).exec();
    if (!q.next())
        call.refuse(u("医生%1不存在或已停用！").arg(doctor));
    return {q.integer(QStringLiteral("CFJB00")), q.integer(QStringLiteral("MZDJ00")),
            q.integer(QStringLiteral("DPDJ00")), q.integer(QStringLiteral("SJDJ00"))};
}

// A narcotic prescription's drug must not need more rights than its doctor
// holds: prescription, anaesthetic and toxic levels at most the doctor's; a
// psychotropic level 0, or at least the doctor's when that is above 0.
void requireRights(const ProcCall &call, const Levels &doctor, qint64 drug)
{
    // A drug id with no row in BM_YD0000 is refused before any level is compared.
    Query q(call.conn, QStringLiteral("SELECT YPMC00, CFJB00, MZDJ00, DPDJ00, SJDJ00 FROM BM_YD0000 WHERE YPNM00 = :d"));
    q.bind(QStringLiteral("d"), drug).exec();
    if (!q.next())
        call.refuse(u("药品%1不存在！").arg(drug));
    const qint64 cf = q.integer(QStringLiteral("CFJB00")), mz = q.integer(QStringLiteral("MZDJ00")),
                 dp = q.integer(QStringLiteral("DPDJ00")), sj = q.integer(QStringLiteral("SJDJ00"));
    // Example: for a doctor whose SJDJ00 is 2, a drug at 3 or 0 passes and a drug at 1 is refused.
    // A doctor at 0 may prescribe only drugs at 0.
    const bool psychotropicOk = sj == 0 || (doctor.sj > 0 && sj >= doctor.sj);
    // Each of the first three levels must not exceed the doctor's level; any single failure
    // refuses, naming the drug.
    if (cf > doctor.cf || mz > doctor.mz || dp > doctor.dp || !psychotropicOk)
        call.refuse(u("医生没有开“%1”的处方权限！").arg(q.text(QStringLiteral("YPMC00")).trimmed()));
}

// Re-checks every stored line of a narcotic prescription against its doctor, so that a header
// change cannot leave lines the doctor may not prescribe.
void requireLinesWithinRights(const ProcCall &call, const Header &h)
{
    if (!h.narcotic)
        return;
    // The doctor is looked up once; an inactive doctor refuses even before the lines are read.
    const Levels levels = doctorLevels(call, h.doctor);
    Query q(call.conn, QStringLiteral("SELECT YPNM00 FROM YF_ZYCFMX WHERE CFLSH0 = :n"));
    q.bind(QStringLiteral("n"), h.number).exec();
    // The drug ids are gathered first, so that each requireRights query runs only after this
    // result set has been read to the end.
    std::vector<qint64> drugs;
    while (q.next())
        drugs.push_back(q.integer(QStringLiteral("YPNM00")));
    for (qint64 d : drugs)
        requireRights(call, levels, d);
}

// The header's total follows its lines.
void updateTotal(Connection &c, const QString &number)
{
    // COALESCE makes a prescription with no lines total 0 rather than NULL. The number is bound
    // twice under two names, once for the subquery and once for the outer WHERE.
    execSql(c,
            QStringLiteral("UPDATE YF_ZYCF00 SET CFZJE0 = (SELECT COALESCE(SUM(YPJE00), 0) FROM YF_ZYCFMX "
                           "WHERE CFLSH0 = :n) WHERE CFLSH0 = :n2"),
            {{QStringLiteral("n"), number}, {QStringLiteral("n2"), number}});
}

// Refuses unless the header state is '0' (not charged); what names the attempted action in the
// message.
void requireOpen(const ProcCall &call, const Header &h, const char *what)
{
    if (h.state != QLatin1String("0"))
        call.refuse(u("处方号为%1的零散处方不是未记账处方，不能%2！").arg(h.number, u(what)));
}

// ---- SP_BQ_ZYCF00 -----------------------------------------------------------

void spHeader(ProcCall &call)
{
    Connection &c = call.conn;
    // Mode 0 inserts a new header, 1 changes a stored one, and any other value is refused.
    const qint64 mode = call.integer(QStringLiteral("P_MODE00"));
    const QString number = call.text(QStringLiteral("P_CFLSH0")).trimmed();
    if (number.isEmpty())
        call.refuse(u("处方号不能为空！"));
    // The operator is checked before either mode, so an unknown operator refuses a new header and
    // a change alike.
    const qint64 op = requireOperatorId(call);
    // A parameter counts as given when it is not NULL. This drives the optional checks below and
    // the columns that a change writes.
    auto given = [&call](const char *p) { return !call.isNull(QLatin1String(p)); };
    // Checks only that a given doctor is active; the levels themselves are not needed here.
    if (given("P_YSGZH0"))
        doctorLevels(call, call.integer(QStringLiteral("P_YSGZH0")));
    if (given("P_YFBMBH")
        && !selectValue(c, QStringLiteral("SELECT BMBH00 FROM BM_BMBM00 WHERE BMBH00 = :b"),
                        {{QStringLiteral("b"), call.integer(QStringLiteral("P_YFBMBH"))}})
                .isValid())
        call.refuse(u("药房%1不存在！").arg(call.integer(QStringLiteral("P_YFBMBH"))));
    // A new header is stored with state '0' and no lines. The lines arrive through SP_BQ_ZYCFMX in
    // the same transaction.
    if (mode == 0) {
        const qint64 stay = call.integer(QStringLiteral("P_ZYID00"));
        Query s(c, QStringLiteral("SELECT BRZT00 FROM ZY_BRXXB0 WHERE ZYID00 = :z"));
        s.bind(QStringLiteral("z"), stay).exec();
        // The stay must exist and have a BRZT00 starting with '2', such as the '20' that
        // SP_BQ_SZBR writes on admission.
        if (!s.next() || !s.text(QStringLiteral("BRZT00")).startsWith(QLatin1Char('2')))
            call.refuse(u("病人(住院ID %1)不在院，不能开零散处方！").arg(stay));
        const QString category = call.text(QStringLiteral("P_YPDLBH")).trimmed();
        if (!selectValue(c, QStringLiteral("SELECT LBBH00 FROM BM_YPLB00 WHERE LBBH00 = :l"),
                         {{QStringLiteral("l"), category}})
                 .isValid())
            call.refuse(u("药品类别“%1”不存在！").arg(category));
        // A doctor is optional for a change but required for a new prescription.
        if (!given("P_YSGZH0"))
            call.refuse(u("医生不能为空！"));
        const Stamp now = stampOf(c);
        Query q(c, QStringLiteral(
                       "INSERT INTO YF_ZYCF00 (CFLSH0, ZYID00, YFBMBH, YSGZH0, YPDLBH, CFXZ00, BZID00, ZYTS00, ZYDJS0, "
                       "CZY000, CFZJE0, PSZT00, SFKSLY, CFSRBZ, BZ0000, CFZT00, SRRQ00, SRSJ00) VALUES (:CFLSH0, "
                       ":ZYID00, :YFBMBH, :YSGZH0, :YPDLBH, :CFXZ00, :BZID00, :ZYTS00, :ZYDJS0, :CZY000, :CFZJE0, "
                       ":PSZT00, :SFKSLY, :CFSRBZ, :BZ0000, '0', :SRRQ00, :SRSJ00)"));
        // Defaults stand in for missing values: CFXZ00 becomes '1' only for exactly "1" and '0'
        // otherwise, ZYTS00 defaults to 1, ZYDJS0 to 0 and SFKSLY to "N". The CFZJE0 given here is
        // overwritten by updateTotal once lines are stored.
        q.bind(QStringLiteral("CFLSH0"), number)
            .bind(QStringLiteral("ZYID00"), stay)
            .bind(QStringLiteral("YFBMBH"), call.in(QStringLiteral("P_YFBMBH")))
            .bind(QStringLiteral("YSGZH0"), call.integer(QStringLiteral("P_YSGZH0")))
            .bind(QStringLiteral("YPDLBH"), category)
            .bind(QStringLiteral("CFXZ00"), call.text(QStringLiteral("P_CFXZ00")) == QLatin1String("1")
                                                ? QStringLiteral("1") : QStringLiteral("0"))
            .bind(QStringLiteral("BZID00"), call.in(QStringLiteral("P_BZID00")))
            .bind(QStringLiteral("ZYTS00"), given("P_ZYTS00") ? call.integer(QStringLiteral("P_ZYTS00")) : 1)
            .bind(QStringLiteral("ZYDJS0"), given("P_ZYDJS0") ? call.integer(QStringLiteral("P_ZYDJS0")) : 0)
            .bind(QStringLiteral("CZY000"), op)
            .bind(QStringLiteral("CFZJE0"), call.number(QStringLiteral("P_CFZJE0")))
            .bind(QStringLiteral("PSZT00"), call.in(QStringLiteral("P_PSZT00")))
            .bind(QStringLiteral("SFKSLY"), given("P_SFKSLY") ? call.text(QStringLiteral("P_SFKSLY")) : QStringLiteral("N"))
            .bind(QStringLiteral("CFSRBZ"), call.in(QStringLiteral("P_CFSRBZ")))
            .bind(QStringLiteral("BZ0000"), call.in(QStringLiteral("P_BZ0000")))
            .bind(QStringLiteral("SRRQ00"), now.date)
            .bind(QStringLiteral("SRSJ00"), now.time)
            .exec();
        return;
    }
    if (mode != 1)
        call.refuse(u("处方操作方式有误：%1").arg(mode));
    // A change: a parameter left NULL keeps the stored value.
    const Header h = readHeader(call, number);
    requireOpen(call, h, "修改");
    if (h.reversal())
        call.refuse(u("该处方是冲消处方，不能修改！"));
    // Pairs a column with the parameter that fills it. The SQL names come only from this fixed
    // table, never from the caller's values.
    const char *const columns[][2] = {{"YFBMBH", "P_YFBMBH"}, {"YSGZH0", "P_YSGZH0"}, {"YPDLBH", "P_YPDLBH"},
                                      {"CFXZ00", "P_CFXZ00"}, {"BZID00", "P_BZID00"}, {"ZYTS00", "P_ZYTS00"},
                                      {"ZYDJS0", "P_ZYDJS0"}, {"PSZT00", "P_PSZT00"}, {"SFKSLY", "P_SFKSLY"},
                                      {"CFSRBZ", "P_CFSRBZ"}, {"BZ0000", "P_BZ0000"}};
    // CZY000 is always set to the operator, so the SET list is never empty even when no other
    // parameter is given.
    QString set = QStringLiteral("CZY000 = :CZY000");
    QList<std::pair<QString, QVariant>> binds{{QStringLiteral("CZY000"), op}};
    for (const auto &col : columns) {
        if (!given(col[1]))
            continue;
        // Example: with only P_YSGZH0 and P_BZ0000 given, the SET becomes "CZY000 = :CZY000,
        // YSGZH0 = :YSGZH0, BZ0000 = :BZ0000".
        set += QStringLiteral(", %1 = :%1").arg(QLatin1String(col[0]));
        binds.append({QLatin1String(col[0]), call.in(QLatin1String(col[1]))});
    }
    // The CFZT00 '0' condition repeats the state check inside the statement itself.
    Query q(c, QStringLiteral("UPDATE YF_ZYCF00 SET %1 WHERE CFLSH0 = :N AND CFZT00 = '0'").arg(set));
    for (const auto &b : binds)
        q.bind(b.first, b.second);
    q.bind(QStringLiteral("N"), number).exec();
    // Anything but exactly one changed row is refused, and the refusal undoes the call.
    if (q.rowsAffected() != 1)
        call.refuse(u("处方号为%1的零散处方已被他人修改，请刷新后重试！").arg(number));
    // The header is read again after the update, so a newly given doctor or narcotic flag is
    // checked against every stored line.
    requireLinesWithinRights(call, readHeader(call, number));
}

// ---- SP_BQ_ZYCFMX -----------------------------------------------------------

void spLine(ProcCall &call)
{
    Connection &c = call.conn;
    const qint64 mode = call.integer(QStringLiteral("P_MODE00"));
    // Mode 0 adds a line and 1 changes one; the mode is checked before the header is locked.
    if (mode != 0 && mode != 1)
        call.refuse(u("处方明细操作方式有误：%1").arg(mode));
    // The header lock is taken first, as with every other procedure, and only a not-yet-charged
    // prescription may have its lines changed.
    const Header h = readHeader(call, call.text(QStringLiteral("P_CFLSH0")));
    requireOpen(call, h, "修改");
    // A change updates what it is given: a parameter left NULL keeps the
    // line's stored value, so that a caller that does not know a value (a
    // stored skin-test kind, say) never wipes it.
    const bool change = mode == 1;
    QHash<QString, QVariant> stored;
    if (change) {
        // For a change, the line must exist and belong to this prescription. Its five stored
        // values fill in for parameters that were left NULL.
        Query s(c, QStringLiteral("SELECT YPNM00, YPZSL0, ZHL000, YBZXLB, YBBRLB FROM YF_ZYCFMX "
                                  "WHERE CFID00 = :id AND CFLSH0 = :n"));
        s.bind(QStringLiteral("id"), call.integer(QStringLiteral("P_CFID00"))).bind(QStringLiteral("n"), h.number).exec();
        if (!s.next())
            call.refuse(u("处方明细%1不存在！").arg(call.integer(QStringLiteral("P_CFID00"))));
        for (const char *column : {"YPNM00", "YPZSL0", "ZHL000", "YBZXLB", "YBBRLB"})
            stored.insert(QLatin1String(column), s.value(QLatin1String(column)));
    }
    // On insert, a NULL parameter stays NULL; on a change, it falls back to the stored column
    // named beside it.
    auto param = [&](const char *name, const char *column) {
        const QString p = QLatin1String(name);
        return change && call.isNull(p) ? stored.value(QLatin1String(column)) : call.in(p);
    };
    // A NULL drug id turns into 0 here, which BM_YD0000 is then asked for.
    const qint64 drug = param("P_YPNM00", "YPNM00").toLongLong();
    Query d(c, QStringLiteral("SELECT YPMC00, LSJ000, GJJ000, K2J000 FROM BM_YD0000 WHERE YPNM00 = :d"));
    d.bind(QStringLiteral("d"), drug).exec();
    if (!d.next())
        call.refuse(u("药品%1不存在！").arg(drug));
    // Every line of a narcotic prescription is checked against its doctor's rights as it is
    // stored.
    if (h.narcotic)
        requireRights(call, doctorLevels(call, h.doctor), drug);
    // The quantity must be above 0 in ten-thousandths, so 0.00004, which becomes 0, is refused as
    // well.
    const qint64 quantity4 = ten4(param("P_YPZSL0", "YPZSL0"));
    if (quantity4 <= 0)
        call.refuse(u("“%1”的领药量必需大于0！").arg(d.text(QStringLiteral("YPMC00")).trimmed()));
    const qint64 factor4 = ten4(param("P_ZHL000", "ZHL000"));
    if (factor4 <= 0)
        call.refuse(u("“%1”的单位换算系数有误！").arg(d.text(QStringLiteral("YPMC00")).trimmed()));
    // A missing or non-positive K2J000 makes every computation below give nothing. That is refused
    // with the same message as an overflow.
    const qint64 stockFactor4 = ten4(d.value(QStringLiteral("K2J000")));
    // The line amount and both unit prices are worked out from the drug's current prices, not from
    // any price the caller sends.
    const auto cents = PrescriptionLineCents(quantity4, factor4, ten4(d.value(QStringLiteral("LSJ000"))), stockFactor4);
    const auto retail = PrescriptionUnitPrice4(factor4, ten4(d.value(QStringLiteral("LSJ000"))), stockFactor4);
    const auto purchase = PrescriptionUnitPrice4(factor4, ten4(d.value(QStringLiteral("GJJ000"))), stockFactor4);
    if (!cents || !retail || !purchase)
        call.refuse(u("“%1”的金额过大！").arg(d.text(QStringLiteral("YPMC00")).trimmed()));

    // The insurance class and own share of the patient's catalogue.
    const bool kindGiven = !change || !call.isNull(QStringLiteral("P_YBZXLB"));
    const QString kind = param("P_YBZXLB", "YBZXLB").toString().trimmed();
    // The self-pay defaults: a share of 1.0, and a class name filled in below when no catalogue
    // row matches.
    QVariant className, share = 1.0;
    // An empty kind or "0" skips the catalogue, so the line stays self-pay.
    if (!kind.isEmpty() && kind != QLatin1String("0")) {
        const QString patientClass =
            (kindGiven ? call.in(QStringLiteral("P_YBBRLB")) : stored.value(QStringLiteral("YBBRLB"))).toString().trimmed();
        // Without a patient class the filter is left out, and ORDER BY YBBRLB makes the lowest
        // class's row come first.
        Query m(c, QStringLiteral("SELECT YBLBMC, ZFBL00 FROM BM_YBYPML WHERE YBZXLB = :k AND YPNM00 = :d%1 "
                                  "ORDER BY YBBRLB")
                       .arg(patientClass.isEmpty() ? QString() : QStringLiteral(" AND YBBRLB = :c")));
        m.bind(QStringLiteral("k"), kind).bind(QStringLiteral("d"), drug);
        if (!patientClass.isEmpty())
            m.bind(QStringLiteral("c"), patientClass);
        m.exec();
        // Only the first matching row is used; no match keeps the self-pay defaults.
        if (m.next()) {
            className = m.value(QStringLiteral("YBLBMC"));
            share = m.value(QStringLiteral("ZFBL00"));
        }
    }
    if (className.isNull())
        className = u("自费");

    // The columns the caller's parameters fill (a change leaves out those
    // left NULL), then those that follow from the drug, quantity and unit.
    QList<std::pair<QString, QVariant>> values;
    // Columns that are filled straight from the caller's parameters. The drug, quantity and factor
    // are left out here because they are added below in their checked form.
    const char *const given[][2] = {{"YPMC00", "P_YPMC00"}, {"CSL000", "P_CSL000"}, {"CFDW00", "P_CFDW00"},
                                    {"PCID00", "P_PCID00"}, {"YYSJ00", "P_YYSJ00"}, {"YPYFMC", "P_YPYFMC"},
                                    {"YFSMMC", "P_YFSMMC"}, {"XMYFMC", "P_XMYFMC"}, {"ZB0000", "P_ZB0000"},
                                    {"BZ0000", "P_BZ0000"}, {"YBZXLB", "P_YBZXLB"}, {"YBBRLB", "P_YBBRLB"}};
    for (const auto &g : given) {
        const QString p = QLatin1String(g[1]);
        // On a change, a NULL parameter is left out of the SET list entirely, so the stored value
        // stays.
        if (change && call.isNull(p))
            continue;
        // This branch is reached only on insert, because a change has already skipped NULLs: a new
        // line without P_ZB0000 gets "0".
        if (p == QLatin1String("P_ZB0000") && call.isNull(p))
            values.append({QLatin1String(g[0]), QStringLiteral("0")}); // a new line is single
        else
            values.append({QLatin1String(g[0]), call.in(p)});
    }
    // These columns are written on every call, a change included, so a changed line's prices and
    // amount follow the drug's current prices.
    values += QList<std::pair<QString, QVariant>>{
        {QStringLiteral("YPNM00"), drug},
        {QStringLiteral("YPZSL0"), from4(quantity4)},
        {QStringLiteral("ZHL000"), from4(factor4)},
        {QStringLiteral("LSDJ00"), from4(*retail)},
        {QStringLiteral("GJDJ00"), from4(*purchase)},
        {QStringLiteral("YPJE00"), money(*cents)},
        {QStringLiteral("YBLBMC"), className},
        {QStringLiteral("ZFBL00"), share},
    };
    if (mode == 0) {
        // CFID00, CFLSH0 and PSLBID are inserted in addition to the collected values; PSLBID is
        // bound even when NULL.
        QStringList names{QStringLiteral("CFID00"), QStringLiteral("CFLSH0"), QStringLiteral("PSLBID")};
        for (const auto &v : values)
            names << v.first;
        // The names are joined twice: for names A and B, "A,B" fills the column list and ":A,:B"
        // the value list, because the template supplies the first colon.
        Query q(c, QStringLiteral("INSERT INTO YF_ZYCFMX (%1) VALUES (:%2)")
                       .arg(names.join(QLatin1Char(',')), names.join(QStringLiteral(",:"))));
        // The new line's id comes from the sequence SQ_YF_ZYCFMX_CFID00.
        q.bind(QStringLiteral("CFID00"), c.nextval(QStringLiteral("SQ_YF_ZYCFMX_CFID00")))
            .bind(QStringLiteral("CFLSH0"), h.number)
            .bind(QStringLiteral("PSLBID"), call.in(QStringLiteral("P_PSLBID")));
        for (const auto &v : values)
            q.bind(v.first, v.second);
        q.exec();
    } else {
        QStringList set;
        for (const auto &v : values)
            set << QStringLiteral("%1 = :%1").arg(v.first);
        // PSLBID is changed only when given, which keeps the rule that a NULL leaves a stored
        // value alone.
        if (!call.isNull(QStringLiteral("P_PSLBID")))
            set << QStringLiteral("PSLBID = :PSLBID");
        Query q(c, QStringLiteral("UPDATE YF_ZYCFMX SET %1 WHERE CFID00 = :CFID00 AND CFLSH0 = :CFLSH0")
                       .arg(set.join(QStringLiteral(", "))));
        for (const auto &v : values)
            q.bind(v.first, v.second);
        if (!call.isNull(QStringLiteral("P_PSLBID")))
            q.bind(QStringLiteral("PSLBID"), call.in(QStringLiteral("P_PSLBID")));
        q.bind(QStringLiteral("CFID00"), call.integer(QStringLiteral("P_CFID00")))
            .bind(QStringLiteral("CFLSH0"), h.number)
            .exec();
        // The WHERE clause also names the prescription, so an id belonging to another prescription
        // changes nothing and is refused.
        if (q.rowsAffected() != 1)
            call.refuse(u("处方明细%1不存在！").arg(call.integer(QStringLiteral("P_CFID00"))));
    }
    // The header total is recomputed from all lines after either an insert or a change.
    updateTotal(c, h.number);
}

// ---- SP_BQ_ZYCFQT: delete a line (0), delete (1) or void (2) ------------------

void spDeleteOrVoid(ProcCall &call)
{
    Connection &c = call.conn;
    const qint64 mode = call.integer(QStringLiteral("P_MODE00"));
    // The header is locked before the mode is even checked, so an unknown mode is still refused
    // under the lock.
    const Header h = readHeader(call, call.text(QStringLiteral("P_CFLSH0")));
    // Binds the prescription number alone; these are shared by the statements of modes 1 and 2.
    const Binds key{{QStringLiteral("n"), h.number}};
    switch (mode) {
    case 0: {
        requireOpen(call, h, "修改");
        const qint64 line = call.integer(QStringLiteral("P_CFID00"));
        // An id of 0 returns without writing, though the header lock is held until the screen's
        // commit.
        if (line == 0)
            return; // a line added and removed again before it was stored
        // Deleting an id that is not on this prescription removes nothing and is not refused.
        execSql(c, QStringLiteral("DELETE FROM YF_ZYCFMX WHERE CFID00 = :id AND CFLSH0 = :n"),
                {{QStringLiteral("id"), line}, {QStringLiteral("n"), h.number}});
        updateTotal(c, h.number);
        return;
    }
    case 1:
        requireOpen(call, h, "删除");
        // The lines go first, then the header. The header delete repeats the state condition, so a
        // charged header is never removed.
        execSql(c, QStringLiteral("DELETE FROM YF_ZYCFMX WHERE CFLSH0 = :n"), key);
        if (execSql(c, QStringLiteral("DELETE FROM YF_ZYCF00 WHERE CFLSH0 = :n AND CFZT00 = '0'"), key) != 1)
            call.refuse(u("处方号为%1的零散处方已被他人修改，请刷新后重试！").arg(h.number));
        return;
    case 2:
        // Voiding sets CFZT00 to '3' and keeps the lines; only a not-yet-charged prescription can
        // be voided.
        if (h.state != QLatin1String("0"))
            call.refuse(u("不能作废，您只能作废未记账的处方！"));
        if (execSql(c, QStringLiteral("UPDATE YF_ZYCF00 SET CFZT00 = '3' WHERE CFLSH0 = :n AND CFZT00 = '0'"), key) != 1)
            call.refuse(u("处方号为%1的零散处方已被他人修改，请刷新后重试！").arg(h.number));
        return;
    default:
        // Any mode other than 0, 1 or 2 is refused.
        call.refuse(u("处方操作方式有误：%1").arg(mode));
    }
}

// ---- SP_BQ_ZYCFSF: charge ---------------------------------------------------

struct ChargeLine {
    // price and quantity are the stored values that go onto the bill line; quantity4 and factor4
    // are in ten-thousandths; amount and own are in cents.
    qint64 drug = 0;
    QString name, spec, unit;
    double price = 0, quantity = 0;
    qint64 quantity4 = 0, factor4 = 0, amount = 0, own = 0;
};

// Charges an open prescription to the patient's deposit account. The order of steps matters: lock
// the header, check it, work out the lines, mark it charged, promise stock drug by drug, lock and
// check the account, then write the bill and debit the account.
void spCharge(ProcCall &call)
{
    Connection &c = call.conn;
    const qint64 op = requireOperatorId(call);
    // The header lock comes first; the stock rows and the account are locked after it.
    const Header h = readHeader(call, call.text(QStringLiteral("P_CFLSH0")));
    if (h.state != QLatin1String("0"))
        call.refuse(u("不能记账，只能对未记账的处方进行记账！"));
    if (h.reversal())
        call.refuse(u("该处方是冲消处方，不能记账！"));

    // A NULL YBZXLB reads as "0", which means the stay is not insured.
    Query s(c, QStringLiteral("SELECT BRID00, ZYH000, XM0000, DQBQ00, BRZT00, COALESCE(YBZXLB, '0') AS YBZXLB "
                              "FROM ZY_BRXXB0 WHERE ZYID00 = :z"));
    s.bind(QStringLiteral("z"), h.stay).exec();
    if (!s.next() || !s.text(QStringLiteral("BRZT00")).startsWith(QLatin1Char('2')))
        call.refuse(u("病人不在院，不能记账！"));
    const qint64 patient = s.integer(QStringLiteral("BRID00"));
    const bool insured = s.text(QStringLiteral("YBZXLB")).trimmed() != QLatin1String("0");
    // Every line is billed under the single charge item of the prescription's drug category. A
    // category without one, or an unknown category, refuses the charge.
    const QVariant item = selectValue(c, QStringLiteral("SELECT SFDM00 FROM BM_YPLB00 WHERE LBBH00 = :l"),
                                      {{QStringLiteral("l"), h.category}});
    if (item.isNull() || !item.isValid())
        call.refuse(u("药品类别“%1”没有对应的收费项目，不能记账！").arg(h.category));

    std::vector<ChargeLine> lines;
    qint64 total = 0, own = 0;
    {
        // The join leaves out any line whose drug has no BM_YD0000 row. The CFID00 order fixes the
        // order of the bill lines.
        Query l(c, QStringLiteral("SELECT m.YPNM00, m.YPMC00, d.YPGG00, m.CFDW00, m.LSDJ00, m.YPZSL0, m.ZHL000, "
                                  "m.ZFBL00, d.LSJ000, d.K2J000 FROM YF_ZYCFMX m JOIN BM_YD0000 d ON d.YPNM00 = m.YPNM00 "
                                  "WHERE m.CFLSH0 = :n ORDER BY m.CFID00"));
        l.bind(QStringLiteral("n"), h.number).exec();
        while (l.next()) {
            ChargeLine x;
            x.drug = l.integer(QStringLiteral("YPNM00"));
            x.name = l.text(QStringLiteral("YPMC00")).trimmed();
            x.spec = l.text(QStringLiteral("YPGG00")).trimmed();
            x.unit = l.text(QStringLiteral("CFDW00")).trimmed();
            x.price = l.number(QStringLiteral("LSDJ00"));
            x.quantity = l.number(QStringLiteral("YPZSL0"));
            x.quantity4 = ten4(l.value(QStringLiteral("YPZSL0")));
            x.factor4 = ten4(l.value(QStringLiteral("ZHL000")));
            // The amount is computed again from the drug's current retail price, not taken from
            // the stored YPJE00.
            const auto cents = PrescriptionLineCents(x.quantity4, x.factor4, ten4(l.value(QStringLiteral("LSJ000"))),
                                                     ten4(l.value(QStringLiteral("K2J000"))));
            if (!cents)
                call.refuse(u("“%1”的金额有误，不能记账！").arg(x.name));
            x.amount = *cents;
            // An insured stay pays the share OwnShareCents gives from ZFBL00 in ten-thousandths;
            // an uninsured stay pays the whole amount.
            x.own = insured ? OwnShareCents(x.amount, ten4(l.value(QStringLiteral("ZFBL00")))) : x.amount;
            total += x.amount;
            own += x.own;
            lines.push_back(x);
        }
    }
    // A prescription with no readable lines cannot be charged.
    if (lines.empty())
        call.refuse(u("处方没有药品，不能记账！"));

    // State first, so that a second workstation charging the same
    // prescription at the same time finds it charged.
    const Stamp now = stampOf(c);
    // The bill number is drawn before the state update, so the same number goes on the header, the
    // bill and every bill line.
    const qint64 bill = c.nextval(QStringLiteral("SQ_ZY_BRFY00_DJH000"));
    // The stored total is replaced by the recomputed one, and the CFZT00 '0' condition makes a
    // concurrent second charge change no row.
    if (execSql(c,
                QStringLiteral("UPDATE YF_ZYCF00 SET CFZT00 = '1', CFZJE0 = :t, DJH000 = :b, JZRQ00 = :d, JZSJ00 = :s, "
                               "JZCZY0 = :o WHERE CFLSH0 = :n AND CFZT00 = '0'"),
                {{QStringLiteral("t"), money(total)}, {QStringLiteral("b"), bill}, {QStringLiteral("d"), now.date},
                 {QStringLiteral("s"), now.time}, {QStringLiteral("o"), op}, {QStringLiteral("n"), h.number}})
        != 1)
        call.refuse(u("处方号为%1的零散处方已被他人修改，请刷新后重试！").arg(h.number));

    // The pharmacy's stock is promised to the prescription (in dose units),
    // drug by drug in the order of the drug ids: every procedure that
    // promises stock locks its rows sorted by pharmacy and drug, so that
    // two prescriptions naming the same drugs in opposite orders never wait
    // on each other in a circle. The free stock is read from the locked row
    // and must cover the promise; a drug without a stock row in the
    // pharmacy promises nothing.
    std::map<qint64, Int> promised;
    // Lines of the same drug are summed. quantity4 × factor4 is scaled by 1e8: two lines of
    // quantity 2 and factor 0.5 give 1e8 each, so 2e8, which is 2 dose units.
    for (const ChargeLine &x : lines)
        promised[x.drug] += *product({Int(x.quantity4), Int(x.factor4)});
    // The std::map visits the drugs in ascending id order, and that order is the locking order
    // described above.
    for (const auto &[drug, amount] : promised) {
        // The free stock is the actual stock less what is already promised, with NULLs counted as
        // 0.
        Query k(c, QStringLiteral("SELECT COALESCE(SJKCSL, 0) - COALESCE(YKKCSL, 0) FROM YF_YPKCXX "
                                  "WHERE YFBMBH = :p AND YPNM00 = :d FOR UPDATE"));
        k.bind(QStringLiteral("p"), h.pharmacy).bind(QStringLiteral("d"), drug).exec();
        if (!k.next())
            continue;
        // The free stock is scaled to 1e8 like the promise. Example: free 1.5 gives 15000 × 10000
        // = 1.5e8, which is less than 2e8, so the charge is refused.
        if (Int(ten4(k.value(0))) * 10000 < amount) {
            // The refusal names the last line of that drug.
            QString name;
            for (const ChargeLine &x : lines)
                if (x.drug == drug)
                    name = x.name;
            call.refuse(u("药品“%1”库存不足，不能记账！").arg(name));
        }
        // The promise is scaled back to dose units for YKKCSL: 2e8 / 1e8 adds 2.
        execSql(c,
                QStringLiteral("UPDATE YF_YPKCXX SET YKKCSL = COALESCE(YKKCSL, 0) + :q WHERE YFBMBH = :p AND YPNM00 = :d"),
                {{QStringLiteral("q"), double(amount) / 1e8}, {QStringLiteral("p"), h.pharmacy},
                 {QStringLiteral("d"), drug}});
    }

    // The deposit account pays; it must exist and cover the whole amount.
    const QVariant account = selectValue(
        c, QStringLiteral("SELECT MIN(JFLBID) FROM BM_BRJFLB WHERE SYBZ00 = 1 AND SFYX00 = 'Y'"));
    const qint64 accountId = account.isNull() ? 2 : account.toLongLong();
    // Read from the locked row, last of the locks: a second charge to the
    // same account waits here and then sees what this one took.
    Query a(c, QStringLiteral("SELECT ZYE000, YKZYE0 + YXQFJE - TYJE00 FROM ZY_BRZHXX WHERE BRID00 = :b AND JFLBID = :j "
                              "FOR UPDATE"));
    // The account row is locked last, after the header and the stock rows.
    a.bind(QStringLiteral("b"), patient).bind(QStringLiteral("j"), accountId).exec();
    if (!a.next())
        call.refuse(u("记账未成功，病人没有帐户！"));
    // The second column, YKZYE0 + YXQFJE - TYJE00, converted to cents, must cover the whole total.
    // Example: 100.00 available against a total of 10500 cents refuses.
    if (std::llround(a.value(1).toDouble() * 100.0) < total)
        call.refuse(u("记账未成功，病人的帐户预扣余额不足！"));
    // The balance written on the bill is ZYE000 in cents less this charge.
    const qint64 balance = std::llround(a.value(0).toDouble() * 100.0) - total;

    // The bill header splits the total into the patient's own share (ZFJE00) and the rest
    // (GFJE00); JZJE00 is the whole total.
    Query b(c, QStringLiteral("INSERT INTO ZY_BRFY00 (DJH000, ZYID00, BRID00, ZYH000, XM0000, HJJE00, ZFJE00, GFJE00, "
                              "JZJE00, BRYE00, CZRQ00, CZSJ00, CZY000) VALUES (:DJH000, :ZYID00, :BRID00, :ZYH000, "
                              ":XM0000, :HJJE00, :ZFJE00, :GFJE00, :JZJE00, :BRYE00, :CZRQ00, :CZSJ00, :CZY000)"));
    b.bind(QStringLiteral("DJH000"), bill)
        .bind(QStringLiteral("ZYID00"), h.stay)
        .bind(QStringLiteral("BRID00"), patient)
        .bind(QStringLiteral("ZYH000"), s.value(QStringLiteral("ZYH000")))
        .bind(QStringLiteral("XM0000"), s.value(QStringLiteral("XM0000")))
        .bind(QStringLiteral("HJJE00"), money(total))
        .bind(QStringLiteral("ZFJE00"), money(own))
        .bind(QStringLiteral("GFJE00"), money(total - own))
        .bind(QStringLiteral("JZJE00"), money(total))
        .bind(QStringLiteral("BRYE00"), money(balance))
        .bind(QStringLiteral("CZRQ00"), now.date)
        .bind(QStringLiteral("CZSJ00"), now.time)
        .bind(QStringLiteral("CZY000"), op)
        .exec();
    // Each prescription line gets one bill line under the category's charge item, with CXBZ00 'Z',
    // the stay's current ward as KDBQ00, and P_ZXKS00 as given.
    for (const ChargeLine &x : lines) {
        Query f(c, QStringLiteral("INSERT INTO ZY_FYMX00 (DJH000, ZYID00, XMBH00, XMMC00, XMGG00, XMDW00, XMDJ00, XMSL00, "
                                  "HJJE00, ZFJE00, GFJE00, JZJE00, CXBZ00, KDBQ00, ZXKS00, CZRQ00, CZSJ00, CZY000) VALUES "
                                  "(:DJH000, :ZYID00, :XMBH00, :XMMC00, :XMGG00, :XMDW00, :XMDJ00, :XMSL00, :HJJE00, "
                                  ":ZFJE00, :GFJE00, :JZJE00, 'Z', :KDBQ00, :ZXKS00, :CZRQ00, :CZSJ00, :CZY000)"));
        f.bind(QStringLiteral("DJH000"), bill)
            .bind(QStringLiteral("ZYID00"), h.stay)
            .bind(QStringLiteral("XMBH00"), item.toLongLong())
            .bind(QStringLiteral("XMMC00"), x.name)
            .bind(QStringLiteral("XMGG00"), x.spec)
            .bind(QStringLiteral("XMDW00"), x.unit)
            .bind(QStringLiteral("XMDJ00"), x.price)
            .bind(QStringLiteral("XMSL00"), x.quantity)
            .bind(QStringLiteral("HJJE00"), money(x.amount))
            .bind(QStringLiteral("ZFJE00"), money(x.own))
            .bind(QStringLiteral("GFJE00"), money(x.amount - x.own))
            .bind(QStringLiteral("JZJE00"), money(x.amount))
            .bind(QStringLiteral("KDBQ00"), s.value(QStringLiteral("DQBQ00")))
            .bind(QStringLiteral("ZXKS00"), call.in(QStringLiteral("P_ZXKS00")))
            .bind(QStringLiteral("CZRQ00"), now.date)
            .bind(QStringLiteral("CZSJ00"), now.time)
            .bind(QStringLiteral("CZY000"), op)
            .exec();
    }
    // The account is debited by the total in both ZYE000 and YKZYE0, in the same transaction as
    // the bill.
    execSql(c,
            QStringLiteral("UPDATE ZY_BRZHXX SET ZYE000 = ZYE000 - :a, YKZYE0 = YKZYE0 - :a2 WHERE BRID00 = :b AND JFLBID = :j"),
            {{QStringLiteral("a"), money(total)}, {QStringLiteral("a2"), money(total)}, {QStringLiteral("b"), patient},
             {QStringLiteral("j"), accountId}});
}

// ---- SP_BQ_LSCFFZ (copy) and SP_BQ_LSCFTFSQ (refund application) ----------------

// A new prescription from an existing one: a new number, not charged,
// entered now by the operator; `sign` -1 makes it the reversal of the
// original (negative quantities and amounts, BCCFH0 the original).
QString copyPrescription(ProcCall &call, const Header &h, qint64 op, int sign)
{
    // The caller holds the lock on the original's header; the copy is written under it.
    Connection &c = call.conn;
    // New numbers come from the ZYYF_ZYCFH series, which has no fixed width and so is not
    // zero-padded.
    const QString number = nextNumber(call, QStringLiteral("ZYYF_ZYCFH"));
    const Stamp now = stampOf(c);
    // The header is copied from the stored row rather than from h, with the total multiplied by
    // the sign, the state '0' and this operator and time. BCCFH0 is set only for a reversal.
    Query q(c, QStringLiteral(
                   "INSERT INTO YF_ZYCF00 (CFLSH0, ZYID00, YFBMBH, YSGZH0, YPDLBH, CFXZ00, BZID00, ZYTS00, ZYDJS0, CZY000, "
                   "CFZJE0, PSZT00, SFKSLY, CFSRBZ, BZ0000, CFZT00, BCCFH0, SRRQ00, SRSJ00) "
                   "SELECT :new, ZYID00, YFBMBH, YSGZH0, YPDLBH, CFXZ00, BZID00, ZYTS00, ZYDJS0, :op, CFZJE0 * :s, PSZT00, "
                   "SFKSLY, CFSRBZ, BZ0000, '0', :bc, :d, :t FROM YF_ZYCF00 WHERE CFLSH0 = :old"));
    q.bind(QStringLiteral("new"), number)
        .bind(QStringLiteral("op"), op)
        .bind(QStringLiteral("s"), sign)
        .bind(QStringLiteral("bc"), sign < 0 ? QVariant(h.number) : QVariant())
        .bind(QStringLiteral("d"), now.date)
        .bind(QStringLiteral("t"), now.time)
        .bind(QStringLiteral("old"), h.number)
        .exec();
    // The original's line ids are gathered first, in CFID00 order, so the copies keep their order.
    std::vector<qint64> lines;
    {
        Query l(c, QStringLiteral("SELECT CFID00 FROM YF_ZYCFMX WHERE CFLSH0 = :n ORDER BY CFID00"));
        l.bind(QStringLiteral("n"), h.number).exec();
        while (l.next())
            lines.push_back(l.integer(QStringLiteral("CFID00")));
    }
    // One sequence value is fetched for each line, all at once; ids.at(i) pairs with lines[i].
    const QList<qint64> ids = c.nextvals(QStringLiteral("SQ_YF_ZYCFMX_CFID00"), int(lines.size()));
    for (size_t i = 0; i < lines.size(); ++i) {
        // Only YPZSL0 and YPJE00 take the sign, while the factor and unit prices are copied as
        // they are. A line of quantity 3 and 4.50 becomes -3 and -4.50 in a reversal.
        Query l(c, QStringLiteral(
                       "INSERT INTO YF_ZYCFMX (CFID00, CFLSH0, YPNM00, YPMC00, CSL000, YPZSL0, CFDW00, ZHL000, PCID00, "
                       "YYSJ00, YPYFMC, YFSMMC, XMYFMC, ZB0000, PSLBID, BZ0000, YBZXLB, YBBRLB, LSDJ00, GJDJ00, YPJE00, "
                       "YBLBMC, ZFBL00) SELECT :id, :new, YPNM00, YPMC00, CSL000, YPZSL0 * :s, CFDW00, ZHL000, PCID00, "
                       "YYSJ00, YPYFMC, YFSMMC, XMYFMC, ZB0000, PSLBID, BZ0000, YBZXLB, YBBRLB, LSDJ00, GJDJ00, "
                       "YPJE00 * :s2, YBLBMC, ZFBL00 FROM YF_ZYCFMX WHERE CFID00 = :old"));
        l.bind(QStringLiteral("id"), ids.at(int(i)))
            .bind(QStringLiteral("new"), number)
            .bind(QStringLiteral("s"), sign)
            .bind(QStringLiteral("s2"), sign)
            .bind(QStringLiteral("old"), lines[i])
            .exec();
    }
    // Returns the new prescription's number; spCopy passes it out as P_XCFLSH.
    return number;
}

// There is no state check here: any prescription that is not a reversal is copied as a new open
// one with sign 1.
void spCopy(ProcCall &call)
{
    const qint64 op = requireOperatorId(call);
    const Header h = readHeader(call, call.text(QStringLiteral("P_CFLSH0")));
    // Copying a reversal is refused; otherwise the copy would carry a negative total without
    // BCCFH0.
    if (h.reversal())
        call.refuse(u("该处方是冲消处方，不能复制！"));
    const QString number = copyPrescription(call, h, op, 1);
    call.out(QStringLiteral("P_XCFLSH"), number);
}

void spRefundApplication(ProcCall &call)
{
    Connection &c = call.conn;
    const qint64 op = requireOperatorId(call);
    const Header h = readHeader(call, call.text(QStringLiteral("P_CFLSH0")));
    // The stay's current ward, compared below with the calling ward.
    const QVariant ward = selectValue(c, QStringLiteral("SELECT DQBQ00 FROM ZY_BRXXB0 WHERE ZYID00 = :z"),
                                      {{QStringLiteral("z"), h.stay}});
    // P_BQH000 must be given and equal the stay's current ward; a NULL parameter is refused
    // outright.
    if (call.isNull(QStringLiteral("P_BQH000")) || ward.toLongLong() != call.integer(QStringLiteral("P_BQH000")))
        call.refuse(u("该处方的病人不在本病区，不能退费申请！"));
    // Only a charged prescription (state '1') can have a refund application.
    if (h.state != QLatin1String("1"))
        call.refuse(u("不是已记账处方，不能退费申请！"));
    if (h.reversal())
        call.refuse(u("该处方是冲消处方，不能退费申请！"));
    // An existing reversal that is not void ('3') blocks a second application. Once an application
    // is voided, a new one may be filed.
    if (selectValue(c, QStringLiteral("SELECT CFLSH0 FROM YF_ZYCF00 WHERE BCCFH0 = :n AND CFZT00 <> '3'"),
                    {{QStringLiteral("n"), h.number}})
            .isValid())
        call.refuse(u("处方号为%1的零散处方已经提出过退费申请！").arg(h.number));
    // The application is a pending reversal prescription; the billing side
    // settles it and marks the original refunded.
    copyPrescription(call, h, op, -1);
}

} // namespace

// Each registration gives the procedure's name, its parameters with types and directions, and its
// handler.
void registerPrescriptionProcedures()
{
    // Short names to keep the parameter lists below readable.
    const ParamType N = ParamType::Number, T = ParamType::Text;
    // SF_YK_GETLSH takes a series name and returns the next formatted number as RESULT.
    ProcedureRegistry::add(QStringLiteral("SF_YK_GETLSH"), {in("P_LSH", T), out("RESULT", T)}, sfGetNumber);
    // The header procedure: P_MODE00 chooses insert or change, and most other parameters may be
    // NULL.
    ProcedureRegistry::add(QStringLiteral("SP_BQ_ZYCF00"),
                           {in("P_MODE00", N), in("P_CFLSH0", T), in("P_YFBMBH", N), in("P_ZYID00", N),
                            in("P_YSGZH0", N), in("P_YPDLBH", T), in("P_CFXZ00", T), in("P_BZID00", N),
                            in("P_ZYTS00", N), in("P_ZYDJS0", N), in("P_CZY000", N), in("P_CFZJE0", N),
                            in("P_PSZT00", T), in("P_SFKSLY", T), in("P_CFSRBZ", T), in("P_BZ0000", T)},
                           spHeader);
    // The line procedure: P_CFID00 names the line to change in mode 1.
    ProcedureRegistry::add(QStringLiteral("SP_BQ_ZYCFMX"),
                           {in("P_MODE00", N), in("P_CFID00", N), in("P_YBZXLB", T), in("P_YBBRLB", T),
                            in("P_CFLSH0", T), in("P_YPNM00", N), in("P_YPMC00", T), in("P_CSL000", N),
                            in("P_YPZSL0", N), in("P_CFDW00", T), in("P_ZHL000", N), in("P_BZ0000", T),
                            in("P_PCID00", N), in("P_YYSJ00", N), in("P_YPYFMC", T), in("P_YFSMMC", T),
                            in("P_ZB0000", T), in("P_PSLBID", T), in("P_XMYFMC", T)},
                           spLine);
    // P_CFID00 is read only by mode 0, which deletes one line.
    ProcedureRegistry::add(QStringLiteral("SP_BQ_ZYCFQT"), {in("P_MODE00", N), in("P_CFLSH0", T), in("P_CFID00", N)},
                           spDeleteOrVoid);
    // The charge procedure; P_ZXKS00 is written onto every bill line.
    ProcedureRegistry::add(QStringLiteral("SP_BQ_ZYCFSF"),
                           {in("P_CFLSH0", T), in("P_CZY000", N), in("P_ZXKS00", N), in("P_ZXYS00", N)}, spCharge);
    // The copy procedure returns the new number as P_XCFLSH.
    ProcedureRegistry::add(QStringLiteral("SP_BQ_LSCFFZ"), {in("P_CFLSH0", T), in("P_CZY000", N), out("P_XCFLSH", T)},
                           spCopy);
    // The refund application needs the calling ward in P_BQH000; the new reversal's number is not
    // returned.
    ProcedureRegistry::add(QStringLiteral("SP_BQ_LSCFTFSQ"), {in("P_CFLSH0", T), in("P_CZY000", N), in("P_BQH000", N)},
                           spRefundApplication);
}

} // namespace db
