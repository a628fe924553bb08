// The order fee dialog: the arithmetic of an extra fee's counts, what
// saving calls, and the dialog itself on the demo hospital, opened by name
// as the order screens open it.
#include "components/OrderGrids.h"
#include "orders/DemoWardFixture.h"

#include "app/MessageBoxes.h"
#include "components/TExpandComboBox.h"
#include "components/TInputEditBDE.h"
#include "components/TOrderGridModel.h"
#include "components/TWardGrid.h"
#include "components/TfrmdisplayinputBDE.h"
#include "database/Query.h"
#include "orders/UnitBQ_YZLL.h"
#include "processing/UnitBQ_YPFJFY.h"

#include <QAction>
#include <QApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace order_fee_dialog_tests {

using namespace ward;

namespace {

// ---------------------------------------------------------------------------
// Counts, saving rules and id lists, without a database
// ---------------------------------------------------------------------------

TEST(FeeCounts, PickAndEditFollowTheOrdersTermAndFrequency)
{
    // A three-times frequency and an item of price 2.
    EXPECT_EQ(FeeCountsAfterPick(true, "2", 3), (FeeCounts{"1", "3", "6"}));
    // A short-term pick leaves per time blank, but the total still follows the frequency (3) and
    // the amount is 3 × 2 = 6.
    EXPECT_EQ(FeeCountsAfterPick(false, "2", 3), (FeeCounts{"", "3", "6"}));
    // With no price the counts are still filled in; only the amount stays blank.
    EXPECT_EQ(FeeCountsAfterPick(true, "", 3), (FeeCounts{"1", "3", ""}));

    // Each case gives the counts as the user left them and the counts expected back. The price "2"
    // and the frequency 3 are the same for every case.
    const struct Case {
        bool longTerm;
        FeeCounts typed;
        FeeCounts expected;
    } cases[] = {
        {true, {"2", "3", "6"}, {"2", "6", "12"}},     // per time drives the total
        {true, {"", "3", "6"}, {"", "3", "6"}},        // a blank per time changes nothing
        {true, {"0.5", "3", "6"}, {"0.5", "1.5", "3"}},
        {false, {"", "5", "6"}, {"", "5", "10"}},      // short-term: the total is typed
        {false, {"", "", "6"}, {"", "", ""}},          // no total, no amount
        {false, {"", "x", "6"}, {"", "x", ""}},
    };
    // Worked example: a long-term per time of 0.5 gives a total of 0.5 × 3 = 1.5 and an amount of
    // 1.5 × 2 = 3. A short-term total of 5 gives an amount of 5 × 2 = 10. A total that is not a
    // number ("x") is kept as typed and leaves the amount blank.
    for (const Case &c : cases) {
        // Labels any failure with the typed per-time and total counts, so a failing case can be
        // told apart from the others.
        SCOPED_TRACE(c.typed.perTime.toStdString() + "/" + c.typed.total.toStdString());
        EXPECT_EQ(FeeCountsAfterEdit(c.longTerm, "2", c.typed, 3), c.expected);
    }
    // Exact decimals: 0.1 × 3 is 0.3.
    EXPECT_EQ(FeeProduct("0.1", "3"), QStringLiteral("0.3"));
}

// Builds a row that passes every check, with only its ticked and new flags chosen by the caller.
// Item 2015, fee 77, price 6, per time 2 and total 4 reappear in the expected parameter strings
// below.
FeeSaveRow feeRow(const char *ticked, const char *isNew)
{
    FeeSaveRow r;
    r.extraTicked = QLatin1String(ticked);
    r.isNew = QLatin1String(isNew);
    r.name = QStringLiteral("静脉输液");
    r.cause = QStringLiteral("1");
    r.itemId = 2015;
    r.feeId = 77;
    r.wardCharged = QStringLiteral("Y");
    r.price = QStringLiteral("6");
    r.perTime = QStringLiteral("2");
    r.total = QStringLiteral("4");
    return r;
}

// Turns the optional parameter list into one comparable string. Each pair becomes "name=value" in
// the order given, null values print as "null", and an absent call prints as "none". One
// comparison then checks both that a call is made and every value it carries.
QString describe(const std::optional<FeeProcParams> &params)
{
    if (!params)
        return QStringLiteral("none");
    QStringList parts;
    for (const auto &p : *params)
        parts << p.first + QLatin1Char('=') + (p.second.isNull() ? QStringLiteral("null") : p.second.toString());
    return parts.join(QLatin1Char(' '));
}

// Each case pairs a ticked/new state and an order kind with the stored-procedure call expected for
// that row.
TEST(FeeSave, EachRowGetsItsCallWithEveryParameterSet)
{
    // For a new ticked row, the mode follows the kind ("0" or "1"). The count sent is per time (2)
    // for a long-term order and total (4) for a short-term one. A saved unticked row gets mode 3
    // or 5 by kind and only the fee id.
    const struct Case {
        const char *ticked, *isNew, *kind;
        bool longTerm;
        const char *expected;
    } cases[] = {
        {"Y", "Y", "0", true,
         "P_MODE00=0 P_ID0000=null P_YZID00=500 P_CSLY00=1 P_SFXMID=2015 P_BQSFBZ=Y P_SFJE00=6 P_CS0000=2 P_CZY000=1012"},
        {"Y", "Y", "0", false,
         "P_MODE00=0 P_ID0000=null P_YZID00=500 P_CSLY00=1 P_SFXMID=2015 P_BQSFBZ=Y P_SFJE00=6 P_CS0000=4 P_CZY000=1012"},
        {"Y", "Y", "1", false,
         "P_MODE00=1 P_ID0000=null P_YZID00=500 P_CSLY00=1 P_SFXMID=2015 P_BQSFBZ=Y P_SFJE00=6 P_CS0000=4 P_CZY000=1012"},
        // A saved fee unticked is stopped; nothing of an add rides along.
        {"N", "N", "0", true,
         "P_MODE00=3 P_ID0000=77 P_YZID00=null P_CSLY00=null P_SFXMID=null P_BQSFBZ=null P_SFJE00=null P_CS0000=null "
         "P_CZY000=1012"},
        {"N", "N", "1", true,
         "P_MODE00=5 P_ID0000=77 P_YZID00=null P_CSLY00=null P_SFXMID=null P_BQSFBZ=null P_SFJE00=null P_CS0000=null "
         "P_CZY000=1012"},
        {"N", "Y", "0", true, "none"}, // a new row unticked adds nothing
        {"Y", "N", "0", true, "none"}, // a saved fee kept
    };
    // Every case uses order id 500 and operator "1012", which appear as P_YZID00 and P_CZY000
    // where they are sent.
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.ticked) + c.isNew + c.kind);
        EXPECT_EQ(describe(FeeSaveCall(feeRow(c.ticked, c.isNew), QLatin1String(c.kind), c.longTerm, 500,
                                       QStringLiteral("1012"))),
                  QLatin1String(c.expected));
    }
}

// CheckFeeRows must report the first ticked row that fails, giving its index, its column and the
// message to show.
TEST(FeeSave, RowsAreCheckedBeforeAnythingIsWritten)
{
    // field names the row member to spoil, value is what it is set to, and column and message
    // describe the expected report. A null message means the row must pass.
    const struct Case {
        const char *field;
        const char *value;
        bool longTerm;
        int column;
        const char *message;
    } cases[] = {
        {"name", "", true, OrderFeeCol::Name, "项目名称不能为空"},
        {"price", "", true, OrderFeeCol::Price, "单价不能为空"},
        {"perTime", "", true, OrderFeeCol::PerTime, "次量不能为空"},
        {"total", "", false, OrderFeeCol::Total, "总量不能为空"},
        {"price", "6元", true, OrderFeeCol::Price, "单价不是有效的数字"},
        {"perTime", "1.5", true, OrderFeeCol::PerTime, "次量必须是大于0的整数"},
        {"total", "0", false, OrderFeeCol::Total, "总量必须是大于0的整数"},
        {"perTime", "", false, -1, nullptr}, // a short-term order needs no per-time count
    };
    // Each case spoils one field and puts that row at index 2, behind a good row and an unticked
    // copy of the same bad row. Index 2 in the report therefore shows that the unticked copy was
    // skipped.
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.field) + "=" + c.value);
        FeeSaveRow bad = feeRow("Y", "Y");
        const QString v = QString::fromUtf8(c.value);
        // Any field name other than name, price or perTime spoils the total.
        if (!qstrcmp(c.field, "name"))
            bad.name = v;
        else if (!qstrcmp(c.field, "price"))
            bad.price = v;
        else if (!qstrcmp(c.field, "perTime"))
            bad.perTime = v;
        else
            bad.total = v;
        // The unticked copy keeps the bad value, so it would be reported at index 1 if unticked
        // rows were checked.
        FeeSaveRow unticked = bad;
        unticked.extraTicked = QStringLiteral("N");
        // The bad row second, behind a good one and an unticked bad one.
        const auto problem = CheckFeeRows({feeRow("Y", "Y"), unticked, bad}, c.longTerm);
        // The only case without a message: a short-term row with a blank per time must pass.
        if (!c.message) {
            EXPECT_FALSE(problem.has_value());
            continue;
        }
        // ASSERT stops this case here, so problem is never dereferenced when empty.
        ASSERT_TRUE(problem.has_value());
        EXPECT_EQ(problem->row, 2);
        EXPECT_EQ(problem->column, c.column);
        EXPECT_EQ(problem->message, QString::fromUtf8(c.message));
    }
}

// parseIdList splits on commas and drops spaces and quotes around each entry. An entry that is not
// a whole number above zero is dropped, so an entry with extra text yields nothing while its good
// neighbours are kept.
TEST(IdLists, OnlyWholeNumbersOfTheTextAreTaken)
{
    const struct Case {
        const char *text;
        QList<qint64> ids;
    } cases[] = {
        {"'12','13'", {12, 13}},
        {" 12 , '13' ", {12, 13}},
        {"", {}},
        {"'12') OR (1=1", {}},
        {"'12','x','-3','14'", {12, 14}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(db::parseIdList(QString::fromUtf8(c.text)), c.ids);
    }
    // The placeholders are the prefix plus a running index, joined by ", ", one for each parsed
    // id, so that each id is bound as a separate value.
    EXPECT_EQ(db::idListPlaceholders(QStringLiteral("ID"), 3), QStringLiteral(":ID0, :ID1, :ID2"));
}

// ---------------------------------------------------------------------------
// The dialog on the demo hospital
// ---------------------------------------------------------------------------

using ordertest::kFirstWard;
using ordertest::kNurse;

// Runs the dialog against the demo hospital database as a parameterised suite, logged in as the
// nurse.
class FeeDialog : public ordertest::DemoWardTest {
protected:
    // The dialog is used with the main window up: its writing commands ask
    // the command guard, which reads the user's rights there.
    void SetUp() override
    {
        // When the base fixture skips the test, there is no database, so the main window is not
        // shown.
        DemoWardTest::SetUp();
        if (IsSkipped())
            return;
        showMain(QString::fromLatin1(kNurse));
    }
    // A running long-term drug order of the ward with extra fees in force,
    // given the three-times frequency.
    qint64 longTermDrugOrder()
    {
        // Takes the lowest-numbered order of the first ward that passes these filters and has at
        // least one extra fee with no stop date. The tests below rely on that fee being present.
        const qint64 id =
            db::selectValue(conn(), QStringLiteral("SELECT MIN(z.YZID00) FROM BQ_YPYZ00 z WHERE z.BQH000 = :w "
                                                   "AND z.CLBZ00 = '0' AND z.YZZT00 IN ('1','2') AND z.TZRQ00 IS NULL "
                                                   "AND EXISTS (SELECT 1 "
                                                   "FROM BQ_FJZXXM f WHERE f.YZID00 = z.YZID00 AND f.TZRQ00 IS NULL)"),
                            {{QStringLiteral("w"), kFirstWard}})
                .toLongLong();
        // Setting PCID00 to 3 is what makes TimesPerCycle() read 3 in the dialog. The change is
        // committed before the dialog loads the order.
        db::execSql(conn(), QStringLiteral("UPDATE BQ_YPYZ00 SET PCID00 = 3 WHERE YZID00 = :id"),
                    {{QStringLiteral("id"), id}});
        conn().commit();
        return id;
    }

    // Fills the globals the dialog reads when it opens. "N" selects the one-order mode, and the
    // several-orders test sets "Y" instead. The state and kind go with the id: kind "1" is used
    // for a non-drug order and state 3 for a stopped one.
    void handOver(qint64 id, int state, const char *kind = "0")
    {
        FeeDlgSingleOrder = QStringLiteral("N");
        FeeDlgOrderId = QString::number(id);
        FeeDlgOrderState = state;
        FeeDlgOrderKind = QLatin1String(kind);
    }

    // Shows the dialog as the callers do and lets `body` act in it.
    void run(const std::function<void(TfrmBQ_YPFJFY &)> &body)
    {
        // Creates the dialog through the registered screen name, as the order screens do; the
        // unique_ptr owns and deletes it.
        std::unique_ptr<QWidget> w(createRegisteredScreen(QStringLiteral("TfrmBQ_YPFJFY")));
        auto *d = qobject_cast<TfrmBQ_YPFJFY *>(w.get());
        ASSERT_NE(d, nullptr);
        // The fee dialog is driven; the boxes it shows are only recorded.
        recorder->driveDialog = [&](QDialog &shown) {
            if (&shown == d)
                body(*d);
            return int(QDialog::Rejected);
        };
        // execDialog returns once the hook has run. The hook is then cleared so a later dialog
        // does not call a body whose captures are gone.
        execDialog(*d);
        recorder->driveDialog = nullptr;
    }

    // Collects the text of one column for every model row, in model order.
    static QStringList column(const TfrmBQ_YPFJFY &d, int col)
    {
        QStringList out;
        for (int r = 0; r < d.Model()->rowCount(); ++r)
            out << d.Model()->text(r, col);
        return out;
    }
    // Lists each fee of the order, in fee id order, as "item|per time|total|ward flag|ZDBZ00|open
    // or stopped". The condition text is spliced into the WHERE clause.
    QStringList feesOf(qint64 id, const QString &condition = QStringLiteral("1 = 1"))
    {
        // Multiplying the counts by 1 makes them numbers, so they print as 2 rather than in the
        // column's stored form.
        db::Query q(conn(), QStringLiteral("SELECT SFXMID, CS0000 * 1 AS CS, ZCS000 * 1 AS ZCS, BQSFBZ, ZDBZ00, "
                                           "CASE WHEN TZRQ00 IS NULL THEN 'open' ELSE 'stopped' END AS ST "
                                           "FROM BQ_FJZXXM WHERE YZID00 = :id AND ")
                                + condition + QStringLiteral(" ORDER BY ID0000"));
        q.bind(QStringLiteral("id"), id).exec();
        QStringList out;
        while (q.next())
            out << QStringLiteral("%1|%2|%3|%4|%5|%6")
                       .arg(q.integer(QStringLiteral("SFXMID")))
                       .arg(q.number(QStringLiteral("CS")))
                       .arg(q.number(QStringLiteral("ZCS")))
                       .arg(q.text(QStringLiteral("BQSFBZ")), q.text(QStringLiteral("ZDBZ00")),
                            q.text(QStringLiteral("ST")));
        return out;
    }
    static void setCell(TfrmBQ_YPFJFY &d, int row, int col, const QString &value)
    {
        // Edits through the view's model at the view row of the source row, as a user would. This
        // way the dialog's edit handling, such as recounting, runs.
        QAbstractItemModel *m = d.tsGridFY->model();
        const QModelIndex index = m->index(d.tsGridFY->viewRowOfSource(row), col);
        // Check columns take Checked or Unchecked through the check-state role, with "Y" meaning
        // ticked. Every other column takes the text as an edit.
        if (d.Model()->column(col).kind == TOrderGridModel::ColumnKind::Check)
            m->setData(index, value == QLatin1String("Y") ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
        else
            m->setData(index, value, Qt::EditRole);
    }
    // Picks the charge item through the look-up over the name cell, as
    // typed: the first letter in the grid, the rest in the look-up list.
    static void pick(TfrmBQ_YPFJFY &d, const char *initials)
    {
        // Typing the first letter in the grid opens the look-up popup; the processed events let it
        // show before it is asserted visible.
        QTest::keyClick(d.tsGridFY, initials[0]);
        QApplication::processEvents();
        TfrmdisplayinputBDE *popup = d.IEditSFXM->popup();
        ASSERT_TRUE(popup->isVisible());
        // The remaining letters go into the popup's input, and Return takes the match and closes
        // the look-up.
        auto *input = popup->findChild<QLineEdit *>(QStringLiteral("EditInput"));
        QTest::keyClicks(input, initials + 1);
        QTest::keyClick(input, Qt::Key_Return);
        QApplication::processEvents();
    }
};

TEST_P(FeeDialog, OneOrderShowsItsLinesAndFeesAndSavesANewFeeAndAStop)
{
    const qint64 order = longTermDrugOrder();
    // Counts the order's drug lines, which the dialog lists before the fees.
    const int lines = db::selectValue(conn(), QStringLiteral("SELECT COUNT(*) FROM BQ_YPYZMX WHERE YZID00 = :id"),
                                      {{QStringLiteral("id"), order}})
                          .toInt();
    const QStringList before = feesOf(order);
    ASSERT_FALSE(before.isEmpty());
    // All fees are open to begin with, so the dialog's row count must be the drug lines plus every
    // fee.
    ASSERT_EQ(feesOf(order, QStringLiteral("TZRQ00 IS NULL")), before);
    handOver(order, 1);
    run([&](TfrmBQ_YPFJFY &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("药品费用"));
        EXPECT_TRUE(d.LongTerm());
        EXPECT_EQ(d.TimesPerCycle(), 3);
        // The drug lines first, then the fees in force, all ticked.
        ASSERT_EQ(d.Model()->rowCount(), lines + before.size());
        // Drug line rows show as unticked.
        EXPECT_EQ(column(d, OrderFeeCol::Extra).mid(0, lines), QStringList(lines, QStringLiteral("N")));
        EXPECT_TRUE(column(d, OrderFeeCol::Cause).at(0).startsWith(QStringLiteral("长期")));
        EXPECT_EQ(column(d, OrderFeeCol::Extra).mid(lines), QStringList(before.size(), QStringLiteral("Y")));
        EXPECT_TRUE(d.TotalText().endsWith(QStringLiteral("元")));
        // Order lines take no input.
        EXPECT_FALSE(d.Model()->flags(d.Model()->index(0, OrderFeeCol::Extra)) & Qt::ItemIsUserCheckable);

        // A new fee: named through the look-up, counted per time.
        d.TBtnAdd->click();
        // The second click finds the unnamed row still present and adds none, so the row count
        // stays at row + 1.
        d.TBtnAdd->click(); // the unnamed row is not doubled
        // The new row is the last one, after the lines and the fees in force.
        const int row = lines + int(before.size());
        ASSERT_EQ(d.Model()->rowCount(), row + 1);
        EXPECT_EQ(d.Model()->text(row, OrderFeeCol::Cause), QStringLiteral("用药附加费"));
        // The picked item has price 6. A long-term pick gives per time 1, total 1 × 3 = 3 and
        // amount 3 × 6 = 18.
        pick(d, "jmsy");
        EXPECT_FALSE(d.IEditSFXM->isVisible());
        EXPECT_EQ(d.Model()->text(row, OrderFeeCol::Name), QStringLiteral("静脉输液"));
        EXPECT_EQ(d.Model()->text(row, OrderFeeCol::Price), QStringLiteral("6"));
        EXPECT_EQ(d.Model()->text(row, OrderFeeCol::PerTime), QStringLiteral("1"));
        EXPECT_EQ(d.Model()->text(row, OrderFeeCol::Total), QStringLiteral("3"));
        EXPECT_EQ(d.Model()->text(row, OrderFeeCol::Amount), QStringLiteral("18"));
        // Per time 2 recounts to total 2 × 3 = 6 and amount 6 × 6 = 36.
        setCell(d, row, OrderFeeCol::PerTime, QStringLiteral("2"));
        EXPECT_EQ(d.Model()->text(row, OrderFeeCol::Total), QStringLiteral("6"));
        EXPECT_EQ(d.Model()->text(row, OrderFeeCol::Amount), QStringLiteral("36"));
        // The cause and ward-charged changes are checked in the database after the dialog closes.
        setCell(d, row, OrderFeeCol::Cause, QStringLiteral("皮试附加费"));
        setCell(d, row, OrderFeeCol::WardCharged, QStringLiteral("N"));
        // And the first saved fee unticked: stopped by the same save.
        setCell(d, lines, OrderFeeCol::Extra, QStringLiteral("N"));
        d.TBtnSave->click();
        EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
        // Reloaded with the fees in force: the stopped one gone, the new one saved.
        EXPECT_EQ(d.Model()->rowCount(), row);
        EXPECT_EQ(column(d, OrderFeeCol::IsAdded), QStringList(row, QStringLiteral("N")));
        EXPECT_EQ(column(d, OrderFeeCol::Name).last(), QStringLiteral("静脉输液"));
        // Every fee, the stopped one with its stop time.
        d.TBtnAll->click();
        EXPECT_EQ(d.Model()->rowCount(), row + 1);
        int stopped = 0;
        for (const QString &t : column(d, OrderFeeCol::StopTime))
            stopped += t.trimmed().isEmpty() ? 0 : 1;
        EXPECT_EQ(stopped, 1);
    });
    // The stopped fee has the lowest fee id, and the new one comes last.
    const QStringList after = feesOf(order);
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_TRUE(after.first().endsWith(QStringLiteral("|stopped")));
    // Item 2015 with per time 2, total 6 and ward flag N, still open.
    EXPECT_EQ(after.last(), QStringLiteral("2015|2|6|N|N|open"));
    // The cause chosen at the edit above is stored as cause code "1".
    EXPECT_EQ(db::selectValue(conn(), QStringLiteral("SELECT CSLY00 FROM BQ_FJZXXM WHERE YZID00 = :id AND SFXMID = 2015 "
                                                     "AND ZDBZ00 = 'N'"),
                              {{QStringLiteral("id"), order}})
                  .toString(),
              QStringLiteral("1"));
    // Closing the dialog clears the hand-over flag.
    EXPECT_TRUE(FeeDlgSingleOrder.isEmpty());
}

TEST_P(FeeDialog, ANonDrugOrderTakesMedicalTechnologyFees)
{
    // A non-drug order of the first ward, handed over below with kind "1".
    const qint64 order = db::selectValue(conn(), QStringLiteral("SELECT MIN(YZMXID) FROM BQ_YJYZ00 WHERE BQH000 = :w AND "
                                                                "CLBZ00 = '1' AND YZZT00 IN ('0','1','2') AND TZRQ00 IS NULL"),
                                         {{QStringLiteral("w"), kFirstWard}})
                             .toLongLong();
    ASSERT_GT(order, 0);
    // Only fees with cause code '2' are counted; the new fee saved below is expected among them.
    const int before = int(feesOf(order, QStringLiteral("CSLY00 = '2'")).size());
    handOver(order, 1, "1");
    run([&](TfrmBQ_YPFJFY &d) {
        EXPECT_FALSE(d.LongTerm());
        d.TBtnAdd->click();
        // Add appends the new row last.
        const int row = d.Model()->rowCount() - 1;
        ASSERT_EQ(d.Model()->text(row, OrderFeeCol::Cause), QStringLiteral("医技附加费"));
        // Its cause is fixed; a short-term order's fee is counted as a whole.
        EXPECT_FALSE(d.Model()->flags(d.Model()->index(row, OrderFeeCol::Cause)) & Qt::ItemIsEditable);
        EXPECT_FALSE(d.Model()->flags(d.Model()->index(row, OrderFeeCol::PerTime)) & Qt::ItemIsEditable);
        pick(d, "dns");
        EXPECT_EQ(d.Model()->text(row, OrderFeeCol::Name), QStringLiteral("导尿术"));
        EXPECT_TRUE(d.Model()->text(row, OrderFeeCol::PerTime).isEmpty());
        // A total of 2 gives an amount of 30, so the picked item is priced 15.
        setCell(d, row, OrderFeeCol::Total, QStringLiteral("2"));
        EXPECT_EQ(d.Model()->text(row, OrderFeeCol::Amount), QStringLiteral("30"));
        d.TBtnSave->click();
        EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
        // The new fee is saved: stopped at once with "删除(&D)".
        const int saved = d.Model()->rowCount() - 1;
        ASSERT_EQ(d.Model()->text(saved, OrderFeeCol::Name), QStringLiteral("导尿术"));
        d.tsGridFY->setCurrentIndex(d.tsGridFY->model()->index(saved, OrderFeeCol::Name));
        // Delete on a saved fee stops it at once, without a separate save.
        d.TBtnDelete->click();
        EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
    });
    const QStringList after = feesOf(order, QStringLiteral("CSLY00 = '2'"));
    ASSERT_EQ(after.size(), before + 1);
    // The stored per-time count equals the total (2) for this short-term order, as P_CS0000 does
    // in the save-call cases.
    EXPECT_EQ(after.last(), QStringLiteral("2013|2|2|Y|N|stopped"));
}

TEST_P(FeeDialog, APriceThatIsNoNumberIsRefusedAndTheRowsStay)
{
    const qint64 order = longTermDrugOrder();
    const QStringList before = feesOf(order);
    // State 2 still lets fees be added and saved.
    handOver(order, 2);
    run([&](TfrmBQ_YPFJFY &d) {
        d.TBtnAdd->click();
        const int row = d.Model()->rowCount() - 1;
        pick(d, "hyf");
        // A price the dictionary should never give.
        d.Model()->setText(row, OrderFeeCol::Price, QStringLiteral("12元"));
        clearMessages();
        d.TBtnSave->click();
        // Exactly one message, the price check's, is shown, and nothing is saved.
        EXPECT_EQ(messages(), QStringList{QStringLiteral("单价不是有效的数字")});
        // The refused row stays new and becomes the current row, so the user lands on the cell to
        // correct.
        EXPECT_EQ(d.Model()->rowCount(), row + 1);
        EXPECT_EQ(d.Model()->text(row, OrderFeeCol::IsAdded), QStringLiteral("Y"));
        EXPECT_EQ(d.tsGridFY->currentSourceRow(), row);
        // Corrected, the same rows save.
        d.Model()->setText(row, OrderFeeCol::Price, QStringLiteral("12"));
        clearMessages();
        d.TBtnSave->click();
        EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
    });
    // The corrected save adds exactly one fee.
    EXPECT_EQ(feesOf(order).size(), before.size() + 1);
}

// The dialog's writing commands ask the guard for the right of the screen
// that opened it: without it they say so and change nothing.
TEST_P(FeeDialog, WithoutTheOpeningCommandsRightTheFeesStayAsTheyAre)
{
    const qint64 order = longTermDrugOrder();
    const QStringList before = feesOf(order);
    handOver(order, 1);
    // The rights of both screens that open the dialog withdrawn meanwhile.
    for (const char *right : {"BQ_Z_YZWH", "BQ_Z_YZCD"}) {
        // Looks up the main window's command for each right by name; disabling it withdraws that
        // right from the guard.
        QAction *a = action(QLatin1String(right));
        ASSERT_NE(a, nullptr) << right;
        a->setEnabled(false);
    }
    run([&](TfrmBQ_YPFJFY &d) {
        // Add, save and delete are each tried once, so three refusals are expected and the rows
        // stay as loaded.
        const int rows = d.Model()->rowCount();
        const int lines = rows - int(before.size());
        clearMessages();
        QTest::mouseClick(d.TBtnAdd, Qt::LeftButton);
        EXPECT_EQ(d.Model()->rowCount(), rows);
        // Unticking a saved fee gives the save a stop to write, so a refusal is the only reason
        // nothing changes.
        setCell(d, lines, OrderFeeCol::Extra, QStringLiteral("N"));
        QTest::mouseClick(d.TBtnSave, Qt::LeftButton);
        // Delete is aimed at the first saved fee, which would otherwise be stopped at once.
        d.tsGridFY->setCurrentSourceRow(lines);
        QTest::mouseClick(d.TBtnDelete, Qt::LeftButton);
        EXPECT_EQ(d.Model()->rowCount(), rows);
        EXPECT_EQ(messages(), QStringList(3, QStringLiteral("您没有使用该功能的权限！")));
    });
    EXPECT_EQ(feesOf(order), before);
}

TEST_P(FeeDialog, AFailingCallRollsTheWholeSaveBackAndKeepsTheRows)
{
    const qint64 order = longTermDrugOrder();
    const QStringList before = feesOf(order);
    handOver(order, 1);
    run([&](TfrmBQ_YPFJFY &d) {
        const int lines = d.Model()->rowCount() - int(before.size());
        // The stop is queued first, so it is written in the same save before the add fails.
        setCell(d, lines, OrderFeeCol::Extra, QStringLiteral("N")); // a stop first
        d.TBtnAdd->click();
        pick(d, "hyf");
        // Another workstation stops the order meanwhile: the add is refused.
        db::execSql(conn(), QStringLiteral("UPDATE BQ_YPYZ00 SET YZZT00 = '3' WHERE YZID00 = :id"),
                    {{QStringLiteral("id"), order}});
        conn().commit();
        clearMessages();
        d.TBtnSave->click();
        // Exactly one dialog is recorded, carrying the stored-procedure error caption.
        ASSERT_EQ(recorder->dialogs.size(), 1u);
        EXPECT_EQ(recorder->dialogs.front().caption, QStringLiteral("调用附加费用存储过程出错"));
        // The rows keep their pending state: the new row is still new and the stop is still
        // unticked, so the user can save again.
        EXPECT_EQ(d.Model()->text(d.Model()->rowCount() - 1, OrderFeeCol::IsAdded), QStringLiteral("Y"));
        EXPECT_EQ(d.Model()->text(lines, OrderFeeCol::Extra), QStringLiteral("N"));
    });
    // The stop made before the failing add is undone with it.
    EXPECT_EQ(feesOf(order), before);
}

TEST_P(FeeDialog, UnsavedFeesGoOnAReloadOrOnLeavingOnlyAfterAQuestion)
{
    const qint64 order = longTermDrugOrder();
    const QStringList before = feesOf(order);
    handOver(order, 1);
    const QString question = QStringLiteral("附加费用的修改还未保存，将丢失，是否继续？");
    run([&](TfrmBQ_YPFJFY &d) {
        const int rows = d.Model()->rowCount();
        // Nothing changed yet: the lists reload without a question.
        clearMessages();
        // With nothing changed, reloading the in-force list asks nothing.
        d.TBtnValid->click();
        EXPECT_TRUE(messages().isEmpty());
        d.TBtnAdd->click();
        pick(d, "hyf");
        ASSERT_EQ(d.Model()->rowCount(), rows + 1);
        // For each of all, valid and exit, answering No keeps the rows and leaves the dialog open.
        for (QToolButton *b : {d.TBtnAll, d.TBtnValid, d.TBtnExit}) {
            SCOPED_TRACE(b->objectName().toStdString());
            clearMessages();
            recorder->answer(QMessageBox::No);
            b->click();
            EXPECT_EQ(messages(), QStringList{question});
            EXPECT_EQ(d.Model()->rowCount(), rows + 1);
            EXPECT_TRUE(d.isVisible());
        }
        // A saved fee unticked is a change too.
        setCell(d, rows - 1, OrderFeeCol::Extra, QStringLiteral("N"));
        recorder->answer(QMessageBox::Yes);
        // Answering Yes reloads and drops both changes: the last row is saved again, and nothing
        // is left unsaved.
        d.TBtnAll->click();
        EXPECT_EQ(d.Model()->text(d.Model()->rowCount() - 1, OrderFeeCol::IsAdded), QStringLiteral("N"));
        EXPECT_FALSE(d.HasUnsavedFees());
        d.TBtnAdd->click();
        pick(d, "hyf");
        // Answering Yes to leaving closes the dialog without saving; the database check after it
        // shows nothing was written.
        recorder->answer(QMessageBox::Yes);
        d.TBtnExit->click();
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(feesOf(order), before);
}

TEST_P(FeeDialog, AStoppedOrderIsShownReadOnly)
{
    const qint64 order = longTermDrugOrder();
    const QStringList before = feesOf(order);
    // State 3: every writing command is inert and the grid takes no ticks.
    handOver(order, 3);
    run([&](TfrmBQ_YPFJFY &d) {
        const int rows = d.Model()->rowCount();
        ASSERT_GT(rows, 0);
        d.TBtnAdd->click();
        EXPECT_EQ(d.Model()->rowCount(), rows);
        d.tsGridFY->setCurrentIndex(d.tsGridFY->model()->index(rows - 1, OrderFeeCol::Extra));
        d.TBtnDelete->click();
        d.TBtnSave->click();
        EXPECT_FALSE(d.Model()->flags(d.Model()->index(rows - 1, OrderFeeCol::Extra)) & Qt::ItemIsUserCheckable);
    });
    EXPECT_EQ(feesOf(order), before);
    // No message at all, so the commands do nothing silently rather than refusing with the rights
    // message.
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
}

TEST_P(FeeDialog, DeleteRemovesANewRowOrStopsASavedFeeAtOnce)
{
    const qint64 order = longTermDrugOrder();
    const QStringList before = feesOf(order);
    handOver(order, 1);
    run([&](TfrmBQ_YPFJFY &d) {
        const int rows = d.Model()->rowCount();
        const int firstFee = rows - int(before.size());
        d.TBtnAdd->click();
        pick(d, "hyf");
        // The new row was current after the pick, so delete drops it without touching the
        // database.
        d.TBtnDelete->click(); // the unsaved row goes, nothing written
        EXPECT_EQ(d.Model()->rowCount(), rows);
        // The dialog's OrderFeeItems list stays in step with the model rows.
        EXPECT_EQ(OrderFeeItems.size(), rows);
        // An order line cannot be deleted.
        d.tsGridFY->setCurrentIndex(d.tsGridFY->model()->index(0, OrderFeeCol::Name));
        EXPECT_FALSE(d.TBtnDelete->isEnabled());
        d.tsGridFY->setCurrentIndex(d.tsGridFY->model()->index(firstFee, OrderFeeCol::Name));
        EXPECT_TRUE(d.TBtnDelete->isEnabled());
        d.TBtnDelete->click();
        // The stopped fee leaves the in-force list at once, so there is one row fewer.
        EXPECT_EQ(d.Model()->rowCount(), rows - 1);
    });
    const QStringList after = feesOf(order);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_TRUE(after.first().endsWith(QStringLiteral("|stopped")));
}

TEST_P(FeeDialog, SeveralOrdersAreListedReadOnlyWithEachFeeOnce)
{
    // A drug group of two lines with one fee, and a non-drug order.
    const qint64 group = longTermDrugOrder();
    // Copies the order's first drug line under line id 990001, making the order a group of two
    // lines.
    db::execSql(conn(), QStringLiteral("INSERT INTO BQ_YPYZMX (YZMXID, YZID00, YPNM00, YPMC00, MCSL00, LYL000) "
                                       "SELECT 990001, YZID00, YPNM00, YPMC00, MCSL00, LYL000 FROM BQ_YPYZMX "
                                       "WHERE YZMXID = (SELECT MIN(YZMXID) FROM BQ_YPYZMX WHERE YZID00 = :id)"),
                {{QStringLiteral("id"), group}});
    conn().commit();
    // The lowest line of the non-drug amount view serves as the second order.
    const qint64 item = db::selectValue(conn(), QStringLiteral("SELECT MIN(YZMXID) FROM VW_BQ_YJYZJE")).toLongLong();
    ASSERT_GT(item, 0);
    const int drugLines = db::selectValue(conn(), QStringLiteral("SELECT COUNT(*) FROM VW_BQ_YPYZJE WHERE YZID00 = :id"),
                                          {{QStringLiteral("id"), group}})
                              .toInt();
    const int itemLines = db::selectValue(conn(), QStringLiteral("SELECT COUNT(*) FROM VW_BQ_YJYZJE WHERE YZMXID = :id"),
                                          {{QStringLiteral("id"), item}})
                              .toInt();
    const int fees = int(feesOf(group).size());
    // The expected total is the drug line amounts, plus fees with cause codes 0, 1 or 3, plus the
    // non-drug line amounts. Fees with cause code 2 are left out.
    const double expected =
        db::selectValue(conn(), QStringLiteral("SELECT (SELECT SUM(JE0000) FROM VW_BQ_YPYZJE WHERE YZID00 = :g) + "
                                               "(SELECT SUM(JE0000) FROM VW_BQ_FJZXXM WHERE YZID00 = :g2 AND CSLY00 IN "
                                               "('0','1','3')) + (SELECT SUM(JE0000) FROM VW_BQ_YJYZJE WHERE YZMXID = :i)"),
                        {{QStringLiteral("g"), group}, {QStringLiteral("g2"), group}, {QStringLiteral("i"), item}})
            .toDouble();
    // "Y" selects the several-orders mode; the ids are given as quoted lists, as parseIdList reads
    // them.
    FeeDlgSingleOrder = QStringLiteral("Y");
    FeeDlgDrugOrderIds = QStringLiteral("'%1'").arg(group);
    FeeDlgNonDrugOrderIds = QStringLiteral("'%1'").arg(item);
    run([&](TfrmBQ_YPFJFY &d) {
        EXPECT_FALSE(d.SingleOrder());
        EXPECT_FALSE(d.TBtnAdd->isEnabled());
        EXPECT_FALSE(d.TBtnSave->isEnabled());
        // The group's fees appear once even though the group has two lines.
        EXPECT_EQ(d.Model()->rowCount(), drugLines + fees + itemLines);
        // The total is compared at two decimals.
        EXPECT_EQ(d.TotalText(), QString::number(expected, 'f', 2));
        EXPECT_FALSE(d.Model()->flags(d.Model()->index(0, OrderFeeCol::Extra)) & Qt::ItemIsUserCheckable);
        // The fees follow the group's last line.
        EXPECT_EQ(column(d, OrderFeeCol::Extra).mid(drugLines, fees), QStringList(fees, QStringLiteral("Y")));
    });
}

TEST_P(FeeDialog, TheOrderScreensFeeCommandShowsTheOrdersFees)
{
    const qint64 order = longTermDrugOrder();
    // The bed of the order's patient, used to pick that patient on the order screen.
    const QString bed = db::selectValue(conn(), QStringLiteral("SELECT b.RYCWH0 FROM ZY_BRXXB0 b JOIN BQ_YPYZ00 z ON "
                                                               "z.ZYID00 = b.ZYID00 WHERE z.YZID00 = :id"),
                                        {{QStringLiteral("id"), order}})
                            .toString()
                            .trimmed();
    showMain(QString::fromLatin1(kNurse));
    TfrmBQ_YZLL *screen = childScreen<TfrmBQ_YZLL>();
    ASSERT_NE(screen, nullptr);
    // Selects the patient list row whose bed matches; the test takes WardPatients to line up with
    // the list rows.
    for (int i = 0; i < WardPatients.size(); ++i)
        if (WardPatients.at(i).RYCWH0.trimmed() == bed)
            screen->ListViewBRXX->setCurrentRow(i);
    QApplication::processEvents();
    // The first entry of the status filter must list the order, as the assertion below checks.
    screen->EpCmbBoxYZZT->setCurrentIndex(0);
    TOrderGridModel *grid = screen->BrowseModel();
    int row = -1;
    for (int r = 0; r < grid->rowCount(); ++r)
        if (grid->text(r, OrderBrowseCol::OrderId) == QString::number(order))
            row = r;
    ASSERT_GE(row, 0);
    // Makes the order's row current and selected, so the fee command opens for it.
    screen->tsGridYZLL->selectionModel()->setCurrentIndex(
        screen->tsGridYZLL->model()->index(screen->tsGridYZLL->viewRowOfSource(row), OrderBrowseCol::Content),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QStringList shown;
    // Records the fee dialog's names as shown and closes it.
    recorder->driveDialog = [&](QDialog &dialog) {
        if (auto *d = qobject_cast<TfrmBQ_YPFJFY *>(&dialog))
            shown = column(*d, OrderFeeCol::Name);
        return int(QDialog::Rejected);
    };
    screen->TBtnFY->click();
    recorder->driveDialog = nullptr;
    // The lowest name among the order's open fees must be among those shown.
    const QString name = db::selectValue(conn(), QStringLiteral("SELECT MIN(SFXMMC) FROM VW_BQ_FJZXXM WHERE YZID00 = :id "
                                                                "AND TZRQ00 IS NULL"),
                                         {{QStringLiteral("id"), order}})
                             .toString();
    EXPECT_TRUE(shown.contains(name)) << shown.join(u'|').toStdString();
}

// TEST_P cases run only once the suite is instantiated with parameters, which is left to this
// macro.
WARD_DB_TEST_SUITE(FeeDialog);

} // namespace

} // namespace order_fee_dialog_tests
