// The executions of the medical-technology execution screen: one item (or
// one of its sub-items) with the quantity the user confirmed, or several
// selected items at once with what each has left. Each execution is one
// call of SP_YJ_YWZX00, which commits its own work.
#include "clinical/UnitYJ_Xmzx.h"

#include "app/DialogHook.h"
#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/MessageBoxes.h"
#include "app/TfrmDB.h"
#include "app/TfrmWait.h"
#include "clinical/MedTechListModel.h"
#include "clinical/MedTechRules.h"
#include "clinical/UnitErrMsg.h"
#include "components/TWardGrid.h"
#include "database/DbError.h"
#include "database/Query.h"
#include "database/StoredProc.h"

#include <QLineEdit>

namespace ward {

namespace {

const QString kNoAccount = QStringLiteral("该病人没有账户，是否已经收费？");
const QString kCardFirst = QStringLiteral("门诊未收费的项目必须读卡之后才能运行！");

// Runs one execution under the logged-in badge number, with the document number passed as a double
// and the department as an integer. Without a sub-item, the sub-item parameter is null and its
// flag 0; with one, the flag is 1. Errors reach the callers as db::DbError.
void callExecute(const QString &doc, const QString &dept, double quantity, const QVariant &subItem)
{
    db::StoredProc p(frmDB()->DBHis(), QStringLiteral("SP_YJ_YWZX00"));
    p.setParam(QStringLiteral("PYJDJH0"), doc.toDouble());
    p.setParam(QStringLiteral("PXKH000"), LoginBadgeNo);
    p.setParam(QStringLiteral("PZXKS00"), dept.toLongLong());
    p.setParam(QStringLiteral("PZXSL00"), quantity);
    p.setParam(QStringLiteral("PZLXMID"), subItem.isValid() ? QVariant(subItem.toDouble()) : QVariant());
    p.setParam(QStringLiteral("PZXMBZ"), subItem.isValid() ? 1 : 0);
    p.execProc();
}

} // namespace

// The document and the document of the next visible row are noted before executing, because the
// list is rebuilt afterwards and the executed row may no longer appear.
void TfrmYJ_Xmzx::executeDocument(int row, double quantity, const QVariant &subItem)
{
    const qint64 doc = Field(row, "YJDJH0").toLongLong();
    const int view = DBGridXm->viewRowOfSource(row);
    // last is true when the row is the final visible one; next is then 0, meaning none.
    const bool last = view + 1 >= DBGridXm->visibleRowCount();
    const qint64 next = last ? 0 : Field(DBGridXm->sourceRow(view + 1), "YJDJH0").toLongLong();
    callExecute(Field(row, "YJDJH0"), Field(row, "YJKSBH"), quantity, subItem);
    reopenAt(doc, next, last);
}

// Rebuilds the list and makes the executed document current again. If the document is gone, the
// row that followed it becomes current, or the last visible row when it was last or its follower
// is gone too. Example: doc 101 is executed with 102 after it; after the rebuild only 102 remains,
// so 102 becomes current.
void TfrmYJ_Xmzx::reopenAt(qint64 doc, qint64 next, bool wasLast)
{
    BuildList();
    const int rows = QryXm->rowCount();
    if (rows == 0)
        return;
    int target = -1, nextRow = -1;
    for (int r = 0; r < rows; ++r) {
        const qint64 d = Field(r, "YJDJH0").toLongLong();
        if (d == doc)
            target = r;
        if (next != 0 && d == next)
            nextRow = r;
    }
    if (target < 0)
        target = wasLast || nextRow < 0 ? DBGridXm->sourceRow(DBGridXm->visibleRowCount() - 1) : nextRow;
    DBGridXm->clearSelection();
    DBGridXm->setCurrentSourceRow(target);
    ShowDetail();
}

// Checks run in this order: the quantity, the card rule, the account, and finally the sub-item or
// confirmation question. Nothing is executed until all of them pass.
void TfrmYJ_Xmzx::TBtnZxClick()
{
    const int row = CurrentRow();
    if (!QryXm->isOpen() || QryXm->rowCount() == 0 || row < 0)
        return;
    // The quantity confirmed below is the one passed, never an earlier parse.
    const QString problem = ExecutionQuantityProblem(EdtZxsl->text(), Field(row, "SL0000").toDouble(),
                                                     QryXm->value(row, QStringLiteral("ZXSL00")));
    if (!problem.isEmpty()) {
        ShowInfo(problem);
        return;
    }
    // The quantity is parsed only after ExecutionQuantityProblem has accepted the text.
    m_quantity = EdtZxsl->text().trimmed().toDouble();
    // The card rule holds for every row, also while execution is open for
    // the kind or a ward.
    if (RowNeedsCardRead(Field(row, "MZZYBZ"), Field(row, "XMZT00"), m_cardRead)) {
        ShowInfo(kCardFirst);
        return;
    }
    // A BRID00 of 0 means the patient has no account; the item runs only if the user confirms it
    // was paid.
    if (Field(row, "BRID00").toDouble() == 0 && !AskYesNo(kNoAccount, QStringLiteral("询问")))
        return;
    const QString itemName = Field(row, "ZLXMJC");
    try {
        db::Connection &c = frmDB()->DBHis();
        const qint64 doc = Field(row, "YJDJH0").toLongLong();
        const qint64 subItems =
            db::selectValue(c, QStringLiteral("SELECT COUNT(*) FROM YJ_YWMX00 WHERE YJDJH0 = :d"), {{QStringLiteral("d"), doc}})
                .toLongLong();
        const QString separately =
            db::selectValue(c, QStringLiteral("SELECT FBZXBZ FROM YJ_YW0000 WHERE YJDJH0 = :d"), {{QStringLiteral("d"), doc}})
                .toString()
                .trimmed();
        // With more than one sub-item and a separate-execution flag other than "N", the user
        // chooses between the current sub-item and the parent. The first sub-item is used when
        // none is current.
        if (subItems > 1 && separately != QLatin1String("N")) {
            const int subRow = DBGridMx->currentSourceRow() >= 0 ? DBGridMx->currentSourceRow() : 0;
            const QString subName = QryMx->textAt(subRow, QStringLiteral("XMMC00"));
            const QString text = QStringLiteral("是否执行子项目:") + subName + QStringLiteral("?\n按“是”执行子项目:") + subName
                                 + QStringLiteral("\n按“否”执行父项目:") + itemName
                                 + QStringLiteral("\n按“取消”不执行任何项目");
            if (AskYesNoCancel(text, QStringLiteral("询问"))) {
                // The sub-item runs with the quantity ordered, which the
                // field then shows.
                const QString ordered = MedTechQuantityText(Field(row, "SL0000").toDouble());
                EdtZxsl->setText(ordered);
                m_quantity = ordered.toDouble();
                executeDocument(row, m_quantity, QryMx->value(subRow, QStringLiteral("ZLXMID")));
            } else {
                // The parent runs with the quantity the user typed.
                executeDocument(row, m_quantity, QVariant());
            }
            ShowInfo(QStringLiteral("执行完毕"));
            return;
        }
        if (!AskYesNo(QStringLiteral("是否执行项目:") + itemName + QStringLiteral("?\n执行数量为:") + EdtZxsl->text().trimmed(),
                      QStringLiteral("询问")))
            return;
        executeDocument(row, m_quantity, QVariant());
        ShowInfo(QStringLiteral("执行完毕"));
    } catch (const SilentAbort &) {
        // Cancel: nothing is executed.
    } catch (const db::DbError &e) {
        ShowErrorDetail(kXmzxCaption, e.text());
    }
}

// Needs at least two selected rows. The card rule is checked for all of them before anything runs,
// so one row that fails the rule stops the whole run.
void TfrmYJ_Xmzx::TBtnDxzxClick()
{
    if (!QryXm->isOpen() || QryXm->rowCount() == 0)
        return;
    const QList<int> rows = SelectedRows();
    if (rows.size() < 2) {
        ShowInfo(QStringLiteral("请先选择多个项目，再点击此按钮"));
        return;
    }
    Results.clear();
    for (const int row : rows) {
        if (RowNeedsCardRead(Field(row, "MZZYBZ"), Field(row, "XMZT00"), m_cardRead)) {
            ShowInfo(kCardFirst);
            return;
        }
    }
    // The account is checked as for one item: a row without an account runs
    // only when the user says it was paid.
    QList<int> toRun;
    for (const int row : rows) {
        // A row whose account question is declined is skipped; it is not listed among the
        // failures.
        if (Field(row, "BRID00").toDouble() == 0
            && !AskYesNo(Field(row, "BRXM00") + QStringLiteral(" ") + Field(row, "ZLXMJC") + QStringLiteral("：") + kNoAccount,
                         QStringLiteral("询问")))
            continue;
        toRun.append(row);
    }
    {
        WaitWindowScope wait(QStringLiteral("正在执行医技项目..."));
        // Each row runs with what RemainingQuantity leaves from the ordered and executed counts. A
        // failure is recorded and the loop goes on, and rows already executed stay done because
        // each call commits its own work.
        for (const int row : toRun) {
            const double quantity =
                RemainingQuantity(Field(row, "SL0000").toDouble(), QryXm->value(row, QStringLiteral("ZXSL00")));
            try {
                callExecute(Field(row, "YJDJH0"), Field(row, "YJKSBH"), quantity, QVariant());
                Results.executed << Field(row, "YJDJH0");
            } catch (const db::DbError &e) {
                Results.names << Field(row, "BRXM00");
                Results.items << Field(row, "ZLXMJC");
                Results.errors << StripOraPrefixes(e.text()).trimmed();
                Results.documents << Field(row, "YJDJH0");
                Results.sexes << Field(row, "XB0000");
                // MZZYBZ "1" is listed as 住院 and any other value as 门诊.
                Results.kinds << (Field(row, "MZZYBZ") == QLatin1String("1") ? QStringLiteral("住院") : QStringLiteral("门诊"));
                Results.numbers << Field(row, "ZYHGHH");
            }
        }
    }
    // The wait window has closed before the results dialog opens. The list is rebuilt after the
    // dialog either way.
    try {
        TFrmErrMsg dialog(this);
        dialog.SetResults(Results);
        execDialog(dialog);
    } catch (const db::DbError &e) {
        ShowErrorDetail(kXmzxCaption, e.text());
    }
    BuildList();
}

} // namespace ward
