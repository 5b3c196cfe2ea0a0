// Drawing rules of the canvas, checked pixel by pixel on bitmaps.
#include "platform/ui/Graphics.h"
#include "platform/ui/Themes.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

// Every test starts on a 20×20 white bitmap with a black pen, so any pixel a test did not draw
// reads clWhite and pen ink reads clBlack.
struct CanvasTest : ::testing::Test {
    TBitmap bmp{20, 20};
    // This member is declared after bmp, so bmp is already built when its canvas is taken; members
    // are initialised in declaration order.
    TCanvas* c = bmp.Canvas();
    void SetUp() override
    {
        c->Brush()->SetColor(clWhite);
        c->FillRect(Rect(0, 0, 20, 20));
        c->Pen()->SetColor(clBlack);
    }
};

}  // namespace

TEST_F(CanvasTest, LineToLeavesOutItsEndPoint)
{
    c->MoveTo(2, 5);
    c->LineTo(8, 5);
    EXPECT_EQ(bmp.Pixel(2, 5), clBlack);
    EXPECT_EQ(bmp.Pixel(7, 5), clBlack);
    // The end point stays unpainted while the pen position moves onto it, so a following LineTo
    // from there paints that point as its own start, as (2,5) shows.
    EXPECT_EQ(bmp.Pixel(8, 5), clWhite);
    EXPECT_EQ(c->PenPos(), Point(8, 5));
    c->MoveTo(3, 10);
    c->LineTo(7, 14);  // diagonal: (3,10) … (6,13)
    EXPECT_EQ(bmp.Pixel(3, 10), clBlack);
    EXPECT_EQ(bmp.Pixel(6, 13), clBlack);
    EXPECT_EQ(bmp.Pixel(7, 14), clWhite);
}

TEST_F(CanvasTest, RectanglesExcludeRightAndBottom)
{
    struct Case {
        const char* what;
        int x, y;
        TColor expected;
    };
    // FillRect covers columns and rows 2 to 5. FrameRect draws a one-pixel border in the brush
    // colour and leaves the inside untouched. Rectangle outlines with the pen and fills with the
    // brush. Each of them stops before its right and bottom coordinate.
    c->Brush()->SetColor(clRed);
    c->FillRect(Rect(2, 2, 6, 6));
    c->Brush()->SetColor(clBlue);
    c->FrameRect(Rect(8, 2, 12, 6));
    c->Brush()->SetColor(clLime);
    c->Rectangle(2, 10, 8, 16);
    // For example, Rectangle(2, 10, 8, 16) puts its far pen corner at (7,15), while (8,15) lies
    // beyond it and stays white.
    const Case cases[] = {
        {"fill inside", 5, 5, clRed},         {"fill right edge", 6, 5, clWhite}, {"fill bottom edge", 5, 6, clWhite},
        {"frame corner", 8, 2, clBlue},       {"frame far corner", 11, 5, clBlue}, {"frame inside", 9, 3, clWhite},
        {"frame outside", 12, 5, clWhite},    {"rect pen", 2, 10, clBlack},        {"rect pen far", 7, 15, clBlack},
        {"rect brush", 3, 11, clLime},        {"rect beyond", 8, 15, clWhite},
    };
    for (const Case& k : cases)
        EXPECT_EQ(bmp.Pixel(k.x, k.y), k.expected) << k.what;
}

TEST_F(CanvasTest, SystemColoursResolveToTheFixedLook)
{
    EXPECT_EQ(ColorToRGB(clBtnFace), 0xF0F0F0);
    EXPECT_EQ(ColorToRGB(clHighlight), 0xD77800);
    EXPECT_EQ(ColorToRGB(clInfoBk), 0xE1FFFF);
    EXPECT_EQ(ColorToRGB(cl3DDkShadow), 0x696969);
    // A known name returns true and sets col to that colour; an unknown name returns false.
    TColor col = 0;
    EXPECT_TRUE(ColorFromName(QStringLiteral("navy"), col));
    EXPECT_EQ(col, clNavy);
    EXPECT_FALSE(ColorFromName(QStringLiteral("nosuch"), col));
}

TEST_F(CanvasTest, VerticalGradientRunsFromStartColour)
{
    // Rows 0 to 9 blend from black toward RGB(100,200,0) as start + (end − start)·y/10. Row 5 gets
    // (50,100,0) and row 9 gets (90,180,0), so the end colour itself is never reached. Row 10 lies
    // outside the rectangle.
    c->GradientFill(Rect(0, 0, 20, 10), clBlack, RGB(100, 200, 0), gdVertical);
    EXPECT_EQ(bmp.Pixel(0, 0), clBlack);
    // A vertical gradient is the same across a row, so column 19 shows the same colour as column 0
    // would.
    EXPECT_EQ(bmp.Pixel(19, 5), RGB(50, 100, 0));
    EXPECT_EQ(bmp.Pixel(0, 9), RGB(90, 180, 0));
    EXPECT_EQ(bmp.Pixel(0, 10), clWhite);
}

// An empty clipping region keeps everything drawn after it off the surface,
// also when it follows a clipping that was taken off (the order in which an
// owner-drawn item is finished); taking the clipping off lets drawing reach
// the whole surface again.
TEST(CanvasClipTest, AnEmptyClippingKeepsLaterDrawingOff)
{
    TBitmap bmp(30, 30);
    TCanvas* c = bmp.Canvas();
    c->Brush()->SetColor(clWhite);
    c->FillRect(Rect(0, 0, 30, 30));
    c->Brush()->SetColor(clRed);
    // The second round selects the empty clipping after a RemoveClipping and a SaveDC/RestoreDC
    // pair, the sequence an owner-drawn item goes through.
    for (int round = 0; round < 2; ++round) {
        c->SelectEmptyClipping();
        c->FillRect(Rect(0, 0, 30, 30));
        EXPECT_EQ(c->Pixel(5, 5), clWhite) << round;
        c->RemoveClipping();
        const int saved = c->SaveDC();
        c->RestoreDC(saved);
    }
    // With the clipping removed, the same fill now reaches (5,5).
    c->FillRect(Rect(0, 0, 30, 30));
    EXPECT_EQ(bmp.Pixel(5, 5), clRed);
}

TEST(DrawTextTest, WrapsEllipsisAndAlignment)
{
    TCanvas c;  // measuring needs no surface
    c.Font()->SetName(QStringLiteral("Tahoma"));
    c.Font()->SetHeight(-11);
    const int lh = c.TextHeight(QStringLiteral("Wg"));
    const int w = c.TextWidth(QStringLiteral("alpha beta"));
    // A width of w + 1 fits "alpha beta" but not the whole text, so word breaking yields two
    // lines. The return value and the rectangle's height become 2·lh, and its width shrinks to the
    // widest line, w.
    TRect r = Rect(0, 0, w + 1, 0);
    EXPECT_EQ(c.DrawText(QStringLiteral("alpha beta gamma"), r, DT_WORDBREAK | DT_CALCRECT), 2 * lh);
    EXPECT_EQ(r.Height(), 2 * lh);
    EXPECT_EQ(r.Width(), w);
    r = Rect(0, 0, 1000, 0);
    // Without DT_NOPREFIX the ampersand marks a prefix and takes no width; with it, the ampersand
    // is measured as text.
    c.DrawText(QStringLiteral("&File"), r, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(r.Width(), c.TextWidth(QStringLiteral("File")));
    r = Rect(0, 0, 1000, 0);
    c.DrawText(QStringLiteral("&File"), r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_EQ(r.Width(), c.TextWidth(QStringLiteral("&File")));

    // drawn: right alignment puts the ink at the right edge, the ellipsis keeps inside
    TBitmap b(100, 20);
    TCanvas* bc = b.Canvas();
    bc->Brush()->SetColor(clWhite);
    bc->FillRect(Rect(0, 0, 100, 20));
    bc->Font()->SetColor(clBlack);
    bc->Brush()->SetStyle(bsClear);
    TRect rr = Rect(0, 0, 100, 20);
    bc->DrawText(QStringLiteral("IIII"), rr, DT_RIGHT | DT_SINGLELINE | DT_VCENTER);
    // The search starts at 100, meaning no ink; the EXPECT_LT below then fails if nothing was
    // drawn at all.
    int leftmost = 100;
    for (int x = 0; x < 100; ++x)
        for (int y = 0; y < 20; ++y)
            if (b.Pixel(x, y) != clWhite)
                leftmost = std::min(leftmost, x);
    EXPECT_GE(leftmost, 100 - bc->TextWidth(QStringLiteral("IIII")));
    EXPECT_LT(leftmost, 100);
    bc->Brush()->SetColor(clWhite);
    bc->FillRect(Rect(0, 0, 100, 20));
    bc->Brush()->SetStyle(bsClear);
    TRect narrow = Rect(0, 0, 40, 20);
    // DT_NOCLIP lets overflowing text paint past the rectangle, so blank columns from 41 on show
    // that the ellipsis shortened the text to its 40-pixel width. Column 40 is left as one pixel
    // of slack.
    bc->DrawText(QStringLiteral("A very long text that does not fit"), narrow, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOCLIP);
    for (int x = 41; x < 100; ++x)
        for (int y = 0; y < 20; ++y)
            ASSERT_EQ(b.Pixel(x, y), clWhite) << x << "," << y;
}

TEST(DrawTextTest, RightToLeftReadingRunsTabbedPiecesFromTheRight)
{
    // "I" then a tab then "WWWW": read right to left, the narrow first piece
    // stands at the line's right end and the wide one left of the stop
    TBitmap b(200, 20);
    TCanvas* bc = b.Canvas();
    // Redraws the text on white with the given flags and marks each column holding any non-white
    // pixel.
    auto inkColumns = [&](unsigned Flags) {
        bc->Brush()->SetColor(clWhite);
        bc->FillRect(Rect(0, 0, 200, 20));
        bc->Font()->SetColor(clBlack);
        bc->Brush()->SetStyle(bsClear);
        TRect r = Rect(0, 0, 200, 20);
        bc->DrawText(QStringLiteral("I\tWWWW"), r, Flags | DT_SINGLELINE | DT_EXPANDTABS);
        std::vector<bool> ink(200, false);
        for (int x = 0; x < 200; ++x)
            for (int y = 0; y < 20; ++y)
                if (b.Pixel(x, y) != clWhite)
                    ink[size_t(x)] = true;
        return ink;
    };
    // Measured with DT_CALCRECT, the width includes the expanded tab.
    const int lineWidth = [&] {
        TRect m = Rect(0, 0, 200, 20);
        bc->DrawText(QStringLiteral("I\tWWWW"), m, DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS);
        return m.Width();
    }();
    const int iWidth = bc->TextWidth(QStringLiteral("I"));
    const std::vector<bool> ltr = inkColumns(DT_LEFT);
    EXPECT_TRUE(std::any_of(ltr.begin(), ltr.begin() + iWidth + 1, [](bool v) { return v; })) << "the I at the left";
    const int wWidth = bc->TextWidth(QStringLiteral("WWWW"));
    // Each window checked below keeps about two pixels of slack on either side, so the pieces need
    // a gap wider than that to be told apart.
    ASSERT_GT(lineWidth - iWidth - wWidth, 6) << "a tab gap between the pieces";
    const std::vector<bool> rtl = inkColumns(DT_LEFT | DT_RTLREADING);
    EXPECT_TRUE(std::any_of(rtl.begin(), rtl.begin() + 3, [](bool v) { return v; })) << "the wide piece first";
    EXPECT_FALSE(std::any_of(rtl.begin() + wWidth + 2, rtl.begin() + lineWidth - iWidth - 2, [](bool v) { return v; }))
        << "then the gap";
    EXPECT_TRUE(std::any_of(rtl.begin() + lineWidth - iWidth - 1, rtl.begin() + lineWidth + 1, [](bool v) { return v; }))
        << "the I at the right end of the line";
    const std::vector<bool> mirrored = inkColumns(DT_RIGHT | DT_RTLREADING);
    EXPECT_TRUE(std::any_of(mirrored.end() - iWidth - 1, mirrored.end(), [](bool v) { return v; }));
}

TEST(BitmapTest, TransparentDrawLeavesOutTheBottomLeftColour)
{
    TBitmap glyph(4, 4);
    glyph.Canvas()->Brush()->SetColor(clFuchsia);
    glyph.Canvas()->FillRect(Rect(0, 0, 4, 4));
    glyph.SetPixel(1, 1, clBlue);
    glyph.SetTransparent(true);
    // The whole glyph except (1,1) is fuchsia, including its bottom-left pixel, so fuchsia becomes
    // the colour left out.
    EXPECT_EQ(glyph.TransparentColor(), clFuchsia);
    TBitmap target(4, 4);
    target.Canvas()->Brush()->SetColor(clWhite);
    target.Canvas()->FillRect(Rect(0, 0, 4, 4));
    // Fuchsia pixels are skipped and the white target shows through; only the blue pixel is
    // copied.
    target.Canvas()->Draw(0, 0, &glyph);
    EXPECT_EQ(target.Pixel(1, 1), clBlue);
    EXPECT_EQ(target.Pixel(2, 2), clWhite);
}

// A checked tool button under the mouse looks hot: the element tells the
// four states it is asked for apart, so an exclusive flat button shows the mouse.
TEST(ThemedToolButtonTest, EveryStateHasItsOwnLook)
{
    const TThemedState states[] = {tsHot, tsPressed, tsChecked, tsCheckedHot};
    std::vector<std::pair<TColor, TColor>> looks;  // (frame, face)
    // Each state is drawn on a fresh white bitmap. Pixel (0,10) samples the frame at the left edge
    // and (10,10) the face in the middle.
    for (TThemedState s : states) {
        TBitmap b(20, 20);
        b.Canvas()->Brush()->SetColor(clWhite);
        b.Canvas()->FillRect(Rect(0, 0, 20, 20));
        DrawThemedToolButton(b.Canvas(), Rect(0, 0, 20, 20), s);
        looks.emplace_back(b.Pixel(0, 10), b.Pixel(10, 10));
    }
    for (size_t i = 0; i < looks.size(); ++i)
        for (size_t j = i + 1; j < looks.size(); ++j)
            if (!(i == 1 && j == 2)) {  // pressed and checked are both "down"
                // Looks are compared as (frame, face) pairs, so two states count as different if
                // either sample differs. tsChecked and tsCheckedHot must differ, which is what
                // lets a checked button show the mouse.
                EXPECT_NE(looks[i], looks[j]) << "states " << i << " and " << j;
            }
}
