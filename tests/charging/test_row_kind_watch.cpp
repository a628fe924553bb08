// The watch that clears a row's item when the kind of the item changes, on a
// small table of its own: only the fields of the kind that changed go, a
// value set again to the same kind clears nothing, and rows read again,
// appended or deleted are followed at their new places.
#include "support/TestDatabase.h"

#include "charging/RowKindWatch.h"
#include "components/EditRowSet.h"
#include "database/Query.h"

#include <gtest/gtest.h>

using namespace ward;

namespace {

class RowKindWatchTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        conn().execRaw(QStringLiteral("CREATE TABLE T_KIND (ID INTEGER NOT NULL PRIMARY KEY, CAUSE VARCHAR(1), "
                                      "CAUSEID INTEGER, KIND VARCHAR(1), ITEMID INTEGER, ITEMNAME VARCHAR(20))"));
        for (int i = 1; i <= 2; ++i)
            db::execSql(conn(),
                        QStringLiteral("INSERT INTO T_KIND (ID, CAUSE, CAUSEID, KIND, ITEMID, ITEMNAME) "
                                       "VALUES (:i, '0', :c, :k, :t, :n)"),
                        {{QStringLiteral("i"), i},
                         {QStringLiteral("k"), QString::number(i - 1)},
                         {QStringLiteral("c"), 10 + i},
                         {QStringLiteral("t"), 20 + i},
                         {QStringLiteral("n"), QStringLiteral("项目%1").arg(i)}});
        conn().commit();
        rows = std::make_unique<EditRowSet>();
        new RowKindWatch(rows.get(), {{QStringLiteral("CAUSE"), {QStringLiteral("CAUSEID")}},
                                      {QStringLiteral("KIND"), {QStringLiteral("ITEMID"), QStringLiteral("ITEMNAME")}}});
        rows->open(conn(), QStringLiteral("SELECT ID, CAUSE, CAUSEID, KIND, ITEMID, ITEMNAME FROM T_KIND ORDER BY ID"));
    }
    void TearDown() override
    {
        rows.reset();
        DbTest::TearDown();
    }
    bool cleared(int row, const char *field) { return rows->value(row, QLatin1String(field)).isNull(); }

    std::unique_ptr<EditRowSet> rows;
};

TEST_P(RowKindWatchTest, OnlyTheFieldsOfTheKindThatChangedAreCleared)
{
    rows->setValue(1, QStringLiteral("KIND"), QStringLiteral("0"));
    EXPECT_TRUE(cleared(1, "ITEMID"));
    EXPECT_TRUE(cleared(1, "ITEMNAME"));
    EXPECT_FALSE(cleared(1, "CAUSEID"));
    EXPECT_FALSE(cleared(0, "ITEMID"));

    rows->setValue(0, QStringLiteral("CAUSE"), QStringLiteral("1"));
    EXPECT_TRUE(cleared(0, "CAUSEID"));
    EXPECT_FALSE(cleared(0, "ITEMID"));
}

TEST_P(RowKindWatchTest, TheSameKindSetAgainAndOtherFieldsClearNothing)
{
    rows->setValue(0, QStringLiteral("KIND"), QStringLiteral("0"));
    rows->setValue(0, QStringLiteral("ITEMNAME"), QStringLiteral("另一项目"));
    EXPECT_EQ(rows->value(0, QStringLiteral("ITEMID")).toInt(), 21);
    EXPECT_EQ(rows->text(0, QStringLiteral("ITEMNAME")), QStringLiteral("另一项目"));
}

TEST_P(RowKindWatchTest, RowsAreFollowedAfterADeleteAnAppendAndARead)
{
    // The second row takes the first's place: its kind is compared with its own.
    rows->deleteRow(0);
    rows->setValue(0, QStringLiteral("KIND"), QStringLiteral("1"));
    EXPECT_EQ(rows->value(0, QStringLiteral("ITEMID")).toInt(), 22);

    const int added = rows->appendRow();
    rows->setValue(added, QStringLiteral("KIND"), QStringLiteral("0"));
    rows->setValue(added, QStringLiteral("ITEMID"), 30);
    rows->setValue(added, QStringLiteral("KIND"), QStringLiteral("1"));
    EXPECT_TRUE(cleared(added, "ITEMID"));

    rows->reload();
    rows->setValue(1, QStringLiteral("KIND"), QStringLiteral("0"));
    EXPECT_TRUE(cleared(1, "ITEMID"));
    EXPECT_EQ(rows->value(0, QStringLiteral("ITEMID")).toInt(), 21);
}

WARD_DB_TEST_SUITE(RowKindWatchTest);

} // namespace
