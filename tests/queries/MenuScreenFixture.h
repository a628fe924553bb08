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
        const qint64 ward = demoFirstWard();
        nurse = headNurseOf(ward);
        ASSERT_FALSE(nurse.isEmpty());
        ward::CurrentWardId = QString::number(ward);
        conn().rollback();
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
