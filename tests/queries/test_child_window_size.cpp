// Query windows opened from the menu come up at the size their screens ask
// for: whole where the main window's work area holds them, else as large as
// the work area, never beyond it.
#include "queries/MenuScreenFixture.h"

#include "queries/UnitBq_Brldtj.h"
#include "queries/UnitBq_QuerySrcx.h"
#include "queries/UnitBq_QueryYpkc.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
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

} // namespace
