// The framed panel and group box: frames and client area, the grid, the
// disabling of children, the bottom-aligned panel and the top-line group.
#include "components/framed/FcGroupBox.h"
#include "components/framed/FcPanel.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/Themes.h"

#include <QCursor>
#include <QWidget>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace {

// Fixture: a 300×200 form with one TFcPanel placed at (10, 10) and sized 100×60; the panel is
// created with the form as its owner, is kept as a raw pointer and is never deleted here.
struct PanelForm {
    PanelForm()
    {
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 300, 200);
        panel = new TFcPanel(form.get());
        panel->SetParent(form.get());
        panel->SetBounds(10, 10, 100, 60);
        form->AfterConstruction();
    }
    std::unique_ptr<TForm> form;
    TFcPanel* panel;
};

// Counts the pixels of R that match C after ColorToRGB, so system colours compare by their RGB
// value; the rect is half-open, so Rect(0, 0, 24, 24) scans 24 × 24 = 576 pixels.
int CountPixels(TBitmap& B, TColor C, const TRect& R)
{
    int n = 0;
    for (int y = R.Top; y < R.Bottom; ++y)
        for (int x = R.Left; x < R.Right; ++x)
            if (B.Pixel(x, y) == ColorToRGB(C))
                ++n;
    return n;
}

}  // namespace

TEST(PanelTest, ChildrenSitInsideTheFrames)
{
    PanelForm f;
    EXPECT_EQ(f.panel->BorderOuter(), fsRaised);
    // With only the default raised outer frame, FixClientRect takes 2 pixels off each side: 100×60
    // becomes (2, 2, 98, 58).
    EXPECT_EQ(f.panel->FixClientRect(Rect(0, 0, 100, 60), true), Rect(2, 2, 98, 58));
    f.panel->SetBorderInner(fsFlat);
    f.panel->SetBorderWidth(3);
    // A flat inner frame and a 3-pixel band raise the inset from 2 to 6 on every side.
    EXPECT_EQ(f.panel->FixClientRect(Rect(0, 0, 100, 60), true), Rect(6, 6, 94, 54));
    f.panel->SetBorderSides(SideBit(sdTop));
    // With the top side alone and false as the second argument, only the top moves in, by 3
    // pixels.
    EXPECT_EQ(f.panel->FixClientRect(Rect(0, 0, 100, 60), false), Rect(0, 3, 100, 60));
    auto* child = new TFcPanel(f.form.get());
    child->SetParent(f.panel);
    child->SetAlign(alClient);
    f.panel->Realign();
    // The child's rect works out as the 3-pixel band on all four sides plus 3 more on the top:
    // left 3, top 3 + 3 = 6, right 100 − 3 = 97, bottom 60 − 3 = 57.
    EXPECT_EQ(child->BoundsRect(), Rect(3, 6, 97, 57)) << "band all round, frames on the top only";
}

TEST(PanelTest, BandColourAndGrid)
{
    PanelForm f;
    // With no outer frame the band starts at pixel 0, so columns 0 and 1 are band and column 2 is
    // the client colour.
    f.panel->SetBorderOuter(fsNone);
    f.panel->SetBorderWidth(2);
    f.panel->SetBorderColor(clGrayText);
    f.panel->SetColor(clWhite);
    f.panel->SetShowGrid(true);
    f.panel->SetGridColor(clRed);
    // At 24×24 with a 2-pixel band the client area is 20×20, which leaves room for exactly two
    // 8-pixel grid steps each way.
    f.panel->SetBounds(10, 10, 24, 24);
    TBitmap shot;
    f.panel->PaintTo(&shot);
    EXPECT_EQ(shot.Pixel(0, 10), ColorToRGB(clGrayText));
    EXPECT_EQ(shot.Pixel(1, 10), ColorToRGB(clGrayText));
    EXPECT_EQ(shot.Pixel(2, 10), clWhite);
    EXPECT_EQ(CountPixels(shot, clRed, Rect(0, 0, 24, 24)), 4) << "an 8 x 8 grid on 20 x 20 is 2 x 2 dots";
    // The first dot falls on the last pixel of the first 8×8 cell, counted from the client origin
    // at 2: (2 + 7, 2 + 7) = (9, 9).
    EXPECT_EQ(shot.Pixel(2 + 8 - 1, 2 + 8 - 1), clRed);
    f.panel->SetGridXSize(0);
    f.panel->PaintTo(&shot);
    EXPECT_EQ(CountPixels(shot, clRed, Rect(0, 0, 24, 24)), 0) << "no columns, no division fault";
}

// Without word wrap a caption's own line break still starts a second line.
// A transparent panel shows its parent through where it paints its client
// area; told not to paint it, the ordinary erase fills it with its colour.
TEST(PanelTest, ATransparentPanelThatPaintsNoClientAreaIsFilledWithItsColour)
{
    PanelForm f;
    f.form->SetColor(clYellow);
    f.panel->SetBorderOuter(fsNone);
    f.panel->SetColor(clAqua);
    f.panel->SetTransparent(true);
    // Each case sets PaintClientArea on the same panel and samples (50, 30), the middle of the
    // 100×60 panel, against the yellow form and the aqua panel.
    const struct {
        bool paintClientArea;
        TColor expected;
        const char* what;
    } cases[] = {
        {true, clYellow, "the parent shows through"},
        {false, clAqua, "the panel's own colour"},
    };
    for (const auto& c : cases) {
        f.panel->SetPaintClientArea(c.paintClientArea);
        TBitmap shot;
        f.panel->PaintTo(&shot);
        EXPECT_EQ(shot.Pixel(50, 30), ColorToRGB(c.expected)) << c.what;
    }
}

TEST(PanelTest, AnUnwrappedCaptionKeepsItsLineBreaks)
{
    PanelForm f;
    f.panel->SetBounds(10, 10, 120, 80);
    f.panel->SetColor(clWhite);
    f.panel->Font()->SetColor(clRed);
    f.panel->SetWordWrap(false);
    f.panel->SetCaption(QStringLiteral("Lähtö\nMaali"));
    TBitmap shot;
    f.panel->PaintTo(&shot);
    // Finds the first and last rows that hold a strongly red pixel (red above 200, green below
    // 80); the break stops scanning a row at its first hit.
    int top = -1, bottom = -1;
    for (int y = 0; y < shot.Height(); ++y)
        for (int x = 0; x < shot.Width(); ++x)
            if (GetRValue(shot.Pixel(x, y)) > 200 && GetGValue(shot.Pixel(x, y)) < 80) {
                top = top < 0 ? y : top;
                bottom = y;
                break;
            }
    // A 1×1 bitmap only serves to measure text with the panel's font.
    TBitmap m(1, 1);
    m.Canvas()->SetFont(*f.panel->Font());
    ASSERT_GE(top, 0);
    // "Pp" spans both ascender and descender, so red rows reaching further apart than one line's
    // height mean two stacked lines.
    EXPECT_GT(bottom - top, m.Canvas()->TextHeight(QStringLiteral("Pp"))) << "two lines, one under the other";
}

TEST(PanelTest, DisablingRemembersDisabledChildren)
{
    PanelForm f;
    TFcPanel* kids[3];
    for (auto*& k : kids) {
        k = new TFcPanel(f.form.get());
        k->SetParent(f.panel);
    }
    // kids[1] is disabled before the panel is, so its state must survive the panel's re-enabling.
    kids[1]->SetEnabled(false);
    f.panel->SetEnabled(false);
    for (auto* k : kids)
        EXPECT_FALSE(k->Enabled());
    // This child is added and disabled only after the panel was disabled; re-enabling the panel
    // still enables it, as the expectation at the end requires.
    auto* late = new TFcPanel(f.form.get());
    late->SetParent(f.panel);
    late->SetEnabled(false);
    f.panel->SetEnabled(true);
    EXPECT_TRUE(kids[0]->Enabled());
    EXPECT_FALSE(kids[1]->Enabled());
    EXPECT_TRUE(kids[2]->Enabled());
    EXPECT_TRUE(late->Enabled()) << "a child added while disabled is enabled";
}

TEST(PanelTest, BottomAlignedPanelKeepsItsBottom)
{
    PanelForm f;
    f.panel->SetAlign(alBottom);
    // The bottom is read after SetAlign has placed the panel, so the 30 extra pixels must come off
    // the top.
    const int bottom = f.panel->Top() + f.panel->Height();
    f.panel->SetHeight(f.panel->Height() + 30);
    EXPECT_EQ(f.panel->Top() + f.panel->Height(), bottom);
}

// The panel tells where the mouse is in its own client coordinates, also
// when the mouse is outside it.
TEST(PanelTest, CursorPositionIsInTheClientCoordinates)
{
    PanelForm f;
    // The form is shown so that mapToGlobal gives real screen positions for QCursor::setPos.
    f.form->Show();
    QWidget* w = f.panel->Widget();
    // (-5, 80) lies left of and below the 100×60 panel, so negative and out-of-range client
    // coordinates are checked too.
    for (const QPoint at : {QPoint(7, 9), QPoint(-5, 80)}) {
        QCursor::setPos(w->mapToGlobal(at));
        EXPECT_EQ(f.panel->CursorPosition(), Point(at.x(), at.y()));
    }
}

TEST(PanelTest, ResultBoardRowTakesItsBorderColour)
{
    PanelForm f;
    f.panel->SetBorderOuter(fsNone);
    f.panel->SetColor(clBlack);
    f.panel->SetBorderWidth(3);
    f.panel->SetBorderColor(clYellow);
    TBitmap shot;
    f.panel->PaintTo(&shot);
    // With a 3-pixel band, x = 1 falls inside the band and x = 50 inside the black client area.
    EXPECT_EQ(shot.Pixel(1, 30), clYellow);
    EXPECT_EQ(shot.Pixel(50, 30), clBlack);
    // Only the border colour changes; the repaint must show the new band colour.
    f.panel->SetBorderColor(clLime);
    f.panel->PaintTo(&shot);
    EXPECT_EQ(shot.Pixel(1, 30), clLime);
}

// A top-line group box captioned "Tila" on a 300×200 form.
static TFcCustomGroupBox* PlaceTopLineBox(TForm* Form)
{
    // The box is parented and AfterConstruction runs before the group style and the caption are
    // set.
    Form->SetBounds(0, 0, 300, 200);
    auto* box = new TFcCustomGroupBox(Form);
    box->SetParent(Form);
    box->SetBounds(0, 0, 200, 80);
    Form->AfterConstruction();
    box->SetGroupStyle(gsTopLine);
    box->SetCaption(QStringLiteral("Tila"));
    return box;
}

TEST(GroupBoxTest, TopLineCaptionAndClientArea)
{
    auto form = std::make_unique<TForm>(nullptr);
    auto* box = PlaceTopLineBox(form.get());
    box->CaptionFont()->SetStyle(fsBold);
    // A negative font height sets the character height of 13 pixels rather than the cell height.
    box->CaptionFont()->SetHeight(-13);
    box->SetColor(clWhite);
    auto* child = new TLabel(form.get());
    child->SetParent(box);
    child->SetAlign(alClient);
    box->Realign();
    TBitmap m(1, 1);
    // The child's top is measured with the box's Font, not its CaptionFont, even though the
    // caption font was just made bold.
    m.Canvas()->SetFont(*box->Font());
    EXPECT_EQ(child->Top(), m.Canvas()->TextHeight(QStringLiteral("Yy")));
    box->SetVisualStyle(vsClassic);
    TBitmap shot;
    box->PaintTo(&shot);
    m.Canvas()->SetFont(*box->CaptionFont());
    // t is the caption font's line height; the groove is drawn about its middle, a shadow row at
    // t/2 − 1 over a highlight row at t/2.
    const int t = m.Canvas()->TextHeight(QStringLiteral("Pp"));
    const TRect cap = box->CaptionRect();
    EXPECT_EQ(cap.Left, 0);
    // The caption rect starts at x = 0 and is the caption's text width plus 4 pixels.
    EXPECT_EQ(cap.Right, m.Canvas()->TextWidth(QStringLiteral("Tila")) + 4);
    EXPECT_EQ(shot.Pixel(150, t / 2 - 1), ColorToRGB(clBtnShadow)) << "the groove line";
    EXPECT_EQ(shot.Pixel(150, t / 2), ColorToRGB(clBtnHighlight));
    // Inside the caption rect the shadow row is painted over by the caption.
    EXPECT_NE(shot.Pixel(cap.Right - 1, t / 2 - 1), ColorToRGB(clBtnShadow)) << "the caption covers the line";
}

// Without visual styles the caption's check box is the classic sunken box.
// A group box's children come back as they were before the box or the box
// as a whole first disabled them, however often both disable them on the way:
// a second disabling must not take the already disabled children as their
// own state. The second child was disabled by the caller and stays so.
TEST(GroupBoxTest, ChildrenComeBackAfterRepeatedDisabling)
{
    // Each case gives a starting check state and a sequence of calls; every sequence ends with the
    // box checked and enabled.
    const struct {
        const char* name;
        bool startChecked;
        std::function<void(TFcCustomGroupBox*)> steps;
    } cases[] = {
        {"unchecked twice, then checked", true,
         [](TFcCustomGroupBox* b) {
             b->SetChecked(false);
             b->SetChecked(false);
             b->SetChecked(true);
         }},
        {"disabled, unchecked, enabled, checked", true,
         [](TFcCustomGroupBox* b) {
             b->SetEnabled(false);
             b->SetChecked(false);
             b->SetEnabled(true);
             b->SetChecked(true);
         }},
        {"unchecked box disabled and enabled, then checked", false,
         [](TFcCustomGroupBox* b) {
             b->SetEnabled(false);
             b->SetEnabled(true);
             b->SetChecked(true);
         }},
        {"unchecked, disabled, checked, enabled", true,
         [](TFcCustomGroupBox* b) {
             b->SetChecked(false);
             b->SetEnabled(false);
             b->SetChecked(true);
             b->SetEnabled(true);
         }},
    };
    // A fresh form and box per case, so no disabled state carries over between sequences.
    for (const auto& c : cases) {
        auto form = std::make_unique<TForm>(nullptr);
        auto* box = PlaceTopLineBox(form.get());
        TButton* kids[3];
        for (auto*& k : kids) {
            k = new TButton(form.get());
            k->SetParent(box);
        }
        // The caller disables the middle child before the box has touched any child.
        kids[1]->SetEnabled(false);
        // The check state is set before the check box is shown.
        box->SetChecked(c.startChecked);
        box->SetShowCheckBox(true);
        c.steps(box);
        EXPECT_TRUE(box->Checked()) << c.name;
        EXPECT_TRUE(kids[0]->Enabled()) << c.name;
        EXPECT_FALSE(kids[1]->Enabled()) << c.name << ": disabled by the caller";
        EXPECT_TRUE(kids[2]->Enabled()) << c.name;
    }
}

// While the box is unchecked, enabling it as a whole leaves its children
// disabled; while it is disabled, checking it does.
TEST(GroupBoxTest, ChildrenStayDisabledWhileEitherHoldsThem)
{
    auto form = std::make_unique<TForm>(nullptr);
    auto* box = PlaceTopLineBox(form.get());
    auto* kid = new TButton(form.get());
    kid->SetParent(box);
    box->SetShowCheckBox(true);
    box->SetChecked(false);
    // Disabled and enabled again while unchecked: the enable alone must not release the child.
    box->SetEnabled(false);
    box->SetEnabled(true);
    EXPECT_FALSE(kid->Enabled()) << "the box is still unchecked";
    box->SetEnabled(false);
    box->SetChecked(true);
    EXPECT_FALSE(kid->Enabled()) << "the box is still disabled";
    box->SetEnabled(true);
    EXPECT_TRUE(kid->Enabled());
}

TEST(GroupBoxTest, CaptionCheckBoxIsClassicWithStylesOff)
{
    // The global theme flag is saved here and restored after the loop; nothing in between aborts
    // the test early.
    const bool themes = ThemeServicesEnabled();
    SetThemeServicesEnabled(false);
    auto form = std::make_unique<TForm>(nullptr);
    auto* box = PlaceTopLineBox(form.get());
    box->SetShowCheckBox(true);
    box->SetColor(clWhite);
    const struct {
        const char* name;
        bool checked, enabled;
        TColor inside, tick;
    } cases[] = {{"checked", true, true, clWindow, clWindowText},
                 {"unchecked", false, true, clWindow, clWindow},
                 {"disabled", true, false, clBtnFace, clBtnShadow}};
    for (const auto& c : cases) {
        box->SetChecked(c.checked);
        box->SetEnabled(c.enabled);
        TBitmap shot;
        box->PaintTo(&shot);
        const TRect cap = box->CaptionRect();
        // The 13-pixel check box is centred vertically in the caption rect; a 17-pixel caption
        // gives top = cap.Top + 2.
        const int top = cap.Top + (cap.Height() - 13) / 2;
        // Offsets inside the box: (0, 0) outer shadow, (1, 1) inner dark shadow, (12, 12) outer
        // highlight on the bottom-right, (9, 9) the inside, (3, 5) on the tick.
        EXPECT_EQ(shot.Pixel(cap.Left, top), ColorToRGB(clBtnShadow)) << c.name << ": the sunken edge";
        EXPECT_EQ(shot.Pixel(cap.Left + 1, top + 1), ColorToRGB(cl3DDkShadow)) << c.name;
        EXPECT_EQ(shot.Pixel(cap.Left + 12, top + 12), ColorToRGB(clBtnHighlight)) << c.name;
        EXPECT_EQ(shot.Pixel(cap.Left + 9, top + 9), ColorToRGB(c.inside)) << c.name << ": inside";
        EXPECT_EQ(shot.Pixel(cap.Left + 3, top + 5), ColorToRGB(c.tick)) << c.name << ": the tick";
    }
    SetThemeServicesEnabled(themes);
}

// The lines of the flat, banner and underline captions end where they
// should: the flat box has cut corners, the banner's frame round its caption
// has open corners one pixel wide, the underline runs under the whole caption.
TEST(GroupBoxTest, FlatBannerAndUnderlineLinesEndAtTheirCorners)
{
    auto form = std::make_unique<TForm>(nullptr);
    auto* box = PlaceTopLineBox(form.get());
    box->SetVisualStyle(vsClassic);
    box->SetColor(clWhite);
    box->SetFlatColor(clRed);
    // An adjustment of 0, so the lines are compared with plain red.
    box->SetFlatColorAdjustment(0);
    // Start and stop are both yellow, so the banner's fill is a single colour that cannot be
    // mistaken for red.
    box->SetGradientColorStyle(gcsCustom);
    box->SetGradientColorStart(clYellow);
    box->SetGradientColorStop(clYellow);
    TBitmap shot;
    const TColor red = ColorToRGB(clRed);

    box->SetGroupStyle(gsBanner);
    box->PaintTo(&shot);
    TRect c = box->CaptionRect();
    const struct {
        int x, y;
        bool frame;
    } banner[] = {
        {c.Left + 1, c.Top, true},       {c.Right - 2, c.Top, true},        {c.Left, c.Top + 1, true},
        {c.Left, c.Bottom - 2, true},    {c.Right - 1, c.Bottom - 2, true}, {c.Right - 2, c.Bottom - 1, true},
        {c.Left, c.Top, false},          {c.Right - 1, c.Top, false},       {c.Left, c.Bottom - 1, false},
        {c.Right - 1, c.Bottom - 1, false},
    };
    for (const auto& p : banner)
        EXPECT_EQ(shot.Pixel(p.x, p.y) == red, p.frame) << "banner (" << p.x << ", " << p.y << ")";

    box->SetGroupStyle(gsUnderline);
    box->PaintTo(&shot);
    c = box->CaptionRect();
    // CaptionRect's Bottom is exclusive, so row c.Bottom is the first row under the caption, and
    // the line reaches column Right − 1.
    EXPECT_EQ(shot.Pixel(c.Left, c.Bottom), red);
    EXPECT_EQ(shot.Pixel(c.Right - 1, c.Bottom), red) << "under the caption's last column";

    box->SetGroupStyle(gsFlat);
    box->PaintTo(&shot);
    TBitmap m(1, 1);
    m.Canvas()->SetFont(*box->CaptionFont());
    // The flat frame's top row sits at half the caption font's line height minus 1; with a
    // 16-pixel line that is row 7, over the full 200×80 box.
    const TRect f(0, m.Canvas()->TextHeight(QStringLiteral("Pp")) / 2 - 1, box->Width(), box->Height());
    EXPECT_EQ(shot.Pixel(f.Left, f.Top + 2), red);
    // The top-left corner is cut diagonally: (0, Top + 2) and (1, Top + 1) are drawn, (0, Top + 1)
    // is not.
    EXPECT_NE(shot.Pixel(f.Left, f.Top + 1), red) << "cut corner";
    EXPECT_EQ(shot.Pixel(f.Left + 1, f.Top + 1), red);
    EXPECT_EQ(shot.Pixel(f.Right - 3, f.Top), red);
    // At the top-right corner the line stops at Right − 3, leaving Right − 2 unpainted.
    EXPECT_NE(shot.Pixel(f.Right - 2, f.Top), red);
    EXPECT_EQ(shot.Pixel(f.Right - 2, f.Bottom - 2), red);
    EXPECT_EQ(shot.Pixel(f.Left + 2, f.Bottom - 1), red);
}
