#pragma once
#include <QString>

#include <memory>

namespace platform {

// What one read of a card reader gives: result code 0 with the card number
// and the card's inner number, or a failure code (23 and above: this card
// kind or this reader found no readable card).
struct CardReadResult {
    int code = 24;
    QString cardNumber;
    QString innerNumber;
    bool ok() const { return code == 0; }
};

// Code of a read that found no card (and of "no reader installed").
constexpr int kCardNotFound = 24;

// A card reader of the workstation. The program passes what the reader
// library takes: the read mode text, the reader's serial port number, the
// reader type text and the card kind code.
class CardReader {
public:
    virtual ~CardReader();
    virtual CardReadResult read(const QString &mode, int port, const QString &readerType, const QString &cardKind) = 0;
    // The text of a result code, as the reader's library words it.
    virtual QString errorString(int code, const QString &readerType, const QString &cardKind) = 0;
};

// The reader the program reads cards with. Until one is installed, every
// read answers kCardNotFound.
CardReader &cardReader();
// Whether a reader has been installed.
bool cardReaderInstalled();
// Installs `reader` (null: back to no reader); returns the one it replaces.
std::unique_ptr<CardReader> installCardReader(std::unique_ptr<CardReader> reader);

} // namespace platform
