// A tool button's down state and image and a check box's state follow their
// action only while they equal the action's: once the user or the code has
// set them otherwise, other changes of the action leave them alone.
#include "components/framed/FcRadChk.h"
#include "components/framed/FcToolButton.h"
#include "components/framed/FcToolbar.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Forms.h"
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

TEST(ActionLinkTest, AStateSetOtherwiseIsKeptWhenTheActionChanges)
{
    LinkForm f;
    ASSERT_EQ(f.button->ImageIndex(), 2) << "assigned: the button takes the action's image";

    // the button gets an image of its own, and the user presses it down
    f.button->SetImageIndex(5);
    f.button->SetGroupIndex(1);
    f.button->SetAllowAllUp(true);
    realinput::ClickMiddle(f.button);
    ASSERT_TRUE(f.button->Down());
    // the user checks the box
    realinput::ClickMiddle(f.box);
    ASSERT_TRUE(f.box->Checked());

    for (TAction* a : {f.buttonAction, f.boxAction}) {
        a->SetEnabled(false);
        a->SetEnabled(true);
        a->SetCaption(QStringLiteral("Uusi"));
    }
    EXPECT_EQ(f.button->ImageIndex(), 5);
    EXPECT_TRUE(f.button->Down());
    EXPECT_TRUE(f.box->Checked());

    // the action's own change of a value it no longer shares leaves it too ...
    f.buttonAction->SetImageIndex(7);
    EXPECT_EQ(f.button->ImageIndex(), 5);
    // ... while an equal value is linked again
    f.button->SetImageIndex(7);
    f.buttonAction->SetImageIndex(8);
    EXPECT_EQ(f.button->ImageIndex(), 8);
    f.boxAction->SetChecked(true);
    f.boxAction->SetChecked(false);
    EXPECT_FALSE(f.box->Checked()) << "equal since the first change: linked";
}
