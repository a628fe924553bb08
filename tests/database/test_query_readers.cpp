#include "support/TestDatabase.h"

#include "database/Query.h"

#include <cmath>

namespace {

// The readers by position (isNull, text, number, integer, appendText) read
// every value as value() converts it, on every row, whichever way the row
// was read: the first (read by the driver), a text repeated from the row
// before, NULL and the empty text, Chinese, numbers, a blob.
class QueryReadersTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        const bool sqlite = conn().dialect().isSQLite();
        db::execSql(conn(), QStringLiteral("CREATE TABLE T_READERS (ID NUMERIC(10) PRIMARY KEY, T VARCHAR(40), "
                                           "N NUMERIC(12,2), I NUMERIC(15), B %1)")
                                .arg(sqlite ? QStringLiteral("BLOB") : QStringLiteral("BYTEA")));
        // A bound empty text is NULL: the empty texts are written by the SQL.
        db::execSql(conn(), QStringLiteral("INSERT INTO T_READERS (ID, T, N, I) VALUES "
                                           "(1, '内科病房', 1.25, 7), (2, '', NULL, NULL), (3, NULL, 0, -3), "
                                           "(4, '王医生', 2, 900719925474099), (5, '王医生', -0.5, 0), "
                                           "(6, '', 10.1, 1), (7, 'a b ', NULL, NULL)"));
        db::execSql(conn(), QStringLiteral("UPDATE T_READERS SET B = :b WHERE ID = 4"),
                    {{QStringLiteral("b"), QByteArray("\0\1xyz", 5)}});
        conn().commit();
    }
};

struct Expected {
    QVariant t; // T (a null QVariant for NULL)
    QVariant n; // N
    QVariant i; // I
};

TEST_P(QueryReadersTest, EveryReaderReadsAsValueConvertsIt)
{
    const QList<Expected> rows{
        {QStringLiteral("内科病房"), 1.25, 7},
        {QStringLiteral(""), {}, {}},
        {{}, 0.0, -3},
        {QStringLiteral("王医生"), 2.0, qint64(900719925474099LL)},
        {QStringLiteral("王医生"), -0.5, 0},
        {QStringLiteral(""), 10.1, 1},
        {QStringLiteral("a b "), {}, {}},
    };
    const QString sql = QStringLiteral("SELECT ID, T, N, I, B, 'x' || T AS E, N * 2 AS D FROM T_READERS "
                                       "WHERE ID >= :lo ORDER BY ID");
    // Twice: the second run reads through the statement kept from the first.
    for (int run = 0; run < 2; ++run) {
        db::Query q(conn(), sql);
        q.bind(QStringLiteral("lo"), 1).exec();
        int r = 0;
        while (q.next()) {
            ASSERT_LT(r, rows.size());
            const Expected &e = rows.at(r);
            SCOPED_TRACE(QStringLiteral("run %1 row %2").arg(run).arg(r + 1).toStdString());
            // What the row holds, read through the new readers first.
            EXPECT_EQ(q.isNull(1), e.t.isNull());
            EXPECT_EQ(q.text(1).isNull(), e.t.isNull());
            EXPECT_EQ(q.text(1), e.t.toString());
            QString appended = QStringLiteral("前");
            EXPECT_EQ(q.appendText(1, appended), !e.t.isNull());
            EXPECT_EQ(appended, QStringLiteral("前") + e.t.toString());
            QString fromNothing;
            EXPECT_EQ(q.appendText(1, fromNothing), !e.t.isNull());
            EXPECT_EQ(fromNothing.isNull(), e.t.isNull()) << "an empty text is not NULL";
            EXPECT_EQ(fromNothing, e.t.toString());
            EXPECT_EQ(q.isNull(2), e.n.isNull());
            EXPECT_DOUBLE_EQ(q.number(2), e.n.toDouble());
            EXPECT_EQ(q.isNull(3), e.i.isNull());
            EXPECT_EQ(q.integer(3), e.i.toLongLong());
            EXPECT_EQ(q.integer(0), r + 1);
            EXPECT_EQ(q.isNull(4), r + 1 != 4) << "the blob";
            // Every column, backwards, each reader twice: as value() converts.
            for (int c = 6; c >= 0; --c) {
                SCOPED_TRACE(QStringLiteral("column %1").arg(c).toStdString());
                for (int twice = 0; twice < 2; ++twice) {
                    const QVariant v = q.value(c);
                    // NULL is no text (value() of a NULL number reads "0" on PostgreSQL).
                    const QString t = v.isNull() ? QString() : v.toString();
                    EXPECT_EQ(q.isNull(c), v.isNull());
                    EXPECT_EQ(q.text(c), t);
                    EXPECT_EQ(q.text(c).isNull(), v.isNull());
                    EXPECT_DOUBLE_EQ(q.number(c), v.toDouble());
                    EXPECT_EQ(q.integer(c), v.toLongLong());
                    QString out = QStringLiteral("/");
                    EXPECT_EQ(q.appendText(c, out), !v.isNull());
                    EXPECT_EQ(out, QStringLiteral("/") + t);
                }
            }
            // No such column: nothing, as value() gives.
            EXPECT_TRUE(q.isNull(7));
            EXPECT_TRUE(q.text(7).isNull());
            QString none = QStringLiteral("x");
            EXPECT_FALSE(q.appendText(7, none));
            EXPECT_EQ(none, QStringLiteral("x"));
            ++r;
        }
        EXPECT_EQ(r, rows.size());
        EXPECT_TRUE(q.isNull(1)) << "past the last row";
        EXPECT_EQ(q.integer(0), 0);
    }
}

// A text taken by a reader is the caller's own: changing it changes
// neither the next row's text nor a second read of the same row.
TEST_P(QueryReadersTest, ATextReadIsTheCallersOwn)
{
    db::Query q(conn(), QStringLiteral("SELECT T FROM T_READERS WHERE ID IN (4, 5) ORDER BY ID"));
    q.exec();
    QStringList read;
    while (q.next()) {
        QString t = q.text(0);
        t += QStringLiteral("·改");
        read << q.text(0);
        QString u;
        q.appendText(0, u);
        u[0] = QLatin1Char('X');
        read << q.text(0);
    }
    EXPECT_EQ(read, QStringList({QStringLiteral("王医生"), QStringLiteral("王医生"), QStringLiteral("王医生"),
                                 QStringLiteral("王医生")}));
}

// A column that takes turns among more texts than a statement keeps made
// (texts of one length, Chinese and not, two and four byte characters,
// empty, NULL, a long one) reads
// each as stored, on every row and in every reader; and a query made to run
// another text reads that text's rows, not the rows of the one before.
TEST_P(QueryReadersTest, TextsTakingTurnsReadAsStored)
{
    const QString longText = QStringLiteral("长").repeated(100) + QStringLiteral("-end"); // past any buffer on the stack
    const QStringList texts{QStringLiteral("王医生"), QStringLiteral("李医生"), QStringLiteral("赵医生"),
                            QStringLiteral("钱医生"), QStringLiteral("孙医生"), QStringLiteral("08:00"),
                            QStringLiteral("08:30"), QStringLiteral("mixed 混合 text"), longText,
                            QStringLiteral("café Ω ü"), QStringLiteral("表情😀符号"), QStringLiteral("全角　空格")};
    // Row r holds texts[r % 12], an empty text every seventh row, NULL every eleventh.
    constexpr int kRows = 40;
    db::execSql(conn(), QStringLiteral("CREATE TABLE T_TURNS (ID NUMERIC(10) PRIMARY KEY, T VARCHAR(400))"));
    QList<QVariant> expected;
    for (int r = 0; r < kRows; ++r) {
        if (r % 11 == 10) {
            db::execSql(conn(), QStringLiteral("INSERT INTO T_TURNS (ID) VALUES (:id)"), {{QStringLiteral("id"), r}});
            expected << QVariant();
        } else if (r % 7 == 6) {
            db::execSql(conn(), QStringLiteral("INSERT INTO T_TURNS (ID, T) VALUES (:id, '')"), {{QStringLiteral("id"), r}});
            expected << QVariant(QStringLiteral(""));
        } else {
            db::execSql(conn(), QStringLiteral("INSERT INTO T_TURNS (ID, T) VALUES (:id, :t)"),
                        {{QStringLiteral("id"), r}, {QStringLiteral("t"), texts.at(r % texts.size())}});
            expected << QVariant(texts.at(r % texts.size()));
        }
    }
    conn().commit();
    db::Query q(conn(), QStringLiteral("SELECT ID FROM T_READERS ORDER BY ID"));
    q.exec();
    ASSERT_TRUE(q.next());
    for (int run = 0; run < 2; ++run) {
        q.prepare(QStringLiteral("SELECT T, ID FROM T_TURNS ORDER BY ID"));
        EXPECT_FALSE(q.next()) << "no rows before the new text runs";
        q.exec();
        int r = 0;
        while (q.next()) {
            ASSERT_LT(r, kRows);
            SCOPED_TRACE(QStringLiteral("run %1 row %2").arg(run).arg(r).toStdString());
            const QVariant &e = expected.at(r);
            EXPECT_EQ(q.integer(1), r);
            for (int twice = 0; twice < 2; ++twice) {
                EXPECT_EQ(q.isNull(0), e.isNull());
                EXPECT_EQ(q.text(0).isNull(), e.isNull());
                EXPECT_EQ(q.text(0), e.toString());
                EXPECT_EQ(q.value(0).toString(), e.toString());
                QString room;
                room.reserve(8);
                room += QStringLiteral("前");
                EXPECT_EQ(q.appendText(0, room), !e.isNull());
                EXPECT_EQ(room, QStringLiteral("前") + e.toString());
            }
            ++r;
        }
        EXPECT_EQ(r, kRows);
    }
}

WARD_DB_TEST_SUITE(QueryReadersTest);

} // namespace
