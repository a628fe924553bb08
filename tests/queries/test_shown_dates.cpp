// The date boxes of the ward's screens show dates as the program shows them
// everywhere, "YYYY.MM.DD", whichever subsystem the screen belongs to.
#include "queries/MenuScreenFixture.h"

#include <QDateEdit>
#include <QRegularExpression>
#include <QTest>

using namespace ward;

namespace {

class ShownDates : public menuscreens::MenuScreenTest {};

TEST_P(ShownDates, EveryDateBoxOfAScreenOpenedFromTheMenuShowsYearMonthDayWithDots)
{
    showMain(nurse);
    const QRegularExpression shown(QStringLiteral("^\\d{4}\\.\\d{2}\\.\\d{2}$"));
    // The requisition lists, the ward's drug collection, the patient flow,
    // the diagnosis statistics, appointments and the refund query.
    for (const char *actionName :
         {"BQ_P_LYSQ", "BQ_P_JYSQ", "BQ_Q_BQLYCX", "BQ_Q_HCBR", "BQ_Q_BRJBTJ", "BQ_Q_YYXMCX", "BQ_Q_TFTYCX"}) {
        SCOPED_TRACE(actionName);
        QMdiSubWindow *sw = openFromMenu(actionName);
        ASSERT_NE(sw, nullptr);
        const QList<QDateEdit *> boxes = sw->widget()->findChildren<QDateEdit *>();
        ASSERT_FALSE(boxes.isEmpty());
        for (QDateEdit *box : boxes) {
            SCOPED_TRACE(box->objectName().toStdString());
            if (!box->isEnabled())
                continue;
            EXPECT_TRUE(shown.match(box->text()).hasMatch()) << box->text().toStdString();
            // A date typed as shown is the date taken.
            box->setFocus();
            box->selectAll();
            QTest::keyClicks(box, QStringLiteral("2026.03.05"));
            EXPECT_EQ(box->date(), QDate(2026, 3, 5)) << box->text().toStdString();
        }
        sw->close();
        QApplication::processEvents();
    }
}

WARD_DB_TEST_SUITE(ShownDates);

} // namespace
