// The temperature chart of the demo hospital: a nurse opens the chart of
// the patient with the most signs, finds his fever
// and the day without values, adds a week's signs and prints the chart.
#include "orders/DemoWardFixture.h"

#include "clinical/ClinicalScreens.h"
#include "clinical/TemperatureChart.h"
#include "clinical/UnitBq_Brtzxx.h"
#include "components/PageRenderer.h"
#include "components/TFrm_Tpl_Preview.h"

#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace signs_demo_tests {

using namespace ordertest;
using ward::TfrmBq_Brtzxx;

namespace {

// Runs the vital-signs screen and its printed chart against the demo ward database as the nurse.
// SetUp registers the clinical screens, opens the main window and sets the hospital name that the
// printed title begins with. charted() picks the patient with the most BQ_BRTZXX rows and logs
// into his ward; each test calls it before it sets CurrentPatientZYH and builds the screen.
// count() runs one-number queries bound to :z and optionally :a and :b, and temperatureMarks()
// counts the crosses on a rendered page so the print can be compared with the stored temperatures.
class DemoSigns : public DemoWardTest {
protected:
    void SetUp() override
    {
        DemoWardTest::SetUp();
        if (IsSkipped())
            return;
        ward::RegisterClinicalScreens();
        registered << QStringLiteral("TfrmBq_Brtzxx") << QStringLiteral("TfrmBQ_DFeature");
        showMain(QString::fromLatin1(kNurse));
        ward::HospitalName = QStringLiteral("示范医院");
        clearMessages();
    }
    // The patient with the most recorded signs, his ward made the login ward.
    std::pair<qint64, QString> charted()
    {
        // N is the patient's row count; a tie on N goes to the lowest ZYID00, so each run picks
        // the same patient.
        db::Query q(conn(), QStringLiteral("SELECT s.ZYID00, b.ZYH000, b.DQBQ00, COUNT(*) AS N FROM BQ_BRTZXX s "
                                           "JOIN ZY_BRXXB0 b ON b.ZYID00 = s.ZYID00 "
                                           "GROUP BY s.ZYID00, b.ZYH000, b.DQBQ00 ORDER BY N DESC, s.ZYID00"));
        q.exec();
        // No signs at all returns id 0, which the tests reject with ASSERT_GT before touching the
        // screen.
        if (!q.next())
            return {0, QString()};
        // The login ward is switched here, before any screen is built, so the screen looks the
        // patient up within his own ward.
        loginWard(int(q.integer(QStringLiteral("DQBQ00"))));
        // The admission number is trimmed before it is used as CurrentPatientZYH and matched
        // against printed text.
        return {q.integer(QStringLiteral("ZYID00")), q.text(QStringLiteral("ZYH000")).trimmed()};
    }
    int count(const QString &sql, qint64 zyid, const QString &from = QString(), const QString &to = QString())
    {
        // Every query binds :z; the range placeholders :a and :b are bound only when from is
        // non-empty, so SQL without them must be called with from left empty.
        db::Query q(conn(), sql);
        q.bind(QStringLiteral("z"), zyid);
        if (!from.isEmpty())
            q.bind(QStringLiteral("a"), from).bind(QStringLiteral("b"), to);
        q.exec();
        // No row gives -1, which every > 0, >= 14 and == 1 check rejects.
        return q.next() ? q.value(0).toInt() : -1;
    }
    // The temperature marks of a page: two blue lines in a row crossing at
    // their middles, as the chart draws a cross.
    static int temperatureMarks(const ward::Page &page)
    {
        const QColor blue = ward::signs::seriesColor(ward::signs::Temperature);
        const QList<ward::PageItem> &items = page.items;
        int marks = 0;
        // Stops one short of the end because each step reads items i and i + 1.
        for (int i = 0; i + 1 < items.size(); ++i) {
            const auto *a = std::get_if<ward::PageLine>(&items[i]);
            const auto *b = std::get_if<ward::PageLine>(&items[i + 1]);
            if (!a || !b || a->color != blue || b->color != blue)
                continue;
            // r is half the width. For example, a from (100,50) to (110,60) gives r 5 and delta
            // (10,10); b from (100,60) to (110,50) has delta (10,-10); (100,50)+(5,5) and
            // (100,60)+(5,-5) both give (105,55), so the lines cross at their middles.
            const int r = (a->to.x() - a->from.x()) / 2;
            if (r > 0 && a->to - a->from == QPoint(2 * r, 2 * r) && b->to - b->from == QPoint(2 * r, -2 * r)
                && a->from + QPoint(r, r) == b->from + QPoint(r, -r)) {
                ++marks;
                // Skips b so that its line is not paired again with the following item.
                ++i;
            }
        }
        return marks;
    }

    std::unique_ptr<TfrmBq_Brtzxx> screen;
};

TEST_P(DemoSigns, TheLongestStayHasTwoWeeksOfSignsWithFeverAndAGap)
{
    const auto [zyid, zyh] = charted();
    ASSERT_GT(zyid, 0);
    const int days = count(QStringLiteral("SELECT COUNT(DISTINCT JLRQ00) FROM BQ_BRTZXX WHERE ZYID00 = :z"), zyid);
    EXPECT_GE(days, 14);
    // TZLBID 1 holds temperatures, so this counts the fever readings of 38 or more.
    EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM BQ_BRTZXX WHERE ZYID00 = :z AND TZLBID = 1 AND SZ0000 >= 38"),
                    zyid),
              0);
    // TZLBID 6 holds stool counts; the inner query keeps only days with more than one row.
    EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM (SELECT JLRQ00 FROM BQ_BRTZXX WHERE ZYID00 = :z AND TZLBID = 6 "
                                   "GROUP BY JLRQ00 HAVING COUNT(*) > 1) t"),
                    zyid),
              0);

    // Set before construction because the screen loads this patient when it is built and shown.
    ward::CurrentPatientZYH = zyh;
    screen = std::make_unique<TfrmBq_Brtzxx>();
    screen->show();
    QApplication::processEvents();
    ASSERT_TRUE(screen->Patient().located());
    screen->BtnRyz->click();
    // The third day of the stay has no point; the fourth to sixth are fever.
    int third = 0, fever = 0;
    for (const auto &p : screen->Chart->data().series[ward::signs::Temperature]) {
        // x counts hours from the first day shown, so 48 up to 72 is the third day; for example, a
        // point at x 50 would count.
        third += p.x >= 48 && p.x < 72 ? 1 : 0;
        fever += p.value >= 38 ? 1 : 0;
    }
    EXPECT_EQ(third, 0);
    EXPECT_GE(fever, 8);
    // Row 2 of the daily sheet is the stool count and column 3 the second day.
    EXPECT_FALSE(screen->DailyCell(2, 3).isEmpty());
}

TEST_P(DemoSigns, ANurseEntersAWeekAndPrintsTheChartToPdf)
{
    // The PDF check at the end reads the file back with pdftotext, so the test stops early when it
    // is not installed.
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty());
    const auto [zyid, zyh] = charted();
    ASSERT_GT(zyid, 0);
    ward::CurrentPatientZYH = zyh;
    screen = std::make_unique<TfrmBq_Brtzxx>();
    screen->show();
    QApplication::processEvents();
    // Today's week must have at least one day, or the clicks below would land after today.
    ASSERT_GT(screen->Week().days, 0);

    // Today's week: a temperature and a pulse on its first day, a weight typed.
    screen->BtnWh->click();
    ASSERT_TRUE(screen->IsEditing());
    // The two trailing -1 arguments make a click on empty chart space, which adds a point: x 6 is
    // 6h on the week's first day and Y 37.6 a temperature.
    screen->ChartClicked(6, 37.6, -1, -1);
    screen->RbMb->setChecked(true);
    // With the pulse radio checked, the same height scale is read as a pulse; Y 37.0 is stored as
    // 80, which the query below expects.
    screen->ChartClicked(6, 37.0, -1, -1);
    // The sheet is 0-based: item(0, 1) is the same cell as DailyCell(1, 2), the weight of the
    // first day.
    screen->SheetDaily->item(0, 1)->setText(QStringLiteral("64.5"));
    ASSERT_TRUE(screen->BtnBcClick());
    const QString first = screen->Week().first.toString(QStringLiteral("yyyyMMdd"));
    const QString last = screen->Week().last.toString(QStringLiteral("yyyyMMdd"));
    // Both :a and :b are bound to the first day, so the pair pins the row to that single date.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BQ_BRTZXX WHERE ZYID00 = :z AND TZLBID = 0 AND JLRQ00 = :a "
                                   "AND JLRQ00 = :b AND JLSJ00 = 6 AND SZ0000 = 80"),
                    zyid, first, first),
              1);
    EXPECT_EQ(screen->DailyCell(1, 2), QStringLiteral("64.5"));

    // The printed chart holds the header and every temperature of the week.
    const int stored = count(QStringLiteral("SELECT COUNT(*) FROM BQ_BRTZXX WHERE ZYID00 = :z AND TZLBID = 1 AND "
                                            "JLRQ00 BETWEEN :a AND :b"),
                             zyid, first, last);
    ASSERT_GT(stored, 0);
    ward::PageDocument shown;
    // The hook copies the preview's document and rejects it, so no modal preview stays open during
    // the test.
    recorder->driveDialog = [&](QDialog &d) {
        if (auto *p = qobject_cast<ward::TFrm_Tpl_Preview *>(&d))
            shown = p->document();
        return int(QDialog::Rejected);
    };
    screen->BtnDy->click();
    // Cleared because the lambda captures the local shown by reference.
    recorder->driveDialog = nullptr;
    ASSERT_EQ(shown.pageCount(), 1);
    // Each stored temperature of the week, including the one just saved, must be drawn as exactly
    // one cross.
    EXPECT_EQ(temperatureMarks(shown.page(0)), stored);
    EXPECT_TRUE(shown.page(0).hasText(QStringLiteral("住院号：") + zyh));
    EXPECT_TRUE(shown.page(0).hasText(QStringLiteral("姓名：") + screen->EdtXm->text()));

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("chart.pdf"));
    ASSERT_TRUE(ward::printToPdf(shown, pdf));
    QProcess p;
    // pdftotext writes the extracted UTF-8 text to standard output, named by the trailing "-".
    p.start(QStandardPaths::findExecutable(QStringLiteral("pdftotext")),
            {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    // After 30 seconds the wait gives up; the output is then empty or partial and the checks below
    // fail.
    p.waitForFinished(30000);
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QStringLiteral("示范医院病人体温单"))) << text.toStdString();
    EXPECT_TRUE(text.contains(zyh));
}

WARD_DB_TEST_SUITE(DemoSigns);

} // namespace

} // namespace signs_demo_tests
