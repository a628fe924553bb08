// The procedures order entry calls beside the order procedures: the
// contraindication check of a drug group.

#include "database/Query.h"
#include "database/StoredProc.h"
#include "database/procedures/Procedures.h"
#include "platform/Utf8.h"

#include <QHash>
#include <QMap>

namespace db {

namespace {

using platform::u;

// SP_BM_YPJJPD: PYPBM00 the drugs of a group as their codes, each followed
// by "," (the last may stand alone). Two drugs whose order drugs (YZYYP0)
// stand in one contraindication group violate it: PZB0000 is the lowest
// such group number and PJJYPMC the names of the group's drugs concerned,
// joined by "," in the order given; 0 and empty when no group is violated.
// A code that is no whole number is refused, so that the list never turns
// into SQL.
void spBmYpjjpd(ProcCall &call)
{
    Connection &c = call.conn;
    QList<qint64> drugs;
    for (const QString &part : call.text(QStringLiteral("PYPBM00")).split(QLatin1Char(','))) {
        const QString t = part.trimmed();
        if (t.isEmpty())
            continue;
        bool ok = false;
        const qint64 code = t.toLongLong(&ok);
        if (!ok)
            call.refuse(u("药品编码有误：%1").arg(t));
        if (!drugs.contains(code))
            drugs << code;
    }
    // Order drug and name of each drug in the order given, one bound query
    // per drug.
    QList<qint64> orderDrugs;
    QHash<qint64, QStringList> namesByOrderDrug;
    for (qint64 drug : std::as_const(drugs)) {
        Query q(c, QStringLiteral("SELECT YZYYP0, YPMC00 FROM BM_YD0000 WHERE YPNM00 = :d"));
        q.bind(QStringLiteral("d"), drug).exec();
        if (q.next()) {
            const qint64 orderDrug = q.integer(QStringLiteral("YZYYP0"));
            if (!orderDrugs.contains(orderDrug))
                orderDrugs << orderDrug;
            QStringList &names = namesByOrderDrug[orderDrug];
            const QString name = q.text(QStringLiteral("YPMC00")).trimmed();
            if (!names.contains(name))
                names << name;
        }
    }
    // The groups each order drug stands in.
    QMap<qint64, QList<qint64>> membersByGroup;
    for (qint64 orderDrug : std::as_const(orderDrugs)) {
        Query q(c, QStringLiteral("SELECT DISTINCT ZB0000 FROM BM_YPJJB0 WHERE YZYYP0 = :o"));
        q.bind(QStringLiteral("o"), orderDrug).exec();
        while (q.next())
            membersByGroup[q.integer(QStringLiteral("ZB0000"))] << orderDrug;
    }
    for (auto it = membersByGroup.cbegin(); it != membersByGroup.cend(); ++it) {
        if (it.value().size() < 2)
            continue;
        QStringList names;
        for (qint64 orderDrug : it.value())
            names << namesByOrderDrug.value(orderDrug);
        call.out(QStringLiteral("PZB0000"), double(it.key()));
        call.out(QStringLiteral("PJJYPMC"), names.join(QLatin1Char(',')));
        return;
    }
    call.out(QStringLiteral("PZB0000"), 0.0);
    call.out(QStringLiteral("PJJYPMC"), QString());
}

} // namespace

void registerEntryProcedures()
{
    ProcedureRegistry::add(QStringLiteral("SP_BM_YPJJPD"),
                           {{QStringLiteral("PYPBM00"), ParamType::Text, ParamDir::In},
                            {QStringLiteral("PBMBZ00"), ParamType::Number, ParamDir::In},
                            {QStringLiteral("PZB0000"), ParamType::Number, ParamDir::Out},
                            {QStringLiteral("PJJYPMC"), ParamType::Text, ParamDir::Out}},
                           spBmYpjjpd);
}

} // namespace db
