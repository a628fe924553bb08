// Precompiled header: the Qt headers most translation units use.
#pragma once
#ifdef __cplusplus
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QList>
#include <QHash>
#include <QMap>
#include <QDateTime>
#include <QDate>
#include <QTime>
#include <QByteArray>
#include <QObject>
#include <QWidget>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlError>
#include <QSqlRecord>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>
#endif
