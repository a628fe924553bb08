#include "database/StoredProc.h"
#include "database/Query.h"
#include "database/procedures/Procedures.h"

#include <QMap>
#include <QSet>
#include <mutex>

namespace db {

namespace {
QMap<QString, ProcDefinition> &procedureRegistry()
{
    static QMap<QString, ProcDefinition> r;
    return r;
}

// Procedures that only read open no transaction, so that a call made
// outside one leaves none open behind it.
QSet<QString> &readOnlyProcedures()
{
    static QSet<QString> names;
    return names;
}

void ensureBuiltins()
{
    static std::once_flag once;
    std::call_once(once, [] { registerAllProcedures(); });
}
} // namespace

void ProcedureRegistry::add(const QString &name, const QList<ProcParam> &params, ProcBody body)
{
    ProcDefinition d;
    d.name = name.toUpper();
    for (ProcParam p : params) {
        p.name = p.name.toUpper();
        d.params.append(p);
    }
    d.body = std::move(body);
    procedureRegistry().insert(d.name, d);
}

const ProcDefinition *ProcedureRegistry::find(const QString &name)
{
    ensureBuiltins();
    auto it = procedureRegistry().constFind(name.trimmed().toUpper());
    return it == procedureRegistry().constEnd() ? nullptr : &it.value();
}

QStringList ProcedureRegistry::names()
{
    ensureBuiltins();
    return procedureRegistry().keys();
}

void markReadOnlyProcedure(const QString &name) { readOnlyProcedures().insert(name.trimmed().toUpper()); }

ProcCall::ProcCall(Connection &c, const ProcDefinition &def, QHash<QString, QVariant> &values)
    : conn(c), m_def(def), m_values(values)
{
}

QVariant ProcCall::in(const QString &name) const
{
    return m_values.value(name.toUpper());
}

QString ProcCall::text(const QString &name) const
{
    const QVariant v = in(name);
    return v.isNull() ? QString() : v.toString();
}

double ProcCall::number(const QString &name) const
{
    return in(name).toDouble();
}

qint64 ProcCall::integer(const QString &name) const
{
    const QVariant v = in(name);
    if (v.typeId() == QMetaType::Double)
        return qRound64(v.toDouble());
    return v.toLongLong();
}

bool ProcCall::isNull(const QString &name) const
{
    const QVariant v = in(name);
    return v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
}

void ProcCall::out(const QString &name, const QVariant &value)
{
    m_values.insert(name.toUpper(), value);
}

void ProcCall::commitOwnWork()
{
    if (!callerTransactionOpen)
        conn.commit();
}

void ProcCall::refuse(const QString &message, int code) const
{
    throw DbError::application(message, code);
}

StoredProc::StoredProc(Connection &c, const QString &name) : m_c(c), m_name(name.trimmed().toUpper()) {}

StoredProc &StoredProc::setParam(const QString &name, const QVariant &value)
{
    m_values.insert(name.toUpper(), bindable(value));
    return *this;
}

QVariant StoredProc::param(const QString &name) const
{
    return m_values.value(name.toUpper());
}

QString StoredProc::paramText(const QString &name) const
{
    return param(name).toString();
}

double StoredProc::paramNumber(const QString &name) const
{
    return param(name).toDouble();
}

void StoredProc::execProc()
{
    const ProcDefinition *def = ProcedureRegistry::find(m_name);
    if (!def)
        throw DbError(QStringLiteral("ORA-06550: 必须声明标识符 '%1'").arg(m_name));
    // Out parameters start empty on every call, as on the server.
    QHash<QString, QVariant> values;
    for (const ProcParam &p : def->params) {
        if (p.dir == ParamDir::Out)
            values.insert(p.name, QVariant());
        else
            values.insert(p.name, m_values.value(p.name));
    }
    const bool callerOpen = m_c.inTransaction();
    const QHash<QString, QVariant> given = values;
    // A call that runs in a transaction of its own is run again from its
    // start when the server undid it for a deadlock or a serialization
    // failure: the undo left nothing half-written, and two workstations
    // that collided rarely collide twice. Inside a caller's transaction the
    // caller holds locks of its own: the error goes to the caller.
    constexpr int kAttempts = 3;
    for (int attempt = 1;; ++attempt) {
        try {
            // A call that waited one step for another workstation's lock is
            // undone to its savepoint and run again while the wait lasts.
            for (Connection::LockWaitRetry retry(m_c);;) {
                Connection::Atomic atomic(m_c, !readOnlyProcedures().contains(def->name));
                try {
                    ProcCall call(m_c, *def, values);
                    call.callerTransactionOpen = callerOpen;
                    def->body(call);
                } catch (const DbError &e) {
                    if (retry.again(e, atomic)) {
                        values = given;
                        continue;
                    }
                    throw;
                }
                atomic.done();
                break;
            }
            break;
        } catch (const DbError &e) {
            // A failed call that opened the transaction ends it: no empty
            // transaction is left behind for the next self-committing call
            // to take for its caller's.
            if (!callerOpen && m_c.inTransaction()) {
                try {
                    m_c.rollback();
                } catch (const DbError &) {
                }
            }
            if (callerOpen || !e.isConflict() || attempt == kAttempts)
                throw;
            values = given;
        } catch (...) {
            if (!callerOpen && m_c.inTransaction()) {
                try {
                    m_c.rollback();
                } catch (const DbError &) {
                }
            }
            throw;
        }
    }
    for (const ProcParam &p : def->params) {
        if (p.dir != ParamDir::In)
            m_values.insert(p.name, values.value(p.name));
    }
}

} // namespace db
