/*
 * A small modal dialog that asks for the start and end dates of the nurse duty schedule, with both
 * dates taken from the server's clock. The public constructor passes a fixed caption and the
 * server date to the protected one, which builds two calendar date fields and the generate and
 * exit buttons. FromText and ToText give the dates as yyyyMMdd text. The event filter makes Enter
 * in a date field move focus forward instead of closing the dialog.
 */
#include "queries/UnitBQ_HSPBBSJ.h"

#include "app/ServerTime.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace ward {

// Both dates start on the server's date, not the workstation's.
TfrmBQ_HSPBBSJ::TfrmBQ_HSPBBSJ(QWidget *parent)
    : TfrmBQ_HSPBBSJ(QStringLiteral("生成排班表"), GetServerDateTime().date(), parent)
{
}

TfrmBQ_HSPBBSJ::TfrmBQ_HSPBBSJ(const QString &caption, const QDate &to, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmBQ_HSPBBSJ"));
    setWindowTitle(caption);
    // The start field always starts on the server's date. Only the end date comes from the caller.
    const QDate today = GetServerDateTime().date();
    auto date = [this](const char *name, const QDate &d) {
        auto *e = new QDateEdit(d, this);
        e->setObjectName(QLatin1String(name));
        e->setDisplayFormat(QStringLiteral("yyyy年M月d日"));
        e->setCalendarPopup(true);
        e->installEventFilter(this);
        return e;
    };
    edFromDate = date("edFromDate", today);
    edToDate = date("edToDate", to);
    BitBtn1 = new QPushButton(QStringLiteral("生成(&Q)"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("退出(&X)"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    // With no auto-default button, Enter cannot accept the dialog through a button; the event
    // filter turns Enter into focus movement instead.
    BitBtn1->setAutoDefault(false);
    BitBtn2->setAutoDefault(false);
    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("排班开始时间："), this), 0, 0);
    grid->addWidget(edFromDate, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("排班截止时间："), this), 1, 0);
    grid->addWidget(edToDate, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    grid->addLayout(buttons, 2, 0, 1, 2);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

// The text is fixed-width and zero-padded, so comparing two such strings gives the same order as
// comparing the dates.
QString TfrmBQ_HSPBBSJ::FromText() const
{
    return edFromDate->date().toString(QStringLiteral("yyyyMMdd"));
}

QString TfrmBQ_HSPBBSJ::ToText() const
{
    return edToDate->date().toString(QStringLiteral("yyyyMMdd"));
}

// Enter or Return in either date field moves focus to the next child and is consumed. Other keys,
// and other widgets, go to the base filter.
bool TfrmBQ_HSPBBSJ::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && (watched == edFromDate || watched == edToDate)) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace ward
