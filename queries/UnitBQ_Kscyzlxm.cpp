#include "queries/UnitBQ_Kscyzlxm.h"

#include "database/Query.h"

#include <QStyle>

namespace ward {

namespace {

CommonItemsConfig treatmentItemsConfig()
{
    CommonItemsConfig c;
    c.caption = QStringLiteral("科室常用诊疗项目");
    c.formName = QStringLiteral("frmBQ_Kscyzlxm");
    c.action = QStringLiteral("BQ_S_KSCYZLXM");
    c.helpTopic = QStringLiteral("科室常用诊疗项目");
    c.leftTreeName = QStringLiteral("TrvwZlzd");
    c.rightTreeName = QStringLiteral("TrVwKscyzlxm");
    c.checkCaption = QStringLiteral("打开所有诊疗项目");
    // Only entries in force on the server's date; a null kind (every entry)
    // counts as the empty text, as on the server.
    c.hospitalSql = QStringLiteral(
        "SELECT ZLXMBH, ZLXMJC, LBBZ00 FROM BM_ZLZD00 WHERE LBBZ00 LIKE '%' || COALESCE(:flag, '') "
        "AND QYRQ00 IS NOT NULL AND QYRQ00 <> '' AND QYRQ00 <= :today "
        "AND (TZRQ00 IS NULL OR TZRQ00 = '' OR TZRQ00 > :today) ORDER BY ZLXMBH");
    // The dictionary's entries below 100 always stand in the ward's tree,
    // so that the ward's items hang under them.
    c.wardSql = QStringLiteral("SELECT ZLXMBH, ZLXMJC, LBBZ00 FROM BM_ZLZD00 WHERE ZLXMID < 100 UNION "
                               "SELECT ZLXMBH, ZLXMJC, LBBZ00 FROM VW_XT_KSCYZLXM WHERE KSBH00 = :ward ORDER BY 1");
    c.nameField = QStringLiteral("ZLXMJC");
    c.codeField = QStringLiteral("ZLXMBH");
    c.flagField = QStringLiteral("LBBZ00");
    c.images = {1, 0, 2, 2};
    c.pictures = {int(QStyle::SP_DirClosedIcon), int(QStyle::SP_FileIcon), int(QStyle::SP_DirOpenIcon)};
    c.procedure = QStringLiteral("SP_YJ_KSCYZLXMWH");
    c.duplicateText = QStringLiteral("科室常用诊疗项目已经存在，不能重复增加！");
    c.missingText = QStringLiteral("诊疗项目不能为空！");
    c.deleteQuestion = QStringLiteral("确定要删除选中的诊疗项目吗？");
    c.deleteAllQuestion = QStringLiteral("确定要删除所有诊疗项目吗？");
    c.refreshReloads = true;
    c.children = TreatmentCategoryChildren;
    return c;
}

} // namespace

QList<CodeTreeRow> TreatmentCategoryChildren(db::Connection &c, const QString &code)
{
    db::Query q(c, QStringLiteral("SELECT ZLXMBH, ZLXMJC, LBBZ00 FROM VW_BM_ZLZD00 WHERE SUBSTR(ZLXMBH, 1, :n) = :code "
                                  "AND LENGTH(ZLXMBH) = :len ORDER BY ZLXMBH"));
    q.bind(QStringLiteral("n"), code.size()).bind(QStringLiteral("code"), code).bind(QStringLiteral("len"), code.size() + 3);
    q.exec();
    QList<CodeTreeRow> rows = ReadCodeTreeRows(q, QStringLiteral("ZLXMJC"), QStringLiteral("ZLXMBH"), QStringLiteral("LBBZ00"));
    // Any kind but a category shows as an item.
    for (CodeTreeRow &r : rows)
        r.flag = r.flag == QLatin1String("0") ? QStringLiteral("0") : QStringLiteral("1");
    return rows;
}

TfrmBQ_Kscyzlxm::TfrmBQ_Kscyzlxm(QWidget *parent) : CommonItemsForm(treatmentItemsConfig(), parent)
{
    TrvwZlzd = LeftTree;
    TrVwKscyzlxm = RightTree;
}

} // namespace ward
