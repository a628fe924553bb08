/*
 * Loads hospital parameters from XT_XTCS00 and the user's input settings from XT_YHCS00 into the
 * globals of WardParameters.h, all through the one shared command query of the database form. Each
 * reader prepares, runs and finishes that query before the next one starts. The trigger checks run
 * first and may ask the program to end; that request is only queued, so loading carries on and the
 * caller tests terminationRequested afterwards.
 */
#include "app/WardParameters.h"
#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/LoginIni.h"
#include "app/LoginNumbers.h"
#include "app/Startup.h"
#include "app/TfrmDB.h"
#include "database/Query.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QStringList>

namespace ward {

namespace {

bool g_terminate = false;

void requestTermination()
{
    g_terminate = true;
    // Ends when control returns to the message loop; the caller goes on.
    QMetaObject::invokeMethod(QCoreApplication::instance(), [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
}

void checkTriggers(const QString &sql, const QString &detailHead)
{
    db::Query &q = frmDB()->qryCmd();
    q.prepare(sql);
    q.exec();
    QString list;
    // Each name is prefixed by two spaces, so the detail reads as the heading followed by the
    // list, e.g. "heading  TR_BQ_A  TR_BQ_B.".
    while (q.next())
        list += QStringLiteral("  ") + q.value(0).toString().trimmed();
    q.finish();
    // No rows means every ward trigger passed this check: no dialog and no termination.
    if (list.isEmpty())
        return;
    ShowErrorDetail(QStringLiteral("错误"), QStringLiteral("系统错误,请与系统管理员联系."),
                    detailHead + list + QStringLiteral("."));
    requestTermination();
}

// VALUE0 of one key; nullopt when the key has no row.
std::optional<QString> param(const QString &key)
{
    db::Query &q = frmDB()->qryCmd();
    q.prepare(QStringLiteral("SELECT VALUE0 FROM XT_XTCS00 WHERE NAME00 = :NAME00"));
    q.bind(QStringLiteral("NAME00"), key);
    q.exec();
    std::optional<QString> v;
    // A row whose VALUE0 is empty or null still gives a value (empty), which callers treat
    // differently from a missing key.
    if (q.next())
        v = q.value(0).toString();
    q.finish();
    return v;
}

int strictInt(const QString &key, const QString &value)
{
    bool ok = false;
    const int n = value.trimmed().toInt(&ok);
    // Used where a non-number must stop loading: "abc" or an empty value raises, while a missing
    // key is left to the caller.
    if (!ok)
        throw db::DbError(QStringLiteral("'%1' 不是有效的整数值 (%2)").arg(value, key));
    return n;
}

int lenientInt(const QString &value)
{
    bool ok = false;
    const int n = value.trimmed().toInt(&ok);
    // Anything that does not parse, empty text included, counts as 0.
    return ok ? n : 0;
}

} // namespace

bool terminationRequested() { return g_terminate; }
void resetTerminationRequest() { g_terminate = false; }

void LoadOrderTimeSplits()
{
    db::Query &q = frmDB()->qryCmd();
    // Only the three known names are taken; other names matching the pattern are ignored, and a
    // split whose row is missing keeps its earlier value.
    q.prepare(QStringLiteral("select Value0,Name00 from xt_xtcs00 where name00 like '%YZSJFG%' "));
    q.exec();
    while (q.next()) {
        const QString name = q.value(1).toString().trimmed();
        const QString value = q.value(0).toString().trimmed();
        if (name == QLatin1String("BQ_FYYZSJFG"))
            ParamBQ_FYYZSJFG = value;
        else if (name == QLatin1String("BQ_ZJYZSJFG"))
            ParamBQ_ZJYZSJFG = value;
        else if (name == QLatin1String("BQ_KFYZSJFG"))
            ParamBQ_KFYZSJFG = value;
    }
    q.finish();
    if (const auto v = param(QStringLiteral("BQ_MRWHTQTS")))
        ParamBQ_MRWHTQTS = lenientInt(*v);
}

void LoadWardParameters()
{
    // Reset first because it is set again only when BQ_NT5 is "Y" and BQ_RQDCDZ exists.
    ParamBQ_RQDCDZ = 0;
    checkTriggers(QStringLiteral("select OBJECT_NAME from user_objects where object_type='TRIGGER' AND "
                                 "OBJECT_NAME LIKE 'TR_BQ_%' AND STATUS<>'VALID'"),
                  QStringLiteral("系统如下触发器失效:"));
    checkTriggers(QStringLiteral("select Trigger_Name from all_triggers where status<>'ENABLED' AND "
                                 "Trigger_NAME LIKE 'TR_BQ_%'"),
                  QStringLiteral("系统如下触发器被禁用:"));
    setApplicationTitle(QStringLiteral("病区护理系统"));
    SetDateFormats();
    LoadOrderTimeSplits();

    // A missing key gives the supplied default; a present one gives its trimmed value, even when
    // that is empty.
    auto text = [](const char *key, const QString &missing) {
        const auto v = param(QString::fromLatin1(key));
        return v ? v->trimmed() : missing;
    };
    {
        const auto v = param(QStringLiteral("BQ_CYDJS0"));
        // Example: no row gives 1; "3" gives 3; "x" raises db::DbError and stops the rest of the
        // loading.
        ParamBQ_CYDJS0 = v ? strictInt(QStringLiteral("BQ_CYDJS0"), *v) : 1;
    }
    ParamBQ_SYKDYGS = text("BQ_SYKDYGS", QStringLiteral("Y"));
    {
        const auto v = param(QStringLiteral("BQ_ZDYDY_SYK_LS"));
        ParamBQ_ZDYDY_SYK_LS = v ? lenientInt(*v) : 0;
    }
    ParamBQ_ZQSFBXJS = text("BQ_ZQSFBXJS", QStringLiteral("N"));
    ParamBQ_CYBRFYCXYSSFPB = text("BQ_CYBRFYCXYSSFPB", QStringLiteral("N"));
    ParamBQ_SYDSJD = text("BQ_SYDSJD", QStringLiteral("1"));
    ParamBQ_LSCFSFJCKC = text("BQ_LSCFSFJCKC", QStringLiteral("0"));
    ParamZY_RQDSFABRFYDY = text("ZY_RQDSFABRFYDY", QString()) == QLatin1String("Y");
    // Only the first character is kept; a missing or blank value leaves the previous character.
    if (const auto v = param(QStringLiteral("BQ_CGJZSFXZJSXM")); v && !v->trimmed().isEmpty())
        ParamBQ_CGJZSFXZJSXM = v->trimmed().at(0);
    // These two keep their previous values when the key is missing.
    if (const auto v = param(QStringLiteral("BQ_ZDYDY_SYK")))
        ParamBQ_ZDYDY_SYK = strictInt(QStringLiteral("BQ_ZDYDY_SYK"), *v);
    if (const auto v = param(QStringLiteral("BQ_TSZZ")))
        ParamBQ_TSZZ = v->trimmed();

    // Cleared so that a missing title row leaves it empty rather than holding a value from an
    // earlier load.
    SysParamInfo.Title.clear();
    {
        db::Query &q = frmDB()->qryCmd();
        q.prepare(QStringLiteral("SELECT NAME00, VALUE0 FROM XT_XTCS00 WHERE NAME00 IN ('BQ_DY_JRZS00_TITLE', "
                                 "'BQ_CGXMWH_LRCLXSFJ', 'BQ_RQDDYSFYBLX', 'BQ_YZWHYBMCQIC')"));
        q.exec();
        while (q.next()) {
            // Names are compared upper-cased; the title is upper-cased too, the other three are
            // only trimmed.
            const QString name = q.value(0).toString().toUpper();
            const QString value = q.value(1).toString();
            if (name == QLatin1String("BQ_DY_JRZS00_TITLE"))
                SysParamInfo.Title = value.toUpper();
            else if (name == QLatin1String("BQ_CGXMWH_LRCLXSFJ"))
                ParamBQ_CGXMWH_LRCLXSFJ = value.trimmed();
            else if (name == QLatin1String("BQ_YZWHYBMCQIC"))
                ParamBQ_YZWHYBMCQIC = value.trimmed();
            else if (name == QLatin1String("BQ_RQDDYSFYBLX"))
                ParamBQ_RQDDYSFYBLX = value.trimmed();
        }
        q.finish();
    }

    QString hzsrf = QStringLiteral("王码五笔型"), fzsrf = QStringLiteral("拼音码"), iptdrt = QStringLiteral("Y"),
            rtnrum = QStringLiteral("30");
    {
        db::Query &q = frmDB()->qryCmd();
        q.prepare(QStringLiteral("select NAME00,VALUE0 from XT_YHCS00 where NAME00 in "
                                 "('IPTDRT','HZSRF0','FZSRF0','RTNRUM') and YGBH00 = :YGBH00"));
        // With no user the key is bound as null, which matches no row, so the defaults above stay.
        q.bind(QStringLiteral("YGBH00"), CurrentUserId.isEmpty() ? QVariant() : QVariant(CurrentUserNumber()));
        q.exec();
        while (q.next()) {
            const QString name = q.value(0).toString().trimmed();
            const QString value = q.value(1).toString();
            if (name == QLatin1String("HZSRF0"))
                hzsrf = value.trimmed();
            else if (name == QLatin1String("FZSRF0"))
                fzsrf = value.trimmed();
            else if (name == QLatin1String("IPTDRT"))
                iptdrt = value.trimmed();
            else if (name == QLatin1String("RTNRUM"))
                rtnrum = value;
        }
        q.finish();
    }
    // Each setting is cut to 30 characters; RTNRUM is the only one kept untrimmed.
    UserParamHZSRF0 = hzsrf.left(30);
    UserParamFZSRF0 = fzsrf.left(30);
    UserParamIPTDRT = iptdrt.left(30);
    UserParamRTNRUM = rtnrum.left(30);

    // Only an exact "N" turns this off and a missing value gives "Y"; the next two work the other
    // way, where only "Y" switches them on.
    ParamBQ_YZHDQR = text("BQ_YZHDQR", QString()) == QLatin1String("N") ? QStringLiteral("N") : QStringLiteral("Y");
    ParamBQ_XSYWSC = text("BQ_XSYWSC", QString()) == QLatin1String("Y") ? QLatin1Char('Y') : QLatin1Char('N');
    ParamXT_QDXXZHYE = text("XT_QDXXZHYE", QString()) == QLatin1String("Y") ? QStringLiteral("Y") : QStringLiteral("N");
    if (text("BQ_NT5", QString()) == QLatin1String("Y")) {
        if (const auto v = param(QStringLiteral("BQ_RQDCDZ"))) {
            bool ok = false;
            const double d = v->trimmed().toDouble(&ok);
            ParamBQ_RQDCDZ = ok ? d : 0;
        }
    }
    // The printer port is the workstation's own setting, never the database's.
    PrintPortName = LoginIni.printPort;
}

} // namespace ward
