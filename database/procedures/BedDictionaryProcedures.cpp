// The bed dictionaries' procedures: bed classes added and deleted by name,
// and the re-pricing of every occupied bed of the hospital after its class's
// charge items or their prices changed. The bed items a stay gets when it
// takes or gives up a bed are kept in BedCharges.cpp.
//
// Neither dialog issues a commit after these calls, so each commits its own
// work when it opened the transaction itself; inside a caller's transaction
// it leaves the commit to that caller. A refusal raises "ORA-20001: …" and,
// the call being atomic, changes nothing.
//
// Re-pricing, per bed charge item in force of an occupied bed, on the
// rules a bed move follows (BedCharges.cpp), so that each day is charged
// once:
//   | the bed's class has the item        | the price and count follow the class  |
//   | the class no longer has the item    | posted up to yesterday, stopped today |
//   | the class has an item the bed lacks | begins today, or the day after the    |
//   |                                     | last day the bed has charged already  |
// A changed price counts from the first day not yet posted: posted days keep
// the price they were charged at and are not charged again. Items of stays
// that are no longer in hospital, and items without a bed, are left alone.

#include "database/Query.h"
#include "database/StoredProc.h"
#include "database/procedures/BedItems.h"
#include "database/procedures/ProcedureChecks.h"
#include "database/procedures/Procedures.h"
#include "platform/Utf8.h"

#include <QDateTime>

namespace db {

namespace {

using platform::u;

// SP_BQ_CWDJWH: POPNAME 'A' adds the class PCWDJMC with the remark PBZ0000
// (the number is the next free one); 'D' deletes the class of that name,
// refused while a bed or a bed price names it. The name's uniqueness and
// its being given are the table's own rules, so that a duplicate or a
// missing name reaches the dialog as the database's error.
void spBqCwdjwh(ProcCall &call)
{
    Connection &c = call.conn;
    const QString op = call.text(QStringLiteral("POPNAME")).trimmed().toUpper();
    const QString name = call.text(QStringLiteral("PCWDJMC")).trimmed();
    if (op == QLatin1String("A")) {
        const qint64 next =
            selectValue(c, QStringLiteral("SELECT COALESCE(MAX(CWDJ00), 0) + 1 FROM BM_CWDJ00")).toLongLong();
        const QString remark = call.text(QStringLiteral("PBZ0000")).trimmed();
        execSql(c, QStringLiteral("INSERT INTO BM_CWDJ00 (CWDJ00, CWDJMC, BZ0000) VALUES (:k, :n, :b)"),
                {{QStringLiteral("k"), next},
                 {QStringLiteral("n"), name.isEmpty() ? QVariant() : QVariant(name)},
                 {QStringLiteral("b"), remark.isEmpty() ? QVariant() : QVariant(remark)}});
    } else if (op == QLatin1String("D")) {
        const QVariant id = selectValue(c, QStringLiteral("SELECT CWDJ00 FROM BM_CWDJ00 WHERE CWDJMC = :n"),
                                        {{QStringLiteral("n"), name}});
        if (!id.isValid())
            call.refuse(u("床位分类“%1”不存在！").arg(name));
        if (selectValue(c, QStringLiteral("SELECT COUNT(*) FROM BM_CWK000 WHERE CWDJ00 = :k"), {{QStringLiteral("k"), id}})
                .toLongLong()
            > 0)
            call.refuse(u("床位分类“%1”下还有床位，不能删除！").arg(name));
        if (selectValue(c, QStringLiteral("SELECT COUNT(*) FROM BM_CWJM00 WHERE CWDJ00 = :k"), {{QStringLiteral("k"), id}})
                .toLongLong()
            > 0)
            call.refuse(u("床位分类“%1”还定义了收费项目，请先在床位价目维护中删除！").arg(name));
        execSql(c, QStringLiteral("DELETE FROM BM_CWDJ00 WHERE CWDJ00 = :k"), {{QStringLiteral("k"), id}});
    } else {
        call.refuse(u("操作类型有误：%1").arg(op));
    }
    call.commitOwnWork();
}

// SP_BQ_CWTJ00: every occupied bed's items brought in line with its class
// (the table at the top of this file), in one transaction.
void spBqCwtj00(ProcCall &call)
{
    Connection &c = call.conn;
    const QString op = requireActiveStaff(call, QStringLiteral("PCZY000"));
    const qint64 opId = qint64(call.number(QStringLiteral("PCZY000")));
    const QDateTime now = c.serverNow();
    const QString today = now.toString(QStringLiteral("yyyyMMdd"));
    const QString time = now.toString(QStringLiteral("HH:mm:ss"));

    // The occupied beds with their stays in hospital and the stays' wards.
    struct Occupied {
        qint64 stay, ward;
        QString bed;
    };
    QList<Occupied> beds;
    {
        Query q(c, QStringLiteral("SELECT b.ZYID00, z.DQBQ00, b.CH0000 FROM BM_CWK000 b "
                                  "JOIN ZY_BRXXB0 z ON z.ZYID00 = b.ZYID00 "
                                  "WHERE b.CWZT00 IN ('1', '2') AND SUBSTR(z.BRZT00, 1, 1) = '2' ORDER BY b.CH0000"));
        q.exec();
        while (q.next())
            beds.append({q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toString()});
    }
    for (const auto &[stay, ward, bed] : beds) {
        // Price and count of the items the class still has.
        Query upd(c, QStringLiteral(
                         "UPDATE BQ_JZXM00 SET "
                         "SFJE00 = (SELECT COALESCE(s.SFJE00, 0) FROM BM_YYSFXM s WHERE s.SFXMID = BQ_JZXM00.SFXMID), "
                         "CS0000 = (SELECT COALESCE(MIN(j.SFCS00), 1) FROM BM_CWJM00 j JOIN BM_CWK000 b ON b.CWDJ00 = "
                         "j.CWDJ00 WHERE b.CH0000 = :ch AND j.SFXMID = BQ_JZXM00.SFXMID) "
                         "WHERE ZYID00 = :z AND XMLB00 = '1' AND CH0000 = :ch2 AND TZRQ00 IS NULL "
                         "AND EXISTS (SELECT 1 FROM BM_CWJM00 j JOIN BM_CWK000 b ON b.CWDJ00 = j.CWDJ00 "
                         "JOIN BM_YYSFXM s ON s.SFXMID = j.SFXMID WHERE b.CH0000 = :ch3 "
                         "AND j.SFXMID = BQ_JZXM00.SFXMID AND s.FLAG00 = '1' AND s.TZRQ00 IS NULL)"));
        upd.bindAll({{QStringLiteral("ch"), bed},
                     {QStringLiteral("z"), stay},
                     {QStringLiteral("ch2"), bed},
                     {QStringLiteral("ch3"), bed}});
        upd.exec();
        // Items the class no longer has (or that left the hospital's list)
        // end as a bed given up today does: their days not yet posted are
        // charged at the old price first.
        QList<qint64> dropped;
        {
            Query q(c, QStringLiteral("SELECT ID0000 FROM BQ_JZXM00 "
                                      "WHERE ZYID00 = :z AND XMLB00 = '1' AND CH0000 = :ch AND TZRQ00 IS NULL "
                                      "AND NOT EXISTS (SELECT 1 FROM BM_CWJM00 j JOIN BM_CWK000 b ON b.CWDJ00 = j.CWDJ00 "
                                      "JOIN BM_YYSFXM s ON s.SFXMID = j.SFXMID WHERE b.CH0000 = :ch2 "
                                      "AND j.SFXMID = BQ_JZXM00.SFXMID AND s.FLAG00 = '1' AND s.TZRQ00 IS NULL) "
                                      "ORDER BY ID0000"));
            q.bindAll({{QStringLiteral("z"), stay}, {QStringLiteral("ch"), bed}, {QStringLiteral("ch2"), bed}});
            q.exec();
            while (q.next())
                dropped << q.value(0).toLongLong();
        }
        const QDate through = dropped.isEmpty()
            ? bedChargedThrough(c, stay, bed)
            : endBedChargeItems(call, stay, ward, bed, now.date(), opId, op, time, dropped);
        // Items the class has and the bed lacks begin on the first day the
        // bed has not charged yet, so that a replacement never charges a
        // day its predecessor was posted for.
        addBedChargeItems(c, stay, bed,
                          firstBedChargeDay(now.date(), through).toString(QStringLiteral("yyyyMMdd")), op, time,
                          today);
    }
    call.commitOwnWork();
}

} // namespace

void registerBedDictionaryProcedures()
{
    ProcedureRegistry::add(QStringLiteral("SP_BQ_CWDJWH"),
                           {{QStringLiteral("PCWDJMC"), ParamType::Text, ParamDir::In},
                            {QStringLiteral("PBZ0000"), ParamType::Text, ParamDir::In},
                            {QStringLiteral("POPNAME"), ParamType::Text, ParamDir::In}},
                           spBqCwdjwh);
    ProcedureRegistry::add(QStringLiteral("SP_BQ_CWTJ00"), {{QStringLiteral("PCZY000"), ParamType::Number, ParamDir::In}},
                           spBqCwtj00);
}

} // namespace db
