#pragma once
#include "components/PageModel.h"
#include "components/TPrintTemplate.h"
#include "components/TplPageDrawer.h"

#include <QDialog>
#include <memory>
#include <optional>

class QAction;
class QListWidget;
class QMenuBar;
class QPrintPreviewWidget;
class QPrinter;
class QToolBar;
class QToolButton;
class QRadioButton;
class QGroupBox;
class QPushButton;

namespace ward {

class TCCAdvComboBox;
class TCCAdvEdit;

// "打印预览": the one preview window of every printed page of the program.
// It shows a page model with page thumbnails, zoom and page navigation, and
// prints all, the current or a range of pages to a printer or a PDF file.
// For print templates it is also the page API: load a template, set the
// paper, begin a document, draw one template instance per call, end it.
class TFrm_Tpl_Preview : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_Tpl_Preview(QWidget *parent = nullptr);
    ~TFrm_Tpl_Preview() override;

    // The template this window owns.
    TPrintTemplate &Template() { return *m_template; }

    // ---- Page API ----
    bool LoadTemplate(const QVariantList &args, const QString &sysId, int tempId);
    int GetTemplateWidth() const { return m_template->Width; }
    int GetTemplateHeight() const { return m_template->Height; }
    void SetTemplatePaperSize(int width, int height) { m_drawer.SetTemplatePaperSize(width, height); }
    void BeginTemplateDoc();
    void DrawTemplatePage(int &col, int &row, bool drawAll) { m_drawer.DrawTemplatePage(col, row, drawAll); }
    void NewPreviewPage() { m_drawer.NewPreviewPage(); }
    void GotoPreviewPage(int page);
    void EndTemplateDoc();
    // Paper, document, every instance of the template, page 1; the document
    // ends also when drawing fails.
    void PreviewWholeTemplate();

    // Shows any page model (listings, bills, labels).
    void setDocument(const PageDocument &doc);
    const PageDocument &document() const { return m_drawer.document(); }
    int pageCount() const { return document().pageCount(); }
    int currentPage() const { return m_currentPage; }

    // Prints pages first..last (1-based, clamped) on `printer`.
    bool printPages(QPrinter &printer, int first, int last);
    // The pages a range text asks for ("5-12", "-3", "4"); empty text: all.
    static std::pair<int, int> parsePageRange(const QString &text, int pageCount);

    // Components, by their names.
    QPrintPreviewWidget *PrintPreview = nullptr;
    QListWidget *ThumbnailPreview1 = nullptr;
    QToolBar *tlb1 = nullptr;
    QToolButton *TlBtnRefresh = nullptr;
    QToolButton *TlBtnExport = nullptr;
    TCCAdvComboBox *cbbZoomComboBox = nullptr;
    TCCAdvEdit *EdtPage = nullptr;
    QMenuBar *MainMenu1 = nullptr;
    QAction *actPrint = nullptr, *actPrintAll = nullptr, *actPrintNo = nullptr, *actPrinter = nullptr,
            *actClose = nullptr, *actFirst = nullptr, *actPrior = nullptr, *actNext = nullptr, *actLast = nullptr,
            *actOrg = nullptr, *actPageWidth = nullptr, *actFullPage = nullptr;

    // The page range window of "打印指定页": the panel and its controls.
    QWidget *pnlPrintPage = nullptr;
    QRadioButton *rbAllPage = nullptr, *rbCurPage = nullptr, *rbPrintPage = nullptr;
    TCCAdvEdit *edtPageRange = nullptr;
    QPushButton *btnPrint = nullptr, *Button1 = nullptr;

    // "结果导出": the button is offered (and the grid's rows kept for it)
    // for a template whose menu shows it; call before drawing.
    void setExportOffered(bool offered);
    bool exportOffered() const;
    // The page's titles, headings and rows as a spreadsheet file.
    SheetDocument exportSheet() const { return m_exportSheet ? *m_exportSheet : m_drawer.exportSheet(); }
    // A page model shown with its own spreadsheet form: offered by "结果导出".
    void setExportSheet(const SheetDocument &sheet);

    // The printer the print commands use (set up by "打印机").
    QPrinter &printer() { return *m_printer; }
    // "打印当前页" is offered while there are pages and a printer (or a file).
    void updateActions();

signals:
    // The refresh button asked to query the template again.
    void refreshRequested(int tempId);

private:
    void buildUi();
    void buildRangePanel();
    void documentChanged();
    void actFirstExecute(int tag);
    void actOrgExecute(int item);
    void actPrintAllExecute(int tag);
    void actPrinterExecute();
    void setZoomItem(int item);
    bool AskPrintPageRange(int &first, int &last);
    // Prints pages first..last on the window's printer, with the progress
    // in the caption; a failure is shown.
    void printFromTo(int first, int last);
    // Scrolls the preview so that the current page's top (its title) shows.
    void showPageTop();

protected:
    void showEvent(QShowEvent *event) override;

    QAction *m_exportAction = nullptr;
    std::optional<SheetDocument> m_exportSheet;
    std::unique_ptr<TPrintTemplate> m_template;
    TplPageDrawer m_drawer;
    std::unique_ptr<QPrinter> m_printer;
    int m_currentPage = 0;
    bool m_printing = false;
};

// Loads template `tempId` of this program into a new preview window, draws it
// and shows it. False, with nothing shown, when the load is cancelled; a
// template that cannot be loaded shows why and gives false.
bool PreviewPrintTemplate(int tempId);

} // namespace ward
