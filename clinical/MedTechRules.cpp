/*
 * Implements the rules of the execution, result-report and cancellation screens as free functions.
 * These cover name tables for state and kind codes, quantity checks in ten-thousandths, button
 * enabling, list SQL built from a filter with every user value bound, the order of the report
 * save's checks, and the GBK results file. The list builders share ExecutingSideCondition,
 * addPatient and addDates, which append to the caller's SQL and bind map. ExecutingSideCondition
 * expects :BQ to be bound by the caller.
 */
#include "clinical/MedTechRules.h"

#include "platform/Gbk.h"

#include <QRegularExpression>

#include <cmath>
#include <algorithm>
#include <iterator>

namespace ward {

QString MedTechListStateName(const QString &state)
{
    static const char *const names[] = {"已申请", "已计价", "已收费", "已执行", "已报告", "已疑退", "已作废"};
    const QString s = state.trimmed();
    // Only a one-character code indexes the table, so "03" is shown as it stands.
    const int i = s.toInt();
    if (s.size() == 1 && i >= 0 && i < int(std::size(names)))
        return QString::fromUtf8(names[i]);
    return s;
}

QString MedTechKindName(const QString &kind)
{
    const QString k = kind.trimmed();
    if (k == QLatin1String("0"))
        return QStringLiteral("门诊");
    if (k == QLatin1String("1"))
        return QStringLiteral("住院");
    if (k == QLatin1String("2"))
        return QStringLiteral("非门诊住院");
    return k;
}

namespace {

// Quantities compared in ten-thousandths, as they are stored.
qint64 scaled(double v) { return std::llround(v * 10000.0); }

} // namespace

QString MedTechQuantityText(double v)
{
    // Four fixed decimals, then any trailing zeros and a bare point are stripped: 2.5 becomes
    // "2.5000" and then "2.5", and 10 becomes "10.0000" and then "10".
    return QString::number(v, 'f', 4).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
}

QString ExecutionQuantityProblem(const QString &quantityText, double ordered, const QVariant &executed)
{
    bool ok = false;
    const double quantity = quantityText.trimmed().toDouble(&ok);
    if (!ok)
        return QStringLiteral("“%1”不是有效的数量").arg(quantityText.trimmed());
    const double done = executed.isNull() ? 0.0 : executed.toDouble();
    // The comparison is done in ten-thousandths to avoid binary rounding. With 5 ordered, 3
    // executed and 3 typed, 30000 + 30000 > 50000, and the message quotes 2.
    if (scaled(quantity) + scaled(done) > scaled(ordered))
        return QStringLiteral("执行数量太大,必须小于") + MedTechQuantityText(ordered - done);
    // This is checked after the upper bound, so a typed 0.5 that is also too large reports the
    // upper bound.
    if (scaled(quantity) < scaled(1))
        return QStringLiteral("执行数量不能小于1");
    return QString();
}

double RemainingQuantity(double ordered, const QVariant &executed)
{
    if (executed.isNull())
        return ordered;
    // Both sides are rounded before subtracting: 1.0 ordered and 0.7 executed give (10000 − 7000)
    // / 10000 = 0.3.
    return double(scaled(ordered) - scaled(executed.toDouble())) / 10000.0;
}

bool RowNeedsCardRead(const QString &kind, const QString &state, bool cardRead)
{
    return !cardRead && kind.trimmed() != QLatin1String("1") && state.trimmed() != QLatin1String("2");
}

ExecutionButtons ExecutionButtonStates(bool executedView, bool executionOpen, const QString &rowState,
                                       const QString &rowKind)
{
    // The executed view wins over an open execution. Without either, "多项执行" stays off.
    if (executedView)
        return {false, false};
    if (executionOpen)
        return {true, true};
    return {rowState.trimmed() == QLatin1String("2") || rowKind.trimmed() == QLatin1String("1"), false};
}

QString ExecutingSideCondition(const QString &a)
{
    // A reversing row must match both CXDJH0 = YJDJH0 and the same ZYHGHH. :BQ appears twice but
    // is one named bind.
    return QStringLiteral("(%1.YJKSBH IN (SELECT q.KSH000 FROM BM_BQKS00 q WHERE q.BQH000 = :BQ) "
                          "OR (COALESCE(%1.YJKSBH, 0) = 0 AND EXISTS (SELECT 1 FROM VW_XT_XMFWFX r "
                          "WHERE r.ZLXMID = %1.ZLXMID AND r.SQXMKS = %1.KDKSBH AND r.JSXMKS IN "
                          "(SELECT q2.KSH000 FROM BM_BQKS00 q2 WHERE q2.BQH000 = :BQ)))) "
                          "AND NOT EXISTS (SELECT 1 FROM YJ_YW0000 x WHERE x.CXDJH0 = %1.YJDJH0 "
                          "AND x.ZYHGHH = %1.ZYHGHH) AND COALESCE(%1.CXDJH0, 0) = 0")
        .arg(a);
}

namespace {

void addDates(QString *sql, QVariantMap *binds, const QDate &a, const QDate &b, const QString &alias)
{
    const QDate from = std::min(a, b), to = std::max(a, b);
    *sql += QStringLiteral(" AND %1.KDRQ00 BETWEEN :D1 AND :D2").arg(alias);
    binds->insert(QStringLiteral("D1"), from.toString(QStringLiteral("yyyyMMdd")));
    binds->insert(QStringLiteral("D2"), to.toString(QStringLiteral("yyyyMMdd")));
}

// The patient condition of the execution and report lists.
void addPatient(QString *sql, QVariantMap *binds, const QString &number, double patientId)
{
    // An empty number with an id filters on the id. A "0" number with an id filters on ZYHGHH =
    // '0' instead, and a "0" number without an id means all patients.
    const bool noNumber = number.isEmpty() || number == QLatin1String("0");
    if (noNumber && patientId == 0)
        return;
    if (number == QLatin1String("0")) {
        *sql += QStringLiteral(" AND b.ZYHGHH = '0'");
        return;
    }
    *sql += QStringLiteral(" AND b.BRID00 = :BRID");
    binds->insert(QStringLiteral("BRID"), patientId);
}

} // namespace

ListSql ExecutionListSql(const ExecutionFilter &f)
{
    ListSql r;
    r.sql = QStringLiteral(
        "SELECT b.XMZT00, b.YJFZH0, b.MZZYBZ, b.ZYHGHH, b.BRXM00, b.ZLXMJC, b.SL0000, b.ZXSL00, b.ZJE000, b.ZDMC00, "
        "b.BZ0000, b.KDKSMC, b.LRXM00, b.KDRQ00, b.KDSJ00, b.KDYSXM, b.YJDJH0, b.CXDJH0, b.ZLXMID, b.YZCFID, "
        "b.DCBZ00, b.BRID00, b.YEXM00, b.XB0000, b.CSRQ00, b.YJKSBH, b.JZBZ00, b.BWMC00, b.YJLRBZ, b.KDBQ00 "
        "FROM VW_YJ_YW0000 b WHERE COALESCE(b.KDBQ00, 0) <> :BQ");
    r.binds.insert(QStringLiteral("BQ"), f.ward);
    // The executed view lists states 3 and 4 and never opens execution. Otherwise states 0 to 2
    // are listed, and a card read or the inpatient kind opens it.
    if (f.executedView) {
        r.sql += QStringLiteral(" AND b.XMZT00 IN ('3', '4')");
        r.executionOpen = false;
    } else {
        r.sql += QStringLiteral(" AND b.XMZT00 IN ('0', '1', '2')");
        r.executionOpen = f.cardRead || f.inpatientKind;
    }
    addPatient(&r.sql, &r.binds, f.number, f.patientId);
    r.sql += QStringLiteral(" AND ") + ExecutingSideCondition(QStringLiteral("b"));
    addDates(&r.sql, &r.binds, f.from, f.to, QStringLiteral("b"));
    // A ward chosen in the visible panel narrows the list to that ordering ward and opens
    // execution outside the executed view.
    if (f.wardPanelVisible && f.chosenWard.isValid() && f.chosenWard.toLongLong() != 0) {
        r.sql += QStringLiteral(" AND b.KDBQ00 = :KDBQ");
        r.binds.insert(QStringLiteral("KDBQ"), f.chosenWard.toLongLong());
        if (!f.executedView)
            r.executionOpen = true;
        // Applies only with a chosen ward. A type-2 account with balance ≤ 0 counts as 欠费, and > 0
        // as 未欠. A patient with no such account matches neither.
        if (f.arrears == QStringLiteral("欠费"))
            r.sql += QStringLiteral(" AND EXISTS (SELECT 1 FROM ZY_BRZHXX z WHERE z.BRID00 = b.BRID00 AND z.JFLBID = 2 "
                                    "AND z.ZYE000 <= 0)");
        else if (f.arrears == QStringLiteral("未欠"))
            r.sql += QStringLiteral(" AND EXISTS (SELECT 1 FROM ZY_BRZHXX z WHERE z.BRID00 = b.BRID00 AND z.JFLBID = 2 "
                                    "AND z.ZYE000 > 0)");
    }
    r.sql += QStringLiteral(" ORDER BY b.ZLXMID, b.ZYHGHH, b.MZZYBZ, b.YJDJH0");
    return r;
}

ListSql ReportListSql(const ReportFilter &f)
{
    ListSql r;
    r.sql = QStringLiteral("SELECT b.YJFZH0, b.ZYHGHH, b.BRXM00, b.ZLXMJC, b.ZDMC00, b.BZ0000, b.KDKSMC, b.LRXM00, "
                           "b.KDRQ00, b.KDSJ00, b.KDYSXM, b.YJDJH0, b.BRID00, b.YEXM00, b.XB0000, b.CSRQ00, b.YJKSBH, "
                           "b.JZBZ00, b.BWMC00, b.MZZYBZ FROM VW_YJ_YW0000_YZX b WHERE ");
    // Only items with JGBGBZ 'Y' are listed, through the condition appended below.
    r.sql += f.unreportedOnly ? QStringLiteral("b.XMZT00 = '3'") : QStringLiteral("b.XMZT00 IN ('3', '4')");
    r.sql += QStringLiteral(" AND COALESCE(b.KDBQ00, 0) <> :BQ");
    r.binds.insert(QStringLiteral("BQ"), f.ward);
    addPatient(&r.sql, &r.binds, f.number, f.patientId);
    r.sql += QStringLiteral(" AND b.JGBGBZ = 'Y' AND ") + ExecutingSideCondition(QStringLiteral("b"));
    addDates(&r.sql, &r.binds, f.from, f.to, QStringLiteral("b"));
    r.sql += QStringLiteral(" ORDER BY b.YJDJH0");
    return r;
}

ReportProblem FirstReportProblem(const ReportEntry &e)
{
    // A skin test checks only the choice. Otherwise the checks run diagnosis, result text, then
    // sub-items in list order, and the index of the first empty sub-item is returned.
    if (e.skinTest) {
        if (e.skinChoice != 0 && e.skinChoice != 1)
            return {QStringLiteral("请选择皮试结果是否正常"), ReportProblem::SkinChoice};
        return {};
    }
    if (e.diagnosis.trimmed().isEmpty())
        return {QStringLiteral("请输入诊断名称！"), ReportProblem::Diagnosis};
    if (e.resultText.trimmed().isEmpty())
        return {QStringLiteral("请输入结果录入"), ReportProblem::ResultText};
    for (int i = 0; i < e.subItemDescriptions.size(); ++i) {
        if (e.subItemDescriptions.at(i).trimmed().isEmpty())
            return {QStringLiteral("请输入子项目结果描述"), ReportProblem::SubItem, i};
    }
    return {};
}

QString SkinTestDescription(const QString &typed, int skinChoice)
{
    if (!typed.trimmed().isEmpty())
        return typed;
    return skinChoice == 0 ? QStringLiteral("正常") : QStringLiteral("过敏");
}

ListSql CancelListSql(const CancelFilter &f)
{
    ListSql r;
    // A number of "0" matches rows numbered '0', an empty number matches all rows, and any other
    // number is bound.
    r.sql = QStringLiteral("SELECT b.* FROM YJ_YW0000 b WHERE b.XMZT00 <> '7'");
    if (f.number == QLatin1String("0")) {
        r.sql += QStringLiteral(" AND b.ZYHGHH = '0'");
    } else if (!f.number.isEmpty()) {
        r.sql += QStringLiteral(" AND b.ZYHGHH = :ZYH");
        r.binds.insert(QStringLiteral("ZYH"), f.number);
    }
    // An executed or reported item (state 3 or 4) is dropped only when its executing department
    // has BMXZ00 '5'. Items with no executing department are always kept.
    r.sql += QStringLiteral(" AND b.YJLRBZ = 'N' AND b.KDKSBH IN (SELECT q.KSH000 FROM BM_BQKS00 q WHERE q.BQH000 = :BQ) "
                            "AND b.ZLXMID <> 0 AND (COALESCE(b.YJKSBH, 0) = 0 OR NOT (b.XMZT00 IN ('3', '4') AND "
                            "EXISTS (SELECT 1 FROM BM_BMBM00 k WHERE k.BMBH00 = b.YJKSBH AND k.BMXZ00 = '5')))");
    r.binds.insert(QStringLiteral("BQ"), f.ward);
    const QString reversedBy = QStringLiteral("EXISTS (SELECT 1 FROM YJ_YW0000 a WHERE a.CXDJH0 = b.YJDJH0 "
                                              "AND a.ZYHGHH = b.ZYHGHH)");
    switch (f.view) {
    case CancelView::Reversed:
        r.sql += QStringLiteral(" AND b.XMZT00 <> '6' AND (") + reversedBy + QStringLiteral(" OR COALESCE(b.CXDJH0, 0) > 0)");
        break;
    case CancelView::Void:
        r.sql += QStringLiteral(" AND b.XMZT00 = '6'");
        break;
    case CancelView::Default:
        // Default lists non-void rows with a positive quantity that nothing reverses.
        r.sql += QStringLiteral(" AND b.XMZT00 <> '6' AND b.SL0000 > 0 AND NOT ") + reversedBy;
        break;
    }
    addDates(&r.sql, &r.binds, f.from, f.to, QStringLiteral("b"));
    r.sql += QStringLiteral(" ORDER BY b.YJDJH0");
    return r;
}

CancelButtons CancelButtonStates(const QString &state, double bill, CancelView view)
{
    const QString s = state.trimmed();
    const bool open = view == CancelView::Default;
    // For example, state "3" with bill 0 enables neither button, and state "1" enables only void.
    const bool notCharged = s == QLatin1String("0") || s == QLatin1String("1") || s == QLatin1String("5");
    CancelButtons b;
    b.reverse = open && !notCharged && s != QLatin1String("6") && bill != 0;
    b.voidItem = open && notCharged;
    return b;
}

QByteArray ResultsFileBytes(const QStringList &headings, const QList<QStringList> &rows)
{
    QByteArray out;
    for (const QStringList &row : rows) {
        // Missing cells read as empty, so a short row still writes every heading.
        const auto cell = [&](int i) { return i < row.size() ? row.at(i) : QString(); };
        QString first = cell(0) + QStringLiteral("  ");
        for (int c = 1; c <= 7; ++c) {
            // Column 3 goes on a line of its own after the others.
            if (c == 3)
                continue;
            first += headings.value(c) + QLatin1Char(':') + cell(c) + QStringLiteral("  ");
        }
        // Each line is converted to GBK separately, and CR LF is appended as raw bytes.
        out += platform::toGbk(first) + "\r\n";
        out += platform::toGbk(headings.value(3) + QLatin1Char(':') + cell(3)) + "\r\n\r\n";
    }
    return out;
}

} // namespace ward
