// The stored procedures of the pricing of medical-technology items: the
// pricing lines (YJ_YWJJ00) that an item (YJ_YW0000), or its whole group
// (YJFZH0 >= 1), will be charged with.
//
//  SP_YJ_YWJJ00        price a document: lines from the charge items that
//                      its treatment items carry by rule (XT_ZLSFGX, the
//                      additional fees left to the add dialog, and for an
//                      inpatient the items the ward charges itself,
//                      BQSFBZ 'Y', left out as the add dialog does). PCXJJ00 1,
//                      asked for by the user, prices anew (the lines entered
//                      by hand stay); 0 only prices an item without lines.
//  SP_YJ_YWJJ_ADDSFXM  add one charge item to the pricing.
//  SP_YJ_YWYT00        refund pending (疑退): the whole group is marked and
//                      its pricing lines deleted together.
//  SP_YJ_YWSC00        delete an item the executing side entered itself
//                      (YJLRBZ not 'N'): its row and sub-items, the group's
//                      lines, and the rest of the group back to requested.
//
// The screen issues no commit after the first two, and runs its commit
// after the last two; each commits its own work when it opened the
// transaction, and leaves the commit to a caller that holds one. A refusal
// raises "ORA-20001: <sentence>" and, the call being atomic, writes nothing.
//
// Every change starts from states it checks; a row that moved on in between
// refuses the call:
//
//   price, add     every document of the group '0' or '1', none reversed
//   refund pending every document of the group '0' or '1'   -> '5'
//   delete         the document '0' or '1', not charged, entered by the
//                  executing side; the group's others '0', '1', '5' or '6'
//                  -> the ones in '1' go back to '0'
//
// Amounts are whole cents of quantities and prices scaled by 10 000.

#include "database/Query.h"
#include "database/StoredProc.h"
#include "database/procedures/ExtractionRules.h"
#include "database/procedures/ProcedureChecks.h"
#include "database/procedures/ProcedureHelpers.h"
#include "database/procedures/Procedures.h"

#include <QDateTime>

namespace db {

namespace {

struct PricedDoc {
    qint64 id = 0, group = 0, item = 0, bill = 0;
    qint64 ordered = 0; // scaled
    QString state, kind, name, entered;
    bool reversed = false, reversing = false;
    bool inpatient() const { return kind == QLatin1String("1"); }
};

const QString kPricedDocColumns = QStringLiteral(
    "SELECT b.YJDJH0, COALESCE(b.YJFZH0, 0) AS YJFZH0, b.ZLXMID, COALESCE(b.SFDJH0, 0) AS SFDJH0, b.SL0000, "
    "b.XMZT00, b.MZZYBZ, b.ZLXMJC, COALESCE(b.YJLRBZ, 'N') AS YJLRBZ, COALESCE(b.CXDJH0, 0) AS CXDJH0, "
    "(SELECT COUNT(*) FROM YJ_YW0000 r WHERE r.CXDJH0 = b.YJDJH0 AND r.ZYHGHH = b.ZYHGHH) AS CXS000 "
    "FROM YJ_YW0000 b ");

PricedDoc readPricedDoc(Query &q)
{
    PricedDoc d;
    d.id = q.integer(QStringLiteral("YJDJH0"));
    d.group = q.integer(QStringLiteral("YJFZH0"));
    d.item = q.integer(QStringLiteral("ZLXMID"));
    d.bill = q.integer(QStringLiteral("SFDJH0"));
    d.ordered = scaled(q.number(QStringLiteral("SL0000")));
    d.state = q.text(QStringLiteral("XMZT00")).trimmed();
    d.kind = q.text(QStringLiteral("MZZYBZ")).trimmed();
    d.name = q.text(QStringLiteral("ZLXMJC")).trimmed();
    d.entered = q.text(QStringLiteral("YJLRBZ")).trimmed();
    d.reversing = q.integer(QStringLiteral("CXDJH0")) != 0;
    d.reversed = q.integer(QStringLiteral("CXS000")) > 0;
    return d;
}

QString label(const PricedDoc &d) { return QStringLiteral("%1（单据号%2）").arg(d.name).arg(d.id); }

// The document, read after it and its group are locked (in document order,
// as the execution and the reversal lock them): its state and its pricing
// lines stay as read until the commit, and a second workstation pricing or
// charging the same group waits and then reads what this one left.
PricedDoc requirePricedDoc(const ProcCall &call)
{
    if (call.isNull(QStringLiteral("PYJDJH0")) || call.integer(QStringLiteral("PYJDJH0")) == 0)
        call.refuse(QStringLiteral("没有指定医技单据！"));
    const qint64 id = call.integer(QStringLiteral("PYJDJH0"));
    const QVariant group = selectValue(call.conn, QStringLiteral("SELECT COALESCE(YJFZH0, 0) FROM YJ_YW0000 WHERE YJDJH0 = :d"),
                                       {{QStringLiteral("d"), id}});
    if (!group.isValid())
        call.refuse(QStringLiteral("医技单据%1不存在！").arg(id));
    {
        Query lock(call.conn, QStringLiteral("SELECT YJDJH0 FROM YJ_YW0000 WHERE YJDJH0 = :d OR (YJFZH0 = :g AND :g2 >= 1) "
                                             "ORDER BY YJDJH0 FOR UPDATE"));
        lock.bind(QStringLiteral("d"), id).bind(QStringLiteral("g"), group.toLongLong()).bind(QStringLiteral("g2"),
                                                                                             group.toLongLong());
        lock.exec();
    }
    Query q(call.conn, kPricedDocColumns + QStringLiteral("WHERE b.YJDJH0 = :d"));
    q.bind(QStringLiteral("d"), id).exec();
    if (!q.next())
        call.refuse(QStringLiteral("医技单据%1不存在！").arg(id));
    const PricedDoc d = readPricedDoc(q);
    if (d.group != group.toLongLong())
        call.refuse(QStringLiteral("项目%1已被其他工作站修改，请刷新后重试！").arg(label(d)));
    return d;
}

// The documents that share the pricing of `d`: its group (reversing rows
// left out), or itself alone.
QList<PricedDoc> groupOf(Connection &c, const PricedDoc &d)
{
    if (d.group < 1)
        return {d};
    Query q(c, kPricedDocColumns + QStringLiteral("WHERE b.YJFZH0 = :g AND COALESCE(b.CXDJH0, 0) = 0 ORDER BY b.YJDJH0"));
    q.bind(QStringLiteral("g"), d.group).exec();
    QList<PricedDoc> out;
    while (q.next())
        out.append(readPricedDoc(q));
    return out;
}

bool requestedOrPriced(const QString &state) { return state == QLatin1String("0") || state == QLatin1String("1"); }

// Every document of the pricing may still be priced.
void requirePriceable(const ProcCall &call, const QList<PricedDoc> &group, const QString &what)
{
    for (const PricedDoc &m : group) {
        if (m.reversing || m.reversed)
            call.refuse(QStringLiteral("项目%1已冲销，不能%2！").arg(label(m), what));
        if (!requestedOrPriced(m.state))
            call.refuse(QStringLiteral("项目%1当前为%2状态，不能%3！").arg(label(m), medTechStateName(m.state), what));
    }
}

// The condition selecting the pricing lines of `d`, binding :k.
QString linesOf(const PricedDoc &d) { return d.group >= 1 ? QStringLiteral("YJFZH0 = :k") : QStringLiteral("YJDJH0 = :k"); }
qint64 linesKey(const PricedDoc &d) { return d.group >= 1 ? d.group : d.id; }

struct ChargeItem {
    qint64 id = 0;
    qint64 price = 0; // scaled
    QVariant lower, upper;
};

// Writes one pricing line of `member` for a charge item, `times` charged per
// unit ordered; the estimate is the standard price over the quantity, left
// empty for an item without a price (the user enters it).
void insertLine(Connection &c, const PricedDoc &member, const ChargeItem &item, qint64 times, const QString &fixed,
                const QString &additional, qint64 origin)
{
    QVariant estimate, cash, account;
    if (item.price != 0) {
        const qint64 cents = amountCents((member.ordered * times) / 10000, item.price);
        estimate = double(cents) / 100.0;
        // The shares of the estimate: an inpatient's goes on his account,
        // an outpatient pays it in cash.
        (member.inpatient() ? account : cash) = estimate;
    }
    execSql(c,
            QStringLiteral("INSERT INTO YJ_YWJJ00 (ID0000, YJDJH0, YJFZH0, SFXMID, SL0000, SFCS00, JJJE00, GFJE00, ZFJE00, "
                           "JZJE00, SFXX00, SFSX00, YBBZ00, GDBZ00, FJFYBZ, MXID00, CXBZ00) VALUES (:id, :d, :g, :s, :sl, "
                           ":cs, :je, :gf, :zf, :jz, :xx, :sx, 'N', :gd, :fj, :mx, 'Z')"),
            {{QStringLiteral("id"), c.nextval(QStringLiteral("SQ_YJ_YWJJ00_ID0000"))},
             {QStringLiteral("d"), member.id},
             {QStringLiteral("g"), member.group},
             {QStringLiteral("s"), item.id},
             {QStringLiteral("sl"), unscaled(member.ordered)},
             {QStringLiteral("cs"), unscaled(times)},
             {QStringLiteral("je"), estimate},
             {QStringLiteral("gf"), estimate.isValid() ? QVariant(0.0) : QVariant()},
             {QStringLiteral("zf"), estimate.isValid() ? (cash.isValid() ? cash : QVariant(0.0)) : QVariant()},
             {QStringLiteral("jz"), estimate.isValid() ? (account.isValid() ? account : QVariant(0.0)) : QVariant()},
             {QStringLiteral("xx"), item.lower},
             {QStringLiteral("sx"), item.upper},
             {QStringLiteral("gd"), fixed == QLatin1String("Y") ? QStringLiteral("Y") : QStringLiteral("N")},
             {QStringLiteral("fj"), additional == QLatin1String("Y") ? QStringLiteral("Y") : QStringLiteral("N")},
             {QStringLiteral("mx"), origin}});
}

// ---- SP_YJ_YWJJ00 -----------------------------------------------------------

void spYjYwjj00(ProcCall &call)
{
    Connection &c = call.conn;
    const PricedDoc d = requirePricedDoc(call);
    const QList<PricedDoc> group = groupOf(c, d);
    requirePriceable(call, group, QStringLiteral("估价"));
    const bool anew = call.integer(QStringLiteral("PCXJJ00")) == 1;
    const QVariant lines = selectValue(c, QStringLiteral("SELECT COUNT(*) FROM YJ_YWJJ00 WHERE ") + linesOf(d),
                                       {{QStringLiteral("k"), linesKey(d)}});
    if (!anew && lines.toLongLong() > 0) {
        call.commitOwnWork();
        return;
    }
    if (anew)
        execSql(c, QStringLiteral("DELETE FROM YJ_YWJJ00 WHERE ") + linesOf(d)
                       + QStringLiteral(" AND COALESCE(MXID00, 0) <> -1"),
                {{QStringLiteral("k"), linesKey(d)}});
    for (const PricedDoc &m : group) {
        Query rule(c, QStringLiteral("SELECT g.GXID00, g.SFXMID, COALESCE(g.SFCS00, 1) AS SFCS00, "
                                     "COALESCE(g.GDBZ00, 'N') AS GDBZ00, COALESCE(s.SFJE00, 0) AS SFJE00, s.SFXX00, "
                                     "s.SFSX00 FROM XT_ZLSFGX g JOIN BM_YYSFXM s ON s.SFXMID = g.SFXMID "
                                     "WHERE g.ZLXMID = :i AND COALESCE(g.FJFYBZ, 'N') <> 'Y' AND (:inpatient = 0 OR "
                                     "COALESCE(g.BQSFBZ, 'N') = 'N') "
                                     "AND NOT EXISTS (SELECT 1 FROM YJ_YWJJ00 j WHERE j.SFXMID = g.SFXMID AND j.")
                          + linesOf(d) + QStringLiteral(") ORDER BY g.GXID00"));
        rule.bind(QStringLiteral("i"), m.item).bind(QStringLiteral("k"), linesKey(d));
        rule.bind(QStringLiteral("inpatient"), m.inpatient() ? 1 : 0).exec();
        while (rule.next()) {
            ChargeItem item;
            item.id = rule.integer(QStringLiteral("SFXMID"));
            item.price = scaled(rule.number(QStringLiteral("SFJE00")));
            item.lower = rule.value(QStringLiteral("SFXX00"));
            item.upper = rule.value(QStringLiteral("SFSX00"));
            const qint64 times = qMax<qint64>(scaled(rule.number(QStringLiteral("SFCS00"))), scaled(1));
            insertLine(c, m, item, times, rule.text(QStringLiteral("GDBZ00")).trimmed(), QStringLiteral("N"),
                       rule.integer(QStringLiteral("GXID00")));
        }
    }
    call.commitOwnWork();
}

// ---- SP_YJ_YWJJ_ADDSFXM -----------------------------------------------------

void spYjYwjjAddsfxm(ProcCall &call)
{
    Connection &c = call.conn;
    const PricedDoc d = requirePricedDoc(call);
    requirePriceable(call, groupOf(c, d), QStringLiteral("添加收费项目"));
    Query q(c, QStringLiteral("SELECT SFXMID, XMMC00, COALESCE(SFJE00, 0) AS SFJE00, SFXX00, SFSX00, FLAG00 "
                              "FROM BM_YYSFXM WHERE SFXMID = :s"));
    q.bind(QStringLiteral("s"), call.integer(QStringLiteral("PSFXMID"))).exec();
    if (call.isNull(QStringLiteral("PSFXMID")) || !q.next())
        call.refuse(QStringLiteral("收费项目%1不存在！").arg(call.integer(QStringLiteral("PSFXMID"))));
    const QString name = q.text(QStringLiteral("XMMC00")).trimmed();
    if (q.text(QStringLiteral("FLAG00")).trimmed().right(1) == QLatin1String("0"))
        call.refuse(QStringLiteral("%1是收费项目类别，不能计价！").arg(name));
    ChargeItem item;
    item.id = q.integer(QStringLiteral("SFXMID"));
    item.price = scaled(q.number(QStringLiteral("SFJE00")));
    item.lower = q.value(QStringLiteral("SFXX00"));
    item.upper = q.value(QStringLiteral("SFSX00"));
    if (selectValue(c, QStringLiteral("SELECT COUNT(*) FROM YJ_YWJJ00 WHERE SFXMID = :s AND ") + linesOf(d),
                    {{QStringLiteral("s"), item.id}, {QStringLiteral("k"), linesKey(d)}})
            .toLongLong()
        > 0)
        call.refuse(QStringLiteral("收费项目%1已在项目%2的估价中！").arg(name, label(d)));
    const qint64 times = call.isNull(QStringLiteral("PSFCS00")) ? scaled(1) : scaled(call.number(QStringLiteral("PSFCS00")));
    if (times < scaled(1))
        call.refuse(QStringLiteral("收费次数至少为1！"));
    insertLine(c, d, item, times, call.text(QStringLiteral("PGDBZ00")).trimmed(),
               call.text(QStringLiteral("PFJFYBZ")).trimmed(), 0);
    call.commitOwnWork();
}

// ---- SP_YJ_YWYT00 -----------------------------------------------------------

void spYjYwyt00(ProcCall &call)
{
    Connection &c = call.conn;
    requireActiveStaff(call, QStringLiteral("PCZY000"));
    const PricedDoc d = requirePricedDoc(call);
    const QList<PricedDoc> group = groupOf(c, d);
    requirePriceable(call, group, QStringLiteral("疑退"));
    // The group shares one pricing: its lines go, so every member waits for
    // the refund together.
    for (const PricedDoc &m : group) {
        Query u(c, QStringLiteral("UPDATE YJ_YW0000 SET XMZT00 = '5' WHERE YJDJH0 = :d AND XMZT00 = :s"));
        u.bind(QStringLiteral("d"), m.id).bind(QStringLiteral("s"), m.state).exec();
        if (u.rowsAffected() != 1)
            call.refuse(QStringLiteral("项目%1的状态已被他人改变，请刷新后重试！").arg(label(m)));
    }
    execSql(c, QStringLiteral("DELETE FROM YJ_YWJJ00 WHERE ") + linesOf(d), {{QStringLiteral("k"), linesKey(d)}});
    call.commitOwnWork();
}

// ---- SP_YJ_YWSC00 -----------------------------------------------------------

void spYjYwsc00(ProcCall &call)
{
    Connection &c = call.conn;
    requireActiveStaff(call, QStringLiteral("PCZY000"));
    const PricedDoc d = requirePricedDoc(call);
    if (d.entered == QLatin1String("N"))
        call.refuse(QStringLiteral("该项目由其他科室申请,不能删除!"));
    if (d.reversing || d.reversed)
        call.refuse(QStringLiteral("项目%1已冲销，不能删除！").arg(label(d)));
    if (!requestedOrPriced(d.state) || d.bill != 0)
        call.refuse(QStringLiteral("项目%1当前为%2状态，不能删除！").arg(label(d), medTechStateName(d.state)));
    const QList<PricedDoc> group = groupOf(c, d);
    for (const PricedDoc &m : group) {
        if (m.id != d.id && !requestedOrPriced(m.state) && m.state != QLatin1String("5") && m.state != QLatin1String("6"))
            call.refuse(QStringLiteral("同组项目%1当前为%2状态，不能删除！").arg(label(m), medTechStateName(m.state)));
    }
    Query del(c, QStringLiteral("DELETE FROM YJ_YW0000 WHERE YJDJH0 = :d AND XMZT00 = :s AND COALESCE(SFDJH0, 0) = 0"));
    del.bind(QStringLiteral("d"), d.id).bind(QStringLiteral("s"), d.state).exec();
    if (del.rowsAffected() != 1)
        call.refuse(QStringLiteral("项目%1的状态已被他人改变，请刷新后重试！").arg(label(d)));
    execSql(c, QStringLiteral("DELETE FROM YJ_YWMX00 WHERE YJDJH0 = :d"), {{QStringLiteral("d"), d.id}});
    execSql(c, QStringLiteral("DELETE FROM YJ_YWJJ00 WHERE ") + linesOf(d), {{QStringLiteral("k"), linesKey(d)}});
    if (d.group >= 1)
        execSql(c, QStringLiteral("UPDATE YJ_YW0000 SET XMZT00 = '0' WHERE YJFZH0 = :g AND XMZT00 = '1' "
                                  "AND COALESCE(CXDJH0, 0) = 0"),
                {{QStringLiteral("g"), d.group}});
    call.commitOwnWork();
}

} // namespace

void registerMedTechPricingProcedures()
{
    const auto in = [](const char *name, ParamType type) {
        return ProcParam{QString::fromLatin1(name), type, ParamDir::In};
    };
    ProcedureRegistry::add(QStringLiteral("SP_YJ_YWJJ00"), {in("PYJDJH0", ParamType::Number), in("PCXJJ00", ParamType::Number)},
                           spYjYwjj00);
    ProcedureRegistry::add(QStringLiteral("SP_YJ_YWJJ_ADDSFXM"),
                           {in("PYJDJH0", ParamType::Number), in("PSFXMID", ParamType::Number),
                            in("PSFCS00", ParamType::Number), in("PGDBZ00", ParamType::Text),
                            in("PFJFYBZ", ParamType::Text)},
                           spYjYwjjAddsfxm);
    ProcedureRegistry::add(QStringLiteral("SP_YJ_YWYT00"), {in("PYJDJH0", ParamType::Number), in("PCZY000", ParamType::Number)},
                           spYjYwyt00);
    ProcedureRegistry::add(QStringLiteral("SP_YJ_YWSC00"), {in("PYJDJH0", ParamType::Number), in("PCZY000", ParamType::Number)},
                           spYjYwsc00);
}

} // namespace db
