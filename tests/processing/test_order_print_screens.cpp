// The order prints of a demo patient opened as a nurse opens them - from
// the order screen's print command and menu and from the main menu - each
// previewed in the one preview window and printed to PDF, whose text holds
// the patient's name and his orders.
#include "orders/DemoWardFixture.h"

#include "app/Globals.h"
#include "components/PageRenderer.h"
#include "components/TFrm_Tpl_Preview.h"
#include "processing/ProcessingScreens.h"
#include "processing/UnitBQ_YZDY.h"
#include "orders/UnitBQ_DyYzDyOption.h"
#include "components/TExpandComboBox.h"
#include "processing/UnitBQ_YZSFYBDY.h"
#include "processing/UnitBQ_Yxyzqqdy.h"
#include "processing/UnitBQ_Yzzxddy.h"

#include <QAction>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace order_print_screens_tests {

using namespace ordertest;
using namespace ward;

namespace {

class OrderPrintScreens : public OrderScreenTest {
protected:
    // Prints what the next preview shows to a PDF and returns its text.
    QString pdfTextOfPreview(const std::function<void()> &print, bool layout = false)
    {
        QString pdf = dir.filePath(QStringLiteral("print%1.pdf").arg(++prints));
        bool previewed = false;
        // The driver captures `previewed` and `pdf` by reference, so it is cleared right after
        // `print()` runs, before they go out of scope. The preview is printed to the PDF and then
        // closed with Rejected, as is any other dialog that comes up.
        recorder->driveDialog = [&](QDialog &d) {
            if (auto *p = qobject_cast<TFrm_Tpl_Preview *>(&d)) {
                previewed = printToPdf(p->document(), pdf);
            }
            return int(QDialog::Rejected);
        };
        // `print` must bring up the preview while this call runs. If no TFrm_Tpl_Preview appears,
        // `previewed` stays false and an empty string is returned, which then fails the callers'
        // `contains` checks.
        print();
        recorder->driveDialog = nullptr;
        if (!previewed)
            return QString();
        QProcess p;
        // With `-` as the output file, pdftotext writes the text to stdout. `-enc UTF-8` matches
        // the `fromUtf8` below, so Chinese names survive. `-layout` is prepended so that it comes
        // before the file arguments.
        QStringList args{QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")};
        if (layout)
            args.prepend(QStringLiteral("-layout"));
        p.start(QStandardPaths::findExecutable(QStringLiteral("pdftotext")), args);
        // Waits at most 30 s. If pdftotext is not found, `start` fails and the text comes back
        // empty, so the first two tests assert that it exists before printing.
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    // Holds every PDF a test writes. The files go away when the fixture is destroyed.
    QTemporaryDir dir;
    // Counts prints so that each call writes its own file: print1.pdf, print2.pdf, and so on. A
    // second print in one test does not overwrite the first.
    int prints = 0;
};

TEST_P(OrderPrintScreens, OrderSheetOfAPatientFromTheOrderScreenPrintsToPdf)
{
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty());
    open();
    const QString bed = bedWith(QStringLiteral("v.LB0000 = '0'"), 2);
    ASSERT_FALSE(bed.isEmpty());
    choose(bed);
    const QString name = screen->CurrentPatient()->XM0000.trimmed();
    ASSERT_FALSE(ward::OrderRows.isEmpty());
    screen->TBtnPrint->click();
    auto *sheet = childScreen<TfrmBQ_YZDY>();
    ASSERT_NE(sheet, nullptr) << messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(sheet->Sheet().text(1, 1), bed + QStringLiteral("床病人医嘱"));
    // One row for each line of each order.
    int lines = 0;
    for (const t_GroupXXRecord &r : std::as_const(ward::OrderRows))
        lines += int(std::max<qsizetype>(1, r.YZXX00.size()));
    // Three head rows (title, patient line, column headings) sit above the order rows. An order
    // with no lines still takes one row. For example, orders of 3 lines and 1 line give 4 + 3 = 7.
    EXPECT_EQ(sheet->Sheet().maxRow(), lines + 3);

    const QString text = pdfTextOfPreview([&] { sheet->TBtnPrint->click(); });
    EXPECT_TRUE(text.contains(name)) << text.toStdString();
    // Only the first four characters are compared. This relies on the first order having at least
    // one line.
    const QString firstOrder = ward::OrderRows.first().YZXX00.first().left(4);
    EXPECT_TRUE(text.contains(firstOrder)) << firstOrder.toStdString() << "\n" << text.toStdString();

    // Another patient printed while the sheet is open: it shows him now.
    const QString other = db::selectValue(conn(), QStringLiteral("SELECT MIN(RYCWH0) FROM ZY_BRXXB0 WHERE DQBQ00 = :w "
                                                                 "AND BRZT00 LIKE '2%' AND RYCWH0 <> :b"),
                                          {{QStringLiteral("w"), kFirstWard}, {QStringLiteral("b"), bed}})
                              .toString()
                              .trimmed();
    // Each direct query in these tests is followed by a rollback before the screen is used again.
    conn().rollback();
    screen->activateWindow();
    choose(other);
    // If the other patient has no orders, the print command is not checked for him.
    if (!ward::OrderRows.isEmpty()) {
        screen->TBtnPrint->click();
        // The print command reuses the open sheet window rather than opening a second one, and
        // refills it for the patient now chosen.
        EXPECT_EQ(childScreen<TfrmBQ_YZDY>(), sheet);
        EXPECT_EQ(sheet->Sheet().text(1, 1), other + QStringLiteral("床病人医嘱"));
    }
}

// The printed sheet is the signed record of the orders: every line of a
// group on a line of its own, whole, the start times whole, in the sheet's
// columns (pdftotext -layout keeps the page's lines).
TEST_P(OrderPrintScreens, OrderSheetPrintsEachLineOfAGroupWholeOnALineOfItsOwn)
{
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty());
    open();
    // Takes the lowest bed in the first ward whose patient's state starts with '2' and who has a
    // drug order of at least two detail lines (`GROUP BY z.YZID00 HAVING COUNT(*) >= 2`).
    const QString bed = db::selectValue(conn(), QStringLiteral("SELECT MIN(b.RYCWH0) FROM ZY_BRXXB0 b WHERE b.DQBQ00 = :w "
                                                               "AND b.BRZT00 LIKE '2%' AND EXISTS (SELECT 1 FROM BQ_YPYZMX m "
                                                               "JOIN BQ_YPYZ00 z ON z.YZID00 = m.YZID00 WHERE z.ZYID00 = "
                                                               "b.ZYID00 GROUP BY z.YZID00 HAVING COUNT(*) >= 2)"),
                                        {{QStringLiteral("w"), kFirstWard}})
                            .toString()
                            .trimmed();
    conn().rollback();
    ASSERT_FALSE(bed.isEmpty());
    choose(bed);
    // Copied before printing, so the comparison below uses the rows as they were when the patient
    // was chosen.
    const QList<t_GroupXXRecord> rows = ward::OrderRows;
    bool group = false;
    for (const t_GroupXXRecord &r : rows)
        group |= r.YZXX00.size() >= 2;
    ASSERT_TRUE(group);
    QTest::mouseClick(screen->TBtnPrint, Qt::LeftButton);
    auto *sheet = childScreen<TfrmBQ_YZDY>();
    ASSERT_NE(sheet, nullptr) << messages().join(QLatin1Char('|')).toStdString();
    // `layout = true` keeps the page's lines, so an index into `printed` stands for one printed
    // line.
    const QString text = pdfTextOfPreview([&] { QTest::mouseClick(sheet->TBtnPrint, Qt::LeftButton); }, true);
    ASSERT_FALSE(text.isEmpty());
    // `simplified` trims and collapses each whitespace run, including newlines, to one space.
    // Layout padding and a newline inside an order line then compare equal once both sides are
    // simplified: "阿莫西林   0.5g" becomes "阿莫西林 0.5g".
    auto simple = [](const QString &t) { return t.simplified(); };
    QStringList printed;
    for (const QString &line : text.split(QLatin1Char('\n')))
        printed << simple(line);
    // The printed line holding `what` whole, or -1.
    auto lineOf = [&printed](const QString &what) {
        // Returns the first matching line, so text repeated by an earlier order matches that
        // order's line.
        for (int i = 0; i < printed.size(); ++i)
            if (printed.at(i).contains(what))
                return i;
        return -1;
    };
    for (const t_GroupXXRecord &r : rows) {
        SCOPED_TRACE(r.YZXX00.join(QLatin1Char('|')).toStdString());
        EXPECT_GE(lineOf(simple(r.QYSJ00)), 0) << r.QYSJ00.toStdString() << "\n" << text.toStdString();
        int previous = -1;
        for (const QString &content : r.YZXX00) {
            const int at = lineOf(simple(content));
            EXPECT_GE(at, 0) << content.toStdString() << "\n" << text.toStdString();
            // Below the order's line before it, and holding no other line of the order.
            EXPECT_GT(at, previous);
            // No printed line may hold a second line of the same order, so lines joined onto one
            // printed line fail here. The `at >= 0` guard keeps `printed.at` from being read at
            // -1.
            for (const QString &other : r.YZXX00)
                if (other != content && at >= 0)
                    EXPECT_FALSE(printed.at(at).contains(simple(other))) << printed.at(at).toStdString();
            previous = at;
        }
    }
}

TEST_P(OrderPrintScreens, InsurancePrintFromTheOrderScreensMenuPrintsToPdf)
{
    open();
    const QString bed = bedWith(QStringLiteral("v.LB0000 = '0'"), 1);
    choose(bed);
    const QString name = screen->CurrentPatient()->XM0000.trimmed();
    screen->PMenuYbyzdy->trigger();
    auto *print = childScreen<TfrmBQ_YZSFYBDY>();
    ASSERT_NE(print, nullptr) << messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(print->EdtCH->text(), bed);
    // Every entry of the demo patient.
    print->MaskEditQSSJ->setText(QStringLiteral("2000-01-01 00:00"));
    print->MaskEditJSSJ->setText(QStringLiteral("2099-12-31 23:59"));
    print->TBtnQuery->click();
    // At least one row after the first four, so row 5, read below, exists.
    ASSERT_GT(print->Sheet().maxRow(), 4);
    const QString text = pdfTextOfPreview([&] { print->TBtnPrint->click(); });
    EXPECT_TRUE(text.contains(name)) << text.toStdString();
    EXPECT_TRUE(text.contains(print->Sheet().text(5, 1).left(3))) << text.toStdString();
}

TEST_P(OrderPrintScreens, ValidOrdersOfTheWardFromThePrintOptionsPrintToPdf)
{
    open();
    // The print options: "当前有效医嘱" for the whole ward.
    recorder->driveDialog = [](QDialog &d) {
        if (auto *o = qobject_cast<TfrmBQ_DyYzDyOption *>(&d)) {
            o->ECmbDydj->setCurrentValue(QStringLiteral("20"));
            o->RBtnBq->setChecked(true);
            o->BtnSure->click();
            return o->result();
        }
        return int(QDialog::Rejected);
    };
    screen->PmenuBqKfYzdrdy->trigger();
    // Cleared so that later dialogs, such as the preview, are not answered by this driver.
    recorder->driveDialog = nullptr;
    auto *sheet = childScreen<TfrmBQ_Yxyzqqdy>();
    ASSERT_NE(sheet, nullptr) << messages().join(QLatin1Char('|')).toStdString();
    // One block per patient with valid orders, in the ward list's order.
    const SheetDocument &s = sheet->Sheet();
    QStringList titles;
    // Sheet rows run from 1 up to and including `maxRow`.
    for (int r = 1; r <= s.maxRow(); ++r) {
        if (s.text(r, 1).endsWith(QStringLiteral("床病人当前有效医嘱")))
            titles << s.text(r, 1);
    }
    // At least two patients must have a block, so the sheet is checked to hold more than one
    // patient.
    ASSERT_GE(titles.size(), 2);
    // The bed is the text before the first "床": "01床病人当前有效医嘱" gives "01".
    const QString firstBed = titles.first().left(titles.first().indexOf(QStringLiteral("床")));
    const QString firstName =
        db::selectValue(conn(), QStringLiteral("SELECT XM0000 FROM ZY_BRXXB0 WHERE DQBQ00 = :w AND RYCWH0 = :b "
                                               "AND BRZT00 LIKE '2%'"),
                        {{QStringLiteral("w"), kFirstWard}, {QStringLiteral("b"), firstBed}})
            .toString()
            .trimmed();
    conn().rollback();
    // The first block's patient name, read from the database by that bed, must appear in the
    // printed text.
    const QString text = pdfTextOfPreview([&] { sheet->TBtnPrint->click(); });
    EXPECT_TRUE(text.contains(firstName)) << firstName.toStdString() << "\n" << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("当前有效医嘱")));
}

TEST_P(OrderPrintScreens, ExecutionSheetPrintOpensFromTheMainMenu)
{
    // Opens the main window as the nurse user, so the menu holds that user's actions.
    showMain(QString::fromLatin1(kNurse));
    // The menu entry is looked up by its action name, and a null result fails the test.
    QAction *menu = action(QStringLiteral("BQ_Z_YZDY"));
    ASSERT_NE(menu, nullptr);
    menu->trigger();
    auto *print = childScreen<TfrmBQ_Yzzxddy>();
    ASSERT_NE(print, nullptr) << messages().join(QLatin1Char('|')).toStdString();
    // This message would show if the menu entry opened no screen.
    EXPECT_FALSE(messages().contains(QStringLiteral("该功能尚未提供。")));
    EXPECT_EQ(print->windowTitle(), QStringLiteral("医嘱执行单打印"));
}

WARD_DB_TEST_SUITE(OrderPrintScreens);

} // namespace

} // namespace order_print_screens_tests
