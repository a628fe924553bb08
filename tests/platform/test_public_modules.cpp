#include "platform/PublicModules.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using platform::CallPublicModule;
using platform::PublicModuleCall;

namespace {

const platform::PublicModuleValues kValues{"张三", "HS011", 1014, "医院", "W", 201};

TEST(PublicModules, EachOutcomeOfTheCall)
{
    const QString folder = QStringLiteral(WARD_FAKE_PUBLICDLL_DIR);
    EXPECT_EQ(CallPublicModule(folder, QStringLiteral("Census"), kValues, QString()), PublicModuleCall::Done);
    EXPECT_EQ(CallPublicModule(folder, QStringLiteral("Refuse"), kValues, QString()), PublicModuleCall::Failed);
    // An exception out of the module is a failure, not the end of the program.
    EXPECT_EQ(CallPublicModule(folder, QStringLiteral("Raise"), kValues, QString()), PublicModuleCall::Failed);
    // The library is loaded again for the next call.
    EXPECT_EQ(CallPublicModule(folder, QStringLiteral("Census"), kValues, QString()), PublicModuleCall::Done);

    QTemporaryDir empty;
    EXPECT_EQ(CallPublicModule(empty.path(), QStringLiteral("Census"), kValues, QString()),
              PublicModuleCall::NotInstalled);
}

} // namespace
