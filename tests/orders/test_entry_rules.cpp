// The rules of the order entry line as tables: the doctor's rights by
// level, every check of the western, herbal and non-drug lines in its
// order, the limits, and the same-group rules.
#include "orders/OrderEntryRules.h"
#include "platform/Utf8.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace ward;

namespace {

using platform::u;

// Builds a stock record for drug 1001, named 吗啡注射液. The first argument is the narcotic flag and
// the second is the prescription level. The optional anaesthetic, toxic and psychotropic levels
// default to "0". The drug name appears in the rights refusal message expected further down.
t_YPSC00 drug(const char *narcotic, const char *cfjb, const char *mzdj = "0", const char *dpdj = "0",
              const char *sjdj = "0")
{
    t_YPSC00 s;
    s.YPNM00 = QStringLiteral("1001");
    s.YPMC00 = u("吗啡注射液");
    s.DMBZ00 = QLatin1String(narcotic);
    s.CFJB00 = QLatin1String(cfjb);
    s.MZDJ00 = QLatin1String(mzdj);
    s.DPDJ00 = QLatin1String(dpdj);
    s.SJDJ00 = QLatin1String(sjdj);
    return s;
}

// Builds doctor 11, named 王医生, with a prescription level and optional anaesthetic, toxic and
// psychotropic levels, all given as text. The name appears in the refusal message
// "王医生医生无[…]毒麻药品权限".
t_KZYS00 doctor(const char *cfjb, const char *mzdj = "0", const char *dpdj = "0", const char *sjdj = "0")
{
    t_KZYS00 d;
    d.YGBH00 = 11;
    d.ZWXM00 = u("王医生");
    d.CFJB00 = QLatin1String(cfjb);
    d.MZDJ00 = QLatin1String(mzdj);
    d.DPDJ00 = QLatin1String(dpdj);
    d.SJDJ00 = QLatin1String(sjdj);
    return d;
}

// Levels are compared as integers, not as text, so "10" is above "9". Narcotic levels count only
// when the drug's narcotic flag is "1". The psychotropic level is not a plain "higher covers
// lower" rule: a drug of level 2 passes for doctors of level 1 or 2 and fails for 0 or 3, and a
// drug of level 1 fails for a doctor of level 10. A drug level that is not a number always
// refuses. A doctor level that is not a number counts as 0.
TEST(EntryRules, DoctorsRightsCompareLevelsAsWholeNumbers)
{
    const struct Case {
        const char *what;
        t_YPSC00 stock;
        t_KZYS00 doctor;
        bool allowed;
    } cases[] = {
        {"prescription level 10 above 9", drug("0", "10"), doctor("9"), false},
        {"doctor's level 10 covers 9", drug("0", "9"), doctor("10"), true},
        {"same prescription level", drug("0", "2"), doctor("2"), true},
        {"prescription level above the doctor's", drug("0", "2"), doctor("1"), false},
        {"empty level counts 0", drug("0", ""), doctor(""), true},
        {"anaesthetic level above", drug("1", "0", "2"), doctor("5", "1", "9", "9"), false},
        {"toxic level above", drug("1", "0", "0", "3"), doctor("5", "9", "2", "9"), false},
        {"psychotropic 2, doctor 1", drug("1", "0", "0", "0", "2"), doctor("0", "0", "0", "1"), true},
        {"psychotropic 2, doctor 2", drug("1", "0", "0", "0", "2"), doctor("0", "0", "0", "2"), true},
        {"psychotropic 2, doctor 0", drug("1", "0", "0", "0", "2"), doctor("0", "0", "0", "0"), false},
        {"psychotropic 2, doctor 3", drug("1", "0", "0", "0", "2"), doctor("0", "0", "0", "3"), false},
        {"psychotropic 1, doctor 10", drug("1", "0", "0", "0", "1"), doctor("0", "0", "0", "10"), false},
        {"narcotic levels not asked of ordinary drugs", drug("0", "0", "9", "9", "9"), doctor("0"), true},
        {"a drug level that is no number refuses", drug("0", "x"), doctor("9"), false},
        {"a doctor level that is no number counts 0", drug("0", "1"), doctor("x"), false},
    };
    // SCOPED_TRACE attaches the case label to any failed expectation, so the table row that broke
    // can be found.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(HasDrugRights(c.stock, c.doctor), c.allowed);
    }
}

TEST(EntryRules, QuantityLimitsAreExactDecimals)
{
    const struct Case {
        const char *text;
        bool inRange;
    } cases[] = {{"9999999999", true}, {"9999999999.0000", true}, {"9999999999.0001", false},
                 {"10000000000", false}, {"0", false},           {"0.0000", false},
                 {"-1", false},          {"0.0001", true},       {"", false},
                 {"abc", false},         {"1.2.3", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(DecimalInRange(QLatin1String(c.text), QStringLiteral("9999999999")), c.inRange);
    }
}

// A complete long-term western line for patient 张三, today.
WesternLineFields westernLine()
{
    // Every field is filled so that CheckWesternLine accepts this line as it stands. The first
    // table case expects an empty message. The time falls on the serverDate the tests use, and the
    // doctor's level 2 covers the drug's level 1.
    WesternLineFields f;
    f.patientName = u("张三");
    f.time = QStringLiteral("2026.12.16 08:00");
    f.doctor = u("王医生");
    f.drug = u("阿莫西林胶囊[0.25g*24粒]");
    f.drugCode = QStringLiteral("1001");
    f.term = 0;
    f.handlingKind = u("正常");
    f.dose = QStringLiteral("0.5");
    f.usage = u("口服");
    f.frequency = QStringLiteral("TID");
    f.cycleUnit = u("天");
    f.stock = drug("0", "1");
    f.doctorRecord = doctor("2");
    return f;
}

// Only the drug codes of the group's lines are set, and they are stored as doubles. LineCount is
// kept equal to the size of Lines.
t_GroupYPXXRecord groupOf(std::initializer_list<double> codes)
{
    t_GroupYPXXRecord g;
    for (double c : codes) {
        t_YPYZRecord l;
        l.YPNM00 = c;
        g.Lines << l;
    }
    g.LineCount = int(g.Lines.size());
    return g;
}

// Each case changes one field of the complete line and expects the first refusal, meaning its
// message and the name of the field that takes the focus. An empty message and an empty field mean
// the line is accepted. Because cases that break two fields expect the earlier check's message,
// the table also fixes the order of the checks.
TEST(EntryRules, WesternLineChecksInTheirOrder)
{
    const QDate today(2026, 12, 16);
    // The last group already holds 1001, the code of the line under test. That is why setting
    // sameGroup is refused as a duplicate code.
    const t_GroupYPXXRecord last = groupOf({1005, 1001});
    const struct Case {
        const char *what;
        std::function<void(WesternLineFields &)> change;
        const char *message;
        const char *field;
    } cases[] = {
        {"complete long-term line", [](WesternLineFields &) {}, "", ""},
        {"no patient", [](WesternLineFields &f) { f.patientName = QStringLiteral(" "); }, "病人姓名不能为空", "EditBRCH"},
        {"broken time", [](WesternLineFields &f) { f.time = QStringLiteral("2026.13.16 08:00"); }, "时间输入有误,请重新输入", "MaskEditX"},
        {"time 31 days back, before the doctor",
         [](WesternLineFields &f) {
             // 2026.11.15 is 31 days before the server date. The doctor is also cleared, yet the
             // time message is expected, so the time check runs before the doctor check.
             // 2027.01.15, 30 days ahead, is accepted.
             f.time = QStringLiteral("2026.11.15 08:00");
             f.doctor.clear();
         },
         "时间不能超出范围,请重新输入", "MaskEditX"},
        {"time 30 days ahead", [](WesternLineFields &f) { f.time = QStringLiteral("2027.01.15 08:00"); }, "", ""},
        {"no doctor", [](WesternLineFields &f) { f.doctor.clear(); }, "医师不能为空", "EditKZYSX"},
        {"no drug", [](WesternLineFields &f) { f.drug.clear(); }, "药品不能为空", "EditYPMCX"},
        {"drug already in the group",
         [](WesternLineFields &f) { f.sameGroup = true; }, "该药品内码不能重复", "EditYPMCX"},
        {"no dose", [](WesternLineFields &f) { f.dose.clear(); }, "剂量不能为空", "UMEditMCYLX"},
        {"dose 0", [](WesternLineFields &f) { f.dose = QStringLiteral("0"); }, "剂量不能小于等于0或大于9999999999", "UMEditMCYLX"},
        {"no usage", [](WesternLineFields &f) { f.usage.clear(); }, "用法不能为空", "IEditYFX"},
        {"no frequency", [](WesternLineFields &f) { f.frequency.clear(); }, "频次不能为空", "IEditPCX"},
        {"hourly frequency not 嘱托",
         [](WesternLineFields &f) { f.cycleUnit = u("小时"); }, "频次单位为小时的长期医嘱处理只能为嘱托", "EdCmbBoxCLLBX"},
        {"hourly frequency as 嘱托",
         [](WesternLineFields &f) {
             // An hourly cycle unit is allowed on a long-term line only when the handling kind is
             // 嘱托.
             f.cycleUnit = u("小时");
             f.handlingKind = u("嘱托");
         },
         "", ""},
        {"short-term without quantity",
         [](WesternLineFields &f) {
             // With dose and usage also cleared, the quantity refusal is the one reported for a
             // short-term line.
             f.term = 1;
             f.dose.clear();
             f.usage.clear();
         },
         "领药量不能为空", "UMEditLYLX"},
        {"short-term quantity 9999999999",
         [](WesternLineFields &f) {
             f.term = 1;
             // The limit itself is accepted; one above it is refused in the next case.
             f.quantity = QStringLiteral("9999999999");
         },
         "", ""},
        {"short-term quantity above the limit",
         [](WesternLineFields &f) {
             f.term = 1;
             f.quantity = QStringLiteral("10000000000");
         },
         "领药量不能小于等于0或大于9999999999", "UMEditLYLX"},
        {"short-term 嘱托 needs neither dose nor quantity",
         [](WesternLineFields &f) {
             f.term = 1;
             // For a short-term 嘱托 line, an empty dose and an unset quantity both pass.
             f.handlingKind = u("嘱托");
             f.dose.clear();
         },
         "", ""},
        {"narcotic without disease",
         [](WesternLineFields &f) { f.diseaseAsked = true; }, "毒麻药品请输入病症", "IEditBZDX"},
        {"prescription level above the doctor's",
         [](WesternLineFields &f) { f.stock.CFJB00 = QStringLiteral("3"); }, "王医生医生无[吗啡注射液]毒麻药品权限", "EditYPMCX"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh line and context are built for each case, so no change leaks into the next one.
        WesternLineFields f = westernLine();
        c.change(f);
        EntryContext ctx;
        ctx.serverDate = today;
        ctx.lastGroup = &last;
        // Only serverDate and lastGroup are set on the context.
        const EntryRefusal r = CheckWesternLine(f, ctx);
        EXPECT_EQ(r.message, u(c.message));
        EXPECT_EQ(r.field, QLatin1String(c.field));
    }
}

// When the line joins the last group, the contraindication callback receives the group's codes in
// order, then the new code, joined by commas. Example: 1005 and 1003, plus 1010, gives
// "1005,1003,1010".
TEST(EntryRules, JoinedLineAsksTheContraindicationCheckWithTheGroupsCodes)
{
    const t_GroupYPXXRecord last = groupOf({1005, 1003});
    WesternLineFields f = westernLine();
    f.sameGroup = true;
    f.drugCode = QStringLiteral("1010");
    QString asked;
    EntryContext ctx;
    ctx.serverDate = QDate(2026, 12, 16);
    ctx.lastGroup = &last;
    // A false answer refuses the line with an empty message, because the check has shown its own
    // warning. Only the focus on EditYPMCX is left to do.
    ctx.contraindicationOk = [&](const QString &codes) {
        asked = codes;
        return false;
    };
    const EntryRefusal r = CheckWesternLine(f, ctx);
    EXPECT_EQ(asked, QStringLiteral("1005,1003,1010"));
    // The check has shown its own warning: only the focus is left to do.
    EXPECT_TRUE(r.refused());
    EXPECT_TRUE(r.message.isEmpty());
    EXPECT_EQ(r.field, QStringLiteral("EditYPMCX"));
    // A line that opens a group asks nothing.
    f.sameGroup = false;
    asked.clear();
    EXPECT_FALSE(CheckWesternLine(f, ctx).refused());
    EXPECT_TRUE(asked.isEmpty());
}

// The herbal table sets both limits. Doses are allowed up to 99999 and decoctions up to 99, and
// neither may be empty.
TEST(EntryRules, HerbalAndNonDrugLimits)
{
    const QDate today(2026, 12, 16);
    EntryContext ctx;
    ctx.serverDate = today;
    const struct Herbal {
        const char *doses, *decoctions, *message;
    } herbal[] = {{"99999", "99", ""},
                  {"100000", "1", "中药贴数不能大于99999"},
                  {"", "1", "中药贴数不能为空"},
                  {"3", "100", "煎药次数不能大于99"},
                  {"3", "", "煎药次数不能为空"}};
    for (const Herbal &c : herbal) {
        // The trace uses the expected message, which is empty for the passing row.
        SCOPED_TRACE(c.message);
        HerbalLineFields f;
        f.patientName = u("张三");
        f.time = QStringLiteral("2026.12.16 08:00");
        f.doctor = u("王医生");
        f.drug = u("黄芪");
        f.drugCode = QStringLiteral("1029");
        f.dose = QStringLiteral("15");
        f.doses = QLatin1String(c.doses);
        f.decoctions = QLatin1String(c.decoctions);
        EXPECT_EQ(CheckHerbalLine(f, ctx).message, u(c.message));
    }

    // In the non-drug table, the quantity limit is 99999 and is compared with its decimals, so
    // 99999.01 fails. When quantityAsked is false, an empty quantity passes. Zero days is refused
    // only for short-term lines, and empty days pass. Under the 10-character limit, a remark of
    // five Chinese characters passes and one of six fails.
    const struct NonDrug {
        const char *what;
        std::function<void(NonDrugLineFields &)> change;
        const char *message;
    } nonDrug[] = {
        {"complete", [](NonDrugLineFields &) {}, ""},
        {"no item", [](NonDrugLineFields &f) { f.item.clear(); }, "医嘱不能为空"},
        {"no quantity", [](NonDrugLineFields &f) { f.quantity.clear(); }, "次数量不能为空"},
        {"quantity 99999", [](NonDrugLineFields &f) { f.quantity = QStringLiteral("99999"); }, ""},
        {"quantity above 99999", [](NonDrugLineFields &f) { f.quantity = QStringLiteral("99999.01"); }, "次数量不能小于等于0或大于99999"},
        {"quantity not asked", [](NonDrugLineFields &f) { f.quantityAsked = false; f.quantity.clear(); }, ""},
        {"short-term 0 days", [](NonDrugLineFields &f) { f.term = 1; f.days = QStringLiteral("0"); }, "非药品医嘱持续时间不能为0"},
        {"short-term without days", [](NonDrugLineFields &f) { f.term = 1; f.days.clear(); }, ""},
        {"long-term 0 days", [](NonDrugLineFields &f) { f.days = QStringLiteral("0"); }, ""},
        {"no department", [](NonDrugLineFields &f) { f.departmentChosen = false; }, "执行科室不能为空"},
        {"remark of five Chinese characters", [](NonDrugLineFields &f) { f.remark = u("饭前半小时"); }, ""},
        {"remark of six Chinese characters", [](NonDrugLineFields &f) { f.remark = u("饭前半小时做"); }, "备注允许最多插入10个字符"},
    };
    // Each case starts from a complete line with a chosen department, and the change is applied
    // after that.
    for (const NonDrug &c : nonDrug) {
        SCOPED_TRACE(c.what);
        NonDrugLineFields f;
        f.patientName = u("张三");
        f.time = QStringLiteral("2026.12.16 08:30");
        f.doctor = u("王医生");
        f.item = u("心电图检查");
        f.quantity = QStringLiteral("1");
        f.departmentChosen = true;
        c.change(f);
        EXPECT_EQ(CheckNonDrugLine(f, ctx).message, u(c.message));
    }
}

TEST(EntryRules, SameGroupRulesAndHandlingKinds)
{
    // Rule of a new group: category, term, and whether its usage allows joining.
    EXPECT_EQ(WesternGroupRuleFor(QStringLiteral("0"), 0, true), 1);
    EXPECT_EQ(WesternGroupRuleFor(QStringLiteral("0"), 1, true), 2);
    EXPECT_EQ(WesternGroupRuleFor(QStringLiteral("1"), 0, true), 3);
    EXPECT_EQ(WesternGroupRuleFor(QStringLiteral("1"), 1, true), 4);
    EXPECT_EQ(WesternGroupRuleFor(QStringLiteral("0"), 0, false), 0);

    // A line may join only when the group's rule equals the one its own category and term would
    // give. Rule 0 never admits a line.
    const struct Join {
        int category, rule, term;
        bool allowed;
    } joins[] = {{0, 1, 0, true},  {0, 1, 1, false}, {0, 2, 1, true},  {0, 3, 0, false}, {1, 3, 0, true},
                 {1, 4, 1, true},  {1, 4, 0, false}, {1, 1, 0, false}, {0, 0, 0, false}};
    for (const Join &j : joins) {
        SCOPED_TRACE(testing::Message() << j.category << ' ' << j.rule << ' ' << j.term);
        EXPECT_EQ(MayJoinWesternGroup(j.category, j.rule, j.term), j.allowed);
    }
    EXPECT_TRUE(MayJoinHerbalGroup(2, 1));
    EXPECT_FALSE(MayJoinHerbalGroup(1, 1));

    // Term 0 offers six handling kinds and term 1 offers eight. Each kind is a pair of display
    // name and code, and term 3 offers only 应急领药 with code "2".
    EXPECT_EQ(HandlingKindList(0).size(), 6);
    EXPECT_EQ(HandlingKindList(1).size(), 8);
    EXPECT_EQ(HandlingKindList(1).at(6).first, u("出院带药"));
    EXPECT_EQ(HandlingKindList(0).at(2), std::make_pair(u("基数药"), QStringLiteral("0")));
    EXPECT_EQ(HandlingKindList(3), (QList<std::pair<QString, QString>>{{u("应急领药"), QStringLiteral("2")}}));
    // An empty group contributes no codes, so only the new code is returned.
    EXPECT_EQ(ContraindicationCodes(groupOf({}), QStringLiteral("7")), QStringLiteral("7"));
}

// A dose ten times the usual one or more, or a tenth of it or less, is
// far; decimals compare exactly.
TEST(EntryRules, ADoseIsFarFromTheUsualOneByTenTimes)
{
    // A dose counts as far when it is at least ten times the usual dose or at most a tenth of it.
    // Example: against 0.5, a dose of 5 is far and 4.99 is not. Likewise 0.05 is far and 0.0501 is
    // not. 1.5 against 0.15 is exactly ten times and counts as far. Empty text, non-numbers and
    // zero on either side are never far.
    struct Case {
        const char *dose, *usual;
        bool far;
    };
    const Case cases[] = {
        {"0.5", "0.5", false},  {"0.55", "0.5", false}, {"4.99", "0.5", false}, {"5", "0.5", true},
        {"500", "0.5", true},   {"0.0501", "0.5", false}, {"0.05", "0.5", true}, {"1515", "15", true},
        {"30", "15", false},    {"", "15", false},      {"15", "", false},      {"abc", "15", false},
        {"0", "15", false},     {"15", "0", false},     {"1.5", "0.15", true},  {"0.3", "0.1", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DoseFarFromUsual(QString::fromLatin1(c.dose), QString::fromLatin1(c.usual)), c.far)
            << c.dose << " / " << c.usual;
    // The question puts the unit directly after both numbers and ends with the continue prompt.
    EXPECT_EQ(DoseFarQuestion(QStringLiteral("500"), QStringLiteral("0.5"), QStringLiteral("g")),
              u("剂量500g与常用剂量0.5g相差十倍以上，是否继续？"));
}

} // namespace
