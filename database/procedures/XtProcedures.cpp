#include "database/procedures/Procedures.h"
#include "database/Query.h"
#include "database/StoredProc.h"

namespace db {

namespace {

// A user's input settings: the four rows of XT_YHCS00, inserted or replaced.
// The settings dialog issues no commit of its own after the call, so the
// procedure commits, as the server did; otherwise the next "RollBack" of any
// screen would silently undo the user's choice.
void spBqYhcs00(ProcCall &call)
{
    const QVariant user = call.in(QStringLiteral("P_YGBH00"));
    if (call.isNull(QStringLiteral("P_YGBH00")))
        call.refuse(QStringLiteral("用户编号不能为空！"));
    const struct {
        const char *name;
        const char *param;
    } settings[] = {
        {"HZSRF0", "P_HZSRF0"},
        {"FZSRF0", "P_FZSRF0"},
        {"RTNRUM", "P_RTNRUM"},
        {"IPTDRT", "P_IPTDRT"},
    };
    for (const auto &s : settings) {
        // The readers keep at most 30 characters of each value.
        const QString value = call.text(QLatin1String(s.param)).left(30);
        const QString key = QLatin1String(s.name);
        // One statement, so that the same user saving on two workstations
        // at once never meets the key of the other's new row.
        execSql(call.conn,
                QStringLiteral("INSERT INTO XT_YHCS00 (YGBH00, NAME00, VALUE0) VALUES (:u, :n, :v) "
                               "ON CONFLICT (YGBH00, NAME00) DO UPDATE SET VALUE0 = excluded.VALUE0"),
                {{QStringLiteral("u"), user}, {QStringLiteral("n"), key}, {QStringLiteral("v"), value}});
    }
    call.commitOwnWork();
}

} // namespace

void registerXtProcedures()
{
    ProcedureRegistry::add(QStringLiteral("SP_BQ_YHCS00"),
                           {{QStringLiteral("P_YGBH00"), ParamType::Number, ParamDir::In},
                            {QStringLiteral("P_HZSRF0"), ParamType::Text, ParamDir::In},
                            {QStringLiteral("P_FZSRF0"), ParamType::Text, ParamDir::In},
                            {QStringLiteral("P_RTNRUM"), ParamType::Text, ParamDir::In},
                            {QStringLiteral("P_IPTDRT"), ParamType::Text, ParamDir::In}},
                           spBqYhcs00);
}

} // namespace db
