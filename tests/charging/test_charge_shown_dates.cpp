// The date boxes of the charging screens show dates as every screen of the
// program does, "YYYY.MM.DD", and take a date typed that way.
#include "charging/ChargeScreenFixture.h"

#include "app/CommandGuard.h"

#include <QDateEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QTest>

namespace charge_shown_dates_tests {

using namespace chargetest;
using namespace ward;

namespace {

// Each test opens the charging screens as a nurse of the seeded ward, so the fixture seeds the
// ward and grants every command that the cases below reach.
class ChargingShownDates : public ChargeScreenTest {
protected:
    void SetUp() override
    {
        ChargeScreenTest::SetUp();
        // When the base SetUp skipped the test, it returns here so that neither the seeding nor
        // the login touches the connection.
        if (IsSkipped())
            return;
        seedWard(conn());
        // The nurse holds exactly the five commands named in the cases; a command left out here
        // would fail the isEnabled assertion in the test.
        logInNurse({QStringLiteral("BQ_J_YRQD"), QStringLiteral("BQ_J_TFSQ"), QStringLiteral("BQ_J_JZFYGZ"),
                    QStringLiteral("BQ_J_CWFYGZ"), QStringLiteral("BQ_J_DBFYGZ")});
    }
};

TEST_P(ChargingShownDates, EveryDateBoxOfTheChargingScreensShowsYearMonthDayWithDots)
{
    // The pattern is anchored at both ends: four digits, a dot, two digits, a dot, two digits. So
    // "2026.03.05" matches, while "2026-03-05", "2026.3.5" and "2026.03.05 " do not.
    const QRegularExpression shown(QStringLiteral("^\\d{4}\\.\\d{2}\\.\\d{2}$"));
    // Each case names a menu command, or a form reached under 退费申请, with the objectNames of the
    // date boxes that screen must hold, in the order findChildren returns them.
    const struct Case {
        const char *screen; // the menu command, or the form opened from 退费申请
        QStringList boxes;
    } cases[] = {
        {"BQ_J_YRQD", {"edFromCZRQ", "edEndCZRQ"}},   // 一日清单
        {"BQ_J_TFSQ", {"edFromCZRQ", "edEndCZRQ"}},   // 退费申请
        {"frmBQ_TFCX", {"edFromCZRQ", "edEndCZRQ"}},  // its query
        {"BQ_J_JZFYGZ", {"DTPckJzrq"}},               // regular posting
        {"BQ_J_CWFYGZ", {"DTPckJzrq"}},               // bed posting
        {"BQ_J_DBFYGZ", {"DTPckJzrq"}},               // agency posting
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.screen);
        QWidget *screen = nullptr;
        // Names that begin with "frm" are opened through OpenScreen under the BQ_J_TFSQ command.
        // The other names are menu actions, whose screen is read back as the widget of the active
        // MDI sub-window.
        if (QLatin1String(c.screen).startsWith(QLatin1String("frm"))) {
            screen = OpenScreen(QLatin1String(c.screen), QStringLiteral("BQ_J_TFSQ"));
        } else {
            QAction *a = action(QLatin1String(c.screen));
            ASSERT_TRUE(a && a->isEnabled());
            a->trigger();
            // Processing events lets the triggered action create and activate its sub-window
            // before activeSubWindow is read.
            QApplication::processEvents();
            QMdiSubWindow *sw = main->MDIClient->activeSubWindow();
            screen = sw ? sw->widget() : nullptr;
        }
        ASSERT_NE(screen, nullptr);
        QApplication::processEvents();
        QStringList names;
        for (QDateEdit *box : screen->findChildren<QDateEdit *>())
            names << box->objectName();
        // The whole list is compared, so a screen that gains, loses or renames a date box fails
        // here, not only a box that shows the wrong format.
        EXPECT_EQ(names, c.boxes);
        for (QDateEdit *box : screen->findChildren<QDateEdit *>()) {
            SCOPED_TRACE(box->objectName().toStdString());
            EXPECT_TRUE(shown.match(box->text()).hasMatch()) << box->text().toStdString();
            // A date typed as shown is the date taken.
            box->setFocus();
            // selectAll makes the typed keys replace the shown date instead of being inserted into
            // it.
            box->selectAll();
            QTest::keyClicks(box, QStringLiteral("2026.03.05"));
            EXPECT_EQ(box->date(), QDate(2026, 3, 5)) << box->text().toStdString();
            EXPECT_EQ(box->text(), QStringLiteral("2026.03.05"));
        }
        // Only the sub-window that holds this screen is closed, so the next case finds its own
        // screen as the active one.
        for (QMdiSubWindow *sw : main->MDIClient->subWindowList())
            if (sw->widget() == screen)
                sw->close();
        QApplication::processEvents();
    }
    // No screen may have raised a message at any point of the run.
    EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
}

WARD_DB_TEST_SUITE(ChargingShownDates);

} // namespace
} // namespace charge_shown_dates_tests
