// The standard radio group: its lines laid out in columns, the chosen line
// taken by a click or from code, and OnClick only when another line is chosen.

#include "platform/ui/Forms.h"
#include "platform/ui/RadioGroup.h"
#include "tests/support/RealInput.h"

#include <gtest/gtest.h>

namespace {

TEST(RadioGroup, LinesInColumnsChosenByClickOrFromCode)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 400, 200);
    auto* group = new TRadioGroup(&form);
    group->SetParent(&form);
    group->SetBounds(10, 10, 250, 60);
    group->SetColumns(3);
    group->SetItems({QStringLiteral("Left"), QStringLiteral("Right"), QStringLiteral("Center")});
    form.Show();
    int clicks = 0;
    group->OnClick = [&](TComponent*) { ++clicks; };
    ASSERT_EQ(group->ButtonCount(), 3);
    EXPECT_EQ(group->ItemIndex(), -1) << "nothing chosen at first";
    // One row of three columns sharing the width less the margins.
    EXPECT_EQ(group->Buttons(2)->Top(), group->Buttons(0)->Top());
    EXPECT_EQ(group->Buttons(0)->Left(), 8);
    EXPECT_EQ(group->Buttons(1)->Left(), 8 + (250 - 10) / 3);
    EXPECT_EQ(group->Buttons(2)->Caption(), QStringLiteral("Center"));

    realinput::ClickMiddle(group->Buttons(2));
    EXPECT_EQ(group->ItemIndex(), 2);
    EXPECT_EQ(clicks, 1);
    realinput::ClickMiddle(group->Buttons(2));
    EXPECT_EQ(clicks, 1) << "the chosen line again changes nothing";
    group->SetItemIndex(0);
    EXPECT_EQ(clicks, 2) << "another line from code";
    EXPECT_TRUE(group->Buttons(0)->Checked());
    EXPECT_FALSE(group->Buttons(2)->Checked());
    group->SetItemIndex(0);
    EXPECT_EQ(clicks, 2);

    group->SetEnabled(false);
    EXPECT_FALSE(group->Buttons(1)->Enabled()) << "the lines follow the group";
}

}  // namespace
