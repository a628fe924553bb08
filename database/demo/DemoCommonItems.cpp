#include "database/demo/DemoCommonItems.h"

#include "database/Query.h"

namespace db::demo {

void fillDemoCommonItems(Connection &c)
{
    execSql(c, QStringLiteral("INSERT INTO BM_SFBMGZ (BMGZID, BJBMCD, XJBMCD, MWGZ00) VALUES (1, 2, 2, 0)"));
    execSql(c, QStringLiteral("INSERT INTO XT_KSCYZLXM (KSBH00, ZLXMID) SELECT 201, ZLXMID FROM BM_ZLZD00 "
                              "WHERE ZLXMID IN (101, 201, 301)"));
}

} // namespace db::demo
