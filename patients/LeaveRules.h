#pragma once
// The overdue rules of a leave with the bed kept: a patient may leave only
// when nothing of his is overdue. Each list is an SQL text over one stay
// (:z) and the server's day (:today, and :yesterday for bed items, both
// 'YYYYMMDD'), bound by LeaveOverdueBinds; the leave screen shows them and
// refuses the leave while any has rows.
#include <QDate>
#include <QString>
#include <QVariantMap>

namespace ward {

// Drug order lines not executed on time: checked orders ('1') whose
// effective date lies before today, running ones ('2') whose extracted-to
// date lies before today; a missing date counts as today.
QString OverdueDrugOrdersSql();
// Non-drug orders not executed on time: running ('2') with today after the
// extracted-to date, checked ('1') with today after the effective date; a
// missing date counts as today.
QString OverdueNonDrugOrdersSql();
// Charge items without a stop date not posted on time: regular ('0') and
// agency ('2') items when their posting date lies before today, bed items
// ('1') when it lies before yesterday; a missing posting date counts as
// today.
QString OverdueChargeItemsSql();

QVariantMap LeaveOverdueBinds(qint64 stay, const QDate &today);

} // namespace ward
