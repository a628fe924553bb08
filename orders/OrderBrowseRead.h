#pragma once
// What the order browse's read (LoadOrderBrowse, declared with the browse's
// filters in UnitBQ_YZLL.h) makes its texts with.
#include <QString>
#include <QVariant>

namespace ward {

// A number as the browse texts show it: no trailing zeros after the point
// ("1.5000" and 1.5 read "1.5", 2.0 reads "2"), empty for NULL.
QString OrderNumberText(const QVariant &v);
// Appends OrderNumberText(v) to `out`.
void AppendOrderNumber(const QVariant &v, QString &out);

} // namespace ward
