// The stored procedures of the medical-technology items (YJ_YW0000):
//
//  SP_YJ_YWZX00   execute a document, or one of its sub-items, by a given
//                 quantity; an uncharged item is charged first (fee bill and
//                 account movement).
//  SP_YJ_JGBG00   record the result report of an executed item (and a skin
//                 test's result in the patient's allergy record).
//  SP_YJ_YWCX     reverse a charged item: a reversing document per item of
//                 its charge bill and a refund bill of reversing fee lines.
//  SP_YJ_CXCX00   undo a reversal: the reversing documents are removed and
//                 the items charged again.
//  SP_YJ_YWZF00   void an item that is not charged, with its whole group.
//
// The screens issue no commit after any of them, so each commits its own
// work when it opened the transaction; called inside a transaction that its
// caller holds (the report saves its descriptions first, the discharge voids
// a stay's items), it leaves the commit to that caller. A refusal raises
// "ORA-20001: <sentence>" and, the call being atomic, writes nothing.
//
// A call locks the documents it decides on (the document, its group, and
// for a reversal or its undoing every document of its bill) before it reads
// them, and the patient's account before it checks the money, so that two
// workstations never both pass a check that only one of them may pass.
// Every state change starts from a state it checks (the UPDATE repeats the
// state it read, and a row that changed in between refuses the call):
//
//   execute   '0', '1', '2'      -> charged ('2') when it was not; '3' once
//                                   the executed quantity reaches SL0000
//   report    '3', '4'           -> '4'
//   reverse   '2', '3', '4' charged, not reversed -> a reversing row each
//   undo      reversed           -> reversing rows removed, charged again
//   void      '0', '1', '5' not charged (the group alike) -> '6'
//
// Money is whole cents and quantities are scaled by 10 000, so that no
// binary fraction creeps into an account.

#include "database/Query.h"
#include "database/StoredProc.h"
#include "database/procedures/ExtractionRules.h"
#include "database/procedures/ProcedureChecks.h"
#include "database/procedures/ProcedureHelpers.h"
#include "database/procedures/Procedures.h"

#include <QDateTime>
#include <iterator>

namespace db {

namespace {

// The operator named by the badge the user logged in with.
Operator operatorByBadge(const ProcCall &call, const QString &param)
{
    const QString badge = call.text(param).trimmed();
    Query q(call.conn, QStringLiteral("SELECT YGBH00, ZWXM00 FROM BM_YGBM00 WHERE UPPER(XKH000) = :k AND CZBZ00 = '1'"));
    q.bind(QStringLiteral("k"), badge.toUpper()).exec();
    if (badge.isEmpty() || !q.next())
        call.refuse(QStringLiteral("工号%1不是在职职工！").arg(badge));
    return {q.integer(QStringLiteral("YGBH00")), q.text(QStringLiteral("ZWXM00")).trimmed()};
}

Operator operatorById(const ProcCall &call, const QString &param)
{
    const QString name = requireActiveStaff(call, param);
    return {call.integer(param), name};
}

// One document as the procedures read it.
struct Doc {
    qint64 id = 0, group = 0, stay = 0, patient = 0, orderingWard = 0, orderingDept = 0, executingDept = 0;
    qint64 reverses = 0, bill = 0, item = 0, drug = 0;
    qint64 ordered = 0, executed = 0; // scaled
    QString state, kind, number, name, itemName, separateSubItems, needsReport;
    bool reversed = false;
    bool inpatient() const { return kind == QLatin1String("1"); }
};

const QString kDocColumns = QStringLiteral(
    "SELECT b.YJDJH0, COALESCE(b.YJFZH0, 0) AS YJFZH0, COALESCE(b.ZYGHID, 0) AS ZYGHID, "
    "COALESCE(b.BRID00, 0) AS BRID00, COALESCE(b.KDBQ00, 0) AS KDBQ00, COALESCE(b.KDKSBH, 0) AS KDKSBH, "
    "COALESCE(b.YJKSBH, 0) AS YJKSBH, COALESCE(b.CXDJH0, 0) AS CXDJH0, COALESCE(b.SFDJH0, 0) AS SFDJH0, "
    "b.ZLXMID, COALESCE(b.YPNM00, 0) AS YPNM00, b.SL0000, COALESCE(b.ZXSL00, 0) AS ZXSL00, b.XMZT00, b.MZZYBZ, "
    "b.ZYHGHH, b.BRXM00, b.ZLXMJC, COALESCE(b.FBZXBZ, 'Y') AS FBZXBZ, COALESCE(b.JGBGBZ, 'N') AS JGBGBZ, "
    "(SELECT COUNT(*) FROM YJ_YW0000 r WHERE r.CXDJH0 = b.YJDJH0 AND r.ZYHGHH = b.ZYHGHH) AS CXS000 "
    "FROM YJ_YW0000 b ");

Doc readDoc(Query &q)
{
    Doc d;
    d.id = q.integer(QStringLiteral("YJDJH0"));
    d.group = q.integer(QStringLiteral("YJFZH0"));
    d.stay = q.integer(QStringLiteral("ZYGHID"));
    d.patient = q.integer(QStringLiteral("BRID00"));
    d.orderingWard = q.integer(QStringLiteral("KDBQ00"));
    d.orderingDept = q.integer(QStringLiteral("KDKSBH"));
    d.executingDept = q.integer(QStringLiteral("YJKSBH"));
    d.reverses = q.integer(QStringLiteral("CXDJH0"));
    d.bill = q.integer(QStringLiteral("SFDJH0"));
    d.item = q.integer(QStringLiteral("ZLXMID"));
    d.drug = q.integer(QStringLiteral("YPNM00"));
    d.ordered = scaled(q.number(QStringLiteral("SL0000")));
    d.executed = scaled(q.number(QStringLiteral("ZXSL00")));
    d.state = q.text(QStringLiteral("XMZT00")).trimmed();
    d.kind = q.text(QStringLiteral("MZZYBZ")).trimmed();
    d.number = q.text(QStringLiteral("ZYHGHH")).trimmed();
    d.name = q.text(QStringLiteral("BRXM00")).trimmed();
    d.itemName = q.text(QStringLiteral("ZLXMJC")).trimmed();
    d.separateSubItems = q.text(QStringLiteral("FBZXBZ")).trimmed();
    d.needsReport = q.text(QStringLiteral("JGBGBZ")).trimmed();
    d.reversed = q.integer(QStringLiteral("CXS000")) > 0;
    return d;
}

Doc requireDoc(const ProcCall &call, const QString &param)
{
    if (call.isNull(param) || call.integer(param) == 0)
        call.refuse(QStringLiteral("没有指定医技单据！"));
    Query q(call.conn, kDocColumns + QStringLiteral("WHERE b.YJDJH0 = :d"));
    q.bind(QStringLiteral("d"), call.integer(param)).exec();
    if (!q.next())
        call.refuse(QStringLiteral("医技单据%1不存在！").arg(call.integer(param)));
    return readDoc(q);
}

QList<Doc> docsWhere(Connection &c, const QString &condition, const QString &name, const QVariant &value)
{
    Query q(c, kDocColumns + QStringLiteral("WHERE ") + condition + QStringLiteral(" ORDER BY b.YJDJH0"));
    q.bind(name, value).exec();
    QList<Doc> out;
    while (q.next())
        out.append(readDoc(q));
    return out;
}

QString docLabel(const Doc &d) { return QStringLiteral("%1（单据号%2）").arg(d.itemName).arg(d.id); }

// Locks the documents a call decides on before it decides: the document,
// its group and, with `withBill`, every document charged on its bill, in
// document order, so that two workstations never wait on each other in a
// circle. On PostgreSQL a read that waited for a lock sees the other
// workstation's commit only in a later statement, so the document is read
// again after the lock; one whose group or bill moved in between (the lock
// then may have missed a document) is refused.
Doc lockDoc(const ProcCall &call, const Doc &d, bool withBill)
{
    QString where = QStringLiteral("YJDJH0 = :d");
    if (d.group >= 1)
        where += QStringLiteral(" OR YJFZH0 = :g");
    if (withBill && d.bill != 0)
        where += QStringLiteral(" OR SFDJH0 = :b");
    Query lock(call.conn, QStringLiteral("SELECT YJDJH0 FROM YJ_YW0000 WHERE %1 ORDER BY YJDJH0 FOR UPDATE").arg(where));
    lock.bind(QStringLiteral("d"), d.id);
    if (d.group >= 1)
        lock.bind(QStringLiteral("g"), d.group);
    if (withBill && d.bill != 0)
        lock.bind(QStringLiteral("b"), d.bill);
    lock.exec();
    Query q(call.conn, kDocColumns + QStringLiteral("WHERE b.YJDJH0 = :d"));
    q.bind(QStringLiteral("d"), d.id).exec();
    if (!q.next())
        call.refuse(QStringLiteral("医技单据%1不存在！").arg(d.id));
    const Doc fresh = readDoc(q);
    if (fresh.group != d.group || (withBill && fresh.bill != d.bill))
        call.refuse(QStringLiteral("项目%1已被其他工作站修改，请刷新后重试！").arg(docLabel(fresh)));
    return fresh;
}

// Changes a document's state from the one read; a row that moved on in
// between refuses the call.
void moveState(const ProcCall &call, const Doc &d, const QString &to, const QString &extraSet = QString(),
               std::initializer_list<std::pair<QString, QVariant>> binds = {})
{
    Query q(call.conn, QStringLiteral("UPDATE YJ_YW0000 SET XMZT00 = :to") + extraSet
                           + QStringLiteral(" WHERE YJDJH0 = :d AND XMZT00 = :from"));
    q.bindAll(binds);
    q.bind(QStringLiteral("to"), to).bind(QStringLiteral("d"), d.id).bind(QStringLiteral("from"), d.state).exec();
    if (q.rowsAffected() != 1)
        call.refuse(QStringLiteral("项目%1的状态已被他人改变，请刷新后重试！").arg(docLabel(d)));
}

// ---- Charging ---------------------------------------------------------------

// The documents charged together with `d`: its group, or itself alone.
QList<Doc> chargeGroup(Connection &c, const Doc &d)
{
    if (d.group >= 1)
        return docsWhere(c, QStringLiteral("b.YJFZH0 = :g AND COALESCE(b.CXDJH0, 0) = 0 AND b.XMZT00 <> '6'"),
                         QStringLiteral("g"), d.group);
    return {d};
}

// The fee lines of a document (or its group): its pricing lines when it has
// been priced, else the charge items its treatment items carry by rule, for
// the quantity ordered.
QList<FeeLine> feeLines(Connection &c, const Doc &d, const QList<Doc> &group)
{
    QList<FeeLine> lines;
    Query priced(c, QStringLiteral("SELECT j.SFXMID, s.XMMC00, s.GG0000, s.DW0000, COALESCE(s.SFJE00, 0) AS SFJE00, "
                                   "COALESCE(j.SL0000, 1) * COALESCE(j.SFCS00, 1) AS SL0000, j.JJJE00 "
                                   "FROM YJ_YWJJ00 j LEFT JOIN BM_YYSFXM s ON s.SFXMID = j.SFXMID "
                                   "WHERE COALESCE(j.CXBZ00, 'Z') = 'Z' AND ")
                        + (d.group >= 1 ? QStringLiteral("j.YJFZH0 = :k") : QStringLiteral("j.YJDJH0 = :k"))
                        + QStringLiteral(" ORDER BY j.ID0000"));
    priced.bind(QStringLiteral("k"), d.group >= 1 ? d.group : d.id).exec();
    while (priced.next()) {
        FeeLine l;
        l.item = priced.integer(QStringLiteral("SFXMID"));
        l.name = priced.text(QStringLiteral("XMMC00")).trimmed();
        l.spec = priced.text(QStringLiteral("GG0000")).trimmed();
        l.unit = priced.text(QStringLiteral("DW0000")).trimmed();
        l.quantity = scaled(priced.number(QStringLiteral("SL0000")));
        l.price = scaled(priced.number(QStringLiteral("SFJE00")));
        l.cents = priced.value(QStringLiteral("JJJE00")).isNull() ? amountCents(l.quantity, l.price)
                                                          : qRound64(priced.number(QStringLiteral("JJJE00")) * 100);
        lines.append(l);
    }
    if (!lines.isEmpty())
        return lines;
    for (const Doc &member : group) {
        Query rule(c, QStringLiteral("SELECT g.SFXMID, s.XMMC00, s.GG0000, s.DW0000, COALESCE(s.SFJE00, 0) AS SFJE00, "
                                     "COALESCE(g.SFCS00, 1) AS SFCS00 FROM XT_ZLSFGX g "
                                     "JOIN BM_YYSFXM s ON s.SFXMID = g.SFXMID WHERE g.ZLXMID = :i ORDER BY g.GXID00"));
        rule.bind(QStringLiteral("i"), member.item).exec();
        while (rule.next()) {
            FeeLine l;
            l.item = rule.integer(QStringLiteral("SFXMID"));
            l.name = rule.text(QStringLiteral("XMMC00")).trimmed();
            l.spec = rule.text(QStringLiteral("GG0000")).trimmed();
            l.unit = rule.text(QStringLiteral("DW0000")).trimmed();
            l.quantity = (scaled(rule.number(QStringLiteral("SFCS00"))) * member.ordered) / 10000;
            l.price = scaled(rule.number(QStringLiteral("SFJE00")));
            l.cents = amountCents(l.quantity, l.price);
            lines.append(l);
        }
    }
    return lines;
}

qint64 totalCents(const QList<FeeLine> &lines)
{
    qint64 t = 0;
    for (const FeeLine &l : lines)
        t += l.cents;
    return t;
}

bool holdsActiveCard(Connection &c, qint64 patient)
{
    return selectValue(c, QStringLiteral("SELECT COUNT(*) FROM IC_YHXX00 WHERE BRID00 = :b AND ZT0000 = '1'"),
                       {{QStringLiteral("b"), patient}})
               .toLongLong()
           > 0;
}

// An outpatient's card account (JFLBID 1): what it may still spend.
qint64 outpatientAvailable(const ProcCall &call, const Doc &d)
{
    // Locked until the commit: the check and the charge it allows are one step.
    Query q(call.conn,
            QStringLiteral("SELECT YKZYE0, YXQFJE, SFDJ00 FROM ZY_BRZHXX WHERE BRID00 = :b AND JFLBID = 1 FOR UPDATE"));
    q.bind(QStringLiteral("b"), d.patient).exec();
    if (!q.next())
        call.refuse(QStringLiteral("病人%1没有门诊账户，项目%2不能记账！").arg(d.name, docLabel(d)));
    if (q.text(QStringLiteral("SFDJ00")).trimmed() == QLatin1String("1"))
        call.refuse(QStringLiteral("病人%1的账户已冻结，不能执行！").arg(d.name));
    return qRound64(q.number(QStringLiteral("YKZYE0")) * 100) + qRound64(q.number(QStringLiteral("YXQFJE")) * 100);
}

// An outpatient bill: its lines in YJ_MZFYMX and the card account moved by
// its total (negative lines give money back). Returns the bill number.
qint64 postOutpatientBill(Connection &c, const Doc &d, qint64 reverses, qint64 executingDept, qint64 operatorId,
                          const QList<FeeLine> &lines, const QString &mark)
{
    const Stamp now = stampOf(c);
    const qint64 bill = c.nextval(QStringLiteral("SQ_ZY_BRFY00_DJH000"));
    for (const FeeLine &l : lines)
        execSql(c,
                QStringLiteral("INSERT INTO YJ_MZFYMX (MXID00, SFDJH0, CXDJH0, BRID00, SFXMID, XMMC00, XMDJ00, XMSL00, "
                               "HJJE00, CXBZ00, ZXKS00, CZRQ00, CZSJ00, CZY000) VALUES (:id, :bill, :cx, :b, :item, :name, "
                               ":price, :qty, :amount, :mark, :ks, :d, :t, :op)"),
                {{QStringLiteral("id"), c.nextval(QStringLiteral("SQ_YJ_MZFYMX_MXID00"))},
                 {QStringLiteral("bill"), bill},
                 {QStringLiteral("cx"), reverses},
                 {QStringLiteral("b"), d.patient},
                 {QStringLiteral("item"), l.item},
                 {QStringLiteral("name"), l.name},
                 {QStringLiteral("price"), unscaled(l.price)},
                 {QStringLiteral("qty"), unscaled(l.quantity)},
                 {QStringLiteral("amount"), money(l.cents)},
                 {QStringLiteral("mark"), mark},
                 {QStringLiteral("ks"), executingDept},
                 {QStringLiteral("d"), now.date},
                 {QStringLiteral("t"), now.time},
                 {QStringLiteral("op"), operatorId}});
    execSql(c, QStringLiteral("UPDATE ZY_BRZHXX SET ZYE000 = ZYE000 - :t, YKZYE0 = YKZYE0 - :t "
                              "WHERE BRID00 = :b AND JFLBID = 1"),
            {{QStringLiteral("t"), money(totalCents(lines))}, {QStringLiteral("b"), d.patient}});
    return bill;
}

// Charges an uncharged document with its group: checks the account, posts
// the bill and marks every document of the group charged. A document
// without a patient account (BRID00 0) is taken as paid elsewhere.
void chargeDocument(const ProcCall &call, Doc &d, qint64 operatorId)
{
    Connection &c = call.conn;
    if (d.bill != 0 || d.patient == 0)
        return;
    const QList<Doc> group = chargeGroup(c, d);
    for (const Doc &member : group) {
        if (member.bill != 0 || member.reversed)
            call.refuse(QStringLiteral("同组项目%1已收费或已冲销，不能再收费！").arg(docLabel(member)));
    }
    const QList<FeeLine> lines = feeLines(c, d, group);
    const qint64 total = totalCents(lines);
    qint64 bill = 0;
    if (d.inpatient()) {
        if (d.stay == 0)
            call.refuse(QStringLiteral("项目%1没有住院记录，不能记账！").arg(docLabel(d)));
        bool frozen = false;
        const qint64 available = availableCents(c, d.stay, &frozen);
        if (frozen)
            call.refuse(QStringLiteral("病人%1的账户已冻结，不能执行！").arg(d.name));
        if (total > available)
            call.refuse(QStringLiteral("病人%1的账户余额不足（可用%2元，需%3元），不能执行！")
                            .arg(d.name, QString::number(money(available), 'f', 2), QString::number(money(total), 'f', 2)));
        bill = lines.isEmpty() ? c.nextval(QStringLiteral("SQ_ZY_BRFY00_DJH000"))
                               : postFeeBill(c, d.stay, d.orderingWard, operatorId, lines);
    } else {
        // The card rule: an outpatient's unpaid item is charged only to the
        // account of a valid card.
        if (!holdsActiveCard(c, d.patient))
            call.refuse(QStringLiteral("门诊未收费的项目必须读卡之后才能执行：%1").arg(docLabel(d)));
        const qint64 available = outpatientAvailable(call, d);
        if (total > available)
            call.refuse(QStringLiteral("病人%1的账户余额不足（可用%2元，需%3元），不能执行！")
                            .arg(d.name, QString::number(money(available), 'f', 2), QString::number(money(total), 'f', 2)));
        bill = postOutpatientBill(c, d, 0, d.executingDept, operatorId, lines, QStringLiteral("Z"));
    }
    for (const Doc &member : group) {
        const QString to = member.state < QLatin1String("2") ? QStringLiteral("2") : member.state;
        Doc m = member;
        moveState(call, m, to, QStringLiteral(", SFDJH0 = :bill, ZJE000 = CASE WHEN COALESCE(ZJE000, 0) = 0 "
                                              "THEN :total ELSE ZJE000 END"),
                  {{QStringLiteral("bill"), bill}, {QStringLiteral("total"), member.id == d.id ? money(total) : 0.0}});
        if (member.id == d.id) {
            d.state = to;
            d.bill = bill;
        }
    }
}

// ---- SP_YJ_YWZX00 ---------------------------------------------------------

void spYjYwzx00(ProcCall &call)
{
    Connection &c = call.conn;
    const Operator op = operatorByBadge(call, QStringLiteral("PXKH000"));
    // The executed quantity read here is the one the new count adds to.
    Doc d = lockDoc(call, requireDoc(call, QStringLiteral("PYJDJH0")), false);
    if (d.reverses != 0 || d.reversed)
        call.refuse(QStringLiteral("项目%1已冲销，不能执行！").arg(docLabel(d)));
    if (d.state != QLatin1String("0") && d.state != QLatin1String("1") && d.state != QLatin1String("2"))
        call.refuse(QStringLiteral("项目%1当前为%2状态，不能执行！").arg(docLabel(d), medTechStateName(d.state)));
    const qint64 dept = call.integer(QStringLiteral("PZXKS00"));
    if (d.executingDept != 0 && dept != d.executingDept)
        call.refuse(QStringLiteral("项目%1不由科室%2执行！").arg(docLabel(d)).arg(dept));
    const qint64 quantity = scaled(call.number(QStringLiteral("PZXSL00")));
    const bool subItem = call.integer(QStringLiteral("PZXMBZ")) == 1;
    const qint64 rest = d.ordered - d.executed;
    if (call.isNull(QStringLiteral("PZXSL00")) || quantity < scaled(1) || quantity > rest)
        call.refuse(QStringLiteral("执行数量必须在1和%1之间！").arg(unscaled(rest)));
    QVariant subId;
    if (subItem) {
        if (d.separateSubItems == QLatin1String("N"))
            call.refuse(QStringLiteral("项目%1的子项目不能单独执行！").arg(docLabel(d)));
        Query s(c, QStringLiteral("SELECT ID0000, ZXRQ00 FROM YJ_YWMX00 WHERE YJDJH0 = :d AND ZLXMID = :i ORDER BY ID0000"));
        s.bind(QStringLiteral("d"), d.id).bind(QStringLiteral("i"), call.integer(QStringLiteral("PZLXMID"))).exec();
        if (call.isNull(QStringLiteral("PZLXMID")) || !s.next())
            call.refuse(QStringLiteral("项目%1没有这个子项目！").arg(docLabel(d)));
        if (!s.text(QStringLiteral("ZXRQ00")).trimmed().isEmpty())
            call.refuse(QStringLiteral("项目%1的这个子项目已经执行！").arg(docLabel(d)));
        subId = s.integer(QStringLiteral("ID0000"));
    }
    chargeDocument(call, d, op.id);

    const Stamp now = stampOf(c);
    const std::initializer_list<std::pair<QString, QVariant>> who = {
        {QStringLiteral("op"), op.id}, {QStringLiteral("opn"), op.name}, {QStringLiteral("dt"), now.date},
        {QStringLiteral("tm"), now.time}};
    qint64 executed = d.executed;
    if (subItem) {
        execSql(c, QStringLiteral("UPDATE YJ_YWMX00 SET ZXR000 = :op, ZXRXM0 = :opn, ZXRQ00 = :dt, ZXSJ00 = :tm "
                                  "WHERE ID0000 = :id"),
                {{QStringLiteral("op"), op.id}, {QStringLiteral("opn"), op.name}, {QStringLiteral("dt"), now.date},
                 {QStringLiteral("tm"), now.time}, {QStringLiteral("id"), subId}});
        // The document is done when its last sub-item is.
        const qint64 open = selectValue(c, QStringLiteral("SELECT COUNT(*) FROM YJ_YWMX00 WHERE YJDJH0 = :d AND "
                                                          "(ZXRQ00 IS NULL OR ZXRQ00 = '')"),
                                        {{QStringLiteral("d"), d.id}})
                                .toLongLong();
        if (open == 0)
            executed = d.ordered;
    } else {
        executed += quantity;
        Query sub(c, QStringLiteral("UPDATE YJ_YWMX00 SET ZXR000 = :op, ZXRXM0 = :opn, ZXRQ00 = :dt, ZXSJ00 = :tm "
                                    "WHERE YJDJH0 = :d AND (ZXRQ00 IS NULL OR ZXRQ00 = '')"));
        sub.bindAll(who);
        sub.bind(QStringLiteral("d"), d.id).exec();
    }
    const QString to = executed >= d.ordered ? QStringLiteral("3") : d.state;
    moveState(call, d, to,
              QStringLiteral(", ZXSL00 = :n, ZXR000 = :op, ZXRXM0 = :opn, ZXRQ00 = :dt, ZXSJ00 = :tm, ZXKSBH = :ks"),
              {{QStringLiteral("n"), unscaled(executed)}, {QStringLiteral("op"), op.id},
               {QStringLiteral("opn"), op.name}, {QStringLiteral("dt"), now.date}, {QStringLiteral("tm"), now.time},
               {QStringLiteral("ks"), dept}});
    call.commitOwnWork();
}

// ---- SP_YJ_JGBG00 ---------------------------------------------------------

void spYjJgbg00(ProcCall &call)
{
    Connection &c = call.conn;
    const Operator op = operatorByBadge(call, QStringLiteral("PXKH000"));
    Doc d = requireDoc(call, QStringLiteral("PYJDJH0"));
    if (d.reverses != 0 || d.reversed)
        call.refuse(QStringLiteral("项目%1已冲销，不能报告！").arg(docLabel(d)));
    if (d.state != QLatin1String("3") && d.state != QLatin1String("4"))
        call.refuse(QStringLiteral("项目%1当前为%2状态，不能报告！").arg(docLabel(d), medTechStateName(d.state)));
    const qint64 dept = call.integer(QStringLiteral("PBGKSBH"));
    if (d.executingDept != 0 && dept != d.executingDept)
        call.refuse(QStringLiteral("项目%1不由科室%2报告！").arg(docLabel(d)).arg(dept));
    const bool skinTest = call.integer(QStringLiteral("PPSJGBZ")) == 1;
    const QString normal = call.text(QStringLiteral("PZCBZ00")).trimmed();
    if (skinTest) {
        if (d.drug == 0)
            call.refuse(QStringLiteral("项目%1不是皮试项目！").arg(docLabel(d)));
        if (normal != QLatin1String("Y") && normal != QLatin1String("N"))
            call.refuse(QStringLiteral("请给出皮试结果是否正常！"));
    }
    const Stamp now = stampOf(c);
    if (!call.isNull(QStringLiteral("PZLXMID")))
        execSql(c, QStringLiteral("UPDATE YJ_YWBGMX SET JGMS00 = :t WHERE YJDJH0 = :d AND BGXMID = :i"),
                {{QStringLiteral("t"), call.in(QStringLiteral("PMXJGMS"))},
                 {QStringLiteral("d"), d.id},
                 {QStringLiteral("i"), call.integer(QStringLiteral("PZLXMID"))}});
    QString set = QStringLiteral(", BGYS00 = :op, BGYSXM = :opn, BGKSBH = :ks, JGBGRQ = :dt, JGLR00 = :lr");
    if (!call.isNull(QStringLiteral("PZDID00")))
        set += QStringLiteral(", ZDID00 = :zd");
    Query q(c, QStringLiteral("UPDATE YJ_YW0000 SET XMZT00 = '4'") + set
                   + QStringLiteral(" WHERE YJDJH0 = :d AND XMZT00 = :from"));
    q.bind(QStringLiteral("op"), op.id)
        .bind(QStringLiteral("opn"), op.name)
        .bind(QStringLiteral("ks"), dept)
        .bind(QStringLiteral("dt"), now.date)
        .bind(QStringLiteral("lr"), call.in(QStringLiteral("PJGLR00")))
        .bind(QStringLiteral("d"), d.id)
        .bind(QStringLiteral("from"), d.state);
    if (!call.isNull(QStringLiteral("PZDID00")))
        q.bind(QStringLiteral("zd"), call.text(QStringLiteral("PZDID00")).trimmed());
    q.exec();
    if (q.rowsAffected() != 1)
        call.refuse(QStringLiteral("项目%1的状态已被他人改变，请刷新后重试！").arg(docLabel(d)));
    if (skinTest && d.patient != 0) {
        const std::initializer_list<std::pair<QString, QVariant>> values = {
            {QStringLiteral("b"), d.patient},
            {QStringLiteral("yp"), d.drug},
            {QStringLiteral("zc"), normal},
            {QStringLiteral("ms"), call.in(QStringLiteral("PPSJGMS"))},
            {QStringLiteral("bz"), call.in(QStringLiteral("PPSBZ00"))},
            {QStringLiteral("dt"), now.date},
            {QStringLiteral("op"), op.id}};
        const int n = execSql(c, QStringLiteral("UPDATE YJ_BRGMJL SET ZCBZ00 = :zc, JGMS00 = :ms, BZ0000 = :bz, "
                                                "JLRQ00 = :dt, JLR000 = :op WHERE BRID00 = :b AND YPNM00 = :yp"),
                              values);
        if (n == 0)
            execSql(c, QStringLiteral("INSERT INTO YJ_BRGMJL (BRID00, YPNM00, ZCBZ00, JGMS00, BZ0000, JLRQ00, JLR000) "
                                      "VALUES (:b, :yp, :zc, :ms, :bz, :dt, :op)"),
                    values);
    }
    call.commitOwnWork();
}

// ---- Reversal, its undoing, and voiding -----------------------------------

// Whether a department is one of the ward's.
bool wardDepartment(Connection &c, qint64 ward, qint64 dept)
{
    return selectValue(c, QStringLiteral("SELECT COUNT(*) FROM BM_BQKS00 WHERE BQH000 = :w AND KSH000 = :k"),
                       {{QStringLiteral("w"), ward}, {QStringLiteral("k"), dept}})
               .toLongLong()
           > 0;
}

// The lines of an inpatient bill whose reversal mark is `mark` (a line not
// marked counts as 'Z'), negated (sign -1) when they are to be given back.
QList<FeeLine> inpatientBillLines(Connection &c, qint64 bill, const QString &mark, int sign)
{
    QList<FeeLine> lines;
    Query q(c, QStringLiteral("SELECT XMBH00, XMMC00, XMGG00, XMDW00, XMDJ00, XMSL00, HJJE00 FROM ZY_FYMX00 "
                              "WHERE DJH000 = :b AND COALESCE(CXBZ00, 'Z') = :m ORDER BY MXID00"));
    q.bind(QStringLiteral("b"), bill).bind(QStringLiteral("m"), mark).exec();
    while (q.next()) {
        FeeLine l;
        l.item = q.integer(QStringLiteral("XMBH00"));
        l.name = q.text(QStringLiteral("XMMC00"));
        l.spec = q.text(QStringLiteral("XMGG00"));
        l.unit = q.text(QStringLiteral("XMDW00"));
        l.price = scaled(q.number(QStringLiteral("XMDJ00")));
        l.quantity = sign * scaled(q.number(QStringLiteral("XMSL00")));
        l.cents = sign * qRound64(q.number(QStringLiteral("HJJE00")) * 100);
        lines.append(l);
    }
    return lines;
}

// The same for an outpatient bill; `executingDept`, when given, receives the
// executing department its lines name.
QList<FeeLine> outpatientBillLines(Connection &c, qint64 bill, const QString &mark, int sign,
                                   qint64 *executingDept = nullptr)
{
    QList<FeeLine> lines;
    Query q(c, QStringLiteral("SELECT SFXMID, XMMC00, XMDJ00, XMSL00, HJJE00, ZXKS00 FROM YJ_MZFYMX "
                              "WHERE SFDJH0 = :b AND CXBZ00 = :m ORDER BY MXID00"));
    q.bind(QStringLiteral("b"), bill).bind(QStringLiteral("m"), mark).exec();
    while (q.next()) {
        FeeLine l;
        l.item = q.integer(QStringLiteral("SFXMID"));
        l.name = q.text(QStringLiteral("XMMC00"));
        l.price = scaled(q.number(QStringLiteral("XMDJ00")));
        l.quantity = sign * scaled(q.number(QStringLiteral("XMSL00")));
        l.cents = sign * qRound64(q.number(QStringLiteral("HJJE00")) * 100);
        if (executingDept)
            *executingDept = q.integer(QStringLiteral("ZXKS00"));
        lines.append(l);
    }
    return lines;
}

// Reverses the fee lines of a bill: a bill of negative lines naming the one
// it reverses, the account credited, the original lines marked refunded.
// Returns the new bill, or 0 when the bill has no lines here (paid at a desk
// whose refund is its own business).
qint64 refundBill(const ProcCall &call, const Doc &d, qint64 operatorId)
{
    Connection &c = call.conn;
    if (d.inpatient()) {
        const QVariant settled = selectValue(c, QStringLiteral("SELECT JZDH00 FROM ZY_BRFY00 WHERE DJH000 = :b"),
                                             {{QStringLiteral("b"), d.bill}});
        if (!settled.isValid())
            return 0;
        if (settled.toLongLong() != 0)
            call.refuse(QStringLiteral("项目%1的费用已结算，不能冲销！").arg(docLabel(d)));
        const QList<FeeLine> lines = inpatientBillLines(c, d.bill, QStringLiteral("Z"), -1);
        const qint64 refund = postFeeBill(c, d.stay, d.orderingWard, operatorId, lines);
        if (refund == 0)
            return 0;
        execSql(c, QStringLiteral("UPDATE ZY_BRFY00 SET CXDJH0 = :b WHERE DJH000 = :r"),
                {{QStringLiteral("b"), d.bill}, {QStringLiteral("r"), refund}});
        execSql(c, QStringLiteral("UPDATE ZY_FYMX00 SET CXBZ00 = '-' WHERE DJH000 = :r"), {{QStringLiteral("r"), refund}});
        execSql(c, QStringLiteral("UPDATE ZY_FYMX00 SET CXBZ00 = '+' WHERE DJH000 = :b AND COALESCE(CXBZ00, 'Z') = 'Z'"),
                {{QStringLiteral("b"), d.bill}});
        return refund;
    }
    qint64 dept = 0;
    const QList<FeeLine> lines = outpatientBillLines(c, d.bill, QStringLiteral("Z"), -1, &dept);
    if (lines.isEmpty())
        return 0;
    const qint64 refund = postOutpatientBill(c, d, d.bill, dept, operatorId, lines, QStringLiteral("-"));
    execSql(c, QStringLiteral("UPDATE YJ_MZFYMX SET CXBZ00 = '+' WHERE SFDJH0 = :b AND CXBZ00 = 'Z'"),
            {{QStringLiteral("b"), d.bill}});
    return refund;
}

void spYjYwcx(ProcCall &call)
{
    Connection &c = call.conn;
    const Operator op = operatorById(call, QStringLiteral("PCZY000"));
    // "Not reversed yet" is read after the bill's documents are locked.
    const Doc d = lockDoc(call, requireDoc(call, QStringLiteral("PYJDJH0")), true);
    if (d.reverses != 0)
        call.refuse(QStringLiteral("单据%1是冲销单据，不能再冲销！").arg(d.id));
    if (d.reversed)
        call.refuse(QStringLiteral("项目%1已冲销！").arg(docLabel(d)));
    if (call.integer(QStringLiteral("PCZYKS0")) != d.orderingDept)
        call.refuse(QStringLiteral("项目%1不是科室%2开单的，不能冲销！").arg(docLabel(d)).arg(call.integer(QStringLiteral("PCZYKS0"))));
    if (d.state != QLatin1String("2") && d.state != QLatin1String("3") && d.state != QLatin1String("4"))
        call.refuse(QStringLiteral("项目%1当前为%2状态，不能冲销！").arg(docLabel(d), medTechStateName(d.state)));
    if (d.bill == 0)
        call.refuse(QStringLiteral("项目%1没有收费单据，不能冲销！").arg(docLabel(d)));
    // Everything charged on the same bill goes back together.
    const QList<Doc> members = docsWhere(c, QStringLiteral("b.SFDJH0 = :b AND COALESCE(b.CXDJH0, 0) = 0"),
                                         QStringLiteral("b"), d.bill);
    const qint64 refund = refundBill(call, d, op.id);
    const Stamp now = stampOf(c);
    for (const Doc &m : members) {
        if (m.reversed)
            continue;
        execSql(c,
                QStringLiteral("INSERT INTO YJ_YW0000 (YJDJH0, YJFZH0, ZYGHID, BRID00, ZYHGHH, MZZYBZ, XMZT00, KDBQ00, "
                               "KDKSBH, YJKSBH, CXDJH0, YJLRBZ, ZLXMID, ZLXMJC, SL0000, ZXSL00, DW0000, ZJE000, SFDJH0, "
                               "KDRQ00, KDSJ00, KDYS00, KDYSXM, LRXM00, BRXM00, XB0000, CSRQ00, YEXM00, ZDID00, ZDMC00, "
                               "BZ0000, FBZXBZ, JGBGBZ, JZBZ00, BWMC00, DCBZ00, YZCFID, YPNM00, CXR000, CXRQ00, CXSJ00) "
                               "SELECT :id, YJFZH0, ZYGHID, BRID00, ZYHGHH, MZZYBZ, XMZT00, KDBQ00, KDKSBH, YJKSBH, "
                               "YJDJH0, YJLRBZ, ZLXMID, ZLXMJC, -SL0000, -ZXSL00, DW0000, -ZJE000, :refund, KDRQ00, "
                               "KDSJ00, KDYS00, KDYSXM, :opn, BRXM00, XB0000, CSRQ00, YEXM00, ZDID00, ZDMC00, BZ0000, "
                               "FBZXBZ, JGBGBZ, JZBZ00, BWMC00, DCBZ00, YZCFID, YPNM00, :op, :dt, :tm "
                               "FROM YJ_YW0000 WHERE YJDJH0 = :d"),
                {{QStringLiteral("id"), c.nextval(QStringLiteral("SQ_YJ_YW0000_YJDJH0"))},
                 {QStringLiteral("refund"), refund},
                 {QStringLiteral("opn"), op.name},
                 {QStringLiteral("op"), op.id},
                 {QStringLiteral("dt"), now.date},
                 {QStringLiteral("tm"), now.time},
                 {QStringLiteral("d"), m.id}});
    }
    call.commitOwnWork();
}

void spYjCxcx00(ProcCall &call)
{
    Connection &c = call.conn;
    const Operator op = operatorById(call, QStringLiteral("PCZY000"));
    const qint64 ward = requireWard(call, QStringLiteral("PCZYKS0"));
    Doc d = requireDoc(call, QStringLiteral("PYJDJH0"));
    if (d.reverses != 0) {
        Query q(c, kDocColumns + QStringLiteral("WHERE b.YJDJH0 = :d"));
        q.bind(QStringLiteral("d"), d.reverses).exec();
        if (!q.next())
            call.refuse(QStringLiteral("被冲销的单据%1不存在！").arg(d.reverses));
        d = readDoc(q);
    }
    // "Reversed" is read after the bill's documents are locked.
    d = lockDoc(call, d, true);
    if (!d.reversed)
        call.refuse(QStringLiteral("项目%1没有冲销，不能撤消！").arg(docLabel(d)));
    if (!wardDepartment(c, ward, d.orderingDept))
        call.refuse(QStringLiteral("项目%1不是本病区开单的，不能撤消冲销！").arg(docLabel(d)));
    if (d.state == QLatin1String("6"))
        call.refuse(QStringLiteral("项目%1已作废，不能撤消冲销！").arg(docLabel(d)));
    // The reversing rows of every document of the same bill.
    const QList<Doc> members = docsWhere(c, QStringLiteral("b.SFDJH0 = :b AND COALESCE(b.CXDJH0, 0) = 0"),
                                         QStringLiteral("b"), d.bill);
    // Charged again: a new bill of the original lines, the account checked
    // as for any charge.
    const QString refunded = QStringLiteral("+");
    const QList<FeeLine> lines = d.inpatient() ? inpatientBillLines(c, d.bill, refunded, 1)
                                               : outpatientBillLines(c, d.bill, refunded, 1);
    qint64 bill = d.bill;
    if (!lines.isEmpty()) {
        const qint64 total = totalCents(lines);
        if (d.inpatient()) {
            bool frozen = false;
            const qint64 available = availableCents(c, d.stay, &frozen);
            if (frozen || total > available)
                call.refuse(QStringLiteral("病人%1的账户余额不足或已冻结，不能撤消冲销！").arg(d.name));
            bill = postFeeBill(c, d.stay, d.orderingWard, op.id, lines);
        } else {
            if (total > outpatientAvailable(call, d))
                call.refuse(QStringLiteral("病人%1的账户余额不足，不能撤消冲销！").arg(d.name));
            bill = postOutpatientBill(c, d, 0, 0, op.id, lines, QStringLiteral("Z"));
        }
    }
    for (const Doc &m : members) {
        execSql(c, QStringLiteral("DELETE FROM YJ_YW0000 WHERE CXDJH0 = :d AND ZYHGHH = :h"),
                {{QStringLiteral("d"), m.id}, {QStringLiteral("h"), m.number}});
        Query u(c, QStringLiteral("UPDATE YJ_YW0000 SET SFDJH0 = :bill WHERE YJDJH0 = :d AND XMZT00 = :s"));
        u.bind(QStringLiteral("bill"), bill).bind(QStringLiteral("d"), m.id).bind(QStringLiteral("s"), m.state).exec();
        if (u.rowsAffected() != 1)
            call.refuse(QStringLiteral("项目%1的状态已被他人改变，请刷新后重试！").arg(docLabel(m)));
    }
    call.commitOwnWork();
}

void spYjYwzf00(ProcCall &call)
{
    Connection &c = call.conn;
    const Operator op = operatorById(call, QStringLiteral("PCZY000"));
    const qint64 ward = requireWard(call, QStringLiteral("PBQH000"));
    const Doc d = lockDoc(call, requireDoc(call, QStringLiteral("PYJDJH0")), false);
    if (!wardDepartment(c, ward, d.orderingDept))
        call.refuse(QStringLiteral("项目%1不是本病区开单的，不能作废！").arg(docLabel(d)));
    if (d.reverses != 0 || d.reversed)
        call.refuse(QStringLiteral("项目%1已冲销，不能作废！").arg(docLabel(d)));
    const QList<Doc> members =
        d.group >= 1 ? docsWhere(c, QStringLiteral("b.YJFZH0 = :g AND COALESCE(b.CXDJH0, 0) = 0"), QStringLiteral("g"), d.group)
                     : QList<Doc>{d};
    // A charged item is never voided: its money would stay taken. It is
    // reversed instead, and the group waits for that.
    for (const Doc &m : members) {
        if (m.state == QLatin1String("6") && m.id != d.id)
            continue;
        if (m.bill != 0 || m.state == QLatin1String("2") || m.state == QLatin1String("3") || m.state == QLatin1String("4"))
            call.refuse(QStringLiteral("项目%1已收费（%2），不能作废，请先冲销！").arg(docLabel(m), medTechStateName(m.state)));
        if (m.state != QLatin1String("0") && m.state != QLatin1String("1") && m.state != QLatin1String("5"))
            call.refuse(QStringLiteral("项目%1当前为%2状态，不能作废！").arg(docLabel(m), medTechStateName(m.state)));
    }
    const Stamp now = stampOf(c);
    for (const Doc &m : members) {
        if (m.state == QLatin1String("6"))
            continue;
        moveState(call, m, QStringLiteral("6"), QStringLiteral(", ZXR000 = :op, ZXRXM0 = :opn, ZXRQ00 = :dt, ZXSJ00 = :tm"),
                  {{QStringLiteral("op"), op.id}, {QStringLiteral("opn"), op.name}, {QStringLiteral("dt"), now.date},
                   {QStringLiteral("tm"), now.time}});
    }
    call.commitOwnWork();
}

} // namespace

void registerMedTechProcedures()
{
    const auto in = [](const char *name, ParamType type) {
        return ProcParam{QString::fromLatin1(name), type, ParamDir::In};
    };
    ProcedureRegistry::add(QStringLiteral("SP_YJ_YWZX00"),
                           {in("PYJDJH0", ParamType::Number), in("PZLXMID", ParamType::Number),
                            in("PZXSL00", ParamType::Number), in("PZXMBZ", ParamType::Number),
                            in("PXKH000", ParamType::Text), in("PZXKS00", ParamType::Number)},
                           spYjYwzx00);
    // The diagnosis code is a text (an ICD code such as "J18.900").
    ProcedureRegistry::add(QStringLiteral("SP_YJ_JGBG00"),
                           {in("PYJDJH0", ParamType::Number), in("PZDID00", ParamType::Text),
                            in("PJGLR00", ParamType::Text), in("PZLXMID", ParamType::Number),
                            in("PMXJGMS", ParamType::Text), in("PPSJGMS", ParamType::Text),
                            in("PPSJGBZ", ParamType::Number), in("PZCBZ00", ParamType::Text),
                            in("PXKH000", ParamType::Text), in("PBGKSBH", ParamType::Number),
                            in("PPSBZ00", ParamType::Text)},
                           spYjJgbg00);
    ProcedureRegistry::add(QStringLiteral("SP_YJ_YWCX"),
                           {in("PYJDJH0", ParamType::Number), in("PCZY000", ParamType::Number),
                            in("PCZYKS0", ParamType::Number)},
                           spYjYwcx);
    ProcedureRegistry::add(QStringLiteral("SP_YJ_CXCX00"),
                           {in("PYJDJH0", ParamType::Number), in("PCZY000", ParamType::Number),
                            in("PCZYKS0", ParamType::Number)},
                           spYjCxcx00);
    ProcedureRegistry::add(QStringLiteral("SP_YJ_YWZF00"),
                           {in("PYJDJH0", ParamType::Number), in("PCZY000", ParamType::Number),
                            in("PBQH000", ParamType::Number)},
                           spYjYwzf00);
}

} // namespace db
