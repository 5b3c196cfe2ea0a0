// The standard radio group: its lines laid out in columns, the chosen line
// taken by a click, the arrow keys or from code, and OnClick only when
// another line is chosen.

#include "platform/ui/Forms.h"
#include "platform/ui/RadioGroup.h"
#include "tests/support/RealInput.h"

#include <gtest/gtest.h>
#include <vector>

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

// The arrow keys move the focus along the lines, round at the ends, past a
// line that cannot take it, and choose the line they reach.
TEST(RadioGroup, ArrowKeysMoveTheChoiceAlongTheLines)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    auto* group = new TRadioGroup(&form);
    group->SetParent(&form);
    group->SetBounds(10, 10, 200, 120);
    group->SetItems({QStringLiteral("Text"), QStringLiteral("Sheet"), QStringLiteral("Table")});
    form.Show();
    QApplication::processEvents();
    std::vector<int> chosen;
    group->OnClick = [&](TComponent*) { chosen.push_back(group->ItemIndex()); };
    realinput::ClickMiddle(group->Buttons(0));
    group->Buttons(1)->SetEnabled(false);
    realinput::Key(group, Qt::Key_Down);
    EXPECT_TRUE(group->Buttons(2)->Focused());
    realinput::Key(group, Qt::Key_Right);
    EXPECT_TRUE(group->Buttons(0)->Focused()) << "round from the last line to the first";
    realinput::Key(group, Qt::Key_Up);
    realinput::Key(group, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(chosen, (std::vector<int>{0, 2, 0, 2}));
    EXPECT_TRUE(group->Buttons(2)->Checked());
    EXPECT_FALSE(group->Buttons(0)->Checked());
}

}  // namespace
