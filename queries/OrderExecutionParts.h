#pragma once
// What the drug and non-drug order execution queries share: the criteria
// panel (admission number, bed, name, order number), its conditions with
// bound values, the state and reversal texts, and the fee lines of a bill
// with those of the bills that reverse it.
#include <QString>
#include <QVariantMap>

class QGridLayout;
class QLineEdit;
class QWidget;

namespace ward {

class TUserMaskEdit;
class WardQueryGrid;

// 'YYYYMMDD' and 'HH:MM:SS' columns as 'YYYY.MM.DD HH:MM:SS'; NULL without a date.
QString DateTimeSql(const QString &dateColumn, const QString &timeColumn);
// Order state YZZT00 as its text ("新开" … "疑问").
QString OrderStateSql(const QString &column);
// Reversal marker CXBZ00: 'Z' empty, '+' "被冲", '-' "冲销".
QString ReversalSql(const QString &column);

// The fee lines of bill :djh000 followed by those of the bills reversing it.
QString BillFeesSql(bool reversingOnlyPositive);

// The warning when no key criterion is given.
inline const QString kNeedKeyCriterion = QStringLiteral("至少指定住院号，床号，医嘱号中的一个！");

struct ExecutionCriteria {
    QLineEdit *edtZYH = nullptr, *edtCH = nullptr, *edtXm = nullptr;
    TUserMaskEdit *EdtYzh = nullptr;

    // Builds the four edits into a layout row.
    void build(QWidget *form, QGridLayout *layout);
    // True when admission number, bed or order number is given; the name
    // alone is not enough.
    bool hasKey() const;
    // Opens `grid` on `sql` (whose patient table is `b`) narrowed by
    // " AND <col> = :x" for each filled edit, in the order admission number,
    // bed, order number (`orderColumn`), name, the values bound; then `tail`
    // (further conditions and the order), and the cursor on the first row.
    void open(WardQueryGrid &grid, QString sql, QVariantMap binds, const QString &orderColumn,
              const QString &tail) const;
};

} // namespace ward
