// The drug stock query, the allergy records query and the appointment
// items query, driven by objectName on both back ends.
#include "queries/WardQueryFixture.h"

#include "components/PageRenderer.h"
#include "components/TExpandComboBox.h"
#include "components/TFrm_Tpl_Preview.h"
#include "queries/UnitBQ_Gmjlcx.h"
#include "queries/UnitBQ_Yyxmcx.h"
#include "queries/UnitBq_QueryYpkc.h"

#include <QColor>
#include <QDateEdit>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace ward_lists_tests {

using namespace wardquerytest;
using namespace ward;

namespace {

// Adds, on top of the seeded drugs, pharmacy 302 and pharmacy 303 with FLAG00 0, which the
// pharmacy list is expected to leave out. It also adds one stock row of drug 2 at pharmacy 302, so
// the filters have rows to separate.
class DrugStock : public WardQueryTest {
protected:
    void SetUp() override
    {
        WardQueryTest::SetUp();
        // Once the base fixture has skipped, the rest of SetUp must not run.
        if (IsSkipped())
            return;
        seedDrugs(conn());
        db::execSql(conn(), QStringLiteral("INSERT INTO BM_BMBM00 (BMBH00, BMMC00, BMXZ00, FLAG00, CZBZ00) VALUES "
                                           "(302, '中药房', '3', 1, '1'), (303, '旧药房', '3', 0, '1')"));
        db::execSql(conn(), QStringLiteral("INSERT INTO YF_YPKCXX (YFBMBH, YPNM00, SJKCSL, YKKCSL, KCXX00, GZDJ00, PDXH00) "
                                           "VALUES (302, 2, 7, 0, 0, 0, '3')"));
        // Commits the seed rows before the test opens the screen.
        conn().commit();
    }
};

TEST_P(DrugStock, StockInDispensingUnitsNarrowedByTheFourLists)
{
    // Opens the screen by its menu objectName; the stock grid is filled at once, without pressing
    // any button.
    auto &s = fromMenu<TfrmBq_QueryYpkc>("BQ_Q_YPKCCX");
    const WardQueryGrid &g = s.Stock();
    ASSERT_EQ(g.rowCount(), 4); // every drug of every pharmacy
    // Only pharmacies in use are offered.
    EXPECT_EQ(s.ECmb_YF->count(), 3);
    // Item 0 is the blank entry that means every pharmacy, so 3 items are the blank plus two
    // pharmacies.
    EXPECT_EQ(s.ECmb_YF->itemText(0), QString());
    // Rows are found by their content rather than their position, so the grid's order does not
    // matter here.
    int amoxicillin = -1, stopped = -1, albumin = -1;
    for (int r = 0; r < g.rowCount(); ++r) {
        if (g.text(r, QStringLiteral("YPMC00")) == QStringLiteral("阿莫西林胶囊"))
            amoxicillin = r;
        if (g.text(r, QStringLiteral("SYBZ00")) == QStringLiteral("停用"))
            stopped = r;
        if (g.text(r, QStringLiteral("YPMC00")) == QStringLiteral("人血白蛋白"))
            albumin = r;
    }
    ASSERT_GE(amoxicillin, 0);
    // 10 stock units with 3 per dispensing unit.
    EXPECT_EQ(g.text(amoxicillin, QStringLiteral("KCSL00")), QStringLiteral("3.3333"));
    EXPECT_EQ(g.text(amoxicillin, QStringLiteral("YKKCSL")), QStringLiteral("1"));
    EXPECT_EQ(g.text(amoxicillin, QStringLiteral("KCXX00")), QStringLiteral("2"));
    EXPECT_EQ(g.text(amoxicillin, QStringLiteral("LSJ000")), QStringLiteral("3"));
    EXPECT_EQ(g.text(amoxicillin, QStringLiteral("ZYFYDW")), QStringLiteral("粒"));
    EXPECT_EQ(g.text(amoxicillin, QStringLiteral("SYBZ00")), QStringLiteral("使用"));
    EXPECT_EQ(g.text(albumin, QStringLiteral("SFGZYP")), QStringLiteral("是"));
    EXPECT_EQ(g.text(albumin, QStringLiteral("SFDPYP")), QStringLiteral("是"));
    EXPECT_EQ(g.text(amoxicillin, QStringLiteral("SFMZYP")), QStringLiteral("否"));
    // A drug no longer counted is drawn in the highlight colour.
    ASSERT_GE(stopped, 0);
    const int col = g.rows().fieldIndex(QStringLiteral("YPMC00"));
    // Only the drug-name cell of a row not in use carries a foreground colour; other rows give an
    // invalid QVariant, as the next line checks.
    EXPECT_EQ(g.rows().data(g.rows().index(stopped, col), Qt::ForegroundRole).value<QColor>(), QColor(226, 105, 39));
    EXPECT_FALSE(g.rows().data(g.rows().index(amoxicillin, col), Qt::ForegroundRole).isValid());

    // Choosing a category narrows the class lists to it and resets them.
    s.ECmb_YPYL->setCurrentIndex(1);
    EXPECT_EQ(g.rowCount(), 1);
    s.ECmb_YPLB->setCurrentValue(QStringLiteral("1"));
    // Choosing category 1 sends the class list back to blank and rebuilds it as blank plus that
    // category's one class.
    EXPECT_EQ(s.ECmb_YPYL->currentIndex(), 0);
    EXPECT_EQ(s.ECmb_YPYL->count(), 2);
    EXPECT_EQ(s.ECmb_YPYL->itemText(1), QStringLiteral("清热药"));
    EXPECT_EQ(s.ECmb_YPJX->count(), 2);
    // The same drug shows twice, once for each pharmacy that stocks it; one of them is the 302 row
    // from SetUp.
    EXPECT_EQ(column(g, QStringLiteral("YPMC00")),
              (QStringList{QStringLiteral("板蓝根颗粒"), QStringLiteral("板蓝根颗粒")}));
    s.ECmb_YF->setCurrentValue(QStringLiteral("302"));
    EXPECT_EQ(column(g, QStringLiteral("YFBMMC")), QStringList{QStringLiteral("中药房")});
    // Dosage form 11 still keeps that row, so the pharmacy, category and form filters combine.
    s.ECmb_YPJX->setCurrentValue(QStringLiteral("11"));
    EXPECT_EQ(g.rowCount(), 1);
    s.ECmb_YPLB->setCurrentIndex(0); // blank: every class again
    // Clearing the category restores the class list to its full 4 entries, blank included.
    EXPECT_EQ(s.ECmb_YPYL->count(), 4);

    PageDocument printed;
    // The print button opens a preview dialog. The driver copies its document and rejects it, so
    // the test is not blocked.
    recorder->driveDialog = [&](QDialog &d) {
        if (auto *p = qobject_cast<TFrm_Tpl_Preview *>(&d))
            printed = p->document();
        d.reject();
        return int(QDialog::Rejected);
    };
    s.TBtnPrint->click();
    ASSERT_EQ(printed.pageCount(), 1);
    // The single page carries the selected pharmacy's name, so printing follows the current
    // filters.
    EXPECT_TRUE(printed.texts(0).contains(QStringLiteral("中药房")));
    QTemporaryDir dir;
    // The document must also render to a PDF in a temporary directory, which is removed when dir
    // goes out of scope.
    EXPECT_TRUE(printToPdf(printed, dir.filePath(QStringLiteral("stock.pdf"))));
}

// Adds five allergy records. Patient 501 has two abnormal records on different dates; 502 (ZCBZ00
// 'Y'), 503 and 504 have one each, and the ward query is expected to leave those three out.
class Allergies : public WardQueryTest {
protected:
    void SetUp() override
    {
        WardQueryTest::SetUp();
        if (IsSkipped())
            return;
        seedDrugs(conn());
        db::execSql(conn(), QStringLiteral("INSERT INTO YJ_BRGMJL (BRID00, YPNM00, ZCBZ00, JGMS00, JLRQ00, JLR000) VALUES "
                                           "(501, 1, 'N', '阳性(+)', '20260302', 21), (501, 3, 'N', '过敏', '20260301', 21), "
                                           "(502, 1, 'Y', '阴性', '20260302', 21), (503, 1, 'N', '阳性', '20260201', 21), "
                                           "(504, 1, 'N', '阳性', '20260302', 21)"));
        conn().commit();
    }
};

TEST_P(Allergies, AllergiesOfThePatientsNowOnTheWardNarrowedByEveryCriterionTyped)
{
    auto &s = fromMenu<TfrmBQ_Gmjlcx>("BQ_Q_BRGMJL");
    EXPECT_FALSE(s.StartsMaximised());
    EXPECT_FALSE(s.Records().isOpen()); // empty until the first query
    s.TBtnQuery->click();
    const WardQueryGrid &g = s.Records();
    // 张三's two records by date; a normal result, a discharged patient and
    // another ward's patient are not listed.
    EXPECT_EQ(column(g, QStringLiteral("YPMC00")),
              (QStringList{QStringLiteral("人血白蛋白"), QStringLiteral("阿莫西林胶囊")}));
    // Row 0 is the 20260301 record, so records come in ascending date order. The recorder and
    // department are shown by name rather than by JLR000 21.
    EXPECT_EQ(g.text(0, QStringLiteral("BGRXM0")), QStringLiteral("张医生"));
    EXPECT_EQ(g.text(0, QStringLiteral("BMMC00")), QStringLiteral("内科"));
    EXPECT_EQ(g.text(1, QStringLiteral("JGMS00")), QStringLiteral("阳性(+)"));

    // Each case fills the three boxes and refreshes. The boxes combine, so a right admission
    // number with a wrong bed gives 0 rows, and the padded name still matches after its spaces are
    // trimmed.
    const struct Case {
        const char *zyh, *bed, *name;
        int rows;
    } cases[] = {
        {"Z1001", "01", "", 2}, {"Z1001", "10", "", 0}, {"", "", " 张三 ", 2},
        {"Z1003", "", "", 0},  {"Z1004", "", "", 0},   {"", "01", "李四", 0},
    };
    for (const Case &c : cases) {
        s.edtZYH->setText(QString::fromUtf8(c.zyh));
        s.edtCH->setText(QString::fromUtf8(c.bed));
        s.edtXm->setText(QString::fromUtf8(c.name));
        s.TBtnRefresh->click();
        // The streamed case values name the failing row.
        EXPECT_EQ(g.rowCount(), c.rows) << c.zyh << " " << c.bed << " " << c.name;
    }
    // Enter in 住院号 runs the query.
    s.edtCH->clear();
    s.edtXm->clear();
    s.edtZYH->setText(QStringLiteral("Z1001"));
    s.edtZYH->setFocus();
    // Return in the admission-number box runs the same query as Refresh.
    QTest::keyClick(s.edtZYH, Qt::Key_Return);
    EXPECT_EQ(g.rowCount(), 2);
}

// Adds two items, B超 bookable (SFYY00 'Y') and 血常规 not, and five requests dated today. They are 1
// open for Z1001; 2 for 李四, arranged tomorrow at 09:30; 3 an item without appointment; 4 from ward
// 202; and 5 with status '6' for Z1001.
class Appointments : public WardQueryTest {
protected:
    void SetUp() override
    {
        WardQueryTest::SetUp();
        if (IsSkipped())
            return;
        // Dates are bound relative to the fixture's today, so the expectations hold on any day the
        // tests run.
        const QString day = ymd(today), next = ymd(today.addDays(1));
        db::execSql(conn(), QStringLiteral("INSERT INTO BM_ZLZD00 (ZLXMID, ZLXMBH, ZLXMJC, LBBZ00, SFYY00) VALUES "
                                           "(1, '001', 'B超', '1', 'Y'), (2, '002', '血常规', '1', 'N')"));
        db::execSql(conn(),
                    QStringLiteral("INSERT INTO YJ_YW0000 (YJDJH0, ZYGHID, ZYHGHH, BRXM00, MZZYBZ, XMZT00, KDBQ00, KDKSBH, "
                                   "YJKSBH, ZLXMID, ZLXMJC, SL0000, KDRQ00, KDSJ00, KDYSXM, APRQ00, APSJ00) VALUES "
                                   "(1, 1001, 'Z1001', '张三', '1', '1', 201, 101, 101, 1, 'B超', 1, :d1, '08:00:00', '张医生', NULL, NULL), "
                                   "(2, 1002, 'Z1002', '李四', '1', '2', 201, 101, 101, 1, 'B超', 1, :d2, '09:00:00', '张医生', :n, '09:30:00'), "
                                   "(3, 1001, 'Z1001', '张三', '1', '1', 201, 101, 101, 2, '血常规', 1, :d3, '08:00:00', '张医生', NULL, NULL), "
                                   "(4, 1004, 'Z1004', '赵六', '1', '1', 202, 101, 101, 1, 'B超', 1, :d4, '08:00:00', '张医生', NULL, NULL), "
                                   "(5, 1001, 'Z1001', '张三', '1', '6', 201, 101, 101, 1, 'B超', 1, :d5, '10:00:00', '张医生', NULL, NULL)"),
                    {{QStringLiteral("d1"), day},
                     {QStringLiteral("d2"), day},
                     {QStringLiteral("d3"), day},
                     {QStringLiteral("d4"), day},
                     {QStringLiteral("d5"), day},
                     {QStringLiteral("n"), next}});
        conn().commit();
    }
};

TEST_P(Appointments, TheWardsAppointmentItemsByArrangementAndPatient)
{
    // Set before opening; the screen copies this current patient's admission number into edZYH.
    ward::CurrentPatientZYH = QStringLiteral("Z1001");
    auto &s = fromMenu<TFrmBQ_Yyxmcx>("BQ_Q_YYXMCX");
    EXPECT_EQ(s.edZYH->text(), QStringLiteral("Z1001"));
    EXPECT_EQ(s.edFromCZRQ->date(), QDate::currentDate());
    // The department list is blank plus the one department.
    EXPECT_EQ(s.ECmbKs->count(), 2);
    EXPECT_EQ(s.ECmbKs->itemText(1), QStringLiteral("内科"));
    // The grid stays closed until Query is pressed.
    EXPECT_FALSE(s.Items().isOpen());

    s.TBtnQuery->click();
    const WardQueryGrid &g = s.Items();
    ASSERT_EQ(g.rowCount(), 1); // not the item without appointment, nor the void one
    EXPECT_EQ(g.text(0, QStringLiteral("ZT0000")), QStringLiteral("未安排"));
    EXPECT_EQ(g.text(0, QStringLiteral("YJKSMC")), QStringLiteral("内科"));

    s.edZYH->clear();
    s.TBtnQuery->click();
    // Without an admission number, every bookable request of this ward shows: requests 1 and 2,
    // not request 4 from ward 202.
    EXPECT_EQ(column(g, QStringLiteral("BRXM00")), (QStringList{QStringLiteral("张三"), QStringLiteral("李四")}));
    s.ECmbZt->setCurrentIndex(2); // 已安排
    s.TBtnQuery->click();
    ASSERT_EQ(column(g, QStringLiteral("BRXM00")), QStringList{QStringLiteral("李四")});
    // APRQSJ is the arrangement date reformatted as yyyy.MM.dd, a space, then the arrangement
    // time.
    EXPECT_EQ(g.text(0, QStringLiteral("APRQSJ")),
              today.addDays(1).toString(QStringLiteral("yyyy.MM.dd")) + QStringLiteral(" 09:30:00"));
    s.ECmbZt->setCurrentIndex(0);
    s.edXM->setText(QStringLiteral(" 张三 "));
    s.ECmbKs->setCurrentIndex(1);
    // The padded name still matches, so it is trimmed; with department index 1 the result is
    // request 1 alone.
    s.TBtnQuery->click();
    EXPECT_EQ(column(g, QStringLiteral("BRXM00")), QStringList{QStringLiteral("张三")});
    // Another ward's request is never listed, even by its admission number.
    s.edXM->clear();
    s.edZYH->setText(QStringLiteral("Z1004"));
    s.TBtnQuery->click();
    EXPECT_EQ(g.rowCount(), 0);
    // A day without requests.
    s.edZYH->clear();
    s.edFromCZRQ->setDate(today.addDays(1));
    s.edEndCZRQ->setDate(today.addDays(1));
    s.TBtnQuery->click();
    // Request 2 is arranged for tomorrow yet is not listed, so the period filters on the request
    // date KDRQ00.
    EXPECT_EQ(g.rowCount(), 0);

    // Enter moves on to the next control.
    s.edXM->setFocus();
    QTest::keyClick(s.edXM, Qt::Key_Return);
    EXPECT_FALSE(s.edXM->hasFocus());
}

// Without an instantiation, the TEST_P cases above would not run.
WARD_DB_TEST_SUITE(DrugStock);
WARD_DB_TEST_SUITE(Allergies);
WARD_DB_TEST_SUITE(Appointments);

} // namespace

} // namespace ward_lists_tests
