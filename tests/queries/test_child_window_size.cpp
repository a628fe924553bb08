// Query windows opened from the menu come up at the size their screens ask
// for: whole where the main window's work area holds them, else as large as
// the work area, never beyond it.
#include "app/ShellFixture.h"

#include "app/Globals.h"
#include "database/Query.h"
#include "database/demo/DemoHospital.h"
#include "queries/QueryScreens.h"
#include "queries/UnitBq_Brldtj.h"
#include "queries/UnitBq_QuerySrcx.h"
#include "queries/UnitBq_QueryYpkc.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace ward;
using db::selectValue;

namespace {

class ChildWindowSize : public shelltest::ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        if (IsSkipped())
            return;
        db::demo::createDemoHospital(conn());
        RegisterQueryScreens();
        const qint64 ward =
            selectValue(conn(), QStringLiteral("SELECT MIN(BMBH00) FROM BM_BMBM00 WHERE BMXZ00 = '9'")).toLongLong();
        nurse = selectValue(conn(), QStringLiteral("SELECT MIN(y.YGBH00) FROM BM_YGBM00 y JOIN XT_YHZB00 z ON "
                                                   "z.YGBH00 = y.YGBH00 WHERE z.ZBDM00 = '03' AND y.BMBH00 = :w"),
                            {{QStringLiteral("w"), ward}})
                    .toString();
        ASSERT_FALSE(nurse.isEmpty());
        CurrentWardId = QString::number(ward);
        conn().rollback();
    }
    void TearDown() override
    {
        CurrentWardId.clear();
        ShellTest::TearDown();
    }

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
    // Opens the screen from the menu; its sub-window.
    QMdiSubWindow *openFromMenu(const char *actionName)
    {
        QAction *a = action(QLatin1String(actionName));
        if (!a || !a->isEnabled())
            return nullptr;
        a->trigger();
        QApplication::processEvents();
        return main->MDIClient->activeSubWindow();
    }

    QString nurse;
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

WARD_DB_TEST_SUITE(ChildWindowSize);

} // namespace
