#pragma once
// The frame of the order sheet prints: a business screen that builds one
// sheet from what its opener handed over, shows it, and prints it through
// the program's one preview window. Opened again by name while it is open,
// it builds the sheet anew from the new hand-over.
#include "app/BaseForms.h"
#include "components/SheetDocument.h"

class QToolButton;

namespace ward {

class SheetView;
class TWardGrid;

class TOrderSheetScreen : public TfrmOperateModel {
    Q_OBJECT
public:
    TOrderSheetScreen(const QString &formName, const QString &caption, QWidget *parent = nullptr);

    QToolButton *TBtnPrint = nullptr;
    QToolButton *TBtnHelp = nullptr;
    QToolButton *TBtnExit = nullptr;
    SheetView *F1Book1 = nullptr;
    // The hidden order grid whose cells the sheet copies.
    TWardGrid *tsGridYZDY = nullptr;

    const SheetDocument &Sheet() const { return m_sheet; }

    void FormShow() override;
    void FormActivate() override;
    // The main window found the screen open when asked to open it again.
    Q_INVOKABLE void FormReopen();

    // "打印(&P)": the sheet in the preview, from which it is printed; a
    // failure is said.
    void TBtnPrintClick();
    void TBtnHelpClick();
    void TBtnExitClick();

protected:
    // Builds m_sheet from the hand-over; false when there is nothing to
    // print (the screen then warns and closes).
    virtual bool Build() = 0;
    // The status bar's hint while the screen is active.
    virtual QString Hint() const = 0;

    SheetDocument m_sheet;

private:
    void rebuild();
};

} // namespace ward
