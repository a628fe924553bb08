#pragma once
#include "platform/CardReader.h"

namespace platform {

// Card readers of the workstation through PC/SC (the pcsclite service): the
// reader "port" n is the n-th reader the service lists (1 = the first). A
// read asks the card in it for its serial number (GET DATA), which serves as
// the card number and the inner number, in upper-case hexadecimal. No
// service, no such reader or no card: code 24.
class PcscCardReader : public CardReader {
public:
    CardReadResult read(const QString &mode, int port, const QString &readerType, const QString &cardKind) override;
    QString errorString(int code, const QString &readerType, const QString &cardKind) override;

    // Result codes besides 0 and 24.
    static constexpr int kNoService = 30;
    static constexpr int kNoReader = 31;
    static constexpr int kUnreadable = 32;
};

} // namespace platform
