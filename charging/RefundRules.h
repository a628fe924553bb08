#pragma once
// Rules of the refund application and the refund query: the search group
// they share, the conditions it builds (every typed value bound), the
// state of a fee line and which lines a run may apply for or withdraw.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

class QDateEdit;
class QGridLayout;
class QLineEdit;
class QWidget;

namespace ward {

class TExpandComboBox;

// The search group's fields; blank ones add no condition.
struct RefundCriteria {
    QString number, name, bill, bed, caseNumber; // 住院号, 姓名, 收费单据号, 床号, 病案号
    QVariant department;                          // 科室: invalid or empty for none
    QDate from, to;                               // 操作日期, both days included
};

struct RefundCondition {
    QStringList parts;
    QVariantMap binds;
    QString text() const { return parts.join(QStringLiteral(" AND ")); }
};

// The search's conditions over the fee bills Z (ZY_BRFY00) and their
// patients A (ZY_BRXXB0). A bill number that is not a whole number matches
// no bill.
RefundCondition RefundSearchCondition(const RefundCriteria &c);

// The state of a fee line (SFSQ00) as SQL over the fee line Z and the
// state X.XMZT00 of the request that covers it.
QString RefundStateSql();
// The same in C++: a reversed line ('+') "已退"; else by the request's
// state: none "正常", '1' "申请退费", '5' "疑退", '6' "作废", any other "已退".
QString RefundStateText(const QString &lineMark, const QVariant &requestState);

// Whether a line in `state` may be applied for, or withdrawn; a run of
// several lines applies the same rule to each line as a single one.
bool MayApplyForRefund(const QString &state);
bool MayWithdrawRefund(const QString &state);

// The search group of both screens, with the objectNames they share.
struct RefundSearchFields {
    QLineEdit *edZYH = nullptr, *edXM = nullptr, *edQDH = nullptr, *edCWH = nullptr, *EDBAH = nullptr;
    QDateEdit *edFromCZRQ = nullptr, *edEndCZRQ = nullptr;
    TExpandComboBox *ECmbKs = nullptr;
    // Builds the fields into `grid` of `parent`; `billCaption` names the
    // bill number field.
    void build(QWidget *parent, QGridLayout *grid, const QString &billCaption = QStringLiteral("收费单据号"));
    // Both dates today, the ward's departments after a blank entry, the
    // current patient's admission number. A failing read of the
    // departments throws db::DbError.
    void fill(const QDate &today);
    // The ward's departments after a blank entry, the blank chosen; a
    // failing read throws db::DbError.
    void fillDepartments();
    RefundCriteria criteria() const;
    // The fields in their Enter order.
    QList<QWidget *> order() const;
};

} // namespace ward
