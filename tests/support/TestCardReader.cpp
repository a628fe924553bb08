/*
 * Serves the card the test set and records every read's arguments. A Scope installs a fresh reader
 * and keeps the previous one to put back when the Scope ends.
 */
#include "TestCardReader.h"

namespace testsupport {

platform::CardReadResult TestCardReader::read(const QString &mode, int port, const QString &readerType,
                                              const QString &cardKind)
{
    calls.append({mode, port, readerType, cardKind});
    platform::CardReadResult r;
    r.code = code;
    // A failing code returns no numbers, even if cardNumber was set.
    if (code == 0) {
        r.cardNumber = cardNumber;
        r.innerNumber = innerNumber;
    }
    return r;
}

// Gives errorText whatever the code, reader type or card kind.
QString TestCardReader::errorString(int, const QString &, const QString &)
{
    return errorText;
}

TestCardReader::Scope::Scope()
{
    auto reader = std::make_unique<TestCardReader>();
    m_reader = reader.get();
    m_previous = platform::installCardReader(std::move(reader));
}

TestCardReader::Scope::~Scope()
{
    platform::installCardReader(std::move(m_previous));
}

} // namespace testsupport
