/*
 * Maintains a ward's orders with a patient list, a browse grid of the current patient's orders,
 * and work modes kept in m_mode: entry, edit, edit from check, check, stop and cancel. EnterMode
 * and ReturnToBrowse switch the panels and buttons for each mode. Before a change of patient or a
 * close, leavePatient settles the mode's pending work and returns false to keep the patient shown.
 * Every command first checks its right through allowed(), and commands on selected orders also
 * pass QualifyOrderRows through rulePasses. Screens opened from here get their patient and rows
 * through globals that are set just before OpenScreen.
 */
#include "orders/UnitBQ_YZLL.h"
#include "components/OrderGrids.h"
#include "orders/UnitBQ_YZLLShared.h"

#include "app/CommandGuard.h"
#include "app/DialogHook.h"
#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/MenuRights.h"
#include "app/MessageBoxes.h"
#include "app/PatientMoney.h"
#include "app/ScreenRegistry.h"
#include "app/Startup.h"
#include "app/TfrmDB.h"
#include "app/TfrmMain.h"
#include "app/WardParameters.h"
#include "components/TExpandComboBox.h"
#include "components/TInputEditBDE.h"
#include "components/TOrderGridModel.h"
#include "components/TWardGrid.h"
#include "components/TWardPatientList.h"
#include "database/DbError.h"
#include "database/Query.h"
#include "database/StoredProc.h"
#include "orders/OrderAdmissionReminder.h"
#include "orders/OrderCheckMode.h"
#include "orders/OrderLookups.h"
#include "orders/OrderStopMode.h"
#include "orders/UnitBQ_DyYzDyOption.h"

#include <QAction>
#include <QDialog>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace ward {

using namespace yzll;


// ---------------------------------------------------------------------------
// The form
// ---------------------------------------------------------------------------

TfrmBQ_YZLL::TfrmBQ_YZLL(QWidget *parent) : TfrmOperateModel(parent)
{
    setObjectName(QStringLiteral("frmBQ_YZLL"));
    setWindowTitle(QStringLiteral("病区医嘱维护"));
    buildForm();
    installKeyPreview();
}

TfrmBQ_YZLL::~TfrmBQ_YZLL() = default;

// ---------------------------------------------------------------------------
// Form events
// ---------------------------------------------------------------------------

void TfrmBQ_YZLL::FormShow()
{
    TfrmOperateModel::FormShow();
    // Adding, deleting and changing orders need their right; so do the
    // other screens the buttons open, the same rights as their commands.
    const bool mayChange = HoldsRight(OrderScreenCommandRight(OrderScreenCommand::Add));
    // All five buttons follow the Add right.
    for (QToolButton *b : {TBtnSave, TBtnYZLL, TBtnAdd, TBtnDelete, TBtnEdit})
        b->setVisible(mayChange);
    TBtnTQ->setVisible(HoldsRight(OrderScreenCommandRight(OrderScreenCommand::Extract)));
    TBtnZX->setVisible(HoldsRight(OrderScreenCommandRight(OrderScreenCommand::Execute)));
    TBtnPS->setVisible(HoldsRight(OrderScreenCommandRight(OrderScreenCommand::SkinTest)));

    // Each show starts in browse mode with no patient, all terms, state index 1 and every
    // category.
    m_current = -1;
    m_termFilter = 0;
    m_stateFilter = 1;
    // m_filling is true only while the code itself sets a combo, which marks the change as not
    // made by the user.
    m_filling = true;
    EpCmbBoxYZZT->setCurrentIndex(1);
    m_filling = false;
    buildCategoryList();
    applyLegend();
    // Because m_seekContextPatient is set, the first activation looks up this admission number
    // through showContextPatient.
    EditZYH->setText(CurrentPatientZYH);
    m_seekContextPatient = true;
    // 120000 ms is two minutes; FormActivate starts the timer and FormDeactivate stops it.
    Timer1->setInterval(120000);
    ReturnToBrowse();
    installKeyPreview();
    m_shownOnce = true;
    // An activation that arrived before this show was held in m_activateAfterShow and runs now.
    if (m_activateAfterShow) {
        m_activateAfterShow = false;
        FormActivate();
    }
}

void TfrmBQ_YZLL::FormActivate()
{
    // The frame may activate a new child window before it is shown; the
    // activation then follows the show.
    if (!m_shownOnce) {
        m_activateAfterShow = true;
        return;
    }
    TfrmOperateModel::FormActivate();
    if (TfrmMain *m = frmMain()) {
        if (QLabel *hint = m->SBarPanel(3))
            hint->setText(QStringLiteral("病区医嘱维护"));
    }
    // The list is reloaded only in browse mode. Reloading ends in changePatient, whose
    // leavePatient would otherwise ask the mode's questions.
    if (m_mode == ModeBrowse)
        LoadPatientList();
    if (m_seekContextPatient) {
        m_seekContextPatient = false;
        showContextPatient();
    }
    Timer1->start();
    // The timer handler runs once at once; after that the timer repeats it at every interval.
    Timer1Timer();
}

void TfrmBQ_YZLL::FormDeactivate()
{
    TfrmOperateModel::FormDeactivate();
    Timer1->stop();
}

bool TfrmBQ_YZLL::FormCloseQuery()
{
    // Closing drops the work of a mode as turning to another patient would:
    // the same questions first.
    if (m_mode == ModeBrowse)
        return true;
    // Returns false, which keeps the screen open, when the user chose to save and the save failed.
    return leavePatient();
}

void TfrmBQ_YZLL::buildCategoryList()
{
    // The first three entries are fixed and have kind "-1"; rows from the view follow, ordered by
    // LB0000 and then LBBH00.
    QStringList items{kAll, QStringLiteral("药品"), QStringLiteral("非药品")};
    QStringList values{QStringLiteral("-1"), QStringLiteral("0"), QStringLiteral("1")};
    // m_categoryKinds runs parallel to the combo's indices, so BrowseFilter can read the kind of
    // the chosen index.
    m_categoryKinds = {QStringLiteral("-1"), QStringLiteral("-1"), QStringLiteral("-1")};
    db::Query q(frmDB()->DBHis(), QStringLiteral("SELECT LBMC00, LBBH00, LB0000 FROM VW_BQ_YZLB00 ORDER BY LB0000, LBBH00"));
    q.exec();
    while (q.next()) {
        items << q.text(QStringLiteral("LBMC00")).trimmed();
        values << numberText(q.value(QStringLiteral("LBBH00")));
        m_categoryKinds << q.text(QStringLiteral("LB0000")).trimmed();
    }
    m_filling = true;
    EpCmbBoxYZLB->setItemsAndValues(items, values);
    EpCmbBoxYZLB->setCurrentIndex(0);
    m_filling = false;
}

void TfrmBQ_YZLL::fillTermCombo(bool entry)
{
    m_filling = true;
    if (entry) {
        // In entry mode the combo holds the term of the new orders rather than a filter.
        EpCmbBoxZDYZ->setItemsAndValues({QStringLiteral("长期"), QStringLiteral("短期")},
                                        {QStringLiteral("0"), QStringLiteral("1")});
        // A 短期 filter (2) starts entry as short-term (1); the 全部 and 长期 filters start it as
        // long-term (0).
        m_entryTerm = m_termFilter == 2 ? 1 : 0;
        EpCmbBoxZDYZ->setCurrentIndex(m_entryTerm);
    } else {
        EpCmbBoxZDYZ->setItemsAndValues({kAll, QStringLiteral("长期"), QStringLiteral("短期")},
                                        {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")});
        // In browse mode the index is the term filter itself: 0 for all, 1 for long-term, 2 for
        // short-term.
        EpCmbBoxZDYZ->setCurrentIndex(m_termFilter);
    }
    m_filling = false;
}

// ---------------------------------------------------------------------------
// Patients
// ---------------------------------------------------------------------------

const t_BRXXRecord *TfrmBQ_YZLL::CurrentPatient() const
{
    // Points into WardPatients and stays valid only until LoadPatientList replaces that list.
    return m_current >= 0 && m_current < WardPatients.size() ? &WardPatients.at(m_current) : nullptr;
}

void TfrmBQ_YZLL::setListCurrent(int index)
{
    m_filling = true;
    // An index out of range, -1 included, leaves nothing selected.
    if (index >= 0 && index < ListViewBRXX->count()) {
        ListViewBRXX->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
        ListViewBRXX->scrollToItem(ListViewBRXX->item(index));
    } else {
        ListViewBRXX->clearSelection();
        ListViewBRXX->setCurrentRow(-1);
    }
    m_filling = false;
}

void TfrmBQ_YZLL::LoadPatientList()
{
    // The stay being shown is remembered by its ZYID00 before the list is replaced.
    const double shownStay = CurrentPatient() ? CurrentPatient()->ZYID00 : 0;
    int index = m_current;

    m_filling = true;
    ListViewBRXX->clear();
    m_filling = false;
    const WardPatientList list = LoadWardPatientList(frmDB()->DBHis(), CurrentWardId);
    WardPatients = list.patients;
    // m_inArrears is indexed in the same way as WardPatients.
    m_inArrears = list.inArrears;

    if (WardPatients.isEmpty()) {
        // m_current, OrderRows and the grid are all emptied, so no earlier patient stays on
        // screen.
        ShowMsg(QStringLiteral("该") + CurrentWardName + QStringLiteral("病区没有在院病人"), 3);
        m_current = -1;
        OrderRows.clear();
        if (TOrderGridModel *m = BrowseModel())
            m->clearRows();
        return;
    }

    const QIcon male = TWardPatientList::patientIcon(true);
    const QIcon other = TWardPatientList::patientIcon(false);
    m_filling = true;
    for (int i = 0; i < WardPatients.size(); ++i) {
        const t_BRXXRecord &p = WardPatients.at(i);
        const QString bed = p.RYCWH0.trimmed();
        const QString name = p.XM0000.trimmed();
        auto *item = new QListWidgetItem(bed.isEmpty() ? name : bed + QLatin1Char(' ') + name);
        item->setIcon(p.XB0000.trimmed() == QStringLiteral("男") ? male : other);
        // UserRole holds the stay id, and UserRole + 1 holds the arrears flag that
        // ListViewBRXXCustomDrawItem reads.
        item->setData(Qt::UserRole, p.ZYID00);
        item->setData(Qt::UserRole + 1, m_inArrears.value(i));
        ListViewBRXX->addItem(item);
        ListViewBRXXCustomDrawItem(item);
    }
    m_filling = false;

    // The patient shown stays current where the list still has the stay, so
    // that a patient leaving the list never turns the screen to a neighbour;
    // else the same position, the last when the list got shorter.
    if (shownStay != 0) {
        for (int i = 0; i < WardPatients.size(); ++i) {
            if (WardPatients.at(i).ZYID00 == shownStay) {
                index = i;
                break;
            }
        }
    }
    // Example: the last of five patients (index 4) leaves, and the new list of four no longer has
    // that stay, so index 4 becomes 3.
    if (index >= WardPatients.size())
        index = int(WardPatients.size()) - 1;
    if (index < 0) {
        m_current = -1;
        setListCurrent(-1);
        return;
    }
    setListCurrent(index);
    ListViewBRXX->setFocus();
    m_current = -1; // the list is new: the patient is shown afresh
    changePatient(index);
}

void TfrmBQ_YZLL::ListViewBRXXCustomDrawItem(QListWidgetItem *item)
{
    // Patients in arrears are drawn in red.
    if (item && item->data(Qt::UserRole + 1).toBool())
        item->setForeground(Qt::red);
}

void TfrmBQ_YZLL::ListViewBRXXSelectItem(int row)
{
    // Choosing the current row again does nothing, so the orders are not reloaded.
    if (row < 0 || row >= WardPatients.size() || row == m_current)
        return;
    changePatient(row);
}

bool TfrmBQ_YZLL::changePatient(int index)
{
    if (index < 0 || index >= WardPatients.size())
        return false;
    // m_previous keeps the index that was current before the change.
    m_previous = m_current;
    // The work of the mode belongs to the patient still shown.
    if (!leavePatient()) {
        // The list goes back to the patient shown, and so do the search edits.
        setListCurrent(m_current);
        EditBRCH->setText(m_lastShown.RYCWH0.trimmed());
        EditZYH->setText(m_lastShown.ZYH000.trimmed());
        return false;
    }
    m_current = index;
    // The baby choice is rebuilt before LoadBrowse because BrowseFilter reads the baby combo.
    // ShowPatientHeader also sets m_lastShown, which leavePatient uses to name the patient.
    BuildBabyChoice();
    ShowPatientHeader();
    LoadBrowse();
    if (m_mode == ModeEntry)
        PrepareEntryMode(); // entry goes on for the new patient
    const t_BRXXRecord &p = WardPatients.at(m_current);
    // The balance warning appears only when entry goes on for the new patient.
    if (m_mode == ModeEntry && !balanceAboveAlarm(p))
        ShowWarning(p.XM0000.trimmed() + QStringLiteral("病人可用余额小于报警金额!"));
    ListViewBRXX->setFocus();
    return true;
}

bool TfrmBQ_YZLL::leavePatient()
{
    // The questions name m_lastShown, the patient whose work this is, even when m_current has
    // already been reset by a list reload.
    const QString name = m_lastShown.XM0000.trimmed();
    switch (m_mode) {
    case ModeBrowse:
        return true;
    case ModeEntry:
        // Answering no drops the unsaved orders; the result is false only when the user chose yes
        // and the save failed.
        if (HasUnsavedOrders()) {
            if (AskYesNo(name + QStringLiteral("病人有医嘱未保存,确认保存吗？"), kCaptionOrders) && !SaveNewOrders())
                return false;
            DropUnsavedOrders();
        }
        return true;
    case ModeEdit:
    case ModeEditFromCheck: {
        const QString question = m_mode == ModeEdit ? QStringLiteral("病人有医嘱修改未保存,确认保存吗？")
                                                    : QStringLiteral("病人有医嘱修改未保存,确定吗？");
        // A failed save keeps edit mode; otherwise, saved or not, the screen goes back to browse.
        if (AskYesNo(name + question, kCaptionOrders) && !SaveEditedOrder())
            return false;
        ReturnToBrowse();
        return true;
    }
    case ModeCheck:
        // The check runs as the current user, and the screen returns to browse whatever RunCheck
        // gives.
        if (AskYesNo(name + QStringLiteral("病人医嘱核对未确定,确定吗？"), kCaptionOrders)) {
            CheckerId = CurrentUserId.toInt();
            CheckerName = CurrentUserName;
            RunCheck();
        }
        ReturnToBrowse();
        return true;
    case ModeStop:
        if (AskYesNo(name + QStringLiteral("病人医嘱停止未确定,确定吗？"), kCaptionOrders) && !RunStop())
            return false;
        ReturnToBrowse();
        return true;
    case ModeCancel:
        if (AskYesNo(name + QStringLiteral("病人医嘱撤消未确定,确定吗？"), kCaptionOrders) && !RunCancel())
            return false;
        ReturnToBrowse();
        return true;
    }
    return true;
}

void TfrmBQ_YZLL::ShowPatientHeader(bool reread)
{
    if (!CurrentPatient())
        return;
    // With reread, the record is refreshed from VW_BQ_BRZYXX for the current ward only; a ward id
    // that is not a number is bound as null. When no row comes back, the old record stays.
    if (reread) {
        db::Query q(frmDB()->DBHis(),
                    QStringLiteral("SELECT ZYID00, RYCWH0, XM0000, XB0000, ZYH000, RYRQ00, DQKS00, YBZXLB, YBBRLB, "
                                   "BRLBJC, YKZYE0, BJJE00, FBMC00, CSRQ00, QFJE00, YBMC00 FROM VW_BQ_BRZYXX "
                                   "WHERE ZYID00 = :ZYID00 AND DQBQ00 = :DQBQ00"));
        q.bind(QStringLiteral("ZYID00"), qint64(CurrentPatient()->ZYID00));
        bool numeric = false;
        const qint64 ward = CurrentWardId.trimmed().toLongLong(&numeric);
        q.bind(QStringLiteral("DQBQ00"), numeric ? QVariant(ward) : QVariant());
        q.exec();
        if (q.next())
            WardPatients[m_current] = ReadPatientRecord(q);
    }
    const t_BRXXRecord &p = WardPatients.at(m_current);
    EditBRCH->setText(p.RYCWH0.trimmed());
    EditZYH->setText(p.ZYH000.trimmed());
    EditBRXM->setText(p.XM0000.trimmed());
    EditYKZYE->setText(formatMoney(p.YKZYE0) + QStringLiteral("元"));
    // The balance edit gets the info colour while the balance is above the alarm amount, and the
    // alarm colour otherwise.
    setBackground(EditYKZYE, balanceAboveAlarm(p) ? infoBackground() : ColorFromBgr(0xFFAAFF));
    EditRYSJ->setText(p.RYRQ00.mid(2, 6));
    // When ParamBQ_YZWHYBMCQIC is "Y", the edit shows YBMC00; for any other value it shows BRLBJC.
    EditYB->setText(ParamBQ_YZWHYBMCQIC == QLatin1String("Y") ? p.YBMC00 : p.BRLBJC);
    EditXB->setText(p.XB0000.trimmed() + QLatin1Char(' ') + GetAgeText(p.CSRQ00));
    EditFB->setText(p.FBMC00);
    // m_lastShown and the Current* globals follow the patient shown; leavePatient reads the first,
    // and other screens can read the globals.
    m_lastShown = p;
    CurrentPatientZYID = IdText(p.ZYID00);
    CurrentPatientZYH = p.ZYH000.trimmed();
    CurrentPatientBed = p.RYCWH0.trimmed();
    CurrentPatientName = p.XM0000.trimmed();
}

void TfrmBQ_YZLL::clearPatientShown()
{
    // The bed and admission-number edits are left alone; SearchPatient clears the one that was not
    // searched.
    m_current = -1;
    for (QLineEdit *e : {EditBRXM, EditXB, EditYKZYE, EditRYSJ, EditYB, EditFB})
        e->clear();
    setBackground(EditYKZYE, infoBackground());
    OrderRows.clear();
    if (TOrderGridModel *m = BrowseModel())
        m->clearRows();
    m_hasBabies = false;
    LabelYE->hide();
    EdCmbBoxYE->hide();
}

// The admission-number box of a newly shown screen holds the ward context's
// patient: that patient is current again, as the search by number would
// make them, so that the box never names a patient who is not shown. A
// patient who has left the ward leaves the box empty.
void TfrmBQ_YZLL::showContextPatient()
{
    // Runs only when no patient is current and the box holds a number.
    if (m_current >= 0 || EditZYH->text().trimmed().isEmpty())
        return;
    SearchPatient(false);
    if (m_current < 0)
        EditZYH->clear();
}

void TfrmBQ_YZLL::SearchPatient(bool byBed)
{
    QLineEdit *edit = byBed ? EditBRCH : EditZYH;
    const QString wanted = edit->text().trimmed();
    // The old item is deselected while m_filling is set.
    if (QListWidgetItem *item = ListViewBRXX->item(m_current)) {
        m_filling = true;
        item->setSelected(false);
        m_filling = false;
    }
    int found = -1;
    for (int i = 0; i < WardPatients.size(); ++i) {
        const t_BRXXRecord &p = WardPatients.at(i);
        // The first patient whose trimmed bed or admission number equals the search text is taken.
        if ((byBed ? p.RYCWH0 : p.ZYH000).trimmed() == wanted) {
            found = i;
            break;
        }
    }
    if (found >= 0) {
        setListCurrent(found);
        ListViewBRXX->setFocus();
        // When the patient found is already shown, nothing is reloaded.
        if (found != m_current)
            changePatient(found);
        return;
    }
    // Nobody of the ward: the work pending for the patient shown is settled
    // first, as on any change of patient.
    if (m_current >= 0 && !leavePatient()) {
        // When the user keeps the work, the list goes back to the patient shown and nothing is
        // cleared.
        setListCurrent(m_current);
        return;
    }
    setListCurrent(-1);
    clearPatientShown();
    (byBed ? EditZYH : EditBRCH)->clear();
}

void TfrmBQ_YZLL::BuildBabyChoice()
{
    m_filling = true;
    // The combo is emptied first, so a patient with no babies never shows names left from another
    // patient.
    EdCmbBoxYE->setItemsAndValues({}, {});
    m_filling = false;
    m_hasBabies = false;
    const t_BRXXRecord *p = CurrentPatient();
    QStringList babies;
    if (p) {
        db::Query q(frmDB()->DBHis(),
                    QStringLiteral("SELECT YEXM00 FROM BQ_JSXX00 WHERE ZYID00 = :ZYID00 ORDER BY JSXH00"));
        q.bind(QStringLiteral("ZYID00"), qint64(p->ZYID00));
        q.exec();
        while (q.next())
            babies << q.text(QStringLiteral("YEXM00")).trimmed();
    }
    if (babies.isEmpty()) {
        LabelYE->hide();
        EdCmbBoxYE->hide();
        return;
    }
    m_hasBabies = true;
    QStringList items;
    QStringList values;
    // Only outside entry mode does the list start with 全部. Both 全部 and 母亲 carry an empty value,
    // and each baby carries its name.
    if (m_mode != ModeEntry) {
        items << kAll;
        values << QString();
    }
    items << QStringLiteral("母亲");
    values << QString();
    items << babies;
    values << babies;
    m_filling = true;
    EdCmbBoxYE->setItemsAndValues(items, values);
    if (m_mode == ModeEntry) {
        // The entry list has no 全部, so indices shift by one. For example, browse index 2 (the
        // first baby) becomes entry index 1, while 全部 (0) or 母亲 (1) become 母亲 (0). The min keeps
        // the index in range.
        m_entryBabyIndex = std::max(0, m_browseBabyIndex - 1);
        EdCmbBoxYE->setCurrentIndex(std::min(m_entryBabyIndex, int(items.size()) - 1));
    } else {
        // The browse list always starts on 全部.
        m_browseBabyIndex = 0;
        EdCmbBoxYE->setCurrentIndex(0);
    }
    m_filling = false;
    LabelYE->show();
    EdCmbBoxYE->show();
}

QString TfrmBQ_YZLL::EntryBaby() const
{
    // Returns empty for the mother, for a patient with no babies, and outside entry mode.
    return m_hasBabies && m_mode == ModeEntry ? EdCmbBoxYE->currentValue() : QString();
}

// ---------------------------------------------------------------------------
// The browse
// ---------------------------------------------------------------------------

TOrderGridModel *TfrmBQ_YZLL::BrowseModel() const { return orderGridModel(*tsGridYZLL); }

int TfrmBQ_YZLL::CurrentRow() const { return tsGridYZLL->currentSourceRow(); }

QList<int> TfrmBQ_YZLL::SelectedRows() const
{
    QList<int> rows;
    if (QItemSelectionModel *s = tsGridYZLL->selectionModel()) {
        // Each selected view row is mapped to its source row. Duplicates and negative rows are
        // dropped, and the result is sorted in ascending order.
        for (const QModelIndex &i : s->selectedRows()) {
            const int row = tsGridYZLL->sourceRow(i.row());
            if (row >= 0 && !rows.contains(row))
                rows << row;
        }
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

OrderBrowseFilter TfrmBQ_YZLL::BrowseFilter() const
{
    OrderBrowseFilter f;
    if (const t_BRXXRecord *p = CurrentPatient())
        f.stayId = p->ZYID00;
    f.term = m_termFilter;
    const int category = EpCmbBoxYZLB->currentIndex();
    // When the category index is out of range, the filter's category fields keep their defaults.
    if (category >= 0 && category < EpCmbBoxYZLB->Values().size()) {
        f.categoryValue = EpCmbBoxYZLB->Values().at(category);
        f.categoryKind = m_categoryKinds.value(category, QStringLiteral("-1"));
    }
    f.stateIndex = m_stateFilter;
    // Choosing 全部 turns the baby filter off; choosing 母亲 turns it on with an empty baby name.
    f.babyFilter = m_hasBabies && EdCmbBoxYE->currentIndex() >= 0 && EdCmbBoxYE->currentText() != kAll;
    f.baby = f.babyFilter ? EdCmbBoxYE->currentValue() : QString();
    // Today is the server date, as serverNowFromOffset gives it.
    f.today = serverNowFromOffset().toString(QStringLiteral("yyyyMMdd"));
    return f;
}

void TfrmBQ_YZLL::LoadBrowse()
{
    // The current row is kept by position and clamped by showBrowseRecords. For example, a kept
    // row of 7 on 5 rows selects row 4, and no current row (-1) selects row 0.
    const int keep = CurrentRow();
    OrderRows.clear();
    if (!CurrentPatient()) {
        BrowseModel()->clearRows();
        return;
    }
    OrderRows = LoadOrderBrowse(frmDB()->DBHis(), BrowseFilter());
    showBrowseRecords(keep);
}

void TfrmBQ_YZLL::showBrowseRecords(int keepRow)
{
    TOrderGridModel *m = BrowseModel();
    if (OrderRows.isEmpty()) {
        m->clearRows();
        return;
    }
    FillOrderBrowseGrid(OrderRows, int(OrderRows.size()) - 1, *tsGridYZLL);
    const int row = keepRow < 0 ? 0 : std::min(keepRow, int(OrderRows.size()) - 1);
    const int viewRow = tsGridYZLL->viewRowOfSource(row);
    if (viewRow >= 0) {
        // The current index is set on the Content column and selects the whole row.
        const QModelIndex index = tsGridYZLL->model()->index(viewRow, OrderBrowseCol::Content);
        tsGridYZLL->selectionModel()->setCurrentIndex(index,
                                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
}

void TfrmBQ_YZLL::EpCmbBoxZDYZChange()
{
    // In entry mode the term combo sets the term of the new orders, and the browse is not
    // reloaded.
    if (m_mode == ModeEntry) {
        m_entryTerm = std::max(0, EpCmbBoxZDYZ->currentIndex());
        EntryTermChanged();
        return;
    }
    m_termFilter = std::max(0, EpCmbBoxZDYZ->currentIndex());
    // Outside browse mode the term filter is stored, but the grid is not reloaded.
    if (m_mode == ModeBrowse && CurrentPatient())
        LoadBrowse();
}

void TfrmBQ_YZLL::EpCmbBoxYZZTChange()
{
    m_stateFilter = std::max(0, EpCmbBoxYZZT->currentIndex());
    // A change of state filter reloads the grid in any mode while a patient is current.
    if (CurrentPatient())
        LoadBrowse();
}

void TfrmBQ_YZLL::EpCmbBoxYZLBChange()
{
    if (CurrentPatient())
        LoadBrowse();
}

void TfrmBQ_YZLL::EdCmbBoxYEChange()
{
    if (m_mode == ModeEntry) {
        // New orders take the chosen baby; the browse stays.
        m_entryBabyIndex = EdCmbBoxYE->currentIndex();
        return;
    }
    // This index is kept so that the next entry mode can start on the same baby (see
    // BuildBabyChoice).
    m_browseBabyIndex = std::max(0, EdCmbBoxYE->currentIndex());
    if (CurrentPatient())
        LoadBrowse();
}

// ---------------------------------------------------------------------------
// Modes
// ---------------------------------------------------------------------------

void TfrmBQ_YZLL::setSearchControlsEnabled(bool enabled)
{
    for (QWidget *w : {static_cast<QWidget *>(EditBRCH), static_cast<QWidget *>(EditZYH),
                       static_cast<QWidget *>(EpCmbBoxZDYZ), static_cast<QWidget *>(EdCmbBoxYE)}) {
        w->setEnabled(enabled);
        // The background colour shows whether the control is enabled.
        setBackground(w, enabled ? QColor(Qt::white) : infoBackground());
    }
}

void TfrmBQ_YZLL::EnterMode(int mode)
{
    if (mode != ModeBrowse)
        ensureModeWidgets();
    // The common mode change.
    m_mode = mode;
    // Every mode starts with all command buttons off and all panels hidden; the switch below turns
    // on only what the mode uses.
    TBtnRefresh->setEnabled(false);
    TBtnYZLL->setEnabled(true);
    for (QToolButton *b : {TBtnAdd, TBtnDelete, TBtnEdit, TBtnSave, TBtnCheck, TBtnStop, TBtnCancel, TBtnFY, TBtnPS,
                           TBtnPrint})
        b->setEnabled(false);
    setSearchControlsEnabled(false);
    for (QWidget *w : {PanelFilter, PanelYZLR, PanelYPYZXG, PanelFYPYZXG, PanelYZTZ,
                       static_cast<QWidget *>(tsGridYZLL), m_checkArea})
        w->hide();

    // What the mode uses.
    switch (mode) {
    case ModeEntry:
        for (QToolButton *b : {TBtnAdd, TBtnDelete, TBtnSave})
            b->setEnabled(true);
        setSearchControlsEnabled(true);
        PanelYZLR->show();
        tsGridYZLL->show();
        m_entryPage = 0;
        PageControlYZLR->setCurrentIndex(0);
        LabelZT->setText(QStringLiteral("西成药医嘱增加"));
        // m_mode is already ModeEntry at this point, so BuildBabyChoice builds the entry list
        // without 全部.
        fillTermCombo(true);
        BuildBabyChoice();
        break;
    case ModeEdit:
    case ModeEditFromCheck:
        for (QToolButton *b : {TBtnAdd, TBtnDelete, TBtnSave})
            b->setEnabled(true);
        // Drug orders are edited in PanelYPYZXG alone. Non-drug orders use PanelFYPYZXG, and when
        // the edit came from check, the browse grid and the check area stay visible as well.
        if (m_editIsDrug) {
            PanelYPYZXG->show();
        } else {
            PanelFYPYZXG->show();
            if (mode == ModeEditFromCheck) {
                tsGridYZLL->show();
                m_checkArea->show();
            }
        }
        LabelZT->setText(m_editIsDrug ? QStringLiteral("药品医嘱修改") : QStringLiteral("非药品医嘱修改"));
        break;
    case ModeCheck:
        for (QToolButton *b : {TBtnDelete, TBtnEdit, TBtnCheck, TBtnFY})
            b->setEnabled(true);
        // The check grid is filled from CheckOrderRows, which TBtnCheckClick fills through
        // PrepareCheckMode before it calls EnterMode.
        SetupOrderCheckGrid(*tsGridYZHD);
        FillOrderCheckGrid(CheckOrderRows, int(CheckOrderRows.size()) - 1, *tsGridYZHD);
        CheckMode()->AttachGrid();
        m_checkArea->show();
        LabelZT->setText(QStringLiteral("医嘱核对"));
        tsGridYZHD->setFocus();
        break;
    case ModeStop:
    case ModeCancel: {
        const bool stop = mode == ModeStop;
        (stop ? TBtnStop : TBtnCancel)->setEnabled(true);
        PanelYZTZ->show();
        LabelZT->setText(stop ? QStringLiteral("医嘱停止") : QStringLiteral("医嘱撤消"));
        // ShowStopPanel is told whether this is a cancel rather than a stop.
        StopMode()->ShowStopPanel(!stop);
        break;
    }
    default:
        // Any other mode value falls back to browse.
        ReturnToBrowse();
        break;
    }
}

void TfrmBQ_YZLL::ReturnToBrowse()
{
    // m_mode is set first so that fillTermCombo and BuildBabyChoice build the browse lists.
    m_mode = ModeBrowse;
    for (QToolButton *b : {TBtnRefresh, TBtnAdd, TBtnDelete, TBtnEdit, TBtnCheck, TBtnStop, TBtnCancel, TBtnFY, TBtnPS,
                           TBtnPrint})
        b->setEnabled(true);
    // In browse there is no work to drop and nothing to save.
    TBtnYZLL->setEnabled(false);
    TBtnSave->setEnabled(false);
    setSearchControlsEnabled(true);
    for (QWidget *w : {PanelYZLR, PanelYPYZXG, PanelFYPYZXG, PanelYZTZ, m_checkArea})
        w->hide();
    PanelFilter->show();
    tsGridYZLL->show();
    tsGridYZLL->setFocus();
    LabelZT->setText(QStringLiteral("医嘱浏览"));
    fillTermCombo(false);
    BuildBabyChoice();
    // The held reminder shows once the step that ended the work is done,
    // and only while the reminder runs (the screen active).
    if (property(kReminderHeld).toBool())
        QTimer::singleShot(0, this, [this] {
            if (property(kReminderHeld).toBool() && m_mode == ModeBrowse && Timer1->isActive())
                RunGuarded([&] { Timer1Timer(); });
        });
}

void TfrmBQ_YZLL::enterBrowseFromWork(bool reloadHeader)
{
    ReturnToBrowse();
    // Rereading the header after work refreshes the patient's balance and data.
    if (reloadHeader)
        ShowPatientHeader(true);
    LoadBrowse();
}

bool TfrmBQ_YZLL::HasUnsavedOrders() const { return PendingDrugOrderCount > 0 || PendingNonDrugOrderCount > 0; }

void TfrmBQ_YZLL::DropUnsavedOrders()
{
    PendingDrugOrders.clear();
    PendingDrugOrderCount = 0;
    PendingNonDrugOrders.clear();
    PendingNonDrugOrderCount = 0;
}

// ---------------------------------------------------------------------------
// Commands
// ---------------------------------------------------------------------------

bool TfrmBQ_YZLL::allowed(OrderScreenCommand command) { return CommandAllowed(OrderScreenCommandRight(command)); }

void TfrmBQ_YZLL::openScreen(OrderScreenCommand command, const char *formName)
{
    OpenScreen(QLatin1String(formName), OrderScreenCommandRight(command));
}

bool TfrmBQ_YZLL::rulePasses(OrderCommand command, OrderCommandRule *rule, bool wholeGrid)
{
    Q_UNUSED(wholeGrid);
    if (!CurrentPatient() || OrderRows.isEmpty())
        return false;
    QList<int> selected;
    // Selected grid rows that have no entry in OrderRows are left out of the rows passed on.
    for (int row : SelectedRows()) {
        if (row < OrderRows.size())
            selected << row;
    }
    *rule = QualifyOrderRows(command, OrderRows, selected, CurrentRow());
    if (!rule->allowed()) {
        // A refusal with empty text refuses without a message.
        if (!rule->refusal.isEmpty())
            ShowError(rule->refusal);
        return false;
    }
    return true;
}

void TfrmBQ_YZLL::TBtnRefreshClick()
{
    if (!allowed(OrderScreenCommand::Refresh))
        return;
    // Refresh acts only in browse mode.
    if (m_mode != ModeBrowse)
        return;
    LoadPatientList();
    // After the reload, the patient in the admission-number box is looked up again; if that
    // patient is already shown, nothing is reloaded.
    SearchPatient(false);
}

void TfrmBQ_YZLL::TBtnAddClick()
{
    if (!allowed(OrderScreenCommand::Add))
        return;
    switch (m_mode) {
    case ModeBrowse: {
        const t_BRXXRecord *p = CurrentPatient();
        if (!p)
            return;
        // When the balance is below the alarm amount, the user is asked first, and answering no
        // keeps browse mode.
        if (!balanceAboveAlarm(*p)
            && !AskYesNo(QStringLiteral("病人可用余额小于报警金额,继续录入吗?"), kCaptionOrders))
            return;
        // Orders left unsaved by an earlier 取消 go now.
        DropUnsavedOrders();
        EnterMode(ModeEntry);
        PrepareEntryMode();
        return;
    }
    case ModeEntry:
        AddEntryLine();
        return;
    case ModeEdit:
    case ModeEditFromCheck:
        // In edit mode only drug orders can take extra lines.
        if (m_editIsDrug)
            AddEditLine();
        return;
    default:
        return;
    }
}

void TfrmBQ_YZLL::TBtnDeleteClick()
{
    if (!allowed(OrderScreenCommand::Delete))
        return;
    switch (m_mode) {
    case ModeBrowse:
    case ModeEntry:
        deleteBrowseRow();
        return;
    case ModeEdit:
    case ModeEditFromCheck:
        deleteEditLine();
        return;
    case ModeCheck:
        DeleteInCheck();
        return;
    default:
        return;
    }
}

void TfrmBQ_YZLL::deleteBrowseRow()
{
    TOrderGridModel *m = BrowseModel();
    if (!CurrentPatient() || m->rowCount() == 0)
        return;
    const QList<int> selected = SelectedRows();
    // Exactly one row must be selected.
    if (selected.size() != 1) {
        ShowError(QStringLiteral("医嘱删除只能删除一条医嘱，选择有误请重选"));
        return;
    }
    const int row = selected.first();
    // An unsaved new row exists only in the pending lists, so it is removed there without touching
    // the database.
    if (m->text(row, OrderBrowseCol::IsNew) == QLatin1String("1")) {
        deleteUnsavedRow(row);
        return;
    }
    if (row >= OrderRows.size())
        return;
    const OrderCommandRule rule = QualifyOrderRows(OrderCommand::Delete, OrderRows, {row}, row);
    if (!rule.allowed()) {
        ShowError(rule.refusal);
        return;
    }
    if (!AskYesNo(QStringLiteral("是否删除该条医嘱"), kCaptionManage))
        return;

    const t_GroupXXRecord order = OrderRows.at(row);
    const qint64 id = qint64(order.YZID00);
    db::Connection &c = frmDB()->DBHis();
    try {
        // Non-drug orders (LB0000 "1") and drug orders each use their own pair of procedures, and
        // each pair gets the order id. Both procedures run before the single commit.
        if (order.LB0000 == QLatin1String("1")) {
            db::StoredProc del(c, QStringLiteral("SP_BQ_YJYZQT"));
            del.setParam(QStringLiteral("P_MODE00"), 0);
            del.setParam(QStringLiteral("P_YZMXID"), id);
            del.execProc();
            db::StoredProc fees(c, QStringLiteral("SP_BQ_FJZXXM"));
            fees.setParam(QStringLiteral("P_MODE00"), 5);
            fees.setParam(QStringLiteral("P_YZID00"), id);
            fees.execProc();
        } else {
            db::StoredProc del(c, QStringLiteral("SP_BQ_YPYZQT"));
            del.setParam(QStringLiteral("P_MODE00"), 0);
            del.setParam(QStringLiteral("P_YZID00"), id);
            del.execProc();
            db::StoredProc fees(c, QStringLiteral("SP_BQ_FJZXXM"));
            fees.setParam(QStringLiteral("P_MODE00"), 4);
            fees.setParam(QStringLiteral("P_YZID00"), id);
            fees.execProc();
        }
        ExecSQLText(QStringLiteral("Commit"));
    } catch (const db::DbError &e) {
        // The text of a failed rollback is collected and shown together with the first error.
        QString rollbackError;
        try {
            ExecSQLText(QStringLiteral("RollBack"));
        } catch (const db::DbError &r) {
            rollbackError = r.text();
        }
        HandleDBError(kCaptionManage, e.text(), rollbackError);
        return;
    }

    // The row is removed from OrderRows and from the grid together, without a reload, so both keep
    // the same indices.
    OrderRows.removeAt(row);
    m->removeRows(row, 1);
    if (m->rowCount() == 0) {
        ListViewBRXX->setFocus();
        return;
    }
    // The current row stays at the same position, or moves to the new last row.
    const int next = std::min(row, m->rowCount() - 1);
    const QModelIndex index = tsGridYZLL->model()->index(tsGridYZLL->viewRowOfSource(next), OrderBrowseCol::Content);
    tsGridYZLL->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TfrmBQ_YZLL::deleteUnsavedRow(int row)
{
    if (!AskYesNo(QStringLiteral("是否删除该条医嘱"), kCaptionManage))
        return;
    TOrderGridModel *m = BrowseModel();
    const QString kind = m->text(row, OrderBrowseCol::IsDrug);
    // ListIndex numbers the pending orders of the row's own kind from 1; a kind of "0" marks a
    // drug order.
    const int index = m->text(row, OrderBrowseCol::ListIndex).toInt() - 1; // numbered from 1
    const bool wasLast = row == m->rowCount() - 1;
    m->removeRows(row, 1);
    if (kind == QLatin1String("0")) {
        if (index >= 0 && index < PendingDrugOrders.size())
            PendingDrugOrders.removeAt(index);
        PendingDrugOrderCount = std::max(0, PendingDrugOrderCount - 1);
    } else {
        if (index >= 0 && index < PendingNonDrugOrders.size())
            PendingNonDrugOrders.removeAt(index);
        PendingNonDrugOrderCount = std::max(0, PendingNonDrugOrderCount - 1);
    }
    // The rows of the later unsaved orders of the same kind follow their orders up.
    for (int r = 0; r < m->rowCount(); ++r) {
        if (m->text(r, OrderBrowseCol::IsNew) != QLatin1String("1") || m->text(r, OrderBrowseCol::IsDrug) != kind)
            continue;
        const int i = m->text(r, OrderBrowseCol::ListIndex).toInt();
        // Example: with unsaved drug rows numbered 1, 2 and 3, deleting number 2 removes pending
        // index 1 and renumbers 3 to 2.
        if (i > index + 1)
            m->setText(r, OrderBrowseCol::ListIndex, QString::number(i - 1));
    }
    if (wasLast)
        ResetEntryLineGroup();
}

void TfrmBQ_YZLL::deleteEditLine()
{
    if (!m_editIsDrug)
        return;
    TOrderGridModel *m = orderGridModel(*tsGridYZXG);
    const int row = tsGridYZXG->currentSourceRow();
    if (!m || row < 0)
        return;
    // At least one line always stays.
    if (m->rowCount() <= 1) {
        ShowWarning(QStringLiteral("只有一条医嘱不能被删除！"));
        return;
    }
    if (!AskYesNo(QStringLiteral("是否删除该条医嘱"), kCaptionManage))
        return;
    m->removeRows(row, 1);
    if (row < EditDrugOrder.Lines.size()) {
        // Lines that were already saved (YZMXID above zero) are kept in DeletedEditLineIds, while
        // unsaved lines are simply dropped. The grid row is used directly as the index into Lines.
        const double saved = EditDrugOrder.Lines.at(row).YZMXID;
        if (saved > 0)
            DeletedEditLineIds << saved;
        EditDrugOrder.Lines.removeAt(row);
        EditDrugOrder.LineCount = std::max(0, EditDrugOrder.LineCount - 1);
    }
}

void TfrmBQ_YZLL::TBtnEditClick()
{
    if (!allowed(OrderScreenCommand::Edit))
        return;
    if (m_mode == ModeBrowse) {
        OrderCommandRule rule;
        if (!rulePasses(OrderCommand::Edit, &rule, false))
            return;
        // The edit works on the first row the rule returns.
        const t_GroupXXRecord order = OrderRows.at(rule.rows.first());
        // Any LB0000 other than "1" is edited as a drug order.
        m_editIsDrug = order.LB0000 != QLatin1String("1");
        // DeletedEditLineIds starts empty for each new edit.
        DeletedEditLineIds.clear();
        EnterMode(ModeEdit);
        PrepareEditMode(order);
        return;
    }
    if (m_mode == ModeCheck) {
        TOrderGridModel *m = orderGridModel(*tsGridYZHD);
        const int row = tsGridYZHD->currentSourceRow();
        if (!m || row < 0)
            return;
        const QString kind = m->text(row, OrderCheckCol::RowKind);
        // Check rows of kind "0" or "1" are orders; any other kind opens the fee dialog instead.
        if (kind != QLatin1String("0") && kind != QLatin1String("1")) {
            feeDialogForCheckRow();
            return;
        }
        const int group = m->text(row, OrderCheckCol::GroupNo).toInt();
        if (group < 0 || group >= CheckOrderRows.size())
            return;
        const t_GroupHDRecord &h = CheckOrderRows.at(group);
        // Only the four fields taken from the check group are filled, and PrepareEditMode starts
        // from them.
        t_GroupXXRecord order;
        order.LB0000 = h.LB0000;
        order.CLBZ00 = h.CLBZ00;
        order.YZID00 = h.YZID00;
        order.YZZT00 = h.YZZT00;
        m_editIsDrug = kind == QLatin1String("0");
        DeletedEditLineIds.clear();
        EnterMode(ModeEditFromCheck);
        PrepareEditMode(order);
    }
}

void TfrmBQ_YZLL::TBtnSaveClick()
{
    if (!allowed(OrderScreenCommand::Save))
        return;
    switch (m_mode) {
    case ModeEntry:
        if (SaveNewOrders()) {
            DropUnsavedOrders();
            // The new orders show among today's orders of every term and category.
            m_termFilter = 0;
            m_stateFilter = 1;
            m_filling = true;
            EpCmbBoxYZZT->setCurrentIndex(1);
            EpCmbBoxYZLB->setCurrentIndex(0);
            m_filling = false;
            enterBrowseFromWork(false);
        }
        return;
    case ModeEdit:
        if (SaveEditedOrder())
            enterBrowseFromWork(false);
        return;
    case ModeEditFromCheck:
        // An edit that began in check mode returns to check mode and refreshes the row it came
        // from.
        if (SaveEditedOrder()) {
            EnterMode(ModeCheck);
            CheckMode()->RefreshCheckedRow();
        }
        return;
    default:
        return;
    }
}

void TfrmBQ_YZLL::TBtnYZLLClick()
{
    if (!allowed(OrderScreenCommand::DropWork))
        return;
    switch (m_mode) {
    case ModeBrowse:
        return;
    case ModeEntry:
        if (HasUnsavedOrders()) {
            // Cancel (the silent abort) stays in entry mode.
            const bool save = AskYesNoCancel(m_lastShown.XM0000.trimmed() + QStringLiteral("病人有医嘱未保存,确认保存吗？"),
                                             kCaptionOrders);
            if (save) {
                if (!SaveNewOrders())
                    return;
                // When the user does not save, the pending orders stay in place until the next 增加
                // from browse drops them.
                DropUnsavedOrders();
            }
        }
        enterBrowseFromWork(true);
        return;
    case ModeEditFromCheck:
        EnterMode(ModeCheck);
        CheckMode()->RefreshCheckedRow();
        ShowPatientHeader(true);
        LoadBrowse();
        return;
    default:
        // Every other mode returns to browse with the header and the orders reloaded.
        enterBrowseFromWork(true);
        return;
    }
}

void TfrmBQ_YZLL::TBtnCheckClick()
{
    if (!allowed(OrderScreenCommand::Check))
        return;
    if (m_mode == ModeBrowse) {
        OrderCommandRule rule;
        if (!rulePasses(OrderCommand::Check, &rule, true))
            return;
        // PrepareCheckMode fills CheckOrderRows before EnterMode fills the check grid from it;
        // CheckVerifyOk starts false.
        PrepareCheckMode(rule.rows);
        CheckVerifyOk = false;
        EnterMode(ModeCheck);
        return;
    }
    if (m_mode == ModeCheck) {
        // The check runs as the current user; only a successful check sets CheckVerifyOk and
        // leaves check mode.
        CheckerId = CurrentUserId.toInt();
        CheckerName = CurrentUserName;
        if (RunCheck()) {
            CheckVerifyOk = true;
            enterBrowseFromWork(false);
        }
    }
}

void TfrmBQ_YZLL::TBtnStopClick()
{
    if (!allowed(OrderScreenCommand::Stop))
        return;
    if (m_mode == ModeBrowse) {
        OrderCommandRule rule;
        if (!rulePasses(OrderCommand::Stop, &rule, false))
            return;
        // The rows are copied by value into StopOrderRows, so reloading OrderRows during the stop
        // does not change the rows being stopped.
        StopOrderRows.clear();
        for (int i : std::as_const(rule.rows))
            StopOrderRows << OrderRows.at(i);
        EnterMode(ModeStop);
        return;
    }
    if (m_mode == ModeStop && RunStop())
        enterBrowseFromWork(true);
}

void TfrmBQ_YZLL::TBtnCancelClick()
{
    if (!allowed(OrderScreenCommand::Cancel))
        return;
    if (m_mode == ModeBrowse) {
        OrderCommandRule rule;
        if (!rulePasses(OrderCommand::Cancel, &rule, false))
            return;
        StopOrderRows.clear();
        for (int i : std::as_const(rule.rows))
            StopOrderRows << OrderRows.at(i);
        EnterMode(ModeCancel);
        return;
    }
    if (m_mode == ModeCancel && RunCancel())
        enterBrowseFromWork(true);
}

// Does the same as the 停止 button.
void TfrmBQ_YZLL::N1Click() { TBtnStopClick(); }

void TfrmBQ_YZLL::N2Click()
{
    if (!allowed(OrderScreenCommand::StopAll))
        return;
    if (m_mode != ModeBrowse)
        return;
    OrderCommandRule rule;
    if (!rulePasses(OrderCommand::StopAll, &rule, true))
        return;
    // The patient and rows are copied into globals before frmBQ_YZQBTZ opens.
    StopAllPatient = *CurrentPatient();
    StopOrderRows.clear();
    for (int i : std::as_const(rule.rows))
        StopOrderRows << OrderRows.at(i);
    openScreen(OrderScreenCommand::StopAll, "frmBQ_YZQBTZ");
}

void TfrmBQ_YZLL::N3Click()
{
    if (!allowed(OrderScreenCommand::PreStop))
        return;
    if (m_mode != ModeBrowse)
        return;
    OrderCommandRule rule;
    if (!rulePasses(OrderCommand::PreStop, &rule, false))
        return;
    PreStopPatient = *CurrentPatient();
    StopOrderRows.clear();
    for (int i : std::as_const(rule.rows))
        StopOrderRows << OrderRows.at(i);
    openScreen(OrderScreenCommand::PreStop, "frmBQ_YZYTZ");
}

void TfrmBQ_YZLL::PauseSelectedOrders()
{
    if (!allowed(OrderScreenCommand::Pause))
        return;
    if (m_mode != ModeBrowse)
        return;
    OrderCommandRule rule;
    if (!rulePasses(OrderCommand::Pause, &rule, false))
        return;
    if (!AskYesNo(QStringLiteral("是否暂停选中医嘱"), kCaptionManage))
        return;
    // After the pause, the browse is reloaded to show the new states.
    PauseOrders(rule.rows);
    LoadBrowse();
}

void TfrmBQ_YZLL::ResumeSelectedOrders()
{
    if (!allowed(OrderScreenCommand::Resume))
        return;
    if (m_mode != ModeBrowse)
        return;
    OrderCommandRule rule;
    if (!rulePasses(OrderCommand::Resume, &rule, false))
        return;
    if (!AskYesNo(QStringLiteral("是否起用选中医嘱"), kCaptionManage))
        return;
    ResumeOrders(rule.rows);
    LoadBrowse();
}

void TfrmBQ_YZLL::CopySelectedOrders()
{
    if (!allowed(OrderScreenCommand::Copy))
        return;
    if (m_mode != ModeBrowse)
        return;
    OrderCommandRule rule;
    if (!rulePasses(OrderCommand::Copy, &rule, false))
        return;
    // frmBQ_YZFZ reads CopyOrdersPatient and CopyOrderRows in its FormShow.
    CopyOrdersPatient = *CurrentPatient();
    CopyOrderRows.clear();
    for (int i : std::as_const(rule.rows))
        CopyOrderRows << OrderRows.at(i);
    openScreen(OrderScreenCommand::Copy, "frmBQ_YZFZ");
}

void TfrmBQ_YZLL::TBtnTQClick() { openScreen(OrderScreenCommand::Extract, "frmBQ_YZTQ"); }
void TfrmBQ_YZLL::TBtnZXClick() { openScreen(OrderScreenCommand::Execute, "frmBQ_YZZX"); }
void TfrmBQ_YZLL::TBtnPSClick() { openScreen(OrderScreenCommand::SkinTest, "frmBQ_PSCL"); }

void TfrmBQ_YZLL::TBtnPrintClick()
{
    if (!allowed(OrderScreenCommand::Print))
        return;
    if (m_mode != ModeBrowse || !CurrentPatient() || OrderRows.isEmpty())
        return;
    PrintOrderPatient = *CurrentPatient();
    // Printing takes every browse row, not only the selected ones.
    PrintOrderRows = OrderRows;
    openScreen(OrderScreenCommand::Print, "frmBQ_YZDY");
}

void TfrmBQ_YZLL::PMenuYbyzdyClick()
{
    if (!allowed(OrderScreenCommand::Print))
        return;
    // When no patient is current, InsuranceOrderPrintPatient is not set here.
    if (const t_BRXXRecord *p = CurrentPatient())
        InsuranceOrderPrintPatient = *p;
    openScreen(OrderScreenCommand::Print, "frmBQ_YZSFYBDY");
}

void TfrmBQ_YZLL::PmenuBqKfYzdrdyClick()
{
    if (!allowed(OrderScreenCommand::Print))
        return;
    // The selected patients in list order; none selected leaves it empty.
    SelectedPatientZYIDs.clear();
    for (int row = 0; row < ListViewBRXX->count() && row < WardPatients.size(); ++row) {
        if (ListViewBRXX->item(row)->isSelected())
            SelectedPatientZYIDs << IdText(WardPatients.at(row).ZYID00);
    }
    TfrmBQ_DyYzDyOption dialog(this);
    execDialog(dialog);
}

} // namespace ward
