#pragma once
#include "components/SheetDocument.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QMenuBar;
class QToolButton;
class QWidget;

namespace ward {

class SheetView;

// The window of a sheet with the toolbar and menu of the report windows:
// open and save workbooks, refill, printer set-up, print (with the preview
// first while "打印预览" is ticked), zoom, font, alignment, number formats
// and borders of the selection. The report window and grid printing derive
// from it and supply the fill.
class SheetWindow : public QDialog {
    Q_OBJECT
public:
    explicit SheetWindow(QWidget *parent = nullptr);
    ~SheetWindow() override;

    SheetDocument &sheet() { return m_sheet; }
    SheetView *F1Book1 = nullptr;
    QWidget *ControlBarRpt = nullptr;
    QCheckBox *chkPrinter = nullptr;
    QComboBox *cmbScale = nullptr;
    QMenuBar *MainMenu1 = nullptr;

    // Shows the document again after it changed.
    void refreshView();
    // The range the formatting commands act on.
    SheetRange selection() const;
    void selectRange(const SheetRange &range);

    // Toolbar commands, also callable directly.
    void AlignSelection(std::optional<HAlign> h, std::optional<VAlign> v);
    void SetNumberFormat(const QString &format);
    void ApplyBorders(const BorderCommand &command);
    void ChooseFont();
    bool SaveToFile(const QString &path);
    bool OpenFile(const QString &path);
    // "打印": with "打印预览" ticked the preview (from which the user
    // prints), unticked straight to the printer; a window without the box
    // asks for the printer first.
    void PrintCommand();
    // Prints, with the print dialog first when `askPrinter`.
    bool PrintNow(bool askPrinter);

protected:
    // "重新统计".
    virtual void Refill() = 0;
    // What "保存" writes: the sheet as it is, unless a window drops helper rows.
    virtual SheetDocument sheetToSave() const { return m_sheet; }
    QToolButton *button(const char *name) const;

    SheetDocument m_sheet;

private:
    void buildToolbar();
    void buildMenu();
    void askOpen();
    void askSave();
    void setupPrinter();
};

// The command of "生成外边框": a thin black outline around the selection,
// its inner lines left as they are.
BorderCommand OuterBorderCommand();

// Asks where to save a spreadsheet file ("保存文件", xlsx) and writes `sheet`
// there; a file that cannot be written is said. False when cancelled or not
// written.
bool SaveSheetAs(const SheetDocument &sheet, QWidget *parent);

} // namespace ward
