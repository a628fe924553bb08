#pragma once
// The charging screens on the small ward of ChargingFixture.h: a main window
// with nurse 7 of ward 201 logged in, holding the rights of the commands a
// test names.
#include "app/ShellFixture.h"
#include "charging/ChargingFixture.h"

#include "app/Globals.h"
#include "app/WardParameters.h"
#include "charging/ChargingScreens.h"
#include "charging/UnitBQ_Jzxmwh.h"
#include "components/TInputEditBDE.h"
#include "database/Query.h"

#include <gtest/gtest.h>

namespace chargetest {

class ChargeScreenTest : public shelltest::ShellTest {
protected:
    // Logs nurse 7 in at ward 201 with the rights of these commands.
    void logInNurse(const QStringList &rights)
    {
        seedModules();
        userWithRights(kNurse, QStringLiteral("77"), rights);
        ward::RegisterChargingScreens();
        showMain(QString::number(kNurse));
        clearMessages();
        ward::CurrentWardId = QString::number(kWard);
        ward::CurrentUserName = QStringLiteral("王护士");
        ward::CurrentPatientZYID.clear();
        ward::ServerTimeOffset = 0;
    }
    // The regular charge items' settings these tests start from.
    static void regularItemSettings()
    {
        ward::ParamBQ_CGJZSFXZJSXM = QLatin1Char('Y');
        ward::ParamBQ_CGXMWH_LRCLXSFJ = QStringLiteral("N");
        ward::MaterialPickMode = false;
    }
    // Picks an item in the item picker, opened by typing `key`, as the
    // look-up would leave it.
    void pick(ward::TfrmBQ_Jzxmwh &s, int item, const QString &key)
    {
        db::Query q(conn(), QStringLiteral("SELECT XMMC00, SFJE00, PYSM00, WBSM00, YBLBMC, ZFBL00, GJBM00, BZ0000, "
                                           "SFXMID, DW0000, JSXM00, LSCL00 FROM VW_BQ_YBSFXM WHERE YBZXLB = '0' "
                                           "AND SFXMID = :i"));
        q.bind(QStringLiteral("i"), item).exec();
        ASSERT_TRUE(q.next());
        s.ShowItemPicker(key);
        ASSERT_TRUE(s.InpEdtSfxm->isVisible());
        QStringList v;
        for (int i = 0; i < 12; ++i)
            v << q.value(i).toString();
        s.InpEdtSfxm->ResultValues = v;
        emit s.InpEdtSfxm->exited();
    }
};

} // namespace chargetest
