/*
 * Shows an error as a short message with a details panel that opens on demand, where the user may
 * add remarks, and lets the user print the details or store them with the remarks as a row of
 * XT_ERROR0. setMessage fills both memos and keeps the details in m_details, and reportText later
 * joins them with whatever was typed into mnoUser. The details panel starts hidden; toggleDetails
 * switches it by the button's current caption and changes the dialog between the collapsed and
 * expanded heights. Printing and saving leave the dialog open, and Escape closes it the same way
 * OK does.
 */
#include "app/TfrmMessage.h"
#include "app/DialogHook.h"
#include "app/Globals.h"
#include "app/LoginNumbers.h"
#include "app/MessageBoxes.h"
#include "app/TfrmDB.h"
#include "database/Query.h"

#include <QApplication>
#include <QFont>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPageSize>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QVBoxLayout>

namespace ward {

void SetPrinterPaperSize(QPrinter &printer, int width, int length)
{
    // Sizes arrive in tenths of a millimetre and are divided by ten, so 150 by 150 becomes a 15 by
    // 15 mm page; ExactMatch keeps that custom size rather than letting it snap to a nearby
    // standard paper.
    printer.setPageSize(QPageSize(QSizeF(width / 10.0, length / 10.0), QPageSize::Millimeter, QString(),
                                  QPageSize::ExactMatch));
}

TfrmMessage::TfrmMessage(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmMessage"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(32, 32));
    Image1->setAlignment(Qt::AlignTop);

    MemoMsg = new QPlainTextEdit(this);
    MemoMsg->setObjectName(QStringLiteral("MemoMsg"));
    MemoMsg->setReadOnly(true);
    MemoMsg->setFrameShape(QFrame::NoFrame);
    MemoMsg->setStyleSheet(QStringLiteral("background: palette(window);"));

    btnDetails = new QPushButton(QStringLiteral("详细情况>>>"), this);
    btnDetails->setObjectName(QStringLiteral("btnDetails"));
    btnOK = new QPushButton(QStringLiteral("确定(&Q)"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnPrint = new QPushButton(QStringLiteral("打印(&P)"), this);
    btnPrint->setObjectName(QStringLiteral("btnPrint"));
    Button1 = new QPushButton(QStringLiteral("保存(&S)"), this);
    Button1->setObjectName(QStringLiteral("Button1"));

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Splitter1 = new QSplitter(Qt::Vertical, Panel1);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    memoMsgDetails = new QPlainTextEdit(Splitter1);
    memoMsgDetails->setObjectName(QStringLiteral("memoMsgDetails"));
    memoMsgDetails->setReadOnly(true);
    memoMsgDetails->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mnoUser = new QPlainTextEdit(Splitter1);
    mnoUser->setObjectName(QStringLiteral("mnoUser"));
    mnoUser->setStyleSheet(QStringLiteral("color: #800000;"));
    mnoUser->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto *panelLayout = new QVBoxLayout(Panel1);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(Splitter1);
    Panel1->hide();

    lblMsgNo = new QLabel(this);
    lblMsgNo->setObjectName(QStringLiteral("lblMsgNo"));
    lblMsgNo->hide();

    auto *top = new QHBoxLayout;
    top->addWidget(Image1);
    top->addWidget(MemoMsg, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnDetails);
    buttons->addStretch();
    buttons->addWidget(btnPrint);
    buttons->addWidget(Button1);
    buttons->addWidget(btnOK);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);
    // The top row gets stretch 1 and the details panel 2, so when the panel shows, about two
    // thirds of the added height goes to the details and remarks.
    layout->addWidget(Panel1, 2);

    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnDetails, &QPushButton::clicked, this, &TfrmMessage::toggleDetails);
    connect(btnPrint, &QPushButton::clicked, this, &TfrmMessage::printDetails);
    connect(Button1, &QPushButton::clicked, this, &TfrmMessage::saveReport);

    // Starts collapsed at 336 by 143; toggleDetails changes only the height and keeps any width
    // the user set.
    resize(kWidth, kCollapsedHeight);
}

void TfrmMessage::setMessage(const QString &shortText, const QString &details)
{
    MemoMsg->setPlainText(shortText);
    m_details = details;
    memoMsgDetails->setPlainText(details);
}

void TfrmMessage::toggleDetails()
{
    // The caption serves as the state flag: arrows after the text mean the panel is collapsed.
    // Opening the panel puts a prompt into an empty or blank remark box; text already there, even
    // from an earlier opening, is kept.
    if (btnDetails->text() == QStringLiteral("详细情况>>>")) {
        btnDetails->setText(QStringLiteral("<<<详细情况"));
        Panel1->show();
        resize(width(), kExpandedHeight);
        if (mnoUser->toPlainText().trimmed().isEmpty())
            mnoUser->setPlainText(QStringLiteral("建议："));
    } else {
        btnDetails->setText(QStringLiteral("详细情况>>>"));
        Panel1->hide();
        resize(width(), kCollapsedHeight);
    }
}

void TfrmMessage::printDetails()
{
    try {
        QPrinter printer(QPrinter::HighResolution);
        QPrintDialog dialog(&printer, this);
        // A cancelled printer choice prints nothing and shows no message.
        if (execDialog(dialog) != QDialog::Accepted)
            return;
        // The report goes on a slip of 15 by 15 mm; the dialog gives the
        // chosen printer its own paper, so the slip is set after it.
        SetPrinterPaperSize(printer, 150, 150);
        QPainter p;
        if (!p.begin(&printer))
            throw std::runtime_error("打印机不可用");
        QFont f(QStringLiteral("宋体"));
        f.setPointSize(11);
        f.setBold(true);
        p.setFont(f);
        // Positions in tenths of a millimetre, one line every 15 mm as the
        // report has always been laid out.
        const double unit = printer.resolution() / 254.0;
        const QStringList lines = memoMsgDetails->toPlainText().split(QLatin1Char('\n'));
        for (int i = 0; i < lines.size(); ++i)
            p.drawText(QPointF(50 * unit, (100 + 150 * i) * unit), lines.at(i));
        p.end();
    } catch (const std::exception &e) {
        // Only std::exception is caught, which includes the unavailable-printer error thrown
        // above; the message is the fixed prefix followed by the exception text.
        ShowError(QStringLiteral("打印时出错！") + QString::fromUtf8(e.what()));
    }
}

QString TfrmMessage::reportText() const
{
    // Empty or blank remarks save only the details. Otherwise the remarks come first, then a line
    // feed and carriage return, then the details as given to setMessage.
    if (mnoUser->toPlainText().trimmed().isEmpty())
        return m_details;
    return mnoUser->toPlainText() + QStringLiteral("\n\r") + m_details;
}

void TfrmMessage::saveReport()
{
    TfrmDB *module = frmDB();
    // Without the database module nothing is saved and the user is not told.
    if (!module)
        return;
    // The screen that failed may still hold uncommitted work on the working
    // connection; the report neither commits nor rolls that back.
    try {
        module->RunOwnWork([this](db::Connection &c) {
            const qint64 id = c.nextval(QStringLiteral("SQ_XT_ERROR0_E_ID00"));
            db::Query q(c, QStringLiteral("INSERT INTO XT_ERROR0 (E_ID00, E_YGBH, E_NAME, E_JSJ0, E_XTDM, E_MSG0) "
                                          "VALUES (:E_ID00, :E_YGBH, :E_NAME, :E_JSJ0, :E_XTDM, :E_MSG0)"));
            q.bind(QStringLiteral("E_ID00"), id);
            // With no logged-in user id, the staff number is stored as NULL and is not converted.
            q.bind(QStringLiteral("E_YGBH"), CurrentUserId.isEmpty() ? QVariant() : QVariant(CurrentUserNumber()));
            q.bind(QStringLiteral("E_NAME"), CurrentUserName);
            q.bind(QStringLiteral("E_JSJ0"), CurrentMachineName);
            q.bind(QStringLiteral("E_XTDM"), SystemCode);
            q.bind(QStringLiteral("E_MSG0"), reportText());
            q.exec();
        });
    } catch (const db::DbError &e) {
        // Only database errors are shown here; any other exception thrown during the save leaves
        // this method.
        ShowError(e.text());
    }
}

void TfrmMessage::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // Escape accepts instead of doing QDialog's default reject, so a caller that checks the
        // result sees the same outcome as pressing OK.
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace ward
