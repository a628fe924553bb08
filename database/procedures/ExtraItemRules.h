#pragma once
// How an extra-item rule (BQ_DCXMGZ) counts the extra charges of an order:
// by its method CJFS00, its multiplier SL0000, the drugs of the order's
// group (N) and the order's times a day and days. A large infusion's
// quantity (M) is not known to the order and counts as 1.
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

} // namespace db
