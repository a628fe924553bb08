/*
 * Builds and runs the pre-discharge screen. Reload fills the left list through the
 * WardPatientChooser with the ward's stays whose registration date is empty. openRight then fills
 * the right grid through a BoundSelect with those whose date is set; both queries are bound to the
 * current ward number. PreDischarge asks for confirmation and a moment from TfrmBQ_Jzrqsj, and
 * Withdraw asks for confirmation. Both go through writePlan, which sets or clears CYDJRQ/CYDJSJ of
 * one stay and commits or rolls back, and both end in Reload so the patient changes sides. The
 * three data buttons first pass CommandAllowed with one action name.
 */
#include "patients/UnitBQ_Ycyss.h"

#include "app/CommandGuard.h"
#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/HelpViewer.h"
#include "app/LoginNumbers.h"
#include "app/MessageBoxes.h"
#include "app/ServerTime.h"
#include "app/TfrmDB.h"
#include "components/GridSort.h"
#include "components/TQueryTableModel.h"
#include "components/TWardGrid.h"
#include "components/WardPatientChooser.h"
#include "components/WidgetHelpers.h"
#include "database/DbError.h"
#include "database/Query.h"
#include "patients/DischargeRules.h"
#include "patients/UnitBQ_Jzrqsj.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace ward {

namespace {

const QString kYcyssCaption = QStringLiteral("病人预出院登记");
const QString kYcyssAction = QStringLiteral("BQ_L_YCYSSDJ");

// Built on each call because the stay-length column comes from daysSinceSql, which compares RYRQ00
// with the :today bind; Reload binds that to the server date's Julian day number. The
// empty-or-null test on CYDJRQ is the exact opposite of kRightSql's, under the same ward and
// status filter, so each such stay appears in exactly one of the two lists.
QString leftSql()
{
    return QStringLiteral("SELECT ZYH000, RYCWH0, XM0000, XB0000, ") + daysSinceSql(QStringLiteral("RYRQ00"), QStringLiteral("today"))
           + QStringLiteral(" AS ZYTS00, RYZD00, RYSQK0, ZYID00 FROM ZY_BRXXB0 WHERE DQBQ00 = :w AND BRZT00 = '20' "
                            "AND COALESCE(CYDJRQ, '') = '' ORDER BY ZYID00");
}

// Cuts the stored yyyyMMdd date into yyyy-MM-dd and appends the time after a blank. A null CYDJSJ
// leaves the date followed by a trailing blank.
const QString kRightSql = QStringLiteral(
    "SELECT ZYH000, XM0000, RYCWH0, SUBSTR(CYDJRQ, 1, 4) || '-' || SUBSTR(CYDJRQ, 5, 2) || '-' || SUBSTR(CYDJRQ, 7, 2) "
    "|| ' ' || COALESCE(CYDJSJ, '') AS YJCYSJ, ZYID00 FROM ZY_BRXXB0 WHERE DQBQ00 = :w AND BRZT00 = '20' "
    "AND COALESCE(CYDJRQ, '') <> '' ORDER BY ZYID00");

// Finds the column by field name, so it does nothing when the query returned no such field. ZYID00
// is selected only as the key for writes and is hidden again after each open.
void hideField(TWardGrid *grid, const char *field)
{
    const int col = grid->columnByField(QLatin1String(field));
    if (col >= 0)
        grid->setColumnHidden(col, true);
}

} // namespace

// The right-hand model is created here because buildForm hands it both to GridYcybr and to the
// BoundSelect loader.
TfrmBQ_Ycyss::TfrmBQ_Ycyss(QWidget *parent) : TfrmOperateModel(parent), m_rightModel(std::make_unique<TQueryTableModel>())
{
    setObjectName(QStringLiteral("frmBQ_YCYSS"));
    setWindowTitle(kYcyssCaption);
    buildForm();
}

TfrmBQ_Ycyss::~TfrmBQ_Ycyss() = default;

void TfrmBQ_Ycyss::buildForm()
{
    // One connection is shared by the left chooser and the right-hand select.
    db::Connection &conn = frmDB()->DBHis();
    auto *root = new QVBoxLayout(this);
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    TBtnYcy = addToolBarButton(bar, "TBtnYcy", QStringLiteral("预出院(&O)"));
    TBtnQxcy = addToolBarButton(bar, "TBtnQxcy", QStringLiteral("取消出院"));
    TBtnSx = addToolBarButton(bar, "TBtnSx", QStringLiteral("刷新(&R)"));
    TBtnTc = addToolBarButton(bar, "TBtnTc", QStringLiteral("退出(&X)"));
    TBtnBz = addToolBarButton(bar, "TBtnBz", QStringLiteral("帮助(&H)"));
    root->addWidget(bar);

    auto *header = new QWidget(this);
    auto *h = new QHBoxLayout(header);
    // EdtCh is the box the nurse types a bed number into, and Return there runs EdtChEnter. The
    // boxes after it show the chosen patient.
    EdtCh = addHeaderEdit(header, h, "EdtCh", QStringLiteral("床号："), false);
    EdtZyh = addHeaderEdit(header, h, "EdtZyh", QStringLiteral("住院号："));
    EdtXm = addHeaderEdit(header, h, "EdtXm", QStringLiteral("姓名："));
    EdtXb = addHeaderEdit(header, h, "EdtXb", QStringLiteral("性别："));
    EdtFb = addHeaderEdit(header, h, "EdtFb", QStringLiteral("费别："));
    EdtKyje = addHeaderEdit(header, h, "EdtKyje", QStringLiteral("可用金额："));
    h->addStretch(1);
    root->addWidget(header);

    auto *lists = new QHBoxLayout();
    auto *left = new QVBoxLayout();
    left->addWidget(new QLabel(QStringLiteral("在院病人"), this));
    GridZybr = new TWardGrid(this);
    GridZybr->setObjectName(QStringLiteral("GridZybr"));
    left->addWidget(GridZybr, 1);
    lists->addLayout(left, 3);
    auto *right = new QVBoxLayout();
    RbYcybr = addRadioButton(this, right, "RbYcybr", QStringLiteral("预出院病人"));
    // Checked before the toggled connection further down exists, so building the form does not
    // read the right list; the first read comes from Reload. Withdraw acts only while this stays
    // checked.
    RbYcybr->setChecked(true);
    GridYcybr = new TWardGrid(this);
    GridYcybr->setObjectName(QStringLiteral("GridYcybr"));
    right->addWidget(GridYcybr, 1);
    lists->addLayout(right, 2);
    root->addLayout(lists, 1);

    // The chooser is given the left grid, the bed box and the header boxes. Choosing a row shows
    // that patient, and editing the bed box clears the header so the old patient's details do not
    // stay beside a new bed number.
    m_patients = new WardPatientChooser(this, kYcyssCaption, conn, GridZybr, EdtCh, {EdtZyh, EdtXm, EdtXb, EdtFb, EdtKyje});
    const QList<std::pair<const char *, const char *>> leftTitles{
        {"ZYH000", "住院号"}, {"RYCWH0", "床号"}, {"XM0000", "姓名"}, {"XB0000", "性别"},
        {"ZYTS00", "住院天数"}, {"RYZD00", "入院诊断"}, {"RYSQK0", "入院情况"}};
    for (const auto &t : leftTitles)
        m_patients->model()->setColumnTitle(QString::fromLatin1(t.first), QString::fromUtf8(t.second));
    connect(m_patients, &WardPatientChooser::rowChosen, this, [this] { ShowPatient(); });
    connect(m_patients, &WardPatientChooser::bedEdited, this, [this] { m_patients->clearHeader(); });
    connect(EdtCh, &QLineEdit::returnPressed, this, [this] { EdtChEnter(); });

    // The loader puts the query result into the right model and reports its row count back to the
    // select.
    m_rightSelect = std::make_unique<BoundSelect>(conn, [this](db::Query &q) {
        m_rightModel->load(q);
        return m_rightModel->rowCount();
    });
    const QList<std::pair<const char *, const char *>> rightTitles{
        {"ZYH000", "住院号"}, {"XM0000", "姓名"}, {"RYCWH0", "床号"}, {"YJCYSJ", "预计出院时间"}};
    for (const auto &t : rightTitles)
        m_rightModel->setColumnTitle(QString::fromLatin1(t.first), QString::fromUtf8(t.second));
    GridYcybr->setSourceModel(m_rightModel.get());
    GridYcybr->setSelectionBehavior(QAbstractItemView::SelectRows);
    connect(RbYcybr, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            openRight();
    });
    // Both grids are watched for focus; see eventFilter.
    GridZybr->installEventFilter(this);
    GridYcybr->installEventFilter(this);

    // Only the three data buttons check CommandAllowed with kYcyssAction; exit and help always
    // work.
    connect(TBtnYcy, &QToolButton::clicked, this, [this] {
        if (CommandAllowed(kYcyssAction))
            PreDischarge();
    });
    connect(TBtnQxcy, &QToolButton::clicked, this, [this] {
        if (CommandAllowed(kYcyssAction))
            Withdraw();
    });
    connect(TBtnSx, &QToolButton::clicked, this, [this] {
        if (CommandAllowed(kYcyssAction))
            Reload();
    });
    connect(TBtnTc, &QToolButton::clicked, this, [this] { close(); });
    connect(TBtnBz, &QToolButton::clicked, this, [this] { ShowScreenHelp(this); });
}

void TfrmBQ_Ycyss::FormShow()
{
    TfrmOperateModel::FormShow();
    // Runs after the base FormShow, so both lists are read each time the screen is shown.
    Reload();
}

void TfrmBQ_Ycyss::openRight()
{
    try {
        // The ward is bound again on each open, so the current ward number is always the one used.
        // A failure goes to HandleDBError, and its result is kept in DBErrorResult.
        m_rightSelect->setQuery(kRightSql, {{QStringLiteral("w"), CurrentWardNumber()}});
        m_rightSelect->open();
        hideField(GridYcybr, "ZYID00");
    } catch (const db::DbError &e) {
        DBErrorResult = HandleDBError(kYcyssCaption, e.text());
    }
}

void TfrmBQ_Ycyss::Reload()
{
    // The bed box and header are cleared first, so nothing of the previous patient remains if the
    // open fails.
    EdtCh->clear();
    m_patients->clearHeader();
    try {
        m_patients->open(leftSql(), {{QStringLiteral("w"), CurrentWardNumber()},
                                     {QStringLiteral("today"), serverNowFromOffset().date().toJulianDay()}});
        hideField(GridZybr, "ZYID00");
    } catch (const db::DbError &e) {
        DBErrorResult = HandleDBError(kYcyssCaption, e.text());
        // When the left list fails, the right one is not read either.
        return;
    }
    openRight();
    if (!m_patients->isEmpty())
        ShowPatient();
}

void TfrmBQ_Ycyss::ShowPatient()
{
    // With no rows or no current row there is nothing to show; the header stays as Reload cleared
    // it.
    if (m_patients->isEmpty() || m_patients->currentRow() < 0)
        return;
    m_patients->showBed();
    m_patients->loadHeader();
    // These are set from the current row after loadHeader, trimmed.
    EdtZyh->setText(m_patients->value(QStringLiteral("ZYH000")).toString().trimmed());
    EdtXm->setText(m_patients->value(QStringLiteral("XM0000")).toString().trimmed());
}

void TfrmBQ_Ycyss::EdtChEnter()
{
    // A blank bed or an empty list has nothing to search. The patient is shown only when findBed
    // succeeds.
    if (EdtCh->text().trimmed().isEmpty() || m_patients->isEmpty())
        return;
    if (m_patients->findBed())
        ShowPatient();
}

// Writes both registration fields of one stay in one UPDATE: a date and a time to register, two
// null QVariants to withdraw. The WHERE repeats the lists' ward and status filter, so a stay that
// has left them since the list was read matches no row. Returns true only after the commit.
bool TfrmBQ_Ycyss::writePlan(qint64 stay, const QVariant &date, const QVariant &time)
{
    db::Connection &c = frmDB()->DBHis();
    try {
        const int written = db::execSql(c,
                                        QStringLiteral("UPDATE ZY_BRXXB0 SET CYDJRQ = :d, CYDJSJ = :t WHERE ZYID00 = :z "
                                                       "AND DQBQ00 = :w AND BRZT00 = '20'"),
                                        {{QStringLiteral("d"), date},
                                         {QStringLiteral("t"), time},
                                         {QStringLiteral("z"), stay},
                                         {QStringLiteral("w"), CurrentWardNumber()}});
        // Any count other than exactly one row leads to a rollback and the warning.
        if (written != 1) {
            // Moved off the ward meanwhile: nothing to register.
            c.rollback();
            ShowWarning(QStringLiteral("病人已不在本病区，请刷新后重试！"));
            return false;
        }
        c.commit();
        return true;
    } catch (const db::DbError &e) {
        // Rolls back only an open transaction and swallows a second failure, so the first error's
        // text is the one reported.
        try {
            if (c.inTransaction())
                c.rollback();
        } catch (const db::DbError &) {
        }
        DBErrorResult = HandleDBError(kYcyssCaption, e.text());
        return false;
    }
}

void TfrmBQ_Ycyss::PreDischarge()
{
    if (m_patients->isEmpty() || m_patients->currentRow() < 0)
        return;
    const QString bed = m_patients->value(QStringLiteral("RYCWH0")).toString().trimmed();
    const QString name = m_patients->value(QStringLiteral("XM0000")).toString().trimmed();
    // The order is: confirm, pick the moment (nullopt means cancelled), check it, write. A stop at
    // any step writes nothing.
    if (!AskYesNo(QStringLiteral("是否为\" 床号：%1 病人:%2\"进行预出院登记").arg(bed, name), QStringLiteral("预出院登记确认")))
        return;
    const std::optional<QDateTime> when = TfrmBQ_Jzrqsj::Ask(this);
    if (!when)
        return;
    // Only a moment earlier than the server's time is refused; a moment equal to it passes.
    if (GetServerDateTime() > *when) {
        ShowWarning(QStringLiteral("预出院的日期不能比当前日期早！"));
        return;
    }
    // The date is written as yyyyMMdd, the layout whose positions kRightSql cuts apart, and the
    // time as HH:mm:ss.
    if (!writePlan(m_patients->value(QStringLiteral("ZYID00")).toLongLong(),
                   when->date().toString(QStringLiteral("yyyyMMdd")), when->time().toString(QStringLiteral("HH:mm:ss"))))
        return;
    ShowInfo(QStringLiteral("病人预出院登记成功"));
    Reload();
}

void TfrmBQ_Ycyss::Withdraw()
{
    // currentSourceRow maps the grid's sorted row to the model row, so the values below belong to
    // the row the nurse sees selected.
    const int row = GridYcybr->currentSourceRow();
    if (!RbYcybr->isChecked() || !m_rightSelect->isOpen() || m_rightModel->rowCount() == 0 || row < 0)
        return;
    const QString bed = m_rightModel->value(row, QStringLiteral("RYCWH0")).toString().trimmed();
    const QString name = m_rightModel->value(row, QStringLiteral("XM0000")).toString().trimmed();
    if (!AskYesNo(QStringLiteral("是否取消\" 床号：%1 病人:%2 \"的预出院登记").arg(bed, name), QStringLiteral("预出院取消确认")))
        return;
    // Two null values clear both fields, which returns the stay to the left list at the next
    // Reload.
    if (!writePlan(m_rightModel->value(row, QStringLiteral("ZYID00")).toLongLong(), QVariant(), QVariant()))
        return;
    ShowInfo(QStringLiteral("病人预出院取消成功"));
    Reload();
}

bool TfrmBQ_Ycyss::eventFilter(QObject *watched, QEvent *event)
{
    // Entering either list while the left one holds a single patient shows him.
    if ((watched == GridZybr || watched == GridYcybr) && event->type() == QEvent::FocusIn && m_patients->count() == 1)
        ShowPatient();
    // The event always goes on to the base class, so focus handling is unchanged.
    return TfrmOperateModel::eventFilter(watched, event);
}

} // namespace ward
