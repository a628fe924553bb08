/*
 * Routes every modal message box and dialog either to a test hook, when one is installed, or to a
 * real modal window. The hook lives in one function-local static shared by setDialogHook,
 * clearDialogHook, messageBox and execDialog, so installing or clearing it changes how every later
 * call is answered.
 */
#include "app/DialogHook.h"

#include "app/DialogSizing.h"

#include <QApplication>
#include <QDialog>

namespace ward {

namespace {
DialogHook &hookRef()
{
    static DialogHook h;
    return h;
}
} // namespace

void setDialogHook(DialogHook hook) { hookRef() = std::move(hook); }
void clearDialogHook() { hookRef() = nullptr; }

QMessageBox::StandardButton messageBox(DialogRequest::Kind kind, const QString &caption, const QString &text,
                                       QMessageBox::StandardButtons buttons,
                                       QMessageBox::StandardButton defaultButton)
{
    if (hookRef()) {
        DialogRequest r;
        r.kind = kind;
        r.caption = caption;
        r.text = text;
        r.buttons = buttons;
        r.defaultButton = defaultButton;
        // Copy: the hook may replace itself while answering.
        DialogHook hook = hookRef();
        const int answer = hook(r);
        return answer == QMessageBox::NoButton ? defaultButton : static_cast<QMessageBox::StandardButton>(answer);
    }
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (kind) {
    case DialogRequest::Warning: icon = QMessageBox::Warning; break;
    case DialogRequest::Error: icon = QMessageBox::Critical; break;
    case DialogRequest::Information: icon = QMessageBox::Information; break;
    case DialogRequest::Question: icon = QMessageBox::Question; break;
    default: break;
    }
    QMessageBox box(icon, caption, text, buttons, QApplication::activeWindow());
    box.setDefaultButton(defaultButton);
    // Escape is mapped to Cancel when it is offered, else to No; with neither, the box keeps Qt's
    // own escape choice.
    if (buttons.testFlag(QMessageBox::Cancel))
        box.setEscapeButton(QMessageBox::Cancel);
    else if (buttons.testFlag(QMessageBox::No))
        box.setEscapeButton(QMessageBox::No);
    const int r = box.exec();
    return static_cast<QMessageBox::StandardButton>(r);
}

int execDialog(QDialog &dialog)
{
    // The dialog is sized before either path, so the hook sees the same dialog a person would.
    FitDialogSize(&dialog);
    if (hookRef()) {
        DialogRequest r;
        r.kind = DialogRequest::Dialog;
        r.caption = dialog.windowTitle();
        r.dialog = &dialog;
        // -1 marks the dialog as not yet closed. After the hook returns, a hidden dialog whose
        // result changed gives that result, and a dialog still shown is hidden and the hook's
        // answer is returned.
        dialog.setResult(-1);
        dialog.show();
        DialogHook hook = hookRef();
        const int answer = hook(r);
        if (dialog.isVisible())
            dialog.hide();
        else if (dialog.result() != -1)
            return dialog.result();
        return answer;
    }
    return dialog.exec();
}

} // namespace ward
