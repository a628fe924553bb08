// The stored procedures of order execution at the bedside.
//
//  SP_BQ_YPYZZX       drug orders: the waiting execution records that a
//                     confirmed extraction made, from the given date back,
//                     are executed (the drugs and their fees went with the
//                     requisition) and the orders' extra fees charged.
//  SP_BQ_YJYZZX_NOHL  non-drug orders except nursing orders (or one class,
//                     PLBBH00 = 1 for the nursing screen), due by the
//                     non-drug split time: moved to '2' with their
//                     executed-to date, their charge items posted and
//                     their extra fees charged.
//  SP_BQ_YJYZZX_XZ    hand-picked non-drug lines of one patient.
//  SP_BQ_YJYZZX       every non-drug order of a stay (discharge, transfer).
//
// "Handling kinds" "领药" and "出院带药" are fetched, never executed here.
// A patient whose account is frozen is refused. The screens issue no
// commit after these calls: each commits its own work when it opened the
// transaction.

#include "database/Query.h"
#include "database/StoredProc.h"
#include "database/procedures/ExtraItemRules.h"
#include "database/procedures/ExtractionRules.h"
#include "database/procedures/ProcedureHelpers.h"
#include "database/procedures/Procedures.h"
#include "platform/Utf8.h"

#include <QDateTime>
#include <QMap>

namespace db {

namespace {

using platform::u;

QVariant optionalText(const ProcCall &call, const char *name)
{
    const QString n = QLatin1String(name);
    return call.isNull(n) ? QVariant() : QVariant(call.text(n));
}

struct Caller {
    qint64 operatorId = 0, ward = 0;
    QVariant stay;
    QDate date;
};

Caller readCaller(ProcCall &call, const char *dateParamName)
{
    requireOperator(call, QStringLiteral("PCZY000"));
    Caller r;
    r.operatorId = call.integer(QStringLiteral("PCZY000"));
    r.ward = requireWard(call, QStringLiteral("PBQH000"));
    r.stay = optionalNumber(call, "PZYID00");
    if (r.stay.isValid())
        requireStayOnWard(call, r.stay.toLongLong(), r.ward);
    r.date = dateParam(call, QLatin1String(dateParamName));
    return r;
}

// The frozen accounts among the stays about to be charged are refused,
// naming the patient.
void refuseFrozen(const ProcCall &call, const QList<qint64> &stays)
{
    for (const qint64 stay : stays) {
        bool frozen = false;
        availableCents(call.conn, stay, &frozen);
        if (frozen) {
            Query q(call.conn, QStringLiteral("SELECT RYCWH0, XM0000 FROM ZY_BRXXB0 WHERE ZYID00 = :z"));
            q.bind(QStringLiteral("z"), stay).exec();
            q.next();
            call.refuse(u("病人%1（%2床）的账户已冻结，不能执行！")
                            .arg(q.text(QStringLiteral("XM0000")).trimmed(), q.text(QStringLiteral("RYCWH0")).trimmed()));
        }
    }
}

// Each extra fee an execution charges is a row of BQ_FJF000 (under the
// batch of the drugs given, so that a return of that batch's drugs offers it
// for refund) and a line of the stay's fee bill of the run (SFDJH0/MXID00).
// One fee bill per stay with a line per charge, and the charges written to
// BQ_FJF000 with the bill and their lines.
void postExtraFeeCharges(Connection &c, qint64 stay, qint64 ward, qint64 operatorId,
                         const QList<ExtraFeeCharge> &charges)
{
    QList<FeeLine> lines;
    for (const ExtraFeeCharge &ch : charges) {
        FeeLine f;
        f.item = ch.item;
        f.name = ch.name;
        f.unit = ch.unit;
        f.quantity = ch.count;
        f.price = ch.price;
        f.cents = amountCents(ch.count, ch.price);
        lines.append(f);
    }
    const qint64 bill = postFeeBill(c, stay, ward, operatorId, lines);
    if (bill == 0)
        return;
    // The bill's lines in the order they were written: one per charge.
    QList<qint64> lineIds;
    {
        Query q(c, QStringLiteral("SELECT MXID00 FROM ZY_FYMX00 WHERE DJH000 = :b ORDER BY MXID00"));
        q.bind(QStringLiteral("b"), bill).exec();
        while (q.next())
            lineIds.append(q.integer(QStringLiteral("MXID00")));
    }
    const QDateTime now = c.serverNow();
    const QString day = now.toString(QStringLiteral("yyyyMMdd"));
    Query row(c, QStringLiteral("INSERT INTO BQ_FJF000 (ID0000, ZYID00, YZID00, TQDJH0, BQH000, SFXMID, XMMC00, CS0000, "
                                "DW0000, SFJE00, CXBZ00, XMLB00, SFDJH0, MXID00, ZXRQ00, CZY000, CZRQ00, CZSJ00) VALUES "
                                "(:id, :z, :g, :tq, :w, :i, :mc, :cs, :dw, :dj, 'Z', '0', :b, :mx, :d, :op, :d2, :t)"));
    for (int i = 0; i < charges.size(); ++i) {
        const ExtraFeeCharge &ch = charges.at(i);
        row.bindAll({{QStringLiteral("id"), c.nextval(QStringLiteral("SQ_BQ_FJF000_ID0000"))},
                     {QStringLiteral("z"), stay},
                     {QStringLiteral("g"), QString::number(ch.group)},
                     {QStringLiteral("tq"), ch.batch},
                     {QStringLiteral("w"), ward},
                     {QStringLiteral("i"), ch.item},
                     {QStringLiteral("mc"), ch.name},
                     {QStringLiteral("cs"), unscaled(ch.count)},
                     {QStringLiteral("dw"), ch.unit},
                     {QStringLiteral("dj"), unscaled(ch.price)},
                     {QStringLiteral("b"), bill},
                     {QStringLiteral("mx"), i < lineIds.size() ? QVariant(lineIds.at(i)) : QVariant()},
                     {QStringLiteral("d"), day},
                     {QStringLiteral("op"), operatorId},
                     {QStringLiteral("d2"), day},
                     {QStringLiteral("t"), now.toString(QStringLiteral("HH:mm:ss"))}});
        row.exec();
    }
}

void spBqYpyzzx(ProcCall &call)
{
    Connection &c = call.conn;
    const Caller r = readCaller(call, "PZXRQ00");
    BindList binds{{QStringLiteral("BQ"), r.ward}, {QStringLiteral("RQ"), r.date.toString(QStringLiteral("yyyyMMdd"))}};
    QString sql = QStringLiteral("SELECT DISTINCT z.YZID00, z.ZYID00 FROM BQ_YPYZ00 z "
                                 "JOIN ZY_BRXXB0 b ON b.ZYID00 = z.ZYID00 "
                                 "JOIN VW_BQ_YZZXJL_XYZX r ON r.YZID00 = z.YZID00 AND r.ZYID00 = z.ZYID00 "
                                 "LEFT JOIN BM_YPYF00 f ON f.YFID00 = z.YFID00 "
                                 "WHERE b.DQBQ00 = :BQ AND b.BRZT00 LIKE '2%' AND r.QSRQ00 <= :RQ AND ")
                  + executedKindCondition(QStringLiteral("z.YZCLLB"), &binds);
    addCondition(&sql, &binds, r.stay, "z.ZYID00 = :ZYID", "ZYID");
    addCondition(&sql, &binds, optionalText(call, "PCLBZ00"), "z.CLBZ00 = :CLBZ", "CLBZ");
    addCondition(&sql, &binds, optionalText(call, "PYPLBBH"), "z.YPLBBH = :YPLB", "YPLB");
    addCondition(&sql, &binds,
                 call.isNull(QStringLiteral("PYFLBID")) ? QVariant() : QVariant(call.integer(QStringLiteral("PYFLBID"))),
                 "CAST(COALESCE(f.YFLBID, '0') AS INTEGER) = :YFLB", "YFLB");
    addCondition(&sql, &binds, optionalNumber(call, "PKSH000"), "b.DQKS00 = :KS", "KS");
    sql += QStringLiteral(" ORDER BY z.ZYID00, z.YZID00");
    Query q(c, sql);
    bindAll(q, binds);
    q.exec();
    QList<std::pair<qint64, qint64>> groups; // group, stay
    while (q.next())
        groups.append({q.integer(QStringLiteral("YZID00")), q.integer(QStringLiteral("ZYID00"))});
    const QDateTime now = c.serverNow();
    const QString today = now.toString(QStringLiteral("yyyyMMdd"));
    const QString day = r.date.toString(QStringLiteral("yyyyMMdd"));
    Query waiting(c, QStringLiteral("SELECT ID0000, TQDJH0, CS0000 FROM BQ_YZZXJL WHERE YZID00 = :g AND ZT0000 = '0' "
                                    "AND QSRQ00 <= :rq ORDER BY QSRQ00, ID0000"));
    QMap<qint64, QList<ExtraFeeCharge>> charges; // by stay
    // The extra-fee rules of every order of the run, read once.
    QList<qint64> groupIds;
    for (const auto &[g, stay] : std::as_const(groups))
        groupIds << g;
    const ExtraFeeOrders feeOrders = readDrugExtraFeeOrders(c, groupIds);
    for (const auto &[g, stay] : std::as_const(groups)) {
        // The order row first, as every procedure that takes several locks.
        execSql(c, QStringLiteral("UPDATE BQ_YPYZ00 SET ZXRQ00 = :d WHERE YZID00 = :g"),
                {{QStringLiteral("d"), today}, {QStringLiteral("g"), g}});
        QList<std::pair<qint64, ExecutedRecord>> due;
        waiting.bindAll({{QStringLiteral("g"), g}, {QStringLiteral("rq"), day}}).exec();
        while (waiting.next())
            due.append({waiting.integer(QStringLiteral("ID0000")),
                        {waiting.integer(QStringLiteral("TQDJH0")), waiting.integer(QStringLiteral("CS0000"))}});
        QList<ExecutedRecord> executed;
        for (const auto &[id, record] : std::as_const(due)) {
            const int moved = execSql(c,
                                      QStringLiteral("UPDATE BQ_YZZXJL SET ZT0000 = '1', ZXRQ00 = :d, ZXSJ00 = :t, ZXCZY0 = :op "
                                                     "WHERE ID0000 = :id AND ZT0000 = '0'"),
                                      {{QStringLiteral("d"), today},
                                       {QStringLiteral("t"), now.toString(QStringLiteral("HH:mm:ss"))},
                                       {QStringLiteral("op"), r.operatorId},
                                       {QStringLiteral("id"), id}});
            if (moved == 1)
                executed.append(record);
        }
        if (!executed.isEmpty())
            addExtraFeeCharges(c, stay, g, executed, charges[stay], &feeOrders);
    }
    QList<qint64> charged;
    for (auto it = charges.cbegin(); it != charges.cend(); ++it)
        if (!it.value().isEmpty())
            charged.append(it.key());
    refuseFrozen(call, charged);
    for (const qint64 stay : std::as_const(charged))
        postExtraFeeCharges(c, stay, r.ward, r.operatorId, charges.value(stay));
    call.commitOwnWork();
}

// Which non-drug lines a call executes.
struct NonDrugScope {
    enum Kinds { AllButNursing, OneClass, Every } kinds = AllButNursing;
    QVariant cls, longShort, department;
    QList<qint64> lines; // empty: every due line
};

qint64 executeNonDrug(ProcCall &call, const Caller &r, const NonDrugScope &s)
{
    Connection &c = call.conn;
    const SplitTimes split = readSplitTimes(c);
    BindList binds = nonDrugCutoffBinds(r.date, split);
    binds.append({QStringLiteral("BQ"), r.ward});
    QString sql = QStringLiteral("SELECT v.YZMXID, v.ZYID00, v.YZZT00, v.CLBZ00, v.QYRQ00, v.TQRQ00 FROM VW_BQ_YJYZ00_WTZ v "
                                 "JOIN ZY_BRXXB0 b ON b.ZYID00 = v.ZYID00 "
                                 "WHERE b.DQBQ00 = :BQ AND b.BRZT00 LIKE '2%' AND ")
                  + dueNonDrugLineCondition(QStringLiteral("v"));
    if (s.kinds == NonDrugScope::AllButNursing)
        sql += QStringLiteral(" AND COALESCE(v.YZLB00, 0) <> 1");
    if (s.kinds == NonDrugScope::OneClass || (s.kinds == NonDrugScope::AllButNursing && s.cls.isValid())) {
        sql += QStringLiteral(" AND v.YZLB00 = :LB");
        binds.append({QStringLiteral("LB"), s.cls});
    }
    addCondition(&sql, &binds, r.stay, "v.ZYID00 = :ZYID", "ZYID");
    addCondition(&sql, &binds, s.longShort, "v.CLBZ00 = :CLBZ", "CLBZ");
    addCondition(&sql, &binds, s.department, "b.DQKS00 = :KS", "KS");
    if (!s.lines.isEmpty())
        sql += QStringLiteral(" AND v.YZMXID IN (") + bindIdList(s.lines, QStringLiteral("L"), &binds) + QLatin1Char(')');
    sql += QStringLiteral(" ORDER BY b.RYCWH0, v.YZMXID");
    Query q(c, sql);
    bindAll(q, binds);
    q.exec();
    struct Due {
        qint64 line, stay;
        QString state, executedTo;
        qint64 days;
    };
    QList<Due> due;
    QList<qint64> stays;
    while (q.next()) {
        Due d;
        d.line = q.integer(QStringLiteral("YZMXID"));
        d.stay = q.integer(QStringLiteral("ZYID00"));
        d.state = q.text(QStringLiteral("YZZT00")).trimmed();
        const bool longTerm = q.text(QStringLiteral("CLBZ00")).trimmed() == QLatin1String("0");
        d.executedTo = q.value(QStringLiteral("TQRQ00")).isNull() ? QString() : q.text(QStringLiteral("TQRQ00"));
        const QString extractedTo = d.executedTo.trimmed();
        if (!longTerm)
            d.days = 1;
        else if (!extractedTo.isEmpty())
            d.days = qMax<qint64>(1, fromYmd(extractedTo).daysTo(r.date));
        else
            d.days = qMax<qint64>(1, fromYmd(q.text(QStringLiteral("QYRQ00"))).daysTo(r.date) + 1);
        due.append(d);
        if (!stays.contains(d.stay))
            stays.append(d.stay);
    }

    const QDateTime now = c.serverNow();
    const QString today = now.toString(QStringLiteral("yyyyMMdd"));
    const QString day = r.date.toString(QStringLiteral("yyyyMMdd"));
    Query items(c, QStringLiteral("SELECT SFXMID, XMMC00, SFJE00, ZSL000 FROM VW_BQ_YJYZJE WHERE YZMXID = :l"));
    QList<qint64> lineIds;
    for (const Due &d : std::as_const(due))
        lineIds << d.line;
    const ExtraFeeOrders feeOrders = readNonDrugExtraFeeOrders(c, lineIds);
    QMap<qint64, QList<FeeLine>> fees;
    QMap<qint64, QList<ExtraFeeCharge>> extra; // by stay
    for (const Due &d : due) {
        items.bind(QStringLiteral("l"), d.line).exec();
        while (items.next()) {
            FeeLine f;
            f.item = items.integer(QStringLiteral("SFXMID"));
            f.name = items.text(QStringLiteral("XMMC00"));
            f.quantity = scaled(items.number(QStringLiteral("ZSL000"))) * d.days;
            f.price = scaled(items.number(QStringLiteral("SFJE00")));
            f.cents = amountCents(f.quantity, f.price);
            fees[d.stay].append(f);
        }
        // A long-term line stays '2' from one run to the next: only the run
        // that moves it past the executed-to date it read charges its days.
        const int moved = execSql(c,
                                  QStringLiteral("UPDATE BQ_YJYZ00 SET YZZT00 = '2', TQRQ00 = :d, TQSJ00 = :t, ZXRQ00 = :x "
                                                 "WHERE YZMXID = :l AND YZZT00 = :s AND COALESCE(TQRQ00, '') = COALESCE(:old, '')"),
                                  {{QStringLiteral("d"), day},
                                   {QStringLiteral("t"), split.nonDrug},
                                   {QStringLiteral("x"), today},
                                   {QStringLiteral("l"), d.line},
                                   {QStringLiteral("s"), d.state},
                                   {QStringLiteral("old"), d.executedTo}});
        if (moved != 1)
            call.refuse(u("医嘱%1已被他人修改，请刷新后重试！").arg(d.line));
        addNonDrugExtraFeeCharges(c, d.stay, d.line, d.days, 0, extra[d.stay], &feeOrders);
    }
    // The accounts after the orders (the lock order of every procedure that
    // takes several): a frozen one refuses the whole run.
    std::sort(stays.begin(), stays.end());
    refuseFrozen(call, stays);
    qint64 bill = 0;
    QMap<qint64, qint64> bills; // the run's bill of each stay's items
    for (auto it = fees.cbegin(); it != fees.cend(); ++it) {
        bill = postFeeBill(c, it.key(), r.ward, r.operatorId, it.value());
        bills.insert(it.key(), bill);
    }
    // The extra fees under the run's bill of the stay, the batch a non-drug
    // execution has.
    for (auto it = extra.begin(); it != extra.end(); ++it) {
        if (it.value().isEmpty())
            continue;
        for (ExtraFeeCharge &ch : it.value())
            ch.batch = bills.value(it.key());
        postExtraFeeCharges(c, it.key(), r.ward, r.operatorId, it.value());
    }
    return bill;
}

void spBqYjyzzxNohl(ProcCall &call)
{
    const Caller r = readCaller(call, "PZXRQ00");
    NonDrugScope s;
    s.cls = optionalNumber(call, "PLBBH00");
    if (s.cls.isValid() && s.cls.toLongLong() == 1)
        s.kinds = NonDrugScope::OneClass;
    s.longShort = optionalText(call, "PCLBZ00");
    s.department = optionalNumber(call, "PKSH000");
    call.out(QStringLiteral("PBCTQID"), double(executeNonDrug(call, r, s)));
    call.commitOwnWork();
}

void spBqYjyzzxXz(ProcCall &call)
{
    const Caller r = readCaller(call, "PZXRQ00");
    if (!r.stay.isValid())
        call.refuse(u("执行选中的非药医嘱必须指定病人！"));
    NonDrugScope s;
    s.kinds = NonDrugScope::Every;
    if (!parseIdList(call.text(QStringLiteral("PYZMXID")), &s.lines))
        call.refuse(u("医嘱明细列表“%1”不正确：只能是以逗号分隔的医嘱号！").arg(call.text(QStringLiteral("PYZMXID"))));
    if (s.lines.isEmpty())
        call.refuse(u("没有选定非药医嘱！"));
    call.out(QStringLiteral("PBCTQID"), double(executeNonDrug(call, r, s)));
    call.commitOwnWork();
}

void spBqYjyzzx(ProcCall &call)
{
    const Caller r = readCaller(call, "PZXRQ00");
    NonDrugScope s;
    s.kinds = NonDrugScope::Every;
    s.cls = optionalNumber(call, "PLBBH00");
    if (s.cls.isValid())
        s.kinds = NonDrugScope::OneClass;
    s.longShort = optionalText(call, "PCLBZ00");
    call.out(QStringLiteral("PBCTQID"), double(executeNonDrug(call, r, s)));
    call.commitOwnWork();
}

} // namespace

void registerExecutionProcedures()
{
    ProcedureRegistry::add(QStringLiteral("SP_BQ_YPYZZX"),
                           {num("PCZY000"), num("PZYID00"), num("PBQH000"), txt("PCLBZ00"), num("PYFLBID"),
                            txt("PYPLBBH"), date("PZXRQ00"), num("PKSH000")},
                           spBqYpyzzx);
    ProcedureRegistry::add(QStringLiteral("SP_BQ_YJYZZX_NOHL"),
                           {num("PCZY000"), num("PZYID00"), num("PBQH000"), txt("PCLBZ00"), num("PLBBH00"),
                            date("PZXRQ00"), num("PBCTQID", ParamDir::Out), num("PKSH000")},
                           spBqYjyzzxNohl);
    ProcedureRegistry::add(QStringLiteral("SP_BQ_YJYZZX_XZ"),
                           {num("PCZY000"), num("PZYID00"), num("PBQH000"), txt("PYZMXID"), date("PZXRQ00"),
                            num("PBCTQID", ParamDir::Out)},
                           spBqYjyzzxXz);
    ProcedureRegistry::add(QStringLiteral("SP_BQ_YJYZZX"),
                           {num("PCZY000"), num("PZYID00"), num("PBQH000"), txt("PCLBZ00"), num("PLBBH00"),
                            date("PZXRQ00"), num("PBCTQID", ParamDir::Out)},
                           spBqYjyzzx);
}

} // namespace db
