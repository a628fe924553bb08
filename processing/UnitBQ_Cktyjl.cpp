/*
 * Lists, read-only, the return lines of one order group in one requisition batch, read by a single
 * query when the dialog is shown. The constructor binds a grid to an owned TQueryTableModel.
 * FormShow loads the model from ReturnLinesBatchNo and ReturnLinesOrderId, so those must be set
 * before showing. It then maps the state and category codes to texts, titles the first thirteen
 * columns and hides the rest. Return or Enter in the grid accepts the dialog.
 */
#include "processing/UnitBQ_Cktyjl.h"

#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/TfrmDB.h"
#include "components/TQueryTableModel.h"
#include "components/TWardGrid.h"
#include "database/DbError.h"
#include "processing/DrugReturnRules.h"

#include <QKeyEvent>
#include <QVBoxLayout>

namespace ward {

namespace {

const QString kCktyjlCaption = QStringLiteral("退药明细");

} // namespace

TfrmBQ_Cktyjl::TfrmBQ_Cktyjl(QWidget *parent) : TfrmRootModel(parent), m_lines(std::make_unique<TQueryTableModel>())
{
    setObjectName(QStringLiteral("frmBQ_Cktyjl"));
    setWindowTitle(kCktyjlCaption);
    auto *root = new QVBoxLayout(this);
    DBGridEh1 = new TWardGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh1->setSourceModel(m_lines.get());
    DBGridEh1->installEventFilter(this);
    root->addWidget(DBGridEh1);
    // Sized in font units so the window follows the font: 120 digit widths by 22 line heights.
    resize(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 120, fontMetrics().height() * 22);
}

TfrmBQ_Cktyjl::~TfrmBQ_Cktyjl() = default;

// A return line asked for by a login that is no member of staff (the order
// screen's return after a cancel) is listed without a name, not left out.
void TfrmBQ_Cktyjl::FormShow()
{
    TfrmRootModel::FormShow();
    try {
        // The LEFT JOINs keep a line whose pharmacy or requester has no match, leaving that name
        // empty. Only states 1, 0, 2 and 4 with FYBZ00 '0' and CXBZ00 '-' are read. ZYTS00 is
        // filled only for category '2'. CZRQSJ joins the three SUBSTR parts of SRRQ00 with dots
        // and appends SRSJ00, with a null time giving an empty tail. The double hand-over values
        // are bound as qint64.
        m_lines->loadSql(
            frmDB()->DBHis(),
            QStringLiteral(
                "SELECT s.QLZT00, s.YPDLBH, s.YPMC00, s.YPGG00, y.BMMC00 AS YFMC00, s.YPZSL0, s.QLDW00, s.LSDJ00, "
                "CASE WHEN s.YPDLBH = '2' THEN s.ZYTS00 END AS ZYTS00, s.CSL000, s.JLDW00, c.ZWXM00, "
                "SUBSTR(s.SRRQ00, 1, 4) || '.' || SUBSTR(s.SRRQ00, 5, 2) || '.' || SUBSTR(s.SRRQ00, 7, 2) || ' ' || "
                "COALESCE(s.SRSJ00, '') AS CZRQSJ, s.YZID00, s.YPQLPC, s.CXPCID "
                "FROM YF_YZYPSQ s LEFT JOIN BM_BMBM00 y ON y.BMBH00 = s.YFBMBH "
                "LEFT JOIN BM_YGBM00 c ON c.YGBH00 = s.CZY000 "
                "WHERE s.TQDJH0 = :tqdjh0 AND s.YZID00 = :yzid00 AND s.QLZT00 IN ('1', '0', '2', '4') "
                "AND s.FYBZ00 = '0' AND s.CXBZ00 = '-' ORDER BY s.YZID00, s.YPQLPC"),
            {{QStringLiteral("tqdjh0"), qint64(ReturnLinesBatchNo)}, {QStringLiteral("yzid00"), qint64(ReturnLinesOrderId)}});
    } catch (const db::DbError &e) {
        // On a failed read the error result is kept in DBErrorResult and the method stops before
        // any titles or code texts are set.
        DBErrorResult = HandleDBError(kCktyjlCaption, e.text());
        return;
    }
    // The grid shows the texts for the codes in QLZT00 and YPDLBH rather than the raw codes.
    m_lines->setKeyTexts(QStringLiteral("QLZT00"), ReturnLineStateKeys(), ReturnLineStateTexts());
    m_lines->setKeyTexts(QStringLiteral("YPDLBH"), DrugCategoryKeys(), DrugCategoryTexts());
    const QStringList titles = {QStringLiteral("状态"),     QStringLiteral("类别"),   QStringLiteral("药品名称"),
                                QStringLiteral("药品规格"), QStringLiteral("药房"),   QStringLiteral("领药量"),
                                QStringLiteral("单位"),     QStringLiteral("零售价"), QStringLiteral("帖数"),
                                QStringLiteral("次用量"),   QStringLiteral("单位"),   QStringLiteral("申请人"),
                                QStringLiteral("操作日期")};
    // The titles follow the SELECT order and end at CZRQSJ, the thirteenth column; YZID00, YPQLPC
    // and CXPCID come after it and are hidden by the next loop.
    for (int i = 0; i < titles.size(); ++i)
        m_lines->setColumnTitle(i, titles.at(i));
    for (int i = titles.size(); i < m_lines->fieldCount(); ++i)
        DBGridEh1->setColumnHidden(i, true);
    // A current row is set only when something was read.
    if (m_lines->rowCount() > 0)
        DBGridEh1->setCurrentSourceRow(0);
}

bool TfrmBQ_Cktyjl::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DBGridEh1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter closes the dialog as accepted, and the key is consumed so the grid does not
            // also act on it.
            accept();
            return true;
        }
    }
    return TfrmRootModel::eventFilter(watched, event);
}

} // namespace ward
