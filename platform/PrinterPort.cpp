/*
 * Sends raw bytes to the workstation's text printer. WriteToPrinterPort trims the setting and
 * routes a name starting with "/" to writeToDevice. That function checks that the path exists, is
 * not a folder and is not a database file before writing. Any other name goes to writeToQueue,
 * which checks it as a queue name and pipes the bytes into lp. Every failure becomes a
 * PrinterPortError built by portFailure.
 */
#include "platform/PrinterPort.h"

#include "platform/DatabaseFileGuard.h"
#include "platform/Gbk.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

namespace platform {

namespace {

constexpr int kSpoolTimeoutMs = 30000;

QString portFailure(const QString &port, const QString &reason)
{
    return QStringLiteral("打印端口“%1”无法使用：%2").arg(port, reason);
}

void writeToDevice(const QString &port, const QByteArray &bytes)
{
    const QFileInfo info(port);
    if (!info.exists())
        throw PrinterPortError(portFailure(port, QStringLiteral("设备不存在")));
    if (info.isDir())
        throw PrinterPortError(portFailure(port, QStringLiteral("这是一个文件夹")));
    if (const QString refusal = DatabaseFileRefusal(port); !refusal.isEmpty())
        throw PrinterPortError(portFailure(port, refusal));
    QFile device(port);
    // ExistingOnly: a device that vanished is an error, never a new file.
    if (!device.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::ExistingOnly | QIODevice::Unbuffered))
        throw PrinterPortError(portFailure(port, device.errorString()));
    // A write may take only part of the bytes, so the loop resumes where it stopped. A write of
    // zero or less ends it with an error.
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 n = device.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0) {
            const QString reason = device.errorString();
            device.close();
            throw PrinterPortError(portFailure(port, reason));
        }
        done += n;
    }
    // A false flush counts as a failure only when the device also records an error.
    if (!device.flush() && device.error() != QFileDevice::NoError) {
        const QString reason = device.errorString();
        device.close();
        throw PrinterPortError(portFailure(port, reason));
    }
    device.close();
}

void writeToQueue(const QString &queue, const QByteArray &bytes)
{
    // A CUPS queue name: printable characters without blanks, "/", "#" or
    // a leading "-" (which lp would read as an option).
    static const QRegularExpression queueName(QStringLiteral("^[^\\s/#\\-][^\\s/#]{0,126}$"));
    // Example: "HP_LaserJet" passes, while "-o", "a b" and "a/b" fail. At most 127 characters are
    // allowed.
    if (!queueName.match(queue).hasMatch())
        throw PrinterPortError(portFailure(queue, QStringLiteral("不是有效的打印队列名称")));
    QProcess lp;
    lp.setProgram(QStringLiteral("lp"));
    // -s keeps lp silent. The queue is passed as one argument and is never split by a shell.
    lp.setArguments({QStringLiteral("-d"), queue, QStringLiteral("-o"), QStringLiteral("raw"), QStringLiteral("-s")});
    lp.setProcessChannelMode(QProcess::SeparateChannels);
    lp.start();
    if (!lp.waitForStarted(kSpoolTimeoutMs))
        throw PrinterPortError(portFailure(queue, QStringLiteral("无法启动打印程序 lp（%1）").arg(lp.errorString())));
    lp.write(bytes);
    lp.closeWriteChannel();
    // After 30 seconds lp is killed and given one second to end before the error is thrown.
    if (!lp.waitForFinished(kSpoolTimeoutMs)) {
        lp.kill();
        lp.waitForFinished(1000);
        throw PrinterPortError(portFailure(queue, QStringLiteral("打印程序 lp 没有响应")));
    }
    if (lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0) {
        // lp's own message on its error stream is preferred; without one, the exit code is
        // reported.
        const QString said = QString::fromLocal8Bit(lp.readAllStandardError()).trimmed();
        throw PrinterPortError(
            portFailure(queue, said.isEmpty() ? QStringLiteral("打印程序 lp 返回 %1").arg(lp.exitCode()) : said));
    }
}

} // namespace

void WriteToPrinterPort(const QString &port, const QByteArray &bytes)
{
    const QString name = port.trimmed();
    if (name.isEmpty())
        throw PrinterPortError(portFailure(port, QStringLiteral("没有设置打印端口")));
    if (name.startsWith(QLatin1Char('/')))
        writeToDevice(name, bytes);
    else
        writeToQueue(name, bytes);
}

QByteArray PrinterPortText(const QStringList &lines)
{
    QByteArray out;
    for (const QString &line : lines) {
        out += toGbk(line);
        out += "\r\n";
    }
    for (int i = 0; i < 8; ++i)
        out += "\r\n";
    return out;
}

} // namespace platform
