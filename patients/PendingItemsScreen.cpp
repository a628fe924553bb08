/*
 * Frames the pending-items pages for the screens built on it: a subclass calls newToolBar,
 * addPageButtons and addPatientsAndPages to build the shared parts, and FormShow then runs
 * ShowStep. ShowStep reads the day counts, sets the subclass's cut-offs, lists the ward's patients
 * through the chooser and shows the current one. ShowPatient passes the chosen stay to the pages
 * and reopens them. RunUpToDate chains the subclass's checks, the shared steps and its
 * registration, and shows the pages again on every way out unless a registration has already
 * reloaded the ward.
 */
#include "patients/PendingItemsScreen.h"

#include "app/CommandGuard.h"
#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/HelpViewer.h"
#include "app/LoginNumbers.h"
#include "app/TfrmDB.h"
#include "components/TQueryTableModel.h"
#include "components/TWardGrid.h"
#include "components/WardPatientChooser.h"
#include "components/WidgetHelpers.h"
#include "database/DbError.h"
#include "patients/PendingItemsPages.h"
#include "patients/PendingItemsRun.h"

#include <QDate>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace ward {

// Builds no widgets: every widget pointer stays null until the subclass calls the protected
// builders.
TPendingItemsScreen::TPendingItemsScreen(const QString &caption, const QString &action, const QString &patientStates,
                                         QWidget *parent)
    : TfrmOperateModel(parent), m_caption(caption), m_action(action), m_patientStates(patientStates)
{
}

TPendingItemsScreen::~TPendingItemsScreen() = default;

QToolBar *TPendingItemsScreen::newToolBar(QVBoxLayout *root)
{
    // Parented to the screen and added to `root` first, so the bar sits above everything the
    // builders add later.
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    root->addWidget(bar);
    return bar;
}

void TPendingItemsScreen::addPageButtons(QToolBar *bar)
{
    // addPatientsAndPages wires all of these pointers and hands five of them to the pages, so this
    // has to run before it.
    TBtnSx = addToolBarButton(bar, "TBtnSx", QStringLiteral("刷新(&R)"));
    TBtnGz = addToolBarButton(bar, "TBtnGz", QStringLiteral("过账(&G)"));
    TBtnTq = addToolBarButton(bar, "TBtnTq", QStringLiteral("提取(&T)"));
    TBtnFq = addToolBarButton(bar, "TBtnFq", QStringLiteral("废弃(&C)"));
    TBtnZx = addToolBarButton(bar, "TBtnZx", QStringLiteral("执行(&E)"));
    TBtnTz = addToolBarButton(bar, "TBtnTz", QStringLiteral("停止(&S)"));
    TBtnYg = addToolBarButton(bar, "TBtnYg", QStringLiteral("费用预估(&F)"));
    TBtnTc = addToolBarButton(bar, "TBtnTc", QStringLiteral("退出(&X)"));
    TBtnBz = addToolBarButton(bar, "TBtnBz", QStringLiteral("帮助(&H)"));
}

void TPendingItemsScreen::addPatientsAndPages(QVBoxLayout *root, bool withDischargeDate, const QString &daysTitle,
                                              const std::function<void(QWidget *, QVBoxLayout *)> &aboveList)
{
    auto *header = new QWidget(this);
    auto *h = new QHBoxLayout(header);
    EdtCh = addHeaderEdit(header, h, "EdtCh", QStringLiteral("床号："), false);
    EdtZyh = addHeaderEdit(header, h, "EdtZyh", QStringLiteral("住院号："));
    EdtXm = addHeaderEdit(header, h, "EdtXm", QStringLiteral("姓名："));
    EdtXb = addHeaderEdit(header, h, "EdtXb", QStringLiteral("性别："));
    EdtFb = addHeaderEdit(header, h, "EdtFb", QStringLiteral("费别："));
    EdtKyje = addHeaderEdit(header, h, "EdtKyje", QStringLiteral("可用金额："));
    h->addStretch(1);
    root->addWidget(header);

    auto *split = new QSplitter(Qt::Horizontal, this);
    auto *left = new QWidget(split);
    auto *lv = new QVBoxLayout(left);
    // Runs before GridBr exists, so whatever it adds comes ahead of the list in the tab order.
    if (aboveList)
        aboveList(left, lv);
    GridBr = new TWardGrid(left);
    GridBr->setObjectName(QStringLiteral("GridBr"));
    lv->addWidget(GridBr, 1);
    LblRs = new QLabel(left);
    LblRs->setObjectName(QStringLiteral("LblRs"));
    lv->addWidget(LblRs);
    Pages = new TPendingItemsPages(m_caption, withDischargeDate, split);
    split->addWidget(left);
    split->addWidget(Pages);
    // Index 1 is the pages, so they take three parts of any extra width; the left column keeps the
    // default factor.
    split->setStretchFactor(1, 3);
    root->addWidget(split, 1);
    // The page commands exist by now; the pages take them over.
    Pages->setButtons(TBtnGz, TBtnTq, TBtnFq, TBtnZx, TBtnTz);

    // Needs GridBr and EdtCh built already; the chooser runs the list's query and fills the five
    // header edits from the chosen row.
    m_patients = new WardPatientChooser(this, m_caption, frmDB()->DBHis(), GridBr, EdtCh,
                                        {EdtZyh, EdtXm, EdtXb, EdtFb, EdtKyje});
    m_patients->model()->setColumnTitle(QStringLiteral("RYCWH0"), QStringLiteral("床 号"));
    m_patients->model()->setColumnTitle(QStringLiteral("XM0000"), QStringLiteral("姓名"));
    m_patients->model()->setColumnTitle(QStringLiteral("ZYTS00"), daysTitle);
    m_patients->model()->setColumnTitle(QStringLiteral("RYZD00"), QStringLiteral("入院诊断"));
    connect(m_patients, &WardPatientChooser::rowChosen, this, [this] { ShowPatient(); });
    // The chooser has cleared the header already.
    connect(m_patients, &WardPatientChooser::bedEdited, this, [this] { Pages->CloseListsButFees(); });
    connect(EdtCh, &QLineEdit::returnPressed, this, [this] { EdtChEnter(); });
    // Lets eventFilter see the list's focus-in events.
    GridBr->installEventFilter(this);

    // Only 退出 and 帮助 below skip the guard.
    guarded(TBtnSx, [this] { Refresh(); });
    guarded(TBtnGz, [this] { Pages->Post(); });
    guarded(TBtnTq, [this] { Pages->Extract(); });
    guarded(TBtnFq, [this] { Pages->Discard(); });
    guarded(TBtnZx, [this] { Pages->Execute(); });
    guarded(TBtnTz, [this] { Pages->Stop(); });
    guarded(TBtnYg, [this] { Pages->Estimate(); });
    connect(TBtnTc, &QToolButton::clicked, this, [this] { close(); });
    connect(TBtnBz, &QToolButton::clicked, this, [this] { ShowScreenHelp(this); });
}

void TPendingItemsScreen::guarded(QToolButton *b, std::function<void()> run)
{
    // Every command asks the guard for the screen's right first.
    connect(b, &QToolButton::clicked, this, [action = m_action, run = std::move(run)] {
        if (CommandAllowed(action))
            run();
    });
}

void TPendingItemsScreen::FormShow()
{
    // The base's show handling runs before the list is loaded.
    TfrmOperateModel::FormShow();
    ShowStep();
}

void TPendingItemsScreen::ShowStep()
{
    EdtCh->clear();
    m_patients->clearHeader();
    // On failure ReadCutoffDays has already reported the error; the bed field and header are
    // cleared, but the list and the pages keep what they showed.
    const std::optional<CutoffDays> days = ReadCutoffDays(m_caption);
    if (!days)
        return;
    m_days = *days;
    // Server time sets both the cut-offs and the day count, which is bound below as this date's
    // Julian day number.
    const QDate today = serverNowFromOffset().date();
    ShowCutoffs(today);
    try {
        // The diagnosis column shows the dictionary name when the ICD code is known and the raw
        // code otherwise; the subclass's state condition is spliced in as written.
        m_patients->open(QStringLiteral("SELECT b.RYCWH0, b.XM0000, ")
                             + daysSinceSql(QStringLiteral("b.RYRQ00"), QStringLiteral("today"))
                             + QStringLiteral(" AS ZYTS00, COALESCE(i.JBMC00, b.RYZD00) AS RYZD00, b.ZYH000, b.ZYID00, "
                                              "b.ZZYS00, b.ZZYSXM FROM ZY_BRXXB0 b "
                                              "LEFT JOIN XT_ICD900 i ON i.ICD900 = b.RYZD00 WHERE b.DQBQ00 = :w AND ")
                             + m_patientStates + QStringLiteral(" ORDER BY b.RYCWH0"),
                         {{QStringLiteral("w"), CurrentWardNumber()},
                          {QStringLiteral("today"), today.toJulianDay()}});
    } catch (const db::DbError &e) {
        // The error goes to DBErrorResult, and the step stops before it hides columns or updates
        // the count.
        DBErrorResult = HandleDBError(m_caption, e.text());
        return;
    }
    // These fields stay in the query and are only hidden; columnByField gives a negative index for
    // a field that is missing, and that field is skipped.
    for (const char *hidden : {"ZYH000", "ZYID00", "ZZYS00", "ZZYSXM"}) {
        const int col = GridBr->columnByField(QLatin1String(hidden));
        if (col >= 0)
            GridBr->setColumnHidden(col, true);
    }
    LblRs->setText(QStringLiteral("在院人数共: %1 人").arg(m_patients->count()));
    // An empty ward resets both the screen's stay and the pages' stay to 0, so nothing of the
    // previous patient remains except the fees list.
    if (m_patients->isEmpty()) {
        m_stay = 0;
        Pages->setStay(0);
        Pages->CloseListsButFees();
        return;
    }
    ShowPatient();
}

void TPendingItemsScreen::ShowPatient()
{
    // With no current row there is no stay to read, so nothing changes.
    if (m_patients->isEmpty() || m_patients->currentRow() < 0)
        return;
    m_stay = m_patients->stayId();
    m_patients->showBed();
    // The subclass hook runs after m_stay is set but before the header is read.
    PatientChosen();
    // If the header cannot be read, the pages keep the stay they were given before.
    if (!m_patients->loadHeader())
        return;
    Pages->setStay(m_stay);
    Pages->OpenPendingPages();
}

void TPendingItemsScreen::EdtChEnter()
{
    // An empty bed field or an empty list does nothing.
    if (EdtCh->text().trimmed().isEmpty() || m_patients->isEmpty())
        return;
    if (m_patients->findBed())
        ShowPatient();
}

void TPendingItemsScreen::Refresh()
{
    // Focus on the list or the bed field reloads the whole screen, including the day counts and
    // the list; otherwise only the pages are reopened.
    if (GridBr->hasFocus() || EdtCh->hasFocus())
        ShowStep();
    else
        Pages->OpenPendingPages();
}

void TPendingItemsScreen::RunUpToDate(const std::function<bool()> &ready,
                                      const std::function<QString()> &medTechQuestion,
                                      const std::function<bool()> &registration)
{
    // Every way out of the run shows the pages as they now are; a
    // registration has shown the whole ward again already.
    struct Reopen {
        TPendingItemsPages *pages;
        // Set only from the registration's result, so a failed registration still reopens the
        // pages.
        bool registered = false;
        ~Reopen()
        {
            if (!registered)
                pages->OpenPendingPages();
        }
    } reopen{Pages};
    // Short-circuits: when `ready` returns false, the steps never start.
    const bool completed = ready()
           && RunPendingSteps(
               Pages->RunStart(), m_caption, medTechQuestion,
               [this](PendingPage p) {
                   Pages->ReopenPage(p);
                   return Pages->IsPageShown(p);
               },
               this);
    // The registration runs only after `ready` and every step succeed.
    if (completed)
        reopen.registered = registration();
}

bool TPendingItemsScreen::eventFilter(QObject *watched, QEvent *event)
{
    // Entering the list when it holds a single patient shows him.
    if (watched == GridBr && event->type() == QEvent::FocusIn && m_patients->count() == 1)
        ShowPatient();
    // The result comes from the base filter, so this filter only adds the side effect and does not
    // consume the event itself.
    return TfrmOperateModel::eventFilter(watched, event);
}

} // namespace ward
