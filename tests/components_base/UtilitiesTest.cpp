// Text, number and interface utilities as case tables.
#include "components/base/ParioCompGlobalCfg.h"
#include "components/base/rtool.h"
#include "platform/database/ClientDataSet.h"
#include "platform/database/Fields.h"
#include "platform/ui/Forms.h"

#include <QCoreApplication>
#include <algorithm>
#include <QDir>
#include <gtest/gtest.h>

// FindStrPart here takes a plain int part number: 0 acts as 1, and 4 is past the end. A
// RemoveStrPart call with no separator returns all of the text and empties the argument.
TEST(UtilitiesTest, FindAndRemoveParts)
{
    struct Case {
        int n;
        const char* expected;
    } cases[] = {{0, "a"}, {1, "a"}, {2, "b"}, {3, "c"}, {4, ""}};
    for (const Case& c : cases)
        EXPECT_EQ(FindStrPart(QStringLiteral("a;b;c"), QStringLiteral(";"), c.n, false), QLatin1String(c.expected)) << c.n;
    QString s = QStringLiteral("key=value");
    EXPECT_EQ(RemoveStrPart(s, QStringLiteral("="), false), QStringLiteral("key"));
    EXPECT_EQ(s, QStringLiteral("value"));
    s = QStringLiteral("plain");
    EXPECT_EQ(RemoveStrPart(s, QStringLiteral("="), false), QStringLiteral("plain"));
    EXPECT_TRUE(s.isEmpty());
}

TEST(UtilitiesTest, SearchAndReplace)
{
    EXPECT_EQ(FindStrFromTo(QStringLiteral("{"), QStringLiteral("}"), QStringLiteral("x{y}z"), false, true), QStringLiteral("y"));
    EXPECT_EQ(FindStrFromTo(QStringLiteral("{"), QStringLiteral("}"), QStringLiteral("x{y}z"), false, false), QStringLiteral("{y"));
    EXPECT_EQ(ReplaceStr(QStringLiteral("&"), QStringLiteral("&&"), QStringLiteral("A&B&C"), true, false), QStringLiteral("A&&B&&C"));
    EXPECT_EQ(ReplaceStrFromTo(QStringLiteral("{"), QStringLiteral("}"), QStringLiteral("X"), QStringLiteral("a{1}b{2}c"), true, true, false), QStringLiteral("aXbXc"));
    EXPECT_EQ(ReplaceStrFromTo(QStringLiteral("{"), QStringLiteral("}"), QStringLiteral("X"), QStringLiteral("a{1}b{2}c"), false, true, false), QStringLiteral("aX}bX}c"));
    EXPECT_EQ(AnsiPosEx(QStringLiteral("ä"), QStringLiteral("xÄyä"), 0, false), 2);
    EXPECT_EQ(AnsiPosEx(QStringLiteral("ä"), QStringLiteral("xÄyä"), 1, true), 4);
    EXPECT_EQ(ClearStr(QStringLiteral("ab"), QStringLiteral("xabyAB"), false), QStringLiteral("xy"));
    // No U+0100 here: only a blank and a full stop separate words.
    const QString seps = QStringLiteral(" .");
    EXPECT_TRUE(ContainWholeWord(QStringLiteral("cat"), QStringLiteral("the cat."), seps, 0));
    EXPECT_TRUE(ContainWholeWord(QStringLiteral("cat"), QStringLiteral("concat cat"), seps, 0));
    EXPECT_FALSE(ContainWholeWord(QStringLiteral("cat"), QStringLiteral("concat"), seps, 0));
}

TEST(UtilitiesTest, NumbersAndFill)
{
    // The number is padded with leading zeros to the given width, 7 to "007".
    EXPECT_EQ(IntToStr0(7, 3), QStringLiteral("007"));
    EXPECT_EQ(IntToStr0(-5, 4), QStringLiteral("00-5"));
    // When both marks occur, "." is a thousands mark and becomes a no-break space (U+00A0), while
    // "," stays the decimal mark. With only "." present, it becomes ",".
    EXPECT_EQ(UpdateToDecimalSeparator(QStringLiteral("1.234,5")), QStringLiteral("1") + QChar(0xA0) + QStringLiteral("234,5"));
    EXPECT_EQ(UpdateToDecimalSeparator(QStringLiteral("12.5")), QStringLiteral("12,5"));
    // Every trailing CR LF pair goes, not just the last one.
    EXPECT_EQ(CleanLastEOL(QStringLiteral("a\r\n\r\n")), QStringLiteral("a"));
    // Each character outside ASCII becomes "?".
    EXPECT_EQ(ConvertUnicodeToAscii(QStringLiteral("Pää")), QStringLiteral("P??"));
    // SortNum returns -1 when the first value is empty or is no number and the second is a number,
    // returns -1 for 9 against 10, and returns 0 for equal numbers.
    EXPECT_EQ(SortNum(QString(), QStringLiteral("1")), -1);
    EXPECT_EQ(SortNum(QStringLiteral("x"), QStringLiteral("9")), -1);
    EXPECT_EQ(SortNum(QStringLiteral("9"), QStringLiteral("10")), -1);
    EXPECT_EQ(SortNum(QStringLiteral("10"), QStringLiteral("10")), 0);
}

TEST(UtilitiesTest, InterfaceRoutines)
{
    int delta = 240;
    Word key = 0;
    // Each call takes up to one notch of 120: 240 leaves 120 and gives VK_UP. A negative delta
    // gives VK_DOWN, and -60, less than a notch, still counts and leaves 0. With delta 0 the call
    // returns false and does not touch key.
    EXPECT_TRUE(ProcMouseWheel(delta, key));
    EXPECT_EQ(key, VK_UP);
    EXPECT_EQ(delta, 120);
    delta = -60;
    EXPECT_TRUE(ProcMouseWheel(delta, key));
    EXPECT_EQ(key, VK_DOWN);
    EXPECT_EQ(delta, 0);
    key = 0;
    EXPECT_FALSE(ProcMouseWheel(delta, key));
    EXPECT_EQ(key, 0);

    TFont f;
    bool reset = false;
    // A "$" value is hex in $BBGGRR order, a bare number is a size, and a colour name sets that
    // colour.
    UseFontFormatParams(&f, QStringLiteral("$0000FF"));
    EXPECT_EQ(f.Color(), clRed);  // $BBGGRR
    UseFontFormatParams(&f, QStringLiteral("12"));
    EXPECT_EQ(f.Size(), 12);
    UseFontFormatParams(&f, QStringLiteral("Navy"));
    EXPECT_EQ(f.Color(), clNavy);
    UseFontFormatParams(&f, QStringLiteral("B"));
    // "N" clears the style "B" set, down to 0, and reports this through the reset flag.
    UseFontFormatParams(&f, QStringLiteral("N"), reset);
    EXPECT_TRUE(reset);
    EXPECT_EQ(f.Style(), 0u);
    // An empty path stays empty, and any other path gets one trailing "/".
    EXPECT_EQ(SetEndOfPath(QString()), QString());
    EXPECT_EQ(SetEndOfPath(QStringLiteral("/data")), QStringLiteral("/data/"));
    SetScreenPixelsPerInch(144);
    // At 144 pixels per inch sizes scale by 144/96 = 1.5, so 10 becomes 15. The density is set
    // back to 96 at once so later tests get unscaled sizes.
    EXPECT_EQ(DPI_ScaleSize(10), 15);
    SetScreenPixelsPerInch(96);
    EXPECT_EQ(GetStyleSystemColor(clBtnFace), clBtnFace);
    // WCursor shows the hourglass and returns the cursor it replaced, and ChCursor puts that
    // cursor back.
    const TCursor before = WCursor();
    EXPECT_EQ(Screen->Cursor(), crHourGlass);
    ChCursor(before);
    EXPECT_EQ(Screen->Cursor(), before);
}

TEST(UtilitiesTest, StyleServicesAndTheHotTrackRecord)
{
    // The light look is the system's own style: enabled, never a custom one.
    ASSERT_NE(GetThemeServices(), nullptr);
    EXPECT_EQ(GetThemeEnabled(), GetThemeServices()->Enabled());
    EXPECT_FALSE(StyleIsActive());
    SetThemeServicesEnabled(false);
    EXPECT_FALSE(GetThemeEnabled());
    SetThemeServicesEnabled(true);
    EXPECT_TRUE(GetThemeEnabled());
    // with no custom style the style lookups give the colour they are handed
    EXPECT_EQ(GetStyleFontColor(clMaroon, TStyleFont::sfListItemTextSelected), clMaroon);
    EXPECT_EQ(GetStyleBkColor(clTeal, TStyleColor::scGrid), clTeal);
    EXPECT_EQ(GetStyleFontColor_GridText(clNavy, true, true, true), clNavy);

    THotTrackCellInfo info;
    info.Rect = {1, 2, 4, 6};
    // (1, 2) is the rectangle's Left and Top, and checking it answers true.
    EXPECT_TRUE(CheckHotTrackCoord(info, 1, 2));
    SetHotTrackCoord(info, 3, 5);
    // Setting a cell collapses the rectangle to it, Left = Right = 3 and Top = Bottom = 5, so
    // getting it gives that cell back.
    EXPECT_EQ(GetHotTrackCoord(info), (TGridCoord{3, 5}));
    EXPECT_EQ(info.Rect.Right, 3) << "the rectangle becomes that one cell";
    EXPECT_EQ(info.Rect.Bottom, 5);
    SetHotTrackCoord(info, TGridCoord{0, 7});
    EXPECT_TRUE(CheckHotTrackCoord(info, TGridCoord{0, 7}));
    // Order matters: (0, 7) was set, so (7, 0) does not match.
    EXPECT_FALSE(CheckHotTrackCoord(info, 7, 0));
}

TEST(UtilitiesTest, ConfigurationDefaults)
{
    // 0 takes the default handed in, -1 gives false and 1 gives true. 5 with a false default gives
    // false.
    EXPECT_TRUE(TParioCompConfig::GetConfig_OnOffAuto(0, true));
    EXPECT_FALSE(TParioCompConfig::GetConfig_OnOffAuto(-1, true));
    EXPECT_TRUE(TParioCompConfig::GetConfig_OnOffAuto(1, false));
    EXPECT_FALSE(TParioCompConfig::GetConfig_OnOffAuto(5, false));
    // Matching ignores case but needs the whole word: "select" and "COUNT" are keywords,
    // "SELECTED" is not.
    EXPECT_TRUE(ParioCompConfig.rDBToolCfg.IsReservedKeyword(QStringLiteral("select")));
    EXPECT_FALSE(ParioCompConfig.rDBToolCfg.IsReservedKeyword(QStringLiteral("SELECTED")));
    EXPECT_TRUE(ParioCompConfig.rDBToolCfg.IsReservedKeyword(QStringLiteral("COUNT")));
    EXPECT_EQ(ParioCompConfig.rDBGridCfg.CellSingleLineEOLSeparator, QStringLiteral(" | "));
    EXPECT_EQ(ParioCompConfig.PropSaveCfg.Suffix_BlockSaveItems, QStringLiteral("_nostore"));
    EXPECT_EQ(ParioCompConfig.rDBComponentsCfg.RequeryCursorType, crSQLWait);
    int fired = 0;
    // With no handler set the call does nothing and must not fail.
    ParioCompConfig.DoParioCompGeneralEventSimple(nullptr, 1001);  // no handler: nothing
    ParioCompConfig.Global_OnParioCompGeneralEvent = [&](TComponent*, int id, TComponent*, TComponent*, QVariant& v) {
        fired = id;
        v = 5;
    };
    ParioCompConfig.DoParioCompGeneralEventSimple(nullptr, 1101);
    // The handler holds this test's locals by reference, so it is cleared before they go and no
    // later test calls into them.
    ParioCompConfig.Global_OnParioCompGeneralEvent = nullptr;
    EXPECT_EQ(fired, 1101);
}

// The library's defaults that name the program's folder are set while the
// program loads, before the application object exists; they still name the
// folder of the program, not the folder it was started from.
TEST(UtilitiesTest, ProgramFolderDefaultsNameTheProgramsFolder)
{
    if (qEnvironmentVariableIsSet("SORVEX_HOME"))
        GTEST_SKIP() << "a set program folder wins";
    // Both folders go through SetEndOfPath so they compare with the trailing "/" the defaults
    // carry.
    const QString dir = SetEndOfPath(QCoreApplication::applicationDirPath());
    // Only a run from another folder can tell the program's folder from the current one.
    ASSERT_NE(SetEndOfPath(QDir::currentPath()), dir) << "run from another folder than the program's";
    EXPECT_EQ(ParioCompConfig.rDBSortCfg.DefaultPath, dir);
    EXPECT_EQ(ParioCompConfig.Global_HelpDirectory, dir + QStringLiteral("help/"));
}

// Many empty values among numbers (a filter's or pick list's values): the
// order puts them first, then what is no number, then the numbers by size.
TEST(UtilitiesTest, SortingWithManyEmptyValues)
{
    QStringList values;
    // 40 rounds of four values make 160: 40 nulls, 40 blanks, the numbers 40 down to 1 and 40 of
    // "x".
    for (int i = 0; i < 40; ++i)
        values << QString() << QStringLiteral(" ") << QString::number(40 - i) << QStringLiteral("x");
    // std::sort needs a strict weak ordering. The 80 empty and blank values must compare equal
    // both ways for the order to hold: they fill indices 0 to 79, "x" fills 80 to 119, and "1" to
    // "40" fill 120 to 159.
    std::sort(values.begin(), values.end(), SortNumLess);
    EXPECT_TRUE(values[79].trimmed().isEmpty());
    EXPECT_EQ(values[80], QStringLiteral("x"));
    EXPECT_EQ(values[120], QStringLiteral("1"));
    EXPECT_EQ(values.back(), QStringLiteral("40"));
    // A null and a blank count as equal, so neither is less than the other.
    EXPECT_FALSE(SortNumLess(QString(), QStringLiteral(" ")));
    EXPECT_FALSE(SortDateLess(QString(), QString()));
    // An empty value sorts before a bare time of day.
    EXPECT_TRUE(SortDateLess(QString(), QStringLiteral("9:30")));
}

// A control leaving its field asks the program's exit hook only for a
// required field that is null or empty; the hook is handed that field.
TEST(UtilitiesTest, TheExitHookIsAskedForARequiredBlankField)
{
    TClientDataSet ds;
    // One text field with room for 20 characters, in a single record whose value starts as null.
    ds.AddField(QStringLiteral("NIMI"), ftWideString, 20);
    ds.CreateDataSet();
    ds.AppendRecord({QVariant()});
    TField* field = ds.FieldByName(QStringLiteral("NIMI"));
    TrDBComponentsCfg& cfg = ParioCompConfig.rDBComponentsCfg;
    QString asked;
    // The hook records which field it was handed and refuses the exit, so any call to it shows in
    // both asked and the result.
    cfg.ExitControlEvent = [&](TComponent*, TField* Field, bool& CanExit) {
        asked = Field->FieldName();
        CanExit = false;
    };
    // A field that is not required never reaches the hook. A required field with a value passes. A
    // required field that is null or an empty string calls the hook, whose refusal makes the
    // result false.
    const struct {
        bool required;
        const char* value;  // nullptr: null
        bool result;
    } cases[] = {{false, nullptr, true}, {true, "Ville", true}, {true, nullptr, false}, {true, "", false}};
    // Puts the record into edit, so SetAsString and Clear can write into it.
    ds.Edit();
    for (const auto& c : cases) {
        field->SetRequired(c.required);
        if (c.value)
            field->SetAsString(QString::fromUtf8(c.value));
        else
            field->Clear();
        // Cleared for each case, so a hook call left from an earlier case cannot make a later one
        // pass.
        asked.clear();
        EXPECT_EQ(cfg.DoExitControl(nullptr, field), c.result) << c.required << " " << (c.value ? c.value : "null");
        EXPECT_EQ(asked, c.result ? QString() : QStringLiteral("NIMI"));
    }
    cfg.ExitControlEvent = nullptr;
    // The field is still required and empty from the last case, yet with no hook the control may
    // leave.
    EXPECT_TRUE(cfg.DoExitControl(nullptr, field)) << "no hook: the control may leave";
    // the field properties' hook is handed the dataset itself
    int fields = 0;
    ParioCompConfig.rDBFieldDefaultsCfg.LoadFieldsPropsProc = [&](TDataSet* DS) { fields = DS->FieldCount(); };
    // The hook is called directly: the dataset handed in reports its one field.
    ParioCompConfig.rDBFieldDefaultsCfg.LoadFieldsPropsProc(&ds);
    // Cleared so the captured local does not outlive this test.
    ParioCompConfig.rDBFieldDefaultsCfg.LoadFieldsPropsProc = nullptr;
    EXPECT_EQ(fields, 1);
}
