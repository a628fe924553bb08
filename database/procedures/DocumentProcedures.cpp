// The number look-up of the ward's drug documents (SF_YK_GETDJH): a user
// types a short document number ("12") and the screen asks for the full
// number of the series ("00000012"). Numbers of the series YF_YPCKDH are
// the pharmacy issue documents' (CKDH00), handed out eight digits wide by
// SF_YK_GETLSH "YF_CKDH00". A text that is not all digits, or already as
// long as a full number, comes back as typed (trimmed), so that a look-up
// by it simply finds nothing. The function reads and writes nothing.
//
// No commit: it opens no transaction of its own.

#include "database/StoredProc.h"
#include "database/procedures/ProcedureHelpers.h"
#include "database/procedures/Procedures.h"
#include "platform/Utf8.h"

namespace db {

namespace {

using platform::u;

int seriesWidth(const QString &series)
{
    const QString name = series.trimmed().toUpper();
    if (name == QLatin1String("YF_YPCKDH") || name == QLatin1String("YF_CKDH00"))
        return 8;
    if (name == QLatin1String("YKYPQLDH"))
        return 8;
    return -1;
}

void sfGetDocumentNumber(ProcCall &call)
{
    const int width = seriesWidth(call.text(QStringLiteral("P_LSH")));
    if (width < 0)
        call.refuse(u("流水号类别“%1”不存在！").arg(call.text(QStringLiteral("P_LSH")).trimmed()));
    const QString typed = call.text(QStringLiteral("P_DJH")).trimmed();
    bool digits = !typed.isEmpty();
    for (const QChar ch : typed)
        digits = digits && ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
    call.out(QStringLiteral("RESULT"), digits ? typed.rightJustified(width, QLatin1Char('0')) : typed);
}

} // namespace

void registerDocumentProcedures()
{
    const ParamType T = ParamType::Text;
    ProcedureRegistry::add(QStringLiteral("SF_YK_GETDJH"), {in("P_LSH", T), in("P_DJH", T), out("RESULT", T)},
                           sfGetDocumentNumber);
    markReadOnlyProcedure(QStringLiteral("SF_YK_GETDJH"));
}

} // namespace db
