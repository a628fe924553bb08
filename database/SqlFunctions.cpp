#include "database/SqlFunctions.h"

#include <sqlite3.h>

namespace db {

QString ageText(const QString &birthYmd, const QDate &today)
{
    const QString t = birthYmd.trimmed();
    const QDate birth = QDate::fromString(t.left(8), QStringLiteral("yyyyMMdd"));
    if (!birth.isValid() || birth > today)
        return QString();
    int years = today.year() - birth.year();
    if (today.month() < birth.month() || (today.month() == birth.month() && today.day() < birth.day()))
        --years;
    if (years >= 1)
        return QStringLiteral("%1岁").arg(years);
    int months = (today.year() - birth.year()) * 12 + today.month() - birth.month();
    if (today.day() < birth.day())
        --months;
    if (months >= 1)
        return QStringLiteral("%1月").arg(months);
    return QStringLiteral("%1天").arg(birth.daysTo(today));
}

namespace {

void sfCsrqToNl(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (argc != 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString birth = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(argv[0])));
    const QString text = ageText(birth, QDate::currentDate());
    if (text.isEmpty()) {
        sqlite3_result_null(ctx);
        return;
    }
    const QByteArray utf8 = text.toUtf8();
    sqlite3_result_text(ctx, utf8.constData(), utf8.size(), SQLITE_TRANSIENT);
}

} // namespace

void registerSqliteFunctions(sqlite3 *handle)
{
    sqlite3_create_function_v2(handle, "SF_BQ_CSRQTONL", 1, SQLITE_UTF8, nullptr, sfCsrqToNl, nullptr, nullptr,
                               nullptr);
}

} // namespace db
