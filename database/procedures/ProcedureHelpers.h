#pragma once
// Small helpers that many procedure files share: the shorthands of their
// parameter lists, the server's date and time of a call, who does it.
#include "database/StoredProc.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <QVariant>
#include <initializer_list>
#include <utility>

namespace db {

// A parameter of a procedure's list, by type (`num`, `txt`, `date`) or by
// direction (`in`, `out`).
inline ProcParam num(const char *name, ParamDir dir = ParamDir::In)
{
    return {QLatin1String(name), ParamType::Number, dir};
}
inline ProcParam txt(const char *name, ParamDir dir = ParamDir::In) { return {QLatin1String(name), ParamType::Text, dir}; }
inline ProcParam date(const char *name, ParamDir dir = ParamDir::In) { return {QLatin1String(name), ParamType::Date, dir}; }
inline ProcParam in(const char *name, ParamType type) { return {QLatin1String(name), type, ParamDir::In}; }
inline ProcParam out(const char *name, ParamType type) { return {QLatin1String(name), type, ParamDir::Out}; }

// Named values for a statement, written in place.
using Binds = std::initializer_list<std::pair<QString, QVariant>>;

// The server's date and time of a call, as the tables keep them.
struct Stamp {
    QString date, time;
};
Stamp stampOf(Connection &c);

// Whether a text is a whole 'yyyyMMdd' date, an 'HH:mm:ss' time.
inline bool isYmd(const QString &t) { return t.size() == 8 && QDate::fromString(t, QStringLiteral("yyyyMMdd")).isValid(); }
inline bool isHms(const QString &t) { return t.size() == 8 && QTime::fromString(t, QStringLiteral("HH:mm:ss")).isValid(); }

// A 'yyyyMMdd' text (anything after the eighth character ignored) as a date.
inline QDate fromYmd(const QString &t) { return QDate::fromString(t.trimmed().left(8), QStringLiteral("yyyyMMdd")); }

// A number parameter of a call, NULL when it is null or 0 (not given).
QVariant optionalNumber(const ProcCall &call, const char *name);

// Whole cents as a money value.
inline double money(qint64 cents) { return double(cents) / 100.0; }

// Who does a call: the operator's number and name.
struct Operator {
    qint64 id = 0;
    QString name;
};

// Name of a medical-technology item's state XMZT00 ('0' 申请 … '6' 作废),
// "未知" for anything else.
QString medTechStateName(const QString &state);

} // namespace db
