#pragma once
// Rules of the drug return screen and its refund dialog, over plain values.
#include <QDate>
#include <QString>
#include <QVariantMap>

namespace ward {

// A condition of a select with its bound values.
struct ReturnCondition {
    QString text;
    QVariantMap binds;
};

// The filter row of the requisition and return-line pages.
struct DrugReturnFilter {
    QString bed, number; // as typed; blank means any
    QDate from, to;      // both ends included
    qint64 ward = 0;
};

// The conditions a filter row adds to the lines `alias` of YF_YZYPSQ: the
// admission number (any stay of it), the bed, the entry date between the
// two dates (both ends included, 'YYYYMMDD') and the login ward. Typed
// texts are trimmed and bound; a blank one adds nothing. A first date after
// the last lists nothing.
ReturnCondition DrugReturnCondition(const DrugReturnFilter &filter, const QString &alias);

// The refund mark a fee starts with in the refund dialog: ticked ('+') when
// its order group, read as a whole number, is above 0; a fee of the batch
// (0) unticked ('Z'); a negative or unreadable number keeps the mark it was
// read with.
QString InitialRefundMark(const QString &orderId, const QString &markAsRead);

// The texts of a requisition line's state QLZT00: a source line in the
// words of a requisition, a return line (CXBZ00 '-') in those of a return.
QStringList SourceLineStateKeys();
QStringList SourceLineStateTexts();
QStringList ReturnLineStateKeys();
QStringList ReturnLineStateTexts();
// Drug category YPDLBH.
QStringList DrugCategoryKeys();
QStringList DrugCategoryTexts();

} // namespace ward
