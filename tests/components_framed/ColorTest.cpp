// Colour arithmetic on the 0..240 scale and the colour sets of the looks.
#include "components/framed/FcCommon.h"
#include "components/framed/FcRegIniFile.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Only the lightness part of ColorToHSL's answer on the 0..240 scale is returned, so the tests can
// check that darkening and lightening move by points; hue and saturation are dropped.
int Lightness(TColor C)
{
    uint8_t h, s, l;
    ColorToHSL(C, h, s, l);
    return l;
}

}  // namespace

// Each row pairs a computed colour with the one expected, and its text names the rule so a failing
// row says which rule broke.
TEST(ColorTest, ArithmeticCases)
{
    struct Case {
        const char* what;
        TColor got, expected;
    };
    // Lightness 120 is half of the 240 scale, which the table expects as 128 in every channel, and
    // 60 as 64; BlendColors takes 0..255, where 0 keeps the second colour and 255 gives the first.
    const Case cases[] = {
        {"white darkened by 255 is black", DarkerColor(clWhite, 255), clBlack},
        {"any colour lightened by 255 is white", LighterColor(RGB(12, 90, 200), 255), clWhite},
        {"lightening black by 255", LighterColor(clBlack, 255), clWhite},
        {"adjustment 0 keeps even a system colour", AdjustColor(clBtnFace, 0), clBtnFace},
        {"negative adjustment darkens", AdjustColor(clWhite, -255), clBlack},
        {"grey from hue 0, saturation 0", HSLtoColor(0, 0, 120), RGB(128, 128, 128)},
        {"grey of lightness 60", HSLtoColor(0, 0, 60), RGB(64, 64, 64)},
        {"pure red back and forth", HSLtoColor(0, 240, 120), clRed},
        {"half blend", BlendColors(clWhite, clBlack, 128), RGB(128, 128, 128)},
        {"no alpha keeps the background", BlendColors(clRed, clBlue, 0), clBlue},
        {"full alpha gives the foreground", BlendColors(clRed, clBlue, 255), clRed},
        {"system colours resolve before blending", BlendColors(clBtnFace, clBtnFace, 77), RGB(240, 240, 240)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected) << c.what;
}

// On this scale the primary hues sit a third apart (red 0, lime 80, blue 160), and full saturation
// reads as 240.
TEST(ColorTest, HslOfKnownColours)
{
    struct Case {
        TColor color;
        int h, s, l;
    } cases[] = {{clRed, 0, 240, 120}, {clLime, 80, 240, 120}, {clBlue, 160, 240, 120},
                 {clWhite, 0, 0, 240}, {clBlack, 0, 0, 0},     {RGB(0, 120, 215), 138, 240, 101}};
    for (const Case& c : cases) {
        uint8_t h, s, l;
        ColorToHSL(c.color, h, s, l);
        EXPECT_EQ(int(h), c.h) << std::hex << c.color;
        EXPECT_EQ(int(s), c.s) << std::hex << c.color;
        EXPECT_EQ(int(l), c.l) << std::hex << c.color;
    }
}

// An amount of 20 moves the lightness by exactly 20 points in either direction, not by 20 percent
// of the base.
TEST(ColorTest, DarkerByPointsNotPercent)
{
    const TColor base = RGB(200, 100, 50);
    EXPECT_EQ(Lightness(DarkerColor(base, 20)), Lightness(base) - 20);
    EXPECT_EQ(Lightness(LighterColor(base, 20)), Lightness(base) + 20);
}

// The edge is sharp: greys of the same hue 59 points apart count as too close, while 60 apart do
// not.
TEST(ColorTest, ColoursTooCloseByHueAndLightness)
{
    // two greys (same hue 0) 59 and 60 lightness points apart
    EXPECT_TRUE(ColorsTooClose(HSLtoColor(0, 0, 100), HSLtoColor(0, 0, 159)));
    EXPECT_FALSE(ColorsTooClose(HSLtoColor(0, 0, 100), HSLtoColor(0, 0, 160)));
    EXPECT_FALSE(ColorsTooClose(clRed, clBlue)) << "hues far apart";
}

// The result has saturation 240 and takes its lightness from the second argument, as the last
// check shows with 180; a turn of 120 on the 240 scale lands on the same hue whether added or
// subtracted, so hue 70 becomes 190.
TEST(ColorTest, ComplementaryTurnsTheHueBy120)
{
    uint8_t h, s, l;
    ColorToHSL(RGB(80, 200, 40), h, s, l);
    ASSERT_EQ(h, 70);
    EXPECT_EQ(ComplementaryColor(RGB(80, 200, 40), 120), HSLtoColor(190, 240, 120));
    EXPECT_EQ(ComplementaryColor(RGB(40, 80, 200), 120), HSLtoColor(ColorHue(RGB(40, 80, 200)) - 120, 240, 120));
    EXPECT_EQ(Lightness(ComplementaryColor(clRed, 180)), 180);
}

// CurrentXPColorScheme and FullColorSupported are globals read by the gradient functions; every
// check here is an EXPECT, so the lines that set them back are reached even when a check fails.
TEST(ColorTest, GradientColourSets)
{
    CurrentXPColorScheme = xpcsGreen;
    TColor frame, start, stop;
    GetGradientSelectionColors(gcsMSOffice, frame, start, stop);
    EXPECT_EQ(frame, xpOfficeGreen_Selection_FrameColor);
    EXPECT_EQ(start, RGB(255, 238, 194));
    EXPECT_EQ(stop, RGB(255, 217, 160));
    GetGradientPanelColors(gcsMSOffice, start, stop);
    EXPECT_EQ(start, RGB(255, 255, 237));
    EXPECT_EQ(stop, RGB(184, 199, 146));
    EXPECT_EQ(GetGradientPanelFrameColor(gcsMSOffice), RGB(127, 161, 119));
    TColor barStop, barStart, barFrame;
    GetGradientStatusBarColors(gcsMSOffice, barStop, barStart, barFrame);
    EXPECT_EQ(barStop, RGB(184, 199, 146));
    EXPECT_EQ(barFrame, barStop);
    // Put the blue scheme back before the system branches are checked, so later tests find it as
    // usual.
    CurrentXPColorScheme = xpcsBlue;

    // the custom style takes the system branch
    GetGradientSelectionColors(gcsCustom, frame, start, stop);
    EXPECT_EQ(frame, clHighlight);
    EXPECT_EQ(stop, BlendColors(clHighlight, clWindow, 77));
    EXPECT_EQ(start, LighterColor(stop, 20));
    GetGradientPanelColors(gcsSystem, start, stop);
    EXPECT_EQ(start, clWindow);
    EXPECT_EQ(stop, DarkerColor(clBtnFace, 10));
    GetGradientStatusBarColors(gcsSystem, barStop, barStart, barFrame);
    EXPECT_EQ(barStop, DarkerColor(clBtnFace, 20));
    EXPECT_EQ(barStart, clWindow);
    EXPECT_EQ(barFrame, DarkerColor(clBtnFace, 40));

    // With FullColorSupported false, the selection gradient starts and stops on the same colour.
    FullColorSupported = false;
    GetGradientSelectionColors(gcsSystem, frame, start, stop);
    EXPECT_EQ(start, stop) << "without full colour the selection is flat";
    FullColorSupported = true;
}

TEST(ColorTest, SchemeFromTheUsersSettingStore)
{
    QTemporaryDir home;
    // Pointing the settings home at an empty directory makes the first check see nothing stored.
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    EXPECT_EQ(GetXPColorScheme(), xpcsBlue) << "nothing stored: the blue scheme";
    TFcRegIniFile store(nullptr);
    store.SetPathType(ptRegistry);
    store.SetRegKey(hkeyCurrentUser);
    store.SetPath(QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion"));
    struct Case {
        const char* value;
        TFcXPColorScheme scheme;
    } cases[] = {{"HomeStead", xpcsGreen}, {"metallic", xpcsSilver}, {"NormalColor", xpcsBlue}, {"", xpcsBlue}};
    for (const Case& c : cases) {
        store.WriteString(QStringLiteral("ThemeManager"), QStringLiteral("ColorName"), QString::fromLatin1(c.value));
        EXPECT_EQ(GetXPColorScheme(), c.scheme) << c.value;
    }
    // Only the stored setting counts, not the environment of one run.
    store.WriteString(QStringLiteral("ThemeManager"), QStringLiteral("ColorName"), QStringLiteral("HomeStead"));
    // This variable must not override the stored value; it and the settings home are unset
    // afterwards so later tests in this process see the usual environment.
    qputenv("SORVEX_COLOR_SCHEME", "METALLIC");
    EXPECT_EQ(GetXPColorScheme(), xpcsGreen);
    qunsetenv("SORVEX_COLOR_SCHEME");
    qunsetenv("XDG_CONFIG_HOME");
}

// The scheme is the user's when the program starts, before any framed
// control is made: this test runs itself again as a program of its own
// over a settings store that names the silver scheme.
TEST(ColorTest, TheSchemeIsReadWhenTheProgramStarts)
{
    // In the second run the variable is set, so the test only checks the scheme read at start and
    // returns without starting yet another run.
    if (qEnvironmentVariableIsSet("SORVEX_SCHEME_AT_START")) {
        EXPECT_EQ(CurrentXPColorScheme, xpcsSilver);
        return;
    }
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    {
        TFcRegIniFile store(nullptr);
        store.SetPathType(ptRegistry);
        store.SetRegKey(hkeyCurrentUser);
        store.SetPath(QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion"));
        store.WriteString(QStringLiteral("ThemeManager"), QStringLiteral("ColorName"), QStringLiteral("Metallic"));
    }
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
    env.insert(QStringLiteral("SORVEX_SCHEME_AT_START"), QStringLiteral("1"));
    program.setProcessEnvironment(env);
    // The same test program runs again, filtered to this test alone.
    program.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--gtest_filter=ColorTest.TheSchemeIsReadWhenTheProgramStarts")});
    // After 30 seconds without an end the child is killed and given 5 seconds to go; the assertion
    // comes after qunsetenv so the environment is put back even on failure.
    const bool ended = program.waitForFinished(30000);
    if (!ended) {
        program.kill();
        program.waitForFinished(5000);
    }
    qunsetenv("XDG_CONFIG_HOME");
    ASSERT_TRUE(ended);
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    // An exit code of 0 means the child's own check passed; otherwise the last 2000 bytes of its
    // output are shown.
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardOutput().right(2000).toStdString();
}
