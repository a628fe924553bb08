#pragma once
#include "support/TestDatabase.h"

#include "app/TfrmDB.h"

#include <QDateTime>

namespace testsupport {

// A DbTest whose fresh database is also the data module's working
// connection (frmDB()), as the shell's routines and the screens use it.
class DataModuleTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        module.openWorking(database().settings());
        ward::setFrmDB(&module);
    }
    void TearDown() override
    {
        ward::setFrmDB(nullptr);
        DbTest::TearDown();
    }
    // Puts the server clock at `at` (to the second).
    void serverAt(const QDateTime &at)
    {
        module.DBHis().setServerClockShift(0);
        module.DBHis().setServerClockShift(module.DBHis().serverNow().msecsTo(at));
    }

    ward::TfrmDB module;
};

} // namespace testsupport
