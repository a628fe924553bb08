#include "database/demo/DemoChargeRules.h"

#include "database/Query.h"

namespace db::demo {

namespace {

struct Rule {
    int treatmentItem;
    int chargeItem;
};

// Nursing levels, examinations, laboratory tests and treatments, each with
// the charge item of the same name in the charge dictionary.
const Rule kRules[] = {
    {101, 2001}, {102, 2002}, {103, 2003}, {201, 2004}, {202, 2005}, {203, 2006}, {301, 2007},
    {302, 2008}, {303, 2009}, {304, 2010}, {401, 2011}, {402, 2012}, {403, 2013}, {404, 2014},
};

} // namespace

void fillDemoChargeRules(db::Connection &c)
{
    for (const Rule &r : kRules) {
        if (selectValue(c, QStringLiteral("SELECT GXID00 FROM XT_ZLSFGX WHERE ZLXMID = :z"),
                        {{QStringLiteral("z"), r.treatmentItem}})
                .isValid())
            continue;
        execSql(c,
                QStringLiteral("INSERT INTO XT_ZLSFGX (GXID00, ZLXMID, SFXMID, GDBZ00, FJFYBZ, BQSFBZ, SFCS00) "
                               "VALUES (:id, :z, :s, 'N', 'N', 'N', 1)"),
                {{QStringLiteral("id"), c.nextval(QStringLiteral("SQ_XT_ZLSFGX_GXID00"))},
                 {QStringLiteral("z"), r.treatmentItem},
                 {QStringLiteral("s"), r.chargeItem}});
    }
}

} // namespace db::demo
