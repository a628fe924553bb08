// The order screen's keys: the screen's own keys previewed before the
// control with the focus, and the moves between its fields.
#include "components/OrderGrids.h"
#include "orders/UnitBQ_YZLL.h"
#include "orders/UnitBQ_YZLLShared.h"

#include "app/CommandGuard.h"
#include "app/DialogHook.h"
#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/HelpViewer.h"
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
#include "orders/OrderCheckMode.h"
#include "orders/OrderLookups.h"
#include "orders/OrderStopMode.h"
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
// Keys
// ---------------------------------------------------------------------------

void TfrmBQ_YZLL::focusByMode()
{
    // Every mode not listed, such as stop and cancel, focuses the stop doctor field. That branch,
    // like the edit and check branches, relies on ensureModeWidgets having run.
    switch (m_mode) {
    case ModeBrowse:
        tsGridYZLL->setFocus();
        break;
    case ModeEntry:
        FocusFirstEntryField();
        break;
    case ModeEdit:
    case ModeEditFromCheck:
        tsGridYZXG->setFocus();
        break;
    case ModeCheck:
        tsGridYZHD->setFocus();
        break;
    default:
        IEditTZYS->setFocus();
        break;
    }
}

// Returns true when the key is used up. The order of checks is F1/F2, then Alt, then Ctrl+P in
// check mode, then the browse Ctrl keys, then Shift+Up/Down. A key that matches none of them
// returns false and goes on to fieldKey.
bool TfrmBQ_YZLL::FormKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    // Only Shift, Ctrl and Alt are kept, so keypad or meta flags do not spoil the exact
    // comparisons below.
    const Qt::KeyboardModifiers mods = modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const bool browse = m_mode == ModeBrowse;
    if (key == Qt::Key_F1 && mods == Qt::NoModifier) {
        ShowScreenHelp(this);
        return true;
    }
    if (key == Qt::Key_F2 && mods == Qt::NoModifier) {
        StepTerm();
        return true;
    }
    if (mods == Qt::AltModifier) {
        switch (key) {
        case Qt::Key_0:
            // Alt+0 goes to the first input field of the current mode. In browse and check modes
            // it returns false and the key is passed on.
            if (m_mode == ModeEntry)
                FocusFirstEntryField();
            else if (m_mode == ModeEdit || m_mode == ModeEditFromCheck)
                FocusFirstEditField();
            else if (m_mode == ModeStop || m_mode == ModeCancel)
                IEditTZYS->setFocus();
            else
                return false;
            return true;
        case Qt::Key_5:
            if (!EditBRCH->isEnabled())
                return false;
            EditBRCH->setFocus();
            return true;
        case Qt::Key_6:
            ListViewBRXX->setFocus();
            // With no current patient and a non-empty ward list, Alt+6 selects and loads the first
            // patient. Otherwise it only puts the list back on m_current.
            if (!CurrentPatient() && !WardPatients.isEmpty()) {
                setListCurrent(0);
                ListViewBRXXSelectItem(0);
            } else {
                setListCurrent(m_current);
            }
            return true;
        case Qt::Key_7:
            if (browse || m_mode == ModeEntry)
                tsGridYZLL->setFocus();
            else if (m_mode == ModeEdit || m_mode == ModeEditFromCheck)
                tsGridYZXG->setFocus();
            else if (m_mode == ModeCheck)
                tsGridYZHD->setFocus();
            else
                tsGridYZTZ->setFocus();
            return true;
        default:
            return false;
        }
    }
    if (mods == Qt::ControlModifier && key == Qt::Key_P && m_mode == ModeCheck) {
        // The orders about to be checked get their sheets printed.
        CheckMode()->PrintAfterCheck = true;
        return true;
    }
    if (mods == Qt::ControlModifier && browse) {
        switch (key) {
        case Qt::Key_T:
            N2Click();
            return true;
        case Qt::Key_F:
            CopySelectedOrders();
            return true;
        case Qt::Key_Z:
            PauseSelectedOrders();
            return true;
        case Qt::Key_Q:
            ResumeSelectedOrders();
            return true;
        default:
            return false;
        }
    }
    // Shift+Up or Shift+Down swaps an order with its neighbour only when both rows have the same
    // QYRQ00. At either end of the list, or when the dates differ, the key passes on to the grid.
    if (mods == Qt::ShiftModifier && browse && (key == Qt::Key_Up || key == Qt::Key_Down)) {
        const bool up = key == Qt::Key_Up;
        const int row = CurrentRow();
        const int other = up ? row - 1 : row + 1;
        if (OrderRows.size() < 2 || row < 0 || row >= OrderRows.size() || other < 0 || other >= OrderRows.size()
            || OrderRows.at(other).QYRQ00 != OrderRows.at(row).QYRQ00)
            return false;
        // Without the reorder right the key is still used up, so the grid does not move its cursor
        // instead.
        if (!allowed(OrderScreenCommand::Reorder))
            return true;
        if (MoveOrder(row, up)) {
            LoadBrowse();
            // After the reload, the cursor follows the moved order to its new place. For example,
            // moving row 3 up selects source row 2, clamped to the last row.
            const int viewRow = tsGridYZLL->viewRowOfSource(std::min(other, int(OrderRows.size()) - 1));
            if (viewRow >= 0)
                tsGridYZLL->selectionModel()->setCurrentIndex(
                    tsGridYZLL->model()->index(viewRow, OrderBrowseCol::Content),
                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        }
        return true;
    }
    return false;
}

bool TfrmBQ_YZLL::fieldKey(QObject *watched, int key, Qt::KeyboardModifiers modifiers)
{
    // Any Ctrl, Alt or Shift leaves the key to the control itself.
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier))
        return false;
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (watched == EditBRCH || watched == EditZYH) {
        if (enter) {
            // Passes true for EditBRCH and false for EditZYH.
            SearchPatient(watched == EditBRCH);
            return true;
        }
    }
    if (watched == EditBRCH || watched == EditZYH || watched == EditBRXM || watched == EditXB || watched == EditYKZYE
        || watched == EditRYSJ || watched == EditYB || watched == EditFB) {
        if (enter || key == Qt::Key_Down) {
            focusNextPrevChild(true);
            return true;
        }
        if (key == Qt::Key_Up) {
            focusNextPrevChild(false);
            return true;
        }
        return false;
    }
    if (watched == EpCmbBoxZDYZ || watched == EpCmbBoxYZZT || watched == EpCmbBoxYZLB || watched == EdCmbBoxYE) {
        if (enter || key == Qt::Key_Right) {
            // In entry mode, leaving the term or state combo goes straight to the entry fields
            // instead of the next control.
            if (m_mode == ModeEntry && (watched == EpCmbBoxZDYZ || watched == EpCmbBoxYZZT))
                FocusFirstEntryField();
            else
                focusNextPrevChild(true);
            return true;
        }
        if (key == Qt::Key_Left) {
            focusNextPrevChild(false);
            return true;
        }
        if (key == Qt::Key_Space) {
            // The cast holds because the four watched objects here are the screen's combo boxes.
            static_cast<QComboBox *>(watched)->showPopup();
            return true;
        }
        return false;
    }
    if (watched == ListViewBRXX && enter) {
        focusByMode();
        return true;
    }
    return false;
}

bool TfrmBQ_YZLL::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // Only key presses and shortcut overrides are handled here; every other event goes to the base
    // filter.
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride)
        return TfrmOperateModel::eventFilter(watched, event);
    auto *ke = static_cast<QKeyEvent *>(event);
    const Qt::KeyboardModifiers mods = ke->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const int key = ke->key();
    if (type == QEvent::ShortcutOverride) {
        // The screen's own keys come to the screen before any shortcut of
        // the control or the frame (Ctrl+Z is not the edit's undo here).
        const bool screenKey = ((key == Qt::Key_F1 || key == Qt::Key_F2) && mods == Qt::NoModifier)
            || (mods == Qt::AltModifier && (key == Qt::Key_0 || key == Qt::Key_5 || key == Qt::Key_6 || key == Qt::Key_7))
            || (mods == Qt::ControlModifier
                && (key == Qt::Key_T || key == Qt::Key_F || key == Qt::Key_Z || key == Qt::Key_Q));
        if (screenKey) {
            ke->accept();
            return true;
        }
        return false;
    }
    try {
        // FormKeyDown runs first, so the screen's own keys win over the field moves. Any exception
        // is reported and the key is swallowed, so it does not leave the event filter.
        if (FormKeyDown(key, mods) || fieldKey(watched, key, mods))
            return true;
    } catch (...) {
        HandleLoopException(std::current_exception());
        return true;
    }
    return TfrmOperateModel::eventFilter(watched, event);
}

} // namespace ward
