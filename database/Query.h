#pragma once
#include "database/Connection.h"

#include <QSqlQuery>
#include <QDate>
#include <QSqlRecord>
#include <QTime>
#include <QVariant>
#include <initializer_list>
#include <utility>

namespace db {

struct PreparedStatement;

// Normalises a value before binding: an empty text binds as NULL, as on the
// hospital's server, so that an empty required field meets ORA-01400.
QVariant bindable(const QVariant &v);

// A day and a time of day as the tables keep them: 'yyyyMMdd', 'HH:mm:ss'.
QString ymd(const QDate &d);
QString hms(const QTime &t);
// NULL for an empty text, else the text.
QVariant textOrNull(const QString &t);
// The whole number a text holds (blanks around it allowed), else NULL.
QVariant wholeNumberOrNull(const QString &text);

// A query with named bound parameters (":NAME") on a Connection. Every error
// leaves it as a DbError in the server's words. Values are never pasted into
// the SQL text.
class Query {
public:
    explicit Query(Connection &c);
    Query(Connection &c, const QString &sql);

    void prepare(const QString &sql);
    const QString &sql() const { return m_sql; }
    // Name with or without the leading ':'; case as written in the SQL.
    Query &bind(const QString &name, const QVariant &value);
    Query &bindAll(std::initializer_list<std::pair<QString, QVariant>> values);

    // Runs the statement ("Commit" and "RollBack" end the transaction).
    Query &exec();
    bool next();
    bool first();
    bool isActive() const;
    bool isSelect() const;
    int rowsAffected() const;
    QSqlRecord record() const;

    QVariant value(int column) const;
    // Column names compare case-insensitively (PostgreSQL folds them to lower case).
    QVariant value(const QString &column) const;
    QString text(const QString &column) const;
    double number(const QString &column) const;
    qint64 integer(const QString &column) const;

    // The same readers by position, for loops over many rows: each reads
    // as value(column) converts, but on SQLite makes no QVariant, and
    // appendText converts a stored text once, straight into the caller's.
    bool isNull(int column) const;
    // NULL reads as a null text on every back end (an empty text is not null).
    QString text(int column) const;
    double number(int column) const;
    qint64 integer(int column) const;
    // Appends the column's text to `out`; false, with nothing appended, for NULL.
    bool appendText(int column, QString &out) const;

    void finish();
    QSqlQuery &raw() { return m_q; }
    Connection &connection() { return m_c; }

private:
    Connection &m_c;
    QSqlQuery m_q;
    QString m_sql;
    QList<std::pair<QString, QVariant>> m_binds;
    // The statement leased in m_binds, kept at hand for the readers, which
    // run for every column of every row.
    PreparedStatement *m_st = nullptr;
};

// One value of the first row, or an invalid QVariant when there is no row.
QVariant selectValue(Connection &c, const QString &sql,
                     std::initializer_list<std::pair<QString, QVariant>> binds = {});
// Runs one statement, returns the rows it touched.
int execSql(Connection &c, const QString &sql, std::initializer_list<std::pair<QString, QVariant>> binds = {});

// Lists of ids handed between screens as one text ("'12','13'", "12,13"):
// the whole numbers in it, in order; an item that is not one is left out, so
// that nothing of the text ever reaches the SQL.
QList<qint64> parseIdList(const QString &text);
// ":P0, :P1, ..." for `count` ids named after `prefix`, for the brackets of
// an IN; bindIdList binds them. Callers say "nothing to act on" for an empty
// list rather than write "IN ()".
QString idListPlaceholders(const QString &prefix, int count);
void bindIdList(Query &q, const QString &prefix, const QList<qint64> &ids);

} // namespace db
