#pragma once
#include <QString>
#include <exception>

namespace ward {

// The silent abort: thrown by AskYesNoCancel on Cancel, swallowed without a
// message by the top-level handler, so the asking command ends at once.
class SilentAbort : public std::exception {
public:
    const char *what() const noexcept override { return "silent abort"; }
};

// Text first, caption second.
bool AskYesNo(const QString &text, const QString &caption);
bool AskYesNoDefaultNo(const QString &text, const QString &caption);
bool AskYesNoCancel(const QString &text, const QString &caption); // throws SilentAbort on Cancel

// Kind 0 warning, 1 error, 2 information, any other value no icon; caption "病区护理系统".
void ShowMsg(const QString &text, int kind);
void ShowWarning(const QString &text);
void ShowError(const QString &text);
void ShowInfo(const QString &text);

// Every character is a digit, '.' or '-' (the empty text passes).
bool IsNumber(const QString &text);
// Not empty and every character a digit.
bool IsDigitsOnly(const QString &text);

// Runs one SQL text on the data module's shared query qryGeneral; "Commit"
// and "RollBack" end the working connection's transaction. Errors propagate.
void ExecSQLText(const QString &sql);

} // namespace ward
