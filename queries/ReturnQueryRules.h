#pragma once
// Rules of the drug return query and the refund and drug-return query:
// the conditions each page builds from its criteria (every typed value
// bound, the login ward always), and the columns each grid shows.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace ward {

struct ReturnQueryCondition {
    QStringList parts;
    QVariantMap binds;
    QString text() const { return parts.join(QStringLiteral(" AND ")); }
};

// A grid column: the view's field and its title.
struct ReturnColumn {
    const char *field;
    const char *title;
};
// "a, b, c" of the columns' fields followed by `extra` (the fields a grid
// needs without showing them).
QString ReturnSelectList(const QList<ReturnColumn> &columns, const QStringList &extra);

// The drug return query: the ward's lines that have a return (CXBZ00 '+')
// entered from..to (both days included), of an admission number and a bed
// when typed.
ReturnQueryCondition DrugReturnQueryCondition(qint64 ward, const QDate &from, const QDate &to, const QString &number,
                                              const QString &bed);

// The four pages of the refund and drug-return query.
enum class RefundReturnPage { RefundSource, RefundApplied, ReturnSource, ReturnApplied };
enum class RefundReturnState { All, Pending, Done };

struct RefundReturnCriteria {
    qint64 ward = 0;
    QDate from, to;       // both days included
    QString number, name, bill; // 住院号, 姓名, 收费单号
    QString department;   // 开单科室 code, empty for none
    RefundReturnState state = RefundReturnState::All;
};

// The conditions of a page: its date column from `from` to the day after
// `to` (exclusive), the bill number (a number; anything else matches
// nothing), admission number, name and department when given, the state
// where the page has one, and always the login ward: a ward lists only the
// applications its own patients' lines made.
ReturnQueryCondition RefundReturnCondition(RefundReturnPage page, const RefundReturnCriteria &c);

} // namespace ward
