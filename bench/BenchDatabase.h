#pragma once
// What the benchmark programs share: the PostgreSQL server that HIS_TEST_PG
// names ("host=127.0.0.1 port=55432 user=postgres"), and a throw-away
// database on either back end, dropped when the benchmark ends.
#include "database/Connection.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <memory>

namespace benchdb {

inline db::ConnectionSettings postgresSettings(const QString &database)
{
    db::ConnectionSettings s;
    s.backend = db::Backend::PostgreSQL;
    s.database = database;
    for (const QString &part : qEnvironmentVariable("HIS_TEST_PG").split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString key = part.section(QLatin1Char('='), 0, 0).trimmed().toLower();
        const QString value = part.section(QLatin1Char('='), 1).trimmed();
        if (key == QLatin1String("host"))
            s.host = value;
        else if (key == QLatin1String("port"))
            s.port = value.toInt();
        else if (key == QLatin1String("user"))
            s.user = value;
    }
    return s;
}

} // namespace benchdb
