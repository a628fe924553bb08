/*
 * Checks BuildLookupSQL, which turns a TQueryOption into a select statement. It also takes an
 * input-code kind, a match mode, a database kind, an order text and the typed text, and it matches
 * through a bound, escaped LIKE parameter. The file also checks the helpers LookupPattern,
 * MakeFuzzyPattern and IsAllDigits. The table tests run once for each db::Backend listed in
 * INSTANTIATE_TEST_SUITE_P, so every expected string must hold for both dialects. Each case starts
 * from a fresh drugOption, so a spoiled name, filter or memo setting never carries into another
 * case.
 */
#include "components/TQueryOption.h"
#include "database/Dialect.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace ward;

namespace {

// Shared option: four fields in select order, the code field YPBM00 and three input fields. WBSM00
// is an input field but not in the field list, so queries match on it while selecting only the
// four listed fields.
TQueryOption drugOption()
{
    TQueryOption o;
    o.TableName = QStringLiteral("VW_DRUG");
    o.setFields({{"YPMC00", "药品名称", 180, true},
                 {"YPGG00", "规格", 80, true},
                 {"YPBM00", "编码", 60, false},
                 {"PYSM00", "拼音", 60, false}});
    o.InputFieldBM = QStringLiteral("YPBM00");
    o.InputFieldMC = QStringLiteral("YPMC00");
    o.InputFieldPYM = QStringLiteral("PYSM00");
    o.InputFieldWBM = QStringLiteral("WBSM00");
    return o;
}

// Expected match term for one field: the column is cast to text, lowercased and compared with the
// named parameter, using '!' as escape to agree with LookupPattern. The parameter is PInputStr
// unless BuildLookupSQL is given another name as its last argument.
QString m(const char *field, const char *param = "PInputStr")
{
    return QStringLiteral("LOWER(CAST(%1 AS VARCHAR(200))) LIKE :%2 ESCAPE '!'")
        .arg(QString::fromLatin1(field), QString::fromLatin1(param));
}

// Prefix of every expected query from drugOption when no memo or colour field is added.
const QString kHead = QStringLiteral("select YPMC00,YPGG00,YPBM00,PYSM00 from VW_DRUG");

// One table row: name only labels a failure; order and typed are Latin-1 and converted at the
// call, and an empty order adds no sort field.
struct SqlCase {
    const char *name;
    TSRMValue input;
    TPPFXValue ppfx;
    TDBTValue db;
    const char *order;
    const char *typed;
    QString expected;
};

// The backend picks the db::Dialect; the dvOracle, dvSQL or dvOther value in each case is a
// separate argument.
class BuildLookupSqlTable : public testing::TestWithParam<db::Backend> {};

TEST_P(BuildLookupSqlTable, BuildsTheQueryForEveryOption)
{
    const db::Dialect dialect(GetParam());
    // With pvXHPP and all-digit typed text (empty counts as digits), the code field YPBM00 is ORed
    // into the match and sorted first, unless the input field is YPBM00 itself. Letters match only
    // the input field. Other match modes sort only by an explicit order. dvOther drops the LIMIT;
    // the rest use 30 while RecordNumber is left as drugOption leaves it.
    const SqlCase cases[] = {
        {"digits also match and sort the code", svPYM, pvXHPP, dvOracle, "", "12",
         kHead + " where (" + m("PYSM00") + " or " + m("YPBM00") + ") order by YPBM00,PYSM00 LIMIT 30"},
        {"letters match the input field only", svPYM, pvXHPP, dvOracle, "", "ab",
         kHead + " where (" + m("PYSM00") + ") order by PYSM00 LIMIT 30"},
        {"an empty text counts as digits", svWBM, pvXHPP, dvOracle, "", "",
         kHead + " where (" + m("WBSM00") + " or " + m("YPBM00") + ") order by YPBM00,WBSM00 LIMIT 30"},
        {"digits on the code field itself add nothing", svBM, pvXHPP, dvOracle, "", "12",
         kHead + " where (" + m("YPBM00") + ") order by YPBM00 LIMIT 30"},
        {"both-side match without an order is not sorted", svMC, pvQHPP, dvOracle, "", "ab",
         kHead + " where (" + m("YPMC00") + ") LIMIT 30"},
        {"an order field alone outside the forward match", svWBM, pvWQPP, dvOracle, "YPMC00", "ab",
         kHead + " where (" + m("WBSM00") + ") order by YPMC00 LIMIT 30"},
        {"forward match appends code and input field to the order", svPYM, pvXHPP, dvSQL, "YPMC00 desc", "12",
         kHead + " where (" + m("PYSM00") + " or " + m("YPBM00") + ") order by YPMC00 desc,YPBM00,PYSM00 LIMIT 30"},
        {"all input codes at once", svALL, pvXHPP, dvOracle, "", "ab",
         kHead + " where (" + m("YPBM00") + " or " + m("PYSM00") + " or " + m("WBSM00") + ") order by PYSM00 LIMIT 30"},
        {"no row limit for other databases", svPYM, pvQHPP, dvOther, "", "ab",
         kHead + " where (" + m("PYSM00") + ")"},
    };
    for (const SqlCase &c : cases) {
        // The typed text only chooses which fields are matched; it never appears in the SQL, which
        // holds a parameter instead.
        const QString sql = BuildLookupSQL(drugOption(), c.input, c.ppfx, c.db, QString::fromLatin1(c.order),
                                           QString::fromLatin1(c.typed), dialect);
        // Compared as std::string so a failure prints both queries, tagged with the case name.
        EXPECT_EQ(sql.toStdString(), c.expected.toStdString()) << c.name;
    }
}

// The filter is ANDed after the match in its own parentheses with its spaces kept. Memo and colour
// fields go to the end of the select list, RecordNumber 5 becomes LIMIT 5, and the extra argument
// renames the parameter.
TEST_P(BuildLookupSqlTable, FilterMemoColourAndParameterName)
{
    const db::Dialect dialect(GetParam());
    TQueryOption o = drugOption();
    o.FilterStr = QStringLiteral("LBBH00 = :LBBH00");
    o.DisplayMemo = true;
    o.MemoFieldName = QStringLiteral("YPSYSM");
    o.ColorFieldName = QStringLiteral("colour");
    o.RecordNumber = 5;
    const QString sql = BuildLookupSQL(o, svMC, pvXHPP, dvOracle, QString(), QStringLiteral("x"), dialect,
                                       QStringLiteral("BM0000"));
    EXPECT_EQ(sql.toStdString(),
              (QStringLiteral("select YPMC00,YPGG00,YPBM00,PYSM00,YPSYSM,colour from VW_DRUG where (")
               + m("YPMC00", "BM0000") + ") and ( LBBH00 = :LBBH00 )  order by YPMC00 LIMIT 5")
                  .toStdString());
    // A memo field is queried only when the memo is shown.
    o.DisplayMemo = false;
    // Empty typed text still builds a query; only the memo field's absence is checked.
    EXPECT_FALSE(BuildLookupSQL(o, svMC, pvXHPP, dvOracle, QString(), QString(), dialect).contains("YPSYSM"));
}

// Each spoiled name, and a FieldNumber of 0, must make BuildLookupSQL throw std::invalid_argument
// instead of returning SQL.
TEST_P(BuildLookupSqlTable, NamesThatAreNotPlainNamesAreRefused)
{
    const db::Dialect dialect(GetParam());
    struct Bad {
        const char *what;
        // Each spoiler edits the fresh option or the order text, both passed by reference.
        std::function<void(TQueryOption &, QString &)> spoil;
    };
    const Bad bad[] = {
        {"table", [](TQueryOption &o, QString &) { o.TableName = QStringLiteral("VW_DRUG; DELETE FROM BM_YD0000"); }},
        {"field", [](TQueryOption &o, QString &) { o.FieldList[0] = QStringLiteral("YPMC00 --"); }},
        {"input field", [](TQueryOption &o, QString &) { o.InputFieldPYM = QStringLiteral("PYSM00) or (1=1"); }},
        {"order", [](TQueryOption &, QString &order) { order = QStringLiteral("1; DROP TABLE BM_YD0000"); }},
        {"no fields", [](TQueryOption &o, QString &) { o.FieldNumber = 0; }},
    };
    for (const Bad &b : bad) {
        TQueryOption o = drugOption();
        QString order;
        b.spoil(o, order);
        EXPECT_THROW(BuildLookupSQL(o, svPYM, pvXHPP, dvOracle, order, QStringLiteral("a"), dialect),
                     std::invalid_argument)
            << b.what;
    }
    // Aliases and alias lists are names too.
    TQueryOption o = drugOption();
    // A table alias, a comma list of aliased tables and dotted field and order names are all
    // accepted.
    o.TableName = QStringLiteral("BM_YD0000 d, BM_YPYF00 f");
    o.FieldList[0] = QStringLiteral("d.YPMC00");
    EXPECT_NO_THROW(BuildLookupSQL(o, svPYM, pvXHPP, dvOracle, QStringLiteral("d.YPMC00"), QString(), dialect));
}

// The name generator labels instances SQLite or PostgreSQL instead of an index.
INSTANTIATE_TEST_SUITE_P(Backends, BuildLookupSqlTable,
                         testing::Values(db::Backend::SQLite, db::Backend::PostgreSQL),
                         [](const auto &info) { return info.param == db::Backend::SQLite ? "SQLite" : "PostgreSQL"; });

// Traced rules: pvXHPP appends %, pvQHPP wraps in %, pvWQPP puts % around every character. Text is
// lowercased, and each %, _ and ! gets a ! before it. The apostrophe stays, since the pattern is
// bound. Empty text under pvWQPP gives a single %.
TEST(LookupPattern, TypedTextIsBoundAsAnEscapedPattern)
{
    struct Case {
        TPPFXValue ppfx;
        QString typed;
        QString pattern;
    };
    const Case cases[] = {
        {pvXHPP, "12", "12%"},
        {pvQHPP, "abc", "%abc%"},
        {pvWQPP, "abc", "%a%b%c%"},
        {pvXHPP, "ABC", "abc%"},
        {pvXHPP, "a%b", "a!%b%"},
        {pvQHPP, "_", "%!_%"},
        {pvWQPP, "a%", "%a%!%%"},
        {pvXHPP, "!", "!!%"},
        {pvXHPP, "o'neil", "o'neil%"},
        {pvWQPP, "", "%"},
        {pvWQPP, QStringLiteral("阿莫"), QStringLiteral("%阿%莫%")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LookupPattern(c.ppfx, c.typed).toStdString(), c.pattern.toStdString()) << c.typed.toStdString();
}

// MakeFuzzyPattern works per character: the supplementary-plane character, a surrogate pair in
// UTF-16, stays whole between % signs. IsAllDigits is true for an empty string, which agrees with
// the empty-text SQL case, and false once a space appears.
TEST(LookupPattern, TextHelpers)
{
    EXPECT_EQ(MakeFuzzyPattern(QStringLiteral("abc")), QStringLiteral("%a%b%c%"));
    EXPECT_EQ(MakeFuzzyPattern(QString()), QStringLiteral("%"));
    EXPECT_EQ(MakeFuzzyPattern(QStringLiteral("阿𠀀")), QStringLiteral("%阿%𠀀%"));
    EXPECT_TRUE(IsAllDigits(QString()));
    EXPECT_TRUE(IsAllDigits(QStringLiteral("0123")));
    EXPECT_FALSE(IsAllDigits(QStringLiteral("12a")));
    EXPECT_FALSE(IsAllDigits(QStringLiteral("1 2")));
}

} // namespace
