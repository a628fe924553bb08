#pragma once
// The one document-editing piece of the ward's drug documents: a header
// (number, supplier) with lines (drug, unit, factor, prices, quantity,
// remark), read, written and deleted the same way for the three kinds. What
// differs between a borrowing (借药), a drug-store requisition (领药申请) and a
// department requisition to a pharmacy (科室领药) is data: DocKind names the
// tables, columns, document type, number series, the unit rule and the
// texts each kind shows.
//
// The ward writes a document only while it is open (state '0') and only its
// own: every change and delete of a stored document carries that condition
// on the header, in the same transaction as the lines, so that a document a
// pharmacy confirmed meanwhile (or another ward's) is left exactly as it is
// and the screen says so.
#include "app/UnitBQ_YZPublic.h"
#include "pharmacy/RequisitionRules.h"

#include <QList>
#include <QString>

namespace db {
class Connection;
}

namespace ward {

// How a kind's lines take their unit and prices.
enum class UnitRule {
    Borrow,      // inpatient unit at the pick; prices follow the unit, rounded up to cents
    StockPrice,  // stock unit at the pick; the unit changes, prices stay per stock unit
    Requisition, // stock unit at the pick; prices follow the unit to four decimals
};

struct DocKind {
    QString name;           // "借药单", "领药单", "出库单"
    QString headerTable, lineTable;
    QString numberColumn;   // CKDH00 / YPQLDH
    QString lineKey, lineSequence;
    QString numberSeries;   // of SF_YK_GETLSH
    QString stateColumn;    // CKZT00 / QLZT00
    QString wardColumn;     // CKBMBH / CKQXBH
    QString supplierColumn; // YFBMBH / YKBMBH
    QString operatorColumn; // CZY000 / CZYBH0
    QString dateColumn, timeColumn;
    QString typeCode;       // CKLXBH: '08', '05', '01'
    QString unitColumn, quantityColumn, priceColumn; // CKDW00/QLDW00, CKSL00/QLSL00, LSDJ00/QLDJ00
    bool pharmacyLines = false; // YF_YPCKMX: wholesale price and batch
    UnitRule unitRule = UnitRule::Borrow;
    // A change or delete that finds the document no longer open (or not
    // the ward's) says this.
    QString notOpenOnChange, notOpenOnDelete;
    QString deleteQuestion; // with %1 for the number
    QString deleteTitle;
};
const DocKind &BorrowKind();
const DocKind &StoreRequisitionKind();
const DocKind &PharmacyRequisitionKind();

struct ReqLine {
    qint64 key = 0; // the stored line's key; 0 for a line not yet stored
    qint64 drug = 0;
    QString name, spec, unit, factor, retail, purchase, wholesale, quantity, remark, batch;
    // Borrowing lines: the three unit choices and the current one.
    t_CKDWXX units;
    bool hasUnits = false;
};

struct ReqDocument {
    QString number;
    qint64 supplier = 0;
    qint64 ward = 0;
    QString state;
    QString supplierName;
    QList<ReqLine> lines;
};

// The drug's units and prices per stock unit from the drug dictionary;
// false when the drug is unknown.
bool ReadDrugUnits(db::Connection &c, qint64 drug, DrugUnitData *out);

// The line as a pick of `drug` sets it: name and strength as given,
// unit, factor and prices by the kind's unit rule.
ReqLine LineFromPick(const DocKind &kind, qint64 drug, const QString &name, const QString &spec,
                     const DrugUnitData &units);

// A new number of the kind's series (SF_YK_GETLSH).
QString NewDocumentNumber(db::Connection &c, const DocKind &kind);

// Loads a document of the kind by number; false when there is none. The
// caller decides what a document of another ward or state means.
bool LoadDocument(db::Connection &c, const DocKind &kind, const QString &number, ReqDocument *out);

// What a change or delete found.
enum class WriteResult { Done, NotOpen };

// Inserts a new document of the ward with its lines in one transaction
// and commits; raises db::DbError (rolled back) on any failure.
void InsertDocument(db::Connection &c, const DocKind &kind, const ReqDocument &doc, qint64 operatorId);

// Writes a changed open document of the ward: the header (supplier,
// operator, date and time as the kind writes them) under the condition
// that it is still open and the ward's, the removed lines deleted, the
// stored lines updated and the new ones inserted, in one transaction that
// commits. NotOpen when the condition failed: nothing changed. Raises
// db::DbError (rolled back) on any other failure.
WriteResult UpdateDocument(db::Connection &c, const DocKind &kind, const ReqDocument &doc,
                           const QList<qint64> &removedKeys, qint64 operatorId);

// Deletes an open document of the ward with its lines in one transaction;
// NotOpen (nothing changed) when it is confirmed, gone or another ward's.
WriteResult DeleteDocument(db::Connection &c, const DocKind &kind, const QString &number, qint64 ward);

} // namespace ward
