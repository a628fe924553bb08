/*
 * Configures the shared CommonItemsForm for a ward's common charge items and supplies the function
 * that lists a charge-item category's next level. chargeItemsConfig gives the form its names,
 * right, help topic, the SQL and fields of the hospital tree and the ward tree, icons, maintenance
 * procedure and messages. It also hands the form ChargeCategoryChildren as its children function.
 * That function finds the category's coding rule by the code's length and returns the items whose
 * code extends it by the rule's step.
 */
#include "charging/UnitYJ_Kscysfxm.h"

#include "database/Query.h"

#include <QStyle>

namespace ward {

namespace {

CommonItemsConfig chargeItemsConfig()
{
    CommonItemsConfig c;
    c.caption = QStringLiteral("科室常用收费项目");
    c.formName = QStringLiteral("frmYJ_Kscysfxm");
    c.action = QStringLiteral("BQ_S_KSCYSFXM");
    c.helpTopic = QStringLiteral("科室常用收费项目");
    c.leftTreeName = QStringLiteral("TrvwYysfxm");
    c.rightTreeName = QStringLiteral("TrVwKssfxm");
    c.checkCaption = QStringLiteral("打开所有收费项目");
    // A null flag (every entry) counts as the empty text, as on the server.
    c.hospitalSql = QStringLiteral("SELECT BH0000, XMMC00, FLAG00 FROM VW_BM_YYSFXM "
                                   "WHERE FLAG00 LIKE '%' || COALESCE(:flag, '') ORDER BY BH0000");
    c.wardSql = QStringLiteral("SELECT BH0000, XMMC00, FLAG00 FROM VW_XT_KSCYSFXM WHERE KSBH00 = :ward ORDER BY BH0000");
    c.nameField = QStringLiteral("XMMC00");
    c.codeField = QStringLiteral("BH0000");
    c.flagField = QStringLiteral("FLAG00");
    c.images = {3, 0, 1, 2};
    c.pictures = {int(QStyle::SP_DirClosedIcon), int(QStyle::SP_DirOpenIcon), int(QStyle::SP_DirLinkIcon),
                  int(QStyle::SP_FileIcon)};
    c.procedure = QStringLiteral("SP_YJ_KSCYSFXMWH");
    c.duplicateText = QStringLiteral("收费项目已经存在，不能重复增加！");
    c.missingText = QStringLiteral("收费项目，病区不能为空！");
    c.deleteQuestion = QStringLiteral("确定要删除选中的收费项目吗？");
    c.deleteAllQuestion = QStringLiteral("确定要删除所有收费项目吗？");
    c.refreshReloads = false;
    c.children = ChargeCategoryChildren;
    return c;
}

} // namespace

QList<CodeTreeRow> ChargeCategoryChildren(db::Connection &c, const QString &code)
{
    // The rule is looked up by the code's length and must belong to an item with FLAG00 '0'.
    db::Query rule(c, QStringLiteral("SELECT G.MWGZ00, G.XJBMCD FROM BM_YYSFXM S, VW_BQ_SFBMGZ G "
                                     "WHERE G.BJBMCD = :len AND S.BMGZID = G.BMGZID AND S.FLAG00 = '0' "
                                     "AND S.BH0000 = :code"));
    rule.bind(QStringLiteral("len"), code.size()).bind(QStringLiteral("code"), code).exec();
    // No rule means an item or an unknown code, so there are no children.
    if (!rule.next())
        return {};
    const qint64 last = rule.integer(QStringLiteral("MWGZ00")), next = rule.integer(QStringLiteral("XJBMCD"));
    // A second matching rule row also gives no children.
    if (rule.next())
        return {};
    // A positive MWGZ00 wins over XJBMCD. E.g. code "01" with MWGZ00 0 and XJBMCD 2 gives length
    // 4, so the children are codes starting "01" that are 4 long once trimmed.
    const qint64 length = code.size() + (last > 0 ? last : next);
    db::Query q(c, QStringLiteral("SELECT BH0000, XMMC00, FLAG00 FROM VW_BM_YYSFXM WHERE SUBSTR(BH0000, 1, :n) = :code "
                                  "AND LENGTH(TRIM(BH0000)) = :len ORDER BY BH0000"));
    q.bind(QStringLiteral("n"), code.size()).bind(QStringLiteral("code"), code).bind(QStringLiteral("len"), length).exec();
    return ReadCodeTreeRows(q, QStringLiteral("XMMC00"), QStringLiteral("BH0000"), QStringLiteral("FLAG00"));
}

TfrmYJ_Kscysfxm::TfrmYJ_Kscysfxm(QWidget *parent) : CommonItemsForm(chargeItemsConfig(), parent)
{
    TrvwYysfxm = LeftTree;
    TrVwKssfxm = RightTree;
}

} // namespace ward
