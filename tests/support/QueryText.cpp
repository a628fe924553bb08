/*
 * Helpers for the data tests that run one statement or procedure on an open connection with named
 * binds and hand back plain results. failure turns a thrown DbError into its text, and other
 * exceptions pass through.
 */
#include "QueryText.h"

#include "database/DbError.h"
#include "database/Query.h"

#include <QSqlRecord>

namespace testsupport {

QStringList rows(db::Connection &c, const QString &sql, Binds binds)
{
    db::Query q(c, sql);
    q.bindAll(binds);
    q.exec();
    QStringList out;
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < q.record().count(); ++i) {
            QString cell = q.value(i).toString();
            bool number = false;
            const double d = cell.toDouble(&number);
            // Only cells with a point are rewritten, so "10.0000" parses to 10 and prints "10";
            // whole numbers and other texts stay as read.
            if (number && cell.contains(QLatin1Char('.')))
                cell = QString::number(d, 'g', 15);
            cells << cell;
        }
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

int count(db::Connection &c, const QString &sql, Binds binds)
{
    return db::selectValue(c, sql, binds).toInt();
}

db::StoredProc call(db::Connection &c, const QString &name, Binds params)
{
    db::StoredProc p(c, name);
    for (const auto &[key, value] : params)
        p.setParam(key, value);
    p.execProc();
    return p;
}

QString failure(const std::function<void()> &f)
{
    try {
        f();
    } catch (const db::DbError &e) {
        return e.text();
    }
    return {};
}

} // namespace testsupport
