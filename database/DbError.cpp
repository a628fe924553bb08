#include "database/DbError.h"
#include "database/Dialect.h"
#include "database/SchemaInstaller.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlError>

namespace db {

DbError::DbError(const QString &text) : std::runtime_error(text.toStdString()), m_text(text) {}

QString DbError::oraCode() const
{
    const int at = m_text.indexOf(QLatin1String("ORA-"));
    return at < 0 ? QString() : m_text.mid(at + 4, 5);
}

bool DbError::isConflict() const
{
    const QString code = oraCode();
    return code == QLatin1String("00060") || code == QLatin1String("08177");
}

DbError DbError::application(const QString &message, int code)
{
    return DbError(QStringLiteral("ORA-%1: %2").arg(code, 5, 10, QLatin1Char('0')).arg(message));
}

namespace {

// "UNIQUE constraint failed: T.C, T.D" -> "T.C, T.D"
QString afterColon(const QString &text)
{
    const int at = text.indexOf(QLatin1Char(':'));
    return at < 0 ? text.trimmed() : text.mid(at + 1).trimmed();
}

QString pgDetail(const QSqlError &e)
{
    // The PostgreSQL driver puts "ERROR:  message\nDETAIL: ..." into databaseText.
    QString t = e.databaseText();
    t.remove(QRegularExpression(QStringLiteral("^ERROR:\\s*")));
    return t.split(QLatin1Char('\n')).value(0).trimmed();
}

// The session with the PostgreSQL server is gone (the server ended it, it
// went down, the network dropped it). Nothing sent on it reaches the server
// again and this program does not reconnect: every call after the first
// fails too, and Qt refuses those with no error text at all.
bool pgConnectionLost(const QSqlError &e)
{
    const QString native = e.nativeErrorCode();
    if (native.startsWith(QLatin1String("08")) || native == QLatin1String("57P01") || native == QLatin1String("57P02")
        || native == QLatin1String("57P03"))
        return true;
    // libpq's own words where no SQLSTATE came back.
    static const QRegularExpression libpq(QStringLiteral("server closed the connection unexpectedly|no connection to the "
                                                         "server|connection to server was lost|could not (?:send|receive) "
                                                         "data (?:to|from) server|terminating connection"),
                                          QRegularExpression::CaseInsensitiveOption);
    if (e.databaseText().contains(libpq))
        return true;
    return e.type() == QSqlError::NoError && e.databaseText().trimmed().isEmpty() && e.driverText().trimmed().isEmpty();
}

// As the hospital's server says it: ORA-03113 when the session ends under a
// call (the server's words follow the "*", behind the error dialog's
// details), ORA-03114 for every call after that.
DbError connectionLostError(const QSqlError &e)
{
    static const QString lost = QStringLiteral("与数据库的连接已断开，本次操作没有完成，请重新启动本系统！");
    const QString server = e.databaseText().trimmed();
    if (server.isEmpty() || server.startsWith(QLatin1String("no connection to the server"), Qt::CaseInsensitive))
        return DbError(QStringLiteral("ORA-03114: ") + lost);
    return DbError(QStringLiteral("ORA-03113: ") + lost + QLatin1Char('*') + server);
}

} // namespace

DbError DbError::fromSql(const QSqlError &e, Backend backend, const QString &statement)
{
    const QString native = e.nativeErrorCode();
    const QString dbText = e.databaseText();
    Q_UNUSED(statement);
    if (backend == Backend::SQLite) {
        if (dbText.contains(QLatin1String("UNIQUE constraint failed"))
            || dbText.contains(QLatin1String("PRIMARY KEY must be unique")))
            return DbError(QStringLiteral("ORA-00001: 违反唯一约束条件 (%1)").arg(afterColon(dbText)));
        if (dbText.contains(QLatin1String("NOT NULL constraint failed")))
            return DbError(QStringLiteral("ORA-01400: 无法将 NULL 插入 (%1)").arg(afterColon(dbText)));
        static const QRegularExpression width(QStringLiteral("CHECK constraint failed: (?:WIDTH_(\\w+?)_(\\d+)\\b|length\\((\\w+)\\)\\s*<=\\s*(\\d+))"));
        const auto w = width.match(dbText);
        if (w.hasMatch()) {
            const QString column = w.captured(1).isEmpty() ? w.captured(3) : w.captured(1);
            const QString maximum = w.captured(2).isEmpty() ? w.captured(4) : w.captured(2);
            return DbError(QStringLiteral("ORA-12899: 列 %1 的值太大 (最大值: %2)").arg(column, maximum));
        }
        if (dbText.contains(QLatin1String("database is locked")) || native == QLatin1String("5"))
            return DbError(QStringLiteral("ORA-00054: 资源正忙，等待其他工作站完成保存已超时，本次操作没有完成，请稍后重试"));
        if (dbText.startsWith(QLatin1String("no such table")))
            return DbError(QStringLiteral("ORA-00942: 表或视图不存在 (%1)").arg(afterColon(dbText)));
    } else {
        if (pgConnectionLost(e))
            return connectionLostError(e);
        if (native == QLatin1String("23505"))
            return DbError(QStringLiteral("ORA-00001: 违反唯一约束条件 (%1)").arg(pgDetail(e)));
        if (native == QLatin1String("23502"))
            return DbError(QStringLiteral("ORA-01400: 无法将 NULL 插入 (%1)").arg(pgDetail(e)));
        if (native == QLatin1String("22001")) {
            // "value too long for type character varying(100)": the server
            // names the width but not the column.
            static const QRegularExpression width(QStringLiteral("\\((\\d+)\\)"));
            const auto w = width.match(pgDetail(e));
            return DbError(QStringLiteral("ORA-12899: 列的值太大 (最大值: %1)").arg(w.hasMatch() ? w.captured(1) : QStringLiteral("?")));
        }
        if (native == QLatin1String("40P01"))
            return DbError(QStringLiteral("ORA-00060: 等待资源时检测到死锁：另一工作站同时在修改相同的数据，本次操作已全部撤销，请重试"));
        if (native == QLatin1String("40001"))
            return DbError(QStringLiteral("ORA-08177: 另一工作站同时修改了相同的数据，本次操作已全部撤销，请重试"));
        if (native == QLatin1String("55P03"))
            return DbError(QStringLiteral("ORA-00054: 资源正忙：等待其他工作站释放数据已超时（lock_timeout），本次操作没有完成，请稍后重试"));
        if (native == QLatin1String("57014"))
            return DbError(QStringLiteral("ORA-01013: 语句执行时间超过上限（statement_timeout）已被服务器取消，本次操作没有完成"));
        if (native == QLatin1String("22021") || native == QLatin1String("22P05"))
            return DbError(QStringLiteral("ORA-01480: 文本中含有数据库不能保存的字符（如空字符 NUL）：%1").arg(pgDetail(e)));
        if (native == QLatin1String("42P01"))
            return DbError(QStringLiteral("ORA-00942: 表或视图不存在 (%1)").arg(pgDetail(e)));
        if (native.startsWith(QLatin1String("P0")) && pgDetail(e).startsWith(QLatin1String("ORA-")))
            return DbError(pgDetail(e));
    }
    QString text = dbText.trimmed();
    if (text.isEmpty())
        text = e.text().trimmed();
    if (!e.driverText().isEmpty() && !text.contains(e.driverText()))
        text += QLatin1Char(' ') + e.driverText();
    return DbError(text);
}

DbError DbError::nulCharacter(const QString &name)
{
    QString n = name;
    if (n.startsWith(QLatin1Char(':')))
        n.remove(0, 1);
    return DbError(QStringLiteral("ORA-01480: 文本中含有空字符（NUL），数据库不能保存，请删除后重试 (%1)").arg(n));
}

namespace {

// The column each bound name fills in an INSERT ... (columns) VALUES
// (values) or an UPDATE ... SET column = :name.
QHash<QString, QString> columnsOfBinds(const QString &sql)
{
    QHash<QString, QString> out;
    static const QRegularExpression insert(
        QStringLiteral("INSERT\\s+INTO\\s+[\\w$]+\\s*\\(([^)]*)\\)\\s*VALUES\\s*\\(([^)]*)\\)"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = insert.match(sql);
    if (m.hasMatch()) {
        const QStringList columns = m.captured(1).split(QLatin1Char(','));
        const QStringList values = m.captured(2).split(QLatin1Char(','));
        for (int i = 0; i < columns.size() && i < values.size(); ++i) {
            const QString v = values.at(i).trimmed();
            if (v.startsWith(QLatin1Char(':')))
                out.insert(v.toUpper(), columns.at(i).trimmed().toUpper());
        }
    }
    static const QRegularExpression assign(QStringLiteral("([\\w$]+)\\s*=\\s*(:[\\w$]+)"));
    for (auto it = assign.globalMatch(sql); it.hasNext();) {
        const auto a = it.next();
        out.insert(a.captured(2).toUpper(), a.captured(1).toUpper());
    }
    return out;
}

} // namespace

DbError DbError::fromSql(const QSqlError &e, Backend backend, const QString &statement,
                         const QList<std::pair<QString, QVariant>> &binds)
{
    DbError error = fromSql(e, backend, statement);
    if (backend != Backend::PostgreSQL || e.nativeErrorCode() != QLatin1String("22001"))
        return error;
    static const QRegularExpression widthRe(QStringLiteral("\\((\\d+)\\)"));
    const auto w = widthRe.match(pgDetail(e));
    if (!w.hasMatch())
        return error;
    const int width = w.captured(1).toInt();
    // The server names the width, not the column. A text longer than that
    // width overflowed only if its column is declared that narrow: a longer
    // text bound to a wider column fits, so the declared widths decide.
    static const QRegularExpression target(QStringLiteral("^\\s*(?:INSERT\\s+INTO|UPDATE)\\s+([\\w$]+)"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QString table = target.match(statement).captured(1);
    const QHash<QString, QString> columns = columnsOfBinds(statement);
    struct Candidate {
        QString column;
        qsizetype length;
        bool declaredSo;
    };
    QList<Candidate> candidates;
    for (const auto &b : binds) {
        if (b.second.typeId() != QMetaType::QString)
            continue;
        const qsizetype length = b.second.toString().toUcs4().size();
        if (length <= width)
            continue;
        const QString column = columns.value(b.first.toUpper(), b.first.mid(1).toUpper());
        const int declared = table.isEmpty() ? 0 : SchemaInstaller::declaredTextWidth(table, column);
        if (declared > 0 && declared != width)
            continue; // its column is wider (or narrower) than the one that overflowed
        candidates.append({column, length, declared == width});
    }
    // Any text too long for a column declared that narrow overflowed; among
    // texts of columns whose width is not known, only a single one tells.
    const Candidate *named = nullptr;
    for (const Candidate &c : std::as_const(candidates)) {
        if (c.declaredSo) {
            named = &c;
            break;
        }
    }
    if (!named && candidates.size() == 1)
        named = &candidates.first();
    if (!named)
        return error;
    return DbError(QStringLiteral("ORA-12899: 列 %1 的值太大 (实际值: %2, 最大值: %3)").arg(named->column).arg(named->length).arg(width));
}

} // namespace db
