// Charge posting: the patients' due charge items become fee bills
// (ZY_BRFY00) with one fee line (ZY_FYMX00) per item and day charged, the
// account pays for them, and each item's posted-to day moves to the cut-off.
//
// The posting screens issue no commit after these procedures, so each
// commits its own work when it opened the transaction itself; called inside
// a transaction that its caller holds, it leaves the commit to the caller.
// A patient is posted all or nothing: a missing or short account is found
// before anything of him is written, and an error after that undoes the
// whole call, so his items, bills and account stay exactly as they were.
// The ward posting skips a patient whose account is missing or short and
// leaves his items due.
#include "database/procedures/ChargeRules.h"
#include "database/procedures/ProcedureHelpers.h"
#include "database/procedures/Procedures.h"
#include "database/Query.h"
#include "database/StatementCache.h"
#include "database/StoredProc.h"

#include <QMap>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <vector>

namespace db {

QString ChargeItemDueCondition(const QString &a)
{
    // A sporadic item is charged once: posted since its start, it is done
    // (and stays in force, shown as posted).
    return QStringLiteral("%1TZRQ00 IS NULL AND CASE WHEN SF_BQ_COMPARE(COALESCE(%1GZRQ00, '20000101'), %1QSRQ00) = -1 "
                          "THEN %1QSRQ00 <= :GZRQ00 WHEN COALESCE(%1CLBZ00, '1') <> '0' THEN 1 = 0 "
                          "ELSE COALESCE(%1GZRQ00, '20000101') < :GZRQ00 END")
        .arg(a);
}

bool ChargeItemDue(const QString &startYmd, const QString &postedYmd, const QString &stopYmd, const QDate &cutoff,
                   const QString &term)
{
    if (!stopYmd.trimmed().isEmpty())
        return false;
    const QString d = cutoff.toString(QStringLiteral("yyyyMMdd"));
    const QString posted = postedYmd.trimmed().isEmpty() ? QStringLiteral("20000101") : postedYmd.trimmed();
    if (posted.left(8) < startYmd.left(8))
        return startYmd.left(8) <= d;
    if (term.trimmed() != QLatin1String("0"))
        return false;
    return posted.left(8) < d;
}

QDate FirstDayToCharge(const QString &startYmd, const QString &postedYmd)
{
    const QDate start = QDate::fromString(startYmd.left(8), QStringLiteral("yyyyMMdd"));
    const QDate posted = QDate::fromString(postedYmd.trimmed().left(8), QStringLiteral("yyyyMMdd"));
    if (posted.isValid() && posted >= start)
        return posted.addDays(1);
    return start;
}

qint64 ToTenThousandths(double value)
{
    return std::llround(value * 10000.0);
}

qint64 LineAmountCents(qint64 price4, qint64 quantity4)
{
    // price4 * quantity4 is in units of 1e-8; a cent is 1e6 of them.
    const qint64 p = price4 * quantity4;
    const qint64 half = 500000;
    return p >= 0 ? (p + half) / 1000000 : -((-p + half) / 1000000);
}

qint64 OwnShareCents(qint64 amountCents, qint64 share4)
{
    const qint64 p = amountCents * share4;
    return p >= 0 ? (p + 5000) / 10000 : -((-p + 5000) / 10000);
}

// Several rows in one INSERT, in blocks of 2^k rows that stay far below
// either back end's limit of bound values: a run of n rows takes the blocks
// of n's binary digits (75 rows: 32 + 32 + 8 + 2 + 1), so that at most a
// handful of statement texts exist per table, each kept prepared by the
// connection, and no call parses a statement again.
void insertRows(Connection &c, const QString &table, const QStringList &columns,
                const std::vector<std::vector<QVariant>> &rows)
{
    const int width = int(columns.size());
    int largest = 1;
    while (largest * 2 * width <= 1000)
        largest *= 2;
    const QString holders = QStringLiteral("(?") + QStringLiteral(",?").repeated(width - 1) + QLatin1Char(')');
    const QString head = QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(table, columns.join(QLatin1Char(',')));
    size_t start = 0;
    while (start < rows.size()) {
        const size_t left = rows.size() - start;
        int count = largest;
        while (size_t(count) > left)
            count /= 2;
        QString sql = head + holders;
        for (int i = 1; i < count; ++i)
            sql += QLatin1Char(',') + holders;
        const StatementLeasePtr lease = StatementCache::of(c).acquire(sql, true);
        PreparedStatement *st = &lease->statement();
        if (!st->prepared && c.dialect().isPostgres())
            c.traced(QStringLiteral("PREPARE ") + sql);
        if (!st->prepared && !(st->prepared = st->query.prepare(sql)))
            throw DbError::fromSql(st->query.lastError(), c.backend(), sql);
        int pos = 0;
        for (int r = 0; r < count; ++r) {
            const std::vector<QVariant> &row = rows[start + size_t(r)];
            if (int(row.size()) != width)
                throw DbError(QStringLiteral("ORA-00947: 没有足够的值 (%1)").arg(table));
            for (const QVariant &v : row)
                st->query.bindValue(pos++, bindable(v));
        }
        c.traced(sql);
        if (!st->query.exec())
            throw DbError::fromSql(st->query.lastError(), c.backend(), table);
        start += size_t(count);
    }
}

namespace {

// What a posting call was asked.
struct PostingRequest {
    QString ward;
    qint64 operatorId = 0;
    QString operatorName;
    QString kind;     // XMLB00
    QString termKind; // CLBZ00, empty for both
    QDate cutoff;
    QString nowDate, nowTime;
    qint64 defaultAccount = 2;  // the account regular and bed items are charged to
    QSet<qint64> arrearsAllowed; // items that post without cover
};

struct DueItem {
    qint64 id = 0;
    qint64 itemId = 0;
    QString name, unit, spec, term, start, posted;
    qint64 price4 = 0, quantity4 = 0, share4 = 10000;
    bool insured = false;
    qint64 account = 0;
};

struct PostedFeeLine {
    const DueItem *item;
    QDate day;
    qint64 amount = 0, own = 0;
};

// The account every item of a kind is charged to: the default category,
// except agency items, which name their own.
qint64 defaultAccount(Connection &c)
{
    const QVariant v = selectValue(
        c, QStringLiteral("SELECT MIN(JFLBID) FROM BM_BRJFLB WHERE SYBZ00 = 1 AND SFYX00 = 'Y'"));
    return v.isNull() ? 2 : v.toLongLong();
}

PostingRequest readRequest(ProcCall &call)
{
    PostingRequest r;
    r.ward = call.text(QStringLiteral("PBQH000")).trimmed();
    if (r.ward.isEmpty())
        call.refuse(QStringLiteral("病区不能为空！"));
    r.operatorId = call.integer(QStringLiteral("PCZY000"));
    const QVariant name = selectValue(call.conn,
                                      QStringLiteral("SELECT ZWXM00 FROM BM_YGBM00 WHERE YGBH00 = :id AND CZBZ00 = '1'"),
                                      {{QStringLiteral("id"), r.operatorId}});
    if (!name.isValid())
        call.refuse(QStringLiteral("操作员%1不存在或已停用！").arg(r.operatorId));
    r.operatorName = name.toString();
    r.kind = call.text(QStringLiteral("PXMLB00")).trimmed();
    if (r.kind != QLatin1String("0") && r.kind != QLatin1String("1") && r.kind != QLatin1String("2"))
        call.refuse(QStringLiteral("项目类别有误：%1").arg(r.kind));
    r.termKind = call.text(QStringLiteral("PCLBZ00")).trimmed();
    if (!r.termKind.isEmpty() && r.termKind != QLatin1String("0") && r.termKind != QLatin1String("1"))
        call.refuse(QStringLiteral("长零类别有误：%1").arg(r.termKind));
    const QVariant d = call.in(QStringLiteral("PGZRQ00"));
    r.cutoff = d.typeId() == QMetaType::QDate || d.typeId() == QMetaType::QDateTime
        ? d.toDate()
        : QDate::fromString(d.toString().left(8), QStringLiteral("yyyyMMdd"));
    if (!r.cutoff.isValid())
        r.cutoff = QDate::fromString(d.toString().left(10), Qt::ISODate);
    if (!r.cutoff.isValid())
        call.refuse(QStringLiteral("过账日期有误！"));
    const QDateTime now = call.conn.serverNow();
    r.nowDate = now.toString(QStringLiteral("yyyyMMdd"));
    r.nowTime = now.toString(QStringLiteral("HH:mm:ss"));
    r.defaultAccount = defaultAccount(call.conn);
    Query a(call.conn, QStringLiteral("SELECT SFXMID FROM BQ_YXQFXM"));
    a.exec();
    while (a.next())
        r.arrearsAllowed.insert(a.value(0).toLongLong());
    return r;
}

// The due items of one stay, in start order.
std::vector<DueItem> dueItems(Connection &c, const PostingRequest &r, qint64 stay, qint64 account)
{
    QString sql = QStringLiteral(
                      "SELECT J.ID0000, J.SFXMID, J.XMMC00, J.DW0000, S.GG0000, J.CLBZ00, J.QSRQ00, J.GZRQ00, "
                      "J.SFJE00, J.CS0000, J.ZFBL00, J.YBLB00, J.JFLBID "
                      "FROM VW_BQ_BRJZXM J LEFT JOIN BM_YYSFXM S ON S.SFXMID = J.SFXMID "
                      "WHERE J.ZYID00 = :ZYID00 AND J.XMLB00 = :XMLB00 AND ")
        + ChargeItemDueCondition(QStringLiteral("J."));
    if (!r.termKind.isEmpty())
        sql += QStringLiteral(" AND J.CLBZ00 = :CLBZ00");
    sql += QStringLiteral(" ORDER BY J.QSRQ00, J.ID0000");
    Query q(c, sql);
    q.bind(QStringLiteral("ZYID00"), stay)
        .bind(QStringLiteral("XMLB00"), r.kind)
        .bind(QStringLiteral("GZRQ00"), r.cutoff.toString(QStringLiteral("yyyyMMdd")));
    if (!r.termKind.isEmpty())
        q.bind(QStringLiteral("CLBZ00"), r.termKind);
    q.exec();
    std::vector<DueItem> items;
    while (q.next()) {
        DueItem i;
        i.id = q.value(0).toLongLong();
        i.itemId = q.value(1).toLongLong();
        i.name = q.value(2).toString();
        i.unit = q.value(3).toString();
        i.spec = q.value(4).toString();
        i.term = q.value(5).toString();
        i.start = q.value(6).toString();
        i.posted = q.value(7).toString();
        i.price4 = ToTenThousandths(q.value(8).toDouble());
        i.quantity4 = ToTenThousandths(q.value(9).toDouble());
        i.share4 = ToTenThousandths(q.value(10).toDouble());
        i.insured = q.value(11).toInt() != 0;
        i.account = r.kind == QLatin1String("2") && !q.value(12).isNull() ? q.value(12).toLongLong() : account;
        items.push_back(i);
    }
    return items;
}

// Posts the due items of one stay (only `onlyIds` when given). Returns 0
// when posted (or nothing was due), -1 when an account is missing, -2 when
// an account does not cover the amount; every account is tested before
// anything is written, so nothing is written then. A refusal or an error
// after the first write raises, and the call as a whole is undone.
int postStay(ProcCall &call, const PostingRequest &r, qint64 stay, const QSet<qint64> *onlyIds)
{
    Connection &c = call.conn;
    Query s(c, QStringLiteral("SELECT BRID00, ZYH000, XM0000, DQBQ00, BRZT00 FROM ZY_BRXXB0 WHERE ZYID00 = :z"));
    s.bind(QStringLiteral("z"), stay).exec();
    if (!s.next())
        call.refuse(QStringLiteral("病人(住院ID %1)不存在！").arg(stay));
    const qint64 patient = s.value(0).toLongLong();
    const QString number = s.value(1).toString(), name = s.value(2).toString();
    if (s.value(3).toLongLong() != r.ward.toLongLong() || !s.value(4).toString().startsWith(QLatin1Char('2')))
        call.refuse(QStringLiteral("病人%1不在本病区住院，不能过账！").arg(name));

    std::vector<DueItem> items = dueItems(c, r, stay, r.defaultAccount);
    if (onlyIds) {
        std::vector<DueItem> chosen;
        for (const DueItem &i : items)
            if (onlyIds->contains(i.id))
                chosen.push_back(i);
        if (chosen.size() != size_t(onlyIds->size()))
            call.refuse(QStringLiteral("所选项目中有不属于该病人或不需过账的项目，请刷新后重试！"));
        items.swap(chosen);
    }
    if (items.empty())
        return 0;

    // The lines: every day from the first day still to charge up to the
    // cut-off for a long-term item, its start day once for a sporadic one.
    std::vector<PostedFeeLine> lines;
    QMap<qint64, qint64> needCover; // account -> amount that must be covered
    QMap<qint64, qint64> total;     // account -> amount charged
    for (const DueItem &i : items) {
        const qint64 amount = LineAmountCents(i.price4, i.quantity4);
        const qint64 own = i.insured ? OwnShareCents(amount, i.share4) : amount;
        QList<QDate> days;
        if (i.term == QLatin1String("0")) {
            for (QDate d = FirstDayToCharge(i.start, i.posted); d.isValid() && d <= r.cutoff; d = d.addDays(1))
                days << d;
        } else {
            days << QDate::fromString(i.start.left(8), QStringLiteral("yyyyMMdd"));
        }
        for (const QDate &d : days) {
            lines.push_back({&i, d, amount, own});
            total[i.account] += amount;
            if (!r.arrearsAllowed.contains(i.itemId))
                needCover[i.account] += amount;
        }
    }

    // The accounts: each must exist and cover what is not allowed in arrears.
    // Each is locked as it is read, in the order of its category, and stays
    // locked until the commit: a second workstation posting to the same
    // account waits here and then reads the balance this posting left.
    QMap<qint64, qint64> balance; // account -> balance in cents
    for (auto it = total.cbegin(); it != total.cend(); ++it) {
        Query a(c, QStringLiteral("SELECT ZYE000, YKZYE0 + YXQFJE - TYJE00 FROM ZY_BRZHXX "
                                  "WHERE BRID00 = :b AND JFLBID = :j FOR UPDATE"));
        a.bind(QStringLiteral("b"), patient).bind(QStringLiteral("j"), it.key()).exec();
        if (!a.next())
            return -1;
        if (std::llround(a.value(1).toDouble() * 100.0) < needCover.value(it.key()))
            return -2;
        balance[it.key()] = std::llround(a.value(0).toDouble() * 100.0);
    }

    // One bill per day and account, in day order, each with the balance
    // after it.
    QMap<std::pair<QDate, qint64>, std::vector<const PostedFeeLine *>> bills;
    for (const PostedFeeLine &l : lines)
        bills[{l.day, l.item->account}].push_back(&l);
    const QList<qint64> billNumbers = c.nextvals(QStringLiteral("SQ_ZY_BRFY00_DJH000"), int(bills.size()));
    std::vector<std::vector<QVariant>> billRows, lineRows;
    int n = 0;
    for (auto it = bills.cbegin(); it != bills.cend(); ++it, ++n) {
        const qint64 bill = billNumbers.at(n);
        qint64 sum = 0, own = 0;
        for (const PostedFeeLine *l : it.value()) {
            sum += l->amount;
            own += l->own;
            lineRows.push_back({bill, stay, l->item->itemId, l->item->name, l->item->spec, l->item->unit,
                                double(l->item->price4) / 10000.0, double(l->item->quantity4) / 10000.0,
                                money(l->amount), money(l->own), money(l->amount - l->own), money(l->amount),
                                QStringLiteral("Z"), r.ward, l->day.toString(QStringLiteral("yyyyMMdd")), r.nowTime,
                                r.operatorId, l->item->id});
        }
        qint64 &bal = balance[it.key().second];
        bal -= sum;
        billRows.push_back({bill, stay, patient, number, name, money(sum), money(own), money(sum - own), money(sum),
                            money(bal), it.key().first.toString(QStringLiteral("yyyyMMdd")), r.nowTime, r.operatorId});
    }
    insertRows(c, QStringLiteral("ZY_BRFY00"),
               {QStringLiteral("DJH000"), QStringLiteral("ZYID00"), QStringLiteral("BRID00"), QStringLiteral("ZYH000"),
                QStringLiteral("XM0000"), QStringLiteral("HJJE00"), QStringLiteral("ZFJE00"), QStringLiteral("GFJE00"),
                QStringLiteral("JZJE00"), QStringLiteral("BRYE00"), QStringLiteral("CZRQ00"), QStringLiteral("CZSJ00"),
                QStringLiteral("CZY000")},
               billRows);
    insertRows(c, QStringLiteral("ZY_FYMX00"),
               {QStringLiteral("DJH000"), QStringLiteral("ZYID00"), QStringLiteral("XMBH00"), QStringLiteral("XMMC00"),
                QStringLiteral("XMGG00"), QStringLiteral("XMDW00"), QStringLiteral("XMDJ00"), QStringLiteral("XMSL00"),
                QStringLiteral("HJJE00"), QStringLiteral("ZFJE00"), QStringLiteral("GFJE00"), QStringLiteral("JZJE00"),
                QStringLiteral("CXBZ00"), QStringLiteral("KDBQ00"), QStringLiteral("CZRQ00"), QStringLiteral("CZSJ00"),
                QStringLiteral("CZY000"), QStringLiteral("JZXMID")},
               lineRows);

    for (auto it = total.cbegin(); it != total.cend(); ++it) {
        execSql(c,
                QStringLiteral("UPDATE ZY_BRZHXX SET ZYE000 = ZYE000 - :a, YKZYE0 = YKZYE0 - :a "
                               "WHERE BRID00 = :b AND JFLBID = :j"),
                {{QStringLiteral("a"), money(it.value())}, {QStringLiteral("b"), patient}, {QStringLiteral("j"), it.key()}});
    }

    // The items: posted to the cut-off, their amounts so far. A sporadic
    // item stays in force: its posted-to day keeps it from being charged
    // again.
    QMap<qint64, std::pair<qint64, qint64>> posted; // item id -> (amount, own part)
    for (const PostedFeeLine &l : lines) {
        posted[l.item->id].first += l.amount;
        posted[l.item->id].second += l.own;
    }
    const QString cutoff = r.cutoff.toString(QStringLiteral("yyyyMMdd"));
    for (const DueItem &i : items) {
        const auto amounts = posted.value(i.id);
        Query u(c, QStringLiteral("UPDATE BQ_JZXM00 SET GZRQ00 = :gz, GZSJ00 = :gs, JZJE00 = COALESCE(JZJE00, 0) + :a, "
                                  "ZFJE00 = COALESCE(ZFJE00, 0) + :o, GFJE00 = COALESCE(GFJE00, 0) + :g "
                                  "WHERE ID0000 = :id AND TZRQ00 IS NULL AND COALESCE(GZRQ00, '-') = :old"));
        u.bind(QStringLiteral("gz"), cutoff)
            .bind(QStringLiteral("gs"), r.nowTime)
            .bind(QStringLiteral("a"), money(amounts.first))
            .bind(QStringLiteral("o"), money(amounts.second))
            .bind(QStringLiteral("g"), money(amounts.first - amounts.second))
            .bind(QStringLiteral("id"), i.id)
            .bind(QStringLiteral("old"), i.posted.isEmpty() ? QStringLiteral("-") : i.posted);
        u.exec();
        if (u.rowsAffected() != 1)
            call.refuse(QStringLiteral("记账项目“%1”已被他人修改，请刷新后重试！").arg(i.name));
    }
    return 0;
}

qint64 requireStay(ProcCall &call)
{
    if (call.isNull(QStringLiteral("PZYID00")) || call.integer(QStringLiteral("PZYID00")) <= 0)
        call.refuse(QStringLiteral("没有指定病人！"));
    return call.integer(QStringLiteral("PZYID00"));
}

// Whole ward: every in-hospital patient of the ward with due items; a
// patient whose account is missing or short is left due.
void spPostWard(ProcCall &call)
{
    const PostingRequest r = readRequest(call);
    Query q(call.conn, QStringLiteral("SELECT B.ZYID00 FROM ZY_BRXXB0 B WHERE B.DQBQ00 = :BQH000 "
                                      "AND SUBSTR(B.BRZT00, 1, 1) = '2' AND EXISTS (SELECT 1 FROM BQ_JZXM00 J "
                                      "WHERE J.ZYID00 = B.ZYID00 AND J.XMLB00 = :XMLB00 AND ")
                           + ChargeItemDueCondition(QStringLiteral("J.")) + QStringLiteral(") ORDER BY B.ZYID00"));
    q.bind(QStringLiteral("BQH000"), r.ward)
        .bind(QStringLiteral("XMLB00"), r.kind)
        .bind(QStringLiteral("GZRQ00"), r.cutoff.toString(QStringLiteral("yyyyMMdd")))
        .exec();
    QList<qint64> stays;
    while (q.next())
        stays << q.value(0).toLongLong();
    for (qint64 stay : stays)
        postStay(call, r, stay, nullptr);
    call.commitOwnWork();
}

void spPostPatient(ProcCall &call)
{
    const qint64 stay = requireStay(call);
    const PostingRequest r = readRequest(call);
    call.out(QStringLiteral("PRETURN"), postStay(call, r, stay, nullptr));
    call.commitOwnWork();
}

void spPostChosen(ProcCall &call)
{
    const qint64 stay = requireStay(call);
    const PostingRequest r = readRequest(call);
    // The ids come as one text "11,12,15": parsed into whole numbers, never
    // pasted into a statement.
    QSet<qint64> ids;
    for (const QString &part : call.text(QStringLiteral("PSTRIID")).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 id = part.trimmed().toLongLong(&ok);
        if (!ok || id <= 0)
            call.refuse(QStringLiteral("项目编号有误：%1").arg(part.trimmed()));
        ids.insert(id);
    }
    if (ids.isEmpty())
        call.refuse(QStringLiteral("没有选中要过账的项目！"));
    call.out(QStringLiteral("PRETURN"), postStay(call, r, stay, &ids));
    call.commitOwnWork();
}

} // namespace

void registerChargeProcedures()
{
    const ProcParam ward = in("PBQH000", ParamType::Number), op = in("PCZY000", ParamType::Number),
                    term = in("PCLBZ00", ParamType::Text), kind = in("PXMLB00", ParamType::Text),
                    day = in("PGZRQ00", ParamType::Date), stay = in("PZYID00", ParamType::Number);
    const ProcParam result{QStringLiteral("PRETURN"), ParamType::Number, ParamDir::Out};
    ProcedureRegistry::add(QStringLiteral("SP_BQ_JZXMGZ_BQ"), {ward, op, term, kind, day}, spPostWard);
    ProcedureRegistry::add(QStringLiteral("SP_BQ_JZXMGZ_BR"), {stay, ward, op, term, kind, result, day}, spPostPatient);
    ProcedureRegistry::add(QStringLiteral("SP_BQ_JZXMGZ_XZ"),
                           {stay, ward, op, term, kind, in("PSTRIID", ParamType::Text), result, day}, spPostChosen);
}

} // namespace db
