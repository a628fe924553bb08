/*
 * Looks up drug-return requests between two application days, optionally for one inpatient number
 * or bed. The upper grid lists the matching rows of the return view, and the lower one shows the
 * return records that belong to the upper grid's current row. Each grid has its own table model,
 * filled by a bound select that the grid also uses for server-side sorting. Query rebuilds the
 * upper select from the condition built for the ward and the criteria, then picks a first row if
 * none is current. followCursor re-runs the lower select whenever that row changes and empties it
 * when there is no valid row, while Enter in the edits queries and Enter in the upper grid steps
 * across visible columns.
 */
#include "queries/UnitBQ_QueryTycx.h"

#include "app/CommandGuard.h"
#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/HelpViewer.h"
#include "app/LoginNumbers.h"
#include "app/TfrmDB.h"
#include "components/DateEdits.h"
#include "components/GridSort.h"
#include "components/TGridNavigator.h"
#include "components/TQueryTableModel.h"
#include "components/TWardGrid.h"
#include "components/WidgetHelpers.h"
#include "database/DbError.h"
#include "database/Query.h"
#include "queries/ReturnQueryRules.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace ward {

namespace {

const QString kQueryTycxCaption = QStringLiteral("病人退药查询");
const QString kQueryTycxAction = QStringLiteral("BQ_Q_TYCX");

// The order here is the order of the titled fields: applyTitles pairs the nth entry with the nth
// field the select returns.
const QList<ReturnColumn> kUpper = {
    {"YPLY00", "零"},     {"SRRQ00", "申请日期"}, {"CH0000", "床号"},        {"ZYH000", "住院号"},
    {"BRXM00", "病人姓名"}, {"YFBMMC", "药房"},   {"YPMC00", "药品名称"},     {"LYL000", "领药量"},
    {"QLZTMC", "状态"},   {"LYRXM0", "领药人"},   {"CKDH00", "出库单/处方号"}, {"YZID00", "医嘱号"},
    {"JL0000", "剂量"},   {"YPYFMC", "用法"},     {"PCMC00", "频次"},        {"ZYTS00", "贴数"},
    {"LSDJ00", "零售价"}};
// Unlike the upper list, this one has no YPLY00, YZID00 or LYRXM0 column and shows CZYXM0 as the
// person who returned the drug.
const QList<ReturnColumn> kLower = {
    {"SRRQ00", "申请日期"}, {"CH0000", "床号"},   {"ZYH000", "住院号"},        {"BRXM00", "病人姓名"},
    {"YFBMMC", "药房"},     {"YPMC00", "药品名称"}, {"LYL000", "领药量"},      {"QLZTMC", "状态"},
    {"CZYXM0", "退药人"},   {"CKDH00", "出库单/处方号"}, {"JL0000", "剂量"},   {"YPYFMC", "用法"},
    {"PCMC00", "频次"},     {"ZYTS00", "贴数"},   {"LSDJ00", "零售价"}};

// Titles the first columns.size() fields in order and hides every field past them. kUpper has 17
// entries, so if the upper select yields 19 fields, fields 17 and 18 get no title and are hidden.
void applyTitles(TQueryTableModel &m, TWardGrid *grid, const QList<ReturnColumn> &columns)
{
    for (int i = 0; i < m.fieldCount(); ++i) {
        if (i < columns.size())
            m.setColumnTitle(i, QString::fromUtf8(columns.at(i).title));
        grid->setColumnHidden(i, i >= columns.size());
    }
}

} // namespace

// The models are created in the initializer list so the grids and selects built below can refer to
// them.
TfrmBQ_QueryTycx::TfrmBQ_QueryTycx(QWidget *parent)
    : TfrmQueryModel(parent), m_cxjl(std::make_unique<TQueryTableModel>()), m_bccf(std::make_unique<TQueryTableModel>())
{
    setObjectName(QStringLiteral("frmBQ_QueryTycx"));
    setWindowTitle(kQueryTycxCaption);
    auto *root = new QVBoxLayout(this);
    auto *bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    TBtnQuery = addToolBarButton(bar, "TBtnQuery", QStringLiteral("查询(&Q)"));
    TBtnExit = addToolBarButton(bar, "TBtnExit", QStringLiteral("退出(&X)"));
    TBtnHelp = addToolBarButton(bar, "TBtnHelp", QStringLiteral("帮助(&H)"));
    DBNavigator1 = new TGridNavigator(bar);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    const QStringList hints = {QStringLiteral("首记录"), QStringLiteral("上一记录"), QStringLiteral("下一记录"),
                               QStringLiteral("末记录")};
    // The four navigator buttons get tooltips for first, previous, next and last record, and a
    // button the navigator does not return is skipped.
    for (int i = 0; i < 4; ++i)
        if (QToolButton *b = DBNavigator1->button(TGridNavigator::Move(i)))
            b->setToolTip(hints.at(i));
    bar->addWidget(DBNavigator1);
    root->addWidget(bar);

    auto *row = new QHBoxLayout;
    DTPKSRQ = new QDateEdit(this);
    DTPKSRQ->setObjectName(QStringLiteral("DTPKSRQ"));
    DTPJSRQ = new QDateEdit(this);
    DTPJSRQ->setObjectName(QStringLiteral("DTPJSRQ"));
    for (QDateEdit *d : {DTPKSRQ, DTPJSRQ}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(kShownDateFormat);
    }
    EdtZyh = new QLineEdit(this);
    EdtZyh->setObjectName(QStringLiteral("EdtZyh"));
    EdtCh = new QLineEdit(this);
    EdtCh->setObjectName(QStringLiteral("EdtCh"));
    CmbCflx = new QComboBox(this);
    CmbCflx->setObjectName(QStringLiteral("CmbCflx"));
    CmbCflx->addItem(QStringLiteral("医嘱处方(不含毒麻处方和出院带药)"));
    // The prescription-type box has one item and stays hidden; FormShow still resets it to that
    // item.
    CmbCflx->setVisible(false);
    row->addWidget(new QLabel(QStringLiteral("申领日期从:"), this));
    row->addWidget(DTPKSRQ);
    row->addWidget(new QLabel(QStringLiteral("至"), this));
    row->addWidget(DTPJSRQ);
    row->addWidget(new QLabel(QStringLiteral("住院号："), this));
    row->addWidget(EdtZyh);
    row->addWidget(new QLabel(QStringLiteral("床号："), this));
    row->addWidget(EdtCh);
    row->addWidget(CmbCflx);
    row->addStretch();
    root->addLayout(row);

    DBGridEh1 = new TWardGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setSourceModel(m_cxjl.get());
    DBGridEh2 = new TWardGrid(this);
    DBGridEh2->setObjectName(QStringLiteral("DBGridEh2"));
    DBGridEh2->setSourceModel(m_bccf.get());
    root->addWidget(DBGridEh1, 2);
    root->addWidget(new QLabel(QStringLiteral("退药信息："), this));
    root->addWidget(DBGridEh2, 1);
    // The navigator always moves in the upper grid.
    DBNavigator1->setTarget([this] { return DBGridEh1; });

    db::Connection &c = frmDB()->DBHis();
    // Each select loads its rows into its own model and reports the row count.
    m_cxjlSelect = std::make_unique<BoundSelect>(c, [this](db::Query &q) {
        m_cxjl->load(q);
        return m_cxjl->rowCount();
    });
    m_bccfSelect = std::make_unique<BoundSelect>(c, [this](db::Query &q) {
        m_bccf->load(q);
        return m_bccf->rowCount();
    });
    // The grids are given their selects so that sorting goes through them.
    DBGridEh1->sortOnServer(m_cxjlSelect.get());
    DBGridEh2->sortOnServer(m_bccfSelect.get());
    connect(TBtnQuery, &QToolButton::clicked, this, [this] {
        if (CommandAllowed(kQueryTycxAction))
            Query();
    });
    connect(TBtnExit, &QToolButton::clicked, this, [this] { AclCloseExecute(); });
    connect(TBtnHelp, &QToolButton::clicked, this, [] { ShowHelpTopic(QStringLiteral("病人退药查询")); });
    // Moving in the upper grid reloads the lower one.
    connect(DBGridEh1, &TWardGrid::currentSourceRowChanged, this, [this] { followCursor(); });
    // The filter is installed only on the two edits and the upper grid, which are the widgets
    // eventFilter handles Enter for.
    for (QWidget *w : {static_cast<QWidget *>(EdtZyh), static_cast<QWidget *>(EdtCh), static_cast<QWidget *>(DBGridEh1)})
        w->installEventFilter(this);
    // The size follows the font: 140 digit widths by 36 line heights.
    resize(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 140, fontMetrics().height() * 36);
}

TfrmBQ_QueryTycx::~TfrmBQ_QueryTycx() = default;

void TfrmBQ_QueryTycx::FormShow()
{
    TfrmQueryModel::FormShow();
    // FormShow does not query here; it only fills in the dates and the current patient's number.
    const QDate today = serverNowFromOffset().date();
    DTPKSRQ->setDate(today);
    DTPJSRQ->setDate(today);
    CmbCflx->setCurrentIndex(0);
    if (!CurrentPatientZYH.trimmed().isEmpty())
        EdtZyh->setText(CurrentPatientZYH);
}

void TfrmBQ_QueryTycx::Query()
{
    // A date being typed is taken first.
    if (DTPKSRQ->hasFocus() || DTPJSRQ->hasFocus())
        EdtZyh->setFocus();
    // The lower grid is emptied and its select closed first, so it shows nothing from an earlier
    // upper row while the upper query runs or if it fails.
    m_bccf->clear();
    m_bccfSelect->close();
    // c carries the WHERE text together with its bindings, and both go to the upper select.
    const ReturnQueryCondition c = DrugReturnQueryCondition(CurrentWardNumber(), DTPKSRQ->date(), DTPJSRQ->date(),
                                                            EdtZyh->text(), EdtCh->text());
    try {
        // ZYID00 and YPQLPC are requested besides the titled columns because followCursor reads
        // them from the current row.
        m_cxjlSelect->setQuery(QStringLiteral("SELECT %1 FROM VW_BQ_YZYPTY WHERE %2 ORDER BY CH0000")
                                   .arg(ReturnSelectList(kUpper, {QStringLiteral("ZYID00"), QStringLiteral("YPQLPC")}), c.text()),
                               c.binds);
        m_cxjlSelect->open();
    } catch (const db::DbError &e) {
        // On failure the upper model is emptied and the method returns before titling or
        // following, so the lower grid stays as cleared above.
        m_cxjl->clear();
        DBErrorResult = HandleDBError(kQueryTycxCaption, e.text());
        return;
    }
    applyTitles(*m_cxjl, DBGridEh1, kUpper);
    // A fresh result with no current row gets its first row, so the lower grid has something to
    // follow. An empty result keeps row -1, and followCursor then leaves the lower grid empty.
    if (m_cxjl->rowCount() > 0 && DBGridEh1->currentSourceRow() < 0)
        DBGridEh1->setCurrentSourceRow(0);
    followCursor();
}

void TfrmBQ_QueryTycx::followCursor()
{
    const int r = DBGridEh1->currentSourceRow();
    // The lower grid is cleared when the upper select is not open or the row index lies outside
    // the model, for example -1 after an empty result.
    if (!m_cxjlSelect->isOpen() || r < 0 || r >= m_cxjl->rowCount()) {
        m_bccf->clear();
        m_bccfSelect->close();
        return;
    }
    try {
        // The upper row's YPQLPC is bound as CXPCID. The lower grid therefore lists view rows of
        // the same patient and ward whose CXPCID equals that value, ordered by day and then
        // YPQLPC.
        m_bccfSelect->setQuery(QStringLiteral("SELECT %1 FROM VW_BQ_YZYPTY WHERE ZYID00 = :zyid00 AND BQBMBH = :bqbmbh "
                                              "AND CXPCID = :cxpcid ORDER BY SRRQ00, YPQLPC")
                                   .arg(ReturnSelectList(kLower, {QStringLiteral("YPQLPC"), QStringLiteral("CXPCID")})),
                               {{QStringLiteral("zyid00"), m_cxjl->value(r, QStringLiteral("ZYID00"))},
                                {QStringLiteral("bqbmbh"), CurrentWardNumber()},
                                {QStringLiteral("cxpcid"), m_cxjl->value(r, QStringLiteral("YPQLPC"))}});
        m_bccfSelect->open();
    } catch (const db::DbError &e) {
        // As with the upper select, the model is cleared, the error reported and the titles left
        // as they were.
        m_bccf->clear();
        DBErrorResult = HandleDBError(kQueryTycxCaption, e.text());
        return;
    }
    applyTitles(*m_bccf, DBGridEh2, kLower);
}

bool TfrmBQ_QueryTycx::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter in either edit is consumed even when the right check refuses the query.
            if (watched == EdtZyh || watched == EdtCh) {
                if (CommandAllowed(kQueryTycxAction))
                    Query();
                return true;
            }
            // Enter in the upper grid is always consumed and never reaches the grid itself.
            if (watched == DBGridEh1) {
                // On to the next column; from the last to the next row's first.
                const QModelIndex i = DBGridEh1->currentIndex();
                QAbstractItemModel *m = DBGridEh1->model();
                if (i.isValid()) {
                    // Hidden columns are skipped. From the last visible column the cursor goes to
                    // column 0 of the next row, and on the last row it stays put. With 19 fields
                    // of which 17 and 18 are hidden, Enter on column 16 moves to the next row.
                    int col = i.column() + 1;
                    while (col < m->columnCount() && DBGridEh1->isColumnHidden(col))
                        ++col;
                    if (col < m->columnCount())
                        DBGridEh1->setCurrentIndex(m->index(i.row(), col));
                    else if (i.row() + 1 < m->rowCount())
                        DBGridEh1->setCurrentIndex(m->index(i.row() + 1, 0));
                }
                return true;
            }
        }
    }
    // All other events and keys go to the base class.
    return TfrmQueryModel::eventFilter(watched, event);
}

} // namespace ward
