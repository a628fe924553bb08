/*
 * Shows every drug alias joined to its drug in a read-only grid. The screen has a filter, a column
 * chooser, printing and a footer with the count of visible rows. FormShow sets up the grid agent
 * and then loads the list. Refresh reads the list again and returns to the row the user stood on,
 * matched by drug code and alias name. Every command except exit first checks the menu command's
 * right, and closing clears the filter.
 */
#include "pharmacy/UnitYF_YPBMCX.h"

#include "app/CommandGuard.h"
#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/TfrmDB.h"
#include "components/EditRowSet.h"
#include "components/GridPagePrint.h"
#include "components/TDBgridEhAgent.h"
#include "components/TDbGridEhFilter.h"
#include "components/TGridNavigator.h"
#include "components/TWardGrid.h"
#include "components/WidgetHelpers.h"
#include "database/DbError.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace ward {

namespace {

// The caption is both the window title and the heading passed to database error handling.
const QString kYPBMCXCaption = QStringLiteral("药品别名查询");
// The right of every command of the screen: that of its menu command.
const QString kYPBMCXAction = QStringLiteral("BQ_Q_YPBMCX");

} // namespace

TfrmYF_YPBMCX::TfrmYF_YPBMCX(QWidget *parent) : TfrmOperateModel(parent)
{
    setObjectName(QStringLiteral("frmYF_YPBMCX"));
    setWindowTitle(kYPBMCXCaption);
    auto *tools = new QHBoxLayout;
    TBtnLocate = addToolButton(this, tools, "TBtnLocate", QStringLiteral("过滤(&F)"));
    BtnRefresh = addToolButton(this, tools, "BtnRefresh", QStringLiteral("刷新(&R)"));
    BtnSelect = addToolButton(this, tools, "BtnSelect", QStringLiteral("选项(&O)"));
    BtnPrint = addToolButton(this, tools, "BtnPrint", QStringLiteral("打印(&P)"));
    BtnExit = addToolButton(this, tools, "BtnExit", QStringLiteral("退出(&X)"));
    BtnHelp = addToolButton(this, tools, "BtnHelp", QStringLiteral("帮助(&H)"));
    DBGridEh1 = new TWardGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    Navigator = new TGridNavigator(this);
    Navigator->setObjectName(QStringLiteral("DBNavigator1"));
    Navigator->setTarget([this] { return DBGridEh1; }); // its buttons carry their record hints
    LblFooter = new QLabel(this);
    LblFooter->setObjectName(QStringLiteral("LblFooter"));

    m_rows = new EditRowSet(this);
    m_rows->setColumns({{QStringLiteral("YPBM00"), QStringLiteral("药品编码")},
                        {QStringLiteral("YPMC00"), QStringLiteral("药品名称")},
                        {QStringLiteral("PYSM00"), QStringLiteral("拼音首码")},
                        {QStringLiteral("WBSM00"), QStringLiteral("五笔首码")},
                        {QStringLiteral("YPGG00"), QStringLiteral("药品规格")},
                        {QStringLiteral("BMMC00"), QStringLiteral("别名名称")},
                        {QStringLiteral("BMPYSM"), QStringLiteral("拼音首码")},
                        {QStringLiteral("BMWBSM"), QStringLiteral("五笔首码")}});
    DBGridEh1->setSourceModel(m_rows);
    m_filter = new TDbGridEhFilter(this);
    m_filter->setDbGridEh(DBGridEh1);
    m_agent = new TDBgridEhAgent(this);
    m_agent->setSource(DBGridEh1);

    tools->addWidget(Navigator);
    tools->addStretch();
    auto *root = new QVBoxLayout(this);
    root->addLayout(tools);
    root->addWidget(DBGridEh1, 1);
    root->addWidget(LblFooter);

    // CommandAllowed is called on each click, not once at construction, so the check uses the
    // right as it stands when the button is pressed.
    const auto guarded = [this](QToolButton *b, std::function<void()> f) {
        connect(b, &QToolButton::clicked, this, [f] {
            if (CommandAllowed(kYPBMCXAction))
                f();
        });
    };
    guarded(TBtnLocate, [this] {
        m_filter->Filter();
        updateFooter();
    });
    guarded(BtnRefresh, [this] { BtnRefreshClick(); });
    guarded(BtnSelect, [this] { m_agent->ShowColumnChooser(); });
    guarded(BtnPrint, [this] { BtnPrintClick(); });
    // Exit is connected directly and skips the right check.
    connect(BtnExit, &QToolButton::clicked, this, &QWidget::close);
}

TfrmYF_YPBMCX::~TfrmYF_YPBMCX() = default;

void TfrmYF_YPBMCX::FormShow()
{
    TfrmOperateModel::FormShow();
    // Showing the screen always reloads the list, after the agent is set up.
    m_agent->AgentCreate();
    BtnRefreshClick();
}

void TfrmYF_YPBMCX::FormClose()
{
    m_filter->ClearFilter();
    TfrmOperateModel::FormClose();
}

void TfrmYF_YPBMCX::BtnRefreshClick()
{
    // The row stood on, by the drug and the alias that make it.
    const int row = DBGridEh1->currentSourceRow();
    // With no current row both keys stay empty. The search below then never matches, so the first
    // row is taken.
    const QString drug = row >= 0 ? m_rows->text(row, QStringLiteral("YPBM00")) : QString();
    const QString alias = row >= 0 ? m_rows->text(row, QStringLiteral("BMMC00")) : QString();
    try {
        m_rows->open(frmDB()->DBHis(),
                     QStringLiteral("SELECT D.YPBM00, D.YPMC00, D.PYSM00, D.WBSM00, D.YPGG00, B.BMMC00, "
                                    "B.PYSM00 AS BMPYSM, B.WBSM00 AS BMWBSM FROM BM_YPBM00 B "
                                    "JOIN BM_YD0000 D ON D.YPNM00 = B.YPNM00 ORDER BY D.YPBM00, B.BMMC00"));
    } catch (const db::DbError &e) {
        // A failed read stores the handler's result and the method goes on, so the filter is still
        // cleared and the footer updated.
        DBErrorResult = HandleDBError(kYPBMCXCaption, e.text());
    }
    // The filter is cleared after every reload, so the restored row and the total refer to the
    // full list.
    m_filter->ClearFilter();
    // Example: standing on drug 0012 with alias A before refresh, the loop makes the first row
    // holding both values current. If that pair is gone, row 0 is used.
    int back = 0;
    for (int r = 0; r < m_rows->rowCount(); ++r)
        if (!drug.isEmpty() && m_rows->text(r, QStringLiteral("YPBM00")) == drug
            && m_rows->text(r, QStringLiteral("BMMC00")) == alias) {
            back = r;
            break;
        }
    // An empty list leaves the current row as the grid has it.
    if (m_rows->rowCount() > 0)
        DBGridEh1->setCurrentSourceRow(back);
    updateFooter();
}

void TfrmYF_YPBMCX::updateFooter()
{
    // The count is of visible rows, so after a filter it shows the number of matches, not of all
    // aliases.
    LblFooter->setText(QStringLiteral("合  计：%1").arg(DBGridEh1->visibleRowCount()));
}

bool TfrmYF_YPBMCX::BtnPrintClick()
{
    // Returns false without printing when nothing is loaded or the filter hides every row.
    // Otherwise it returns the result of PrintGridPages.
    if (!m_rows->isOpen() || DBGridEh1->visibleRowCount() == 0)
        return false;
    GridPrintOptions o;
    // The title and header line join the hospital name, the user's name and the date from
    // serverNowFromOffset, not the local clock.
    o.title = HospitalName + QStringLiteral("药品别名信息");
    o.headerLines = {QStringLiteral("操作员:") + CurrentUserName + QStringLiteral("    打印日期：")
                     + serverNowFromOffset().toString(QStringLiteral("yyyy.MM.dd"))};
    o.footer = QStringLiteral("第: &[Page] 页");
    return PrintGridPages(DBGridEh1, o);
}

} // namespace ward
