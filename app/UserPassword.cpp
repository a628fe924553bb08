/*
 * Checks and replaces the logged-in user's password in the table of his login kind. Both public
 * functions go through matchingPasswordRow, so a change succeeds only for a password the
 * lock-screen check would accept, and the update then targets the row that matched.
 */
#include "app/UserPassword.h"
#include "app/Globals.h"
#include "app/LoginValues.h"
#include "app/TfrmDB.h"
#include "database/PasswordHash.h"
#include "database/Query.h"

namespace ward {

namespace {

// Only the exact text "IC" counts as a card login; any other mode, empty included, uses the
// employee table.
bool cardLogin() { return LoginMode == QLatin1String("IC"); }

// The key of the stored password that `typed` matches (the card number for a
// card login, the employee number otherwise); empty when none matches.
QString matchingPasswordRow(const QString &typed)
{
    db::Connection &c = frmDB()->DBHis();
    const QVariant user = loginNumber(CurrentUserId);
    const QString plain = typed.trimmed();
    if (cardLogin()) {
        db::Query q(c, QStringLiteral("select ICKH00,ICKMM0 from IC_YHXX00 where YGBH00=:YGBH00 and ZT0000='1'"));
        q.bind(QStringLiteral("YGBH00"), user);
        q.exec();
        // A user may hold several valid cards: the first whose stored hash accepts the typed text
        // wins, and the update later targets its card number, so his other cards keep their
        // passwords.
        while (q.next()) {
            if (db::verifyPassword(q.text(QStringLiteral("ICKMM0")).trimmed(), plain))
                return q.text(QStringLiteral("ICKH00"));
        }
        return QString();
    }
    db::Query q(c, QStringLiteral("select DLMM00 from BM_YGBM00 where YGBH00=:YGBH00"));
    q.bind(QStringLiteral("YGBH00"), user);
    q.exec();
    // Only the first row is checked; no row at all means no match.
    if (q.next() && db::verifyPassword(q.text(QStringLiteral("DLMM00")).trimmed(), plain))
        return CurrentUserId;
    return QString();
}

} // namespace

bool VerifyCurrentUserPassword(const QString &typed)
{
    return !matchingPasswordRow(typed).isEmpty();
}

int ReplaceCurrentUserPassword(const QString &oldPassword, const QString &newPassword)
{
    const QString row = matchingPasswordRow(oldPassword);
    if (row.isEmpty())
        return 0;
    const QString hash = db::hashPassword(newPassword.trimmed());
    if (cardLogin())
        return db::execSql(frmDB()->DBHis(),
                           QStringLiteral("update IC_YHXX00 set ICKMM0=:p where ICKH00=:k and YGBH00=:u"),
                           {{QStringLiteral("p"), hash}, {QStringLiteral("k"), row},
                            {QStringLiteral("u"), loginNumber(CurrentUserId)}});
    return db::execSql(frmDB()->DBHis(), QStringLiteral("update BM_YGBM00 set DLMM00=:p where YGBH00=:u"),
                       {{QStringLiteral("p"), hash}, {QStringLiteral("u"), loginNumber(CurrentUserId)}});
}

} // namespace ward
