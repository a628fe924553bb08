#pragma once
#include <QChar>
#include <QString>

namespace ward {

// Hospital parameters (XT_XTCS00) and the user's input settings (XT_YHCS00),
// read once the user is known so that screens test a global, not the table.
struct TSysParamInfo {
    QString Title; // layout code of the execution sheets
};

inline int ParamBQ_CYDJS0 = 0;
inline QString ParamBQ_SYKDYGS;
inline int ParamBQ_ZDYDY_SYK_LS = 0;
inline QString ParamBQ_ZQSFBXJS = QStringLiteral("N");
inline QString ParamBQ_CYBRFYCXYSSFPB = QStringLiteral("N");
inline QString ParamBQ_SYDSJD;
inline QString ParamBQ_LSCFSFJCKC;
inline bool ParamZY_RQDSFABRFYDY = false;
inline QChar ParamBQ_CGJZSFXZJSXM = QLatin1Char('Y');
inline int ParamBQ_ZDYDY_SYK = 0;
inline QString ParamBQ_TSZZ;
inline TSysParamInfo SysParamInfo;
inline QString ParamBQ_CGXMWH_LRCLXSFJ = QStringLiteral("N");
inline QString ParamBQ_YZWHYBMCQIC = QStringLiteral("N");
inline QString ParamBQ_RQDDYSFYBLX = QStringLiteral("Y");
inline QString ParamBQ_YZHDQR;
inline QChar ParamBQ_XSYWSC = QLatin1Char('Y');
inline QString ParamXT_QDXXZHYE;
inline double ParamBQ_RQDCDZ = 0;
inline QString ParamBQ_FYYZSJFG;
inline QString ParamBQ_ZJYZSJFG;
inline QString ParamBQ_KFYZSJFG;
inline int ParamBQ_MRWHTQTS = 0;
inline QString UserParamHZSRF0;
inline QString UserParamFZSRF0;
inline QString UserParamIPTDRT;
inline QString UserParamRTNRUM;
// The raw printer queue or device of the card prints: a workstation setting
// (Login.INI OTHER/PrintPort), never a path taken from the database.
inline QString PrintPortName = QStringLiteral("LPT1");

// Reads every parameter and the user's settings; stops the program (after
// the error dialog) when ward triggers are invalid or disabled. A parameter
// that must be an integer and is not raises db::DbError.
void LoadWardParameters();
void LoadOrderTimeSplits();

// Set when a parameter check asked the program to end.
bool terminationRequested();
void resetTerminationRequest();

} // namespace ward
