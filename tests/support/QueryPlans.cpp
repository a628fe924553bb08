/*
 * Checks which SELECTs sent during a test reach ward-indexed tables. Each distinct statement that
 * has both :z and :w is run under EXPLAIN QUERY PLAN, with the stay and the ward bound. Plan steps
 * that use an index on a ward column are collected, each with the statement's first 200
 * characters.
 */
#include "QueryPlans.h"

#include "database/Query.h"

#include <QRegularExpression>
#include <QSet>

namespace testsupport {

WardSearches searchesByWard(db::Connection &c, const QStringList &sent, qint64 stay, qint64 ward)
{
    static const QRegularExpression param(QStringLiteral(":([A-Za-z_][A-Za-z_0-9]*)"));
    // The ward columns of the tables a stay's rows are kept in.
    static const QRegularExpression byWard(
        QStringLiteral("USING (COVERING )?INDEX IX_\\w+_(BQH000|DQBQ00|BQBMBH|KDBQ00) "));
    WardSearches out;
    QSet<QString> seen;
    for (const QString &sql : sent) {
        if (!sql.trimmed().startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive)
            || !sql.contains(QLatin1String(":z")) || !sql.contains(QLatin1String(":w")) || seen.contains(sql))
            continue;
        seen.insert(sql);
        ++out.examined;
        db::Query plan(c, QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
        for (auto it = param.globalMatch(sql); it.hasNext();) {
            const QString name = it.next().captured(1);
            // Parameters other than z and w get 0 only so that every placeholder is bound.
            plan.bind(name, name == QLatin1String("z") ? QVariant(stay)
                            : name == QLatin1String("w") ? QVariant(ward)
                                                         : QVariant(0));
        }
        plan.exec();
        while (plan.next()) {
            // Column 3 of SQLite's plan output holds the step's detail text.
            const QString step = plan.value(3).toString();
            if (byWard.match(step).hasMatch())
                out.steps << step + QStringLiteral("\n  in ") + sql.left(200);
        }
    }
    return out;
}

} // namespace testsupport
