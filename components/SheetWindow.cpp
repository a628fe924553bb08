/*
 * A dialog window that owns one SheetDocument and edits it through a SheetView. Menu items and
 * tool buttons call the same slots, which apply alignment, number formats, borders or a font to
 * the view's selected range and then rebuild the view while keeping that selection. Files are
 * opened and saved as xlsx through file dialogs, and any path refused by the database-file guard
 * is turned down with a warning. Printing goes to the preview or the printer through the sheet
 * printer, and the page setup dialog writes orientation and paper size back into the sheet's print
 * settings. Widgets carry object names so they can be found by name.
 */
#include "components/SheetWindow.h"
#include "components/FileDialogs.h"

#include "components/SheetPrinter.h"
#include "components/SheetView.h"
#include "components/SheetXlsx.h"

#include "app/DialogHook.h"
#include "app/MessageBoxes.h"
#include "platform/DatabaseFileGuard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>

namespace ward {

namespace {

// Open and save share this filter, so both dialogs list only .xlsx files.
const QString kSheetFilter = QStringLiteral("Excel 工作簿 (*.xlsx)");

} // namespace

SheetWindow::SheetWindow(QWidget *parent) : QDialog(parent)
{
    // A QDialog has no maximize button by default.
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    // Setting it as the layout's menu bar places it above the tool row and the view.
    layout->setMenuBar(MainMenu1);
    ControlBarRpt = new QWidget(this);
    ControlBarRpt->setObjectName(QStringLiteral("ControlBarRpt"));
    layout->addWidget(ControlBarRpt);
    F1Book1 = new SheetView(this);
    F1Book1->setObjectName(QStringLiteral("F1Book1"));
    layout->addWidget(F1Book1, 1);
    // The tool row needs ControlBarRpt and the menus need MainMenu1, so both are built only after
    // those widgets exist.
    buildToolbar();
    buildMenu();
    F1Book1->setSheet(&m_sheet);
}

SheetWindow::~SheetWindow() = default;

QToolButton *SheetWindow::button(const char *name) const
{
    // Searches every descendant by object name and returns null when no tool button has that name.
    return findChild<QToolButton *>(QLatin1String(name));
}

void SheetWindow::buildToolbar()
{
    auto *bar = new QHBoxLayout(ControlBarRpt);
    bar->setContentsMargins(4, 2, 4, 2);
    // Each button shows its text as its tooltip, is appended to the tool row in call order, and is
    // returned to the caller.
    auto add = [this, bar](const char *name, const QString &text, auto slot) {
        auto *b = new QToolButton(ControlBarRpt);
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        b->setToolTip(text);
        b->setAutoRaise(true);
        connect(b, &QToolButton::clicked, this, slot);
        bar->addWidget(b);
        return b;
    };
    add("ToolBtnOpen", QStringLiteral("打开文件"), [this] { askOpen(); });
    add("ToolBtnSave", QStringLiteral("保存(&S)..."), [this] { askSave(); });
    add("ToolBtnReply", QStringLiteral("重新统计"), [this] { Refill(); });
    add("ToolBtnSetPrinter", QStringLiteral("打印设置"), [this] { setupPrinter(); });
    add("ToolBtnPrint", QStringLiteral("打印"), [this] { PrintCommand(); });
    // The box starts checked, so Print opens the preview until the user unchecks it.
    chkPrinter = new QCheckBox(QStringLiteral("打印预览"), ControlBarRpt);
    chkPrinter->setObjectName(QStringLiteral("chkPrinter"));
    chkPrinter->setChecked(true);
    bar->addWidget(chkPrinter);
    add("ToolBtnExit", QStringLiteral("退出"), [this] { close(); });
    bar->addSpacing(12);
    bar->addWidget(new QLabel(QStringLiteral("显示比例："), ControlBarRpt));
    cmbScale = new QComboBox(ControlBarRpt);
    cmbScale->setObjectName(QStringLiteral("cmbScale"));
    for (int s : {10, 25, 50, 75, 100, 150, 200, 400})
        cmbScale->addItem(QString::number(s), s);
    // Index 4 is the 100 entry in the list above.
    cmbScale->setCurrentIndex(4);
    // activated fires only on a user's choice, so setting the index in code does not change the
    // zoom.
    connect(cmbScale, &QComboBox::activated, this, [this](int i) {
        m_sheet.viewScale = cmbScale->itemData(i).toInt();
        refreshView();
    });
    bar->addWidget(cmbScale);
    bar->addWidget(new QLabel(QStringLiteral("%"), ControlBarRpt));
    bar->addSpacing(12);
    add("ToolBtnFont", QStringLiteral("设置字体"), [this] { ChooseFont(); });
    // Unlike the menu items, these toolbar buttons also set vertical alignment to bottom.
    add("ToolBtnLeft", QStringLiteral("左对齐"), [this] { AlignSelection(HAlign::Left, VAlign::Bottom); });
    add("ToolBtnCenter", QStringLiteral("居中"), [this] { AlignSelection(HAlign::Center, VAlign::Bottom); });
    add("ToolBtnRight", QStringLiteral("右对齐"), [this] { AlignSelection(HAlign::Right, VAlign::Bottom); });
    add("ToolBtnGeneral", QStringLiteral("一般格式"), [this] { SetNumberFormat(kFormatGeneral); });
    add("ToolBtnCurrency", QStringLiteral("货币格式"), [this] { SetNumberFormat(kFormatCurrency); });
    add("ToolBtnPercent", QStringLiteral("百分数格式"), [this] { SetNumberFormat(kFormatPercent); });
    add("ToolBtnFixed", QStringLiteral("千分符格式"), [this] { SetNumberFormat(kFormatThousands); });
    add("ToolBtnNoBorder", QStringLiteral("清除边框"), [this] {
        ApplyBorders({BorderNone, BorderNone, BorderNone, BorderNone, BorderNone, std::nullopt, std::nullopt});
    });
    add("ToolBtnFillBorder", QStringLiteral("生成内外边框"), [this] {
        ApplyBorders({BorderDouble, BorderThin, BorderThin, BorderThin, BorderThin, QColor(Qt::black), std::nullopt});
    });
    add("ToolBtnBorder", QStringLiteral("生成外边框"), [this] { ApplyBorders(OuterBorderCommand()); });
    add("ToolBtnCenterBorder", QStringLiteral("生成内边框"), [this] {
        ApplyBorders({std::nullopt, BorderThin, BorderThin, BorderThin, BorderThin, std::nullopt, QColor(Qt::black)});
    });
    bar->addStretch(1);
}

// Builds the command that the outer-border button applies.
BorderCommand OuterBorderCommand()
{
    return {BorderThin, std::nullopt, std::nullopt, std::nullopt, std::nullopt, QColor(Qt::black), std::nullopt};
}

void SheetWindow::buildMenu()
{
    // Menu items are named and connected the same way as the tool buttons.
    auto item = [this](QMenu *menu, const char *name, const QString &text, auto slot) {
        QAction *a = menu->addAction(text);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    QMenu *file = MainMenu1->addMenu(QStringLiteral("文件(&F)"));
    item(file, "mnuOpen", QStringLiteral("打开(&O)"), [this] { askOpen(); });
    item(file, "MnuSave", QStringLiteral("保存(&S)"), [this] { askSave(); });
    file->addSeparator();
    item(file, "MnuExit", QStringLiteral("退出(&X)"), [this] { close(); });
    QMenu *edit = MainMenu1->addMenu(QStringLiteral("编辑(&E)"));
    QMenu *h = edit->addMenu(QStringLiteral("水平对齐方式(&H)"));
    item(h, "L1", QStringLiteral("左对齐(&L)"), [this] { AlignSelection(HAlign::Left, std::nullopt); });
    item(h, "M2", QStringLiteral("居中(&M)"), [this] { AlignSelection(HAlign::Center, std::nullopt); });
    item(h, "R3", QStringLiteral("右对齐(&R)"), [this] { AlignSelection(HAlign::Right, std::nullopt); });
    QMenu *v = edit->addMenu(QStringLiteral("垂直对齐方式(&V)"));
    item(v, "T2", QStringLiteral("上对齐(&T)"), [this] { AlignSelection(std::nullopt, VAlign::Top); });
    item(v, "M3", QStringLiteral("居中(&M)"), [this] { AlignSelection(std::nullopt, VAlign::Center); });
    item(v, "B1", QStringLiteral("下对齐(&B)"), [this] { AlignSelection(std::nullopt, VAlign::Bottom); });
    QMenu *format = MainMenu1->addMenu(QStringLiteral("格式(&O)"));
    item(format, "F1", QStringLiteral("字体(&F)..."), [this] { ChooseFont(); });
    item(format, "G1", QStringLiteral("普通格式(G)"), [this] { SetNumberFormat(kFormatGeneral); });
    item(format, "C1", QStringLiteral("货币格式(&C)"), [this] { SetNumberFormat(kFormatCurrency); });
    item(format, "P1", QStringLiteral("百分数(&P)"), [this] { SetNumberFormat(kFormatPercent); });
    item(format, "S2", QStringLiteral("千位分隔符(&S)"), [this] { SetNumberFormat(kFormatThousands); });
    // An action placed directly on the menu bar that closes the window, like the exit item in the
    // File menu.
    QAction *exit = MainMenu1->addAction(QStringLiteral("退出(&X)"));
    exit->setObjectName(QStringLiteral("X1"));
    connect(exit, &QAction::triggered, this, &QDialog::close);
}

void SheetWindow::refreshView()
{
    // The selection is read before refresh, because the model reset clears the view's selection.
    // It is put back afterwards.
    const SheetRange sel = selection();
    F1Book1->refresh();
    F1Book1->selectRange(sel);
}

SheetRange SheetWindow::selection() const
{
    return F1Book1->selectedRange();
}

void SheetWindow::selectRange(const SheetRange &range)
{
    F1Book1->selectRange(range);
}

void SheetWindow::AlignSelection(std::optional<HAlign> h, std::optional<VAlign> v)
{
    m_sheet.setAlignment(selection(), h, v, true);
    refreshView();
}

void SheetWindow::SetNumberFormat(const QString &format)
{
    m_sheet.setNumberFormat(selection(), format);
    refreshView();
}

void SheetWindow::ApplyBorders(const BorderCommand &command)
{
    m_sheet.setBorders(selection(), command);
    refreshView();
}

void SheetWindow::ChooseFont()
{
    const SheetRange sel = selection();
    // The dialog starts from the font of the selection's top-left cell, shown at the stored size
    // rather than the zoomed one.
    const SheetFont current = m_sheet.format(sel.row1, sel.col1).font;
    QFont font(current.name);
    font.setPointSizeF(current.size);
    font.setBold(current.bold);
    font.setItalic(current.italic);
    font.setUnderline(current.underline);
    font.setStrikeOut(current.strikeout);
    QFontDialog dialog(font, this);
    dialog.setObjectName(QStringLiteral("FontDialog1"));
    if (execDialog(dialog) != QDialog::Accepted)
        return;
    const QFont chosen = dialog.selectedFont();
    m_sheet.modifyFormat(sel, [&chosen](CellFormat &f) {
        f.font.name = chosen.family();
        // QFont reports -1 for a font set in pixels, so a non-positive point size keeps the old
        // size.
        f.font.size = chosen.pointSizeF() > 0 ? chosen.pointSizeF() : f.font.size;
        f.font.bold = chosen.bold();
        f.font.italic = chosen.italic();
        f.font.underline = chosen.underline();
        f.font.strikeout = chosen.strikeOut();
    });
    refreshView();
}

bool SheetWindow::SaveToFile(const QString &path)
{
    return writeXlsxFile(sheetToSave(), path);
}

bool SheetWindow::OpenFile(const QString &path)
{
    // The file is read into a temporary, so a failed read leaves m_sheet and the view untouched.
    SheetDocument read;
    if (!readXlsxFile(path, read))
        return false;
    m_sheet = std::move(read);
    // setSheet rebuilds the model and refreshes, because the document's contents were replaced
    // wholesale.
    F1Book1->setSheet(&m_sheet);
    return true;
}

void SheetWindow::PrintCommand()
{
    // Without the box (grid printing) the print dialog always comes first.
    if (chkPrinter->isHidden()) {
        PrintNow(true);
        return;
    }
    // When checked the sheet is previewed; otherwise it prints at once without asking for a
    // printer.
    if (chkPrinter->isChecked())
        previewSheet(m_sheet, this);
    else
        PrintNow(false);
}

bool SheetWindow::PrintNow(bool askPrinter)
{
    return printSheet(m_sheet, askPrinter, this);
}

void SheetWindow::askOpen()
{
    QuietFileDialog dialog(this, QStringLiteral("打开文件"), kSheetFilter);
    dialog.setObjectName(QStringLiteral("OpenFileDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // A cancelled dialog, or one that returns no file, leaves everything as it was.
    if (execDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // The dialog lists spreadsheets only, but takes any name typed.
    const QString path = dialog.selectedFiles().first();
    // A non-empty refusal from the guard is shown and the open is abandoned.
    if (const QString refusal = platform::DatabaseFileRefusal(path); !refusal.isEmpty()) {
        ShowWarning(refusal);
        return;
    }
    OpenFile(path); // a file that does not read leaves the sheet as it was
}

void SheetWindow::askSave()
{
    SaveSheetAs(sheetToSave(), this);
}

// Keeps reopening the dialog until it gets an acceptable name or the user cancels. Only the write
// itself can fail after that, and then its error text is shown.
bool SaveSheetAs(const SheetDocument &sheet, QWidget *parent)
{
    QuietFileDialog dialog(parent, QStringLiteral("保存文件"), kSheetFilter);
    dialog.setObjectName(QStringLiteral("SaveFileDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("xlsx"));
    QString path;
    for (;;) {
        if (execDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return false;
        path = dialog.selectedFiles().first();
        // A refused path shows the warning and reopens the dialog.
        if (const QString refusal = platform::DatabaseFileRefusal(path); !refusal.isEmpty()) {
            ShowWarning(refusal);
            continue;
        }
        // A wildcard typed as the name ("*") would become a file no one can
        // name again; the dialog comes back for a real name.
        static const QRegularExpression notInName(QStringLiteral("[*?\"<>|:\\\\]"));
        // completeBaseName drops only the last suffix, so "a.b.xlsx" is checked as "a.b". A name
        // made only of spaces is refused too.
        const QString name = QFileInfo(path).completeBaseName();
        if (!name.trimmed().isEmpty() && !name.contains(notInName))
            break;
        ShowWarning(QStringLiteral("“%1”不能作为文件名，文件名不能含有 * ? \" < > | : \\ 等字符，请重新输入。")
                        .arg(QFileInfo(path).fileName()));
    }
    QString error;
    if (writeXlsxFile(sheet, path, &error))
        return true;
    ShowError(error);
    return false;
}

void SheetWindow::setupPrinter()
{
    // The printer only carries the layout into and out of the dialog; nothing is printed.
    QPrinter printer(QPrinter::HighResolution);
    // Only the orientation is seeded, so the paper size starts from the printer's default.
    printer.setPageOrientation(m_sheet.print.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    QPageSetupDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("PrinterSetupDialog"));
    if (execDialog(dialog) != QDialog::Accepted)
        return;
    m_sheet.print.landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
    const QSizeF mm = printer.pageLayout().pageSize().size(QPageSize::Millimeter);
    // The size is stored in tenths of a millimetre and truncated: A4 at 210 × 297 mm becomes 2100
    // × 2970. QPageSize sizes do not depend on orientation, so a landscape page still stores the
    // portrait width and height.
    m_sheet.print.paperWidth = int(mm.width() * 10);
    m_sheet.print.paperHeight = int(mm.height() * 10);
}

} // namespace ward
