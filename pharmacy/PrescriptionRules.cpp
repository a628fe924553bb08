/*
 * Holds the rules of ward loose prescriptions, from the maintenance tree through entry to the
 * save. On the tree side, a state code gives the allowed actions, the refusal text for a chosen
 * action and the node captions, and HasStockShortage checks a stored prescription against the
 * pharmacy's stock. Entry numbers the same-group rows, sums the total in exact ten-thousandths and
 * cents, and builds the drug list's filter. SavePrescription draws a new number, writes the header
 * and lines through the shared binders and commits; RollBackFailedSave undoes a failed save for it
 * and for the change save.
 */
#include "pharmacy/PrescriptionRules.h"

#include "database/procedures/PrescriptionRules.h"
#include "components/OrderGrids.h"
#include "database/Connection.h"
#include "database/DbError.h"
#include "database/Query.h"
#include "database/StoredProc.h"
#include "platform/Utf8.h"

#include <QApplication>
#include <QHash>
#include <QPalette>
#include <QRegularExpression>

#include <cmath>

namespace ward {

namespace {

using platform::u;

// A prescription whose total text carries a minus sign is taken for a reversal.
bool isReversal(const QString &totalText) { return totalText.contains(QLatin1Char('-')); }

} // namespace

// ---- Maintenance ---------------------------------------------------------------------

ScripNodeActions ActionsForNode(bool isPrescription, const QString &state)
{
    ScripNodeActions a;
    // Nodes other than prescriptions get no action at all.
    if (!isPrescription)
        return a;
    const QString s = state.trimmed();
    // State "0" (the node 未记账处方) turns every action on.
    if (s == QLatin1String("0"))
        return {true, true, true, true, true, true};
    // Charged, dispensed, returned and refunded prescriptions can be copied
    // and printed; a void one only copied.
    if (s == QLatin1String("1") || s == QLatin1String("2") || s == QLatin1String("5") || s == QLatin1String("6")) {
        a.copy = true;
        a.print = true;
    } else if (s == QLatin1String("3")) {
        a.copy = true;
    }
    return a;
}

QString CheckScripAction(ScripAction action, const ScripActionContext &ctx)
{
    // Most actions require the number typed on the screen to match the selected prescription's;
    // both are compared trimmed.
    const bool same = ctx.typedNumber.trimmed() == ctx.currentNumber.trimmed();
    const QString state = ctx.state.trimmed();
    const bool reversal = isReversal(ctx.totalText);
    struct Check {
        bool failed;
        const char *text;
    };
    // Checks run in the listed order and the first failing one gives the text, so a missing
    // selection is reported before a state or reversal problem. Add has no checks and Print only
    // the selection check.
    QList<Check> checks;
    switch (action) {
    case ScripAction::Add:
        break;
    case ScripAction::Edit:
        // Edit does not compare the typed number. Edit, Copy, RefundApply and Print require grid
        // rows, where the others require a current item.
        checks = {{!ctx.gridHasRows, "没有选择零散处方，不能修改"},
                  {state != QLatin1String("0"), "不是未发药处方，不能修改"},
                  {reversal, "该处方是冲消处方，不能修改"}};
        break;
    case ScripAction::Delete:
        checks = {{!ctx.current, "没有选择零散处方，不能删除"},
                  {!same, "选择的零散处方和处方号不一致，不能删除"},
                  {state != QLatin1String("0"), "不是未发药处方，不能删除"}};
        break;
    case ScripAction::Void:
        checks = {{!ctx.current, "没有选择零散处方，不能作废"},
                  {!same, "选择的零散处方和处方号不一致，不能作废"},
                  {state != QLatin1String("0"), "不能作废，您只能作废未记账的处方！"}};
        break;
    case ScripAction::Charge:
        checks = {{!ctx.current, "没有选择零散处方，不能记账"},
                  {!same, "选择的零散处方和处方号不一致，不能记账"},
                  {state != QLatin1String("0"), "不能记账，只能对未记账的处方进行记账！"},
                  {reversal, "该处方是冲消处方，不能记账！"}};
        break;
    case ScripAction::Copy:
        checks = {{!ctx.gridHasRows, "没有选择零散处方，不能复制"},
                  {!same, "选择的零散处方和处方号不一致，不能复制"},
                  {reversal, "该处方是冲消处方，不能复制！"}};
        break;
    case ScripAction::RefundApply:
        checks = {{!ctx.gridHasRows, "没有选择零散处方，不能退费申请"},
                  {!same, "选择的零散处方和处方号不一致，不能退费申请"},
                  {state != QLatin1String("1"), "不是已记账处方，不能退费申请"},
                  {reversal, "该处方是冲消处方，不能退费申请"}};
        break;
    case ScripAction::Print:
        checks = {{!ctx.gridHasRows, "没有选择零散处方，不能打印"}};
        break;
    }
    for (const Check &c : checks) {
        if (c.failed)
            return u(c.text);
    }
    // An empty text means the action may go ahead.
    return QString();
}

QString CategoryWord(const QString &category)
{
    const QString c = category.trimmed();
    if (c == QLatin1String("0"))
        return u("西药");
    if (c == QLatin1String("1"))
        return u("成药");
    if (c == QLatin1String("2"))
        return u("草药");
    // An unknown category gives an empty word, so the node text then begins with the colon.
    return QString();
}

QString PrescriptionNodeText(const QString &category, const QString &number, const QString &reverses)
{
    // Example: category "1", number " 12 " and reverses "9" give 成药:12号[冲9号].
    QString text = CategoryWord(category) + QLatin1Char(':') + number.trimmed() + u("号");
    if (!reverses.trimmed().isEmpty())
        text += u("[冲") + reverses.trimmed() + u("号]");
    return text;
}

int StateNodeIndex(const QString &state)
{
    static const QStringList states{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"),
                                    QStringLiteral("3"), QStringLiteral("5"), QStringLiteral("6")};
    // The index matches the order of StateNodeTexts; state "4" or any unknown code gives -1.
    return int(states.indexOf(state.trimmed()));
}

QStringList StateNodeTexts()
{
    return {u("未记账处方"), u("已记账处方"), u("已发药处方"), u("已作废处方"), u("退药处方"), u("退费处方")};
}

QString PrescriptionSourceText(const QString &code)
{
    const QString c = code.trimmed();
    if (c == QLatin1String("4"))
        return u("普通");
    if (c == QLatin1String("5"))
        return u("带药");
    if (c == QLatin1String("6"))
        return u("毒麻");
    // Other codes are shown trimmed, as they are.
    return c;
}

bool HasStockShortage(db::Connection &c, const QString &number)
{
    // The left join keeps lines whose drug has no stock row in the prescription's pharmacy; KEPT
    // is 0 for those and for stock rows with PDXH00 '0'.
    db::Query q(c, QStringLiteral(
                       "SELECT a.YPNM00, a.YPZSL0, a.ZHL000, b.SJKCSL, b.YKKCSL, "
                       "CASE WHEN b.YPNM00 IS NULL OR b.PDXH00 = '0' THEN 0 ELSE 1 END AS KEPT "
                       "FROM YF_ZYCFMX a JOIN YF_ZYCF00 d ON d.CFLSH0 = a.CFLSH0 "
                       "LEFT JOIN YF_YPKCXX b ON b.YPNM00 = a.YPNM00 AND b.YFBMBH = d.YFBMBH "
                       "WHERE a.CFLSH0 = :CFLSH0"));
    q.bind(QStringLiteral("CFLSH0"), number.trimmed()).exec();
    // Per drug: what the lines need and what the pharmacy has, both in
    // 1e-8 dose units (quantity and factor in ten-thousandths each).
    QHash<qint64, __int128> need, have;
    QHash<qint64, bool> kept;
    while (q.next()) {
        const qint64 drug = q.integer(QStringLiteral("YPNM00"));
        // Several lines of one drug add up their needs; a drug's stock figures and KEPT come from
        // the last row read.
        need[drug] += __int128(std::llround(q.number(QStringLiteral("YPZSL0")) * 10000.0))
                      * std::llround(q.number(QStringLiteral("ZHL000")) * 10000.0);
        kept[drug] = q.integer(QStringLiteral("KEPT")) != 0;
        // What is available is SJKCSL less YKKCSL, raised to the same 1e8 scale as the need.
        // Example: quantity 2 with factor 0.5 needs 20000 x 5000 = 100000000, which stock 3 less 2
        // exactly covers.
        have[drug] = __int128(std::llround((q.number(QStringLiteral("SJKCSL")) - q.number(QStringLiteral("YKKCSL")))
                                           * 10000.0))
                     * 10000;
    }
    for (auto it = need.cbegin(); it != need.cend(); ++it) {
        // One drug that is not kept, or needs more than is left, makes the whole prescription
        // short.
        if (!kept.value(it.key()) || it.value() > have.value(it.key()))
            return true;
    }
    return false;
}

// ---- Entry ---------------------------------------------------------------------------

QStringList AssignGroupNumbers(const QList<bool> &sameGroup)
{
    QStringList numbers;
    // Rows start in group "0"; the first row joined by a follower gets the next number and the
    // followers copy it. Example: marks N,Y,Y,N,Y,N give 1,1,1,2,2,0.
    int group = 0;
    for (int i = 0; i < sameGroup.size(); ++i) {
        numbers << QStringLiteral("0");
        if (i == 0 || !sameGroup.at(i))
            continue;
        if (numbers.at(i - 1) == QLatin1String("0"))
            numbers[i - 1] = QString::number(++group);
        numbers[i] = numbers.at(i - 1);
    }
    return numbers;
}

std::optional<qint64> TenThousandths(const QString &text)
{
    // Accepts an optional sign, up to 14 whole digits and up to 4 decimals. More decimals do not
    // match, so nothing is rounded, and a text with no digits at all ("", "-", ".") gives nullopt.
    static const QRegularExpression re(QStringLiteral("^([-+]?)(\\d{0,14})(?:\\.(\\d{0,4}))?$"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
        return std::nullopt;
    const qint64 whole = m.captured(2).isEmpty() ? 0 : m.captured(2).toLongLong();
    const qint64 fraction = (m.captured(3) + QStringLiteral("0000")).left(4).toLongLong();
    const qint64 v = whole * 10000 + fraction;
    // Example: "-2.5" gives 2 x 10000 + 5000 = 25000, returned as -25000; "1." gives 10000.
    return m.captured(1) == QLatin1String("-") ? -v : v;
}

qint64 PrescriptionTotalCents(const QList<TotalLine> &lines)
{
    qint64 total = 0;
    for (const TotalLine &l : lines) {
        // The stock price is rounded to ten-thousandths. A line adds nothing when its price is not
        // positive, its factor or quantity cannot be read, or db::PrescriptionLineCents gives no
        // cents.
        const qint64 price4 = std::llround(l.stockPrice * 10000.0);
        const auto factor4 = TenThousandths(l.factor);
        const auto quantity4 = TenThousandths(l.quantity);
        if (price4 <= 0 || !factor4 || !quantity4)
            continue;
        if (const auto cents = db::PrescriptionLineCents(*quantity4, *factor4, price4,
                                                         std::llround(l.stockFactor * 10000.0)))
            total += *cents;
    }
    return total;
}

QString CentsText(qint64 cents)
{
    const bool negative = cents < 0;
    const qint64 a = negative ? -cents : cents;
    // Examples: 1250 gives 12.5, 1205 gives 12.05, 1200 gives 12 and -5 gives -0.05; only a single
    // trailing zero of the cents is dropped.
    QString text = QString::number(a / 100);
    if (a % 100 != 0) {
        QString decimals = QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0'));
        if (decimals.endsWith(QLatin1Char('0')))
            decimals.chop(1);
        text += QLatin1Char('.') + decimals;
    }
    return negative ? QLatin1Char('-') + text : text;
}

QString CalcPrescriptionTotal(const QList<TotalLine> &lines)
{
    return CentsText(PrescriptionTotalCents(lines)) + u("元");
}

// The limit is 10000000000 cents, that is 100000000 in whole units.
bool TotalTooLarge(qint64 cents) { return cents >= qint64(100000000) * 100; }

DoctorLevels ReadDoctorLevels(const QString &cf, const QString &mz, const QString &dp, const QString &sj)
{
    // A level that LevelValue cannot read counts as 0.
    auto level = [](const QString &t) { return LevelValue(t).value_or(0); };
    return {level(cf), level(mz), level(dp), level(sj)};
}

DrugListSource SetDrugListSource(const t_BRXXRecord &patient, bool narcotic, const QString &pharmacy,
                                 const QString &category, const DoctorLevels *doctor)
{
    DrugListSource s;
    const QString kind = patient.YBZXLB.trimmed();
    // A patient counts as insured when YBZXLB is set and is not "0"; that and the narcotic flag
    // pick one of four views.
    const bool insured = !kind.isEmpty() && kind != QLatin1String("0");
    s.table = insured ? (narcotic ? QStringLiteral("VW_BQ_YBDMYP") : QStringLiteral("VW_BQ_YBFDYP"))
                      : (narcotic ? QStringLiteral("VW_BQ_FBDMYP") : QStringLiteral("VW_BQ_FBFDYP"));
    QStringList conditions;
    if (insured) {
        conditions << QStringLiteral("YBZXLB = :YBZXLB");
        s.params.insert(QStringLiteral("YBZXLB"), kind);
        if (!patient.YBBRLB.trimmed().isEmpty()) {
            // Drugs without a YBBRLB stay listed for every patient kind.
            conditions << QStringLiteral("(YBBRLB = :YBBRLB OR YBBRLB IS NULL)");
            s.params.insert(QStringLiteral("YBBRLB"), patient.YBBRLB.trimmed());
        }
    }
    bool numeric = false;
    // The pharmacy is bound only when it reads as a whole number.
    const qint64 ph = pharmacy.trimmed().toLongLong(&numeric);
    if (numeric) {
        conditions << QStringLiteral("YFBMBH = :YFBMBH");
        s.params.insert(QStringLiteral("YFBMBH"), ph);
    } else {
        // Without a pharmacy there is nothing to choose from.
        conditions << QStringLiteral("1 = 0");
    }
    conditions << QStringLiteral("LBBH00 = :LBBH00");
    s.params.insert(QStringLiteral("LBBH00"), category.trimmed());
    if (narcotic) {
        const DoctorLevels none;
        // Without a doctor, a default DoctorLevels bounds the narcotic levels.
        const DoctorLevels &d = doctor ? *doctor : none;
        conditions << QStringLiteral("CFJB00 <= :CFJB00") << QStringLiteral("MZDJ00 <= :MZDJ00")
                   << QStringLiteral("DPDJ00 <= :DPDJ00");
        s.params.insert(QStringLiteral("CFJB00"), d.cf);
        s.params.insert(QStringLiteral("MZDJ00"), d.mz);
        s.params.insert(QStringLiteral("DPDJ00"), d.dp);
        // When the doctor has an SJ level, drugs whose SJDJ00 is at least that level, or 0, are
        // listed; when the doctor has none, only drugs whose SJDJ00 is 0 are listed.
        if (d.sj > 0) {
            conditions << QStringLiteral("(SJDJ00 >= :SJDJ00 OR SJDJ00 = 0)");
            s.params.insert(QStringLiteral("SJDJ00"), d.sj);
        } else {
            conditions << QStringLiteral("SJDJ00 = 0");
        }
    }
    // Every value is bound through params; the filter text holds only placeholders.
    s.filter = conditions.join(QStringLiteral(" AND "));
    return s;
}

std::array<t_CFDWXX, 3> UnitChoices(const QString &pharmacyKind, const DrugUnits &units)
{
    const t_CFDWXX zy{units.zyName, units.zyFactor, QString(), QString()};
    const t_CFDWXX mz{units.mzName, units.mzFactor, QString(), QString()};
    const t_CFDWXX dose{units.doseName, QStringLiteral("1"), QString(), QString()};
    // Pharmacy kind "2" offers the mz unit first and every other kind the zy unit; the dose unit,
    // with factor "1", always comes last.
    if (pharmacyKind.trimmed() == QLatin1String("2"))
        return {mz, zy, dose};
    return {zy, mz, dose};
}

QString NumberText(double value)
{
    // Formats to four decimals, then cuts trailing zeros and the point. Examples: 2.5 gives "2.5"
    // and 1.23456 gives "1.2346"; -0.00001 rounds to "-0.0000", is cut to "-0" and is returned as
    // "0".
    QString t = QString::number(value, 'f', 4);
    while (t.contains(QLatin1Char('.')) && (t.endsWith(QLatin1Char('0')) || t.endsWith(QLatin1Char('.'))))
        t.chop(1);
    return t == QLatin1String("-0") ? QStringLiteral("0") : t;
}

// ---- Saving --------------------------------------------------------------------------

QVariant ScripTextOrNull(const QString &t) { return t.trimmed().isEmpty() ? QVariant() : QVariant(t.trimmed()); }

QVariant ScripWholeOrNull(const QString &t)
{
    bool ok = false;
    // Only whole-number text is bound; "1.5" or an empty text gives null.
    const qint64 v = t.trimmed().toLongLong(&ok);
    return ok ? QVariant(v) : QVariant();
}

void BindScripHeader(db::StoredProc &header, const ScripHeader &h, qint64 operatorId)
{
    // The disease is sent only with narcotic prescriptions. The total is sent as cents over 100,
    // so 1234 cents goes as 12.34, and the skin test as "1" or "0".
    header.setParam(QStringLiteral("P_YFBMBH"), ScripWholeOrNull(h.pharmacy))
        .setParam(QStringLiteral("P_ZYID00"), h.patient.ZYID00)
        .setParam(QStringLiteral("P_YSGZH0"), ScripWholeOrNull(h.doctor))
        .setParam(QStringLiteral("P_BZID00"), h.narcotic ? ScripWholeOrNull(h.disease) : QVariant())
        .setParam(QStringLiteral("P_ZYTS00"), h.doses)
        .setParam(QStringLiteral("P_ZYDJS0"), h.decoctions)
        .setParam(QStringLiteral("P_CZY000"), operatorId)
        .setParam(QStringLiteral("P_CFZJE0"), double(h.totalCents) / 100.0)
        .setParam(QStringLiteral("P_PSZT00"), h.skinTest ? QStringLiteral("1") : QStringLiteral("0"))
        .setParam(QStringLiteral("P_SFKSLY"), QStringLiteral("N"))
        .setParam(QStringLiteral("P_BZ0000"), QVariant());
}

// The number parser is passed in: the change save reads millionths and the first save plain
// doubles. An empty factor is sent as 0 rather than null.
void BindScripLine(db::StoredProc &line, const ScripHeader &h, const ScripLine &l, const QString &cf,
                   QVariant (*number)(const QString &))
{
    line.setParam(QStringLiteral("P_YBZXLB"), ScripTextOrNull(h.patient.YBZXLB))
        .setParam(QStringLiteral("P_YBBRLB"), ScripTextOrNull(h.patient.YBBRLB))
        .setParam(QStringLiteral("P_CFLSH0"), cf)
        .setParam(QStringLiteral("P_YPNM00"), l.drug)
        .setParam(QStringLiteral("P_YPMC00"), l.name)
        .setParam(QStringLiteral("P_CSL000"), number(l.dose))
        .setParam(QStringLiteral("P_YPZSL0"), number(l.quantity))
        .setParam(QStringLiteral("P_CFDW00"), ScripTextOrNull(l.unitName))
        .setParam(QStringLiteral("P_ZHL000"), l.factor.trimmed().isEmpty() ? QVariant(0.0) : number(l.factor))
        .setParam(QStringLiteral("P_BZ0000"), ScripTextOrNull(l.remark));
    // Herbal lines carry no frequency or days, and their usage goes to P_XMYFMC. P_YPYFMC,
    // P_YFSMMC, P_ZB0000 and P_PSLBID are left to the callers, and both callers set them
    // afterwards.
    if (h.category.trimmed() == QLatin1String("2")) {
        line.setParam(QStringLiteral("P_PCID00"), QVariant())
            .setParam(QStringLiteral("P_YYSJ00"), QVariant())
            .setParam(QStringLiteral("P_XMYFMC"), ScripTextOrNull(l.lineUsage));
    } else {
        line.setParam(QStringLiteral("P_PCID00"), ScripWholeOrNull(l.frequencyId))
            .setParam(QStringLiteral("P_YYSJ00"), ScripWholeOrNull(l.days))
            .setParam(QStringLiteral("P_YPYFMC"), ScripTextOrNull(l.usage))
            .setParam(QStringLiteral("P_YFSMMC"), ScripTextOrNull(l.advice))
            .setParam(QStringLiteral("P_ZB0000"), ScripTextOrNull(l.group))
            .setParam(QStringLiteral("P_PSLBID"), ScripTextOrNull(l.skinTestKind))
            .setParam(QStringLiteral("P_XMYFMC"), QVariant());
    }
}

void RollBackFailedSave(db::Connection &c)
{
    try {
        // Rolls back only an open transaction, so that a rollback failure does not replace the
        // error the caller rethrows.
        if (c.inTransaction())
            c.rollback();
    } catch (const db::DbError &) {
        // The connection is gone; the first error says why.
    }
}

namespace {

QVariant doubleOrNull(const QString &t)
{
    bool ok = false;
    const double v = t.trimmed().toDouble(&ok);
    return ok ? QVariant(v) : QVariant();
}

} // namespace

QString SavePrescription(db::Connection &c, const ScripHeader &h, const QList<ScripLine> &lines, qint64 operatorId,
                         const std::function<void(const QString &)> &numberTaken, ScripSaveStep *failedStep)
{
    ScripSaveStep step = ScripSaveStep::Number;
    try {
        db::StoredProc number(c, QStringLiteral("SF_YK_GETLSH"));
        // The number is drawn first and handed to numberTaken before the header, so the screen
        // learns it even when a later step fails.
        number.setParam(QStringLiteral("P_LSH"), QStringLiteral("ZYYF_ZYCFH")).execProc();
        const QString cf = number.paramText(QStringLiteral("RESULT")).trimmed();
        if (numberTaken)
            numberTaken(cf);

        step = ScripSaveStep::Header;
        const bool herbal = h.category.trimmed() == QLatin1String("2");
        db::StoredProc header(c, QStringLiteral("SP_BQ_ZYCF00"));
        // Mode 0 goes with the category, the narcotic kind and source "4" (shown as 普通 by
        // PrescriptionSourceText); the change save passes these as null.
        header.setParam(QStringLiteral("P_MODE00"), 0)
            .setParam(QStringLiteral("P_CFLSH0"), cf)
            .setParam(QStringLiteral("P_YPDLBH"), h.category.trimmed())
            .setParam(QStringLiteral("P_CFXZ00"), h.narcotic ? QStringLiteral("1") : QStringLiteral("0"))
            .setParam(QStringLiteral("P_CFSRBZ"), QStringLiteral("4"));
        BindScripHeader(header, h, operatorId);
        header.execProc();

        step = ScripSaveStep::Line;
        for (const ScripLine &l : lines) {
            // A fresh call per line: nothing of the line before is carried.
            db::StoredProc line(c, QStringLiteral("SP_BQ_ZYCFMX"));
            line.setParam(QStringLiteral("P_MODE00"), 0).setParam(QStringLiteral("P_CFID00"), QVariant());
            BindScripLine(line, h, l, cf, doubleOrNull);
            // Herbal lines here send group and skin-test kind as null, where the change save sends
            // group "0" and the line's own skin-test kind.
            if (herbal)
                line.setParam(QStringLiteral("P_YPYFMC"), ScripTextOrNull(h.herbalUsage))
                    .setParam(QStringLiteral("P_YFSMMC"), ScripTextOrNull(h.herbalAdvice))
                    .setParam(QStringLiteral("P_ZB0000"), QVariant())
                    .setParam(QStringLiteral("P_PSLBID"), QVariant());
            line.execProc();
        }
        step = ScripSaveStep::Commit;
        c.commit();
        return cf;
    } catch (...) {
        // failedStep may be null; the step reached is recorded before the rollback.
        if (failedStep)
            *failedStep = step;
        RollBackFailedSave(c);
        throw;
    }
}

ScripCellLook PrescriptionCellLook(int row, int column, bool herbal, bool grouped, const QString &skinTest)
{
    // Herbal grids show no grouping or skin-test marks, so every cell is plain.
    if (herbal)
        return ScripCellLook::Plain;
    if (column == ScripCol::SameGroup)
        return row == 0 ? ScripCellLook::Grey : ScripCellLook::Plain;
    // Grouped rows show frequency, usage, period and advice in the info colour.
    if (grouped && (column == ScripCol::Frequency || column == ScripCol::Usage || column == ScripCol::Period
                    || column == ScripCol::UsageAdvice))
        return ScripCellLook::Info;
    // A skin-test cell holding any value other than "Y" is greyed; empty cells and "Y" stay plain.
    if (column == ScripCol::SkinTest && !skinTest.trimmed().isEmpty() && skinTest.trimmed() != QLatin1String("Y"))
        return ScripCellLook::Grey;
    return ScripCellLook::Plain;
}

QColor PrescriptionCellColour(ScripCellLook look)
{
    switch (look) {
    case ScripCellLook::Info:
        return QApplication::palette().color(QPalette::ToolTipBase);
    case ScripCellLook::Grey:
        return QApplication::palette().color(QPalette::Button);
    case ScripCellLook::Plain:
        break;
    }
    // Plain returns a default, invalid QColor; Info and Grey follow the application palette.
    return QColor();
}

} // namespace ward
