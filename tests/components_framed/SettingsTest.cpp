// The settings storage and the frame controller that loads, saves and pushes
// its settings.
#include "components/base/rLibraryLog.h"
#include "components/framed/FcCmboBx.h"
#include "components/framed/FcFrameController.h"
#include "components/framed/FcLstBox.h"
#include "components/framed/FcPanel.h"
#include "components/framed/FcRegIniFile.h"
#include "components/framed/FcSystem.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/IniFiles.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "tests/support/PlainUser.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A path below a plain file in Dir, where no folder can be made, not even by
// root; empty when that file cannot be written.
QString PathUnderAFile(const QTemporaryDir& Dir, const char* Name)
{
    // Creates an empty regular file named blocker in Dir and returns Dir/blocker/Name; because
    // blocker is a file, no directory can ever exist on that path. The file is closed at once
    // because only its existence matters.
    QFile blocker(Dir.filePath(QStringLiteral("blocker")));
    if (!blocker.open(QIODevice::WriteOnly))
        return QString();
    blocker.close();
    return Dir.filePath(QStringLiteral("blocker/") + QLatin1String(Name));
}

// "asetukset.ini" in Dir holding Bytes; empty when it cannot be written.
QString WriteSettingsFile(const QTemporaryDir& Dir, const QByteArray& Bytes)
{
    // Writes Bytes as they are, with no text conversion, so a test can lay down a file in any byte
    // form. A failed open or a short write gives an empty path, which callers reject with
    // ASSERT_FALSE. f is closed when it goes out of scope at the return, so the bytes are on disk
    // before the caller opens the path.
    const QString path = Dir.filePath(QStringLiteral("asetukset.ini"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(Bytes) != Bytes.size())
        return QString();
    return path;
}

}  // namespace

TEST(RegIniFileTest, PathRulesAndRoundTrip)
{
    QTemporaryDir dir;
    TFcRegIniFile ini(nullptr);
    const QString exeDir = QFileInfo(QCoreApplication::applicationFilePath()).absolutePath();
    // A bare name with no folder or extension: the store appends .ini and puts the file in the
    // program's folder, as the check below expects.
    ini.SetPath(QStringLiteral("framed_layout"));
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("S"), QStringLiteral("K")));
    EXPECT_EQ(ini.Path(), exeDir + QStringLiteral("/framed_layout.ini")) << "a bare name beside the program";
    // Removes any file the steps above made beside the program, so later runs do not start with
    // it.
    QFile::remove(ini.Path());

    const QString file = dir.filePath(QStringLiteral("tb.ini"));
    ini.SetPath(file);
    ini.WriteInteger(QStringLiteral("Bar"), QStringLiteral("Count"), 6);
    ini.WriteString(QStringLiteral("Bar"), QStringLiteral("Control0"), QStringLiteral("##btnNew"));
    ini.WriteBool(QStringLiteral("Bar"), QStringLiteral("Flat"), true);
    ini.WriteFloat(QStringLiteral("Bar"), QStringLiteral("Ratio"), 1.5);
    ini.WriteBinaryStream(QStringLiteral("Bar"), QStringLiteral("Blob"), QByteArray("\x01\xFF", 2));
    // A second store reads the file while ini is still alive, so each write must already be on
    // disk: with auto-update left at its default a write goes straight to the file, unlike the
    // test below where it is turned off.
    TFcRegIniFile again(nullptr);
    again.SetPath(file);
    EXPECT_EQ(again.ReadInteger(QStringLiteral("Bar"), QStringLiteral("Count"), 0), 6);
    EXPECT_EQ(again.ReadString(QStringLiteral("Bar"), QStringLiteral("Control0"), QString()), QStringLiteral("##btnNew"));
    EXPECT_TRUE(again.ReadBool(QStringLiteral("Bar"), QStringLiteral("Flat"), false));
    EXPECT_DOUBLE_EQ(again.ReadFloat(QStringLiteral("Bar"), QStringLiteral("Ratio"), 0), 1.5);
    // The blob holds a 0xFF byte, so the round trip must keep bytes that are not plain ASCII.
    EXPECT_EQ(again.ReadBinaryStream(QStringLiteral("Bar"), QStringLiteral("Blob")), QByteArray("\x01\xFF", 2));
    // A key never written gives back the default passed, 42.
    EXPECT_EQ(again.ReadInteger(QStringLiteral("Bar"), QStringLiteral("Missing"), 42), 42);
}

// An INI file keeps a time as the time of day alone, and reads one back.
TEST(RegIniFileTest, AnIniFileKeepsATimeAsATime)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("times.ini"));
    {
        // The writer lives in its own block so it is destroyed before the file is read as plain
        // text.
        TFcRegIniFile ini(nullptr);
        ini.SetPath(file);
        ini.WriteTime(QStringLiteral("Start"), QStringLiteral("First"), EncodeDateTime(2026, 6, 1, 12, 30, 0, 0));
    }
    TMemIniFile text(file);
    // Only the time of day is stored: 12:30 on the given date becomes 12:30:00 and the date is
    // dropped.
    EXPECT_EQ(text.ReadString(QStringLiteral("Start"), QStringLiteral("First"), QString()), QStringLiteral("12:30:00"));
    text.WriteString(QStringLiteral("Start"), QStringLiteral("ByHand"), QStringLiteral("9:05:00"));
    // UpdateFile puts the hand-written entry on disk before a fresh store reads the file.
    text.UpdateFile();
    TFcRegIniFile ini(nullptr);
    ini.SetPath(file);
    EXPECT_DOUBLE_EQ(ini.ReadTime(QStringLiteral("Start"), QStringLiteral("First"), -1), EncodeTime(12, 30, 0, 0));
    // 9:05:00 has a one-digit hour, so the reader must accept it as well as the zero-padded form
    // the writer produces.
    EXPECT_DOUBLE_EQ(ini.ReadTime(QStringLiteral("Start"), QStringLiteral("ByHand"), -1), EncodeTime(9, 5, 0, 0));
    // A missing key returns the default passed, unchanged.
    EXPECT_DOUBLE_EQ(ini.ReadTime(QStringLiteral("Start"), QStringLiteral("Missing"), -1), -1);
}

TEST(RegIniFileTest, WithoutAutoUpdateTheFileIsWrittenAtTheEnd)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("late.ini"));
    {
        TFcRegIniFile ini(nullptr);
        ini.SetAutoUpdateIniFile(false);
        ini.SetPath(file);
        ini.WriteInteger(QStringLiteral("S"), QStringLiteral("K"), 1);
        // With auto-update off the write stays in memory: the file does not exist yet while the
        // store lives.
        EXPECT_FALSE(QFile::exists(file));
    }
    // Leaving the block destroys the store, and that is when the held values reach the file.
    EXPECT_TRUE(QFile::exists(file));
}

TEST(RegIniFileTest, RegistryModeKeepsTheKeyInItsOwnFile)
{
    QTemporaryDir home;
    // Points the per-user configuration folder at a temporary one, so the store's backing file
    // lands there and the real user's settings are not touched.
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    TFcRegIniFile reg(nullptr);
    reg.SetPathType(ptRegistry);
    // With no path set, a write in registry mode goes under a default key that begins with
    // \Software\Temp\, and its values are kept in a file under the configuration folder set above.
    reg.WriteString(QStringLiteral("ThemeManager"), QStringLiteral("ColorName"), QStringLiteral("METALLIC"));
    EXPECT_TRUE(reg.Path().startsWith(QStringLiteral("\\Software\\Temp\\")));
    EXPECT_TRUE(reg.StorageFileName().startsWith(home.path()));
    EXPECT_EQ(reg.AccessRights(), 0xF003Fu);
    // The checks above are EXPECTs, which do not return on failure, so the variable is cleared
    // here even when one of them fails.
    qunsetenv("XDG_CONFIG_HOME");
}

// A special folder that cannot be made (here it would lie under a file,
// which no user, not even root, can make a folder in) keeps the store
// there: the write reports why it failed, and no file appears beside the
// program instead.
TEST(RegIniFileTest, AFolderThatCannotBeMadeKeepsThePathAndTheWriteFails)
{
    QTemporaryDir home;
    // The configuration folder is put under a plain file, so it cannot be created by any user.
    const QString config = PathUnderAFile(home, "config");
    ASSERT_FALSE(config.isEmpty());
    qputenv("XDG_CONFIG_HOME", config.toLocal8Bit());
    const QString besideProgram =
        QFileInfo(QCoreApplication::applicationFilePath()).absolutePath() + QStringLiteral("/asetukset.ini");
    {
        TFcRegIniFile ini(nullptr);
        ini.SetSpecialFolder(sfUserAppDataRoaming);
        ini.SetPath(QStringLiteral("asetukset"));
        // A read from a store whose folder cannot exist is not an error: it gives the default, 7.
        EXPECT_EQ(ini.ReadInteger(QStringLiteral("S"), QStringLiteral("K"), 7), 7);
        // The resolved path stays in the folder that cannot be made instead of falling back to the
        // program's folder.
        EXPECT_EQ(ini.Path(), config + QStringLiteral("/asetukset.ini"));
        EXPECT_THROW(ini.WriteInteger(QStringLiteral("S"), QStringLiteral("K"), 1), EIniFileException);
    }
    EXPECT_FALSE(QFile::exists(besideProgram));
    // Removes the file should one have appeared, so a failure here does not carry over into later
    // runs.
    QFile::remove(besideProgram);
    qunsetenv("XDG_CONFIG_HOME");
}

namespace {

// Test double for a framed control: it records the number of every property the controller pushes,
// in order, and through Allowed lets the test choose which properties it asks to be told of;
// Allowed starts as fcnAll.
class Client : public TComponent, public IFcFramedProperties {
public:
    using TComponent::TComponent;
    void SetFrameProperty(TFcFrameControllerProperty P, const TFcFrameController*) override { Pushed << int(P); }
    TFcFrameControllerNotifications FrameControllerNotifications() const override { return Allowed; }
    TFcFrameControllerNotifications Allowed = fcnAll;
    QList<int> Pushed;
};

}  // namespace

TEST(FrameControllerTest, PushesAndStorage)
{
    TFcFrameController fc(nullptr);
    Client all(nullptr), some(nullptr);
    // A mask with only the frame-style bit set, so this client must receive that one property and
    // no other.
    some.Allowed = 1u << fcpFrameStyle;
    fc.AddControl(&all);
    fc.AddControl(&some);
    // The unrestricted client must see 16 pushes with fcpParentColor first, so both the count and
    // the start of the push order are fixed.
    EXPECT_EQ(all.Pushed.size(), 16) << "registering pushes every setting";
    EXPECT_EQ(all.Pushed.first(), int(fcpParentColor));
    EXPECT_EQ(some.Pushed, QList<int>({int(fcpFrameStyle)}));
    // Clearing the record lets the next check see only what one setter pushes.
    all.Pushed.clear();
    fc.SetColor(clYellow);
    EXPECT_EQ(all.Pushed, QList<int>({int(fcpColor)}));
    EXPECT_EQ(fc.FocusColor(), clYellow) << "the focus colour followed, not pushed by itself";

    // With no store attached, Save throws ENoRegIniFile instead of doing nothing.
    EXPECT_THROW(fc.Save(QStringLiteral("F")), ENoRegIniFile);
    QTemporaryDir dir;
    TFcRegIniFile ini(nullptr);
    ini.SetPath(dir.filePath(QStringLiteral("frames.ini")));
    fc.SetRegIniFile(&ini);
    fc.SetFrameStyle(fsFlatBold);
    fc.Save(QStringLiteral("F"));
    TFcFrameController other(nullptr);
    other.SetRegIniFile(&ini);
    // A second controller on the same store reads section F back, getting the frame style and
    // colour the first one saved.
    other.Load(QStringLiteral("F"));
    EXPECT_EQ(other.FrameStyle(), fsFlatBold);
    EXPECT_EQ(other.Color(), clYellow);
    // Loading a section that was never saved sets the values to the loading defaults, such as
    // clWindow and fsFlat, instead of keeping what section F gave.
    other.Load(QStringLiteral("Empty"));
    EXPECT_EQ(other.DisabledColor(), clWindow) << "the loading default, not the constructor's";
    EXPECT_EQ(other.FrameStyle(), fsFlat);
    // Locals are destroyed in reverse order, so all and some go before fc; they are taken off the
    // controller first.
    fc.RemoveControl(&all);
    fc.RemoveControl(&some);
}

TEST(FrameControllerTest, PanelsTakeTheFrameWhenVisible)
{
    auto form = std::make_unique<TForm>(nullptr);
    auto* panel = new TFcPanel(form.get());
    TFcFrameController fc(nullptr);
    // Attaching alone leaves the panel's outer border at fsRaised; only once the controller's
    // frame is made visible does its style reach BorderOuter, with FlatColorAdjustment set to 0.
    panel->SetFrameController(&fc);
    EXPECT_EQ(panel->BorderOuter(), fsRaised) << "an invisible frame changes nothing";
    fc.SetFrameStyle(fsFlatBold);
    fc.SetFrameVisible(true);
    EXPECT_EQ(panel->BorderOuter(), fsFlatBold);
    EXPECT_EQ(panel->FlatColorAdjustment(), 0);
    // fc is declared after the form, so it is destroyed before the form and the panel the form
    // owns; the panel is detached first.
    panel->SetFrameController(nullptr);
}

TEST(FrameControllerTest, ComboAndListBoxesTakeTheFrameAndTheirColours)
{
    auto form = std::make_unique<TForm>(nullptr);
    auto* combo = new TFcComboBox(form.get());
    auto* list = new TFcListBox(form.get());
    TFcFrameController fc(nullptr);
    // The controller is set up before either control is attached, so attaching must hand over
    // every setting already made; FrameColor is set only after attaching.
    fc.SetFrameStyle(fsFlatBold);
    fc.SetFrameHotTrack(true);  // before the sides: hot tracking frames all sides
    fc.SetFrameSides(SideBit(sdLeft));
    fc.SetDisabledColor(clYellow);
    combo->SetFrameController(&fc);
    list->SetFrameController(&fc);
    fc.SetFrameColor(clRed);
    // Both controls are viewed through their TFcFrameLook base, so one loop checks the same five
    // frame values on each.
    for (TFcFrameLook* look : {static_cast<TFcFrameLook*>(combo), static_cast<TFcFrameLook*>(list)}) {
        EXPECT_EQ(look->FrameStyle(), fsFlatBold);
        EXPECT_EQ(look->FrameSides(), SideBit(sdLeft));
        EXPECT_TRUE(look->FrameVisible());
        EXPECT_TRUE(look->FrameHotTrack());
        EXPECT_EQ(look->FrameColor(), clRed) << "a later change is pushed too";
    }
    EXPECT_EQ(combo->DisabledColor(), clYellow);
    EXPECT_EQ(list->DisabledColor(), clYellow);
    // Detached before fc, which goes out of scope before the form that owns both controls.
    combo->SetFrameController(nullptr);
    list->SetFrameController(nullptr);
}

#include "components/framed/FcIntegerList.h"

TEST(IntegerListTest, RangeSortingAndDuplicates)
{
    TFcIntegerList l;
    EXPECT_EQ(l.Add(-5), 0) << "no bounds while Min equals Max";
    l.Clear();
    // Raising Min to 10 above Max 0 drags Max up with it, so the bounds stay equal and the list
    // still has no range.
    l.SetMin(10);
    EXPECT_EQ(l.Max(), 10);
    EXPECT_EQ(l.Add(99), 0) << "equal bounds: still no range";
    l.Clear();
    // Now Min 10 and Max 20 form a range, and a value outside it on either side, 21 or 9, throws
    // EOutOfRange.
    l.SetMax(20);
    EXPECT_THROW(l.Add(21), EOutOfRange);
    EXPECT_THROW(l.Add(9), EOutOfRange);
    try {
        l.Add(15);
        // 15 is in the list, so a minimum of 16 is refused; the message ends with the new bound,
        // and its two lines are split by a carriage return.
        l.SetMin(16);
        FAIL();
    } catch (const EOutOfRange& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Unable to set new minimum value.\rList contains values below 16"));
    }
    EXPECT_EQ(l.Min(), 10) << "unchanged after the error";

    TFcIntegerList s;
    s.SetSorted(true);
    // A new list ignores duplicates: after 5 and 1 the sorted list is 1, 5, so adding 5 again
    // returns 1, where 5 already sits, and the count stays 2.
    EXPECT_EQ(s.Add(5), 0);
    s.Add(1);
    EXPECT_EQ(s.Add(5), 1) << "dupIgnore returns the existing index";
    EXPECT_EQ(s.Count(), 2);
    s.SetDuplicates(dupError);
    // With dupError the same duplicate throws EListError; Insert on a sorted list throws as well,
    // since a position chosen by the caller could break the order.
    EXPECT_THROW(s.Add(5), EListError);
    EXPECT_THROW(s.Insert(0, 3), EListError) << "no inserting into a sorted list";

    TFcIntegerList u;
    u.Add(7);
    u.Add(3);
    // Unsorted, the list is 7, 3; the duplicate 7 is not added, and the return is Count, 2,
    // instead of the index of the existing 7.
    EXPECT_EQ(u.Add(7), 2) << "unsorted dupIgnore: the end index, nothing added";
    EXPECT_EQ(u.Count(), 2);
    u.Insert(2, 9);
    EXPECT_EQ(u.Items(2), 9) << "Insert at Count appends";
    // 5 lies past Count, 3, so this Insert is refused.
    EXPECT_THROW(u.Insert(5, 1), EListError);
    u.Add(-4);
    // Sorting 7, 3, 9, -4 gives -4, 3, 7, 9; turning sorting off keeps that order, and Exchange(0,
    // 3) then swaps the two ends so 9 comes first.
    u.SetSorted(true);
    EXPECT_EQ(u.Items(0), -4);
    EXPECT_EQ(u.Items(3), 9);
    u.SetSorted(false);
    u.Exchange(0, 3);
    EXPECT_EQ(u.Items(0), 9) << "unsorting keeps the order, exchange works";
}

TEST(RegIniFileTest, TheFileIsWrittenInTheChosenEncoding)
{
    // Each case pairs an encoding with the bytes the file must start with: plain text for the
    // default, a UTF-8 byte order mark for feUTF8, and a UTF-16 little-endian mark for feUnicode,
    // then two characters of two bytes each. That last QByteArray gets an explicit length of 6
    // because its zero bytes would end a C string early.
    struct Case {
        TFcIniFileEncoding encoding;
        QByteArray start;
    } cases[] = {{feDefault, "[Ajanotto]"}, {feUTF8, "\xEF\xBB\xBF[Ajanotto]"}, {feUnicode, QByteArray("\xFF\xFE[\0A\0", 6)}};
    for (const Case& c : cases) {
        // Each encoding gets its own folder, so no file from an earlier case is read or added to.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("asetukset.ini"));
        {
            TFcRegIniFile ini(nullptr);
            ini.SetPath(path);
            ini.SetFileEncoding(c.encoding);
            ini.WriteString(QStringLiteral("Ajanotto"), QStringLiteral("Nimi"), QStringLiteral("Ääneslahti"));
        }
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.readAll().startsWith(c.start)) << int(c.encoding);
        // whatever the encoding, the value reads back
        TFcRegIniFile again(nullptr);
        again.SetPath(path);
        EXPECT_EQ(again.ReadString(QStringLiteral("Ajanotto"), QStringLiteral("Nimi"), QString()), QStringLiteral("Ääneslahti"));
    }
}

// An old single-byte file turned to UTF-8 or UTF-16 by a write: the text is
// converted once, so a value whose single-byte form looks like UTF-8 ("Ã¤" is
// C3 A4) is not read back as another text ("ä").
TEST(RegIniFileTest, ASingleByteFileTurnedToAnotherEncodingKeepsItsText)
{
    const QString value = QStringLiteral("\u00C3\u00A4");
    for (TFcIniFileEncoding encoding : {feUTF8, feUnicode}) {
        QTemporaryDir dir;
        // The old file is written byte for byte in a single-byte form, with no byte order mark.
        const QString path = WriteSettingsFile(dir, "[Ajanotto]\nNimi=J\xE4ms\xE4\n");
        ASSERT_FALSE(path.isEmpty());
        {
            TFcRegIniFile ini(nullptr);
            ini.SetPath(path);
            ini.SetFileEncoding(encoding);
            ini.WriteString(QStringLiteral("Ajanotto"), QStringLiteral("Nimi"), value);
            // Read back through the same store here and, below, through a fresh store that is
            // given no encoding and must read the file as written.
            EXPECT_EQ(ini.ReadString(QStringLiteral("Ajanotto"), QStringLiteral("Nimi"), QString()), value);
        }
        TFcRegIniFile again(nullptr);
        again.SetPath(path);
        EXPECT_EQ(again.ReadString(QStringLiteral("Ajanotto"), QStringLiteral("Nimi"), QString()), value) << int(encoding);
    }
}

// A settings file the user may write in a folder the user may not (beside the
// program): a write in UTF-8 or UTF-16 stores the value in that encoding and
// raises nothing.
TEST(RegIniFileTest, AnEncodedWriteNeedsNoWritableFolder)
{
    struct Case {
        TFcIniFileEncoding encoding;
        QByteArray start;
    } cases[] = {{feUTF8, "\xEF\xBB\xBF[Ajanotto]"}, {feUnicode, QByteArray("\xFF\xFE[\0A\0", 6)}};
    for (const Case& c : cases) {
        QTemporaryDir dir;
        // The file exists before the folder is locked, so the write has a file it may change but
        // no folder it may add to.
        const QString path = WriteSettingsFile(dir, "[Ajanotto]\nNimi=Vanha\n");
        ASSERT_FALSE(path.isEmpty());
        {
            TPlainUser user(dir.path());
            // Owner read and execute only: the folder can be listed and entered, but no file in it
            // can be created, renamed or removed.
            ASSERT_TRUE(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
            TFcRegIniFile ini(nullptr);
            ini.SetPath(path);
            ini.SetFileEncoding(c.encoding);
            EXPECT_NO_THROW(ini.WriteString(QStringLiteral("Ajanotto"), QStringLiteral("Nimi"), QStringLiteral("Uusi")))
                << int(c.encoding);
            // Write permission is restored inside the block so the temporary folder can be removed
            // at the end of the case.
            QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The rewritten file carries the mark of the chosen encoding, so the write really was done
        // in that encoding.
        EXPECT_TRUE(f.readAll().startsWith(c.start)) << int(c.encoding);
        TFcRegIniFile again(nullptr);
        again.SetPath(path);
        EXPECT_EQ(again.ReadString(QStringLiteral("Ajanotto"), QStringLiteral("Nimi"), QString()), QStringLiteral("Uusi"));
    }
}

// A settings file that exists but cannot be read: a read from it raises, at
// every try, where reading it as empty would give every default without a
// word; once readable again it gives what it holds.
TEST(RegIniFileTest, AFileThatCannotBeReadIsRefused)
{
    QTemporaryDir dir;
    const QString path = WriteSettingsFile(dir, "[Ajanotto]\nNimi=Vanha\n");
    ASSERT_FALSE(path.isEmpty());
    TFcRegIniFile ini(nullptr);
    ini.SetPath(path);
    {
        TPlainUser user(dir.path());
        // Write-only for the owner: the file exists but cannot be opened for reading.
        ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::WriteOwner));
        // The loop runs twice, so a store that kept the first failure as empty contents would be
        // caught on the second call.
        for (int i = 0; i < 2; ++i)
            EXPECT_THROW(ini.ReadString(QStringLiteral("Ajanotto"), QStringLiteral("Nimi"), QString()), EIniFileException)
                << "try " << i;
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    // The same store, not a new one, now reads the value, so nothing from the failed reads was
    // kept.
    EXPECT_EQ(ini.ReadString(QStringLiteral("Ajanotto"), QStringLiteral("Nimi"), QString()), QStringLiteral("Vanha"));
}

TEST(IntegerListTest, AnIndexOutsideTheListIsTheListError)
{
    TFcIntegerList list;
    list.Add(4);
    // Each call uses an index outside the one-element list: Items(1), SetItem(-1), Exchange to 2,
    // Move from 3, and InsertNumber or Insert at 2 or -1; for an insert, 1 is the highest index
    // accepted.
    for (const auto& call : std::vector<std::function<void()>>{[&] { list.Items(1); }, [&] { list.SetItem(-1, 3); },
                                                               [&] { list.Exchange(0, 2); }, [&] { list.Move(3, 0); },
                                                               [&] { list.InsertNumber(2, 7); }, [&] { list.InsertNumber(-1, 7); },
                                                               [&] { list.Insert(2, 7); }}) {
        // FAIL runs only if the call returns normally; the expected error skips it, and its
        // message must start with the out-of-bounds text.
        try {
            call();
            FAIL();
        } catch (const EListError& e) {
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("List index out of bounds ("))) << e.Message().toStdString();
        }
    }
    EXPECT_EQ(list.Items(0), 4) << "unchanged";
    EXPECT_EQ(list.Count(), 1);
    list.InsertNumber(1, 7);
    EXPECT_EQ(list.Items(1), 7) << "the place after the last cell is inside";
}

TEST(FrameControllerTest, AfterTheWindowIsReadEveryControlGetsEverySetting)
{
    TComponent window(nullptr);
    // The window is put into its loading state before the controller and the client are created on
    // it, as happens while a window is read.
    window.BeginLoading();
    auto* fc = new TFcFrameController(&window);
    auto* client = new Client(&window);
    fc->AddControl(client);
    // The pushes AddControl made during loading are cleared, so the count below is only what
    // EndLoading sets off.
    client->Pushed.clear();
    window.EndLoading();
    EXPECT_EQ(client->Pushed.size(), 16) << "the controller's Loaded pushes all settings once more";
    // The client is removed before the window, which owns both, is destroyed.
    fc->RemoveControl(client);
}

TEST(RegIniFileTest, WrittenValuesSurviveATurnToTheRegistry)
{
    QTemporaryDir dir, home;
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    const QString file = dir.filePath(QStringLiteral("kesken.ini"));
    {
        TFcRegIniFile ini(nullptr);
        // Auto-update is off, so the value 7 is held only in memory when the store turns to
        // registry mode.
        ini.SetAutoUpdateIniFile(false);
        ini.SetPath(file);
        ini.WriteInteger(QStringLiteral("S"), QStringLiteral("K"), 7);
        // Changing the path type and then the path leaves the INI store; the check after the block
        // shows the held value still reached the file.
        ini.SetPathType(ptRegistry);
        ini.SetPath(QStringLiteral("\\Software\\Sorvex\\Test"));
        // a key that is not there leaves the list as it was
        TStringList list;
        list.Add(QStringLiteral("kept=1"));
        ini.ReadSectionValues(QStringLiteral("Missing"), list);
        EXPECT_TRUE(list.Count() == 1 && list.Strings(0) == QStringLiteral("kept=1"));
        ini.WriteString(QStringLiteral("Present"), QStringLiteral("b"), QStringLiteral("2"));
        ini.WriteString(QStringLiteral("Present"), QStringLiteral("a"), QStringLiteral("1"));
        // On a key that exists the list is replaced, not added to: two entries, kept=1 gone, and
        // a=1 first although b was written first.
        ini.ReadSectionValues(QStringLiteral("Present"), list);
        EXPECT_TRUE(list.Count() == 2 && list.Strings(0) == QStringLiteral("a=1")) << "sorted by name";
    }
    // Read with a plain INI reader after the store is gone, so only what is on disk counts.
    TMemIniFile back(file);
    EXPECT_EQ(back.ReadInteger(QStringLiteral("S"), QStringLiteral("K"), 0), 7) << "written before the turn";
    qunsetenv("XDG_CONFIG_HOME");
}

TEST(IntegerListTest, TheWindowTextKeepsMinMaxAndValues)
{
    // Each case gives Min, Max, the values to add, whether the reference list 4, 8 is passed, and
    // the exact lines expected.
    struct Case {
        int min, max;
        std::vector<int> values;
        bool withAncestor;
        QStringList lines;
    } cases[] = {
        {0, 0, {}, false, {}},
        {0, 0, {3, 1}, false, {QStringLiteral("Integers = (3 1)")}},
        {-5, 0, {}, false, {QStringLiteral("Min = -5")}},
        {10, 20, {12, 15}, false, {QStringLiteral("Min = 10"), QStringLiteral("Max = 20"), QStringLiteral("Integers = (12 15)")}},
        {0, 0, {4, 8}, true, {}},
        {0, 0, {4}, true, {QStringLiteral("Integers = (4)")}},
    };
    // The reference list: a list equal to it stores no lines, while one holding only 4 stores its
    // values.
    TFcIntegerList ancestor;
    ancestor.Add(4);
    ancestor.Add(8);
    for (const Case& c : cases) {
        TFcIntegerList list;
        list.SetMin(c.min);
        list.SetMax(c.max);
        for (int v : c.values)
            list.Add(v);
        // Only what differs from an untouched list is stored: with Min -5 and Max 0 just the Min
        // line appears, and bounds of 0 and 0 give no bounds lines.
        const QStringList lines = list.StoredProperties(c.withAncestor ? &ancestor : nullptr);
        EXPECT_EQ(lines, c.lines) << lines.join(QLatin1Char('|')).toStdString();
        TFcIntegerList read;
        // Each line is split at " = " into a name and a value and fed to a new list; every name
        // must be accepted.
        for (const QString& line : lines)
            EXPECT_TRUE(read.ReadProperty(line.section(QStringLiteral(" = "), 0, 0), line.section(QStringLiteral(" = "), 1)));
        // With a reference list the lines hold only the difference, so the full round trip is
        // checked only without one.
        if (!c.withAncestor) {
            EXPECT_EQ(read.Min(), c.min);
            EXPECT_EQ(read.Max(), c.max);
            EXPECT_TRUE(read.Equals(list));
        }
    }
    TFcIntegerList sorted;
    sorted.SetSorted(true);
    // Reading into a sorted list adds each value in turn, so 9, 2, 9 becomes 2, 9.
    EXPECT_TRUE(sorted.ReadProperty(QStringLiteral("Integers"), QStringLiteral("(9 2 9)")));
    EXPECT_EQ(sorted.Count(), 2) << "each value is added: sorted, duplicates ignored";
    EXPECT_EQ(sorted.Items(0), 2);
    // Sorted is not among the names ReadProperty accepts, so it returns false.
    EXPECT_FALSE(sorted.ReadProperty(QStringLiteral("Sorted"), QStringLiteral("True")));
}

TEST(FrameControllerTest, AControlOfAnotherKindTakesTheColours)
{
    auto form = std::make_unique<TForm>(nullptr);
    auto* plain = new TPanel(form.get());
    plain->SetParent(form.get());
    TFcFrameController fc(nullptr);
    fc.SetColor(clYellow);
    // Adding a control that is not framed sets its Color directly and clears its ParentColor, so
    // the pushed colour shows instead of the parent's.
    fc.AddControl(plain);
    EXPECT_EQ(plain->Color(), clYellow);
    EXPECT_FALSE(plain->ParentColor());
    fc.SetColor(clAqua);
    EXPECT_EQ(plain->Color(), clAqua) << "a change is pushed too";
    // ParentColor is pushed as well, turning the panel back to its parent's colour.
    fc.SetParentColor(true);
    EXPECT_TRUE(plain->ParentColor());
    // Removed before fc goes out of scope, which happens before the form does.
    fc.RemoveControl(plain);
}

// A store in a special folder stays there when a property changes after the
// first access: the next store is built from the path the caller set, not
// from the full path Path reads afterwards, so values written before and
// after the change are in the one file.
TEST(RegIniFileTest, AStoreInASpecialFolderStaysThereWhenAPropertyChanges)
{
    // Each case changes one property after the store has been used once; the PathType case also
    // reads once in registry mode before turning back.
    const struct {
        const char* Name;
        std::function<void(TFcRegIniFile&)> Change;
    } cases[] = {
        {"FileEncoding", [](TFcRegIniFile& I) { I.SetFileEncoding(feUTF8); }},
        {"RegAccess", [](TFcRegIniFile& I) { I.SetRegAccess(1u << keyRead); }},
        {"RegKey", [](TFcRegIniFile& I) { I.SetRegKey(hkeyLocalMachine); }},
        {"PathType there and back",
         [](TFcRegIniFile& I) {
             I.SetPathType(ptRegistry);
             I.ReadInteger(QStringLiteral("S"), QStringLiteral("K"), 0);
             I.SetPathType(ptIniFile);
         }},
    };
    for (const auto& c : cases) {
        QTemporaryDir home;
        // Each case gets its own configuration folder, so the file checked below holds only that
        // case's writes.
        qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
        // The relative path Sorvex/asetukset under the special folder resolves to this file, with
        // .ini added.
        const QString expected = home.filePath(QStringLiteral("Sorvex/asetukset.ini"));
        {
            TFcRegIniFile ini(nullptr);
            ini.SetSpecialFolder(sfUserAppDataRoaming);
            ini.SetPath(QStringLiteral("Sorvex/asetukset"));
            ini.WriteInteger(QStringLiteral("Ikkuna"), QStringLiteral("Eka"), 1);
            EXPECT_EQ(ini.Path(), expected) << c.Name;
            c.Change(ini);
            ini.WriteInteger(QStringLiteral("Ikkuna"), QStringLiteral("Toka"), 2);
            // After the change the path still names the same file, and the value written before
            // the change still reads back.
            EXPECT_EQ(ini.Path(), expected) << c.Name;
            EXPECT_EQ(ini.ReadInteger(QStringLiteral("Ikkuna"), QStringLiteral("Eka"), 0), 1) << c.Name;
        }
        TMemIniFile back(expected);
        EXPECT_EQ(back.ReadInteger(QStringLiteral("Ikkuna"), QStringLiteral("Eka"), 0), 1) << c.Name;
        EXPECT_EQ(back.ReadInteger(QStringLiteral("Ikkuna"), QStringLiteral("Toka"), 0), 2) << c.Name;
        // A store rebuilt from the full path that Path returns would join the folder onto it a
        // second time; this checks that no such folder appeared.
        EXPECT_FALSE(QDir(home.path() + home.path()).exists()) << c.Name << ": no folder inside the folder";
        qunsetenv("XDG_CONFIG_HOME");
    }
}

// Values kept for the end (AutoUpdateIniFile False) that cannot be written
// then are not lost without a word: the library's log names the file.
TEST(RegIniFileTest, AFinalWriteThatFailsIsLogged)
{
    QTemporaryDir dir;
    const QString file = PathUnderAFile(dir, "asetukset.ini");
    ASSERT_FALSE(file.isEmpty());
    QStringList logged;
    // The hook captures logged by reference, so it is removed below before any ASSERT can end the
    // test while it is still set.
    SetLibraryLogHook([&](const QString& Text) { logged << Text; });
    {
        TFcRegIniFile ini(nullptr);
        ini.SetAutoUpdateIniFile(false);
        // The path lies under a plain file, so the held write cannot reach disk when the store is
        // destroyed.
        ini.SetPath(file);
        ini.WriteInteger(QStringLiteral("S"), QStringLiteral("K"), 1);
    }
    SetLibraryLogHook(nullptr);
    // Exactly one log entry, and it must name the file that could not be written.
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged[0].contains(file)) << logged[0].toStdString();
}

// What a store still holds when it is left for another (a new path, or the
// component's end after its encoding changed) is written in the encoding
// FileEncoding gives, as every other write of the file is.
TEST(RegIniFileTest, AStoreLeftForAnotherIsWrittenInTheChosenEncoding)
{
    // The expected starts: a UTF-16 little-endian mark followed by "[" as two bytes, its length
    // given because of the zero byte, and a UTF-8 mark followed by "[".
    const QByteArray utf16 = QByteArray("\xFF\xFE[\0", 4), utf8 = QByteArray("\xEF\xBB\xBF[");
    const struct {
        const char* Name;
        TFcIniFileEncoding Encoding;
        std::function<void(TFcRegIniFile&, const QString&)> Leave;
        QByteArray Start;
    } cases[] = {
        {"UTF-16, another path", feUnicode,
         [](TFcRegIniFile& I, const QString& Other) {
             I.SetPath(Other);
             I.ReadInteger(QStringLiteral("S"), QStringLiteral("K"), 0);
         },
         utf16},
        {"UTF-8 with its mark, another path", feUTF8,
         [](TFcRegIniFile& I, const QString& Other) {
             I.SetPath(Other);
             I.ReadInteger(QStringLiteral("S"), QStringLiteral("K"), 0);
         },
         utf8},
        {"the end after a change to UTF-16", feDefault, [](TFcRegIniFile& I, const QString&) { I.SetFileEncoding(feUnicode); },
         utf16},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("asetukset.ini"));
        {
            TFcRegIniFile ini(nullptr);
            // Auto-update is off, so the value is still held in memory when the store is left.
            ini.SetAutoUpdateIniFile(false);
            ini.SetFileEncoding(c.Encoding);
            ini.SetPath(file);
            ini.WriteString(QStringLiteral("Ajanotto"), QStringLiteral("Nimi"), QStringLiteral("Ääneslahti"));
            // Leaves the store, either by moving to toinen.ini and reading from it or by changing
            // the encoding, so the held value is written when the store is destroyed.
            c.Leave(ini, dir.filePath(QStringLiteral("toinen.ini")));
        }
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.Name;
        // The first file, not toinen.ini, must start with the mark of the encoding in force when
        // it was written.
        EXPECT_TRUE(f.readAll().startsWith(c.Start)) << c.Name;
        TFcRegIniFile again(nullptr);
        again.SetPath(file);
        EXPECT_EQ(again.ReadString(QStringLiteral("Ajanotto"), QStringLiteral("Nimi"), QString()), QStringLiteral("Ääneslahti"))
            << c.Name;
    }
}

// The members calling code names: the special folder by its own type, and
// the About property every framed component publishes.
TEST(RegIniFileTest, TheSpecialFolderIsOfItsOwnTypeAndAboutIsThere)
{
    TFcRegIniFile ini(nullptr);
    // Stored as TFcSpecialFolder, so this line compiles only while SpecialFolder returns that
    // type; the default is sfNone.
    const TFcSpecialFolder none = ini.SpecialFolder();
    EXPECT_EQ(none, sfNone);
    ini.SetSpecialFolder(sfUserDocuments);
    EXPECT_EQ(ini.SpecialFolder(), sfUserDocuments);
    // Binding a reference checks at compile time that About exists as a TFcAboutInfo on both
    // classes; maybe_unused keeps the compiler from warning about the unused variables.
    [[maybe_unused]] TFcAboutInfo& about = ini.About;
    TFcFrameController controller(nullptr);
    [[maybe_unused]] TFcAboutInfo& controllerAbout = controller.About;
}
