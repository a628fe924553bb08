/*
 * Adds filter conditions to a TWardGrid's proxy from the focused cell. ShowFilterDialog reads the
 * cell's field, kind and value and opens TFrmLookFor_GridEh prefilled with them. It turns the
 * answer into a TFieldList that is appended to the proxy's conditions. TDbGridEhFilter forwards to
 * these free functions for its guarded grid.
 */
#include "components/TDbGridEhFilter.h"

#include "app/DialogHook.h"
#include "components/TFrmLookFor_GridEh.h"
#include "components/TQueryTableModel.h"
#include "components/TWardGrid.h"

#include <QDateTime>

namespace ward {

namespace {

// Dates come back as yyyy-MM-dd, and only gain HH:mm:ss when the text had a time that is not
// midnight. Unreadable text is returned unchanged.
QString standardDateTimeText(const QString &text)
{
    bool hasTime = false;
    const QDateTime dt = readDateTime(text, &hasTime);
    if (!dt.isValid())
        return text;
    return hasTime ? dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : dt.toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

bool ShowFilterDialog(TWardGrid *grid)
{
    if (!grid || !grid->sourceModel())
        return false;
    const QAbstractItemModel &model = *grid->sourceModel();
    const QModelIndex current = grid->currentIndex();
    if (!current.isValid())
        return false;
    // The focused index belongs to the proxy, so it is mapped to the source model, which is the
    // model the field names and values come from.
    const int column = grid->proxy()->mapToSource(current).column();
    const int row = grid->proxy()->mapToSource(current).row();
    const QModelIndex src = model.index(row, column);
    QVariant value = model.data(src, Qt::EditRole);
    const FieldKind kind = columnKind(model, column, value);
    const QString field = grid->fieldName(column);
    if (field.isEmpty())
        return false;

    TFrmLookFor_GridEh dlg(grid->window());
    dlg.FieldName = field;
    dlg.Caption = grid->columnTitle(column);
    dlg.TypeName = fieldKindName(kind);
    if (kind == FieldKind::Other)
        dlg.TypeName = fieldKindName(FieldKind::String); // filtered by its text
    if (kind == FieldKind::Date) {
        const QDateTime dt = readDateTime(value);
        dlg.FromText = dt.isValid() ? dt.toString(QStringLiteral("yyyy-MM-dd")) : QString();
    } else {
        // A null value starts with an empty bound; otherwise the displayed text is offered.
        dlg.FromText = value.isNull() ? QString() : model.data(src, Qt::DisplayRole).toString();
    }
    dlg.ToText = dlg.FromText;
    execDialog(dlg);

    // Cancel returns kGiveUpFlag, and an empty answer adds nothing. Both report false.
    if (dlg.FromText == kGiveUpFlag || dlg.FromText.trimmed().isEmpty())
        return false;
    TFieldList c;
    c.Active = true;
    c.FieldName = field;
    c.Caption = dlg.Caption;
    c.FormName = grid->window() ? grid->window()->objectName() : QString();
    c.DataSetName = grid->objectName();
    if (dlg.TypeName == QLatin1String("date")) {
        c.FromValue = standardDateTimeText(dlg.FromText);
        c.ToValue = standardDateTimeText(dlg.ToText);
    } else if (dlg.TypeName == QLatin1String("string") || dlg.TypeName == QLatin1String("widestring")) {
        c.FromValue = dlg.FromText;
        c.ToValue = dlg.FromText;
    } else {
        c.FromValue = dlg.FromText;
        c.ToValue = dlg.ToText;
    }
    // The condition is appended to those already present, and a row must meet all of them.
    grid->proxy()->addCondition(c);
    return true;
}

void ClearGridFilter(TWardGrid *grid)
{
    if (grid)
        grid->proxy()->clearConditions();
}

QList<TFieldList> GridFilterConditions(const TWardGrid *grid)
{
    return grid ? grid->proxy()->conditions() : QList<TFieldList>();
}

TDbGridEhFilter::TDbGridEhFilter(QObject *parent) : QObject(parent) {}

bool TDbGridEhFilter::Filter()
{
    return ShowFilterDialog(m_grid);
}

void TDbGridEhFilter::ClearFilter()
{
    ClearGridFilter(m_grid);
}

} // namespace ward
