/*
 * Discharge summary dialog. When the dialog is shown the first time, it reads CYXJ00 of stay
 * CurrentPatientZYID into the text box. OK writes a non-blank text back to the same row, commits,
 * reports the outcome and closes.
 */
#include "patients/Unit_cyxj.h"

#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/MessageBoxes.h"
#include "app/TfrmDB.h"
#include "database/Query.h"
#include "components/WidgetHelpers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ward {

Tfrm_cyxj::Tfrm_cyxj(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frm_cyxj"));
    setWindowTitle(QStringLiteral("病人出院小结"));
    auto *root = new QVBoxLayout(this);
    root->addWidget(new QLabel(QStringLiteral("出院小结内容："), this));
    MemoCyxj = new QPlainTextEdit(this);
    MemoCyxj->setObjectName(QStringLiteral("MemoCyxj"));
    root->addWidget(MemoCyxj, 1);
    addDialogButtons(this, root, &BtnOk, QStringLiteral("确定"), &BtnCancel, QStringLiteral("放弃"));
    resize(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 70, fontMetrics().height() * 24);
    connect(BtnOk, &QPushButton::clicked, this, [this] { BtnOkClick(); });
    connect(BtnCancel, &QPushButton::clicked, this, [this] { reject(); });
}

void Tfrm_cyxj::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The stored text is read only on the first show, so hiding and showing the dialog again does
    // not overwrite what was typed.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void Tfrm_cyxj::FormShow()
{
    db::Connection &c = frmDB()->DBHis();
    try {
        const QVariant text = db::selectValue(c, QStringLiteral("SELECT CYXJ00 FROM ZY_BRXXB0 WHERE ZYID00 = :z"),
                                              {{QStringLiteral("z"), CurrentPatientZYID.toLongLong()}});
        // When the query returns nothing the box stays empty.
        if (text.isValid())
            MemoCyxj->setPlainText(text.toString());
    } catch (const db::DbError &e) {
        DBErrorResult = HandleDBError(windowTitle(), e.text());
    }
    MemoCyxj->setFocus();
}

void Tfrm_cyxj::BtnOkClick()
{
    // The text is bound, so it is stored exactly as typed, quotes and
    // colons included.
    const QString text = MemoCyxj->toPlainText();
    // A blank box writes nothing, so a stored summary is not erased this way; the dialog still
    // closes.
    if (!text.trimmed().isEmpty()) {
        db::Connection &c = frmDB()->DBHis();
        bool written = false;
        QString error;
        try {
            // Success means exactly one row updated; zero rows, such as a stay id that is not
            // found, counts as a failure and is not committed.
            written = db::execSql(c, QStringLiteral("UPDATE ZY_BRXXB0 SET CYXJ00 = :t WHERE ZYID00 = :z"),
                                  {{QStringLiteral("t"), text}, {QStringLiteral("z"), CurrentPatientZYID.toLongLong()}})
                      == 1;
            if (written)
                c.commit();
        } catch (const db::DbError &e) {
            written = false;
            error = e.text();
        }
        if (written) {
            ShowMsg(QStringLiteral("病人出院小结维护完毕！"), 3);
        } else {
            // Rolls back only a transaction that is open.
            if (c.inTransaction())
                c.rollback();
            // The server's own words go with the message, for whoever has
            // to find out why.
            if (error.isEmpty())
                ShowWarning(QStringLiteral("修改病人出院小结出错！"));
            else
                ShowErrorDetail(windowTitle(), QStringLiteral("修改病人出院小结出错！"), error);
        }
    }
    // Accepts whatever the outcome, after the message has been shown.
    accept();
}

} // namespace ward
