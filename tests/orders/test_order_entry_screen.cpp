// The main road of an order on the demo hospital, as a nurse of the first
// ward does it on the order screen: drug groups and a non-drug order are
// entered and saved in one transaction, and the new orders are checked.
#include "DemoWardFixture.h"
#include "app/ShellFixture.h"

#include "app/Globals.h"
#include "app/TfrmDB.h"
#include "app/WardParameters.h"
#include "components/OrderGrids.h"
#include "components/TExpandComboBox.h"
#include "components/TInputEditBDE.h"
#include "components/TOrderGridModel.h"
#include "components/TQueryOption.h"
#include "components/TQueryTableModel.h"
#include "components/TWardGrid.h"
#include "components/TfrmdisplayinputBDE.h"
#include "database/StoredProc.h"
#include "database/demo/DemoHospital.h"
#include "orders/OrderEntryPage.h"
#include "orders/OrderPendingOrders.h"
#include "orders/OrderScreens.h"
#include "orders/UnitBQ_YZHDYZ.h"
#include "orders/UnitBQ_YZLL.h"
#include "processing/ProcessingScreens.h"
#include "processing/UnitBQ_ZSDDY.h"
#include "platform/Utf8.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace ward;

namespace {

using ordertest::kFirstWard;
using ordertest::kNurse;
// Staff number of a second nurse: another workstation uses it to check an order through
// SP_BQ_YPYZQT, and the verification test uses it to look up the checker name it expects.
constexpr int kOtherNurse = 1013; // HS012, password hs123

using platform::u;

// Records the calls of the order procedures in their order, and can make
// one call fail as the server would; the procedures are the real ones.
class ProcedureSpy {
public:
    // Wraps each named procedure in the registry: it keeps a copy of the registered definition and
    // puts in its place a body that records the name and then runs the kept body, so the real
    // procedure still reaches the database. Each name must already be registered, because the
    // result of find is dereferenced without a check.
    explicit ProcedureSpy(const QStringList &names)
    {
        for (const QString &name : names) {
            // The copy is taken by value, so the lambda still holds the real body after the
            // registry entry is overwritten on the next line.
            const db::ProcDefinition original = *db::ProcedureRegistry::find(name);
            m_saved << original;
            // The lambda captures this, so the spy must outlive every call that goes through the
            // wrapped procedures.
            db::ProcedureRegistry::add(name, original.params, [this, original](db::ProcCall &call) {
                // The name is recorded before the body runs, so a call whose body throws still
                // appears in calls.
                calls << original.name;
                original.body(call);
            });
        }
    }
    // Puts every kept definition back into the registry, so the next test sees the plain
    // procedures again.
    ~ProcedureSpy()
    {
        for (const db::ProcDefinition &d : m_saved)
            db::ProcedureRegistry::add(d.name, d.params, d.body);
    }
    // Procedure names in the order they were called, with repeats kept; the save test compares the
    // whole sequence, so both order and count matter.
    QStringList calls;

private:
    QList<db::ProcDefinition> m_saved;
};

class OrderEntryScreen : public shelltest::ShellTest {
protected:
    // The order of the steps matters. The base SetUp can skip the test, so nothing touches the
    // database before that check. The demo hospital is built before the screens are registered.
    // The ward and user globals are set before any window opens, so the screen reads the first
    // ward and the nurse's name. Pending orders left by an earlier test are dropped.
    void SetUp() override
    {
        ShellTest::SetUp();
        // A skipped test returns here and never builds the demo hospital.
        if (IsSkipped())
            return;
        db::demo::createDemoHospital(conn());
        RegisterOrderScreens();
        RegisterProcessingScreens();
        registered << QStringLiteral("TfrmBQ_YZLL");
        CurrentWardId = QString::number(kFirstWard);
        CurrentWardName = u("内科病区");
        CurrentUserName = u("护士甲");
        clearPending();
        // The date is taken from the server clock, not the local one.
        today = conn().serverNow().date();
    }
    // Clears the screen pointer and the ward and patient globals before the base teardown, so a
    // later test cannot inherit a selected patient or leftover pending orders.
    void TearDown() override
    {
        screen = nullptr;
        CurrentWardId.clear();
        CurrentWardName.clear();
        CurrentPatientZYID.clear();
        CurrentPatientZYH.clear();
        clearPending();
        ShellTest::TearDown();
    }
    static void clearPending() { ordertest::DropPendingOrders(); }

    // Logs in the main window as kNurse, then looks among the child windows for the order screen
    // and throws if it did not open. Row 0 of the patient list is then selected, and events are
    // processed so the screen takes that patient before the reference is returned.
    TfrmBQ_YZLL &open()
    {
        showMain(QString::fromLatin1(kNurse));
        // If several order screens are open, the last one found is kept.
        for (QWidget *w : childWindows()) {
            if (auto *s = qobject_cast<TfrmBQ_YZLL *>(w))
                screen = s;
        }
        if (!screen)
            throw std::runtime_error("the order screen did not open");
        // The first patient of the ward.
        screen->ListViewBRXX->setCurrentRow(0);
        // Lets the selection signal load the patient, so that CurrentPatient is set before stay()
        // is used.
        QApplication::processEvents();
        return *screen;
    }
    // Dereferences screen, so open() must have run first; the same holds for stay().
    TOrderGridModel &grid() const { return *screen->BrowseModel(); }
    // The patient's stay id; every order count and state query in this file filters on it.
    qint64 stay() const { return qint64(screen->CurrentPatient()->ZYID00); }

    // One row of a dictionary as the look-up leaves it in ResultValues.
    QStringList row(const QString &sql, const QVariant &key) { return ordertest::LookupRow(conn(), sql, key); }
    static void choose(TInputEditBDE *edit, const QStringList &values) { ordertest::ChooseRow(edit, values); }
    // The dictionary row is fetched by the drug's YPNM00 and handed to the drug look-up, which is
    // shown first. TakeChosenDrug then copies the chosen row onto the entry line, including its
    // stock checks (see the refused-lines test).
    void pickDrug(int drug)
    {
        TOrderEntryPage &p = *screen->EntryPage();
        p.IEditYPMC->show();
        choose(p.IEditYPMC, row("SELECT YPMC00, YPGG00, YPBM00, PYSM00, WBSM00, YPNM00 FROM BM_YD0000 WHERE YPNM00 = :k",
                                drug));
        p.TakeChosenDrug();
    }
    // Usage ids are bound as strings, while drug, frequency and item ids are bound as integers.
    void pickUsage(const char *id)
    {
        TOrderEntryPage &p = *screen->EntryPage();
        choose(p.IEditYFX, row("SELECT YPYFMC, PYSM00, WBSM00, YFID00, YXTZBZ, MRQSSJ, YFLBID FROM BM_YPYF00 "
                               "WHERE YFID00 = :k",
                               QLatin1String(id)));
        p.TakeChosenUsage();
    }
    void pickFrequency(int id)
    {
        TOrderEntryPage &p = *screen->EntryPage();
        choose(p.IEditPCX, row("SELECT PCMC00, SM0000, PCID00, ZQCS00, ZQCD00, ZQDW00 FROM VW_BM_PC0000 WHERE PCID00 = :k",
                               id));
        p.TakeChosenFrequency();
    }
    // A long-term western line ended with Enter on its handling kind.
    void enterLongTermLine(int drug, const char *usage, int frequency)
    {
        TOrderEntryPage &p = *screen->EntryPage();
        pickDrug(drug);
        if (p.IEditYFX->isEnabled()) {
            pickUsage(usage);
            pickFrequency(frequency);
        }
        QTest::keyClick(p.EdCmbBoxCLLBX, Qt::Key_Return);
    }
    // Clicks only when the box differs from the wanted state, so the click handler runs and can
    // refuse the tick, as happens with a usage that forbids grouping.
    void tickSameGroup(bool tick)
    {
        QCheckBox *box = screen->EntryPage()->CheckBoxTZX;
        if (box->isChecked() != tick)
            box->click();
    }
    // Tab 2 of PageControlYZLR is the page this helper fills: it takes the item from VW_BQ_FBFYYZ
    // and ends the line with Enter on EditBZF.
    void enterNonDrugOrder(int item)
    {
        TOrderEntryPage &p = *screen->EntryPage();
        screen->PageControlYZLR->setCurrentIndex(2);
        choose(p.IEditZLXMMCF, row("SELECT ZLXMJC, ZLXMBH, PYSM00, WBSM00, DW0000, ZLXMID, SFJE00, YBLBMC, ZFBL00, "
                                   "LBBH00, BZ0000 FROM VW_BQ_FBFYYZ WHERE ZLXMID = :k",
                                   item));
        p.TakeChosenItem();
        QTest::keyClick(p.EditBZF, Qt::Key_Return);
    }
    // Two drug groups of two lines (a drip, tablets) and an ECG.
    void enterTwoGroupsAndAnEcg()
    {
        // The answer is queued before Add, so a question that Add may ask does not block the test.
        recorder->answer(QMessageBox::Yes); // a possible balance question
        screen->TBtnAdd->click();
        // An ASSERT in a void helper only returns from the helper; the calling test goes on.
        ASSERT_EQ(screen->Mode(), int(ModeEntry));
        enterLongTermLine(1005, "2", 2); // saline, drip, BID
        // Ticking same-group before a line makes that line join the previous group, and unticking
        // starts a new group. The result is pending drug orders [saline+cefuroxime] and
        // [nifedipine+metformin], plus one non-drug order.
        tickSameGroup(true);
        enterLongTermLine(1003, "2", 2); // cefuroxime joins the drip
        tickSameGroup(false);
        enterLongTermLine(1009, "1", 3); // nifedipine, oral, TID
        tickSameGroup(true);
        enterLongTermLine(1015, "1", 3); // metformin joins
        enterNonDrugOrder(201);
    }
    // Adds the drug-order and non-drug-order counts of the stay. Each subquery has its own bind
    // name, s1 and s2, with the same value. The connection is a parameter so the count can be
    // taken from a second connection, which sees only committed rows.
    int savedOrders(db::Connection &c)
    {
        return db::selectValue(c, QStringLiteral("SELECT (SELECT COUNT(*) FROM BQ_YPYZ00 WHERE ZYID00 = :s1) + "
                                                 "(SELECT COUNT(*) FROM BQ_YJYZ00 WHERE ZYID00 = :s2) FROM XT_YYXX00"),
                               {{QStringLiteral("s1"), stay()}, {QStringLiteral("s2"), stay()}})
            .toInt();
    }

    TfrmBQ_YZLL *screen = nullptr;
    QDate today;
};

TEST_P(OrderEntryScreen, TwoDrugGroupsAndANonDrugOrderAreSavedInOneTransaction)
{
    TfrmBQ_YZLL &s = open();
    TOrderEntryPage &p = *s.EntryPage();
    // The grid's size before entry; new rows are expected from this index on.
    const int saved = int(OrderRows.size());
    enterTwoGroupsAndAnEcg();
    // Any message containing 不能 would mean a line was refused during entry; the joined messages
    // are printed on failure.
    EXPECT_TRUE(messages().filter(u("不能")).isEmpty()) << messages().join('\n').toStdString();

    // The defaults of entry: the doctor of the patient's latest order, today.
    EXPECT_FALSE(p.EditKZYSX->text().isEmpty());
    // Two pending drug orders, one per group and not one per line, plus one non-drug order.
    ASSERT_EQ(PendingDrugOrderCount, 2);
    ASSERT_EQ(PendingNonDrugOrderCount, 1);
    EXPECT_EQ(PendingDrugOrders[0].Lines.size(), 2);
    EXPECT_EQ(PendingDrugOrders[1].Lines.size(), 2);
    EXPECT_EQ(PendingDrugOrders[0].QYSJ00, QStringLiteral("09:00:00")) << "the drip's usage starts at 09:00";
    EXPECT_EQ(PendingDrugOrders[1].QYSJ00, QStringLiteral("08:00:00"));
    // Three unsaved rows below the patient's saved orders.
    ASSERT_EQ(grid().rowCount(), saved + 3);
    for (int r = saved; r < saved + 3; ++r)
        EXPECT_EQ(grid().text(r, OrderBrowseCol::ExtractDate), u("未保存"));
    // The first new row is the drip group, and its content includes the name of the group's second
    // drug, so a group row shows all its lines.
    EXPECT_TRUE(grid().text(saved, OrderBrowseCol::Content).contains(u("注射用头孢呋辛钠")));
    EXPECT_TRUE(grid().text(saved + 2, OrderBrowseCol::Content).startsWith(u("心电图检查")));
    // A group of two lines shows both whole, in the grid's own line height.
    EXPECT_GE(s.tsGridYZLL->rowHeight(s.tsGridYZLL->viewRowOfSource(saved)), 2 * grid().lineHeight());

    // The spy is created after entry, so it records only the calls of the save. It restores the
    // registry when the test ends.
    ProcedureSpy spy({"SP_BQ_YPYZ00", "SP_BQ_YPYZMX", "SP_BQ_YPFJFY", "SP_BQ_YJYZ00", "SP_BQ_YJFJFY"});
    // A second connection counts the orders, so a rise in its count shows that the save was
    // committed and not just written inside an open transaction.
    auto other = database().connect(QStringLiteral("other"));
    const int before = savedOrders(*other);
    clearMessages();
    s.TBtnSave->click();
    // For each drug group: one header call, one detail call per line and one extra-fee call, so
    // 2×(1+2+1)=8 calls. The non-drug order's header and fee add 2, for 10 in all, in this exact
    // order.
    EXPECT_EQ(spy.calls, (QStringList{"SP_BQ_YPYZ00", "SP_BQ_YPYZMX", "SP_BQ_YPYZMX", "SP_BQ_YPFJFY", "SP_BQ_YPYZ00",
                                      "SP_BQ_YPYZMX", "SP_BQ_YPYZMX", "SP_BQ_YPFJFY", "SP_BQ_YJYZ00", "SP_BQ_YJFJFY"}));
    EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
    // Committed: another workstation sees the new orders, new and entered by the user.
    EXPECT_EQ(savedOrders(*other), before + 3);
    // Groups each of this nurse's drug orders on the stay with its count of detail rows. Orders of
    // the demo data entered by others are left out by the LRRXM0 filter.
    db::Query q(*other, QStringLiteral("SELECT z.YZZT00, z.LRRXM0, COUNT(m.YZMXID) AS N FROM BQ_YPYZ00 z JOIN BQ_YPYZMX m "
                                       "ON m.YZID00 = z.YZID00 WHERE z.ZYID00 = :s AND z.LRRXM0 = :u "
                                       "GROUP BY z.YZID00, z.YZZT00, z.LRRXM0 ORDER BY z.YZID00"));
    q.bind(QStringLiteral("s"), stay()).bind(QStringLiteral("u"), u("护士甲")).exec();
    QStringList groups;
    while (q.next())
        groups << q.text(QStringLiteral("YZZT00")) + QLatin1Char(':') + QString::number(q.integer(QStringLiteral("N")));
    // Each group has YZZT00 0 and two detail rows, "0:2".
    EXPECT_EQ(groups, (QStringList{"0:2", "0:2"}));
    // The drip carries its extra execution fee.
    EXPECT_GT(db::selectValue(*other, QStringLiteral("SELECT COUNT(*) FROM BQ_FJZXXM f JOIN BQ_YPYZ00 z ON z.YZID00 = "
                                                      "f.YZID00 WHERE z.ZYID00 = :s AND z.LRRXM0 = :u"),
                              {{QStringLiteral("s"), stay()}, {QStringLiteral("u"), u("护士甲")}})
                  .toInt(),
              0);
    // Back in browse mode with today's orders, the new ones among them.
    EXPECT_EQ(s.Mode(), int(ModeBrowse));
    EXPECT_EQ(s.EpCmbBoxYZZT->currentIndex(), 1);
    int fresh = 0;
    // A row counts when its YZZT00 is OrderNew and QYYSHS contains the nurse's name; all three new
    // orders must appear after the reload.
    for (const t_GroupXXRecord &r : std::as_const(OrderRows))
        fresh += r.YZZT00 == OrderNew && r.QYYSHS.contains(u("护士甲")) ? 1 : 0;
    EXPECT_EQ(fresh, 3);
}

// After a line is added its row is current in the grid and the focus is back
// on the entry line, ready for the next order.
TEST_P(OrderEntryScreen, AfterAnAddedLineTheFocusIsBackOnTheEntryLine)
{
    TfrmBQ_YZLL &s = open();
    TOrderEntryPage &p = *s.EntryPage();
    // The main window is made active and awaited first, because the focus checks below read
    // QApplication::focusWidget, which depends on the active window.
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    recorder->answer(QMessageBox::Yes); // a possible balance question
    s.TBtnAdd->click();
    ASSERT_EQ(s.Mode(), int(ModeEntry));
    // Counts through the view's model, the same model whose currentIndex is read below.
    const int before = s.tsGridYZLL->model()->rowCount();
    enterLongTermLine(1009, "1", 3);
    QApplication::processEvents();
    ASSERT_EQ(s.tsGridYZLL->model()->rowCount(), before + 1) << messages().join('\n').toStdString();
    // The new row is appended at index before and becomes current.
    EXPECT_EQ(s.tsGridYZLL->currentIndex().row(), before);
    // After a drug line the focus goes to the same-group box; after a non-drug line it goes to
    // EdCmbBoxYZLBF.
    EXPECT_EQ(QApplication::focusWidget(), p.CheckBoxTZX);
    enterNonDrugOrder(201);
    QApplication::processEvents();
    EXPECT_EQ(s.tsGridYZLL->currentIndex().row(), before + 1);
    EXPECT_EQ(QApplication::focusWidget(), p.EdCmbBoxYZLBF);
}

TEST_P(OrderEntryScreen, AFailingLineLeavesNothingSavedAndThePendingOrdersOnTheScreen)
{
    TfrmBQ_YZLL &s = open();
    enterTwoGroupsAndAnEcg();
    ASSERT_EQ(PendingDrugOrderCount, 2);
    const int rows = grid().rowCount();
    // Meanwhile the pharmacy stops keeping the second group's second drug.
    auto other = database().connect(QStringLiteral("other"));
    // Removes the stock of drug 1015, the second group's second line, and commits, so the screen's
    // own connection finds it gone during the save.
    db::execSql(*other, QStringLiteral("DELETE FROM YF_YPKCXX WHERE YPNM00 = 1015"));
    other->commit();
    const int before = savedOrders(*other);
    // Any old Error.INI is removed, so the check below shows that this failure wrote none.
    QFile::remove(QDir(ws.path()).filePath(QStringLiteral("Error.INI")));

    clearMessages();
    s.TBtnSave->click();
    // Exactly one dialog, titled with the drug-detail procedure error, whose message names the
    // missing stock.
    ASSERT_EQ(recorder->dialogs.size(), 1u);
    EXPECT_EQ(recorder->dialogs[0].caption, u("调用药品医嘱明细存储过程出错"));
    EXPECT_TRUE(recorder->dialogs[0].message.contains(u("没有库存"))) << recorder->dialogs[0].message.toStdString();
    // The first group went back too; nothing of the save remains.
    EXPECT_EQ(savedOrders(*other), before);
    EXPECT_EQ(savedOrders(conn()), before);
    EXPECT_FALSE(QFile::exists(QDir(ws.path()).filePath(QStringLiteral("Error.INI"))));
    // The screen stays in entry mode with the same pending orders and grid rows, so the nurse can
    // correct the order and save again.
    EXPECT_EQ(s.Mode(), int(ModeEntry));
    EXPECT_EQ(PendingDrugOrderCount, 2);
    EXPECT_EQ(PendingNonDrugOrderCount, 1);
    EXPECT_EQ(grid().rowCount(), rows);
}

// A save interrupted by a failure that is no database error: the calls made
// so far are undone, no transaction stays open, the orders stay pending.
TEST_P(OrderEntryScreen, ASaveInterruptedByAnotherErrorLeavesNothingOpenOrSaved)
{
    open();
    enterTwoGroupsAndAnEcg();
    ASSERT_EQ(PendingDrugOrderCount, 2);
    const int before = savedOrders(conn());
    int calls = 0;
    clearMessages();
    // Calls SaveNewOrders directly with a callback that receives each StoredProc. On the fifth it
    // throws a std::runtime_error, which is not a database error, partway through the save.
    const bool saved = SaveNewOrders(frmDB()->DBHis(), CurrentUserName, [&calls](db::StoredProc &) {
        if (++calls == 5)
            throw std::runtime_error("save interrupted");
    });
    EXPECT_FALSE(saved);
    // The exception must not leave the transaction open on the shared connection.
    EXPECT_FALSE(frmDB()->DBHis().inTransaction());
    ASSERT_EQ(recorder->dialogs.size(), 1u);
    // The exception's text reaches the single error dialog.
    EXPECT_TRUE(recorder->dialogs.front().message.contains(QStringLiteral("save interrupted")));
    EXPECT_EQ(savedOrders(conn()), before);
    EXPECT_EQ(PendingDrugOrderCount, 2);
    EXPECT_EQ(PendingNonDrugOrderCount, 1);
}

TEST_P(OrderEntryScreen, LinesThatMayNotBeAddedAreRefusedWithTheirReason)
{
    TfrmBQ_YZLL &s = open();
    TOrderEntryPage &p = *s.EntryPage();
    recorder->answer(QMessageBox::Yes);
    s.TBtnAdd->click();
    const int rows = grid().rowCount();

    // A drug the pharmacy does not keep cannot stand on the line.
    clearMessages();
    // Drug 1024 has no stock record: the pick is refused with a message and the name field stays
    // empty.
    pickDrug(1024);
    EXPECT_TRUE(messages().value(0).contains(u("没有库存记录"))) << messages().join('\n').toStdString();
    EXPECT_TRUE(p.EditYPMCX->text().isEmpty());
    // Out of stock: a warning, and the line goes on.
    clearMessages();
    // Drug 1022 has stock below its lower limit: one warning is shown and the drug stays on the
    // line.
    pickDrug(1022);
    EXPECT_EQ(messages(), QStringList{u("住院药房:硝酸甘油片药品库存低于下限")});
    EXPECT_FALSE(p.EditYPMCX->text().isEmpty());

    // A long-term line without its usage.
    p.IEditYFX->clear();
    p.IEditYFX->ResultValues.clear();
    clearMessages();
    QTest::keyClick(p.EdCmbBoxCLLBX, Qt::Key_Return);
    EXPECT_EQ(messages(), QStringList{u("用法不能为空")});
    // The refused line adds no row.
    EXPECT_EQ(grid().rowCount(), rows);

    // Aspirin opens a group; ibuprofen may not join it.
    enterLongTermLine(1010, "1", 1);
    ASSERT_EQ(grid().rowCount(), rows + 1);
    tickSameGroup(true);
    clearMessages();
    // Ibuprofen is picked after the tick, so it tries to join aspirin's group and is refused with
    // the group-conflict message. The group keeps its single line.
    enterLongTermLine(1013, "1", 1);
    EXPECT_EQ(messages(), QStringList{u("同组的药品违反第1组 \"阿司匹林肠溶片,布洛芬缓释胶囊\" 禁忌规定！")});
    EXPECT_EQ(PendingDrugOrders[0].Lines.size(), 1);

    // A group whose usage forbids joining (肌肉注射) refuses the tick.
    tickSameGroup(false);
    // Usage "4" starts a new group; the tick that follows is refused and reverted.
    enterLongTermLine(1012, "4", 1);
    clearMessages();
    tickSameGroup(true);
    EXPECT_EQ(messages(), QStringList{u("该药品不能与上一条同组！")});
    EXPECT_FALSE(p.CheckBoxTZX->isChecked());
}

// Orders of the first patient entered by another nurse, saved as the
// entry screen saves them.
qint64 newDrugOrder(db::Connection &c, qint64 stay, int drug, const char *usage, const char *enteredBy)
{
    db::StoredProc h(c, QStringLiteral("SP_BQ_YPYZ00"));
    h.setParam(QStringLiteral("P_MODE00"), 0)
        .setParam(QStringLiteral("P_ZYID00"), stay)
        .setParam(QStringLiteral("P_YPLBBH"), QStringLiteral("0"))
        .setParam(QStringLiteral("P_CLBZ00"), QStringLiteral("0"))
        .setParam(QStringLiteral("P_KZYS00"), 1014)
        .setParam(QStringLiteral("P_LRRXM0"), u(enteredBy))
        .setParam(QStringLiteral("P_QYRQ00"), c.serverNow().date().toString(QStringLiteral("yyyyMMdd")))
        .setParam(QStringLiteral("P_QYSJ00"), QStringLiteral("08:00:00"))
        .setParam(QStringLiteral("P_PCID00"), 2)
        .setParam(QStringLiteral("P_YFID00"), QLatin1String(usage));
    h.execProc();
    const qint64 id = qint64(h.paramNumber(QStringLiteral("P_YZID00")));
    db::StoredProc l(c, QStringLiteral("SP_BQ_YPYZMX"));
    l.setParam(QStringLiteral("P_MODE00"), 0)
        .setParam(QStringLiteral("P_YZID00"), id)
        .setParam(QStringLiteral("P_YPNM00"), drug)
        .setParam(QStringLiteral("P_MCSL00"), 1)
        .setParam(QStringLiteral("P_TQFS00"), QStringLiteral("1"))
        .setParam(QStringLiteral("P_YZCLLB"), u("正常"));
    l.execProc();
    db::StoredProc f(c, QStringLiteral("SP_BQ_YPFJFY"));
    f.setParam(QStringLiteral("P_YZID00"), id).setParam(QStringLiteral("P_CZY000"), 0);
    f.execProc();
    c.commit();
    return id;
}

// Codes typed key by key into the swapped look-ups of the entry line, as a
// doctor types them: the pop-up searches the whole code (no letter lost),
// in small letters or capitals, and lists what that code finds.
TEST_P(OrderEntryScreen, EveryLetterOfACodeTypedIntoTheEntryLineReachesItsLookUp)
{
    TfrmBQ_YZLL &s = open();
    TOrderEntryPage &p = *s.EntryPage();
    recorder->answer(QMessageBox::Yes);
    s.TBtnAdd->click();
    ASSERT_EQ(s.Mode(), int(ModeEntry));
    // The time of the line shows whole, its year included.
    QApplication::processEvents();
    // Each time field must be at least as wide as a full sample date and time in its own font.
    for (QLineEdit *time : {p.MaskEditX, p.MaskEditF})
        EXPECT_GE(time->minimumWidth(), time->fontMetrics().horizontalAdvance(QStringLiteral("2016.12.16 08:00")))
            << time->objectName().toStdString();
    // The drug's code and name come from the demo data. The code is lowercased, so each case can
    // type it in either letter case.
    const QString drugCode = db::selectValue(conn(), QStringLiteral("SELECT PYSM00 FROM BM_YD0000 WHERE YPNM00 = 1010"))
                                 .toString()
                                 .trimmed()
                                 .toLower();
    const QString drugName = db::selectValue(conn(), QStringLiteral("SELECT YPMC00 FROM BM_YD0000 WHERE YPNM00 = 1010"))
                                 .toString()
                                 .trimmed();
    // The smallest doctor code of at least two letters. Like the drug code (see the asserts
    // below), it must be at least two letters long, so at least one letter is typed into the
    // pop-up after the first opens it.
    const QString doctorCode =
        db::selectValue(conn(), QStringLiteral("SELECT MIN(PYSM00) FROM VW_BQ_YSBM00 WHERE LENGTH(PYSM00) >= 2"))
            .toString()
            .trimmed()
            .toLower();
    ASSERT_GE(drugCode.size(), 2);
    ASSERT_GE(doctorCode.size(), 2);
    struct Case {
        int tab;
        QLineEdit *field;
        TInputEditBDE *lookup;
        QString code;
        bool capitals;
        // Empty for the doctor cases, which skips the name check below.
        QString finds; // a name the whole code lists
    };
    // The drug and doctor look-ups in both letter cases. The last case uses the doctor field on
    // tab 2, which shares the IEditKZYS look-up with tab 0.
    const Case cases[] = {
        {0, p.EditYPMCX, p.IEditYPMC, drugCode, false, drugName},
        {0, p.EditYPMCX, p.IEditYPMC, drugCode, true, drugName},
        {0, p.EditKZYSX, p.IEditKZYS, doctorCode, false, QString()},
        {0, p.EditKZYSX, p.IEditKZYS, doctorCode, true, QString()},
        {2, p.EditKZYSF, p.IEditKZYS, doctorCode, true, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2%3").arg(c.field->objectName(), c.code, c.capitals ? " (capitals)" : "").toStdString());
        s.PageControlYZLR->setCurrentIndex(c.tab);
        QApplication::processEvents();
        c.field->setFocus();
        const QString typed = c.capitals ? c.code.toUpper() : c.code;
        const Qt::KeyboardModifiers mods = c.capitals ? Qt::ShiftModifier : Qt::NoModifier;
        // The first key goes to the entry-line field and opens the pop-up; the remaining keys go
        // to the pop-up's EditInput. This is the hand-over where a letter could be lost.
        QTest::keyClick(c.field, typed.at(0).toLatin1(), mods);
        QApplication::processEvents();
        TfrmdisplayinputBDE *popup = c.lookup->popup();
        ASSERT_TRUE(c.lookup->isVisible());
        ASSERT_TRUE(popup->isVisible());
        auto *input = popup->findChild<QLineEdit *>(QStringLiteral("EditInput"));
        for (int i = 1; i < typed.size(); ++i)
            QTest::keyClick(input, typed.at(i).toLatin1(), mods);
        // Compared in lower case, so the capitals cases pass when every letter arrived.
        EXPECT_EQ(input->text().toLower(), c.code);
        // The search pattern is built from the lowercased code even when capitals were typed.
        EXPECT_EQ(popup->lastPattern(), LookupPattern(c.lookup->PPFX(), c.code));
        // The same rows as the whole code typed at once.
        const int rows = popup->rows()->rowCount();
        EXPECT_GT(rows, 0);
        QStringList names;
        for (int r = 0; r < rows; ++r)
            names << popup->rows()->text(r, 0).trimmed();
        // The input is emptied and then set to the whole code, which must list as many rows as
        // typing key by key did.
        input->setText(QString());
        input->setText(c.code);
        EXPECT_EQ(popup->rows()->rowCount(), rows);
        if (!c.finds.isEmpty())
            EXPECT_TRUE(names.contains(c.finds)) << names.join(',').toStdString();
        // Escape closes the pop-up; the field gets the focus back before the next case.
        QTest::keyClick(input, Qt::Key_Escape);
        QApplication::processEvents();
        c.field->setFocus();
        QApplication::processEvents();
    }
}

class OrderCheckScreen : public OrderEntryScreen {
protected:
    // Opens the screen on the first patient with three new orders (the first
    // a drip with its extra fee) and enters check mode with only them ticked.
    void openWithThreeNewOrders(const char *enteredBy = "护士乙", const char *verify = "N")
    {
        open();
        ParamBQ_YZHDQR = QLatin1String(verify); // after the main window read the ward's parameters
        // The orders are saved after open(), so stay() is known, and before the refresh that loads
        // them into the check grid.
        ids = {newDrugOrder(conn(), stay(), 1005, "2", enteredBy), newDrugOrder(conn(), stay(), 1009, "1", enteredBy),
               newDrugOrder(conn(), stay(), 1015, "1", enteredBy)};
        screen->TBtnRefresh->click();
        screen->TBtnCheck->click();
        ASSERT_EQ(screen->Mode(), int(ModeCheck));
        TOrderGridModel &m = checkGrid();
        // Rows of kind 0 are orders and rows of kind 2 are fees (see the drip test). Only this
        // fixture's kind-0 rows are ticked; every other kind-0 or kind-1 row is unticked. Kind-2
        // rows are not set here and follow their order's tick.
        for (int r = 0; r < m.rowCount(); ++r) {
            const bool ours = ids.contains(m.text(r, OrderCheckCol::Id).toLongLong())
                              && m.text(r, OrderCheckCol::RowKind) == QLatin1String("0");
            if (m.text(r, OrderCheckCol::RowKind) == QLatin1String("0") || m.text(r, OrderCheckCol::RowKind) == QLatin1String("1"))
                m.setData(m.index(r, OrderCheckCol::Check), ours ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
        }
    }
    TOrderGridModel &checkGrid() const { return *orderGridModel(*screen->tsGridYZHD); }
    // The first order row (kind 0) with that id, or -1 if there is none; fee rows with the same id
    // are skipped.
    int rowOfOrder(qint64 id) const
    {
        for (int r = 0; r < checkGrid().rowCount(); ++r)
            if (checkGrid().text(r, OrderCheckCol::Id).toLongLong() == id
                && checkGrid().text(r, OrderCheckCol::RowKind) == QLatin1String("0"))
                return r;
        return -1;
    }
    // Returns "YZZT00/checker name". A missing checker gives an empty name, so an unchecked order
    // reads "0/".
    QString state(qint64 id)
    {
        return db::selectValue(conn(), QStringLiteral("SELECT YZZT00 || '/' || COALESCE(HDRXM0, '') FROM BQ_YPYZ00 WHERE YZID00 = :i"),
                               {{QStringLiteral("i"), id}})
            .toString();
    }
    QList<qint64> ids;
};

TEST_P(OrderCheckScreen, ARefusedOrderIsShownAndTheOthersAreCheckedAndCommitted)
{
    openWithThreeNewOrders();
    TOrderGridModel &m = checkGrid();
    // The drip's extra fee stands under it, ticked with it; unticked, it goes.
    const int drip = rowOfOrder(ids[0]);
    ASSERT_GE(drip, 0);
    // The drip's fee row sits right below it, ticked with the order; unticking it alone should
    // take the fee off.
    ASSERT_EQ(m.text(drip + 1, OrderCheckCol::RowKind), QStringLiteral("2"));
    EXPECT_TRUE(m.isChecked(drip + 1, OrderCheckCol::Check));
    const qint64 fee = m.text(drip + 1, OrderCheckCol::Id).toLongLong();
    m.setData(m.index(drip + 1, OrderCheckCol::Check), Qt::Unchecked, Qt::CheckStateRole);
    // Meanwhile another workstation checks the second order.
    auto other = database().connect(QStringLiteral("other"));
    // Mode 1 of SP_BQ_YPYZQT, committed by another workstation under kOtherNurse. By the time the
    // screen checks, ids[1] is no longer new, so the screen refuses it.
    db::StoredProc elsewhere(*other, QStringLiteral("SP_BQ_YPYZQT"));
    elsewhere.setParam(QStringLiteral("P_MODE00"), 1).setParam(QStringLiteral("P_YZID00"), ids[1]).setParam(
        QStringLiteral("P_HDR000"), kOtherNurse);
    elsewhere.execProc();
    other->commit();

    clearMessages();
    screen->TBtnCheck->click();
    ASSERT_EQ(recorder->dialogs.size(), 1u);
    EXPECT_TRUE(recorder->dialogs[0].message.contains(u("不能核对"))) << recorder->dialogs[0].message.toStdString();
    // Committed one by one: another workstation sees the first and third.
    auto stateElsewhere = [&](qint64 id) {
        return db::selectValue(*other, QStringLiteral("SELECT YZZT00 || '/' || COALESCE(HDRXM0, '') FROM BQ_YPYZ00 "
                                                      "WHERE YZID00 = :i"),
                               {{QStringLiteral("i"), id}})
            .toString();
    };
    // The checker of a drug order is the logged-in nurse, by her staff number.
    const QString checked = QStringLiteral("1/") + db::selectValue(conn(), QStringLiteral("SELECT ZWXM00 FROM BM_YGBM00 "
                                                                                          "WHERE YGBH00 = :n"),
                                                                   {{QStringLiteral("n"), QString::fromLatin1(kNurse).toInt()}})
                                                         .toString();
    EXPECT_EQ(stateElsewhere(ids[0]), checked);
    // ids[1] was checked by the other nurse, so its checker name differs.
    EXPECT_NE(stateElsewhere(ids[1]), checked);
    EXPECT_EQ(stateElsewhere(ids[2]), checked);
    // A non-null TZRQ00 on the unticked fee shows that it was stopped.
    EXPECT_FALSE(db::selectValue(*other, QStringLiteral("SELECT TZRQ00 FROM BQ_FJZXXM WHERE ID0000 = :f"),
                                 {{QStringLiteral("f"), fee}})
                     .isNull())
        << "the unticked fee is taken off";
    EXPECT_EQ(screen->Mode(), int(ModeBrowse));
}

TEST_P(OrderCheckScreen, TicksOfAnOrderCarryItsFees)
{
    openWithThreeNewOrders();
    TOrderGridModel &m = checkGrid();
    const int drip = rowOfOrder(ids[0]);
    ASSERT_EQ(m.text(drip + 1, OrderCheckCol::RowKind), QStringLiteral("2"));
    // Unticking an order unticks its fee. A fee cannot be ticked while its order is unticked.
    // Ticking the order again ticks the fee too.
    m.setData(m.index(drip, OrderCheckCol::Check), Qt::Unchecked, Qt::CheckStateRole);
    EXPECT_FALSE(m.isChecked(drip + 1, OrderCheckCol::Check));
    // A fee of an unticked order cannot be ticked alone.
    m.setData(m.index(drip + 1, OrderCheckCol::Check), Qt::Checked, Qt::CheckStateRole);
    EXPECT_FALSE(m.isChecked(drip + 1, OrderCheckCol::Check));
    m.setData(m.index(drip, OrderCheckCol::Check), Qt::Checked, Qt::CheckStateRole);
    EXPECT_TRUE(m.isChecked(drip + 1, OrderCheckCol::Check));
}

TEST_P(OrderCheckScreen, OutsideTheTickAndQuantityColumnsOnlyTheArrowKeysMove)
{
    openWithThreeNewOrders();
    TWardGrid &g = *screen->tsGridYZHD;
    TOrderGridModel &m = checkGrid();
    ASSERT_GE(m.rowCount(), 3);
    g.setCurrentIndex(g.model()->index(0, OrderCheckCol::Content));
    // End, PageDown, a letter and Space must all leave the current cell in the content column.
    for (const int key : {int(Qt::Key_End), int(Qt::Key_PageDown), int(Qt::Key_A), int(Qt::Key_Space)})
        QTest::keyClick(&g, Qt::Key(key));
    EXPECT_EQ(g.currentIndex().row(), 0);
    EXPECT_EQ(g.currentIndex().column(), int(OrderCheckCol::Content));
    QTest::keyClick(&g, Qt::Key_Down);
    EXPECT_EQ(g.currentIndex().row(), 1);
    // Right moves from the content column to the quantity column.
    QTest::keyClick(&g, Qt::Key_Right);
    EXPECT_EQ(g.currentIndex().column(), int(OrderCheckCol::Quantity));
    // The quantity column passes every key on, so End moves the current cell off it.
    QTest::keyClick(&g, Qt::Key_End);
    EXPECT_NE(g.currentIndex().column(), int(OrderCheckCol::Quantity)) << "the quantity column takes every key";

    // In the tick column the space bar ticks.
    g.setCurrentIndex(g.model()->index(0, OrderCheckCol::Check));
    // The view row is mapped to the model row before the tick is read.
    const int row = g.currentSourceRow();
    const bool before = m.isChecked(row, OrderCheckCol::Check);
    QTest::keyClick(&g, Qt::Key_Space);
    EXPECT_NE(m.isChecked(row, OrderCheckCol::Check), before);
}

TEST_P(OrderCheckScreen, TheCheckerMayNotBeTheNurseWhoEnteredTheOrder)
{
    // The system parameter YZ_XZHDHS='Y' is inserted and committed before open(), so the screen
    // reads it when it starts.
    db::execSql(conn(), QStringLiteral("INSERT INTO XT_XTCS00 (NAME00, VALUE0) VALUES ('YZ_XZHDHS', 'Y')"));
    conn().commit();
    // The orders are entered under the logged-in nurse's own name, so the check must be refused
    // with a message, leave the screen in check mode and leave every order at "0/".
    openWithThreeNewOrders("护士甲");
    clearMessages();
    screen->TBtnCheck->click();
    EXPECT_EQ(messages(), QStringList{u("核对人不能与录入人相同")});
    EXPECT_EQ(screen->Mode(), int(ModeCheck));
    for (qint64 id : std::as_const(ids))
        EXPECT_EQ(state(id), QStringLiteral("0/"));
}

TEST_P(OrderCheckScreen, TheVerificationDialogChecksWithTheVerifiedNurseOnly)
{
    // Verify "Y" makes the check ask for a second nurse in the verification dialog.
    openWithThreeNewOrders("护士乙", "Y");
    QString password = QStringLiteral("wrong");
    // Answers every dialog that the check opens. Any dialog other than the verification one is
    // rejected.
    recorder->driveDialog = [&](QDialog &d) {
        auto *dialog = qobject_cast<TfrmBQ_YZHDYZ *>(&d);
        if (!dialog)
            return int(QDialog::Rejected);
        dialog->edtUser->setText(QStringLiteral("hs012")); // the badge in any case
        dialog->edtPasswd->setText(password);
        dialog->btnOK->click();
        // With a wrong password OK does not accept, so Exit closes the dialog and its result is
        // returned.
        if (dialog->result() != QDialog::Accepted)
            dialog->btnExit->click();
        return dialog->result();
    };
    clearMessages();
    screen->TBtnCheck->click();
    // The first attempt fails, so the screen stays in check mode and no order is checked.
    EXPECT_TRUE(messages().contains(u("密码错误!")));
    EXPECT_EQ(screen->Mode(), int(ModeCheck));
    for (qint64 id : std::as_const(ids))
        EXPECT_EQ(state(id), QStringLiteral("0/"));

    // The lambda captures password by reference, so the second check uses the right one.
    password = QStringLiteral("hs123");
    clearMessages();
    screen->TBtnCheck->click();
    EXPECT_EQ(screen->Mode(), int(ModeBrowse));
    // The checker is the verified nurse, kOtherNurse, not the logged-in user.
    const QString checker = db::selectValue(conn(), QStringLiteral("SELECT ZWXM00 FROM BM_YGBM00 WHERE YGBH00 = :n"),
                                            {{QStringLiteral("n"), kOtherNurse}})
                                .toString();
    for (qint64 id : std::as_const(ids))
        EXPECT_EQ(state(id), QStringLiteral("1/") + checker);
}

// The nurse types badge and password and presses Enter: it moves from field
// to field and then confirms, without a hand on the mouse.
TEST_P(OrderCheckScreen, TheVerificationDialogIsConfirmedWithEnter)
{
    openWithThreeNewOrders("护士乙", "Y");
    QString path;
    recorder->driveDialog = [&](QDialog &d) {
        auto *dialog = qobject_cast<TfrmBQ_YZHDYZ *>(&d);
        if (!dialog)
            return int(QDialog::Rejected);
        // The dialog is shown and activated so that its focus widget is set before any key is
        // sent.
        d.show();
        d.activateWindow();
        QApplication::processEvents();
        // Appends the focused widget's name, or "?" when there is none, then types the text and
        // presses Enter. The path therefore shows where each Enter landed.
        auto typeInFocus = [&](const QString &text) {
            QWidget *w = d.focusWidget();
            path += w ? w->objectName() + QLatin1Char('>') : QStringLiteral("?>");
            if (w)
                QTest::keyClicks(w, text);
            QTest::keyClick(w ? w : &d, Qt::Key_Return);
            QApplication::processEvents();
        };
        typeInFocus(QStringLiteral("hs012"));
        typeInFocus(QStringLiteral("hs123"));
        // A third Enter is sent only while the dialog is still open. At that point the focus
        // should be on OK.
        if (d.isVisible())
            typeInFocus(QString());
        const int result = dialog->result();
        // A dialog left open is rejected, so that its exec returns.
        if (d.isVisible())
            d.reject();
        return result;
    };
    clearMessages();
    screen->TBtnCheck->click();
    // Cleared, so that dialogs opened later are not driven by a lambda whose captures have gone
    // out of scope.
    recorder->driveDialog = nullptr;
    EXPECT_EQ(path, QStringLiteral("edtUser>edtPasswd>btnOK>"));
    EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
    EXPECT_EQ(screen->Mode(), int(ModeBrowse));
    for (qint64 id : std::as_const(ids))
        EXPECT_TRUE(state(id).startsWith(QStringLiteral("1/"))) << state(id).toStdString();
}

TEST_P(OrderCheckScreen, CtrlPPrintsTheSheetsOfTheOrdersJustChecked)
{
    QString caption;
    QStringList lines;
    // Records the title and lines of the print form TfrmBQ_ZSDDY and rejects every dialog, so
    // nothing is printed.
    auto capture = [&](QDialog &d) {
        if (auto *f = qobject_cast<TfrmBQ_ZSDDY *>(&d)) {
            caption = f->windowTitle();
            lines = f->Lines();
        }
        return int(QDialog::Rejected);
    };
    // Without Ctrl+P the check prints nothing.
    openWithThreeNewOrders();
    recorder->driveDialog = capture;
    screen->TBtnCheck->click();
    EXPECT_EQ(screen->Mode(), int(ModeBrowse));
    EXPECT_TRUE(caption.isEmpty());

    // With it: the drip's infusion card, the oral cards, one print form.
    ids = {newDrugOrder(conn(), stay(), 1005, "2", "护士乙"), newDrugOrder(conn(), stay(), 1009, "1", "护士乙")};
    screen->TBtnRefresh->click();
    screen->TBtnCheck->click();
    ASSERT_EQ(screen->Mode(), int(ModeCheck));
    // Ctrl+P on the check grid marks this check for printing; the following Check click confirms
    // the check.
    QTest::keyClick(screen->tsGridYZHD, Qt::Key_P, Qt::ControlModifier);
    screen->TBtnCheck->click();
    EXPECT_EQ(screen->Mode(), int(ModeBrowse));
    EXPECT_EQ(caption, u("新开医嘱执行单"));
    const QString text = lines.join(QLatin1Char('\n'));
    // The expected sheet contains both the infusion card and the oral drug card.
    EXPECT_TRUE(text.contains(QStringLiteral("NO:1.1.1"))) << text.toStdString();
    EXPECT_TRUE(text.contains(u("口  服  药  卡"))) << text.toStdString();
    recorder->driveDialog = nullptr;

    // A new check mode forgets the Ctrl+P of the last one.
    caption.clear();
    // A third order and a new check mode, without Ctrl+P, must print nothing.
    newDrugOrder(conn(), stay(), 1009, "1", "护士乙");
    screen->TBtnRefresh->click();
    screen->TBtnCheck->click();
    recorder->driveDialog = capture;
    screen->TBtnCheck->click();
    EXPECT_TRUE(caption.isEmpty());
    recorder->driveDialog = nullptr;
}

WARD_DB_TEST_SUITE(OrderEntryScreen);
WARD_DB_TEST_SUITE(OrderCheckScreen);

} // namespace
