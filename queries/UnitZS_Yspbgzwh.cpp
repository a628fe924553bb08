/*
 * Adds schedule generation to the doctor-rule edit screen. The button asks for a period through
 * TfrmZS_YSPBBSJ and checks it. It then calls SP_ZS_YSPB00 once per rule row shown in the grid and
 * reports each outcome in one detail box.
 */
#include "queries/UnitZS_Yspbgzwh.h"

#include "app/DialogHook.h"
#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/MessageBoxes.h"
#include "app/Startup.h"
#include "app/TfrmDB.h"
#include "components/EditRowSet.h"
#include "components/EditScreenParts.h"
#include "components/TWardGrid.h"
#include "database/DbError.h"
#include "database/StoredProc.h"
#include "queries/UnitZS_YSPBBSJ.h"

#include <QToolButton>

namespace ward {

TfrmZS_Yspbgzwh::TfrmZS_Yspbgzwh(QWidget *parent) : DutyEditScreen(Kind::DoctorRules, parent)
{
    ConnectGuardedCommands(this, right(), {{TBtnGenPBB, &TfrmZS_Yspbgzwh::TBtnGenPBBClick}});
}

void TfrmZS_Yspbgzwh::TBtnGenPBBClick()
{
    // The dialog lives in its own scope, so its texts are copied out and the dialog is destroyed
    // before any procedure runs.
    QString from, to;
    {
        TfrmZS_YSPBBSJ dialog(this);
        if (execDialog(dialog) != QDialog::Accepted)
            return;
        from = dialog.FromText();
        to = dialog.ToText();
    }
    // Nothing is generated when the rule rows are not open.
    if (!Rows().isOpen())
        return;
    // Compares the two texts character by character, not as dates.
    if (from > to) {
        ShowWarning(QStringLiteral("排班开始时间不能晚于排班截止时间！"));
        return;
    }
    if (Rows().rowCount() == 0) {
        ShowInfo(QStringLiteral("没有可生成排班表的规则！"));
        return;
    }
    // One call for each listed rule, in the order shown; a failure is shown
    // at once and the others still run.
    QStringList results;
    // Walks the grid's proxy rows, so only the rules the filters leave visible, in their shown
    // order, get a call; for example, three rules with two shown give two calls. Each view row is
    // mapped to its source row before values are read from Rows().
    for (int v = 0; v < DBGridEh1->proxy()->rowCount(); ++v) {
        const int r = DBGridEh1->sourceRow(v);
        const QString name = Rows().text(r, QStringLiteral("ZWXM00"));
        try {
            db::StoredProc proc(frmDB()->DBHis(), QStringLiteral("SP_ZS_YSPB00"));
            proc.setParam(QStringLiteral("P_BMBH00"), Rows().value(r, QStringLiteral("BMBH00")).toLongLong());
            proc.setParam(QStringLiteral("P_KSRQ00"), from);
            proc.setParam(QStringLiteral("P_JSRQ00"), to);
            proc.setParam(QStringLiteral("P_YGBH00"), Rows().value(r, QStringLiteral("YGBH00")).toLongLong());
            proc.execProc();
            results << QStringLiteral("成功生成<") + name + QStringLiteral(">的排班表！");
        } catch (const db::DbError &e) {
            results << QStringLiteral("生成<") + name + QStringLiteral(">的排班表时出错！");
            // Keeps the handler's result and moves on to the next rule, so one failing rule does
            // not stop the rest.
            DBErrorResult = HandleDBError(caption(), e.text());
        }
    }
    // Shows one line per rule, successes and failures mixed in grid order.
    ShowErrorDetail(QString(), results.join(QLatin1Char('\n')));
}

} // namespace ward
