#pragma once
// A main window over the demo hospital with the order library's screens
// registered and a nurse of the first ward logged in: the ground of the
// tests that drive the order screens as a nurse would.
#include "app/ShellFixture.h"

#include "database/Query.h"
#include "database/demo/DemoHospital.h"
#include "orders/OrderScreens.h"

namespace ordertest {

constexpr int kFirstWard = 201;
inline const char *const kNurse = "1012"; // HS011, a nurse of the first ward

class DemoWardTest : public shelltest::ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        if (IsSkipped())
            return;
        db::demo::createDemoHospital(conn());
        ward::RegisterOrderScreens();
        // The demo ward is one whose new admissions are to be transferred
        // within 48 hours: its reminder would name every patient at each
        // activation of the order screen. It has tests of its own.
        db::execSql(conn(), QStringLiteral("UPDATE XT_XTCS00 SET VALUE0 = NULL WHERE NAME00 = 'BQ_TSZZ'"));
        conn().commit();
        registered << QStringLiteral("TfrmBQ_YZLL") << QStringLiteral("TfrmBQ_YPFJFY") << QStringLiteral("TfrmBQ_Yzcd")
                   << QStringLiteral("TfrmBQ_YZQBTZ") << QStringLiteral("TfrmBQ_YZYTZ") << QStringLiteral("TfrmBQ_YZFZ");
        loginWard(kFirstWard);
        ward::CurrentUserId = QString::fromLatin1(kNurse);
        ward::CurrentPatientZYH.clear();
    }
    void TearDown() override
    {
        ward::CurrentWardId.clear();
        ward::CurrentWardName.clear();
        ward::CurrentPatientZYID.clear();
        ward::CurrentPatientZYH.clear();
        ShellTest::TearDown();
    }

    void loginWard(int ward)
    {
        ward::CurrentWardId = QString::number(ward);
        ward::CurrentWardName = db::selectValue(conn(), QStringLiteral("SELECT BMMC00 FROM BM_BMBM00 WHERE BMBH00 = :w"),
                                                {{QStringLiteral("w"), ward}})
                                    .toString();
    }
    void clearMessages()
    {
        recorder->boxes.clear();
        recorder->dialogs.clear();
    }
    // The screen of class T among the main window's children, or null.
    template <class T>
    T *childScreen() const
    {
        for (QWidget *w : childWindows())
            if (auto *s = qobject_cast<T *>(w))
                return s;
        return nullptr;
    }
};

} // namespace ordertest
