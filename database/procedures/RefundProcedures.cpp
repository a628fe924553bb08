// The refund application of ordinary fee lines (SP_BQ_PTFYTF): the ward
// asks the accounts office to give back a posted fee line, or withdraws
// the question. The refund itself is the accounts office's; no money moves
// here.
//
// The rows it keeps, one pair per application round of a fee bill:
//   M  a request of the bill (YJ_YW0000: ZLXMID 0, MZZYBZ '1', SFDJH0 the
//      bill, CXDJH0 0, XMZT00 '2' charged) with a copy of each fee line
//      applied for (YJ_YWJJ00, CXBZ00 'Z', MXID00 the fee line);
//   W  the request that reverses M (CXDJH0 = M, XMZT00 '1' applied, SFDJH0 0
//      until refunded, KDYSXM/KDRQ00/KDSJ00 the applicant and the time) with
//      the negative of each of those lines (CXBZ00 '-', MXID00 the line).
// M carries the applicant and time as well, as the refund query shows them.
// A new application joins the round whose W is still open ('1', not
// refunded); once the accounts office took W further a new round begins.
//
// A line's state (the one the refund screen shows):
//   fee line CXBZ00 '+'        已退 (refunded)
//   no W line for it            正常      apply: allowed
//   W '1'                       申请退费  withdraw: allowed
//   W '5'                       疑退
//   W '6'                       作废      withdraw: allowed
//   W any other state           已退
// A withdrawal removes the line from W and M, and W and M themselves when
// they hold no line any more: the rows are as before the application.
//
// The fee bill's row is locked first by every call, so that two
// workstations applying for lines of one bill never open two rounds. The
// screen issues no commit after the call: it commits its own work when it
// opened the transaction itself.

#include "database/Query.h"
#include "database/StoredProc.h"
#include "database/procedures/ProcedureChecks.h"
#include "database/procedures/ProcedureHelpers.h"
#include "database/procedures/Procedures.h"
#include "platform/Utf8.h"

#include <QDateTime>

namespace db {

namespace {

using platform::u;

struct LineState {
    QString text;      // as the screen shows it
    QVariant request;  // the W holding the line's '-' copy
    QVariant original; // the M that W reverses
};

LineState stateOf(Connection &c, qint64 bill, qint64 line, const QString &lineMark)
{
    LineState s;
    Query q(c, QStringLiteral("SELECT w.YJDJH0, w.XMZT00, m.YJDJH0 AS MDJH FROM YJ_YWJJ00 j "
                              "JOIN YJ_YW0000 w ON w.YJDJH0 = j.YJDJH0 JOIN YJ_YW0000 m ON m.YJDJH0 = w.CXDJH0 "
                              "WHERE j.MXID00 = :l AND j.CXBZ00 = '-' AND m.SFDJH0 = :b AND m.ZLXMID = 0 "
                              "ORDER BY w.YJDJH0 DESC"));
    q.bind(QStringLiteral("l"), line).bind(QStringLiteral("b"), bill).exec();
    QString state;
    if (q.next()) {
        s.request = q.integer(QStringLiteral("YJDJH0"));
        s.original = q.integer(QStringLiteral("MDJH"));
        state = q.text(QStringLiteral("XMZT00")).trimmed();
    }
    if (lineMark == QLatin1String("+"))
        s.text = u("已退");
    else if (!s.request.isValid())
        s.text = u("正常");
    else if (state == QLatin1String("1"))
        s.text = u("申请退费");
    else if (state == QLatin1String("5"))
        s.text = u("疑退");
    else if (state == QLatin1String("6"))
        s.text = u("作废");
    else
        s.text = u("已退");
    return s;
}

void sumRequest(Connection &c, const QVariant &request)
{
    execSql(c, QStringLiteral("UPDATE YJ_YW0000 SET ZJE000 = COALESCE((SELECT SUM(JJJE00) FROM YJ_YWJJ00 "
                              "WHERE YJDJH0 = :r), 0) WHERE YJDJH0 = :r2"),
            {{QStringLiteral("r"), request}, {QStringLiteral("r2"), request}});
}

void spBqPtfytf(ProcCall &call)
{
    Connection &c = call.conn;
    for (const char *p : {"PDJH000", "PMXID00", "PKDKSBH", "POPTYPE"})
        if (call.isNull(QLatin1String(p)))
            call.refuse(u("退费申请缺少参数%1！").arg(QLatin1String(p)));
    requireActiveStaff(call, QStringLiteral("PKDYS00"));
    const qint64 bill = call.integer(QStringLiteral("PDJH000"));
    const qint64 lineId = call.integer(QStringLiteral("PMXID00"));
    const qint64 ward = call.integer(QStringLiteral("PKDKSBH"));
    const qint64 op = call.integer(QStringLiteral("POPTYPE"));
    if (op != 0 && op != 1)
        call.refuse(u("退费申请的操作类型%1无效！").arg(op));

    // The bill's row lock serialises the applications for its lines.
    if (execSql(c, QStringLiteral("UPDATE ZY_BRFY00 SET DJH000 = DJH000 WHERE DJH000 = :b"), {{QStringLiteral("b"), bill}}) != 1)
        call.refuse(u("收费单据%1不存在！").arg(bill));
    Query l(c, QStringLiteral("SELECT f.ZYID00, f.XMBH00, f.XMMC00, f.XMSL00, f.HJJE00, f.ZFJE00, f.GFJE00, f.JZJE00, "
                              "f.CXBZ00, f.ZXKS00, r.HJJE00 AS DJJE00 FROM ZY_FYMX00 f JOIN ZY_BRFY00 r ON r.DJH000 = f.DJH000 "
                              "WHERE f.MXID00 = :l AND f.DJH000 = :b"));
    l.bind(QStringLiteral("l"), lineId).bind(QStringLiteral("b"), bill).exec();
    if (!l.next())
        call.refuse(u("收费单据%1中没有明细%2！").arg(bill).arg(lineId));
    const qint64 stay = l.integer(QStringLiteral("ZYID00"));
    requireStayOnWard(call, stay, ward);
    const QString name = l.text(QStringLiteral("XMMC00")).trimmed();
    const LineState state = stateOf(c, bill, lineId, l.text(QStringLiteral("CXBZ00")).trimmed());

    if (op == 0) {
        if (state.text != u("申请退费") && state.text != u("作废"))
            call.refuse(u("收费项目：%1不是处于“申请退费”状态，不能撤消申请").arg(name));
        execSql(c, QStringLiteral("DELETE FROM YJ_YWJJ00 WHERE YJDJH0 = :w AND MXID00 = :l"),
                {{QStringLiteral("w"), state.request}, {QStringLiteral("l"), lineId}});
        execSql(c, QStringLiteral("DELETE FROM YJ_YWJJ00 WHERE YJDJH0 = :m AND MXID00 = :l"),
                {{QStringLiteral("m"), state.original}, {QStringLiteral("l"), lineId}});
        for (const QVariant &request : {state.request, state.original}) {
            const QVariant left = selectValue(c, QStringLiteral("SELECT COUNT(*) FROM YJ_YWJJ00 WHERE YJDJH0 = :r"),
                                              {{QStringLiteral("r"), request}});
            if (left.toLongLong() == 0)
                execSql(c, QStringLiteral("DELETE FROM YJ_YW0000 WHERE YJDJH0 = :r"), {{QStringLiteral("r"), request}});
            else
                sumRequest(c, request);
        }
        call.commitOwnWork();
        return;
    }

    if (state.text != u("正常"))
        call.refuse(u("收费项目：%1不是处于“正常”状态，不能申请退费").arg(name));
    if (l.number(QStringLiteral("DJJE00")) < 0 || l.number(QStringLiteral("HJJE00")) < 0)
        call.refuse(u("收费项目：%1是冲销的费用，不能申请退费").arg(name));

    Query p(c, QStringLiteral("SELECT BRID00, ZYH000, XM0000, DQKS00 FROM ZY_BRXXB0 WHERE ZYID00 = :z"));
    p.bind(QStringLiteral("z"), stay).exec();
    p.next();
    const QDateTime now = c.serverNow();
    const QString day = now.toString(QStringLiteral("yyyyMMdd"));
    const QString time = now.toString(QStringLiteral("HH:mm:ss"));
    const QString applicant = call.text(QStringLiteral("PKDYSXM")).trimmed();

    // The open round of the bill, else a new one.
    QVariant original = selectValue(
        c,
        QStringLiteral("SELECT MAX(m.YJDJH0) FROM YJ_YW0000 m WHERE m.SFDJH0 = :b AND m.ZLXMID = 0 AND m.MZZYBZ = '1' "
                       "AND COALESCE(m.CXDJH0, 0) = 0 AND EXISTS (SELECT 1 FROM YJ_YW0000 w WHERE w.CXDJH0 = m.YJDJH0 "
                       "AND w.XMZT00 = '1' AND COALESCE(w.SFDJH0, 0) = 0)"),
        {{QStringLiteral("b"), bill}});
    QVariant request;
    const auto insertRequest = [&](const QVariant &reverses, const char *state, const QVariant &chargedOn) {
        const qint64 id = c.nextval(QStringLiteral("SQ_YJ_YW0000_YJDJH0"));
        execSql(c,
                QStringLiteral("INSERT INTO YJ_YW0000 (YJDJH0, ZYGHID, BRID00, ZYHGHH, MZZYBZ, XMZT00, KDBQ00, KDKSBH, "
                               "YJKSBH, CXDJH0, YJLRBZ, ZLXMID, ZLXMJC, SL0000, ZJE000, SFDJH0, KDRQ00, KDSJ00, KDYS00, "
                               "KDYSXM, LRXM00, BRXM00) VALUES (:id, :z, :br, :zyh, '1', :st, :w, :ks, :zx, :cx, 'N', 0, "
                               ":mc, 1, 0, :sf, :d, :t, :ys, :xm, :xm2, :brxm)"),
                {{QStringLiteral("id"), id},
                 {QStringLiteral("z"), stay},
                 {QStringLiteral("br"), p.value(QStringLiteral("BRID00"))},
                 {QStringLiteral("zyh"), p.value(QStringLiteral("ZYH000"))},
                 {QStringLiteral("st"), QLatin1String(state)},
                 {QStringLiteral("w"), ward},
                 {QStringLiteral("ks"), p.value(QStringLiteral("DQKS00"))},
                 {QStringLiteral("zx"), l.value(QStringLiteral("ZXKS00"))},
                 {QStringLiteral("cx"), reverses},
                 {QStringLiteral("mc"), u("普通费用退费")},
                 {QStringLiteral("sf"), chargedOn},
                 {QStringLiteral("d"), day},
                 {QStringLiteral("t"), time},
                 {QStringLiteral("ys"), call.integer(QStringLiteral("PKDYS00"))},
                 {QStringLiteral("xm"), applicant},
                 {QStringLiteral("xm2"), applicant},
                 {QStringLiteral("brxm"), p.value(QStringLiteral("XM0000"))}});
        return QVariant(id);
    };
    if (original.isNull()) {
        original = insertRequest(0, "2", bill);
        request = insertRequest(original, "1", 0);
    } else {
        request = selectValue(c, QStringLiteral("SELECT MAX(YJDJH0) FROM YJ_YW0000 WHERE CXDJH0 = :m AND XMZT00 = '1'"),
                              {{QStringLiteral("m"), original}});
    }
    // The line's copy in M and its negative in W, to the cent.
    const auto insertLine = [&](const QVariant &into, int sign, const char *mark) {
        const auto money = [&](const char *f) {
            return QVariant(double(sign * qRound64(l.number(QLatin1String(f)) * 100)) / 100.0);
        };
        execSql(c,
                QStringLiteral("INSERT INTO YJ_YWJJ00 (ID0000, YJDJH0, SFXMID, SL0000, SFCS00, JJJE00, GFJE00, ZFJE00, "
                               "JZJE00, GDBZ00, FJFYBZ, MXID00, CXBZ00) VALUES (:id, :r, :xm, :sl, 1, :je, :gf, :zf, :jz, "
                               "'N', 'N', :mx, :cx)"),
                {{QStringLiteral("id"), c.nextval(QStringLiteral("SQ_YJ_YWJJ00_ID0000"))},
                 {QStringLiteral("r"), into},
                 {QStringLiteral("xm"), l.value(QStringLiteral("XMBH00"))},
                 {QStringLiteral("sl"), sign * l.number(QStringLiteral("XMSL00"))},
                 {QStringLiteral("je"), money("HJJE00")},
                 {QStringLiteral("gf"), money("GFJE00")},
                 {QStringLiteral("zf"), money("ZFJE00")},
                 {QStringLiteral("jz"), money("JZJE00")},
                 {QStringLiteral("mx"), lineId},
                 {QStringLiteral("cx"), QLatin1String(mark)}});
    };
    insertLine(original, 1, "Z");
    insertLine(request, -1, "-");
    sumRequest(c, original);
    sumRequest(c, request);
    call.commitOwnWork();
}

} // namespace

void registerRefundProcedures()
{
    ProcedureRegistry::add(QStringLiteral("SP_BQ_PTFYTF"),
                           {num("PDJH000"), num("PKDYS00"), {QStringLiteral("PKDYSXM"), ParamType::Text, ParamDir::In},
                            num("PKDKSBH"), num("PMXID00"), num("POPTYPE")},
                           spBqPtfytf);
}

} // namespace db
