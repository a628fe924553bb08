// The window tab bar of the main window, and the help viewer.
#include "ShellFixture.h"

#include "app/HelpViewer.h"
#include "app/LoginIni.h"
#include "app/Startup.h"
#include "app/WindowTabBar.h"

#include <QFile>
#include <QMenu>
#include <QTabBar>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

using namespace ward;
using shelltest::ShellTest;

namespace {

// A bare query-model screen whose object name sets its tab name. Every instance has the caption
// "测试窗口", so tests can tell tab text, taken from the caption, apart from tab names, taken from the
// object name.
class Screen : public TfrmQueryModel {
public:
    explicit Screen(const QString &name = QStringLiteral("frmBQ_Tabbed"))
    {
        setObjectName(name);
        setWindowTitle(QStringLiteral("测试窗口"));
        resize(300, 200);
    }
};

class WindowTabs : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        if (IsSkipped())
            return;
        // The login settings go back to their defaults so a switch set by a test, such as sfxsgjl,
        // starts fresh each time; TearDown does the same.
        LoginIni = LoginIniSettings();
    }
    void TearDown() override
    {
        // The help window is closed and pending events processed before the shell fixture tears
        // down the main window.
        CloseHtmlHelp();
        QApplication::processEvents();
        LoginIni = LoginIniSettings();
        ShellTest::TearDown();
    }
    // Shows the main window for user "0" and builds the tab bar; the result is null when the
    // workstation settings switch the bar off.
    TWindowTabBar *bar()
    {
        showMain(QStringLiteral("0"));
        CreateWindowTabBar();
        return windowTabBar();
    }
    QStringList tabTexts(TWindowTabBar *b) const
    {
        QStringList t;
        for (int i = 0; i < b->Tabs->count(); ++i)
            t << b->Tabs->tabText(i);
        return t;
    }
    // The screen is created without a parent and handed to the main window. Processing events lets
    // the tab bar see the new child before the test looks.
    QWidget *open(const QString &name = QStringLiteral("frmBQ_Tabbed"))
    {
        auto *s = new Screen(name);
        main->AddChildWindow(s);
        QApplication::processEvents();
        return s;
    }
};

TEST_P(WindowTabs, SwitchedOffByTheWorkstation)
{
    // A lower-case "n" in sfxsgjl is enough to keep CreateWindowTabBar from adding any bar to the
    // main window.
    LoginIni.sfxsgjl = QStringLiteral("n");
    showMain(QStringLiteral("0"));
    CreateWindowTabBar();
    EXPECT_EQ(main->findChild<TWindowTabBar *>(), nullptr);
}

// A tab per window, named after the window; the tab follows the active
// window and brings its window to the front; a closed window loses its tab.
TEST_P(WindowTabs, TabsFollowTheWindows)
{
    TWindowTabBar *b = bar();
    ASSERT_NE(b, nullptr);
    QWidget *first = open();
    QWidget *second = open();
    // A second window with the same object name gets the suffix "_1" in its tab name. The newest
    // window is the active one, so tab 1 is current.
    EXPECT_EQ(b->TabNames(), (QStringList{QStringLiteral("frmBQ_Tabbed"), QStringLiteral("frmBQ_Tabbed_1")}));
    EXPECT_EQ(b->Tabs->currentIndex(), 1);

    // A caption changed later keeps the tab's text.
    second->setWindowTitle(QStringLiteral("改名"));
    QApplication::processEvents();
    // Both tabs still show the caption each window had when it was opened, not the later "改名".
    EXPECT_EQ(tabTexts(b), (QStringList{QStringLiteral("测试窗口"), QStringLiteral("测试窗口")}));

    // Choosing a tab activates the matching sub-window, so the first screen comes to the front.
    b->Tabs->setCurrentIndex(0);
    QApplication::processEvents();
    EXPECT_EQ(main->MDIClient->activeSubWindow()->widget(), first);

    main->MDIClient->setActiveSubWindow(main->MDIClient->subWindowList().at(1));
    QApplication::processEvents();
    EXPECT_EQ(b->Tabs->currentIndex(), 1);

    second->close();
    // Closing only posts the deletion; forcing DeferredDelete destroys the window so its tab is
    // removed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    EXPECT_EQ(b->TabNames(), QStringList{QStringLiteral("frmBQ_Tabbed")});
}

// Right-click: the close menu only over a tab; "关闭" closes that window.
TEST_P(WindowTabs, CloseMenuClosesTheClickedWindow)
{
    TWindowTabBar *b = bar();
    open(QStringLiteral("frmBQ_A"));
    open(QStringLiteral("frmBQ_B"));
    main->show();
    QApplication::processEvents();
    // The centre of tab 0's rectangle is a point sure to lie on the frmBQ_A tab.
    const QPoint onTab = b->Tabs->tabRect(0).center();
    QTest::mouseClick(b->Tabs, Qt::RightButton, {}, onTab);
    EXPECT_EQ(b->ClickedTabName, QStringLiteral("frmBQ_A"));
    EXPECT_TRUE(b->CloseMenu->isVisible());
    b->CloseMenu->hide();

    // A point 10 pixels right of the last tab lies on the bar but outside every tab, which the
    // assertion confirms. A right click there clears ClickedTabName and shows no menu.
    const QPoint empty(b->Tabs->tabRect(b->Tabs->count() - 1).right() + 10, b->Tabs->height() / 2);
    ASSERT_LT(b->Tabs->tabAt(empty), 0);
    QTest::mouseClick(b->Tabs, Qt::RightButton, {}, empty);
    EXPECT_TRUE(b->ClickedTabName.isEmpty());
    EXPECT_FALSE(b->CloseMenu->isVisible());

    QTest::mouseClick(b->Tabs, Qt::RightButton, {}, onTab);
    EXPECT_EQ(b->ClickedTabName, QStringLiteral("frmBQ_A"));
    b->CloseMenu->hide();
    // The menu's close handler is called directly. The child count drops to 1 at once, while the
    // tab disappears only after the deferred deletion runs.
    b->CloseTabWindowClick();
    EXPECT_EQ(childWindows().size(), 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    EXPECT_EQ(b->TabNames(), QStringList{QStringLiteral("frmBQ_B")});
}

// F1: the topic of the active screen in the help window; a screen without
// a topic opens nothing; a page beside the program replaces the built-in one.
TEST_P(WindowTabs, HelpShowsTheTopicOfTheScreen)
{
    // The upper-case name with a "_2" suffix still maps to the same topic as frmBQ_YZLL.
    EXPECT_EQ(HelpTopicOfForm(QStringLiteral("FRMBQ_YZLL_2")), QStringLiteral("医嘱维护"));
    EXPECT_FALSE(HelpTopicSource(QStringLiteral("医嘱维护")).isEmpty());
    // A topic containing "../" gets no page source.
    EXPECT_TRUE(HelpTopicSource(QStringLiteral("../secret")).isEmpty());

    showMain(QStringLiteral("0"));
    QAction *help = main->findChild<QAction *>(QStringLiteral("mniHelp"));
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isEnabled());
    EXPECT_EQ(help->shortcut(), QKeySequence(Qt::Key_F1));

    // This screen's name has no topic and its caption "测试窗口" names no page, so triggering help
    // opens no window.
    open(QStringLiteral("frmNoTopic"));
    help->trigger();
    EXPECT_EQ(helpWindow(), nullptr);

    QWidget *orders = open(QStringLiteral("frmBQ_YZLL"));
    orders->setFocus();
    help->trigger();
    ASSERT_NE(helpWindow(), nullptr);
    EXPECT_TRUE(helpWindow()->isVisible());
    EXPECT_TRUE(helpWindow()->toPlainText().contains(QStringLiteral("新开医嘱")));

    // A file bqhl/<topic>.htm under the workstation folder takes the place of the built-in text on
    // the next trigger.
    QDir(ws.path()).mkpath(QStringLiteral("bqhl"));
    QFile page(QDir(ws.path()).filePath(QStringLiteral("bqhl/医嘱维护.htm")));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<html><body><p>本院的医嘱规定</p></body></html>");
    page.close();
    help->trigger();
    EXPECT_TRUE(helpWindow()->toPlainText().contains(QStringLiteral("本院的医嘱规定")));

    CloseHtmlHelp();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(helpWindow(), nullptr);
}

// Every screen of the program has its page, under its own topic or the
// topic of the screen it belongs to.
TEST(HelpTopics, EveryScreenHasItsPage)
{
    const std::pair<const char *, const char *> screens[] = {
        {"frmBQ_YZLL", "医嘱维护"},          {"frmBQ_YZFZ", "医嘱维护"},
        {"frmBQ_YZQBTZ", "医嘱维护"},        {"frmBQ_YZYTZ", "医嘱维护"},
        {"frmBQ_AddYzxm", "添加描述医嘱字典"}, {"FrmBQ_YJYZJJ", "非药医嘱定价"},
        {"frmBQ_DyYzDyOption", "选择打印内容"}, {"frmBQ_Yztq", "医嘱提取"},
        {"frmBQ_Yztqcf", "医嘱提取"},        {"frmBQ_Xgyf", "医嘱提取"},
        {"frmBQ_Yzzx", "执行医嘱"},          {"frmBQ_Hlyzzx", "执行护理医嘱"},
        {"frmBQ_Pscl", "皮试医嘱处理"},      {"frmBQ_YZCD", "病区医嘱查对"},
        {"frmBQ_YPFJFY", "药品费用"},        {"frmBQ_SZBR", "收治病人"},
        {"frmBQ_Szys", "收治病人"},          {"frmBQ_JZXMWH", "病人常规项目维护"},
        {"frmBQ_JZFYGZ", "病人常规项目过账"}, {"frmBQ_CWFYGZ", "病人床位项目过账"},
        {"frmBQ_DBFYGZ", "病人代办费用过账"}, {"frmBQ_LSCFWH", "零散处方维护"},
        {"frmBQ_LSCFLR", "零散处方维护"},    {"FrmBB_FORM", "集成报表"},
    };
    // Each screen must map to its listed topic, and that topic must have a non-empty page source.
    for (const auto &[form, topic] : screens) {
        SCOPED_TRACE(form);
        EXPECT_EQ(HelpTopicOfForm(QLatin1String(form)), QString::fromUtf8(topic));
        EXPECT_FALSE(HelpTopicSource(QString::fromUtf8(topic)).isEmpty());
    }
    // A screen listed nowhere finds the page named after its caption.
    QWidget screen;
    screen.setObjectName(QStringLiteral("frmSomethingNew"));
    screen.setWindowTitle(QStringLiteral("收治病人"));
    EXPECT_EQ(HelpTopicOfScreen(&screen), QStringLiteral("收治病人"));
    screen.setWindowTitle(QStringLiteral("没有这一页"));
    EXPECT_TRUE(HelpTopicOfScreen(&screen).isEmpty());
}

// Runs the WindowTabs tests once for each database backend.
WARD_DB_TEST_SUITE(WindowTabs);

} // namespace
