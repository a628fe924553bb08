/*
 * Builds the WHERE parts and bind values for the drug return query and for the four pages of the
 * refund and drug-return query, plus the select list for a grid's columns. Each builder adds one
 * text part for each criterion it uses and puts the value in `binds` under the placeholder that
 * part names. The builders never splice a value into the SQL text. Callers join the parts with
 * ReturnQueryCondition::text() and pass `binds` along with the statement.
 */
#include "queries/ReturnQueryRules.h"

namespace ward {

// Fields come out in the order of `columns` and then of `extra`, with no spaces added or removed.
// For example, columns A, B with extra {"C"} give "A, B, C". With both lists empty the result is
// an empty string.
QString ReturnSelectList(const QList<ReturnColumn> &columns, const QStringList &extra)
{
    QStringList fields;
    for (const ReturnColumn &c : columns)
        fields << QLatin1String(c.field);
    fields << extra;
    return fields.join(QStringLiteral(", "));
}

ReturnQueryCondition DrugReturnQueryCondition(qint64 ward, const QDate &from, const QDate &to, const QString &number,
                                              const QString &bed)
{
    ReturnQueryCondition c;
    // Dates are bound as eight-digit yyyyMMdd text, so BETWEEN compares them as text and both end
    // days are included.
    c.parts << QStringLiteral("BQBMBH = :ty_ward") << QStringLiteral("SRRQ00 BETWEEN :ty_from AND :ty_to")
            << QStringLiteral("CXBZ00 IN ('+', '%')");
    c.binds.insert(QStringLiteral("ty_ward"), ward);
    c.binds.insert(QStringLiteral("ty_from"), from.toString(QStringLiteral("yyyyMMdd")));
    c.binds.insert(QStringLiteral("ty_to"), to.toString(QStringLiteral("yyyyMMdd")));
    // Blank or whitespace-only entries add no condition. Typed values are trimmed before they are
    // bound.
    if (!number.trimmed().isEmpty()) {
        c.parts << QStringLiteral("ZYH000 = :ty_zyh");
        c.binds.insert(QStringLiteral("ty_zyh"), number.trimmed());
    }
    if (!bed.trimmed().isEmpty()) {
        c.parts << QStringLiteral("CH0000 = :ty_ch");
        c.binds.insert(QStringLiteral("ty_ch"), bed.trimmed());
    }
    return c;
}

ReturnQueryCondition RefundReturnCondition(RefundReturnPage page, const RefundReturnCriteria &c)
{
    ReturnQueryCondition r;
    const bool refund = page == RefundReturnPage::RefundSource || page == RefundReturnPage::RefundApplied;
    // The date column depends on the page: CZRQ00 for RefundSource, KDRQ00 for RefundApplied, and
    // SRRQ00 for both return pages.
    const QString date = page == RefundReturnPage::RefundSource    ? QStringLiteral("CZRQ00")
                         : page == RefundReturnPage::RefundApplied ? QStringLiteral("KDRQ00")
                                                                   : QStringLiteral("SRRQ00");
    // The range is half-open, up to the day after `to`. If the 31st is the last day, the bound is
    // the 1st of the next month, so every value on the 31st passes `<`, even one with text after
    // the date.
    r.parts << date + QStringLiteral(" >= :tt_from") << date + QStringLiteral(" < :tt_to");
    r.binds.insert(QStringLiteral("tt_from"), c.from.toString(QStringLiteral("yyyyMMdd")));
    r.binds.insert(QStringLiteral("tt_to"), c.to.addDays(1).toString(QStringLiteral("yyyyMMdd")));
    if (!c.bill.trimmed().isEmpty()) {
        bool ok = false;
        // A failed parse still adds DJH000 and binds -1. A bill number that is typed but not
        // numeric therefore narrows the search and never widens it.
        const qlonglong bill = c.bill.trimmed().toLongLong(&ok);
        r.parts << QStringLiteral("DJH000 = :tt_djh");
        r.binds.insert(QStringLiteral("tt_djh"), ok ? bill : -1);
    }
    if (!c.number.trimmed().isEmpty()) {
        r.parts << QStringLiteral("ZYH000 = :tt_zyh");
        r.binds.insert(QStringLiteral("tt_zyh"), c.number.trimmed());
    }
    if (!c.name.trimmed().isEmpty()) {
        r.parts << QStringLiteral("BRXM00 = :tt_xm");
        r.binds.insert(QStringLiteral("tt_xm"), c.name.trimmed());
    }
    if (!c.department.trimmed().isEmpty()) {
        // Refund pages filter on KDKSBH and return pages on DQKS00. Both share the :tt_ks
        // placeholder.
        r.parts << (refund ? QStringLiteral("KDKSBH = :tt_ks") : QStringLiteral("DQKS00 = :tt_ks"));
        r.binds.insert(QStringLiteral("tt_ks"), c.department.trimmed().toLongLong());
    }
    // State All sets neither flag, so no state condition is added on any page. ReturnSource
    // ignores the state altogether.
    const bool pending = c.state == RefundReturnState::Pending, done = c.state == RefundReturnState::Done;
    switch (page) {
    case RefundReturnPage::RefundSource:
        if (pending || done)
            r.parts << (pending ? QStringLiteral("ZT0000 = '申退'") : QStringLiteral("ZT0000 = '已退'"));
        break;
    case RefundReturnPage::RefundApplied:
        if (pending || done)
            r.parts << (pending ? QStringLiteral("FYZT00 = '申退'") : QStringLiteral("FYZT00 = '已退'"));
        break;
    case RefundReturnPage::ReturnSource:
        break;
    case RefundReturnPage::ReturnApplied:
        if (pending || done)
            r.parts << (pending ? QStringLiteral("QLZT00 IN ('0')") : QStringLiteral("QLZT00 IN ('5', '6')"));
        break;
    }
    // The ward part is added last on every page. Refund pages compare SQBQ00 and return pages
    // compare BQBMBH.
    r.parts << (refund ? QStringLiteral("SQBQ00 = :tt_ward") : QStringLiteral("BQBMBH = :tt_ward"));
    r.binds.insert(QStringLiteral("tt_ward"), c.ward);
    return r;
}

} // namespace ward
