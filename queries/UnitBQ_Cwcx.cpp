/*
 * Lists every bed of the login ward with its room, department, state, class, doctors, nurse, fee
 * and current occupant in one filterable, printable grid. The constructor lays out the grid's
 * columns and a toolbar whose buttons filter, choose columns, refresh, print, exit and open help.
 * FormShow reads the beds through Query. Refresh clears any filter before reading again, and
 * FormClose clears it as well, so each opening starts with all beds shown.
 */
#include "queries/UnitBQ_Cwcx.h"

#include "app/Globals.h"
#include "app/LoginNumbers.h"
#include "components/TDbGridEhFilter.h"
#include "components/TWardGrid.h"
#include "queries/QueryScreenKit.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace ward {

TfrmBQ_Cwcx::TfrmBQ_Cwcx(QWidget *parent) : TfrmQueryModel(parent)
{
    setWindowTitle(QStringLiteral("病区床位查询"));
    resize(900, 560);
    m_beds = new WardQueryGrid(this, QStringLiteral("DBGridEh1"));
    // Each entry names a result column of Query's SQL, its caption and a number. The first fields
    // must match the names the SELECT returns, or the column stays empty.
    m_beds->setColumns({{QStringLiteral("CH0000"), QStringLiteral("床号"), 50},
                        {QStringLiteral("FJH000"), QStringLiteral("房间号"), 50},
                        {QStringLiteral("KSMC00"), QStringLiteral("科室名称"), 90},
                        {QStringLiteral("CWZTMC"), QStringLiteral("状态"), 60},
                        {QStringLiteral("CWXZ00"), QStringLiteral("性质"), 40},
                        {QStringLiteral("ZYYSXM"), QStringLiteral("住院医生"), 60},
                        {QStringLiteral("ZZYSXM"), QStringLiteral("主治医生"), 60},
                        {QStringLiteral("ZRYSXM"), QStringLiteral("主任医生"), 60},
                        {QStringLiteral("ZRHSXM"), QStringLiteral("责任护士"), 60},
                        {QStringLiteral("CWF000"), QStringLiteral("床位费"), 50},
                        {QStringLiteral("CWDJMC"), QStringLiteral("床位分类"), 70},
                        {QStringLiteral("XM0000"), QStringLiteral("现住病人"), 60},
                        {QStringLiteral("CWBLRQ"), QStringLiteral("预定保留日期"), 80}});

    // The toolbar is built under the name "BQ_Q_CWCX", and its buttons are added in the order they
    // appear.
    m_tools = new WardQueryToolBar(this, QStringLiteral("BQ_Q_CWCX"));
    TBtnFilter = m_tools->addButton("TBtnFilter", QStringLiteral("过滤(&F)"), [this] { m_beds->filter()->Filter(); });
    TBtnOption = m_tools->addButton("TBtnOption", QStringLiteral("选项(&O)"), [this] { m_beds->showColumnChooser(); });
    // The filter is cleared first, so the fresh read shows every bed and not just those that
    // passed the last filter.
    TBtnRefresh = m_tools->addButton("TBtnRefresh", QStringLiteral("刷新(&R)"), [this] {
        m_beds->filter()->ClearFilter();
        Query();
    });
    TBtnPrint = m_tools->addButton("TBtnPrint", QStringLiteral("打印(&P)"),
                                   [this] { m_beds->print(QStringLiteral("病区床位查询")); });
    TBtnExit = m_tools->addExit();
    TBtnHelp = m_tools->addHelp(QStringLiteral("病区床位查询"));
    // The navigator receives a function that looks up the grid when it is needed, not a fixed
    // pointer.
    m_tools->addNavigator([this] { return m_beds->grid(); });
    m_tools->addStretch();

    auto *root = new QVBoxLayout(this);
    root->addWidget(m_tools);
    root->addWidget(m_beds->grid(), 1);
}

TfrmBQ_Cwcx::~TfrmBQ_Cwcx() = default;

void TfrmBQ_Cwcx::FormShow()
{
    TfrmQueryModel::FormShow();
    Query();
}

// A filter left in place would still narrow the grid the next time the form opens.
void TfrmBQ_Cwcx::FormClose()
{
    TfrmQueryModel::FormClose();
    m_beds->filter()->ClearFilter();
}

// The ward number is bound and not pasted into the SQL. The CASE gives '在编' for '0' and '其他' for
// '1'; any other value becomes NULL, because there is no ELSE. Rows come in bed-number order.
void TfrmBQ_Cwcx::Query()
{
    // Empty beds are listed too, without an occupant.
    m_beds->open(QStringLiteral("SELECT C.CH0000, C.KSMC00, C.CWZTMC, Z.XM0000, C.FJH000, "
                                "CASE C.CWXZ00 WHEN '0' THEN '在编' WHEN '1' THEN '其他' END AS CWXZ00, "
                                "C.ZYYSXM, C.ZZYSXM, C.ZRYSXM, C.ZRHSXM, C.CWF000, C.CWDJMC, C.CWBLRQ "
                                "FROM VW_BM_CWK000 C LEFT JOIN ZY_BRXXB0 Z ON C.ZYID00 = Z.ZYID00 "
                                "WHERE C.BQH000 = :bqh000 ORDER BY C.CH0000"),
                 {{QStringLiteral("bqh000"), CurrentWardNumber()}});
}

} // namespace ward
