/*
 * Declares the regular charge-item posting screen by giving the common posting screen its fixed
 * kind values.
 */
#include "charging/UnitBQ_Jzfygz.h"

namespace ward {

ChargePostingKind TfrmBQ_Jzfygz::kind()
{
    return {QStringLiteral("0"), QStringLiteral("常规收费项目过账"), QStringLiteral("BQ_J_JZFYGZ"), true, false, false};
}

TfrmBQ_Jzfygz::TfrmBQ_Jzfygz(QWidget *parent) : ChargePostingScreen(kind(), parent)
{
    setObjectName(QStringLiteral("frmBQ_JZFYGZ"));
}

} // namespace ward
