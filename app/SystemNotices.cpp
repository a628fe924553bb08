/*
 * Shows the notices published for this system or for every system ('-1'). After a login,
 * CheckSystemNotices counts the current notices in VW_HT_XTTSXX and opens TFrmXT_Message modally
 * only when there are any. The window reads VW_BM_SYSTEMMESSAGE: it loads the current notices each
 * time the program shows it, and reloads current or expired ones whenever "过期消息" is clicked. Every
 * query goes through the shared frmDB()->qryGeneral(), so each use prepares, runs, reads and
 * finishes it before another can take it. Both queries compare YXQ000 with the same yyyyMMdd text
 * of today's server date.
 */
#include "app/SystemNotices.h"
#include "app/DialogHook.h"
#include "app/Globals.h"
#include "app/Startup.h"
#include "app/TfrmDB.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

namespace ward {

namespace {

// Notices compare their expiry text 'YYYYMMDD' with today's.
QString noticeDateText() { return NoticeDate().toString(QStringLiteral("yyyyMMdd")); }

} // namespace

// Takes the date part of serverNowFromOffset(); noticeDateText turns 2021-06-05 into "20210605".
// Fixed-width digit texts sort like the dates, so comparing them as text works.
QDate NoticeDate() { return serverNowFromOffset().date(); }

TFrmXT_Message::TFrmXT_Message(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmXT_Message"));
    setWindowTitle(QStringLiteral("系统消息提示"));
    // A system menu only: no minimise, maximise or help buttons.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    resize(560, 420);

    auto *top = new QWidget(this);
    top->setObjectName(QStringLiteral("Panel1"));
    auto *picture = new QLabel(top);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(24, 24));
    Label1 = new QLabel(QStringLiteral("消息"), top);
    Label1->setObjectName(QStringLiteral("Label1"));
    cdSfgq = new QCheckBox(QStringLiteral("过期消息"), top);
    cdSfgq->setObjectName(QStringLiteral("cdSfgq"));
    BtnExit = new QPushButton(QStringLiteral("关闭(&C)"), top);
    BtnExit->setObjectName(QStringLiteral("BtnExit"));
    auto *topLayout = new QHBoxLayout(top);
    topLayout->addWidget(picture);
    topLayout->addWidget(Label1);
    topLayout->addStretch();
    topLayout->addWidget(cdSfgq);
    topLayout->addWidget(BtnExit);

    RichEdit1 = new QTextEdit(this);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setReadOnly(true);
    // The background colour 13428940 of the hospital's notices (BGR 0xCCE6CC).
    QPalette p = RichEdit1->palette();
    p.setColor(QPalette::Base, QColor(0xCC, 0xE6, 0xCC));
    RichEdit1->setPalette(p);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(top);
    layout->addWidget(RichEdit1, 1);

    connect(cdSfgq, &QCheckBox::clicked, this, &TFrmXT_Message::cdSfgqClick);
    connect(BtnExit, &QPushButton::clicked, this, &TFrmXT_Message::BtnExitClick);
}

void TFrmXT_Message::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, for example when a minimised window is
    // restored; only a show the program asks for reloads the notices and unticks the box.
    if (event->spontaneous())
        return;
    // Qt does not let an exception leave an event handler, so a failing query is shown here and
    // the window stays open.
    try {
        FormShow();
    } catch (...) {
        HandleLoopException(std::current_exception());
    }
}

void TFrmXT_Message::FormShow()
{
    // Unticked first so that the box agrees with the current-notices list loaded next.
    cdSfgq->setChecked(false);
    LoadMessages(SystemCode, false);
}

void TFrmXT_Message::cdSfgqClick()
{
    try {
        // isChecked() already holds the new state: ticking lists the expired notices, unticking
        // the current ones again.
        LoadMessages(SystemCode, cdSfgq->isChecked());
    } catch (...) {
        HandleLoopException(std::current_exception());
    }
}

void TFrmXT_Message::BtnExitClick()
{
    close();
}

void TFrmXT_Message::LoadMessages(const QString &systemCode, bool expired)
{
    db::Query &q = frmDB()->qryGeneral();
    // The operator is put into the SQL text rather than bound. With expired false it is ">=", so a
    // notice whose YXQ000 is today's date is still current; with true it is "<".
    q.prepare(QStringLiteral("SELECT * FROM VW_BM_SYSTEMMESSAGE WHERE (XTDM00 = '-1' OR XTDM00 = :XTDM00) AND YXQ000 ")
              + (expired ? QStringLiteral("<") : QStringLiteral(">=")) + QStringLiteral(" :YXQ000 ORDER BY XH0000"));
    q.bind(QStringLiteral("XTDM00"), systemCode);
    q.bind(QStringLiteral("YXQ000"), noticeDateText());
    q.exec();

    // Cleared first. The first line goes into the document's empty first block and each later line
    // opens a new block, so no blank paragraph appears at the top. Every notice gives four
    // paragraphs: title, content, footer and a line of 73 dashes.
    RichEdit1->clear();
    QTextCursor cursor(RichEdit1->document());
    // Every notice in the same blue 宋体, one point above the window's size.
    QTextCharFormat format;
    format.setForeground(Qt::blue);
    format.setFontFamilies({QStringLiteral("宋体")});
    format.setFontPointSize(RichEdit1->font().pointSizeF() + 1);
    const QString separator(73, QLatin1Char('-'));
    bool first = true;
    while (q.next()) {
        for (const QString &line : {q.text(QStringLiteral("TITLE0")), q.text(QStringLiteral("XXNR00")),
                                    q.text(QStringLiteral("FOOTER")), separator}) {
            if (!first)
                cursor.insertBlock();
            first = false;
            cursor.insertText(line, format);
        }
    }
    // Releases the shared query for the next caller.
    q.finish();
    RichEdit1->moveCursor(QTextCursor::Start);
}

void CheckSystemNotices(const QString &systemCode)
{
    db::Query &q = frmDB()->qryGeneral();
    q.prepare(QStringLiteral("SELECT COUNT(*) FROM VW_HT_XTTSXX WHERE (XTDM00 = '-1' OR XTDM00 = :XTDM00) "
                             "AND YXQ000 >= :YXQ000"));
    q.bind(QStringLiteral("XTDM00"), systemCode);
    q.bind(QStringLiteral("YXQ000"), noticeDateText());
    q.exec();
    // No row counts as zero notices, so no window is opened.
    const int count = q.next() ? q.value(0).toInt() : 0;
    q.finish();
    if (count == 0)
        return;
    // A local window, destroyed once execDialog returns.
    TFrmXT_Message window;
    execDialog(window);
}

} // namespace ward
