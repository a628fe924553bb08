/*
 * Saves an edited, uncharged prescription under its existing number, between begin and commit.
 * Removed lines are deleted through SP_BQ_ZYCFQT and the header is rewritten through SP_BQ_ZYCF00
 * in mode 1. Each line then goes through SP_BQ_ZYCFMX: mode 1 with its id when it is stored, mode
 * 0 with a null id when it is new. The current step is tracked, so a failure records where it
 * stopped before the rollback and the rethrow.
 */
#include "pharmacy/PrescriptionChange.h"

#include "database/Connection.h"
#include "database/DbError.h"
#include "database/StoredProc.h"
#include "pharmacy/RequisitionRules.h"

namespace ward {

namespace {

// The change reads its numbers to the millionth, as the screen holds them.
QVariant numberOrNull(const QString &text)
{
    // Values pass as millionths turned back into a double; text that Millionths cannot read
    // becomes a null parameter.
    const auto m = Millionths(text);
    return m ? QVariant(double(*m) / 1000000.0) : QVariant();
}

} // namespace

void SavePrescriptionChange(db::Connection &c, const ScripChange &change, qint64 operatorId,
                            ScripChangeStep *failedStep)
{
    ScripChangeStep step = ScripChangeStep::Remove;
    const ScripHeader &h = change.header;
    const QString number = change.number.trimmed();
    const bool herbal = h.category.trimmed() == QLatin1String("2");
    try {
        c.begin();
        for (const double id : change.removedIds) {
            if (id <= 0)
                continue;
            db::StoredProc remove(c, QStringLiteral("SP_BQ_ZYCFQT"));
            remove.setParam(QStringLiteral("P_MODE00"), 0)
                .setParam(QStringLiteral("P_CFID00"), id)
                .setParam(QStringLiteral("P_CFLSH0"), number)
                .execProc();
        }
        step = ScripChangeStep::Header;
        db::StoredProc header(c, QStringLiteral("SP_BQ_ZYCF00"));
        // SavePrescription sets category, kind and source on the first save; the change passes all
        // three as null.
        header.setParam(QStringLiteral("P_MODE00"), 1)
            .setParam(QStringLiteral("P_CFLSH0"), number)
            .setParam(QStringLiteral("P_YPDLBH"), QVariant())
            .setParam(QStringLiteral("P_CFXZ00"), QVariant())
            .setParam(QStringLiteral("P_CFSRBZ"), QVariant());
        BindScripHeader(header, h, operatorId);
        header.execProc();

        step = ScripChangeStep::Line;
        for (int i = 0; i < change.lines.size(); ++i) {
            const ScripLine &l = change.lines.at(i);
            // A line with no entry in lineIds counts as 0, so it is inserted as new.
            const double id = change.lineIds.value(i, 0);
            // A fresh call per line: nothing of the line before is carried.
            db::StoredProc line(c, QStringLiteral("SP_BQ_ZYCFMX"));
            line.setParam(QStringLiteral("P_MODE00"), id > 0 ? 1 : 0)
                .setParam(QStringLiteral("P_CFID00"), id > 0 ? QVariant(id) : QVariant());
            BindScripLine(line, h, l, number, numberOrNull);
            // Herbal lines take usage and advice from the header, group "0" and their own
            // skin-test kind, replacing what BindScripLine set.
            if (herbal)
                line.setParam(QStringLiteral("P_YPYFMC"), h.herbalUsage.trimmed())
                    .setParam(QStringLiteral("P_YFSMMC"), h.herbalAdvice.trimmed())
                    .setParam(QStringLiteral("P_ZB0000"), QStringLiteral("0"))
                    .setParam(QStringLiteral("P_PSLBID"), ScripTextOrNull(l.skinTestKind));
            line.execProc();
        }
        step = ScripChangeStep::Commit;
        c.commit();
    } catch (...) {
        if (failedStep)
            *failedStep = step;
        RollBackFailedSave(c);
        throw;
    }
}

} // namespace ward
