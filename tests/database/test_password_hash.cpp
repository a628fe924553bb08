/*
 * Tests db::hashPassword and db::verifyPassword as a pair. Each test hashes a password, then asks
 * verifyPassword about the stored string with the right password, with near misses, or with
 * damaged forms. Because two hashes of one password differ, a password can only be checked by
 * verifying it, never by comparing strings.
 */
#include "database/PasswordHash.h"

#include <gtest/gtest.h>

namespace {

TEST(PasswordHash, VerifiesTheRightPasswordOnly)
{
    const QString stored = db::hashPassword(QStringLiteral("护士123"));
    EXPECT_TRUE(stored.startsWith(QLatin1String("$argon2id$"))) << stored.toStdString();
    EXPECT_FALSE(stored.contains(QStringLiteral("护士123")));
    EXPECT_TRUE(db::verifyPassword(stored, QStringLiteral("护士123")));
    // Near misses: one character short, one extra, the null string and a leading blank. Blanks are
    // accepted only after the stored hash, never around the password.
    for (const QString &wrong : {QStringLiteral("护士12"), QStringLiteral("护士1234"), QString(), QStringLiteral(" 护士123")})
        EXPECT_FALSE(db::verifyPassword(stored, wrong)) << wrong.toStdString();
    // A fixed-width column may give the hash back with trailing blanks.
    EXPECT_TRUE(db::verifyPassword(stored + QStringLiteral("   "), QStringLiteral("护士123")));
}

TEST(PasswordHash, SaltedSoEqualPasswordsStoreDifferently)
{
    const QString a = db::hashPassword(QStringLiteral("1234"));
    const QString b = db::hashPassword(QStringLiteral("1234"));
    // Equal passwords store different strings, yet each still verifies, so every hash carries its
    // own salt.
    EXPECT_NE(a, b);
    EXPECT_TRUE(db::verifyPassword(b, QStringLiteral("1234")));
    // The empty password is a password like any other.
    const QString empty = db::hashPassword(QString());
    EXPECT_TRUE(db::verifyPassword(empty, QString()));
    EXPECT_FALSE(db::verifyPassword(empty, QStringLiteral("1234")));
}

TEST(PasswordHash, AMinimalCostHashVerifiesLikeAnyOther)
{
    // Minimal cost keeps the same prefix, salting and verification; only the work done differs.
    const QString cheap = db::hashPassword(QStringLiteral("hs123"), db::HashCost::Minimal);
    EXPECT_TRUE(cheap.startsWith(QLatin1String("$argon2id$"))) << cheap.toStdString();
    EXPECT_NE(cheap, db::hashPassword(QStringLiteral("hs123"), db::HashCost::Minimal));
    EXPECT_TRUE(db::verifyPassword(cheap, QStringLiteral("hs123")));
    EXPECT_FALSE(db::verifyPassword(cheap, QStringLiteral("hs124")));
}

TEST(PasswordHash, GarbageNeverVerifies)
{
    const QString stored = db::hashPassword(QStringLiteral("1234"));
    // Every form must fail: empty, clear text, a legacy form, truncated hashes, one character near
    // the end flipped between A and B, a doubled hash, and a well-formed header with a non-ASCII
    // salt.
    const QString garbage[] = {
        QString(),
        QStringLiteral("1234"),                 // a password kept in clear
        QStringLiteral("6Wnqoa"),               // a reversible legacy form
        stored.left(stored.size() - 5),         // cut off
        stored.left(20),
        QString(stored).replace(stored.size() - 3, 1, QLatin1Char(stored.at(stored.size() - 3) == u'A' ? 'B' : 'A')),
        stored + stored,                        // longer than any hash
        QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$中文$xyz"),
    };
    for (const QString &g : garbage)
        EXPECT_FALSE(db::verifyPassword(g, QStringLiteral("1234"))) << g.toStdString();
}

} // namespace
