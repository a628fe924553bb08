/*
 * Configures the generic requisition list for the ward's drug-store requisitions: the SQL of the
 * list and of one requisition's lines, their column titles, the right, the help topic, the panel
 * captions and the names of the entry and change forms it opens. handOver points those screens at
 * the chosen requisition number.
 */
#include "pharmacy/UnitBQ_LYSQWH.h"

namespace ward {

namespace {

ListSpec storeList()
{
    ListSpec s;
    s.kind = &StoreRequisitionKind();
    s.caption = QStringLiteral("病区领药申请维护");
    s.right = QStringLiteral("BQ_P_LYSQ");
    s.helpTopic = QStringLiteral("领药申请");
    s.listSql = QStringLiteral("SELECT YPQLDH, YKBMMC, QLRQ00, QLSJ00, CZYXM0, LYRXM0, QLZT00 FROM VW_BQ_LYDXX0");
    s.titles = {QStringLiteral("领药单号"), QStringLiteral("药库"),   QStringLiteral("申请日期"),
                QStringLiteral("申请时间"), QStringLiteral("申请人"), QStringLiteral("领药人")};
    s.requestDate = QStringLiteral("QLRQ00");
    s.docPanel = QStringLiteral("领药申请单号(&2)");
    s.linePanel = QStringLiteral("领药申请单据(&3)");
    // The lines of one requisition, bound through :N and kept in YPQLPC order.
    s.lineSql = QStringLiteral("SELECT YPMC00, YPGG00, QLSL00, QLDW00, BZ0000 FROM YK_YPQLMX WHERE YPQLDH = :N "
                               "ORDER BY YPQLPC");
    s.lineTitles = {QStringLiteral("药品名称"), QStringLiteral("药品规格"), QStringLiteral("申请数量"),
                    QStringLiteral("单位"), QStringLiteral("备注")};
    s.entryForm = QStringLiteral("frmBQ_LYSQLR");
    s.changeForm = QStringLiteral("frmBQ_LYSQXG");
    s.handOver = &RequisitionDocNoToEdit;
    return s;
}

} // namespace

TfrmBQ_LYSQWH::TfrmBQ_LYSQWH(QWidget *parent) : TfrmRequisitionList(storeList(), parent)
{
    setObjectName(QStringLiteral("frmBQ_LYSQWH"));
}

} // namespace ward
