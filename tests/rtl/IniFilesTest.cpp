#include "platform/rtl/Exception.h"
#include "platform/rtl/IniFiles.h"
#include "tests/support/PlainUser.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
QByteArray ReadAll(const QString& n)
{
    QFile f(n);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
void WriteAll(const QString& n, const QByteArray& b)
{
    QFile f(n);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(b);
}
}  // namespace

// A file from Windows (CR LF) and one edited on Linux (LF) read alike; both
// are written back with LF, the line end of a Linux text file.
TEST(IniFiles, ProfileSemantics)
{
    for (const QByteArray& lineEnd : {QByteArray("\r\n"), QByteArray("\n")}) {
        SCOPED_TRACE(lineEnd.toHex().toStdString());
        QTemporaryDir dir;
        const QString name = dir.path() + "/a.ini";
        WriteAll(name, QByteArray("; comment\r\n[Chip_Reader]\r\n  Read_Delay = 7 \r\nCOM=\"/dev/ttyUSB0\"\r\nbad line\r\nNUM=x1\r\n")
                           .replace("\r\n", lineEnd));
        TIniFile ini(name);
        EXPECT_EQ(ini.ReadInteger("CHIP_READER", "READ_DELAY", 5), 7);  // case-insensitive, trimmed
        EXPECT_EQ(ini.ReadString("chip_reader", "com", ""), "/dev/ttyUSB0");  // quotes stripped
        EXPECT_EQ(ini.ReadInteger("CHIP_READER", "NUM", 3), 3);   // not a whole number
        EXPECT_EQ(ini.ReadString("UI", "TEST", "E"), "E");        // missing section
        EXPECT_EQ(TIniFile(dir.path() + "/none.ini").ReadInteger("A", "B", 42), 42);  // missing file

        ini.WriteString("CHIP_READER", "read_delay", "3");
        ini.WriteString("UI", "TEST", "K");
        EXPECT_EQ(QString::fromUtf8(ReadAll(name)),
                  QString("; comment\n[Chip_Reader]\nRead_Delay=3\nCOM=\"/dev/ttyUSB0\"\nbad line\nNUM=x1\n\n"
                          "[UI]\nTEST=K\n"));
    }
}

TEST(IniFiles, WriteCreatesFileAndReportsUnwritableTargets)
{
    QTemporaryDir dir;
    TIniFile ini(dir.path() + "/new.ini");
    ini.WriteInteger("S", "K", 1);
    EXPECT_EQ(ReadAll(dir.path() + "/new.ini"), "[S]\nK=1\n");
    // A folder standing where the file should be cannot be written, even as root.
    QDir(dir.path()).mkdir("blocked.ini");
    TIniFile blocked(dir.path() + "/blocked.ini");
    EXPECT_THROW(blocked.WriteString("S", "K", "v"), EIniFileException);
    EXPECT_EQ(blocked.ReadString("S", "K", "d"), "d");
}

TEST(IniFiles, MemIniFileKeepsChangesUntilUpdate)
{
    QTemporaryDir dir;
    const QString name = dir.path() + "/m.ini";
    TMemIniFile m(name);
    m.WriteString("A", "x", "1");
    m.WriteString("A", "y", "2");
    m.WriteString("B", "z", "3");
    EXPECT_FALSE(QFile::exists(name));
    m.UpdateFile();
    TMemIniFile r(name);
    TStringList keys;
    r.ReadSection("a", keys);
    EXPECT_EQ(keys.ToQStringList(), QStringList({"x", "y"}));
    r.EraseSection("A");
    r.DeleteKey("B", "Z");
    TStringList sections;
    r.ReadSections(sections);
    EXPECT_EQ(sections.ToQStringList(), QStringList({"B"}));
    EXPECT_FALSE(r.ValueExists("B", "z"));
}

TEST(IniFiles, UnreadableFileIsNeverWrittenOver)
{
    QTemporaryDir dir;
    const QString name = dir.path() + "/locked.ini";
    const QByteArray kept = "[CHIP_READER]\r\nCOM=/dev/ttyUSB0\r\nREAD_DELAY=2\r\n";
    WriteAll(name, kept);
    QFile::setPermissions(name, QFileDevice::WriteOwner);  // chmod 200
    {
        TPlainUser user(dir.path());
        EXPECT_FALSE(IniFileReadError(name).isEmpty());
        TIniFile ini(name);
        EXPECT_EQ(ini.ReadInteger("CHIP_READER", "READ_DELAY", 5), 5);  // defaults in memory
        try {
            ini.WriteInteger("CHIP_READER", "READ_DELAY", 5);
            ADD_FAILURE() << "an unreadable file was written";
        } catch (const EIniFileException& e) {
            EXPECT_TRUE(e.Message().contains("Unable to read")) << e.Message().toStdString();
        }
        TMemIniFile mem(name);
        EXPECT_FALSE(mem.ReadError().isEmpty());
        mem.WriteString("UI", "LANGUAGE", "1");
        EXPECT_THROW(mem.UpdateFile(), EIniFileException);
    }
    QFile::setPermissions(name, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(ReadAll(name), kept);
    EXPECT_TRUE(IniFileReadError(name).isEmpty());
    EXPECT_TRUE(IniFileReadError(dir.path() + "/missing.ini").isEmpty());
}

// A read-only file keeps its bytes: the write is refused before anything is
// written, no temporary file is left beside it, and both kinds of INI file
// say so. Root's writes pass every permission check, so the file's own mark
// is what refuses them.
TEST(IniFiles, AReadOnlyFileIsRefusedBeforeAnythingIsWritten)
{
    QTemporaryDir dir;
    const QString name = dir.path() + "/vrkEvent.ini";
    const QByteArray kept = "[CHIP_READER]\nREAD_DELAY=2\n";
    WriteAll(name, kept);
    QFile::setPermissions(name, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    TIniFile ini(name);
    EXPECT_EQ(ini.ReadInteger("CHIP_READER", "READ_DELAY", 5), 2);
    try {
        ini.WriteInteger("CHIP_READER", "READ_DELAY", 7);
        ADD_FAILURE() << "a read-only file was written";
    } catch (const EIniFileException& e) {
        EXPECT_TRUE(e.Message().contains(name)) << e.Message().toStdString();
    }
    TMemIniFile mem(name);
    mem.WriteString("UI", "LANGUAGE", "1");
    EXPECT_THROW(mem.UpdateFile(), EIniFileException);
    EXPECT_EQ(ReadAll(name), kept);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"vrkEvent.ini"});
    // Made writable again, it takes the value.
    QFile::setPermissions(name, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ini.WriteInteger("CHIP_READER", "READ_DELAY", 7);
    EXPECT_EQ(ini.ReadInteger("CHIP_READER", "READ_DELAY", 5), 7);
}
