// The week of the vital-signs screen: its days in the header sheet, the
// five charted signs from their views and the daily values, and the moves
// between weeks.
#include "clinical/UnitBq_Brtzxx.h"

#include "app/DialogHook.h"
#include "app/TfrmDB.h"
#include "database/Query.h"

#include <QDateEdit>
#include <QTableWidget>

namespace ward {

namespace {

// The view of each charted kind, by TZLBID.
const char *const kSignViews[signs::kChartedKinds] = {"VW_BQ_MBTZXX", "VW_BQ_TWTZXX", "VW_BQ_HXTZXX",
                                                       "VW_BQ_SZTZXX", "VW_BQ_SSTZXX"};

} // namespace

// Clears the shown week, then rebuilds it for the located patient. signs::weekOf picks the week
// that holds the target day, bounded by admission, today and discharge. The date and the day of
// stay go in rows 0 and 1 of the header sheet. Each day starts at column 1 + 6·t because a day
// spans six four-hour columns: day t = 2 starts at column 13. Without a located patient or with an
// empty week, the sheets stay cleared and nothing is read.
void TfrmBq_Brtzxx::ShowWeek(const QDate &targetDay)
{
    // The day is copied before clearWeek runs and before m_week is reassigned. A caller passing
    // m_week.first by reference would otherwise read a day that has already changed.
    const QDate target = targetDay; // may be the shown week's own first day
    clearWeek();
    if (!m_patient.located())
        return;
    m_week = signs::weekOf(m_patient.admitted, target, m_patient.today, m_patient.discharged);
    for (int t = 0; t < m_week.days; ++t) {
        SheetHeader->item(0, 1 + 6 * t)->setText(m_week.day(t).toString(QStringLiteral("yyyy.MM.dd")));
        SheetHeader->item(1, 1 + 6 * t)->setText(QString::number(signs::dayOfStay(m_patient.admitted, m_week.day(t))));
    }
    if (m_week.isEmpty())
        return;
    // The chart and the daily values are read only after m_week is set, since both queries bind
    // m_week.first and m_week.last. The chart is then marked as showing a week and repainted.
    loadChart();
    loadDailyValues();
    Chart->setWeekShown(true);
    Chart->update();
}

void TfrmBq_Brtzxx::loadChart()
{
    db::Connection &c = frmDB()->DBHis();
    signs::ChartData data;
    for (int kind = 0; kind < signs::kChartedKinds; ++kind) {
        // One query per charted kind, against the view at the same index in kSignViews. Rows come
        // ordered by date, time and id, so each series is appended in time order.
        db::Query q(c, QStringLiteral("SELECT ID0000, JLRQ00, JLSJ00, SZ0000, YSSZ00 FROM ") + QLatin1String(kSignViews[kind])
                           + QStringLiteral(" WHERE ZYID00 = :z AND JLRQ00 BETWEEN :a AND :b "
                                            "ORDER BY JLRQ00, JLSJ00, ID0000"));
        q.bind(QStringLiteral("z"), m_patient.zyid)
            .bind(QStringLiteral("a"), db::ymd(m_week.first))
            .bind(QStringLiteral("b"), db::ymd(m_week.last))
            .exec();
        while (q.next()) {
            signs::ChartPoint p;
            const QDate day = QDate::fromString(q.text(QStringLiteral("JLRQ00")).trimmed(), QStringLiteral("yyyyMMdd"));
            // The horizontal position comes from the record's day relative to the week's first
            // day, together with its JLSJ00 time.
            p.x = signs::xOfRecord(m_week.first, day, int(q.integer(QStringLiteral("JLSJ00"))));
            p.y = q.number(QStringLiteral("SZ0000"));
            p.value = q.number(QStringLiteral("YSSZ00"));
            p.id = q.integer(QStringLiteral("ID0000"));
            // The series index is the kind index, so series k holds the points read from
            // kSignViews[k].
            data.series[size_t(kind)].append(p);
        }
    }
    // The data is handed to the chart once, after all kinds are read.
    Chart->setData(data);
}

void TfrmBq_Brtzxx::loadDailyValues()
{
    // Without daily kinds there is nothing to ask for, and the IN list would have no members.
    if (m_kinds.isEmpty())
        return;
    db::Connection &c = frmDB()->DBHis();
    QList<qint64> ids;
    for (const DailyKind &k : std::as_const(m_kinds))
        ids << k.id;
    // Only rows with YEXM00 null and a TZLBID among the configured kinds are read. The kind ids
    // are bound as numbered K placeholders by bindIdList.
    db::Query q(c, QStringLiteral("SELECT TZLBID, JLRQ00, SZ0000 FROM BQ_BRTZXX WHERE ZYID00 = :z AND YEXM00 IS NULL "
                                  "AND JLRQ00 BETWEEN :a AND :b AND TZLBID IN (")
                       + db::idListPlaceholders(QStringLiteral("K"), int(ids.size()))
                       + QStringLiteral(") ORDER BY JLRQ00, JLSJ00, ID0000"));
    q.bind(QStringLiteral("z"), m_patient.zyid)
        .bind(QStringLiteral("a"), db::ymd(m_week.first))
        .bind(QStringLiteral("b"), db::ymd(m_week.last));
    db::bindIdList(q, QStringLiteral("K"), ids);
    q.exec();
    while (q.next()) {
        const qint64 kind = q.integer(QStringLiteral("TZLBID"));
        int row = -1;
        // The row is the kind's index in m_kinds; if an id occurs twice, the later index wins.
        for (int i = 0; i < m_kinds.size(); ++i)
            if (m_kinds[i].id == kind)
                row = i;
        const QDate day = QDate::fromString(q.text(QStringLiteral("JLRQ00")).trimmed(), QStringLiteral("yyyyMMdd"));
        // The column is the day's offset from the week's first day plus one, since column 0 holds
        // the kind's name. For example, a first day of 1 March and a record on 3 March give k = 2,
        // which is column 3.
        const int k = int(m_week.first.daysTo(day));
        // Records of an unknown kind, or dated outside the shown days, are skipped.
        if (row < 0 || k < 0 || k >= m_week.days)
            continue;
        // Of two values on one day the later one is shown.
        const QString text = q.value(QStringLiteral("SZ0000")).isNull()
            ? QString()
            : signs::numberText(q.number(QStringLiteral("SZ0000")));
        // A null value writes an empty cell. Because rows come in date, time and id order, a later
        // record overwrites an earlier one in the same cell.
        SheetDaily->item(row, k + 1)->setText(text);
        // The text as loaded is kept beside the cell.
        m_loadedDaily[row][k] = text;
    }
}

void TfrmBq_Brtzxx::BtnRyzClick()
{
    if (!m_patient.located())
        return;
    // The first week of the stay, found from the admission day.
    ShowWeek(m_patient.admitted);
    setBrowseButtons();
}

void TfrmBq_Brtzxx::BtnSyzClick()
{
    if (m_week.isEmpty())
        return;
    // The day before the shown week's first day lies in the previous week.
    ShowWeek(m_week.first.addDays(-1));
    setBrowseButtons();
}

void TfrmBq_Brtzxx::BtnXyzClick()
{
    if (m_week.isEmpty())
        return;
    // The first day plus one week's days lies in the next week.
    ShowWeek(m_week.first.addDays(signs::kWeekDays));
    setBrowseButtons();
}

void TfrmBq_Brtzxx::BtnCyzClick()
{
    if (!m_patient.located())
        return;
    // The last week is the one holding the discharge day, or today for a patient still in
    // hospital.
    ShowWeek(m_patient.isDischarged() ? m_patient.discharged : m_patient.today);
    setBrowseButtons();
}

void TfrmBq_Brtzxx::BtnRqClick()
{
    if (!m_patient.located())
        return;
    TfrmBq_rq dialog(this);
    // The dialog only offers days from admission to the last showable day. It starts on the shown
    // week's first day, or on today when no week is shown.
    dialog.DtpRq->setMinimumDate(m_patient.admitted);
    dialog.DtpRq->setMaximumDate(signs::lastShowableDay(m_patient.today, m_patient.discharged));
    dialog.DtpRq->setDate(m_week.isEmpty() ? m_patient.today : m_week.first);
    // Closing the dialog without "确定" leaves the week shown.
    if (execDialog(dialog) != QDialog::Accepted)
        return;
    ShowWeek(dialog.DtpRq->date());
    setBrowseButtons();
}

} // namespace ward
