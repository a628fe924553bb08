/*
 * Tests the data layer's kept prepared statements on each back end the parameterized suite runs
 * against, plus two plain tests of SQL text handling that need no connection. The fixture fills
 * T_KEPT with five known rows, and the names() helper runs a db::Query and collects its name
 * column. Most tests run a statement more than once through db::Query, sometimes with a second
 * connection, a reopened connection or a plain QSqlQuery beside it. Each then checks that rows,
 * values, types and errors match a fresh run. db::StatementCache::of(conn()).size() is the only
 * direct look at the cache.
 */
#include "support/TestDatabase.h"

#include "database/Query.h"
#include "database/StatementCache.h"
#include "database/procedures/ChargeRules.h"

#include <QSqlQuery>

#include <vector>

namespace {

// Statements kept prepared by the connection: a query run again with
// other values, a query nested in one of the same text, names of columns,
// a change of the schema, and the block inserts of the procedures.
class StatementCacheTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skipped base set-up leaves no usable connection, so returning here keeps the test
        // skipped instead of failing on the CREATE below.
        if (IsSkipped())
            return;
        // Row i gets NAME "n<i>" and AMOUNT i * 1.5, so ID 3 holds n3 and 4.5.
        db::execSql(conn(), QStringLiteral("CREATE TABLE T_KEPT (ID NUMERIC(10) PRIMARY KEY, NAME VARCHAR(20), "
                                           "AMOUNT NUMERIC(12,2))"));
        for (int i = 1; i <= 5; ++i)
            db::execSql(conn(), QStringLiteral("INSERT INTO T_KEPT (ID, NAME, AMOUNT) VALUES (:i, :n, :a)"),
                        {{QStringLiteral("i"), i}, {QStringLiteral("n"), QStringLiteral("n%1").arg(i)},
                         {QStringLiteral("a"), i * 1.5}});
        // Committed so that a second connection, such as other_workstation in the mid-read test,
        // sees the five rows.
        conn().commit();
    }

    // Each call builds a new db::Query, so repeated calls with the same text go through the kept
    // statement. The column is asked for as lower-case "name", which relies on lookup ignoring
    // case. No matching rows gives an empty list.
    QStringList names(const QString &sql, std::initializer_list<std::pair<QString, QVariant>> binds)
    {
        db::Query q(conn(), sql);
        q.bindAll(binds);
        q.exec();
        QStringList out;
        while (q.next())
            out << q.text(QStringLiteral("name"));
        return out;
    }
};

TEST_P(StatementCacheTest, AQueryRunAgainTakesItsNewValuesAndNoneOfTheOld)
{
    // COALESCE gives the unbound value its type on PostgreSQL.
    const QString sql = QStringLiteral("SELECT NAME FROM T_KEPT WHERE ID >= :lo AND ID <= COALESCE(:hi, ID) ORDER BY ID");
    // The set-up's own statements are not this test's.
    db::StatementCache::of(conn()).clear();
    // lo=2 and hi=3 select IDs 2 and 3.
    EXPECT_EQ(names(sql, {{QStringLiteral("lo"), 2}, {QStringLiteral("hi"), 3}}),
              (QStringList{QStringLiteral("n2"), QStringLiteral("n3")}));
    // Only the statement prepared by names() is counted, because the cache was cleared just
    // before.
    EXPECT_EQ(db::StatementCache::of(conn()).size(), 1);
    // The second run leaves :hi unbound: it reads as NULL, not as the 3 of
    // the run before.
    EXPECT_EQ(names(sql, {{QStringLiteral("lo"), 4}}), (QStringList{QStringLiteral("n4"), QStringLiteral("n5")}));
    // With lo=4 and :hi NULL, COALESCE(NULL, ID) is ID, so IDs 4 and 5 match.
    EXPECT_EQ(db::StatementCache::of(conn()).size(), 1) << "the same text is prepared once";
    // A value bound under another case of its name still reaches it.
    EXPECT_EQ(names(sql, {{QStringLiteral("LO"), 5}, {QStringLiteral("HI"), 5}}), QStringList{QStringLiteral("n5")});
}

// The inner query uses the same text while the outer one is still reading. If both shared one
// statement, the inner run would end or reset the outer cursor before all five outer rows were
// read.
TEST_P(StatementCacheTest, AQueryInsideAQueryOfTheSameTextReadsItsOwnRows)
{
    const QString sql = QStringLiteral("SELECT ID, NAME FROM T_KEPT WHERE ID >= :lo ORDER BY ID");
    db::Query outer(conn(), sql);
    outer.bind(QStringLiteral("lo"), 1).exec();
    QStringList pairs;
    while (outer.next()) {
        const qint64 id = outer.integer(QStringLiteral("ID"));
        db::Query inner(conn(), sql);
        inner.bind(QStringLiteral("lo"), id + 3).exec();
        int count = 0;
        while (inner.next())
            ++count;
        pairs << QStringLiteral("%1:%2").arg(id).arg(count);
    }
    // Outer ID 1 binds lo=4 and counts IDs 4 and 5, giving "1:2". ID 2 binds lo=5 and gives "2:1".
    // From ID 3 on, lo is 6 or more and matches nothing.
    EXPECT_EQ(pairs, (QStringList{QStringLiteral("1:2"), QStringLiteral("2:1"), QStringLiteral("3:0"),
                                  QStringLiteral("4:0"), QStringLiteral("5:0")}));
}

TEST_P(StatementCacheTest, ColumnsByNameInAnyCaseAndAMissingOneIsTheServersError)
{
    db::Query q(conn(), QStringLiteral("SELECT ID, NAME, AMOUNT FROM T_KEPT WHERE ID = :id"));
    // One Query object is bound and run twice, so the second id goes through the same prepared
    // statement.
    for (int id : {2, 4}) {
        q.bind(QStringLiteral("id"), id).exec();
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.integer(QStringLiteral("id")), id);
        EXPECT_EQ(q.text(QStringLiteral("Name")), QStringLiteral("n%1").arg(id));
        // For id 4 the AMOUNT is 4 * 1.5 = 6.0.
        EXPECT_DOUBLE_EQ(q.number(QStringLiteral("AMOUNT")), id * 1.5);
        EXPECT_DOUBLE_EQ(q.value(QStringLiteral("amount")).toDouble(), id * 1.5);
        // try/catch is used instead of EXPECT_THROW so the error's text can be checked. Both back
        // ends must report a missing column with the same ORA-00904 prefix.
        try {
            q.value(QStringLiteral("NONE"));
            ADD_FAILURE() << "a missing column must raise";
        } catch (const db::DbError &e) {
            EXPECT_TRUE(e.text().startsWith(QStringLiteral("ORA-00904"))) << e.text().toStdString();
        }
    }
}

TEST_P(StatementCacheTest, AKeptSelectSeesATableMadeAgainWithOtherColumns)
{
    const QString sql = QStringLiteral("SELECT * FROM T_AGAIN WHERE K = :k");
    db::execSql(conn(), QStringLiteral("CREATE TABLE T_AGAIN (K NUMERIC(4), A VARCHAR(10))"));
    db::execSql(conn(), QStringLiteral("INSERT INTO T_AGAIN (K, A) VALUES (1, 'a')"));
    conn().commit();
    {
        db::Query q(conn(), sql);
        q.bind(QStringLiteral("k"), 1).exec();
        ASSERT_TRUE(q.next());
        // The first table has two columns, K and A.
        EXPECT_EQ(q.record().count(), 2);
    }
    db::execSql(conn(), QStringLiteral("DROP TABLE T_AGAIN"));
    db::execSql(conn(), QStringLiteral("CREATE TABLE T_AGAIN (K NUMERIC(4), B VARCHAR(10), C VARCHAR(10))"));
    db::execSql(conn(), QStringLiteral("INSERT INTO T_AGAIN (K, B, C) VALUES (1, 'b', 'c')"));
    conn().commit();
    db::Query q(conn(), sql);
    q.bind(QStringLiteral("k"), 1).exec();
    ASSERT_TRUE(q.next());
    // The same text now returns three columns, and C is found. A is gone, so asking for it raises.
    EXPECT_EQ(q.text(QStringLiteral("C")), QStringLiteral("c"));
    EXPECT_THROW(q.value(QStringLiteral("A")), db::DbError);
}

// A query given up in the middle of its rows gives its statement back
// reset: SQLite would otherwise keep the connection reading the database as
// it was, blind to what other workstations commit.
TEST_P(StatementCacheTest, AQueryLeftMidReadLeavesNoOldViewBehind)
{
    {
        // Only the first of five rows is read before the Query goes out of scope.
        db::Query q(conn(), QStringLiteral("SELECT NAME FROM T_KEPT ORDER BY ID"));
        q.exec();
        ASSERT_TRUE(q.next());
    }
    // A second connection changes row 1 and commits. The read that follows on conn() must see the
    // change.
    auto other = database().connect(QStringLiteral("other_workstation"));
    db::execSql(*other, QStringLiteral("UPDATE T_KEPT SET NAME = 'changed' WHERE ID = 1"));
    other->commit();
    EXPECT_EQ(names(QStringLiteral("SELECT NAME FROM T_KEPT WHERE ID = :i"), {{QStringLiteral("i"), 1}}),
              QStringList{QStringLiteral("changed")});
}

TEST_P(StatementCacheTest, TheConnectionOpenedAgainPreparesAfresh)
{
    const QString sql = QStringLiteral("SELECT NAME FROM T_KEPT WHERE ID = :id");
    EXPECT_EQ(names(sql, {{QStringLiteral("id"), 1}}), QStringList{QStringLiteral("n1")});
    // The settings are copied before close() because open() needs them again.
    const db::ConnectionSettings settings = conn().settings();
    conn().close();
    conn().open(settings);
    // A reopened connection starts with no kept statements, yet the same text prepares and runs
    // again.
    EXPECT_EQ(db::StatementCache::of(conn()).size(), 0);
    EXPECT_EQ(names(sql, {{QStringLiteral("id"), 2}}), QStringList{QStringLiteral("n2")});
}

TEST_P(StatementCacheTest, AFailedStatementLeavesTheTransactionAndTheKeptStatementUsable)
{
    const QString insert = QStringLiteral("INSERT INTO T_KEPT (ID, NAME) VALUES (:i, :n)");
    db::execSql(conn(), insert, {{QStringLiteral("i"), 10}, {QStringLiteral("n"), QStringLiteral("ten")}});
    // ID 10 already exists, so this insert breaks the primary key.
    EXPECT_THROW(db::execSql(conn(), insert, {{QStringLiteral("i"), 10}, {QStringLiteral("n"), QStringLiteral("dup")}}),
                 db::DbError);
    // This insert runs in the same transaction as the failed one, with the same statement text. On
    // PostgreSQL an error normally leaves the transaction refusing further statements, so this
    // line and the commit show the failure was contained.
    db::execSql(conn(), insert, {{QStringLiteral("i"), 11}, {QStringLiteral("n"), QStringLiteral("eleven")}});
    conn().commit();
    EXPECT_EQ(names(QStringLiteral("SELECT NAME FROM T_KEPT WHERE ID >= :i ORDER BY ID"), {{QStringLiteral("i"), 10}}),
              (QStringList{QStringLiteral("ten"), QStringLiteral("eleven")}));
}

// Every value of every row reads as the driver itself gives it, type
// included, however the rows are read (on SQLite the rows after the first
// are read from the driver's statement by the data layer itself).
TEST_P(StatementCacheTest, EveryRowReadsAsTheDriverGivesIt)
{
    // The binary column is BYTEA except on SQLite, where the text is rewritten to BLOB.
    db::execSql(conn(), QStringLiteral("CREATE TABLE T_TYPES (ID NUMERIC(10) PRIMARY KEY, N NUMERIC(12,2), "
                                       "I NUMERIC(15), T VARCHAR(200), C CHAR(4), B BYTEA)")
                            .replace(QStringLiteral("BYTEA"), conn().dialect().isSQLite() ? QStringLiteral("BLOB")
                                                                                          : QStringLiteral("BYTEA")));
    // Cut to 200 characters for row 4 so it fits VARCHAR(200).
    const QString longText = QString(300, QChar(0x75c5)); // 病 × 300
    for (int i = 1; i <= 6; ++i)
        db::execSql(conn(), QStringLiteral("INSERT INTO T_TYPES (ID, N, I, T, C, B) VALUES (:id, :n, :i, :t, :c, :b)"),
                    {{QStringLiteral("id"), i},
                     {QStringLiteral("n"), i % 3 == 0 ? QVariant() : QVariant(i * 1.25 - 3)},
                     {QStringLiteral("i"), i % 2 ? QVariant(qint64(i) << 40) : QVariant()},
                     {QStringLiteral("t"), i == 4 ? longText.left(200) : QStringLiteral("内科%1 ").arg(i)},
                     {QStringLiteral("c"), i == 2 ? QVariant() : QVariant(QStringLiteral("A%1").arg(i))},
                     {QStringLiteral("b"), i == 5 ? QVariant(QByteArray("\0\1xyz", 5)) : QVariant(QByteArray())}});
    conn().commit();
    const QString sql = QStringLiteral("SELECT ID, N, I, T, C, B, N * 2 AS D, 'x' || T AS E FROM T_TYPES "
                                       "WHERE ID >= :lo ORDER BY ID");
    QList<QVariantList> driver;
    {
        // A plain forward-only QSqlQuery on the same database gives the reference values. :lo is
        // replaced by the literal 1, so the reference run binds nothing.
        QSqlQuery plain(conn().database());
        plain.setForwardOnly(true);
        ASSERT_TRUE(plain.prepare(QString(sql).replace(QStringLiteral(":lo"), QStringLiteral("1"))));
        ASSERT_TRUE(plain.exec());
        while (plain.next()) {
            QVariantList row;
            // Eight columns: the six stored ones plus the computed D and E.
            for (int c = 0; c < 8; ++c)
                row << plain.value(c);
            driver << row;
        }
    }
    ASSERT_EQ(driver.size(), 6);
    // Two runs, so the second one goes through the statement kept from the first.
    for (int run = 0; run < 2; ++run) {
        db::Query q(conn(), sql);
        q.bind(QStringLiteral("lo"), 1).exec();
        int r = 0;
        while (q.next()) {
            ASSERT_LT(r, driver.size());
            // Backwards, and one column twice: each read gives the same.
            for (int c = 7; c >= 0; --c) {
                SCOPED_TRACE(QStringLiteral("row %1 column %2").arg(r).arg(c).toStdString());
                const QVariant v = q.value(c);
                EXPECT_EQ(v.metaType(), driver.at(r).at(c).metaType());
                EXPECT_EQ(v.isNull(), driver.at(r).at(c).isNull());
                EXPECT_EQ(v, driver.at(r).at(c));
            }
            // Lower-case "t" names column T, which is index 3.
            EXPECT_EQ(q.value(QStringLiteral("t")), driver.at(r).at(3));
            // Indexes run from 0 to 7, so 8 is past the last column.
            EXPECT_FALSE(q.value(8).isValid()) << "no such column";
            ++r;
        }
        EXPECT_EQ(r, 6);
        // next() has already returned false, so there is no current row to read.
        EXPECT_FALSE(q.value(0).isValid()) << "past the last row";
        EXPECT_FALSE(q.next());
    }
}

// Texts that repeat from row to row (a ward's doctors and dates) read as
// their own rows hold them: the same, one changed by its reader, one of the
// same length but other characters, an empty one that is not NULL, NULL.
TEST_P(StatementCacheTest, ATextRepeatedFromRowToRowReadsAsEachRowHoldsIt)
{
    db::execSql(conn(), QStringLiteral("CREATE TABLE T_REPEAT (ID NUMERIC(10) PRIMARY KEY, T VARCHAR(20))"));
    const QList<QVariant> texts{QStringLiteral("王医生"), QStringLiteral("王医生"), QStringLiteral("李医生"),
                                QStringLiteral("李医生"), QVariant(), QStringLiteral("李医生"),
                                QStringLiteral("ab"), QStringLiteral("ac"), QStringLiteral("ac")};
    for (qsizetype i = 0; i < texts.size(); ++i)
        db::execSql(conn(), QStringLiteral("INSERT INTO T_REPEAT (ID, T) VALUES (:id, :t)"),
                    {{QStringLiteral("id"), qint64(i + 1)}, {QStringLiteral("t"), texts[i]}});
    // A bound empty text is NULL: the empty ones are made by the SQL.
    db::execSql(conn(), QStringLiteral("INSERT INTO T_REPEAT (ID, T) VALUES (20, ''), (21, ''), (22, 'x')"));
    conn().commit();
    for (int run = 0; run < 2; ++run) {
        db::Query q(conn(), QStringLiteral("SELECT T FROM T_REPEAT WHERE ID > :lo ORDER BY ID"));
        q.bind(QStringLiteral("lo"), 0).exec();
        QList<QVariant> read;
        while (q.next()) {
            // t is a copy. Changing it after reading must not alter what the following rows
            // return.
            QString t = q.value(0).toString();
            read << q.value(0);
            t += QStringLiteral("·改"); // the reader's own copy; the next row is not touched
        }
        const QList<QVariant> expected = texts + QList<QVariant>{QStringLiteral(""), QStringLiteral(""),
                                                                 QStringLiteral("x")};
        ASSERT_EQ(read.size(), expected.size());
        for (qsizetype i = 0; i < read.size(); ++i) {
            EXPECT_EQ(read[i].isNull(), expected[i].isNull()) << "row " << i;
            // NULL and "" both give an empty toString(), so nullness is compared on its own line
            // first.
            EXPECT_EQ(read[i].toString(), expected[i].toString()) << "row " << i;
        }
    }
}

TEST_P(StatementCacheTest, AQueryRunAgainOrFinishedMidReadStartsAfresh)
{
    const QString sql = QStringLiteral("SELECT ID FROM T_KEPT WHERE ID >= :lo ORDER BY ID");
    db::Query q(conn(), sql);
    q.bind(QStringLiteral("lo"), 1).exec();
    // first() followed by two next() calls stands on ID 3.
    ASSERT_TRUE(q.first());
    EXPECT_EQ(q.value(0).toInt(), 1);
    ASSERT_TRUE(q.next());
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 3);
    // Binding a new lo and running exec() again starts from the top of the new result, not from
    // where the last read stopped.
    q.bind(QStringLiteral("lo"), 2).exec();
    QList<int> ids;
    while (q.next())
        ids << q.value(0).toInt();
    EXPECT_EQ(ids, (QList<int>{2, 3, 4, 5}));
    // exec() with no new bind keeps lo=2, which is why the read after finish() starts at 2.
    q.exec();
    ASSERT_TRUE(q.next());
    ASSERT_TRUE(q.next());
    // finish() leaves the query with no rows and no current value, but exec() can still run it
    // again.
    q.finish();
    EXPECT_FALSE(q.next()) << "a finished query has no rows left";
    EXPECT_FALSE(q.value(0).isValid());
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 2);
}

// Rows in blocks of the binary digits of their count: every row arrives
// once with its own values, whatever the count.
TEST_P(StatementCacheTest, BlockInsertsWriteEveryRowOnce)
{
    db::execSql(conn(), QStringLiteral("CREATE TABLE T_ROWS (ID NUMERIC(10) PRIMARY KEY, RUN NUMERIC(4), "
                                       "NAME VARCHAR(20), AMOUNT NUMERIC(12,2))"));
    int next = 1;
    // next keeps counting across every batch, so IDs are unique. The counts add up to 332, and
    // next ends at 333. A count of 0 checks that an empty batch writes nothing.
    for (int count : {75, 1, 0, 32, 33, 64, 127}) {
        std::vector<std::vector<QVariant>> rows;
        for (int i = 0; i < count; ++i, ++next)
            rows.push_back({next, count, i % 7 == 0 ? QVariant() : QVariant(QStringLiteral("r%1").arg(next)),
                            next * 0.25});
        db::insertRows(conn(), QStringLiteral("T_ROWS"),
                       {QStringLiteral("ID"), QStringLiteral("RUN"), QStringLiteral("NAME"), QStringLiteral("AMOUNT")},
                       rows);
    }
    conn().commit();
    db::Query q(conn(), QStringLiteral("SELECT ID, RUN, NAME, AMOUNT FROM T_ROWS ORDER BY ID"));
    q.exec();
    int expected = 1, nulls = 0;
    while (q.next()) {
        ASSERT_EQ(q.value(0).toInt(), expected);
        if (q.value(2).isNull())
            ++nulls;
        else
            EXPECT_EQ(q.value(2).toString(), QStringLiteral("r%1").arg(expected));
        EXPECT_DOUBLE_EQ(q.value(3).toDouble(), expected * 0.25);
        ++expected;
    }
    EXPECT_EQ(expected, next) << "every row once";
    // Each batch has ceil(count / 7) NULLs: 75 gives 11 (indexes 0 to 70), 32 and 33 give 5, 64
    // gives 10 and 127 gives 19.
    EXPECT_EQ(nulls, 11 + 1 + 0 + 5 + 5 + 10 + 19) << "a NULL stays NULL in its own row";
    EXPECT_EQ(db::selectValue(conn(), QStringLiteral("SELECT COUNT(*) FROM T_ROWS WHERE RUN = 75")).toInt(), 75);
    EXPECT_EQ(db::selectValue(conn(), QStringLiteral("SELECT COUNT(*) FROM T_ROWS WHERE RUN = 127")).toInt(), 127);
    // ID 3 is index 2 of the first batch, so its NAME is r3. ID 8 is index 7 of that batch, so its
    // NAME is NULL.
    EXPECT_EQ(db::selectValue(conn(), QStringLiteral("SELECT NAME FROM T_ROWS WHERE ID = 3")).toString(),
              QStringLiteral("r3"));
    EXPECT_TRUE(db::selectValue(conn(), QStringLiteral("SELECT NAME FROM T_ROWS WHERE ID = 8")).isNull());
    // One value for two named columns must raise rather than write a partial row.
    EXPECT_THROW(db::insertRows(conn(), QStringLiteral("T_ROWS"), {QStringLiteral("ID"), QStringLiteral("RUN")},
                                {{QVariant(9999)}}),
                 db::DbError);
}

TEST(StatementPlaceholders, NamesOutsideQuotesAndCastsInOrderOfFirstUse)
{
    // :a is used twice but listed once. Quoted ':b' and ":c" and the cast x::text are not
    // placeholders.
    EXPECT_EQ(db::placeholdersOf(QStringLiteral("SELECT :a, ':b', \":c\", x::text, :d_1 FROM t WHERE y = :a")),
              (QStringList{QStringLiteral(":a"), QStringLiteral(":d_1")}));
    // The colon inside '08:00' is in quotes and ignored. :P1 and :P10 are kept apart, so :P1 does
    // not swallow the start of :P10.
    EXPECT_EQ(db::placeholdersOf(QStringLiteral("SELECT '08:00' || :P1 || :P10")),
              (QStringList{QStringLiteral(":P1"), QStringLiteral(":P10")}));
    EXPECT_TRUE(db::placeholdersOf(QStringLiteral("SELECT 1")).isEmpty());
}

WARD_DB_TEST_SUITE(StatementCacheTest);

// A read that locks its rows runs on both back ends: it opens the write
// transaction first (on SQLite that holds the file, and the clause, which
// SQLite does not know, is dropped), and reads what it locked.
TEST(RowLocks, ALockingReadIsAWriteAndSQLiteDropsTheClause)
{
    // locks says whether the text is a locking read. sqlite is the text expected for SQLite after
    // the clause is stripped.
    const struct {
        const char *sql;
        bool locks;
        const char *sqlite;
    } cases[] = {
        {"SELECT A FROM T WHERE K = :k FOR UPDATE", true, "SELECT A FROM T WHERE K = :k"},
        {"SELECT a.X FROM T b JOIN U a ON a.K = b.K WHERE b.K = :k for update of a", true,
         "SELECT a.X FROM T b JOIN U a ON a.K = b.K WHERE b.K = :k"},
        {"SELECT A FROM T WHERE K = :k\n  FOR SHARE", true, "SELECT A FROM T WHERE K = :k"},
        {"SELECT A FROM T WHERE K IN (SELECT K FROM U) ORDER BY A FOR UPDATE", true,
         "SELECT A FROM T WHERE K IN (SELECT K FROM U) ORDER BY A"},
        {"SELECT FORMAT FROM T", false, "SELECT FORMAT FROM T"},
        {"SELECT A FROM T_FOR_UPDATE", false, "SELECT A FROM T_FOR_UPDATE"},
    };
    // The cases cover a lower-case clause with OF, a clause after a newline, and one after a
    // subquery and ORDER BY. FORMAT and T_FOR_UPDATE only contain the letters FOR and are not the
    // clause.
    for (const auto &k : cases) {
        const QString sql = QString::fromUtf8(k.sql);
        EXPECT_EQ(db::locksRows(sql), k.locks) << k.sql;
        // A locking read never counts as read-only.
        EXPECT_EQ(db::isReadOnlyStatement(sql), !k.locks) << k.sql;
        EXPECT_EQ(db::statementText(sql, db::Backend::SQLite), QString::fromUtf8(k.sqlite)) << k.sql;
        // PostgreSQL understands the clause, so its text is left exactly as given.
        EXPECT_EQ(db::statementText(sql, db::Backend::PostgreSQL), sql) << k.sql;
    }
}

TEST_P(StatementCacheTest, ALockingReadOpensTheTransactionAndReadsItsRow)
{
    // Nothing is open before the locking read, so the assertion after it shows that the read
    // itself opened the transaction.
    EXPECT_FALSE(conn().inTransaction());
    EXPECT_EQ(db::selectValue(conn(), QStringLiteral("SELECT NAME FROM T_KEPT WHERE ID = :i FOR UPDATE"),
                              {{QStringLiteral("i"), 3}})
                  .toString(),
              QStringLiteral("n3"));
    EXPECT_TRUE(conn().inTransaction());
    // The rollback ends the transaction the read opened and releases the row it locked.
    conn().rollback();
}

} // namespace
