/*
 * Decides whether a model row meets filter conditions. It finds each condition's column by field
 * name, reads the cell and compares it as a number range, a date range or a text keyword.
 */
#include "components/TFieldList.h"

#include "components/TQueryTableModel.h"

#include <QAbstractItemModel>
#include <QDateTime>

namespace ward {

int modelColumnOfField(const QAbstractItemModel &model, const QString &field)
{
    const QString f = field.trimmed();
    const int n = model.columnCount();
    for (int c = 0; c < n; ++c) {
        const QVariant name = model.headerData(c, Qt::Horizontal, FieldNameRole);
        // The FieldNameRole header is preferred, and the display title is used only when the model
        // gives none.
        const QString text = name.isValid() ? name.toString() : model.headerData(c, Qt::Horizontal).toString();
        if (text.compare(f, Qt::CaseInsensitive) == 0)
            return c;
    }
    return -1;
}

QDateTime readDateTime(const QVariant &value, bool *hasTime)
{
    if (hasTime)
        *hasTime = false;
    if (value.isNull())
        return QDateTime();
    if (value.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = value.toDateTime();
        if (hasTime)
            *hasTime = dt.time() != QTime(0, 0);
        return dt;
    }
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().startOfDay();
    // Formats with a time are tried before date-only ones. The first format that parses wins.
    const QString t = value.toString().trimmed();
    static const char *const withTime[] = {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyyMMdd HH:mm:ss",
                                           "yyyyMMddHH:mm:ss", "yyyy.MM.dd HH:mm:ss", "yyyy.MM.ddHH:mm:ss",
                                           "yyyy/MM/dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss"};
    for (const char *f : withTime) {
        const QDateTime dt = QDateTime::fromString(t, QString::fromLatin1(f));
        if (dt.isValid()) {
            if (hasTime)
                *hasTime = dt.time() != QTime(0, 0);
            return dt;
        }
    }
    static const char *const dateOnly[] = {"yyyy-MM-dd", "yyyyMMdd", "yyyy.MM.dd", "yyyy/MM/dd"};
    for (const char *f : dateOnly) {
        const QDate d = QDate::fromString(t, QString::fromLatin1(f));
        if (d.isValid())
            return d.startOfDay();
    }
    return QDateTime();
}

namespace {

bool passes(const QAbstractItemModel &model, int row, int column, const TFieldList &c)
{
    const QModelIndex idx = model.index(row, column);
    QVariant value = model.data(idx, Qt::EditRole);
    if (!value.isValid())
        value = model.data(idx, Qt::DisplayRole);
    const FieldKind kind = columnKind(model, column, value);
    if (isNumericKind(kind)) {
        // An empty numeric cell never matches, whatever the range.
        if (value.isNull() || value.toString().trimmed().isEmpty())
            return false;
        bool ok1 = false, ok2 = false, ok3 = false;
        const double v = value.toString().trimmed().toDouble(&ok1);
        const double from = c.FromValue.toString().trimmed().toDouble(&ok2);
        const double to = c.ToValue.toString().trimmed().toDouble(&ok3);
        // Both ends are inclusive, so from 10 to 20 accepts 10, 15 and 20. Any bound that is not a
        // number rejects every row.
        return ok1 && ok2 && ok3 && from <= v && v <= to;
    }
    if (kind == FieldKind::Date) {
        const QDateTime v = readDateTime(value);
        bool toHasTime = false;
        const QDateTime from = readDateTime(c.FromValue);
        QDateTime to = readDateTime(c.ToValue, &toHasTime);
        if (!v.isValid() || !from.isValid() || !to.isValid())
            return false;
        // If the to bound had a time other than midnight, that instant is the inclusive end.
        // Otherwise the end is the start of the next day, so a value at 18:30 on the to day
        // passes.
        if (toHasTime)
            return from <= v && v <= to;
        // The whole to-day belongs to the range.
        return from <= v && v < to.addDays(1);
    }
    // Texts, and every other kind by its text.
    const QString text = model.data(idx, Qt::DisplayRole).toString().trimmed().toLower();
    // The cell text is trimmed but the keyword is not, and an empty keyword matches every row.
    return text.contains(c.FromValue.toString().toLower());
}

} // namespace

bool FilterGridRecord(const QAbstractItemModel &model, int sourceRow, const QList<TFieldList> &conditions)
{
    for (const TFieldList &c : conditions) {
        if (!c.Active)
            continue;
        const int column = modelColumnOfField(model, c.FieldName);
        // A condition on a field the model lacks rejects every row rather than being skipped.
        if (column < 0)
            return false;
        if (!passes(model, sourceRow, column, c))
            return false;
    }
    // With no conditions, or only inactive ones, every row passes.
    return true;
}

} // namespace ward
