// The admission default items: what the admission procedure gives a new
// patient from his ward's list. Called inside the admission's transaction,
// it never commits; a failure raises to the admission, which is then
// undone as a whole.

#include "database/procedures/AdmissionItems.h"

#include "database/Query.h"

namespace db {

// Both inserts add to one running count: first the ward's listed charge items, then its treatment
// items expanded to their charge items, so a treatment linked to three charge items counts three.
int addAdmissionDefaultItems(Connection &c, qint64 stay, qint64 ward, const QString &day, const QString &operatorName)
{
    // One binder serves both statements, since they share the placeholders :z, :w, :d and :u.
    const auto binds = [&](Query &q) {
        q.bind(QStringLiteral("z"), stay)
            .bind(QStringLiteral("w"), ward)
            .bind(QStringLiteral("d"), day)
            .bind(QStringLiteral("u"), operatorName);
    };
    // A listed CLBZ00 of 1 is written as '1' and any other value, null included, as '0', so each
    // new item keeps the list's long-term or sporadic setting.
    const QString term = QStringLiteral("CASE WHEN z.CLBZ00 = 1 THEN '1' ELSE '0' END");
    // Charge items (XMLB00 0) get count 1 and a null price becomes 0; an item not flagged '1' or
    // already stopped makes no row.
    Query charges(c, QStringLiteral("INSERT INTO BQ_JZXM00 (ZYID00, XMLB00, CLBZ00, SFXMID, XMMC00, CS0000, DW0000, "
                                    "SFJE00, QSRQ00, LRRXM0, GJBM00) SELECT :z, '0', ")
                         + term
                         + QStringLiteral(", s.SFXMID, s.XMMC00, 1, s.DW0000, COALESCE(s.SFJE00, 0), :d, :u, s.GJBM00 "
                                          "FROM BQ_ZDCSXM z JOIN BM_YYSFXM s ON s.SFXMID = z.XMID00 "
                                          "WHERE z.BQH000 = :w AND z.XMLB00 = 0 AND s.FLAG00 = '1' AND s.TZRQ00 IS NULL"));
    binds(charges);
    charges.exec();
    int made = charges.rowsAffected();
    // Treatments (XMLB00 1) go through XT_ZLSFGX, so a treatment with no linked charge item makes
    // no row, and each row takes the link's count, 1 when null.
    Query treatments(c, QStringLiteral("INSERT INTO BQ_JZXM00 (ZYID00, XMLB00, CLBZ00, SFXMID, XMMC00, CS0000, DW0000, "
                                       "SFJE00, QSRQ00, LRRXM0, GJBM00) SELECT :z, '0', ")
                            + term
                            + QStringLiteral(", s.SFXMID, s.XMMC00, COALESCE(g.SFCS00, 1), s.DW0000, "
                                             "COALESCE(s.SFJE00, 0), :d, :u, s.GJBM00 "
                                             "FROM BQ_ZDCSXM z JOIN BM_ZLZD00 t ON t.ZLXMID = z.XMID00 "
                                             "JOIN XT_ZLSFGX g ON g.ZLXMID = t.ZLXMID "
                                             "JOIN BM_YYSFXM s ON s.SFXMID = g.SFXMID "
                                             "WHERE z.BQH000 = :w AND z.XMLB00 = 1 AND t.TZRQ00 IS NULL "
                                             "AND s.FLAG00 = '1' AND s.TZRQ00 IS NULL"));
    binds(treatments);
    treatments.exec();
    made += treatments.rowsAffected();
    return made;
}

} // namespace db
