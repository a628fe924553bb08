/*
 * Prepares the contraindication grid for its save and reads it back. RenumberContraGroups drops
 * rows without a drug, then walks the kept rows and carries the current group's number and name
 * down to each row marked as in the group above. DeriveSameGroupMarks rebuilds those marks from
 * loaded group numbers. UsageKindOfCategory picks the usage list for a drug category.
 */
#include "pharmacy/DrugDictionaryRules.h"

namespace ward {

ContraRenumbering RenumberContraGroups(QList<ContraGroupRow> &rows, qint64 tableMax)
{
    ContraRenumbering out;
    // Rows without a drug leave; a saved one stops the save instead.
    QList<ContraGroupRow> kept;
    for (int i = 0; i < rows.size(); ++i) {
        const ContraGroupRow &r = rows.at(i);
        if (r.drug == 0 || r.drugName.trimmed().isEmpty()) {
            if (r.saved) {
                // Returns before rows is reassigned, so the caller's grid is left as it was.
                out.refused = i;
                return out;
            }
            out.dropped << i;
            continue;
        }
        kept << r;
    }
    rows = kept;
    if (rows.isEmpty())
        return out;
    qint64 m = tableMax;
    ContraGroupRow &first = rows.first();
    if (m == 0) {
        first.group = 1;
        m = 1;
    } else if (first.group == 0) {
        first.group = ++m;
    }
    qint64 g = first.group;
    QString n = first.name;
    for (int i = 1; i < rows.size(); ++i) {
        ContraGroupRow &r = rows[i];
        if (r.sameGroup) {
            if (r.group != g)
                r.group = g;
            if (r.name != n)
                r.name = n;
            continue;
        }
        // Example: tableMax 7 and rows (3,"A"), (same group), (3,"B"): the second row becomes 3
        // "A" and the third gets 8; had the third been named "A", it would become "A0".
        if (r.group == g || r.group == 0) {
            r.group = ++m;
        }
        g = r.group;
        if (r.name == n)
            r.name = n + QLatin1Char('0');
        n = r.name;
    }
    return out;
}

QList<bool> DeriveSameGroupMarks(const QList<qint64> &groups)
{
    QList<bool> marks;
    for (int i = 0; i < groups.size(); ++i)
        marks << (i > 0 && groups.at(i) == groups.at(i - 1));
    return marks;
}

int UsageKindOfCategory(const QString &categoryCode, const QString &categoryName)
{
    return categoryName.trimmed() == QStringLiteral("中草药") || categoryCode.trimmed() == QLatin1String("2") ? 2 : 1;
}

} // namespace ward
