/*
 * Stops charge items one transaction at a time. For each item it reads the server clock and checks
 * whether the item has gone unposted past the allowed days, asking the user if so. It then stamps
 * the stop date, time and user on the row and commits.
 */
#include "charging/ChargeItemStop.h"

#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/MessageBoxes.h"
#include "app/TfrmDB.h"
#include "database/DbError.h"
#include "database/Query.h"

#include <QDateTime>

namespace ward {

bool StopChargeItems(const QList<ChargeItemToStop> &items, int postedDays, const QString &dueQuestion,
                     const QString &caption)
{
    db::Connection &c = frmDB()->DBHis();
    for (const ChargeItemToStop &item : items) {
        try {
            // The clock is read per item, so in a long run each item is dated at its own stop
            // time.
            const QDateTime now = c.serverNow();
            const QString today = now.toString(QStringLiteral("yyyyMMdd"));
            // With postedDays 3, an item whose posting date lies more than three days before today
            // counts as due and prompts the user.
            const QString postedBefore = now.date().addDays(-postedDays).toString(QStringLiteral("yyyyMMdd"));
            const QVariant due = db::selectValue(
                c, QStringLiteral("SELECT ID0000 FROM BQ_JZXM00 WHERE ID0000 = :id AND TZRQ00 IS NULL "
                                  "AND QSRQ00 <= :today AND GZRQ00 < :before"),
                {{QStringLiteral("id"), item.id}, {QStringLiteral("today"), today}, {QStringLiteral("before"), postedBefore}});
            // A row that fails the due check gives an invalid value and is stopped without asking.
            // A "no" skips the item with nothing written.
            if (due.isValid() && !AskYesNo(dueQuestion.arg(item.name), caption))
                continue;
            // TZRQ00 IS NULL leaves an already stopped row untouched, so a second stop updates
            // nothing.
            const int n = db::execSql(c,
                                      QStringLiteral("UPDATE BQ_JZXM00 SET TZRQ00 = :d, TZSJ00 = :t, TZRXM0 = :u "
                                                     "WHERE ID0000 = :id AND TZRQ00 IS NULL"),
                                      {{QStringLiteral("d"), today},
                                       {QStringLiteral("t"), now.toString(QStringLiteral("HH:mm:ss"))},
                                       {QStringLiteral("u"), CurrentUserName},
                                       {QStringLiteral("id"), item.id}});
            // Zero rows means another user stopped or removed the item in the meantime. Raising it
            // as a DbError sends it down the same rollback path.
            if (n != 1)
                throw db::DbError::application(QStringLiteral("项目已被他人停止或删除"));
            c.commit();
        } catch (const db::DbError &) {
            try {
                // A failed rollback is swallowed so the warning below still shows.
                c.rollback();
            } catch (const db::DbError &) {
            }
            ShowWarning(QStringLiteral("停止失败,请稍后重试！"));
            // Items already committed stay stopped, and the remaining items are not tried.
            return false;
        }
    }
    return true;
}

} // namespace ward
