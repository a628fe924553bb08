// The way back of a requisition batch's drugs and of their extra fees.
//
// SP_BQ_YZYPTY asks drugs back from the pharmacy, for one order group of a
// batch (the drug return screen and the order screen after a cancel) or for
// a whole batch of one stay (the drug return screen). A line the pharmacy
// has not charged yet ('0') is simply voided; a charged or dispensed one
// gets a return line for the pharmacy (CXBZ00 '-', its quantity negative,
// CXPCID the line it returns, applied '0') and is itself marked as asked
// back ('+'). A line the pharmacy sent back with a query (THBZ00) goes the
// same way: the ward answers the query by returning it. The pharmacy
// settles the return (stock and fees) when it accepts the return line; no
// money moves here.
//
// SP_BQ_YZYPTY_CX withdraws such a request while the pharmacy has not
// touched any of its return lines: the return lines go and the source
// lines are 'Z' again, exactly as before the request. A request the
// pharmacy has begun to settle cannot be withdrawn, and neither can
// nothing: both are refused, and the refusal undoes the whole call. The
// refund of the withdrawn drugs' extra fees is withdrawn with them (the
// reversing rows go, the fees are 'Z' again); one the accounts office has
// paid out refuses the whole withdrawal.
//
// SP_BQ_FJFYTF applies for the refund of the extra fees of a returned
// batch that the nurse ticked ('+' written by the dialog in the same
// transaction): each such fee gets its reversing row (CXBZ00 '-', the
// negative count at the same price, CXID00 the fee), which the accounts
// office refunds later. It runs inside the dialog's transaction and never
// commits; the dialog commits or rolls back.
//
// Two workstations never return one line twice: a line is taken by the
// UPDATE that marks it, conditioned on the mark it was read with, so the
// second finds nothing to take (the row lock makes it wait for the first).
// A return that takes no line at all is refused, so that the screen never
// reports a success (and offers the refund again) for nothing.
//
// States of a source line (CXBZ00/QLZT00) and what each procedure does:
//   Z/0            return: voided (Z/3)             withdrawal: -
//   Z/1, Z/2, Z/4  return: +, with a '-' line /0    withdrawal: -
//   +/any          return: nothing (asked already;  withdrawal: Z again when
//                  refused when no line was taken)
//                                                   every '-' line is still 0
//   Z/3            nothing                          nothing
// The drug return screen and the order screen issue no commit after
// SP_BQ_YZYPTY or SP_BQ_YZYPTY_CX, so both commit their own work when they
// opened the transaction themselves.

#include "database/Query.h"
#include "database/StoredProc.h"
#include "database/procedures/ProcedureChecks.h"
#include "database/procedures/ProcedureHelpers.h"
#include "database/procedures/Procedures.h"
#include "platform/Utf8.h"

#include <QDateTime>

#include <set>
#include <utility>

namespace db {

namespace {

using platform::u;

// The lines a call acts on: a batch, and either one order group or one
// stay (and, when given, one line of them).
struct Scope {
    qint64 batch = 0;
    QVariant group, stay, line;
    QString condition() const
    {
        QString w = QStringLiteral("TQDJH0 = :d");
        if (group.isValid())
            w += QStringLiteral(" AND YZID00 = :o");
        if (stay.isValid())
            w += QStringLiteral(" AND ZYID00 = :z");
        if (line.isValid())
            w += QStringLiteral(" AND YPQLPC = :l");
        return w;
    }
    void bind(Query &q) const
    {
        q.bind(QStringLiteral("d"), batch);
        if (group.isValid())
            q.bind(QStringLiteral("o"), group);
        if (stay.isValid())
            q.bind(QStringLiteral("z"), stay);
        if (line.isValid())
            q.bind(QStringLiteral("l"), line);
    }
};

QVariant given(const ProcCall &call, const char *name)
{
    const QString n = QLatin1String(name);
    return call.isNull(n) || call.integer(n) <= 0 ? QVariant() : QVariant(call.integer(n));
}

Scope readScope(const ProcCall &call)
{
    Scope s;
    if (call.isNull(QStringLiteral("PTQDJH0")))
        call.refuse(u("退药的提取单号不能为空！"));
    s.batch = call.integer(QStringLiteral("PTQDJH0"));
    s.group = given(call, "PYZID00");
    s.line = given(call, "PYPQLPC");
    if (!s.group.isValid())
        s.stay = given(call, "PZYID00");
    if (!s.group.isValid() && !s.stay.isValid())
        call.refuse(u("退药须指定医嘱号或住院序号！"));
    return s;
}

void spBqYzypty(ProcCall &call)
{
    Connection &c = call.conn;
    const Scope scope = readScope(call);
    // The operator only signs the return lines: a login that is no member
    // of staff must not keep the drugs of an order it has just cancelled
    // from going back.
    const QVariant op = call.integer(QStringLiteral("PCZY000")) > 0 ? QVariant(call.integer(QStringLiteral("PCZY000")))
                                                                     : QVariant();

    // An order that was never extracted has no drugs of its own to return:
    // lines that name it are not the ward's to send back.
    if (scope.group.isValid()) {
        const qint64 order = scope.group.toLongLong();
        // Locked: the order cannot move back while its drugs go back.
        const QVariant state = selectValue(c, QStringLiteral("SELECT YZZT00 FROM BQ_YPYZ00 WHERE YZID00 = :id FOR UPDATE"),
                                           {{QStringLiteral("id"), order}});
        if (!state.isValid())
            call.refuse(u("医嘱%1不存在！").arg(order));
        const QString st = state.toString().trimmed();
        if (st == QLatin1String("0") || st == QLatin1String("1"))
            call.refuse(u("医嘱%1未撤消，不能退药！").arg(order));
    }

    // The lines still standing; whether the scope holds any line at all.
    QList<std::pair<qint64, QString>> lines;
    bool anyLine = false;
    {
        Query q(c, QStringLiteral("SELECT COUNT(*) FROM YF_YZYPSQ WHERE %1 AND CXBZ00 <> '-'").arg(scope.condition()));
        scope.bind(q);
        q.exec();
        anyLine = q.next() && q.value(0).toLongLong() > 0;
    }
    {
        Query q(c, QStringLiteral("SELECT YPQLPC, QLZT00 FROM YF_YZYPSQ WHERE %1 AND CXBZ00 = 'Z' AND QLZT00 <> '3' "
                                  "AND FYBZ00 = '0' ORDER BY YPQLPC")
                       .arg(scope.condition()));
        scope.bind(q);
        q.exec();
        while (q.next())
            lines.append({q.integer(QStringLiteral("YPQLPC")), q.text(QStringLiteral("QLZT00")).trimmed()});
    }
    const QDateTime now = c.serverNow();
    const QString date = now.toString(QStringLiteral("yyyyMMdd"));
    const QString time = now.toString(QStringLiteral("HH:mm:ss"));
    int taken = 0;
    for (const auto &[line, lineState] : std::as_const(lines)) {
        if (lineState == QLatin1String("0")) {
            taken += execSql(c, QStringLiteral("UPDATE YF_YZYPSQ SET QLZT00 = '3', CZY000 = :op "
                                               "WHERE YPQLPC = :l AND CXBZ00 = 'Z' AND QLZT00 = '0'"),
                             {{QStringLiteral("op"), op}, {QStringLiteral("l"), line}});
            continue;
        }
        // Taken here, or by another workstation in the meantime.
        if (execSql(c, QStringLiteral("UPDATE YF_YZYPSQ SET CXBZ00 = '+' WHERE YPQLPC = :l AND CXBZ00 = 'Z' "
                                      "AND QLZT00 = :s"),
                    {{QStringLiteral("l"), line}, {QStringLiteral("s"), lineState}})
            != 1)
            continue;
        ++taken;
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
    }
    // Nothing went back: the lines were asked back already, or another
    // workstation took them while this call read them. Said so, rather than
    // a success that returned nothing (and a refund offered again). A scope
    // that never sent anything to the pharmacy (the order's drugs were the
    // patient's own) has nothing to return and nothing to refuse.
    if (taken == 0 && anyLine) {
        if (!lines.isEmpty())
            call.refuse(u("退药已被其他工作站修改，请刷新后重试！"));
        call.refuse(u("没有可以退的药品！"));
    }
    call.commitOwnWork();
}

// With the drugs of a return withdrawn, the refund of their extra fees
// goes too: the patient keeps the drugs, so he pays their fees. An order
// group's fees are withdrawn once none of the group's lines in the batch is
// asked back any more, the batch's own fees (YZID00 '0') once no line of the
// stay in the batch is. A refund the accounts office has already paid out
// (its reversing row carries a bill number) cannot be taken back: the whole
// withdrawal is refused, naming the fee.
void withdrawFeeRefunds(const ProcCall &call, qint64 batch, const std::set<std::pair<qint64, qint64>> &groups)
{
    Connection &c = call.conn;
    const auto stillAskedBack = [&](qint64 stay, const QVariant &group) {
        Query q(c, QStringLiteral("SELECT COUNT(*) AS N FROM YF_YZYPSQ WHERE TQDJH0 = :d AND ZYID00 = :z AND CXBZ00 = '+'")
                       + (group.isValid() ? QStringLiteral(" AND YZID00 = :o") : QString()));
        q.bind(QStringLiteral("d"), batch).bind(QStringLiteral("z"), stay);
        if (group.isValid())
            q.bind(QStringLiteral("o"), group);
        q.exec();
        return q.next() && q.integer(QStringLiteral("N")) > 0;
    };
    std::set<std::pair<qint64, QString>> feeOwners; // (stay, YZID00 as the fee stores it)
    for (const auto &[stay, group] : groups) {
        if (!stillAskedBack(stay, group))
            feeOwners.insert({stay, QString::number(group)});
        if (!stillAskedBack(stay, QVariant()))
            feeOwners.insert({stay, QStringLiteral("0")});
    }
    for (const auto &[stay, owner] : feeOwners) {
        QList<qint64> fees;
        {
            Query q(c, QStringLiteral("SELECT ID0000 FROM BQ_FJF000 WHERE ZYID00 = :z AND TQDJH0 = :d AND YZID00 = :o "
                                      "AND CXBZ00 = '+' ORDER BY ID0000"));
            q.bind(QStringLiteral("z"), stay).bind(QStringLiteral("d"), batch).bind(QStringLiteral("o"), owner).exec();
            while (q.next())
                fees << q.integer(QStringLiteral("ID0000"));
        }
        for (const qint64 fee : std::as_const(fees)) {
            // The fee's row first, so that a second withdrawal waits for this one.
            if (execSql(c, QStringLiteral("UPDATE BQ_FJF000 SET CXBZ00 = 'Z' WHERE ID0000 = :id AND CXBZ00 = '+'"),
                        {{QStringLiteral("id"), fee}})
                != 1)
                continue;
            if (selectValue(c,
                            QStringLiteral("SELECT COUNT(*) FROM BQ_FJF000 WHERE CXID00 = :id AND CXBZ00 = '-' "
                                           "AND SFDJH0 IS NOT NULL"),
                            {{QStringLiteral("id"), fee}})
                    .toLongLong()
                > 0) {
                const QVariant name = selectValue(c, QStringLiteral("SELECT XMMC00 FROM BQ_FJF000 WHERE ID0000 = :id"),
                                                  {{QStringLiteral("id"), fee}});
                call.refuse(u("附加费用“%1”已经退费，不能撤销退药！").arg(name.toString().trimmed()));
            }
            execSql(c, QStringLiteral("DELETE FROM BQ_FJF000 WHERE CXID00 = :id AND CXBZ00 = '-'"),
                    {{QStringLiteral("id"), fee}});
        }
    }
}

void spBqYzyptyCx(ProcCall &call)
{
    Connection &c = call.conn;
    const Scope scope = readScope(call);
    requireActiveStaff(call, QStringLiteral("PCZY000"));

    QList<qint64> sources;
    {
        Query q(c, QStringLiteral("SELECT YPQLPC FROM YF_YZYPSQ WHERE %1 AND CXBZ00 = '+' AND FYBZ00 = '0' ORDER BY YPQLPC")
                       .arg(scope.condition()));
        scope.bind(q);
        q.exec();
        while (q.next())
            sources << q.integer(QStringLiteral("YPQLPC"));
    }
    int withdrawn = 0;
    std::set<std::pair<qint64, qint64>> withdrawnGroups; // (stay, order group)
    for (const qint64 source : std::as_const(sources)) {
        // The source first: its row lock keeps a second withdrawal (or the
        // pharmacy's acceptance, which reads it) waiting until this ends.
        if (execSql(c, QStringLiteral("UPDATE YF_YZYPSQ SET CXBZ00 = 'Z' WHERE YPQLPC = :l AND CXBZ00 = '+'"),
                    {{QStringLiteral("l"), source}})
            != 1)
            continue;
        const QVariant settled =
            selectValue(c, QStringLiteral("SELECT COUNT(*) FROM YF_YZYPSQ WHERE CXPCID = :l AND CXBZ00 = '-' AND QLZT00 <> '0'"),
                        {{QStringLiteral("l"), source}});
        if (settled.toLongLong() > 0) {
            const QVariant name = selectValue(c, QStringLiteral("SELECT YPMC00 FROM YF_YZYPSQ WHERE YPQLPC = :l"),
                                              {{QStringLiteral("l"), source}});
            call.refuse(u("药品“%1”的退药已被药房处理，不能撤销！").arg(name.toString().trimmed()));
        }
        execSql(c, QStringLiteral("DELETE FROM YF_YZYPSQ WHERE CXPCID = :l AND CXBZ00 = '-' AND QLZT00 = '0'"),
                {{QStringLiteral("l"), source}});
        Query who(c, QStringLiteral("SELECT ZYID00, YZID00 FROM YF_YZYPSQ WHERE YPQLPC = :l"));
        who.bind(QStringLiteral("l"), source).exec();
        if (who.next())
            withdrawnGroups.insert({who.integer(QStringLiteral("ZYID00")), who.integer(QStringLiteral("YZID00"))});
        ++withdrawn;
    }
    if (withdrawn == 0)
        call.refuse(u("没有可以撤销的退药申请！"));
    withdrawFeeRefunds(call, scope.batch, withdrawnGroups);
    call.commitOwnWork();
}

void spBqFjfytf(ProcCall &call)
{
    Connection &c = call.conn;
    if (call.isNull(QStringLiteral("PZYID00")) || call.isNull(QStringLiteral("PTQDJH0")))
        call.refuse(u("退费的住院序号和提取单号不能为空！"));
    requireActiveStaff(call, QStringLiteral("PCZY000"));
    const qint64 stay = call.integer(QStringLiteral("PZYID00"));
    const qint64 batch = call.integer(QStringLiteral("PTQDJH0"));
    const QDateTime now = c.serverNow();
    // The fees ticked for the refund that have no reversing row yet; the
    // dialog marked them in this transaction, so their rows are locked.
    QList<qint64> fees;
    {
        Query q(c, QStringLiteral("SELECT f.ID0000 FROM BQ_FJF000 f WHERE f.ZYID00 = :z AND f.TQDJH0 = :d "
                                  "AND f.CXBZ00 = '+' AND NOT EXISTS (SELECT 1 FROM BQ_FJF000 r "
                                  "WHERE r.CXID00 = f.ID0000 AND r.CXBZ00 = '-') ORDER BY f.ID0000"));
        q.bind(QStringLiteral("z"), stay).bind(QStringLiteral("d"), batch).exec();
        while (q.next())
            fees << q.integer(QStringLiteral("ID0000"));
    }
    for (const qint64 fee : std::as_const(fees)) {
        execSql(c,
                QStringLiteral("INSERT INTO BQ_FJF000 (ID0000, ZYID00, YZID00, TQDJH0, BQH000, SFXMID, XMMC00, CS0000, DW0000, "
                               "SFJE00, CXBZ00, CXID00, XMLB00, SFDJH0, MXID00, ZXRQ00, CZY000, CZRQ00, CZSJ00) "
                               "SELECT :n, ZYID00, YZID00, TQDJH0, BQH000, SFXMID, XMMC00, -CS0000, DW0000, SFJE00, '-', "
                               "ID0000, XMLB00, NULL, MXID00, :d, :op, :d, :t FROM BQ_FJF000 WHERE ID0000 = :id"),
                {{QStringLiteral("n"), c.nextval(QStringLiteral("SQ_BQ_FJF000_ID0000"))},
                 {QStringLiteral("d"), now.toString(QStringLiteral("yyyyMMdd"))},
                 {QStringLiteral("t"), now.toString(QStringLiteral("HH:mm:ss"))},
                 {QStringLiteral("op"), call.integer(QStringLiteral("PCZY000"))},
                 {QStringLiteral("id"), fee}});
    }
}

} // namespace

void registerReturnProcedures()
{
    ProcedureRegistry::add(QStringLiteral("SP_BQ_YZYPTY"),
                           {num("PTQDJH0"), num("PYZID00"), num("PCZY000"), num("PZYID00"), num("PYPQLPC"), num("PSFBFTY")},
                           spBqYzypty);
    ProcedureRegistry::add(QStringLiteral("SP_BQ_YZYPTY_CX"),
                           {num("PTQDJH0"), num("PYZID00"), num("PCZY000"), num("PZYID00"), num("PYPQLPC")}, spBqYzyptyCx);
    ProcedureRegistry::add(QStringLiteral("SP_BQ_FJFYTF"), {num("PYZID00"), num("PTQDJH0"), num("PCZY000"), num("PZYID00")},
                           spBqFjfytf);
}

} // namespace db
