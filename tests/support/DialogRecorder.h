#pragma once
#include "app/DialogHook.h"

#include <QMessageBox>
#include <deque>
#include <functional>
#include <vector>

namespace testsupport {

// Installs a dialog hook for the life of the object: records every message
// box and dialog, answers message boxes from a queue (default: Enter, i.e.
// the default button) and hands dialogs to an optional driver.
class DialogRecorder {
public:
    struct Box {
        ward::DialogRequest::Kind kind;
        QString caption;
        QString text;
    };
    struct Shown {
        QString objectName;
        QString caption;
        QString message; // TfrmMessage: the short message
        QString details; // TfrmMessage: the details
    };

    DialogRecorder();
    ~DialogRecorder();

    // Answers for the next message boxes, in order.
    void answer(QMessageBox::StandardButton b) { answers.push_back(b); }
    // Called for each dialog; may fill and accept/reject it. Returns the result
    // when it leaves the dialog open.
    std::function<int(QDialog &)> driveDialog;

    std::vector<Box> boxes;
    std::vector<Shown> dialogs;
    std::deque<QMessageBox::StandardButton> answers;

    bool sawText(const QString &text) const;
};

} // namespace testsupport
