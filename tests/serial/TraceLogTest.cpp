// The byte trace and the dispatch log written to files.

#include "tests/serial/FakeDispatcher.h"
#include "tests/support/TempProgramDir.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

QString ReadText(const QString& Name)
{
    QFile f(Name);
    f.open(QIODevice::ReadOnly);
    return QString::fromLatin1(f.readAll());
}

}  // namespace

TEST(TraceLog, ReceivedAndSentBytesAreWrittenByKind)
{
    TempProgramDir dir;
    // Each pass uses a fresh dispatcher and its own file: decimal first, then hex.
    for (bool hex : {false, true}) {
        FakeDispatcher d;
        ASSERT_EQ(d.Open(), 0);
        ASSERT_EQ(d.InitTracing(100), 0);
        d.Feed("AB");
        // ExtractData moves the fed bytes into the ring, and the two GetChar calls then take both
        // of them before PutChar sends the byte 2.
        d.ExtractData();
        uint8_t c;
        d.GetChar(c);
        d.GetChar(c);
        d.PutChar(2);
        const QString name = dir.File(hex ? "hex.trc" : "dec.trc");
        ASSERT_EQ(d.DumpTrace(name, hex, false), 0);
        // The expected layout is "Receive: ", the printable bytes "AB", a blank line, then
        // "Transmit: " with the byte 2 in brackets. It is written as [2] in decimal and [02] in
        // hex.
        const QStringList lines = ReadText(name).split("\r\n");
        ASSERT_GE(lines.size(), 5);
        EXPECT_EQ(lines[0], "Receive: ");
        EXPECT_EQ(lines[1], "AB");
        EXPECT_EQ(lines[2], "");
        EXPECT_EQ(lines[3], "Transmit: ");
        EXPECT_EQ(lines[4], hex ? "[02]" : "[2]");
    }
}

TEST(TraceLog, AWrappedRingKeepsTheNewestOldestFirst)
{
    TempProgramDir dir;
    FakeDispatcher d;
    ASSERT_EQ(d.Open(), 0);
    // With room for three entries, the five bytes a..e overwrite a and b. The line after the
    // header should then hold c, d, e, oldest first.
    ASSERT_EQ(d.InitTracing(3), 0);
    for (char ch : QByteArray("abcde"))
        d.AddTraceEntry('R', static_cast<uint8_t>(ch));
    ASSERT_EQ(d.DumpTrace(dir.File("w.trc"), false, false), 0);
    // value(1) yields an empty string if the file has fewer than two lines, so a missing line
    // fails the comparison rather than crashing.
    EXPECT_EQ(ReadText(dir.File("w.trc")).split("\r\n").value(1), "cde");
}

TEST(TraceLog, AnEmptyTraceWritesNoFile)
{
    TempProgramDir dir;
    FakeDispatcher d;
    ASSERT_EQ(d.Open(), 0);
    ASSERT_EQ(d.InitTracing(10), 0);
    // Dumping an empty trace still reports 0, although no file is created.
    EXPECT_EQ(d.DumpTrace(dir.File("e.trc"), true, false), 0);
    EXPECT_FALSE(QFile::exists(dir.File("e.trc")));
}

TEST(TraceLog, TheDispatchLogDropsTheOldestBeyondItsSize)
{
    TempProgramDir dir;
    FakeDispatcher d;
    ASSERT_EQ(d.Open(), 0);
    // Three 60-character strings are logged into a size of 100. The checks expect the first string
    // not to survive whole, while at least 20 characters each of the second and third remain.
    d.InitDispatchLogging(100);
    for (char ch : QByteArray("123"))
        d.AddStringToLog(QByteArray(60, ch));
    ASSERT_EQ(d.DumpDispatchLog(dir.File("d.log"), true, false), 0);
    const QString text = ReadText(dir.File("d.log"));
    EXPECT_TRUE(text.startsWith("DORV v5.00\r\n"));
    EXPECT_TRUE(text.contains("Time      Type      SubType       Data      OtherData"));
    EXPECT_FALSE(text.contains(QString(60, '1')));
    EXPECT_TRUE(text.contains(QString(20, '2')));
    EXPECT_TRUE(text.contains(QString(20, '3')));
    EXPECT_TRUE(text.contains("User"));
}

// A telnet entry without data names its option in brackets; a value beyond
// the option table leaves the brackets empty.
TEST(TraceLog, ATelnetEntryNamesItsOption)
{
    TempProgramDir dir;
    FakeDispatcher d;
    ASSERT_EQ(d.Open(), 0);
    d.InitDispatchLogging(1000);
    // Option value 1 should print as 00000001 followed by [Echo]. Value 43 (0x2b) lies beyond the
    // option table and gets empty brackets.
    d.AddDispatchEntry(TDispatchType::dtTelnet, TDispatchSubType::dstNone, 1, QByteArray());
    d.AddDispatchEntry(TDispatchType::dtTelnet, TDispatchSubType::dstNone, 43, QByteArray());
    ASSERT_EQ(d.DumpDispatchLog(dir.File("t.log"), true, false), 0);
    const QStringList lines = ReadText(dir.File("t.log")).split(QStringLiteral("\r\n"));
    QStringList telnet;
    for (const QString& l : lines)
        if (l.contains(QStringLiteral("Telnet")))
            telnet << l;
    ASSERT_EQ(telnet.size(), 2);
    EXPECT_TRUE(telnet[0].endsWith(QStringLiteral("00000001  [Echo]"))) << telnet[0].toStdString();
    EXPECT_TRUE(telnet[1].endsWith(QStringLiteral("0000002b  []"))) << telnet[1].toStdString();
}
