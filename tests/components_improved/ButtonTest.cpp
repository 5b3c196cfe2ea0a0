// The library's button: images while disabled, and the drop-down menu.
#include "components/base/rButton.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ImgList.h"
#include "platform/ui/Menus.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// Popup is overridden to record each requested screen point instead of opening the menu, so the
// test can check where and how often the button asks for it.
struct RecordingMenu : TPopupMenu {
    explicit RecordingMenu(TComponent* AOwner) : TPopupMenu(AOwner) {}
    void Popup(int X, int Y) override { At.push_back({X, Y}); }
    std::vector<TPoint> At;
};

}  // namespace

TEST(ButtonTest, DisabledImagesComeAndGoWithTheEnabledState)
{
    auto form = std::make_unique<TForm>(nullptr);
    form->BeginLoading();
    auto* normal = new TImageList(form.get());
    auto* button = new TrButton(form.get());
    button->SetParent(form.get());
    button->Images = normal;
    form->EndLoading();
    button->SetEnabled(false);
    EXPECT_EQ(button->Images, nullptr);  // no disabled images: none shown
    button->SetEnabled(true);
    EXPECT_EQ(button->Images, normal);
    auto* grey = new TImageList(form.get());
    button->SetImagesDisabled(grey);
    button->SetEnabled(false);
    EXPECT_EQ(button->Images, grey);
    // The grey list is owned by the form but freed here by hand; the button must then report no
    // disabled images and show none.
    delete grey;
    EXPECT_EQ(button->ImagesDisabled(), nullptr);
    EXPECT_EQ(button->Images, nullptr);
}

TEST(ButtonTest, DropDownMenuOpensBelowTheButtonOnALeftPress)
{
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 300, 200);
    auto* button = new TrButton(form.get());
    button->SetParent(form.get());
    button->SetBounds(20, 30, 90, 25);
    auto* menu = new RecordingMenu(form.get());
    button->DropDownMenu = menu;
    form->Show();
    // A right press leaves the menu closed; only the left press below opens it.
    button->MouseDown(mbRight, ssRight, 5, 5);
    EXPECT_TRUE(menu->At.empty());
    button->MouseDown(mbLeft, ssLeft, 5, 5);
    ASSERT_EQ(menu->At.size(), 1u);
    const TPoint origin = button->ClientToScreen({0, 0});
    // The expected point is the button's client origin moved 1 pixel left and 25 pixels down, 25
    // being the height given in SetBounds: an origin at (x, y) gives (x - 1, y + 25).
    EXPECT_EQ(menu->At[0], TPoint(origin.X - 1, origin.Y + 25));
    button->Style = bsSplitButton;
    // In split-button style the same left press at (5, 5) opens no menu, so the count stays at
    // one.
    button->MouseDown(mbLeft, ssLeft, 5, 5);
    EXPECT_EQ(menu->At.size(), 1u);
}

// A disabled button shows its ready-greyed picture as it is: greying it again
// as it is drawn left it too pale to see on the button's face.
TEST(ButtonTest, ADisabledPictureIsDrawnAsItIs)
{
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 200, 100);
    // Builds a form-owned image list holding one 16×16 image filled with the given colour.
    auto picture = [&form](TColor Colour) {
        auto* list = new TImageList(form.get());
        TBitmap b(16, 16);
        b.Canvas()->Brush()->SetColor(Colour);
        b.Canvas()->FillRect(TRect(0, 0, 16, 16));
        list->Add(&b);
        return list;
    };
    auto* button = new TrButton(form.get());
    button->SetParent(form.get());
    button->SetBounds(0, 0, 26, 24);
    button->ImageIndex = 0;
    button->SetImagesDisabled(picture(TColor(0x404040)));
    button->SetImages(picture(clRed));
    button->SetEnabled(false);
    TBitmap shot;
    button->PaintTo(&shot);
    // The sampled pixel must be the exact grey of the disabled list: drawn unchanged, not the red
    // of the normal list.
    EXPECT_EQ(shot.Pixel(button->ImageMarginLeft + 3 + 8, 12), ColorToRGB(TColor(0x404040)));
}
