// The patient movement query, the patient-flow statistics with their
// counting procedure, and the diagnosis statistics, on both back ends.
#include "queries/WardQueryFixture.h"

#include "components/PageRenderer.h"
#include "components/SheetPrinter.h"
#include "components/TFrm_Tpl_Preview.h"
#include "components/TfrmPrintGrid.h"
#include "database/SqlFunctions.h"
#include "database/StoredProc.h"
#include "queries/UnitBQ_QueryHcBr.h"
#include "queries/UnitBQ_jbzdtj.h"
#include "queries/UnitBq_Brldtj.h"

#include <QDateEdit>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

namespace ward_flow_tests {

using namespace wardquerytest;
using namespace ward;

namespace {

// 张三 (1001) admitted to bed 02 on the 1st and moved to bed 01 on the 3rd;
// 李四 (1002) admitted on ward 202 on the 4th and transferred here on the
// 5th; 王五 (1003) discharged from bed 02 on the 4th; 赵六 (1004) admitted
// here on the 2nd afternoon and transferred to ward 202 that evening.
void seedMovements(db::Connection &c)
{
    // One row per stay on a bed: its start date, time and state, and its end date, time and state.
    // A row still open has NULL ends.
    db::execSql(c, QStringLiteral(
                       "INSERT INTO BQ_BRLDXX (BQH000, ZYID00, CH0000, QSRQ00, QSSJ00, QSZT00, JSRQ00, JSSJ00, JSZT00) VALUES "
                       "(201, 1001, '02', '20260301', '08:00:00', '新入', '20260303', '10:00:00', '换出'), "
                       "(201, 1001, '01', '20260303', '10:00:00', '换入', NULL, NULL, NULL), "
                       "(202, 1002, '31', '20260304', '08:00:00', '新入', '20260305', '09:30:00', '转出'), "
                       "(201, 1002, '10', '20260305', '09:30:00', '转入', NULL, NULL, NULL), "
                       "(201, 1003, '02', '20260201', '10:00:00', '入院', '20260304', '12:00:00', '出院'), "
                       "(201, 1004, '02', '20260302', '14:00:00', '新入', '20260302', '18:00:00', '转出'), "
                       "(202, 1004, '31', '20260302', '18:00:00', '转入', NULL, NULL, NULL)"));
    c.commit();
}

class WardFlow : public WardQueryTest {
protected:
    void SetUp() override
    {
        WardQueryTest::SetUp();
        if (IsSkipped())
            return;
        seedMovements(conn());
    }
    // Maps one result row: the ward name from BMMC00, and TEMP01–TEMP05 in the order of the
    // fields.
    struct Counts {
        QString ward;
        int in, admitted, discharged, transferredIn, transferredOut;
        // The defaulted comparison lets a whole row be checked at once.
        bool operator==(const Counts &) const = default;
    };
    static QList<Counts> counts(const WardQueryGrid &g)
    {
        QList<Counts> out;
        for (int r = 0; r < g.rowCount(); ++r)
            out.append({g.text(r, QStringLiteral("BMMC00")), g.value(r, QStringLiteral("TEMP01")).toInt(),
                        g.value(r, QStringLiteral("TEMP02")).toInt(), g.value(r, QStringLiteral("TEMP03")).toInt(),
                        g.value(r, QStringLiteral("TEMP04")).toInt(), g.value(r, QStringLiteral("TEMP05")).toInt()});
        return out;
    }
    PageDocument lastPrint;
    void capturePrints()
    {
        // Keeps the last preview document and rejects the dialog so the print returns at once.
        recorder->driveDialog = [this](QDialog &d) {
            if (auto *p = qobject_cast<TFrm_Tpl_Preview *>(&d))
                lastPrint = p->document();
            d.reject();
            return int(QDialog::Rejected);
        };
    }
};

TEST_P(WardFlow, MovementsOfTheWardsPatientsWithBothBedsOfABedChange)
{
    auto &s = fromMenu<TfrmBQ_QueryHcBr>("BQ_Q_HCBR");
    // The range starts today until the test sets it.
    EXPECT_EQ(s.DTPKSRQ->date(), today);
    s.DTPKSRQ->setDate(QDate(2026, 3, 1));
    s.DTPJSRQ->setDate(QDate(2026, 3, 5));
    s.TBtnQuery->click();
    const WardQueryGrid &g = s.Movements();
    // 赵六 moved on this ward but lies on ward 202 now: not listed.
    EXPECT_EQ(column(g, QStringLiteral("XM0000")),
              (QStringList{QStringLiteral("张三"), QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("王五")}));
    // 张三's second row is the bed change: old bed 02, new bed 01, with date and time joined in
    // HCRQSJ.
    EXPECT_EQ(column(g, QStringLiteral("ZT0000")),
              (QStringList{QStringLiteral("新入"), QStringLiteral("换床"), QStringLiteral("转入"), QStringLiteral("出院")}));
    EXPECT_EQ(g.text(1, QStringLiteral("JCH000")), QStringLiteral("02"));
    EXPECT_EQ(g.text(1, QStringLiteral("XCH000")), QStringLiteral("01"));
    EXPECT_EQ(g.text(1, QStringLiteral("HCRQSJ")), QStringLiteral("20260303 10:00:00"));
    // An admission has no old bed; a discharge has no new bed.
    EXPECT_TRUE(g.text(0, QStringLiteral("JCH000")).isEmpty());
    EXPECT_EQ(g.text(0, QStringLiteral("XCH000")), QStringLiteral("02"));
    EXPECT_EQ(g.text(3, QStringLiteral("JCH000")), QStringLiteral("02"));
    EXPECT_TRUE(g.text(3, QStringLiteral("XCH000")).isEmpty());

    // A range that ends before the bed change.
    s.DTPJSRQ->setDate(QDate(2026, 3, 2));
    s.TBtnRefresh->click();
    EXPECT_EQ(column(g, QStringLiteral("ZT0000")), QStringList{QStringLiteral("新入")});
}

TEST_P(WardFlow, TheCountsOfEveryWardForAPeriod)
{
    auto &s = fromMenu<TfrmBq_Brldtj>("BQ_Q_BRLDTJ");
    // The default period runs from today 00:00 to tomorrow 00:00.
    EXPECT_EQ(s.MEdtStart->displayText(), today.toString(QStringLiteral("yyyy.MM.dd")) + QStringLiteral(" 00:00"));
    EXPECT_EQ(s.MEdtEnd->displayText(), today.addDays(1).toString(QStringLiteral("yyyy.MM.dd")) + QStringLiteral(" 00:00"));

    s.MEdtStart->setText(QStringLiteral("2026.03.01 00:00"));
    s.MEdtEnd->setText(QStringLiteral("2026.03.06 00:00"));
    s.TBtnQuery->click();
    EXPECT_TRUE(messages().isEmpty());
    // Ward 201 up to 6 March 00:00: in hospital 1001 and 1002 (2); admitted 1001 and 1004 (2);
    // discharged 1003 (1); in 1002 (1); out 1004 (1). Ward 202: in 1004; admitted 1002; in 1004;
    // out 1002.
    EXPECT_EQ(counts(s.Counts()), (QList<Counts>{{QStringLiteral("内科病区"), 2, 2, 1, 1, 1},
                                                 {QStringLiteral("外科病区"), 1, 1, 0, 1, 1}}));
    // 2 + 1 patients in hospital across both wards.
    EXPECT_EQ(s.Counts().footerText(QStringLiteral("TEMP01")), QStringLiteral("3"));
    EXPECT_EQ(s.Counts().footerText(QStringLiteral("BMMC00")), QStringLiteral("合计："));

    // One day: the moment of the end decides who is in hospital.
    s.MEdtEnd->setText(QStringLiteral("2026.03.02 00:00"));
    s.TBtnQuery->click();
    // Up to the 2nd 00:00: 1001 and 1003 are in; only 1001 was admitted, since 1004 came at 14:00.
    EXPECT_EQ(counts(s.Counts()).first(), (Counts{QStringLiteral("内科病区"), 2, 1, 0, 0, 0}));
    s.MEdtStart->setText(QStringLiteral("2026.03.02 15:00"));
    s.MEdtEnd->setText(QStringLiteral("2026.03.02 18:30"));
    s.TBtnQuery->click();
    // From 15:00 to 18:30: 1004's 14:00 admission falls before the start, and his 18:00 transfer
    // out counts. At 18:30 only 1001 and 1003 are in.
    EXPECT_EQ(counts(s.Counts()).first(), (Counts{QStringLiteral("内科病区"), 2, 0, 0, 0, 1}));

    // Printing twice: the title and the period once each time.
    capturePrints();
    // The second print must not repeat the title or the period on the page.
    for (int i = 0; i < 2; ++i) {
        lastPrint = PageDocument();
        s.TBtnPrint->click();
        ASSERT_EQ(lastPrint.pageCount(), 1);
        const QStringList texts = lastPrint.texts(0);
        EXPECT_EQ(texts.count(QStringLiteral("第一医院病区病人流动统计")), 1);
        EXPECT_EQ(texts.count(QStringLiteral("2026.03.02 15:00至2026.03.02 18:30")), 1);
    }
    QTemporaryDir dir;
    ASSERT_TRUE(printToPdf(lastPrint, dir.filePath(QStringLiteral("flow.pdf"))));
}

TEST_P(WardFlow, AFaultyPeriodIsRefusedAndTheResultShownStays)
{
    auto &s = fromMenu<TfrmBq_Brldtj>("BQ_Q_BRLDTJ");
    s.MEdtStart->setText(QStringLiteral("2026.03.01 00:00"));
    s.MEdtEnd->setText(QStringLiteral("2026.03.06 00:00"));
    s.TBtnQuery->click();
    // The result the faulty periods must leave standing.
    ASSERT_EQ(s.Counts().rowCount(), 2);
    const struct Case {
        const char *start, *end, *message;
    } cases[] = {
        {"2026.13.01 00:00", "2026.03.06 00:00", "日期格式无效，开始日期的月份错误！"},
        {"2026.03.01 24:00", "2026.03.06 00:00", "日期格式无效，开始日期的小时错误！"},
        {"2026.03.01 00:60", "2026.03.06 00:00", "日期格式无效，开始日期的分钟错误！"},
        {"2026.03.01 00:00", "2026.02.30 00:00", "日期格式无效，终止日期的日期错误！"},
        {"2026.03.01 08:30", "2026.03.01 08:30", "开始日期大于或等于终止日期！"},
    };
    // Each faulty period gives exactly one message and keeps the two rows.
    for (const Case &c : cases) {
        clearMessages();
        s.MEdtStart->setText(QString::fromUtf8(c.start));
        s.MEdtEnd->setText(QString::fromUtf8(c.end));
        s.TBtnQuery->click();
        EXPECT_EQ(messages(), QStringList{QString::fromUtf8(c.message)}) << c.start << " " << c.end;
        EXPECT_EQ(s.Counts().rowCount(), 2);
    }
}

TEST_P(WardFlow, TheCountingProcedureTakesTwoColonTimesKeepsEachSessionsRowsAndRefusesOthers)
{
    db::StoredProc p(conn(), QStringLiteral("SP_BQ_BRLDTJ"));
    p.setParam(QStringLiteral("PSTARTRQ"), QStringLiteral("20260301"))
        .setParam(QStringLiteral("PSTARTSJ"), QStringLiteral("00:00:00"))
        .setParam(QStringLiteral("PENDRQ00"), QStringLiteral("20260306"))
        .setParam(QStringLiteral("PENDSJ00"), QStringLiteral("00:00:00"));
    // Counts 1–6 March directly through the procedure.
    p.execProc();
    // The procedure commits its own work.
    EXPECT_FALSE(conn().inTransaction()); // it committed its own work
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM VW_BQ_BRLDTJ")), 2);
    // Another session's count stays apart from this one's.
    db::execSql(conn(), QStringLiteral("INSERT INTO BQ_BRLDTJ (SESSID, BMBH00, BMMC00) VALUES (-5, 201, '内科病区')"));
    conn().commit();
    p.execProc();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM VW_BQ_BRLDTJ")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BQ_BRLDTJ WHERE SESSID = -5")), 1);

    // The old seven-character time and an empty period are refused.
    const struct Case {
        const char *startTime, *endDate, *endTime;
    } refused[] = {{"0000:00", "20260306", "00:00:00"}, {"00:00:00", "20260301", "00:00:00"},
                   {"00:00:00", "20260230", "00:00:00"}};
    for (const Case &c : refused) {
        p.setParam(QStringLiteral("PSTARTSJ"), QLatin1String(c.startTime))
            .setParam(QStringLiteral("PENDRQ00"), QLatin1String(c.endDate))
            .setParam(QStringLiteral("PENDSJ00"), QLatin1String(c.endTime));
        try {
            p.execProc();
            ADD_FAILURE() << c.startTime << " " << c.endDate;
        } catch (const db::DbError &e) {
            EXPECT_TRUE(QString::fromStdString(e.what()).contains(QStringLiteral("ORA-20001"))) << e.what();
        }
    }
    // The refused calls leave the last good count in place.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM VW_BQ_BRLDTJ")), 2);
}

class Diagnoses : public WardQueryTest {
protected:
    void SetUp() override
    {
        WardQueryTest::SetUp();
        if (IsSkipped())
            return;
        // Diagnoses of kind '3' are listed and kind '4' is not. Stay 1003's February admission
        // falls outside the range.
        db::execSql(conn(), QStringLiteral("INSERT INTO BQ_BRZDXX (ID0000, BRID00, ZYID00, ZDLB00, ZDMC00, ZDRQ00) VALUES "
                                           "(1, 501, 1001, '3', '肺炎', '20260228'), (2, 501, 1001, '3', '高血压', '20250101'), "
                                           "(3, 502, 1002, '4', '咳嗽', '20260305'), (4, 504, 1004, '3', '骨折', '20260302'), "
                                           "(5, 503, 1003, '3', '胃炎', '20260130')"));
        conn().commit();
    }
};

TEST_P(Diagnoses, MainDiagnosesOfEveryWardsAdmissionsWithAgeAndAddress)
{
    auto &s = fromMenu<TfrmBQ_jbzdtj>("BQ_Q_BRJBTJ");
    EXPECT_EQ(s.Diagnoses().rowCount(), 0); // empty until the first query
    s.DTPKSRQ->setDate(QDate(2026, 3, 1));
    s.DTPJSRQ->setDate(QDate(2026, 3, 2));
    s.TBtnQuery->click();
    const WardQueryGrid &g = s.Diagnoses();
    // Two diagnoses of 张三, and 赵六 of ward 202; kind '4' and February's
    // admission are not listed.
    EXPECT_EQ(column(g, QStringLiteral("XM0000")),
              (QStringList{QStringLiteral("张三"), QStringLiteral("张三"), QStringLiteral("赵六")}));
    // The order of 张三's two diagnoses is not fixed, so they are sorted before comparing.
    QStringList names = column(g, QStringLiteral("ZDMC00")).mid(0, 2);
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("肺炎"), QStringLiteral("高血压")}));
    // Age in whole years from a birth date of 19800101, by the program's own age function.
    EXPECT_EQ(g.value(0, QStringLiteral("NL0000")).toInt(), db::ageYears(QStringLiteral("19800101"), QDate::currentDate()));
    EXPECT_EQ(g.text(0, QStringLiteral("BRJTDZ")), QStringLiteral("北京路1号"));
    // The diagnosis date is shown with dots.
    EXPECT_EQ(g.text(2, QStringLiteral("ZDRQ00")), QStringLiteral("2026.03.02"));

    // Admitted on the last day: in; the day after: out.
    s.DTPJSRQ->setDate(QDate(2026, 3, 1));
    s.TBtnQuery->click();
    EXPECT_EQ(column(g, QStringLiteral("XM0000")), (QStringList{QStringLiteral("张三"), QStringLiteral("张三")}));

    SheetDocument sheet;
    // Keeps the print grid's sheet and rejects the dialog.
    recorder->driveDialog = [&](QDialog &d) {
        if (auto *w = qobject_cast<TfrmPrintGrid *>(&d))
            sheet = w->sheet();
        d.reject();
        return int(QDialog::Rejected);
    };
    s.TBtnPrint->click();
    QStringList texts;
    // Sheet rows and columns count from 1.
    for (int r = 1; r <= sheet.maxRow(); ++r)
        for (int c = 1; c <= sheet.maxCol(); ++c)
            texts << sheet.text(r, c);
    EXPECT_TRUE(texts.contains(QStringLiteral("第一医院住院病人疾病诊断统计表")));
    EXPECT_TRUE(texts.contains(QStringLiteral("住院日期：:2026-03-01 至 2026-03-01")));
    // The signature line carries the user's name and today's date.
    EXPECT_TRUE(texts.contains(QStringLiteral("审核人:_________    制表人: 王护士   制表时间:")
                               + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))));
    EXPECT_TRUE(texts.contains(QStringLiteral("高血压")));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("diagnoses.pdf"));
    ASSERT_TRUE(printSheetToPdf(sheet, pdf));
    EXPECT_GT(QFileInfo(pdf).size(), 0);
}

TEST_P(Diagnoses, TheAgeFunctionCountsWholeYearsOnBothBackEnds)
{
    const QDate now = QDate::currentDate();
    // Birth dates relative to today, so the cases hold on any day the test runs.
    const struct Case {
        QDate birth;
        int years;
    } cases[] = {
        {now.addYears(-30), 30},              // the birthday today
        {now.addYears(-30).addDays(1), 29},   // tomorrow
        {now.addYears(-30).addDays(-1), 30},  // yesterday
        {now.addDays(1), -1},                 // not born yet
    };
    for (const Case &c : cases) {
        const QVariant v = db::selectValue(conn(), QStringLiteral("SELECT SF_BQ_CSRQTONL_YEAR(:b) AS NL"),
                                           {{QStringLiteral("b"), c.birth.toString(QStringLiteral("yyyyMMdd"))}});
        // The SQL function returns NULL for a birth in the future, while the program's age
        // function returns -1.
        if (c.years < 0)
            EXPECT_TRUE(v.isNull()) << c.birth.toString().toStdString();
        else
            EXPECT_EQ(v.toString(), QString::number(c.years)) << c.birth.toString().toStdString();
        EXPECT_EQ(db::ageYears(c.birth.toString(QStringLiteral("yyyyMMdd")), now), c.years);
    }
}

WARD_DB_TEST_SUITE(WardFlow);
WARD_DB_TEST_SUITE(Diagnoses);

} // namespace

} // namespace ward_flow_tests
