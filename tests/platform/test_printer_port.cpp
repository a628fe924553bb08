/*
 * Tests turning card lines into the bytes sent to a printer, and writing those bytes either to a
 * device file or to a print queue through lp. Full paths are written as files; the plain names
 * here go to an lp found on PATH, which the FakeLp fixture replaces with a shell script that
 * records what it got. Errors come as PrinterPortError whose message names the port, and for
 * queues carries lp's own words.
 */
#include "platform/Gbk.h"
#include "platform/PrinterPort.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using platform::PrinterPortError;

namespace {

// Holds an empty line on purpose, so the expected bytes show it still gets its own CRLF.
const QStringList kCard{QStringLiteral("┏━━┓"), QStringLiteral("┃床号:01 张三┃"), QString(),
                        QStringLiteral("┗━━┛")};

// Returns an empty array when the file cannot be opened, so a missing file simply compares
// unequal.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(PrinterPort, TextIsGbkLinesWithCrLfThenEightEmptyLines)
{
    const QByteArray bytes = platform::PrinterPortText(kCard);
    QByteArray want;
    for (const QString &l : kCard)
        want += platform::toGbk(l) + "\r\n";
    // Four lines give four CRLF-ended lines, then the fixed eight empty lines (16 bytes) after
    // them.
    want += QByteArray("\r\n").repeated(8);
    EXPECT_EQ(bytes, want);
    // Box drawing and Chinese are two bytes each: "┏" is A9 B3 in GBK.
    EXPECT_TRUE(bytes.startsWith("\xA9\xB3"));
    // An empty card still yields the eight trailing empty lines and nothing else.
    EXPECT_EQ(platform::PrinterPortText({}), QByteArray("\r\n").repeated(8));
}

TEST(PrinterPort, DeviceGetsTheBytesAndIsReplacedEachTime)
{
    QTemporaryDir dir;
    const QString port = dir.filePath(QStringLiteral("lp0"));
    {
        QFile f(port);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Longer than the card, so a write that kept the old tail would fail the next comparison.
        f.write("old content that is longer than the card");
    }
    const QByteArray bytes = platform::PrinterPortText(kCard);
    platform::WriteToPrinterPort(port, bytes);
    EXPECT_EQ(readAll(port), bytes);
    // A second write must replace the first, not append to it.
    platform::WriteToPrinterPort(port, bytes);
    EXPECT_EQ(readAll(port), bytes);
}

TEST(PrinterPort, MissingDeviceIsAnErrorAndNoFileAppears)
{
    QTemporaryDir dir;
    const QString port = dir.filePath(QStringLiteral("nolp"));
    try {
        platform::WriteToPrinterPort(port, "x");
        FAIL() << "no error";
    } catch (const PrinterPortError &e) {
        EXPECT_TRUE(e.message().contains(port)) << e.message().toStdString();
    }
    // The failed write must not create the device file as a side effect.
    EXPECT_FALSE(QFile::exists(port));
    // A folder and a blank name are refused as well.
    EXPECT_THROW(platform::WriteToPrinterPort(dir.path(), "x"), PrinterPortError);
    EXPECT_THROW(platform::WriteToPrinterPort(QStringLiteral("  "), "x"), PrinterPortError);
}

// A fake `lp` first on PATH: records its arguments and what it read.
class FakeLp : public ::testing::Test {
protected:
    // Puts the temporary folder first on PATH so the script named lp there is found before any
    // system lp; TearDown restores the old PATH.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        oldPath = qgetenv("PATH");
        qputenv("PATH", dir.path().toLocal8Bit() + ":" + oldPath);
    }
    void TearDown() override { qputenv("PATH", oldPath); }
    // Writes the body after a shell line and marks it executable; being a void helper, a failed
    // ASSERT here leaves only this helper.
    void script(const QByteArray &body)
    {
        QFile f(dir.filePath(QStringLiteral("lp")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n" + body);
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    }
    QTemporaryDir dir;
    QByteArray oldPath;
};

TEST_F(FakeLp, QueueGetsTheBytesThroughLpInRawMode)
{
    const QByteArray out = dir.filePath(QStringLiteral("out")).toLocal8Bit();
    // The script prints each argument on its own line to out.args and copies its standard input to
    // out.
    script("printf '%s\\n' \"$@\" > '" + out + ".args'\ncat > '" + out + "'\n");
    const QByteArray bytes = platform::PrinterPortText(kCard);
    platform::WriteToPrinterPort(QStringLiteral("ward_text"), bytes);
    EXPECT_EQ(readAll(QString::fromLocal8Bit(out)), bytes);
    // The queue name follows -d and the bytes are sent with -o raw.
    EXPECT_EQ(readAll(QString::fromLocal8Bit(out + ".args")), QByteArray("-d\nward_text\n-o\nraw\n-s\n"));
}

TEST_F(FakeLp, RefusedQueueIsAnErrorInLpsWords)
{
    // Reads its input first, then writes an lp-style error to stderr and exits with 1.
    script("cat > /dev/null\necho 'lp: The printer or class does not exist.' >&2\nexit 1\n");
    try {
        platform::WriteToPrinterPort(QStringLiteral("LPT1"), "x");
        FAIL() << "no error";
    } catch (const PrinterPortError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("LPT1")));
        EXPECT_TRUE(e.message().contains(QStringLiteral("does not exist"))) << e.message().toStdString();
    }
}

TEST_F(FakeLp, QueueNamesThatLpWouldReadOtherwiseAreRefused)
{
    const QByteArray out = dir.filePath(QStringLiteral("ran")).toLocal8Bit();
    // The script leaves a file behind if it is run at all.
    script("touch '" + out + "'\ncat > /dev/null\n");
    for (const char *bad : {"-o", "a b", "a#b", "x;rm -rf /"})
        EXPECT_THROW(platform::WriteToPrinterPort(QString::fromUtf8(bad), "x"), PrinterPortError) << bad;
    // No bad name ever reached lp.
    EXPECT_FALSE(QFile::exists(QString::fromLocal8Bit(out)));
}

} // namespace
