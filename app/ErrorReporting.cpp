/*
 * Turns a database error chain into a short user-facing message and shows it in the TfrmMessage
 * dialog, with the full text as details. The dialog runs through execDialog, so a test hook can
 * answer it. analyse picks the message in a fixed order: text before a '*', then compiler
 * messages, then text that is not a chain (shown whole), then the first application error (code
 * 20000 and above), and last the first entry. Only that last case sets the quiet result that
 * HandleDBError returns.
 */
#include "app/ErrorReporting.h"
#include "app/DialogHook.h"
#include "app/TfrmMessage.h"

#include <QApplication>
#include <QStringList>

namespace ward {

namespace {

QString &titleRef()
{
    // This is the default caption until setApplicationTitle replaces it, and it is used by every
    // dialog here that is given an empty caption.
    static QString t = QStringLiteral("病区护理系统");
    return t;
}

QString afterFirstColon(const QString &s)
{
    const int at = s.indexOf(QLatin1Char(':'));
    return at < 0 ? QString() : s.mid(at + 1);
}

// Lines of a procedure's call stack that follow the real error ("at line n",
// "error during execution of trigger"): never the error itself.
bool isStackCode(const QString &code)
{
    static const QStringList stack{QStringLiteral("06512"), QStringLiteral("04088"), QStringLiteral("06510")};
    return stack.contains(code);
}

QString codeAt(const QString &text, int oraPos)
{
    return text.mid(oraPos + 4, 5);
}

void showDialog(const QString &caption, const QString &shortText, const QString &details)
{
    TfrmMessage dlg(QApplication::activeWindow());
    dlg.setWindowTitle(caption.isEmpty() ? applicationTitle() : caption);
    dlg.setMessage(shortText, details);
    execDialog(dlg);
}

struct Analysis {
    QString message;
    int quietResult = 0; // 1 duplicate key, 2 missing value (quiet only)
};

Analysis analyse(const QString &text)
{
    static const QString ora = QStringLiteral("ORA-");
    Analysis a;
    // 1. A "*" ends the user-facing part: the text after the last ':' before it.
    const int star = text.indexOf(QLatin1Char('*'));
    if (star >= 0) {
        QString s = text.left(star);
        // Each pass drops everything through the first colon, leaving the part after the last one:
        // "ORA-20001: ERR: Bed taken*trace" becomes " Bed taken".
        while (s.contains(QLatin1Char(':')))
            s = afterFirstColon(s);
        a.message = s;
        return a;
    }
    // 2./3. PL/SQL compiler messages.
    for (const QString &marker : {QStringLiteral("PLS"), QStringLiteral("PL/SQL")}) {
        const int at = text.indexOf(marker);
        if (at < 0)
            continue;
        QString s = text.mid(at);
        const int o = s.indexOf(QLatin1String("ORA"));
        // The compiler's message runs up to the next "ORA"; with no "ORA" after the marker, the
        // message is empty.
        s = o < 0 ? QString() : s.left(o);
        a.message = afterFirstColon(s);
        return a;
    }
    // 4. Not an Oracle-style chain: shown whole.
    if (!text.contains(ora)) {
        a.message = text;
        return a;
    }
    // 5. Walk the chain for the application error (code 20000 and above).
    int pos = text.indexOf(ora);
    QString appMessage;
    bool found = false;
    QString judged; // the first entry that is not a stack line
    while (pos >= 0) {
        const QString code = codeAt(text, pos);
        if (judged.isEmpty() && !isStackCode(code))
            judged = code;
        const int colon = text.indexOf(QLatin1Char(':'), pos);
        // Codes are five digits, so comparing them as text orders them as numbers.
        if (code >= QLatin1String("20000")) {
            found = true;
            // This entry's message, replaced by each following application
            // error, ending before the first system entry after it.
            int msgStart = colon < 0 ? text.size() : colon + 1;
            int next = text.indexOf(ora, msgStart);
            while (next >= 0 && codeAt(text, next) >= QLatin1String("20000")) {
                const int c = text.indexOf(QLatin1Char(':'), next);
                msgStart = c < 0 ? text.size() : c + 1;
                next = text.indexOf(ora, msgStart);
            }
            appMessage = next < 0 ? text.mid(msgStart) : text.mid(msgStart, next - msgStart);
            break;
        }
        if (colon < 0)
            break;
        pos = text.indexOf(ora, colon + 1);
    }
    if (found) {
        a.message = appMessage;
        return a;
    }
    const int first = text.indexOf(ora);
    const int colon = text.indexOf(QLatin1Char(':'), first);
    QString s = colon < 0 ? QString() : text.mid(colon + 1);
    const int next = s.indexOf(ora);
    if (next >= 0)
        s = s.left(next);
    a.message = s;
    // Only a chain without an application error reaches this point. Quiet callers therefore get 1
    // or 2 only when the first entry that is not a stack line is 00001 or 01400.
    if (judged == QLatin1String("00001"))
        a.quietResult = 1;
    else if (judged == QLatin1String("01400"))
        a.quietResult = 2;
    return a;
}

} // namespace

QString applicationTitle() { return titleRef(); }
void setApplicationTitle(const QString &title) { titleRef() = title; }

int HandleDBError(const QString &caption, const QString &errorText, const QString &detail, bool quiet)
{
    const Analysis a = analyse(errorText);
    // Quiet mode returns early only for the two recognised errors; every other error is still
    // shown.
    if (quiet && a.quietResult != 0)
        return a.quietResult;
    showDialog(caption, a.message, errorText + QStringLiteral("\r\n") + detail);
    return 0;
}

int ShowErrorDetail(const QString &caption, const QString &text, const QString &detail)
{
    QString shortText = text;
    const int star = text.indexOf(QLatin1Char('*'));
    if (star >= 0) {
        const int colon = text.indexOf(QLatin1Char(':'));
        // With a colon before the '*', the short text lies between the two; otherwise it is
        // everything before the '*'.
        shortText = (colon >= 0 && colon < star) ? text.mid(colon + 1, star - colon - 1) : text.left(star);
    }
    showDialog(caption, shortText, text + QStringLiteral("\r\n") + detail);
    return 0;
}

QString StripOraPrefixes(const QString &text)
{
    QString work = text;
    const int star = text.indexOf(QLatin1Char('*'));
    if (star >= 0) {
        const int colon = text.indexOf(QLatin1Char(':'));
        work = (colon >= 0 && colon < star) ? text.mid(colon + 1, star - colon - 1) : text.left(star);
    }
    for (;;) {
        const int at = work.indexOf(QLatin1String("ORA-"));
        if (at < 0)
            break;
        const int colon = work.indexOf(QLatin1Char(':'), at);
        if (colon < 0)
            break;
        // Removes from "ORA-" through its colon, so "ORA-20001: Bed taken" becomes " Bed taken".
        // An "ORA-" with no colon after it ends the loop and stays in the text.
        work.remove(at, colon - at + 1);
    }
    return work;
}

} // namespace ward
