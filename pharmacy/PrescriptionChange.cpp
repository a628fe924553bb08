#include "pharmacy/PrescriptionChange.h"

#include "database/Connection.h"
#include "database/DbError.h"
#include "database/StoredProc.h"
#include "pharmacy/RequisitionRules.h"

namespace ward {

namespace {

QVariant textOrNull(const QString &text) { return text.trimmed().isEmpty() ? QVariant() : QVariant(text.trimmed()); }
QVariant wholeOrNull(const QString &text)
{
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    return ok ? QVariant(v) : QVariant();
}
QVariant numberOrNull(const QString &text)
{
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
        header.setParam(QStringLiteral("P_MODE00"), 1)
            .setParam(QStringLiteral("P_CFLSH0"), number)
            .setParam(QStringLiteral("P_YFBMBH"), wholeOrNull(h.pharmacy))
            .setParam(QStringLiteral("P_ZYID00"), h.patient.ZYID00)
            .setParam(QStringLiteral("P_YSGZH0"), wholeOrNull(h.doctor))
            .setParam(QStringLiteral("P_YPDLBH"), QVariant())
            .setParam(QStringLiteral("P_CFXZ00"), QVariant())
            .setParam(QStringLiteral("P_BZID00"), h.narcotic ? wholeOrNull(h.disease) : QVariant())
            .setParam(QStringLiteral("P_ZYTS00"), h.doses)
            .setParam(QStringLiteral("P_ZYDJS0"), h.decoctions)
            .setParam(QStringLiteral("P_CZY000"), operatorId)
            .setParam(QStringLiteral("P_CFZJE0"), double(h.totalCents) / 100.0)
            .setParam(QStringLiteral("P_PSZT00"), h.skinTest ? QStringLiteral("1") : QStringLiteral("0"))
            .setParam(QStringLiteral("P_SFKSLY"), QStringLiteral("N"))
            .setParam(QStringLiteral("P_CFSRBZ"), QVariant())
            .setParam(QStringLiteral("P_BZ0000"), QVariant());
        header.execProc();

        step = ScripChangeStep::Line;
        for (int i = 0; i < change.lines.size(); ++i) {
            const ScripLine &l = change.lines.at(i);
            const double id = change.lineIds.value(i, 0);
            // A fresh call per line: nothing of the line before is carried.
            db::StoredProc line(c, QStringLiteral("SP_BQ_ZYCFMX"));
            line.setParam(QStringLiteral("P_MODE00"), id > 0 ? 1 : 0)
                .setParam(QStringLiteral("P_CFID00"), id > 0 ? QVariant(id) : QVariant())
                .setParam(QStringLiteral("P_YBZXLB"), textOrNull(h.patient.YBZXLB))
                .setParam(QStringLiteral("P_YBBRLB"), textOrNull(h.patient.YBBRLB))
                .setParam(QStringLiteral("P_CFLSH0"), number)
                .setParam(QStringLiteral("P_YPNM00"), l.drug)
                .setParam(QStringLiteral("P_YPMC00"), l.name)
                .setParam(QStringLiteral("P_CSL000"), numberOrNull(l.dose))
                .setParam(QStringLiteral("P_YPZSL0"), numberOrNull(l.quantity))
                .setParam(QStringLiteral("P_CFDW00"), textOrNull(l.unitName))
                .setParam(QStringLiteral("P_ZHL000"), l.factor.trimmed().isEmpty() ? QVariant(0.0) : numberOrNull(l.factor))
                .setParam(QStringLiteral("P_PCID00"), herbal ? QVariant() : wholeOrNull(l.frequencyId))
                .setParam(QStringLiteral("P_ZB0000"), herbal ? QStringLiteral("0") : textOrNull(l.group))
                .setParam(QStringLiteral("P_PSLBID"), textOrNull(l.skinTestKind))
                .setParam(QStringLiteral("P_BZ0000"), textOrNull(l.remark));
            if (herbal) {
                line.setParam(QStringLiteral("P_YYSJ00"), QVariant())
                    .setParam(QStringLiteral("P_YPYFMC"), h.herbalUsage.trimmed())
                    .setParam(QStringLiteral("P_YFSMMC"), h.herbalAdvice.trimmed())
                    .setParam(QStringLiteral("P_XMYFMC"), textOrNull(l.lineUsage));
            } else {
                line.setParam(QStringLiteral("P_YYSJ00"), wholeOrNull(l.days))
                    .setParam(QStringLiteral("P_YPYFMC"), textOrNull(l.usage))
                    .setParam(QStringLiteral("P_YFSMMC"), textOrNull(l.advice))
                    .setParam(QStringLiteral("P_XMYFMC"), QVariant());
            }
            line.execProc();
        }
        step = ScripChangeStep::Commit;
        c.commit();
    } catch (...) {
        if (failedStep)
            *failedStep = step;
        try {
            if (c.inTransaction())
                c.rollback();
        } catch (const db::DbError &) {
            // The connection is gone; the first error says why.
        }
        throw;
    }
}

} // namespace ward
