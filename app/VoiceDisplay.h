#pragma once
#include <QString>

namespace ward {

// Hands a request to the voice and display program beside the client: its
// settings file VoiceShow.ini and the request VoiceShowRequest.ini in the
// program folder; the program answers with VoiceShowReply.ini. Returns 1 when
// the request was written, 0 when the service is off (Login.INI
// VoiceShow/VoiceShow "N") or the previous request is still unanswered. The
// acts "0" and "Z" rewrite the settings file; "0" adds the user.
int VoiceShowRequest(const QString &act, const QString &outString);

// The 18-character form (GB 11643) of an old 15-digit identity number, with
// the check character "X" in upper case; empty when the text does not have 15
// characters or holds a non-digit.
QString ConvertIdNumber15To18(const QString &text);

} // namespace ward
