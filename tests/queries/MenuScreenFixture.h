#pragma once
// A main window on the demo hospital, logged in as a nurse of its first
// ward, with the screens of every subsystem registered; screens are opened
// from the menu as a user opens them.
#include "app/ShellFixture.h"

#include "app/Globals.h"
#include "database/Query.h"
#include "database/demo/DemoHospital.h"
#include "pharmacy/PrescriptionScreens.h"
#include "queries/QueryScreens.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <gtest/gtest.h>

namespace menuscreens {

class MenuScreenTest : public shelltest::ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        if (IsSkipped())
            return;
        db::demo::createDemoHospital(conn());
        ward::RegisterQueryScreens();
        ward::RegisterPrescriptionScreens();
        const qint64 ward = db::selectValue(conn(), QStringLiteral("SELECT MIN(BMBH00) FROM BM_BMBM00 WHERE BMXZ00 = '9'"))
                                .toLongLong();
        nurse = db::selectValue(conn(),
                                QStringLiteral("SELECT MIN(y.YGBH00) FROM BM_YGBM00 y JOIN XT_YHZB00 z ON "
                                               "z.YGBH00 = y.YGBH00 WHERE z.ZBDM00 = '03' AND y.BMBH00 = :w"),
                                {{QStringLiteral("w"), ward}})
                    .toString();
        ASSERT_FALSE(nurse.isEmpty());
        ward::CurrentWardId = QString::number(ward);
        conn().rollback();
    }
    void TearDown() override
    {
        ward::CurrentWardId.clear();
        ShellTest::TearDown();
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

} // namespace menuscreens
