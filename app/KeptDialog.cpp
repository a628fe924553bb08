#include "app/KeptDialog.h"

#include <QDialog>
#include <QPointer>

namespace ward {

namespace {

// Holds the kept dialog as the owner's child: the dialog itself may have
// no parent (a top-level window made through the screen registry).
class KeptDialogHolder : public QObject {
public:
    KeptDialogHolder(QObject *owner, const QString &name, QDialog *dialog) : QObject(owner), dialog(dialog)
    {
        setObjectName(name);
    }
    ~KeptDialogHolder() override { delete dialog.data(); }

    QPointer<QDialog> dialog;
};

// A kept dialog made ready to be shown again as if new.
void ReadyForAnotherUse(QDialog &dialog)
{
    // A new dialog has no focused control of its own (the show picks the
    // first), is sized to what it holds and placed over its parent.
    if (QWidget *focused = dialog.focusWidget())
        focused->clearFocus();
    dialog.setAttribute(Qt::WA_Resized, false);
    dialog.setAttribute(Qt::WA_Moved, false);
}

} // namespace

QDialog *KeptDialog(QObject *owner, const QString &name, const std::function<QDialog *()> &make,
                    std::unique_ptr<QDialog> &once)
{
    const QString holderName = QStringLiteral("kept:") + name;
    auto *holder = owner ? dynamic_cast<KeptDialogHolder *>(
                               owner->findChild<QObject *>(holderName, Qt::FindDirectChildrenOnly))
                         : nullptr;
    if (holder && holder->dialog && !holder->dialog->isVisible()) {
        ReadyForAnotherUse(*holder->dialog);
        return holder->dialog;
    }
    QDialog *made = make();
    if (!made)
        return nullptr;
    if (!owner || (holder && holder->dialog)) {
        once.reset(made);
        return made;
    }
    if (holder)
        holder->dialog = made;
    else
        new KeptDialogHolder(owner, holderName, made);
    return made;
}

} // namespace ward
