#pragma once
// The stop of long-running charge items (BQ_JZXM00) that the regular, bed
// and agency item screens share.
#include <QList>
#include <QString>

namespace ward {

// A marked item: its row id and its name as the grid shows it.
struct ChargeItemToStop {
    qint64 id = 0;
    QString name;
};

// Stops the items one by one, each in its own transaction, dated by the
// server's clock and signed by the current user. An item begun but not
// posted up to `postedDays` days before today is asked for once more with
// `dueQuestion` (%1: the item's name; "no" skips it). The first failure
// rolls its item back, says "停止失败,请稍后重试！" and ends the run:
// false then.
bool StopChargeItems(const QList<ChargeItemToStop> &items, int postedDays, const QString &dueQuestion,
                     const QString &caption);

} // namespace ward
