// The group box's child lay-out: lines on the column grid, margins, nested
// boxes on the percentage grid, and when it runs.
#include "components/base/rGroupBox.h"
#include "platform/ui/Forms.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

struct LayoutFixture : ::testing::Test {
    std::unique_ptr<TForm> Form = std::make_unique<TForm>(nullptr);
    TrGroupBox* Box = nullptr;
    TEdit* X = nullptr;

    void SetUp() override
    {
        Form->SetBounds(0, 0, 600, 400);
        Box = new TrGroupBox(Form.get());
        Box->SetParent(Form.get());
        // No caption bar and a single-line frame: the client area is inside
        // the frame, 298 wide from 1.
        Box->SetCaptionHeight(0);
        Box->SetFrameType(ftSingleLine);
        Box->SetBounds(0, 0, 300, 200);
        // A delay of zero makes a lay-out run within the call that causes it; the timer test below
        // raises the delay to show the other path.
        Box->AutoResizeChild()->SetAutoResizeDelay(0);
        // The only child is named "x", which is the name the layout lines refer to; it starts at
        // left 20, top 30, 50 wide and 21 high.
        X = new TEdit(Form.get());
        X->SetName(QStringLiteral("x"));
        X->SetParent(Box);
        X->SetBounds(20, 30, 50, 21);
    }

    // Lay replaces the whole list with this one line before switching the layout on, and the tests
    // read the bounds straight after, so the lay-out has run by the time Lay returns.
    void Lay(const QString& Line)
    {
        Box->AutoResizeChild()->SetChildCompsPos({Line});
        Box->AutoResizeChild()->SetAutoResizeActive(true);
    }
};

}  // namespace

TEST_F(LayoutFixture, ClientAreaOfAPlainBox)
{
    // A 300 by 200 box with a one-pixel frame gives a client area from 1 to 299 across and down to
    // 199.
    const TRect cr = Box->AdjustedClientRect();
    EXPECT_EQ(cr.Left, 1);
    EXPECT_EQ(cr.Right, 299);
    EXPECT_EQ(cr.Bottom, 199);
}

TEST_F(LayoutFixture, LinesPlaceTheChild)
{
    struct Case {
        const char* Line;
        TRect Expected;
    } cases[] = {
        {"x=C;2;3;0;0;0", Rect(104, 30, 195, 51)},       // W = 298 - 16 - 8 = 274
        {"X=cr;6;6;0;0;0", Rect(240, 30, 290, 51)},      // right end of the sixth column
        {"x=CL;2;2;0;0;0", Rect(152, 30, 202, 51)},
        {"x=E;0;0;0;E;0", Rect(20, 30, 291, 191)},
        {"x=L;0;0;0;B;10", Rect(9, 160, 59, 181)},
        {"x=R;0;0;5;0;0", Rect(236, 30, 286, 51)},
        {"x=C;3;2;0;0;0", Rect(20, 30, 70, 51)},        // column beyond the count: unchanged
        {"x=C;0;2;0;0;0", Rect(20, 30, 70, 51)},
        {"x=Q;abc;;;;", Rect(20, 30, 70, 51)},          // unknown codes mean nothing
        {"y=E;0;0;0;E;0", Rect(20, 30, 70, 51)},        // no child of that name
    };
    // Each case first puts the child back at its starting bounds, so a line that must change
    // nothing can expect exactly those bounds.
    for (const Case& c : cases) {
        X->SetBounds(20, 30, 50, 21);
        Lay(QLatin1String(c.Line));
        EXPECT_EQ(X->BoundsRect(), c.Expected) << c.Line;
    }
}

TEST_F(LayoutFixture, MarginsAboveAThousandCountNegative)
{
    // This first lay-out, without margins, gives the right edge to compare against.
    Lay(QStringLiteral("x=C;1;1;0;0;0"));
    const int plainRight = X->BoundsRect().Right;
    X->SetAlignWithMargins(true);
    // With a right margin of 1004, the right edge moves 4 further out, so the margin counts as -4.
    X->Margins = TMargins{0, 0, 1004, 0};
    // Setting the margins alone is not checked; this call lays the box out again so they take
    // effect.
    Box->RefreshAutoPosition();
    EXPECT_EQ(X->BoundsRect().Right, plainRight + 4);
}

TEST_F(LayoutFixture, ParsingAndBuildingLines)
{
    TrGroupBoxVerticalAlignment h;
    TrGroupBoxHorizontalAlignment v;
    int col, count, wr, hr;
    // A bare name with no codes after it is not a position line.
    EXPECT_FALSE(Box->GetAutoResizeChildComponentPos(QStringLiteral("x"), h, col, count, wr, v, hr));
    // A leading "*", lower-case codes and a seventh field still parse.
    ASSERT_TRUE(Box->GetAutoResizeChildComponentPos(QStringLiteral("*cr;6;6;-3;b;2;extra"), h, col, count, wr, v, hr));
    EXPECT_EQ(h, gbvaColumnRight);
    EXPECT_EQ(col, 6);
    EXPECT_EQ(wr, -3);
    EXPECT_EQ(v, gbhaBottom);
    EXPECT_EQ(hr, 2);
    Box->AutoResizeChild()->SetAutoResizeActive(true);
    // The call returns only the codes, stores the line as name=codes and lays the child out at
    // once.
    EXPECT_EQ(Box->SetAutoResizeChildComponentPos(QStringLiteral("x"), gbvaColumn, 1, 2, 0, gbhaNothing, 0),
              QStringLiteral("C;1;2;0;0;0"));
    EXPECT_EQ(Box->AutoResizeChild()->ChildCompsPos(), QStringList{QStringLiteral("x=C;1;2;0;0;0")});
    // 1 is the client-area left and 8 the inset from it.
    EXPECT_EQ(X->Left(), 1 + 8);  // laid out at once
    // "X" in capitals replaces the line for "x" rather than adding a second line, so the list
    // keeps one entry.
    Box->SetAutoResizeChildComponentPos(QStringLiteral("X"), gbvaColumn, 2, 2, 0, gbhaNothing, 0);
    EXPECT_EQ(Box->AutoResizeChild()->ChildCompsPos().size(), 1);
}

TEST_F(LayoutFixture, InactiveLayoutChangesNothingAndRaisesNothing)
{
    int refreshes = 0;
    Box->OnRefreshAutoPosition = [&](TComponent*) { ++refreshes; };
    Box->AutoResizeChild()->SetChildCompsPos({QStringLiteral("x=E;0;0;0;E;0")});
    // While the layout is off, a resize neither moves the child nor raises the refresh event.
    Box->SetWidth(350);
    EXPECT_EQ(X->BoundsRect(), Rect(20, 30, 70, 51));
    EXPECT_EQ(refreshes, 0);
    Box->AutoResizeChild()->SetAutoResizeActive(true);
    Box->SetWidth(400);
    // E on the width keeps left at 20 and ends the child 1 + 8 in from the box's right edge: 400 -
    // 1 - 8 - 20 = 371.
    EXPECT_EQ(X->Width(), 400 - 1 - 8 - 20);
    EXPECT_GE(refreshes, 1);
}

TEST_F(LayoutFixture, ResizesWithADelayLayOutOnceWhenTheTimerFires)
{
    Box->AutoResizeChild()->SetChildCompsPos({QStringLiteral("x=E;0;0;0;0;0")});
    Box->AutoResizeChild()->SetAutoResizeActive(true);
    // The delay is raised only after switching on, so the activation's lay-out has already run
    // before counting starts.
    Box->AutoResizeChild()->SetAutoResizeDelay(100);
    int refreshes = 0;
    Box->OnRefreshAutoPosition = [&](TComponent*) { ++refreshes; };
    for (int i = 1; i <= 10; ++i)
        Box->SetWidth(300 + i);
    EXPECT_EQ(refreshes, 0);
    EXPECT_TRUE(Box->LayoutTimer()->Enabled());
    // The timer's handler is called directly instead of waiting 100 ms.
    Box->LayoutTimer()->OnTimer(Box->LayoutTimer());  // the timer fires
    EXPECT_EQ(refreshes, 1);
    EXPECT_FALSE(Box->LayoutTimer()->Enabled());
    // The lay-out uses the last width, 310: 310 - 1 - 8 = 301.
    EXPECT_EQ(X->BoundsRect().Right, 310 - 1 - 8);
}

TEST_F(LayoutFixture, NestedBoxesTakeTheirPercentageCells)
{
    auto* inner = new TrGroupBox(Form.get());
    inner->SetParent(Box);
    inner->SetBounds(0, 0, 10, 10);
    Box->AutoResizeChild()->SetColWidthsPercent({QStringLiteral("50"), QStringLiteral("50")});
    Box->AutoResizeChild()->SetRowHeightsPercent({QStringLiteral("100")});
    // The inner box takes column 2 of 2 in the only row.
    inner->AutoResizePos()->SetColumnIndexTo(2);
    inner->AutoResizePos()->SetColumnIndexFrom(2);
    inner->AutoResizePos()->SetRowIndexFrom(1);
    Box->AutoResizeChild()->SetAutoResizeActive(true);
    // W = 298 - 16 - 4 = 278; column 2 starts at 1 + 8 + 4 + 139
    EXPECT_EQ(inner->BoundsRect(), Rect(152, 9, 291, 191));  // H = 198 - 16
}

// A minimised inner box that no row percentage places keeps its own size
// through a lay-out of its parent, and opens to it again.
TEST_F(LayoutFixture, AMinimisedInnerBoxKeepsItsSizeThroughTheParentsLayout)
{
    auto* inner = new TrGroupBox(Form.get());
    inner->SetParent(Box);
    inner->SetCaption(QStringLiteral("Väliaika"));
    inner->SetBounds(10, 20, 100, 120);
    Box->AutoResizeChild()->SetColWidthsPercent({QStringLiteral("50"), QStringLiteral("50")});
    inner->AutoResizePos()->SetColumnIndexFrom(1);
    inner->AutoResizePos()->SetColumnIndexTo(1);
    Box->AutoResizeChild()->SetAutoResizeActive(true);
    // With no row percentages set, the lay-out leaves the inner box at its own height of 120.
    ASSERT_EQ(inner->Height(), 120);
    inner->SetMinimized(true);
    const int collapsed = inner->Height();
    ASSERT_LT(collapsed, 120);
    Box->SetBounds(0, 0, 340, 220);  // the parent lays out while the inner box is minimised
    EXPECT_EQ(inner->Height(), collapsed);
    inner->SetMinimized(false);
    EXPECT_EQ(inner->Height(), 120);
    // OriginSize still holds the open height, 120.
    EXPECT_EQ(inner->OriginSize, 120);
}
