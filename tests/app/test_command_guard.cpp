// The one guard of screen commands: a command runs only when the user holds
// its action's right, and a screen opened from another screen by its form
// name needs the right of the menu command that opens it.
#include "ShellFixture.h"

#include "app/CommandGuard.h"

#include <gtest/gtest.h>

using namespace ward;
using namespace shelltest;

namespace {

TEST(CommandGuard, TheMenuActionThatOpensAFormName)
{
    const struct Case {
        const char *form;
        const char *action;
    } cases[] = {
        {"frmBQ_YZLL", "BQ_Z_YZWH"},   // a child window
        {"FRMBQ_yztq", "BQ_Z_YZTQ"},   // letter case ignored
        {"frmBQ_PSCL", "BQ_Z_PSYZCL"}, // a dialog, found by its class name TfrmBQ_Pscl
        {" frmBQ_SZBR ", "BQ_L_SZBR"},
        {"frmBQ_YZFZ", ""},            // no menu command opens the copy screen
        {"", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.form);
        EXPECT_EQ(MenuActionOfForm(QString::fromLatin1(c.form)), QString::fromLatin1(c.action));
    }
}

TEST(CommandGuard, WithoutAMainWindowNobodyHoldsARight)
{
    EXPECT_FALSE(HoldsRight(QStringLiteral("BQ_Z_YZWH")));
    EXPECT_EQ(OpenScreen(QStringLiteral("frmBQ_YZFZ")), nullptr);
}

class Guard : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        if (IsSkipped())
            return;
        seedModules();
        registerTestScreen<CountingScreen>(QStringLiteral("TfrmBQ_Szbr"));
        registerTestScreen<CountingScreen>(QStringLiteral("TfrmBQ_YZFZ"));
        // A user who holds the order screen and the patient admission, and
        // nothing else.
        userWithRights(60, QStringLiteral("60"), {QStringLiteral("BQ_Z_YZWH"), QStringLiteral("BQ_L_SZBR")});
        showMain(QStringLiteral("60"));
        recorder->boxes.clear();
    }
    QStringList windowNames() const
    {
        QStringList names;
        for (QWidget *w : childWindows())
            names << w->objectName();
        return names;
    }
};

TEST_P(Guard, ACommandRunsOnlyWithItsRightAndARefusalSaysSo)
{
    EXPECT_TRUE(HoldsRight(QStringLiteral("bq_z_yzwh")));
    EXPECT_TRUE(CommandAllowed(QStringLiteral("BQ_Z_YZWH")));
    EXPECT_TRUE(messages().isEmpty());

    for (const char *refused : {"BQ_Z_YZZSG", "BQ_Z_YZTQ", "NO_SUCH_ACTION", ""}) {
        SCOPED_TRACE(refused);
        recorder->boxes.clear();
        EXPECT_FALSE(HoldsRight(QString::fromLatin1(refused)));
        EXPECT_TRUE(messages().isEmpty()) << "asking quietly says nothing";
        EXPECT_FALSE(CommandAllowed(QString::fromLatin1(refused)));
        EXPECT_EQ(messages(), QStringList{NoRightText()});
    }
    // A right taken away while the program runs counts at once.
    action(QStringLiteral("BQ_Z_YZWH"))->setEnabled(false);
    EXPECT_FALSE(HoldsRight(QStringLiteral("BQ_Z_YZWH")));
}

TEST_P(Guard, AScreenOpenedFromAnotherNeedsTheRightOfItsMenuCommand)
{
    const QStringList before = windowNames();
    const struct Case {
        const char *form;
        const char *commandAction; // the launching command's right
        bool opens;
    } cases[] = {
        // Its menu command's right decides, whatever the launching command holds.
        {"frmBQ_SZBR", "BQ_Z_YZWH", true},
        {"frmBQ_SZBR", "BQ_Z_YZZSG", true},
        {"frmBQ_YZTQ", "BQ_Z_YZWH", false},
        {"frmBQ_BRCYDJ", "", false},
        // No menu command opens it: the launching command's right decides.
        {"frmBQ_YZFZ", "BQ_Z_YZZSG", false},
        {"frmBQ_YZFZ", "BQ_Z_YZWH", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.form << " " << c.commandAction);
        recorder->boxes.clear();
        QWidget *w = OpenScreen(QString::fromLatin1(c.form), QString::fromLatin1(c.commandAction));
        if (c.opens) {
            ASSERT_NE(w, nullptr);
            EXPECT_EQ(w->objectName().toUpper(), QString::fromLatin1(c.form).toUpper());
            EXPECT_TRUE(messages().isEmpty());
            w->close();
            QApplication::processEvents();
        } else {
            EXPECT_EQ(w, nullptr);
            EXPECT_EQ(messages(), QStringList{NoRightText()});
        }
        EXPECT_EQ(windowNames(), before);
    }
}

WARD_DB_TEST_SUITE(Guard);

} // namespace
