/*
 * Queries inpatient daily bills and prints them. The search fields feed a filter that
 * BtnQueryClick stores in m_filter and uses to load the bill grid. Each move of the current bill
 * refreshes the print buttons and, while the detail box is checked, the two detail tabs. Printing
 * and preview reuse the stored filter, with a layout chosen from m_kind. m_kind comes from a
 * system parameter on show, or from Ctrl+1/Ctrl+2. The summary print works from the current bill
 * row and the date fields. Every command button first asks CommandAllowed for one shared action.
 */
#include "charging/UnitZYSF_ZYRiQingDanCir.h"

#include "app/CommandGuard.h"
#include "app/DialogHook.h"
#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/HelpViewer.h"
#include "app/TfrmDB.h"
#include "app/WardParameters.h"
#include "components/PageRenderer.h"
#include "components/SheetPrinter.h"
#include "components/TExpandComboBox.h"
#include "components/TQueryTableModel.h"
#include "components/TWardGrid.h"
#include "database/DbError.h"
#include "database/Query.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace ward {

namespace {

// The caption is both the window title and the title of every database error report on this
// screen.
const QString kZYRiQingDanCaption = QStringLiteral("住院日清单查询");
// Every command of the screen asks the right of its menu command.
const QString kZYRiQingDanAction = QStringLiteral("BQ_J_YRQD");

// Copies one bill row into a map keyed by field name, so the summary print also sees the columns
// hidden from the grid.
QVariantMap rowOf(const TQueryTableModel &m, int row)
{
    QVariantMap out;
    for (int c = 0; c < m.fieldCount(); ++c)
        out.insert(m.fieldName(c), m.value(row, c));
    return out;
}

} // namespace

TfrmZYSF_ZYRiQingDanCir::TfrmZYSF_ZYRiQingDanCir(QWidget *parent) : TfrmChildModel(parent)
{
    setObjectName(QStringLiteral("frmZYSF_ZYRiQingDanCir"));
    setWindowTitle(kZYRiQingDanCaption);
    // The models must exist before buildForm, which binds the grids to them.
    m_bills = std::make_unique<TQueryTableModel>();
    m_lines = std::make_unique<TQueryTableModel>();
    m_origins = std::make_unique<TQueryTableModel>();
    buildForm();
    // The page geometry is read once per window, at construction, not on each show.
    readGeometry();
}

TfrmZYSF_ZYRiQingDanCir::~TfrmZYSF_ZYRiQingDanCir() = default;

void TfrmZYSF_ZYRiQingDanCir::buildForm()
{
    auto *search = new QGroupBox(QStringLiteral("查询住院日清单信息"), this);
    search->setObjectName(QStringLiteral("GroupBox1"));
    auto *grid = new QGridLayout(search);
    RefundSearchFields::build(search, grid, QStringLiteral("清单号"));
    BtnQuery = new QPushButton(QStringLiteral("查询(&Q)"), search);
    BtnQuery->setObjectName(QStringLiteral("BtnQuery"));
    BtnExit = new QPushButton(QStringLiteral("退出(&Q)"), search);
    BtnExit->setObjectName(QStringLiteral("BtnExit"));
    grid->addWidget(BtnQuery, 0, 8);
    grid->addWidget(BtnExit, 1, 8);

    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("日清单查询结果:"), this));
    ChkBXsmxxx = new QCheckBox(QStringLiteral("显示明细信息"), this);
    ChkBXsmxxx->setObjectName(QStringLiteral("ChkBXsmxxx"));
    bar->addWidget(ChkBXsmxxx);
    bar->addStretch();
    const auto button = [this, bar](const char *name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        // The print buttons start disabled; setPrintButtons enables them only once bills are
        // loaded.
        b->setEnabled(false);
        bar->addWidget(b);
        return b;
    };
    BtnHZDY = button("BtnHZDY", QStringLiteral("汇总打印(&H)"));
    BtnPreview = button("BtnPreview", QStringLiteral("预览(&V)"));
    btnPrintZYRQD = button("btnPrintZYRQD", QStringLiteral("打印(&P)"));

    DBGrid2 = new TWardGrid(this);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid2->setSourceModel(m_bills.get());
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    DBGrid1 = new TWardGrid(PageControl1);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setSourceModel(m_lines.get());
    DBGrid3 = new TWardGrid(PageControl1);
    DBGrid3->setObjectName(QStringLiteral("DBGrid3"));
    DBGrid3->setSourceModel(m_origins.get());
    PageControl1->addTab(DBGrid1, QStringLiteral("清单明细汇总(&1)"));
    PageControl1->addTab(DBGrid3, QStringLiteral("清单明细(&2)"));
    // The second tab, the unsummed lines, is current first, but the whole tab widget stays hidden
    // until the detail box is checked.
    PageControl1->setCurrentIndex(1);
    PageControl1->setVisible(false);

    auto *root = new QVBoxLayout(this);
    root->addWidget(search);
    root->addLayout(bar);
    root->addWidget(DBGrid2, 2);
    root->addWidget(PageControl1, 1);

    // CommandAllowed is checked on every click, so a right revoked while the window is open takes
    // effect at once. Exit, the detail box and row moves are not checked.
    const auto guarded = [this](QPushButton *b, std::function<void()> run) {
        connect(b, &QPushButton::clicked, this, [run] {
            if (CommandAllowed(kZYRiQingDanAction))
                run();
        });
    };
    guarded(BtnQuery, [this] { BtnQueryClick(); });
    guarded(BtnPreview, [this] { PrintBills(true); });
    guarded(btnPrintZYRQD, [this] { PrintBills(false); });
    guarded(BtnHZDY, [this] { BtnHZDYClick(); });
    connect(BtnExit, &QPushButton::clicked, this, [this] { close(); });
    connect(ChkBXsmxxx, &QCheckBox::toggled, this, [this] { ChkBXsmxxxClick(); });
    // Any change of the current bill refreshes the buttons and the details.
    connect(DBGrid2, &TWardGrid::currentSourceRowChanged, this, [this] { billMoved(); });
    // The filter on these fields gives the Enter focus chain and the Space popup handled in
    // eventFilter.
    for (QWidget *w : {static_cast<QWidget *>(edQDH), static_cast<QWidget *>(EDBAH), static_cast<QWidget *>(edZYH),
                       static_cast<QWidget *>(edXM), static_cast<QWidget *>(edCWH), static_cast<QWidget *>(edFromCZRQ),
                       static_cast<QWidget *>(edEndCZRQ), static_cast<QWidget *>(ECmbKs)})
        w->installEventFilter(this);
}

// ---- Settings -------------------------------------------------------------------------

void TfrmZYSF_ZYRiQingDanCir::readGeometry()
{
    // The default is set first, so a missing or failing parameter leaves the default geometry
    // rather than a stale one. This lookup trims NAME00; readKind matches it exactly.
    m_geometry = BillPageGeometry();
    try {
        const QVariant v = db::selectValue(frmDB()->DBHis(), QStringLiteral("SELECT VALUE0 FROM XT_XTCS00 "
                                                                            "WHERE TRIM(NAME00) = 'BQ_RQDGSCS'"));
        if (v.isValid())
            m_geometry = ParseBillPageGeometry(v.toString());
    } catch (const db::DbError &e) {
        DBErrorResult = HandleDBError(kZYRiQingDanCaption, e.text());
    }
}

void TfrmZYSF_ZYRiQingDanCir::readKind()
{
    // There is no catch here; a database error goes on to FormShow's handler.
    const QVariant v = db::selectValue(frmDB()->DBHis(), QStringLiteral("SELECT VALUE0 FROM XT_XTCS00 "
                                                                        "WHERE NAME00 = 'BQ_RQDZZ0_SETUP0'"));
    // A missing parameter means kind "N", the same kind Ctrl+1 picks.
    m_kind = v.isValid() ? v.toString().trimmed() : QStringLiteral("N");
}

void TfrmZYSF_ZYRiQingDanCir::FormShow()
{
    TfrmChildModel::FormShow();
    // Each show starts with the details off and hidden, whatever the last visit left.
    ChkBXsmxxx->setChecked(false);
    PageControl1->setVisible(false);
    // Yesterday by the server's clock, as every date the client shows.
    const QDate yesterday = serverNowFromOffset().date().addDays(-1);
    // Both ends are the same day, so the default search covers only yesterday.
    edFromCZRQ->setDate(yesterday);
    edEndCZRQ->setDate(yesterday);
    // If fillDepartments throws, readKind is skipped and m_kind keeps its earlier value.
    try {
        fillDepartments();
        readKind();
    } catch (const db::DbError &e) {
        DBErrorResult = HandleDBError(kZYRiQingDanCaption, e.text());
    }
    // An empty, zero or non-numeric current stay id converts to 0, so the 住院号 field is then not
    // prefilled.
    if (CurrentPatientZYID.trimmed().toDouble() > 0)
        edZYH->setText(CurrentPatientZYH);
}

// ---- The bill list ------------------------------------------------------------------------

void TfrmZYSF_ZYRiQingDanCir::BtnQueryClick()
{
    // The screen's fields are copied into the bill criteria, together with the current ward.
    const RefundCriteria r = criteria();
    DailyBillCriteria c;
    c.ward = CurrentWardId;
    c.billNumber = r.bill;
    c.number = r.number;
    c.name = r.name;
    c.bed = r.bed;
    c.caseNumber = r.caseNumber;
    c.department = r.department;
    c.from = r.from;
    c.to = r.to;
    // The print reuses this filter whatever the fields hold later.
    m_filter = BuildDailyBillFilter(c);
    // The grid's columns first, in its order; the others stay for the
    // detail lists and the summary.
    const QStringList titles{QStringLiteral("清单号"),   QStringLiteral("床号"),     QStringLiteral("住院号"),
                             QStringLiteral("姓名"),     QStringLiteral("性别"),     QStringLiteral("出生日期"),
                             QStringLiteral("科室名称"), QStringLiteral("病区名称"), QStringLiteral("床号"),
                             QStringLiteral("合计金额")};
    QString sql = DailyBillListSql(m_filter);
    // The star is replaced by an explicit list, so the column positions match the titles. RYCWH0
    // appears twice, once aliased CWH, and both copies are titled 床号. If the generated SQL lacks
    // this exact text, the replace changes nothing.
    sql.replace(QStringLiteral("SELECT * FROM"),
                QStringLiteral("SELECT QDH000, RYCWH0, ZYH000, XM0000, XB0000, CSRQ00, RZKSMC, RYBQMC, RYCWH0 AS CWH, "
                               "HJJE00, QDHZYH, ZYID00, MRN000, RYBQ00, RZKS00, ZFJE00, CZRQ00, CZYXM0 FROM"));
    m_bills->loadSql(frmDB()->DBHis(), sql, m_filter.binds);
    // Columns 0 to 9 are titled and shown. The eight after them are hidden but stay loaded,
    // because loadDetails needs ZYID00 and rowOf passes every column to the summary.
    for (int c = 0; c < m_bills->fieldCount(); ++c) {
        if (c < titles.size())
            m_bills->setColumnTitle(c, titles.at(c));
        DBGrid2->setColumnHidden(c, c >= titles.size());
    }
    // With no rows, focus goes back to 住院号; billMoved still runs below, so the buttons are
    // disabled and the details cleared.
    if (m_bills->rowCount() == 0) {
        messageBox(DialogRequest::Information, QStringLiteral("系统提示"), QStringLiteral("系统查找不到满足条件的记录!"),
                   QMessageBox::Ok, QMessageBox::Ok);
        edZYH->setFocus();
    } else {
        DBGrid2->setCurrentSourceRow(0);
    }
    // billMoved is called directly, so the buttons and details are refreshed in both branches.
    billMoved();
}

void TfrmZYSF_ZYRiQingDanCir::setPrintButtons()
{
    const bool any = m_bills->isOpen() && m_bills->rowCount() > 0;
    for (QPushButton *b : {btnPrintZYRQD, BtnPreview, BtnHZDY})
        b->setEnabled(any);
}

void TfrmZYSF_ZYRiQingDanCir::billMoved()
{
    setPrintButtons();
    if (ChkBXsmxxx->isChecked())
        loadDetails();
    else {
        m_lines->clear();
        m_origins->clear();
    }
}

void TfrmZYSF_ZYRiQingDanCir::loadDetails()
{
    m_lines->clear();
    m_origins->clear();
    // The bounds check covers a grid with no current row (-1) and a row index left over from a
    // longer earlier list.
    const int row = DBGrid2->currentSourceRow();
    if (!m_bills->isOpen() || row < 0 || row >= m_bills->rowCount())
        return;
    const QVariant day = m_bills->value(row, QStringLiteral("QDH000"));
    const QVariant number = m_bills->value(row, QStringLiteral("ZYH000"));
    const QVariant stay = m_bills->value(row, QStringLiteral("ZYID00"));
    db::Connection &c = frmDB()->DBHis();
    // The summed lines are matched on bill number, 住院号 and stay id.
    m_lines->loadSql(c, QStringLiteral("SELECT QDH000, XMBH00, XMMC00, XMGG00, XMSL00, XMDW00, XMDJ00 FROM VW_BQ_RQDMX0 "
                                       "WHERE QDH000 = :d AND ZYH000 = :h AND ZYID00 = :z ORDER BY BH0000, XMBH00, MXID00"),
                     {{QStringLiteral("d"), day}, {QStringLiteral("h"), number}, {QStringLiteral("z"), stay.toLongLong()}});
    const QStringList lineTitles{QStringLiteral("清单号"), QStringLiteral("编码"), QStringLiteral("名称"),
                                 QStringLiteral("规格"),   QStringLiteral("数量"), QStringLiteral("单位"),
                                 QStringLiteral("单价")};
    for (int i = 0; i < lineTitles.size(); ++i)
        m_lines->setColumnTitle(i, lineTitles.at(i));
    // The origin lines are matched on bill number and 住院号 only, ordered by posting time.
    m_origins->loadSql(c, QStringLiteral("SELECT XMMC00, XMGG00, XMDW00, XMDJ00, XMSL00, CZYXM0, KDBMMC, ZXKSMC, CZSJ00 "
                                         "FROM VW_BQ_QDXXXX WHERE QDH000 = :d AND ZYH000 = :h ORDER BY CZSJ00, MXID00"),
                       {{QStringLiteral("d"), day}, {QStringLiteral("h"), number}});
    const QStringList originTitles{QStringLiteral("名称"),   QStringLiteral("规格"),     QStringLiteral("单位"),
                                   QStringLiteral("单价"),   QStringLiteral("数量"),     QStringLiteral("收费员"),
                                   QStringLiteral("开单部门"), QStringLiteral("执行科室"), QStringLiteral("收费时间")};
    for (int i = 0; i < originTitles.size(); ++i)
        m_origins->setColumnTitle(i, originTitles.at(i));
}

void TfrmZYSF_ZYRiQingDanCir::ChkBXsmxxxClick()
{
    // The tabs' visibility follows the box. The lines are loaded only when there are bills, and
    // otherwise both lists are emptied.
    PageControl1->setVisible(ChkBXsmxxx->isChecked());
    if (ChkBXsmxxx->isChecked() && m_bills->isOpen() && m_bills->rowCount() > 0)
        loadDetails();
    else {
        m_lines->clear();
        m_origins->clear();
    }
}

// ---- Printing ------------------------------------------------------------------------------

void TfrmZYSF_ZYRiQingDanCir::output(const DailyBillRun &run, bool preview)
{
    // The last run and its pages are kept even when the layout yields no pages; with none, nothing
    // is shown or printed.
    m_lastRun = run;
    m_lastPages = LayoutDailyBills(run);
    if (m_lastPages.isEmpty())
        return;
    if (preview)
        previewDocument(m_lastPages, this);
    else
        printPages(m_lastPages, false, this);
}

void TfrmZYSF_ZYRiQingDanCir::PrintBills(bool preview)
{
    // Printing needs a query run first, because it uses the filter stored at query time rather
    // than the fields as they stand now.
    if (!m_bills->isOpen() || m_bills->rowCount() == 0 || m_filter.isEmpty())
        return;
    db::Connection &c = frmDB()->DBHis();
    // The choice can force a preview even from the print button, and says whether the stored page
    // geometry replaces the layout's own.
    const DailyBillChoice choice = ChooseDailyBillLayout(m_kind, ParamBQ_RQDCDZ);
    try {
        DailyBillRun run = LoadDailyBillRun(c, choice.layout, m_filter, DailyBillSettings::current(c));
        if (choice.applyGeometry)
            run.geometry = m_geometry;
        output(run, preview || choice.alwaysPreview);
    } catch (const db::DbError &e) {
        DBErrorResult = HandleDBError(kZYRiQingDanCaption, e.text());
    }
}

void TfrmZYSF_ZYRiQingDanCir::BtnHZDYClick()
{
    // Unlike the bill print, the summary reads the date fields at click time, which may differ
    // from those of the last query.
    const int row = DBGrid2->currentSourceRow();
    if (!m_bills->isOpen() || m_bills->rowCount() == 0 || row < 0)
        return;
    db::Connection &c = frmDB()->DBHis();
    try {
        const DailyBillRun run = LoadSummaryRun(c, ChooseSummaryLayout(m_kind), rowOf(*m_bills, row),
                                                edFromCZRQ->date(), edEndCZRQ->date(), DailyBillSettings::current(c));
        output(run, true);
    } catch (const db::DbError &e) {
        DBErrorResult = HandleDBError(kZYRiQingDanCaption, e.text());
    }
}

// ---- Keys ------------------------------------------------------------------------------------

bool TfrmZYSF_ZYRiQingDanCir::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        // Space on the department combo opens its list and is consumed, so it types nothing.
        if (watched == ECmbKs && k->key() == Qt::Key_Space && k->modifiers() == Qt::NoModifier) {
            ECmbKs->showPopup();
            return true;
        }
        // Enter moves on through 住院号, 姓名, 床号 and 病案号, and then back to 住院号. The two dates lead to
        // the department. Enter on the combo is passed to the base class.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            QWidget *next = nullptr;
            if (watched == edQDH || watched == EDBAH)
                next = edZYH;
            else if (watched == edZYH)
                next = edXM;
            else if (watched == edXM)
                next = edCWH;
            else if (watched == edCWH)
                next = EDBAH;
            else if (watched == edFromCZRQ)
                next = edEndCZRQ;
            else if (watched == edEndCZRQ)
                next = ECmbKs;
            if (next) {
                next->setFocus();
                return true;
            }
        }
    }
    return TfrmChildModel::eventFilter(watched, event);
}

void TfrmZYSF_ZYRiQingDanCir::keyPressEvent(QKeyEvent *event)
{
    // F1 opens this screen's help and is not passed on.
    if (event->key() == Qt::Key_F1) {
        ShowScreenHelp(this);
        return;
    }
    // Ctrl+1 and Ctrl+2 choose the bill kind for this window only.
    if (event->modifiers() == Qt::ControlModifier && event->key() == Qt::Key_1) {
        // The choice holds until the window is closed or reshown, since FormShow reads the kind
        // again.
        m_kind = QStringLiteral("N");
        return;
    }
    if (event->modifiers() == Qt::ControlModifier && event->key() == Qt::Key_2) {
        m_kind = QStringLiteral("Y");
        return;
    }
    TfrmChildModel::keyPressEvent(event);
}

} // namespace ward
