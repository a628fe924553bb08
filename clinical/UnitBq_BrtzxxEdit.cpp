// The editing mode of the vital-signs screen: points added and removed on
// the chart, the daily values typed into their sheet, and the save that
// writes both in one transaction.
//
// Each point keeps the value it stands for: a point read from the database
// is removed by its row's id, and a point added since the last save is
// simply taken back from the pending list, so that what is removed is
// exactly what the nurse sees (a pulse of 85 is drawn at 37.3 and must not
// be read back from that height as 86). A daily value is written only when
// its cell was changed: an untouched day keeps every value stored on it.
#include "clinical/UnitBq_Brtzxx.h"

#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/LoginNumbers.h"
#include "app/MessageBoxes.h"
#include "app/TfrmDB.h"
#include "database/DbError.h"
#include "database/Query.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

namespace ward {

namespace {

const QString kInsert = QStringLiteral(
    "INSERT INTO BQ_BRTZXX (ID0000, ZYID00, YEXM00, TZLBID, JLRQ00, JLSJ00, SZ0000, LRR000, LRRQ00, LRSJ00) "
    "VALUES (:ID, :ZYID, NULL, :KIND, :DAY, :HOUR, :VALUE, :LRR, :LRRQ, :LRSJ)");

} // namespace

int TfrmBq_Brtzxx::CheckedKind() const
{
    if (RbMb->isChecked())
        return signs::Pulse;
    if (RbHx->isChecked())
        return signs::Respiration;
    if (RbSzy->isChecked())
        return signs::Diastolic;
    if (RbSsy->isChecked())
        return signs::Systolic;
    return signs::Temperature;
}

void TfrmBq_Brtzxx::BtnWhClick()
{
    if (!guard() || !m_patient.located() || m_patient.isDischarged() || m_week.isEmpty())
        return;
    setMode(true);
}

void TfrmBq_Brtzxx::BtnQxClick()
{
    m_pending.clear();
    setMode(false);
    ShowWeek(m_week.first);
    setBrowseButtons();
}

bool TfrmBq_Brtzxx::HasUnsavedChanges() const
{
    if (!m_editing)
        return false;
    if (!m_pending.isEmpty())
        return true;
    for (int r = 0; r < m_kinds.size(); ++r)
        for (int k = 0; k < m_week.days; ++k)
            if (SheetDaily->item(r, k + 1)->text().trimmed() != m_loadedDaily[r][k])
                return true;
    return false;
}

void TfrmBq_Brtzxx::reject()
{
    if (HasUnsavedChanges()
        && !AskYesNo(QStringLiteral("体征信息尚未保存，退出后将丢失，是否继续？"), kBrtzxxCaption))
        return;
    TfrmRootModel::reject();
}

void TfrmBq_Brtzxx::ChartPointerMoved(double x, double y)
{
    if (m_week.isEmpty())
        return;
    const QString moment = signs::momentText(signs::momentOfX(m_week.first, x));
    const QString value = signs::valueText(CheckedKind(), y);
    LblReadout->setText(QStringLiteral("日期:") + moment + QLatin1Char('\n') + value);
    Chart->setToolTip(moment + QStringLiteral("  ") + value);
}

void TfrmBq_Brtzxx::ChartClicked(double x, double y, int kind, int index)
{
    if (!m_editing || m_week.isEmpty() || !m_patient.located())
        return;
    signs::ChartData &data = Chart->data();
    if (kind >= 0) {
        if (!signs::isChartedKind(kind) || index < 0 || index >= data.series[size_t(kind)].size())
            return;
        const signs::ChartPoint p = data.series[size_t(kind)].takeAt(index);
        if (p.serial != 0) {
            for (int i = 0; i < m_pending.size(); ++i)
                if (m_pending[i].op == PendingSign::Op::Insert && m_pending[i].serial == p.serial) {
                    m_pending.removeAt(i);
                    break;
                }
        } else {
            PendingSign d;
            d.op = PendingSign::Op::Delete;
            d.zyid = m_patient.zyid;
            d.kind = kind;
            const signs::ChartMoment m = signs::momentOfX(m_week.first, p.x);
            d.day = m.day;
            d.hour = m.hour;
            d.value = p.value;
            d.id = p.id;
            m_pending.append(d);
        }
        Chart->update();
        return;
    }
    const signs::ChartMoment m = signs::momentOfX(m_week.first, x);
    if (m.day > m_patient.today) {
        ShowWarning(QStringLiteral("不能输入今天以后的体征信息！"));
        return;
    }
    const int sign = CheckedKind();
    PendingSign ins;
    ins.op = PendingSign::Op::Insert;
    ins.zyid = m_patient.zyid;
    ins.kind = sign;
    ins.day = m.day;
    ins.hour = m.hour;
    ins.value = signs::valueOfChartY(sign, y);
    ins.serial = ++m_serial;
    m_pending.append(ins);
    signs::ChartPoint p;
    p.x = signs::xOfRecord(m_week.first, m.day, m.hour);
    p.y = signs::drawnYOfClick(y);
    p.value = ins.value;
    p.serial = ins.serial;
    data.series[size_t(sign)].append(p);
    Chart->update();
}

bool TfrmBq_Brtzxx::checkDailySheet()
{
    const int kinds = int(m_kinds.size());
    const int days = m_week.days;
    for (int r = 0; r < 8; ++r)
        for (int c = 1; c < 8; ++c)
            if (r >= kinds || c > days)
                SheetDaily->item(r, c)->setText(QString());
    bool good = true;
    for (int r = 0; r < kinds; ++r) {
        for (int c = 1; c <= days; ++c) {
            if (!signs::parseDailyValue(SheetDaily->item(r, c)->text(), nullptr)) {
                // Once a row, at its first bad cell.
                if (good)
                    SheetDaily->setCurrentCell(r, c);
                good = false;
                ShowWarning(QStringLiteral("输入数值不正确"));
                break;
            }
        }
    }
    return good;
}

bool TfrmBq_Brtzxx::BtnBcClick()
{
    if (!guard() || !m_editing || !m_patient.located())
        return false;
    // A cell still open in its editor counts as typed.
    if (QWidget *f = QApplication::focusWidget(); f && SheetDaily->isAncestorOf(f))
        BtnBc->setFocus();
    if (!checkDailySheet())
        return false;
    db::Connection &c = frmDB()->DBHis();
    try {
        c.begin();
        writeSave();
        c.commit();
    } catch (const db::DbError &e) {
        try {
            c.rollback();
        } catch (const db::DbError &) {
        }
        DBErrorResult = HandleDBError(kBrtzxxCaption, e.text());
        return false;
    }
    m_pending.clear();
    setMode(false);
    ShowWeek(m_week.first);
    setBrowseButtons();
    return true;
}

// Every statement of a save, inside the caller's transaction.
void TfrmBq_Brtzxx::writeSave()
{
    db::Connection &c = frmDB()->DBHis();
    const QDateTime now = c.serverNow();
    const QString lrrq = now.toString(QStringLiteral("yyyyMMdd"));
    const QString lrsj = now.toString(QStringLiteral("HH:mm:ss"));
    const qint64 operatorId = CurrentUserNumber();
    auto insert = [&](qint64 zyid, qint64 kind, const QDate &day, int hour, double value) {
        db::Query q(c, kInsert);
        q.bind(QStringLiteral("ID"), c.nextval(QStringLiteral("SQ_BQ_BRTZXX_ID0000")))
            .bind(QStringLiteral("ZYID"), zyid)
            .bind(QStringLiteral("KIND"), kind)
            .bind(QStringLiteral("DAY"), db::ymd(day))
            .bind(QStringLiteral("HOUR"), hour)
            .bind(QStringLiteral("VALUE"), value)
            .bind(QStringLiteral("LRR"), operatorId)
            .bind(QStringLiteral("LRRQ"), lrrq)
            .bind(QStringLiteral("LRSJ"), lrsj)
            .exec();
    };
    for (const PendingSign &p : std::as_const(m_pending)) {
        if (p.op == PendingSign::Op::Insert) {
            insert(p.zyid, p.kind, p.day, p.hour, p.value);
        } else {
            db::execSql(c, QStringLiteral("DELETE FROM BQ_BRTZXX WHERE ID0000 = :ID AND ZYID00 = :ZYID"),
                        {{QStringLiteral("ID"), p.id}, {QStringLiteral("ZYID"), p.zyid}});
        }
    }
    // The daily values the nurse changed replace what their day held.
    for (int r = 0; r < m_kinds.size(); ++r) {
        for (int k = 0; k < m_week.days; ++k) {
            const QString typed = SheetDaily->item(r, k + 1)->text().trimmed();
            if (typed == m_loadedDaily[r][k])
                continue;
            const QDate day = m_week.day(k);
            db::execSql(c,
                        QStringLiteral("DELETE FROM BQ_BRTZXX WHERE ZYID00 = :z AND YEXM00 IS NULL AND TZLBID = :k "
                                       "AND JLRQ00 = :d"),
                        {{QStringLiteral("z"), m_patient.zyid}, {QStringLiteral("k"), m_kinds[r].id},
                         {QStringLiteral("d"), db::ymd(day)}});
            double value = 0;
            if (!typed.isEmpty() && signs::parseDailyValue(typed, &value))
                insert(m_patient.zyid, m_kinds[r].id, day, signs::kDailyHour, value);
        }
    }
}

} // namespace ward
