#pragma once
// How an extra-item rule (BQ_DCXMGZ) counts the extra charges of an order:
// by its method CJFS00, its multiplier SL0000, the drugs of the order's
// group (N) and the order's times a day and days. A large infusion's
// quantity (M) is not known to the order and counts as 1.
#include <QHash>
#include <QList>
#include <QString>

namespace db {

struct ExtraItemCounts {
    double perTime = 0; // charges per administration (the fee's CS0000)
    double total = 0;   // charges of the order (its ZCS000)
};

// '0' once a group, '1' N times, '2' N-1 times, '3' once per added drug
// (N-1), '4' M times, '5' NM-1 times: per administration. 'A' once a day;
// 'B' N-1 the first time of a day and N the others; 'C' once a group but
// one time a day less. An unknown method counts as '0'.
ExtraItemCounts extraItemCounts(const QString &method, double multiplier, int drugsInGroup, double timesPerDay,
                                double days);

// What executing a drug order's execution records charges of one of its
// extra fees (BQ_FJZXXM). Counts are scaled by 10 000.
struct ExecutedOrderTerms {
    bool longTerm = true;
    bool herbal = false;
    qint64 administrations = 0;     // of the records executed (their CS0000)
    qint64 timesPerCycle = 10000;   // of the order's frequency, scaled; 1 without one
    qint64 doses = 1, decocted = 0; // ZQCYTS and JYCS00 of a herbal order
};
struct ExecutedFeeCount {
    qint64 count = 0;          // scaled, rounded to two places as the charge keeps it
    bool oncePerOrder = false; // charged with the first execution only
};
// A usage fee ('0') of a long-term order is charged per administration:
// its count per cycle of the frequency (ZCS000) shared out over the cycle's
// administrations, so that a once-a-day rule stays once a day; of a herbal
// order only for the share of the doses that are decocted. A usage fee of
// a short-term order is charged once with its whole count (ZCS000), a
// skin-test fee ('1') once with its count (CS0000). A non-drug order's fee
// ('2') counts as a usage fee whose administrations are the days executed
// and whose cycle is a day (its ZCS000 is a day's count). Other causes
// charge nothing here.
ExecutedFeeCount executedFeeCount(const QString &cause, qint64 perTime, qint64 perCycle,
                                  const ExecutedOrderTerms &order);

class Connection;

// One extra fee an execution charges: a row of BQ_FJF000 under `batch` and
// a line of the stay's fee bill.
struct ExtraFeeCharge {
    qint64 group = 0, batch = 0, item = 0; // group: the drug order group or the non-drug order line
    QString name, unit;
    qint64 count = 0, price = 0; // scaled
};

struct ExecutedRecord {
    qint64 batch = 0, administrations = 0;
};

// What the charging of extra fees reads of an order: its terms and its
// open extra fees.
struct ExtraFeeOrder {
    ExecutedOrderTerms terms;
    struct Fee {
        QString cause, name, unit;
        qint64 item = 0, price = 0, perTime = 0, perCycle = 0; // scaled
    };
    QList<Fee> fees;
};
// The orders of one run, read once for the whole run rather than order by
// order: drug order groups, or non-drug order lines. An order not found is
// not among them.
using ExtraFeeOrders = QHash<qint64, ExtraFeeOrder>;
ExtraFeeOrders readDrugExtraFeeOrders(Connection &c, const QList<qint64> &groups);
ExtraFeeOrders readNonDrugExtraFeeOrders(Connection &c, const QList<qint64> &lines);

// Appends to `charges` what executing these waiting execution records of a
// drug order group charges of the group's open extra fees; a fee charged
// once per order only when the order has no charge of it yet. With
// `orders`, the group is taken from there (read for the run beforehand).
void addExtraFeeCharges(Connection &c, qint64 stay, qint64 group, const QList<ExecutedRecord> &records,
                        QList<ExtraFeeCharge> &charges, const ExtraFeeOrders *orders = nullptr);
// The same for a non-drug order line executed for `days` days, the charges
// under `batch`.
void addNonDrugExtraFeeCharges(Connection &c, qint64 stay, qint64 line, qint64 days, qint64 batch,
                               QList<ExtraFeeCharge> &charges, const ExtraFeeOrders *orders = nullptr);
// Whole cents that executing every waiting execution record of the stay
// would charge of extra fees: what the discharge shows as not executed.
qint64 waitingExtraFeeCents(Connection &c, qint64 stay);

} // namespace db
