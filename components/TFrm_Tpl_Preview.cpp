/*
 * Shows a print template's pages in a preview dialog and prints them. The dialog owns the
 * template, a drawer built over it that produces the page document, and a high-resolution
 * QPrinter; the QPrintPreviewWidget paints through that printer with printDocument on each
 * paintRequested. Whenever the document is replaced, documentChanged pushes its page setup to the
 * printer, refreshes the preview, rebuilds the thumbnails and resets the current page to 1. Each
 * action's data holds a tag that selects the case in actPrintAllExecute, actFirstExecute or
 * actOrgExecute. Page moves from the menus, the page edit and the thumbnails go through
 * GotoPreviewPage, which keeps m_currentPage, the edit, the thumbnail row and the scroll position
 * in step.
 */
#include "components/TFrm_Tpl_Preview.h"

#include "app/DialogHook.h"
#include "app/Globals.h"
#include "app/MessageBoxes.h"
#include "components/PageRenderer.h"
#include "components/SheetWindow.h"
#include "components/TCCAdvControls.h"
#include "platform/DatabaseFileGuard.h"

#include <QApplication>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace ward {

namespace {

// Zoom choices in combo-box order; from index 3 on, each text is a percentage that setZoomItem
// parses.
const char *const kZoomItems[] = {"整页", "适合宽度", "适合高度", "200%", "150%", "100%", "75%",
                                  "50%",  "40%",      "30%",      "25%",  "20%",  "15%",  "10%"};

// The tag in data picks the case in the handler; adding the action to the owner keeps its shortcut
// working in the dialog.
QAction *makeAction(QWidget *owner, const char *name, const char *caption, int tag)
{
    auto *a = new QAction(QString::fromUtf8(caption), owner);
    a->setObjectName(QLatin1String(name));
    a->setData(tag);
    owner->addAction(a);
    return a;
}

} // namespace

// m_drawer is built over *m_template, so the template has to be created before it.
TFrm_Tpl_Preview::TFrm_Tpl_Preview(QWidget *parent)
    : QDialog(parent), m_template(std::make_unique<TPrintTemplate>()), m_drawer(*m_template),
      m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setObjectName(QStringLiteral("TFrm_Tpl_Preview"));
    setWindowTitle(QStringLiteral("打印预览"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    buildUi();
    buildRangePanel();
    updateActions();
}

TFrm_Tpl_Preview::~TFrm_Tpl_Preview() = default;

void TFrm_Tpl_Preview::buildUi()
{
    // Print tags: 1 prints the current page, 2 all pages, 3 asks for a range.
    actPrint = makeAction(this, "actPrint", "打印当前页", 1);
    actPrintAll = makeAction(this, "actPrintAll", "打印所有", 2);
    actPrintAll->setShortcut(QKeySequence(Qt::Key_P));
    actPrintNo = makeAction(this, "actPrintNo", "打印指定页", 3);
    actPrintNo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    actPrinter = makeAction(this, "actPrinter", "打印机", 0);
    actClose = makeAction(this, "actClose", "关  闭", 0);
    // Move tags 1 to 4 are first, prior, next and last; tag 5 is used by the page edit to jump to
    // the typed number.
    actFirst = makeAction(this, "actFirst", "第一笔", 1);
    actPrior = makeAction(this, "actPrior", "上一笔", 2);
    actNext = makeAction(this, "actNext", "下一笔", 3);
    actLast = makeAction(this, "actLast", "末一笔", 4);
    // Zoom tags are combo rows: 5 is "100%", 1 fits the width and 0 fits the whole page.
    actOrg = makeAction(this, "actOrg", "缩放至100%", 5);
    actPageWidth = makeAction(this, "actPageWidth", "缩放至页宽", 1);
    actFullPage = makeAction(this, "actFullPage", "整页", 0);
    for (QAction *a : {actPrint, actPrintAll, actPrintNo})
        connect(a, &QAction::triggered, this, [this, a] { actPrintAllExecute(a->data().toInt()); });
    connect(actPrinter, &QAction::triggered, this, [this] { actPrinterExecute(); });
    connect(actClose, &QAction::triggered, this, &QDialog::reject);
    for (QAction *a : {actFirst, actPrior, actNext, actLast})
        connect(a, &QAction::triggered, this, [this, a] { actFirstExecute(a->data().toInt()); });
    for (QAction *a : {actOrg, actPageWidth, actFullPage})
        connect(a, &QAction::triggered, this, [this, a] { actOrgExecute(a->data().toInt()); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    QMenu *file = MainMenu1->addMenu(QStringLiteral("文件(&F)"));
    file->addActions({actPrint, actPrintAll, actPrintNo});
    file->addSeparator();
    file->addAction(actPrinter);
    file->addSeparator();
    file->addAction(actClose);
    MainMenu1->addMenu(QStringLiteral("移动(&G)"))->addActions({actFirst, actPrior, actNext, actLast});
    MainMenu1->addMenu(QStringLiteral("缩放(&Z)"))->addActions({actOrg, actPageWidth, actFullPage});
    layout->setMenuBar(MainMenu1);

    tlb1 = new QToolBar(this);
    tlb1->setObjectName(QStringLiteral("tlb1"));
    TlBtnRefresh = new QToolButton(tlb1);
    TlBtnRefresh->setObjectName(QStringLiteral("TlBtnRefresh"));
    TlBtnRefresh->setText(QStringLiteral("刷新"));
    TlBtnRefresh->setToolTip(QStringLiteral("重新查询统计"));
    TlBtnRefresh->setVisible(false);
    tlb1->addWidget(TlBtnRefresh);
    connect(TlBtnRefresh, &QToolButton::clicked, this, [this] {
        // The id is read before reject, so the caller can reopen the same template once this
        // dialog has closed (see PreviewPrintTemplate).
        const int id = m_template->TempId;
        reject();
        emit refreshRequested(id);
    });
    TlBtnExport = new QToolButton(tlb1);
    TlBtnExport->setObjectName(QStringLiteral("TlBtnExport"));
    TlBtnExport->setText(QStringLiteral("导出"));
    TlBtnExport->setToolTip(QStringLiteral("结果导出"));
    // A widget on a toolbar is shown or hidden through the action that addWidget returns, so
    // m_exportAction carries the export button's visibility.
    m_exportAction = tlb1->addWidget(TlBtnExport);
    m_exportAction->setVisible(false);
    connect(TlBtnExport, &QToolButton::clicked, this, [this] { SaveSheetAs(exportSheet(), this); });
    actPrinter->setToolTip(QStringLiteral("打印机设置"));
    tlb1->addActions({actPrinter, actPrintAll, actOrg, actPageWidth, actFullPage});
    cbbZoomComboBox = new TCCAdvComboBox(tlb1);
    cbbZoomComboBox->setObjectName(QStringLiteral("cbbZoomComboBox"));
    for (const char *item : kZoomItems)
        cbbZoomComboBox->addItem(QString::fromUtf8(item));
    tlb1->addWidget(cbbZoomComboBox);
    tlb1->addActions({actFirst, actPrior});
    EdtPage = new TCCAdvEdit(tlb1);
    EdtPage->setObjectName(QStringLiteral("EdtPage"));
    EdtPage->setText(QStringLiteral("1"));
    EdtPage->setFixedWidth(50);
    tlb1->addWidget(EdtPage);
    tlb1->addActions({actNext, actLast, actClose});
    layout->addWidget(tlb1);
    // Leaving the edit, or pressing Enter in it, jumps to the typed page; text that is not a
    // number goes to page 1.
    connect(EdtPage, &QLineEdit::editingFinished, this, [this] { actFirstExecute(5); });
    connect(cbbZoomComboBox, qOverload<int>(&QComboBox::activated), this, [this](int item) {
        setZoomItem(item);
        PrintPreview->setFocus();
    });

    auto *splitter = new QSplitter(this);
    splitter->setObjectName(QStringLiteral("Splitter1"));
    ThumbnailPreview1 = new QListWidget(splitter);
    ThumbnailPreview1->setObjectName(QStringLiteral("ThumbnailPreview1"));
    ThumbnailPreview1->setViewMode(QListView::IconMode);
    ThumbnailPreview1->setFlow(QListView::TopToBottom);
    ThumbnailPreview1->setIconSize(QSize(120, 160));
    ThumbnailPreview1->setMovement(QListView::Static);
    PrintPreview = new QPrintPreviewWidget(m_printer.get(), splitter);
    PrintPreview->setObjectName(QStringLiteral("PrintPreview"));
    PrintPreview->setViewMode(QPrintPreviewWidget::SinglePageView);
    splitter->addWidget(ThumbnailPreview1);
    splitter->addWidget(PrintPreview);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter, 1);
    // The preview asks for its pages through this call each time it updates, and the whole current
    // document is drawn.
    connect(PrintPreview, &QPrintPreviewWidget::paintRequested, this,
            [this](QPrinter *p) { printDocument(document(), *p); });
    connect(PrintPreview, &QPrintPreviewWidget::previewChanged, this, [this] {
        // Keeps the page edit in step when the preview's own view changes; an empty document shows
        // 1.
        m_currentPage = pageCount() == 0 ? 0 : PrintPreview->currentPage();
        EdtPage->setText(QString::number(std::max(1, m_currentPage)));
    });
    connect(ThumbnailPreview1, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            GotoPreviewPage(row + 1);
    });
    // Starts on "100%". setCurrentIndex does not emit activated, so the zoom itself is applied
    // later by documentChanged.
    cbbZoomComboBox->setCurrentIndex(5);
    resize(1000, 760);
}

void TFrm_Tpl_Preview::buildRangePanel()
{
    // The panel stays hidden inside this dialog until AskPrintPageRange lends it to a temporary
    // window. Its radio choice and range text carry over from one print to the next.
    pnlPrintPage = new QWidget(this);
    pnlPrintPage->setObjectName(QStringLiteral("pnlPrintPage"));
    pnlPrintPage->hide();
    auto *layout = new QVBoxLayout(pnlPrintPage);
    auto *group = new QGroupBox(QStringLiteral("页码范围"), pnlPrintPage);
    auto *g = new QVBoxLayout(group);
    rbAllPage = new QRadioButton(QStringLiteral("全部(&A)"), group);
    rbAllPage->setObjectName(QStringLiteral("rbAllPage"));
    rbAllPage->setChecked(true);
    rbCurPage = new QRadioButton(QStringLiteral("当前页(&E)"), group);
    rbCurPage->setObjectName(QStringLiteral("rbCurPage"));
    rbPrintPage = new QRadioButton(QStringLiteral("页码范围(&G):"), group);
    rbPrintPage->setObjectName(QStringLiteral("rbPrintPage"));
    edtPageRange = new TCCAdvEdit(group);
    edtPageRange->setObjectName(QStringLiteral("edtPageRange"));
    edtPageRange->setValidChars(QStringLiteral("0123456789-"));
    auto *rangeRow = new QHBoxLayout;
    rangeRow->addWidget(rbPrintPage);
    rangeRow->addWidget(edtPageRange);
    g->addWidget(rbAllPage);
    g->addWidget(rbCurPage);
    g->addLayout(rangeRow);
    g->addWidget(new QLabel(QStringLiteral("请输入页码或用\"-\"分隔的页码范围，\n例如：1 或 5-12"), group));
    layout->addWidget(group);
    auto *buttons = new QHBoxLayout;
    btnPrint = new QPushButton(QStringLiteral("打印(&P)"), pnlPrintPage);
    btnPrint->setObjectName(QStringLiteral("btnPrint"));
    btnPrint->setDefault(true);
    Button1 = new QPushButton(QStringLiteral("取消(&C)"), pnlPrintPage);
    Button1->setObjectName(QStringLiteral("Button1"));
    buttons->addStretch(1);
    buttons->addWidget(btnPrint);
    buttons->addWidget(Button1);
    layout->addLayout(buttons);
}

bool TFrm_Tpl_Preview::LoadTemplate(const QVariantList &args, const QString &sysId, int tempId)
{
    return m_template->LoadTemplate(args, sysId, tempId);
}

void TFrm_Tpl_Preview::setExportOffered(bool offered)
{
    m_exportAction->setVisible(offered);
    // keepExport is passed to the drawer alongside the button's visibility.
    m_drawer.keepExport = offered;
}

void TFrm_Tpl_Preview::setExportSheet(const SheetDocument &sheet)
{
    m_exportSheet = sheet;
    // Setting a sheet always offers export, whatever setExportOffered set before.
    m_exportAction->setVisible(true);
}

bool TFrm_Tpl_Preview::exportOffered() const { return m_exportAction->isVisible(); }

void TFrm_Tpl_Preview::BeginTemplateDoc()
{
    setWindowTitle(QStringLiteral("打印预览 - 创建打印页..."));
    // Printing is blocked while pages are being created; EndTemplateDoc re-enables it through
    // documentChanged and updateActions.
    actPrint->setEnabled(false);
    actPrinter->setEnabled(false);
    m_drawer.BeginTemplateDoc();
}

void TFrm_Tpl_Preview::EndTemplateDoc()
{
    m_drawer.EndTemplateDoc();
    setWindowTitle(QStringLiteral("打印预览"));
    documentChanged();
}

void TFrm_Tpl_Preview::PreviewWholeTemplate()
{
    SetTemplatePaperSize(GetTemplateWidth(), GetTemplateHeight());
    BeginTemplateDoc();
    try {
        m_drawer.DrawWholeTemplate();
    } catch (...) {
        // The document is ended even when drawing throws, so the title and actions are restored
        // before the exception goes on.
        EndTemplateDoc();
        throw;
    }
    EndTemplateDoc();
    GotoPreviewPage(1);
}

void TFrm_Tpl_Preview::setDocument(const PageDocument &doc)
{
    m_drawer.document() = doc;
    documentChanged();
}

void TFrm_Tpl_Preview::documentChanged()
{
    applyPageSetup(*m_printer, document().setup());
    PrintPreview->updatePreview();
    ThumbnailPreview1->clear();
    const PageSetup setup = document().setup();
    // Thumbnails are 120 pixels wide whatever the page size: a page 2100 wide and 2970 high gives
    // k ≈ 0.057 and a 120 × 169 image. The max calls keep a zero-size setup from dividing by zero
    // or making an empty image.
    const double k = 120.0 / std::max(1, setup.pageWidth());
    for (int i = 0; i < pageCount(); ++i) {
        QImage image(std::max(1, int(setup.pageWidth() * k)), std::max(1, int(setup.pageHeight() * k)),
                     QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        paintPage(painter, document().page(i), k);
        painter.end();
        auto *item = new QListWidgetItem(QIcon(QPixmap::fromImage(image)), QString::number(i + 1));
        ThumbnailPreview1->addItem(item);
    }
    // A new document always starts on page 1 (0 when it has no pages) and keeps the current zoom
    // choice.
    m_currentPage = pageCount() > 0 ? 1 : 0;
    EdtPage->setText(QStringLiteral("1"));
    setZoomItem(cbbZoomComboBox->currentIndex());
    updateActions();
}

void TFrm_Tpl_Preview::updateActions()
{
    // Printing needs pages and either an installed printer or output already set to PDF. The
    // printer dialog stays enabled, so either one can be chosen there.
    const bool canPrint = pageCount() > 0 && (!QPrinterInfo::availablePrinters().isEmpty()
                                              || m_printer->outputFormat() == QPrinter::PdfFormat);
    actPrint->setEnabled(canPrint);
    actPrinter->setEnabled(true);
}

void TFrm_Tpl_Preview::GotoPreviewPage(int page)
{
    if (pageCount() == 0)
        return;
    // Out-of-range requests are clamped: page 0 goes to 1, and page 12 of a 10-page document goes
    // to 10.
    m_currentPage = std::clamp(page, 1, pageCount());
    PrintPreview->setCurrentPage(m_currentPage);
    EdtPage->setText(QString::number(m_currentPage));
    showPageTop();
    if (ThumbnailPreview1->currentRow() != m_currentPage - 1) {
        // The thumbnail signals are blocked, so setting the row does not fire currentRowChanged
        // and call this method again.
        const QSignalBlocker block(ThumbnailPreview1);
        ThumbnailPreview1->setCurrentRow(m_currentPage - 1);
    }
}

void TFrm_Tpl_Preview::actFirstExecute(int tag)
{
    switch (tag) {
    case 1:
        GotoPreviewPage(1);
        break;
    case 2:
        GotoPreviewPage(m_currentPage - 1);
        break;
    case 3:
        GotoPreviewPage(m_currentPage + 1);
        break;
    case 4:
        GotoPreviewPage(pageCount());
        break;
    case 5: {
        bool ok = false;
        const int n = EdtPage->text().trimmed().toInt(&ok);
        GotoPreviewPage(ok ? n : 1);
        break;
    }
    default:
        break;
    }
}

void TFrm_Tpl_Preview::setZoomItem(int item)
{
    if (item < 0)
        return;
    cbbZoomComboBox->setCurrentIndex(item);
    // "整页" and "适合高度" both fit the whole page in view. A custom entry drops its "%" sign, so
    // "150%" gives a factor of 1.5.
    if (item == 0 || item == 2) {
        PrintPreview->setZoomMode(QPrintPreviewWidget::FitInView);
    } else if (item == 1) {
        PrintPreview->setZoomMode(QPrintPreviewWidget::FitToWidth);
    } else {
        const QString text = QString::fromUtf8(kZoomItems[item]);
        PrintPreview->setZoomMode(QPrintPreviewWidget::CustomZoom);
        PrintPreview->setZoomFactor(text.chopped(1).toDouble() / 100.0);
    }
    // Each zoom change scrolls back to the top of the current page.
    showPageTop();
}

void TFrm_Tpl_Preview::actOrgExecute(int item) { setZoomItem(item); }

// An empty text means every page; "7" gives 7 to 7, and "5-12" gives 5 to 12. A part that is not a
// number counts as 1, so "-12" gives 1 to 12 and "5-" gives 5 to 1, which printFromTo then refuses
// as out of range. Only the first two parts around "-" are read.
std::pair<int, int> TFrm_Tpl_Preview::parsePageRange(const QString &text, int pageCount)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {1, pageCount};
    auto number = [](const QString &s) {
        bool ok = false;
        const int n = s.trimmed().toInt(&ok);
        return ok ? n : 1;
    };
    if (!t.contains(QLatin1Char('-'))) {
        const int n = number(t);
        return {n, n};
    }
    return {number(t.section(QLatin1Char('-'), 0, 0)), number(t.section(QLatin1Char('-'), 1, 1))};
}

bool TFrm_Tpl_Preview::AskPrintPageRange(int &first, int &last)
{
    QDialog window(this);
    window.setObjectName(QStringLiteral("PrintPageRange"));
    window.setWindowTitle(QStringLiteral("指定打印页码范围"));
    auto *layout = new QVBoxLayout(&window);
    // The hidden panel is borrowed as the window's content and handed back below before the window
    // goes out of scope. Otherwise it would be deleted with the window, together with the buttons
    // and radios that the members point to.
    pnlPrintPage->setParent(&window);
    layout->addWidget(pnlPrintPage);
    pnlPrintPage->show();
    connect(btnPrint, &QPushButton::clicked, &window, &QDialog::accept);
    connect(Button1, &QPushButton::clicked, &window, &QDialog::reject);
    const int result = execDialog(window);
    // Drops the buttons' connections to this window, so the next call's window holds the only
    // ones.
    disconnect(btnPrint, nullptr, &window, nullptr);
    disconnect(Button1, nullptr, &window, nullptr);
    pnlPrintPage->hide();
    pnlPrintPage->setParent(this);
    if (result != QDialog::Accepted)
        return false;
    if (rbAllPage->isChecked()) {
        first = 1;
        last = pageCount();
    } else if (rbCurPage->isChecked()) {
        first = last = m_currentPage;
    } else {
        std::tie(first, last) = parsePageRange(edtPageRange->text(), pageCount());
    }
    return true;
}

bool TFrm_Tpl_Preview::printPages(QPrinter &printer, int first, int last)
{
    // The range is clamped to the document, and a copy holds just those pages, so pages 3 to 5
    // become the first to third pages of the printed part.
    first = std::max(1, first);
    last = std::min(pageCount(), last);
    if (first > last)
        return false;
    PageDocument part(document().setup());
    for (int i = first; i <= last; ++i)
        part.newPage() = document().page(i - 1);
    applyPageSetup(printer, part.setup());
    return printDocument(part, printer);
}

void TFrm_Tpl_Preview::actPrintAllExecute(int tag)
{
    // m_printing blocks a second print from starting while one is running.
    if (m_printing || pageCount() == 0)
        return;
    int first = 1, last = pageCount();
    if (tag == 1) {
        first = last = m_currentPage;
    } else if (tag == 3 && !AskPrintPageRange(first, last)) {
        return;
    }
    printFromTo(first, last);
}

void TFrm_Tpl_Preview::printFromTo(int first, int last)
{
    if (m_printing || pageCount() == 0)
        return;
    // A range beyond the document prints nothing: that is no printer fault.
    if (std::max(1, first) > std::min(pageCount(), last)) {
        ShowWarning(QStringLiteral("指定的页码超出范围，本文档共%1页。").arg(pageCount()));
        return;
    }
    m_printing = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The title shows the first page and 0 %. It is not updated while printPages runs and is
    // restored afterwards.
    setWindowTitle(QStringLiteral("%1 - 打印共%2页，当前正在打印第%3页。（完成%4%）...")
                       .arg(QApplication::applicationName())
                       .arg(pageCount())
                       .arg(first)
                       .arg(0));
    const bool ok = printPages(*m_printer, first, last);
    QApplication::restoreOverrideCursor();
    setWindowTitle(QStringLiteral("打印预览"));
    m_printing = false;
    // printPages returns false both for an empty range and for a failed print; the range was
    // already checked above, so a false here comes from printDocument.
    if (!ok)
        ShowError(QStringLiteral("打印失败：打印机不可用。"));
}

void TFrm_Tpl_Preview::actPrinterExecute()
{
    // Choosing the printer and printing are one step, as in every program:
    // the dialog's 打印 prints the pages it names.
    QPrintDialog dialog(m_printer.get(), this);
    dialog.setObjectName(QStringLiteral("PrinterSetupDialog"));
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange
                      | QAbstractPrintDialog::PrintCurrentPage | QAbstractPrintDialog::PrintShowPageSize);
    if (pageCount() > 0) {
        dialog.setMinMax(1, pageCount());
        dialog.setFromTo(1, pageCount());
    }
    const QString fileBefore = m_printer->outputFileName();
    const QPrinter::OutputFormat formatBefore = m_printer->outputFormat();
    const bool accepted = execDialog(dialog) == QDialog::Accepted;
    // A file refused as the print's output is not kept for the next print.
    if (const QString refusal = accepted ? platform::DatabaseFileRefusal(m_printer->outputFileName()) : QString();
        !refusal.isEmpty()) {
        m_printer->setOutputFileName(fileBefore);
        m_printer->setOutputFormat(formatBefore);
        updateActions();
        ShowWarning(refusal);
        return;
    }
    updateActions();
    if (!accepted || pageCount() == 0)
        return;
    int first = 1, last = pageCount();
    // A page range is used only when a from-page was given, and a to-page of 0 runs to the last
    // page. Current page means m_currentPage, at least 1. Any other choice prints all pages.
    if (m_printer->printRange() == QPrinter::PageRange && m_printer->fromPage() > 0) {
        first = m_printer->fromPage();
        last = m_printer->toPage() > 0 ? m_printer->toPage() : pageCount();
    } else if (m_printer->printRange() == QPrinter::CurrentPage) {
        first = last = std::max(1, m_currentPage);
    }
    // The choice of pages was for this print only.
    m_printer->setPrintRange(QPrinter::AllPages);
    // Cleared after reading, so the next printer dialog starts from all pages.
    m_printer->setFromTo(0, 0);
    printFromTo(first, last);
    updateActions();
}

void TFrm_Tpl_Preview::showPageTop()
{
    // Relies on the preview widget having a QGraphicsView child; without one, or before it has a
    // scene, nothing scrolls.
    auto *view = PrintPreview->findChild<QGraphicsView *>();
    if (!view || !view->scene() || m_currentPage < 1)
        return;
    // The pages are the scene's top items, one above the other.
    QList<QGraphicsItem *> pages;
    for (QGraphicsItem *item : view->scene()->items())
        if (!item->parentItem())
            pages << item;
    std::sort(pages.begin(), pages.end(), [](QGraphicsItem *a, QGraphicsItem *b) {
        return a->sceneBoundingRect().top() < b->sceneBoundingRect().top();
    });
    // With fewer page items than the current page number, the scroll position is left as it is.
    if (m_currentPage > pages.size())
        return;
    const QPoint top = view->mapFromScene(pages.at(m_currentPage - 1)->sceneBoundingRect().topLeft());
    QScrollBar *bar = view->verticalScrollBar();
    // Scrolls by the page top's offset in the view, leaving a 10-pixel gap above the page.
    bar->setValue(bar->value() + top.y() - 10);
}

void TFrm_Tpl_Preview::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The fitting of the first show puts the page's middle in view.
    QMetaObject::invokeMethod(this, [this] { showPageTop(); }, Qt::QueuedConnection);
}

// Loads the template by id, shows it with refresh and optional export, and blocks until the dialog
// closes. A load failure shows the template's LastError, if it has one, and returns false. After a
// refresh, the whole run starts again with a new dialog and its result is returned, so each
// refresh nests one call deeper.
bool PreviewPrintTemplate(int tempId)
{
    TFrm_Tpl_Preview preview;
    if (!preview.LoadTemplate({}, SystemCode, tempId)) {
        if (!preview.Template().LastError().isEmpty())
            ShowError(preview.Template().LastError());
        return false;
    }
    preview.TlBtnRefresh->setVisible(true);
    preview.setExportOffered(preview.Template().MenuShow == 1);
    bool refresh = false;
    // The flag is set only by the refresh button, which has already closed the dialog; any other
    // close returns true.
    QObject::connect(&preview, &TFrm_Tpl_Preview::refreshRequested, &preview, [&refresh] { refresh = true; });
    preview.PreviewWholeTemplate();
    execDialog(preview);
    if (refresh)
        return PreviewPrintTemplate(tempId);
    return true;
}

} // namespace ward
