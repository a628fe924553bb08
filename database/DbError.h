#pragma once
#include <QList>
#include <QString>
#include <QVariant>
#include <utility>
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
    // A deadlock or a serialization failure: the server undid the whole
    // transaction because another session wrote the same rows at the same
    // time; run again from its start, the work normally succeeds.
    bool isConflict() const;

    // A business refusal raised by a stored procedure.
    static DbError application(const QString &message, int code = 20001);
    // Translate a driver error of the given back end.
    static DbError fromSql(const QSqlError &error, Backend backend, const QString &statement = {});
    // The same, for a statement with its bound values: a value too long
    // for its column names the column, which PostgreSQL leaves out.
    static DbError fromSql(const QSqlError &error, Backend backend, const QString &statement,
                           const QList<std::pair<QString, QVariant>> &binds);
    // The refusal of a text holding a NUL character, which no back end
    // stores as text; `name` is the parameter.
    static DbError nulCharacter(const QString &name);

private:
    QString m_text;
};

} // namespace db
