#pragma once
// The frame of the screens that run the ward's due orders patient by
// patient (extraction, execution, nursing execution): the tool bar with the
// list navigator at its end, the ward's patients with their header, the
// cut-off date that lists them, and the patient list beside the screen's
// own order lists. The screen lays out its filters and its lists, and says
// which list the navigator moves in.
#include "app/BaseForms.h"
#include "components/WidgetHelpers.h"

#include <QVariantMap>
#include <functional>
#include <initializer_list>

class QDateEdit;
class QHBoxLayout;
class QToolBar;
class QVBoxLayout;

namespace ward {

class TFormKey;
class TGridNavigator;
class TWardGrid;
class WardPatientPanel;

class OrderRunScreen : public TfrmOperateModel {
    Q_OBJECT
public:
    TGridNavigator *DBN1 = nullptr; // first, prior, next, last of the list in use
    TFormKey *FormKey = nullptr;    // Enter moves to the next control
    WardPatientPanel *Patients = nullptr;
    QDateEdit *DtpJZRQ = nullptr; // 截至日期

    // The patients due by the cut-off date.
    virtual void LoadPatients() = 0;
    // The current patient's due orders.
    virtual void RefreshOrders() = 0;

protected:
    OrderRunScreen(QWidget *parent, const char *objectName, const QString &caption);

    // The tool bar with these buttons and the navigator "DBN1" at its end.
    QToolBar *addToolBar(std::initializer_list<ToolBarButton> buttons);
    // The patient panel and a row for its header, which the screen fills
    // and adds where it wants it.
    QHBoxLayout *addPatients();
    // The "截至日期" box on a row; a date chosen lists the patients again.
    void addCutoffDate(QHBoxLayout *row);
    // The patient list with the column for the screen's lists beside it.
    QVBoxLayout *addLists();
    // Ties the parts together once they are laid out: the patient's orders
    // follow the current patient, and Enter moves on except in the bed box,
    // whose Enter looks the bed up.
    void finishFrame(std::function<TWardGrid *()> navigatorTarget);

    // The orders shown are no patient's (a bed typed, no patient listed).
    virtual void clearOrders() = 0;
    // Lists the ward's patients with this select; a failure is told.
    void loadPatients(const QString &sql, QVariantMap binds);
    // Before a run: the right held and patients listed; a date being typed
    // is taken first.
    bool mayRun(const char *right);

    QVBoxLayout *m_layout = nullptr;
    bool m_filling = false;
};

} // namespace ward
