// The settings window frames each of its five areas with a captioned group
// box that lays out its own children: on every page, chosen by a click on
// its tab, each area has its caption on the bar across its top, every child
// lies inside the box below the bar, the fields that reach the box's right
// side follow it when it widens while the rest keep their places, and Tab
// still goes through the fields in their order.

#include "app/vrkMainForm.h"
#include "app/vrkSettings.h"
#include "components/base/rGroupBox.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "resources/MainWindowTexts.h"
#include "resources/ProgramTexts.h"
#include "tests/app_main/MainTestFixture.h"
#include "tests/support/RealInput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

struct Area {
    int Page;
    const char* Box;
    QString Caption;
    std::vector<TWinControl*> TabOrder;  // the fields, in the order Tab takes
    std::vector<TControl*> Following;    // what keeps its distance from the box's right side
};

int RightGap(TControl* C) { return C->Parent()->Width() - (C->Left() + C->Width()); }

}  // namespace

TEST(SettingsBoxes, EachAreaIsACaptionedBoxWithItsChildrenInside)
{
    MainTestFixture f;
    f.InsertClient(QStringLiteral("26.1"));
    formMain->StartUp();
    TformSettings& s = *f.Settings;
    const TModalHook fixtureHook = SetModalHook(nullptr);
    const std::vector<Area> areas = {
        {0, "gbComputer", txt::SettingsBoxComputer,
         {s.lbledtClientName, s.lbledtOwner, s.lbledtClientVersion, s.lbledtClientSecret},
         {s.lbledtClientName, s.lbledtOwner, s.lbledtClientVersion, s.lbledtClientSecret}},
        {1, "gbReading", txt::SettingsBoxReading, {s.chkReadSameChip, s.fccbReadDelay, s.chkReadForest},
         {s.chkReadSameChip, s.chkReadForest}},
        {1, "gbReceipt", txt::SettingsBoxReceipt, {}, {}},
        {2, "gbTest", txt::SettingsBoxTest, {s.chkTestNewRun}, {s.chkTestNewRun}},
        {2, "gbBoard", txt::SettingsBoxBoard,
         {s.fccbResultBoardStyle, s.fccbRentedChip, s.btnTestRented, s.fccbMPChip, s.btnTestMP},
         {s.fccbResultBoardStyle, s.fccbRentedChip, s.btnTestRented, s.fccbMPChip, s.btnTestMP}}};
    realinput::ShowModalWith(s, [&] {
        for (const Area& a : areas) {
            SCOPED_TRACE(a.Box);
            const TRect tab = s.pcSettings->TabRect(a.Page);
            realinput::Click(s.pcSettings, QPoint((tab.Left + tab.Right) / 2, (tab.Top + tab.Bottom) / 2));
            ASSERT_EQ(s.pcSettings->ActivePageIndex(), a.Page);
            auto* box = dynamic_cast<TrGroupBox*>(s.FindComponent(QString::fromLatin1(a.Box)));
            ASSERT_NE(box, nullptr) << "a captioned group box";
            EXPECT_TRUE(box->Showing());
            EXPECT_EQ(box->Caption(), a.Caption);
            EXPECT_EQ(box->CaptionPosition(), cpTop);
            EXPECT_GT(box->ScaledCaptionHeight(), 0) << "its caption on a bar";
            EXPECT_TRUE(box->AutoResizeChild()->AutoResizeActive()) << "it lays out its children";
            // every child inside the box, below the caption bar
            const TRect cr = box->AdjustedClientRect();
            for (int i = 0; i < box->ControlCount(); ++i) {
                TControl* c = box->Controls(i);
                SCOPED_TRACE(c->Name().toStdString());
                EXPECT_GE(c->Left(), cr.Left);
                EXPECT_GE(c->Top(), cr.Top);
                EXPECT_LE(c->Left() + c->Width(), cr.Right);
                EXPECT_LE(c->Top() + c->Height(), cr.Bottom);
            }
            // Tab goes through the fields in their order
            if (!a.TabOrder.empty()) {
                a.TabOrder.front()->SetFocus();
                for (size_t i = 1; i < a.TabOrder.size(); ++i) {
                    realinput::Key(&s, Qt::Key_Tab);
                    EXPECT_TRUE(a.TabOrder[i]->Focused()) << a.TabOrder[i]->Name().toStdString();
                }
            }
            // the box widened: what reaches its right side follows it, the rest stays
            std::vector<TRect> before;
            std::vector<int> gaps;
            for (int i = 0; i < box->ControlCount(); ++i) {
                before.push_back(box->Controls(i)->BoundsRect());
                gaps.push_back(RightGap(box->Controls(i)));
            }
            box->SetWidth(box->Width() + 60);
            for (int i = 0; i < box->ControlCount(); ++i) {
                TControl* c = box->Controls(i);
                SCOPED_TRACE(c->Name().toStdString());
                const bool follows = std::count(a.Following.begin(), a.Following.end(), c) > 0;
                if (follows) {
                    EXPECT_EQ(RightGap(c), gaps[size_t(i)]);
                } else {
                    EXPECT_EQ(c->BoundsRect(), before[size_t(i)]);
                }
                EXPECT_EQ(c->Top(), before[size_t(i)].Top);
            }
            box->SetWidth(box->Width() - 60);
        }
    });
    SetModalHook(fixtureHook);
}
