// The framed label: angles, automatic size with borders and shadow, condensed
// captions and the hover colour.
#include "components/framed/FcLabel.h"
#include "platform/ui/Forms.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

struct LabelForm {
    LabelForm()
    {
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 300, 200);
        label = new TFcLabel(form.get());
        label->SetParent(form.get());
        label->SetCaption(QStringLiteral("Lähtö 10.00"));
        form->AfterConstruction();
    }
    std::unique_ptr<TForm> form;
    TFcLabel* label;
};

}  // namespace

TEST(LabelTest, AnglesAndRotation)
{
    LabelForm f;
    f.label->SetAngle(-90);
    EXPECT_EQ(f.label->Angle(), 270);
    EXPECT_EQ(f.label->Rotation(), roFlat) << "a non-zero angle turns the text";
    f.label->SetAngle(450);
    EXPECT_EQ(f.label->Angle(), 90);
    f.label->SetAngle(-400);
    EXPECT_EQ(f.label->Angle(), 320);
    f.label->SetAngle(-360);
    EXPECT_EQ(f.label->Angle(), 0) << "a whole turn back is no angle, not 360";
    f.label->SetRotation(roNone);
    EXPECT_EQ(f.label->Angle(), 0);
}

TEST(LabelTest, AutoSizeWithShadowAndBorders)
{
    LabelForm f;
    const int w = f.label->Width(), h = f.label->Height();
    f.label->SetTextStyle(tsShadow);
    f.label->AdjustBounds();
    EXPECT_EQ(f.label->Width(), w + 2);
    EXPECT_EQ(f.label->Height(), h + 2);
    f.label->SetTextStyle(FcCommon::tsNormal);
    f.label->SetBorderOuter(fsFlat);
    f.label->SetBorderWidth(3);
    f.label->AdjustBounds();
    EXPECT_EQ(f.label->Width(), w + 2 * (1 + 3));
    EXPECT_EQ(f.label->Height(), h + 2 * (1 + 3));
    f.label->SetCondenseCaption(ccAtEnd);
    EXPECT_FALSE(f.label->AutoSize());
}

TEST(LabelTest, HoverColourIsPutBack)
{
    LabelForm f;
    f.label->Font()->SetColor(clNavy);
    f.label->SetFlyByEnabled(true);
    f.label->SetFlyByColor(clRed);
    TControl* c = f.label;
    c->MouseEnter();
    EXPECT_EQ(f.label->Font()->Color(), clRed);
    c->MouseLeave();
    EXPECT_EQ(f.label->Font()->Color(), clNavy);
}

TEST(LabelTest, TransparentCentredTextOverTheParent)
{
    LabelForm f;
    f.form->SetColor(clWhite);
    f.label->SetAutoSize(false);
    f.label->SetBounds(0, 0, 200, 40);
    f.label->SetAlignment(taCenter);
    f.label->SetWordWrap(true);
    f.label->SetTransparent(false);
    f.label->SetColor(clYellow);
    f.label->Font()->SetColor(clRed);
    TBitmap shot;
    f.label->PaintTo(&shot);
    EXPECT_EQ(shot.Pixel(2, 35), clYellow) << "not transparent: filled first";
    bool red = false;
    for (int x = 60; x < 140 && !red; ++x)
        for (int y = 0; y < 20 && !red; ++y)
            red = GetRValue(shot.Pixel(x, y)) > 200 && GetGValue(shot.Pixel(x, y)) < 80;
    EXPECT_TRUE(red) << "the caption in the middle";
}

// The rows of a painted label that hold ink of the font's colour.
namespace {

std::pair<int, int> InkRows(TFcLabel* Label)
{
    TBitmap shot;
    Label->PaintTo(&shot);
    int top = -1, bottom = -1;
    for (int y = 0; y < shot.Height(); ++y)
        for (int x = 0; x < shot.Width(); ++x)
            if (GetRValue(shot.Pixel(x, y)) > 200 && GetGValue(shot.Pixel(x, y)) < 80) {
                top = top < 0 ? y : top;
                bottom = y;
                break;
            }
    return {top, bottom};
}

}  // namespace

// An auto-sized label takes the height its lines need, line breaks counted
// as painting counts them; a condensed caption keeps its lines too, each
// shortened on its own.
TEST(LabelTest, AutoSizeAndCondensingKeepTheCaptionsLines)
{
    LabelForm f;
    f.label->Font()->SetColor(clRed);
    f.label->SetWordWrap(false);
    f.label->AdjustBounds();
    const int oneLine = f.label->Height();
    f.label->SetCaption(QStringLiteral("Lähtö 10.00\nMaali 11.30"));
    f.label->AdjustBounds();
    EXPECT_GE(f.label->Height(), 2 * oneLine - 1) << "two lines need two lines' height";
    const auto [top, bottom] = InkRows(f.label);
    EXPECT_GT(bottom - top, oneLine) << "both lines are painted inside the label";

    f.label->SetCondenseCaption(ccAtEnd);
    f.label->SetBounds(0, 0, 40, 3 * oneLine);
    const auto [ctop, cbottom] = InkRows(f.label);
    EXPECT_GT(cbottom - ctop, oneLine) << "condensed, the caption still has its two lines";
}

// A label turned flat by no angle is placed as turned text: one line,
// vertically centred in the label whatever its layout.
TEST(LabelTest, AFlatLabelAtNoAngleIsCentredVertically)
{
    LabelForm f;
    f.label->Font()->SetColor(clRed);
    f.label->SetAutoSize(false);
    f.label->SetBounds(0, 0, 200, 60);
    f.label->SetLayout(tlTop);
    f.label->SetRotation(roFlat);
    ASSERT_EQ(f.label->Angle(), 0);
    const auto [top, bottom] = InkRows(f.label);
    ASSERT_GE(top, 0);
    EXPECT_LE(std::abs((top + bottom) / 2 - 30), 4) << top << ".." << bottom;
}

// A label that shows "&" as itself is sized for it: as wide as the same
// caption with "&&" shown with accelerators (which paints one "&").
TEST(LabelTest, AnAmpersandShownAsItselfIsMeasured)
{
    LabelForm f;
    f.label->SetCaption(QStringLiteral("R&D"));
    f.label->SetShowAccelChar(false);
    f.label->AdjustBounds();
    const int plain = f.label->Width();
    f.label->SetShowAccelChar(true);
    f.label->SetCaption(QStringLiteral("R&&D"));
    f.label->AdjustBounds();
    EXPECT_EQ(plain, f.label->Width());
    f.label->SetCaption(QStringLiteral("RD"));
    f.label->AdjustBounds();
    EXPECT_GT(plain, f.label->Width());
}
