// The dictionary of sign kinds: adding, renumbering and removing kinds,
// with the chart's own kinds and kinds in use kept safe.
#include "clinical/SignsFixture.h"

#include "clinical/UnitBQ_DFeature.h"
#include "components/EditRowSet.h"
#include "components/TWardGrid.h"

#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

namespace sign_kinds_screen_tests {

using namespace signstest;
using ward::TfrmBQ_DFeature;

namespace {

class SignKinds : public SignsTest {
protected:
    // Each call replaces the previous screen, which unique_ptr destroys, so every open() starts
    // from a freshly loaded dictionary.
    TfrmBQ_DFeature &open()
    {
        screen = std::make_unique<TfrmBQ_DFeature>();
        screen->show();
        // Runs the events that were queued by show() before the test reads rows or buttons.
        QApplication::processEvents();
        return *screen;
    }
    // Finds a kind's row by TZLBID and returns -1 when it is gone, as after a delete.
    int rowOf(qint64 kind)
    {
        ward::EditRowSet &rows = screen->Rows();
        for (int r = 0; r < rows.rowCount(); ++r)
            if (rows.value(r, QStringLiteral("TZLBID")).toLongLong() == kind)
                return r;
        return -1;
    }
    void current(int row) { screen->DBGrid1->setCurrentSourceRow(row); }
    // Types into a cell as the grid's editor does.
    void type(int row, const QString &field, const QString &text)
    {
        ward::EditRowSet &rows = screen->Rows();
        // Writing through setData with EditRole takes the model's own checks, so a refused number
        // is warned about and cleared just as it is when typed in the grid.
        rows.setData(rows.index(row, rows.columnOfField(field)), text, Qt::EditRole);
    }
    // Reads the table directly into "id name unit flag" entries joined by commas, for example "20
    // 腹围 cm N". The tests match substrings of this text.
    QString kinds()
    {
        db::Query q(conn(), QStringLiteral("SELECT TZLBID, TZLBMC, DW0000, SFJBXM FROM BQ_TZLB00 ORDER BY TZLBID"));
        q.exec();
        QStringList out;
        while (q.next())
            out << QStringLiteral("%1 %2 %3 %4")
                       .arg(q.integer(QStringLiteral("TZLBID")))
                       .arg(q.text(QStringLiteral("TZLBMC")), q.text(QStringLiteral("DW0000")),
                            q.text(QStringLiteral("SFJBXM")));
        return out.join(QLatin1Char(','));
    }

    std::unique_ptr<TfrmBQ_DFeature> screen;
};

TEST_P(SignKinds, ANewKindIsADailyKindAndAnIncompleteRowGoes)
{
    open();
    // Fifteen kinds are seeded, and Save is disabled while browsing.
    EXPECT_EQ(screen->Rows().rowCount(), 15);
    EXPECT_FALSE(screen->TBtnSave->isEnabled());
    screen->TBtnAdd->click();
    EXPECT_TRUE(screen->IsEditing());
    EXPECT_FALSE(screen->TBtnAdd->isEnabled());
    int r = screen->DBGrid1->currentSourceRow();
    type(r, QStringLiteral("TZLBID"), QStringLiteral("20"));
    type(r, QStringLiteral("TZLBMC"), QStringLiteral("腹围"));
    type(r, QStringLiteral("DW0000"), QStringLiteral("cm"));
    screen->TBtnSave->click();
    EXPECT_FALSE(screen->IsEditing());
    // Kinds added here get SFJBXM 'N'.
    EXPECT_TRUE(kinds().contains(QStringLiteral("20 腹围 cm N"))) << kinds().toStdString();
    EXPECT_EQ(screen->Rows().rowCount(), 16);

    // A row without its unit, and one whose name is only blanks, go
    // without a word.
    for (const QStringList &typed : {QStringList{QStringLiteral("21"), QStringLiteral("头围"), QString()},
                                     QStringList{QStringLiteral("22"), QStringLiteral("  "), QStringLiteral("cm")}}) {
        screen->TBtnAdd->click();
        r = screen->DBGrid1->currentSourceRow();
        type(r, QStringLiteral("TZLBID"), typed[0]);
        type(r, QStringLiteral("TZLBMC"), typed[1]);
        type(r, QStringLiteral("DW0000"), typed[2]);
        screen->TBtnSave->click();
        EXPECT_FALSE(screen->IsEditing());
    }
    // Neither incomplete row raised any box, and neither was stored.
    EXPECT_TRUE(recorder->boxes.empty());
    EXPECT_FALSE(kinds().contains(QStringLiteral("21 ")));
    EXPECT_FALSE(kinds().contains(QStringLiteral("22 ")));
    EXPECT_EQ(screen->Rows().rowCount(), 16);
}

TEST_P(SignKinds, ANumberThatIsNoWholeNumberIsRefusedAsTyped)
{
    open();
    screen->TBtnAdd->click();
    const int r = screen->DBGrid1->currentSourceRow();
    type(r, QStringLiteral("TZLBID"), QStringLiteral("abc"));
    EXPECT_EQ(warnings(QStringLiteral("体症类别输入有误!")), 1);
    EXPECT_TRUE(screen->Rows().text(r, QStringLiteral("TZLBID")).isEmpty());
    type(r, QStringLiteral("TZLBID"), QStringLiteral("2.5"));
    // warnings() counts every time this text has appeared, so the second refusal raises the count
    // to 2.
    EXPECT_EQ(warnings(QStringLiteral("体症类别输入有误!")), 2);
}

TEST_P(SignKinds, AKindWithStoredValuesKeepsItsNumber)
{
    open();
    screen->TBtnEdit->click();
    // Kind 5 (体重) has values of stay 1; kind 9 (出量) has none.
    type(rowOf(5), QStringLiteral("TZLBID"), QStringLiteral("15"));
    screen->TBtnSave->click();
    // Kind 5 has stored values, so the whole save is refused, editing stays on, and the table
    // keeps 5.
    EXPECT_EQ(warnings(QStringLiteral("该体症类别已有病人体征记录，不能修改类别号！")), 1);
    EXPECT_TRUE(screen->IsEditing());
    EXPECT_TRUE(kinds().contains(QStringLiteral("5 体重 单位 N")));

    // Cancel drops the refused renumbering before the next edit starts.
    screen->TBtnCancel->click();
    screen->TBtnEdit->click();
    // Kind 9 has no values, so it may take a new number in the same save that renames kind 5.
    type(rowOf(9), QStringLiteral("TZLBID"), QStringLiteral("19"));
    type(rowOf(5), QStringLiteral("TZLBMC"), QStringLiteral("体重(空腹)"));
    screen->TBtnSave->click();
    EXPECT_FALSE(screen->IsEditing());
    EXPECT_TRUE(kinds().contains(QStringLiteral("19 出量 单位 N")));
    EXPECT_TRUE(kinds().contains(QStringLiteral("5 体重(空腹) 单位 N")));
    // The leading comma keeps this from matching the "19 出量" entry.
    EXPECT_FALSE(kinds().contains(QStringLiteral(",9 出量")));

    // The chart's kinds keep their numbers, used or not.
    screen->TBtnEdit->click();
    type(rowOf(3), QStringLiteral("TZLBID"), QStringLiteral("23"));
    screen->TBtnSave->click();
    // Kind 3 has no stored values checked here, yet it is still refused because it lies in the
    // chart's range 0 to 4.
    EXPECT_EQ(warnings(QStringLiteral("体症类别0至4为体温单所用，不能修改类别号！")), 1);
    EXPECT_TRUE(kinds().contains(QStringLiteral("3 舒张压 mmHg Y")));
}

TEST_P(SignKinds, TheChartsKindsCannotBeRemoved)
{
    open();
    current(rowOf(1));
    screen->TBtnDelete->click();
    // Deleting kind 1 is refused, and kinds 0 and 1 stay at the head of the table.
    EXPECT_EQ(warnings(QStringLiteral("体症类别0至4为体温单所用，不能删除！")), 1);
    EXPECT_TRUE(kinds().startsWith(QStringLiteral("0 脉搏 次/分 Y,1 体温")));

    // Another kind goes after the question, at once while browsing.
    current(rowOf(10));
    recorder->answer(QMessageBox::Yes);
    // While browsing, a confirmed delete reaches the table at once, with no Save.
    screen->TBtnDelete->click();
    ASSERT_FALSE(recorder->boxes.empty());
    EXPECT_EQ(recorder->boxes.back().text, QStringLiteral("真得要删除记录吗?"));
    EXPECT_FALSE(kinds().contains(QStringLiteral("10 身高")));
    EXPECT_EQ(rowOf(10), -1);

    // Answered No, nothing goes.
    current(rowOf(11));
    recorder->answer(QMessageBox::No);
    screen->TBtnDelete->click();
    EXPECT_TRUE(kinds().contains(QStringLiteral("11 十一")));
}

TEST_P(SignKinds, OpensFromTheMenuAndEnterWalksTheColumns)
{
    QString caption, help;
    int rows = 0;
    // Runs in place of the dialog's own event loop: it records the title, help topic and row
    // count, then closes the dialog as rejected.
    recorder->driveDialog = [&](QDialog &d) {
        if (auto *s = qobject_cast<TfrmBQ_DFeature *>(&d)) {
            caption = s->windowTitle();
            help = s->property("helpTopic").toString();
            rows = s->Rows().rowCount();
        }
        return int(QDialog::Rejected);
    };
    main->ActionExecute(action(QStringLiteral("BQ_S_TZZDWH")));
    // The hook is cleared so the screen that open() shows below is not intercepted.
    recorder->driveDialog = nullptr;
    EXPECT_EQ(caption, QStringLiteral("体症类别维护"));
    EXPECT_EQ(help, QStringLiteral("体症字典维护"));
    EXPECT_EQ(rows, 15);

    open();
    screen->TBtnEdit->click();
    ward::TWardGrid *g = screen->DBGrid1;
    g->setCurrentIndex(g->model()->index(2, 0));
    QTest::keyClick(g, Qt::Key_Return);
    EXPECT_EQ(g->currentIndex().column(), 1);
    QTest::keyClick(g, Qt::Key_Tab);
    EXPECT_EQ(g->currentIndex().column(), 2);
    // Return on the last column, 2, wraps to column 0 of the same row instead of moving down.
    QTest::keyClick(g, Qt::Key_Return);
    EXPECT_EQ(g->currentIndex().column(), 0);
    EXPECT_EQ(g->currentIndex().row(), 2);
    // Backtab on column 0 stays on column 0.
    QTest::keyClick(g, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(g->currentIndex().column(), 0);
}

WARD_DB_TEST_SUITE(SignKinds);

} // namespace

} // namespace sign_kinds_screen_tests
