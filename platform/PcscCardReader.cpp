/*
 * Reads a card number through PC/SC. Each read opens its own service context, which Context's
 * destructor releases on every return. It lists the readers, connects shared to the one chosen by
 * port and sends one command. The answer, without its two status bytes, becomes upper-case
 * hexadecimal.
 */
#include "platform/PcscCardReader.h"

#include <winscard.h>

#include <QByteArray>
#include <QList>

namespace platform {

namespace {

// The reader names the service lists.
QList<QByteArray> readerNames(SCARDCONTEXT context)
{
    // The first call asks only for the size of the list; the second fills a buffer of that size.
    DWORD size = 0;
    if (SCardListReaders(context, nullptr, nullptr, &size) != SCARD_S_SUCCESS || size == 0)
        return {};
    QByteArray buffer(int(size), '\0');
    if (SCardListReaders(context, nullptr, buffer.data(), &size) != SCARD_S_SUCCESS)
        return {};
    QList<QByteArray> names;
    // The names are separated by NUL bytes and end with an extra NUL. The empty pieces this split
    // leaves are dropped.
    for (const QByteArray &name : buffer.left(int(size)).split('\0')) {
        if (!name.isEmpty())
            names << name;
    }
    return names;
}

struct Context {
    SCARDCONTEXT handle = 0;
    bool ok = false;
    Context() { ok = SCardEstablishContext(SCARD_SCOPE_SYSTEM, nullptr, nullptr, &handle) == SCARD_S_SUCCESS; }
    ~Context()
    {
        if (ok)
            SCardReleaseContext(handle);
    }
};

} // namespace

CardReadResult PcscCardReader::read(const QString &, int port, const QString &, const QString &)
{
    CardReadResult result;
    Context context;
    if (!context.ok) {
        result.code = kNoService;
        return result;
    }
    const QList<QByteArray> names = readerNames(context.handle);
    // Port is 1-based: with two readers, port 2 takes the second, and ports 0 or 3 give kNoReader.
    if (port < 1 || port > names.size()) {
        result.code = kNoReader;
        return result;
    }
    SCARDHANDLE card = 0;
    DWORD protocol = 0;
    const LONG rc = SCardConnect(context.handle, names.at(port - 1).constData(), SCARD_SHARE_SHARED,
                                 SCARD_PROTOCOL_T0 | SCARD_PROTOCOL_T1, &card, &protocol);
    if (rc != SCARD_S_SUCCESS) {
        result.code = kCardNotFound; // no card, or a card that does not answer
        return result;
    }
    const SCARD_IO_REQUEST *pci = protocol == SCARD_PROTOCOL_T0 ? SCARD_PCI_T0 : SCARD_PCI_T1;
    const unsigned char getData[] = {0xFF, 0xCA, 0x00, 0x00, 0x00};
    unsigned char answer[64];
    DWORD length = sizeof answer;
    const LONG sent = SCardTransmit(card, pci, getData, sizeof getData, nullptr, answer, &length);
    // The card is disconnected before the answer is checked, so it is released on every path after
    // a connect.
    SCardDisconnect(card, SCARD_LEAVE_CARD);
    // The answer must end in status 90 00 and carry at least one byte before it. For example, 04
    // A1 B2 90 00 gives "04A1B2".
    if (sent != SCARD_S_SUCCESS || length < 3 || answer[length - 2] != 0x90 || answer[length - 1] != 0x00) {
        result.code = kUnreadable;
        return result;
    }
    const QString number = QString::fromLatin1(
        QByteArray(reinterpret_cast<const char *>(answer), int(length - 2)).toHex().toUpper());
    result.code = 0;
    result.cardNumber = number;
    result.innerNumber = number;
    return result;
}

QString PcscCardReader::errorString(int code, const QString &, const QString &)
{
    switch (code) {
    case kNoService: return QStringLiteral("读卡服务未运行");
    case kNoReader: return QStringLiteral("未连接读卡器");
    case kUnreadable: return QStringLiteral("无法读取此卡");
    case kCardNotFound: return QStringLiteral("请将卡片放入读卡器");
    default: return QStringLiteral("读卡错误(%1)").arg(code);
    }
}

} // namespace platform
