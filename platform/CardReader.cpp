/*
 * Holds the one program-wide card reader in a function-local static. cardReader falls back to a
 * static NoCardReader until installCardReader puts one in, and the replaced reader goes back to
 * the caller, who then owns it.
 */
#include "platform/CardReader.h"

namespace platform {

CardReader::~CardReader() = default;

namespace {

// The workstation has no reader: nothing is ever found.
class NoCardReader : public CardReader {
public:
    // The default result carries code 24, kCardNotFound.
    CardReadResult read(const QString &, int, const QString &, const QString &) override { return {}; }
    QString errorString(int, const QString &, const QString &) override
    {
        return QStringLiteral("没有可用的读卡器");
    }
};

std::unique_ptr<CardReader> &installed()
{
    static std::unique_ptr<CardReader> reader;
    return reader;
}

} // namespace

CardReader &cardReader()
{
    static NoCardReader none;
    CardReader *r = installed().get();
    return r ? *r : none;
}

bool cardReaderInstalled() { return installed() != nullptr; }

std::unique_ptr<CardReader> installCardReader(std::unique_ptr<CardReader> reader)
{
    std::unique_ptr<CardReader> old = std::move(installed());
    installed() = std::move(reader);
    return old;
}

} // namespace platform
