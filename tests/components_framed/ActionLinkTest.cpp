// A tool button takes its action's checked state and image on every change of
// the action, while its link hands a changed value on only where the button
// showed the action's own; the older tool-bar button takes the action's
// caption (unless it ignores it), checked state and picture through its link;
// a check box's state follows its action only while it equals the action's.
#include "components/framed/FcRadChk.h"
#include "components/framed/FcToolButton.h"
#include "components/framed/FcToolbarButton.h"
#include "components/framed/FcToolbar.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ImgList.h"
#include "tests/support/RealInput.h"

#include <QApplication>
#include <gtest/gtest.h>
#include <memory>

namespace {

struct LinkForm {
    LinkForm()
    {
        form->SetBounds(0, 0, 400, 200);
        auto* bar = new TFcToolbar(form.get());
        bar->SetParent(form.get());
        button = new TFcToolButton(form.get());
        button->SetParent(bar);
        box = new TFcCheckBox(form.get());
        box->SetParent(form.get());
        box->SetBounds(10, 100, 150, 20);
        box->SetCaption(QStringLiteral("Tulosta kuitti"));
        buttonAction = new TAction(form.get());
        buttonAction->SetImageIndex(2);
        boxAction = new TAction(form.get());
        button->SetAction(buttonAction);
        box->SetAction(boxAction);
        form->AfterConstruction();
        form->Show();
        QApplication::setActiveWindow(form->Widget());
        QApplication::processEvents();
    }
    std::unique_ptr<TForm> form = std::make_unique<TForm>(nullptr);
    TFcToolButton* button;
    TFcCheckBox* box;
    TAction* buttonAction;
    TAction* boxAction;
};

}  // namespace

TEST(ActionLinkTest, EveryChangeOfTheActionBringsTheToolButtonToItsState)
{
    LinkForm f;
    ASSERT_EQ(f.button->ImageIndex(), 2) << "assigned: the button takes the action's image";

    // the button gets an image of its own, and the user presses it down
    f.button->SetImageIndex(5);
    f.button->SetGroupIndex(1);
    f.button->SetAllowAllUp(true);
    realinput::ClickMiddle(f.button);
    ASSERT_TRUE(f.button->Down());

    // the link hands on only what the button shows of the action's own ...
    TFcToolButtonActionLink* link = f.button->ActionLink();
    EXPECT_FALSE(link->IsCheckedLinked());
    EXPECT_FALSE(link->IsImageIndexLinked());
    link->SetChecked(false);
    link->SetImageIndex(9);
    EXPECT_TRUE(f.button->Down());
    EXPECT_EQ(f.button->ImageIndex(), 5);

    // ... while a change of the action, whatever it changes, gives the button
    // the action's checked state and image
    f.buttonAction->SetCaption(QStringLiteral("Uusi"));
    EXPECT_EQ(f.button->ImageIndex(), 2);
    EXPECT_FALSE(f.button->Down());
    EXPECT_TRUE(link->IsCheckedLinked());
    EXPECT_TRUE(link->IsImageIndexLinked());
    link->SetImageIndex(4);
    EXPECT_EQ(f.button->ImageIndex(), 4) << "linked: the link's own setter reaches the button";

    realinput::ClickMiddle(f.button);
    ASSERT_TRUE(f.button->Down());
    f.buttonAction->SetEnabled(false);
    EXPECT_FALSE(f.button->Down());
    EXPECT_EQ(f.button->ImageIndex(), 2);
    f.buttonAction->SetEnabled(true);
    f.buttonAction->SetChecked(true);
    EXPECT_TRUE(f.button->Down());
    f.buttonAction->SetImageIndex(7);
    EXPECT_EQ(f.button->ImageIndex(), 7);
}

TEST(ActionLinkTest, TheOlderToolbarButtonFollowsTheActionsCheckedState)
{
    LinkForm f;
    auto* b = new TFcToolbarButton(f.form.get());
    b->SetParent(f.form.get());
    b->SetBounds(200, 100, 60, 30);
    b->SetGroupIndex(2);
    b->SetAllowAllUp(true);
    auto* a = new TAction(f.form.get());
    b->SetAction(a);
    QApplication::processEvents();
    realinput::ClickMiddle(b);
    ASSERT_TRUE(b->Down());
    a->SetHint(QStringLiteral("Tulosta"));
    EXPECT_FALSE(b->Down()) << "the action is not checked";
}

TEST(ActionLinkTest, TheOlderToolbarButtonTakesCaptionCheckedAndPictureThroughItsLink)
{
    LinkForm f;
    auto* images = new TImageList(f.form.get());
    images->SetSize(16, 16);
    for (TColor colour : {clRed, clBlue}) {
        TBitmap picture(16, 16);
        picture.Canvas()->Brush()->SetColor(colour);
        picture.Canvas()->FillRect(Rect(0, 0, 16, 16));
        images->Add(&picture);
    }
    auto* list = new TActionList(f.form.get());
    list->Images = images;
    auto* a = new TAction(f.form.get());
    a->SetActionList(list);
    a->SetCaption(QStringLiteral("&Tulosta"));
    a->SetImageIndex(0);

    auto* b = new TFcToolbarButton(f.form.get());
    b->SetParent(f.form.get());
    b->SetBounds(200, 100, 60, 30);
    b->SetGroupIndex(2);
    b->SetAllowAllUp(true);
    b->SetAction(a);
    TFcToolbarButtonActionLink* link = b->ActionLink();
    EXPECT_TRUE(link->IsCaptionLinked());
    EXPECT_EQ(b->Caption(), QStringLiteral("&Tulosta"));
    EXPECT_EQ(b->Glyph()->Pixel(1, 1), clRed) << "the action's picture is the glyph";

    // the action changes: the button follows
    a->SetCaption(QStringLiteral("&Esikatselu"));
    a->SetImageIndex(1);
    a->SetChecked(true);
    EXPECT_EQ(b->Caption(), QStringLiteral("&Esikatselu"));
    EXPECT_EQ(b->Glyph()->Pixel(1, 1), clBlue);
    EXPECT_TRUE(b->Down());
    a->SetChecked(false);
    EXPECT_FALSE(b->Down());

    // a hidden caption takes the action's text for when it is shown again
    b->SetShowCaption(false);
    a->SetCaption(QStringLiteral("&Sulje"));
    EXPECT_TRUE(b->Caption().isEmpty());
    b->SetShowCaption(true);
    EXPECT_EQ(b->Caption(), QStringLiteral("&Sulje"));

    // ignoring the action's caption, the link no longer hands the text on
    b->IgnoreActionCaption = true;
    EXPECT_FALSE(link->IsCaptionLinked());
    b->SetCaption(QStringLiteral("Oma"));
    a->SetCaption(QStringLiteral("&Tallenna"));
    a->SetImageIndex(0);
    EXPECT_EQ(b->Caption(), QStringLiteral("Oma"));
    EXPECT_EQ(b->Glyph()->Pixel(1, 1), clRed) << "the picture still follows";
    link->SetCaption(QStringLiteral("Linkin"));
    EXPECT_EQ(b->Caption(), QStringLiteral("Oma"));
    b->IgnoreActionCaption = false;
    link->SetCaption(QStringLiteral("Linkin"));
    EXPECT_EQ(b->Caption(), QStringLiteral("Linkin"));
}

TEST(ActionLinkTest, ACheckBoxStateSetOtherwiseIsKeptWhenTheActionChanges)
{
    LinkForm f;
    // the user checks the box
    realinput::ClickMiddle(f.box);
    ASSERT_TRUE(f.box->Checked());

    f.boxAction->SetEnabled(false);
    f.boxAction->SetEnabled(true);
    f.boxAction->SetCaption(QStringLiteral("Uusi"));
    EXPECT_TRUE(f.box->Checked());

    f.boxAction->SetChecked(true);
    f.boxAction->SetChecked(false);
    EXPECT_FALSE(f.box->Checked()) << "equal since the first change: linked";
}
