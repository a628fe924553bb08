#include "database/SqlFunctions.h"

#include <QCoreApplication>

#include <atomic>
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

int ageYears(const QString &birthYmd, const QDate &today)
{
    const QDate birth = QDate::fromString(birthYmd.trimmed().left(8), QStringLiteral("yyyyMMdd"));
    if (!birth.isValid() || birth > today)
        return -1;
    int years = today.year() - birth.year();
    if (today.month() < birth.month() || (today.month() == birth.month() && today.day() < birth.day()))
        --years;
    return years;
}

namespace {

// SF_BQ_CSRQTONL_YEAR(birth date): the whole years as a text.
void sfCsrqToNlYear(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (argc != 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const int years = ageYears(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(argv[0]))),
                               QDate::currentDate());
    if (years < 0) {
        sqlite3_result_null(ctx);
        return;
    }
    const QByteArray text = QByteArray::number(years);
    sqlite3_result_text(ctx, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

// SF_BQ_SESSIONID(): the number of this connection, different for every
// connection of every process on the machine.
void sfSessionId(sqlite3_context *ctx, int, sqlite3_value **)
{
    sqlite3_result_int64(ctx, *static_cast<const qint64 *>(sqlite3_user_data(ctx)));
}

qint64 nextSessionId()
{
    static std::atomic<qint64> counter{0};
    return QCoreApplication::applicationPid() * 1000000 + (++counter % 1000000);
}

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

// SF_BQ_COMPARE(first, second): the order of two dates 'YYYYMMDD'.
void sfCompare(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (argc != 2 || sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString first = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(argv[0])));
    const QString second = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(argv[1])));
    sqlite3_result_int(ctx, compareDays(first, second));
}

// SF_BQ_KYJE00(mode, patient): what the patient's account of the default
// account category (BM_BRJFLB.SYBZ00 1, in use) may still spend, the
// balance after reservations plus the arrears allowed. Mode 0 is the only
// mode; NULL for another mode or a patient without such an account.
void sfKyje00(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (argc != 2 || sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL
        || sqlite3_value_double(argv[0]) != 0) {
        sqlite3_result_null(ctx);
        return;
    }
    sqlite3_stmt *stmt = nullptr;
    const char *sql = "SELECT z.YKZYE0 + z.YXQFJE FROM ZY_BRZHXX z JOIN BM_BRJFLB l ON l.JFLBID = z.JFLBID "
                      "WHERE z.BRID00 = ?1 AND l.SYBZ00 = 1 AND l.SFYX00 = 'Y' ORDER BY z.JFLBID";
    if (sqlite3_prepare_v2(sqlite3_context_db_handle(ctx), sql, -1, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_result_error(ctx, sqlite3_errmsg(sqlite3_context_db_handle(ctx)), -1);
        return;
    }
    sqlite3_bind_value(stmt, 1, argv[1]);
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW)
        sqlite3_result_value(ctx, sqlite3_column_value(stmt, 0));
    else if (rc == SQLITE_DONE)
        sqlite3_result_null(ctx);
    else
        sqlite3_result_error(ctx, sqlite3_errmsg(sqlite3_context_db_handle(ctx)), -1);
    sqlite3_finalize(stmt);
}

// SF_ZY_BRJBMC_BRID00(stay, category): the names of the stay's diagnoses of
// that category, in the order entered, joined by commas; NULL for none. It
// reads the diagnoses on the statement's own connection.
void sfDiagnosisNames(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (argc != 2 || sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    sqlite3 *handle = sqlite3_context_db_handle(ctx);
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(handle,
                           "SELECT ZDMC00 FROM BQ_BRZDXX WHERE ZYID00 = ?1 AND ZDLB00 = ?2 AND ZDMC00 IS NOT NULL "
                           "ORDER BY ID0000",
                           -1, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_result_error(ctx, sqlite3_errmsg(handle), -1);
        return;
    }
    sqlite3_bind_value(stmt, 1, argv[0]);
    sqlite3_bind_value(stmt, 2, argv[1]);
    QByteArray names;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (!names.isEmpty())
            names += ',';
        names += reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0));
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) {
        sqlite3_result_error(ctx, sqlite3_errmsg(handle), -1);
        return;
    }
    if (names.isEmpty())
        sqlite3_result_null(ctx);
    else
        sqlite3_result_text(ctx, names.constData(), int(names.size()), SQLITE_TRANSIENT);
}

} // namespace

int compareDays(const QString &first, const QString &second)
{
    const int c = QStringView(first).left(8).compare(QStringView(second).left(8));
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

void registerSqliteFunctions(sqlite3 *handle)
{
    sqlite3_create_function_v2(handle, "SF_BQ_CSRQTONL", 1, SQLITE_UTF8, nullptr, sfCsrqToNl, nullptr, nullptr,
                               nullptr);
    sqlite3_create_function_v2(handle, "SF_BQ_CSRQTONL_YEAR", 1, SQLITE_UTF8, nullptr, sfCsrqToNlYear, nullptr,
                               nullptr, nullptr);
    sqlite3_create_function_v2(handle, "SF_BQ_SESSIONID", 0, SQLITE_UTF8, new qint64(nextSessionId()), sfSessionId,
                               nullptr, nullptr, [](void *id) { delete static_cast<qint64 *>(id); });
    sqlite3_create_function_v2(handle, "SF_BQ_COMPARE", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, sfCompare,
                               nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(handle, "SF_BQ_KYJE00", 2, SQLITE_UTF8, nullptr, sfKyje00, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(handle, "SF_ZY_BRJBMC_BRID00", 2, SQLITE_UTF8, nullptr, sfDiagnosisNames, nullptr,
                               nullptr, nullptr);
}

} // namespace db
