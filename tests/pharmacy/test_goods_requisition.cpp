// The supply-room goods requisition: the list of the user's requisitions and
// the entry dialog, driven by objectName on a small ward on both back ends,
// with the dialog answered through the shell's hook.
#include "app/ShellFixture.h"
#include "pharmacy/PrescriptionFixture.h"

#include "app/Globals.h"
#include "components/EditRowSet.h"
#include "components/TExpandComboBox.h"
#include "components/TInputEditBDE.h"
#include "components/TQueryTableModel.h"
#include "components/TWardGrid.h"
#include "database/Query.h"
#include "pharmacy/GoodsRequisitionRules.h"
#include "pharmacy/PrescriptionScreens.h"
#include "pharmacy/UnitGY_WPLYDJ.h"
#include "pharmacy/UnitGY_WPLYMX.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace scriptest;
using namespace ward;
using db::selectValue;

namespace {

TEST(GoodsPickFilter, TheParameterDecidesWhateverDepartmentIsChosen)
{
    struct Case {
        const char *wplylb, *department, *filter;
    };
    const Case cases[] = {
        {"0", "", "WPXZ00 <> '2'"},
        {"0", "601", "WPXZ00 <> '2' AND GYKSBH = :PGYKSBH"},
        {"1", "", ""},
        {"1", "601", "GYKSBH = :PGYKSBH"},
        {"", "601", "GYKSBH = :PGYKSBH"},
    };
    for (const Case &c : cases) {
        QVariantMap params;
        EXPECT_EQ(GoodsPickFilter(QLatin1String(c.wplylb), QLatin1String(c.department), params), QLatin1String(c.filter));
        // With no department, `PGYKSBH` is never bound: the missing key reads as 0, and so does
        // the empty string's `toLongLong`, so both sides compare as 0.
        EXPECT_EQ(params.value(QStringLiteral("PGYKSBH")).toLongLong(), QByteArray(c.department).toLongLong());
    }
}

TEST(GoodsLines, EmptyAndZeroLinesAreDropped)
{
    const QList<GoodsLine> lines = {{"纱布", "5"}, {"", "3"}, {"棉签", ""}, {"手套", "0"}, {"口罩", "0.0"}, {"胶布", "2.5"}};
    // Only lines with a name and a nonzero quantity are kept: index 0 (5) and index 5 (2.5). An
    // empty name, an empty quantity, "0" and "0.0" are all dropped.
    EXPECT_EQ(KeptGoodsLines(lines), (QList<int>{0, 5}));
    EXPECT_FALSE(ParseGoodsQuantity(QStringLiteral("abc")).ok);
    EXPECT_FALSE(ParseGoodsQuantity(QStringLiteral(" ")).value.has_value());
    EXPECT_DOUBLE_EQ(*ParseGoodsQuantity(QStringLiteral("3.5")).value, 3.5);
    // Of the two states tried, only "2" may be requested again.
    EXPECT_TRUE(MayRequestAgain(QStringLiteral("2")));
    EXPECT_FALSE(MayRequestAgain(QStringLiteral("1")));
}

TEST(GoodsLines, ANegativeQuantityIsRefusedAndTheAmountIsExactToTheCent)
{
    const QuantityInput negative = ParseGoodsQuantity(QStringLiteral("-3"));
    // A negative number is flagged `negative` and not ok, while text that is not a number is not
    // ok without being `negative`.
    EXPECT_FALSE(negative.ok);
    EXPECT_TRUE(negative.negative);
    EXPECT_FALSE(ParseGoodsQuantity(QStringLiteral("abc")).negative);
    const struct {
        const char *quantity;
        QVariant price;
        qint64 cents;
    } cases[] = {
        {"0.3", 0.8, 24},   {"3", 0.1, 30},       {"3", QStringLiteral("0.335"), 101}, {"4", 12.5, 5000},
        {"0.1", 0.05, 1},   {"1000000", 9999.99, 999999000000}, {"0", 3.0, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GoodsAmountCents(QLatin1String(c.quantity), c.price), std::optional<qint64>(c.cents)) << c.quantity;
    // A quantity that is not a number yields no amount at all rather than 0.
    EXPECT_FALSE(GoodsAmountCents(QStringLiteral("x"), 1.0).has_value());
}

class GoodsRequisition : public shelltest::ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        if (IsSkipped())
            return;
        seedWard(conn());
        // Seeds departments 601 and 602 as supply departments. Goods 0001 and 0002 belong to 601,
        // and 0003 of kind '2' to 602. Department 201 lists 0001 and 0002 as its standard goods,
        // and 201 is the requesting ward the saves below record.
        db::execSql(conn(), QStringLiteral("INSERT INTO BM_BMBM00 (BMBH00, BMMC00, BMXZ00) VALUES (601, '供应室', '4'), "
                                           "(602, '消毒供应中心', '4')"));
        db::execSql(conn(), QStringLiteral("INSERT INTO GY_GYKS00 (BMBH00) VALUES (601), (602)"));
        db::execSql(conn(), QStringLiteral(
                                "INSERT INTO GY_WPBM00 (WPBH00, WPMC00, PYSM00, WPGG00, WPDW00, WPXZ00, WPDJ00, DQKCL0, "
                                "GYKSBH) VALUES ('0001', '换药包', 'HYB', '中', '包', '0', 12.5, 100, 601), "
                                "('0002', '一次性注射器', 'YCXZSQ', '5ml', '支', '1', 0.8, 1000, 601), "
                                "('0003', '无菌纱布', 'WJSB', '10块', '包', '2', 3, 500, 602)"));
        db::execSql(conn(), QStringLiteral("INSERT INTO GY_KSLYWH (BMBH00, WPBH00) VALUES (201, '0001'), (201, '0002')"));
        conn().commit();
        seedModules();
        userWithRights(kNurse, QStringLiteral("77"), {QStringLiteral("BQ_G_GYSWPSL")});
        RegisterPrescriptionScreens();
        showMain(QString::number(kNurse));
        recorder->boxes.clear();
        recorder->dialogs.clear();
        CurrentWardId = QString::number(kWard);
        CurrentWardName = QStringLiteral("内科病区");
        CurrentUserName = QStringLiteral("王护士");
    }
    void TearDown() override
    {
        // The dialog hook is cleared so the lambda holding the ended test's locals cannot run
        // later. The check covers a recorder that was never created.
        if (recorder)
            recorder->driveDialog = nullptr;
        ShellTest::TearDown();
    }
    TfrmGY_WPLYDJ &openList()
    {
        // Throws when the child is not the list form, so a test fails at once instead of using a
        // null reference.
        auto *w = qobject_cast<TfrmGY_WPLYDJ *>(main->OpenChildForm(QStringLiteral("frmGY_WPLYDJ")));
        if (!w)
            throw std::runtime_error("frmGY_WPLYDJ");
        QApplication::processEvents();
        return *w;
    }
    QStringList table(const QString &sql)
    {
        db::Query q(conn(), sql);
        q.exec();
        QStringList out;
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i) {
                QString cell = q.value(i).toString().trimmed();
                bool number = false;
                const double d = cell.toDouble(&number);
                // Values with a decimal point are reprinted with 15 significant digits, so "4.000"
                // from one back end compares as "4" and "0.30" as "0.3". Integer text and
                // non-numbers are left as read.
                if (number && cell.contains(QLatin1Char('.')))
                    cell = QString::number(d, 'g', 15);
                cells << cell;
            }
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    // Runs `drive` on the entry dialog when the list opens it.
    void whenDialog(std::function<void(TfrmGY_WPLYMX &)> drive)
    {
        // Every dialog opened while the hook is set comes here. Only the entry dialog is driven,
        // and the hook returns `Rejected` whatever `drive` did.
        recorder->driveDialog = [drive](QDialog &d) {
            auto *w = qobject_cast<TfrmGY_WPLYMX *>(&d);
            if (w)
                drive(*w);
            return int(QDialog::Rejected);
        };
    }
    static void quantity(TfrmGY_WPLYMX &d, int row, const QString &text)
    {
        // The quantity is set as text through the model, the way an edit would set it. This lets
        // the form's refusal of negatives and its amount calculation run on it.
        d.Lines()->setData(d.Lines()->index(row, d.Lines()->columnOfField(QStringLiteral("QLSL00"))), text);
    }
};

TEST_P(GoodsRequisition, ANurseRequisitionsTheWardsStandardGoodsAndAZeroLineIsDropped)
{
    TfrmGY_WPLYDJ &list = openList();
    EXPECT_EQ(list.Requisitions()->rowCount(), 0);
    bool checked = false;
    whenDialog([&](TfrmGY_WPLYMX &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("新增领用单"));
        EXPECT_EQ(d.lblLYR->text(), QStringLiteral("王护士"));
        // The dialog opens in `Browse` with the supply department disabled. Add then fills one
        // line for each of the ward's two standard goods.
        EXPECT_EQ(d.mode(), TfrmGY_WPLYMX::Mode::Browse);
        EXPECT_FALSE(d.edtffks->isEnabled());
        QTest::mouseClick(d.TBtnAdd, Qt::LeftButton);
        EXPECT_EQ(d.mode(), TfrmGY_WPLYMX::Mode::Add);
        ASSERT_EQ(d.Lines()->rowCount(), 2);
        quantity(d, 0, QStringLiteral("4"));
        // 4 × 12.5 gives an amount of 50, and the zero second line is dropped at save.
        EXPECT_DOUBLE_EQ(d.Lines()->value(0, QStringLiteral("ZJE000")).toDouble(), 50);
        quantity(d, 1, QStringLiteral("0"));
        // Without a supply department nothing is written.
        QTest::mouseClick(d.TBtnSave, Qt::LeftButton);
        // Saving without a supply department raises a box and writes nothing, so the second save
        // is the only one that reaches the tables.
        EXPECT_TRUE(recorder->sawText(QStringLiteral("发放科室不能为空！")));
        d.edtffks->setCurrentValue(QStringLiteral("601"));
        recorder->answer(QMessageBox::Yes);
        QTest::mouseClick(d.TBtnSave, Qt::LeftButton);
        EXPECT_TRUE(recorder->sawText(QStringLiteral("领用单已保存，是否退出！")));
        checked = true;
    });
    QTest::mouseClick(list.TBtnAdd, Qt::LeftButton);
    // `checked` proves the hook ran to its end, since a failed `ASSERT` inside the lambda leaves
    // only the lambda.
    ASSERT_TRUE(checked);
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    // The header records ward 201, user 7 as requester and operator, today's date as yyyyMMdd,
    // state 1 and department 601.
    EXPECT_EQ(table(QStringLiteral("SELECT QLKSBH, QLRBH0, QLRQ00, QLCZY0, ZT0000, FFKSBH FROM GY_KSWPLY")),
              QStringList{QStringLiteral("201|7|%1|7|1|601").arg(today)});
    EXPECT_EQ(table(QStringLiteral("SELECT WPBH00, QLSL00 FROM GY_WPLYMX")), QStringList{"0001|4"});
    ASSERT_EQ(list.Requisitions()->rowCount(), 1);
    EXPECT_EQ(list.Lines()->rowCount(), 1);
    // Re-request stays disabled because the new requisition is in state 1.
    EXPECT_FALSE(list.BtnReConfirm->isEnabled());
}

TEST_P(GoodsRequisition, ANegativeQuantityIsRefusedAndTheAmountIsShownToTheCent)
{
    TfrmGY_WPLYDJ &list = openList();
    bool checked = false;
    whenDialog([&](TfrmGY_WPLYMX &d) {
        QTest::mouseClick(d.TBtnAdd, Qt::LeftButton);
        ASSERT_EQ(d.Lines()->rowCount(), 2);
        quantity(d, 0, QStringLiteral("-3"));
        EXPECT_TRUE(recorder->sawText(QStringLiteral("请领数量不能小于0！")));
        EXPECT_TRUE(d.Lines()->value(0, QStringLiteral("QLSL00")).toString().isEmpty());
        EXPECT_TRUE(d.Lines()->value(0, QStringLiteral("ZJE000")).toString().isEmpty());
        quantity(d, 1, QStringLiteral("0.3")); // at 0.80 a piece
        EXPECT_EQ(d.Lines()->value(1, QStringLiteral("ZJE000")).toString(), QStringLiteral("0.24"));
        d.edtffks->setCurrentValue(QStringLiteral("601"));
        recorder->answer(QMessageBox::Yes);
        QTest::mouseClick(d.TBtnSave, Qt::LeftButton);
        checked = true;
    });
    QTest::mouseClick(list.TBtnAdd, Qt::LeftButton);
    ASSERT_TRUE(checked);
    // Only the 0.3 line is saved, without being rounded, and the cleared line is left out.
    EXPECT_EQ(table(QStringLiteral("SELECT WPBH00, QLSL00 FROM GY_WPLYMX")), QStringList{"0002|0.3"});
}

TEST_P(GoodsRequisition, OnlyZeroLinesStopTheSaveAndTheParameterKeepsSterilisedGoodsOut)
{
    // With the parameter at '1', the goods filter starts empty and, once 602 is chosen, holds only
    // the department condition.
    db::execSql(conn(), QStringLiteral("INSERT INTO XT_XTCS00 (NAME00, VALUE0) VALUES ('GY_WPLYLB', '1')"));
    conn().commit();
    TfrmGY_WPLYDJ &list = openList();
    whenDialog([&](TfrmGY_WPLYMX &d) {
        EXPECT_TRUE(d.edtWP->QueryOption().FilterStr.isEmpty());
        QTest::mouseClick(d.TBtnAdd, Qt::LeftButton);
        d.edtffks->setCurrentValue(QStringLiteral("602"));
        EXPECT_EQ(d.edtWP->QueryOption().FilterStr, QStringLiteral("GYKSBH = :PGYKSBH"))
            << "kind 2 stays in: the parameter is not '0'";
        quantity(d, 0, QStringLiteral("0"));
        // A save whose lines are all dropped is refused with a box and stays in `Add`. Cancel,
        // answered Yes, then leaves without writing a requisition.
        QTest::mouseClick(d.TBtnSave, Qt::LeftButton);
        EXPECT_TRUE(recorder->sawText(QStringLiteral("请领物品不能为空!")));
        EXPECT_EQ(d.mode(), TfrmGY_WPLYMX::Mode::Add);
        recorder->answer(QMessageBox::Yes);
        QTest::mouseClick(d.TBtnCancel, Qt::LeftButton);
    });
    QTest::mouseClick(list.TBtnAdd, Qt::LeftButton);
    EXPECT_EQ(selectValue(conn(), QStringLiteral("SELECT COUNT(*) FROM GY_KSWPLY")).toInt(), 0);
}

TEST_P(GoodsRequisition, AChangeRewritesAllLinesAndMovesTheSupplyDepartment)
{
    // Requisition 50 starts with one line, ID 900, for 0001 with quantity 2. The edit dialog shows
    // its number and department 601.
    db::execSql(conn(), QStringLiteral("INSERT INTO GY_KSWPLY (QLDH00, QLKSBH, QLRBH0, QLRQ00, QLCZY0, ZT0000, FFKSBH) "
                                       "VALUES (50, 201, 7, :d, 7, '1', 601)"),
                {{QStringLiteral("d"), QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))}});
    db::execSql(conn(), QStringLiteral("INSERT INTO GY_WPLYMX (ID0000, QLDH00, WPBH00, QLSL00) VALUES (900, 50, '0001', 2)"));
    conn().commit();
    TfrmGY_WPLYDJ &list = openList();
    ASSERT_EQ(list.Requisitions()->rowCount(), 1);
    whenDialog([&](TfrmGY_WPLYMX &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("修改领用单"));
        EXPECT_EQ(d.edtLYDH->text(), QStringLiteral("50"));
        EXPECT_EQ(d.edtffks->currentValue(), QStringLiteral("601"));
        ASSERT_EQ(d.Lines()->rowCount(), 1);
        // Only the standard goods not yet on the lines are appended.
        QTest::mouseClick(d.TBtnAdd, Qt::LeftButton);
        ASSERT_EQ(d.Lines()->rowCount(), 2);
        EXPECT_EQ(d.Lines()->text(1, QStringLiteral("WPBH00")), QStringLiteral("0002"));
        EXPECT_DOUBLE_EQ(d.Lines()->value(0, QStringLiteral("QLSL00")).toDouble(), 2);
        quantity(d, 0, QStringLiteral("6"));
        quantity(d, 1, QStringLiteral("20"));
        d.edtffks->setCurrentValue(QStringLiteral("602"));
        QTest::mouseClick(d.TBtnSave, Qt::LeftButton);
    });
    QTest::mouseClick(list.TBtnEdit, Qt::LeftButton);
    EXPECT_EQ(table(QStringLiteral("SELECT FFKSBH, ZT0000 FROM GY_KSWPLY WHERE QLDH00 = 50")), QStringList{"602|1"});
    EXPECT_EQ(table(QStringLiteral("SELECT WPBH00, QLSL00 FROM GY_WPLYMX WHERE QLDH00 = 50 ORDER BY WPBH00")),
              (QStringList{"0001|6", "0002|20"}));
    EXPECT_EQ(selectValue(conn(), QStringLiteral("SELECT COUNT(*) FROM GY_WPLYMX WHERE ID0000 = 900")).toInt(), 0)
        << "every line is written anew";
    EXPECT_EQ(list.Lines()->rowCount(), 2);
}

TEST_P(GoodsRequisition, RequestAgainOnlyInStateTwoAndDeletingAsksFirst)
{
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    // Seeds requisitions in states 1, 2 and 3 for ward 201, plus one for ward 202. The list shows
    // only 60 and 61.
    db::execSql(conn(), QStringLiteral("INSERT INTO GY_KSWPLY (QLDH00, QLKSBH, QLRBH0, QLRQ00, QLCZY0, ZT0000, FFKSBH) "
                                       "VALUES (60, 201, 7, :d, 7, '1', 601), (61, 201, 7, :d2, 7, '2', 601), "
                                       "(62, 201, 7, :d3, 7, '3', 601), (63, 202, 7, :d4, 7, '1', 601)"),
                {{QStringLiteral("d"), today}, {QStringLiteral("d2"), today}, {QStringLiteral("d3"), today},
                 {QStringLiteral("d4"), today}});
    db::execSql(conn(), QStringLiteral("INSERT INTO GY_WPLYMX (ID0000, QLDH00, WPBH00, QLSL00) VALUES (1, 60, '0001', 1), "
                                       "(2, 61, '0002', 5)"));
    conn().commit();
    TfrmGY_WPLYDJ &list = openList();
    ASSERT_EQ(list.Requisitions()->rowCount(), 2) << "states 1 and 2 of the own ward only";
    EXPECT_EQ(list.LblQldFooter->text(), QStringLiteral("合计: 2"));
    list.DBGridEh1->setCurrentSourceRow(0);
    EXPECT_FALSE(list.BtnReConfirm->isEnabled());
    // Re-request is enabled only on the state-2 row. Clicking it sets 61 back to state 1, keeps 61
    // current and disables the button.
    list.DBGridEh1->setCurrentSourceRow(1);
    ASSERT_TRUE(list.BtnReConfirm->isEnabled());
    QTest::mouseClick(list.BtnReConfirm, Qt::LeftButton);
    EXPECT_EQ(table(QStringLiteral("SELECT ZT0000 FROM GY_KSWPLY WHERE QLDH00 = 61")), QStringList{"1"});
    EXPECT_EQ(list.Requisitions()->value(list.DBGridEh1->currentSourceRow(), QStringLiteral("QLDH00")).toInt(), 61);
    EXPECT_FALSE(list.BtnReConfirm->isEnabled());

    // Answering No leaves all four requisitions. Yes then deletes 61 together with its line, and
    // the footers count the one requisition and one line left.
    recorder->answer(QMessageBox::No);
    QTest::mouseClick(list.TBtnDelete, Qt::LeftButton);
    EXPECT_TRUE(recorder->sawText(QStringLiteral("确认删除该61号请领单吗？")));
    EXPECT_EQ(selectValue(conn(), QStringLiteral("SELECT COUNT(*) FROM GY_KSWPLY")).toInt(), 4);
    recorder->answer(QMessageBox::Yes);
    QTest::mouseClick(list.TBtnDelete, Qt::LeftButton);
    EXPECT_EQ(table(QStringLiteral("SELECT QLDH00 FROM GY_KSWPLY ORDER BY QLDH00")), (QStringList{"60", "62", "63"}));
    EXPECT_EQ(table(QStringLiteral("SELECT QLDH00 FROM GY_WPLYMX")), QStringList{"60"});
    EXPECT_EQ(list.Requisitions()->rowCount(), 1);
    EXPECT_EQ(list.LblQldFooter->text(), QStringLiteral("合计: 1"));
    EXPECT_EQ(list.LblMxFooter->text(), QStringLiteral("合计: 1")) << "the lines of the one left";
}

WARD_DB_TEST_SUITE(GoodsRequisition);

} // namespace
