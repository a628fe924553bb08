/*
 * Describes three kinds of requisition document as DocKind records of table and column names, and
 * reads, inserts, updates and deletes a document made of one header row and its line rows, using
 * SQL built from those names. The borrowing note ("08") and the pharmacy requisition ("01") share
 * the pharmacy outbound tables and differ only by CKLXBH; the store requisition ("05") has its own
 * tables. Each write runs in one transaction that is rolled back and rethrown on any exception.
 * Update and delete first change the header under the open condition and report NotOpen when no
 * header matches. Decimals move as millionths between text and the database.
 */
#include "pharmacy/RequisitionDocument.h"

#include "database/Connection.h"
#include "database/DbError.h"
#include "database/Query.h"
#include "database/StoredProc.h"
#include "platform/Utf8.h"

#include <QDateTime>

namespace ward {

namespace {

using platform::u;

// The shared base of BorrowKind and PharmacyRequisitionKind. Their lines also carry PFDJ00 and
// SCPH00, and their headers are told apart by type code alone.
DocKind pharmacyDocument()
{
    DocKind k;
    k.headerTable = QStringLiteral("YF_YPCKD0");
    k.lineTable = QStringLiteral("YF_YPCKMX");
    k.numberColumn = QStringLiteral("CKDH00");
    k.lineKey = QStringLiteral("YPCKPC");
    k.lineSequence = QStringLiteral("SQ_YF_YPCKMX_YPCKPC");
    k.numberSeries = QStringLiteral("YF_CKDH00");
    k.stateColumn = QStringLiteral("CKZT00");
    k.wardColumn = QStringLiteral("CKBMBH");
    k.supplierColumn = QStringLiteral("YFBMBH");
    k.operatorColumn = QStringLiteral("CZY000");
    k.dateColumn = QStringLiteral("SRRQ00");
    k.timeColumn = QStringLiteral("SRSJ00");
    k.unitColumn = QStringLiteral("CKDW00");
    k.quantityColumn = QStringLiteral("CKSL00");
    k.priceColumn = QStringLiteral("LSDJ00");
    k.pharmacyLines = true;
    return k;
}

// A decimal text bound as a number, NULL when empty.
QVariant decimal(const QString &text)
{
    // The text goes through whole millionths, so "1.5" is read as 1500000 and binds 1.5.
    const auto m = Millionths(text);
    return m ? QVariant(double(*m) / 1000000.0) : QVariant();
}

// The stored double is rounded to millionths before it is printed, which keeps the text to at most
// six decimals. A NULL gives empty text.
QString numberText(const QVariant &v) { return v.isNull() ? QString() : MillionthsText(ToMillionths(v.toDouble())); }

// These codes match the typeCode values given in BorrowKind and PharmacyRequisitionKind below.
bool borrowing(const DocKind &kind) { return kind.typeCode == QLatin1String("08"); }
bool departmentRequisition(const DocKind &kind) { return kind.typeCode == QLatin1String("01"); }

void rollBackQuietly(db::Connection &c)
{
    // It rolls back only while a transaction is still open, so a call after a rollback or commit
    // has already ended the transaction does nothing.
    try {
        if (c.inTransaction())
            c.rollback();
    } catch (const db::DbError &) {
        // The first error is the one the caller reports.
    }
}

struct Stamp {
    QString date, time;
};
Stamp serverStamp(db::Connection &c)
{
    // The stamp comes from the server's clock, not the workstation's, as "yyyyMMdd" and
    // "HH:mm:ss".
    const QDateTime now = c.serverNow();
    return {now.toString(QStringLiteral("yyyyMMdd")), now.toString(QStringLiteral("HH:mm:ss"))};
}

// The columns of a line the ward writes, with their values.
QList<std::pair<QString, QVariant>> lineValues(const DocKind &kind, const QString &number, const ReqLine &l)
{
    // The number column comes first; updateLine relies on finding it in this list to leave it out
    // of the SET. A drug of 0 or below binds NULL, and the remark is stored untrimmed.
    QList<std::pair<QString, QVariant>> v{
        {kind.numberColumn, number},
        {QStringLiteral("YPNM00"), l.drug > 0 ? QVariant(l.drug) : QVariant()},
        {QStringLiteral("YPMC00"), l.name.trimmed()},
        {QStringLiteral("YPGG00"), l.spec.trimmed()},
        {kind.unitColumn, l.unit.trimmed()},
        {kind.priceColumn, decimal(l.retail)},
        {QStringLiteral("GJDJ00"), decimal(l.purchase)},
        {kind.quantityColumn, decimal(l.quantity)},
        {QStringLiteral("ZHL000"), decimal(l.factor)},
        {QStringLiteral("BZ0000"), l.remark},
    };
    if (kind.pharmacyLines) {
        v.append({QStringLiteral("PFDJ00"), decimal(l.wholesale)});
        v.append({QStringLiteral("SCPH00"), l.batch.trimmed()});
    }
    // Borrowing and drug-store lines are marked normal ("Z"); the
    // department requisition leaves the reversal columns to the pharmacy.
    if (!departmentRequisition(kind))
        v.append({QStringLiteral("CXBZ00"), QStringLiteral("Z")});
    return v;
}

void insertLine(db::Connection &c, const DocKind &kind, const QString &number, const ReqLine &l)
{
    // Both the column list and the parameter list come from lineValues, so insertLine and
    // updateLine always write the same columns. Each parameter is named after its column, and ":K"
    // is the new key.
    const auto values = lineValues(kind, number, l);
    QStringList columns{kind.lineKey}, params{QStringLiteral(":K")};
    for (const auto &[column, value] : values) {
        columns << column;
        params << QLatin1Char(':') + column;
    }
    db::Query q(c, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                       .arg(kind.lineTable, columns.join(QLatin1Char(',')), params.join(QLatin1Char(','))));
    // The key is taken from the kind's sequence, so a line's own key field is ignored on insert.
    q.bind(QStringLiteral("K"), c.nextval(kind.lineSequence));
    for (const auto &[column, value] : values)
        q.bind(column, value);
    q.exec();
}

// Updates a stored line of this document; false when it is no longer there.
bool updateLine(db::Connection &c, const DocKind &kind, const QString &number, const ReqLine &l)
{
    // The WHERE clause matches on both the key and the document number, so a key that belongs to
    // another document changes nothing. For CKDH00, "%4 = :%4" becomes "CKDH00 = :CKDH00", and the
    // loop below binds it because the number is in the values.
    const auto values = lineValues(kind, number, l);
    QStringList sets;
    for (const auto &[column, value] : values)
        if (column != kind.numberColumn)
            sets << column + QStringLiteral(" = :") + column;
    db::Query q(c, QStringLiteral("UPDATE %1 SET %2 WHERE %3 = :K AND %4 = :%4")
                       .arg(kind.lineTable, sets.join(QLatin1Char(',')), kind.lineKey, kind.numberColumn));
    q.bind(QStringLiteral("K"), l.key);
    for (const auto &[column, value] : values)
        q.bind(column, value);
    q.exec();
    return q.rowsAffected() > 0;
}

// The header condition of a write: the document is the ward's own, of the
// kind's type, and still open.
QString openCondition(const DocKind &kind)
{
    // State '0' is the state that InsertDocument writes. The caller must bind N, W and T, which
    // are the number, the ward and the kind's type code.
    return QStringLiteral("%1 = :N AND %2 = '0' AND %3 = :W AND CKLXBH = :T")
        .arg(kind.numberColumn, kind.stateColumn, kind.wardColumn);
}

} // namespace

// Each kind is built once on first use and then shared by reference. Borrowing uses the Borrow
// unit rule, so its lines get a set of unit choices; InsertDocument also writes JYSFGH as 'N' for
// it.
const DocKind &BorrowKind()
{
    static const DocKind k = [] {
        DocKind d = pharmacyDocument();
        d.name = u("借药单");
        d.typeCode = QStringLiteral("08");
        d.unitRule = UnitRule::Borrow;
        d.notOpenOnChange = u("该%1号借药单已确定，不能修改");
        d.notOpenOnDelete = u("该借药单已确认，不能删除！");
        d.deleteQuestion = u("确认删除该%1号借药申请单吗？");
        d.deleteTitle = u("借药申请单维护");
        return d;
    }();
    return k;
}

// Its own tables and columns; pharmacyLines stays false, so its lines have no wholesale price or
// batch. It is not "01", so its lines are marked "Z" and an update restamps the header's date and
// time.
const DocKind &StoreRequisitionKind()
{
    static const DocKind k = [] {
        DocKind d;
        d.name = u("领药单");
        d.headerTable = QStringLiteral("YK_YPQLD0");
        d.lineTable = QStringLiteral("YK_YPQLMX");
        d.numberColumn = QStringLiteral("YPQLDH");
        d.lineKey = QStringLiteral("YPQLPC");
        d.lineSequence = QStringLiteral("SQ_YK_YPQLMX_YPQLPC");
        d.numberSeries = QStringLiteral("YKYPQLDH");
        d.stateColumn = QStringLiteral("QLZT00");
        d.wardColumn = QStringLiteral("CKQXBH");
        d.supplierColumn = QStringLiteral("YKBMBH");
        d.operatorColumn = QStringLiteral("CZYBH0");
        d.dateColumn = QStringLiteral("QLRQ00");
        d.timeColumn = QStringLiteral("QLSJ00");
        d.typeCode = QStringLiteral("05");
        d.unitColumn = QStringLiteral("QLDW00");
        d.quantityColumn = QStringLiteral("QLSL00");
        d.priceColumn = QStringLiteral("QLDJ00");
        d.unitRule = UnitRule::StockPrice;
        d.notOpenOnChange = u("未确认的领药申请单才可以修改！");
        d.notOpenOnDelete = u("该领药申请单已确认，不能删除！");
        d.deleteQuestion = u("确认删除该%1号领药申请单吗？");
        d.deleteTitle = u("领药申请单维护");
        return d;
    }();
    return k;
}

// Type "01" is the department requisition. Its lines get no CXBZ00, and an update leaves the
// header's date and time as they were.
const DocKind &PharmacyRequisitionKind()
{
    static const DocKind k = [] {
        DocKind d = pharmacyDocument();
        d.name = u("出库单");
        d.typeCode = QStringLiteral("01");
        d.unitRule = UnitRule::Requisition;
        d.notOpenOnChange = u("该出库单不存在！");
        d.notOpenOnDelete = u("该出库单不存在！");
        d.deleteQuestion = u("您真的要删除当前单据吗？");
        d.deleteTitle = u("询问");
        return d;
    }();
    return k;
}

bool ReadDrugUnits(db::Connection &c, qint64 drug, DrugUnitData *out)
{
    db::Query q(c, QStringLiteral("SELECT KCDW00, ZYFYDW, MZFYDW, JLDW00, K2J000, Z2J000, M2J000, LSJ000, GJJ000 "
                                  "FROM BM_YD0000 WHERE YPNM00 = :YPNM00"));
    q.bind(QStringLiteral("YPNM00"), drug).exec();
    // When the drug has no BM_YD0000 row, it returns false and leaves `out` untouched.
    if (!q.next())
        return false;
    out->stockUnit = q.text(QStringLiteral("KCDW00")).trimmed();
    out->inpatientUnit = q.text(QStringLiteral("ZYFYDW")).trimmed();
    out->outpatientUnit = q.text(QStringLiteral("MZFYDW")).trimmed();
    out->doseUnit = q.text(QStringLiteral("JLDW00")).trimmed();
    // Factors and prices are kept as whole millionths, the same scale that MillionthsText prints
    // back into the line fields.
    out->stockFactor = ToMillionths(q.number(QStringLiteral("K2J000")));
    out->inpatientFactor = ToMillionths(q.number(QStringLiteral("Z2J000")));
    out->outpatientFactor = ToMillionths(q.number(QStringLiteral("M2J000")));
    out->retail = ToMillionths(q.number(QStringLiteral("LSJ000")));
    out->purchase = ToMillionths(q.number(QStringLiteral("GJJ000")));
    return true;
}

ReqLine LineFromPick(const DocKind &kind, qint64 drug, const QString &name, const QString &spec,
                     const DrugUnitData &units)
{
    ReqLine l;
    l.drug = drug;
    l.name = name.trimmed();
    l.spec = spec.trimmed();
    // A borrowing line starts on the first of its unit choices, with that choice's factor and
    // prices. Every other kind uses the stock unit, the stock factor and the drug's own retail and
    // purchase prices.
    if (kind.unitRule == UnitRule::Borrow) {
        l.units = BorrowUnitChoices(units);
        l.hasUnits = true;
        const t_CFDWXX &inpatient = l.units.Units[0];
        l.unit = inpatient.Name;
        l.factor = inpatient.Factor;
        l.retail = inpatient.RetailPrice;
        l.purchase = inpatient.PurchasePrice;
    } else {
        l.unit = units.stockUnit;
        l.factor = MillionthsText(units.stockFactor);
        l.retail = MillionthsText(units.retail);
        l.purchase = MillionthsText(units.purchase);
    }
    return l;
}

QString NewDocumentNumber(db::Connection &c, const DocKind &kind)
{
    // Taking a number writes the series; a screen that takes it when it
    // opens must not leave that write pending while the user types, so the
    // call commits what it opened itself.
    const bool own = !c.inTransaction();
    db::StoredProc p(c, QStringLiteral("SF_YK_GETLSH"));
    p.setParam(QStringLiteral("P_LSH"), kind.numberSeries).execProc();
    const QString number = p.paramText(QStringLiteral("RESULT")).trimmed();
    if (own && c.inTransaction())
        c.commit();
    return number;
}

bool LoadDocument(db::Connection &c, const DocKind &kind, const QString &number, ReqDocument *out)
{
    // The LEFT JOIN lets a header whose supplier has no BM_BMBM00 row still load, with an empty
    // supplier name.
    db::Query h(c, QStringLiteral("SELECT h.*, b.BMMC00 AS SUPPLIER_NAME FROM %1 h "
                                  "LEFT JOIN BM_BMBM00 b ON b.BMBH00 = h.%2 WHERE h.%3 = :N AND h.CKLXBH = :T")
                       .arg(kind.headerTable, kind.supplierColumn, kind.numberColumn));
    h.bind(QStringLiteral("N"), number.trimmed()).bind(QStringLiteral("T"), kind.typeCode).exec();
    if (!h.next())
        return false;
    ReqDocument doc;
    doc.number = h.text(kind.numberColumn).trimmed();
    doc.supplier = h.integer(kind.supplierColumn);
    doc.ward = h.integer(kind.wardColumn);
    doc.state = h.text(kind.stateColumn).trimmed();
    doc.supplierName = h.text(QStringLiteral("SUPPLIER_NAME")).trimmed();
    // The header query is finished before the line query runs on the same connection.
    h.finish();
    // Lines come back in key order, and each key is kept so that UpdateDocument can tell stored
    // lines from new ones.
    db::Query l(c, QStringLiteral("SELECT * FROM %1 WHERE %2 = :N ORDER BY %3")
                       .arg(kind.lineTable, kind.numberColumn, kind.lineKey));
    l.bind(QStringLiteral("N"), doc.number).exec();
    while (l.next()) {
        ReqLine line;
        line.key = l.integer(kind.lineKey);
        line.drug = l.integer(QStringLiteral("YPNM00"));
        line.name = l.text(QStringLiteral("YPMC00")).trimmed();
        line.spec = l.text(QStringLiteral("YPGG00")).trimmed();
        line.unit = l.text(kind.unitColumn).trimmed();
        line.factor = numberText(l.value(QStringLiteral("ZHL000")));
        line.retail = numberText(l.value(kind.priceColumn));
        line.purchase = numberText(l.value(QStringLiteral("GJDJ00")));
        line.quantity = numberText(l.value(kind.quantityColumn));
        line.remark = l.text(QStringLiteral("BZ0000"));
        if (kind.pharmacyLines) {
            line.wholesale = numberText(l.value(QStringLiteral("PFDJ00")));
            line.batch = l.text(QStringLiteral("SCPH00")).trimmed();
        }
        doc.lines << line;
    }
    *out = doc;
    return true;
}

void InsertDocument(db::Connection &c, const DocKind &kind, const ReqDocument &doc, qint64 operatorId)
{
    try {
        c.begin();
        const Stamp now = serverStamp(c);
        QString columns = QStringLiteral("%1,%2,%3,CKLXBH,%4,%5,%6,%7")
                              .arg(kind.numberColumn, kind.supplierColumn, kind.wardColumn, kind.stateColumn,
                                   kind.operatorColumn, kind.dateColumn, kind.timeColumn);
        // Every new header starts in state '0', the open state that UpdateDocument and
        // DeleteDocument require.
        QString values = QStringLiteral(":N,:S,:W,:T,'0',:O,:D,:H");
        if (borrowing(kind)) {
            columns += QStringLiteral(",JYSFGH");
            values += QStringLiteral(",'N'");
        }
        db::Query h(c, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(kind.headerTable, columns, values));
        h.bind(QStringLiteral("N"), doc.number.trimmed())
            .bind(QStringLiteral("S"), doc.supplier)
            .bind(QStringLiteral("W"), doc.ward)
            .bind(QStringLiteral("T"), kind.typeCode)
            .bind(QStringLiteral("O"), operatorId)
            .bind(QStringLiteral("D"), now.date)
            .bind(QStringLiteral("H"), now.time)
            .exec();
        // Every line is inserted with a fresh key, so keys held by the caller are not used.
        for (const ReqLine &l : doc.lines)
            insertLine(c, kind, doc.number.trimmed(), l);
        c.commit();
    } catch (...) {
        rollBackQuietly(c);
        throw;
    }
}

WriteResult UpdateDocument(db::Connection &c, const DocKind &kind, const ReqDocument &doc,
                           const QList<qint64> &removedKeys, qint64 operatorId)
{
    try {
        c.begin();
        const QString number = doc.number.trimmed();
        // The header first: it holds the document while the lines change,
        // and it tells whether the document is still open and the ward's.
        QString sets = QStringLiteral("%1 = :S, %2 = :O").arg(kind.supplierColumn, kind.operatorColumn);
        // The department requisition keeps the date and time it was first entered; the other kinds
        // are restamped at each save.
        const bool restamp = !departmentRequisition(kind);
        if (restamp)
            sets += QStringLiteral(", %1 = :D, %2 = :H").arg(kind.dateColumn, kind.timeColumn);
        db::Query h(c, QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(kind.headerTable, sets, openCondition(kind)));
        h.bind(QStringLiteral("S"), doc.supplier)
            .bind(QStringLiteral("O"), operatorId)
            .bind(QStringLiteral("N"), number)
            .bind(QStringLiteral("W"), doc.ward)
            .bind(QStringLiteral("T"), kind.typeCode);
        if (restamp) {
            const Stamp now = serverStamp(c);
            h.bind(QStringLiteral("D"), now.date).bind(QStringLiteral("H"), now.time);
        }
        h.exec();
        // No header matched: the number, ward or type is different, or the state is no longer '0'.
        // Nothing has been written at this point, so rolling back returns the connection to its
        // state before the call.
        if (h.rowsAffected() == 0) {
            rollBackQuietly(c);
            return WriteResult::NotOpen;
        }
        // Keys of 0 or below belong to lines never stored, so they are skipped. Each delete is
        // also limited to this document's number.
        for (const qint64 key : removedKeys) {
            if (key <= 0)
                continue;
            db::execSql(c, QStringLiteral("DELETE FROM %1 WHERE %2 = :K AND %3 = :N")
                               .arg(kind.lineTable, kind.lineKey, kind.numberColumn),
                        {{QStringLiteral("K"), key}, {QStringLiteral("N"), number}});
        }
        // A stored line whose row is gone raises an application error. The catch below then rolls
        // back the header and every line changed so far.
        for (const ReqLine &l : doc.lines) {
            if (l.key > 0) {
                if (!updateLine(c, kind, number, l))
                    throw db::DbError::application(u("单据的药品已被删除，请重新打开该单据！"));
            } else {
                insertLine(c, kind, number, l);
            }
        }
        c.commit();
        return WriteResult::Done;
    } catch (...) {
        rollBackQuietly(c);
        throw;
    }
}

WriteResult DeleteDocument(db::Connection &c, const DocKind &kind, const QString &number, qint64 ward)
{
    try {
        c.begin();
        // The header is deleted first, under the open condition. Lines are removed only when that
        // delete found the header, and both deletes are committed together.
        const int gone = db::execSql(c, QStringLiteral("DELETE FROM %1 WHERE %2").arg(kind.headerTable, openCondition(kind)),
                                     {{QStringLiteral("N"), number.trimmed()},
                                      {QStringLiteral("W"), ward},
                                      {QStringLiteral("T"), kind.typeCode}});
        if (gone == 0) {
            rollBackQuietly(c);
            return WriteResult::NotOpen;
        }
        db::execSql(c, QStringLiteral("DELETE FROM %1 WHERE %2 = :N").arg(kind.lineTable, kind.numberColumn),
                    {{QStringLiteral("N"), number.trimmed()}});
        c.commit();
        return WriteResult::Done;
    } catch (...) {
        rollBackQuietly(c);
        throw;
    }
}

} // namespace ward
