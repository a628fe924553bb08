#pragma once
#include <QList>
#include <QString>
#include <QVariant>

class QAbstractItemModel;

namespace ward {

// One filter condition of a grid: the rows of the grid's model must have the
// field within the range (numbers, dates) or containing the keyword (texts).
struct TFieldList {
    bool Active = true;
    QString FieldName;   // the model's field of the column
    QString Caption;     // the column title
    QString FormName;    // the screen that holds the grid
    QString DataSetName; // the grid's model
    QVariant FromValue;  // text; for a text column the keyword
    QVariant ToValue;    // text; for a text column the keyword again
};

// The from-to values the filter dialog hands back when the user gave no
// condition (Cancel, an empty keyword or an empty bound).
inline const QString kGiveUpFlag = QStringLiteral("giveupFlag");

// True when the row `sourceRow` of `model` meets every active condition.
// The field is found by the model's FieldNameRole header (else its title);
// a condition on a field the model does not have rejects the row. Texts pass
// when their trimmed, lower-cased text contains the keyword lower-cased;
// numbers when from <= value <= to; dates when they fall between the from day
// and the end of the to day. Any other kind of value is compared as text.
bool FilterGridRecord(const QAbstractItemModel &model, int sourceRow, const QList<TFieldList> &conditions);

// The column of `model` whose field is `field` (case-insensitive), or -1.
int modelColumnOfField(const QAbstractItemModel &model, const QString &field);

// A date or date-time read from the texts and values the database holds
// ('YYYYMMDD', 'YYYY-MM-DD', 'YYYY.MM.DD', with or without a time).
QDateTime readDateTime(const QVariant &value, bool *hasTime = nullptr);

} // namespace ward
