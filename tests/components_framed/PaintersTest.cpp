// Gradients, frame painters and glyphs, checked on their returned rectangles
// and on pixels.
#include "components/framed/FcFrames.h"
#include "components/framed/FcGrafx.h"
#include "components/framed/FcSystem.h"
#include "components/framed/FcButton.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/Themes.h"
#include "tests/support/PutControl.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QEvent>
#include <QPaintEvent>
#include <QRegion>
#include <QWidget>
#include <gtest/gtest.h>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

TBitmap* Blank(TBitmap& B, int W, int H, TColor Color = clWhite)
{
    B.SetSize(W, H);
    B.Canvas()->Brush()->SetColor(Color);
    B.Canvas()->FillRect(Rect(0, 0, W, H));
    return &B;
}

bool Solid(TBitmap& B, TColor Color)
{
    for (int y = 0; y < B.Height(); ++y)
        for (int x = 0; x < B.Width(); ++x)
            if (B.Pixel(x, y) != ColorToRGB(Color))
                return false;
    return true;
}

}  // namespace

TEST(GradientTest, TheUnitKeepsItsTenDirectionsAndFourTextStylesInOrder)
{
    static_assert(!std::is_same_v<FcCommon::TGradientDirection, ::TGradientDirection>);
    const FcCommon::TGradientDirection directions[] = {
        FcCommon::gdDiagonalUp,     FcCommon::gdDiagonalDown, FcCommon::gdHorizontalEnd, FcCommon::gdHorizontalCenter,
        FcCommon::gdHorizontalBox,  FcCommon::gdVerticalEnd,  FcCommon::gdVerticalCenter, FcCommon::gdVerticalBox,
        FcCommon::gdSquareBox,      FcCommon::gdBigSquareBox};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(int(directions[i]), i);
    const FcCommon::TTextStyle styles[] = {FcCommon::tsNormal, FcCommon::tsRaised, FcCommon::tsRecessed,
                                           FcCommon::tsShadow};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(int(styles[i]), i);
    EXPECT_EQ(int(tsNormal), 0) << "the element painter keeps its own normal state";
}

TEST(GradientTest, EqualColoursAndSmallBoxesAreOneFill)
{
    struct Case {
        FcCommon::TGradientDirection direction;
        int w, h;
        TColor start, stop;
    } cases[] = {{gdDiagonalUp, 40, 30, clRed, clRed},   {gdDiagonalDown, 40, 30, clNavy, clNavy},
                 {gdSquareBox, 40, 30, clTeal, clTeal},  {gdHorizontalBox, 4, 100, clRed, clBlue},
                 {gdBigSquareBox, 100, 3, clRed, clBlue}};
    for (const Case& c : cases) {
        TBitmap b;
        PaintGradient(Blank(b, c.w, c.h)->Canvas(), Rect(0, 0, c.w, c.h), c.direction, c.start, c.stop);
        EXPECT_TRUE(Solid(b, c.start)) << int(c.direction);
    }
}

TEST(GradientTest, EndColoursOfTheLineStyles)
{
    TBitmap b;
    // horizontal bands from the top (start) to the bottom (stop)
    PaintGradient(Blank(b, 20, 50)->Canvas(), Rect(0, 0, 20, 50), gdHorizontalEnd, clWhite, clBlack);
    EXPECT_EQ(b.Pixel(5, 0), clWhite);
    EXPECT_LT(GetRValue(b.Pixel(5, 49)), 10);
    // centre: the stop colour in the middle row, the start colour at the bottom
    PaintGradient(Blank(b, 20, 41)->Canvas(), Rect(0, 0, 20, 41), gdHorizontalCenter, RGB(200, 0, 0), RGB(0, 0, 200));
    EXPECT_EQ(b.Pixel(3, 20), RGB(0, 0, 200));
    EXPECT_EQ(b.Pixel(19, 40), RGB(200, 0, 0));
    EXPECT_NEAR(GetRValue(b.Pixel(3, 0)), 200, 10) << "the top reaches the start within the truncation";
    for (int y = 1; y < 41; ++y)
        EXPECT_NE(b.Pixel(0, y), clWhite) << "no gap at row " << y;
    // vertical centre: start at both side columns, stop in the middle column
    PaintGradient(Blank(b, 31, 10)->Canvas(), Rect(0, 0, 31, 10), gdVerticalCenter, clRed, clBlue);
    EXPECT_EQ(b.Pixel(15, 5), clBlue);
    EXPECT_EQ(b.Pixel(30, 5), clRed);
}

// The smoothing value makes coarser bands: with 1 every colour change is a
// band of its own; with 4 a band holds at least 4 lines (3 more after its
// first) before its colour changes; with 51 (above 8) 255 div 51 + 1 = 6.
TEST(GradientTest, SmoothingWidensTheBands)
{
    for (const auto& [smooth, least] : {std::pair{1, 1}, std::pair{4, 4}, std::pair{51, 6}}) {
        TBitmap b;
        PaintGradient(Blank(b, 4, 121)->Canvas(), Rect(0, 0, 4, 121), gdHorizontalCenter, RGB(250, 0, 0), RGB(0, 0, 250),
                      smooth);
        // the lower half, from the bottom (start colour) up to the middle
        std::vector<int> bands;
        TColor last = clNone;
        for (int y = 120; y > 60; --y) {
            const TColor c = b.Pixel(1, y);
            if (c != last)
                bands.push_back(0);
            ++bands.back();
            last = c;
        }
        EXPECT_EQ(b.Pixel(1, 120), RGB(250, 0, 0)) << "the first band has the start colour";
        for (size_t i = 0; i + 1 < bands.size(); ++i)
            EXPECT_GE(bands[i], least) << "smooth " << smooth << ", band " << i;
        if (smooth == 1) {
            EXPECT_EQ(bands.size(), 60u) << "every line its own colour";
        }
    }
}

TEST(GradientTest, BoxesAreSymmetricWithTheStopColourInTheCentre)
{
    TBitmap b;
    PaintGradient(Blank(b, 41, 31)->Canvas(), Rect(0, 0, 41, 31), gdSquareBox, clWhite, clBlack);
    EXPECT_EQ(b.Pixel(20, 15), clBlack);
    EXPECT_EQ(b.Pixel(0, 0), b.Pixel(40, 30));
    EXPECT_EQ(b.Pixel(3, 7), b.Pixel(37, 23));
    EXPECT_GT(GetRValue(b.Pixel(0, 0)), 200);
}

TEST(GradientTest, DiagonalRunsFromTheLowerLeftCorner)
{
    TBitmap b;
    PaintGradient(Blank(b, 40, 40)->Canvas(), Rect(0, 0, 40, 40), gdDiagonalUp, clBlack, clWhite);
    EXPECT_EQ(b.Pixel(0, 39), clBlack);
    EXPECT_GT(GetRValue(b.Pixel(39, 0)), GetRValue(b.Pixel(20, 20)));
    PaintGradient(Blank(b, 40, 40)->Canvas(), Rect(0, 0, 40, 40), gdDiagonalDown, clBlack, clWhite);
    EXPECT_EQ(b.Pixel(39, 39), clWhite) << "the lower right starts with the stop colour";
    EXPECT_LT(GetRValue(b.Pixel(0, 0)), GetRValue(b.Pixel(20, 20)));
}

TEST(FramePainterTest, ReturnedRectangles)
{
    TBitmap b;
    TCanvas* c = Blank(b, 40, 30)->Canvas();
    const TRect r(0, 0, 40, 30);
    const TSides leftTop = SideBit(sdLeft) | SideBit(sdTop);
    struct Case {
        const char* what;
        TRect got, expected;
    } cases[] = {
        {"no sides", DrawSides(c, r, clRed, clRed, 0), r},
        {"fsNone", DrawBorderSides(c, r, fsNone, sdAllSides), r},
        {"fsFlatBold on two sides", DrawBorderSides(c, r, fsFlatBold, leftTop), Rect(2, 2, 40, 30)},
        {"fsFlat", DrawBorder(c, r, fsFlat), Rect(1, 1, 39, 29)},
        {"groove", DrawBorder(c, r, fsGroove), Rect(2, 2, 38, 28)},
        {"raised", DrawBorder(c, r, fsRaised), Rect(2, 2, 38, 28)},
        {"status", DrawBorder(c, r, fsStatus), Rect(1, 1, 39, 29)},
        {"bevel of 3", DrawBevel(c, r, clRed, clBlue, 3, sdAllSides), Rect(3, 3, 37, 27)},
        {"box", DrawBox(c, r, clRed), Rect(1, 1, 39, 29)},
        {"rounded", DrawRoundedFlatBorder(c, r, clRed, sdAllSides), Rect(2, 2, 38, 28)},
        {"colour button", DrawColorButtonBorder(c, r, clTeal, false), Rect(2, 2, 38, 28)},
    };
    for (const Case& k : cases)
        EXPECT_EQ(k.got, k.expected) << k.what;
}

TEST(FramePainterTest, PixelsOfTheFrames)
{
    TBitmap b;
    TCanvas* c = Blank(b, 20, 20)->Canvas();
    DrawSides(c, Rect(0, 0, 20, 20), clRed, clBlue, sdAllSides);
    EXPECT_EQ(b.Pixel(0, 10), clRed);
    EXPECT_EQ(b.Pixel(10, 0), clRed);
    EXPECT_EQ(b.Pixel(19, 10), clBlue);
    EXPECT_EQ(b.Pixel(10, 19), clBlue);
    EXPECT_EQ(b.Pixel(10, 10), clWhite);

    // a flat colour frame on white is 50 lightness points darker than white
    Blank(b, 20, 20);
    DrawColorBorder(c, Rect(0, 0, 20, 20), clWhite, fsFlat);
    EXPECT_EQ(b.Pixel(0, 5), DarkerColor(clWhite, 50));

    // groove: outer left and top shadow, inner highlight
    Blank(b, 20, 20, clRed);
    DrawBorder(c, Rect(0, 0, 20, 20), fsGroove);
    EXPECT_EQ(b.Pixel(0, 5), ColorToRGB(clBtnShadow));
    EXPECT_EQ(b.Pixel(1, 5), ColorToRGB(clBtnHighlight));
    EXPECT_EQ(b.Pixel(19, 5), ColorToRGB(clBtnHighlight));
    EXPECT_EQ(b.Pixel(18, 5), ColorToRGB(clBtnShadow));

    // an edit frame on the window colour takes the table colours, any other its own shades
    Blank(b, 20, 20);
    DrawFrame(c, 20, 20, fsLowered, clWindow, clBlack, sdAllSides, false);
    EXPECT_EQ(b.Pixel(0, 5), ColorToRGB(clBtnShadow));
    DrawFrame(c, 20, 20, fsLowered, clYellow, clBlack, sdAllSides, false);
    EXPECT_EQ(b.Pixel(0, 5), DarkerColor(clYellow, 50));

    // the band of a panel border
    Blank(b, 30, 30);
    const TRect inner = DrawInnerOuterBorders(c, Rect(0, 0, 30, 30), fsFlat, fsNone, 2, sdAllSides, 1, clGrayText,
                                              clBtnHighlight, clBtnShadow, clBtnShadow, 30, clBtnFace, clBtnFace,
                                              false, false);
    EXPECT_EQ(inner, Rect(3, 3, 27, 27));
    EXPECT_EQ(b.Pixel(1, 15), ColorToRGB(clGrayText));
    EXPECT_EQ(b.Pixel(2, 15), ColorToRGB(clGrayText));
    EXPECT_EQ(b.Pixel(0, 15), AdjustColor(clBtnShadow, 30));
}

TEST(GlyphTest, CheckMarkAndRadioDot)
{
    TBitmap b;
    TCanvas* c = Blank(b, 13, 13)->Canvas();
    // frame, mark, fill, focus, disabled, hot-track stop and hot-track colours as the controls pass them
    const auto check = [&](TCheckBoxState State, TFcButtonDisplayState Display, bool ReadOnly) {
        DrawCheckBox(c, Rect(0, 0, 13, 13), State, Display, false, htsInterior, clBtnShadow, clRed, clWindow,
                     clWindow, clBtnFace, clWindow, TColor(1350640), ReadOnly, false, clInfoBk);
    };
    check(cbChecked, bdsNormal, false);
    EXPECT_EQ(b.Pixel(1 + 2, 1 + 4), clRed);
    EXPECT_EQ(b.Pixel(1 + 8, 1 + 2), clRed);
    EXPECT_EQ(b.Pixel(0, 0), ColorToRGB(clBtnShadow));
    // disabled: the mark is the shadow colour whatever was asked
    check(cbChecked, bdsDisabled, false);
    EXPECT_EQ(b.Pixel(3, 5), ColorToRGB(clBtnShadow));
    EXPECT_EQ(b.Pixel(6, 3), ColorToRGB(clBtnFace)) << "disabled interior";
    // read-only interior
    check(cbUnchecked, bdsNormal, true);
    EXPECT_EQ(b.Pixel(6, 6), ColorToRGB(clInfoBk));

    Blank(b, 13, 13);
    DrawRadioButton(c, Rect(0, 0, 13, 13), true, bdsNormal, false, htsInterior, clBlue, clRed, clWindow, clWindow,
                    clBtnFace, clWindow, TColor(1350640), clBtnFace, false, clOlive, false, false, clInfoBk);
    EXPECT_EQ(b.Pixel(6, 6), clRed) << "the dot";
    EXPECT_EQ(b.Pixel(6, 0), clBlue) << "frame pixel F";
    EXPECT_EQ(b.Pixel(0, 0), ColorToRGB(clBtnFace)) << "background B";
    EXPECT_EQ(b.Pixel(4, 0), BlendColors(clBlue, clBtnFace, 128)) << "half blend H";
}

TEST(GlyphTest, RadioGlyphKeepsToItsRectangleAndShadesOverTheInterior)
{
    TBitmap b;
    TCanvas* c = Blank(b, 20, 20)->Canvas();
    TFcGlyphColors colors;
    colors.FrameColor = clBlue;
    // a rectangle smaller than the glyph shows only its part
    DrawRadioButton(c, Rect(0, 0, 10, 10), false, bdsNormal, false, htsInterior, colors, false, false, false);
    EXPECT_EQ(b.Pixel(12, 6), clWhite) << "the frame's right edge lies outside the rectangle";
    EXPECT_EQ(b.Pixel(0, 6), clBlue);
    // hot, gradient inside the ring: the inner shading blends over the interior colour
    Blank(b, 20, 20);
    colors.HotTrackColor = clYellow;
    colors.HotTrackStopColor = clRed;
    DrawRadioButton(c, Rect(0, 0, 13, 13), false, bdsHot, false, htsInterior, colors, false, false, false);
    const TColor fill = ColorToRGB(colors.FillColor);
    struct Shade {
        int x, y, weight;
    } shades[] = {{4, 1, 128}, {1, 4, 128}, {5, 1, 80}, {2, 3, 80}, {6, 1, 40}, {11, 6, 40}};
    for (const Shade& s : shades)
        EXPECT_EQ(b.Pixel(s.x, s.y), BlendColors(clBlue, fill, uint8_t(s.weight))) << s.x << "," << s.y;
    EXPECT_NE(b.Pixel(3, 3), fill) << "the gradient ring shows between the shading and the centre";
}

TEST(GlyphTest, DropDownArrowIsTheWindows10Chevron)
{
    TBitmap a, b;
    for (TFcUIStyle style : {uiWindows95, uiWindowsXP, uiWindows10}) {
        TBitmap& t = style == uiWindows95 ? a : b;
        Blank(t, 17, 17);
        DrawDropDownArrow(t.Canvas(), Rect(0, 0, 17, 17), style, false, true);
        EXPECT_EQ(t.Pixel(8, 10), clBlack) << "the chevron's point";
        EXPECT_EQ(t.Pixel(8, 6), clWhite) << "open above the point";
    }
    EXPECT_EQ(a.SaveToData(), b.SaveToData()) << "the style passed makes no difference";
}

TEST(SystemFunctionsTest, VersionAndText)
{
    EXPECT_TRUE(RunningAtLeast(win7));
    EXPECT_TRUE(RunningAtLeast(win8));
    EXPECT_TRUE(RunningAtLeast(win10));
    EXPECT_FALSE(RunningUnder(win7));
    EXPECT_TRUE(RunningUnder(win10));
    EXPECT_TRUE(RunningAtLeastOn(winXP, true, 6, 0)) << "a higher major version whatever the minor";
    EXPECT_FALSE(RunningAtLeastOn(winXP, true, 5, 0));
    EXPECT_TRUE(RunningUnderOn(win8, true, 6, 3));

    struct Case {
        const char* in;
        const char* out;
    } cases[] = {{"&Tallenna", "Tallenna"}, {"Tom && Jerry", "Tom & Jerry"}, {"Loppu&", "Loppu&"}, {"", ""}};
    for (const Case& c : cases)
        EXPECT_EQ(RemoveAccelerators(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
    EXPECT_EQ(CountChar(QLatin1Char('x'), QStringLiteral("abc")), 0);
    EXPECT_EQ(FirstNonWhitespaceChar(QStringLiteral(" \t ab")), QLatin1Char('a'));
    EXPECT_EQ(FirstNonWhitespaceChar(QStringLiteral("  ")), QChar());
    EXPECT_EQ(CenterRect(Rect(0, 0, 11, 11), 4, 4), Rect(3, 3, 7, 7));
    EXPECT_EQ(Min(-3, 2), -3);
    EXPECT_EQ(Max(-3, 2), 2);
    EXPECT_EQ(GetMonitorContainingPoint(Point(-100000, -100000)), -1);
}

// A special folder asked for by the desktop's folder id is the same folder
// as the named one, ends in "/" and is not created; an id without a folder
// here gives an empty path.
TEST(SystemFunctionsTest, SpecialFoldersByTheirIds)
{
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toLocal8Bit());
    EXPECT_FALSE(QDir(GetSpecialFolderPath(26)).exists()) << "asked for, not created";
    const struct {
        int id;
        TFcSpecialFolder named;
    } cases[] = {{26, sfUserAppDataRoaming}, {28, sfUserAppDataLocal}};
    for (const auto& c : cases) {
        const QString byId = GetSpecialFolderPath(c.id);
        ASSERT_FALSE(byId.isEmpty()) << c.id;
        EXPECT_TRUE(byId.endsWith(QLatin1Char('/'))) << c.id;
        EXPECT_EQ(GetSpecialFolderPath(c.named, QStringLiteral("sorvex")), byId + QStringLiteral("sorvex/")) << c.id;
    }
    EXPECT_TRUE(GetSpecialFolderPath(5).endsWith(QLatin1Char('/'))) << "the documents";
    // the desktop's other folders answer too
    const struct {
        int id;
        QStandardPaths::StandardLocation location;
    } others[] = {{0, QStandardPaths::DesktopLocation},
                  {13, QStandardPaths::MusicLocation},
                  {39, QStandardPaths::PicturesLocation},
                  {40, QStandardPaths::HomeLocation}};
    for (const auto& o : others)
        EXPECT_EQ(GetSpecialFolderPath(o.id), QStandardPaths::writableLocation(o.location) + QLatin1Char('/')) << o.id;
    EXPECT_EQ(GetSpecialFolderPath(99999), QString()) << "no such folder";
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_DATA_HOME");
}

// A named folder with its sub-path is made when it can be; one that cannot
// be made (under a file, which fails even for root) is answered all the same.
TEST(SystemFunctionsTest, ANamedFolderIsAnsweredWhetherOrNotItCanBeMade)
{
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    QFile blocker(home.filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const struct {
        const char* sub;
        bool made;
    } cases[] = {{"Sorvex/asetukset", true}, {"blocker/Sorvex", false}};
    for (const auto& c : cases) {
        const QString expected = home.path() + QLatin1Char('/') + QLatin1String(c.sub) + QLatin1Char('/');
        EXPECT_EQ(GetSpecialFolderPath(sfUserAppDataRoaming, QLatin1String(c.sub)), expected) << c.sub;
        EXPECT_EQ(QDir(expected).exists(), c.made) << c.sub;
    }
    qunsetenv("XDG_CONFIG_HOME");
}

namespace {

// A parent whose own painting is two colours side by side.
class TwoColourParent : public TCustomControl {
public:
    using TCustomControl::TCustomControl;

protected:
    void Paint() override
    {
        Canvas()->Brush()->SetColor(clRed);
        Canvas()->FillRect(Rect(0, 0, Width() / 2, Height()));
        Canvas()->Brush()->SetColor(clBlue);
        Canvas()->FillRect(Rect(Width() / 2, 0, Width(), Height()));
    }
};

}  // namespace

TEST(PaintersTest, ParentImageShowsWhatTheParentPaintsUnderTheControl)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    auto* parent = Put<TwoColourParent>(&form, &form, 0, 0, 200, 100);
    auto* child = Put<TFcButton>(&form, parent, 80, 10, 40, 20);  // across the colour border at x = 100
    TBitmap under(40, 20);
    DrawParentImage(child, under.Canvas(), false);
    EXPECT_EQ(under.Pixel(5, 5), clRed);
    EXPECT_EQ(under.Pixel(35, 5), clBlue);
}

namespace {

// The region of its own paints that a window was asked for.
struct PaintRegions : QObject {
    explicit PaintRegions(QWidget* W) { W->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* E) override
    {
        if (E->type() == QEvent::Paint)
            Painted += static_cast<QPaintEvent*>(E)->region();
        return false;
    }
    QRegion Painted;
};

}  // namespace

// Asked to, the parent image tells a parent that is no container to paint
// again: its own surface, not the control on it, whose paint is the one asking.
TEST(PaintersTest, ParentImageTellsTheParentToPaintAroundTheControl)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    auto* edit = Put<TEdit>(&form, &form, 10, 10, 200, 30);
    auto* child = Put<TFcButton>(&form, edit, 170, 2, 20, 20);
    form.AfterConstruction();
    form.Show();
    QApplication::processEvents();
    TBitmap under(20, 20);
    for (bool invalidate : {false, true}) {
        PaintRegions edits(edit->Widget());
        DrawParentImage(child, under.Canvas(), invalidate);
        QApplication::processEvents();
        EXPECT_EQ(edits.Painted.contains(QPoint(5, 5)), invalidate) << "the edit's own surface";
        EXPECT_FALSE(edits.Painted.intersects(QRect(170, 2, 20, 20))) << "the control on it";
    }
}

namespace {

// Calling code's control that paints a face and a focus border of no colour.
class FocusBorderControl : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    TColor Face = clBtnFace;

protected:
    void Paint() override
    {
        Canvas()->Brush()->SetColor(Face);
        Canvas()->FillRect(ClientRect());
        DrawFocusBorder(Canvas(), Rect(4, 4, Width() - 4, Height() - 4), clNone);
    }
};

}  // namespace

// A focus border of no colour turns every dot into the opposite of what lies
// under it, on a window's own paint as on a bitmap: on a light face the dots
// are dark, on a dark face light, so the focus shows on either.
TEST(PaintersTest, AFocusBorderOfNoColourInvertsWhatLiesUnderIt)
{
    for (TColor face : {clBtnFace, clNavy}) {
        TForm form(nullptr);
        form.SetBounds(0, 0, 200, 100);
        auto* c = new FocusBorderControl(&form);
        c->SetParent(&form);
        c->SetBounds(10, 10, 60, 30);
        c->Face = face;
        form.AfterConstruction();
        form.Show();
        QApplication::processEvents();
        const QImage shown = c->Widget()->grab().toImage();
        const TColor inverted = ColorToRGB(face) ^ 0xFFFFFF;
        // the first dot of the top edge, one after the corner, and the face beside it
        EXPECT_EQ(FromQColor(shown.pixelColor(5, 4)), inverted) << face;
        EXPECT_EQ(FromQColor(shown.pixelColor(6, 4)), ColorToRGB(face)) << face;
    }
}

// A grouped push button held down shows its colour with silver dots where x
// and y have equal parity, inside the hot-track rings, inside the classic
// border, and over the whole button under visual styles.
TEST(PaintersTest, AButtonHeldDownInItsGroupShowsTheDotPattern)
{
    const bool themes = ThemeServicesEnabled();
    for (int look = 0; look < 3; ++look) {
        SetThemeServicesEnabled(look == 2);
        TForm form(nullptr);
        form.SetBounds(0, 0, 200, 100);
        auto* b = new TFcButton(&form);
        b->SetParent(&form);
        b->SetBounds(10, 10, 75, 25);
        b->SetColor(RGB(250, 240, 200));
        b->SetHotTrack(look == 1);
        b->SetGroupIndex(1);
        b->SetDown(true);
        form.AfterConstruction();
        ASSERT_EQ(b->State(), bsExclusive);
        TBitmap shot;
        b->PaintTo(&shot);
        const int from = look == 2 ? 0 : 4;
        for (int y = from; y < 8; ++y)
            for (int x = from; x < 8; ++x)
                EXPECT_EQ(shot.Pixel(x, y), (x % 2) == (y % 2) ? clSilver : RGB(250, 240, 200))
                    << "look " << look << " at " << x << "," << y;
    }
    SetThemeServicesEnabled(themes);
}

namespace {

// A button that fills its held-down face with stripes of its own.
class StripedButton : public TFcButton {
public:
    using TFcButton::TFcButton;
    int Made = 0;

protected:
    std::unique_ptr<TBitmap> CreateBrushPattern() override
    {
        ++Made;
        auto pattern = std::make_unique<TBitmap>(8, 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                pattern->SetPixel(x, y, y % 2 ? clNavy : clYellow);
        return pattern;
    }
};

}  // namespace

// The pattern of a button held down in its group comes from
// CreateBrushPattern: a descendant's own pattern is what shows, asked for
// only while the pattern is to be painted.
TEST(PaintersTest, AButtonsOwnBrushPatternFillsItWhenHeldDown)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 200, 100);
    auto* b = new StripedButton(&form);
    b->SetParent(&form);
    b->SetBounds(10, 10, 75, 25);
    b->SetGroupIndex(1);
    form.AfterConstruction();
    TBitmap up;
    b->PaintTo(&up);
    EXPECT_EQ(b->Made, 0) << "not asked while the button is up";
    b->SetDown(true);
    TBitmap shot;
    b->PaintTo(&shot);
    EXPECT_GE(b->Made, 1);
    for (int y = 4; y < 8; ++y)
        for (int x = 4; x < 8; ++x)
            EXPECT_EQ(shot.Pixel(x, y), y % 2 ? clNavy : clYellow) << x << "," << y;
    b->SetShowDownPattern(false);
    const int made = b->Made;
    b->PaintTo(&shot);
    EXPECT_EQ(b->Made, made) << "not asked without ShowDownPattern";
    EXPECT_NE(shot.Pixel(4, 5), clNavy);
}
