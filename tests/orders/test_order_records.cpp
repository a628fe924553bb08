/*
 * Tests the order record helpers: the code-to-text decoders, handling-kind marks, the group check
 * over drug lines, id and fee text, the shared record lists, and two readers that turn query rows
 * into records. The reader tests use OrderGroupsRead, a parameterised DbTest instantiated by
 * WARD_DB_TEST_SUITE. They feed it literal SELECTs joined with UNION ALL, so ReadOrderGroups sees
 * rows in a known order. CopiesSurviveClearingTheSource clears the shared lists before and after,
 * since they outlive each test.
 */
#include "support/TestDatabase.h"

#include "app/UnitBQ_YZPublic.h"
#include "database/Query.h"

using namespace ward;

namespace {

TEST(OrderRecords, DecodeTextsCompareTheTrimmedCodeExactly)
{
    // The code is trimmed and then compared as text, so " 1 " matches "1" but "01" does not. The
    // last argument of each decoder is the result when no code matches, the empty code included.
    EXPECT_EQ(DecodeText2(QStringLiteral(" 1 "), QStringLiteral("1"), QStringLiteral("a"), QStringLiteral("b")),
              QStringLiteral("a"));
    EXPECT_EQ(DecodeText2(QStringLiteral("01"), QStringLiteral("1"), QStringLiteral("a"), QStringLiteral("b")),
              QStringLiteral("b"));
    auto d3 = [](const char *code) {
        return DecodeText3(QString::fromUtf8(code), QStringLiteral("0"), QStringLiteral("长"), QStringLiteral("1"),
                           QStringLiteral("短"), QStringLiteral("?"));
    };
    EXPECT_EQ(d3("0"), QStringLiteral("长"));
    EXPECT_EQ(d3(" 1"), QStringLiteral("短"));
    EXPECT_EQ(d3("2"), QStringLiteral("?"));
    auto d4 = [](const char *code) {
        return DecodeText4(QString::fromUtf8(code), QStringLiteral("0"), QStringLiteral("a"), QStringLiteral("1"),
                           QStringLiteral("b"), QStringLiteral("2"), QStringLiteral("c"), QStringLiteral("d"));
    };
    EXPECT_EQ(d4("0"), QStringLiteral("a"));
    EXPECT_EQ(d4("1"), QStringLiteral("b"));
    EXPECT_EQ(d4("2 "), QStringLiteral("c"));
    EXPECT_EQ(d4(""), QStringLiteral("d"));
}

TEST(OrderRecords, HandlingKindMarksOfDrugAndNonDrugOrders)
{
    struct Case {
        const char *kind, *drug, *nonDrug;
    } cases[] = {
        {"正常", "", ""},          {"自备药", "[备]", "[备]"}, {"嘱托", "[嘱]", "[嘱]"},
        {"出院带药", "[出]", ""},  {"基数药", "[基]", ""},     {"门诊带药", "[门]", ""},
        {"领药", "[领]", ""},      {"应急领药", "[急]", ""},   {"门诊处理", "", "[门]"},
        {" 嘱托 ", "[嘱]", "[嘱]"}, {"自备", "", ""},          {"", "", ""},
    };
    // Code "0" picks the drug marks, while "1" and any other code pick the non-drug ones. The kind
    // is trimmed (" 嘱托 ") but must match whole, so "自备" and the empty kind give no mark.
    for (const Case &c : cases) {
        const QString k = QString::fromUtf8(c.kind);
        EXPECT_EQ(GetHandlingKindMark(QStringLiteral("0"), k), QString::fromUtf8(c.drug)) << c.kind;
        EXPECT_EQ(GetHandlingKindMark(QStringLiteral("1"), k), QString::fromUtf8(c.nonDrug)) << c.kind;
        EXPECT_EQ(GetHandlingKindMark(QStringLiteral("x"), k), QString::fromUtf8(c.nonDrug)) << c.kind;
    }
}

TEST(OrderRecords, DrugNotInGroupLooksOnlyUpToTheHighIndex)
{
    QList<t_YPYZRecord> lines(3);
    lines[0].YPNM00 = 101;
    lines[1].YPNM00 = 202;
    lines[2].YPNM00 = 303;
    EXPECT_TRUE(IsDrugNotInGroup(QStringLiteral("101"), {}, -1));
    EXPECT_TRUE(IsDrugNotInGroup(QStringLiteral("101"), lines, -1));
    EXPECT_FALSE(IsDrugNotInGroup(QStringLiteral("101"), lines, 0));
    EXPECT_FALSE(IsDrugNotInGroup(QStringLiteral("202"), lines, 2));
    EXPECT_TRUE(IsDrugNotInGroup(QStringLiteral("303"), lines, 1)) << "lines past the high index are not in use";
    EXPECT_FALSE(IsDrugNotInGroup(QStringLiteral("303"), lines, 10));
    EXPECT_TRUE(IsDrugNotInGroup(QStringLiteral("404"), lines, 2));
}

TEST(OrderRecords, CopiesSurviveClearingTheSource)
{
    // OrderRows and PrintOrderRows are shared lists, so the test starts and ends with them empty.
    // Assigning and then clearing the source shows the copy keeps its own string lists.
    OrderRows.clear();
    t_GroupXXRecord r;
    r.YZID00 = 5;
    r.YZXX00 << QStringLiteral("阿莫西林 0.5g") << QStringLiteral("维生素C 0.1g");
    r.LYLXX0 << QStringLiteral("2盒") << QStringLiteral("1瓶");
    OrderRows << r;
    PrintOrderRows = OrderRows;
    OrderRows.clear();
    ASSERT_EQ(PrintOrderRows.size(), 1);
    EXPECT_EQ(PrintOrderRows[0].YZXX00, (QStringList{QStringLiteral("阿莫西林 0.5g"), QStringLiteral("维生素C 0.1g")}));
    EXPECT_EQ(PrintOrderRows[0].LYLXX0, (QStringList{QStringLiteral("2盒"), QStringLiteral("1瓶")}));
    PrintOrderRows.clear();
}

TEST(OrderRecords, HandOverVariablesStartEmpty)
{
    // Nothing in this program has written them yet.
    EXPECT_TRUE(WardPatients.isEmpty());
    EXPECT_TRUE(CheckOrderRows.isEmpty());
    EXPECT_TRUE(PendingDrugOrders.isEmpty());
    EXPECT_EQ(PendingDrugOrderCount, 0);
    EXPECT_EQ(PendingNonDrugOrderCount, 0);
    EXPECT_EQ(EditDrugOrder.YZID00, 0);
    EXPECT_EQ(EditDrugOrder.LineCount, 0);
    EXPECT_FALSE(CheckVerifyOk);
    EXPECT_EQ(CheckerId, 0);
    EXPECT_TRUE(ScripPrintSerial.isEmpty());
    EXPECT_EQ(StopAllPatient.ZYID00, 0);
    EXPECT_EQ(t_CKDWXX().Index, 0);
}

// IdText takes a floating value and prints whole ids with no decimal point or exponent, as
// 9007199254740 shows.
TEST(OrderRecords, IdsAsTextWithoutDecimals)
{
    EXPECT_EQ(IdText(1234), QStringLiteral("1234"));
    EXPECT_EQ(IdText(0), QStringLiteral("0"));
    EXPECT_EQ(IdText(9007199254740.0), QStringLiteral("9007199254740"));
}

TEST(OrderRecords, ExtraFeeText)
{
    // The text is the name, 单价:price元, count次 and 金额:amount元, separated by single blanks.
    EXPECT_EQ(FormatExtraFeeText(QStringLiteral("静脉输液"), QStringLiteral("5.5"), QStringLiteral("2"),
                                 QStringLiteral("11")),
              QStringLiteral("静脉输液 单价:5.5元 2次 金额:11元"));
}

// Rows of the browse view as literal selects, so the grouping rule is
// tested apart from the view's own definition.
class OrderGroupsRead : public testsupport::DbTest {};

TEST_P(OrderGroupsRead, DrugLinesOfOneOrderBecomeOneRecord)
{
    // One row template with ten placeholders. Usage, advice and baby name are passed as SQL
    // literals with their own quotes, or as NULL, while content and quantity go into positions
    // already quoted.
    const QString row = QStringLiteral(
        "SELECT %1 AS ZYID00, %2 AS YEXM00, '%3' AS LB0000, '0' AS CLBZ00, NULL AS DMBZ00, %4 AS YZLB00, '%5' AS "
        "YZZT00, %6 AS YZID00, '08:00:00' AS PXSJ00, '240305 08:00' AS QYSJ00, '王/李/赵' AS QYYSHS, %7 AS YFNR00, "
        "'%8' AS YZXX00, '%9' AS LYLXX0, NULL AS TYSJ00, NULL AS TYYSHS, %10 AS BZ0000, '20240305' AS QYRQ00, NULL "
        "AS ZXRQ00, NULL AS TQSJ00, '03-05 08:01' AS LRSJ00");
    auto r = [&](const char *lb, int yzlb, const char *state, int id, const char *usage, const char *content,
                 const char *qty, const char *advice, const char *baby = "NULL") {
        // The multi-argument arg fills %1 to %9 only; the separate arg call then fills %10, the
        // lowest placeholder left.
        return row.arg(QStringLiteral("1"), QString::fromUtf8(baby), QString::fromUtf8(lb), QString::number(yzlb),
                       QString::fromUtf8(state), QString::number(id), QString::fromUtf8(usage),
                       QString::fromUtf8(content), QString::fromUtf8(qty))
            .arg(QString::fromUtf8(advice));
    };
    // Rows in the order ReadOrderGroups sees them: two drug rows of order 10, a non-drug row of
    // 11, two drug rows of 11, and one drug row of 12 with a baby name.
    const QString sql = QStringList{
        r("0", 1, "1", 10, "'口服 tid'", "阿莫西林 0.5g", "2盒", "'饭后'"),
        r("0", 1, "1", 10, "'口服 tid'", "维生素C 0.1g", "1瓶", "'饭后'"),
        r("1", 5, "0", 11, "NULL", "血常规", "", "NULL"),   // a non-drug order
        r("0", 1, "2", 11, "'静滴'", "葡萄糖 250ml", "1袋", "NULL"), // same id, but after a non-drug row
        r("0", 1, "2", 11, "'静滴'", "氯化钾 10ml", "1支", "NULL"),
        r("0", 1, "3", 12, "'外用'", "红霉素软膏", "1支", "'患处'", "'之子'"),
    }.join(QStringLiteral(" UNION ALL "));
    db::Query q(conn(), sql);
    q.exec();
    const QList<t_GroupXXRecord> groups = ReadOrderGroups(q);
    // Four records result: consecutive drug rows of one YZID00 merge their YZXX00 and LYLXX0
    // lists, a non-drug row stands alone, and a drug row after it opens a new record even with the
    // same id.
    ASSERT_EQ(groups.size(), 4);
    EXPECT_EQ(groups[0].YZXX00, (QStringList{QStringLiteral("阿莫西林 0.5g"), QStringLiteral("维生素C 0.1g")}));
    EXPECT_EQ(groups[0].LYLXX0, (QStringList{QStringLiteral("2盒"), QStringLiteral("1瓶")}));
    EXPECT_EQ(groups[0].YZID00, 10);
    EXPECT_EQ(groups[0].YZZT00, 1);
    EXPECT_EQ(groups[0].YFNR00, QStringLiteral("口服 tid"));
    EXPECT_EQ(groups[0].Advice, QStringLiteral("饭后"));
    EXPECT_EQ(groups[1].LB0000, QStringLiteral("1"));
    EXPECT_EQ(groups[1].YZXX00, QStringList{QStringLiteral("血常规")});
    EXPECT_EQ(groups[1].YZLB00, 5);
    EXPECT_EQ(groups[2].YZXX00.size(), 2) << "a drug row after a non-drug row starts a new record";
    EXPECT_EQ(groups[3].Advice, QStringLiteral("患处之子")) << "advice is the remark followed by the baby name";
    EXPECT_EQ(groups[3].YEXM00, QStringLiteral("之子"));
    EXPECT_EQ(groups[3].YZZT00, 3);
    // A NULL ZXRQ00 reads as an empty string.
    EXPECT_TRUE(groups[3].ZXRQ00.isEmpty());
}

TEST_P(OrderGroupsRead, PatientRecordTakesOnlyTheColumnsSelected)
{
    // Only six columns are selected; fields missing from the query keep their defaults, as ZYH000
    // and BJJE00 show.
    db::Query q(conn(), QStringLiteral("SELECT 77 AS ZYID00, '12' AS RYCWH0, '张三' AS XM0000, 3 AS DQKS00, "
                                       "'0' AS YBZXLB, 120.5 AS YKZYE0"));
    q.exec();
    ASSERT_TRUE(q.next());
    const t_BRXXRecord p = ReadPatientRecord(q);
    EXPECT_EQ(p.ZYID00, 77);
    EXPECT_EQ(p.RYCWH0, QStringLiteral("12"));
    EXPECT_EQ(p.XM0000, QStringLiteral("张三"));
    EXPECT_EQ(p.DQKS00, 3);
    EXPECT_EQ(p.YBZXLB, QStringLiteral("0"));
    EXPECT_DOUBLE_EQ(p.YKZYE0, 120.5);
    EXPECT_TRUE(p.ZYH000.isEmpty());
    EXPECT_EQ(p.BJJE00, 0);
}

// Instantiates the parameterised tests of OrderGroupsRead.
WARD_DB_TEST_SUITE(OrderGroupsRead);

} // namespace
