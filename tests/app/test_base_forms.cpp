/*
 * Tests for the base screens that the main window opens as MDI children, run against a shown main
 * window and a settings hook. SetUp registers test screen classes under class names; the tests
 * then open them through OpenChildForm by form names that differ in case and lack the leading "T",
 * and expect them to be found. The tests check the sub-window state, the status-bar hint, closing
 * and refusal, activation counts and naming, plus how the user parameters turn into look-up edit
 * settings and how the date dialog keeps its range. TearDown resets the hook and the parameter
 * globals so that no case's state reaches the next.
 */
#include "ShellFixture.h"

#include "app/DialogHook.h"
#include "app/WardParameters.h"

#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace ward;
using namespace shelltest;

namespace {

// A screen with look-up edits, one of them inside a panel.
class EntryScreen : public TfrmOperateModel {
public:
    // edtSecond sits inside Panel1 rather than directly on the screen, so the hook walk must reach
    // nested widgets; the hook test expects edtSecond to be visited before edtFirst.
    EntryScreen()
    {
        auto *first = new QLineEdit(this);
        first->setObjectName(QStringLiteral("edtFirst"));
        auto *panel = new QWidget(this);
        panel->setObjectName(QStringLiteral("Panel1"));
        auto *second = new QLineEdit(panel);
        second->setObjectName(QStringLiteral("edtSecond"));
    }
};

class BaseForms : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // A skipped database run returns here before any screen is registered or the main window
        // is shown.
        if (IsSkipped())
            return;
        // Each registered name is later reached by a form name, e.g. "TfrmBQ_Szbr" answers
        // OpenChildForm("frmBQ_SZBR").
        registerTestScreen<CountingScreen>(QStringLiteral("TfrmBQ_Szbr"));
        registerTestScreen<CountingScreen>(QStringLiteral("TfrmBQ_Brzq"));
        registerTestScreen<QueryScreen>(QStringLiteral("TfrmBQ_Cwcx"));
        registerTestScreen<EntryScreen>(QStringLiteral("TfrmBQ_Diagnose"));
        showMain(QString());
    }
    void TearDown() override
    {
        // The hook is cleared before the base teardown because the lambda in the hook test
        // captures a local list by reference.
        setInputEditSettingsHook(nullptr);
        // These three globals are what CurrentInputEditSettings reads, so they are emptied after
        // every case.
        UserParamFZSRF0.clear();
        UserParamIPTDRT.clear();
        UserParamRTNRUM.clear();
        ShellTest::TearDown();
    }
    QLabel *hint() const { return main->SBarPanel(3); }
    // processEvents runs queued work first; sending DeferredDelete then destroys objects scheduled
    // with deleteLater, so QPointer checks after a close see null.
    static void settle()
    {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// Trace of the table: "编码" with rows " 20 " yields 20, so padding is tolerated; "abc" yields no
// row count and sets stop; direction "N" means match anywhere, while lowercase "n" does not; an
// unknown field name "其它" yields no field.
TEST_P(BaseForms, UserSettingsResolveAsTheLookUpEditsTakeThem)
{
    using F = InputEditSettings::Field;
    const struct Case {
        const char *field, *direction, *rows;
        std::optional<F> wantField;
        bool anywhere;
        std::optional<int> wantRows;
        bool stop;
    } cases[] = {
        {"名称", "N", "", F::Name, true, std::nullopt, false},
        {"五笔码", "Y", "50", F::Wubi, false, 50, false},
        {"编码", "", " 20 ", F::Code, false, 20, false},
        {"拼音码", "n", "abc", F::Pinyin, false, std::nullopt, true},
        {"其它", "N", "", std::nullopt, true, std::nullopt, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field);
        UserParamFZSRF0 = QString::fromUtf8(c.field);
        UserParamIPTDRT = QString::fromUtf8(c.direction);
        UserParamRTNRUM = QString::fromUtf8(c.rows);
        const InputEditSettings s = CurrentInputEditSettings();
        EXPECT_EQ(s.field, c.wantField);
        EXPECT_EQ(s.matchAnywhere, c.anywhere);
        EXPECT_EQ(s.recordNumber, c.wantRows);
        EXPECT_EQ(s.stopAfterDirection, c.stop);
    }
}

TEST_P(BaseForms, ShowingAScreenHandsEveryComponentToTheHookLastFirstAndGoesOnAfterAFailure)
{
    UserParamFZSRF0 = QStringLiteral("名称");
    QStringList visited;
    setInputEditSettingsHook([&visited](QObject *component, const InputEditSettings &s) {
        // The hook is also called for the panel and the screen itself; only line edits are
        // recorded here.
        if (!qobject_cast<QLineEdit *>(component))
            return;
        EXPECT_EQ(s.field, InputEditSettings::Field::Name);
        visited << component->objectName();
        // The throw for edtSecond checks that the walk still reaches edtFirst and that the failure
        // raises no message box.
        if (component->objectName() == QLatin1String("edtSecond"))
            throw std::runtime_error("this edit cannot take the settings");
    });
    QWidget *screen = main->OpenChildForm(QStringLiteral("frmBQ_DIAGNOSE"));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(visited, QStringList({QStringLiteral("edtSecond"), QStringLiteral("edtFirst")}));
    EXPECT_TRUE(messages().isEmpty());
    // Brought forward again: the settings are not applied a second time.
    main->OpenChildForm(QStringLiteral("frmBQ_DIAGNOSE"));
    // Opening the same form again only brings it forward, so the count stays at 2.
    EXPECT_EQ(visited.size(), 2);
}

TEST_P(BaseForms, BusinessScreenOpensMaximisedClearsTheHintAndFreesItselfOnClose)
{
    // The hint is set first so that the test can see that opening the screen clears it.
    hint()->setText(QStringLiteral("张三 12床"));
    QPointer<QWidget> screen = main->OpenChildForm(QStringLiteral("frmBQ_SZBR"));
    ASSERT_TRUE(screen);
    EXPECT_TRUE(hint()->text().isEmpty());
    QPointer<QMdiSubWindow> window = main->MDIClient->activeSubWindow();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isMaximized());
    EXPECT_EQ(screen->windowTitle(), QStringLiteral("子窗体模板--业务类"));

    // The hint is set again so that the clearing done on close can be observed.
    hint()->setText(QStringLiteral("张三 12床"));
    EXPECT_TRUE(screen->close());
    settle();
    EXPECT_TRUE(hint()->text().isEmpty());
    // Both QPointers are null only after settle, once the screen and its sub-window have really
    // been deleted.
    EXPECT_FALSE(screen);
    EXPECT_FALSE(window);
    EXPECT_TRUE(main->MDIClient->subWindowList().isEmpty());
}

TEST_P(BaseForms, QueryScreenOpensAtNormalSizeKeepsTheHintOnCloseAndClosesByItsCommand)
{
    QPointer<QWidget> screen = main->OpenChildForm(QStringLiteral("frmBQ_Cwcx"));
    ASSERT_TRUE(screen);
    QPointer<QMdiSubWindow> window = main->MDIClient->activeSubWindow();
    EXPECT_FALSE(window->isMaximized());
    EXPECT_EQ(screen->windowTitle(), QStringLiteral("子窗体模板--查询统计类"));
    hint()->setText(QStringLiteral("查询"));
    // Closing through the screen's own command also deletes the window, but unlike the business
    // screen it leaves the hint as it was.
    static_cast<TfrmQueryModel *>(screen.data())->AclCloseExecute();
    settle();
    EXPECT_FALSE(screen);
    EXPECT_FALSE(window);
    EXPECT_EQ(hint()->text(), QStringLiteral("查询"));
}

TEST_P(BaseForms, AScreenMayRefuseToCloseAndEscapeNeverHidesIt)
{
    auto *screen = static_cast<CountingScreen *>(main->OpenChildForm(QStringLiteral("frmBQ_SZBR")));
    ASSERT_NE(screen, nullptr);
    screen->refuseClose = true;
    // A refused close leaves the window in place and is not counted in closes.
    main->CloseAllChildWindows();
    settle();
    ASSERT_EQ(childWindows(), QList<QWidget *>{screen});
    EXPECT_EQ(screen->closes, 0);

    // Neither Escape nor reject may hide the screen while it refuses to close.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(screen, &escape);
    screen->reject(); // a dialog button of the screen
    settle();
    ASSERT_EQ(childWindows(), QList<QWidget *>{screen});
    EXPECT_TRUE(screen->isVisible());

    screen->refuseClose = false;
    main->CloseAllChildWindows();
    settle();
    EXPECT_TRUE(childWindows().isEmpty());
}

TEST_P(BaseForms, ActivationFollowsTheFramesActiveWindow)
{
    auto *a = static_cast<CountingScreen *>(main->OpenChildForm(QStringLiteral("frmBQ_SZBR")));
    auto *b = static_cast<CountingScreen *>(main->OpenChildForm(QStringLiteral("frmBQ_BRZQ")));
    ASSERT_TRUE(a && b);
    // Opening b takes activation away from a, which is counted as one deactivation of a.
    EXPECT_EQ(a->activations, 1);
    EXPECT_EQ(a->deactivations, 1);
    EXPECT_EQ(b->activations, 1);
    // Reopening a brings the existing window forward: its activations reach 2, b loses activation,
    // and shows stays 1 because no new window is made.
    main->OpenChildForm(QStringLiteral("frmBQ_SZBR"));
    EXPECT_EQ(a->activations, 2);
    EXPECT_EQ(b->deactivations, 1);
    EXPECT_EQ(a->shows, 1);
}

TEST_P(BaseForms, SecondWindowOfAClassGetsADistinctName)
{
    auto *first = new CountingScreen;
    first->setObjectName(QStringLiteral("frmBQ_Szbr"));
    auto *second = new CountingScreen;
    second->setObjectName(QStringLiteral("frmBQ_Szbr"));
    main->AddChildWindow(first);
    main->AddChildWindow(second);
    EXPECT_EQ(first->objectName(), QStringLiteral("frmBQ_Szbr"));
    // The names are compared in upper case, so the second name must differ by more than letter
    // case.
    EXPECT_NE(second->objectName().toUpper(), first->objectName().toUpper());
    // The upper-case lookup returns the first window, which kept the original name.
    EXPECT_EQ(main->OpenChildForm(QStringLiteral("FRMBQ_SZBR")), first);
}

TEST_P(BaseForms, DateDialogReturnsTheChosenDateWithinItsRange)
{
    TfrmBq_rq dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("日期选择"));
    EXPECT_EQ(dialog.Label1->text(), QStringLiteral("请选择日期"));
    EXPECT_EQ(dialog.BtnConfirm->text(), QStringLiteral("确定(&Q)"));
    EXPECT_TRUE(dialog.DtpRq->calendarPopup());
    dialog.DtpRq->setMinimumDate(QDate(2021, 6, 1));
    dialog.DtpRq->setMaximumDate(QDate(2021, 6, 30));
    // driveDialog runs while the dialog executes; it returns Rejected, yet the test expects
    // Accepted, which is the result set by the confirm click.
    recorder->driveDialog = [](QDialog &d) {
        auto &rq = static_cast<TfrmBq_rq &>(d);
        // The test expects the edit to keep its maximum, 30 June, rather than the out-of-range
        // date.
        rq.DtpRq->setDate(QDate(2021, 7, 15)); // after the latest: refused
        EXPECT_EQ(rq.DtpRq->date(), QDate(2021, 6, 30));
        rq.DtpRq->setDate(QDate(2021, 6, 7));
        rq.BtnConfirm->click();
        return int(QDialog::Rejected);
    };
    EXPECT_EQ(execDialog(dialog), int(QDialog::Accepted));
    EXPECT_EQ(dialog.DtpRq->date(), QDate(2021, 6, 7));
}

// BaseForms uses TEST_P, so its cases run only once this macro instantiates the suite.
WARD_DB_TEST_SUITE(BaseForms);

} // namespace
