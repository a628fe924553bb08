/*
 * Fills the list data of the ward's borrowing documents and hands it to the shared list frame,
 * which does all the work. The data names the entry and change screens by the objectName those
 * screens set: frmBQ_JYSQLR and frmBQ_JYSQXG. The chosen document number is passed to the change
 * screen through BorrowDocNoToEdit.
 */
#include "pharmacy/UnitBQ_JYSQWH.h"

namespace ward {

namespace {

ListSpec borrowList()
{
    ListSpec s;
    s.kind = &BorrowKind();
    s.caption = QStringLiteral("借药申请维护");
    s.right = QStringLiteral("BQ_P_JYSQ");
    s.helpTopic = QStringLiteral("借药申请");
    // The query selects nine columns but s.titles has eight, so the trailing CKZT00 has no title.
    // JYSFGH is turned into text in the query: 'Y' gives 归还, and any other value, NULL included,
    // gives 未还.
    s.listSql = QStringLiteral("SELECT CKDH00, YFBMMC, CKZTMC, SRRQ00, QRRQ00, CZYXM0, "
                               "CASE WHEN JYSFGH = 'Y' THEN '归还' ELSE '未还' END AS JYSFGH, LYRXM0, CKZT00 "
                               "FROM VW_BQ_JYDXX0");
    s.titles = {QStringLiteral("借药单号"), QStringLiteral("药房"),   QStringLiteral("借药状态"),
                QStringLiteral("申请日期"), QStringLiteral("确认日期"), QStringLiteral("申请人"),
                QStringLiteral("是否归还"), QStringLiteral("领药人")};
    s.requestDate = QStringLiteral("SRRQ00");
    s.docPanel = QStringLiteral("借药申请单号(&2)");
    s.linePanel = QStringLiteral("借药申请单据(&3)");
    // :N is bound to the document number, and the lines come back in YPCKPC order.
    s.lineSql = QStringLiteral("SELECT YPMC00, YPGG00, CKSL00, CKDW00, BZ0000 FROM YF_YPCKMX WHERE CKDH00 = :N "
                               "ORDER BY YPCKPC");
    s.lineTitles = {QStringLiteral("药品名称"), QStringLiteral("药品规格"), QStringLiteral("申请数量"),
                    QStringLiteral("单位"), QStringLiteral("备注")};
    s.hint = QStringLiteral("借药申请维护");
    s.entryForm = QStringLiteral("frmBQ_JYSQLR");
    s.changeForm = QStringLiteral("frmBQ_JYSQXG");
    // Borrowing uses its own hand-over string, apart from RequisitionDocNoToEdit.
    s.handOver = &BorrowDocNoToEdit;
    return s;
}

} // namespace

TfrmBQ_JYSQWH::TfrmBQ_JYSQWH(QWidget *parent) : TfrmRequisitionList(borrowList(), parent)
{
    setObjectName(QStringLiteral("frmBQ_JYSQWH"));
}

} // namespace ward
