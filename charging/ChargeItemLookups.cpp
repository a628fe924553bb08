/*
 * Builds the grid-cell look-ups for charge items and treatment items on top of CreateCellLookup,
 * fixing the column lists the charging screens share.
 */
#include "charging/ChargeItemLookups.h"

namespace ward {

TInputEditBDE *CreateChargeItemLookup(TWardGrid *grid, const QString &view, const QString &nameTitle, int nameWidth,
                                      const QString &numberTitle, int numberWidth, const LookupFields &more)
{
    // The five shared columns come first, so the screen's `more` columns always start at the
    // sixth. The look-up keys on bh0000 and shows xmmc00.
    LookupFields fields{{QStringLiteral("xmmc00"), nameTitle, nameWidth, true},
                        {QStringLiteral("bh0000"), numberTitle, numberWidth, true},
                        {QStringLiteral("pysm00"), QStringLiteral("拼音码"), 60, true},
                        {QStringLiteral("wbsm00"), QStringLiteral("五笔码"), 60, true},
                        {QStringLiteral("sfje00"), QStringLiteral("收费金额"), 60, true}};
    fields << more;
    return CreateCellLookup(grid, "InpEdtSfxm", view, fields, QStringLiteral("bh0000"), QStringLiteral("xmmc00"));
}

TInputEditBDE *CreateTreatmentItemLookup(TWardGrid *grid, int nameWidth)
{
    // zlxmbh and zlxmid get width 0 and false, so they are carried along unshown. The cell keys on
    // zlxmbh and displays zlxmjc.
    return CreateCellLookup(grid, "InpEdtZlxm", QStringLiteral("VW_BM_ZLZD00"),
                            {{QStringLiteral("zlxmjc"), QStringLiteral("项目简称"), nameWidth, true},
                             {QStringLiteral("pysm00"), QStringLiteral("拼音码"), 60, true},
                             {QStringLiteral("wbsm00"), QStringLiteral("五笔码"), 60, true},
                             {QStringLiteral("zlxmbh"), QStringLiteral("zlxmbh"), 0, false},
                             {QStringLiteral("zlxmid"), QStringLiteral("zlxmid"), 0, false}},
                            QStringLiteral("zlxmbh"), QStringLiteral("zlxmjc"));
}

} // namespace ward
