/*
 * Sets up the treatment-item dictionary query screen by filling a CodeTreeBrowserConfig and
 * passing it to the CodeTreeBrowser base. The tree is built from the codes and short names of
 * BM_ZLZD00. The list SQL selects the items whose code starts with a prefix bound as :prefix,
 * together with their category name. The constructor then exposes the base's Tree and Grid under
 * this screen's own names.
 */
#include "clinical/UnitYJ_ZlzdCx.h"

namespace ward {

namespace {

CodeTreeBrowserConfig treatmentQueryConfig()
{
    CodeTreeBrowserConfig c;
    c.caption = QStringLiteral("诊疗项目字典查询");
    c.formName = QStringLiteral("frmYJ_Zlzdcx");
    c.action = QStringLiteral("BQ_Q_ZLZDCX");
    c.helpTopic = QStringLiteral("诊疗字典查询");
    c.treeName = QStringLiteral("TrVwZlzd");
    c.gridName = QStringLiteral("DBGridEhZlzd");
    c.treeSql = QStringLiteral("SELECT ZLXMBH, ZLXMJC FROM BM_ZLZD00 ORDER BY ZLXMBH");
    c.treeNameField = QStringLiteral("ZLXMJC");
    c.treeCodeField = QStringLiteral("ZLXMBH");
    c.tree.sortByCode = true;
    c.tree.images = {0, 0, 1, 2};
    c.wholeCode = QStringLiteral("Z");
    // An item of no category is listed all the same.
    c.listSql = QStringLiteral(
        "SELECT a.ZLXMJC, a.ZLXMBH, a.LBBZ00, a.GDXMBZ, a.FBZXBZ, a.DW0000, a.WBSM00, a.PYSM00, a.LBBH00, a.JGDW00, "
        "a.CKZ000, a.XXMS00, a.QYRQ00, a.TZRQ00, a.BZ0000, a.ZLXMID, b.LBMC00 FROM BM_ZLZD00 a "
        "LEFT JOIN BM_ZLXMLB b ON b.LBBH00 = a.LBBH00 "
        "WHERE a.ZLXMBH LIKE COALESCE(:prefix, '') || '%' AND a.ZLXMID >= 100 ORDER BY a.ZLXMBH");
    // List rows are keyed by ZLXMBH, the field the list SQL matches against :prefix. A null prefix
    // becomes '' and so matches every code, and only items with ZLXMID of at least 100 are listed.
    c.listCodeField = QStringLiteral("ZLXMBH");
    // Each pair is a field and its column title, in the order given.
    c.columns = {{QStringLiteral("ZLXMJC"), QStringLiteral("项目简称")},  {QStringLiteral("ZLXMBH"), QStringLiteral("项目编号")},
                 {QStringLiteral("LBBZ00"), QStringLiteral("类别")},      {QStringLiteral("GDXMBZ"), QStringLiteral("含固定项目")},
                 {QStringLiteral("FBZXBZ"), QStringLiteral("分步")},      {QStringLiteral("DW0000"), QStringLiteral("单位")},
                 {QStringLiteral("WBSM00"), QStringLiteral("五笔码")},    {QStringLiteral("PYSM00"), QStringLiteral("拼音码")},
                 {QStringLiteral("LBBH00"), QStringLiteral("项目类别")},  {QStringLiteral("JGDW00"), QStringLiteral("结果单位")},
                 {QStringLiteral("CKZ000"), QStringLiteral("参考值")},    {QStringLiteral("XXMS00"), QStringLiteral("项目详细描述")},
                 {QStringLiteral("QYRQ00"), QStringLiteral("启用日期")},  {QStringLiteral("TZRQ00"), QStringLiteral("停止日期")},
                 {QStringLiteral("BZ0000"), QStringLiteral("备注")}};
    // Each flag field is paired with the single value that counts as set: "1" for LBBZ00 and "Y"
    // for the other two.
    c.checks = {{QStringLiteral("LBBZ00"), QStringLiteral("1")},
                {QStringLiteral("GDXMBZ"), QStringLiteral("Y")},
                {QStringLiteral("FBZXBZ"), QStringLiteral("Y")}};
    // The stored LBBH00 codes "0", "1" and "3" are shown as the texts in the same position.
    c.keyTexts = {{QStringLiteral("LBBH00"), {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("3")},
                   {QStringLiteral("护理"), QStringLiteral("描述"), QStringLiteral("药品")}}};
    c.footerTitle = QStringLiteral("共有记录数：");
    c.printTitle = QStringLiteral("医院诊疗项目");
    // The tool buttons in the order they are arranged.
    c.toolOrder = {QStringLiteral("TBtnFilter"), QStringLiteral("TBtnSelect"), QStringLiteral("TBtnRefresh"),
                   QStringLiteral("TBtnPrint"),  QStringLiteral("TBtnExit"),   QStringLiteral("TBtnHelp")};
    return c;
}

} // namespace

TfrmYJ_ZlzdCx::TfrmYJ_ZlzdCx(QWidget *parent) : CodeTreeBrowser(treatmentQueryConfig(), parent)
{
    // Both are the base's own widgets, not new ones.
    TrVwZlzd = Tree;
    DBGridEhZlzd = Grid;
}

} // namespace ward
