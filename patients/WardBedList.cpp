/*
 * Pane for the ward's bed list. The constructor titles the visible columns and marks CWXZ00 as a
 * check column ticked for "1". open runs the caller's query through the pane's select and then
 * hides CWYJ00 and the four staff-code columns. rowOfBed searches the loaded model.
 */
#include "patients/WardBedList.h"

#include "components/GridSort.h"
#include "components/TQueryTableModel.h"
#include "components/TWardGrid.h"

#include <utility>

namespace ward {

// Fields the grid lacks are skipped, so a query without them does not fail.
void HideGridFields(TWardGrid *grid, const QStringList &fields)
{
    for (const QString &f : fields) {
        const int col = grid->columnByField(f);
        if (col >= 0)
            grid->setColumnHidden(col, true);
    }
}

WardBedList::WardBedList(db::Connection &connection, TWardGrid *grid) : TitledGridPane(connection, grid)
{
    const QList<std::pair<const char *, const char *>> titles{
        {"CH0000", "床   号"}, {"FJH000", "房间号"},   {"CWDJMC", "床位分类"}, {"CWF000", "床位费"},
        {"CWXZ00", "编制"},     {"ZRHSXM", "责任护士"}, {"ZYYSXM", "住院医生"}, {"ZZYSXM", "主治医生"},
        {"ZRYSXM", "主任医生"}};
    for (const auto &t : titles)
        model().setColumnTitle(QString::fromLatin1(t.first), QString::fromUtf8(t.second));
    model().setCheckField(QStringLiteral("CWXZ00"), QStringLiteral("1"));
}

void WardBedList::open(const QString &sql, const QVariantMap &binds)
{
    select().setQuery(sql, binds);
    // Hidden after each open, once the query's columns are known.
    select().open();
    HideGridFields(grid(), {QStringLiteral("CWYJ00"), QStringLiteral("ZRHS00"), QStringLiteral("ZYYS00"),
                            QStringLiteral("ZZYS00"), QStringLiteral("ZRYS00")});
}

// Linear scan that returns the first match; only the cell is trimmed before the comparison.
int WardBedList::rowOfBed(const QString &bed) const
{
    for (int r = 0; r < model().rowCount(); ++r)
        if (model().value(r, QStringLiteral("CH0000")).toString().trimmed() == bed)
            return r;
    return -1;
}

} // namespace ward
