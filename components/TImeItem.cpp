/*
 * Parses the two texts a dictionary item is set up with: the ";"-separated match fields into an
 * upper-cased list, and the SELECT text into a table name. Columns are appended in call order.
 */
#include "components/TImeItem.h"

#include <QRegularExpression>

namespace ward {

void TImeItem::setMatchField(const QString &fields)
{
    m_matchField = fields;
    m_matchFields.clear();
    // For example, "py; ;wb;" gives ["PY", "WB"]: blank pieces are dropped.
    for (const QString &f : fields.split(QLatin1Char(';'))) {
        const QString t = f.trimmed();
        if (!t.isEmpty())
            m_matchFields << t.toUpper();
    }
}

void TImeItem::setSQL(const QString &sql)
{
    // The text itself is kept as written, so that its literals stay intact.
    m_sql = sql;
    // For "select a from his.drug where 1=1" the table name becomes "HIS.DRUG". "FROM (" does not
    // match here, so the search moves on to a later FROM.
    static const QRegularExpression from(QStringLiteral("\\bFROM\\s+([^\\s,()]+)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const auto m = from.match(sql);
    if (m.hasMatch())
        m_tableName = m.captured(1).toUpper();
}

void TImeItem::addColumn(const QString &field, const QString &title, bool visible, int width)
{
    Columns.append({field, title, visible, width});
}

} // namespace ward
