#pragma once
// Reading the daily bills: the conditions of the bill list built from the
// screen's fields (every value bound), and the bills of a print run read
// with their lines and footer texts for the layout that prints them.
#include "charging/DailyBillLayouts.h"

#include <QDate>
#include <QStringList>
#include <QVariantMap>

namespace db {
class Connection;
}

namespace ward {

// The fields of the bill search; empty ones add no condition.
struct DailyBillCriteria {
    QString ward;       // CurrentWardId: always a condition
    QString billNumber; // 清单号
    QString number;     // 住院号
    QString name;       // 姓名
    QString bed;        // 床号
    QString caseNumber; // 病案号
    QVariant department; // 科室: invalid or empty for none
    QDate from, to;     // 操作日期, both days included
};

// The conditions over VW_BQ_RQD000 with their values.
struct DailyBillFilter {
    QStringList conditions;
    QVariantMap binds;
    bool isEmpty() const { return conditions.isEmpty(); }
};
DailyBillFilter BuildDailyBillFilter(const DailyBillCriteria &c);
// The bill list of a filter: every column of VW_BQ_RQD000, by bed, then day.
QString DailyBillListSql(const DailyBillFilter &f);

// The values of the run that come from the ward's parameters and the login.
struct DailyBillSettings {
    QString hospitalName, shortName, operatorName;
    bool showMoney = false;        // ParamXT_QDXXZHYE "Y"
    double continuousLength = 0;   // ParamBQ_RQDCDZ
    bool newPagePerPatient = false; // ParamZY_RQDSFABRFYDY
    bool pageFootRule = true;      // ParamBQ_RQDDYSFYBLX not "N"
    QDate today;
    QDateTime printedAt;
    // The settings of the program as they are now.
    static DailyBillSettings current(db::Connection &c);
};

// The daily bills of `filter` in `layout` (one of the four daily layouts).
DailyBillRun LoadDailyBillRun(db::Connection &c, DailyBillLayout layout, const DailyBillFilter &filter,
                              const DailyBillSettings &s);
// The summary of one patient (admission number `number`, stay `stay`) over
// the bill days from..to in `layout` (one of the four summary layouts);
// `current` is the bill row the screen stands on (VW_BQ_RQD000's columns).
DailyBillRun LoadSummaryRun(db::Connection &c, DailyBillLayout layout, const QVariantMap &current, const QDate &from,
                            const QDate &to, const DailyBillSettings &s);

} // namespace ward
