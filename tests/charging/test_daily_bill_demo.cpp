// The daily bills of the demo hospital's first ward as the nurse reads them:
// every day fee (bed, nursing, oxygen) stands once on a patient's day.
#include "orders/DemoWardFixture.h"

#include "charging/ChargingScreens.h"
#include "charging/UnitZYSF_ZYRiQingDanCir.h"
#include "components/TQueryTableModel.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace daily_bill_demo_tests {

using namespace ordertest;
using namespace ward;

namespace {

// The fixture grants the BQ_J_YRQD command to the nurse's groups, registers the charging screens
// and shows the main window as that nurse. It then drops any messages raised while starting, so
// the test sees only its own.
class DemoDailyBill : public DemoWardTest {
protected:
    void SetUp() override
    {
        DemoWardTest::SetUp();
        if (IsSkipped())
            return;
        // kNurse is a Latin-1 string, parsed to the number that grantToGroupsOf takes.
        grantToGroupsOf(QString::fromLatin1(kNurse).toLongLong(), {QStringLiteral("BQ_J_YRQD")});
        RegisterChargingScreens();
        showMain(QString::fromLatin1(kNurse));
        clearMessages();
    }
};

TEST_P(DemoDailyBill, EveryDayFeeStandsOnceOnAPatientsDay)
{
    auto *s = qobject_cast<TfrmZYSF_ZYRiQingDanCir *>(main->OpenChildForm(QStringLiteral("frmZYSF_ZYRiQingDanCir")));
    ASSERT_NE(s, nullptr);
    // The window spans the last seven days of the server's clock, so recent postings of the demo
    // ward fall inside it.
    const QDate today = conn().serverNow().date();
    s->edFromCZRQ->setDate(today.addDays(-7));
    s->edEndCZRQ->setDate(today);
    // Clicking five pixels in, at half the height, lands on the check box's indicator and turns on
    // the detail lines.
    QTest::mouseClick(s->ChkBXsmxxx, Qt::LeftButton, {}, QPoint(5, s->ChkBXsmxxx->height() / 2));
    QTest::mouseClick(s->BtnQuery, Qt::LeftButton);
    ASSERT_GT(s->Bills()->rowCount(), 0) << messages().join(QLatin1Char('\n')).toStdString();
    const QStringList dayFees{QStringLiteral("床位费"), QStringLiteral("一级护理费"), QStringLiteral("二级护理费"),
                              QStringLiteral("吸氧费")};
    int bedFees = 0;
    for (int r = 0; r < s->Bills()->rowCount(); ++r) {
        // Making a bill current loads its lines into Lines(), so they are read after each move.
        s->DBGrid2->setCurrentSourceRow(r);
        const QString bill = s->Bills()->value(r, QStringLiteral("QDHZYH")).toString();
        QStringList seen;
        for (int l = 0; l < s->Lines()->rowCount(); ++l) {
            const QString name = s->Lines()->value(l, QStringLiteral("XMMC00")).toString().trimmed();
            if (!dayFees.contains(name))
                continue;
            // seen is rebuilt for every bill. A day fee that appears a second time on the same
            // bill fails, and the message names the bill and the fee.
            EXPECT_FALSE(seen.contains(name)) << bill.toStdString() << " " << name.toStdString();
            seen << name;
            // The comparison adds one for each 床位费 line, the first name in dayFees.
            bedFees += name == dayFees.first();
        }
    }
    // At least one bill across the whole window must carry a bed fee.
    EXPECT_GT(bedFees, 0) << "the posting charges the beds";
}

WARD_DB_TEST_SUITE(DemoDailyBill);

} // namespace

} // namespace daily_bill_demo_tests
