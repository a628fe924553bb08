#include "database/SqlFunctions.h"

#include <QCoreApplication>

#include <atomic>
#include <charconv>
#include <cstring>
#include <sqlite3.h>

namespace db {

namespace {

// A birth date is the first eight characters of its text, ASCII digits
// 'YYYYMMDD' that name a calendar day (year 0001 on, as QDate counts);
// anything after them (a time, blanks) is not read. Any other text, a
// leading blank included, is no date, on PostgreSQL alike. Read by hand
// because Qt's format parser costs more than the rest of a patient row; the
// result equals QDate::fromString(first eight, "yyyyMMdd").
template <typename Char>
QDate readEightDigits(const Char *text, qsizetype size)
{
    if (size < 8)
        return QDate();
    int digits[8];
    for (int i = 0; i < 8; ++i) {
        if (text[i] < Char('0') || text[i] > Char('9'))
            return QDate();
        digits[i] = int(text[i] - Char('0'));
    }
    const int year = digits[0] * 1000 + digits[1] * 100 + digits[2] * 10 + digits[3];
    const int month = digits[4] * 10 + digits[5];
    const int day = digits[6] * 10 + digits[7];
    return QDate::isValid(year, month, day) ? QDate(year, month, day) : QDate();
}

QDate birthDate(QStringView text)
{
    return readEightDigits(text.utf16(), text.size());
}

// A NUL among the first eight bytes is no digit.
QDate birthDate(const char *utf8, int bytes)
{
    return readEightDigits(utf8, bytes);
}

int wholeYears(const QDate &birth, const QDate &today)
{
    if (!birth.isValid() || birth > today)
        return -1;
    int years = today.year() - birth.year();
    if (today.month() < birth.month() || (today.month() == birth.month() && today.day() < birth.day()))
        --years;
    return years;
}

struct Age {
    int count = -1; // -1: no age
    enum Unit { Years, Months, Days } unit = Years;
};

Age ageOf(const QDate &birth, const QDate &today)
{
    const int years = wholeYears(birth, today);
    if (years < 0)
        return {};
    if (years >= 1)
        return {years, Age::Years};
    int months = (today.year() - birth.year()) * 12 + today.month() - birth.month();
    if (today.day() < birth.day())
        --months;
    if (months >= 1)
        return {months, Age::Months};
    return {int(birth.daysTo(today)), Age::Days};
}

} // namespace

QString ageText(const QString &birthYmd, const QDate &today)
{
    const Age age = ageOf(birthDate(birthYmd), today);
    if (age.count < 0)
        return QString();
    static const QString units[] = {QStringLiteral("岁"), QStringLiteral("月"), QStringLiteral("天")};
    return QString::number(age.count) + units[age.unit];
}

int ageYears(const QString &birthYmd, const QDate &today)
{
    return wholeYears(birthDate(birthYmd), today);
}

namespace {

// The day the age functions count to, read once per run of a statement:
// reading the clock costs a look at the time-zone file, too much for every
// row of a patient list, and one statement should not give two patients born
// the same day two ages across midnight. The connection's statement-start
// hook marks it stale; the next age asked for reads the clock again.
struct StatementDay {
    QDate today;
    bool stale = true;
};

int markStatementStart(unsigned, void *day, void *, void *)
{
    static_cast<StatementDay *>(day)->stale = true;
    return 0;
}

QDate statementToday(sqlite3_context *ctx)
{
    auto *day = static_cast<StatementDay *>(sqlite3_user_data(ctx));
    if (day->stale) {
        day->today = QDate::currentDate();
        day->stale = false;
    }
    return day->today;
}

// The birth date of an age function's argument; invalid for NULL.
QDate birthArgument(sqlite3_value *value)
{
    if (sqlite3_value_type(value) == SQLITE_NULL)
        return QDate();
    const char *text = reinterpret_cast<const char *>(sqlite3_value_text(value));
    return birthDate(text, sqlite3_value_bytes(value));
}

void resultNumberAndUnit(sqlite3_context *ctx, int number, const char *unit)
{
    char text[32];
    char *end = std::to_chars(text, text + 16, number).ptr;
    const size_t unitBytes = std::strlen(unit);
    std::memcpy(end, unit, unitBytes);
    sqlite3_result_text(ctx, text, int(end - text + unitBytes), SQLITE_TRANSIENT);
}

// SF_BQ_CSRQTONL_YEAR(birth date): the whole years as a text.
void sfCsrqToNlYear(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    const int years = argc == 1 ? wholeYears(birthArgument(argv[0]), statementToday(ctx)) : -1;
    if (years < 0)
        sqlite3_result_null(ctx);
    else
        resultNumberAndUnit(ctx, years, "");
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
    const Age age = argc == 1 ? ageOf(birthArgument(argv[0]), statementToday(ctx)) : Age();
    if (age.count < 0) {
        sqlite3_result_null(ctx);
        return;
    }
    static const char *const units[] = {"岁", "月", "天"};
    resultNumberAndUnit(ctx, age.count, units[age.unit]);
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
    // The day lives as long as the connection: the first age function owns
    // it; the other and the statement-start hook only borrow it. Nothing
    // else may set a trace hook on these connections (it would replace this
    // one and leave the day unread after midnight).
    auto *day = new StatementDay;
    sqlite3_create_function_v2(handle, "SF_BQ_CSRQTONL", 1, SQLITE_UTF8, day, sfCsrqToNl, nullptr, nullptr,
                               [](void *d) { delete static_cast<StatementDay *>(d); });
    sqlite3_create_function_v2(handle, "SF_BQ_CSRQTONL_YEAR", 1, SQLITE_UTF8, day, sfCsrqToNlYear, nullptr,
                               nullptr, nullptr);
    sqlite3_trace_v2(handle, SQLITE_TRACE_STMT, markStatementStart, day);
    sqlite3_create_function_v2(handle, "SF_BQ_SESSIONID", 0, SQLITE_UTF8, new qint64(nextSessionId()), sfSessionId,
                               nullptr, nullptr, [](void *id) { delete static_cast<qint64 *>(id); });
    sqlite3_create_function_v2(handle, "SF_BQ_COMPARE", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, sfCompare,
                               nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(handle, "SF_BQ_KYJE00", 2, SQLITE_UTF8, nullptr, sfKyje00, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(handle, "SF_ZY_BRJBMC_BRID00", 2, SQLITE_UTF8, nullptr, sfDiagnosisNames, nullptr,
                               nullptr, nullptr);
}

} // namespace db
