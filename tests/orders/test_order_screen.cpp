// The order screen on the demo hospital, opened through the main window as
// a nurse of the first ward would open it.
#include "DemoWardFixture.h"
#include "app/ShellFixture.h"

#include "app/CommandGuard.h"
#include "app/MenuRights.h"
#include "app/MessageBoxes.h"
#include "app/PatientMoney.h"
#include "components/OrderGrids.h"
#include "components/TExpandComboBox.h"
#include "components/TOrderGridModel.h"
#include "components/TWardGrid.h"
#include "database/StoredProc.h"
#include "database/demo/DemoHospital.h"
#include "orders/OrderScreens.h"
#include "orders/UnitBQ_YJYZJJ.h"
#include "orders/UnitBQ_YZLL.h"
#include "processing/ProcessingScreens.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStatusBar>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

using namespace ward;

namespace {

const QString kNotAvailable = QStringLiteral("该功能尚未提供。");
using ordertest::kFirstWard;
using ordertest::kNurse;
constexpr int kMotherWard = 203; // the last ward of the demo holds the mother and her newborn

// ---------------------------------------------------------------------------
// The rule of each command, without a screen
// ---------------------------------------------------------------------------

t_GroupXXRecord record(int state, const char *term = "0", const char *stopStaff = "", const char *executed = "")
{
    // Builds an order row holding only the fields the command rules read: the state, the term flag
    // (the Pause cases treat "1" as short-term), the stop staff and the execution date. LB0000 is
    // fixed to "0", the value the browse filter treats as a drug order. Every other field is left
    // default-constructed.
    t_GroupXXRecord r;
    r.YZZT00 = state;
    r.CLBZ00 = QString::fromUtf8(term);
    r.TYYSHS = QString::fromUtf8(stopStaff);
    r.ZXRQ00 = QString::fromUtf8(executed);
    r.LB0000 = QStringLiteral("0");
    return r;
}

// Each case passes a single row that is both the whole selection and the current row (index 0).
// When the rule allows the command, the rows it returns must be exactly that one row. A stop whose
// staff field holds one name still awaits its check. Once a second name is joined to it by a
// slash, the check no longer takes it.
TEST(OrderCommandRule, WhichOrdersEachCommandActsOn)
{
    // One order selected and current; whether the command takes it.
    const struct Case {
        OrderCommand command;
        t_GroupXXRecord order;
        bool qualifies;
    } cases[] = {
        {OrderCommand::Delete, record(0), true},
        {OrderCommand::Delete, record(1), false},
        {OrderCommand::Edit, record(0), true},
        {OrderCommand::Edit, record(2), false},
        {OrderCommand::Check, record(0), true},
        {OrderCommand::Check, record(1), false},
        {OrderCommand::Check, record(2), false},
        {OrderCommand::Check, record(3, "0", "王医生"), true},        // a stop waiting for its check
        {OrderCommand::Check, record(3, "0", "王医生/李护士"), false}, // a stop already checked
        {OrderCommand::Check, record(4, "1", "王医生"), true},
        {OrderCommand::Check, record(5), false},
        {OrderCommand::Stop, record(2), true},
        {OrderCommand::Stop, record(9), true},
        {OrderCommand::Stop, record(1), false},
        {OrderCommand::Stop, record(8), false},
        {OrderCommand::Stop, record(5), false},
        {OrderCommand::Cancel, record(0), true},
        {OrderCommand::Cancel, record(1), true},
        {OrderCommand::Cancel, record(2), true},
        {OrderCommand::Cancel, record(2, "0", "", "20240305"), false}, // executed
        {OrderCommand::Cancel, record(9, "0", "", "20240305"), false},
        {OrderCommand::Cancel, record(3), false},
        {OrderCommand::StopAll, record(2), true},
        {OrderCommand::StopAll, record(9), true},
        {OrderCommand::StopAll, record(1), false},
        {OrderCommand::PreStop, record(0), true},
        {OrderCommand::PreStop, record(9), true},
        {OrderCommand::PreStop, record(5), false},
        {OrderCommand::PreStop, record(8), false},
        {OrderCommand::Pause, record(1, "0"), true},
        {OrderCommand::Pause, record(2, "0"), true},
        {OrderCommand::Pause, record(9, "0"), true},
        {OrderCommand::Pause, record(1, "1"), false}, // short-term
        {OrderCommand::Pause, record(0, "0"), false},
        {OrderCommand::Pause, record(5, "0"), false},
        {OrderCommand::Resume, record(5), true},
        {OrderCommand::Resume, record(2), false},
        {OrderCommand::Copy, record(4), true},
        {OrderCommand::Fee, record(3), true},
        {OrderCommand::Fee, record(9), true},
        {OrderCommand::Fee, record(8), false},
    };
    for (const Case &c : cases) {
        // The command is streamed as an int so each failing case names its enum value and the
        // order's state and term.
        SCOPED_TRACE(testing::Message() << "command " << int(c.command) << " state " << c.order.YZZT00 << " term "
                                        << c.order.CLBZ00.toStdString());
        // Rows, selected indices and current index are passed separately, so the rule can be
        // tested with no grid or screen at all.
        const OrderCommandRule r = QualifyOrderRows(c.command, {c.order}, {0}, 0);
        EXPECT_EQ(r.allowed(), c.qualifies);
        // Rows are compared only for accepted cases; the refusal texts are covered by the next
        // test.
        if (c.qualifies)
            EXPECT_EQ(r.rows, QList<int>{0});
    }
}

TEST(OrderCommandRule, RefusalsWhenNoneQualifiesAndRowsThatQualifyAmongOthers)
{
    // Grid rows by state: 0 extracted (2), 1 checked (1), 2 extracted and executed today (9), 3
    // new (0), 4 a stop whose check is already done. Trace for Stop with selection {2, 1, 0}: rows
    // 2 and 0 qualify, row 1 is dropped, and the result comes back as {0, 2}, in grid order rather
    // than selection order.
    const QList<t_GroupXXRecord> rows{record(2), record(1), record(9), record(0), record(3, "0", "王医生/李护士")};
    // Stop takes only the extracted rows of the selection, in grid order.
    EXPECT_EQ(QualifyOrderRows(OrderCommand::Stop, rows, {2, 1, 0}, 0).rows, (QList<int>{0, 2}));
    // Stop-all and check ignore the selection.
    EXPECT_EQ(QualifyOrderRows(OrderCommand::StopAll, rows, {1}, 1).rows, (QList<int>{0, 2}));
    // Check ignores the selection {0}. Row 3 is the only new order, and row 4's stop already
    // carries the slash, so the result is {3}.
    EXPECT_EQ(QualifyOrderRows(OrderCommand::Check, rows, {0}, 0).rows, QList<int>{3});

    // Each refusal is traced against the five rows above. Delete with two rows or none gets the
    // one-order message. Delete of row 0 (extracted) gets the new-orders-only message. Stop over
    // {1, 3} (checked and new) finds nothing extracted. Cancel over {2, 4} hits an executed row
    // and a checked stop.
    const struct Case {
        OrderCommand command;
        QList<int> selected;
        const char *refusal;
    } refusals[] = {
        {OrderCommand::Delete, {3, 1}, "医嘱删除只能删除一条医嘱，选择有误请重选"},
        {OrderCommand::Delete, {}, "医嘱删除只能删除一条医嘱，选择有误请重选"},
        {OrderCommand::Delete, {0}, "该医嘱不能删除，请重新选择！说明：新开医嘱才能删除"},
        {OrderCommand::Stop, {1, 3}, "医嘱不能停止，请重新选择！提取医嘱才能停止"},
        {OrderCommand::Cancel, {2, 4}, "医嘱不能撤消，请重新选择！新开医嘱核对医嘱才能撤消"},
        {OrderCommand::PreStop, {4}, "没有可以预停止医嘱！"},
        {OrderCommand::Pause, {3}, "选中医嘱不是刚核对的或正在执行中的长嘱，不能暂停请重选"},
        {OrderCommand::Resume, {0}, "选中医嘱不是暂停医嘱不能起用"},
        {OrderCommand::Copy, {}, "医嘱不能复制，请重新选择！"},
    };
    for (const Case &c : refusals) {
        SCOPED_TRACE(c.refusal);
        // The current row is the first selected index, or -1 when nothing is selected, as in the
        // empty Delete and Copy cases.
        const OrderCommandRule r = QualifyOrderRows(c.command, rows, c.selected, c.selected.value(0, -1));
        EXPECT_FALSE(r.allowed());
        EXPECT_EQ(r.refusal, QString::fromUtf8(c.refusal));
    }
    // Neither row is new and neither is an unconfirmed stop, so the check has nothing to take and
    // refuses.
    EXPECT_EQ(QualifyOrderRows(OrderCommand::Check, {record(2), record(1)}, {0}, 0).refusal,
              QStringLiteral("没有新开医嘱，不能核对！"));
    // A single checked row gives stop-all nothing extracted to stop.
    EXPECT_EQ(QualifyOrderRows(OrderCommand::StopAll, {record(1)}, {0}, 0).refusal,
              QStringLiteral("没有可以停止医嘱！提取医嘱才能停止"));
    // Edit of an order that is not new does nothing, without a message.
    const OrderCommandRule edit = QualifyOrderRows(OrderCommand::Edit, rows, {0}, 0);
    EXPECT_FALSE(edit.allowed());
    EXPECT_TRUE(edit.refusal.isEmpty());
}

// ---------------------------------------------------------------------------
// The screen
// ---------------------------------------------------------------------------

// The screen with the saving of new orders scripted, to drive the frame's
// state machine.
class FramedScreen : public TfrmBQ_YZLL {
public:
    // The flags are static because the main window's factory creates the screen instance. The test
    // scripts the outcome before the screen exists and reads the count afterwards. SetUp resets
    // both flags for every test.
    static inline bool saveSucceeds = false;
    static inline int saves = 0;

protected:
    // Replaces the real save so the frame's patient-change and mode logic can be driven without
    // touching the database. Each attempt is counted. On failure the error is shown the way a
    // failed save would show it, so the message list records it. The return value is what the
    // frame acts on.
    bool SaveNewOrders() override
    {
        ++saves;
        if (!saveSucceeds)
            ShowError(QStringLiteral("保存失败"));
        return saveSucceeds;
    }
};

// A fee dialog that keeps what it was handed.
class FeeDialog : public TfrmRootModel {
public:
    // The object name is what the test's dialog hook records as the first field of the handed
    // string, compared in the fee test.
    FeeDialog() { setObjectName(QStringLiteral("frmBQ_YPFJFY")); }
};

// Each test logs in to the first ward of a freshly built demo hospital and opens the order screen
// through the main window. Helpers locate orders by database conditions and compare them with the
// grid by order id.
class OrderScreen : public shelltest::ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // A skipped parameter has no usable connection, so nothing below may run.
        if (IsSkipped())
            return;
        // The demo data must exist before the screens are registered and the main window starts,
        // because opening the screen loads the ward's patients at once.
        db::demo::createDemoHospital(conn());
        RegisterOrderScreens();
        RegisterProcessingScreens();
        // The demo ward is one whose new admissions are to be transferred
        // within 48 hours: its reminder would name every patient at each
        // activation of the order screen. It has tests of its own.
        db::execSql(conn(), QStringLiteral("UPDATE XT_XTCS00 SET VALUE0 = NULL WHERE NAME00 = 'BQ_TSZZ'"));
        // Committed so the application's own connection, which is distinct from conn(), sees the
        // cleared setting.
        conn().commit();
        registered << QStringLiteral("TfrmBQ_YZLL");
        loginWard(kFirstWard);
        CurrentUserName = QStringLiteral("护士甲");
        // Dates come from the server clock in the yyyyMMdd form, because the stop and execution
        // dates the filters compare against are server dates. They are bound as :t and :y in the
        // query helpers.
        today = conn().serverNow().date().toString(QStringLiteral("yyyyMMdd"));
        yesterday = conn().serverNow().date().addDays(-1).toString(QStringLiteral("yyyyMMdd"));
        // Pending unsaved orders live in globals that outlive a screen, so they are cleared before
        // and after each test.
        DropUnsavedOrdersEverywhere();
        FramedScreen::saveSucceeds = false;
        FramedScreen::saves = 0;
    }
    void TearDown() override
    {
        // The screen belongs to the main window, so only the pointer is dropped. The ward and
        // patient globals are cleared so the next login starts with no patient context.
        screen = nullptr;
        CurrentWardId.clear();
        CurrentWardName.clear();
        CurrentPatientZYID.clear();
        CurrentPatientZYH.clear();
        DropUnsavedOrdersEverywhere();
        ShellTest::TearDown();
    }
    static void DropUnsavedOrdersEverywhere() { ordertest::DropPendingOrders(); }

    // Logs in and lets the main window open the order screen as at start.
    TfrmBQ_YZLL &open(const QString &user = QString::fromLatin1(kNurse))
    {
        // The main window opens the order screen by itself after login, so it is looked up among
        // the child windows rather than created. If several match, the last one found is kept.
        showMain(user);
        for (QWidget *w : childWindows()) {
            if (auto *s = qobject_cast<TfrmBQ_YZLL *>(w))
                screen = s;
        }
        // A throw is used instead of an ASSERT because gtest's fatal assertions can only appear in
        // functions returning void.
        if (!screen)
            throw std::runtime_error("the order screen did not open");
        return *screen;
    }

    // Valid only after open(), since it dereferences the screen.
    TOrderGridModel &grid() const { return *screen->BrowseModel(); }
    // Returns the index into WardPatients, which the opening test shows matches the row order of
    // the patient list. Bed numbers are compared trimmed; a bed not in the ward gives -1.
    int patientIndex(const char *bed) const
    {
        for (int i = 0; i < WardPatients.size(); ++i)
            if (WardPatients.at(i).RYCWH0.trimmed() == QLatin1String(bed))
                return i;
        return -1;
    }
    void choose(const char *bed)
    {
        const int i = patientIndex(bed);
        // A failed ASSERT returns only from this helper; the calling test carries on.
        ASSERT_GE(i, 0) << bed;
        // Changing the current row of the list is what makes the screen switch patient. Processing
        // events lets any queued work from that switch finish before the test reads the screen.
        screen->ListViewBRXX->setCurrentRow(i);
        QApplication::processEvents();
    }
    // The grid row of an order id, -1 when not shown.
    int rowOf(qint64 id) const
    {
        // Linear scan comparing the id column's text with the decimal id. An id of 0, which
        // orderWhere yields when nothing matches, is not expected to be shown.
        for (int r = 0; r < grid().rowCount(); ++r)
            if (grid().text(r, OrderBrowseCol::OrderId) == QString::number(id))
                return r;
        return -1;
    }
    void select(const QList<int> &rows)
    {
        // Source rows are mapped to view rows first, because the grid's view order can differ from
        // the model's.
        TWardGrid *g = screen->tsGridYZLL;
        QItemSelectionModel *s = g->selectionModel();
        s->clearSelection();
        for (int i = 0; i < rows.size(); ++i) {
            const QModelIndex index = g->model()->index(g->viewRowOfSource(rows[i]), OrderBrowseCol::Content);
            // The first row replaces the selection and later rows are added to it. Every call also
            // moves the current index, so the last row listed ends up current. With select({3,
            // 1}), row 1 is current.
            s->setCurrentIndex(index, (i == 0 ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::Select)
                                          | QItemSelectionModel::Rows);
        }
    }
    // The id of one order of the patient shown (drug groups by YZID00,
    // non-drug orders by their YZMXID), by a condition on VW_BQ_YZLL00.
    qint64 orderWhere(const QString &condition)
    {
        // MIN picks one order deterministically when several match. The :t and :y dates are bound
        // whether or not the condition uses them.
        return db::selectValue(conn(),
                               QStringLiteral("SELECT MIN(YZID00) FROM VW_BQ_YZLL00 WHERE ZYID00 = :z AND ") + condition,
                               {{QStringLiteral("z"), CurrentPatientZYID.toLongLong()},
                                {QStringLiteral("t"), today},
                                {QStringLiteral("y"), yesterday}})
            .toLongLong();
    }
    // The orders of the patient shown that a condition selects, as the set
    // of their ids (orders counted once however many lines they have).
    std::set<qint64> ordersWhere(const QString &condition)
    {
        // The condition is wrapped in parentheses so an OR inside it stays under the patient
        // filter. DISTINCT collapses the view's one row per order line into one id per order.
        db::Query q(conn(), QStringLiteral("SELECT DISTINCT YZID00 FROM VW_BQ_YZLL00 WHERE ZYID00 = :z AND (")
                                + condition + QLatin1Char(')'));
        q.bindAll({{QStringLiteral("z"), CurrentPatientZYID.toLongLong()},
                   {QStringLiteral("t"), today},
                   {QStringLiteral("y"), yesterday}});
        q.exec();
        std::set<qint64> ids;
        while (q.next())
            ids.insert(q.integer(QStringLiteral("YZID00")));
        return ids;
    }
    std::set<qint64> shownOrders() const
    {
        std::set<qint64> ids;
        // Held as a set, so comparisons ignore grid order and duplicates. Tests that care about
        // one row per order check the row count separately.
        for (int r = 0; r < grid().rowCount(); ++r)
            ids.insert(grid().text(r, OrderBrowseCol::OrderId).toLongLong());
        return ids;
    }

    TfrmBQ_YZLL *screen = nullptr;
    QString today, yesterday;
};

TEST_P(OrderScreen, OpensThroughTheMainWindowWithTheWardsPatientsInBedOrder)
{
    TfrmBQ_YZLL &s = open();
    EXPECT_EQ(s.objectName(), QStringLiteral("frmBQ_YZLL"));
    EXPECT_EQ(s.windowTitle(), QStringLiteral("病区医嘱维护"));
    // Status bar panel 3 shows the title of the active screen.
    EXPECT_EQ(main->SBarPanel(3)->text(), QStringLiteral("病区医嘱维护"));
    // The menu command brings the same window forward.
    main->ActionExecute(action(QStringLiteral("BQ_Z_YZWH")));
    EXPECT_EQ(childWindows().size(), 1);

    QStringList expected;
    // The expected list is the ward's patients whose state starts with 2, in bed order, each shown
    // as "bed name".
    db::Query q(conn(), QStringLiteral("SELECT RYCWH0, XM0000 FROM ZY_BRXXB0 WHERE DQBQ00 = :w AND BRZT00 LIKE '2%' "
                                       "ORDER BY RYCWH0"));
    q.bind(QStringLiteral("w"), kFirstWard);
    q.exec();
    while (q.next())
        expected << q.text(QStringLiteral("RYCWH0")).trimmed() + QLatin1Char(' ') + q.text(QStringLiteral("XM0000")).trimmed();
    // At least five patients, so an order or filter mismatch cannot pass by accident.
    ASSERT_GE(expected.size(), 5);
    QStringList shown;
    for (int i = 0; i < s.ListViewBRXX->count(); ++i)
        shown << s.ListViewBRXX->item(i)->text();
    EXPECT_EQ(shown, expected);
    // Nobody chosen yet: an empty browse, commands inert.
    EXPECT_EQ(s.CurrentPatientIndex(), -1);
    EXPECT_EQ(grid().rowCount(), 0);
    EXPECT_EQ(s.LabelZT->text(), QStringLiteral("医嘱浏览"));
    // The patient in arrears is drawn in red.
    int red = 0;
    for (int i = 0; i < s.ListViewBRXX->count(); ++i)
        red += s.ListViewBRXX->item(i)->foreground().color() == QColor(Qt::red) ? 1 : 0;
    EXPECT_EQ(red, 1);
    // With no patient chosen, Check and Delete must return silently rather than refuse with a
    // message.
    clearMessages();
    s.TBtnCheck->click();
    s.TBtnDelete->click();
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
}

// After another nurse takes over the workstation the order screen opens
// anew, maximised as after a login, not as the closed window of the last one.
TEST_P(OrderScreen, AfterSwitchingUserTheOrderScreenOpensAsAfterALogin)
{
    TfrmBQ_YZLL &first = open();
    // QPointer becomes null when the old window is destroyed, which shows the old instance was not
    // reused.
    QPointer<QWidget> old(&first);
    QMdiSubWindow *before = main->MDIClient->activeSubWindow();
    ASSERT_TRUE(before && before->isMaximized());
    main->AfterUserSwitch();
    QMdiSubWindow *now = main->MDIClient->activeSubWindow();
    ASSERT_NE(now, nullptr);
    EXPECT_NE(now, before);
    EXPECT_TRUE(now->isVisible());
    EXPECT_TRUE(now->isMaximized());
    EXPECT_EQ(now->widget()->objectName(), QStringLiteral("frmBQ_YZLL"));
    // Windows closed with deleteLater are destroyed only when deferred deletions are delivered, so
    // they are delivered here before checking the pointer.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull());
    EXPECT_EQ(childWindows().size(), 1);
}

TEST_P(OrderScreen, ChoosingAPatientFillsTheHeaderAndTheBrowse)
{
    TfrmBQ_YZLL &s = open();
    choose("101");
    ASSERT_EQ(s.CurrentPatientIndex(), patientIndex("101"));
    const t_BRXXRecord &p = WardPatients.at(s.CurrentPatientIndex());
    EXPECT_EQ(s.EditBRCH->text(), QStringLiteral("101"));
    EXPECT_EQ(s.EditZYH->text(), p.ZYH000.trimmed());
    EXPECT_EQ(s.EditBRXM->text(), p.XM0000.trimmed());
    // The gender and age text are joined with one space. The age text must carry the years unit
    // for an adult demo patient.
    EXPECT_EQ(s.EditXB->text(), p.XB0000.trimmed() + QLatin1Char(' ') + GetAgeText(p.CSRQ00));
    EXPECT_TRUE(s.EditXB->text().contains(QStringLiteral("岁"))) << s.EditXB->text().toStdString();
    EXPECT_EQ(s.EditYKZYE->text(), formatMoney(p.YKZYE0) + QStringLiteral("元"));
    // Shows six characters of the admission date starting at the third. A date beginning 20240305
    // would show as 240305.
    EXPECT_EQ(s.EditRYSJ->text(), p.RYRQ00.mid(2, 6));
    EXPECT_EQ(s.EditFB->text(), p.FBMC00);
    EXPECT_EQ(CurrentPatientZYID, IdText(p.ZYID00));
    EXPECT_EQ(CurrentPatientBed, QStringLiteral("101"));

    // "今日医嘱": every order except the stops and cancels of other days.
    const std::set<qint64> expected =
        ordersWhere(QStringLiteral("YZZT00 IN ('0','1','2','5','8') OR (YZZT00 IN ('3','4') AND TZRQ00 = :t)"));
    EXPECT_EQ(shownOrders(), expected);
    // A drug group with several lines still counts as a single row, so the count must equal the
    // number of distinct orders.
    EXPECT_EQ(grid().rowCount(), int(expected.size())) << "each order one row";
    EXPECT_EQ(OrderRows.size(), grid().rowCount());

    // The two drugs of the infusion show as one group of two lines.
    const qint64 infusion = db::selectValue(conn(),
                                            QStringLiteral("SELECT MIN(YZID00) FROM VW_BQ_YZLL00 WHERE ZYID00 = :z AND "
                                                           "LB0000 = '0' AND YZXX00 LIKE '%头孢呋辛%'"),
                                            {{QStringLiteral("z"), CurrentPatientZYID.toLongLong()}})
                                .toLongLong();
    const int infusionRow = rowOf(infusion);
    ASSERT_GE(infusionRow, 0);
    const QStringList lines =
        grid().data(grid().index(infusionRow, OrderBrowseCol::Content)).toString().split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 2);
    // The first and last lines of a group carry the opening and closing bracket characters. The
    // carrier solution is listed on the first line.
    EXPECT_TRUE(lines.first().contains(QStringLiteral("┓")));
    EXPECT_TRUE(lines.last().contains(QStringLiteral("┛")));
    EXPECT_TRUE(lines.first().contains(QStringLiteral("氯化钠"))) << lines.join(u'|').toStdString();
    EXPECT_EQ(OrderRows.at(infusionRow).YZXX00.size(), 2);

    // State colours: executed today, extracted with a planned stop, new,
    // checked, paused, stopped today.
    const struct {
        const char *condition;
        int state;
    } colours[] = {
        {"YZZT00 = '2' AND ZXRQ00 = :t", 9}, {"YZZT00 = '8'", 8}, {"YZZT00 = '0'", 0},
        {"YZZT00 = '1'", 1},                 {"YZZT00 = '5'", 5}, {"YZZT00 = '3' AND TZRQ00 = :t", 3},
        {"YZZT00 = '2' AND ZXRQ00 = :y", 2},
    };
    for (const auto &c : colours) {
        SCOPED_TRACE(c.condition);
        const int row = rowOf(orderWhere(QString::fromUtf8(c.condition)));
        ASSERT_GE(row, 0);
        EXPECT_EQ(OrderRows.at(row).YZZT00, c.state);
        EXPECT_EQ(grid().rowColor(row), OrderStateColor(c.state));
    }
    EXPECT_EQ(OrderStateColor(9), ColorFromBgr(0x6A6A00));
    // The first row is current and selected.
    EXPECT_EQ(s.CurrentRow(), 0);
    EXPECT_EQ(s.SelectedRows(), QList<int>{0});
}

TEST_P(OrderScreen, FiltersOfTheBrowse)
{
    TfrmBQ_YZLL &s = open();
    choose("101");
    // Each case sets the three filter boxes and compares the browse with the orders its condition
    // selects. The first field is the index of the term box and the second the index of the state
    // box.
    const struct Case {
        int term;         // EpCmbBoxZDYZ
        int state;        // EpCmbBoxYZZT
        const char *category; // text of the EpCmbBoxYZLB item
        const char *condition;
    } cases[] = {
        {0, 0, "全部", "1 = 1"},
        {1, 0, "全部", "CLBZ00 = '0'"},
        {2, 0, "全部", "CLBZ00 = '1'"},
        {0, 1, "全部", "YZZT00 IN ('0','1','2','5','8') OR (YZZT00 IN ('3','4') AND TZRQ00 = :t)"},
        {2, 1, "全部", "CLBZ00 = '1' AND (YZZT00 IN ('0','1','2','5','8') OR (YZZT00 IN ('3','4') AND TZRQ00 = :t))"},
        {0, 2, "全部", "YZZT00 = '0'"},
        {0, 3, "全部", "YZZT00 = '1'"},
        {0, 4, "全部", "YZZT00 = '2' AND (ZXRQ00 IS NULL OR ZXRQ00 <> :t)"},
        {0, 5, "全部", "YZZT00 = '3'"},
        {0, 6, "全部", "YZZT00 = '4'"},
        {0, 7, "全部", "YZZT00 = '5'"},
        {0, 0, "药品", "LB0000 = '0'"},
        {0, 0, "非药品", "LB0000 = '1'"},
        {0, 0, "中草药", "LB0000 = '0' AND YZLB00 = 2"},
        {1, 0, "非药品", "LB0000 = '1' AND CLBZ00 = '0'"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.term << "/" << c.state << "/" << c.category);
        // Each index change reloads the browse at once. The test reads the grid right after it,
        // with no event processing.
        s.EpCmbBoxZDYZ->setCurrentIndex(c.term);
        s.EpCmbBoxYZZT->setCurrentIndex(c.state);
        // The category is found by its text, so the test does not depend on the order of the box's
        // items.
        const int category = s.EpCmbBoxYZLB->findText(QString::fromUtf8(c.category));
        ASSERT_GE(category, 0);
        s.EpCmbBoxYZLB->setCurrentIndex(category);
        const std::set<qint64> expected = ordersWhere(QString::fromUtf8(c.condition));
        // Every filter must match some demo order; otherwise an empty browse would agree with an
        // empty expectation.
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(shownOrders(), expected);
        EXPECT_EQ(s.TermFilter(), c.term);
    }
    // Today's list has the stops of today and none of yesterday's.
    s.EpCmbBoxZDYZ->setCurrentIndex(0);
    s.EpCmbBoxYZLB->setCurrentIndex(0);
    s.EpCmbBoxYZZT->setCurrentIndex(1);
    EXPECT_GE(rowOf(orderWhere(QStringLiteral("YZZT00 = '3' AND TZRQ00 = :t"))), 0);
    EXPECT_EQ(rowOf(orderWhere(QStringLiteral("YZZT00 = '3' AND TZRQ00 = :y"))), -1);
    EXPECT_EQ(rowOf(orderWhere(QStringLiteral("YZZT00 = '4' AND TZRQ00 = :y"))), -1);
}

TEST_P(OrderScreen, MotherAndBabyChoice)
{
    // The ward is chosen before open(), so the main window opens the screen on the mother's ward.
    loginWard(kMotherWard);
    const QString nurse = QString::number(1000 + 3 * 10 + 2);
    TfrmBQ_YZLL &s = open(nurse);
    ASSERT_GT(s.ListViewBRXX->count(), 0);
    choose("301");
    ASSERT_TRUE(s.HasBabies());
    EXPECT_TRUE(s.EdCmbBoxYE->isVisible());
    EXPECT_TRUE(s.LabelYE->isVisible());
    // The first baby by JSXH00 order. Its name should be the third item of the baby box.
    const QString baby =
        db::selectValue(conn(), QStringLiteral("SELECT YEXM00 FROM BQ_JSXX00 WHERE ZYID00 = :z ORDER BY JSXH00"),
                        {{QStringLiteral("z"), CurrentPatientZYID.toLongLong()}})
            .toString()
            .trimmed();
    // The demo mother has twins.
    ASSERT_EQ(s.EdCmbBoxYE->count(), 4);
    EXPECT_EQ(s.EdCmbBoxYE->itemText(0), QStringLiteral("全部"));
    EXPECT_EQ(s.EdCmbBoxYE->itemText(1), QStringLiteral("母亲"));
    EXPECT_EQ(s.EdCmbBoxYE->itemText(2), baby);

    // The state filter is set to all, so orders of any state are compared.
    s.EpCmbBoxYZZT->setCurrentIndex(0);
    const struct {
        int item;
        const char *condition;
    } cases[] = {{0, "1 = 1"}, {1, "YEXM00 IS NULL"}, {2, "YEXM00 = :b"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.condition);
        s.EdCmbBoxYE->setCurrentIndex(c.item);
        db::Query q(conn(), QStringLiteral("SELECT DISTINCT YZID00 FROM VW_BQ_YZLL00 WHERE ZYID00 = :z AND ")
                                + QString::fromUtf8(c.condition));
        q.bind(QStringLiteral("z"), CurrentPatientZYID.toLongLong());
        // :b is bound only for the case whose condition uses it.
        if (c.item == 2)
            q.bind(QStringLiteral("b"), baby);
        q.exec();
        std::set<qint64> expected;
        while (q.next())
            expected.insert(q.integer(QStringLiteral("YZID00")));
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(shownOrders(), expected);
    }
    // The loop leaves item 2 selected, so this counts the first baby's orders.
    EXPECT_EQ(shownOrders().size(), 3u) << "the newborn's own orders";

    // A patient without babies: no baby choice.
    choose("302");
    EXPECT_FALSE(s.HasBabies());
    EXPECT_FALSE(s.EdCmbBoxYE->isVisible());
}

TEST_P(OrderScreen, CommandsRefuseOrEnterTheirModes)
{
    TfrmBQ_YZLL &s = open();
    choose("101");
    s.EpCmbBoxYZZT->setCurrentIndex(0);
    const struct Case {
        const char *condition; // the order selected
        // A pointer to member lets the table name the button before the screen instance is known;
        // it is applied to s at click time.
        QToolButton *TfrmBQ_YZLL::*button;
        const char *message;
        int mode; // the mode the command enters
    } cases[] = {
        {"YZZT00 = '2' AND ZXRQ00 = :y", &TfrmBQ_YZLL::TBtnCancel,
         "医嘱不能撤消，请重新选择！新开医嘱核对医嘱才能撤消", ModeBrowse},
        {"YZZT00 = '1'", &TfrmBQ_YZLL::TBtnCancel, "", ModeCancel},
        {"YZZT00 = '1'", &TfrmBQ_YZLL::TBtnStop, "医嘱不能停止，请重新选择！提取医嘱才能停止", ModeBrowse},
        {"YZZT00 = '2' AND ZXRQ00 = :t", &TfrmBQ_YZLL::TBtnStop, "", ModeStop},
        {"YZZT00 = '1'", &TfrmBQ_YZLL::TBtnDelete, "该医嘱不能删除，请重新选择！说明：新开医嘱才能删除", ModeBrowse},
        {"YZZT00 = '0' AND LB0000 = '0'", &TfrmBQ_YZLL::TBtnEdit, "", ModeEdit},
        {"YZZT00 = '0' AND LB0000 = '1'", &TfrmBQ_YZLL::TBtnEdit, "", ModeEdit},
        {"YZZT00 = '1'", &TfrmBQ_YZLL::TBtnEdit, "", ModeBrowse},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.condition);
        const int row = rowOf(orderWhere(QString::fromUtf8(c.condition)));
        ASSERT_GE(row, 0);
        select({row});
        clearMessages();
        (s.*(c.button))->click();
        EXPECT_EQ(messages(), c.message[0] ? QStringList{QString::fromUtf8(c.message)} : QStringList{});
        EXPECT_EQ(s.Mode(), c.mode);
        // Leaving a mode may ask about unsaved work, so No is scripted first. The state filter is
        // set back to all so the next case's order is looked up against a full browse.
        if (s.Mode() != ModeBrowse) {
            recorder->answer(QMessageBox::No); // a question about unsaved work
            s.TBtnYZLL->click();
            EXPECT_EQ(s.Mode(), int(ModeBrowse));
            s.EpCmbBoxYZZT->setCurrentIndex(0);
        }
    }
    // Two rows for a delete; pausing a short-term order; resuming a running one.
    select({0, 1});
    clearMessages();
    s.TBtnDelete->click();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("医嘱删除只能删除一条医嘱，选择有误请重选")});
    // A checked short-term order. Ctrl+Z asks to pause it and is refused because only long-term
    // orders pause.
    select({rowOf(orderWhere(QStringLiteral("YZZT00 = '1' AND CLBZ00 = '1'")))});
    clearMessages();
    QTest::keyClick(s.tsGridYZLL, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("选中医嘱不是刚核对的或正在执行中的长嘱，不能暂停请重选")});
    clearMessages();
    // Ctrl+Q with the same checked order selected: it is not paused, so resume refuses.
    QTest::keyClick(s.tsGridYZLL, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("选中医嘱不是暂停医嘱不能起用")});

    // Checking a patient whose orders are all extracted or stopped and checked.
    s.EpCmbBoxYZZT->setCurrentIndex(4);
    clearMessages();
    s.TBtnCheck->click();
    // The check looks at every order of the browse: here only extracted ones.
    EXPECT_EQ(messages(), QStringList{QStringLiteral("没有新开医嘱，不能核对！")});
}

TEST_P(OrderScreen, StopAllCopyAndPrintHandOverTheirOrders)
{
    TfrmBQ_YZLL &s = open();
    // Registered under the print screen's class name, so the print command has a screen to open
    // and the test can find it.
    registerTestScreen<shelltest::CountingScreen>(QStringLiteral("TfrmBQ_YZDY"));
    choose("101");
    // Ctrl+T takes every extracted order whatever the selection.
    select({rowOf(orderWhere(QStringLiteral("YZZT00 = '0'")))});
    clearMessages();
    QTest::keyClick(s.tsGridYZLL, Qt::Key_T, Qt::ControlModifier);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
    QWidget *stopAll = nullptr;
    for (QWidget *w : childWindows())
        if (w->objectName() == QStringLiteral("frmBQ_YZQBTZ"))
            stopAll = w;
    EXPECT_NE(stopAll, nullptr) << "the stop-all dialog opens";
    EXPECT_EQ(StopAllPatient.ZYID00, s.CurrentPatient()->ZYID00);
    int running = 0;
    // Extracted orders are those with state 2, or 9 when executed today. The stop-all list must
    // hold exactly these.
    for (const t_GroupXXRecord &r : std::as_const(OrderRows))
        running += r.YZZT00 == 2 || r.YZZT00 == 9 ? 1 : 0;
    EXPECT_EQ(StopOrderRows.size(), running);
    for (const t_GroupXXRecord &r : std::as_const(StopOrderRows))
        EXPECT_TRUE(r.YZZT00 == 2 || r.YZZT00 == 9);
    // The dialog is closed and events are processed so the next command starts with only the order
    // screen open.
    if (stopAll)
        stopAll->close();
    QApplication::processEvents();

    // Ctrl+F hands the selected rows, in grid order, to the copy screen.
    select({3, 1});
    clearMessages();
    QTest::keyClick(s.tsGridYZLL, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
    for (QWidget *w : childWindows())
        if (w->objectName() == QStringLiteral("frmBQ_YZFZ"))
            w->close();
    QApplication::processEvents();
    ASSERT_EQ(CopyOrderRows.size(), 2);
    EXPECT_EQ(CopyOrderRows[0].YZID00, OrderRows[1].YZID00);
    EXPECT_EQ(CopyOrderRows[1].YZID00, OrderRows[3].YZID00);
    EXPECT_EQ(CopyOrdersPatient.ZYID00, s.CurrentPatient()->ZYID00);

    // Print: the patient and all rows to the order sheet screen.
    clearMessages();
    s.TBtnPrint->click();
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(PrintOrderPatient.ZYID00, s.CurrentPatient()->ZYID00);
    EXPECT_EQ(PrintOrderRows.size(), OrderRows.size());
    bool printOpen = false;
    for (QWidget *w : childWindows())
        printOpen |= w->objectName() == QStringLiteral("frmBQ_YZDY");
    EXPECT_TRUE(printOpen);
}

TEST_P(OrderScreen, ExecutionSheetMenuOpensThePrintOptionsForTheSelectedPatient)
{
    TfrmBQ_YZLL &s = open();
    choose("101");
    QString shown;
    // The hook answers the modal print-options dialog in place of a user. Rejected closes it
    // without printing; the hook is removed right after.
    recorder->driveDialog = [&](QDialog &d) {
        shown = d.objectName();
        return int(QDialog::Rejected);
    };
    s.PmenuBqKfYzdrdy->trigger();
    recorder->driveDialog = nullptr;
    EXPECT_EQ(shown, QStringLiteral("frmBQ_DyYzDyOption"));
    // The selected patients handed over are just the patient shown.
    EXPECT_EQ(SelectedPatientZYIDs, QStringList{CurrentPatientZYID});
}

TEST_P(OrderScreen, FeeCommandHandsOverOneOrSeveralOrders)
{
    TfrmBQ_YZLL &s = open();
    choose("101");
    s.EpCmbBoxYZZT->setCurrentIndex(0);
    // A checked drug order, a new non-drug order and a stopped drug order, all visible under the
    // all-states filter.
    const int drug = rowOf(orderWhere(QStringLiteral("LB0000 = '0' AND YZZT00 = '1'")));
    const int item = rowOf(orderWhere(QStringLiteral("LB0000 = '1' AND YZZT00 = '0'")));
    const int other = rowOf(orderWhere(QStringLiteral("LB0000 = '0' AND YZZT00 = '3'")));
    ASSERT_GE(drug, 0);
    ASSERT_GE(item, 0);
    ASSERT_GE(other, 0);

    // Without the fee dialog in this build the command says so.
    unregisterScreen(QStringLiteral("TfrmBQ_YPFJFY"));
    select({drug});
    clearMessages();
    s.TBtnFY->click();
    EXPECT_EQ(messages(), QStringList{kNotAvailable});
    // For a single order the flag is "N", the id is the row's order id, the state is the row's
    // state and the kind is the drug kind "0".
    EXPECT_EQ(FeeDlgSingleOrder, QStringLiteral("N"));
    EXPECT_EQ(FeeDlgOrderId, grid().text(drug, OrderBrowseCol::OrderId));
    EXPECT_EQ(FeeDlgOrderState, 1);
    EXPECT_EQ(FeeDlgOrderKind, QStringLiteral("0"));

    registerTestScreen<FeeDialog>(QStringLiteral("TfrmBQ_YPFJFY"));
    QStringList handed;
    recorder->driveDialog = [&](QDialog &d) {
        // Joins the dialog name, the several-orders flag, the drug order ids and the non-drug
        // order ids as the dialog finds them when it opens.
        handed << d.objectName() + QLatin1Char(':') + FeeDlgSingleOrder + QLatin1Char(':') + FeeDlgDrugOrderIds
                      + QLatin1Char(':') + FeeDlgNonDrugOrderIds;
        return int(QDialog::Accepted);
    };
    select({drug, item, other});
    clearMessages();
    s.TBtnFY->click();
    // With several orders the flag is "Y". The two drug ids are quoted and comma-separated in grid
    // order, hence min and max of their rows. The non-drug id stands alone. With the drug at row 2
    // and the stopped drug at row 5, row 2's id comes first.
    const QString expected = QStringLiteral("frmBQ_YPFJFY:Y:'%1','%2':'%3'")
                                 .arg(grid().text(std::min(drug, other), OrderBrowseCol::OrderId),
                                      grid().text(std::max(drug, other), OrderBrowseCol::OrderId),
                                      grid().text(item, OrderBrowseCol::OrderId));
    EXPECT_EQ(handed, QStringList{expected});

    // One non-drug order goes to the pricing window instead.
    select({item});
    clearMessages();
    handed.clear();
    s.TBtnFY->click();
    EXPECT_TRUE(handed.isEmpty());
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(PricingOrderId, grid().text(item, OrderBrowseCol::OrderId));
    EXPECT_EQ(PricingOrderKind, QStringLiteral("1"));
    bool pricing = false;
    for (QWidget *w : childWindows())
        pricing |= qobject_cast<TFrmBQ_YJYZJJ *>(w) != nullptr;
    EXPECT_TRUE(pricing);
}

// Deleting a new order: the order, its lines and its extra fees go, and
// the deletion is committed.
TEST_P(OrderScreen, DeleteCommitsAndLeavesTheDatabaseAsExpected)
{
    TfrmBQ_YZLL &s = open();
    choose("101");
    // Answering No deletes nothing.
    const qint64 kept = orderWhere(QStringLiteral("LB0000 = '0' AND YZZT00 = '0'"));
    select({rowOf(kept)});
    // No to the delete question leaves the row shown and the order's record in BQ_YPYZ00.
    recorder->answer(QMessageBox::No);
    s.TBtnDelete->click();
    EXPECT_GE(rowOf(kept), 0);
    EXPECT_EQ(db::selectValue(conn(), QStringLiteral("SELECT COUNT(*) FROM BQ_YPYZ00 WHERE YZID00 = :id"),
                              {{QStringLiteral("id"), kept}})
                  .toInt(),
              1);

    const struct Case {
        const char *condition;
        const char *table;
        const char *key;
    } cases[] = {
        {"LB0000 = '0' AND YZZT00 = '0'", "BQ_YPYZ00", "YZID00"},
        {"LB0000 = '1' AND YZZT00 = '0'", "BQ_YJYZ00", "YZMXID"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table);
        const qint64 id = orderWhere(QString::fromUtf8(c.condition));
        const int row = rowOf(id);
        ASSERT_GE(row, 0);
        const int rows = grid().rowCount();
        select({row});
        clearMessages();
        s.TBtnDelete->click();
        // The confirmation question is the only message. With no answer scripted here the delete
        // goes ahead, as the counts below show.
        EXPECT_EQ(messages(), QStringList{QStringLiteral("是否删除该条医嘱")});
        // Seen from another connection: committed.
        auto count = [&](const QString &sql) {
            // Counted through conn(), not the application's connection, so only committed rows are
            // visible.
            return db::selectValue(conn(), sql, {{QStringLiteral("id"), id}}).toInt();
        };
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :id")
                            .arg(QLatin1String(c.table), QLatin1String(c.key))),
                  0);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BQ_YPYZMX WHERE YZID00 = :id")), 0);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BQ_FJZXXM WHERE YZID00 = :id")), 0);
        // The application's connection must have ended its transaction.
        EXPECT_FALSE(frmDB()->DBHis().inTransaction());
        EXPECT_EQ(rowOf(id), -1);
        EXPECT_EQ(grid().rowCount(), rows - 1);
        EXPECT_EQ(OrderRows.size(), rows - 1);
        // The row that moves up into the deleted slot becomes current, or the new last row when
        // the last was deleted. With 10 rows and row 9 deleted, min(9, 8) gives row 8.
        EXPECT_EQ(s.CurrentRow(), std::min(row, rows - 2)) << "the next row is current";
    }
}

TEST_P(OrderScreen, ARefusedDeleteRollsBackAndShowsTheError)
{
    TfrmBQ_YZLL &s = open();
    choose("101");
    const qint64 id = orderWhere(QStringLiteral("LB0000 = '0' AND YZZT00 = '0'"));
    const int row = rowOf(id);
    ASSERT_GE(row, 0);
    auto lines = [&] {
        return db::selectValue(conn(), QStringLiteral("SELECT COUNT(*) FROM BQ_YPYZMX WHERE YZID00 = :id"),
                               {{QStringLiteral("id"), id}})
            .toInt();
    };
    const int linesBefore = lines();
    ASSERT_GT(linesBefore, 0);

    // The fee removal refuses after the order itself was deleted: both go back.
    const db::ProcDefinition original = *db::ProcedureRegistry::find(QStringLiteral("SP_BQ_FJZXXM"));
    // The procedure now refuses every call. The delete reaches it after removing the order, so the
    // whole deletion must roll back.
    db::ProcedureRegistry::add(original.name, original.params,
                               [](db::ProcCall &call) { call.refuse(QStringLiteral("附加费用正被他人修改")); });
    select({row});
    clearMessages();
    s.TBtnDelete->click();
    // Restored straight after the click, before any assertion can end the test early.
    db::ProcedureRegistry::add(original.name, original.params, original.body);

    ASSERT_EQ(recorder->dialogs.size(), 1u);
    EXPECT_TRUE(recorder->dialogs[0].message.contains(QStringLiteral("附加费用正被他人修改")))
        << recorder->dialogs[0].message.toStdString();
    EXPECT_FALSE(frmDB()->DBHis().inTransaction());
    // Read through the application's own connection to show the rollback there too.
    EXPECT_EQ(db::selectValue(frmDB()->DBHis(), QStringLiteral("SELECT COUNT(*) FROM BQ_YPYZ00 WHERE YZID00 = :id"),
                              {{QStringLiteral("id"), id}})
                  .toInt(),
              1);
    EXPECT_EQ(lines(), linesBefore);
    EXPECT_EQ(rowOf(id), row) << "the row stays";

    // Another workstation checked the order meanwhile: the server refuses.
    db::execSql(conn(), QStringLiteral("UPDATE BQ_YPYZ00 SET YZZT00 = '1', HDRXM0 = '张护士' WHERE YZID00 = :id"),
                {{QStringLiteral("id"), id}});
    conn().commit();
    select({row});
    clearMessages();
    s.TBtnDelete->click();
    // Exactly one dialog, whose text names the deletion.
    ASSERT_EQ(recorder->dialogs.size(), 1u);
    EXPECT_TRUE(recorder->dialogs[0].message.contains(QStringLiteral("删除"))) << recorder->dialogs[0].message.toStdString();
    EXPECT_EQ(lines(), linesBefore);
    EXPECT_EQ(rowOf(id), row);
}

TEST_P(OrderScreen, BedSearchAndRefresh)
{
    TfrmBQ_YZLL &s = open();
    s.EditBRCH->setText(QStringLiteral("103"));
    // Return in the bed box looks the bed up and moves the list to that patient.
    QTest::keyClick(s.EditBRCH, Qt::Key_Return);
    ASSERT_EQ(s.CurrentPatientIndex(), patientIndex("103"));
    EXPECT_EQ(s.ListViewBRXX->currentRow(), patientIndex("103"));
    EXPECT_GT(grid().rowCount(), 0);
    const QString zyh = s.EditZYH->text();

    // A bed not in the ward: nobody, and an empty browse.
    s.EditBRCH->setText(QStringLiteral("999"));
    QTest::keyClick(s.EditBRCH, Qt::Key_Return);
    EXPECT_EQ(s.CurrentPatientIndex(), -1);
    EXPECT_TRUE(s.EditZYH->text().isEmpty());
    EXPECT_TRUE(s.EditBRXM->text().isEmpty());
    EXPECT_EQ(grid().rowCount(), 0);
    EXPECT_TRUE(s.ListViewBRXX->selectedItems().isEmpty());

    // By admission number.
    s.EditZYH->setText(zyh);
    // The admission-number box answers the keypad Enter key as well.
    QTest::keyClick(s.EditZYH, Qt::Key_Enter);
    EXPECT_EQ(s.CurrentPatientIndex(), patientIndex("103"));

    // A patient above leaves the ward: the screen stays on the same patient.
    const qint64 stay = s.CurrentPatient()->ZYID00;
    // State 3 takes the patient out of the in-ward set, whose states start with 2.
    db::execSql(conn(), QStringLiteral("UPDATE ZY_BRXXB0 SET BRZT00 = '3' WHERE DQBQ00 = :w AND RYCWH0 = '101'"),
                {{QStringLiteral("w"), kFirstWard}});
    conn().commit();
    s.TBtnRefresh->click();
    EXPECT_EQ(s.CurrentPatient()->ZYID00, stay);
    EXPECT_EQ(s.EditZYH->text(), zyh);

    // The last patient, current, leaves: the one before becomes current.
    const int last = s.ListViewBRXX->count() - 1;
    s.ListViewBRXX->setCurrentRow(last);
    const QString lastBed = WardPatients.at(last).RYCWH0.trimmed();
    const qint64 before = WardPatients.at(last - 1).ZYID00;
    db::execSql(conn(), QStringLiteral("UPDATE ZY_BRXXB0 SET BRZT00 = '3' WHERE DQBQ00 = :w AND RYCWH0 = :b"),
                {{QStringLiteral("w"), kFirstWard}, {QStringLiteral("b"), lastBed}});
    conn().commit();
    s.TBtnRefresh->click();
    ASSERT_TRUE(s.CurrentPatient());
    EXPECT_EQ(s.CurrentPatient()->ZYID00, before);
    EXPECT_EQ(s.ListViewBRXX->currentRow(), s.CurrentPatientIndex());
}

TEST_P(OrderScreen, ReopenedScreenShowsTheWardContextsPatientOrNoNumber)
{
    // Closes every window through the menu action and reopens the screen the same way. The
    // fixture's pointer is replaced with the new instance, so grid() follows it.
    const auto reopen = [this] {
        main->ActionExecute(action(QStringLiteral("BQ_W_CloseAllWins")));
        QApplication::processEvents();
        EXPECT_TRUE(childWindows().isEmpty());
        screen = nullptr;
        main->ActionExecute(action(QStringLiteral("BQ_Z_YZWH")));
        QApplication::processEvents();
        for (QWidget *w : childWindows())
            if (auto *found = qobject_cast<TfrmBQ_YZLL *>(w))
                screen = found;
        return screen;
    };
    open();
    choose("103");
    const QString zyh = screen->EditZYH->text();
    ASSERT_FALSE(zyh.isEmpty());

    // The number in the box is the patient shown.
    TfrmBQ_YZLL *s = reopen();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->EditZYH->text(), zyh);
    ASSERT_EQ(s->CurrentPatientIndex(), patientIndex("103"));
    EXPECT_EQ(s->EditBRCH->text(), QStringLiteral("103"));
    EXPECT_GT(grid().rowCount(), 0);

    // That patient leaves the ward: no number while nobody is shown.
    db::execSql(conn(), QStringLiteral("UPDATE ZY_BRXXB0 SET BRZT00 = '3' WHERE DQBQ00 = :w AND RYCWH0 = '103'"),
                {{QStringLiteral("w"), kFirstWard}});
    conn().commit();
    s = reopen();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->CurrentPatientIndex(), -1);
    EXPECT_TRUE(s->EditZYH->text().isEmpty());
    EXPECT_TRUE(s->EditBRXM->text().isEmpty());
}

TEST_P(OrderScreen, AWardWithoutPatientsSaysSoAndEveryCommandIsInert)
{
    loginWard(202);
    // Every patient of ward 202 is marked as left, and the change is committed before login so the
    // screen loads an empty ward.
    db::execSql(conn(), QStringLiteral("UPDATE ZY_BRXXB0 SET BRZT00 = '3' WHERE DQBQ00 = 202"));
    conn().commit();
    TfrmBQ_YZLL &s = open(QStringLiteral("1022"));
    // The notice names the ward taken from the login context.
    EXPECT_TRUE(recorder->sawText(QStringLiteral("该") + CurrentWardName + QStringLiteral("病区没有在院病人")));
    EXPECT_EQ(s.ListViewBRXX->count(), 0);
    clearMessages();
    // Each button and key must return silently with no patient list.
    for (QToolButton *b : {s.TBtnAdd, s.TBtnDelete, s.TBtnEdit, s.TBtnCheck, s.TBtnStop, s.TBtnCancel, s.TBtnFY,
                           s.TBtnPrint})
        b->click();
    QTest::keyClick(s.tsGridYZLL, Qt::Key_T, Qt::ControlModifier);
    QTest::keyClick(s.tsGridYZLL, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
}

TEST_P(OrderScreen, RightsDecideTheButtonsAndTheLaunches)
{
    // A user who may browse orders but neither change them nor extract.
    userWithRights(7001, QStringLiteral("77"), {QStringLiteral("BQ_Z_YZGL"), QStringLiteral("BQ_Z_YZWH")});
    TfrmBQ_YZLL &s = open(QStringLiteral("7001"));
    for (QToolButton *b : {s.TBtnAdd, s.TBtnDelete, s.TBtnEdit, s.TBtnSave, s.TBtnYZLL, s.TBtnTQ, s.TBtnZX, s.TBtnPS})
        EXPECT_FALSE(b->isVisible()) << b->objectName().toStdString();
    for (QToolButton *b : {s.TBtnCheck, s.TBtnStop, s.TBtnPrint, s.TBtnRefresh, s.TBtnFY})
        EXPECT_TRUE(b->isVisible()) << b->objectName().toStdString();
    choose("101");
    const qint64 id = orderWhere(QStringLiteral("YZZT00 = '0'"));
    select({rowOf(id)});
    clearMessages();
    s.TBtnDelete->click(); // reached without the button: still refused
    // The hidden extraction button is clicked directly as well; its handler still checks the right
    // and refuses.
    s.TBtnTQ->click();
    EXPECT_EQ(messages(), (QStringList{NoRightText(), NoRightText()}));
    EXPECT_GE(rowOf(id), 0);
    // No refused command may open a window.
    EXPECT_EQ(childWindows().size(), 1);

    // The nurse holds both: the extraction screen is asked for by name.
    main.reset();
    QApplication::processEvents();
    TfrmBQ_YZLL &n = open();
    EXPECT_TRUE(n.TBtnTQ->isVisible());
    EXPECT_TRUE(n.TBtnAdd->isVisible());
    clearMessages();
    n.TBtnTQ->click();
    EXPECT_EQ(messages(), QStringList{});
    QStringList names;
    for (QWidget *w : childWindows())
        names << w->objectName();
    // Matched case-insensitively, so the window's name need not match the casing written here.
    EXPECT_TRUE(names.contains(QStringLiteral("frmBQ_Yztq"), Qt::CaseInsensitive)) << names.join(QLatin1Char(' ')).toStdString();
}

// Every command, whether button, drop-down item or key, asks its right
// before anything happens: with the right taken away (as by a switch of user
// whose window stayed open) it says so, and neither the screen, nor the
// other windows, nor the database change.
TEST_P(OrderScreen, EveryCommandAsksItsRightBeforeAnythingHappens)
{
    // Every save attempt is counted, so the final check proves no command reached the save.
    registerTestScreen<FramedScreen>(QStringLiteral("TfrmBQ_YZLL"));
    // Every screen a command could open is registered, so any opened window would show in the
    // window count.
    for (const char *name : {"TfrmBQ_YZDY", "TfrmBQ_YZFZ", "TfrmBQ_YZQBTZ", "TfrmBQ_YZYTZ", "TfrmBQ_YZTQ",
                             "TfrmBQ_Yzzx", "TfrmBQ_Pscl"})
        registerTestScreen<shelltest::CountingScreen>(QString::fromLatin1(name));
    TfrmBQ_YZLL &s = open();
    choose("101");
    s.EpCmbBoxYZZT->setCurrentIndex(0);
    // Two orders of one start day, the lower one current: each command has
    // something it could act on.
    int lower = -1;
    for (int r = 1; r < OrderRows.size() && lower < 0; ++r)
        if (OrderRows.at(r).QYRQ00 == OrderRows.at(r - 1).QYRQ00)
            lower = r;
    ASSERT_GE(lower, 1);
    // Snapshot of every order's id, state and sort time. A command that changed, removed or
    // reordered any order would alter it.
    const auto orders = [&] {
        QStringList rows;
        db::Query q(conn(), QStringLiteral("SELECT YZID00, YZZT00, PXSJ00 FROM VW_BQ_YZLL00 WHERE ZYID00 = :z "
                                           "ORDER BY YZID00, PXSJ00"));
        q.bind(QStringLiteral("z"), CurrentPatientZYID.toLongLong());
        q.exec();
        while (q.next())
            rows << q.text(QStringLiteral("YZID00")) + u'/' + q.text(QStringLiteral("YZZT00")) + u'/'
                        + q.text(QStringLiteral("PXSJ00"));
        return rows;
    };
    const QStringList before = orders();
    // Each factory returns a callable. The key and modifier are copied into it, while the screen
    // is taken by reference.
    const auto key = [&](Qt::Key k, Qt::KeyboardModifier m) { return [&, k, m] { QTest::keyClick(s.tsGridYZLL, k, m); }; };
    const auto click = [&](QToolButton *b) { return [b] { b->click(); }; };
    const auto trigger = [&](QAction *a) { return [a] { a->trigger(); }; };
    const struct Case {
        const char *command;
        OrderScreenCommand right;
        std::function<void()> run;
    } cases[] = {
        {"refresh", OrderScreenCommand::Refresh, click(s.TBtnRefresh)},
        {"add", OrderScreenCommand::Add, click(s.TBtnAdd)},
        {"delete", OrderScreenCommand::Delete, click(s.TBtnDelete)},
        {"edit", OrderScreenCommand::Edit, click(s.TBtnEdit)},
        // Disabled in browse mode: their handlers, as a key would reach them.
        {"save", OrderScreenCommand::Save, [&] { s.TBtnSaveClick(); }},
        {"leave the mode", OrderScreenCommand::DropWork, [&] { s.TBtnYZLLClick(); }},
        {"check", OrderScreenCommand::Check, click(s.TBtnCheck)},
        {"stop", OrderScreenCommand::Stop, click(s.TBtnStop)},
        {"stop item", OrderScreenCommand::Stop, trigger(s.N1)},
        {"stop all", OrderScreenCommand::StopAll, trigger(s.N2)},
        {"stop all key", OrderScreenCommand::StopAll, key(Qt::Key_T, Qt::ControlModifier)},
        {"pre-stop", OrderScreenCommand::PreStop, trigger(s.N3)},
        {"cancel", OrderScreenCommand::Cancel, click(s.TBtnCancel)},
        {"fee", OrderScreenCommand::Fee, click(s.TBtnFY)},
        {"copy key", OrderScreenCommand::Copy, key(Qt::Key_F, Qt::ControlModifier)},
        {"pause key", OrderScreenCommand::Pause, key(Qt::Key_Z, Qt::ControlModifier)},
        {"resume key", OrderScreenCommand::Resume, key(Qt::Key_Q, Qt::ControlModifier)},
        {"move up", OrderScreenCommand::Reorder, key(Qt::Key_Up, Qt::ShiftModifier)},
        {"print", OrderScreenCommand::Print, click(s.TBtnPrint)},
        {"print item", OrderScreenCommand::Print, trigger(s.PmenuYzdy)},
        {"extract", OrderScreenCommand::Extract, click(s.TBtnTQ)},
        {"execute", OrderScreenCommand::Execute, click(s.TBtnZX)},
        {"skin test", OrderScreenCommand::SkinTest, click(s.TBtnPS)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        // The right's action is found through the command's right name and must be enabled, or the
        // test would prove nothing.
        QAction *right = action(OrderScreenCommandRight(c.right));
        ASSERT_TRUE(right && right->isEnabled());
        // Taking the right away is done by disabling its action. It is re-enabled before any
        // assertion, so a failing case does not leave it off for later ones.
        right->setEnabled(false);
        select({lower});
        clearMessages();
        c.run();
        right->setEnabled(true);
        EXPECT_EQ(messages(), QStringList{NoRightText()});
        EXPECT_EQ(s.Mode(), int(ModeBrowse));
        EXPECT_EQ(childWindows().size(), 1);
        // The current row must still be the chosen one, so a command cannot have moved or reloaded
        // the grid.
        EXPECT_EQ(s.CurrentRow(), lower);
        EXPECT_EQ(orders(), before);
    }
    EXPECT_EQ(FramedScreen::saves, 0);
}

// A failed save on a change of patient keeps the patient shown, and the
// patient list goes back to that patient.
TEST_P(OrderScreen, AFailedSaveOnAPatientChangeKeepsThePatientShown)
{
    registerTestScreen<FramedScreen>(QStringLiteral("TfrmBQ_YZLL"));
    TfrmBQ_YZLL &s = open();
    choose("101");
    const QString name = s.EditBRXM->text();
    // A question may follow the add command; Yes lets entry go on.
    recorder->answer(QMessageBox::Yes); // a possible balance question
    s.TBtnAdd->click();
    ASSERT_EQ(s.Mode(), int(ModeEntry));
    EXPECT_EQ(s.LabelZT->text(), QStringLiteral("西成药医嘱增加"));
    EXPECT_TRUE(s.PanelYZLR->isVisible());
    EXPECT_FALSE(s.TBtnRefresh->isEnabled());
    EXPECT_TRUE(s.EditBRCH->isEnabled());
    // In entry mode the term box holds two items; browse restores the third, as checked at the end
    // of the test.
    EXPECT_EQ(s.EpCmbBoxZDYZ->count(), 2);

    // One pending drug order makes the patient change ask whether to save.
    PendingDrugOrders = {t_GroupYPXXRecord{}};
    PendingDrugOrderCount = 1;
    clearMessages();
    // Yes starts a save, which fails because saveSucceeds is false. The screen stays on patient
    // 101 and keeps its pending order.
    recorder->answer(QMessageBox::Yes);
    choose("102");
    EXPECT_EQ(FramedScreen::saves, 1);
    EXPECT_EQ(messages().value(0), name + QStringLiteral("病人有医嘱未保存,确认保存吗？"));
    EXPECT_TRUE(messages().contains(QStringLiteral("保存失败")));
    EXPECT_EQ(s.CurrentPatientIndex(), patientIndex("101"));
    EXPECT_EQ(s.ListViewBRXX->currentRow(), patientIndex("101")) << "the list goes back to the patient shown";
    EXPECT_EQ(s.EditBRXM->text(), name);
    EXPECT_EQ(s.Mode(), int(ModeEntry));
    EXPECT_EQ(PendingDrugOrderCount, 1);

    // Through the bed search, likewise.
    recorder->answer(QMessageBox::Yes);
    s.EditBRCH->setText(QStringLiteral("103"));
    QTest::keyClick(s.EditBRCH, Qt::Key_Return);
    EXPECT_EQ(s.CurrentPatientIndex(), patientIndex("101"));
    EXPECT_EQ(s.EditBRCH->text(), QStringLiteral("101"));
    EXPECT_EQ(s.ListViewBRXX->currentRow(), patientIndex("101"));

    // No drops the unsaved orders; entry goes on for the new patient.
    clearMessages();
    // No drops the pending order without saving, so the save count stays at 2.
    recorder->answer(QMessageBox::No);
    choose("102");
    EXPECT_EQ(s.CurrentPatientIndex(), patientIndex("102"));
    EXPECT_EQ(PendingDrugOrderCount, 0);
    EXPECT_EQ(s.Mode(), int(ModeEntry));
    EXPECT_EQ(FramedScreen::saves, 2);

    // 取消 back to browse.
    s.TBtnYZLL->click();
    EXPECT_EQ(s.Mode(), int(ModeBrowse));
    EXPECT_EQ(s.LabelZT->text(), QStringLiteral("医嘱浏览"));
    EXPECT_TRUE(s.TBtnRefresh->isEnabled());
    EXPECT_FALSE(s.TBtnSave->isEnabled());
    EXPECT_EQ(s.EpCmbBoxZDYZ->count(), 3);
}

TEST_P(OrderScreen, ModesShowWhatTheyUseAndLeavingAPatientSettlesThem)
{
    registerTestScreen<FramedScreen>(QStringLiteral("TfrmBQ_YZLL"));
    TfrmBQ_YZLL &s = open();
    choose("101");
    s.EpCmbBoxYZZT->setCurrentIndex(0);
    const QString name = s.EditBRXM->text();

    // Stop mode with the selected extracted orders.
    const int running = rowOf(orderWhere(QStringLiteral("YZZT00 = '2' AND ZXRQ00 = :y")));
    const int fresh = rowOf(orderWhere(QStringLiteral("YZZT00 = '0'")));
    select({running, fresh});
    s.TBtnStop->click();
    ASSERT_EQ(s.Mode(), int(ModeStop));
    EXPECT_EQ(StopOrderRows.size(), 1);
    EXPECT_EQ(s.LabelZT->text(), QStringLiteral("医嘱停止"));
    EXPECT_EQ(s.LabelTZYS->text(), QStringLiteral("停止医生"));
    EXPECT_TRUE(s.PanelYZTZ->isVisible());
    // In stop mode the browse grid gives way to the stop panel, and the bed box is disabled,
    // unlike in entry mode.
    EXPECT_FALSE(s.tsGridYZLL->isVisible());
    EXPECT_TRUE(s.TBtnStop->isEnabled());
    EXPECT_FALSE(s.TBtnCheck->isEnabled());
    EXPECT_FALSE(s.EditBRCH->isEnabled());
    EXPECT_EQ(orderGridModel(*s.tsGridYZTZ)->rowCount(), 1);

    // Leaving the patient in stop mode with No: nothing stopped, browse for the new one.
    clearMessages();
    // No to the unconfirmed-stop question stops nothing, returns to browse and lets the patient
    // change go through.
    recorder->answer(QMessageBox::No);
    s.ListViewBRXX->setCurrentRow(patientIndex("102"));
    EXPECT_EQ(messages().value(0), name + QStringLiteral("病人医嘱停止未确定,确定吗？"));
    EXPECT_EQ(s.Mode(), int(ModeBrowse));
    EXPECT_EQ(s.CurrentPatientIndex(), patientIndex("102"));

    // Check mode takes every new order and every unconfirmed stop or cancel.
    s.TBtnCheck->click();
    ASSERT_EQ(s.Mode(), int(ModeCheck));
    int toCheck = 0;
    for (const t_GroupXXRecord &r : std::as_const(OrderRows))
        toCheck += r.YZZT00 == 0 || ((r.YZZT00 == 3 || r.YZZT00 == 4) && !r.TYYSHS.contains(QLatin1Char('/'))) ? 1 : 0;
    EXPECT_EQ(CheckOrderRows.size(), toCheck);
    EXPECT_TRUE(s.tsGridYZHD->isVisible());
    EXPECT_EQ(s.LabelZT->text(), QStringLiteral("医嘱核对"));
    for (QToolButton *b : {s.TBtnDelete, s.TBtnEdit, s.TBtnCheck, s.TBtnFY})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    for (QToolButton *b : {s.TBtnAdd, s.TBtnSave, s.TBtnStop, s.TBtnPrint})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    s.TBtnYZLL->click();
    EXPECT_EQ(s.Mode(), int(ModeBrowse));
    EXPECT_TRUE(s.PanelFilter->isVisible());

    // Closing the screen in cancel mode asks first; No closes.
    const int checked = rowOf(orderWhere(QStringLiteral("YZZT00 = '1'")));
    select({checked});
    s.TBtnCancel->click();
    ASSERT_EQ(s.Mode(), int(ModeCancel));
    EXPECT_EQ(s.LabelTZYS->text(), QStringLiteral("撤消医生"));
    clearMessages();
    recorder->answer(QMessageBox::No);
    // The close is asked about first; with No answered the close is allowed.
    EXPECT_TRUE(s.FormCloseQuery());
    EXPECT_EQ(messages().value(0), s.EditBRXM->text() + QStringLiteral("病人医嘱撤消未确定,确定吗？"));
}

// TEST_P tests run only for the parameters an instantiation gives them, and this macro is the only
// such line in the file.
WARD_DB_TEST_SUITE(OrderScreen);

} // namespace
