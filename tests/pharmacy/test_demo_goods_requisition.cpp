// A nurse of the demo hospital requisitions goods from the supply room: the
// ward's standard list and one goods picked by its pinyin, saved through the
// menu's screen, with the lists' footers counting what they show.
#include "app/ShellFixture.h"

#include "app/Globals.h"
#include "components/EditRowSet.h"
#include "components/TExpandComboBox.h"
#include "components/TInputEditBDE.h"
#include "components/TQueryTableModel.h"
#include "components/TWardGrid.h"
#include "components/TfrmdisplayinputBDE.h"
#include "database/Query.h"
#include "database/demo/DemoHospital.h"
#include "pharmacy/PrescriptionScreens.h"
#include "pharmacy/UnitGY_WPLYDJ.h"
#include "pharmacy/UnitGY_WPLYMX.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace ward;
using db::selectValue;

namespace {

// Runs a nurse's goods requisition on the demo hospital through the menu, the list screen and its
// add dialog. SetUp builds the demo, picks the lowest-numbered ward (BMXZ00 '9') and its
// lowest-numbered employee with ZBDM00 '01', shows the shell as that nurse and sets the current
// ward and user globals. TearDown clears those globals and the dialog handler. table renders query
// rows as '|'-joined cells for plain list comparisons. The add dialog is filled inside
// recorder->driveDialog, because it runs only while the list screen's Add click is on the stack.
class DemoGoodsRequisition : public shelltest::ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        if (IsSkipped())
            return;
        db::demo::createDemoHospital(conn());
        RegisterPrescriptionScreens();
        // MIN makes the choice of ward the same on every run.
        ward = selectValue(conn(), QStringLiteral("SELECT MIN(BMBH00) FROM BM_BMBM00 WHERE BMXZ00 = '9'")).toLongLong();
        nurse = selectValue(conn(), QStringLiteral("SELECT MIN(y.YGBH00) FROM BM_YGBM00 y JOIN XT_YHZB00 z ON "
                                                   "z.YGBH00 = y.YGBH00 WHERE z.ZBDM00 = '01' AND y.BMBH00 = :w"),
                            {{QStringLiteral("w"), ward}})
                    .toString();
        // A fatal failure here ends SetUp, and gtest then skips the test body.
        ASSERT_FALSE(nurse.isEmpty());
        showMain(nurse);
        // The screens read the ward and user from these globals, not from the login.
        CurrentWardId = QString::number(ward);
        CurrentWardName = selectValue(conn(), QStringLiteral("SELECT BMMC00 FROM BM_BMBM00 WHERE BMBH00 = :w"),
                                      {{QStringLiteral("w"), ward}})
                              .toString();
        CurrentUserName = selectValue(conn(), QStringLiteral("SELECT ZWXM00 FROM BM_YGBM00 WHERE YGBH00 = :u"),
                                      {{QStringLiteral("u"), nurse.toLongLong()}})
                              .toString();
        recorder->boxes.clear();
        recorder->dialogs.clear();
    }
    void TearDown() override
    {
        // The handler captures the test's locals, so it is dropped before they go out of scope.
        // The recorder may be null when SetUp was skipped.
        if (recorder)
            recorder->driveDialog = nullptr;
        CurrentWardId.clear();
        CurrentWardName.clear();
        CurrentUserName.clear();
        ShellTest::TearDown();
    }
    QStringList table(const QString &sql, std::initializer_list<std::pair<QString, QVariant>> binds = {})
    {
        db::Query q(conn(), sql);
        q.bindAll(binds).exec();
        QStringList out;
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i) {
                const QVariant v = q.value(i);
                // Strings are trimmed of padding and numbers printed with 15 significant digits,
                // so 100.0 becomes "100" and 0.8 stays "0.8".
                cells << (v.typeId() == QMetaType::QString ? v.toString().trimmed() : QString::number(v.toDouble(), 'g', 15));
            }
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    // Returns -1 when no line carries the goods code, and callers assert on that.
    static int lineOf(TfrmGY_WPLYMX &d, const QString &code)
    {
        for (int r = 0; r < d.Lines()->rowCount(); ++r)
            if (d.Lines()->text(r, QStringLiteral("WPBH00")) == code)
                return r;
        return -1;
    }
    // Writes the quantity as text into the QLSL00 column, as typing into the grid would.
    static void quantity(TfrmGY_WPLYMX &d, int row, const QString &text)
    {
        d.Lines()->setData(d.Lines()->index(row, d.Lines()->columnOfField(QStringLiteral("QLSL00"))), text);
    }

    qint64 ward = 0;
    QString nurse;
};

TEST_P(DemoGoodsRequisition, ANurseRequisitionsHerWardsStandardGoodsAndOnePickedByItsPinyin)
{
    // What the demo's supply side offers every ward.
    EXPECT_EQ(table(QStringLiteral("SELECT BMMC00 FROM VW_GY_GYXGKS ORDER BY BMBH00")),
              (QStringList{QStringLiteral("供应室"), QStringLiteral("消毒供应中心")}));
    // Counts the wards whose standard list holds no goods with WPXZ00 '2'; none may be found.
    EXPECT_EQ(table(QStringLiteral("SELECT COUNT(*) FROM BM_BMBM00 b WHERE b.BMXZ00 = '9' AND NOT EXISTS (SELECT 1 FROM "
                                   "VW_GY_KSLYWH k WHERE k.BMBH00 = b.BMBH00 AND k.WPXZ00 = '2') ")),
              QStringList{QStringLiteral("0")})
        << "every ward's standard list has sterilised goods";
    const QStringList standard = table(QStringLiteral("SELECT WPBH00 FROM VW_GY_KSLYWH WHERE BMBH00 = :w ORDER BY WPBH00"),
                                       {{QStringLiteral("w"), ward}});
    // Also assumes the tape 0302 is absent, so it has to be picked by hand.
    ASSERT_GE(standard.size(), 6);
    const QString tape = QStringLiteral("0302");
    ASSERT_FALSE(standard.contains(tape)) << "the tape is picked by hand";
    // The pinyin is lowered because it is typed key by key into the editors.
    const QString tapeCode = selectValue(conn(), QStringLiteral("SELECT PYSM00 FROM GY_WPBM00 WHERE WPBH00 = :b"),
                                         {{QStringLiteral("b"), tape}})
                                 .toString()
                                 .trimmed()
                                 .toLower();
    // Three letters are needed: the first opens the editor from the grid, the second opens its
    // popup, the rest go into the popup's input.
    ASSERT_GE(tapeCode.size(), 3);

    // The screen through the nurse's menu: the requisition the supply room
    // handed back today is there to be requested again.
    QAction *menu = action(QStringLiteral("BQ_G_GYSWPSL"));
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->isEnabled());
    menu->trigger();
    QApplication::processEvents();
    TfrmGY_WPLYDJ *list = nullptr;
    for (QWidget *w : childWindows())
        if (auto *s = qobject_cast<TfrmGY_WPLYDJ *>(w))
            list = s;
    ASSERT_NE(list, nullptr);
    // The demo leaves one requisition, which may be requested again, so its reconfirm button is
    // enabled.
    ASSERT_EQ(list->Requisitions()->rowCount(), 1);
    EXPECT_EQ(list->Requisitions()->value(0, QStringLiteral("ZTMC00")).toString().trimmed(), QStringLiteral("可重新申领"));
    EXPECT_TRUE(list->BtnReConfirm->isEnabled());
    EXPECT_EQ(list->LblQldFooter->text(), QStringLiteral("合计: 1"));
    EXPECT_EQ(list->LblMxFooter->text(), QStringLiteral("合计: %1").arg(list->Lines()->rowCount()));
    EXPECT_EQ(list->Lines()->rowCount(), 3);

    bool driven = false;
    // Runs inside the dialog handler, so its ASSERTs only leave the lambda. driven records that it
    // got to the end.
    const auto fill = [&](TfrmGY_WPLYMX &d) {
        d.show();
        d.activateWindow();
        QApplication::processEvents();
        EXPECT_EQ(d.windowTitle(), QStringLiteral("新增领用单"));
        EXPECT_EQ(d.lblLYR->text(), CurrentUserName);
        // Add fills the lines with the ward's standard list, in goods-code order.
        QTest::mouseClick(d.TBtnAdd, Qt::LeftButton);
        EXPECT_EQ(d.mode(), TfrmGY_WPLYMX::Mode::Add);
        QStringList offered;
        for (int r = 0; r < d.Lines()->rowCount(); ++r)
            offered << d.Lines()->text(r, QStringLiteral("WPBH00"));
        EXPECT_EQ(offered, standard) << "the ward's standard list, in goods order";
        const int syringes = lineOf(d, QStringLiteral("0101")), paper = lineOf(d, QStringLiteral("0301")),
                  gauze = lineOf(d, QStringLiteral("0201")), gloves = lineOf(d, QStringLiteral("0104"));
        ASSERT_GE(syringes, 0);
        ASSERT_GE(gloves, 0);
        ASSERT_GE(paper, 0);
        ASSERT_GE(gauze, 0);
        EXPECT_EQ(d.Lines()->text(syringes, QStringLiteral("WPMC00")), QStringLiteral("一次性注射器"));
        EXPECT_EQ(d.Lines()->text(syringes, QStringLiteral("WPDW00")), QStringLiteral("支"));
        quantity(d, syringes, QStringLiteral("100"));
        // The total follows from quantity times price: 100 syringes total 80, so 0.80 each.
        EXPECT_DOUBLE_EQ(d.Lines()->value(syringes, QStringLiteral("ZJE000")).toDouble(), 80);
        quantity(d, paper, QStringLiteral("2"));
        quantity(d, gloves, QStringLiteral("50"));
        // Gauze gets 0 and is left out of the saved lines, as are the standard lines given no
        // quantity.
        quantity(d, gauze, QStringLiteral("0"));

        // The supply room, then the tape from its goods by the pinyin typed
        // into a new line after the last.
        d.edtffks->setCurrentValue(QStringLiteral("501"));
        EXPECT_EQ(d.edtffks->currentText(), QStringLiteral("供应室"));
        TWardGrid *g = d.DBGridEh1;
        const int qty = d.Lines()->columnOfField(QStringLiteral("QLSL00"));
        g->setFocus();
        // Return on the quantity cell of the last line appends a new line and moves to its first
        // column.
        g->setCurrentIndex(g->model()->index(g->model()->rowCount() - 1, qty));
        QTest::keyClick(g, Qt::Key_Return);
        ASSERT_EQ(d.Lines()->rowCount(), standard.size() + 1);
        const int added = standard.size();
        EXPECT_EQ(g->currentIndex().column(), 0);
        // The first letter typed into the grid opens the goods editor in the cell.
        QTest::keyClick(g, tapeCode.at(0).toLatin1());
        ASSERT_TRUE(d.edtWP->isVisible());
        QTest::keyClick(d.edtWP, tapeCode.at(1).toLatin1());
        QApplication::processEvents();
        TfrmdisplayinputBDE *popup = d.edtWP->popup();
        ASSERT_TRUE(popup->isVisible());
        auto *input = popup->findChild<QLineEdit *>(QStringLiteral("EditInput"));
        QTest::keyClicks(input, tapeCode.mid(2));
        int row = -1;
        for (int r = 0; r < popup->rows()->rowCount() && row < 0; ++r)
            if (popup->rows()->text(r, 0).trimmed() == QStringLiteral("医用胶布"))
                row = r;
        ASSERT_GE(row, 0);
        // Down moves the popup's selection to the tape's row, and Return takes it.
        for (int r = 0; r < row; ++r)
            QTest::keyClick(input, Qt::Key_Down);
        QTest::keyClick(input, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_FALSE(popup->isVisible());
        EXPECT_FALSE(d.edtWP->isVisible());
        EXPECT_EQ(d.Lines()->text(added, QStringLiteral("WPBH00")), tape);
        EXPECT_EQ(d.Lines()->text(added, QStringLiteral("WPDW00")), QStringLiteral("卷"));
        EXPECT_EQ(g->currentIndex().column(), qty) << "back in the grid at the quantity";
        quantity(d, added, QStringLiteral("10"));

        // Yes answers the question asked after saving, so the dialog closes.
        recorder->answer(QMessageBox::Yes);
        QTest::mouseClick(d.TBtnSave, Qt::LeftButton);
        EXPECT_TRUE(recorder->sawText(QStringLiteral("领用单已保存，是否退出！")));
        driven = true;
    };
    recorder->driveDialog = [&](QDialog &dialog) {
        if (auto *d = qobject_cast<TfrmGY_WPLYMX *>(&dialog))
            fill(*d);
        return dialog.result();
    };
    // The Add click runs the dialog, and the handler above fills it.
    QTest::mouseClick(list->TBtnAdd, Qt::LeftButton);
    ASSERT_TRUE(driven);

    const QString today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    const QString number = selectValue(conn(), QStringLiteral("SELECT MAX(QLDH00) FROM GY_KSWPLY")).toString();
    // The same %2 stands for the nurse as requester and as operator: ward, nurse, today, nurse,
    // state 1, department 501.
    EXPECT_EQ(table(QStringLiteral("SELECT QLKSBH, QLRBH0, QLRQ00, QLCZY0, ZT0000, FFKSBH FROM GY_KSWPLY WHERE QLDH00 = :n"),
                    {{QStringLiteral("n"), number.toLongLong()}}),
              QStringList{QStringLiteral("%1|%2|%3|%2|1|501").arg(ward).arg(nurse, today)});
    // Only the four lines with a non-zero quantity were saved, tape included.
    EXPECT_EQ(table(QStringLiteral("SELECT WPBH00, QLSL00 FROM GY_WPLYMX WHERE QLDH00 = :n ORDER BY WPBH00"),
                    {{QStringLiteral("n"), number.toLongLong()}}),
              (QStringList{QStringLiteral("0101|100"), QStringLiteral("0104|50"), QStringLiteral("0301|2"),
                           QStringLiteral("0302|10")}));

    // Both requisitions listed, the new one with its four lines.
    ASSERT_EQ(list->Requisitions()->rowCount(), 2);
    EXPECT_EQ(list->LblQldFooter->text(), QStringLiteral("合计: 2"));
    // The new requisition is selected by number, so its lines load below.
    for (int r = 0; r < 2; ++r)
        if (list->Requisitions()->value(r, QStringLiteral("QLDH00")).toString() == number)
            list->DBGridEh1->setCurrentSourceRow(r);
    ASSERT_EQ(list->Lines()->rowCount(), 4);
    EXPECT_EQ(list->LblMxFooter->text(), QStringLiteral("合计: 4"));
    // The new requisition cannot be reconfirmed, unlike the one handed back.
    EXPECT_FALSE(list->BtnReConfirm->isEnabled());
}

// Instantiates the parameterised suite; without it the TEST_P above would never run.
WARD_DB_TEST_SUITE(DemoGoodsRequisition);

} // namespace
