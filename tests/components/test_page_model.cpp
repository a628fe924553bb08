/*
 * Tests the page model and its renderer. PageDocument holds Pages of boxes, texts and lines
 * measured in 0.1 mm, which can be read back by text and hit-tested by point. The renderer paints
 * a Page onto any QPainter at a given scale, applies a PageSetup to a QPrinter, writes PDFs and
 * opens a preview through the dialog hook. twoPages builds the shared document, and darkPixels
 * counts pixels with gray below 128, so drawing checks do not depend on exact antialiasing.
 */
#include "components/PageModel.h"
#include "components/PageRenderer.h"
#include "support/DialogRecorder.h"

#include <QDialog>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ward;

namespace {

// The box, then the text inside it, then a line of width 4 are added in that order, so the text
// lies above the box; page 2 holds one text.
PageDocument twoPages()
{
    PageDocument doc(PageSetup::a4());
    Page &p1 = doc.newPage();
    p1.addBox(QRect(100, 100, 400, 100));
    p1.addText(QRect(110, 110, 380, 80), QStringLiteral("姓名"));
    p1.addLine(QPoint(100, 500), QPoint(1000, 500), 4);
    Page &p2 = doc.newPage();
    p2.addText(QRect(100, 100, 400, 100), QStringLiteral("第 2 页"));
    return doc;
}

// Dark pixels inside `r` of the image.
int darkPixels(const QImage &img, const QRect &r)
{
    int n = 0;
    // Bounds are clamped to the image so rects may run past its edges; QRect right and bottom are
    // inclusive, hence <=.
    for (int y = std::max(0, r.top()); y <= std::min(img.height() - 1, r.bottom()); ++y)
        for (int x = std::max(0, r.left()); x <= std::min(img.width() - 1, r.right()); ++x)
            if (qGray(img.pixel(x, y)) < 128)
                ++n;
    return n;
}

} // namespace

// texts(i) lists one page's texts, pagesWithText returns zero-based page indexes, and findText
// gives null when nothing matches.
TEST(PageModel, TextsAndItemsCanBeReadBack)
{
    const PageDocument doc = twoPages();
    ASSERT_EQ(doc.pageCount(), 2);
    EXPECT_EQ(doc.texts(0), QStringList{QStringLiteral("姓名")});
    EXPECT_EQ(doc.pagesWithText(QStringLiteral("第 2 页")), QList<int>{1});
    ASSERT_NE(doc.page(0).findText(QStringLiteral("姓名")), nullptr);
    EXPECT_EQ(doc.page(0).findText(QStringLiteral("姓名"))->rect, QRect(110, 110, 380, 80));
    EXPECT_EQ(doc.page(0).findText(QStringLiteral("nothing")), nullptr);

    // The topmost item wins: the text painted over the box.
    const Page &p = doc.page(0);
    // (200,150) is inside both the box and the text; the item added later is returned.
    const PageItem *onText = p.itemAt(QPoint(200, 150));
    ASSERT_NE(onText, nullptr);
    EXPECT_TRUE(std::holds_alternative<PageText>(*onText));
    // (102,102) is inside the box but left of the text rect, which starts at 110.
    const PageItem *onFrame = p.itemAt(QPoint(102, 102));
    ASSERT_NE(onFrame, nullptr);
    EXPECT_TRUE(std::holds_alternative<PageBox>(*onFrame));
    // A line is hit within half its width (at least 0.2 mm), not beyond.
    const PageItem *onLine = p.itemAt(QPoint(600, 502));
    ASSERT_NE(onLine, nullptr);
    EXPECT_TRUE(std::holds_alternative<PageLine>(*onLine));
    // The line lies at y 500 with width 4, so y 502 is at half the width and still hits, while y
    // 510 misses.
    EXPECT_EQ(p.itemAt(QPoint(600, 510)), nullptr);
    EXPECT_EQ(p.itemAt(QPoint(1500, 1500)), nullptr);
    // textAt skips non-text items, so the box point yields null.
    EXPECT_EQ(p.textAt(QPoint(102, 102)), nullptr);
    EXPECT_EQ(p.textAt(QPoint(200, 150))->text, QStringLiteral("姓名"));
}

// A4 is 2100 by 2970 in 0.1 mm; Landscape swaps the two.
TEST(PageModel, LandscapeTurnsThePaper)
{
    const PageSetup portrait = PageSetup::a4();
    EXPECT_EQ(portrait.pageWidth(), 2100);
    EXPECT_EQ(portrait.pageHeight(), 2970);
    const PageSetup landscape = PageSetup::a4(PageSetup::Landscape);
    EXPECT_EQ(landscape.pageWidth(), 2970);
    EXPECT_EQ(landscape.pageHeight(), 2100);
}

TEST(PageRenderer, PaintsItemsAtTheirPhysicalPositions)
{
    // 254 dpi: one device pixel per 0.1 mm.
    QImage img(1000, 1000, QImage::Format_RGB32);
    img.fill(Qt::white);
    Page page;
    // Black pen and black fill, so the interior checked 10 units in from each edge is entirely
    // dark.
    page.addBox(QRect(100, 100, 200, 100), 0, Qt::black, Qt::black);
    page.addLine(QPoint(100, 600), QPoint(900, 600), 6);
    // A text far longer than its 100 by 100 rect; dark pixels inside and none to the right show
    // painting is clipped to the rect.
    PageText clipped;
    clipped.rect = QRect(500, 100, 100, 100);
    clipped.text = QStringLiteral("很长很长很长很长很长很长的文字");
    clipped.font.pointSize = 20;
    page.addText(clipped);
    {
        QPainter painter(&img);
        paintPage(painter, page, 1.0);
    }
    EXPECT_EQ(darkPixels(img, QRect(110, 110, 180, 80)), 180 * 80); // the filled box
    EXPECT_EQ(darkPixels(img, QRect(0, 0, 95, 95)), 0);
    EXPECT_EQ(darkPixels(img, QRect(310, 100, 180, 100)), 0);
    EXPECT_GT(darkPixels(img, QRect(100, 598, 800, 4)), 700); // the line
    EXPECT_GT(darkPixels(img, QRect(500, 100, 100, 100)), 0); // the text, cut at its box
    EXPECT_EQ(darkPixels(img, QRect(605, 90, 300, 120)), 0);

    // The same page at twice the resolution lands twice as far.
    QImage big(2000, 2000, QImage::Format_RGB32);
    big.fill(Qt::white);
    {
        QPainter painter(&big);
        // Scale 2.0 doubles coordinates: the interior 110..290 becomes 220..580.
        paintPage(painter, page, 2.0);
    }
    EXPECT_EQ(darkPixels(big, QRect(220, 220, 360, 160)), 360 * 160);
    EXPECT_EQ(darkPixels(big, QRect(0, 0, 190, 190)), 0);
}

// Sizes in 0.1 mm become millimetres: 800 by 500 gives an 80 by 50 mm custom paper, and fullPage
// puts the origin at the paper corner.
TEST(PageRenderer, PrinterTakesThePaperAndOrientation)
{
    QPrinter printer(QPrinter::HighResolution);
    applyPageSetup(printer, PageSetup::a4(PageSetup::Landscape));
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
    const QRectF a4 = printer.pageLayout().fullRect(QPageLayout::Millimeter);
    EXPECT_NEAR(a4.width(), 297, 0.5);
    EXPECT_NEAR(a4.height(), 210, 0.5);

    // A label paper that is no standard form keeps its own size.
    applyPageSetup(printer, PageSetup{800, 500, PageSetup::Portrait});
    const QRectF label = printer.pageLayout().fullRect(QPageLayout::Millimeter);
    EXPECT_NEAR(label.width(), 80, 0.5);
    EXPECT_NEAR(label.height(), 50, 0.5);
    EXPECT_TRUE(printer.fullPage());
}

TEST(PageRenderer, PrintToPdfWritesEveryPage)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("listing.pdf"));
    ASSERT_TRUE(printToPdf(twoPages(), path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray pdf = f.readAll();
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    // Pages are counted by /Type /Page followed by a line end or space, which leaves out /Type
    // /Pages.
    EXPECT_EQ(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page "), 2);

    // An empty document fails and leaves no file behind.
    EXPECT_FALSE(printToPdf(PageDocument(), dir.filePath(QStringLiteral("empty.pdf"))));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("empty.pdf"))));
}

TEST(PageRenderer, PreviewGoesThroughTheDialogHookWithEveryPage)
{
    // driveDialog receives each dialog the recorder sees and returns its result; it reads the
    // preview widget's page count and rejects, so previewDocument returns.
    testsupport::DialogRecorder rec;
    int pagesShown = -1;
    rec.driveDialog = [&](QDialog &d) {
        if (auto *w = d.findChild<QPrintPreviewWidget *>())
            pagesShown = w->pageCount();
        d.reject();
        return int(QDialog::Rejected);
    };
    const PageDocument doc = twoPages();
    previewDocument(doc);
    ASSERT_EQ(rec.dialogs.size(), 1u);
    EXPECT_EQ(rec.dialogs[0].objectName, QStringLiteral("PageDocumentPreview"));
    EXPECT_EQ(rec.dialogs[0].caption, QStringLiteral("打印预览"));
    EXPECT_EQ(pagesShown, 2);
}
