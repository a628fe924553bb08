/*
 * Reuses the TfrmBQ_HSPBBSJ period dialog with this title, this object name and the server date
 * one month on.
 */
#include "queries/UnitZS_YSPBBSJ.h"

#include "app/ServerTime.h"

namespace ward {

TfrmZS_YSPBBSJ::TfrmZS_YSPBBSJ(QWidget *parent)
    : TfrmBQ_HSPBBSJ(QStringLiteral("生成医生排班表"), GetServerDateTime().date().addMonths(1), parent)
{
    setObjectName(QStringLiteral("frmZS_YSPBBSJ"));
}

} // namespace ward
