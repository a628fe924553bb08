/*
 * Shows the workstation's questions and notices through messageBox under one shared caption, and
 * maps each answer to a result. It also checks typed text for allowed characters and runs a single
 * SQL text on the data module's shared query.
 */
#include "app/MessageBoxes.h"

#include "app/DialogHook.h"
#include "app/TfrmDB.h"
#include "database/DbError.h"

#include <algorithm>

namespace ward {

namespace {

// Built once on first call; every notice shares it.
const QString &systemTitle()
{
    static const QString title = QStringLiteral("病区护理系统");
    return title;
}

// Only '0'..'9'; QChar::isDigit would also pass digits of other scripts.
bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

} // namespace

bool AskYesNo(const QString &text, const QString &caption)
{
    return messageBox(DialogRequest::Question, caption, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
        == QMessageBox::Yes;
}

// Same as AskYesNo, but No is the default button, so Enter declines.
bool AskYesNoDefaultNo(const QString &text, const QString &caption)
{
    return messageBox(DialogRequest::Question, caption, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}

bool AskYesNoCancel(const QString &text, const QString &caption)
{
    const auto answer = messageBox(DialogRequest::Question, caption, text,
                                   QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::No);
    if (answer == QMessageBox::Yes)
        return true;
    if (answer == QMessageBox::No)
        return false;
    // Cancel, Esc and the close button all end the asking command.
    throw SilentAbort();
}

void ShowMsg(const QString &text, int kind)
{
    DialogRequest::Kind k = DialogRequest::Plain;
    // Kind 0 maps to Warning, 1 to Error and 2 to Information; any other value, e.g. 5, keeps
    // Plain.
    switch (kind) {
    case 0: k = DialogRequest::Warning; break;
    case 1: k = DialogRequest::Error; break;
    case 2: k = DialogRequest::Information; break;
    default: break;
    }
    messageBox(k, systemTitle(), text, QMessageBox::Ok, QMessageBox::Ok);
}

void ShowWarning(const QString &text) { ShowMsg(text, 0); }
void ShowError(const QString &text) { ShowMsg(text, 1); }
void ShowInfo(const QString &text) { ShowMsg(text, 2); }

// Checks characters only, not their order, so "1-2.3" and "-" pass as well.
bool IsNumber(const QString &text)
{
    for (const QChar c : text) {
        if (!isAsciiDigit(c) && c != QLatin1Char('.') && c != QLatin1Char('-'))
            return false;
    }
    return true;
}

bool IsDigitsOnly(const QString &text)
{
    if (text.isEmpty())
        return false;
    return std::all_of(text.begin(), text.end(), isAsciiDigit);
}

void ExecSQLText(const QString &sql)
{
    TfrmDB *module = frmDB();
    // Without a data module or an open connection it throws before the shared query is touched.
    if (!module || !module->DBHis().isOpen())
        throw db::DbError(QStringLiteral("ORA-03114: 未连接到数据库"));
    // The shared query is reused, so the statement it held before is replaced.
    db::Query &q = module->qryGeneral();
    q.prepare(sql);
    q.exec();
}

} // namespace ward
