/*
 * Shows, prints and previews a loose prescription held in the global hand-over values
 * ScripPrintSerial and ScripPrintPatient. FormShow lays that prescription out on the screen's own
 * sheet model. m_serial records which serial the sheet holds, and m_built records that a first
 * build happened. FormActivate uses both to rebuild only when the screen comes forward for a
 * different serial after it has been shown once. Print and preview check the BQ_P_CFWH right on
 * every click, and each runs inside RunGuarded.
 */
#include "pharmacy/UnitBQ_LSCFDY.h"

#include "app/CommandGuard.h"
#include "app/Globals.h"
#include "app/HelpViewer.h"
#include "app/LoginNumbers.h"
#include "app/MessageBoxes.h"
#include "app/Startup.h"
#include "app/TfrmDB.h"
#include "app/TfrmMain.h"
#include "app/UnitBQ_YZPublic.h"
#include "components/SheetPrinter.h"
#include "components/SheetView.h"
#include "components/WidgetHelpers.h"
#include "pharmacy/PrescriptionSheet.h"
#include "platform/Utf8.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace ward {

namespace {
using platform::u;
// This is the same right string as the entry screen's kLSCFLRRight.
const QString kLSCFDYRight = QStringLiteral("BQ_P_CFWH");
} // namespace

TfrmBQ_LSCFDY::TfrmBQ_LSCFDY(QWidget *parent) : TfrmOperateModel(parent)
{
    setObjectName(QStringLiteral("frmBQ_LSCFDY"));
    setWindowTitle(u("零散处方打印"));
    setProperty("helpTopic", u("零散处方维护"));
    auto *tools = new QHBoxLayout;
    TBtnPrint = addToolButton(this, tools, "TBtnPrint", u("打印(&P)"));
    TBtnPreview = addToolButton(this, tools, "TBtnPreview", u("预览(&Y)"));
    TBtnHelp = addToolButton(this, tools, "TBtnHelp", u("帮助(&H)"));
    TBtnExit = addToolButton(this, tools, "TBtnExit", u("退出(&X)"));
    tools->addStretch();
    F1Book1 = new SheetView(this);
    F1Book1->setObjectName(QStringLiteral("F1Book1"));
    F1Book1->setSheet(&m_sheet);
    auto *root = new QVBoxLayout(this);
    root->addLayout(tools);
    root->addWidget(F1Book1, 1);
    // The right is checked per click, not once at opening, so a user without BQ_P_CFWH gets no
    // print or preview.
    connect(TBtnPrint, &QToolButton::clicked, this, [this] {
        RunGuarded([&] {
            if (CommandAllowed(kLSCFDYRight))
                TBtnPrintClick();
        });
    });
    connect(TBtnPreview, &QToolButton::clicked, this, [this] {
        RunGuarded([&] {
            if (CommandAllowed(kLSCFDYRight))
                TBtnPreviewClick();
        });
    });
    // Help and exit skip the right check.
    connect(TBtnHelp, &QToolButton::clicked, this, [] { ShowHelpTopic(u("零散处方维护")); });
    connect(TBtnExit, &QToolButton::clicked, this, &QWidget::close);
}

TfrmBQ_LSCFDY::~TfrmBQ_LSCFDY() = default;

void TfrmBQ_LSCFDY::FormShow()
{
    TfrmOperateModel::FormShow();
    BuildPrescriptionSheet();
}

void TfrmBQ_LSCFDY::FormActivate()
{
    TfrmOperateModel::FormActivate();
    // Brought to the front for another prescription: the sheet follows the
    // new hand-over rather than showing the old one.
    if (m_built && ScripPrintSerial != m_serial)
        RunGuarded([&] { BuildPrescriptionSheet(); });
    // Status panel 3 gets the bed, a fixed text, the patient's name and the screen's title. For
    // example, bed " 12 " becomes "12床病人" followed by the trimmed name and "零散处方打印".
    if (TfrmMain *m = frmMain())
        if (QLabel *hint = m->SBarPanel(3))
            hint->setText(ScripPrintPatient.RYCWH0.trimmed() + u("床病人") + ScripPrintPatient.XM0000.trimmed()
                          + u("零散处方打印"));
}

void TfrmBQ_LSCFDY::BuildPrescriptionSheet()
{
    // The serial is recorded first; FormActivate compares ScripPrintSerial with it to decide on a
    // rebuild.
    m_serial = ScripPrintSerial;
    m_built = true;
    // The ward:: qualifier calls the free function of the same name rather than this member, which
    // would otherwise recurse.
    ward::BuildPrescriptionSheet(frmDB()->DBHis(), ScripPrintSerial, CurrentWardNumber(), CurrentWardName,
                                 m_sheet);
    // The sheet model was filled behind the view, so the view is told to redraw.
    F1Book1->refresh();
}

void TfrmBQ_LSCFDY::TBtnPrintClick()
{
    try {
        printSheet(m_sheet, true, this); // a cancelled printer dialog prints nothing
    } catch (const std::exception &) {
        ShowError(u("打印机出错"));
    }
}

void TfrmBQ_LSCFDY::TBtnPreviewClick() { previewSheet(m_sheet, this); }

} // namespace ward
