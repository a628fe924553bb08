#include "app/PasswordCodec.h"
#include "platform/Gbk.h"

#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using ward::PasswordCodecSettings;

// Every test starts from the built-in settings and leaves them as it found them.
class PasswordCodec : public testing::Test {
protected:
    void SetUp() override
    {
        m_saved = ward::passwordCodecSettings();
        ASSERT_TRUE(ward::setPasswordCodecSettings(ward::defaultPasswordCodecSettings()));
    }
    void TearDown() override { ward::setPasswordCodecSettings(m_saved); }

    static void use(const QByteArray &key, QList<int> p5, QList<int> p4, QList<int> p3)
    {
        PasswordCodecSettings s = ward::defaultPasswordCodecSettings();
        s.key = key;
        s.perm5 = std::move(p5);
        s.perm4 = std::move(p4);
        s.perm3 = std::move(p3);
        QString error;
        ASSERT_TRUE(ward::setPasswordCodecSettings(s, &error)) << error.toStdString();
    }
    // No scramble, no shuffle: what is left is the Base64 step alone.
    static void useBase64Only() { use(QByteArray(8, '\0'), {1, 2, 3, 4, 5}, {1, 2, 3, 4}, {1, 2, 3}); }

    PasswordCodecSettings m_saved;
};

TEST_F(PasswordCodec, StoredFormIsByteExact)
{
    // Worked out by hand: key bytes 2..7 then 1..7, the reused group buffer,
    // blocks of five rotated, a last block of four reversed, of three rotated.
    use("ABCDEFGH", {2, 3, 4, 5, 1}, {4, 3, 2, 1}, {2, 3, 1});
    const struct {
        QString plain;
        QString stored;
    } cases[] = {
        {QStringLiteral("abcd"), QStringLiteral("6Wnqoa")},
        {QStringLiteral("中文1"), QStringLiteral("BMSCGXc")},
        {QStringLiteral("hello world"), QStringLiteral("qiwsqVnuLb1sKmG")},
        {QString(), QStringLiteral("3t2dd16enXHe5N")},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ward::EncodePassword(c.plain), c.stored) << c.plain.toStdString();
        EXPECT_EQ(ward::DecodePassword(c.stored), c.plain) << c.stored.toStdString();
    }
}

TEST_F(PasswordCodec, EmptyPasswordIsStoredAsTheEmptyPasswordText)
{
    const QString stored = ward::EncodePassword(QString());
    EXPECT_EQ(stored, ward::EncodePassword(QStringLiteral("5820739164")));
    EXPECT_EQ(stored.size(), 14);
    EXPECT_EQ(ward::DecodePassword(stored), QString());
    EXPECT_EQ(ward::DecodePassword(QString()), QString());
}

TEST_F(PasswordCodec, LengthIsFourThirdsRoundedUp)
{
    const int expected[] = {0, 2, 3, 4, 6, 7, 8, 10, 11, 12, 14, 15, 16};
    for (int n = 1; n <= 12; ++n) {
        const QString stored = ward::EncodePassword(QString(n, QLatin1Char('x')));
        EXPECT_EQ(stored.size(), expected[n]) << n << " bytes";
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Za-z0-9+/]*$")).match(stored).hasMatch());
    }
    // A Chinese character counts two bytes.
    EXPECT_EQ(ward::EncodePassword(QStringLiteral("护士长")).size(), 8);
}

TEST_F(PasswordCodec, RoundTripsEveryByteAndLength)
{
    for (int n = 1; n <= 40; ++n) {
        QByteArray plain;
        for (int i = 0; i < n; ++i)
            plain.append(static_cast<char>((i * 97 + n * 31 + 1) & 0xFF));
        EXPECT_EQ(ward::decodePasswordBytes(ward::encodePasswordBytes(plain)), plain) << n << " bytes";
    }
    for (const QString &p : {QStringLiteral("a"), QStringLiteral("ab"), QStringLiteral("护"), QStringLiteral("护士ab12"),
                             QStringLiteral("Zz9+/ 空 格"), QStringLiteral("０１２")})
        EXPECT_EQ(ward::DecodePassword(ward::EncodePassword(p)), p) << p.toStdString();
}

TEST_F(PasswordCodec, LastBlockOfOneTwoThreeOrFourCharacters)
{
    use(QByteArray(8, '\0'), {2, 3, 4, 5, 1}, {4, 3, 2, 1}, {3, 1, 2});
    // Four bytes: "YWJjZ" + "G" -> a permuted block of five and one character as it is.
    EXPECT_EQ(ward::EncodePassword(QStringLiteral("abcd")), QStringLiteral("WJjZYG"));
    // Three bytes: one block of four, permuted.
    EXPECT_EQ(ward::EncodePassword(QStringLiteral("abc")), QStringLiteral("jJWY"));
    // Two bytes: "YWI" permuted by the three-position table.
    EXPECT_EQ(ward::EncodePassword(QStringLiteral("ab")), QStringLiteral("IYW"));
    // One byte: "YQ" unchanged.
    EXPECT_EQ(ward::EncodePassword(QStringLiteral("a")), QStringLiteral("YQ"));
    // Ten bytes give 14 characters: 5 + 5 + a last block of 4.
    EXPECT_EQ(ward::EncodePassword(QStringLiteral("abcdefghij")), QStringLiteral("WJjZYVmZ2Gmaph"));
}

TEST_F(PasswordCodec, ShortLastGroupBorrowsTheBytesOfThePreviousGroup)
{
    useBase64Only();
    const struct {
        QByteArray plain;
        QByteArray stored; // standard Base64 would end in a zero-filled character
    } cases[] = {
        // 3m+1: low four bits of the last character = high four bits of byte 2 of the group before.
        {QByteArrayLiteral("abcd"), "YWJjZG"},        // plain Base64: "YWJjZA"
        {QByteArrayLiteral("\x01\xF0\x00\x04"), "AfAABP"},
        // 3m+2: low two bits of the last character = high two bits of byte 3 of the group before.
        {QByteArrayLiteral("abcde"), "YWJjZGV"},      // plain Base64: "YWJjZGU"
        {QByteArrayLiteral("\x00\x00\xC0\x00\x01"), "AADAAAH"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ward::encodePasswordBytes(c.plain), c.stored) << c.plain.toHex().toStdString();
        EXPECT_EQ(ward::decodePasswordBytes(c.stored), c.plain);
    }
    // Decoding ignores those low bits.
    EXPECT_EQ(ward::decodePasswordBytes("YWJjZA"), QByteArray("abcd"));
    EXPECT_EQ(ward::decodePasswordBytes("YWJjZGU"), QByteArray("abcde"));
}

TEST_F(PasswordCodec, DecodingGarbageDoesNotFail)
{
    // A character outside the alphabet counts 63; a length of 4m + 1 is
    // padded like 4m + 2; the bits of no output byte are ignored. Worked out
    // by hand with the scramble and shuffle switched off.
    useBase64Only();
    const struct {
        QByteArray stored;
        QByteArray plain;
    } cases[] = {
        {"!!!!", "\xFF\xFF\xFF"},
        {"x", "\xC7"},
        {"=", "\xFF"},
        {"ABCDE", QByteArray("\x00\x10\x83\x13", 4)},
        {"~~~~~~", "\xFF\xFF\xFF\xFF"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ward::decodePasswordBytes(c.stored).toHex(), c.plain.toHex()) << c.stored.constData();

    // With the built-in key: 0xC7 less the key's second byte 'Q' (0x51) is 'v'.
    ASSERT_TRUE(ward::setPasswordCodecSettings(ward::defaultPasswordCodecSettings()));
    EXPECT_EQ(ward::DecodePassword(QStringLiteral("x")), QStringLiteral("v"));
}

TEST_F(PasswordCodec, SettingsComeFromTheIniGroup)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("ward.ini"));
    {
        QSettings ini(file, QSettings::IniFormat);
        ini.setValue(QStringLiteral("PASSWORD/KEY"), QStringLiteral("ABCDEFGH"));
        ini.setValue(QStringLiteral("PASSWORD/PERM5"), QStringLiteral("23451"));
        ini.setValue(QStringLiteral("PASSWORD/PERM4"), QStringLiteral("4321"));
        ini.setValue(QStringLiteral("PASSWORD/PERM3"), QStringLiteral("2,3,1"));
    }
    QSettings ini(file, QSettings::IniFormat);
    QString error;
    ASSERT_TRUE(ward::loadPasswordCodecSettings(ini, &error)) << error.toStdString();
    EXPECT_EQ(ward::passwordCodecSettings().perm3, (QList<int>{2, 3, 1}));
    // Missing EMPTYTEXT keeps its value.
    EXPECT_EQ(ward::passwordCodecSettings().emptyText, QByteArray("5820739164"));
    EXPECT_EQ(ward::EncodePassword(QStringLiteral("abcd")), QStringLiteral("6Wnqoa"));
}

TEST_F(PasswordCodec, InvalidIniValuesKeepTheCurrentSettings)
{
    const struct {
        const char *key;
        const char *value;
    } bad[] = {{"KEY", "short"}, {"KEY", "ninebytes"}, {"PERM5", "12344"}, {"PERM4", "123"},
               {"PERM3", "124"}, {"PERM4", "1a23"}, {"EMPTYTEXT", ""}};
    QTemporaryDir dir;
    for (const auto &b : bad) {
        const QString file = dir.filePath(QStringLiteral("bad.ini"));
        QFile::remove(file);
        {
            QSettings ini(file, QSettings::IniFormat);
            ini.setValue(QStringLiteral("PASSWORD/PERM5"), QStringLiteral("54321"));
            ini.setValue(QStringLiteral("PASSWORD/") + QLatin1String(b.key), QLatin1String(b.value));
        }
        QSettings ini(file, QSettings::IniFormat);
        QString error;
        EXPECT_FALSE(ward::loadPasswordCodecSettings(ini, &error)) << b.key << "=" << b.value;
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(ward::passwordCodecSettings().perm5, ward::defaultPasswordCodecSettings().perm5);
    }
}

} // namespace
