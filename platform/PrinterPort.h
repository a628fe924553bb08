#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace platform {

// The text printer of the workstation: one configured raw print queue or
// device (Login.INI OTHER/PrintPort), to which text cards go as GBK bytes
// that the printer prints itself.
//
// - A name that begins with "/" is a device (or a file the workstation made
//   for it, such as a named pipe): it must exist already; it is opened for
//   writing and its previous content is replaced. Nothing is ever created,
//   so a wrong setting never leaves a file in the working folder.
// - Any other name is a CUPS queue, fed in raw mode through
//   `lp -d <queue> -o raw` with an argument list (no shell in between).
class PrinterPortError : public std::runtime_error {
public:
    explicit PrinterPortError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// Writes `bytes` unchanged to the port. Throws PrinterPortError naming the
// port and the reason when the port cannot be opened or written.
void WriteToPrinterPort(const QString &port, const QByteArray &bytes);

// The lines as the text printer gets them: every line, then eight empty
// lines so that the printer feeds the last lines out; each ended by CR LF;
// GBK bytes.
QByteArray PrinterPortText(const QStringList &lines);

} // namespace platform
