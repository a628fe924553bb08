#include "database/Connection.h"
#include "database/Query.h"
#include "database/SqlFunctions.h"
#include "database/StatementCache.h"
#include "platform/DatabaseFileGuard.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUrl>
#include <QUrlQuery>

#include <sqlite3.h>

namespace db {

namespace {

LockWaitHook &lockWaitHook()
{
    static LockWaitHook hook;
    return hook;
}

// SQLite's busy handler: waits in short steps for another workstation's
// lock, telling the program so that it can show its wait window, and gives
// up after the connection's busy timeout (the statement then fails with
// "database is locked", which reads as the server's resource-busy error).
int waitForLock(void *context, int count)
{
    auto *state = static_cast<Connection::LockWait *>(context);
    const LockWaitHook &hook = lockWaitHook();
    if (count == 0) {
        state->clock.start();
        state->lastSignal = -1000;
    }
    const qint64 elapsed = state->clock.elapsed();
    if (elapsed >= state->timeoutMs) {
        if (hook)
            hook(false);
        return 0;
    }
    if (hook && elapsed - state->lastSignal >= 50) {
        state->lastSignal = elapsed;
        hook(true);
    }
    QThread::msleep(10);
    return 1;
}

bool namesOption(const QString &options, const char *key)
{
    const QRegularExpression re(QStringLiteral("(^|[\\s;])%1\\s*=").arg(QLatin1String(key)),
                                QRegularExpression::CaseInsensitiveOption);
    return options.contains(re);
}

// The SQLite file as a URI that never creates it: read-write (or read-only)
// on an existing file only.
QString sqliteUri(const QString &file, bool readOnly)
{
    QUrl url = QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath());
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("mode"), readOnly ? QStringLiteral("ro") : QStringLiteral("rw"));
    url.setQuery(query);
    return url.toString(QUrl::FullyEncoded);
}

} // namespace

void setLockWaitHook(LockWaitHook hook) { lockWaitHook() = std::move(hook); }

QString postgresConnectOptions(const ConnectionSettings &s)
{
    QStringList parts;
    if (!s.options.trimmed().isEmpty())
        parts << s.options.trimmed();
    if (s.connectTimeoutSeconds > 0 && !namesOption(s.options, "connect_timeout"))
        parts << QStringLiteral("connect_timeout=%1").arg(s.connectTimeoutSeconds);
    if (!namesOption(s.options, "keepalives")) {
        if (s.keepalives)
            parts << QStringLiteral("keepalives=1 keepalives_idle=60 keepalives_interval=10 keepalives_count=6");
        else
            parts << QStringLiteral("keepalives=0");
    }
    return parts.join(QLatin1Char(' '));
}

Connection::Connection(const QString &name) : m_name(name) {}

Connection::~Connection()
{
    close();
}

QSqlDatabase Connection::database() const
{
    return QSqlDatabase::database(m_name, false);
}

bool Connection::isOpen() const
{
    return QSqlDatabase::contains(m_name) && database().isOpen();
}

void Connection::open(const ConnectionSettings &s)
{
    close();
    m_settings = s;
    m_dialect = Dialect(s.backend);
    if (s.backend == Backend::SQLite && !s.createIfMissing && !QFileInfo(s.database).isFile())
        throw DbError(QStringLiteral("数据库文件不存在：%1").arg(QDir::toNativeSeparators(QFileInfo(s.database).absoluteFilePath())));
    // SQLite takes an empty file for an empty database: the login would
    // then fail on a missing table without a word about the file.
    if (s.backend == Backend::SQLite && !s.createIfMissing && QFileInfo(s.database).size() == 0)
        throw DbError(QStringLiteral("数据库文件是空的（0 字节），不是可用的数据库：%1")
                          .arg(QDir::toNativeSeparators(QFileInfo(s.database).absoluteFilePath())));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(m_dialect.driverName(), m_name);
        if (!db.isValid())
            throw DbError(QStringLiteral("数据库驱动 %1 不可用").arg(m_dialect.driverName()));
        if (s.backend == Backend::SQLite) {
            QStringList opts;
            if (s.createIfMissing) {
                db.setDatabaseName(s.database);
            } else {
                db.setDatabaseName(sqliteUri(s.database, s.readOnly));
                opts << QStringLiteral("QSQLITE_OPEN_URI");
            }
            if (s.readOnly)
                opts << QStringLiteral("QSQLITE_OPEN_READONLY");
            db.setConnectOptions(opts.join(QLatin1Char(';')));
        } else {
            db.setDatabaseName(s.database);
            if (!s.host.isEmpty())
                db.setHostName(s.host);
            if (s.port > 0)
                db.setPort(s.port);
            if (!s.user.isEmpty())
                db.setUserName(s.user);
            db.setConnectOptions(postgresConnectOptions(s));
        }
        if (!db.open()) {
            const QSqlError e = db.lastError();
            QSqlDatabase::removeDatabase(m_name);
            throw DbError(e.text().trimmed());
        }
    }
    if (s.backend == Backend::SQLite) {
        m_guardedFile = s.database;
        platform::GuardDatabaseFile(m_guardedFile);
        const QVariant handle = database().driver()->handle();
        if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0) {
            if (sqlite3 *h = *static_cast<sqlite3 *const *>(handle.data())) {
                m_lockWait = std::make_unique<LockWait>();
                m_lockWait->timeoutMs = s.busyTimeoutMs;
                sqlite3_busy_handler(h, &waitForLock, m_lockWait.get());
                registerSqliteFunctions(h);
            }
        }
        try {
            if (!s.readOnly) {
                // Several workstations share the file only with a write-ahead
                // log; a file that cannot keep one (a network share, a file in
                // memory) is refused rather than used without it.
                QSqlQuery q(database());
                if (!q.exec(QStringLiteral("PRAGMA journal_mode=WAL")))
                    throw DbError::fromSql(q.lastError(), backend());
                const QString mode = q.next() ? q.value(0).toString().toLower() : QString();
                if (mode != QLatin1String("wal"))
                    throw DbError(QStringLiteral("数据库 %1 无法使用预写日志（WAL）模式，当前为 %2")
                                      .arg(QDir::toNativeSeparators(s.database), mode.isEmpty() ? QStringLiteral("未知") : mode));
                q.finish();
                execRaw(QStringLiteral("PRAGMA synchronous=FULL"));
            }
            execRaw(QStringLiteral("PRAGMA foreign_keys=ON"));
        } catch (...) {
            close();
            throw;
        }
    } else {
        execRaw(QStringLiteral("SET client_min_messages TO WARNING"));
        if (s.readOnly)
            execRaw(QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY"));
        // Waits for locks in short steps (see LockWaitRetry); a statement
        // that runs too long is cancelled by the server.
        if (s.busyTimeoutMs > 0)
            execRaw(QStringLiteral("SET lock_timeout = %1").arg(qMin(s.busyTimeoutMs, kLockStepMs)));
        if (s.statementTimeoutMs > 0)
            execRaw(QStringLiteral("SET statement_timeout = %1").arg(s.statementTimeoutMs));
    }
    m_inTransaction = false;
    m_settledSavepoint.clear();
    m_atomicDepth = 0;
}

void Connection::close()
{
    // The kept statements belong to the connection that goes.
    StatementCache::drop(*this);
    platform::UnguardDatabaseFile(m_guardedFile);
    m_guardedFile.clear();
    if (!QSqlDatabase::contains(m_name))
        return;
    {
        QSqlDatabase db = database();
        if (db.isOpen() && m_inTransaction) {
            QSqlQuery q(db);
            q.exec(QStringLiteral("ROLLBACK"));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
    m_lockWait.reset();
    m_inTransaction = false;
    m_settledSavepoint.clear();
    ++m_generation;
}

void Connection::execRaw(const QString &sql)
{
    traced(sql);
    QSqlQuery q(database());
    if (!q.exec(sql))
        throw DbError::fromSql(q.lastError(), backend(), sql);
}

void Connection::begin()
{
    if (m_inTransaction)
        return;
    execRaw(m_dialect.beginSql());
    m_inTransaction = true;
}

void Connection::commit()
{
    if (!m_inTransaction)
        return;
    // Whatever happens, the transaction is over: SQLite and PostgreSQL both
    // end it on a failed COMMIT.
    m_inTransaction = false;
    m_settledSavepoint.clear();
    ++m_generation;
    traced(QStringLiteral("COMMIT"));
    QSqlQuery q(database());
    if (!q.exec(QStringLiteral("COMMIT"))) {
        const QSqlError e = q.lastError();
        traced(QStringLiteral("ROLLBACK"));
        QSqlQuery r(database());
        r.exec(QStringLiteral("ROLLBACK"));
        throw DbError::fromSql(e, backend());
    }
}

void Connection::rollback()
{
    if (!m_inTransaction)
        return;
    m_inTransaction = false;
    m_settledSavepoint.clear();
    ++m_generation;
    execRaw(QStringLiteral("ROLLBACK"));
}

// Both run on statements the connection keeps prepared: ids are drawn for
// nearly every row a procedure writes.
qint64 Connection::nextval(const QString &sequence)
{
    const QString name = sequence.trimmed().toUpper();
    Atomic atomic(*this, true);
    Query q(*this, m_dialect.isPostgres()
                       ? QStringLiteral("SELECT nextval(:n)")
                       : QStringLiteral("UPDATE WARD_SEQUENCE SET LASTVAL = LASTVAL + INCRBY WHERE SEQNAME = :n RETURNING LASTVAL"));
    q.bind(QStringLiteral("n"), m_dialect.isPostgres() ? name.toLower() : name);
    q.exec();
    if (!q.next())
        throw DbError(QStringLiteral("ORA-02289: 序列不存在 (%1)").arg(name));
    const qint64 v = q.value(0).toLongLong();
    q.finish();
    atomic.done();
    return v;
}

QList<qint64> Connection::nextvals(const QString &sequence, int count)
{
    QList<qint64> values;
    if (count <= 0)
        return values;
    const QString name = sequence.trimmed().toUpper();
    Atomic atomic(*this, true);
    // On SQLite the sequence steps once by the whole block; the block's
    // values are the ones it stepped over.
    Query q(*this, m_dialect.isPostgres()
                       ? QStringLiteral("SELECT nextval(:n) FROM generate_series(1, :c)")
                       : QStringLiteral("UPDATE WARD_SEQUENCE SET LASTVAL = LASTVAL + INCRBY * :c WHERE SEQNAME = :n "
                                        "RETURNING LASTVAL, INCRBY"));
    q.bind(QStringLiteral("n"), m_dialect.isPostgres() ? name.toLower() : name);
    q.bind(QStringLiteral("c"), count);
    q.exec();
    if (m_dialect.isPostgres()) {
        while (q.next())
            values.append(q.value(0).toLongLong());
    } else if (q.next()) {
        const qint64 last = q.value(0).toLongLong();
        const qint64 step = q.value(1).toLongLong();
        for (int i = count - 1; i >= 0; --i)
            values.append(last - step * i);
    }
    if (values.size() != count)
        throw DbError(QStringLiteral("ORA-02289: 序列不存在 (%1)").arg(name));
    q.finish();
    atomic.done();
    return values;
}

QDateTime Connection::serverNow()
{
    traced(m_dialect.serverNowSql());
    QSqlQuery q(database());
    if (!q.exec(m_dialect.serverNowSql()) || !q.next())
        throw DbError::fromSql(q.lastError(), backend());
    return QDateTime::fromString(q.value(0).toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss")).addMSecs(m_clockShiftMs);
}

Connection::Atomic::Atomic(Connection &c, bool write) : m_c(c)
{
    const bool outer = c.m_atomicDepth == 0;
    // A failed statement on PostgreSQL poisons the whole transaction (and a
    // later COMMIT silently rolls back): a savepoint keeps the failure to
    // this statement, as the hospital's server does. SQLite undoes a failed
    // statement by itself, but a procedure is several statements.
    const bool guarded = outer && (write || (c.m_inTransaction && c.m_dialect.isPostgres()));
    if (!guarded) {
        if (write)
            c.begin();
    } else if (c.m_dialect.isPostgres()) {
        // One round trip: the last block's savepoint released, the
        // transaction opened when none is, and this block's savepoint.
        const QString name = QStringLiteral("ward_sp%1").arg(++c.m_savepointCounter);
        QString text;
        if (!c.m_settledSavepoint.isEmpty())
            text = QStringLiteral("RELEASE SAVEPOINT ") + c.m_settledSavepoint + QStringLiteral("; ");
        const bool opens = !c.m_inTransaction;
        if (opens)
            text += c.m_dialect.beginSql() + QStringLiteral("; ");
        text += QStringLiteral("SAVEPOINT ") + name;
        c.m_settledSavepoint.clear();
        try {
            c.execRaw(text);
        } catch (const DbError &) {
            // Whatever of the text ran, a ROLLBACK ends it cleanly.
            if (opens)
                c.m_inTransaction = true;
            throw;
        }
        c.m_inTransaction = true;
        m_savepoint = name;
    } else {
        c.begin();
        const QString name = QStringLiteral("ward_sp%1").arg(++c.m_savepointCounter);
        c.execRaw(QStringLiteral("SAVEPOINT ") + name);
        m_savepoint = name;
    }
    m_generation = c.m_generation;
    m_outer = outer;
    ++c.m_atomicDepth;
}

void Connection::Atomic::done()
{
    m_done = true;
}

Connection::Atomic::~Atomic()
{
    --m_c.m_atomicDepth;
    if (m_savepoint.isEmpty() || !m_c.m_inTransaction || m_generation != m_c.m_generation)
        return; // the block committed or rolled back the whole transaction itself
    try {
        if (!m_done)
            m_c.execRaw(QStringLiteral("ROLLBACK TO SAVEPOINT ") + m_savepoint);
        // On PostgreSQL the release travels with the next block's savepoint,
        // or is left to the COMMIT or ROLLBACK that ends the transaction: one
        // savepoint at most outlives its block.
        if (m_c.m_dialect.isPostgres())
            m_c.m_settledSavepoint = m_savepoint;
        else
            m_c.execRaw(QStringLiteral("RELEASE SAVEPOINT ") + m_savepoint);
    } catch (const DbError &) {
        // The connection is gone; the next statement reports it.
    }
}

Connection::LockWaitRetry::~LockWaitRetry()
{
    if (m_waiting) {
        if (const LockWaitHook &hook = lockWaitHook())
            hook(false);
    }
}

bool Connection::LockWaitRetry::again(const DbError &error, const Atomic &block)
{
    if (!m_c.m_dialect.isPostgres() || error.oraCode() != QLatin1String("00054") || !block.undoable()
        || m_c.m_settings.busyTimeoutMs <= kLockStepMs)
        return false;
    if (!m_clock.isValid())
        m_clock.start();
    // The failed try waited one step already.
    if (m_clock.elapsed() + kLockStepMs >= m_c.m_settings.busyTimeoutMs)
        return false;
    m_waiting = true;
    if (const LockWaitHook &hook = lockWaitHook())
        hook(true);
    return true;
}

static QString firstWord(const QString &sql)
{
    static const QRegularExpression re(QStringLiteral("^\\s*(?:--[^\\n]*\\n\\s*|/\\*.*?\\*/\\s*)*\\(?\\s*([A-Za-z]+)"),
                                       QRegularExpression::DotMatchesEverythingOption);
    const auto m = re.match(sql);
    return m.hasMatch() ? m.captured(1).toUpper() : QString();
}

bool isReadOnlyStatement(const QString &sql)
{
    const QString w = firstWord(sql);
    if (w == QLatin1String("SELECT") || w == QLatin1String("WITH") || w == QLatin1String("VALUES")) {
        static const QRegularExpression dml(QStringLiteral("\\b(INSERT|UPDATE|DELETE)\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
        if (locksRows(sql))
            return false;
        return w != QLatin1String("WITH") || !sql.contains(dml);
    }
    return w == QLatin1String("EXPLAIN") || w == QLatin1String("SHOW");
}

bool isSingleStatement(const QString &sql)
{
    const int n = int(sql.size());
    int i = 0;
    bool ended = false; // a ';' was seen: only blanks and comments may follow
    while (i < n) {
        const QChar ch = sql.at(i);
        if (ch == u'-' && i + 1 < n && sql.at(i + 1) == u'-') {
            const int eol = sql.indexOf(u'\n', i);
            i = eol < 0 ? n : eol + 1;
            continue;
        }
        if (ch == u'/' && i + 1 < n && sql.at(i + 1) == u'*') {
            const int end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
            continue;
        }
        if (ch.isSpace()) {
            ++i;
            continue;
        }
        if (ended)
            return false;
        if (ch == u';') {
            ended = true;
            ++i;
            continue;
        }
        if (ch == u'\'' || ch == u'"') {
            // Quotes end at the next quote that is not doubled.
            int j = i + 1;
            while (j < n) {
                if (sql.at(j) == ch) {
                    if (j + 1 < n && sql.at(j + 1) == ch) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            i = j + 1;
            continue;
        }
        if (ch == u'$') {
            static const QRegularExpression tag(QStringLiteral("\\G\\$([A-Za-z_][A-Za-z_0-9]*)?\\$"));
            const auto m = tag.match(sql, i);
            if (m.hasMatch()) {
                const int end = sql.indexOf(m.captured(0), i + int(m.capturedLength()));
                i = end < 0 ? n : end + int(m.capturedLength());
                continue;
            }
        }
        ++i;
    }
    return true;
}

// Every statement is asked both before it runs: a text longer than the
// longest of the words (upper case never shortens a text) is neither.
constexpr qsizetype kLongestEndWords = 13;

bool isCommitText(const QString &sql)
{
    if (QStringView(sql).trimmed().size() > kLongestEndWords)
        return false;
    const QString t = sql.trimmed().toUpper();
    return t == QLatin1String("COMMIT") || t == QLatin1String("COMMIT;") || t == QLatin1String("COMMIT WORK");
}

bool isRollbackText(const QString &sql)
{
    if (QStringView(sql).trimmed().size() > kLongestEndWords)
        return false;
    const QString t = sql.trimmed().toUpper();
    return t == QLatin1String("ROLLBACK") || t == QLatin1String("ROLLBACK;") || t == QLatin1String("ROLLBACK WORK");
}

} // namespace db
