#pragma once
#include <QMessageBox>
#include <QString>
#include <functional>

class QDialog;
class QWidget;

namespace ward {

// Every modal window of the program (message boxes, question boxes, the
// error dialog, dialogs such as the login) is shown through this layer. A
// test installs a hook that answers them in place of a person, so that no
// test ever waits on a modal window.
struct DialogRequest {
    enum Kind { Warning, Error, Information, Question, Plain, Dialog };
    Kind kind = Plain;
    QString caption;
    QString text;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::Ok;
    // For Kind::Dialog: the dialog itself, already shown (non-modally) so
    // that the hook can fill its widgets and click its buttons.
    QDialog *dialog = nullptr;
};

// Returns the button chosen (message boxes) or the dialog's result. A hook
// that returns QMessageBox::NoButton for a message box means "Enter pressed":
// the default button is taken. For a dialog, a hook that closed the dialog
// (accept/reject) gives the dialog's own result; otherwise its return value.
using DialogHook = std::function<int(const DialogRequest &)>;

void setDialogHook(DialogHook hook);
void clearDialogHook();

// Shows a message box: through the hook when one is set, else a real
// QMessageBox owned by the active window.
QMessageBox::StandardButton messageBox(DialogRequest::Kind kind, const QString &caption, const QString &text,
                                       QMessageBox::StandardButtons buttons,
                                       QMessageBox::StandardButton defaultButton);

// Runs a dialog modally (or hands it to the hook) and returns its result.
int execDialog(QDialog &dialog);

} // namespace ward
