/*
 * Turns the search group's values into an AND-joined SQL condition with every value bound, gives
 * the fee line state both as SQL and in C++ with the same order of cases, and builds, fills and
 * reads the search group the two refund screens share.
 */
#include "charging/RefundRules.h"

#include "app/Globals.h"
#include "app/TfrmDB.h"
#include "components/DateEdits.h"
#include "components/TExpandComboBox.h"
#include "database/Query.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace ward {

RefundCondition RefundSearchCondition(const RefundCriteria &c)
{
    RefundCondition r;
    // Adds an equality on the trimmed value; a blank or all-space value adds nothing.
    const auto text = [&r](const QString &value, const char *column, const char *bind) {
        if (value.trimmed().isEmpty())
            return;
        r.parts << QStringLiteral("%1 = :%2").arg(QLatin1String(column), QLatin1String(bind));
        r.binds.insert(QLatin1String(bind), value.trimmed());
    };
    // A bill number that is not a whole number is bound as -1 rather than dropped, so the search
    // does not widen to every bill.
    if (!c.bill.trimmed().isEmpty()) {
        bool ok = false;
        const qlonglong bill = c.bill.trimmed().toLongLong(&ok);
        r.parts << QStringLiteral("Z.DJH000 = :tf_djh");
        r.binds.insert(QStringLiteral("tf_djh"), ok ? bill : -1);
    }
    text(c.number, "Z.ZYH000", "tf_zyh");
    text(c.name, "Z.XM0000", "tf_xm");
    text(c.bed, "A.RYCWH0", "tf_ch");
    text(c.caseNumber, "A.MRN000", "tf_bah");
    if (c.department.isValid() && !c.department.toString().trimmed().isEmpty()) {
        r.parts << QStringLiteral("A.DQKS00 = :tf_ks");
        // The department is read as a number; text that is no number binds 0.
        r.binds.insert(QStringLiteral("tf_ks"), c.department.toString().trimmed().toLongLong());
    }
    // The date range is always added and is half-open: the end bound is the day after `to`, so
    // every line of the last day is included; from and to on the same day bind that day and the
    // next.
    r.parts << QStringLiteral("Z.CZRQ00 >= :tf_from") << QStringLiteral("Z.CZRQ00 < :tf_to");
    r.binds.insert(QStringLiteral("tf_from"), c.from.toString(QStringLiteral("yyyyMMdd")));
    r.binds.insert(QStringLiteral("tf_to"), c.to.addDays(1).toString(QStringLiteral("yyyyMMdd")));
    return r;
}

QString RefundStateSql()
{
    // Must stay in step with RefundStateText: the reversed mark is tested before the request
    // state, and an unknown state counts as refunded.
    return QStringLiteral("CASE WHEN Z.CXBZ00 = '+' THEN '已退' WHEN X.XMZT00 IS NULL THEN '正常' "
                          "WHEN X.XMZT00 = '1' THEN '申请退费' WHEN X.XMZT00 = '5' THEN '疑退' "
                          "WHEN X.XMZT00 = '6' THEN '作废' ELSE '已退' END");
}

QString RefundStateText(const QString &lineMark, const QVariant &requestState)
{
    if (lineMark.trimmed() == QLatin1String("+"))
        return QStringLiteral("已退");
    if (requestState.isNull())
        return QStringLiteral("正常");
    const QString s = requestState.toString().trimmed();
    if (s == QLatin1String("1"))
        return QStringLiteral("申请退费");
    if (s == QLatin1String("5"))
        return QStringLiteral("疑退");
    if (s == QLatin1String("6"))
        return QStringLiteral("作废");
    return QStringLiteral("已退");
}

// Only a normal line may be applied for; a line under request or void may be withdrawn, and
// refunded or doubtful lines allow neither.
bool MayApplyForRefund(const QString &state) { return state == QStringLiteral("正常"); }

bool MayWithdrawRefund(const QString &state)
{
    return state == QStringLiteral("申请退费") || state == QStringLiteral("作废");
}

void RefundSearchFields::build(QWidget *parent, QGridLayout *grid, const QString &billCaption)
{
    const auto edit = [parent](const char *name) {
        auto *e = new QLineEdit(parent);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    edZYH = edit("edZYH");
    edXM = edit("edXM");
    edQDH = edit("edQDH");
    edCWH = edit("edCWH");
    EDBAH = edit("EDBAH");
    edFromCZRQ = namedDateEdit(parent, "edFromCZRQ");
    edEndCZRQ = namedDateEdit(parent, "edEndCZRQ");
    ECmbKs = new TExpandComboBox(parent);
    ECmbKs->setObjectName(QStringLiteral("ECmbKs"));
    // put reads col by reference, so each change of col moves the next label and field pair two
    // columns right; row 0 gets admission number, name, bill number and bed, row 1 the dates,
    // department and case number.
    int col = 0;
    const auto put = [&](const QString &label, QWidget *w, int row) {
        grid->addWidget(new QLabel(label, parent), row, col);
        grid->addWidget(w, row, col + 1);
    };
    put(QStringLiteral("住 院 号"), edZYH, 0);
    put(QStringLiteral("操作日期"), edFromCZRQ, 1);
    col = 2;
    put(QStringLiteral("姓名"), edXM, 0);
    put(QStringLiteral("至"), edEndCZRQ, 1);
    col = 4;
    put(billCaption, edQDH, 0);
    put(QStringLiteral("科室"), ECmbKs, 1);
    col = 6;
    put(QStringLiteral("床号"), edCWH, 0);
    put(QStringLiteral("病案号"), EDBAH, 1);
}

void RefundSearchFields::fill(const QDate &today)
{
    edFromCZRQ->setDate(today);
    edEndCZRQ->setDate(today);
    fillDepartments();
    // A blank current admission number leaves whatever the field already holds.
    if (!CurrentPatientZYH.trimmed().isEmpty())
        edZYH->setText(CurrentPatientZYH);
}

void RefundSearchFields::fillDepartments()
{
    // Index 0 is the blank entry with a blank value; criteria treats index 0 as no department and
    // leaves the value invalid.
    QStringList items{QString()}, values{QString()};
    db::Query q(frmDB()->DBHis(), QStringLiteral("SELECT b.KSH000, m.BMMC00 FROM BM_BQKS00 b JOIN BM_BMBM00 m "
                                                 "ON m.BMBH00 = b.KSH000 WHERE b.BQH000 = :w ORDER BY b.KSH000"));
    q.bind(QStringLiteral("w"), CurrentWardId.trimmed().toLongLong()).exec();
    while (q.next()) {
        items << q.text(QStringLiteral("BMMC00")).trimmed();
        values << QString::number(q.integer(QStringLiteral("KSH000")));
    }
    ECmbKs->setItemsAndValues(items, values);
    ECmbKs->setCurrentIndex(0);
}

RefundCriteria RefundSearchFields::criteria() const
{
    RefundCriteria c;
    c.number = edZYH->text();
    c.name = edXM->text();
    c.bill = edQDH->text();
    c.bed = edCWH->text();
    c.caseNumber = EDBAH->text();
    if (ECmbKs->currentIndex() > 0)
        c.department = ECmbKs->currentValue();
    c.from = edFromCZRQ->date();
    c.to = edEndCZRQ->date();
    return c;
}

QList<QWidget *> RefundSearchFields::order() const
{
    // Enter goes along the first row, then the two dates, then the case number before the
    // department.
    return {edZYH, edXM, edQDH, edCWH, edFromCZRQ, edEndCZRQ, EDBAH, ECmbKs};
}

} // namespace ward
