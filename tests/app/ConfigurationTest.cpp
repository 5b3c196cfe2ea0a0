#include "core/vrkCommon.h"
#include "core/vrkDoMessage.h"
#include "app/vrkMainForm.h"
#include "tests/support/Scramble.h"
#include "resources/ProgramTexts.h"
#include "resources/SafeguardTexts.h"
#include "tests/support/PlainUser.h"
#include "tests/support/TempProgramDir.h"
#include "platform/ui/Dialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

TEST(Configuration, DecryptStrTable)
{
    struct Case {
        QString in;
        QString out;
    };
    const QString user = ScrambleForTest("SYSDBA", DecryptStartKey);
    const QString pwd = ScrambleForTest("pässwörd", DecryptStartKey);
    const Case cases[] = {
        {user, "SYSDBA"},
        {user.toLower(), "SYSDBA"},         // upper-cased first
        {pwd, "pässwörd"},                  // UTF-8 bytes
        {user + "F", "SYSDBA"},             // an odd last character is ignored
        {"", ""},
        {"0G", ""},                         // not hexadecimal
        {user.left(4) + "x1", ""},
        {" 1", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecryptStr(c.in, DecryptStartKey), c.out) << c.in.toStdString();
    EXPECT_NE(DecryptStr(user, DecryptStartKey + 1), "SYSDBA");
}

TEST(Configuration, SplitString)
{
    EXPECT_EQ(SplitString("", ';'), QStringList({""}));
    EXPECT_EQ(SplitString(";", ';'), QStringList({"", ""}));
    EXPECT_EQ(SplitString("a;;b;", ';'), QStringList({"a", "", "b", ""}));
}

TEST(Configuration, IniRoutinesOpenReadWriteCloseEveryCall)
{
    TempProgramDir home;
    const QString f = home.File("x.ini");
    EXPECT_EQ(ReadInteger_Ini(f, "S", "K", 4), 4);
    WriteInteger_Ini(f, "S", "K", 9);
    EXPECT_EQ(ReadInteger_Ini(f, "s", "k", 4), 9);
    home.Write("x.ini", "[S]\r\nK=changed by hand\r\n");  // nothing cached
    EXPECT_EQ(ReadString_Ini(f, "S", "K", ""), "changed by hand");
    EXPECT_EQ(ReadInteger_Ini(f, "S", "K", 4), 4);
    EXPECT_EQ(GetExePath(), home.Path());
}

// The start changes the current folder, so a program folder given relative
// to where the program was started must not move with it.
TEST(Configuration, ARelativeProgramFolderIsTakenFromWhereTheProgramStarted)
{
    TempProgramDir home;
    const QString oldCurrent = QDir::currentPath();
    QDir::setCurrent(home.Path());
    qputenv("SORVEX_HOME", "desk");
    const QString expected = QDir(home.Path()).canonicalPath() + QStringLiteral("/desk/");
    EXPECT_EQ(GetExePath(), expected);
    QDir::setCurrent(oldCurrent);
}

class MainFormConfig : public ::testing::Test {
protected:
    // The boxes the start shows, answered as the operator's OK.
    void SetUp() override
    {
        oldBoxes = SetMessageBoxHook([this](const TMessageBoxRequest& R) {
            boxes << R.Text;
            return IDOK;
        });
    }
    void TearDown() override { SetMessageBoxHook(oldBoxes); }
    TMessageBoxHook oldBoxes;
    QStringList boxes;
    TempProgramDir home;
    std::unique_ptr<TformMain> Load()
    {
        auto f = std::make_unique<TformMain>(nullptr);
        f->getIniValues();
        return f;
    }
};

// A first start without the device file leaves a file holding the result
// board's and the start desk's keys only: the language, the ports, the types
// and the test entry are not written.
TEST_F(MainFormConfig, FirstStartWritesOnlyTheKeysItWritesBack)
{
    auto f = Load();
    EXPECT_EQ(f->vcUILanguageCode, "EN");
    EXPECT_EQ(f->iChipReadDelay, 5);
    EXPECT_EQ(f->vc_chip_read_successively, "E");
    EXPECT_EQ(f->s_db_name, "");
    EXPECT_EQ(home.Read("vrkEvent.ini"),
              "[CHIP_READER]\nREAD_FOREST=K\nREAD_DELAY=5\n"
              "RESULT_BOARD_RENTED_CHIP_SOUND=0\nRESULT_BOARD_MP_CHIP_SOUND=0\n\n"
              "[UI]\nRESULT_BOARD_STYLE=0\n");
    EXPECT_TRUE(QDir(home.Path() + "log").exists());
    EXPECT_TRUE(QDir(home.Path() + "receive").exists());
    EXPECT_TRUE(QDir(home.Path() + "send").exists());
    EXPECT_FALSE(QFile::exists(home.File("vrkEventSystem.ini")));  // never written
}

// LANGUAGE missing or 0 gives English, any other value Finnish; the key is
// never written, neither added nor changed.
TEST_F(MainFormConfig, TheLanguageComesFromTheFileAndIsNeverWritten)
{
    struct TCase {
        QByteArray File;
        const char* Code;
    };
    for (const TCase& c : {TCase{"[CHIP_READER]\nCOM=/dev/pts/7\n", "EN"}, TCase{"[UI]\nLANGUAGE=0\n", "EN"},
                           TCase{"[UI]\nLANGUAGE=1\n", "FI"}, TCase{"[UI]\nLANGUAGE=7\n", "FI"}}) {
        home.Write("vrkEvent.ini", c.File);
        auto f = Load();
        EXPECT_EQ(f->vcUILanguageCode, c.Code) << c.File.toStdString();
        const QByteArray after = home.Read("vrkEvent.ini");
        EXPECT_EQ(after.count("LANGUAGE="), c.File.count("LANGUAGE=")) << after.toStdString();
        if (c.File.contains("LANGUAGE=")) {
            EXPECT_TRUE(after.contains(c.File.mid(c.File.indexOf("LANGUAGE="), 10))) << after.toStdString();
        }
    }
}

// The file the build delivers beside the program gives a Finnish desk, and
// the start leaves its every line as it was.
TEST_F(MainFormConfig, TheDeliveredDeviceFileGivesAFinnishDesk)
{
    QFile delivered(QStringLiteral(SORVEX_SOURCE_DIR "/eventdb/vrkEvent.ini"));
    ASSERT_TRUE(delivered.open(QIODevice::ReadOnly));
    const QByteArray text = delivered.readAll();
    home.Write("vrkEvent.ini", text);
    auto f = Load();
    EXPECT_EQ(f->vcUILanguageCode, "FI");
    EXPECT_EQ(f->iUILanguage, 1);
    const QByteArray after = home.Read("vrkEvent.ini");
    for (const QByteArray& line : text.split('\n'))
        EXPECT_TRUE(after.contains(line.trimmed())) << line.toStdString();
}

TEST_F(MainFormConfig, ReadsBothFiles)
{
    home.Write("vrkEventSystem.ini",
               ("[CONNECT_PARAMS]\r\nDB_NAME=sorvex.Fdb\r\nUSER_NAME=" + ScrambleForTest("SYSDBA", DecryptStartKey) +
                "\r\nPASSWORD=zz\r\n[WEB_SERVICE]\r\nREST_BASE_URL=https://h/apex/sorvex/api/v1\r\n")
                   .toUtf8());
    home.Write("vrkEvent.ini",
               "[CHIP_READER]\r\nCOM=/dev/ttyUSB0\r\nREAD_DELAY=2\r\n[CHIP_PRINTER]\r\nCOM=/dev/ttyS1\r\nTYPE=1\r\n"
               "[UI]\r\nLANGUAGE=7\r\nTEST=K\r\n");
    auto f = Load();
    EXPECT_EQ(f->s_db_name, home.Path() + "sorvex.Fdb");  // folder put in front, value as written
    EXPECT_EQ(f->s_db_user_name, "SYSDBA");
    EXPECT_EQ(f->s_db_password, "");                      // malformed hexadecimal
    EXPECT_EQ(f->vc_rest_base_url, "https://h/apex/sorvex/api/v1");
    EXPECT_EQ(f->n_chip_reader_com, "/dev/ttyUSB0");
    EXPECT_EQ(f->iChipReadDelay, 2);
    EXPECT_EQ(f->n_chip_printer_type, 1);
    EXPECT_EQ(f->n_chip_printer_com, "/dev/ttyS1");
    EXPECT_EQ(f->vcUILanguageCode, "FI");
    EXPECT_EQ(f->vc_ui_test_new_run, "K");
}

TEST_F(MainFormConfig, DbNameWithFolderOrServerStaysUnchanged)
{
    for (const QString& name : {QString("/data/SORVEX.FDB"), QString("host:/db/sorvex.fdb")}) {
        home.Write("vrkEventSystem.ini", ("[CONNECT_PARAMS]\r\nDB_NAME=" + name + "\r\n").toUtf8());
        EXPECT_EQ(Load()->s_db_name, name);
    }
}

// The desk's files are found by name without regard to case: an operator
// who saved them as "VRKEVENT.INI" or kept the database as "Sorvex.Fdb" has
// the start read them, and the keys written back go into that same file.
// Where both spellings lie side by side, the exact name is the one.
TEST_F(MainFormConfig, FileNamesAreMatchedWithoutRegardToCase)
{
    struct TCase {
        const char* SystemFile;
        const char* DeviceFile;
        const char* Database;
        const char* Shadow;  // a second device file, differing only in case
    };
    for (const TCase& c : {TCase{"VRKEVENTSYSTEM.INI", "VRKEVENT.INI", "Sorvex.Fdb", nullptr},
                           TCase{"vrkeventsystem.ini", "VrkEvent.Ini", "sorvex.fdb", nullptr},
                           TCase{"vrkEventSystem.ini", "vrkEvent.ini", "SORVEX.FDB", "VRKEVENT.INI"}}) {
        SCOPED_TRACE(c.DeviceFile);
        TempProgramDir desk;
        desk.Write(c.SystemFile, "[CONNECT_PARAMS]\nDB_NAME=sorvex.fdb\n[WEB_SERVICE]\nREST_BASE_URL=https://h/api\n");
        desk.Write(c.DeviceFile, "[CHIP_READER]\nCOM=/dev/ttyUSB0\nREAD_DELAY=2\n[UI]\nLANGUAGE=1\n");
        if (c.Shadow)
            desk.Write(c.Shadow, "[CHIP_READER]\nREAD_DELAY=9\n");
        desk.Write(c.Database, "the day's runs");
        auto f = Load();
        EXPECT_EQ(f->s_db_name, desk.File(c.Database));
        EXPECT_EQ(f->vc_rest_base_url, "https://h/api");
        EXPECT_EQ(f->n_chip_reader_com, "/dev/ttyUSB0");
        EXPECT_EQ(f->iChipReadDelay, 2);
        EXPECT_EQ(f->vcUILanguageCode, "FI");
        EXPECT_EQ(SystemIniFile(), desk.File(c.SystemFile));
        EXPECT_EQ(DeviceIniFile(), desk.File(c.DeviceFile));
        // the write-back went into the operator's file, none beside it
        EXPECT_TRUE(desk.Read(c.DeviceFile).contains("RESULT_BOARD_STYLE=0")) << desk.Read(c.DeviceFile).toStdString();
        QStringList entries = QDir(desk.Path()).entryList(QDir::Files);
        entries.removeIf([](const QString& e) { return e.endsWith(QStringLiteral(".csv")); });
        entries.sort();
        QStringList expected{c.SystemFile, c.DeviceFile, c.Database};
        if (c.Shadow) {
            expected << c.Shadow;
            EXPECT_EQ(desk.Read(c.Shadow), "[CHIP_READER]\nREAD_DELAY=9\n");
        }
        expected.sort();
        EXPECT_EQ(entries, expected);
    }
}

// A device file the operator made read-only is read, and its values are the
// desk's; the start's first write-back is refused before anything is written
// (the file keeps its every byte), told once in a box and the day log, and
// the start goes on. As root, whose writes pass every permission check, and
// as an ordinary user alike.
TEST_F(MainFormConfig, AReadableDeviceFileThatCannotBeWrittenIsToldAndStillRead)
{
    const QByteArray kept = "[CHIP_READER]\nCOM=/dev/ttyUSB0\nREAD_DELAY=2\n[UI]\nLANGUAGE=1\nTEST=K\n";
    const QString file = home.File(txt::DeviceIniName);
    for (const bool plainUser : {false, true}) {
        SCOPED_TRACE(plainUser ? "an ordinary user" : "root");
        boxes.clear();
        QFile::remove(file);
        home.Write(txt::DeviceIniName, kept);
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);  // chmod 444
        {
            std::unique_ptr<TPlainUser> user;
            if (plainUser)
                user = std::make_unique<TPlainUser>(home.Path());
            auto f = Load();
            EXPECT_EQ(f->n_chip_reader_com, "/dev/ttyUSB0");
            EXPECT_EQ(f->iChipReadDelay, 2);
            EXPECT_EQ(f->vcUILanguageCode, "FI");
            EXPECT_EQ(f->vc_ui_test_new_run, "K");
            EXPECT_EQ(f->vc_chip_read_forest, "K");  // the default, in memory
        }
        EXPECT_EQ(home.Read(txt::DeviceIniName), kept);
        EXPECT_EQ(QFileInfo(file).permissions() & (QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther),
                  QFileDevice::Permissions());
        ASSERT_EQ(boxes.size(), 1) << boxes.join('|').toStdString();
        EXPECT_TRUE(boxes[0].startsWith(txt::IniWriteFailed)) << boxes[0].toStdString();
        const QString log = QString::fromUtf8(home.Read(QFileInfo(DayLogFileName(QDate::currentDate())).fileName()));
        EXPECT_EQ(log.count(txt::IniWriteFailed), plainUser ? 2 : 1) << log.toStdString();
    }
}

TEST_F(MainFormConfig, MalformedAndUnwritableFilesDoNotStopTheStart)
{
    home.Write("vrkEventSystem.ini", QByteArray("\x00\xff\xfe garbage [[[ =\n==\n", 20));
    QDir(home.Path()).mkdir("vrkEvent.ini");  // cannot be written, not even by root
    auto f = Load();
    EXPECT_EQ(f->s_db_name, "");
    EXPECT_EQ(f->iChipReadDelay, 5);
    EXPECT_EQ(f->vcUILanguageCode, "EN");
    // told once, in a box, and the start goes on
    ASSERT_EQ(boxes.size(), 1) << boxes.join('|').toStdString();
    EXPECT_TRUE(boxes[0].startsWith(txt::IniUnreadable) || boxes[0].startsWith(txt::IniWriteFailed)) << boxes[0].toStdString();
}

TEST_F(MainFormConfig, UnreadableDeviceFileIsLoggedAndNeverWrittenOver)
{
    const QByteArray kept = "[CHIP_READER]\r\nCOM=/dev/ttyUSB0\r\nREAD_DELAY=2\r\n[UI]\r\nLANGUAGE=1\r\n";
    home.Write("vrkEvent.ini", kept);
    QFile::setPermissions(home.File("vrkEvent.ini"), QFileDevice::WriteOwner);  // chmod 200
    {
        TPlainUser user(home.Path());
        auto f = Load();
        EXPECT_EQ(f->iChipReadDelay, 5);  // defaults in memory
        EXPECT_EQ(f->vcUILanguageCode, "EN");
    }
    QFile::setPermissions(home.File("vrkEvent.ini"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(home.Read("vrkEvent.ini"), kept);
    const QString log = QString::fromUtf8(home.Read(QFileInfo(DayLogFileName(QDate::currentDate())).fileName()));
    EXPECT_TRUE(log.contains(txt::IniUnreadable)) << log.toStdString();
    ASSERT_EQ(boxes.size(), 1) << boxes.join('|').toStdString();
    EXPECT_TRUE(boxes[0].startsWith(txt::IniUnreadable));
}

TEST_F(MainFormConfig, InvalidNumbersAreLoggedWithFileSectionKeyAndText)
{
    home.Write("vrkEvent.ini", "[CHIP_READER]\r\nREAD_DELAY=99999999999999999999\r\n[UI]\r\nRESULT_BOARD_STYLE=1e9\r\n"
                               "LANGUAGE=0x\r\n[CHIP_PRINTER]\r\nTYPE=1\r\n");
    auto f = Load();
    EXPECT_EQ(f->iChipReadDelay, 5);
    EXPECT_EQ(f->iResultBoardStyle, 0);
    EXPECT_EQ(f->n_chip_printer_type, 1);
    const QString log = QString::fromUtf8(home.Read(QFileInfo(DayLogFileName(QDate::currentDate())).fileName()));
    const QString file = home.File("vrkEvent.ini");
    for (const auto& [section, key, text] : {std::tuple{"CHIP_READER", "READ_DELAY", "99999999999999999999"},
                                             std::tuple{"UI", "RESULT_BOARD_STYLE", "1e9"},
                                             std::tuple{"UI", "LANGUAGE", "0x"}})
        EXPECT_TRUE(log.contains(txt::IniBadNumber.arg(file, section, key, text))) << key << "\n" << log.toStdString();
    EXPECT_EQ(log.count(";Warning;"), 3) << log.toStdString();
}

// The keys written back at start are written with the value in use, also
// when the file held a text that is no number (the day log keeps that text,
// above); a key that is only read stays as the user wrote it.
TEST_F(MainFormConfig, KeysWrittenBackAtStartHoldTheValueInUse)
{
    const QByteArray written = "[CHIP_READER]\r\nREAD_FOREST=E\r\nREAD_DELAY=viisi\r\nRESULT_BOARD_RENTED_CHIP_SOUND=1,5\r\n"
                               "RESULT_BOARD_MP_CHIP_SOUND=3\r\n[CHIP_PRINTER]\r\nTYPE=kaksi\r\n"
                               "[UI]\r\nRESULT_BOARD_STYLE=1e9\r\nLANGUAGE=suomi\r\n";
    home.Write("vrkEvent.ini", written);
    auto f = Load();
    EXPECT_EQ(f->iChipReadDelay, 5);
    EXPECT_EQ(f->iResultBoardStyle, 0);
    EXPECT_EQ(f->vcUILanguageCode, "EN");
    const QByteArray after = home.Read("vrkEvent.ini");
    // (a file brought with CR LF line ends is written back with LF)
    for (const QByteArray& line : {QByteArray("READ_FOREST=E\n"), QByteArray("READ_DELAY=5\n"),
                                  QByteArray("RESULT_BOARD_RENTED_CHIP_SOUND=0\n"),
                                  QByteArray("RESULT_BOARD_MP_CHIP_SOUND=3\n"), QByteArray("RESULT_BOARD_STYLE=0\n"),
                                  QByteArray("TYPE=kaksi\n"), QByteArray("LANGUAGE=suomi\n")})
        EXPECT_TRUE(after.contains(line)) << line.toStdString() << " missing from\n" << after.toStdString();
    EXPECT_FALSE(after.contains("viisi")) << after.toStdString();
    EXPECT_FALSE(after.contains('\r')) << after.toStdString();
}
