// Herbal prescriptions on the order screen's entry page, as a nurse of the
// first ward types them on the demo hospital: the herbs of one prescription
// join one group, the group is saved with its lines in one transaction, and
// a line or a save that is refused leaves nothing behind.
#include "DemoWardFixture.h"

#include "components/OrderGrids.h"
#include "components/TExpandComboBox.h"
#include "components/TInputEditBDE.h"
#include "components/TOrderGridModel.h"
#include "components/TWardGrid.h"
#include "database/StoredProc.h"
#include "orders/OrderEntryPage.h"
#include "orders/OrderHerbalEntryPage.h"
#include "orders/UnitBQ_YZLL.h"
#include "platform/Utf8.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace ward;

namespace {

using platform::u;

constexpr int kHuangqi = 1029; // 黄芪, usual dose 15 g, decocted with water
constexpr int kDanggui = 1030; // 当归
constexpr int kGancao = 1031;  // 甘草

class HerbalEntry : public ordertest::OrderScreenTest {
protected:
    void SetUp() override
    {
        OrderScreenTest::SetUp();
        if (IsSkipped())
            return;
        clearPending();
        CurrentUserName = u("护士甲");
    }
    void TearDown() override
    {
        screen = nullptr;
        clearPending();
        OrderScreenTest::TearDown();
    }
    static void clearPending() { ordertest::DropPendingOrders(); }
    // The order screen in entry mode on the herbal page, first patient.
    THerbalEntryPage &openHerbalPage()
    {
        open();
        screen->ListViewBRXX->setCurrentRow(0);
        QApplication::processEvents();
        recorder->answer(QMessageBox::Yes); // a possible balance question
        screen->TBtnAdd->click();
        if (screen->Mode() != ModeEntry)
            throw std::runtime_error("no entry mode");
        screen->PageControlYZLR->setCurrentIndex(1);
        return *screen->EntryPage()->Herbal;
    }
    TOrderGridModel &grid() const { return *screen->BrowseModel(); }

    QStringList row(const QString &sql, const QVariant &key) { return ordertest::LookupRow(conn(), sql, key); }
    // The herb typed into the drug field: the drug look-up comes over it,
    // the row is chosen and Enter ends the look-up.
    void pickHerb(int drug)
    {
        TOrderEntryPage &p = *screen->EntryPage();
        THerbalEntryPage &h = *p.Herbal;
        QTest::keyClick(h.EditYPMCZ, Qt::Key_H);
        ASSERT_TRUE(p.IEditYPMC->isVisibleTo(screen)) << "the look-up covers the drug field";
        ordertest::ChooseRow(p.IEditYPMC, row("SELECT YPMC00, YPGG00, YPBM00, PYSM00, WBSM00, YPNM00 FROM BM_YD0000 WHERE YPNM00 = :k",
                                drug));
        QTest::keyClick(p.IEditYPMC, Qt::Key_Return);
    }
    void pickDetailUsage(THerbalEntryPage &h, const char *id)
    {
        ordertest::ChooseRow(h.IEditXMYFZ, row("SELECT YPYFMC, PYSM00, WBSM00, YFID00, YXTZBZ, MRQSSJ, YFLBID FROM BM_YPYF00 "
                                 "WHERE YFID00 = :k",
                                 QLatin1String(id)));
    }
    int savedHerbalGroups(db::Connection &c)
    {
        return db::selectValue(c, QStringLiteral("SELECT COUNT(*) FROM BQ_YPYZ00 WHERE ZYID00 = :s AND YPLBBH = '2'"),
                               {{QStringLiteral("s"), stay()}})
            .toInt();
    }
};

TEST_P(HerbalEntry, APrescriptionOfThreeHerbsIsSavedAsOneGroupWithItsLines)
{
    THerbalEntryPage &h = openHerbalPage();
    TOrderEntryPage &p = *screen->EntryPage();
    EXPECT_EQ(screen->LabelZT->text(), u("中草药医嘱增加"));
    ASSERT_FALSE(h.EditKZYSZ->text().isEmpty()) << "the doctor of the patient's latest order";
    const int shown = grid().rowCount();

    // The first herb brings its unit, its usual dose and its decoction usage.
    pickHerb(kHuangqi);
    EXPECT_EQ(h.EditYPMCZ->text(), u("黄芪[饮片]"));
    EXPECT_EQ(h.LabelJLDWZ->text(), QStringLiteral("g"));
    EXPECT_EQ(h.UMEditMCYLZ->text(), QStringLiteral("15"));
    EXPECT_EQ(h.IEditZJYFZ->text(), u("水煎服"));
    EXPECT_FALSE(h.IEditBZDZ->isEnabled()) << "no narcotic";
    // Only the usages allowed for the herb are offered for the whole dose.
    h.SetHerbalUsageFilter();
    EXPECT_TRUE(h.IEditZJYFZ->QueryOption().FilterStr.startsWith(QStringLiteral("YPYFBZ = '2' AND YFID00 IN (")))
        << h.IEditZJYFZ->QueryOption().FilterStr.toStdString();
    h.UMEditMCYLZ->setText(QStringLiteral("20"));
    pickDetailUsage(h, "11"); // 先煎
    // Seven doses; leaving the field makes seven decoctions.
    h.SEditZYTSZ->setValue(7);
    QTest::keyClick(h.SEditZYTSZ, Qt::Key_Return);
    EXPECT_EQ(h.SEditJYCSZ->value(), 7);
    h.EditYFZFZ->setText(u("饭后温服"));
    QTest::keyClick(h.EdCmbBoxCLLBZ, Qt::Key_Return);
    ASSERT_EQ(PendingDrugOrderCount, 1) << messages().join(u'|').toStdString();
    EXPECT_EQ(grid().rowCount(), shown + 1);
    // The line is ready for the next herb; the prescription's values are kept
    // for a herb that joins it.
    EXPECT_TRUE(h.EditYPMCZ->text().isEmpty());
    EXPECT_EQ(h.SEditZYTSZ->value(), 1);

    // Two more herbs join the prescription: its values are taken, not typed.
    h.CheckBoxTJZ->click();
    ASSERT_TRUE(h.CheckBoxTJZ->isChecked());
    EXPECT_EQ(h.SEditZYTSZ->value(), 7);
    EXPECT_EQ(h.IEditZJYFZ->text(), u("水煎服"));
    EXPECT_FALSE(h.SEditZYTSZ->isEnabled());
    EXPECT_FALSE(h.IEditZJYFZ->isEnabled());
    pickHerb(kDanggui);
    QTest::keyClick(h.EdCmbBoxCLLBZ, Qt::Key_Return);
    pickHerb(kGancao);
    h.UMEditMCYLZ->setText(QStringLiteral("6"));
    QTest::keyClick(h.EdCmbBoxCLLBZ, Qt::Key_Return);
    ASSERT_EQ(PendingDrugOrderCount, 1);
    ASSERT_EQ(PendingDrugOrders[0].Lines.size(), 3);
    EXPECT_EQ(grid().rowCount(), shown + 1) << "the joined herbs rewrite the prescription's row";
    const QString text = grid().text(shown, OrderBrowseCol::Content);
    EXPECT_TRUE(text.contains(u("黄芪[饮片]20g 先煎"))) << text.toStdString();
    EXPECT_TRUE(text.contains(u("甘草[饮片]6g"))) << text.toStdString();
    EXPECT_TRUE(text.contains(u("7贴煎7贴水煎服"))) << text.toStdString();
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();

    auto other = database().connect(QStringLiteral("other"));
    const int before = savedHerbalGroups(*other);
    screen->TBtnSave->click();
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
    EXPECT_EQ(screen->Mode(), int(ModeBrowse));
    ASSERT_EQ(savedHerbalGroups(*other), before + 1);
    db::Query g(*other, QStringLiteral("SELECT YZID00, YZZT00, CLBZ00, ZQCYTS, JYCS00, YFID00, YYZF00, LRRXM0 FROM BQ_YPYZ00 "
                                       "WHERE ZYID00 = :s AND YPLBBH = '2' ORDER BY YZID00 DESC"));
    g.bind(QStringLiteral("s"), stay()).exec();
    ASSERT_TRUE(g.next());
    EXPECT_EQ(g.text(QStringLiteral("YZZT00")).trimmed(), QStringLiteral("0"));
    EXPECT_EQ(g.text(QStringLiteral("CLBZ00")).trimmed(), QStringLiteral("0"));
    EXPECT_EQ(g.integer(QStringLiteral("ZQCYTS")), 7);
    EXPECT_EQ(g.integer(QStringLiteral("JYCS00")), 7);
    EXPECT_EQ(g.text(QStringLiteral("YFID00")).trimmed(), QStringLiteral("10"));
    EXPECT_EQ(g.text(QStringLiteral("YYZF00")).trimmed(), u("饭后温服"));
    EXPECT_EQ(g.text(QStringLiteral("LRRXM0")).trimmed(), u("护士甲"));
    db::Query l(*other, QStringLiteral("SELECT YPNM00, MCSL00, XMYFMC, LYL000 FROM BQ_YPYZMX WHERE YZID00 = :g ORDER BY YZMXID"));
    l.bind(QStringLiteral("g"), g.integer(QStringLiteral("YZID00"))).exec();
    QStringList lines;
    while (l.next())
        lines << QStringLiteral("%1 %2 %3 %4")
                     .arg(l.integer(QStringLiteral("YPNM00")))
                     .arg(l.number(QStringLiteral("MCSL00")))
                     .arg(l.text(QStringLiteral("XMYFMC")).trimmed())
                     .arg(l.number(QStringLiteral("LYL000")));
    EXPECT_EQ(lines, (QStringList{QStringLiteral("1029 20 %1 0").arg(u("先煎")), QStringLiteral("1030 10  0"),
                                  QStringLiteral("1031 6  0")}));
    Q_UNUSED(p);
}

TEST_P(HerbalEntry, AHerbJoinsOnlyAPrescriptionOfItsTermAndARefusalLeavesNothing)
{
    THerbalEntryPage &h = openHerbalPage();
    // Nothing to join yet.
    clearMessages();
    h.CheckBoxTJZ->click();
    EXPECT_FALSE(h.CheckBoxTJZ->isChecked());
    EXPECT_EQ(messages(), QStringList{u("第一条中草药不能与上一条同组！")});

    // A line without a herb is refused with its reason.
    clearMessages();
    QTest::keyClick(h.EdCmbBoxCLLBZ, Qt::Key_Return);
    EXPECT_EQ(messages(), QStringList{u("药品不能为空")});
    EXPECT_EQ(PendingDrugOrderCount, 0);

    // A long-term prescription; a short-term herb may not join it.
    pickHerb(kHuangqi);
    QTest::keyClick(h.EdCmbBoxCLLBZ, Qt::Key_Return);
    ASSERT_EQ(PendingDrugOrderCount, 1) << messages().join(u'|').toStdString();
    screen->EpCmbBoxZDYZ->setCurrentIndex(1);
    ASSERT_EQ(screen->EntryTerm(), 1);
    clearMessages();
    h.CheckBoxTJZ->click();
    EXPECT_FALSE(h.CheckBoxTJZ->isChecked());
    EXPECT_EQ(messages(), QStringList{u("第一条中草药不能与上一条同组！")});
    // The same herb twice in one prescription is refused.
    screen->EpCmbBoxZDYZ->setCurrentIndex(0);
    h.CheckBoxTJZ->click();
    ASSERT_TRUE(h.CheckBoxTJZ->isChecked());
    pickHerb(kHuangqi);
    clearMessages();
    QTest::keyClick(h.EdCmbBoxCLLBZ, Qt::Key_Return);
    EXPECT_EQ(messages(), QStringList{u("该药品内码不能重复")});
    EXPECT_EQ(PendingDrugOrders[0].Lines.size(), 1);
    pickHerb(kDanggui);
    QTest::keyClick(h.EdCmbBoxCLLBZ, Qt::Key_Return);
    ASSERT_EQ(PendingDrugOrders[0].Lines.size(), 2);

    // Meanwhile the pharmacy stops keeping the second herb: the save is
    // refused and nothing of the prescription is written.
    auto other = database().connect(QStringLiteral("other"));
    db::execSql(*other, QStringLiteral("DELETE FROM YF_YPKCXX WHERE YPNM00 = :d"), {{QStringLiteral("d"), kDanggui}});
    other->commit();
    const int before = savedHerbalGroups(*other);
    const auto herbLines = [&](db::Connection &c) {
        return db::selectValue(c, QStringLiteral("SELECT COUNT(*) FROM BQ_YPYZMX m JOIN BQ_YPYZ00 z ON z.YZID00 = "
                                                 "m.YZID00 WHERE z.ZYID00 = :s AND m.YPNM00 = :d"),
                               {{QStringLiteral("s"), stay()}, {QStringLiteral("d"), kHuangqi}})
            .toInt();
    };
    const int herbLinesBefore = herbLines(*other);
    clearMessages();
    screen->TBtnSave->click();
    ASSERT_EQ(recorder->dialogs.size(), 1u) << messages().join(u'|').toStdString();
    EXPECT_TRUE(recorder->dialogs[0].message.contains(u("没有库存"))) << recorder->dialogs[0].message.toStdString();
    EXPECT_EQ(savedHerbalGroups(*other), before);
    EXPECT_EQ(savedHerbalGroups(conn()), before);
    EXPECT_EQ(herbLines(*other), herbLinesBefore) << "the first herb went back with the second";
    EXPECT_EQ(screen->Mode(), int(ModeEntry));
    EXPECT_EQ(PendingDrugOrderCount, 1) << "the prescription stays on the screen";
}

TEST_P(HerbalEntry, ANarcoticHerbAsksForTheDiseaseAgainAfterATermChange)
{
    // The demo has no narcotic herb: one of them becomes one for this test.
    db::execSql(conn(), QStringLiteral("UPDATE BM_YD0000 SET DMBZ00 = '1', MZDJ00 = 0, DPDJ00 = 0 WHERE YPNM00 = :d"),
                {{QStringLiteral("d"), kGancao}});
    conn().commit();
    THerbalEntryPage &h = openHerbalPage();
    pickHerb(kGancao);
    EXPECT_TRUE(h.IEditBZDZ->isEnabled());
    clearMessages();
    QTest::keyClick(h.EdCmbBoxCLLBZ, Qt::Key_Return);
    EXPECT_EQ(messages(), QStringList{u("毒麻药品请输入病症")});
    EXPECT_EQ(PendingDrugOrderCount, 0);
    screen->EpCmbBoxZDYZ->setCurrentIndex(1);
    EXPECT_TRUE(h.IEditBZDZ->isEnabled()) << "the term change asks for the disease again";
    EXPECT_TRUE(h.IEditBZDZ->text().isEmpty());
}

WARD_DB_TEST_SUITE(HerbalEntry);

} // namespace
