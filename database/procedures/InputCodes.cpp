#include "database/procedures/InputCodes.h"

#include "database/DbError.h"

#include <QFile>
#include <QHash>
#include <QStringList>

namespace db {

namespace {

// The tables as Debian's input-method data packages install them: the
// simplified-Chinese pinyin dictionary (words with their syllables and
// frequencies) and the wubi 86 dictionary (characters with their key codes).
const char kPinyinTable[] = "pinyin_simp.dict.yaml";
const char kWubiTable[] = "wubi86.dict.yaml";
const char kGeneralPinyinTable[] = "luna_pinyin.dict.yaml";

struct Reading {
    QString code;
    double weight = -1;
    bool tied = false; // another reading is as frequent
};

struct Tables {
    // Words of the pinyin tables (two characters or more), their most
    // frequent reading; the simplified-Chinese table's words come first.
    QHash<QString, Reading> words;
    int longestWord = 1;
    // Single characters: their usual reading by the simplified-Chinese
    // table's counts; where two readings count the same, or the character is
    // missing there, by the general table's shares of the readings.
    QHash<QString, Reading> generalChars;
    QHash<QString, Reading> simplifiedChars;
    // Characters of the wubi table, their most frequent full code.
    QHash<QString, Reading> wubi;
    QString error;
};

// The rows of a Rime dictionary: text, code and weight, tab-separated,
// after the "..." that ends its header. A weight may be a number or a
// percentage; a missing weight counts as 0.
template <class Take>
bool readDictionary(const QString &path, Take take, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("拼音五笔码表不存在：%1").arg(path);
        return false;
    }
    const QString all = QString::fromUtf8(f.readAll());
    bool inBody = false;
    int rows = 0;
    for (const QStringView line : QStringView(all).split(QLatin1Char('\n'))) {
        const QStringView row = line.trimmed();
        if (!inBody) {
            inBody = row == QLatin1String("...");
            continue;
        }
        if (row.isEmpty() || row.startsWith(QLatin1Char('#')))
            continue;
        const QList<QStringView> parts = line.split(QLatin1Char('\t'));
        if (parts.size() < 2 || parts.at(0).isEmpty() || parts.at(1).trimmed().isEmpty())
            continue;
        double weight = 0;
        if (parts.size() > 2) {
            QStringView w = parts.at(2).trimmed();
            if (w.endsWith(QLatin1Char('%')))
                w.chop(1);
            weight = w.toDouble();
        }
        take(parts.at(0).toString(), parts.at(1).trimmed().toString(), weight);
        ++rows;
    }
    if (rows == 0) {
        *error = QStringLiteral("拼音五笔码表没有内容：%1").arg(path);
        return false;
    }
    return true;
}

void keepHeaviest(QHash<QString, Reading> &map, const QString &text, const QString &code, double weight)
{
    Reading &r = map[text];
    if (weight > r.weight)
        r = {code, weight, false};
    else if (weight == r.weight && code != r.code)
        r.tied = true;
}

Tables loadTables()
{
    Tables t;
    const QString dir = inputCodeTableDir();
    // A reading has one syllable per character.
    const auto fits = [](const QString &text, const QString &code) {
        return code.count(QLatin1Char(' ')) + 1 == text.size();
    };
    const bool simplifiedRead = readDictionary(
        dir + QLatin1String(kPinyinTable),
        [&t, &fits](const QString &text, const QString &code, double weight) {
            if (!fits(text, code))
                return;
            keepHeaviest(text.size() == 1 ? t.simplifiedChars : t.words, text, code, weight);
            t.longestWord = std::max(t.longestWord, int(text.size()));
        },
        &t.error);
    if (!simplifiedRead)
        return t;
    // The general table is optional: its words add to the simplified
    // table's, and its shares of a character's readings settle ties.
    QHash<QString, Reading> generalWords;
    QString ignored;
    if (readDictionary(
            dir + QLatin1String(kGeneralPinyinTable),
            [&t, &fits, &generalWords](const QString &text, const QString &code, double weight) {
                if (!fits(text, code))
                    return;
                keepHeaviest(text.size() == 1 ? t.generalChars : generalWords, text, code, weight);
            },
            &ignored)) {
        for (auto it = generalWords.cbegin(); it != generalWords.cend(); ++it) {
            if (!t.words.contains(it.key())) {
                t.words.insert(it.key(), it.value());
                t.longestWord = std::max(t.longestWord, int(it.key().size()));
            }
        }
    }
    readDictionary(
        dir + QLatin1String(kWubiTable),
        [&t](const QString &text, const QString &code, double weight) {
            // One character (one code point); "z" is the wildcard key.
            if (text.toUcs4().size() != 1 || code.startsWith(QLatin1Char('z')))
                return;
            // The full code: the longest one, the most frequent among those.
            Reading &r = t.wubi[text];
            if (code.size() > r.code.size() || (code.size() == r.code.size() && weight > r.weight))
                r = {code, weight};
        },
        &t.error);
    return t;
}

const Tables &tables()
{
    static const Tables t = loadTables();
    if (!t.error.isEmpty())
        throw DbError::application(t.error);
    return t;
}

// A Latin letter or digit as it goes into a code (full width made half
// width, letters upper-cased); a null character for anything else.
QChar latinCode(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= 0xFF10 && u <= 0xFF5A)
        c = QChar(char16_t(u - 0xFEE0));
    if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')))
        return c;
    if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
        return c.toUpper();
    return QChar();
}

QString initialsOfReading(const QString &code)
{
    QString out;
    for (const QString &syllable : code.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        out += syllable.at(0).toUpper();
    return out;
}

// One character at `i` (a surrogate pair counts as one).
int charLength(const QString &text, int i)
{
    return text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
}

} // namespace

QString inputCodeTableDir() { return QStringLiteral("/usr/share/rime-data/"); }

QString pinyinInitials(const QString &text)
{
    const Tables &t = tables();
    QString out;
    int i = 0;
    const int n = int(text.size());
    while (i < n) {
        if (const QChar latin = latinCode(text.at(i)); !latin.isNull()) {
            out += latin;
            ++i;
            continue;
        }
        // The longest word of the table starting here decides the readings
        // of its characters; a single character takes its usual reading.
        bool matched = false;
        for (int len = std::min(t.longestWord, n - i); len >= 2 && !matched; --len) {
            const auto it = t.words.constFind(text.mid(i, len));
            if (it == t.words.constEnd())
                continue;
            out += initialsOfReading(it->code);
            i += len;
            matched = true;
        }
        if (matched)
            continue;
        const QString c = text.mid(i, charLength(text, i));
        const Reading *reading = nullptr;
        const auto simplified = t.simplifiedChars.constFind(c);
        const auto general = t.generalChars.constFind(c);
        const bool hasSimplified = simplified != t.simplifiedChars.constEnd();
        const bool hasGeneral = general != t.generalChars.constEnd() && general->weight > 0;
        if (hasSimplified && !(simplified->tied && hasGeneral))
            reading = &*simplified;
        else if (general != t.generalChars.constEnd())
            reading = &*general;
        if (reading)
            out += initialsOfReading(reading->code);
        i += int(c.size());
    }
    return out;
}

QString wubiInitials(const QString &text)
{
    const Tables &t = tables();
    QString out;
    int i = 0;
    const int n = int(text.size());
    while (i < n) {
        const int len = charLength(text, i);
        if (const QChar latin = latinCode(text.at(i)); !latin.isNull()) {
            out += latin;
        } else {
            const auto it = t.wubi.constFind(text.mid(i, len));
            if (it != t.wubi.constEnd())
                out += it->code.at(0).toUpper();
        }
        i += len;
    }
    return out;
}

InputCodes inputCodesOf(const QString &text) { return {pinyinInitials(text), wubiInitials(text)}; }

} // namespace db
