/*
 * Builds a dialog that lists, for the extraction batch in ExtractBatchId, each stay's drug total
 * beside the amount it may still spend and its alarm amount, and colours the rows whose available
 * amount does not cover the total. FormShow first counts the default account categories and opens
 * the grid only when exactly one exists. The grid's colour callback asks RowMarked for each row,
 * and RowMarked reads the loaded KYJE00 and ZJE000 values and passes them through BatchRowUnpaid.
 */
#include "queries/UnitBQ_Ypfycx.h"

#include "app/ErrorReporting.h"
#include "app/ExtractionContext.h"
#include "app/Globals.h"
#include "app/MessageBoxes.h"
#include "app/TfrmDB.h"
#include "components/TWardGrid.h"
#include "database/DbError.h"
#include "database/Query.h"
#include "queries/QueryScreenKit.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace ward {

namespace {

// The default account category: marked default (SYBZ00 1) and in use.
const QString kDefaultCategory = QStringLiteral("FROM BM_BRJFLB WHERE SYBZ00 = 1 AND SFYX00 = 'Y'");

// Drug totals per stay of the batch, each with the normal account of the
// default category; a stay without one keeps its row, without figures.
const QString kRows = QStringLiteral(
    "SELECT z.RYCWH0, z.XM0000, z.ZYH000, z.KYJE00, y.ZJE000, z.BJJE00, y.ZYID00 "
    "FROM (SELECT SUM(YPZSL0 * LSDJ00) AS ZJE000, ZYID00 FROM BQ_YZYPSQ WHERE ID0000 = :id0000 "
    "      GROUP BY ZYID00, CH0000, BRXM00, ZYH000) y "
    "LEFT JOIN (SELECT b.ZYID00, b.RYCWH0, b.XM0000, b.ZYH000, SF_BQ_KYJE00(0, a.BRID00) AS KYJE00, a.BJJE00 "
    "           FROM ZY_BRZHXX a JOIN ZY_BRXXB0 b ON a.BRID00 = b.BRID00 "
    "           WHERE a.SFDJ00 = '0' AND a.JFLBID = (SELECT JFLBID ")
    + kDefaultCategory + QStringLiteral(")) z ON z.ZYID00 = y.ZYID00 "
                     "ORDER BY CASE WHEN z.RYCWH0 IS NULL THEN 1 ELSE 0 END, z.RYCWH0, y.ZYID00");

} // namespace

// A stay with no account counts as zero available, so its row is always marked, and equal amounts
// are marked too. Example: available 500000 against a drug total of 500000 gives 500000 <= 500000,
// so the row is marked; with 500001 available it is not.
bool BatchRowUnpaid(qint64 available, bool hasAccount, qint64 drugTotal)
{
    return (hasAccount ? available : 0) <= drugTotal;
}

TfrmBQ_Ypfycx::TfrmBQ_Ypfycx(QWidget *parent) : TfrmRootModel(parent)
{
    setObjectName(QStringLiteral("frmBQ_Ypfycx"));
    setWindowTitle(QStringLiteral("药品费用查询"));
    resize(640, 420);
    // A dialog of the batch under confirmation: no right of its own.
    auto *tools = new WardQueryToolBar(this, QString());
    TBtnPrint = tools->addTool("TBtnPrint", QStringLiteral("打印(&P)"));
    TBtnPrint->setToolTip(QStringLiteral("打印催款单"));
    TBtnExit = tools->addTool("TBtnExit", QStringLiteral("退出(&X)"));
    TBtnHelp = tools->addTool("TBtnHelp", QStringLiteral("帮助(&H)"));
    TBtnHelp->setVisible(false);
    tools->addStretch();
    m_query = new WardQueryGrid(this, QStringLiteral("DBGridEhYf"));
    m_query->setColumns({{"RYCWH0", "床号"}, {"XM0000", "姓名"}, {"ZYH000", "住院号"}, {"ZJE000", "药费总和"},
                         {"KYJE00", "可用金额"}, {"BJJE00", "报警金额"}});
    DBGridEhYf = m_query->grid();
    // The callback runs for each row and role. Only the foreground role of a marked row gets a
    // colour; every other role returns an empty QVariant, which keeps the default look.
    m_query->setRowColours([this](const TQueryTableModel &, int row, int role) -> QVariant {
        if (role == Qt::ForegroundRole && RowMarked(row))
            return AlarmColour();
        return QVariant();
    });
    auto *root = new QVBoxLayout(this);
    root->addWidget(tools);
    root->addWidget(DBGridEhYf, 1);
    connect(TBtnPrint, &QToolButton::clicked, this, [this] { m_query->print(windowTitle()); });
    connect(TBtnExit, &QToolButton::clicked, this, &QDialog::reject);
}

TfrmBQ_Ypfycx::~TfrmBQ_Ypfycx() = default;

bool TfrmBQ_Ypfycx::RowMarked(int row) const
{
    const QVariant available = m_query->value(row, QStringLiteral("KYJE00"));
    // A null KYJE00, as the LEFT JOIN leaves it for a stay without a matching account, is what
    // sets hasAccount false; a zero amount still counts as an account.
    return BatchRowUnpaid(ScaledValue(available), available.isValid() && !available.isNull(),
                          ScaledValue(m_query->value(row, QStringLiteral("ZJE000"))));
}

void TfrmBQ_Ypfycx::FormShow()
{
    TfrmRootModel::FormShow();
    db::Connection &c = frmDB()->DBHis();
    try {
        // Without exactly one default category every account would be
        // missing (and every row marked): the setting is what is wrong.
        const int defaults = db::selectValue(c, QStringLiteral("SELECT COUNT(*) ") + kDefaultCategory).toInt();
        // The count uses the same FROM/WHERE text as the scalar subselect in kRows. With zero or
        // several matches that subselect cannot pick one category, so the grid is closed and the
        // count is shown instead.
        if (defaults != 1) {
            m_query->close();
            ShowWarning(QStringLiteral("病人缴费类别中默认的账户类别（使用标志为1且有效）应有且只有一个，现有%1个，"
                                       "请检查设置！")
                            .arg(defaults));
            return;
        }
        m_query->open(kRows, {{QStringLiteral("id0000"), qint64(ExtractBatchId)}});
    } catch (const db::DbError &e) {
        // The grid is closed before the error is handled, so no rows from an earlier open stay on
        // screen.
        m_query->close();
        DBErrorResult = HandleDBError(windowTitle(), e.text());
    }
}

} // namespace ward
