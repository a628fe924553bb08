/*
 * Turns passwords into a reversible stored text and back, using a key, block permutations and an
 * empty-password text held in one process-wide settings value. Encoding adds a repeating key
 * stream to each byte modulo 256, writes the result as unpadded base64 and shuffles the characters
 * in blocks. Decoding undoes the three steps in reverse order. The settings start as built-in
 * defaults and are replaced only as a whole, after validate, either directly or from the PASSWORD
 * section of an ini file.
 */
#include "app/PasswordCodec.h"
#include "app/LoginIni.h"

#include "platform/Gbk.h"

#include <QSettings>

#include <functional>
#include <optional>
#include <QStringList>
#include <array>

namespace ward {

namespace {

PasswordCodecSettings &current()
{
    // A function-local static, built from the defaults on first use; every reader and writer of
    // the settings shares this one object.
    static PasswordCodecSettings s = defaultPasswordCodecSettings();
    return s;
}

// Returns an empty text when perm holds each of 1..size exactly once, e.g. {3,1,2} for size 3;
// {3,1,3} fails at the second 3, and {1,2} fails on its size.
QString checkPermutation(const QList<int> &perm, int size, const char *name)
{
    if (perm.size() != size)
        return QStringLiteral("%1 must list %2 positions").arg(QLatin1String(name)).arg(size);
    QList<bool> used(size, false);
    for (int p : perm) {
        if (p < 1 || p > size || used[p - 1])
            return QStringLiteral("%1 is not a permutation of 1..%2").arg(QLatin1String(name)).arg(size);
        used[p - 1] = true;
    }
    return {};
}

// Key positions 2..7, then 1..7 over and over: the eighth byte never takes part.
class KeyStream {
public:
    explicit KeyStream(const QByteArray &key) : m_key(key) {}
    // m_pos is 1-based; it runs 2..7, wraps to 1 and never reaches 8. The stream holds a
    // reference, so the key must outlive it.
    unsigned char next()
    {
        const auto b = static_cast<unsigned char>(m_key.at(m_pos - 1));
        m_pos = m_pos == 7 ? 1 : m_pos + 1;
        return b;
    }

private:
    const QByteArray &m_key;
    int m_pos = 2;
};

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Any character outside the alphabet, including the '=' padding, reads as 63; decoding never uses
// the value read from a padding character.
int base64Value(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    return 63;
}

const QList<int> *permutationFor(const PasswordCodecSettings &s, qsizetype blockSize)
{
    switch (blockSize) {
    case 5: return &s.perm5;
    case 4: return &s.perm4;
    case 3: return &s.perm3;
    default: return nullptr; // one or two characters stay as they are
    }
}

// Blocks of five while at least five remain, then one last block of 0..4.
QByteArray shuffle(const QByteArray &text, const PasswordCodecSettings &s, bool inverse)
{
    QByteArray out = text;
    for (qsizetype at = 0; at < text.size();) {
        // For 7 characters there is one block of 5, then a block of 2 that no permutation touches.
        // With perm5 {3,5,1,4,2}, "ABCDE" becomes "CEADB" going forward and returns to "ABCDE" in
        // the inverse.
        const qsizetype n = std::min<qsizetype>(5, text.size() - at);
        if (const QList<int> *perm = permutationFor(s, n)) {
            for (qsizetype i = 0; i < n; ++i) {
                const qsizetype src = perm->at(i) - 1;
                if (inverse)
                    out[at + src] = text[at + i];
                else
                    out[at + i] = text[at + src];
            }
        }
        at += n;
    }
    return out;
}

// Each digit is one position, and commas and spaces are skipped. Any other character gives an
// empty list, which then fails validate on its size.
QList<int> parsePermutation(const QString &text)
{
    QList<int> out;
    for (const QChar c : text) {
        if (c.isDigit())
            out.append(c.digitValue());
        else if (c != QLatin1Char(',') && c != QLatin1Char(' '))
            return {};
    }
    return out;
}

// QSettings reads an unquoted value with commas as a list; the text is what was written.
QString iniText(const QVariant &v)
{
    return v.typeId() == QMetaType::QStringList ? v.toStringList().join(QLatin1Char(',')) : v.toString();
}

} // namespace

// The first problem found wins, checked in the order key, empty-password text, PERM5, PERM4,
// PERM3.
QString PasswordCodecSettings::validate() const
{
    if (key.size() != 8)
        return QStringLiteral("KEY must be 8 bytes");
    if (emptyText.isEmpty())
        return QStringLiteral("EMPTYTEXT must not be empty");
    for (const QString &e : {checkPermutation(perm5, 5, "PERM5"), checkPermutation(perm4, 4, "PERM4"),
                             checkPermutation(perm3, 3, "PERM3")}) {
        if (!e.isEmpty())
            return e;
    }
    return {};
}

PasswordCodecSettings defaultPasswordCodecSettings()
{
    PasswordCodecSettings s;
    s.key = QByteArrayLiteral("hQ7#vN2k");
    s.perm5 = {3, 5, 1, 4, 2};
    s.perm4 = {2, 4, 1, 3};
    s.perm3 = {3, 1, 2};
    s.emptyText = QByteArrayLiteral("5820739164");
    return s;
}

const PasswordCodecSettings &passwordCodecSettings() { return current(); }

bool setPasswordCodecSettings(const PasswordCodecSettings &settings, QString *error)
{
    const QString problem = settings.validate();
    if (error)
        *error = problem;
    if (!problem.isEmpty())
        return false;
    // Reached only when every check passed, so the codec never runs with a partial or invalid set.
    current() = settings;
    return true;
}

namespace {

// The settings of the [PASSWORD] section through a reader that gives a
// key's text, or nothing when the key is missing.
bool loadCodecSettings(const std::function<std::optional<QString>(const QString &key)> &read, QString *error)
{
    // Starting from the current values is what lets a missing key keep its value; one invalid
    // value rejects the whole set.
    PasswordCodecSettings s = current();
    if (const auto v = read(QStringLiteral("KEY")))
        s.key = platform::toGbk(*v);
    if (const auto v = read(QStringLiteral("PERM5")))
        s.perm5 = parsePermutation(*v);
    if (const auto v = read(QStringLiteral("PERM4")))
        s.perm4 = parsePermutation(*v);
    if (const auto v = read(QStringLiteral("PERM3")))
        s.perm3 = parsePermutation(*v);
    if (const auto v = read(QStringLiteral("EMPTYTEXT")))
        s.emptyText = platform::toGbk(*v);
    return setPasswordCodecSettings(s, error);
}

} // namespace

bool loadPasswordCodecSettings(QSettings &ini, QString *error)
{
    ini.beginGroup(QStringLiteral("PASSWORD"));
    const bool ok = loadCodecSettings(
        [&ini](const QString &key) -> std::optional<QString> {
            if (!ini.contains(key))
                return std::nullopt;
            return iniText(ini.value(key));
        },
        error);
    // endGroup runs whether or not the values were accepted, leaving the QSettings group as it was
    // found.
    ini.endGroup();
    return ok;
}

bool loadPasswordCodecSettings(const IniFile &ini, QString *error)
{
    return loadCodecSettings(
        [&ini](const QString &key) -> std::optional<QString> {
            if (!ini.contains(QStringLiteral("PASSWORD"), key))
                return std::nullopt;
            return ini.value(QStringLiteral("PASSWORD"), key);
        },
        error);
}

QByteArray encodePasswordBytes(const QByteArray &plain)
{
    const PasswordCodecSettings &s = current();
    // An empty password is encoded as the empty-password text, so it too has a non-empty stored
    // form.
    const QByteArray text = plain.isEmpty() ? s.emptyText : plain;

    // 1. Additive scramble.
    QByteArray scrambled(text.size(), '\0');
    KeyStream key(s.key);
    for (qsizetype i = 0; i < text.size(); ++i)
        scrambled[i] = static_cast<char>((static_cast<unsigned char>(text[i]) + key.next()) & 0xFF);

    // 2. Base64 without padding. The group buffer is kept for the whole text,
    // so a short last group borrows the missing bytes of the group before it
    // (they land in the low bits of its last character). Before the first
    // group the buffer holds zeros.
    QByteArray b64;
    b64.reserve((scrambled.size() * 4 + 2) / 3);
    std::array<unsigned char, 3> group{0, 0, 0};
    for (qsizetype at = 0; at < scrambled.size(); at += 3) {
        const qsizetype n = std::min<qsizetype>(3, scrambled.size() - at);
        for (qsizetype i = 0; i < n; ++i)
            group[i] = static_cast<unsigned char>(scrambled[at + i]);
        const char chars[4] = {
            kAlphabet[group[0] >> 2],
            kAlphabet[((group[0] & 0x03) << 4) | (group[1] >> 4)],
            kAlphabet[((group[1] & 0x0F) << 2) | (group[2] >> 6)],
            kAlphabet[group[2] & 0x3F],
        };
        // n bytes give n + 1 characters, so 5 scrambled bytes make 4 + 3 = 7 characters before the
        // shuffle.
        b64.append(chars, n + 1);
    }

    // 3. Block shuffle.
    return shuffle(b64, s, false);
}

QByteArray decodePasswordBytes(const QByteArray &stored)
{
    // The empty stored text decodes to empty without passing through the key.
    if (stored.isEmpty())
        return {};
    const PasswordCodecSettings &s = current();

    // 1. Inverse shuffle.
    QByteArray b64 = shuffle(stored, s, true);

    // 2. Base64 with the padding restored from the length.
    switch (b64.size() % 4) {
    case 1: b64.append('='); break;
    case 2: b64.append("=="); break;
    case 3: b64.append('='); break;
    default: break;
    }
    while (b64.size() % 4 != 0) // a length of 4m + 1 leaves a group of two
        b64.append('=');
    QByteArray bytes;
    bytes.reserve(b64.size() / 4 * 3);
    for (qsizetype at = 0; at < b64.size(); at += 4) {
        const int v0 = base64Value(b64[at]);
        const int v1 = base64Value(b64[at + 1]);
        const int v2 = base64Value(b64[at + 2]);
        const int v3 = base64Value(b64[at + 3]);
        // Only the final group may end early; a padding '=' at its third or fourth position stops
        // it after one or two bytes.
        const bool last = at + 4 == b64.size();
        bytes.append(static_cast<char>(((v0 << 2) | (v1 >> 4)) & 0xFF));
        if (last && b64[at + 2] == '=')
            break;
        bytes.append(static_cast<char>(((v1 << 4) | (v2 >> 2)) & 0xFF));
        if (last && b64[at + 3] == '=')
            break;
        bytes.append(static_cast<char>(((v2 << 6) | v3) & 0xFF));
    }

    // 3. Subtract the key.
    KeyStream key(s.key);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((static_cast<unsigned char>(bytes[i]) - key.next()) & 0xFF);

    // 4. The empty-password text stands for the empty password.
    return bytes == s.emptyText ? QByteArray() : bytes;
}

QString EncodePassword(const QString &plain)
{
    // The stored form holds only alphabet characters, so Latin-1 carries it into a QString without
    // loss; the plain text goes in as GBK bytes.
    return QString::fromLatin1(encodePasswordBytes(platform::toGbk(plain)));
}

QString DecodePassword(const QString &stored)
{
    // The inverse of EncodePassword: the stored text goes in as Latin-1 bytes, and the decoded GBK
    // bytes come back as text.
    return platform::fromGbk(decodePasswordBytes(stored.toLatin1()));
}

} // namespace ward
