// The ward bed query, opened from its menu command on both back ends.
#include "queries/WardQueryFixture.h"

#include "components/GridSort.h"
#include "components/PageRenderer.h"
#include "components/TDbGridEhFilter.h"
#include "components/TFrm_Tpl_Preview.h"
#include "queries/UnitBQ_Cwcx.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

namespace ward_beds_tests {

using namespace wardquerytest;
using namespace ward;

namespace {

// Adds nothing to the ward query fixture; both tests open the bed query from its menu command.
class WardBeds : public WardQueryTest {};

TEST_P(WardBeds, ListsTheWardsBedsByBedTextWithTheirOccupantsAndPrintsThem)
{
    auto &s = fromMenu<TfrmBQ_Cwcx>("BQ_Q_CWCX");
    EXPECT_EQ(s.windowTitle(), QStringLiteral("病区床位查询"));
    const WardQueryGrid &g = s.Beds();
    // Bed numbers sort as texts: 10 before 2; ward 202's bed is not listed.
    EXPECT_EQ(column(g, QStringLiteral("CH0000")),
              (QStringList{QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("10")}));
    // Bed 02 is empty, so its name is empty.
    EXPECT_EQ(column(g, QStringLiteral("XM0000")), (QStringList{QStringLiteral("张三"), QString(), QStringLiteral("李四")}));
    EXPECT_EQ(column(g, QStringLiteral("CWXZ00")),
              (QStringList{QStringLiteral("在编"), QStringLiteral("其他"), QStringLiteral("在编")}));
    EXPECT_EQ(g.text(0, QStringLiteral("KSMC00")), QStringLiteral("内科"));
    EXPECT_EQ(g.text(0, QStringLiteral("ZRHSXM")), QStringLiteral("王护士"));
    EXPECT_EQ(g.text(0, QStringLiteral("ZYYSXM")), QStringLiteral("张医生"));
    EXPECT_EQ(g.text(1, QStringLiteral("CWZTMC")), QStringLiteral("空床"));
    EXPECT_EQ(g.text(0, QStringLiteral("CWDJMC")), QStringLiteral("普通病床"));

    // The print on pages, written to PDF as the preview's printer would.
    PageDocument printed;
    // Keeps the preview's page document and rejects the dialog, so the click returns without
    // waiting.
    recorder->driveDialog = [&](QDialog &d) {
        if (auto *p = qobject_cast<TFrm_Tpl_Preview *>(&d))
            printed = p->document();
        d.reject();
        return int(QDialog::Rejected);
    };
    s.TBtnPrint->click();
    ASSERT_EQ(printed.pageCount(), 1);
    EXPECT_TRUE(printed.texts(0).contains(QStringLiteral("病区床位查询")));
    EXPECT_TRUE(printed.texts(0).contains(QStringLiteral("李四")));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("beds.pdf"));
    // The captured document is written to a temporary PDF, which must not be empty.
    ASSERT_TRUE(printToPdf(printed, pdf));
    EXPECT_GT(QFileInfo(pdf).size(), 0);

    // A bed admitted since shows after 刷新.
    db::execSql(conn(), QStringLiteral("UPDATE BM_CWK000 SET CWZT00 = '1', ZYID00 = 1003 WHERE CH0000 = '02'"));
    conn().commit();
    s.TBtnRefresh->click();
    EXPECT_EQ(column(g, QStringLiteral("XM0000")),
              (QStringList{QStringLiteral("张三"), QStringLiteral("王五"), QStringLiteral("李四")}));
}

TEST_P(WardBeds, ATitleClickSortsOnTheServer)
{
    auto &s = fromMenu<TfrmBQ_Cwcx>("BQ_Q_CWCX");
    const int col = s.Beds().rows().fieldIndex(QStringLiteral("FJH000"));
    ASSERT_GE(col, 0);
    // Two title clicks: the first sorts ascending, the second descending.
    s.Beds().grid()->sortByColumnTitle(col);
    s.Beds().grid()->sortByColumnTitle(col); // descending
    EXPECT_EQ(column(s.Beds(), QStringLiteral("FJH000")).first(), QStringLiteral("2"));
    // The query text itself carries DESC, so the sort is done by the back end.
    EXPECT_TRUE(s.Beds().select().sqlText().contains(QStringLiteral("DESC"), Qt::CaseInsensitive));
}

WARD_DB_TEST_SUITE(WardBeds);

} // namespace

} // namespace ward_beds_tests
