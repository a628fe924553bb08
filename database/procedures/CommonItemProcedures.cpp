// The stored procedures of a ward's common items, picked from the hospital's
// coded dictionaries:
//
//  SP_YJ_KSCYSFXMWH   the ward's common charge items (XT_KSCYSFXM, codes of
//                     BM_YYSFXM.BH0000)
//  SP_YJ_KSCYZLXMWH   the ward's common treatment items (XT_KSCYZLXM, codes
//                     of BM_ZLZD00.ZLXMBH)
//
// Both take the ward (PKSBH00), a code (PBH0000) and an operation (POPNAME):
//
//   "A"   the entry of the code, and, for a category, every entry in force
//         below it that the list lacks; the entry itself already listed is
//         a duplicate key ("ORA-00001")
//   "D"   the entry of the code and every entry below it
//   "AA"  every entry in force that the list lacks
//   "DA"  the whole list of the ward
//
// A missing ward or code reaches the list's NOT NULL columns and fails as a
// missing value ("ORA-01400"), so that the screen says it in its own words;
// an unknown ward or code is refused ("ORA-20001"). The screens issue no
// commit after them: each commits its own work unless called inside a
// transaction its caller holds.

#include "database/Query.h"
#include "database/StoredProc.h"
#include "database/procedures/Procedures.h"

#include <QDateTime>

namespace db {

namespace {

// What differs between the two lists.
struct CommonList {
    QString table;      // the ward's list
    QString idColumn;   // its item column
    QString dictionary; // the hospital's dictionary
    QString codeColumn; // the dictionary's code
    QString inForce;    // the condition of an entry in force on :today
    QString what;       // the entries' name in a refusal
};

const CommonList kChargeItems{
    QStringLiteral("XT_KSCYSFXM"), QStringLiteral("SFXMID"), QStringLiteral("BM_YYSFXM"), QStringLiteral("BH0000"),
    QStringLiteral("(d.TZRQ00 IS NULL OR d.TZRQ00 = '' OR d.TZRQ00 > :today)"), QStringLiteral("收费项目")};

const CommonList kTreatmentItems{
    QStringLiteral("XT_KSCYZLXM"), QStringLiteral("ZLXMID"), QStringLiteral("BM_ZLZD00"), QStringLiteral("ZLXMBH"),
    QStringLiteral("(d.QYRQ00 IS NOT NULL AND d.QYRQ00 <> '' AND d.QYRQ00 <= :today AND "
                   "(d.TZRQ00 IS NULL OR d.TZRQ00 = '' OR d.TZRQ00 > :today))"),
    QStringLiteral("诊疗项目")};

// The entries added along with others skip one that another workstation
// added at the same moment (the NOT EXISTS above cannot see it before it
// commits), rather than fail on the list's key.
const QString kSkipTaken = QStringLiteral(" ON CONFLICT DO NOTHING");

void maintain(ProcCall &call, const CommonList &l)
{
    Connection &c = call.conn;
    const QString op = call.text(QStringLiteral("POPNAME")).trimmed().toUpper();
    const QVariant ward = call.isNull(QStringLiteral("PKSBH00")) ? QVariant() : QVariant(call.integer(QStringLiteral("PKSBH00")));
    const QString code = call.text(QStringLiteral("PBH0000")).trimmed();
    if (op != QLatin1String("A") && op != QLatin1String("D") && op != QLatin1String("AA") && op != QLatin1String("DA"))
        call.refuse(QStringLiteral("不能识别的操作：%1").arg(op));
    if (ward.isValid()
        && !selectValue(c, QStringLiteral("SELECT BMBH00 FROM BM_BMBM00 WHERE BMBH00 = :w"), {{QStringLiteral("w"), ward}})
                .isValid())
        call.refuse(QStringLiteral("病区%1不存在！").arg(ward.toLongLong()));
    const QString today = c.serverNow().toString(QStringLiteral("yyyyMMdd"));
    const QString byCode = QStringLiteral("SUBSTR(d.") + l.codeColumn + QStringLiteral(", 1, :n) = :code");

    if (op == QLatin1String("A")) {
        QVariant id;
        if (!code.isEmpty()) {
            id = selectValue(c, QStringLiteral("SELECT d.%1 FROM %2 d WHERE TRIM(d.%3) = :code")
                                    .arg(l.idColumn, l.dictionary, l.codeColumn),
                             {{QStringLiteral("code"), code}});
            if (!id.isValid())
                call.refuse(QStringLiteral("%1%2不存在！").arg(l.what, code));
        }
        // The entry itself: a repeated one meets the list's key, a missing
        // ward or code its NOT NULL columns.
        execSql(c, QStringLiteral("INSERT INTO %1 (KSBH00, %2) VALUES (:w, :id)").arg(l.table, l.idColumn),
                {{QStringLiteral("w"), ward}, {QStringLiteral("id"), id}});
        Query below(c, QStringLiteral("INSERT INTO %1 (KSBH00, %2) SELECT :w, d.%2 FROM %3 d WHERE ")
                           .arg(l.table, l.idColumn, l.dictionary)
                       + byCode + QStringLiteral(" AND LENGTH(TRIM(d.") + l.codeColumn + QStringLiteral(")) > :n AND ")
                       + l.inForce
                       + QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM %1 k WHERE k.KSBH00 = :w AND k.%2 = d.%2)")
                             .arg(l.table, l.idColumn)
                       + kSkipTaken);
        below.bindAll({{QStringLiteral("w"), ward},
                       {QStringLiteral("n"), code.size()},
                       {QStringLiteral("code"), code},
                       {QStringLiteral("today"), today}});
        below.exec();
    } else if (op == QLatin1String("D")) {
        if (!ward.isValid() || code.isEmpty())
            call.refuse(QStringLiteral("%1，病区不能为空！").arg(l.what));
        Query del(c, QStringLiteral("DELETE FROM %1 WHERE KSBH00 = :w AND %2 IN (SELECT d.%2 FROM %3 d WHERE ")
                         .arg(l.table, l.idColumn, l.dictionary)
                     + byCode + QStringLiteral(")"));
        del.bindAll({{QStringLiteral("w"), ward}, {QStringLiteral("n"), code.size()}, {QStringLiteral("code"), code}});
        del.exec();
        if (del.rowsAffected() == 0)
            call.refuse(QStringLiteral("%1%2不在本病区的常用项目中！").arg(l.what, code));
    } else if (op == QLatin1String("AA")) {
        if (!ward.isValid())
            call.refuse(QStringLiteral("病区不能为空！"));
        Query all(c, QStringLiteral("INSERT INTO %1 (KSBH00, %2) SELECT :w, d.%2 FROM %3 d WHERE ")
                         .arg(l.table, l.idColumn, l.dictionary)
                     + l.inForce
                     + QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM %1 k WHERE k.KSBH00 = :w AND k.%2 = d.%2)")
                           .arg(l.table, l.idColumn)
                     + kSkipTaken);
        all.bindAll({{QStringLiteral("w"), ward}, {QStringLiteral("today"), today}});
        all.exec();
    } else {
        if (!ward.isValid())
            call.refuse(QStringLiteral("病区不能为空！"));
        execSql(c, QStringLiteral("DELETE FROM %1 WHERE KSBH00 = :w").arg(l.table), {{QStringLiteral("w"), ward}});
    }
    call.commitOwnWork();
}

} // namespace

void registerCommonItemProcedures()
{
    const QList<ProcParam> params = {{QStringLiteral("PKSBH00"), ParamType::Number, ParamDir::In},
                                     {QStringLiteral("PBH0000"), ParamType::Text, ParamDir::In},
                                     {QStringLiteral("POPNAME"), ParamType::Text, ParamDir::In}};
    ProcedureRegistry::add(QStringLiteral("SP_YJ_KSCYSFXMWH"), params, [](ProcCall &call) { maintain(call, kChargeItems); });
    ProcedureRegistry::add(QStringLiteral("SP_YJ_KSCYZLXMWH"), params,
                           [](ProcCall &call) { maintain(call, kTreatmentItems); });
}

} // namespace db
