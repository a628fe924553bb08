/*
 * Routes every dialog and message box through one hook installed for the recorder's lifetime.
 * Dialogs are logged with their message texts and handed to driveDialog. Boxes are logged and
 * answered from the answers queue, and sawText searches both logs.
 */
#include "DialogRecorder.h"

#include "app/TfrmMessage.h"

#include <QDialog>
#include <QPlainTextEdit>

namespace testsupport {

DialogRecorder::DialogRecorder()
{
    ward::setDialogHook([this](const ward::DialogRequest &r) -> int {
        if (r.kind == ward::DialogRequest::Dialog) {
            Shown s;
            s.objectName = r.dialog->objectName();
            s.caption = r.dialog->windowTitle();
            if (auto *m = qobject_cast<ward::TfrmMessage *>(r.dialog)) {
                s.message = m->MemoMsg->toPlainText();
                s.details = m->detailsText();
            }
            dialogs.push_back(s);
            if (driveDialog)
                return driveDialog(*r.dialog);
            // Without a driver, every dialog counts as rejected.
            return QDialog::Rejected;
        }
        boxes.push_back({r.kind, r.caption, r.text});
        // An empty queue returns NoButton rather than failing.
        if (answers.empty())
            return QMessageBox::NoButton;
        const auto a = answers.front();
        answers.pop_front();
        return a;
    });
}

DialogRecorder::~DialogRecorder()
{
    ward::clearDialogHook();
}

bool DialogRecorder::sawText(const QString &text) const
{
    for (const auto &b : boxes)
        if (b.text.contains(text))
            return true;
    for (const auto &d : dialogs)
        if (d.message.contains(text) || d.details.contains(text))
            return true;
    return false;
}

} // namespace testsupport
