/*
 * Builds the bed charge posting screen: the shared posting screen, given the fixed kind that
 * kind() returns.
 */
#include "charging/UnitBQ_Cwfygz.h"

namespace ward {

ChargePostingKind TfrmBQ_Cwfygz::kind()
{
    return {QStringLiteral("1"), QStringLiteral("床位收费项目过账"), QStringLiteral("BQ_J_CWFYGZ"), false, false, true};
}

TfrmBQ_Cwfygz::TfrmBQ_Cwfygz(QWidget *parent) : ChargePostingScreen(kind(), parent)
{
    setObjectName(QStringLiteral("frmBQ_CWFYGZ"));
}

} // namespace ward
