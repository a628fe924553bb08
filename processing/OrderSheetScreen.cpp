/*
 * Builds, shows and prints the order sheet for every order-print screen. The constructor lays out
 * a tool row above a read-only SheetView that is bound to m_sheet, plus a hidden grid. Each button
 * click goes through RunGuarded. FormShow and FormReopen both call rebuild, which clears m_sheet
 * and asks the subclass's Build to fill it. It then refreshes the view and either selects the
 * sheet's selection or warns and schedules a close when Build found nothing. Printing reads the
 * same m_sheet, so a rebuild must have run first.
 */
#include "processing/OrderSheetScreen.h"

#include "app/CommandGuard.h"
#include "app/ErrorReporting.h"
#include "app/HelpViewer.h"
#include "app/MessageBoxes.h"
#include "app/Startup.h"
#include "app/TfrmMain.h"
#include "components/SheetPrinter.h"
#include "components/SheetView.h"
#include "components/TWardGrid.h"
#include "components/WidgetHelpers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

namespace ward {

TOrderSheetScreen::TOrderSheetScreen(const QString &formName, const QString &caption, QWidget *parent)
    : TfrmOperateModel(parent)
{
    setObjectName(formName);
    setWindowTitle(caption);
    auto *tools = new QHBoxLayout;
    TBtnPrint = addToolButton(this, tools, "TBtnPrint", QStringLiteral("打印(&P)"));
    TBtnHelp = addToolButton(this, tools, "TBtnHelp", QStringLiteral("帮助(&H)"));
    TBtnExit = addToolButton(this, tools, "TBtnExit", QStringLiteral("退出(&X)"));
    tools->addStretch();
    F1Book1 = new SheetView(this);
    F1Book1->setObjectName(QStringLiteral("F1Book1"));
    // The sheet is for reading and printing; keys typed into it go nowhere.
    F1Book1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Set on the sheet as well as on the view, so the document itself refuses edits; rebuild sets
    // it again after each clear.
    m_sheet.allowEditing = false;
    F1Book1->setSheet(&m_sheet);
    tsGridYZDY = new TWardGrid(this);
    tsGridYZDY->setObjectName(QStringLiteral("tsGridYZDY"));
    tsGridYZDY->hide();

    auto *root = new QVBoxLayout(this);
    root->addLayout(tools);
    root->addWidget(F1Book1, 1);

    // Each handler runs inside RunGuarded, so an exception a handler lets out (rebuild rethrows
    // its load errors) goes there rather than out of the Qt slot.
    connect(TBtnPrint, &QToolButton::clicked, this, [this] { RunGuarded([this] { TBtnPrintClick(); }); });
    connect(TBtnHelp, &QToolButton::clicked, this, [this] { RunGuarded([this] { TBtnHelpClick(); }); });
    connect(TBtnExit, &QToolButton::clicked, this, [this] { RunGuarded([this] { TBtnExitClick(); }); });
}

void TOrderSheetScreen::FormShow()
{
    TfrmOperateModel::FormShow();
    rebuild();
}

void TOrderSheetScreen::FormReopen()
{
    // The opener handed over a new patient or new rows.
    RunGuarded([this] { rebuild(); });
    FormActivate();
}

void TOrderSheetScreen::rebuild()
{
    // Each rebuild starts from an empty sheet, so no row of an earlier hand-over remains.
    m_sheet.clear();
    m_sheet.allowEditing = false;
    bool built = false;
    try {
        built = Build();
    } catch (...) {
        // A failed load leaves the sheet as far as it was built.
        F1Book1->refresh();
        // Rethrown after the refresh, so the caller's guard still sees the failure.
        throw;
    }
    F1Book1->refresh();
    if (!built) {
        ShowWarning(QStringLiteral("没有医嘱可以打印！"));
        // Closed once the show or reopen that built it has finished.
        QTimer::singleShot(0, this, [self = QPointer<TOrderSheetScreen>(this)] {
            if (self)
                self->close();
        });
        return;
    }
    F1Book1->selectRange(m_sheet.selection);
}

void TOrderSheetScreen::FormActivate()
{
    TfrmOperateModel::FormActivate();
    if (TfrmMain *m = frmMain()) {
        if (QLabel *hint = m->SBarPanel(3))
            hint->setText(Hint());
    }
}

void TOrderSheetScreen::TBtnPrintClick()
{
    // With nothing built (max row 0) the button does nothing, rather than opening an empty
    // preview.
    if (m_sheet.maxRow() == 0)
        return;
    try {
        // An empty layout is reported as a printer error; only a non-empty layout reaches the
        // preview.
        if (layoutSheet(m_sheet).isEmpty()) {
            ShowError(QStringLiteral("打印机出错"));
            return;
        }
        previewSheet(m_sheet, this);
    } catch (const std::exception &e) {
        ShowError(QStringLiteral("打印机出错：") + QString::fromUtf8(e.what()));
    }
}

void TOrderSheetScreen::TBtnHelpClick()
{
    ShowScreenHelp(this);
}

void TOrderSheetScreen::TBtnExitClick()
{
    close();
}

} // namespace ward
