/*
 * Shows prepared fixed-width lines in a read-only, non-wrapping memo and sends the same lines to
 * the printer port on 打印. Callers fill it through AddLine or AddLines before ShowModal. Each line
 * is kept twice: once in m_lines, which is what gets printed, and once in the memo, which is what
 * the user sees.
 */
#include "processing/UnitBQ_ZSDDY.h"

#include "app/DialogHook.h"
#include "app/MessageBoxes.h"
#include "app/Startup.h"
#include "app/WardParameters.h"
#include "components/PrintColumnsText.h"
#include "platform/PrinterPort.h"

#include <QFont>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ward {

TfrmBQ_ZSDDY::TfrmBQ_ZSDDY(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmBQ_ZSDDY"));
    setWindowTitle(QStringLiteral("注射单打印"));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    // Read-only: the memo only previews the text, and editing it would not change what is printed,
    // since printing reads m_lines.
    Memo1->setReadOnly(true);
    // Fixed pitch, so that the boxes stand as they will be printed.
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(14);
    font.setStyleHint(QFont::TypeWriter);
    Memo1->setFont(font);
    // Without wrapping, each line stays on one row with its full width, so a wide card scrolls
    // sideways instead of breaking its boxes.
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    TBtnPrint = new QPushButton(QStringLiteral("打印(&P)"), this);
    TBtnPrint->setObjectName(QStringLiteral("TBtnPrint"));
    TBtnExit = new QPushButton(QStringLiteral("退出(&X)"), this);
    TBtnExit->setObjectName(QStringLiteral("TBtnExit"));
    // With auto-default off, Enter in the dialog does not press 打印 or 退出 by itself.
    TBtnPrint->setAutoDefault(false);
    TBtnExit->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(TBtnPrint);
    buttons->addWidget(TBtnExit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Memo1, 1);
    layout->addLayout(buttons);
    // The width is set to about 110 digit widths of the memo font, so a line of that many columns
    // fits without scrolling.
    resize(QFontMetrics(font).horizontalAdvance(QLatin1Char('0')) * 110, 600);

    // The print runs inside RunGuarded, so whatever that wrapper catches does not escape the click
    // handler.
    connect(TBtnPrint, &QPushButton::clicked, this, [this] { RunGuarded([this] { TBtnPrintClick(); }); });
    connect(TBtnExit, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmBQ_ZSDDY::AddLine(const QString &line)
{
    // The line is stored as given. The printer text is built from this list, not from the memo's
    // contents.
    m_lines << line;
    // Each character in the print columns it takes on the printer.
    AppendPrintColumnsLine(Memo1, line);
}

void TfrmBQ_ZSDDY::AddLines(const QStringList &lines)
{
    for (const QString &l : lines)
        AddLine(l);
}

void TfrmBQ_ZSDDY::TBtnPrintClick()
{
    try {
        // All stored lines are turned into the port's text and written in one call to the port
        // named by PrintPortName.
        platform::WriteToPrinterPort(PrintPortName, platform::PrinterPortText(m_lines));
    } catch (const platform::PrinterPortError &e) {
        // Only PrinterPortError is caught here. The dialog stays open, so printing can be tried
        // again.
        ShowError(e.message());
    }
}

int TfrmBQ_ZSDDY::ShowModal() { return execDialog(*this); }

} // namespace ward
