#pragma once
#include <QString>

namespace db {

// The search codes of a dictionary name: the first letter of the pinyin of
// each Chinese character, and the first key of its wubi (86) code, as the
// look-up edits match them ("阿莫西林胶囊" -> "AMXLJN", "BASSEG").
//
// The readings come from the input-method tables that the operating system
// installs (the Rime pinyin and wubi dictionaries), read once at first use:
// no code is typed by hand. A polyphonic character takes its reading from
// the longest word of the pinyin table that covers it ("重组" chong zu), and
// standing alone its most frequent reading. Latin letters (half or full
// width) are kept upper-cased and digits kept, in both codes; anything else
// (blanks, punctuation, units' signs, characters the tables do not know) is
// left out.
struct InputCodes {
    QString pinyin;
    QString wubi;
};

// Raises DbError (an application error naming the missing file) when the
// tables are not installed.
InputCodes inputCodesOf(const QString &text);
QString pinyinInitials(const QString &text);
QString wubiInitials(const QString &text);

// Where the tables are read from.
QString inputCodeTableDir();

} // namespace db
