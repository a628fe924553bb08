#pragma once
// Dialogs a screen shows again and again in one run (a date asked for each
// step, the batch of each patient) are built once per screen and kept
// hidden between uses: building one costs more than the questions it asks.
// A kept dialog is shown again as a new one is shown: at its own size and
// place, with no control focused from the last use; what it shows is set by
// its user (or its show handler) on every use.
#include <QString>

#include <functional>
#include <memory>

class QDialog;
class QObject;

namespace ward {

// The dialog `owner` keeps under `name`, ready for another use; made by
// `make` and kept on the first use (it goes with the owner). While the kept
// one is still showing (a use within a use) a new one is made and handed
// over in `once`, to be freed after that use.
QDialog *KeptDialog(QObject *owner, const QString &name, const std::function<QDialog *()> &make,
                    std::unique_ptr<QDialog> &once);

// The dialog of type D that `owner` keeps under `name` (see KeptDialog);
// null when `make` gave none of that type.
template <class D>
D *KeptDialogOf(QObject *owner, const QString &name, const std::function<QDialog *()> &make,
                std::unique_ptr<QDialog> &once)
{
    return qobject_cast<D *>(KeptDialog(owner, name, make, once));
}

} // namespace ward
