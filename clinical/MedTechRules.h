#pragma once
// The rules of the medical-technology screens (execution, result report,
// cancellation) as functions over plain records and SQL conditions with
// their binds, so that each can be tested as a table.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

namespace ward {

// The names of an item's state XMZT00 in the lists: 已申请 … 已作废 for '0'
// to '6', the code itself otherwise.
QString MedTechListStateName(const QString &state);
// The kind MZZYBZ as the execution list shows it: '0' 门诊, '1' 住院, '2'
// 非门诊住院.
QString MedTechKindName(const QString &kind);
// A quantity as these screens show it: at most four decimals, without
// trailing zeros ("2", "0.5").
QString MedTechQuantityText(double v);

// ---- Execution quantity ----------------------------------------------------
// The quantity the user confirmed against what the item still allows: it
// must be a number of at least 1 and, with what was executed before, not
// exceed the quantity ordered. Returns the message that stops the execution,
// empty when the quantity may be executed. `ordered` and `executed` are the
// row's SL0000 and ZXSL00 (null executed counts as 0).
QString ExecutionQuantityProblem(const QString &quantityText, double ordered, const QVariant &executed);
// The quantity a multiple execution runs for a row: what is left, or the
// whole quantity when nothing was executed yet.
double RemainingQuantity(double ordered, const QVariant &executed);

// ---- Card rule -------------------------------------------------------------
// An outpatient's row (MZZYBZ not '1') that is not paid (state not '2')
// needs a card read before it is executed, single or multiple.
bool RowNeedsCardRead(const QString &kind, const QString &state, bool cardRead);

// ---- Execution buttons -----------------------------------------------------
struct ExecutionButtons {
    bool execute = false;  // 执行(&E)
    bool multiple = false; // 多项执行
};
// On every move of the list: the executed view disables both; an open
// execution (a card read, an inpatient kind or a chosen ward) enables both;
// otherwise only "执行" on a paid row or an inpatient's row.
ExecutionButtons ExecutionButtonStates(bool executedView, bool executionOpen, const QString &rowState,
                                       const QString &rowKind);

// ---- The execution list ----------------------------------------------------
struct ExecutionFilter {
    qint64 ward = 0;
    bool executedView = false;
    bool cardRead = false;
    bool inpatientKind = true; // the kind combo shows "住院"
    QString number;            // the trimmed number as last looked up
    double patientId = 0;      // BRID00 of the current patient
    QDate from, to;            // the pickers, in either order
    bool wardPanelVisible = false;
    QVariant chosenWard;       // the ward combo's item data; invalid or 0 = none
    QString arrears;           // "", "未欠", "欠费"
};
struct ListSql {
    QString sql;
    QVariantMap binds;
    bool executionOpen = false;
};
// The list SQL of the execution screen over VW_YJ_YW0000 (alias b), every
// value bound, and whether it opens execution.
ListSql ExecutionListSql(const ExecutionFilter &f);

// The condition that the item is the ward's work: its executing department
// is one of the ward's departments, or it has none and the item routing
// sends its treatment item from its ordering department to one of them; and
// it neither is nor has a reversing row. Binds :BQ.
QString ExecutingSideCondition(const QString &alias);

// ---- The result report list ------------------------------------------------
struct ReportFilter {
    qint64 ward = 0;
    bool unreportedOnly = false;
    QString number;
    double patientId = 0;
    QDate from, to;
};
ListSql ReportListSql(const ReportFilter &f);

// The order in which the report's save checks what was entered: the first
// problem found, as its message and the control it concerns.
struct ReportEntry {
    bool skinTest = false;
    QString diagnosis, resultText;
    QStringList subItemDescriptions; // in the working list's order
    int skinChoice = -1;             // 0 正常, 1 过敏, -1 none
};
struct ReportProblem {
    QString message;
    enum Where { None, Diagnosis, ResultText, SubItem, SkinChoice } where = None;
    int subItem = -1; // the working-list entry without a description
};
ReportProblem FirstReportProblem(const ReportEntry &e);
// The skin-test description saved: the typed one, or the chosen caption
// when it was left blank.
QString SkinTestDescription(const QString &typed, int skinChoice);

// ---- The cancellation list and buttons -------------------------------------
enum class CancelView { Default, Reversed, Void };
struct CancelFilter {
    qint64 ward = 0;
    QString number; // the trimmed number as last looked up
    CancelView view = CancelView::Default;
    QDate from, to;
};
ListSql CancelListSql(const CancelFilter &f);

struct CancelButtons {
    bool reverse = false; // 冲销(&A)
    bool voidItem = false; // 作废(&Z)
};
// On every move of the list: 冲销 for a charged, executed or reported item
// (not '0', '1', '5', '6') with a charge bill; 作废 for '0', '1', '5'; both
// only in the default view.
CancelButtons CancelButtonStates(const QString &state, double bill, CancelView view);

// ---- The results file ------------------------------------------------------
// The bytes of the results file: for each grid row (its eight cells, the
// headings given), the number and two blanks, then each column 1..7 but 3
// as heading ":" cell and two blanks, CR LF; then heading 3 ":" cell and
// CR LF CR LF; in GBK.
QByteArray ResultsFileBytes(const QStringList &headings, const QList<QStringList> &rows);

} // namespace ward
