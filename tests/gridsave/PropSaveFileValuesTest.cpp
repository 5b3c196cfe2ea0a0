// Property files beyond text and numbers: words, date-times and variants,
// the content as lines and through streams (plain and compressed), the
// conversion of a plain file into a compressed one, and the file's encoding.

#include "components/base/zlib_interface.h"
#include "components/grid/TPropSaveFile.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(PropSaveFileValues, WordsDatesAndVariants)
{
    TPropSaveFile f(nullptr);
    f.DisableAll = true;  // a copy in memory only
    f.SetContent(QString());
    f.WriteWord(QStringLiteral("S"), QStringLiteral("W"), 65535);
    EXPECT_EQ(f.ReadWord(QStringLiteral("S"), QStringLiteral("W"), 1), 65535);
    f.WriteInteger(QStringLiteral("S"), QStringLiteral("Big"), 70000);
    EXPECT_EQ(f.ReadWord(QStringLiteral("S"), QStringLiteral("Big"), 7), 7) << "beyond a word gives the default";

    const TDateTime when = EncodeDate(2026, 12, 11) + EncodeTime(14, 5, 9, 0);
    f.WriteDateTime(QStringLiteral("S"), QStringLiteral("D"), when);
    EXPECT_NEAR(f.ReadDateTime(QStringLiteral("S"), QStringLiteral("D"), 0), when, 1e-6);
    f.WriteString(QStringLiteral("S"), QStringLiteral("Bad"), QStringLiteral("ei päivä"));
    EXPECT_EQ(f.ReadDateTime(QStringLiteral("S"), QStringLiteral("Bad"), 3.5), 3.5);

    struct Case { QVariant value, def; };
    const Case cases[] = {{42, 0}, {2.5, 0.0}, {true, false}, {QStringLiteral("teksti\tsarkain"), QString()},
                          {DateTimeToQDateTime(when), QDateTime()}};
    for (const Case& c : cases) {
        f.WriteVariant(QStringLiteral("V"), QStringLiteral("K"), c.value);
        const QVariant back = f.ReadVariant(QStringLiteral("V"), QStringLiteral("K"), c.def);
        if (c.value.typeId() == QMetaType::QDateTime)
            EXPECT_EQ(back.toDateTime().toSecsSinceEpoch(), c.value.toDateTime().toSecsSinceEpoch());
        else
            EXPECT_EQ(back, c.value) << c.value.toString().toStdString();
    }
    f.WriteVariant(QStringLiteral("V"), QStringLiteral("K"), QVariant());
    EXPECT_FALSE(f.ValueExists(QStringLiteral("V"), QStringLiteral("K"))) << "a null value deletes the key";
}

// The value hooks see typed values: the read hook gets the caller's default
// for an absent key and may replace what is returned; the write hook runs
// before a null value deletes the key and may turn a deletion into a write
// or a write into a deletion.
TEST(PropSaveFileValues, ValueHooksSeeAndChangeTypedValues)
{
    TPropSaveFile f(nullptr);
    f.DisableAll = true;  // a copy in memory only
    f.SetContent(QStringLiteral("[S]\nN=7\n"));
    QStringList seen;
    f.OnReadValue = [&](const QString& Section, const QString& Ident, QVariant& Value) {
        seen << QStringLiteral("%1.%2=%3:%4").arg(Section, Ident, Value.toString(), QString::fromLatin1(Value.typeName()));
        if (Ident == QLatin1String("Swap"))
            Value = 99;
    };
    EXPECT_EQ(f.ReadInteger(QStringLiteral("S"), QStringLiteral("N"), 1), 7);
    EXPECT_EQ(f.ReadInteger(QStringLiteral("S"), QStringLiteral("Absent"), 5), 5);
    EXPECT_EQ(f.ReadBool(QStringLiteral("S"), QStringLiteral("Flag"), true), true);
    EXPECT_EQ(f.ReadString(QStringLiteral("S"), QStringLiteral("Swap"), QStringLiteral("x")), QStringLiteral("99"));
    EXPECT_EQ(f.ReadInteger(QStringLiteral("S"), QStringLiteral("Swap"), 0), 99);
    EXPECT_EQ(seen, (QStringList{QStringLiteral("S.N=7:int"), QStringLiteral("S.Absent=5:int"),
                                 QStringLiteral("S.Flag=true:bool"), QStringLiteral("S.Swap=x:QString"),
                                 QStringLiteral("S.Swap=0:int")}));

    QStringList written;
    f.OnWriteValue = [&](const QString&, const QString& Ident, QVariant& Value) {
        written << Ident + QLatin1Char('=') + (Value.isValid() ? QString::fromLatin1(Value.typeName()) : QStringLiteral("null"));
        if (Ident == QLatin1String("Keep") && !Value.isValid())
            Value = 2.5;
        else if (Ident == QLatin1String("N"))
            Value = QVariant();
    };
    f.WriteVariant(QStringLiteral("S"), QStringLiteral("Keep"), QVariant());
    f.WriteInteger(QStringLiteral("S"), QStringLiteral("N"), 8);
    f.WriteFloat(QStringLiteral("S"), QStringLiteral("F"), 1.5);
    EXPECT_EQ(written, (QStringList{QStringLiteral("Keep=null"), QStringLiteral("N=int"), QStringLiteral("F=double")}));
    QString kept;
    EXPECT_TRUE(f.IniFile()->Find(QStringLiteral("S"), QStringLiteral("Keep"), kept));
    EXPECT_EQ(kept, QStringLiteral("2,5"));
    EXPECT_FALSE(f.ValueExists(QStringLiteral("S"), QStringLiteral("N"))) << "the hook turned the write into a deletion";
    f.OnReadValue = nullptr;
    EXPECT_DOUBLE_EQ(f.ReadFloat(QStringLiteral("S"), QStringLiteral("F"), 0), 1.5);
}

TEST(PropSaveFileValues, LinesStreamsAndCompression)
{
    QTemporaryDir dir;
    TPropSaveFile f(nullptr);
    TStringList lines;
    lines.SetText(QStringLiteral("[formMain_XY]\r\nLeft=10\r\n"));
    f.SetStrings(lines);
    EXPECT_EQ(f.ReadInteger(QStringLiteral("formMain_XY"), QStringLiteral("Left"), 0), 10);
    TStringList back;
    f.GetStrings(back);
    EXPECT_EQ(back[0], QStringLiteral("[formMain_XY]"));

    QBuffer plain;
    plain.open(QIODevice::ReadWrite);
    f.SaveToStream(&plain);
    EXPECT_TRUE(plain.data().contains("Left=10"));
    f.SetCompressFile(true);
    QBuffer packed;
    packed.open(QIODevice::ReadWrite);
    f.SaveToStream(&packed);
    EXPECT_TRUE(ZDecompress(packed.data()).contains("Left=10")) << "one zlib stream";
    f.DisableAll = true;  // a copy in memory only, which would give no stream from here on
    packed.seek(0);
    TPropSaveFile g(nullptr);
    g.SetCompressFile(true);
    g.LoadFromStream(&packed);
    EXPECT_EQ(g.ReadInteger(QStringLiteral("formMain_XY"), QStringLiteral("Left"), 0), 10);
    g.DisableAll = true;
    QBuffer none;
    none.open(QIODevice::ReadWrite);
    g.SaveToStream(&none);
    EXPECT_TRUE(none.data().isEmpty());

    // A plain file converted into a compressed one, the original removed.
    const QString orig = dir.path() + QStringLiteral("/vanha.ini"), dest = dir.path() + QStringLiteral("/uusi.ini.compress");
    {
        QFile out(orig);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("[A]\r\nB=1\r\n");
    }
    TPropSaveFile c(nullptr);
    c.DoCompressFile(orig, dest, true);
    EXPECT_FALSE(QFile::exists(orig));
    EXPECT_FALSE(c.CompressFile()) << "the file's own setting comes back";
    QFile in(dest);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_TRUE(ZDecompress(in.readAll()).contains("B=1"));
    // A conversion that cannot write its new file keeps the original.
    {
        QFile out(orig);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("[A]\r\nB=2\r\n");
    }
    int boxes = 0;
    const auto old = SetMessageBoxHook([&](const TMessageBoxRequest&) { ++boxes; return int(mrOk); });
    c.DoCompressFile(orig, dir.path() + QStringLiteral("/puuttuu/uusi.ini.compress"), true);
    SetMessageBoxHook(old);
    c.DisableAll = true;  // nowhere to write to at its end either
    EXPECT_TRUE(QFile::exists(orig)) << "the settings are not lost";
    EXPECT_EQ(boxes, 1) << "the failed save is reported";
}

// A conversion that writes no other file keeps its original: with DisableAll
// nothing is written, and a destination that is the original itself (by its
// name, by another form of it, or left empty on a file with no name of its
// own) holds the compressed settings in the original's place.
TEST(PropSaveFileValues, ACompressionThatWritesNoOtherFileKeepsTheOriginal)
{
    QTemporaryDir dir;
    const QString orig = dir.path() + QStringLiteral("/vanha.ini");
    const QString other = dir.path() + QStringLiteral("/uusi.ini.compress");
    struct Case {
        const char* Name;
        bool DisableAll;
        QString Dest;
    };
    const Case cases[] = {
        {"nothing written", true, other},
        {"the original by name", false, orig},
        {"the original by another form of its name", false, dir.path() + QStringLiteral("/./vanha.ini")},
        {"no destination and no file name", false, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        QFile::remove(other);
        {
            QFile out(orig);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write("[A]\r\nB=1\r\n");
        }
        TPropSaveFile f(nullptr);
        f.DisableAll = c.DisableAll;
        f.DoCompressFile(orig, c.Dest, true);
        QFile in(orig);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << "the original is kept";
        const QByteArray bytes = in.readAll();
        EXPECT_TRUE(bytes.contains("B=1") || ZDecompress(bytes).contains("B=1")) << "its settings are there";
        EXPECT_FALSE(QFile::exists(other));
    }
}

// A compressed property file that does not decompress restores nothing,
// says so with the file's name, and the program goes on; an empty but sound
// compressed file is no error.
TEST(PropSaveFileValues, AnUnreadableCompressedFileIsReportedAndSkipped)
{
    QTemporaryDir dir;
    struct Case {
        const char* Name;
        QByteArray Bytes;
        bool Reported;
    } cases[] = {{"roska.ini", QByteArray("[A]\r\nB=1\r\n"), true},
                 {"katkennut.ini", ZCompress("[A]\r\nB=1\r\n").left(6), true},
                 {"tyhja.ini", ZCompress(QByteArray()), false},
                 {"ehja.ini", ZCompress("[A]\r\nB=1\r\n"), false}};
    for (const Case& c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.Name));
        {
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(c.Bytes);
        }
        QStringList texts;
        const auto old = SetMessageBoxHook([&](const TMessageBoxRequest& R) {
            texts << R.Text;
            return int(mrOk);
        });
        TPropSaveFile f(nullptr);
        f.SetCompressFile(true);
        EXPECT_NO_THROW(f.LoadFile(path)) << c.Name;
        SetMessageBoxHook(old);
        f.DisableAll = true;
        ASSERT_EQ(texts.size(), c.Reported ? 1 : 0) << c.Name;
        if (c.Reported) {
            EXPECT_EQ(texts[0], QStringLiteral("Cannot open file \"%1\".").arg(path)) << c.Name;
        }
        const bool sound = QByteArray(c.Name) == "ehja.ini";
        EXPECT_EQ(f.ReadInteger(QStringLiteral("A"), QStringLiteral("B"), 0), sound ? 1 : 0) << c.Name;
    }
}

TEST(PropSaveFileValues, TheOwnerMayChooseTheEncoding)
{
    QTemporaryDir dir;
    const QString name = dir.path() + QStringLiteral("/latin.ini");
    {
        TPropSaveFile f(nullptr);
        f.OnGetIniFileEncoding = [](QStringConverter::Encoding& E) { E = QStringConverter::Latin1; };
        f.LoadFile(name);
        f.WriteString(QStringLiteral("S"), QStringLiteral("Nimi"), QStringLiteral("Äänekoski"));
        ASSERT_TRUE(f.SaveFile(name));
    }
    QFile in(name);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_TRUE(in.readAll().contains("Nimi=\xC4\xE4nekoski"));
    TPropSaveFile f(nullptr);
    f.OnGetIniFileEncoding = [](QStringConverter::Encoding& E) { E = QStringConverter::Latin1; };
    f.LoadFile(name);
    EXPECT_EQ(f.ReadString(QStringLiteral("S"), QStringLiteral("Nimi"), QString()), QStringLiteral("Äänekoski"));
}

// A file that came with a byte-order mark is saved in the encoding the mark
// names, mark first, so a value changed in it leaves the file's form as it
// was; its compressed copy is still the plain text.
TEST(PropSaveFileValues, AMarkedFileIsWrittenBackInItsOwnForm)
{
    struct Case { const char* Name; QStringConverter::Encoding Encoding; QByteArray Mark; };
    const Case cases[] = {{"utf8.ini", QStringConverter::Utf8, QByteArray("\xEF\xBB\xBF")},
                          {"utf16le.ini", QStringConverter::Utf16LE, QByteArray("\xFF\xFE")},
                          {"utf16be.ini", QStringConverter::Utf16BE, QByteArray("\xFE\xFF")}};
    const auto marked = [](const Case& c, const QString& Text) {
        QStringEncoder encode(c.Encoding);
        return c.Mark + QByteArray(encode(Text));
    };
    const QString before = QStringLiteral("[S]\r\nA=1\r\nNimi=Äänekoski\r\n\r\n");
    const QString after = QStringLiteral("[S]\r\nA=2\r\nNimi=Äänekoski\r\n\r\n");
    QTemporaryDir dir;
    for (const Case& c : cases) {
        const QString name = dir.path() + QLatin1Char('/') + QLatin1String(c.Name);
        {
            QFile out(name);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(marked(c, before));
        }
        {
            TPropSaveFile f(nullptr);
            f.LoadFile(name);
            EXPECT_EQ(f.ReadString(QStringLiteral("S"), QStringLiteral("Nimi"), QString()), QStringLiteral("Äänekoski")) << c.Name;
            f.WriteInteger(QStringLiteral("S"), QStringLiteral("A"), 2);
            ASSERT_TRUE(f.SaveFile()) << c.Name;
            f.DisableAll = true;
        }
        QFile in(name);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        EXPECT_EQ(in.readAll(), marked(c, after)) << c.Name;
        in.close();

        const QString packed = name + QStringLiteral(".compress");
        TPropSaveFile f(nullptr);
        f.DoCompressFile(name, packed, false);
        f.DisableAll = true;
        QFile z(packed);
        ASSERT_TRUE(z.open(QIODevice::ReadOnly));
        EXPECT_EQ(ZDecompress(z.readAll()), after.toUtf8()) << c.Name;
    }
}

// The encoding the owner names is the one the file is written in, and no
// setting is lost to it: a file with a byte-order mark is still read in the
// mark's encoding (the mark itself is no text), one without a mark in the
// named encoding, and the compressed form is UTF-8 whatever is named, so the
// streams and a component that names nothing read it too.
TEST(PropSaveFileValues, AnEncodingTheOwnerNamesLosesNoSettings)
{
    const QString before = QStringLiteral("[S]\r\nNimi=Äänekoski\r\n\r\n[T]\r\nA=1\r\n\r\n");
    const QString after = QStringLiteral("[S]\r\nNimi=Äänekoski\r\n\r\n[T]\r\nA=2\r\nKunta=Jyväskylä\r\n\r\n");
    QStringEncoder utf16le(QStringConverter::Utf16LE);
    QStringEncoder utf32le(QStringConverter::Utf32LE);
    struct Case {
        const char* Name;
        QByteArray Bytes;
        bool Compressed;
        QByteArray Saved;  // decompressed when compressed
    };
    const Case cases[] = {
        {"utf8-mark", QByteArray("\xEF\xBB\xBF") + before.toUtf8(), false, after.toLatin1()},
        {"utf16le-mark", QByteArray("\xFF\xFE") + QByteArray(utf16le(before)), false, after.toLatin1()},
        {"utf32le-mark", QByteArray("\xFF\xFE\x00\x00", 4) + QByteArray(utf32le(before)), false, after.toLatin1()},
        {"no-mark", before.toLatin1(), false, after.toLatin1()},
        {"compressed", ZCompress(before.toUtf8()), true, after.toUtf8()},
    };
    const auto latin1 = [](QStringConverter::Encoding& E) { E = QStringConverter::Latin1; };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString name = dir.filePath(QLatin1String(c.Name) + QStringLiteral(".ini"));
        {
            QFile out(name);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(c.Bytes);
        }
        {
            TPropSaveFile f(nullptr);
            f.OnGetIniFileEncoding = latin1;
            f.SetCompressFile(c.Compressed);
            f.LoadFile(name);
            EXPECT_EQ(f.ReadString(QStringLiteral("S"), QStringLiteral("Nimi"), QString()), QStringLiteral("Äänekoski"))
                << "the first section is read";
            f.WriteInteger(QStringLiteral("T"), QStringLiteral("A"), 2);
            f.WriteString(QStringLiteral("T"), QStringLiteral("Kunta"), QStringLiteral("Jyväskylä"));
            ASSERT_TRUE(f.SaveFile());
            f.DisableAll = true;
        }
        QFile in(name);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        const QByteArray saved = in.readAll();
        EXPECT_EQ(c.Compressed ? ZDecompress(saved) : saved, c.Saved) << "every section, in the named encoding";

        // Read back by a component that names no encoding: from the file and,
        // compressed, from a stream as well.
        for (const bool stream : {false, true}) {
            if (stream && !c.Compressed)
                continue;
            TPropSaveFile r(nullptr);
            r.DisableAll = true;
            r.SetCompressFile(c.Compressed);
            if (stream) {
                in.seek(0);
                r.LoadFromStream(&in);
            } else {
                r.LoadFile(name);
            }
            EXPECT_EQ(r.ReadString(QStringLiteral("S"), QStringLiteral("Nimi"), QString()), QStringLiteral("Äänekoski"))
                << (stream ? "from a stream" : "from the file");
            EXPECT_EQ(r.ReadString(QStringLiteral("T"), QStringLiteral("Kunta"), QString()), QStringLiteral("Jyväskylä"))
                << (stream ? "from a stream" : "from the file");
        }
    }
}
