#pragma once
#include "database/Connection.h"

#include <QHash>
#include <QList>
#include <QVariant>
#include <functional>

namespace db {

enum class ParamDir { In, Out, InOut };
enum class ParamType { Number, Text, Date };

struct ProcParam {
    QString name; // upper case
    ParamType type = ParamType::Text;
    ParamDir dir = ParamDir::In;
};

class ProcCall;
using ProcBody = std::function<void(ProcCall &)>;

struct ProcDefinition {
    QString name;
    QList<ProcParam> params;
    ProcBody body;
};

// The stored procedures of the substitute hospital database: C++ functions
// registered under their SP_ names, run on the caller's connection inside its
// open transaction.
class ProcedureRegistry {
public:
    static void add(const QString &name, const QList<ProcParam> &params, ProcBody body);
    static const ProcDefinition *find(const QString &name);
    static QStringList names();
};

// What a procedure body sees: its connection, its parameters, and the way to
// refuse ("ORA-20001: <text>").
class ProcCall {
public:
    ProcCall(Connection &c, const ProcDefinition &def, QHash<QString, QVariant> &values);
    Connection &conn;

    QVariant in(const QString &name) const;
    QString text(const QString &name) const;   // trimmed? no: as given, null as empty
    double number(const QString &name) const;  // null as 0
    qint64 integer(const QString &name) const; // null as 0
    bool isNull(const QString &name) const;
    void out(const QString &name, const QVariant &value);
    [[noreturn]] void refuse(const QString &message, int code = 20001) const;
    // For a procedure after which the caller issues no commit: commits its
    // work when the call opened the transaction itself; called inside a
    // transaction the caller had open, it leaves the commit to that owner.
    void commitOwnWork();
    // Whether a transaction was open before the call began.
    bool callerTransactionOpen = false;

private:
    const ProcDefinition &m_def;
    QHash<QString, QVariant> &m_values;
};

// A call of a stored procedure by name, with typed in, out and in/out
// parameters. The call is atomic: a refusal undoes everything it wrote.
class StoredProc {
public:
    StoredProc(Connection &c, const QString &name);
    const QString &name() const { return m_name; }
    StoredProc &setParam(const QString &name, const QVariant &value);
    QVariant param(const QString &name) const;
    QString paramText(const QString &name) const;
    double paramNumber(const QString &name) const;
    void execProc(); // throws DbError

private:
    Connection &m_c;
    QString m_name;
    QHash<QString, QVariant> m_values;
};

} // namespace db
