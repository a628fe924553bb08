/*
 * Lays out the shared frame of the order-running screens. A subclass calls addToolBar,
 * addPatients, addCutoffDate and addLists to build it, then calls finishFrame so that patient
 * changes drive its RefreshOrders and clearOrders. A change of the cut-off date reloads the
 * patients unless m_filling is set. loadPatients adds the ward number and clears the orders when
 * no patient is listed, and mayRun checks the right and a non-empty list before a command runs.
 */
#include "processing/OrderRunScreen.h"

#include "app/CommandGuard.h"
#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/LoginNumbers.h"
#include "components/TFormKey.h"
#include "components/TGridNavigator.h"
#include "components/TWardGrid.h"
#include "components/WardPatientPanel.h"
#include "database/DbError.h"
#include "processing/OrderProcessing.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolBar>
#include <QVBoxLayout>

namespace ward {

OrderRunScreen::OrderRunScreen(QWidget *parent, const char *objectName, const QString &caption)
    : TfrmOperateModel(parent)
{
    setObjectName(QString::fromLatin1(objectName));
    setWindowTitle(caption);
    m_layout = new QVBoxLayout(this);
}

QToolBar *OrderRunScreen::addToolBar(std::initializer_list<ToolBarButton> buttons)
{
    auto *bar = new QToolBar(this);
    addToolBarButtons(bar, buttons);
    DBN1 = new TGridNavigator(bar);
    DBN1->setObjectName(QStringLiteral("DBN1"));
    bar->addWidget(DBN1);
    m_layout->addWidget(bar);
    return bar;
}

QHBoxLayout *OrderRunScreen::addPatients()
{
    Patients = new WardPatientPanel(this, windowTitle());
    // The header row is returned unattached; the screen fills it and adds it where it wants.
    return new QHBoxLayout;
}

void OrderRunScreen::addCutoffDate(QHBoxLayout *row)
{
    DtpJZRQ = AddCutoffDate(this, row);
    // While m_filling is set, the screen can set the date itself without the list reloading on
    // each change.
    connect(DtpJZRQ, &QDateEdit::dateChanged, this, [this] {
        if (!m_filling)
            LoadPatients();
    });
}

QVBoxLayout *OrderRunScreen::addLists()
{
    auto *lists = new QHBoxLayout;
    lists->addWidget(Patients->Grid, 1);
    auto *right = new QVBoxLayout;
    lists->addLayout(right, 4);
    m_layout->addLayout(lists, 1);
    return right;
}

void OrderRunScreen::finishFrame(std::function<TWardGrid *()> navigatorTarget)
{
    connect(Patients, &WardPatientPanel::patientChanged, this, [this] { RefreshOrders(); });
    connect(Patients, &WardPatientPanel::bedEdited, this, [this] { clearOrders(); });
    DBN1->setTarget(std::move(navigatorTarget));
    FormKey = new TFormKey(this);
    FormKey->setOptions(moEnter);
    FormKey->setActive(true);
    // Enter in the bed box is left out of FormKey's moves so that the panel can look the bed up.
    TFormKey::setSkipped(Patients->EditCH);
}

void OrderRunScreen::loadPatients(const QString &sql, QVariantMap binds)
{
    // The binds arrive as a copy, so adding "BQ" leaves the caller's map unchanged and replaces
    // any "BQ" it already held.
    binds.insert(QStringLiteral("BQ"), CurrentWardNumber());
    try {
        Patients->load(sql, binds);
    } catch (const db::DbError &e) {
        // After a failure the result is kept in DBErrorResult and the row-count check below still
        // runs.
        DBErrorResult = HandleDBError(windowTitle(), e.text());
    }
    if (Patients->rowCount() == 0)
        clearOrders();
}

bool OrderRunScreen::mayRun(const char *right)
{
    if (!CommandAllowed(QLatin1String(right)))
        return false;
    // Moving focus off a date box being typed takes the typed date first, which may reload the
    // patients, before the list is checked.
    if (DtpJZRQ->hasFocus())
        focusNextChild();
    return Patients->isOpen() && Patients->rowCount() > 0;
}

} // namespace ward
