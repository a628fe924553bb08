// The drug return after a cancelled order (SP_BQ_YZYPTY): the pharmacy
// requisition lines that one extraction document wrote for the order are
// asked back. A line the pharmacy has not charged yet ('0') is simply
// voided; a charged or dispensed one gets a return line for the pharmacy
// (CXBZ00 '-', its quantity negative, CXPCID the line it returns, applied
// '0') and is itself marked as asked back ('+'). The pharmacy settles the
// return (stock and fees) when it accepts the return line.
//
// A line already asked back, voided or sent back by the pharmacy is left
// alone, so a second call for the same document returns nothing twice.
// The order screen issues no commit after the call, so the procedure
// commits its own work when it opened the transaction itself.

#include "database/Query.h"
#include "database/StoredProc.h"
#include "database/procedures/Procedures.h"

#include <QDateTime>

namespace db {

namespace {

QString u(const char *utf8) { return QString::fromUtf8(utf8); }

void spBqYzypty(ProcCall &call)
{
    Connection &c = call.conn;
    if (call.isNull(QStringLiteral("PTQDJH0")) || call.isNull(QStringLiteral("PYZID00")))
        call.refuse(u("退药的提取单号和医嘱号不能为空！"));
    const qint64 document = call.integer(QStringLiteral("PTQDJH0"));
    const qint64 order = call.integer(QStringLiteral("PYZID00"));
    // The operator only signs the return lines: a login that is no member
    // of staff must not keep the drugs of an order it has just cancelled
    // from going back.
    const QVariant op = call.integer(QStringLiteral("PCZY000")) > 0 ? QVariant(call.integer(QStringLiteral("PCZY000")))
                                                                     : QVariant();

    const QVariant state = selectValue(c, QStringLiteral("SELECT YZZT00 FROM BQ_YPYZ00 WHERE YZID00 = :id"),
                                       {{QStringLiteral("id"), order}});
    if (!state.isValid())
        call.refuse(u("医嘱%1不存在！").arg(order));
    if (state.toString().trimmed() != QLatin1String("4"))
        call.refuse(u("医嘱%1未撤消，不能退药！").arg(order));

    // The document's lines still standing for the order.
    QList<std::pair<qint64, QString>> lines;
    {
        Query q(c, QStringLiteral("SELECT YPQLPC, QLZT00 FROM YF_YZYPSQ WHERE TQDJH0 = :d AND YZID00 = :o "
                                  "AND CXBZ00 = 'Z' AND QLZT00 <> '3' AND COALESCE(THBZ00, '0') = '0' ORDER BY YPQLPC"));
        q.bind(QStringLiteral("d"), document).bind(QStringLiteral("o"), order).exec();
        while (q.next())
            lines.append({q.integer(QStringLiteral("YPQLPC")), q.text(QStringLiteral("QLZT00")).trimmed()});
    }
    const QDateTime now = c.serverNow();
    const QString date = now.toString(QStringLiteral("yyyyMMdd"));
    const QString time = now.toString(QStringLiteral("HH:mm:ss"));
    for (const auto &[line, lineState] : std::as_const(lines)) {
        if (lineState == QLatin1String("0")) {
            execSql(c, QStringLiteral("UPDATE YF_YZYPSQ SET QLZT00 = '3', CZY000 = :op WHERE YPQLPC = :l"),
                    {{QStringLiteral("op"), op}, {QStringLiteral("l"), line}});
            continue;
        }
        execSql(c,
                QStringLiteral("INSERT INTO YF_YZYPSQ (YPQLPC, TQDJH0, ZYID00, YZID00, YZMXID, ZYH000, CH0000, BRXM00, DQKS00, "
                               "BQBMBH, YFBMBH, YPDLBH, YPNM00, YPMC00, YPGG00, YPZSL0, QLDW00, LSDJ00, ZYTS00, CSL000, "
                               "JLDW00, ZHL000, PCMC00, YPYFMC, SFKSLY, YZCLLB, CXBZ00, CXPCID, QLZT00, THBZ00, FYBZ00, "
                               "SRRQ00, SRSJ00, CZY000, YSGZH0) "
                               "SELECT :n, TQDJH0, ZYID00, YZID00, YZMXID, ZYH000, CH0000, BRXM00, DQKS00, BQBMBH, YFBMBH, "
                               "YPDLBH, YPNM00, YPMC00, YPGG00, -YPZSL0, QLDW00, LSDJ00, ZYTS00, CSL000, JLDW00, ZHL000, "
                               "PCMC00, YPYFMC, SFKSLY, YZCLLB, '-', YPQLPC, '0', '0', '0', :d, :t, CAST(:op AS NUMERIC(10)), YSGZH0 "
                               "FROM YF_YZYPSQ WHERE YPQLPC = :l"),
                {{QStringLiteral("n"), c.nextval(QStringLiteral("SQ_YF_YZYPSQ_YPQLPC"))},
                 {QStringLiteral("d"), date},
                 {QStringLiteral("t"), time},
                 {QStringLiteral("op"), op},
                 {QStringLiteral("l"), line}});
        execSql(c, QStringLiteral("UPDATE YF_YZYPSQ SET CXBZ00 = '+' WHERE YPQLPC = :l"), {{QStringLiteral("l"), line}});
    }
    call.commitOwnWork();
}

ProcParam num(const char *name) { return {QLatin1String(name), ParamType::Number, ParamDir::In}; }

} // namespace

void registerReturnProcedures()
{
    ProcedureRegistry::add(QStringLiteral("SP_BQ_YZYPTY"),
                           {num("PTQDJH0"), num("PYZID00"), num("PCZY000"), num("PZYID00"), num("PYPQLPC"), num("PSFBFTY")},
                           spBqYzypty);
}

} // namespace db
