// The prescription routing dictionary's procedure: which pharmacies receive
// a prescribing department's prescriptions of a drug category, one of them
// the default. The dialog issues no commit of its own, so the procedure
// commits its own work when it opened the transaction itself. A refusal
// raises "ORA-20001: …"; a pharmacy routed twice is the table's duplicate
// key ("ORA-00001"), which the dialog turns into its own words.
//
//   | POPER00 | what                                   | the default afterwards            |
//   | A       | the pharmacy added to the routing       | the first one routed becomes it   |
//   | D       | the pharmacy removed                    | another one when it was removed   |
//   | E       | the pharmacy made the default           | that one alone                    |

#include "database/Query.h"
#include "database/StoredProc.h"
#include "database/procedures/Procedures.h"
#include "platform/Utf8.h"

namespace db {

namespace {

using platform::u;

void spXtYpfwfxwh(ProcCall &call)
{
    Connection &c = call.conn;
    const QString code = call.text(QStringLiteral("PSLBMBH")).trimmed();
    const QVariant pharmacy = call.isNull(QStringLiteral("PYFBMBH")) ? QVariant() : QVariant(call.integer(QStringLiteral("PYFBMBH")));
    const QString category = call.text(QStringLiteral("PLBBH00")).trimmed();
    const QString op = call.text(QStringLiteral("POPER00")).trimmed().toUpper();
    // The department by its code; an unknown code leaves it empty, which
    // the table refuses as a missing value.
    const QVariant department =
        code.isEmpty() ? QVariant()
                       : selectValue(c, QStringLiteral("SELECT MIN(BMBH00) FROM BM_BMBM00 WHERE BH0000 = :bh"),
                                     {{QStringLiteral("bh"), code}});
    // Whether a route is the default is decided from the routes counted
    // below: the receiving department's row is locked first, so that two
    // workstations editing its routes take turns (and never make two
    // defaults).
    if (department.isValid() && !department.isNull())
        selectValue(c, QStringLiteral("SELECT BMBH00 FROM BM_BMBM00 WHERE BMBH00 = :k FOR UPDATE"),
                    {{QStringLiteral("k"), department}});
    const auto key = [&](Query &q) {
        q.bind(QStringLiteral("k"), department).bind(QStringLiteral("l"), category.isEmpty() ? QVariant() : QVariant(category));
    };
    const auto routes = [&]() {
        Query q(c, QStringLiteral("SELECT COUNT(*) FROM XT_YPFWFX WHERE SLBMBH = :k AND YPLBBH = :l AND MRBZ00 = 'Y'"));
        key(q);
        q.exec();
        q.next();
        return q.value(0).toLongLong();
    };
    if (op == QLatin1String("A")) {
        const bool first = routes() == 0;
        Query q(c, QStringLiteral("INSERT INTO XT_YPFWFX (SLBMBH, YPLBBH, YFBMBH, MRBZ00) VALUES (:k, :l, :y, :m)"));
        key(q);
        q.bind(QStringLiteral("y"), pharmacy).bind(QStringLiteral("m"), first ? QStringLiteral("Y") : QStringLiteral("N"));
        q.exec();
    } else if (op == QLatin1String("D")) {
        Query q(c, QStringLiteral("DELETE FROM XT_YPFWFX WHERE SLBMBH = :k AND YPLBBH = :l AND YFBMBH = :y"));
        key(q);
        q.bind(QStringLiteral("y"), pharmacy).exec();
        if (q.rowsAffected() != 1)
            call.refuse(u("该发往药房已不存在，请刷新后重试！"));
        if (routes() == 0) {
            Query m(c, QStringLiteral("UPDATE XT_YPFWFX SET MRBZ00 = 'Y' WHERE SLBMBH = :k AND YPLBBH = :l AND YFBMBH = "
                                      "(SELECT MIN(YFBMBH) FROM XT_YPFWFX WHERE SLBMBH = :k2 AND YPLBBH = :l2)"));
            key(m);
            m.bind(QStringLiteral("k2"), department).bind(QStringLiteral("l2"), category).exec();
        }
    } else if (op == QLatin1String("E")) {
        Query q(c, QStringLiteral("UPDATE XT_YPFWFX SET MRBZ00 = CASE WHEN YFBMBH = :y THEN 'Y' ELSE 'N' END "
                                  "WHERE SLBMBH = :k AND YPLBBH = :l"));
        key(q);
        q.bind(QStringLiteral("y"), pharmacy).exec();
        if (routes() != 1)
            call.refuse(u("该发往药房已不存在，请刷新后重试！"));
    } else {
        call.refuse(u("操作类型有误：%1").arg(op));
    }
    call.commitOwnWork();
}

} // namespace

void registerRoutingProcedures()
{
    ProcedureRegistry::add(QStringLiteral("SP_XT_YPFWFXWH"),
                           {{QStringLiteral("PSLBMBH"), ParamType::Text, ParamDir::In},
                            {QStringLiteral("PYFBMBH"), ParamType::Number, ParamDir::In},
                            {QStringLiteral("PLBBH00"), ParamType::Text, ParamDir::In},
                            {QStringLiteral("POPER00"), ParamType::Text, ParamDir::In}},
                           spXtYpfwfxwh);
}

} // namespace db
