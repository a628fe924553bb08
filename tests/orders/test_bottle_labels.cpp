/*
 * Tests the bottle labels of drip orders. A table checks the first-dose text alone. The fixture
 * stores three demo orders, sets the label-format parameter, hospital id and ward name, and builds
 * the rows the print-option dialog would fill. Each drawing test passes those rows to
 * DrawOrderBottleLabels on a fresh preview and reads the pages it lays out, or the message boxes a
 * DialogRecorder catches.
 */
#include "app/Globals.h"
#include "app/WardParameters.h"
#include "components/TFrm_Tpl_Preview.h"
#include "components/TplDataSet.h"
#include "database/Query.h"
#include "database/demo/DemoTemplates.h"
#include "orders/BottleLabels.h"
#include "support/DataModuleTest.h"
#include "support/DialogRecorder.h"

#include <gtest/gtest.h>

using namespace ward;

TEST(BottleLabels, FirstDoseHour)
{
    // qssj is the start time as text, form the label-format parameter, hospital the hospital id,
    // and want the expected text.
    const struct {
        const char *qssj, *form, *hospital, *want;
    } cases[] = {
        {"2024-05-06 08:00", "Y", "1", "2024-05-06 8AM"},
        {"2024-05-06 12:30", "Y", "1", "2024-05-06 12PM"}, // noon
        {"2024-05-06 00:15", "Y", "1", "2024-05-06 12AM"}, // midnight
        {"2024-05-06 14:00", "KX", "1", "2024-05-06 2PM"},
        {"2024-05-0614:00", "Y", "1", "2024-05-06 2PM"},
        {"2024-05-06 14:00", "jv", "1", "2024-05-06"},
        {"2024-05-06 14:00", "Y", "774306", "2024-05-06"},
    };
    // Hours come out on a 12-hour clock, so 00:15 gives 12AM and 12:30 gives 12PM. A missing space
    // before the time is still read. Form "jv" and the last hospital id give the date alone.
    for (const auto &c : cases)
        EXPECT_EQ(BottleLabelFirstDose(QString::fromUtf8(c.qssj), QString::fromUtf8(c.form),
                                       QString::fromUtf8(c.hospital)),
                  QString::fromUtf8(c.want))
            << c.qssj;
    // A time that cannot be read throws db::DbError; it does not return text.
    EXPECT_THROW(BottleLabelFirstDose(QStringLiteral("2024-05-06 xx"), QStringLiteral("Y"), QString()), db::DbError);
}

class BottleLabelTest : public testsupport::DataModuleTest {
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        if (IsSkipped())
            return;
        db::demo::fillDemoTemplates(conn());
        // Order 11 has two lines. The second line's kind is 自备药, and its label shows the name with
        // [备] after it.
        order(11, "每日两次");
        line(111, 11, "葡萄糖注射液", 250, "ml", "正常");
        line(112, 11, "维生素C注射液", 0.5, "g", "自备药");
        order(12, "静脉滴注加长用法说明");
        line(121, 12, "氯化钠注射液", 100, "ml", "正常");
        order(21, "");
        line(211, 21, "氯化钾注射液", 10, "ml", "正常");
        conn().commit();
        // These are globals that outlive the test. TearDown puts the format back to "Y" so that
        // other suites see the default.
        ParamBQ_SYKDYGS = QStringLiteral("KX");
        HospitalId = QStringLiteral("1");
        CurrentWardName = QStringLiteral("内一病区");
    }
    void TearDown() override
    {
        ParamBQ_SYKDYGS = QStringLiteral("Y");
        DataModuleTest::TearDown();
    }
    void order(int id, const char *usage)
    {
        db::execSql(conn(),
                    QStringLiteral("INSERT INTO BQ_YPYZ00 (YZID00, ZYID00, YPLBBH, CLBZ00, KZYS00, LRRQ00, LRSJ00, "
                                   "QYRQ00, QYSJ00, YPYFMC, YYZF00) VALUES (:ID, 1, '0', '0', 1, '20240506', "
                                   "'08:00:00', '20240506', '08:00:00', '静滴', :USAGE)"),
                    {{QStringLiteral("ID"), id}, {QStringLiteral("USAGE"), QString::fromUtf8(usage)}});
    }
    void line(int id, int order, const char *name, double dose, const char *unit, const char *kind)
    {
        // The drug number YPNM00 takes the same value as the line id.
        db::execSql(conn(),
                    QStringLiteral("INSERT INTO BQ_YPYZMX (YZMXID, YZID00, YPNM00, YPMC00, MCSL00, JLDW00, YZCLLB) "
                                   "VALUES (:ID, :YZID, :ID, :NAME, :DOSE, :UNIT, :KIND)"),
                    {{QStringLiteral("ID"), id},
                     {QStringLiteral("YZID"), order},
                     {QStringLiteral("NAME"), QString::fromUtf8(name)},
                     {QStringLiteral("DOSE"), dose},
                     {QStringLiteral("UNIT"), QString::fromUtf8(unit)},
                     {QStringLiteral("KIND"), QString::fromUtf8(kind)}});
    }
    // QueryTemp as the print-option dialog fills it: bed 01 with two groups
    // (2 bottles, then 1), the second with two first-dose times; bed 02.
    static std::shared_ptr<TplDataSet> queryTemp()
    {
        auto rows = std::make_shared<TplDataSet>();
        const QStringList fields{"YZID00", "CS0000", "CH0000", "XM0000", "QSSJ00", "ZYH000", "YPYFMC", "YYZF00"};
        // Bed 01 holds group 11 with two bottles and group 12 with two start times. Bed 02, with a
        // trailing space, holds three bottles. That makes 2 + 2 + 3 = 7 labels.
        rows->setRows(fields, {{11, 2, "01", "张三", "2024-05-06 14:00", "Z1", "静滴", ""},
                               {12, 1, "01", "张三", "2024-05-06 08:00", "Z1", "静滴", ""},
                               {12, 1, "01", "张三", "2024-05-06 12:00", "Z1", "静滴", ""},
                               {21, 3, "02 ", "李四", "2024-05-06 09:00", "Z2", "静滴", ""}});
        return rows;
    }
};

TEST_P(BottleLabelTest, OneLabelPerBottleNumberedByBedGroupAndTime)
{
    TFrm_Tpl_Preview preview;
    const auto rows = queryTemp();
    testsupport::DialogRecorder rec;
    ASSERT_TRUE(DrawOrderBottleLabels(preview, rows));
    EXPECT_TRUE(rec.boxes.empty());
    // Once drawn, the template no longer holds the rows. The test's pointer is their only owner,
    // so use_count is 1.
    EXPECT_EQ(preview.Template().MainDataSet, nullptr); // the rows went back to their owner
    EXPECT_EQ(rows.use_count(), 1);

    // The demo label template: 2 x 4 cells on a sheet; 7 labels fit on one page.
    const PageDocument &doc = preview.document();
    ASSERT_EQ(doc.pageCount(), 1);
    const Page &p = doc.page(0);
    // Labels are numbered group.time.bottle, starting again for each bed. For bed 01, group 11
    // gives 1.1.1 and 1.1.2, and group 12's two times give 2.1.1 and 2.2.1. Bed 02 gives 1.1.1 to
    // 1.1.3.
    for (const char *number : {"1.1.1", "1.1.2", "2.1.1", "2.2.1", "1.1.1", "1.1.2", "1.1.3"})
        EXPECT_TRUE(p.hasText(QString::fromUtf8(number))) << number;
    EXPECT_EQ(p.texts().count(QStringLiteral("1.1.1")), 2); // bed 02 begins again
    EXPECT_EQ(p.texts().count(QStringLiteral("内一病区")), 7);
    EXPECT_TRUE(p.hasText(QStringLiteral("2024-05-06 2PM")));
    EXPECT_TRUE(p.hasText(QStringLiteral("2024-05-06 12PM")));
    EXPECT_TRUE(p.hasText(QStringLiteral("维生素C注射液[备]")));
    EXPECT_TRUE(p.hasText(QStringLiteral("0.5g")));
    EXPECT_TRUE(p.hasText(QStringLiteral("250ml")));
    // The second label sits in the second cell of the first row.
    const QList<PageText> numbers = [&p] {
        QList<PageText> out;
        for (const PageText &t : p.textItems())
            if (t.text == QStringLiteral("1.1.2"))
                out << t;
        return out;
    }();
    ASSERT_FALSE(numbers.isEmpty());
    // The expected left edge of the second cell is 2100 / 2 + 600 = 1650.
    EXPECT_EQ(numbers.first().rect.left(), 2100 / 2 + 600);
}

TEST_P(BottleLabelTest, ModelZeroPutsEveryLabelOfTheLastRowOnItsOwnPage)
{
    // The same label as one label per page.
    db::execSql(conn(), QStringLiteral("UPDATE T_CTLTEMP SET F_MODEL = 0 WHERE F_TEMPID = 6"));
    conn().commit();
    TFrm_Tpl_Preview preview;
    testsupport::DialogRecorder rec;
    ASSERT_TRUE(DrawOrderBottleLabels(preview, queryTemp()));
    const PageDocument &doc = preview.document();
    ASSERT_EQ(doc.pageCount(), 7);
    const char *expected[] = {"1.1.1", "1.1.2", "2.1.1", "2.2.1", "1.1.1", "1.1.2", "1.1.3"};
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(doc.page(i).hasText(QString::fromUtf8(expected[i]))) << i;
}

TEST_P(BottleLabelTest, MissingTemplateOrNothingToLabelIsSaid)
{
    testsupport::DialogRecorder rec;
    {
        TFrm_Tpl_Preview preview;
        // Empty rows return false with a single message box, and nothing is drawn.
        EXPECT_FALSE(DrawOrderBottleLabels(preview, std::make_shared<TplDataSet>()));
    }
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].text, QStringLiteral("没有需要打印的输液瓶签！"));

    // The format parameter chooses the template. TearDown sets it back to "Y".
    ParamBQ_SYKDYGS = QStringLiteral("JV"); // template 7 does not exist
    {
        TFrm_Tpl_Preview preview;
        EXPECT_FALSE(DrawOrderBottleLabels(preview, queryTemp()));
        EXPECT_EQ(preview.pageCount(), 0);
    }
    ASSERT_EQ(rec.boxes.size(), 2u);
    EXPECT_EQ(rec.boxes[1].text, QStringLiteral("打印模板7不存在！"));
}

WARD_DB_TEST_SUITE(BottleLabelTest);
