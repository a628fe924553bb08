
/*
 * Copies one patient's chosen orders as new orders from a new start date. FormShow takes the
 * patient and rows from CopyOrdersPatient and CopyOrderRows and shows the rows retimed to today.
 * The user can move or drop rows before pressing 复制医嘱. TBtnFZClick checks the right and the typed
 * start time, retimes the rows to the chosen date with CopyRowsForDate, and passes them to
 * CopyOrders. CopyOrders runs one stored procedure per row, gives each row a sort time from
 * CopySortTimes and commits once at the end, so the order of m_rows is the order in which the
 * copies are made and sorted.
 */
#include "orders/UnitBQ_YZFZ.h"
#include "app/CommandGuard.h"
#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/HelpViewer.h"
#include "app/MenuRights.h"
#include "app/MessageBoxes.h"
#include "app/ServerTime.h"
#include "app/Startup.h"
#include "app/TfrmDB.h"
#include "app/TfrmMain.h"
#include "components/EditWidths.h"
#include "components/OrderGrids.h"
#include "components/TOrderGridModel.h"
#include "components/TWardGrid.h"
#include "database/DbError.h"
#include "database/Query.h"
#include "database/StoredProc.h"
#include "orders/OrderPendingOrders.h"
#include "orders/OrderSaveCalls.h"
#include "platform/Utf8.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace ward {

namespace {
using platform::u;
// Copying orders as new ones is a change of orders.
const QString kEditRight = QStringLiteral("BQ_Z_YZZSG");
} // namespace

QStringList CopySortTimes(const QTime &base, int count)
{
    QStringList times;
    // 1.25e-5 of a day is 1080 ms; whole milliseconds keep the sum exact.
    int ms = base.msecsSinceStartOfDay();
    for (int i = 0; i < count; ++i) {
        // Each step adds 1080 ms before the value is cut to whole seconds, so two neighbouring
        // times always differ by more than a second and each cut time is a later second than the
        // one before. The modulo keeps the value inside one day, so a run that passes midnight
        // wraps to 00:00.
        ms = (ms + 1080) % (24 * 3600 * 1000);
        // Worked from a base of 08:00:00.000 with count 3: 28801080 ms gives '08:00:01', 28802160
        // gives '08:00:02' and 28803240 gives '08:00:03'.
        times << TimeToHms(QTime::fromMSecsSinceStartOfDay(ms - ms % 1000));
    }
    return times;
}

QList<t_GroupXXRecord> CopyRowsForDate(const QList<t_GroupXXRecord> &rows, const QString &ymd)
{
    QList<t_GroupXXRecord> out;
    // Each row is taken by value, so the caller's list keeps its stop and execution fields.
    for (t_GroupXXRecord r : rows) {
        // QYSJ00 is read as 'YYMMDD HH:MM'. The date part becomes characters 2 to 7 of the new
        // 'YYYYMMDD', and the five characters from position 7, the time of day, are kept.
        r.QYSJ00 = ymd.mid(2, 6) + QLatin1Char(' ') + r.QYSJ00.mid(7, 5);
        r.TYSJ00.clear();
        r.TYYSHS.clear();
        r.ZXRQ00.clear();
        out << r;
    }
    return out;
}

bool CopyOrders(db::Connection &c, const QList<t_GroupXXRecord> &rows, const QString &ymd, const QTime &base,
                const QString &userName)
{
    // There is one sort time per row, all counted from the same base, so the i-th copy gets the
    // i-th time.
    const QStringList sortTimes = CopySortTimes(base, int(rows.size()));
    try {
        for (int i = 0; i < rows.size(); ++i) {
            const t_GroupXXRecord &r = rows.at(i);
            // An LB0000 of "1" selects the non-drug procedure, which takes the order id as
            // P_YZMXID. Every other value goes to the drug procedure as P_YZID00.
            const bool nonDrug = r.LB0000 == QLatin1String("1");
            db::StoredProc p(c, nonDrug ? QStringLiteral("SP_BQ_YJYZFZ") : QStringLiteral("SP_BQ_YPYZFZ"));
            // P_QYSJ00 gets the row's own 'HH:MM' with the seconds set to zero; the start date
            // comes only from ymd.
            p.setParam(nonDrug ? QStringLiteral("P_YZMXID") : QStringLiteral("P_YZID00"), qint64(r.YZID00))
                .setParam(QStringLiteral("P_QYRQ00"), ymd)
                .setParam(QStringLiteral("P_QYSJ00"), r.QYSJ00.mid(7, 5) + QStringLiteral(":00"))
                .setParam(QStringLiteral("P_PXSJ00"), sortTimes.at(i))
                .setParam(QStringLiteral("P_LRRXM0"), userName)
                .setParam(QStringLiteral("P_BQH000"), LoginWardParam());
            p.execProc();
        }
        // There is one commit after the loop, so either every row is copied or, through the catch
        // blocks, none is.
        ExecSQLText(QStringLiteral("Commit"));
    } catch (const db::DbError &e) {
        // On a database error, RollBackAndShowError rolls back and shows the error, and its result
        // becomes the caller's result.
        return RollBackAndShowError(u("调用药品医嘱储存过程出错"), e);
    } catch (const std::exception &e) {
        // Any other failure ends the run the same way: nothing copied, no
        // transaction left open, the failure shown.
        const QString rollbackError = RollBackAfterFailure();
        // The text from e.what() is read as local 8-bit text; the rollback's own error, if there
        // is one, is shown with it.
        ShowErrorDetail(u("调用药品医嘱储存过程出错"), QString::fromLocal8Bit(e.what()), rollbackError);
        return false;
    }
    return true;
}

TfrmBQ_YZFZ::TfrmBQ_YZFZ(QWidget *parent) : TfrmOperateModel(parent)
{
    setObjectName(QStringLiteral("frmBQ_YZFZ"));
    setWindowTitle(u("医嘱复制"));
    // Each tool button shows text only, and its object name matches the name of its member.
    auto button = [this](const char *name, const QString &caption) {
        auto *b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setText(caption);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        return b;
    };
    TBtnSY = button("TBtnSY", u("上移"));
    TBtnXY = button("TBtnXY", u("下移"));
    TBtnDelete = button("TBtnDelete", u("删除(&D)"));
    TBtnFZ = button("TBtnFZ", u("复制医嘱(&F)"));
    TBtnHelp = button("TBtnHelp", u("帮助(&H)"));
    TBtnExit = button("TBtnExit", u("退出(&X)"));
    LabelQYSJ = new QLabel(u("起用时间(&0)"), this);
    LabelQYSJ->setObjectName(QStringLiteral("LabelQYSJ"));
    MaskEditQYSJ = new QLineEdit(this);
    MaskEditQYSJ->setObjectName(QStringLiteral("MaskEditQYSJ"));
    // The mask takes a date as 'YYYY.MM.DD' and a time as 'HH:MM'; FitEditToMask sizes the edit to
    // fit it.
    MaskEditQYSJ->setInputMask(QStringLiteral("0000.00.00 00:00"));
    FitEditToMask(MaskEditQYSJ);
    // The buddy lets the label's &0 mnemonic move focus to the edit.
    LabelQYSJ->setBuddy(MaskEditQYSJ);
    tsGridYZFZ = new TWardGrid(this);
    tsGridYZFZ->setObjectName(QStringLiteral("tsGridYZFZ"));

    auto *tools = new QHBoxLayout;
    for (QToolButton *b : {TBtnSY, TBtnXY, TBtnDelete, TBtnFZ, TBtnHelp, TBtnExit})
        tools->addWidget(b);
    tools->addSpacing(20);
    tools->addWidget(LabelQYSJ);
    tools->addWidget(MaskEditQYSJ);
    tools->addStretch();
    auto *root = new QVBoxLayout(this);
    root->addLayout(tools);
    // A stretch factor of 1 gives the grid all the spare height below the tool row.
    root->addWidget(tsGridYZFZ, 1);

    auto bind = [this](QToolButton *b, void (TfrmBQ_YZFZ::*handler)()) {
        // Each handler runs inside RunGuarded, so the same guard wraps all six buttons.
        connect(b, &QToolButton::clicked, this, [this, handler] { RunGuarded([&] { (this->*handler)(); }); });
    };
    bind(TBtnSY, &TfrmBQ_YZFZ::TBtnSYClick);
    bind(TBtnXY, &TfrmBQ_YZFZ::TBtnXYClick);
    bind(TBtnDelete, &TfrmBQ_YZFZ::TBtnDeleteClick);
    bind(TBtnFZ, &TfrmBQ_YZFZ::TBtnFZClick);
    bind(TBtnHelp, &TfrmBQ_YZFZ::TBtnHelpClick);
    bind(TBtnExit, &TfrmBQ_YZFZ::TBtnExitClick);
    // The filter on the edit gives it its own Enter and arrow keys; the filter on the form catches
    // the Alt shortcuts that reach the form.
    MaskEditQYSJ->installEventFilter(this);
    installEventFilter(this);
}

void TfrmBQ_YZFZ::FormShow()
{
    TfrmOperateModel::FormShow();
    // The patient is copied when the dialog shows, so later changes to CopyOrdersPatient do not
    // reach it.
    m_patient = CopyOrdersPatient;
    // The default time of day comes from the system parameter BQ_KFYZSJFG; when there is no row,
    // the split stays empty.
    db::Query q(frmDB()->DBHis(), QStringLiteral("SELECT VALUE0 FROM XT_XTCS00 WHERE NAME00 = 'BQ_KFYZSJFG'"));
    q.exec();
    const QString split = q.next() ? q.text(QStringLiteral("VALUE0")).trimmed() : QString();
    const QDate today = GetServerDateTime().date();
    // Without the oral split time the time stays to be typed.
    MaskEditQYSJ->setText(today.toString(QStringLiteral("yyyy.MM.dd")) + QLatin1Char(' ') + split.left(5));
    SetupOrderBrowseGrid(*tsGridYZFZ);
    // The rows are retimed to today only for display; TBtnFZClick retimes them again with the date
    // actually typed.
    m_rows = CopyRowsForDate(CopyOrderRows, DateToYmd(today));
    refill(0);
}

void TfrmBQ_YZFZ::FormActivate()
{
    TfrmOperateModel::FormActivate();
    if (TfrmMain *m = frmMain()) {
        if (QLabel *hint = m->SBarPanel(3))
            hint->setText(m_patient.RYCWH0.trimmed() + u("床 ") + m_patient.XM0000.trimmed() + u("病人医嘱复制"));
    }
}

void TfrmBQ_YZFZ::refill(int current)
{
    // The second argument is the last row index, which is -1 for an empty list.
    FillOrderBrowseGrid(m_rows, int(m_rows.size()) - 1, *tsGridYZFZ);
    // The clamp keeps the selection inside the list. For example, after the last of four rows is
    // deleted, refill(3) selects row 2, the new last row.
    if (!m_rows.isEmpty())
        tsGridYZFZ->setCurrentSourceRow(std::clamp(current, 0, int(m_rows.size()) - 1));
}

int TfrmBQ_YZFZ::currentRow() const
{
    const int row = tsGridYZFZ->currentSourceRow();
    // Returns -1 when the grid has no current row or one outside m_rows, so each button handler
    // only needs to test for a negative row.
    return row >= 0 && row < m_rows.size() ? row : -1;
}

void TfrmBQ_YZFZ::TBtnSYClick()
{
    const int row = currentRow();
    // The first row cannot move up.
    if (row <= 0)
        return;
    m_rows.swapItemsAt(row, row - 1);
    refill(row - 1);
}

void TfrmBQ_YZFZ::TBtnXYClick()
{
    const int row = currentRow();
    // The last row cannot move down.
    if (row < 0 || row + 1 >= m_rows.size())
        return;
    m_rows.swapItemsAt(row, row + 1);
    refill(row + 1);
}

void TfrmBQ_YZFZ::TBtnDeleteClick()
{
    const int row = currentRow();
    if (row < 0)
        return;
    m_rows.removeAt(row);
    // Refilling at the same index selects the row that moved up into the gap, or the new last row.
    refill(row);
}

void TfrmBQ_YZFZ::TBtnFZClick()
{
    // Copying needs the right kEditRight.
    if (!CommandAllowed(kEditRight))
        return;
    if (m_rows.isEmpty()) {
        ShowWarning(u("医嘱不能复制，请重新选择！"));
        return;
    }
    const QString time = MaskEditQYSJ->text();
    // The text must be a valid date and time that IsDateNearServerDate accepts; otherwise focus
    // goes back to the edit.
    if (!IsValidMaskDateTime(time) || !IsDateNearServerDate(time)) {
        ShowWarning(u("起用时间输入有误,请重新输入"));
        MaskEditQYSJ->setFocus();
        return;
    }
    const QString ymd = MaskDateToYmd(time);
    // Only the date of the typed time is used; each copy keeps its own time of day.
    QList<t_GroupXXRecord> rows = CopyRowsForDate(m_rows, ymd);
    // The sort times count from the server's current time. The dialog closes only after every copy
    // has been committed; on failure it stays open with its rows.
    if (CopyOrders(frmDB()->DBHis(), rows, ymd, GetServerDateTime().time(), CurrentUserName))
        close();
}

void TfrmBQ_YZFZ::TBtnHelpClick() { ShowScreenHelp(this); }

void TfrmBQ_YZFZ::TBtnExitClick() { close(); }

bool TfrmBQ_YZFZ::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return TfrmOperateModel::eventFilter(watched, event);
    auto *ke = static_cast<QKeyEvent *>(event);
    const int key = ke->key();
    // Only Shift, Ctrl and Alt are compared, so a keypad flag on Enter does not stop the key from
    // matching.
    const Qt::KeyboardModifiers mods = ke->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    // Alt+0 matches the label's mnemonic and moves to the start-time edit; Alt+7 moves to the
    // grid.
    if (mods == Qt::AltModifier && (key == Qt::Key_0 || key == Qt::Key_7)) {
        (key == Qt::Key_0 ? static_cast<QWidget *>(MaskEditQYSJ) : tsGridYZFZ)->setFocus();
        return true;
    }
    if (watched == MaskEditQYSJ && mods == Qt::NoModifier) {
        // Inside the edit, Enter or Down moves on to the grid and Up moves to 复制医嘱; the key is
        // consumed in both cases.
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down) {
            tsGridYZFZ->setFocus();
            return true;
        }
        if (key == Qt::Key_Up) {
            TBtnFZ->setFocus();
            return true;
        }
    }
    return TfrmOperateModel::eventFilter(watched, event);
}

} // namespace ward
