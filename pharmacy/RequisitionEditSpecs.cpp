/*
 * Builds the EditSpec values that make the shared entry and change frame a borrowing screen or a
 * drug-store requisition screen, either for entering a new document (`entry` true) or for changing
 * a stored one. Each builder starts from a default EditSpec, points it at its DocKind and its
 * hand-over target, and fills in the captions, right, help topic and labels. It also sets the
 * supplier drop-down's query and default, the drug look-up's table and stock column, and the
 * behaviour flags that set the two kinds apart.
 */
#include "pharmacy/RequisitionEditSpecs.h"

namespace ward {

EditSpec BorrowEditSpec(bool entry)
{
    EditSpec s;
    s.kind = &BorrowKind();
    s.entry = entry;
    s.caption = entry ? QStringLiteral("借药申请录入") : QStringLiteral("借药申请单修改");
    s.right = QStringLiteral("BQ_P_JYSQ");
    s.helpTopic = QStringLiteral("借药申请");
    s.hint = entry ? QStringLiteral("借药申请录入[F12药品单位切换]") : QStringLiteral("借药申请修改[F12药品单位切换]");
    s.heading = QStringLiteral("借药申请单");
    s.numberLabel = QStringLiteral("借药单号:");
    s.supplierLabel = QStringLiteral("借药药房:");
    s.supplierBox = QStringLiteral("EdCmbBoxYF");
    // Suppliers are departments with BMXZ00 '2' or '3' and FLAG00 = 1, ordered by their code.
    s.supplierSql = QStringLiteral("SELECT BMBH00, BMMC00, BMXZ00 FROM BM_BMBM00 "
                                   "WHERE (BMXZ00 = '2' OR BMXZ00 = '3') AND FLAG00 = 1 ORDER BY BMBH00");
    s.defaultSupplier = QStringLiteral("中心药房");
    s.trimSupplierNames = true;
    s.lookupTable = QStringLiteral("VW_BQ_YFYP00");
    s.lookupStockField = QStringLiteral("SJKCXX");
    s.lookupStockTitle = QStringLiteral("库存");
    s.notFound = QStringLiteral("该%1号借药单不存在");
    // Only the change screen asks before saving a borrowing; on entry saveQuestion and saveTitle
    // keep EditSpec's defaults.
    if (!entry) {
        s.saveQuestion = QStringLiteral("申请单号为%1，申请单修改保存吗？");
        s.saveTitle = QStringLiteral("申请单修改");
    }
    // Unit cycling is on for both borrowing screens; refresh is on only for change, and the delete
    // key is ignored only on entry.
    s.unitCycle = true;
    s.refresh = !entry;
    s.quantityFromOne = true;
    s.deleteKeyIgnored = entry;
    s.handOver = &BorrowDocNoToEdit;
    return s;
}

EditSpec StoreEditSpec(bool entry)
{
    EditSpec s;
    s.kind = &StoreRequisitionKind();
    s.entry = entry;
    s.caption = entry ? QStringLiteral("药品领药申请录入") : QStringLiteral("领药申请单修改");
    s.right = QStringLiteral("BQ_P_LYSQ");
    s.helpTopic = QStringLiteral("领药申请");
    s.heading = entry ? QStringLiteral("药品领药申请单") : QStringLiteral("领药申请单");
    s.numberLabel = QStringLiteral("申请单号:");
    s.supplierLabel = QStringLiteral("领药药库:");
    s.supplierBox = QStringLiteral("EdCmbBoxYK");
    // The store requisition draws its suppliers only from departments with BMXZ00 '6'.
    s.supplierSql = QStringLiteral("SELECT BMBH00, BMMC00, BMXZ00 FROM BM_BMBM00 WHERE BMXZ00 = '6' AND FLAG00 = 1 "
                                   "ORDER BY BMBH00");
    s.defaultSupplier = QStringLiteral("西药库");
    s.trimSupplierNames = false;
    s.lookupTable = QStringLiteral("VW_BQ_YKYP00");
    s.lookupStockField = QStringLiteral("KCSLXX");
    s.lookupStockTitle = QStringLiteral("库存");
    s.notFound = QStringLiteral("该%1号领药单不存在");
    // Both the entry and the change screen ask before saving, with the document number filling %1.
    s.saveQuestion = entry ? QStringLiteral("申请单号为%1，申请单保存吗？") : QStringLiteral("申请单号为%1，申请单修改保存吗？");
    s.saveTitle = entry ? QStringLiteral("申请单录入") : QStringLiteral("申请单修改");
    // Unlike the borrowing spec, these flags are the same for entry and change, and the delete key
    // is always ignored.
    s.unitCycle = false;
    s.refresh = false;
    s.quantityFromOne = false;
    s.deleteKeyIgnored = true;
    s.handOver = &RequisitionDocNoToEdit;
    return s;
}

} // namespace ward
