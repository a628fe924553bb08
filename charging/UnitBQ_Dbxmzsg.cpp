/*
 * Adds, edits and deletes one ward patient's agency charge items that are neither posted nor
 * stopped. Choosing a patient runs LoadPatientHeader, which reads the patient's agency accounts
 * into m_accounts, the header box and the JFLBID pick list, and then re-reads the items with
 * kSelect. Editing goes through the shared edit parts: a new row gets a count, a start date and
 * the first account, the charge-item look-up fills the name, id, price and unit, and TBtnSaveClick
 * fills the remaining blanks before saving. Add, edit and save need ready(): an open item list, a
 * 住院号 and at least one account. FormShow selects the patient handed over in AgencyHandoverZYID
 * when that value is above 0.
 */
#include "charging/UnitBQ_Dbxmzsg.h"

#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/MessageBoxes.h"
#include "app/ServerTime.h"
#include "app/TfrmDB.h"
#include "charging/AgencyItems.h"
#include "charging/ChargeItemLookups.h"
#include "components/EditRowSet.h"
#include "components/EditScreenController.h"
#include "components/EditScreenParts.h"
#include "components/TExpandComboBox.h"
#include "components/TInputEditBDE.h"
#include "components/TWardGrid.h"
#include "components/WardPatientChooser.h"
#include "components/WidgetHelpers.h"
#include "database/DbError.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace ward {

namespace {

const QString kDbxmzsgCaption = QStringLiteral("病人代办项目增删改维护");
// The right of every command of the screen: that of its menu command.
const QString kDbxmzsgAction = QStringLiteral("BQ_J_DBXMWH");

// Only items that can still be edited are read: agency kind, never posted and never stopped.
// ZFJE00, JZJE00 and GFJE00 are read for display only, since the insert and update do not write
// them.
const QString kSelect = QStringLiteral(
    "SELECT ID0000, ZYID00, CLBZ00, XMLB00, SFXMID, XMMC00, CS0000, DW0000, SFJE00, LRRXM0, QSRQ00, BZ0000, JFLBID, "
    "ZFJE00, JZJE00, GFJE00 FROM BQ_JZXM00 WHERE ZYID00 = :ZYID00 AND TZRQ00 IS NULL AND XMLB00 = '2' "
    "AND GZRQ00 IS NULL ORDER BY CLBZ00, QSRQ00, ID0000");

} // namespace

TfrmBQ_Dbxmzsg::TfrmBQ_Dbxmzsg(QWidget *parent) : TfrmOperateModel(parent)
{
    setObjectName(QStringLiteral("frmBQ_DBXMZSG"));
    setWindowTitle(kDbxmzsgCaption);
    db::Connection &conn = frmDB()->DBHis();
    auto *root = new QVBoxLayout(this);
    auto *bar = new QToolBar(this);
    // Fills the member button pointers through the designated fields.
    AddEditToolButtons(bar, {.add = &TBtnAdd, .del = &TBtnDelete, .edit = &TBtnEdit, .refresh = &TBtnRefresh,
                             .save = &TBtnSave, .cancel = &TBtnCancel, .exit = &TBtnExit, .help = &TBtnHelp});
    root->addWidget(bar);

    auto *header = new QWidget(this);
    auto *h = new QHBoxLayout(header);
    AddChargePatientHeader(header, h, {Edtch, EdtZyh, EdtXm, EdtXb, EdtFb, EdtKyje});
    // The name and amount edits are filled by the chooser but hidden; the patient grid already
    // shows the name.
    EdtXm->setVisible(false);
    EdtKyje->setVisible(false);
    h->addWidget(new QLabel(QStringLiteral("代办项目："), header));
    ECmbKyje = new TExpandComboBox(header);
    ECmbKyje->setObjectName(QStringLiteral("ECmbKyje"));
    h->addWidget(ECmbKyje, 1);
    root->addWidget(header);

    auto *body = new QHBoxLayout;
    DBGridEhZybr = new TWardGrid(this);
    DBGridEhZybr->setObjectName(QStringLiteral("DBGridEhZybr"));
    // The patient list is capped at 24 zero-digit widths.
    DBGridEhZybr->setMaximumWidth(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 24);
    DBGridEhSfxm = new TWardGrid(this);
    DBGridEhSfxm->setObjectName(QStringLiteral("DBGridEhSfxm"));
    body->addWidget(DBGridEhZybr);
    body->addWidget(DBGridEhSfxm, 1);
    root->addLayout(body, 1);

    m_patients = new WardPatientChooser(this, kDbxmzsgCaption, conn, DBGridEhZybr, Edtch, {EdtZyh, EdtXm, EdtXb, EdtFb, EdtKyje});
    m_patients->model()->setColumnTitle(QStringLiteral("RYCWH0"), QStringLiteral("床 号"));
    m_patients->model()->setColumnTitle(QStringLiteral("XM0000"), QStringLiteral("姓名"));
    connect(m_patients, &WardPatientChooser::rowChosen, this, [this] { LoadPatientHeader(); });
    // Editing the bed text drops the previous patient's accounts and items, so add and edit, which
    // need an open list, stay off until a patient is chosen.
    connect(m_patients, &WardPatientChooser::bedEdited, this, [this] {
        ECmbKyje->clear();
        m_items->close();
    });
    connect(Edtch, &QLineEdit::returnPressed, this, [this] {
        if (m_patients->findBed())
            LoadPatientHeader();
    });

    m_items = new EditRowSet(this);
    // The insert, update and delete are what the row set runs on save; the update and delete match
    // the old ID0000 and, like kSelect, only rows never posted or stopped, so a row changed
    // elsewhere is left untouched.
    m_items->setStatements(
        QStringLiteral("INSERT INTO BQ_JZXM00 (JFLBID, ZYID00, CLBZ00, XMLB00, SFXMID, XMMC00, CS0000, DW0000, SFJE00, "
                       "LRRXM0, QSRQ00, BZ0000) VALUES (:JFLBID, :ZYID00, :CLBZ00, :XMLB00, :SFXMID, :XMMC00, :CS0000, "
                       ":DW0000, :SFJE00, :LRRXM0, :QSRQ00, :BZ0000)"),
        // Only an item never posted nor stopped may change.
        QStringLiteral("UPDATE BQ_JZXM00 SET JFLBID = :JFLBID, ZYID00 = :ZYID00, CLBZ00 = :CLBZ00, XMLB00 = :XMLB00, "
                       "SFXMID = :SFXMID, XMMC00 = :XMMC00, CS0000 = :CS0000, DW0000 = :DW0000, SFJE00 = :SFJE00, "
                       "LRRXM0 = :LRRXM0, QSRQ00 = :QSRQ00, BZ0000 = :BZ0000 WHERE ID0000 = :OLD_ID0000 "
                       "AND GZRQ00 IS NULL AND TZRQ00 IS NULL"),
        QStringLiteral("DELETE FROM BQ_JZXM00 WHERE ID0000 = :OLD_ID0000 AND GZRQ00 IS NULL AND TZRQ00 IS NULL"));
    m_items->setColumns({{QStringLiteral("JFLBID"), QStringLiteral("帐户")},
                         {QStringLiteral("CLBZ00"), QStringLiteral("长短")},
                         {QStringLiteral("XMMC00"), QStringLiteral("收费项目名称")},
                         {QStringLiteral("CS0000"), QStringLiteral("数量")},
                         {QStringLiteral("DW0000"), QStringLiteral("单位")},
                         {QStringLiteral("SFJE00"), QStringLiteral("金额")},
                         {QStringLiteral("QSRQ00"), QStringLiteral("开始日期")},
                         {QStringLiteral("BZ0000"), QStringLiteral("备注")},
                         {QStringLiteral("ZFJE00"), QStringLiteral("现金支付")},
                         {QStringLiteral("JZJE00"), QStringLiteral("记账金额")},
                         {QStringLiteral("GFJE00"), QStringLiteral("其他支付")}});
    m_items->setPickList(QStringLiteral("CLBZ00"), {QStringLiteral("0"), QStringLiteral("1")},
                         {QStringLiteral("长期"), QStringLiteral("零星")});
    // The name and unit come only from the look-up, and the payment shares are for display only,
    // so none of these fields can be typed into.
    for (const char *f : {"XMMC00", "DW0000", "ZFJE00", "JZJE00", "GFJE00"})
        m_items->setFieldReadOnly(QLatin1String(f), true);
    // A new row starts with count 1, today's server date and the patient's first account, so only
    // the item needs picking when the patient has one account.
    m_items->setNewRowHandler([this](EditRowSet &rows, int row) {
        rows.setValue(row, QStringLiteral("CS0000"), 1);
        // The server's date, as every date the client writes.
        rows.setValue(row, QStringLiteral("QSRQ00"), serverNowFromOffset().toString(QStringLiteral("yyyyMMdd")));
        if (!m_accounts.isEmpty())
            rows.setValue(row, QStringLiteral("JFLBID"), m_accounts.first());
    });
    DBGridEhSfxm->setSourceModel(m_items);
    // One width per column, in the order set above: 11 widths for 11 columns.
    DBGridEhSfxm->setColumnWidths({90, 40, 150, 40, 40, 60, 70, 80, 60, 60, 60});
    // The filter lets eventFilter route the grid's keys.
    DBGridEhSfxm->installEventFilter(this);

    // The look-up lists VW_BQ_DBSFXM by name and number, with the unit shown and sfxmid hidden at
    // width 0; PickerExit reads the price, unit and id from its result values.
    InpEdtSfxm = CreateChargeItemLookup(DBGridEhSfxm, QStringLiteral("VW_BQ_DBSFXM"), QStringLiteral("收费项目名称"), 150,
                                        QStringLiteral("编号"), 60,
                                        {{QStringLiteral("dw0000"), QStringLiteral("单位"), 40, true},
                                         {QStringLiteral("sfxmid"), QStringLiteral("sfxmid"), 0, false}});
    InpEdtSfxm->setInputFieldIndex(svPYM);
    InpEdtSfxm->installEventFilter(this);
    connect(InpEdtSfxm, &TInputEditBDE::exited, this, [this] { PickerExit(); });

    // Ties the grid, the rows, the edit controller and the look-up into the shared edit flow, with
    // JFLBID as the first field.
    setEditParts({.grid = DBGridEhSfxm,
                  .rows = m_items,
                  .edit = CreateEditController(this, kDbxmzsgCaption, conn, DBGridEhSfxm, m_items,
                                               {TBtnAdd, TBtnEdit, DBGridEhZybr, Edtch}, {TBtnSave, TBtnCancel}),
                  .lookups = {InpEdtSfxm},
                  .caption = kDbxmzsgCaption,
                  .firstField = QStringLiteral("JFLBID"),
                  // The name opens the charge-item look-up, the account and the
                  // kind their drop-downs.
                  .lookupField =
                      [](const QString &field) {
                          return field == QLatin1String("XMMC00") || field == QLatin1String("JFLBID")
                                 || field == QLatin1String("CLBZ00");
                      },
                  .enterStopsAtLookups = false,
                  .openLookup =
                      [this](const QString &first) {
                          // In XMMC00 the text typed so far opens the charge-item look-up; in
                          // JFLBID or CLBZ00 the cell's own editor opens instead.
                          if (m_items->fieldOfColumn(DBGridEhSfxm->currentIndex().column()) == QLatin1String("XMMC00"))
                              ShowPicker(first);
                          else
                              DBGridEhSfxm->edit(DBGridEhSfxm->currentIndex());
                      }});
    // Every edit command is gated by the screen's right; exit closes the screen.
    connectEditCommands(this, kDbxmzsgAction, [this] { close(); });
}

TfrmBQ_Dbxmzsg::~TfrmBQ_Dbxmzsg() = default;

void TfrmBQ_Dbxmzsg::FormShow()
{
    TfrmOperateModel::FormShow();
    // If the user keeps unsaved changes, nothing is reset or re-read.
    if (!mayDropPendingChanges())
        return;
    hideLookups();
    Edtch->clear();
    try {
        m_patients->open(QStringLiteral("SELECT RYCWH0, XM0000, ZYH000, ZYID00, BRID00 FROM ZY_BRXXB0 "
                                        "WHERE DQBQ00 = :bqh000 AND SUBSTR(BRZT00, 1, 1) = '2' ORDER BY RYCWH0, ZYID00"),
                         {{QStringLiteral("bqh000"), CurrentWardId}});
    } catch (const db::DbError &e) {
        DBErrorResult = HandleDBError(kDbxmzsgCaption, e.text());
    }
    // The 住院号, stay id and patient id are read but not shown.
    for (const char *hidden : {"ZYH000", "ZYID00", "BRID00"})
        DBGridEhZybr->setColumnHidden(DBGridEhZybr->columnByField(QLatin1String(hidden)), true);
    // The patient the browse screen shows comes first.
    if (AgencyHandoverZYID > 0)
        for (int r = 0; r < m_patients->model()->rowCount(); ++r)
            if (m_patients->model()->value(r, QStringLiteral("ZYID00")).toDouble() == AgencyHandoverZYID)
                DBGridEhZybr->setCurrentSourceRow(r);
    // Loads whichever row is current: the handed-over stay's row when it is found (the last match
    // if it is listed twice, compared as doubles), otherwise the chooser's own current row.
    LoadPatientHeader();
    SetEditState(QStringLiteral("save"));
}

void TfrmBQ_Dbxmzsg::LoadPatientHeader()
{
    // Everything of the previous patient is cleared first, so an empty list or a failed header
    // load leaves stay 0, no accounts and a closed item list, which ready() then refuses.
    m_accounts.clear();
    ECmbKyje->clear();
    m_items->close();
    m_stayId = 0;
    if (m_patients->isEmpty())
        return;
    m_patients->showBed();
    if (!m_patients->loadHeader())
        return;
    m_stayId = m_patients->stayId();
    QStringList keys, names, texts;
    try {
        // Each account gives its category to m_accounts and the key list, its name to the grid's
        // pick list and its long text to the header box; a read error is reported, and the screen
        // goes on with the lists as gathered.
        for (const AgencyAccount &a : ReadAgencyAccounts(frmDB()->DBHis(), m_stayId)) {
            m_accounts << a.category;
            keys << QString::number(a.category);
            names << a.name;
            texts << AgencyAccountText(a);
        }
    } catch (const db::DbError &e) {
        DBErrorResult = HandleDBError(kDbxmzsgCaption, e.text());
    }
    ECmbKyje->setItemsAndValues(texts, keys);
    if (!texts.isEmpty())
        ECmbKyje->setCurrentIndex(0);
    // JFLBID cells show account names for their category numbers, so only this patient's accounts
    // are offered.
    m_items->setPickList(QStringLiteral("JFLBID"), keys, names);
    openItems();
}

void TfrmBQ_Dbxmzsg::openItems()
{
    // Re-reads the items of m_stayId through the shared edit parts; it is used after a patient
    // change and after a delete.
    readRows(frmDB()->DBHis(), kSelect, {{QStringLiteral("ZYID00"), m_stayId}});
}

bool TfrmBQ_Dbxmzsg::ready() const
{
    // A patient without an account for agency items cannot be given any.
    return m_items->isOpen() && !EdtZyh->text().trimmed().isEmpty() && !m_accounts.isEmpty();
}

void TfrmBQ_Dbxmzsg::TBtnAddClick()
{
    if (ready())
        EditScreenBase::TBtnAddClick();
}

void TfrmBQ_Dbxmzsg::TBtnEditClick()
{
    if (ready())
        EditScreenBase::TBtnEditClick();
}

void TfrmBQ_Dbxmzsg::TBtnCancelClick()
{
    EditScreenBase::TBtnCancelClick();
    // Focus returns to the patient list, ready for the next patient.
    DBGridEhZybr->setFocus();
}

void TfrmBQ_Dbxmzsg::TBtnSaveClick()
{
    if (!ready())
        return;
    InpEdtSfxm->hide();
    // The stay and user are copied before the check runs, so each row gets the values current at
    // the click.
    const double stay = m_stayId;
    const QString user = CurrentUserName;
    const bool saved = m_edit->Save([stay, user](EditRowSet &rows, int row) {
        // Rows without an item are dropped rather than saved, and a row without an account stops
        // the save and points at JFLBID. Worked: a new row holding only a count and a date is
        // dropped, while a row with a name but a cleared JFLBID fails.
        if (rows.text(row, QStringLiteral("XMMC00")).isEmpty())
            return RowCheck::drop();
        if (rows.text(row, QStringLiteral("JFLBID")).isEmpty())
            return RowCheck::fail(QStringLiteral("必须指定代办费的扣费账户"), QStringLiteral("JFLBID"));
        // Blank fields get defaults: count 1, this stay, kind '1' (零星), item kind '2' and the
        // current user as the enterer.
        if (rows.text(row, QStringLiteral("CS0000")).isEmpty())
            rows.setValue(row, QStringLiteral("CS0000"), 1);
        if (rows.value(row, QStringLiteral("ZYID00")).isNull())
            rows.setValue(row, QStringLiteral("ZYID00"), stay);
        if (rows.text(row, QStringLiteral("CLBZ00")).isEmpty())
            rows.setValue(row, QStringLiteral("CLBZ00"), QStringLiteral("1"));
        if (rows.text(row, QStringLiteral("XMLB00")).isEmpty())
            rows.setValue(row, QStringLiteral("XMLB00"), QStringLiteral("2"));
        if (rows.text(row, QStringLiteral("LRRXM0")).isEmpty())
            rows.setValue(row, QStringLiteral("LRRXM0"), user);
        return RowCheck::pass();
    });
    // Focus goes back to the patient list only after a successful save.
    if (saved)
        DBGridEhZybr->setFocus();
}

void TfrmBQ_Dbxmzsg::TBtnDeleteClick()
{
    // TakeRowForDelete gives -1 when there is no row to delete, which ends the command.
    const int row = TakeRowForDelete(*m_edit, DBGridEhSfxm, m_items);
    if (row < 0)
        return;
    // Only an item never posted nor stopped is deleted.
    if (DeleteStoredRow(kDbxmzsgCaption, frmDB()->DBHis(),
                        QStringLiteral("DELETE FROM BQ_JZXM00 WHERE ID0000 = :id AND XMLB00 = '2' "
                                       "AND GZRQ00 IS NULL AND TZRQ00 IS NULL"),
                        {{QStringLiteral("id"), m_items->value(row, QStringLiteral("ID0000")).toLongLong()}},
                        QStringLiteral("该项目已被他人修改或删除"))
        != StoredDelete::Declined)
        openItems();
}

void TfrmBQ_Dbxmzsg::ShowPicker(const QString &firstText)
{
    // Opens the look-up over the XMMC00 cell, seeded with the text typed so far.
    startLookup(InpEdtSfxm, QStringLiteral("XMMC00"), QStringLiteral(" "), firstText);
}

void TfrmBQ_Dbxmzsg::PickerExit()
{
    // -1 means no look-up row is pending.
    const int row = takeLookupRow();
    if (row < 0)
        return;
    // The result values are taken before lookupChosen; indices 4, 5 and 6 hold the price, the unit
    // and the item id.
    const QStringList v = InpEdtSfxm->ResultValues;
    const bool chosen = lookupChosen(InpEdtSfxm, row, 7);
    if (chosen) {
        // The chosen name is the look-up's own text, trimmed; the count and the account keep the
        // values they had.
        m_items->setValue(row, QStringLiteral("XMMC00"), InpEdtSfxm->text().trimmed());
        m_items->setValue(row, QStringLiteral("SFXMID"), v.at(6).trimmed().toLongLong());
        m_items->setValue(row, QStringLiteral("SFJE00"), v.at(4).trimmed().toDouble());
        m_items->setValue(row, QStringLiteral("DW0000"), v.at(5).trimmed());
    }
    // Closes the look-up on the row, naming CS0000 as the field to go to next.
    endLookup(InpEdtSfxm, row, chosen, QStringLiteral("CS0000"));
}

// While a cell editor is open during editing, the grid's key presses skip editKey and go to the
// base filter, so the drop-down keeps Enter and the arrow keys; all other events try editKey
// first.
bool TfrmBQ_Dbxmzsg::eventFilter(QObject *watched, QEvent *event)
{
    // A drop-down open in the cell keeps its keys.
    if (watched == DBGridEhSfxm && event->type() == QEvent::KeyPress && m_edit->isEditing()
        && DBGridEhSfxm->indexWidget(DBGridEhSfxm->currentIndex()))
        return TfrmOperateModel::eventFilter(watched, event);
    // editKey handles the screen's edit keys for the grid and the look-up; events it does not
    // handle fall through to the base filter.
    return editKey(watched, event) || TfrmOperateModel::eventFilter(watched, event);
}

} // namespace ward
