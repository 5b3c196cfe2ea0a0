// The status boxes at the foot of the navigation column ("Web
// -tulospalvelu", "Datasynkronointi", "Ilmoitus") follow the column's width
// when the operator drags its splitter: every child stays inside its box,
// the message lines reach the box's right side, and the counters and the
// notification's button keep to the right, clear of their labels.

#include "tests/app_main/WorkingMainWindow.h"

#include "app/vrkMainForm.h"
#include "components/base/rGroupBox.h"
#include "components/framed/FcLabel.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Splitter.h"
#include "platform/ui/StdCtrls.h"
#include "resources/MainWindowLayoutTexts.h"
#include "tests/support/RealInput.h"

#include <QRect>
#include <QTest>
#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

QRect Place(TControl* C) { return QRect(C->Left(), C->Top(), C->Width(), C->Height()); }

TControl* Named(const char* Name) { return dynamic_cast<TControl*>(formMain->FindComponent(QString::fromLatin1(Name))); }

// How far a child's right edge stays from its box's right side.
int RightGap(TControl* C) { return C->Parent()->Width() - (C->Left() + C->Width()); }

// A child, and the child beside it that it must stay clear of (or none).
struct Child {
    const char* Name;
    const char* ClearOf;
};

}  // namespace

TEST(StatusBoxes, ChildrenFollowTheNavigationColumnWidth)
{
    WorkingMainWindow m;
    formMain->SetBounds(0, 0, 1220, 900);
    for (TrGroupBox* b : {formMain->gbWebTulospalvelu, formMain->gbSynkronointiAction, formMain->gbNotification}) {
        b->SetVisible(true);
        b->SetMinimized(false);
    }
    formMain->lblWebMessage->SetCaption(mwtxt::ReadyWait);
    formMain->lblActionMessage->SetCaption(QStringLiteral("Tietojen lataus epäonnistui."));
    formMain->lblNotification->SetCaption(QStringLiteral("Tapahtuman tiedot muuttuivat."));
    QTest::qWait(300);  // the boxes lay out once after they are made
    ASSERT_EQ(formMain->pnlLeft->Width(), 320);

    // the message lines stretch, the counters and the button keep to the right
    const std::vector<Child> stretching = {{"lblWebMessage", "imgWebOK"},
                                           {"lblActionMessage", "imgSyncOK"},
                                           {"lblNotification", nullptr}};
    const std::vector<Child> rightKept = {{"edtLahettamatta", "lblLahettamatta"},
                                          {"edtVastaanottamatta", "lblVastaanottamatta"},
                                          {"buttonNotification", "lblNotification"}};
    std::map<const char*, int> gap;  // at the column's first width
    for (const auto& list : {stretching, rightKept})
        for (const Child& c : list) {
            ASSERT_NE(Named(c.Name), nullptr) << c.Name;
            gap[c.Name] = RightGap(Named(c.Name));
            EXPECT_GE(gap[c.Name], 0) << c.Name;
        }

    // dragged to the narrowest column (it stops at 200), then wide
    for (const auto& [dx, width] : {std::pair{-200, 200}, std::pair{280, 480}}) {
        SCOPED_TRACE("column " + std::to_string(width));
        realinput::Drag(formMain->splNavigation, QPoint(1, 100), dx, 0);
        ASSERT_EQ(formMain->pnlLeft->Width(), width);
        ASSERT_EQ(formMain->gbWebTulospalvelu->Width(), width) << "the box follows the column";
        // the boxes lay out a moment after the last resize
        QTest::qWaitFor([&] { return RightGap(formMain->lblWebMessage) == gap["lblWebMessage"]; }, 2000);
        for (const auto& list : {stretching, rightKept})
            for (const Child& c : list) {
                SCOPED_TRACE(c.Name);
                TControl* child = Named(c.Name);
                EXPECT_EQ(RightGap(child), gap[c.Name]);
                EXPECT_GT(child->Width(), 0);
                EXPECT_GE(child->Left(), 0);
                if (c.ClearOf)
                    EXPECT_FALSE(Place(child).intersects(Place(Named(c.ClearOf)))) << c.ClearOf;
            }
        // the counters keep their width
        EXPECT_EQ(formMain->edtLahettamatta->Width(), 60);
        EXPECT_EQ(formMain->edtVastaanottamatta->Width(), 60);
    }
}
