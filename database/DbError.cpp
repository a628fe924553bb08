#include "database/DbError.h"
#include "database/Dialect.h"

#include <QRegularExpression>
#include <QSqlError>

namespace db {

DbError::DbError(const QString &text) : std::runtime_error(text.toStdString()), m_text(text) {}

QString DbError::oraCode() const
{
    const int at = m_text.indexOf(QLatin1String("ORA-"));
    return at < 0 ? QString() : m_text.mid(at + 4, 5);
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

} // namespace db
