#include "patients/PendingItemsRun.h"

#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/MessageBoxes.h"
#include "app/TfrmDB.h"
#include "components/TQueryTableModel.h"
#include "components/TWardGrid.h"
#include "database/DbError.h"
#include "database/Query.h"
#include "database/StoredProc.h"
#include "patients/DischargeStops.h"
#include "patients/PendingItemsPages.h"
#include "patients/UnitBQ_Jzrq.h"

#include <QDateEdit>

namespace ward {

std::optional<CutoffDays> ReadCutoffDays(const QString &caption)
{
    QHash<QString, QString> values;
    try {
        db::Query q(frmDB()->DBHis(), QStringLiteral("SELECT NAME00, VALUE0 FROM XT_XTCS00 WHERE NAME00 IN "
                                                     "('BQ_YZTZTS', 'BQ_CGGZTS', 'BQ_CWGZTS', 'BQ_DBGZTS')"));
        q.exec();
        while (q.next())
            values.insert(q.text(QStringLiteral("NAME00")).trimmed(), q.text(QStringLiteral("VALUE0")));
    } catch (const db::DbError &e) {
        DBErrorResult = HandleDBError(caption, e.text());
        return std::nullopt;
    }
    QString error;
    const std::optional<CutoffDays> days = cutoffDaysFrom(values, &error);
    if (!days)
        ShowError(error);
    return days;
}

bool RunPendingSteps(TPendingItemsPages *pages, double stay, const QString &caption,
                     const std::function<QString()> &medTechQuestion, QWidget *parent)
{
    db::Connection &c = frmDB()->DBHis();
    const qint64 ward = CurrentWardId.toLongLong();
    const qint64 stayId = qint64(stay);
    double counts[6] = {};
    try {
        db::StoredProc p(c, QStringLiteral("SP_BQ_CYYZPD"));
        p.setParam(QStringLiteral("PZYID00"), stay);
        p.setParam(QStringLiteral("PBQH000"), ward);
        p.setParam(QStringLiteral("PYPYZJZ"), pages->DtpYpyz->date());
        p.setParam(QStringLiteral("PFYYZJZ"), pages->DtpFyyz->date());
        p.setParam(QStringLiteral("PPTXMJZ"), pages->DtpQtgz->date());
        p.setParam(QStringLiteral("PCWXMJZ"), pages->DtpCwgz->date());
        p.setParam(QStringLiteral("PDBXMJZ"), pages->DtpQtgz->date());
        p.execProc();
        const char *outs[] = {"PWTQYPS", "PWZXYPS", "PWZXYJS", "PWGZCGS", "PWGZCWS", "PWGZDBS"};
        for (int i = 0; i < 6; ++i)
            counts[i] = p.paramNumber(QLatin1String(outs[i]));
    } catch (const db::DbError &e) {
        DBErrorResult = HandleDBError(caption, e.text());
        return false;
    }
    const QString count = QStringLiteral("%1");

    // Drug orders.
    if (counts[0] >= 1) {
        const auto date = TfrmBQ_Jzrq::Ask(QStringLiteral("有未按时提取的药品医嘱") + count.arg(counts[0]) + QStringLiteral("条，\r")
                                      + QStringLiteral("是否要提取到指定日期并自动停止？"),
                                  pages->DtpYpyz->date(), QString(), parent);
        if (!date)
            return false;
        pages->ExtractDrugOrdersToDate(ward, *date);
        pages->ReopenPage(PendingPage::DrugOrders);
    } else if (pages->IsPageShown(PendingPage::DrugOrders)
               && AskYesNo(QStringLiteral("有未停止的药品医嘱,是否自动停止？"), QStringLiteral("医嘱停止确认"))) {
        const QDate cutoff = pages->DtpYpyz->date();
        pages->RunAndCommit([&] { StopDrugOrdersToDate(c, stayId, cutoff, CurrentUserName); });
    }

    // Non-drug orders.
    if (counts[2] > 0) {
        const auto date = TfrmBQ_Jzrq::Ask(QStringLiteral("有未按时执行的非药医嘱") + count.arg(counts[2]) + QStringLiteral("条，\r")
                                      + QStringLiteral("是否要执行到指定日期并自动停止？"),
                                  pages->DtpFyyz->date(), QString(), parent);
        if (!date)
            return false;
        pages->ExecuteNonDrugOrdersToDate(ward, *date);
    } else if (pages->IsPageShown(PendingPage::NonDrugOrders)
               && AskYesNo(QStringLiteral("有未停止的非药医嘱,是否自动停止？"), QStringLiteral("医嘱停止确认"))) {
        const QDate cutoff = pages->DtpFyyz->date();
        pages->RunAndCommit([&] { StopNonDrugOrdersToDate(c, stayId, cutoff, CurrentUserName); });
    }

    // Charge items.
    if (counts[3] > 0 || counts[4] > 0 || counts[5] > 0) {
        const struct {
            double count;
            const char *name, *kind;
            QDate preset;
        } kinds[] = {{counts[3], "常规", "0", pages->DtpQtgz->date()},
                     {counts[4], "床位", "1", pages->DtpCwgz->date()},
                     {counts[5], "代办", "2", pages->DtpQtgz->date()}};
        for (const auto &k : kinds) {
            if (k.count <= 0)
                continue;
            const auto date = TfrmBQ_Jzrq::Ask(QStringLiteral("有未按时过账的%1记账项目").arg(QString::fromUtf8(k.name))
                                          + count.arg(k.count) + QStringLiteral("条，\r")
                                          + QStringLiteral("是否要过账到指定日期并自动停止？"),
                                      k.preset, QString(), parent);
            if (!date)
                return false;
            pages->PostChargesToDate(QLatin1String(k.kind), *date);
        }
    } else {
        qint64 running = 0;
        try {
            running = db::selectValue(c, QStringLiteral("SELECT COUNT(*) FROM BQ_JZXM00 WHERE ZYID00 = :z AND TZRQ00 IS NULL"),
                                      {{QStringLiteral("z"), stayId}})
                          .toLongLong();
        } catch (const db::DbError &e) {
            DBErrorResult = HandleDBError(caption, e.text());
        }
        if (running > 0 && AskYesNo(QStringLiteral("有未停止收费项目,是否自动停止？"), QStringLiteral("收费项目停止确认")))
            pages->RunAndCommit([&] { StopAllChargeItems(c, stayId, CurrentUserName); });
    }

    // Prescriptions not collected.
    if (pages->IsPageShown(PendingPage::Uncollected)) {
        const std::pair<TWardGrid *, std::pair<const char *, const char *>> voids[] = {
            {pages->GridYzcf, {"病人有医嘱处方未领药，是否作废？", "S"}},
            {pages->GridLscf, {"病人有零散处方未发药，是否作废？", "R"}}};
        for (const auto &[grid, what] : voids) {
            if (pages->model(grid)->rowCount() == 0
                || !AskYesNoDefaultNo(QString::fromUtf8(what.first), QStringLiteral("处方作废确认")))
                continue;
            try {
                db::StoredProc p(c, QStringLiteral("SP_BQ_CFZF00"));
                p.setParam(QStringLiteral("PCFLB00"), QLatin1String(what.second));
                p.setParam(QStringLiteral("PYPQLPC"), stay);
                p.setParam(QStringLiteral("PBQH000"), ward);
                p.setParam(QStringLiteral("PCFLSH0"), QVariant());
                p.setParam(QStringLiteral("PCZY000"), CurrentUserId.toLongLong());
                p.execProc();
            } catch (const db::DbError &e) {
                DBErrorResult = HandleDBError(caption, e.text());
            }
        }
    }

    // Waiting executions.
    if (pages->IsPageShown(PendingPage::Unexecuted)
        && AskYesNoDefaultNo(QStringLiteral("病人有未执行的药品医嘱，是否放弃执行？"), QStringLiteral("药品医嘱放弃执行确认")))
        pages->RunAndCommit([&] { AbandonExecutions(c, stayId); }, QStringLiteral("放弃执行药品医嘱发生错误！"));

    // The ward's unpaid documents, through the procedure that checks
    // their states.
    if (pages->IsPageShown(PendingPage::MedTech)
        && AskYesNoDefaultNo(medTechQuestion(), QStringLiteral("医技单作废确认")))
        pages->RunAndCommit(
            [&] {
                db::StoredProc p(c, QStringLiteral("SP_BQ_CYYJZF"));
                p.setParam(QStringLiteral("PZYID00"), stay);
                p.setParam(QStringLiteral("PBQH000"), ward);
                p.setParam(QStringLiteral("PYJDJH0"), QVariant());
                p.setParam(QStringLiteral("PCZY000"), CurrentUserId.toLongLong());
                c.begin();
                p.execProc();
            },
            QStringLiteral("作废未收费的医技单发生错误！"));
    return true;
}

} // namespace ward
