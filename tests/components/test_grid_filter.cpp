/*
 * Tests how grids are filtered by conditions. FilterGridRecord checks one model row against a list
 * of conditions. TDbGridEhFilter::Filter runs the query dialog, adds the condition it yields to
 * its grid and narrows that grid. fillRows builds the same four rows for every test. cond and
 * passing exercise the row check directly. The GridFilterDialog fixture puts two grids on one
 * form, answers each dialog through a hook, and reads back GridFilterConditions and visible row
 * counts. A grid's conditions accumulate until ClearFilter removes them.
 */
#include "ComponentTestSupport.h"

#include "components/TDbGridEhFilter.h"
#include "components/TFrmLookFor_GridEh.h"
#include "components/TQueryTableModel.h"
#include "components/TWardGrid.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>

using namespace ward;

namespace {

// Column names in model order; column 4 (RYRQ00) holds dates as text and is marked as a Date kind
// by fillRows.
const QStringList kFields{"XM0000", "NL0000", "YE0000", "RYSJ00", "RYRQ00", "BZ0000"};

// Names, ages, balances, admission date-times, admission dates kept as
// 'YYYYMMDD' texts, and remarks with empty and NULL values.
void fillRows(TQueryTableModel &m)
{
    // d1 and d2 are the first and last second of one day and d3 is the next midnight, so a one-day
    // range must keep both 5 March rows and drop the 6th.
    const QDateTime d1(QDate(2024, 3, 5), QTime(0, 0));
    const QDateTime d2(QDate(2024, 3, 5), QTime(23, 59, 59));
    const QDateTime d3(QDate(2024, 3, 6), QTime(0, 0));
    // Row 0's name carries surrounding spaces, so matching and the dialog's default text depend on
    // trimming; the remarks cover a value, an empty string and a NULL, and row 3 has a NULL age.
    m.setRows(kFields, {{QStringLiteral(" 张三 "), qlonglong(40), 10.5, d1, QStringLiteral("20240305"), QStringLiteral("ABC")},
                        {QStringLiteral("张小明"), qlonglong(5), -2.0, d2, QStringLiteral("20240305"), QString()},
                        {QStringLiteral("李四"), qlonglong(67), 100.0, d3, QStringLiteral("20240306"), QVariant()},
                        {QStringLiteral("王五"), QVariant(), 0.0, QVariant(), QStringLiteral("20240101"), QStringLiteral("abc def")}});
    // Column 4 is declared a date, so its 'YYYYMMDD' texts are compared as dates rather than as
    // text.
    m.setFieldKind(4, FieldKind::Date);
}

TFieldList cond(const char *field, const QString &from, const QString &to = QString())
{
    TFieldList c;
    c.FieldName = QString::fromLatin1(field);
    c.FromValue = from;
    // The default QString() is null, so an omitted upper bound repeats the lower one:
    // cond("XM0000", "张") stores "张" twice; an explicit "" is not null and stays empty.
    c.ToValue = to.isNull() ? from : to;
    return c;
}

// Indexes of the rows that pass, in row order, so each case compares with a plain list.
QList<int> passing(const TQueryTableModel &m, const QList<TFieldList> &conditions)
{
    QList<int> rows;
    for (int r = 0; r < m.rowCount(); ++r)
        if (FilterGridRecord(m, r, conditions))
            rows << r;
    return rows;
}

TEST(GridFilterConditions, EveryColumnKindFiltersByItsTextOrValue)
{
    TQueryTableModel m;
    fillRows(m);
    struct Case {
        const char *name;
        QList<TFieldList> conditions;
        QList<int> rows;
    };
    // Worked cases: balances -2 to 0 keep -2.0 and 0.0, rows 1 and 3; "a" matches "ABC" and "abc
    // def" only; row 3's NULL age falls in no range, however wide.
    const Case cases[] = {
        {"a keyword in a trimmed text", {cond("XM0000", QStringLiteral("张"))}, {0, 1}},
        {"a keyword whole text equal", {cond("XM0000", QStringLiteral("张三"))}, {0}},
        {"keywords ignore case", {cond("BZ0000", QStringLiteral("abc"))}, {0, 3}},
        {"a keyword inside the text", {cond("BZ0000", QStringLiteral("def"))}, {3}},
        {"empty and NULL texts hold no keyword", {cond("BZ0000", QStringLiteral("a"))}, {0, 3}},
        {"a number range, bounds included", {cond("NL0000", "5", "40")}, {0, 1}},
        {"a number equal to one value", {cond("NL0000", "67", "67")}, {2}},
        {"negative and decimal numbers", {cond("YE0000", "-2", "0")}, {1, 3}},
        {"a NULL number is in no range", {cond("NL0000", "-1000", "1000")}, {0, 1, 2}},
        {"one day keeps its times of day", {cond("RYSJ00", "2024-03-05", "2024-03-05")}, {0, 1}},
        {"dates kept as texts compare as dates", {cond("RYRQ00", "2024-03-05", "2024-03-06")}, {0, 1, 2}},
        {"conditions accumulate", {cond("XM0000", QStringLiteral("张")), cond("NL0000", "10", "99")}, {0}},
        {"two conditions on one column must both hold",
         {cond("XM0000", QStringLiteral("张")), cond("XM0000", QStringLiteral("明"))}, {1}},
        {"a field the grid does not have lets no row pass", {cond("NOSUCH", "x")}, {}},
        {"no condition lets every row pass", {}, {0, 1, 2, 3}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(passing(m, c.conditions), c.rows) << c.name;
    // An inactive condition is skipped.
    TFieldList off = cond("XM0000", QStringLiteral("nobody"));
    // With Active false, a keyword that matches nobody still lets all four rows pass.
    off.Active = false;
    EXPECT_EQ(passing(m, {off}), (QList<int>{0, 1, 2, 3}));
}

// A screen with two grids, each with its own filter component.
class GridFilterDialog : public testing::Test {
protected:
    void SetUp() override
    {
        // The form's object name becomes each condition's FormName and each grid's name its
        // DataSetName, as the range test checks.
        form.setObjectName(QStringLiteral("frmBrcx"));
        for (int i = 0; i < 2; ++i) {
            fillRows(models[i]);
            grids[i] = new TWardGrid(&form);
            grids[i]->setObjectName(QStringLiteral("grid%1").arg(i));
            grids[i]->setSourceModel(&models[i]);
            grids[i]->setGeometry(0, i * 200, 600, 190);
            // Each filter is bound to its own grid, which keeps the two grids' conditions apart.
            filters[i].setDbGridEh(grids[i]);
        }
        form.resize(600, 400);
        // Simulated keys and clicks need a shown, active window, so the test stops here if the
        // form cannot get one.
        ASSERT_TRUE(componenttest::showActive(form));
    }

    // Focus a column and run the filter button; `fill` answers the dialog.
    bool filterColumn(int grid, int column, const std::function<void(QDialog &)> &fill)
    {
        // The current cell selects the column to filter; its row-0 value is the dialog's default
        // keyword.
        grids[grid]->setCurrentIndex(grids[grid]->model()->index(0, column));
        // The hook replaces the modal run: fill drives the dialog, its result becomes the dialog's
        // answer, and the messages shown meanwhile are collected.
        componenttest::HookGuard hook([&](QDialog &d) {
            fill(d);
            return d.result();
        });
        // Filter reports whether a condition was added.
        const bool added = filters[grid].Filter();
        messages = hook.messages;
        return added;
    }

    static void typeKeyword(QDialog &d, const QString &keyword)
    {
        auto *edit = componenttest::findIn<QLineEdit>(&d, "EdtString");
        edit->clear();
        componenttest::typeText(edit, keyword);
        QTest::keyClick(edit, Qt::Key_Return); // Enter in the keyword box is OK
    }
    static void typeRange(QDialog &d, const QString &from, const QString &to)
    {
        auto *e1 = componenttest::findIn<QLineEdit>(&d, "EdtNotString1");
        auto *e2 = componenttest::findIn<QLineEdit>(&d, "EdtNotString2");
        e1->setFocus();
        e1->clear();
        QTest::keyClicks(e1, from);
        QTest::keyClick(e1, Qt::Key_Return);
        EXPECT_EQ(d.focusWidget(), e2) << "Enter moves to the second bound";
        e2->clear();
        QTest::keyClicks(e2, to);
        QTest::keyClick(e2, Qt::Key_Return);
        // OK is clicked explicitly after both bounds are typed.
        QTest::mouseClick(componenttest::findIn<QPushButton>(&d, "BtnOK"), Qt::LeftButton);
    }

    QWidget form;
    TQueryTableModel models[2];
    TWardGrid *grids[2] = {};
    TDbGridEhFilter filters[2];
    QStringList messages;
};

TEST_F(GridFilterDialog, KeywordAndRangeNarrowTheGridAndClearRestoresIt)
{
    QString shownCaption;
    EXPECT_TRUE(filterColumn(0, 0, [&](QDialog &d) {
        shownCaption = d.windowTitle();
        EXPECT_EQ(componenttest::findIn<QLineEdit>(&d, "EdtString")->text(), QStringLiteral("张三"))
            << "the focused value, trimmed";
        typeKeyword(d, QStringLiteral("张"));
    }));
    EXPECT_EQ(shownCaption, QStringLiteral("查询条件"));
    // The keyword "张" keeps "张三" and "张小明".
    EXPECT_EQ(grids[0]->visibleRowCount(), 2);

    // 10 to 5 is used as 5 to 10.
    EXPECT_TRUE(filterColumn(0, 1, [](QDialog &d) { typeRange(d, "10", "5"); }));
    // Both conditions now hold only for "张小明", whose age of 5 lies in 5 to 10; "张三" is 40.
    EXPECT_EQ(grids[0]->visibleRowCount(), 1);
    const QList<TFieldList> conds = GridFilterConditions(grids[0]);
    ASSERT_EQ(conds.size(), 2);
    // The reversed bounds are stored in ascending order.
    EXPECT_EQ(conds[1].FromValue.toString(), QStringLiteral("5"));
    EXPECT_EQ(conds[1].ToValue.toString(), QStringLiteral("10"));
    EXPECT_EQ(conds[1].FormName, QStringLiteral("frmBrcx"));
    EXPECT_EQ(conds[1].DataSetName, QStringLiteral("grid0"));

    filters[0].ClearFilter();
    EXPECT_EQ(grids[0]->visibleRowCount(), 4);
    EXPECT_TRUE(GridFilterConditions(grids[0]).isEmpty());
}

TEST_F(GridFilterDialog, ARangeThatIsNoNumberIsRefusedAndTheDialogStaysOpen)
{
    bool stillOpen = false;
    // "x" is no number for the balance column, so OK is refused. The dialog is then cancelled and
    // Filter returns false.
    EXPECT_FALSE(filterColumn(0, 2, [&](QDialog &d) {
        typeRange(d, "x", "5");
        stillOpen = d.isVisible();
        QTest::mouseClick(componenttest::findIn<QPushButton>(&d, "BtnCancel"), Qt::LeftButton);
    }));
    EXPECT_TRUE(stillOpen);
    // The message names both typed values and the field.
    EXPECT_EQ(messages, QStringList{QStringLiteral("[x] 或 [5]不符合 YE0000 数据类型！")});
    EXPECT_EQ(grids[0]->visibleRowCount(), 4);
}

TEST_F(GridFilterDialog, CancelAnEmptyKeywordOrAnEmptyBoundAddNothing)
{
    // An empty keyword, an empty second bound and Escape each add nothing, so Filter returns
    // false.
    EXPECT_FALSE(filterColumn(0, 0, [](QDialog &d) { typeKeyword(d, QString()); }));
    EXPECT_FALSE(filterColumn(0, 1, [](QDialog &d) { typeRange(d, "5", ""); }));
    EXPECT_FALSE(filterColumn(0, 0, [](QDialog &d) {
        QTest::keyClick(componenttest::findIn<QLineEdit>(&d, "EdtString"), Qt::Key_Escape);
    }));
    EXPECT_TRUE(GridFilterConditions(grids[0]).isEmpty());
    EXPECT_EQ(grids[0]->visibleRowCount(), 4);
}

TEST_F(GridFilterDialog, ADateRangeOfOneDayKeepsThatDaysTimes)
{
    EXPECT_TRUE(filterColumn(0, 3, [](QDialog &d) {
        auto *p1 = componenttest::findIn<QDateEdit>(&d, "DtPck1");
        auto *p2 = componenttest::findIn<QDateEdit>(&d, "DtPck2");
        // On a date-time column the date pickers are shown in place of the number edits.
        EXPECT_TRUE(p1->isVisibleTo(&d));
        EXPECT_FALSE(componenttest::findIn<QLineEdit>(&d, "EdtNotString1")->isVisibleTo(&d));
        // Given the wrong way round: swapped.
        p1->setDate(QDate(2024, 3, 6));
        p2->setDate(QDate(2024, 3, 5));
        QTest::mouseClick(componenttest::findIn<QPushButton>(&d, "BtnOK"), Qt::LeftButton);
    }));
    QList<QString> names;
    // Names are read through the grid's own model, so only the visible rows in display order are
    // counted.
    for (int r = 0; r < grids[0]->visibleRowCount(); ++r)
        names << grids[0]->model()->index(r, 0).data().toString().trimmed();
    EXPECT_EQ(names, (QList<QString>{QStringLiteral("张三"), QStringLiteral("张小明"), QStringLiteral("李四")}));
}

TEST_F(GridFilterDialog, ClearingOneGridLeavesTheOtherGridsConditions)
{
    EXPECT_TRUE(filterColumn(0, 0, [](QDialog &d) { typeKeyword(d, QStringLiteral("李")); }));
    EXPECT_TRUE(filterColumn(1, 0, [](QDialog &d) { typeKeyword(d, QStringLiteral("王")); }));
    EXPECT_EQ(grids[0]->visibleRowCount(), 1);
    EXPECT_EQ(grids[1]->visibleRowCount(), 1);
    // Clearing grid 0 leaves grid 1's "王" condition in place.
    filters[0].ClearFilter();
    EXPECT_EQ(grids[0]->visibleRowCount(), 4);
    EXPECT_EQ(grids[1]->visibleRowCount(), 1);
    // A new filter on the second grid still holds together with its first.
    EXPECT_TRUE(filterColumn(1, 0, [](QDialog &d) { typeKeyword(d, QStringLiteral("张")); }));
    // Grid 1 now needs both "王" and "张", which no name has.
    EXPECT_EQ(grids[1]->visibleRowCount(), 0);
}

} // namespace
