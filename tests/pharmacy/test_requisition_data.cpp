// The shared document piece of the borrowing, drug-store and pharmacy
// requisitions on a real database: one transaction per write, the open
// state and the ward's own documents as the condition of every change, and
// a document confirmed by another workstation left exactly as it is.
#include "pharmacy/RequisitionFixture.h"

#include "support/TestDatabase.h"
#include "database/Query.h"
#include "database/StoredProc.h"
#include "pharmacy/RequisitionDocument.h"

#include <gtest/gtest.h>


using namespace reqtest;
using namespace ward;
using db::selectValue;

namespace {

// Each test starts from the seeded documents and drugs; the constants kCentral, kWard, kNurse and
// the drug ids refer to that seed.
class RequisitionData : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        seedDocuments(conn());
    }
    // Every line gets the box unit 盒 with factor 10, retail 12.345 and purchase 10; only the drug,
    // the name and the quantity differ.
    static ReqLine line(qint64 drug, const char *name, const char *quantity)
    {
        ReqLine l;
        l.drug = drug;
        l.name = QString::fromUtf8(name);
        l.unit = QStringLiteral("盒");
        l.factor = QStringLiteral("10");
        l.retail = QStringLiteral("12.345");
        l.purchase = QStringLiteral("10");
        l.quantity = QString::fromLatin1(quantity);
        return l;
    }
    // A borrowing of lines A, B and C, stored.
    ReqDocument storedABC(const DocKind &kind = BorrowKind())
    {
        // The document gets a fresh number, is inserted and is then loaded again, so the lines
        // returned carry the stored keys that the tests later pass as the keys to remove.
        ReqDocument d;
        d.number = NewDocumentNumber(conn(), kind);
        d.supplier = kCentral;
        d.ward = kWard;
        d.lines = {line(1050, "A", "1"), line(1009, "B", "2"), line(1005, "C", "3")};
        InsertDocument(conn(), kind, d, kNurse);
        ReqDocument loaded;
        // A failed load is recorded as a test failure, but the empty document is still returned.
        EXPECT_TRUE(LoadDocument(conn(), kind, d.number, &loaded));
        return loaded;
    }
    // Reads "name=quantity" for each stored line, ordered by name so that the comparison doesn't
    // depend on insert order; the defaults read the borrowing lines, and the drug-store
    // requisition passes its own table, key and quantity column.
    QStringList lines(const QString &number, const QString &table = QStringLiteral("YF_YPCKMX"),
                      const QString &key = QStringLiteral("CKDH00"), const QString &qty = QStringLiteral("CKSL00"))
    {
        // Only the number is bound; the table and column names are spliced in as text, and every
        // caller here passes fixed names.
        db::Query q(conn(), QStringLiteral("SELECT YPMC00, %1 FROM %2 WHERE %3 = :n ORDER BY YPMC00").arg(qty, table, key));
        q.bind(QStringLiteral("n"), number).exec();
        QStringList out;
        while (q.next())
            out << q.text(QStringLiteral("YPMC00")) + QLatin1Char('=') + MillionthsText(ToMillionths(q.number(qty)));
        return out;
    }
};

// A fresh sequence starts with seven zeros and each draw gives another number; the completion
// procedure pads digits to eight places, trims spaces, leaves a full number as it is, and returns
// text containing a non-digit, or empty text, unchanged.
TEST_P(RequisitionData, NumbersAreEightDigitsAndShortNumbersAreCompleted)
{
    const QString first = NewDocumentNumber(conn(), BorrowKind());
    EXPECT_EQ(first.size(), 8);
    EXPECT_TRUE(first.startsWith(QStringLiteral("0000000")));
    EXPECT_NE(NewDocumentNumber(conn(), BorrowKind()), first);
    const std::pair<const char *, const char *> cases[] = {{"12", "00000012"}, {" 7 ", "00000007"},
                                                           {"00000012", "00000012"}, {"12a", "12a"}, {"", ""}};
    for (const auto &[typed, full] : cases) {
        db::StoredProc p(conn(), QStringLiteral("SF_YK_GETDJH"));
        p.setParam(QStringLiteral("P_LSH"), QStringLiteral("YF_YPCKDH")).setParam(QStringLiteral("P_DJH"), QLatin1String(typed));
        p.execProc();
        EXPECT_EQ(p.paramText(QStringLiteral("RESULT")), QLatin1String(full)) << typed;
    }
}

// A borrowing header stores the supplier in YFBMBH, the ward in CKBMBH, type "08", state "0",
// JYSFGH "N", the operator and an eight-character SRRQ00, and each of its three lines is marked
// CXBZ00 'Z'.
TEST_P(RequisitionData, InsertWritesTheKindsHeaderAndMarksLinesNormal)
{
    const ReqDocument d = storedABC();
    db::Query h(conn(), QStringLiteral("SELECT YFBMBH, CKBMBH, CKLXBH, CKZT00, JYSFGH, CZY000, SRRQ00 FROM YF_YPCKD0 "
                                       "WHERE CKDH00 = :n"));
    h.bind(QStringLiteral("n"), d.number).exec();
    ASSERT_TRUE(h.next());
    EXPECT_EQ(h.integer(QStringLiteral("YFBMBH")), kCentral);
    EXPECT_EQ(h.integer(QStringLiteral("CKBMBH")), kWard);
    EXPECT_EQ(h.text(QStringLiteral("CKLXBH")), QStringLiteral("08"));
    EXPECT_EQ(h.text(QStringLiteral("CKZT00")), QStringLiteral("0"));
    EXPECT_EQ(h.text(QStringLiteral("JYSFGH")), QStringLiteral("N"));
    EXPECT_EQ(h.integer(QStringLiteral("CZY000")), kNurse);
    EXPECT_EQ(h.text(QStringLiteral("SRRQ00")).size(), 8);
    EXPECT_EQ(selectValue(conn(), QStringLiteral("SELECT COUNT(*) FROM YF_YPCKMX WHERE CKDH00 = :n AND CXBZ00 = 'Z'"),
                          {{QStringLiteral("n"), d.number}})
                  .toInt(),
              3);
    // The reloaded retail price keeps all three decimals, 12.345, and is not rounded to cents.
    EXPECT_EQ(d.lines.at(0).retail, QStringLiteral("12.345"));

    // A drug-store requisition goes to its own tables with its own type.
    const ReqDocument s = storedABC(StoreRequisitionKind());
    // The drug-store requisition header lives in YK_YPQLD0, with state column QLZT00 open at '0'
    // and type "05", and its lines in YK_YPQLMX.
    EXPECT_EQ(selectValue(conn(), QStringLiteral("SELECT CKLXBH FROM YK_YPQLD0 WHERE YPQLDH = :n AND QLZT00 = '0' "
                                                 "AND CKQXBH = 201"),
                          {{QStringLiteral("n"), s.number}})
                  .toString(),
              QStringLiteral("05"));
    EXPECT_EQ(lines(s.number, QStringLiteral("YK_YPQLMX"), QStringLiteral("YPQLDH"), QStringLiteral("QLSL00")),
              (QStringList{QStringLiteral("A=1"), QStringLiteral("B=2"), QStringLiteral("C=3")}));
}

// A single update passes the removed key of B together with the changed A and the new D, and all
// three changes are stored at once; no transaction is left open afterwards.
TEST_P(RequisitionData, RemoveBAddDUpdatesAAndCInOneTransaction)
{
    ReqDocument d = storedABC();
    const qint64 b = d.lines.at(1).key;
    d.lines[0].quantity = QStringLiteral("5");
    d.lines.removeAt(1);
    d.lines << line(1024, "D", "4");
    ASSERT_EQ(UpdateDocument(conn(), BorrowKind(), d, {b}, kNurse), WriteResult::Done);
    EXPECT_EQ(lines(d.number), (QStringList{QStringLiteral("A=5"), QStringLiteral("C=3"), QStringLiteral("D=4")}));
    EXPECT_FALSE(conn().inTransaction());

    // A stored line that vanished meanwhile fails the whole write: the
    // removal and the insert before it are undone as well.
    ReqDocument again;
    ASSERT_TRUE(LoadDocument(conn(), BorrowKind(), d.number, &again));
    // A second connection deletes D and commits, so the next update, which still carries D as a
    // stored line, finds it gone.
    auto other = database().connect(QStringLiteral("other"));
    db::execSql(*other, QStringLiteral("DELETE FROM YF_YPCKMX WHERE YPMC00 = 'D'"));
    other->commit();
    const qint64 a = again.lines.at(0).key;
    again.lines.removeAt(0);
    again.lines << line(1009, "E", "1");
    // The failure surfaces as a thrown DbError rather than a WriteResult, and A's removal and E's
    // insert are rolled back with it: A=5 and C=3 remain, and D is gone by the other connection's
    // delete.
    EXPECT_THROW(UpdateDocument(conn(), BorrowKind(), again, {a}, kNurse), db::DbError);
    EXPECT_EQ(lines(d.number), (QStringList{QStringLiteral("A=5"), QStringLiteral("C=3")}));
}

// Once another connection has set the state to '1', both the delete and the update return NotOpen,
// and neither the lines nor the supplier change; no transaction is left open.
TEST_P(RequisitionData, AConfirmedOrForeignDocumentIsLeftAsItIs)
{
    ReqDocument d = storedABC();
    const QStringList before = lines(d.number);
    // Another workstation confirms the document after the ward loaded it.
    auto other = database().connect(QStringLiteral("other"));
    db::execSql(*other, QStringLiteral("UPDATE YF_YPCKD0 SET CKZT00 = '1' WHERE CKDH00 = :n"), {{QStringLiteral("n"), d.number}});
    other->commit();

    EXPECT_EQ(DeleteDocument(conn(), BorrowKind(), d.number, kWard), WriteResult::NotOpen);
    const qint64 a = d.lines.at(0).key;
    d.lines.removeAt(0);
    d.supplier = kPharmacy;
    EXPECT_EQ(UpdateDocument(conn(), BorrowKind(), d, {a}, kNurse), WriteResult::NotOpen);
    EXPECT_EQ(lines(d.number), before);
    EXPECT_EQ(selectValue(conn(), QStringLiteral("SELECT YFBMBH FROM YF_YPCKD0 WHERE CKDH00 = :n"),
                          {{QStringLiteral("n"), d.number}})
                  .toInt(),
              kCentral);
    EXPECT_FALSE(conn().inTransaction());

    // Another ward's open document, and a document of another type.
    const ReqDocument mine = storedABC();
    // A delete is refused for the wrong ward and for the wrong document kind, both with NotOpen
    // and with the three lines kept; only the right ward and kind delete both lines and header.
    EXPECT_EQ(DeleteDocument(conn(), BorrowKind(), mine.number, kOtherWard), WriteResult::NotOpen);
    EXPECT_EQ(DeleteDocument(conn(), PharmacyRequisitionKind(), mine.number, kWard), WriteResult::NotOpen);
    EXPECT_EQ(lines(mine.number).size(), 3);
    EXPECT_EQ(DeleteDocument(conn(), BorrowKind(), mine.number, kWard), WriteResult::Done);
    EXPECT_TRUE(lines(mine.number).isEmpty());
    EXPECT_FALSE(selectValue(conn(), QStringLiteral("SELECT CKDH00 FROM YF_YPCKD0 WHERE CKDH00 = :n"),
                             {{QStringLiteral("n"), mine.number}})
                     .isValid());
}

// A borrowing pick trims the name and takes the inpatient unit 粒 at factor 1, priced up to the
// cent: 12.345 / 10 = 1.2345 becomes 1.24. A drug-store pick keeps the stock unit 盒, factor 10 and
// the unrounded 12.345.
TEST_P(RequisitionData, LinesFromAPickFollowTheKindsUnitRule)
{
    DrugUnitData units;
    ASSERT_TRUE(ReadDrugUnits(conn(), kBoxed, &units));
    const ReqLine borrow = LineFromPick(BorrowKind(), kBoxed, QStringLiteral(" 阿莫西林胶囊 "), QStringLiteral("0.25g"), units);
    EXPECT_EQ(borrow.name, QStringLiteral("阿莫西林胶囊"));
    EXPECT_EQ(borrow.unit, QStringLiteral("粒"));
    EXPECT_EQ(borrow.factor, QStringLiteral("1"));
    EXPECT_EQ(borrow.retail, QStringLiteral("1.24"));
    EXPECT_TRUE(borrow.hasUnits);
    const ReqLine store = LineFromPick(StoreRequisitionKind(), kBoxed, QStringLiteral("x"), QString(), units);
    EXPECT_EQ(store.unit, QStringLiteral("盒"));
    EXPECT_EQ(store.factor, QStringLiteral("10"));
    EXPECT_EQ(store.retail, QStringLiteral("12.345"));
    // For an unknown drug id, ReadDrugUnits returns false.
    EXPECT_FALSE(ReadDrugUnits(conn(), 999999, &units));
}

WARD_DB_TEST_SUITE(RequisitionData);

} // namespace
