/*
 * Builds the read-only charge-item browser by handing one fixed configuration to CodeTreeBrowser,
 * which fills its tree from treeSql and its grid from listSql. The tree is keyed by BH0000 under a
 * root coded A. The grid's query lists the items whose code starts with :prefix. A null prefix
 * becomes the empty string and so matches every code.
 */
#include "charging/UnitBQ_SfxmCx.h"

namespace ward {

namespace {

// Builds a new configuration on each call. The tree query keeps only rows with FLAG00 '0', while
// the grid query has no such filter, so the grid can list rows of both FLAG00 values.
CodeTreeBrowserConfig chargeQueryConfig()
{
    CodeTreeBrowserConfig c;
    c.caption = QStringLiteral("医院收费项目查询");
    c.formName = QStringLiteral("frmBQ_Sfxmcx");
    c.action = QStringLiteral("BQ_Q_SFXMCX");
    c.helpTopic = QStringLiteral("收费项目查询");
    c.treeName = QStringLiteral("TrVwSfxmlb");
    c.gridName = QStringLiteral("DBGridEhSfxm");
    c.treeSql = QStringLiteral("SELECT BH0000, XMMC00 FROM VW_BM_YYSFXM WHERE FLAG00 = '0' ORDER BY BH0000");
    c.treeNameField = QStringLiteral("XMMC00");
    c.treeCodeField = QStringLiteral("BH0000");
    c.tree.rootCaption = QStringLiteral("本院收费项目");
    c.tree.rootCode = QStringLiteral("A");
    c.tree.sortByCode = true;
    c.tree.images = {0, 0, 1, 2};
    c.wholeCode = QStringLiteral("A");
    c.listSql = QStringLiteral("SELECT XMMC00, BH0000, SFJE00, DW0000, FLAG00, SFXX00, SFSX00, FDBL00, PYSM00, WBSM00, "
                               "QYRQ00, TZRQ00, SFXMID, XH0000 FROM VW_BM_YYSFXM "
                               "WHERE BH0000 LIKE COALESCE(:prefix, '') || '%' ORDER BY BH0000");
    c.listCodeField = QStringLiteral("BH0000");
    c.columns = {{QStringLiteral("XMMC00"), QStringLiteral("收费项目名称")}, {QStringLiteral("BH0000"), QStringLiteral("编码")},
                 {QStringLiteral("SFJE00"), QStringLiteral("收费金额")},     {QStringLiteral("DW0000"), QStringLiteral("单位")},
                 {QStringLiteral("FLAG00"), QStringLiteral("类别")},         {QStringLiteral("SFXX00"), QStringLiteral("收费下限")},
                 {QStringLiteral("SFSX00"), QStringLiteral("收费上限")},     {QStringLiteral("FDBL00"), QStringLiteral("浮动比例")},
                 {QStringLiteral("PYSM00"), QStringLiteral("拼音码")},       {QStringLiteral("WBSM00"), QStringLiteral("五笔码")},
                 {QStringLiteral("QYRQ00"), QStringLiteral("启用日期")},     {QStringLiteral("TZRQ00"), QStringLiteral("停止日期")}};
    // The grid shows FLAG00 values 0 and 1 as 类别 and 项目 instead of the raw digits.
    c.keyTexts = {{QStringLiteral("FLAG00"), {QStringLiteral("0"), QStringLiteral("1")},
                   {QStringLiteral("类别"), QStringLiteral("项目")}}};
    c.footerTitle = QStringLiteral("共有记录数(条)：");
    c.printTitle = QStringLiteral("医院收费项目");
    c.toolOrder = {QStringLiteral("TBtnFilter"), QStringLiteral("TBtnRefresh"), QStringLiteral("TBtnSelect"),
                   QStringLiteral("TBtnPrint"),  QStringLiteral("TBtnExit"),    QStringLiteral("TBtnHelp")};
    return c;
}

} // namespace

// The base builds the tree and grid from the configuration before this body runs. The two named
// members only point at the base's Tree and Grid; they are not separate widgets.
TfrmBQ_SfxmCx::TfrmBQ_SfxmCx(QWidget *parent) : CodeTreeBrowser(chargeQueryConfig(), parent)
{
    TrVwSfxmlb = Tree;
    DBGridEhSfxm = Grid;
}

} // namespace ward
