#pragma once
#include <QString>
#include <stdexcept>

class QSqlError;

namespace db {

enum class Backend;

// A database error as the hospital's server words it ("ORA-00001: ...",
// "ORA-20001: <text>"), so that the error reporting reads the same text
// whichever back end produced it.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString &text);
    const QString &text() const { return m_text; }
    // The five-character code of the first "ORA-" entry, or empty.
    QString oraCode() const;

    // A business refusal raised by a stored procedure.
    static DbError application(const QString &message, int code = 20001);
    // Translate a driver error of the given back end.
    static DbError fromSql(const QSqlError &error, Backend backend, const QString &statement = {});

private:
    QString m_text;
};

} // namespace db
