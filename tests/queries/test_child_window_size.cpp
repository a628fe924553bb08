// Query windows opened from the menu come up at the size their screens ask
// for: whole where the main window's work area holds them, else as large as
// the work area, never beyond it; opened over a maximised window, they open
// maximised and are restored to that size.
#include "queries/MenuScreenFixture.h"

#include "orders/DemoWardFixture.h"
#include "processing/UnitBQ_Yzzxddy.h"
#include "queries/UnitBq_Brldtj.h"
#include "queries/UnitBq_QuerySrcx.h"
#include "queries/UnitBq_QueryYpkc.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

using namespace ward;

namespace {

class ChildWindowSize : public menuscreens::MenuScreenTest {
protected:
    struct Screen {
        const char *action;
        std::function<QWidget *()> make; // the screen alone, as it asks to be
    };
    static std::vector<Screen> screens()
    {
        return {{"BQ_Q_YPKCCX", [] { return new TfrmBq_QueryYpkc; }},
                {"BQ_Q_SRCX", [] { return new TFrmBq_QuerySrcx; }},
                {"BQ_Q_BRLDTJ", [] { return new TfrmBq_Brldtj; }}};
    }
};

TEST_P(ChildWindowSize, AQueryWindowOpensAtTheSizeItsScreenAsksForWithinTheWorkArea)
{
    for (const QSize mainSize : {QSize(1500, 1100), QSize(800, 620)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(mainSize.width()).arg(mainSize.height()).toStdString());
        showMain(nurse);
        main->resize(mainSize);
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents(); // the layout of the new size settled
        for (const Screen &s : screens()) {
            SCOPED_TRACE(s.action);
            const std::unique_ptr<QWidget> probe(s.make());
            const QSize asked = probe->size();
            QMdiSubWindow *sw = openFromMenu(s.action);
            ASSERT_NE(sw, nullptr);
            ASSERT_NE(sw->widget(), nullptr);
            const QSize area = main->MDIClient->viewport()->size();
            const QSize frame = sw->size() - sw->widget()->size();
            const QSize shown = sw->widget()->size();
            if (asked.width() + frame.width() <= area.width())
                EXPECT_EQ(shown.width(), asked.width());
            else
                EXPECT_EQ(sw->width(), area.width());
            if (asked.height() + frame.height() <= area.height())
                EXPECT_EQ(shown.height(), asked.height());
            else
                EXPECT_EQ(sw->height(), area.height());
            EXPECT_TRUE(QRect(QPoint(0, 0), area).contains(sw->geometry())) << sw->geometry().x() << ","
                                                                            << sw->geometry().y();
            sw->close();
            QApplication::processEvents();
        }
        main.reset();
        QApplication::processEvents();
    }
}

// 窗口 → 平铺 lays the open windows side by side inside the work area; the
// main window keeps its size however large the windows' least sizes are.
TEST_P(ChildWindowSize, TilingKeepsTheMainWindowAndEveryWindowInsideTheWorkArea)
{
    for (const int count : {2, 3}) {
        SCOPED_TRACE(count);
        showMain(nurse);
        main->resize(900, 640);
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        const QSize before = main->size();
        for (int i = 0; i < count; ++i)
            ASSERT_NE(openFromMenu(screens()[size_t(i)].action), nullptr);
        QAction *tile = main->findChild<QAction *>(QStringLiteral("mniTile"));
        ASSERT_NE(tile, nullptr);
        QMenu *windowMenu = nullptr;
        for (QObject *o : tile->associatedObjects())
            if (auto *m = qobject_cast<QMenu *>(o))
                windowMenu = m;
        ASSERT_NE(windowMenu, nullptr);
        windowMenu->popup(main->mapToGlobal(QPoint(0, 0)));
        QApplication::processEvents();
        QTest::mouseClick(windowMenu, Qt::LeftButton, {}, windowMenu->actionGeometry(tile).center());
        QApplication::processEvents();

        EXPECT_EQ(main->size(), before);
        const QRect area(QPoint(0, 0), main->MDIClient->viewport()->size());
        const QList<QMdiSubWindow *> windows = main->MDIClient->subWindowList();
        ASSERT_EQ(windows.size(), count);
        QList<int> lefts;
        for (QMdiSubWindow *sw : windows) {
            EXPECT_TRUE(area.contains(sw->geometry())) << sw->geometry().x() << "," << sw->geometry().y() << " "
                                                       << sw->width() << "x" << sw->height();
            lefts << sw->x();
        }
        // Side by side, not stacked on one another.
        std::sort(lefts.begin(), lefts.end());
        EXPECT_LT(lefts.first(), lefts.last());
        main.reset();
        QApplication::processEvents();
    }
}

WARD_DB_TEST_SUITE(ChildWindowSize);

// At login the order screen fills the work area. A window opened over it
// opens maximised too, its buttons in the menu bar, and is restored to the
// size its screen asks for; the order screen, hidden behind it, is maximised
// again when it comes back to the front. Over a normal window, or none, a
// window opens at its asked size with its frame.
class WindowsOverTheOrderScreen : public ordertest::DemoWardTest {
protected:
    void SetUp() override
    {
        DemoWardTest::SetUp();
        if (IsSkipped())
            return;
        grantToGroupsOf(QString::fromLatin1(testsupport::demohospital::kNurse).toLongLong(),
                        {QStringLiteral("BQ_Q_SRCX"), QStringLiteral("BQ_Z_YZDY"), QStringLiteral("BQ_Q_YPKCCX")});
        RegisterQueryScreens();
        showMain(QString::fromLatin1(testsupport::demohospital::kNurse));
        main->resize(1500, 1100);
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents(); // the layout of the new size settled
        clearMessages();
        orders = main->MDIClient->activeSubWindow();
    }

    struct Screen {
        const char *action;
        std::function<QWidget *()> make; // the screen alone, as it asks to be
    };
    static std::vector<Screen> screens()
    {
        return {{"BQ_Q_SRCX", [] { return new TFrmBq_QuerySrcx; }},
                {"BQ_Z_YZDY", [] { return new TfrmBQ_Yzzxddy; }},
                {"BQ_Q_YPKCCX", [] { return new TfrmBq_QueryYpkc; }}};
    }
    QMdiSubWindow *openFromMenu(const char *actionName)
    {
        QAction *a = action(QLatin1String(actionName));
        if (!a || !a->isEnabled())
            return nullptr;
        a->trigger();
        QApplication::processEvents();
        return main->MDIClient->activeSubWindow();
    }
    QRect area() const { return QRect(QPoint(0, 0), main->MDIClient->viewport()->size()); }
    // The buttons of a maximised window, which the menu bar carries.
    bool menuBarHasWindowButtons() const
    {
        const QWidget *corner = main->menuBar()->cornerWidget(Qt::TopRightCorner);
        return corner && corner->isVisible();
    }
    // A normal window: the asked size, with a frame and a title bar around
    // it, centred in the work area.
    void expectNormalAtAskedSize(QMdiSubWindow *sw, const QSize &asked)
    {
        EXPECT_FALSE(sw->isMaximized());
        EXPECT_EQ(sw->widget()->size(), asked);
        const QRect inner = sw->widget()->geometry();
        EXPECT_GT(inner.top(), inner.left()) << "a title bar above the screen";
        EXPECT_GT(inner.left(), 0) << "a frame around the screen";
        EXPECT_LE(qAbs(sw->geometry().center().x() - area().center().x()), 1);
        EXPECT_LE(qAbs(sw->geometry().center().y() - area().center().y()), 1);
    }

    QPointer<QMdiSubWindow> orders;
};

TEST_P(WindowsOverTheOrderScreen, AWindowOpenedOverTheMaximisedOrderScreenOpensMaximisedAndRestoresToItsSize)
{
    ASSERT_TRUE(orders);
    ASSERT_EQ(orders->widget()->objectName(), QStringLiteral("frmBQ_YZLL"));
    ASSERT_TRUE(orders->isMaximized());
    for (const Screen &s : screens()) {
        SCOPED_TRACE(s.action);
        const std::unique_ptr<QWidget> probe(s.make());
        const QSize asked = probe->size();
        ASSERT_LE(asked.width() + 20, area().width()) << "the work area holds the asked size";
        ASSERT_LE(asked.height() + 40, area().height());
        QPointer<QMdiSubWindow> sw = openFromMenu(s.action);
        ASSERT_TRUE(sw);
        ASSERT_NE(sw.data(), orders.data());
        EXPECT_TRUE(sw->isMaximized());
        EXPECT_EQ(sw->geometry(), area()) << "the whole work area";
        EXPECT_EQ(sw->widget()->size(), area().size());
        EXPECT_TRUE(menuBarHasWindowButtons()) << "restore and close within reach";
        // The order screen is nowhere in sight: under the new window, which
        // covers the work area, and the one maximised window is the new one.
        const QList<QMdiSubWindow *> stack = main->MDIClient->subWindowList(QMdiArea::StackingOrder);
        EXPECT_EQ(stack.last(), sw.data());
        EXPECT_LT(stack.indexOf(orders), stack.indexOf(sw));
        EXPECT_EQ(std::count_if(stack.cbegin(), stack.cend(), [](QMdiSubWindow *w) { return w->isMaximized(); }), 1);

        // Restored, it is a normal window at the size its screen asks for,
        // and the menu bar keeps no buttons of a maximised window.
        sw->showNormal();
        QApplication::processEvents();
        expectNormalAtAskedSize(sw, asked);
        EXPECT_FALSE(menuBarHasWindowButtons());

        // Maximised again and closed: the order screen comes back maximised.
        sw->showMaximized();
        QApplication::processEvents();
        EXPECT_TRUE(menuBarHasWindowButtons());
        sw->close();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents(); // the opener made active again
        EXPECT_FALSE(sw);
        ASSERT_TRUE(orders);
        EXPECT_EQ(main->MDIClient->activeSubWindow(), orders.data());
        EXPECT_TRUE(orders->isMaximized());
        EXPECT_EQ(orders->geometry(), area());
        EXPECT_TRUE(menuBarHasWindowButtons());
    }
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
}

TEST_P(WindowsOverTheOrderScreen, OverANormalWindowOrNoneAWindowOpensAtItsSizeWithItsFrame)
{
    ASSERT_TRUE(orders);
    const Screen s = screens().front();
    const std::unique_ptr<QWidget> probe(s.make());
    const QSize asked = probe->size();

    // The order screen restored by the user.
    orders->showNormal();
    QApplication::processEvents();
    QPointer<QMdiSubWindow> sw = openFromMenu(s.action);
    ASSERT_TRUE(sw);
    ASSERT_NE(sw.data(), orders.data());
    expectNormalAtAskedSize(sw, asked);
    EXPECT_FALSE(orders->isMaximized());
    EXPECT_FALSE(menuBarHasWindowButtons());

    // Every window closed.
    main->MDIClient->closeAllSubWindows();
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    ASSERT_TRUE(childWindows().isEmpty());
    sw = openFromMenu(s.action);
    ASSERT_TRUE(sw);
    expectNormalAtAskedSize(sw, asked);
    EXPECT_FALSE(menuBarHasWindowButtons());
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
}

WARD_DB_TEST_SUITE(WindowsOverTheOrderScreen);

} // namespace
