/*
 * Implements the order-entry line rules as free functions over plain records, so nothing here
 * touches a widget. Each Check*Line function runs its tests in a fixed order and returns the first
 * failure as an EntryRefusal, whose field is the objectName of the widget to focus; an empty
 * refusal means the line passes. The helpers checkTime, DecimalInRange, WholeBelow and
 * HasDrugRights are shared by the three line checks. The contraindication test is reached only
 * through the callback in EntryContext. The group-rule, handling-kind and dose-distance functions
 * are pure computations over their arguments.
 */
#include "orders/OrderEntryRules.h"

#include "app/ExactFraction.h"
#include "platform/Utf8.h"

#include <limits>

namespace ward {

namespace {

using platform::u;

EntryRefusal entryRefusal(const char *message, const char *field)
{
    // The message is always non-empty here, so refused() is true for every refusal built by this
    // helper.
    return {u(message), QLatin1String(field)};
}

// The two time tests every line starts with.
EntryRefusal checkTime(const QString &time, const QDate &serverDate, const char *field)
{
    if (!IsValidMaskDateTime(time))
        return entryRefusal("时间输入有误,请重新输入", field);
    // Only the first ten characters, the date part of 'YYYY.MM.DD HH:MM', are compared; the hour
    // and minute play no part in the range test.
    const QDate date = QDate::fromString(time.left(10), QStringLiteral("yyyy.MM.dd"));
    // A date 30 days from the server date in either direction passes and 31 refuses. Without a
    // valid server date every line is refused, so entry depends on that date having been fetched.
    if (!serverDate.isValid() || std::abs(date.daysTo(serverDate)) > 30)
        return entryRefusal("时间不能超出范围,请重新输入", field);
    return {};
}

} // namespace

bool HasDrugRights(const t_YPSC00 &stock, const t_KZYS00 &doctor)
{
    auto drugLevel = [](const QString &t) {
        // A drug level that is no number becomes the largest long long, so it exceeds every doctor
        // level in the comparisons that use it.
        return LevelValue(t).value_or(std::numeric_limits<long long>::max());
    };
    auto doctorLevel = [](const QString &t) { return LevelValue(t).value_or(0); };
    // Only narcotic stock (DMBZ00 "1") is tested on anaesthetic, toxic and psychotropic levels;
    // any other drug is judged on its prescription level alone.
    if (stock.DMBZ00.trimmed() == QLatin1String("1")) {
        if (drugLevel(stock.MZDJ00) > doctorLevel(doctor.MZDJ00))
            return false;
        if (drugLevel(stock.DPDJ00) > doctorLevel(doctor.DPDJ00))
            return false;
        const long long drugPsy = drugLevel(stock.SJDJ00);
        const long long doctorPsy = doctorLevel(doctor.SJDJ00);
        // This refuses when the doctor's level is 0, or when it is non-negative and above the
        // drug's. For a drug level of 3, doctor levels 1, 3 and -1 pass, while 0 and 5 refuse.
        if (drugPsy > 0 && (doctorPsy == 0 || !(drugPsy >= doctorPsy || doctorPsy < 0)))
            return false;
    }
    // The comparison is numeric, so a drug level of "10" exceeds a doctor level of "9".
    return drugLevel(stock.CFJB00) <= doctorLevel(doctor.CFJB00);
}

bool DecimalInRange(const QString &text, const QString &upper)
{
    const auto v = ExactFraction::parseDecimal(text.trimmed());
    const auto limit = ExactFraction::parseDecimal(upper);
    // An empty text is rejected explicitly, as is a limit that does not parse, so the range test
    // only runs on two parsed values.
    if (text.trimmed().isEmpty() || !v || !limit)
        return false;
    // The lower end is open and the upper end closed: with upper "9999999999", the text "0" fails,
    // "9999999999" passes and "10000000000" fails.
    return compare(*v, ExactFraction()) > 0 && compare(*v, *limit) <= 0;
}

bool WholeBelow(const QString &text, long long limit)
{
    bool ok = false;
    const long long v = text.trimmed().toLongLong(&ok);
    // The test is strict: WholeBelow("99999", 100000) is true and "100000" is false, which matches
    // the "不能大于99999" message.
    return ok && v < limit;
}

EntryRefusal CheckWesternLine(const WesternLineFields &f, const EntryContext &ctx)
{
    if (f.patientName.trimmed().isEmpty())
        return entryRefusal("病人姓名不能为空", "EditBRCH");
    if (EntryRefusal r = checkTime(f.time, ctx.serverDate, "MaskEditX"); r.refused())
        return r;
    if (f.doctor.trimmed().isEmpty())
        return entryRefusal("医师不能为空", "EditKZYSX");
    if (f.drug.trimmed().isEmpty())
        return entryRefusal("药品不能为空", "EditYPMCX");
    // The last group index passed is Lines.size()-1. The duplicate test only applies when the line
    // joins an existing group.
    if (f.sameGroup && ctx.lastGroup
        && !IsDrugNotInGroup(f.drugCode, ctx.lastGroup->Lines, int(ctx.lastGroup->Lines.size()) - 1))
        return entryRefusal("该药品内码不能重复", "EditYPMCX");
    // Term 1 (short-term) checks only the fetch quantity, and skips even that for kinds that fetch
    // nothing. Long-term lines check dose, usage and frequency instead.
    if (f.term == 1) {
        if (!KindFetchesNothing(f.handlingKind)) {
            if (f.quantity.trimmed().isEmpty())
                return entryRefusal("领药量不能为空", "UMEditLYLX");
            if (!DecimalInRange(f.quantity, kMaxQuantity))
                return entryRefusal("领药量不能小于等于0或大于9999999999", "UMEditLYLX");
        }
    } else {
        if (f.dose.trimmed().isEmpty())
            return entryRefusal("剂量不能为空", "UMEditMCYLX");
        if (!DecimalInRange(f.dose, kMaxQuantity))
            return entryRefusal("剂量不能小于等于0或大于9999999999", "UMEditMCYLX");
        if (f.usage.trimmed().isEmpty())
            return entryRefusal("用法不能为空", "IEditYFX");
        if (f.frequency.trimmed().isEmpty())
            return entryRefusal("频次不能为空", "IEditPCX");
        // A long-term line whose frequency cycle is counted in hours may only have the handling
        // kind 嘱托.
        if (f.cycleUnit.trimmed() == u("小时") && f.handlingKind.trimmed() != u("嘱托"))
            return entryRefusal("频次单位为小时的长期医嘱处理只能为嘱托", "EdCmbBoxCLLBX");
    }
    // This runs after every field check, so the callback's own warning appears only for a line
    // that is otherwise complete. A null callback skips the test. The refusal has a field but no
    // message because the callback has already explained itself.
    if (f.sameGroup && ctx.lastGroup && ctx.contraindicationOk
        && !ctx.contraindicationOk(ContraindicationCodes(*ctx.lastGroup, f.drugCode)))
        return {QString(), QStringLiteral("EditYPMCX")};
    if (f.diseaseAsked && f.disease.trimmed().isEmpty())
        return entryRefusal("毒麻药品请输入病症", "IEditBZDX");
    // The rights check comes last and uses the stock and doctor records loaded for the line, not
    // the typed text.
    if (!HasDrugRights(f.stock, f.doctorRecord))
        return {f.doctorRecord.ZWXM00 + u("医生无[") + f.stock.YPMC00 + u("]毒麻药品权限"),
                QStringLiteral("EditYPMCX")};
    return {};
}

EntryRefusal CheckHerbalLine(const HerbalLineFields &f, const EntryContext &ctx)
{
    if (f.patientName.trimmed().isEmpty())
        return entryRefusal("病人姓名不能为空", "EditBRCH");
    if (EntryRefusal r = checkTime(f.time, ctx.serverDate, "MaskEditZ"); r.refused())
        return r;
    if (f.doctor.trimmed().isEmpty())
        return entryRefusal("医师不能为空", "EditKZYSZ");
    if (f.drug.trimmed().isEmpty())
        return entryRefusal("药品不能为空", "EditYPMCZ");
    if (f.sameGroup && ctx.lastGroup
        && !IsDrugNotInGroup(f.drugCode, ctx.lastGroup->Lines, int(ctx.lastGroup->Lines.size()) - 1))
        return entryRefusal("该药品内码不能重复", "EditYPMCZ");
    if (f.dose.trimmed().isEmpty())
        return entryRefusal("剂量不能为空", "UMEditMCYLZ");
    if (!DecimalInRange(f.dose, kMaxQuantity))
        return entryRefusal("剂量不能小于等于0或大于9999999999", "UMEditMCYLZ");
    if (f.doses.trimmed().isEmpty())
        return entryRefusal("中药贴数不能为空", "SEditZYTSZ");
    // The limits are 100000 for 贴数 and 100 for 煎药次数, so 99999 and 99 are the largest accepted
    // values.
    if (!WholeBelow(f.doses, 100000))
        return entryRefusal("中药贴数不能大于99999", "SEditZYTSZ");
    if (f.decoctions.trimmed().isEmpty())
        return entryRefusal("煎药次数不能为空", "SEditJYCSZ");
    if (!WholeBelow(f.decoctions, 100))
        return entryRefusal("煎药次数不能大于99", "SEditJYCSZ");
    if (f.sameGroup && ctx.lastGroup && ctx.contraindicationOk
        && !ctx.contraindicationOk(ContraindicationCodes(*ctx.lastGroup, f.drugCode)))
        return {QString(), QStringLiteral("EditYPMCZ")};
    if (f.diseaseAsked && f.disease.trimmed().isEmpty())
        return entryRefusal("毒麻药品请输入病症", "IEditBZDZ");
    if (!HasDrugRights(f.stock, f.doctorRecord))
        return {f.doctorRecord.ZWXM00 + u("医生无[") + f.stock.YPMC00 + u("]毒麻药品权限，请确认后再输"),
                QStringLiteral("EditYPMCZ")};
    return {};
}

EntryRefusal CheckNonDrugLine(const NonDrugLineFields &f, const EntryContext &ctx)
{
    if (f.patientName.trimmed().isEmpty())
        return entryRefusal("病人姓名不能为空", "EditBRCH");
    if (EntryRefusal r = checkTime(f.time, ctx.serverDate, "MaskEditF"); r.refused())
        return r;
    if (f.doctor.trimmed().isEmpty())
        return entryRefusal("医师不能为空", "EditKZYSF");
    if (f.item.trimmed().isEmpty())
        return entryRefusal("医嘱不能为空", "IEditZLXMMCF");
    if (f.quantityAsked) {
        if (f.quantity.trimmed().isEmpty())
            return entryRefusal("次数量不能为空", "UMEditMCSLF");
        if (!DecimalInRange(f.quantity, QStringLiteral("99999")))
            return entryRefusal("次数量不能小于等于0或大于99999", "UMEditMCSLF");
    }
    // The duration is checked only on a short-term line where it was typed. Both "0" and a
    // non-number refuse with the same message.
    if (f.term == 1 && !f.days.trimmed().isEmpty()) {
        bool ok = false;
        const long long days = f.days.trimmed().toLongLong(&ok);
        if (!ok || days == 0)
            return entryRefusal("非药品医嘱持续时间不能为0", "UMEditTSF");
    }
    if (!f.departmentChosen)
        return entryRefusal("执行科室不能为空", "EdCmbBoxZXKSF");
    // The remark is measured by OrderTextWidth rather than by character count.
    if (OrderTextWidth(f.remark.trimmed()) > 10)
        return entryRefusal("备注允许最多插入10个字符", "EditBZF");
    return {};
}

QString ContraindicationCodes(const t_GroupYPXXRecord &group, const QString &newCode)
{
    QString codes;
    // With group codes 12 and 34 and a new code 56, the result is "12,34,56". An empty group
    // yields the new code alone.
    for (const t_YPYZRecord &line : group.Lines)
        codes += IdText(line.YPNM00) + QLatin1Char(',');
    return codes + newCode.trimmed();
}

int WesternGroupRuleFor(const QString &category, int term, bool usageAllowsJoining)
{
    if (!usageAllowsJoining)
        return 0;
    const bool patent = category.trimmed() == QLatin1String("1");
    // A patent category "1" at term 1 gives 3+1=4, while any other category at term 0 gives 1. A
    // usage that forbids joining gives 0, and no line can join a group with rule 0.
    return (patent ? 3 : 1) + (term == 1 ? 1 : 0);
}

bool MayJoinWesternGroup(int groupCategory, int rule, int term)
{
    if (groupCategory == 0)
        return (rule == 1 && term == 0) || (rule == 2 && term == 1);
    if (groupCategory == 1)
        return (rule == 3 && term == 0) || (rule == 4 && term == 1);
    // Group categories other than 0 and 1 never allow a western line to join.
    return false;
}

bool MayJoinHerbalGroup(int rule, int term) { return (rule == 1 && term == 0) || (rule == 2 && term == 1); }

QList<std::pair<QString, QString>> HandlingKindList(int list)
{
    const QList<std::pair<QString, QString>> longTerm{
        {u("正常"), QStringLiteral("1")},   {u("嘱托"), QStringLiteral("2")},     {u("基数药"), QStringLiteral("0")},
        {u("自备药"), QStringLiteral("2")}, {u("门诊带药"), QStringLiteral("2")}, {u("领药"), QStringLiteral("1")}};
    const std::pair<QString, QString> discharge{u("出院带药"), QStringLiteral("2")};
    const std::pair<QString, QString> emergency{u("应急领药"), QStringLiteral("2")};
    // List 1 has eight items: the six long-term kinds, then 出院带药 and 应急领药. Any list number other
    // than 0 to 3 gives the non-drug kinds.
    switch (list) {
    case 0:
        return longTerm;
    case 1:
        return longTerm + QList<std::pair<QString, QString>>{discharge, emergency};
    case 2:
        return {discharge};
    case 3:
        return {emergency};
    default:
        return {{u("正常"), QStringLiteral("1")},
                {u("嘱托"), QStringLiteral("2")},
                {u("自备"), QStringLiteral("2")},
                {u("门诊处理"), QStringLiteral("2")}};
    }
}

bool KindFetchesNothing(const QString &kind)
{
    const QString k = kind.trimmed();
    return k == u("嘱托") || k == u("自备药") || k == u("门诊带药");
}

bool DoseFarFromUsual(const QString &dose, const QString &usualDose)
{
    const auto d = ExactFraction::parseDecimal(dose.trimmed());
    const auto usual = ExactFraction::parseDecimal(usualDose.trimmed());
    if (dose.trimmed().isEmpty() || usualDose.trimmed().isEmpty() || !d || !usual)
        return false;
    if (compare(*d, ExactFraction()) <= 0 || compare(*usual, ExactFraction()) <= 0)
        return false;
    const ExactFraction ten = ExactFraction::fromInteger(10);
    // With a usual dose of 5, a dose of 50 (50 ≥ 5×10) or 0.5 (0.5×10 ≤ 5) is far, while 49 and
    // 0.6 are not.
    return compare(*d, *usual * ten) >= 0 || compare(*d * ten, *usual) <= 0;
}

QString DoseFarQuestion(const QString &dose, const QString &usualDose, const QString &unit)
{
    const QString u1 = unit.trimmed();
    // The same trimmed unit follows both numbers in the question.
    return u("剂量") + dose.trimmed() + u1 + u("与常用剂量") + usualDose.trimmed() + u1
           + u("相差十倍以上，是否继续？");
}

} // namespace ward
