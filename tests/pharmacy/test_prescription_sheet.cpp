// The loose prescription sheet: the western layout one drug a row, the
// herbal layout two a row with the counts, the print area over exactly the
// rows written, and the sheet printed to a PDF file.
#include "pharmacy/PrescriptionFixture.h"

#include "support/TestDatabase.h"
#include "components/SheetDocument.h"
#include "components/SheetPrinter.h"
#include "pharmacy/PrescriptionRules.h"
#include "pharmacy/PrescriptionSheet.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace scriptest;
using namespace ward;

namespace {

// Each test starts from the seeded ward on the connection the base fixture opened; the header rows
// read back (bed 01, Z001, 张一, 住院药房, 李医生) come from that seed.
class PrescriptionSheet : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // When the base setup has marked the test skipped, the seed is left out so no statement
        // runs on that connection.
        if (IsSkipped())
            return;
        seedWard(conn());
    }
    // Saves one prescription of `category` with 3 doses and 2 decoctions and returns the number
    // SavePrescription gives back; the herbal test finds those two counts as 贴数:3 and 代煎数:2 in row
    // 7.
    QString stored(const QString &category, const QList<ScripLine> &lines)
    {
        ScripHeader h = scripHeader(kPlain, kDoctorLow, category);
        h.doses = 3;
        h.decoctions = 2;
        // Only the herbal category "2" gets the herbal usage; the herbal sheet shows it as 用法:水煎服
        // beside the counts.
        if (category == QLatin1String("2"))
            h.herbalUsage = QStringLiteral("水煎服");
        ScripSaveStep step;
        return SavePrescription(conn(), h, lines, kNurse, {}, &step);
    }
    // Builds a western line with dose "10", factor "10" and the given quantity and unit; frequency
    // "1", two days and 口服 are what the first test reads back as "10mg TID 2*1天" and "口服 " in row
    // 4.
    static ScripLine western(qint64 drug, const char *name, const char *quantity, const char *unit)
    {
        ScripLine l = scripLine(drug, name, "10", QLatin1String(quantity), unit, "10");
        l.frequencyId = QStringLiteral("1");
        l.days = QStringLiteral("2");
        l.usage = QStringLiteral("口服");
        return l;
    }
    // Builds one fixed herb line (15 g a dose, 45 in all, group "0"); only the per-line usage
    // varies, and it is printed after the dose, as in "15g 先煎".
    static ScripLine herb(const char *lineUsage)
    {
        ScripLine l;
        l.drug = kHerb;
        l.name = QStringLiteral("当归");
        l.dose = QStringLiteral("15");
        l.quantity = QStringLiteral("45");
        l.unitName = QStringLiteral("g");
        l.factor = QStringLiteral("1");
        l.lineUsage = QString::fromUtf8(lineUsage);
        l.group = QStringLiteral("0");
        l.usage = QStringLiteral("水煎服");
        return l;
    }
};

// Three header rows come first, so three lines fill rows 4 to 6 and the footer lands on row 7; the
// returned 7, maxRow and the print area all end there, and row 8 stays empty.
TEST_P(PrescriptionSheet, ThreeWesternLinesFillRowsFourToSixAndTheFooterRowSeven)
{
    const QString number = stored(QStringLiteral("0"), {western(kTablet, "硝苯地平片", "6", "片"),
                                                       western(kInjection, "氯化钠注射液", "2", "瓶"),
                                                       western(kTablet, "硝苯地平片", "3", "片")});
    SheetDocument sheet;
    EXPECT_EQ(BuildPrescriptionSheet(conn(), number, kWard, QStringLiteral("内科病区"), sheet), 7);
    // The expected area carries the same 7 the build returned and the four columns the lines fill.
    EXPECT_EQ(sheet.print.area, (SheetRange{1, 1, 7, 4}));
    EXPECT_EQ(sheet.maxRow(), 7);
    EXPECT_EQ(sheet.text(1, 1), QStringLiteral("内科病区 床号:01 住院号:Z001 姓名:张一"));
    EXPECT_EQ(sheet.text(2, 1), QStringLiteral("药房:住院药房"));
    EXPECT_EQ(sheet.text(2, 2), QStringLiteral("处方号:") + number);
    EXPECT_EQ(sheet.text(3, 2), QStringLiteral("次量 频次 天数"));
    EXPECT_EQ(sheet.text(4, 1), QStringLiteral("硝苯地平片[10mg*100片]"));
    EXPECT_EQ(sheet.text(4, 2), QStringLiteral("10mg TID 2*1天"));
    // The usage cell is compared with its trailing space, so the exact text is pinned.
    EXPECT_EQ(sheet.text(4, 3), QStringLiteral("口服 "));
    EXPECT_EQ(sheet.text(4, 4), QStringLiteral("6片"));
    EXPECT_EQ(sheet.text(5, 4), QStringLiteral("2瓶"));
    EXPECT_EQ(sheet.text(6, 4), QStringLiteral("3片"));
    EXPECT_TRUE(sheet.text(7, 1).startsWith(QStringLiteral("金额:")));
    EXPECT_EQ(sheet.text(7, 2), QStringLiteral("医生:李医生"));
    EXPECT_TRUE(sheet.text(8, 1).isEmpty());

    // QTemporaryDir removes its directory when it goes out of scope; the size check only shows
    // that more than a bare file was written.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("cf.pdf"));
    ASSERT_TRUE(printSheetToPdf(sheet, pdf));
    EXPECT_GT(QFileInfo(pdf).size(), 1000);
}

// Two herbs share a row, the first in columns 1 and 2 and the second in 3 and 4, so three herbs
// take rows 4 and 5, the amount row moves up to 6 and the counts row is 7.
TEST_P(PrescriptionSheet, ThreeHerbsTakeTwoRowsAndTheCountsFollowTheFooter)
{
    const QString number = stored(QStringLiteral("2"), {herb("先煎"), herb(""), herb("后下")});
    SheetDocument sheet;
    EXPECT_EQ(BuildPrescriptionSheet(conn(), number, kWard, QStringLiteral("内科病区"), sheet), 7);
    EXPECT_EQ(sheet.print.area, (SheetRange{1, 1, 7, 4}));
    EXPECT_EQ(sheet.text(3, 3), QStringLiteral("药品名称"));
    EXPECT_EQ(sheet.text(4, 1), QStringLiteral("当归[片]"));
    EXPECT_EQ(sheet.text(4, 2), QStringLiteral("15g 先煎"));
    EXPECT_EQ(sheet.text(4, 3), QStringLiteral("当归[片]"));
    EXPECT_EQ(sheet.text(5, 1), QStringLiteral("当归[片]"));
    EXPECT_EQ(sheet.text(5, 2), QStringLiteral("15g 后下"));
    // The third herb is alone in row 5, so its right half stays empty.
    EXPECT_TRUE(sheet.text(5, 3).isEmpty());
    EXPECT_TRUE(sheet.text(6, 1).startsWith(QStringLiteral("金额:")));
    EXPECT_EQ(sheet.text(7, 1), QStringLiteral("贴数:3"));
    EXPECT_EQ(sheet.text(7, 2), QStringLiteral("代煎数:2"));
    EXPECT_EQ(sheet.text(7, 3), QStringLiteral("用法:水煎服"));
}

// For a ward the patient isn't on, the header keeps its labels with empty values and the pharmacy
// name is blank; the one line still fills row 4 and the footer row 5, hence the 5.
TEST_P(PrescriptionSheet, AnotherWardsPrescriptionShowsNoHeader)
{
    const QString number = stored(QStringLiteral("0"), {western(kTablet, "硝苯地平片", "6", "片")});
    SheetDocument sheet;
    EXPECT_EQ(BuildPrescriptionSheet(conn(), number, kOtherWard, QStringLiteral("外科病区"), sheet), 5);
    EXPECT_EQ(sheet.text(1, 1), QStringLiteral("外科病区 床号: 住院号: 姓名:"));
    EXPECT_EQ(sheet.text(2, 1), QStringLiteral("药房:"));
    EXPECT_EQ(sheet.text(3, 2), QStringLiteral("次量 频次 天数"));
    EXPECT_EQ(sheet.text(4, 4), QStringLiteral("6片"));
}

WARD_DB_TEST_SUITE(PrescriptionSheet);

} // namespace
