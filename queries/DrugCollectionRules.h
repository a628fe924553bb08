#pragma once
// The criteria of the ward drug collection query, shared by its summary,
// line and valuable-drug pages.
#include <QDate>
#include <QString>
#include <QVariantMap>

namespace ward {

// "状态:": 全部, 未领药 (applied, charged or dispensed: '0' to '2'), 已领药 ('4').
enum class CollectionState { All, NotCollected, Collected };
// "类别:": nothing chosen, 全部, 汇总类 (summary-dispensed), 摆药类 (unit-dose).
enum class CollectionKind { None, All, Summary, UnitDose };

struct CollectionCriteria {
    QString condition; // " AND …" lines, every value bound
    QVariantMap binds;
};

// The lines after the ward's own condition: the entry dates (both included,
// compared as 'YYYYMMDD' texts), the state and the kind. The kind compares
// the table's codes ('0' summary, '1' unit-dose) on the summary page and the
// view's words ("汇总", "摆药") on the line pages (`viewWords`). `column`
// prefixes the columns ("Z." for a statement that joins other tables).
CollectionCriteria collectionCriteria(const QDate &from, const QDate &to, CollectionState state,
                                      CollectionKind kind, bool viewWords, const QString &column = QString());

// A drug's name as the summary shows it: the strength in square
// brackets after it when there is one (an empty or blank one shows none).
QString drugNameWithSpecSql(const QString &column = QString());

} // namespace ward
