/*
 * Checks the charge-item pricing of a non-drug order in two ways: the helpers AmountWithinLimits
 * and ExactDecimalText against tables of cases, and the TFrmBQ_YJYZJJ dialog against a seeded
 * database. The fixture seeds one patient, four charge items, three rule links from treatment item
 * 401 and one stored priced row. It commits them and sets PricingOrderId and CurrentPatientZYH
 * before any dialog is built. Each dialog test moves the dialog from Browse into Change or Add,
 * edits grid cells through SetCell and clicks Confirm. It then reads BQ_YJYZJJ back through
 * priced() and checks the message boxes and dialogs that the DialogRecorder recorded.
 */
#include "app/Globals.h"
#include "app/UnitBQ_YZPublic.h"
#include "components/TInputEditBDE.h"
#include "database/Query.h"
#include "orders/UnitBQ_YJYZJJ.h"
#include "support/DataModuleTest.h"
#include "support/DialogRecorder.h"

#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using namespace ward;

namespace {

TEST(PricingLimits, AmountAgainstLimits)
{
    // Each case gives amount, lower limit and upper limit as text, with the expected verdict. Text
    // that is no number fails, whether it is the amount or a limit.
    const struct {
        const char *amount, *lower, *upper;
        bool ok;
    } cases[] = {
        {"10", "0", "10", true},      // equal to the upper limit
        {"10.01", "0", "10", false},  // one cent above
        {"1", "1", "3", true},        // equal to the lower limit
        {"0.99", "1", "3", false},    // one cent below
        {"5", "", "", true},          // no limits at all
        {"5", "", "4", false},        // an empty lower limit is 0
        {"-1", "", "", false},
        {"0.3", "0.1", "0.3", true},  // exact decimals, no binary rounding
        {"abc", "0", "10", false},
        {"5", "0", "x", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AmountWithinLimits(QString::fromLatin1(c.amount), QString::fromLatin1(c.lower),
                                     QString::fromLatin1(c.upper)),
                  c.ok)
            << c.amount << " " << c.lower << " " << c.upper;
}

// A non-drug order (1002, treatment item 401) whose item carries three
// charge items by rule (11 fixed main item, 12 surcharge, 13 material) and
// is already priced with item 14.
class PricingDialogTest : public testsupport::DataModuleTest {
protected:
    // Returns before seeding when the base fixture marked the test skipped. Items 11 and 12 carry
    // standard prices of 5 and 0, item 12 has limits 1 and 3, and row 900 already prices item 14
    // for order 1002. All inserts are committed together at the end.
    void SetUp() override
    {
        DataModuleTest::SetUp();
        if (IsSkipped())
            return;
        auto sql = [this](const char *text) { db::execSql(conn(), QString::fromUtf8(text)); };
        sql("INSERT INTO ZY_BRXXB0 (ZYID00, BRID00, ZYH000, XM0000, BRZT00, RYCWH0, DQBQ00) "
            "VALUES (1, 1, 'Z1', '张三', '20', '01', 201)");
        sql("INSERT INTO BM_YYSFXM (SFXMID, XMMC00, BZJE00, SFJE00, SFXX00, SFSX00, GJBM00, JSXM00) VALUES "
            "(11, '吸氧费', 5, 5, NULL, NULL, '110200001', '0')");
        sql("INSERT INTO BM_YYSFXM (SFXMID, XMMC00, BZJE00, SFJE00, SFXX00, SFSX00, GJBM00, JSXM00) VALUES "
            "(12, '吸氧加收', 0, 0, 1, 3, '1102', '1')");
        sql("INSERT INTO BM_YYSFXM (SFXMID, XMMC00, BZJE00, SFJE00, SFXX00, SFSX00, GJBM00, JSXM00) VALUES "
            "(13, '吸氧管', 0, 0, 0, 10, '271100001', '2')");
        sql("INSERT INTO BM_YYSFXM (SFXMID, XMMC00, BZJE00, SFJE00, SFXX00, SFSX00, GJBM00, JSXM00) VALUES "
            "(14, '湿化瓶', 2, 2, 0, 2, '271100002', '2')");
        sql("INSERT INTO XT_ZLSFGX (GXID00, ZLXMID, SFXMID, GDBZ00, FJFYBZ, BQSFBZ, SFCS00) VALUES "
            "(1, 401, 11, 'Y', 'N', 'Y', 1)");
        sql("INSERT INTO XT_ZLSFGX (GXID00, ZLXMID, SFXMID, GDBZ00, FJFYBZ, BQSFBZ, SFCS00) VALUES "
            "(2, 401, 12, 'N', 'Y', 'Y', 1)");
        sql("INSERT INTO XT_ZLSFGX (GXID00, ZLXMID, SFXMID, GDBZ00, FJFYBZ, BQSFBZ, SFCS00) VALUES "
            "(3, 401, 13, 'N', 'Y', 'N', 1)");
        sql("INSERT INTO BQ_YJYZ00 (YZMXID, ZYID00, BQH000, YZLB00, CLBZ00, YZZT00, ZLXMID, ZLXMJC, KZYS00, "
            "LRRQ00, LRSJ00, QYRQ00, QYSJ00, BZ0000) VALUES (1002, 1, 201, 4, '0', '0', 401, '吸氧', 9, "
            "'20240506', '10:00:00', '20240506', '10:00:00', '持续')");
        sql("INSERT INTO BQ_YJYZJJ (ID0000, YZMXID, SFXMID, SFLB00, FJFYBZ, BQSFBZ, SFCS00, JJJE00, GJBM00, "
            "SFXX00, SFSX00, GDBZ00) VALUES (900, 1002, 14, '2', 'Y', 'Y', 1, 2, '271100002', 0, 2, 'Y')");
        conn().commit();
        PricingOrderId = QStringLiteral("1002");
        CurrentPatientZYH = QStringLiteral("Z1");
    }
    // Clears CurrentPatientZYH before the base teardown so the next test starts without a patient.
    void TearDown() override
    {
        CurrentPatientZYH.clear();
        DataModuleTest::TearDown();
    }
    // The order's priced items: (item, amount, national code), by item.
    std::vector<std::tuple<int, double, QString>> priced()
    {
        std::vector<std::tuple<int, double, QString>> out;
        db::Query q(conn(), QStringLiteral("SELECT SFXMID, JJJE00, GJBM00 FROM BQ_YJYZJJ WHERE YZMXID = 1002 "
                                           "ORDER BY SFXMID"));
        q.exec();
        while (q.next())
            out.emplace_back(q.value(0).toInt(), q.value(1).toDouble(), q.text(QStringLiteral("GJBM00")));
        // Rolls back after reading, so priced() ends with no open transaction on the connection.
        conn().rollback();
        return out;
    }
    // Finds the grid row of a charge item by its SFXMID and returns -1 when the item is not shown.
    int rowOf(TFrmBQ_YJYZJJ &s, int item)
    {
        for (int r = 0; r < s.QrySFXMGX->rowCount(); ++r)
            if (s.Cell(r, PricingCol::SFXMID).toInt() == item)
                return r;
        return -1;
    }
    testsupport::DialogRecorder rec;
};

TEST_P(PricingDialogTest, RuleItemsBesidePricedOnesAndConfirmReplacesTheOrdersItems)
{
    TFrmBQ_YJYZJJ s;
    s.show();
    // Four rows: the three rule items 11, 12 and 13 from XT_ZLSFGX, beside item 14, which is only
    // priced and has no rule.
    ASSERT_EQ(s.QrySFXMGX->rowCount(), 4);
    EXPECT_EQ(s.Cell(rowOf(s, 14), PricingCol::Selected), QStringLiteral("1"));
    for (int item : {11, 12, 13})
        EXPECT_EQ(s.Cell(rowOf(s, item), PricingCol::Selected), QStringLiteral("0")) << item;
    // The Note column of a rule item shows the order's BZ0000 text.
    EXPECT_EQ(s.Cell(rowOf(s, 11), PricingCol::Note), QStringLiteral("持续"));
    EXPECT_TRUE(s.CellReadOnly(0, PricingCol::Selected)); // browse mode
    EXPECT_FALSE(s.TBtnConfirm->isEnabled());

    s.TBtnChange->click();
    EXPECT_EQ(s.CurrentMode(), TFrmBQ_YJYZJJ::Change);
    // A fixed item already priced cannot be unticked, nor its surcharge mark changed.
    db::execSql(conn(), QStringLiteral("UPDATE BQ_YJYZJJ SET GDBZ00 = 'Y' WHERE ID0000 = 900"));
    conn().commit();
    EXPECT_TRUE(s.CellReadOnly(rowOf(s, 14), PricingCol::Selected));
    EXPECT_TRUE(s.CellReadOnly(rowOf(s, 11), PricingCol::Surcharge));
    EXPECT_FALSE(s.CellReadOnly(rowOf(s, 12), PricingCol::Selected));
    // A standard price makes the amount read-only; an item at 0 takes one.
    EXPECT_TRUE(s.CellReadOnly(rowOf(s, 11), PricingCol::Amount));
    EXPECT_FALSE(s.CellReadOnly(rowOf(s, 12), PricingCol::Amount));

    s.SetCell(rowOf(s, 11), PricingCol::Selected, QStringLiteral("1"));
    s.SetCell(rowOf(s, 12), PricingCol::Selected, QStringLiteral("1"));
    s.SetCell(rowOf(s, 12), PricingCol::Amount, QStringLiteral("3"));
    // Worked save: 11 at its standard 5, 12 at 3 (equal to its upper limit, so it passes) and the
    // already stored 14. Item 13 is unticked and is not written.
    s.TBtnConfirm->click();
    EXPECT_TRUE(rec.boxes.empty()) << rec.boxes.front().text.toStdString();
    EXPECT_EQ(s.CurrentMode(), TFrmBQ_YJYZJJ::Browse);
    const auto rows = priced();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(std::get<0>(rows[0]), 11);
    EXPECT_EQ(std::get<1>(rows[0]), 5.0);
    EXPECT_EQ(std::get<0>(rows[1]), 12);
    EXPECT_EQ(std::get<1>(rows[1]), 3.0);
    EXPECT_EQ(std::get<0>(rows[2]), 14);
    // Shown again: the three priced ticked, the material left unticked.
    EXPECT_EQ(s.QrySFXMGX->rowCount(), 4);
    EXPECT_EQ(s.Cell(rowOf(s, 13), PricingCol::Selected), QStringLiteral("0"));
}

TEST_P(PricingDialogTest, ConfirmingWithNothingTickedRemovesEveryPricedItem)
{
    TFrmBQ_YJYZJJ s;
    s.show();
    s.TBtnChange->click();
    // With no row ticked, confirming leaves order 1002 with no priced row at all.
    s.SetCell(rowOf(s, 14), PricingCol::Selected, QStringLiteral("0"));
    s.TBtnConfirm->click();
    EXPECT_TRUE(priced().empty());
}

TEST_P(PricingDialogTest, AmountOutsideItsLimitsSavesNothingAndKeepsTheRows)
{
    TFrmBQ_YJYZJJ s;
    s.show();
    s.TBtnChange->click();
    s.SetCell(rowOf(s, 12), PricingCol::Selected, QStringLiteral("1"));
    // 3.01 is one cent over item 12's limit of 3. Confirm shows the limit message, stays in Change
    // and keeps the typed text, and row 900 remains the only stored row.
    s.SetCell(rowOf(s, 12), PricingCol::Amount, QStringLiteral("3.01"));
    s.TBtnConfirm->click();
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].text, QStringLiteral("金额不能超过收费上限或者低于下限!"));
    EXPECT_EQ(s.CurrentMode(), TFrmBQ_YJYZJJ::Change);
    EXPECT_EQ(s.Cell(rowOf(s, 12), PricingCol::Amount), QStringLiteral("3.01"));
    ASSERT_EQ(priced().size(), 1u);
}

TEST(PricingDecimals, ExactDecimalTextOfMillionths)
{
    const struct {
        qint64 units;
        const char *text;
    } cases[] = {{100000, "0.1"}, {12000000, "12"}, {-2500000, "-2.5"}, {1, "0.000001"}, {0, "0"},
                 {123456789012345, "123456789.012345"}};
    for (const auto &c : cases)
        EXPECT_EQ(ExactDecimalText(c.units), QString::fromLatin1(c.text)) << c.units;
}

TEST_P(PricingDialogTest, AMultipleThatIsNoNumberIsRefusedBeforeAnythingIsWritten)
{
    TFrmBQ_YJYZJJ s;
    s.show();
    s.TBtnChange->click();
    s.SetCell(rowOf(s, 12), PricingCol::Selected, QStringLiteral("1"));
    s.SetCell(rowOf(s, 12), PricingCol::Amount, QStringLiteral("1.1"));
    // The multiple is checked before anything is written, so the stored rows stay at one. Once the
    // text becomes 2, the same Confirm saves amount 1.1 with SFCS00 2.
    s.SetCell(rowOf(s, 12), PricingCol::Multiple, QStringLiteral("两"));
    s.TBtnConfirm->click();
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].text, QStringLiteral("“两”不是有效的数字！"));
    EXPECT_EQ(s.CurrentMode(), TFrmBQ_YJYZJJ::Change);
    ASSERT_EQ(priced().size(), 1u);
    s.SetCell(rowOf(s, 12), PricingCol::Multiple, QStringLiteral("2"));
    s.TBtnConfirm->click();
    EXPECT_EQ(s.CurrentMode(), TFrmBQ_YJYZJJ::Browse);
    EXPECT_EQ(db::selectValue(conn(), QStringLiteral("SELECT COUNT(*) FROM BQ_YJYZJJ WHERE YZMXID = 1002 AND "
                                                     "SFXMID = 12 AND JJJE00 = 1.1 AND SFCS00 = 2"))
                  .toInt(),
              1);
    conn().rollback();
}

TEST_P(PricingDialogTest, ChosenItemAndAQuoteInTheNationalCodeStayData)
{
    TFrmBQ_YJYZJJ s;
    s.show();
    // Add mode appends a fifth row, at index 4, for the new item.
    s.TBtnAdd->click();
    EXPECT_EQ(s.CurrentMode(), TFrmBQ_YJYZJJ::Add);
    ASSERT_EQ(s.QrySFXMGX->rowCount(), 5);
    // The look-up's row: name, id, code, pinyin, wubi, price, unit, class,
    // share, national code, settlement kind, upper, lower.
    s.OpenChargeItemLookup(QString());
    EXPECT_TRUE(s.InpEdtSfxm->isVisible());
    // With a main item on the grid only surcharges of its code are offered.
    EXPECT_TRUE(s.InpEdtSfxm->QueryOption().FilterStr.contains(QStringLiteral("LIKE GJBM00")));
    // The chosen row gives id 12, price 0, national code 1102 and limits 3 and 1. It fills the new
    // row with item 12 ticked and closes the look-up.
    s.ChargeItemChosen({"吸氧加收", "12", "", "", "", "0", "次", "", "1", "1102", "1", "3", "1"},
                       QStringLiteral("吸氧加收"));
    EXPECT_FALSE(s.InpEdtSfxm->isVisible());
    const int row = 4;
    EXPECT_EQ(s.Cell(row, PricingCol::SFXMID), QStringLiteral("12"));
    EXPECT_EQ(s.Cell(row, PricingCol::Selected), QStringLiteral("1"));
    // The national code holds a quote and SQL text. Saving must store it in GJBM00 unchanged and
    // leave item 14's row in place, so two rows come back.
    const QString quoted = QStringLiteral("1'); DELETE FROM BQ_YJYZJJ; --");
    s.SetCell(row, PricingCol::NationalCode, quoted);
    s.SetCell(row, PricingCol::Amount, QStringLiteral("2"));
    s.TBtnConfirm->click();
    EXPECT_TRUE(rec.boxes.empty());
    EXPECT_TRUE(rec.dialogs.empty());
    const auto rows = priced();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(std::get<0>(rows[0]), 12);
    EXPECT_EQ(std::get<2>(rows[0]), quoted);
}

TEST_P(PricingDialogTest, FailingSaveShowsTheErrorAndKeepsTheStoredItems)
{
    TFrmBQ_YJYZJJ s;
    s.show();
    s.TBtnChange->click();
    s.SetCell(rowOf(s, 12), PricingCol::Selected, QStringLiteral("1"));
    s.SetCell(rowOf(s, 12), PricingCol::Amount, QStringLiteral("2"));
    // A national code wider than its column: the server refuses the row.
    s.SetCell(rowOf(s, 12), PricingCol::NationalCode, QString(40, QLatin1Char('9')));
    s.TBtnConfirm->click();
    // The refused insert shows an error dialog and the dialog stays in Change. Row 900 is still
    // the only stored item and no transaction is left open.
    ASSERT_FALSE(rec.dialogs.empty());
    EXPECT_EQ(s.CurrentMode(), TFrmBQ_YJYZJJ::Change);
    const auto rows = priced();
    ASSERT_EQ(rows.size(), 1u); // the stored pricing is untouched
    EXPECT_EQ(std::get<0>(rows[0]), 14);
    EXPECT_FALSE(conn().inTransaction());
}

TEST_P(PricingDialogTest, TypingInTheGridOpensTheLookUpsOnlyWhileEditing)
{
    TFrmBQ_YJYZJJ s;
    s.show();
    s.DBGridEhSFXMXZ->setCurrentIndex(s.QrySFXMGX->index(0, int(PricingCol::Name)));
    QTest::keyClick(s.DBGridEhSFXMXZ, Qt::Key_X);
    EXPECT_FALSE(s.InpEdtSfxm->isVisible()); // browse mode: nothing opens

    s.TBtnAdd->click();
    const int row = s.QrySFXMGX->rowCount() - 1;
    s.DBGridEhSFXMXZ->setCurrentIndex(s.QrySFXMGX->index(row, int(PricingCol::Name)));
    // In Add mode the same key on the new row's name column opens the charge-item look-up, with
    // the typed letter as its text.
    QTest::keyClick(s.DBGridEhSFXMXZ, Qt::Key_X);
    EXPECT_TRUE(s.InpEdtSfxm->isVisible());
    EXPECT_EQ(s.InpEdtSfxm->text(), QStringLiteral("x"));
    // An empty choice, as when the look-up is left, closes it.
    s.ChargeItemChosen({}, QString()); // left without a choice
    EXPECT_FALSE(s.InpEdtSfxm->isVisible());

    // The national code of a surcharge is chosen among its own codes.
    s.ChargeItemChosen({"吸氧加收", "12", "", "", "", "0", "次", "", "1", "1102", "1", "3", "1"},
                       QStringLiteral("吸氧加收"));
    s.DBGridEhSFXMXZ->setCurrentIndex(s.QrySFXMGX->index(row, int(PricingCol::NationalCode)));
    // A digit on the national-code column opens the code look-up empty and filtered by the row's
    // SFXMID 12. Choosing a code writes it into the cell and closes the look-up.
    QTest::keyClick(s.DBGridEhSFXMXZ, Qt::Key_1);
    EXPECT_TRUE(s.InpEdtGJBM->isVisible());
    EXPECT_EQ(s.InpEdtGJBM->text(), QString()); // a digit opens it empty
    EXPECT_EQ(s.InpEdtGJBM->QueryOption().FilterParams.value(QStringLiteral("SFXMID")).toLongLong(), 12);
    s.NationalCodeChosen({"110299"}, QStringLiteral("110299"));
    EXPECT_EQ(s.Cell(row, PricingCol::NationalCode), QStringLiteral("110299"));
    EXPECT_FALSE(s.InpEdtGJBM->isVisible());
}

WARD_DB_TEST_SUITE(PricingDialogTest);

} // namespace
