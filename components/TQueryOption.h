#pragma once
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <tuple>

namespace db {
class Dialect;
}

namespace ward {

// How the row limit of a look-up is applied: limited (dvOracle, dvSQL; through
// the back end's own row limit) or not at all (dvOther).
enum TDBTValue { dvOracle, dvSQL, dvOther };
// Match direction: 向后 (code then anything), 前后 (code anywhere), 完全 (the
// code's characters in order, anything between).
enum TPPFXValue { pvXHPP, pvQHPP, pvWQPP };
// The field the typed text is matched against: code, name, pinyin initials,
// wubi initials, or code, pinyin and wubi at once.
enum TSRMValue { svBM, svMC, svPYM, svWBM, svALL };

// The table and field options of a dictionary look-up edit. Table, field and
// order names are set by the program, never taken from typed text; they are
// checked to be plain names before they go into SQL.
class TQueryOption {
public:
    int RecordNumber = 30;
    QString TableName;      // table or view queried (may carry an alias list)
    QString MemoFieldName;  // column shown in the pop-up's memo pane
    QString ColorFieldName; // column holding a font colour for the rows
    int FieldNumber = 0;    // fields described in FieldList
    // Four lines per field: the field (optionally "alias."), the column title,
    // the width in pixels, and "是" when the column is shown.
    QStringList FieldList;
    // Extra condition ANDed to the match: program text. Values in it are
    // written as bound parameters (":NAME") whose values are in FilterParams.
    QString FilterStr;
    QVariantMap FilterParams;
    bool DisplayMemo = false;
    bool ShowAllFields = false;
    QString InputFieldBM;  // code
    QString InputFieldMC;  // name
    QString InputFieldPYM; // pinyin initials
    QString InputFieldWBM; // wubi initials

    // The field list in one call: (field, title, width, shown) per column.
    void setFields(const QList<std::tuple<QString, QString, int, bool>> &fields);
    // The first line of each described field.
    QStringList fieldNames() const;
};

// The input field for an input kind (svALL matches the pinyin field and is
// sorted on it).
QString inputFieldFor(const TQueryOption &option, TSRMValue kind);

// "%" followed by each character of the text and a "%" after each; "%" for
// an empty text.
QString MakeFuzzyPattern(const QString &text);
// Every character is "0" to "9" (the empty text too).
bool IsAllDigits(const QString &text);
// The text with the LIKE wildcards and the escape character made literal
// (escape character "!").
QString EscapeLike(const QString &text);
// The bound pattern for a typed text: lower-cased, its wildcards escaped, then
// "%" after it (pvXHPP), around it (pvQHPP) or after every character (pvWQPP).
QString LookupPattern(TPPFXValue ppfx, const QString &text);

// The look-up query for a typed text. The typed text never enters the SQL: it
// is bound to `paramName` as LookupPattern(ppfx, typedText). The match is
// case-insensitive on every back end. Throws std::invalid_argument when a
// table, field or order name is not a plain name.
QString BuildLookupSQL(const TQueryOption &option, TSRMValue inputField, TPPFXValue ppfx, TDBTValue dbType,
                       const QString &orderField, const QString &typedText, const db::Dialect &dialect,
                       const QString &paramName = QStringLiteral("PInputStr"));

} // namespace ward
