#include "database/demo/DemoCommonItems.h"

#include "database/Query.h"

namespace db::demo {

void fillDemoCommonItems(Connection &c)
{
    execSql(c, QStringLiteral("INSERT INTO BM_SFBMGZ (BMGZID, BJBMCD, XJBMCD, MWGZ00) VALUES (1, 2, 2, 0)"));
    execSql(c, QStringLiteral("INSERT INTO XT_KSCYZLXM (KSBH00, ZLXMID) SELECT 201, ZLXMID FROM BM_ZLZD00 "
                              "WHERE ZLXMID IN (101, 201, 301)"));
    // Charge items of the examination category (检查), which the pricing
    // offers as further charge items of any examination under it.
    for (const int item : {2005, 2006})
        execSql(c,
                QStringLiteral("INSERT INTO XT_ZLSFGX (GXID00, ZLXMID, SFXMID, GDBZ00, FJFYBZ, BQSFBZ, SFCS00) "
                               "VALUES (:id, 2, :s, 'N', 'N', 'N', 1)"),
                {{QStringLiteral("id"), c.nextval(QStringLiteral("SQ_XT_ZLSFGX_GXID00"))}, {QStringLiteral("s"), item}});
}

} // namespace db::demo
