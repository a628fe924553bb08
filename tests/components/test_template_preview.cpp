/*
 * Tests the template print-preview dialog: paging by its actions and page edit, the zoom choices,
 * printing a chosen range or the current page, the printer-dialog route, the opening scroll
 * position and the free previewDocument call. Every document comes from pages(). Printing is
 * checked by writing a PDF into a temporary directory and counting its page objects. Modal dialogs
 * never wait for a user: a DialogRecorder's driveDialog callback fills each one in and accepts or
 * rejects it, and the recorder keeps any message boxes in its boxes list.
 */
#include "components/PageRenderer.h"
#include "components/TCCAdvControls.h"
#include "components/TFrm_Tpl_Preview.h"
#include "support/DialogRecorder.h"

#include <QAction>
#include <QApplication>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QFile>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ward;

namespace {

// Builds an n-page document on a 1000 by 800 portrait setup, where each page carries one text box
// numbered from 1.
PageDocument pages(int n)
{
    PageDocument doc(PageSetup{1000, 800, PageSetup::Portrait});
    for (int i = 0; i < n; ++i)
        doc.newPage().addText(QRect(100, 100, 600, 100), QStringLiteral("第%1页").arg(i + 1));
    return doc;
}

// Counts the PDF's page objects by searching its raw bytes for "/Type /Page" followed by a
// newline, a carriage return or a space. The trailing character keeps "/Type /Pages" out of the
// count. Gives -1 when the file cannot be opened, for example when nothing was printed.
int pdfPages(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray pdf = f.readAll();
    return int(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page "));
}

} // namespace

TEST(TemplatePreview, PagesMoveByTheCommandsAndThePageEdit)
{
    TFrm_Tpl_Preview preview;
    preview.setDocument(pages(3));
    EXPECT_EQ(preview.windowTitle(), QStringLiteral("打印预览"));
    EXPECT_EQ(preview.cbbZoomComboBox->currentText(), QStringLiteral("100%")); // opens at 100%
    EXPECT_EQ(preview.ThumbnailPreview1->count(), 3);
    EXPECT_EQ(preview.currentPage(), 1);
    preview.actNext->trigger();
    EXPECT_EQ(preview.currentPage(), 2);
    EXPECT_EQ(preview.EdtPage->text(), QStringLiteral("2"));
    preview.actLast->trigger();
    // After actLast has gone to page 3, actNext stays on 3.
    preview.actNext->trigger(); // clamped to the last page
    EXPECT_EQ(preview.currentPage(), 3);
    preview.actFirst->trigger();
    // actPrior on page 1 stays on 1.
    preview.actPrior->trigger();
    EXPECT_EQ(preview.currentPage(), 1);
    const struct {
        const char *typed;
        int page;
    } typed[] = {{"2", 2}, {"9", 3}, {"", 1}};
    for (const auto &t : typed) {
        preview.EdtPage->setText(QString::fromUtf8(t.typed));
        // The page edit acts on editingFinished, which is emitted here without the focus ever
        // leaving the edit.
        emit preview.EdtPage->editingFinished();
        EXPECT_EQ(preview.currentPage(), t.page) << t.typed;
    }
    preview.actFullPage->trigger();
    EXPECT_EQ(preview.cbbZoomComboBox->currentText(), QStringLiteral("整页"));
    preview.actOrg->trigger();
    EXPECT_EQ(preview.cbbZoomComboBox->currentIndex(), 5);
}

TEST(TemplatePreview, PrintsTheAskedPageRange)
{
    QTemporaryDir dir;
    TFrm_Tpl_Preview preview;
    preview.setDocument(pages(5));
    const QString pdf = dir.filePath(QStringLiteral("range.pdf"));
    preview.printer().setOutputFormat(QPrinter::PdfFormat);
    preview.printer().setOutputFileName(pdf);
    // The actions are updated once the printer has its PDF output, and actPrint must be enabled
    // after that.
    preview.updateActions();
    EXPECT_TRUE(preview.actPrint->isEnabled());
    testsupport::DialogRecorder rec;
    // Fills in the range dialog from inside: choose specific pages, enter 2-4 and press print, so
    // pages 2, 3 and 4 give a 3-page PDF.
    rec.driveDialog = [&preview](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("指定打印页码范围"));
        preview.rbPrintPage->setChecked(true);
        preview.edtPageRange->setText(QStringLiteral("2-4"));
        preview.btnPrint->click();
        return int(QDialog::Accepted);
    };
    preview.actPrintNo->trigger();
    EXPECT_EQ(pdfPages(pdf), 3);
    // The range panel is hidden again once it has printed.
    EXPECT_TRUE(preview.pnlPrintPage->isHidden());

    preview.GotoPreviewPage(4);
    // actPrint prints only the current page, page 4, so the same file now holds a single page.
    preview.actPrint->trigger(); // the current page
    EXPECT_EQ(pdfPages(pdf), 1);
}

TEST(TemplatePreview, ARangePastTheLastPageSaysSoAndPrintsNothing)
{
    QTemporaryDir dir;
    TFrm_Tpl_Preview preview;
    preview.setDocument(pages(3));
    const QString pdf = dir.filePath(QStringLiteral("none.pdf"));
    preview.printer().setOutputFormat(QPrinter::PdfFormat);
    preview.printer().setOutputFileName(pdf);
    preview.updateActions();
    testsupport::DialogRecorder rec;
    rec.driveDialog = [&preview](QDialog &) {
        preview.rbPrintPage->setChecked(true);
        // The range 5-9 lies wholly past the 3 pages: exactly one message box names the page
        // count, and no file is written.
        preview.edtPageRange->setText(QStringLiteral("5-9"));
        preview.btnPrint->click();
        return int(QDialog::Accepted);
    };
    preview.actPrintNo->trigger();
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes.front().text, QStringLiteral("指定的页码超出范围，本文档共3页。"));
    EXPECT_FALSE(QFile::exists(pdf));
}

// "打印机": the printer dialog's 打印 prints, all pages or the range it names.
TEST(TemplatePreview, ThePrinterCommandChoosesAndPrintsInOneStep)
{
    QTemporaryDir dir;
    TFrm_Tpl_Preview preview;
    preview.setDocument(pages(4));
    const QString pdf = dir.filePath(QStringLiteral("printer.pdf"));
    preview.printer().setOutputFormat(QPrinter::PdfFormat);
    preview.printer().setOutputFileName(pdf);
    struct Case {
        bool range;
        int expected;
    };
    // Printing all pages gives 4 PDF pages, and the range 2-3 gives 2.
    for (const Case &c : {Case{false, 4}, Case{true, 2}}) {
        // The file is removed on each round so that a count is never read from the round before.
        QFile::remove(pdf);
        testsupport::DialogRecorder rec;
        rec.driveDialog = [&](QDialog &d) {
            EXPECT_EQ(d.objectName(), QStringLiteral("PrinterSetupDialog"));
            auto *dialog = qobject_cast<QPrintDialog *>(&d);
            if (!dialog)
                return int(QDialog::Rejected);
            if (c.range) {
                dialog->printer()->setPrintRange(QPrinter::PageRange);
                dialog->printer()->setFromTo(2, 3);
            }
            // The output is set on the printer that the dialog holds as well, so the result lands
            // in the file being counted.
            dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
            dialog->printer()->setOutputFileName(pdf);
            dialog->done(QDialog::Accepted);
            return int(QDialog::Accepted);
        };
        preview.actPrinter->trigger();
        EXPECT_EQ(pdfPages(pdf), c.expected) << c.range;
    }
    // Cancelled: nothing printed.
    QFile::remove(pdf);
    testsupport::DialogRecorder rec;
    // A rejected printer dialog must leave no file behind.
    rec.driveDialog = [](QDialog &d) {
        d.reject();
        return int(QDialog::Rejected);
    };
    preview.actPrinter->trigger();
    EXPECT_FALSE(QFile::exists(pdf));
}

// A preview opens with the top of its page, where the title stands, in view.
TEST(TemplatePreview, OpensWithThePagesTitleInView)
{
    TFrm_Tpl_Preview preview;
    preview.setDocument(pages(2));
    preview.resize(900, 500);
    preview.show();
    QApplication::processEvents();
    // The graphics view inside the preview widget, where the page items are drawn.
    auto *view = preview.PrintPreview->findChild<QGraphicsView *>();
    ASSERT_NE(view, nullptr);
    QGraphicsItem *first = nullptr;
    // The top-level item that stands highest in the scene is the first page.
    for (QGraphicsItem *item : view->scene()->items())
        if (!item->parentItem() && (!first || item->sceneBoundingRect().top() < first->sceneBoundingRect().top()))
            first = item;
    ASSERT_NE(first, nullptr);
    const QPoint top = view->mapFromScene(first->sceneBoundingRect().topLeft());
    EXPECT_GE(top.y(), 0);
    // The page's top edge must lie inside the upper quarter of the viewport.
    EXPECT_LT(top.y(), view->viewport()->height() / 4);
    preview.actNext->trigger();
    // Going forward and back again must bring the title back into view.
    preview.actPrior->trigger();
    EXPECT_LT(view->mapFromScene(first->sceneBoundingRect().topLeft()).y(), view->viewport()->height() / 4);
}

TEST(TemplatePreview, EveryPageModelShowsInTheOnePreviewWindow)
{
    testsupport::DialogRecorder rec;
    int shown = -1;
    // previewDocument shows its document in a preview dialog. The driver records that dialog's
    // page count and then rejects it.
    rec.driveDialog = [&shown](QDialog &d) {
        if (auto *p = qobject_cast<TFrm_Tpl_Preview *>(&d))
            shown = p->pageCount();
        d.reject();
        return int(QDialog::Rejected);
    };
    previewDocument(pages(2));
    EXPECT_EQ(shown, 2);
}
