#pragma once
// IC cards: a card in one of the workstation's readers (or, for cards only
// the insurance front ends can read, their file exchange) turned into a
// registered card of IC_YHXX00 with its owner, or into a message saying why
// not. All messages are warnings (ShowWarning).
#include <QString>

namespace ward {

// The numbers of the last read; each kind attempt clears them first.
inline QString CardNumber;
inline QString CardInnerNumber;

// Whether the insurance front ends were found running ("Y"/"N").
inline QString YBJKFrontEndFound = QStringLiteral("N");
inline QString TLJKFrontEndFound = QStringLiteral("N");

// The warning of a card state (IC_YHXX00.ZT0000): "0" blank ... "4" invalid.
QString CardStateText(const QString &state);
void ShowCardState(const QString &state);

struct CardReadOptions {
    // The login's card poll asks every few seconds: a reader that finds no
    // card (code 23 and above) says nothing then.
    bool silentWhenNoCard = false;
};

// The read itself. Mode "0" a staff card (the staff kinds YGKL, YGKL2), any
// other mode a patient card (each reader's kind list). True with CardNumber,
// CardInnerNumber and `cardKind` set.
bool ReadCardNumber(const QString &mode, QString *cardKind, const CardReadOptions &options = {});

// The registered card of the card read: its IC_YHXX00 row.
struct CardUser {
    QString cardNo;    // ICKH00
    QString userId;    // YGBH00 (staff cards)
    QString state;     // ZT0000
    QString faceNo;    // KMH000
    QString patientId; // BRID00 (patient cards)
};
bool LookupCardUser(const QString &mode, CardUser *user, const CardReadOptions &options = {});

// True only for a registered card in state 1; any other state shows its
// message.
bool ReadValidCard(const QString &mode, CardUser *user, const CardReadOptions &options = {});

// ---- Insurance-card file exchange --------------------------------------------
// The front ends run beside the client; requests go into their folder as
// Request.txt, answers come back as reply.txt. A folder that someone other
// than this user may write into is never used: its answers could be forged.

// Sets YBJKFrontEndFound/TLJKFrontEndFound by their process names (Login.INI
// YBJK/EXE, TLJK/EXE); true when at least one runs. `windowClass` names the
// first front end's main window on systems that can look windows up by
// class; here the process name decides.
bool DetectInsuranceFrontEnds(const QString &windowClass);

// One exchange: "0" release the reader's port, "1" chip number (value1),
// "2" card number (value1), "3" card number (value2) and identity number
// (value1). False after a warning (none for "0").
bool ExchangeInsuranceCard(const QString &request, QString *value1, QString *value2);

// Waits for the answer of the front ends: at most about 20.6 s. Always true.
bool WaitForInsuranceReply();

// True when the patient holds a card in state 1.
bool PatientHasActiveCard(const QString &patientId);

// The waits of the exchange in milliseconds are multiplied by this (tests).
void setInsuranceWaitScale(double scale);

} // namespace ward
