// The pricing lines of the medical-technology pricing screen and the
// operations on an item: pricing, saving, refund pending, deleting an item,
// adding and deleting charge items.
#include "clinical/UnitYJ_Xmjj.h"

#include "app/CardReading.h"
#include "app/DialogHook.h"
#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/LoginNumbers.h"
#include "app/MessageBoxes.h"
#include "app/TfrmDB.h"
#include "clinical/MedTechListModel.h"
#include "clinical/UnitYj_Xmjj_Add.h"
#include "components/EditRowSet.h"
#include "components/TInputEditBDE.h"
#include "components/TWardGrid.h"
#include "database/DbError.h"
#include "database/Query.h"
#include "database/StoredProc.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace ward {

namespace {

// Used as the caption of every yes/no question asked on this screen.
const QString kAsk = QStringLiteral("询问");

// The fields of a line that the user may type into, besides the charge item
// chosen through the look-up.
const QStringList kTyped = {QStringLiteral("JJJE00"), QStringLiteral("SFCS00")};

} // namespace

// The key's column and value go into the SQL below: the column name is put into the statement text
// and the value is bound as :K. With no current list row the group part is a null QVariant.
PricingKey TfrmYJ_Xmjj::currentKey() const
{
    const int row = CurrentRow();
    return PricingKeyOf(currentDocument(), row < 0 ? QVariant() : QryXm->value(row, QStringLiteral("YJFZH0")));
}

// 0 stands for "no item"; LoadLines records it as the shown item and nextDocumentOf and reposition
// use the same 0 for none.
qint64 TfrmYJ_Xmjj::currentDocument() const
{
    const int row = CurrentRow();
    return row < 0 ? 0 : Field(row, "YJDJH0").toLongLong();
}

// Lines count as pending when there are deletes not yet applied, a modified row, or an inserted
// row that already has a charge item. The blank row LoadLines appends for hand entry has no
// SFXMID, so an item with no lines never asks. The loop stops at the first pending row.
bool TfrmYJ_Xmjj::MayDropLines()
{
    if (!QryJj->isOpen())
        return true;
    bool pending = QryJj->pendingDeletes() > 0;
    for (int r = 0; !pending && r < QryJj->rowCount(); ++r) {
        const EditRowSet::RowStatus status = QryJj->status(r);
        pending = status == EditRowSet::RowStatus::Modified
                  || (status == EditRowSet::RowStatus::Inserted && !QryJj->text(r, QStringLiteral("SFXMID")).isEmpty());
    }
    return !pending || AskYesNo(QStringLiteral("收费明细的修改还未保存，将丢失，是否继续？"), kAsk);
}

// m_linesDocument is set before the early return, so it becomes 0 when no list row is current.
void TfrmYJ_Xmjj::LoadLines(bool price)
{
    const int row = CurrentRow();
    m_linesDocument = currentDocument();
    if (row < 0) {
        QryJj->close();
        return;
    }
    db::Connection &c = frmDB()->DBHis();
    const PricingKey key = currentKey();
    const QString sql = QStringLiteral(
        "SELECT j.YJFZH0, s.XMMC00, j.JJJE00, j.SFCS00, j.SFXX00, j.SFSX00, j.GFJE00, j.ZFJE00, j.JZJE00, j.YBBZ00, "
        "j.GDBZ00, j.FJFYBZ, j.SFXMID, j.ID0000, j.YJDJH0, j.SL0000, j.MXID00, s.SFJE00 FROM YJ_YWJJ00 j "
        "LEFT JOIN BM_YYSFXM s ON s.SFXMID = j.SFXMID WHERE j.%1 = :K ORDER BY j.ID0000")
                            .arg(key.column);
    try {
        QryJj->open(c, sql, {{QStringLiteral("K"), key.value}});
        // The server is asked only when the item has no lines and `price` is set. It gets the
        // document number: the key's own value when the key is by document, otherwise
        // currentDocument(). PCXJJ00 is 0 here, while the 估价 button passes 1. A server error is
        // ignored and the lines are reloaded either way.
        if (QryJj->rowCount() == 0 && price) {
            // The server prices an item it finds without lines; what it
            // cannot price is left to the hand entry below.
            try {
                db::StoredProc p(c, QStringLiteral("SP_YJ_YWJJ00"));
                p.setParam(QStringLiteral("PYJDJH0"), key.column == QLatin1String("YJDJH0") ? key.value
                                                                                             : currentDocument());
                p.setParam(QStringLiteral("PCXJJ00"), 0);
                p.execProc();
            } catch (const db::DbError &) {
            }
            QryJj->reload();
        }
    } catch (const db::DbError &e) {
        QryJj->close();
        ShowErrorDetail(kXmjjCaption, e.text());
        return;
    }
    QryJj->setEditable(true);
    // The first line decides the mode. Its MXID00 must be -1 and not null; a null MXID00 means not
    // hand entry. Lines made here and in ChargeItemChosen carry MXID00 -1, so after a save the
    // reloaded lines still count as hand lines.
    if (QryJj->rowCount() > 0) {
        m_lineEntry = QryJj->value(0, QStringLiteral("MXID00")).toLongLong() == -1
                      && !QryJj->value(0, QStringLiteral("MXID00")).isNull();
    } else {
        // There are no lines even after pricing, so the item is in hand entry. The handler
        // captures the document, the group (0 when null) and the item's quantity. Every row
        // appended from now on, including those added by Enter in linesKey, then starts as a hand
        // line charged once.
        m_lineEntry = true;
        const int doc = int(currentDocument());
        const QVariant group = QryXm->value(row, QStringLiteral("YJFZH0"));
        const QVariant quantity = QryXm->value(row, QStringLiteral("SL0000"));
        QryJj->setNewRowHandler([doc, group, quantity](EditRowSet &rows, int r) {
            rows.setValue(r, QStringLiteral("SFCS00"), 1);
            rows.setValue(r, QStringLiteral("YJDJH0"), doc);
            rows.setValue(r, QStringLiteral("YJFZH0"), group.isNull() ? QVariant(0) : group);
            rows.setValue(r, QStringLiteral("SL0000"), quantity);
            rows.setValue(r, QStringLiteral("MXID00"), -1);
            rows.setValue(r, QStringLiteral("GDBZ00"), QStringLiteral("N"));
            rows.setValue(r, QStringLiteral("FJFYBZ"), QStringLiteral("N"));
        });
        QryJj->appendRow();
    }
    if (QryJj->rowCount() > 0)
        DBGridJj->setCurrentIndex(DBGridJj->model()->index(0, QryJj->columnOfField(QStringLiteral("XMMC00"))));
    // This runs after the cursor is placed, because the estimate rule reads the current line.
    applyEditRule();
}

// This reflects the read-only flags that applyEditRule last set.
bool TfrmYJ_Xmjj::LineCellEditable(const QString &field) const
{
    return QryJj->isOpen() && !QryJj->isFieldReadOnly(field);
}

void TfrmYJ_Xmjj::applyEditRule()
{
    // Every column read-only, then "估价金额" by the one rule, and in hand
    // entry "收费次数" ("收费名称" goes through the look-up).
    for (const QString &field : QryJj->fieldNames())
        QryJj->setFieldReadOnly(field, true);
    // The estimate rule depends on the current line, so it has to run again whenever the cursor
    // moves; linesKey does this on every key.
    const QModelIndex current = DBGridJj->currentIndex();
    const int line = current.isValid() ? DBGridJj->sourceRow(current.row()) : -1;
    if (line >= 0 && EstimateEditable(QryJj->value(line, QStringLiteral("SFJE00"))))
        QryJj->setFieldReadOnly(QStringLiteral("JJJE00"), false);
    if (m_lineEntry)
        QryJj->setFieldReadOnly(QStringLiteral("SFCS00"), false);
}

// Returns true when the key was handled here. Delete removes the current line in either mode,
// without asking or checking the card rule, and is taken even when there is no line.
bool TfrmYJ_Xmjj::linesKey(int key, Qt::KeyboardModifiers mods)
{
    if (!QryJj->isOpen())
        return false;
    applyEditRule();
    const QModelIndex current = DBGridJj->currentIndex();
    const int line = current.isValid() ? DBGridJj->sourceRow(current.row()) : -1;
    const QString field = current.isValid() ? QryJj->fieldOfColumn(current.column()) : QString();
    if (key == Qt::Key_Delete) {
        if (line >= 0)
            QryJj->deleteRow(line);
        return true;
    }
    // The key's own character (a letter key's code is its capital).
    const std::optional<QChar> typed =
        LookupStartChar(mods, key < 128 ? QString(QChar(key)).toLower() : QString());
    // In hand entry, a character typed on the name cell opens the look-up seeded with that
    // character instead of editing the cell.
    if (m_lineEntry && field == QLatin1String("XMMC00") && typed && line >= 0) {
        StartChargeItemEntry(QString(*typed));
        return true;
    }
    // The walk order is the name, then JJJE00, then SFCS00, each only if it is writable. Example:
    // in hand entry with a standard-price item, JJJE00 is read-only, so the list is {XMMC00,
    // SFCS00}. Enter on XMMC00 goes to SFCS00; Enter on SFCS00 goes to the next row's XMMC00. A
    // cell not in the list gives an index of -1, which also moves to the next row.
    if (m_lineEntry && (key == Qt::Key_Return || key == Qt::Key_Enter) && line >= 0) {
        // The next cell that takes typing, then the next line's first one.
        QStringList editable = {QStringLiteral("XMMC00")};
        for (const QString &f : kTyped)
            if (!QryJj->isFieldReadOnly(f))
                editable << f;
        int at = editable.indexOf(field);
        if (at >= 0 && at + 1 < editable.size()) {
            DBGridJj->setCurrentIndex(DBGridJj->model()->index(current.row(), QryJj->columnOfField(editable.at(at + 1))));
            return true;
        }
        // On the last row, Enter appends a new row through the handler set in LoadLines and moves
        // onto it.
        int next = current.row() + 1;
        if (next >= DBGridJj->model()->rowCount()) {
            QryJj->appendRow();
            next = DBGridJj->model()->rowCount() - 1;
        }
        DBGridJj->setCurrentIndex(DBGridJj->model()->index(next, QryJj->columnOfField(QStringLiteral("XMMC00"))));
        return true;
    }
    return false;
}

// The line's name is cleared first, so the cell shows nothing while the look-up, emptied of
// earlier results, sits exactly over it.
void TfrmYJ_Xmjj::StartChargeItemEntry(const QString &typed)
{
    const QModelIndex current = DBGridJj->currentIndex();
    if (!current.isValid())
        return;
    const int line = DBGridJj->sourceRow(current.row());
    QryJj->setValue(line, QStringLiteral("XMMC00"), QVariant());
    EdtSfxm->ResultValues.clear();
    EdtSfxm->clear();
    EdtSfxm->setGeometry(DBGridJj->visualRect(current));
    EdtSfxm->show();
    EdtSfxm->raise();
    EdtSfxm->setFocus();
    if (!typed.isEmpty()) {
        // The typed character is replayed as a key press. Its key code is the upper-case
        // character, as Qt codes letter keys, and its text is the character itself, so the look-up
        // starts searching as if the user had typed it.
        QKeyEvent press(QEvent::KeyPress, typed.at(0).toUpper().unicode(), Qt::NoModifier, typed);
        QApplication::sendEvent(EdtSfxm, &press);
    }
}

// The look-up is cleared, hidden and focus returned to the grid in every case. A choice counts
// only when there are results and the text is not blank.
void TfrmYJ_Xmjj::ChargeItemChosen()
{
    const QModelIndex current = DBGridJj->currentIndex();
    const int line = current.isValid() ? DBGridJj->sourceRow(current.row()) : -1;
    const QStringList picked = EdtSfxm->ResultValues;
    const bool chosen = !picked.isEmpty() && !EdtSfxm->text().trimmed().isEmpty();
    EdtSfxm->ResultValues.clear();
    EdtSfxm->clear();
    EdtSfxm->hide();
    DBGridJj->setFocus();
    if (!chosen || line < 0 || !QryJj->isOpen())
        return;
    db::Query q(frmDB()->DBHis(), QStringLiteral("SELECT SFXMID, XMMC00, SFJE00, SFXX00, SFSX00 FROM BM_YYSFXM "
                                                 "WHERE SFXMID = :s"));
    // The last result value is taken as the charge-item id, and the catalog row is read again. If
    // that row is not found, the line keeps the empty name left by StartChargeItemEntry.
    q.bind(QStringLiteral("s"), picked.last().toLongLong()).exec();
    if (!q.next())
        return;
    const int row = CurrentRow();
    QryJj->setValue(line, QStringLiteral("SFXMID"), q.value(QStringLiteral("SFXMID")));
    QryJj->setValue(line, QStringLiteral("XMMC00"), q.text(QStringLiteral("XMMC00")).trimmed());
    QryJj->setValue(line, QStringLiteral("SFJE00"), q.value(QStringLiteral("SFJE00")));
    // The line becomes a hand line charged once: it takes the item's quantity, and its estimate is
    // computed from the standard price, that quantity and a count of 1.
    QryJj->setValue(line, QStringLiteral("SFCS00"), 1);
    QryJj->setValue(line, QStringLiteral("SL0000"), QryXm->value(row, QStringLiteral("SL0000")));
    QryJj->setValue(line, QStringLiteral("JJJE00"),
                    HandLineEstimate(q.value(QStringLiteral("SFJE00")), QryXm->value(row, QStringLiteral("SL0000")), 1));
    QryJj->setValue(line, QStringLiteral("SFXX00"), q.value(QStringLiteral("SFXX00")));
    QryJj->setValue(line, QStringLiteral("SFSX00"), q.value(QStringLiteral("SFSX00")));
    QryJj->setValue(line, QStringLiteral("GDBZ00"), QStringLiteral("N"));
    QryJj->setValue(line, QStringLiteral("YJDJH0"), currentDocument());
    const QVariant group = QryXm->value(row, QStringLiteral("YJFZH0"));
    QryJj->setValue(line, QStringLiteral("YJFZH0"), group.isNull() ? QVariant(0) : group);
    QryJj->setValue(line, QStringLiteral("MXID00"), -1);
    // This is needed because whether the estimate takes typing depends on the SFJE00 just set.
    applyEditRule();
}

void TfrmYJ_Xmjj::LineEdited(int line, const QString &field)
{
    // m_adjustingLine makes any call that arrives while this one is writing the line return at
    // once.
    if (m_adjustingLine || line < 0 || line >= QryJj->rowCount())
        return;
    m_adjustingLine = true;
    if (field == QLatin1String("JJJE00")) {
        // Rounded once, here, whatever the back end would make of more
        // places.
        const QVariant typed = QryJj->value(line, field);
        const QVariant rounded = RoundedEstimate(typed);
        // The value is written back only when rounding changed it.
        if (rounded != typed)
            QryJj->setValue(line, field, rounded);
    } else if (field == QLatin1String("SFCS00") && QryJj->value(line, QStringLiteral("MXID00")).toLongLong() == -1
               && !EstimateEditable(QryJj->value(line, QStringLiteral("SFJE00")))) {
        // A hand line at the standard price charges what its count says.
        QryJj->setValue(line, QStringLiteral("JJJE00"),
                        HandLineEstimate(QryJj->value(line, QStringLiteral("SFJE00")),
                                         QryJj->value(line, QStringLiteral("SL0000")), QryJj->value(line, field)));
    }
    m_adjustingLine = false;
}

// Only outpatient-type rows (MZZYBZ other than "1") are checked, and only until a card has been
// read. The patient id is passed as the whole-number text of BRID00. `standardBox` chooses the
// plain error box or the detailed one with this screen's caption. With no current row it returns
// false and shows nothing.
bool TfrmYJ_Xmjj::cardRuleAllows(bool standardBox)
{
    const int row = CurrentRow();
    if (row < 0)
        return false;
    if (Field(row, "MZZYBZ") != QLatin1String("1") && !m_cardRead
        && PatientHasActiveCard(QString::number(Field(row, "BRID00").toLongLong()))) {
        const QString text = QStringLiteral("持卡门诊病人必需读卡！");
        if (standardBox)
            ShowError(text);
        else
            ShowErrorDetail(kXmjjCaption, text);
        return false;
    }
    return true;
}

void TfrmYJ_Xmjj::TBtnGjClick()
{
    const int row = CurrentRow();
    // MayDropLines is asked before pricing, because the reload below replaces the lines shown.
    if (row < 0 || !cardRuleAllows(true) || !MayDropLines())
        return;
    if (!AskYesNo(QStringLiteral("您是否要估价项目:") + Field(row, "ZLXMJC") + QStringLiteral("？"), kAsk))
        return;
    try {
        db::StoredProc p(frmDB()->DBHis(), QStringLiteral("SP_YJ_YWJJ00"));
        p.setParam(QStringLiteral("PYJDJH0"), currentDocument());
        p.setParam(QStringLiteral("PCXJJ00"), 1);
        p.execProc();
    } catch (const db::DbError &e) {
        ShowErrorDetail(kXmjjCaption, e.text());
        return;
    }
    // Pricing is not requested on this reload, so an item the server left without lines goes to
    // hand entry and the procedure is not run a second time.
    LoadLines(false);
    QString names;
    // The names of lines without an estimate are joined with no separator. "估价完成" is shown after
    // this message in every case.
    for (int r = 0; r < QryJj->rowCount(); ++r)
        if (QryJj->text(r, QStringLiteral("JJJE00")).isEmpty())
            names += QryJj->text(r, QStringLiteral("XMMC00"));
    if (!names.isEmpty())
        ShowInfo(QStringLiteral("请在表格中输入以下项目的估价金额:") + QLatin1Char('\r') + names);
    ShowInfo(QStringLiteral("估价完成"));
}

void TfrmYJ_Xmjj::TBtnSaveClick()
{
    if (!QryJj->isOpen() || QryJj->rowCount() == 0 || CurrentRow() < 0)
        return;
    // A cell still being typed into is taken first.
    if (QWidget *editor = QApplication::focusWidget(); editor && DBGridJj->viewport()->isAncestorOf(editor)
                                                      && editor != EdtSfxm) {
        emit DBGridJj->itemDelegate()->commitData(editor);
        emit DBGridJj->itemDelegate()->closeEditor(editor);
    }
    // Rows without a charge item, such as blank hand rows, are deleted, and r is not advanced
    // because the rows shift up. An empty count becomes 1. The first line with a problem stops the
    // save with the cursor on its estimate; deletions and defaults made before that point stay in
    // the row set unsaved.
    for (int r = 0; r < QryJj->rowCount();) {
        if (QryJj->text(r, QStringLiteral("SFXMID")).isEmpty()) {
            QryJj->deleteRow(r);
            continue;
        }
        if (QryJj->text(r, QStringLiteral("SFCS00")).isEmpty())
            QryJj->setValue(r, QStringLiteral("SFCS00"), 1);
        const QString problem = PricingLineProblem(QryJj->value(r, QStringLiteral("JJJE00")),
                                                   QryJj->value(r, QStringLiteral("SFXX00")),
                                                   QryJj->value(r, QStringLiteral("SFSX00")));
        if (!problem.isEmpty()) {
            ShowInfo(problem);
            DBGridJj->setCurrentIndex(DBGridJj->model()->index(DBGridJj->viewRowOfSource(r),
                                                               QryJj->columnOfField(QStringLiteral("JJJE00"))));
            return;
        }
        ++r;
    }
    // The lines and the item's state are one transaction: the state moves
    // only from requested or priced, and the whole group with it.
    db::Connection &c = frmDB()->DBHis();
    const PricingKey key = currentKey();
    // New rows get their ids from the sequence before applyUpdates. Afterwards, every item under
    // the key that is neither '1' nor '6' rolls everything back. Example: in a group of three, one
    // item was moved to another state; the update touches two items, the count returns 1, and the
    // lines are not saved either.
    c.begin();
    try {
        for (int r = 0; r < QryJj->rowCount(); ++r)
            if (QryJj->status(r) == EditRowSet::RowStatus::Inserted)
                QryJj->setValue(r, QStringLiteral("ID0000"), c.nextval(QStringLiteral("SQ_YJ_YWJJ00_ID0000")));
        QryJj->applyUpdates(c);
        db::execSql(c, QStringLiteral("UPDATE YJ_YW0000 SET XMZT00 = '1' WHERE %1 = :K AND XMZT00 IN ('0', '1') "
                                      "AND COALESCE(CXDJH0, 0) = 0")
                           .arg(key.column),
                    {{QStringLiteral("K"), key.value}});
        const qint64 moved = db::selectValue(c,
                                             QStringLiteral("SELECT COUNT(*) FROM YJ_YW0000 WHERE %1 = :K AND XMZT00 "
                                                            "NOT IN ('1', '6') AND COALESCE(CXDJH0, 0) = 0")
                                                 .arg(key.column),
                                             {{QStringLiteral("K"), key.value}})
                                 .toLongLong();
        if (moved > 0)
            throw db::DbError::application(QStringLiteral("同组中存在不能估价的项目（状态已被他人改变），不能保存！"));
        c.commit();
    } catch (const db::DbError &e) {
        c.rollback();
        ShowErrorDetail(kXmjjCaption, e.text());
        return;
    }
    // Reload does not go through LoadLines, so the mode is carried over instead of being
    // recomputed. If reload fails the data is already committed; only the error is shown.
    const bool lineEntry = m_lineEntry;
    try {
        QryJj->reload();
    } catch (const db::DbError &e) {
        ShowErrorDetail(kXmjjCaption, e.text());
        return;
    }
    m_lineEntry = lineEntry;
    applyEditRule();
    ShowInfo(QStringLiteral("保存完毕!"));
}

// Unsaved edits are dropped by reloading. After a reload error the mode and edit rule are still
// applied.
void TfrmYJ_Xmjj::TBtnCancelClick()
{
    if (CurrentRow() < 0 || !QryJj->isOpen())
        return;
    const bool lineEntry = m_lineEntry;
    try {
        QryJj->reload();
    } catch (const db::DbError &e) {
        ShowErrorDetail(kXmjjCaption, e.text());
    }
    m_lineEntry = lineEntry;
    applyEditRule();
}

// The list is rebuilt, and the row holding nextDocument is selected. When that document is 0 or no
// longer listed, the last row is selected instead.
void TfrmYJ_Xmjj::reposition(qint64 nextDocument)
{
    BuildList();
    for (int r = 0; r < QryXm->rowCount(); ++r) {
        if (nextDocument != 0 && Field(r, "YJDJH0").toLongLong() == nextDocument) {
            DBGridXm->setCurrentSourceRow(r);
            return;
        }
    }
    if (QryXm->rowCount() > 0)
        DBGridXm->setCurrentSourceRow(QryXm->rowCount() - 1);
}

namespace {

// The document on the list row after the current one (0 for none).
qint64 nextDocumentOf(TWardGrid *grid, MedTechListModel *list)
{
    // This reads the view row below the current one and maps it to the list model. Callers take it
    // before acting, since the acted-on item may be gone from the rebuilt list.
    const QModelIndex current = grid->currentIndex();
    if (!current.isValid() || current.row() + 1 >= grid->model()->rowCount())
        return 0;
    return list->textAt(grid->sourceRow(current.row() + 1), QStringLiteral("YJDJH0")).toLongLong();
}

} // namespace

void TfrmYJ_Xmjj::TBtnYtClick()
{
    const int row = CurrentRow();
    if (row < 0 || !cardRuleAllows(true))
        return;
    if (!AskYesNo(QStringLiteral("您是否要疑退项目:") + Field(row, "ZLXMJC") + QStringLiteral("？"), kAsk))
        return;
    // The next document is taken before the procedure runs; afterwards the list is rebuilt and the
    // cursor placed by reposition.
    const qint64 next = nextDocumentOf(DBGridXm, QryXm);
    try {
        // The group's state and its lines together, from a state checked.
        db::StoredProc p(frmDB()->DBHis(), QStringLiteral("SP_YJ_YWYT00"));
        p.setParam(QStringLiteral("PYJDJH0"), currentDocument());
        p.setParam(QStringLiteral("PCZY000"), CurrentUserNumber());
        p.execProc();
        // A separate "commit" is issued only after the procedure has succeeded.
        ExecSQLText(QStringLiteral("commit"));
    } catch (const db::DbError &e) {
        ShowErrorDetail(kXmjjCaption, e.text());
        return;
    }
    ShowInfo(QStringLiteral("疑退完成"));
    reposition(next);
}

void TfrmYJ_Xmjj::TBtnScxmClick()
{
    const int row = CurrentRow();
    if (row < 0 || !cardRuleAllows(false))
        return;
    try {
        const QVariant entered = db::selectValue(frmDB()->DBHis(),
                                                 QStringLiteral("SELECT YJLRBZ FROM YJ_YW0000 WHERE YJDJH0 = :d"),
                                                 {{QStringLiteral("d"), currentDocument()}});
        // A YJLRBZ of "N", after trimming, refuses the delete with the message that another
        // department requested the item.
        if (entered.toString().trimmed() == QLatin1String("N")) {
            ShowInfo(QStringLiteral("该项目由其他科室申请,不能删除!"));
            return;
        }
        if (!AskYesNo(QStringLiteral("您是否要删除项目:") + Field(row, "ZLXMJC") + QStringLiteral("？"), kAsk))
            return;
        // The next document is taken only after the user confirms, just before the procedure runs.
        const qint64 next = nextDocumentOf(DBGridXm, QryXm);
        db::StoredProc p(frmDB()->DBHis(), QStringLiteral("SP_YJ_YWSC00"));
        p.setParam(QStringLiteral("PYJDJH0"), currentDocument());
        p.setParam(QStringLiteral("PCZY000"), CurrentUserNumber());
        p.execProc();
        ExecSQLText(QStringLiteral("commit"));
        ShowInfo(QStringLiteral("删除项目完成"));
        reposition(next);
    } catch (const db::DbError &e) {
        ShowErrorDetail(kXmjjCaption, e.text());
    }
}

void TfrmYJ_Xmjj::TBtnAddClick()
{
    const int row = CurrentRow();
    if (row < 0 || !cardRuleAllows(false))
        return;
    // Asked because the reload at the end replaces the shown lines.
    if (!MayDropLines())
        return;
    const PricingKey key = currentKey();
    try {
        db::Connection &c = frmDB()->DBHis();
        // This check applies only when the key is a group: any live item in the group outside
        // states '0' and '1' blocks the add.
        if (key.column == QLatin1String("YJFZH0")
            && db::selectValue(c, QStringLiteral("SELECT COUNT(*) FROM YJ_YW0000 WHERE YJFZH0 = :K AND XMZT00 NOT IN "
                                                 "('0', '1') AND COALESCE(CXDJH0, 0) = 0"),
                               {{QStringLiteral("K"), key.value}})
                       .toLongLong()
                   > 0) {
            ShowInfo(QStringLiteral("同组中存在不能估价的项目,不能添加!"));
            return;
        }
        // The MZZYBZ flag is passed on to choose the offer. An empty offer ends the action with a
        // message, and no dialog is shown.
        const ListSql offer = AddOfferSql(key, Field(row, "MZZYBZ") == QLatin1String("1"));
        TfrmYj_Xmjj_Add dialog(this);
        dialog.loadOffer(c, offer.sql, offer.binds);
        if (dialog.offerCount() == 0) {
            ShowInfo(QStringLiteral("没有可添加的收费项目!"));
            return;
        }
        dialog.setDocument(currentDocument());
        execDialog(dialog);
    } catch (const db::DbError &e) {
        ShowErrorDetail(kXmjjCaption, e.text());
        return;
    }
    // Whatever the dialog's result, the lines are reloaded with pricing, so the server prices an
    // item that still has none.
    LoadLines(true);
}

void TfrmYJ_Xmjj::TBtnDelClick()
{
    if (CurrentRow() < 0 || !QryJj->isOpen())
        return;
    const QModelIndex current = DBGridJj->currentIndex();
    const int line = current.isValid() ? DBGridJj->sourceRow(current.row()) : -1;
    // In hand entry the line is only removed from the row set; the removal reaches the database on
    // Save, and no card rule or confirmation applies.
    if (m_lineEntry) {
        if (line >= 0)
            QryJj->deleteRow(line);
        return;
    }
    if (line < 0 || QryJj->rowCount() == 0 || !cardRuleAllows(false))
        return;
    // Fixed charge lines (GDBZ00 "Y") cannot be deleted.
    if (QryJj->text(line, QStringLiteral("GDBZ00")) == QLatin1String("Y")) {
        ShowInfo(QStringLiteral("不能删除固定收费项目!"));
        return;
    }
    if (!AskYesNo(QStringLiteral("是否要删除收费项目:") + QryJj->text(line, QStringLiteral("XMMC00")), kAsk))
        return;
    db::Connection &c = frmDB()->DBHis();
    c.begin();
    try {
        // Only while the item may still be priced.
        const int n = db::execSql(c,
                                  QStringLiteral("DELETE FROM YJ_YWJJ00 WHERE ID0000 = :id AND EXISTS (SELECT 1 FROM "
                                                 "YJ_YW0000 d WHERE d.YJDJH0 = :doc AND d.XMZT00 IN ('0', '1'))"),
                                  {{QStringLiteral("id"), QryJj->value(line, QStringLiteral("ID0000"))},
                                   {QStringLiteral("doc"), currentDocument()}});
        if (n != 1)
            throw db::DbError::application(QStringLiteral("收费项目已被他人删除或项目已不能估价，请刷新后重试！"));
        c.commit();
    } catch (const db::DbError &e) {
        c.rollback();
        ShowErrorDetail(kXmjjCaption, e.text());
        return;
    }
    ShowInfo(QStringLiteral("删除完毕"));
    // The reload asks for pricing, so deleting the last line lets the server price the item again.
    LoadLines(true);
}

} // namespace ward
