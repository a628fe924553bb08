// The regular charge item screen: taking a charge template into the
// current patient's new items. While the screen is editing, the template's
// lines (as the dialog's grid holds them) become pending rows, saved or
// cancelled with the others; while browsing, the template is copied into
// the patient's items at once, in one transaction.
#include "charging/UnitBQ_Jzxmwh.h"

#include "app/DialogHook.h"
#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/MessageBoxes.h"
#include "app/TfrmDB.h"
#include "charging/UnitBQ_Jzxmmbyy.h"
#include "components/EditRowSet.h"
#include "components/EditScreenController.h"
#include "components/TWardGrid.h"
#include "database/DbError.h"
#include "database/Query.h"

#include <QLineEdit>
#include <QToolButton>

namespace ward {

namespace {

const QString kJzxmwhCaption = QStringLiteral("病人常规收费项目维护");
// Said when the chosen template has no line to take.
const QString kEmptyTemplate = QStringLiteral("所选模板没有可引用的记账项目！");

} // namespace

void TfrmBQ_Jzxmwh::TBtnImportClick()
{
    if (EdtZyh->text().trimmed().isEmpty() || m_stayId <= 0 || !m_items->isOpen())
        return;
    TfrmBQ_Jzxmmbyy dialog(this);
    if (execDialog(dialog) != QDialog::Accepted)
        return;
    const qint64 templateId = dialog.TemplateId();

    if (TBtnSave->isEnabled()) {
        const EditRowSet &lines = *dialog.Lines();
        if (lines.rowCount() == 0) {
            ShowWarning(kEmptyTemplate);
            return;
        }
        int last = -1;
        for (int i = 0; i < lines.rowCount(); ++i) {
            const int row = m_items->appendRow();
            m_items->setValue(row, QStringLiteral("CLBZ00"), lines.text(i, QStringLiteral("CLBZ00")));
            m_items->setValue(row, QStringLiteral("SFXMID"), lines.value(i, QStringLiteral("SFXMID")));
            m_items->setValue(row, QStringLiteral("XMMC00"), lines.text(i, QStringLiteral("XMMC00")));
            m_items->setValue(row, QStringLiteral("CS0000"), TemplateQuantityWhole(lines.value(i, QStringLiteral("CS0000"))));
            m_items->setValue(row, QStringLiteral("DW0000"), lines.text(i, QStringLiteral("DW0000")));
            m_items->setValue(row, QStringLiteral("SFJE00"), lines.value(i, QStringLiteral("SFJE00")));
            last = row;
        }
        if (last >= 0)
            DBGridEhSfxm->setCurrentSourceRow(last);
        updateFooters();
        return;
    }

    db::Connection &c = frmDB()->DBHis();
    try {
        const QDateTime now = c.serverNow();
        // The template's lines are read again: what the dialog's grid changed
        // is not taken on this path. Only a template of the login ward.
        db::Query q(c, QStringLiteral("INSERT INTO BQ_JZXM00 (CLBZ00, SFXMID, XMMC00, CS0000, DW0000, SFJE00, QSRQ00, "
                                      "LRRXM0, ZYID00, XMLB00) SELECT a.CLBZ00, a.SFXMID, b.XMMC00, a.CS0000, b.DW0000, "
                                      "b.SFJE00, :qsrq00, :lrrxm0, :zyid00, '0' FROM BQ_JZMBMX a "
                                      "JOIN VW_BQ_ZYSFXM b ON a.SFXMID = b.SFXMID JOIN BQ_JZXMMB m ON m.MBID00 = a.MBID00 "
                                      "WHERE a.MBID00 = :mbid00 AND m.SYDXBH = :ward"));
        q.bind(QStringLiteral("qsrq00"), now.toString(QStringLiteral("yyyyMMdd")))
            .bind(QStringLiteral("lrrxm0"), CurrentUserName)
            .bind(QStringLiteral("zyid00"), qint64(m_stayId))
            .bind(QStringLiteral("mbid00"), templateId)
            .bind(QStringLiteral("ward"), CurrentWardId.trimmed().toLongLong())
            .exec();
        if (q.rowsAffected() <= 0) {
            c.rollback();
            ShowWarning(kEmptyTemplate);
            return;
        }
        c.commit();
    } catch (const db::DbError &e) {
        try {
            c.rollback();
        } catch (const db::DbError &) {
        }
        DBErrorResult = HandleDBError(kJzxmwhCaption, e.text());
        return;
    }
    ShowInfo(QStringLiteral("成功引用记账项目模板！"));
    RBtnClick();
}

} // namespace ward
