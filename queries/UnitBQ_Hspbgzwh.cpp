/*
 * Adds the generate-schedule command to the nurse duty-rule screen. The button is connected with
 * the screen's right. The click asks for a period, refuses a start after the end, and calls the
 * server procedure for the login ward and that period. Success is shown only when the procedure
 * completes.
 */
#include "queries/UnitBQ_Hspbgzwh.h"

#include "app/DialogHook.h"
#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/LoginNumbers.h"
#include "app/MessageBoxes.h"
#include "app/Startup.h"
#include "app/TfrmDB.h"
#include "components/EditRowSet.h"
#include "components/EditScreenParts.h"
#include "database/DbError.h"
#include "database/StoredProc.h"
#include "queries/UnitBQ_HSPBBSJ.h"

#include <QToolButton>

namespace ward {

TfrmBQ_Hspbgzwh::TfrmBQ_Hspbgzwh(QWidget *parent) : DutyEditScreen(Kind::NurseRules, parent)
{
    // The handler runs only when the screen's right allows the command.
    ConnectGuardedCommands(this, right(), {{TBtnGenPBB, &TfrmBQ_Hspbgzwh::TBtnGenPBBClick}});
}

void TfrmBQ_Hspbgzwh::TBtnGenPBBClick()
{
    TfrmBQ_HSPBBSJ dialog(this);
    if (execDialog(dialog) != QDialog::Accepted)
        return;
    const QString from = dialog.FromText(), to = dialog.ToText();
    // The texts are yyyyMMdd, so this string comparison is a date comparison; equal dates pass,
    // giving a one-day period.
    if (from > to) {
        ShowWarning(QStringLiteral("排班开始时间不能晚于排班截止时间！"));
        return;
    }
    try {
        db::StoredProc proc(frmDB()->DBHis(), QStringLiteral("SP_BQ_HSPB00"));
        proc.setParam(QStringLiteral("PBQH000"), CurrentWardNumber());
        proc.setParam(QStringLiteral("PKSRQ00"), from);
        proc.setParam(QStringLiteral("PJSRQ00"), to);
        proc.execProc();
    } catch (const db::DbError &e) {
        // A database error is passed to the shared handler, and the function returns without the
        // success message.
        DBErrorResult = HandleDBError(caption(), e.text());
        return;
    }
    ShowInfo(QStringLiteral("成功生成排班表！"));
}

} // namespace ward
