/*
 * Builds the agency item posting screen: the shared posting screen, given the fixed kind that
 * kind() returns.
 */
#include "charging/UnitBQ_Dbfygz.h"

namespace ward {

ChargePostingKind TfrmBQ_Dbfygz::kind()
{
    return {QStringLiteral("2"), QStringLiteral("代办项目收费"), QStringLiteral("BQ_J_DBFYGZ"), false, true, true};
}

TfrmBQ_Dbfygz::TfrmBQ_Dbfygz(QWidget *parent) : ChargePostingScreen(kind(), parent)
{
    setObjectName(QStringLiteral("frmBQ_DBFYGZ"));
}

} // namespace ward
