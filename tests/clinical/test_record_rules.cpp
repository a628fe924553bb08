// The row checks of the record screens, as tables of rows.
#include "clinical/RecordRules.h"

#include <gtest/gtest.h>

namespace record_rules_tests {

using namespace ward::records;
using ward::RowCheck;

namespace {

struct DiagnosisCase {
    const char *what;
    QList<DiagnosisRow> rows;
    QString text;  // empty: every row passes
    QString field; // of the failing row
    int failingRow = -1;
    QList<QString> dates; // the rows' dates afterwards (passing rows)
};

// Each case copies its own rows, runs them through checkDiagnosisRow in order as the screen would,
// and compares the first failure's row index, message and field, or the normalised dates when
// every row passes.
TEST(RecordRules, DiagnosisRowsCarryTheDateAndTimeAndNeedTheirValues)
{
    const QString dateTime = QStringLiteral("输入日期或时间有误");
    const DiagnosisRow good{QStringLiteral("2002.08.19"), QStringLiteral("10:30:00"), QStringLiteral("J18.900"),
                            QStringLiteral("1"), QStringLiteral("0")};
    // with copies the passing row and applies one change, so each case differs from a good row
    // only in the field it tests.
    auto with = [&](auto change) {
        DiagnosisRow r = good;
        change(r);
        return r;
    };
    // For example, the second case has a first row with date 2002.8.5 and time 8:05:00 and a blank
    // second row. Both rows end with 2002.08.05, so checking pads month and day to two digits,
    // writes the result back into the row, and a blank row below takes it.
    const QList<DiagnosisCase> cases = {
        {"two rows pass", {good, good}, {}, {}, -1, {"2002.08.19", "2002.08.19"}},
        {"a row without a date takes the one above, zero-padded",
         {with([](auto &r) { r.date = QStringLiteral("2002.8.5"); r.time = QStringLiteral("8:05:00"); }),
          with([](auto &r) { r.date.clear(); r.time.clear(); })},
         {}, {}, -1, {"2002.08.05", "2002.08.05"}},
        {"the first row without a date", {with([](auto &r) { r.date.clear(); })}, dateTime, "ZDRQ00", 0, {}},
        {"the first row without a time", {with([](auto &r) { r.time.clear(); })}, dateTime, "ZDSJ00", 0, {}},
        {"an impossible date", {good, with([](auto &r) { r.date = QStringLiteral("2002.02.30"); })}, dateTime, "ZDRQ00", 1, {}},
        {"a dated row with a bad time", {good, with([](auto &r) { r.time = QStringLiteral("25:00:00"); })}, dateTime, "ZDSJ00", 1, {}},
        {"no code", {good, with([](auto &r) { r.code.clear(); })}, "诊断码必须输入", "ZDM000", 1, {}},
        {"no outcome", {with([](auto &r) { r.outcome.clear(); })}, "治疗效果必须输入", "ZLXGMC", 0, {}},
        {"no suspicion", {with([](auto &r) { r.suspected.clear(); })}, "疑诊必须输入", "SFYZMC", 0, {}},
    };
    // A fresh Carried for each case keeps a date taken in one case out of the next.
    for (const DiagnosisCase &c : cases) {
        Carried carried;
        // The rows are copied because checkDiagnosisRow takes a row by reference and may rewrite
        // its date and time. The expected dates are then read from this copy.
        QList<DiagnosisRow> rows = c.rows;
        int failed = -1;
        RowCheck last;
        // The loop stops at the first failure. Passing i == 0 tells the check that no row above
        // can lend a date, which is why a blank date fails only on the first row.
        for (int i = 0; i < rows.size() && failed < 0; ++i) {
            last = checkDiagnosisRow(rows[i], carried, i == 0);
            if (last.outcome == RowCheck::Outcome::Fail)
                failed = i;
        }
        EXPECT_EQ(failed, c.failingRow) << c.what;
        if (failed >= 0) {
            EXPECT_EQ(last.text, c.text) << c.what;
            EXPECT_EQ(last.field, c.field) << c.what;
        }
        // dates is empty for failing cases, so dates are compared only when every row passed.
        for (int i = 0; i < c.dates.size(); ++i)
            EXPECT_EQ(rows[i].date, c.dates[i]) << c.what;
    }
    // The carried time comes with the carried date.
    Carried carried;
    // The second row has its own time, 23:59:00, but no date. It ends with the first row's
    // 10:30:00, so a row without a date takes the time from above as well and drops its own.
    QList<DiagnosisRow> rows = {good, with([](auto &r) { r.date.clear(); r.time = QStringLiteral("23:59:00"); })};
    checkDiagnosisRow(rows[0], carried, true);
    checkDiagnosisRow(rows[1], carried, false);
    EXPECT_EQ(rows[1].time, QStringLiteral("10:30:00"));
    // The code and outcome checks are told in the error dialog.
    DiagnosisRow noCode = with([](auto &r) { r.code.clear(); });
    // A missing code is reported with Show::Detail rather than the default display.
    EXPECT_EQ(checkDiagnosisRow(noCode, carried, true).show, RowCheck::Show::Detail);
}

TEST(RecordRules, ExactlyOneMainDiagnosis)
{
    const QString main = QStringLiteral("主要诊断(出院诊断)必须录入，并且只能有一个！");
    const struct {
        int rows, mains;
        QString text;
    } cases[] = {{3, 1, {}}, {2, 0, main}, {2, 2, main}, {0, 0, QStringLiteral("输入日期或时间有误")}};
    for (const auto &c : cases) {
        const RowCheck r = checkDiagnosisSet(c.rows, c.mains);
        // A pass must come with empty text and a fail with exactly the expected text.
        EXPECT_EQ(r.outcome == RowCheck::Outcome::Fail, !c.text.isEmpty()) << c.rows << " " << c.mains;
        EXPECT_EQ(r.text, c.text);
    }
}

TEST(RecordRules, OperationsCarryTheirDateAndNeedCodeAndMethod)
{
    // A stored eight-digit date is kept, and a typed 2002.8.20 becomes 20020820. Surgery dates
    // therefore end without separators, unlike diagnosis dates. A method of a single space counts
    // as empty, and a later row with a blank date still passes on the carried date.
    const struct {
        const char *what;
        QList<SurgeryRow> rows;
        const char *text;
        int failingRow;
        QStringList dates;
    } cases[] = {
        {"a stored date and a carried one",
         {{"20020819", "47.0901", "硬膜外麻醉"}, {"", "53.0001", "全身麻醉"}}, "", -1, {"20020819", "20020819"}},
        {"a typed date", {{"2002.8.20", "47.0901", "局麻"}}, "", -1, {"20020820"}},
        {"the first row without a date", {{"", "47.0901", "局麻"}}, "手术日期输入有误", 0, {}},
        {"no code", {{"2002.08.20", "", "局麻"}}, "手术编号不能为空", 0, {}},
        {"no method", {{"2002.08.20", "47.0901", "局麻"}, {"", "53.0001", " "}}, "麻醉方式不能为空", 1, {}},
        {"an impossible date further down", {{"2002.08.20", "1", "局麻"}, {"2002.13.01", "2", "局麻"}}, "手术日期输入有误", 1, {}},
    };
    for (const auto &c : cases) {
        QList<SurgeryRow> rows = c.rows;
        // Surgery rows carry a plain QString date instead of the Carried used for diagnoses and
        // babies.
        QString carried;
        int failed = -1;
        RowCheck last;
        for (int i = 0; i < rows.size() && failed < 0; ++i) {
            last = checkSurgeryRow(rows[i], carried, i == 0);
            if (last.outcome == RowCheck::Outcome::Fail)
                failed = i;
        }
        EXPECT_EQ(failed, c.failingRow) << c.what;
        if (failed >= 0)
            EXPECT_EQ(last.text, QString::fromUtf8(c.text)) << c.what;
        for (int i = 0; i < c.dates.size(); ++i)
            EXPECT_EQ(rows[i].date, c.dates[i]) << c.what;
    }
}

TEST(RecordRules, BabiesAreNumberedWithoutGapsAndABlankNameGoes)
{
    // The second row has only blanks in its name, so it is removed and takes no number. The third
    // row has no date or time, so it takes the first row's. The fourth has its own date and no
    // time and still passes.
    QList<BabyRow> rows = {{"甲", "2002.08.18", "10:20", "2"},
                           {"  ", "", "", ""},
                           {"乙", "", "", "2"},
                           {"丙", "2002.08.19", "", "1"}};
    Carried carried;
    // next is the number for the next passing baby. A removed row does not use one, so the numbers
    // come out as 1, 2, 3.
    int next = 1;
    QList<RowCheck::Outcome> outcomes;
    for (int i = 0; i < rows.size(); ++i)
        outcomes << checkBabyRow(rows[i], carried, i == 0, next).outcome;
    EXPECT_EQ(outcomes, (QList<RowCheck::Outcome>{RowCheck::Outcome::Pass, RowCheck::Outcome::Remove,
                                                  RowCheck::Outcome::Pass, RowCheck::Outcome::Pass}));
    EXPECT_EQ(rows[0].number, 1);
    EXPECT_EQ(rows[2].number, 2);
    EXPECT_EQ(rows[3].number, 3);
    // The twin takes the first baby's date and time.
    EXPECT_EQ(rows[2].date, QStringLiteral("2002.08.18"));
    // The first row's time, 10:20, reaches the twin as 10:20:00, with seconds added.
    EXPECT_EQ(rows[2].time, QStringLiteral("10:20:00"));

    // Each refused row is checked as a first row with fresh state. A time of 10:99 fails with its
    // own message, not the date-or-time one.
    const struct {
        BabyRow row;
        const char *text;
    } refused[] = {{{"", "2002.08.18", "", "1"}, "婴儿姓名 不能为空"},
                   {{"丁", "2002.08.18", "", ""}, "胎数 不能为空"},
                   {{"丁", "", "", "1"}, "输入日期或时间有误"},
                   {{"丁", "2002.08.18", "10:99", "1"}, "存盘时出错!"}};
    for (const auto &r : refused) {
        BabyRow row = r.row;
        Carried c;
        int n = 1;
        const RowCheck check = checkBabyRow(row, c, true, n);
        EXPECT_EQ(check.outcome, RowCheck::Outcome::Fail) << r.text;
        EXPECT_EQ(check.text, QString::fromUtf8(r.text));
        // After a refusal the counter must still be 1, so a failing row never uses up a number.
        EXPECT_EQ(n, 1);
    }
}

} // namespace

} // namespace record_rules_tests
