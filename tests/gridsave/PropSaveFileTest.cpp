// Property files: value encodings, string lists, fonts, the file-name rule,
// writing to disk and reading back, and the global file's registration.

#include "components/base/ParioCompGlobalCfg.h"
#include "components/grid/TPropSaveFile.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Graphics.h"
#include "tests/support/ShownBox.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Returns the text exactly as stored in the underlying ini object, without ReadString's decoding,
// so a test can check the stored form; it stays empty when Find finds no key.
QString Raw(TPropSaveFile& F, const QString& S, const QString& K)
{
    QString v;
    F.IniFile()->Find(S, K, v);
    return v;
}

// The ways a copy is made in memory without a name of its own: from a
// stream, from lines or text before any load, by OnLoadContent at loading.
struct TNamelessWay {
    const char* way;
    std::function<void(TPropSaveFile&)> make;
};

// Each maker captures Content by value, so it can run after the caller's string is gone. Each one
// leaves the file holding Content without having loaded any file by name.
std::vector<TNamelessWay> NamelessWays(const QString& Content)
{
    return {
        {"LoadFromStream",
         [Content](TPropSaveFile& F) {
             // The buffer is local to the lambda, so LoadFromStream has to take everything it
             // needs before the lambda returns.
             QBuffer b;
             b.setData(Content.toUtf8());
             b.open(QIODevice::ReadOnly);
             F.LoadFromStream(&b);
         }},
        {"SetStrings",
         [Content](TPropSaveFile& F) {
             TStringList l;
             l.SetText(Content);
             F.SetStrings(l);
         }},
        {"SetContent", [Content](TPropSaveFile& F) { F.SetContent(Content); }},
        {"OnLoadContent",
         [Content](TPropSaveFile& F) {
             // The handler is set between BeginLoading and EndLoading, and the content is expected
             // to be in place once EndLoading returns.
             F.BeginLoading();
             F.OnLoadContent = [Content](TPropSaveFile* Sender) { Sender->SetContent(Content); };
             F.EndLoading();
         }},
    };
}

}  // namespace

TEST(PropSaveFile, ValueEncodingsRoundTrip)
{
    TPropSaveFile f(nullptr);
    f.DisableAll = true;  // a copy in memory only
    // An empty string starts an empty in-memory copy, so the writes below have something to go
    // into.
    f.SetContent(QString());
    f.WriteString(QStringLiteral("S"), QStringLiteral("Tab"), QStringLiteral("a\tb"));
    // A tab is stored as the escape "_#9_" and decoded on read; the read uses "s"/"TAB" to show
    // that section and key lookup ignore case.
    EXPECT_EQ(Raw(f, QStringLiteral("S"), QStringLiteral("Tab")), QStringLiteral("a_#9_b"));
    EXPECT_EQ(f.ReadString(QStringLiteral("s"), QStringLiteral("TAB"), QString()), QStringLiteral("a\tb"));

    struct Case { const char* stored; bool def; bool expect; };
    // "yes" is not a number, so the caller's default comes back either way. "2" is nonzero and
    // reads as true, and "0" reads as false even with a true default.
    for (const Case& c : {Case{"yes", true, true}, Case{"yes", false, false}, Case{"2", false, true}, Case{"0", true, false}}) {
        f.SetContent(QStringLiteral("[B]\r\nK=%1\r\n").arg(QLatin1String(c.stored)));
        EXPECT_EQ(f.ReadBool(QStringLiteral("B"), QStringLiteral("K"), c.def), c.expect) << c.stored;
    }
    // The expected values trace as follows: "0x1F" is 16+15 = 31 and "$10" is 16. "12a" does not
    // parse, so the default -5 comes back. A line without '=' is no key, so "d" comes back. Spaces
    // around the key and the value are trimmed, giving 7.
    f.SetContent(QStringLiteral("[I]\r\nHex=0x1F\r\nDollar=$10\r\nBad=12a\r\nNoValue\r\n  Spaced  =  7  \r\n"));
    EXPECT_EQ(f.ReadInteger(QStringLiteral("I"), QStringLiteral("Hex"), 0), 31);
    EXPECT_EQ(f.ReadInteger(QStringLiteral("I"), QStringLiteral("Dollar"), 0), 16);
    EXPECT_EQ(f.ReadInteger(QStringLiteral("I"), QStringLiteral("Bad"), -5), -5);
    EXPECT_EQ(f.ReadString(QStringLiteral("I"), QStringLiteral("NoValue"), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_EQ(f.ReadInteger(QStringLiteral("I"), QStringLiteral("Spaced"), 0), 7);
    // 12.5 is exact in binary, so the round trip can be compared exactly.
    f.WriteFloat(QStringLiteral("F"), QStringLiteral("X"), 12.5);
    EXPECT_DOUBLE_EQ(f.ReadFloat(QStringLiteral("F"), QStringLiteral("X"), 0), 12.5);
}

TEST(PropSaveFile, StringListsFontsAndSectionSearch)
{
    TPropSaveFile f(nullptr);
    f.DisableAll = true;  // a copy in memory only
    f.SetContent(QString());
    TStringList l;
    l.Add(QStringLiteral("x"));
    f.ReadStrings(QStringLiteral("L"), l);  // no "ItemsCount": untouched
    EXPECT_EQ(l.Count(), 1);
    // An ItemsCount of 0 does make ReadStrings clear the list, unlike the absent count above.
    f.WriteInteger(QStringLiteral("L"), QStringLiteral("ItemsCount"), 0);
    f.ReadStrings(QStringLiteral("L"), l);
    EXPECT_EQ(l.Count(), 0);
    l.Add(QStringLiteral("one"));
    l.Add(QStringLiteral("two"));
    // The items are stored under zero-based keys, so the second item "two" ends up under Item1.
    f.WriteStrings(QStringLiteral("L"), l);
    EXPECT_EQ(Raw(f, QStringLiteral("L"), QStringLiteral("Item1")), QStringLiteral("two"));
    // Read back as one change for the list's listener.
    int changes = 0;
    l.OnChange = [&changes] { ++changes; };
    f.ReadStrings(QStringLiteral("L"), l);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(l.Count(), 2);
    l.OnChange = nullptr;
    // DeleteStrings removes the item keys along with the list, so Item0 is gone afterwards.
    f.DeleteStrings(QStringLiteral("L"));
    EXPECT_FALSE(f.ValueExists(QStringLiteral("L"), QStringLiteral("Item0")));

    TFont font;
    font.SetHeight(-20);
    font.SetStyle(fsBold | fsItalic);
    // The factor 1.25 divides the stored height: -20 / 1.25 = -16. ReadFont multiplies it back to
    // -20, and the two style flags are stored as the integer 3.
    f.WriteFont(QStringLiteral("Font"), font, 1.25);
    EXPECT_EQ(f.ReadInteger(QStringLiteral("Font"), QStringLiteral("FontHeight"), 0), -16);
    EXPECT_EQ(f.ReadInteger(QStringLiteral("Font"), QStringLiteral("FontStyle"), 0), 3);
    TFont back;
    f.ReadFont(QStringLiteral("Font"), back, 1.25);
    EXPECT_EQ(back.Height(), -20);
    EXPECT_EQ(back.Style(), fsBold | fsItalic);

    // The search matches key and value ignoring case, and "*" accepts any value. The first
    // matching section in file order wins, and no match gives an empty string.
    f.SetContent(QStringLiteral("[A]\r\nName=Ville\r\n[B]\r\nname=Aino\r\nClub=OK\r\n"));
    EXPECT_EQ(f.GetSectionFromLine(QStringLiteral("NAME=aino")), QStringLiteral("B"));
    EXPECT_EQ(f.GetSectionFromLine(QStringLiteral("Club=*")), QStringLiteral("B"));
    EXPECT_EQ(f.GetSectionFromLine(QStringLiteral("name=*")), QStringLiteral("A"));
    EXPECT_EQ(f.GetSectionFromLine(QStringLiteral("Name=Nobody")), QString());
}

TEST(PropSaveFile, FileNameRuleSavingAndGlobalRegistration)
{
    QTemporaryDir dir;
    // The environment variable points at the temporary folder, which is where the checks below
    // expect a bare name to resolve.
    qputenv("SORVEX_HOME", dir.path().toUtf8());
    {
        TPropSaveFile f(nullptr);
        f.SetFileName(QStringLiteral("ResultsClassForest.ini"));
        // LoadFile with no argument resolves the bare name against that folder.
        f.LoadFile();
        EXPECT_EQ(f.GetFileName(), dir.path() + QStringLiteral("/ResultsClassForest.ini"));
        f.WriteString(QStringLiteral("Sec"), QStringLiteral("Key"), QStringLiteral("Ääkköset"));
        // Registering makes this object the global one. After it is destroyed, the getter gives
        // null again.
        f.SetUseAsGlobalFile(true);
        EXPECT_EQ(GetGlobal_PropSaveFile(), &f);
    }  // destruction writes the file
    EXPECT_EQ(GetGlobal_PropSaveFile(), nullptr);
    QFile file(dir.path() + QStringLiteral("/ResultsClassForest.ini"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The file holds the section header, the key with its UTF-8 value, CRLF line ends, and an
    // empty line closing the section.
    EXPECT_EQ(bytes, QByteArray("[Sec]\r\nKey=") + QStringLiteral("Ääkköset").toUtf8() + QByteArray("\r\n\r\n"));

    TPropSaveFile disabled(nullptr);
    disabled.DisableAll = true;
    // With DisableAll set, loading and reading work as usual, but SaveFile reports success and
    // writes nothing; the "again" object still reads the old value.
    disabled.LoadFile(dir.path() + QStringLiteral("/ResultsClassForest.ini"));
    EXPECT_EQ(disabled.ReadString(QStringLiteral("sec"), QStringLiteral("key"), QString()), QStringLiteral("Ääkköset"));
    disabled.WriteString(QStringLiteral("Sec"), QStringLiteral("Key"), QStringLiteral("changed"));
    EXPECT_TRUE(disabled.SaveFile());
    TPropSaveFile again(nullptr);
    again.LoadFile(dir.path() + QStringLiteral("/ResultsClassForest.ini"));
    EXPECT_EQ(again.ReadString(QStringLiteral("Sec"), QStringLiteral("Key"), QString()), QStringLiteral("Ääkköset"));

    TPropSaveFile bad(nullptr);
    // The folder does not exist, so both saves fail. SaveFileSilent shows no box, while SaveFile
    // shows the error naming the full path.
    bad.LoadFile(dir.path() + QStringLiteral("/no/such/folder/x.ini"));
    bad.WriteInteger(QStringLiteral("S"), QStringLiteral("K"), 1);
    EXPECT_FALSE(bad.SaveFileSilent());
    QString shown;
    // The hook captures the box text and answers 1; the previous hook is put back afterwards.
    auto old = SetMessageBoxHook([&shown](const TMessageBoxRequest& R) { shown = R.Text; return 1; });
    EXPECT_FALSE(bad.SaveFile());
    SetMessageBoxHook(old);
    EXPECT_EQ(shown, QStringLiteral("Error during saving file \"%1/no/such/folder/x.ini\".").arg(dir.path()));
    bad.DisableAll = true;  // the destructor does not try again
    // Unsetting the variable keeps later tests from resolving bare names into this temporary
    // folder.
    qunsetenv("SORVEX_HOME");
}

// A file loaded by its own name is the file the next save writes back: a
// `FileName` with a folder does not move it (the setter, not the save,
// names the file), a bare one still puts it in the program's folder.
TEST(PropSaveFile, ASaveWritesTheFileLoadedLastUnlessTheNameIsBare)
{
    QTemporaryDir dir;
    qputenv("SORVEX_HOME", dir.path().toUtf8());
    const auto path = [&dir](const char* Name) { return dir.path() + QLatin1Char('/') + QLatin1String(Name); };
    const auto put = [](const QString& Name, const QByteArray& Bytes) {
        QFile f(Name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(Bytes);
    };
    const auto bytes = [](const QString& Name) {
        QFile f(Name);
        // "(none)" marks a file that could not be opened, so a missing file fails the comparison
        // with readable output.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
    };
    const QByteArray designed("[Sec]\r\nKey=designed\r\n\r\n");
    const QByteArray other("[Sec]\r\nKey=other\r\n\r\n");
    const QByteArray changed("[Sec]\r\nKey=changed\r\n\r\n");
    struct Case {
        const char* fileName;  // relative to the program folder, or bare
        bool bare;
    };
    for (const Case& c : {Case{"kept/named.ini", false}, Case{"bare.ini", true}}) {
        const QString named = c.bare ? QString::fromLatin1(c.fileName) : path(c.fileName);
        // All three files are rewritten on every pass, so a save from the first case cannot affect
        // the second.
        QDir(dir.path()).mkpath(QStringLiteral("kept"));
        put(path("kept/named.ini"), designed);
        put(path("bare.ini"), designed);
        put(path("other.ini"), other);
        {
            TPropSaveFile f(nullptr);
            f.SetFileName(named);
            // The named file is loaded first, then other.ini; the read below shows the second load
            // replaced the content.
            f.LoadFile();
            f.LoadFile(path("other.ini"));
            EXPECT_EQ(f.ReadString(QStringLiteral("Sec"), QStringLiteral("Key"), QString()), QStringLiteral("other"));
            f.WriteString(QStringLiteral("Sec"), QStringLiteral("Key"), QStringLiteral("changed"));
            EXPECT_TRUE(f.SaveFile());
            // A bare name keeps pointing at bare.ini in the program folder, whatever was loaded
            // last. A name with a folder is replaced by the last file loaded.
            if (c.bare) {
                EXPECT_EQ(f.GetFileName(), path("bare.ini"));
                EXPECT_EQ(bytes(path("bare.ini")), changed) << "a bare name is saved in the program's folder";
                EXPECT_EQ(bytes(path("other.ini")), other);
            } else {
                EXPECT_EQ(f.GetFileName(), path("other.ini"));
                EXPECT_EQ(bytes(path("other.ini")), changed) << "the loaded file is written back";
                EXPECT_EQ(bytes(path("kept/named.ini")), designed) << "the named file stays as it was";
            }
            // Emptying the saved file here proves that destruction writes it again, which is
            // checked at the end of the pass.
            put(c.bare ? path("bare.ini") : path("other.ini"), QByteArray());
        }  // destruction writes the same file again
        EXPECT_EQ(bytes(c.bare ? path("bare.ini") : path("other.ini")), changed) << c.fileName;
        EXPECT_EQ(bytes(path("kept/named.ini")), designed) << c.fileName;
    }
    qunsetenv("SORVEX_HOME");
}

// A stream is loaded whole, also when a reader before left it at its end.
TEST(PropSaveFile, AStreamIsLoadedWholeWhereverItStands)
{
    QBuffer b;
    b.setData(QByteArrayLiteral("[Made]\r\nBy=here\r\n"));
    b.open(QIODevice::ReadOnly);
    // Reading everything first leaves the buffer at its end. LoadFromStream is still expected to
    // deliver the whole content.
    b.readAll();
    TPropSaveFile f(nullptr);
    f.DisableAll = true;  // a copy in memory only
    f.LoadFromStream(&b);
    EXPECT_EQ(f.ReadString(QStringLiteral("Made"), QStringLiteral("By"), QString()), QStringLiteral("here"));
}

// An in-memory copy made without a name of its own (from a stream, from
// lines or text before any load, by OnLoadContent at loading) is saved to
// FileName, with a folder as it is and bare in the program's folder, by
// every way of saving; the save reports success only when it wrote.
TEST(PropSaveFile, ACopyMadeWithoutANameIsSavedToFileName)
{
    QTemporaryDir dir;
    qputenv("SORVEX_HOME", dir.path().toUtf8());
    const auto bytes = [](const QString& Name) {
        QFile f(Name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
    };
    const auto makers = NamelessWays(QStringLiteral("[Made]\r\nBy=here\r\n"));
    enum Save { ByFile, Silently, ByDestruction };
    // The content that was made comes first, the newly written section follows, and each section
    // ends with an empty line.
    const QByteArray expected("[Made]\r\nBy=here\r\n\r\n[Sec]\r\nKey=changed\r\n\r\n");
    // The loops cover 2 name forms × 4 ways × 3 saves, which is 24 runs, each labelled by where.
    for (const bool bare : {false, true})
        for (const auto& m : makers)
            for (const Save save : {ByFile, Silently, ByDestruction}) {
                const QString where = QStringLiteral("%1, %2, %3")
                                          .arg(QLatin1String(bare ? "bare" : "with folder"), QLatin1String(m.way),
                                               QLatin1String(save == ByFile ? "SaveFile" : save == Silently ? "SaveFileSilent" : "destruction"));
                const QString target = bare ? dir.path() + QStringLiteral("/bare.ini") : dir.path() + QStringLiteral("/sub/named.ini");
                // The save is not expected to create a missing folder, so sub is made beforehand.
                // The target is removed so only this run's write is seen.
                QDir(dir.path()).mkpath(QStringLiteral("sub"));
                QFile::remove(target);
                {
                    TPropSaveFile f(nullptr);
                    f.SetFileName(bare ? QStringLiteral("bare.ini") : target);
                    m.make(f);
                    EXPECT_EQ(f.ReadString(QStringLiteral("Made"), QStringLiteral("By"), QString()), QStringLiteral("here")) << where.toStdString();
                    f.WriteString(QStringLiteral("Sec"), QStringLiteral("Key"), QStringLiteral("changed"));
                    if (save != ByDestruction) {
                        EXPECT_TRUE(save == ByFile ? f.SaveFile() : f.SaveFileSilent()) << where.toStdString();
                        EXPECT_EQ(f.GetFileName(), target) << where.toStdString();
                        EXPECT_EQ(bytes(target), expected) << where.toStdString();
                        f.DisableAll = true;  // the destructor writes nothing more
                    }
                }
                // In the destruction case the destructor did the write. In the other cases
                // DisableAll kept it from writing again, so the bytes are unchanged.
                EXPECT_EQ(bytes(target), expected) << where.toStdString();
            }
    qunsetenv("SORVEX_HOME");
}

// A copy made in memory with no name at all (no FileName either) has no file
// to go to: its save fails. SaveFile and the save at destruction show the
// save error, each answered by the operator's Enter; SaveFileSilent shows
// nothing; a copy with DisableAll writes nothing and reports success.
TEST(PropSaveFile, ACopyWithNoNameAtAllFailsItsSave)
{
    QStringList shown;
    // Every box text is recorded, and the operator's Enter on each box must give IDOK.
    const TMessageBoxHook guard = SetMessageBoxHook([&shown](const TMessageBoxRequest& R) {
        shown << R.Text;
        EXPECT_EQ(shownbox::AnswerByKey(R), IDOK);
        return IDOK;
    });
    // Joining the texts lets a mismatch print every box in a single message.
    const auto boxes = [](const QStringList& Texts) { return Texts.join(QStringLiteral(" | ")).toStdString(); };
    // The copy has no file name at all, so the quotes in the error text enclose nothing.
    const QStringList saveError{QStringLiteral("Error during saving file \"\".")};
    enum Save { ByFile, Silently, ByDestruction, Disabled };
    // For each way of saving, the table holds the expected result and the boxes shown at the save
    // and at destruction.
    const struct {
        Save save;
        const char* name;
        bool result;
        QStringList atSave, atDestruction;
    } saves[] = {
        {ByFile, "SaveFile", false, saveError, {}},
        {Silently, "SaveFileSilent", false, {}, {}},
        {ByDestruction, "destruction", false, {}, saveError},
        {Disabled, "SaveFile with DisableAll", true, {}, {}},
    };
    // Four ways of making the copy times four saves gives 16 runs.
    for (const auto& m : NamelessWays(QStringLiteral("[Made]\r\nBy=here\r\n")))
        for (const auto& c : saves) {
            const std::string where = std::string(m.way) + ", " + c.name;
            shown.clear();
            {
                TPropSaveFile f(nullptr);
                m.make(f);
                f.WriteString(QStringLiteral("Sec"), QStringLiteral("Key"), QStringLiteral("changed"));
                // DisableAll is set after the write, so even the disabled copy holds the changed
                // value.
                f.DisableAll = c.save == Disabled;
                if (c.save != ByDestruction) {
                    EXPECT_EQ(c.save == Silently ? f.SaveFileSilent() : f.SaveFile(), c.result) << where;
                    EXPECT_EQ(boxes(shown), boxes(c.atSave)) << where;
                    // A failed save leaves the in-memory content as it was.
                    EXPECT_EQ(f.ReadString(QStringLiteral("Sec"), QStringLiteral("Key"), QString()), QStringLiteral("changed"))
                        << where << ": the content stays";
                    shown.clear();
                }
                // No attempt to save gives the copy a name.
                EXPECT_TRUE(f.GetFileName().isEmpty()) << where;
                if (c.save != ByDestruction)
                    f.DisableAll = true;  // tried once: the destructor does not try again
            }
            // Only the destruction case lets the destructor try to save, so it is the only case
            // expecting a box here.
            EXPECT_EQ(boxes(shown), boxes(c.atDestruction)) << where;
        }
    // The hook that was installed before this test is restored.
    SetMessageBoxHook(guard);
}
