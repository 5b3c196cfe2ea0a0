// Hints of cells that do not fit, scaling with its veto, the last column
// filling the grid, the title row's height and rows that grow with their text.

#include "StringGridFixture.h"
#include "tests/support/RealInput.h"

#include <utility>
#include <vector>

TEST_F(StringGridTest, HintsOnlyForTextThatDoesNotFit)
{
    // Only column 2 wraps, so the long text in (2,2) is measured over wrapped lines, while the
    // three-line text in column 1 is measured as a single line and so counts as fitting.
    Col(2)->SetWordWrap(true);
    grid->SetCells(1, 1, QStringLiteral("lyhyt"));
    grid->SetCells(2, 2, QStringLiteral("pitkä teksti joka ei mahdu yhdelle riville vaan jatkuu"));
    grid->SetCells(1, 2, QStringLiteral("a\nb\nc"));
    form->Show();
    // Moves the mouse three pixels inside the cell's top-left corner and reads the grid's hint, so
    // each call probes the cell under the pointer as a hovering user would.
    auto hintAt = [&](int C, int R) {
        const TRect cell = grid->CellRect(C, R);
        grid->MouseMove(0, cell.Left + 3, cell.Top + 3);
        return grid->Hint();
    };
    EXPECT_EQ(hintAt(1, 1), QString()) << "a text that fits has no hint";
    EXPECT_EQ(hintAt(1, 2), QString()) << "a cell that does not wrap shows and measures one line";
    EXPECT_EQ(hintAt(2, 2), QStringLiteral("pitkä teksti joka ei mahdu yhdelle riville vaan jatkuu"));
    // The handler sets a hint only for cell (1,1), so cell (3,3), which the test leaves unset,
    // still has no hint.
    grid->OnGetHintText = [](TrStringGridEd*, int ACol, QString& Hint, int ARow) {
        if (ACol == 1 && ARow == 1)
            Hint = QStringLiteral("oma vihje");
    };
    EXPECT_EQ(hintAt(3, 3), QString());
    // Cell (1,1) fits and had no hint before, so the handler's text is used even where the grid
    // would show none.
    EXPECT_EQ(hintAt(1, 1), QStringLiteral("oma vihje")) << "a replaced hint shows as it is";
    form->Hide();
}

TEST_F(StringGridTest, ScalingWithVetoAndTheLastColumnFillingTheGrid)
{
    Col(1)->SetWidth(100);
    // Allow is false only for geChangeScaleBefore, which vetoes the whole step: the width stays
    // 100 and the ratio stays 1.0.
    grid->OnGeneralEvent = [](TrStringGridEd*, TGeneralEventType T, bool& Allow, TGeneralEventRec&) {
        Allow = T != geChangeScaleBefore;
    };
    grid->ScaleBy(3, 2);
    EXPECT_EQ(Col(1)->Width(), 100) << "vetoed";
    EXPECT_DOUBLE_EQ(grid->ScaleRatio(), 1.0);
    std::vector<TGeneralEventType> seen;
    // Records every event type; the checks below expect two events per ScaleBy, the last being
    // geChangeScaleAfter.
    grid->OnGeneralEvent = [&](TrStringGridEd*, TGeneralEventType T, bool&, TGeneralEventRec&) { seen.push_back(T); };
    grid->ScaleBy(3, 2);
    // Scaling by 3/2 gives 100 * 3 / 2 = 150, seen both through the column object and through
    // ColWidths.
    EXPECT_EQ(Col(1)->Width(), 150);
    EXPECT_EQ(grid->ColWidths(1), 150);
    EXPECT_DOUBLE_EQ(grid->ScaleRatio(), 1.5);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen.back(), geChangeScaleAfter);

    grid->SetOptionsEx(OptEx(dgResizeLastColumn));
    grid->SetBounds(0, 0, 700, 300);
    int others = 0;
    for (int i = 0; i < grid->ColCount() - 1; ++i)
        others += grid->ColWidths(i);
    // The last column, index 3 here, takes the client width minus all other columns minus 8 more
    // pixels; for example, a client width of 690 and other columns summing to 400 leave 282.
    EXPECT_EQ(grid->ColWidths(3), grid->ClientWidth() - others - 8);
}

TEST_F(StringGridTest, TitleRowHeightAndRowsGrowingWithTheirText)
{
    // Row 0's own height of 30 survives a later change of the default; setting it to 0 hands row 0
    // back to the default.
    grid->SetTitleRowHeight(30);
    EXPECT_EQ(grid->RowHeights(0), 30);
    grid->SetDefaultRowHeight(20);
    EXPECT_EQ(grid->RowHeights(0), 30) << "kept over row height changes";
    grid->SetTitleRowHeight(0);
    EXPECT_EQ(grid->RowHeights(0), grid->DefaultRowHeight());

    // Only column 2 wraps, so row 2 should grow to its words, while row 3's line breaks sit in
    // unwrapped column 1 and leave it at the default.
    grid->SetAutoRowHeight(true);
    Col(2)->SetWordWrap(true);
    grid->SetCells(2, 2, QStringLiteral("yksi kaksi kolme neljä viisi kuusi seitsemän kahdeksan yhdeksän kymmenen"));
    grid->SetCells(1, 3, QStringLiteral("yksi\nkaksi\nkolme"));
    form->Show();
    TBitmap b;
    grid->PaintTo(&b);
    grid->PaintTo(&b);
    EXPECT_GT(grid->RowHeights(2), grid->DefaultRowHeight()) << "the row grew to its text";
    EXPECT_EQ(grid->RowHeights(3), grid->DefaultRowHeight());
    // AutoRowMaxHeight caps the growth: once row 2 is reset to the default and painted again, it
    // grows only to 25 although its text needs more.
    grid->AutoRowMaxHeight = 25;
    grid->SetRowHeights(2, grid->DefaultRowHeight());
    grid->PaintTo(&b);
    grid->PaintTo(&b);
    EXPECT_EQ(grid->RowHeights(2), 25);
    form->Hide();
}

namespace {
// A grid of calling code that takes part through the grid's own steps.
class StepCountingGrid : public TrStringGridEd {
public:
    using TrStringGridEd::TrStringGridEd;
    using TrStringGridEd::CellClick;
    using TrStringGridEd::SetDefaultRowHeight;
    // Counts calls that reach the override, so the test can tell that a font change went through
    // it.
    int Heights = 0;
    // Each (column, row) passed to CellClick, in order.
    std::vector<std::pair<int, int>> Clicks;
    void SetDefaultRowHeight() override
    {
        ++Heights;
        // Calling the base keeps the grid's own work, which is why DefaultRowHeight still grows in
        // the test.
        TrStringGridEd::SetDefaultRowHeight();
    }
    void CellClick(int ACol, int ARow) override
    {
        Clicks.emplace_back(ACol, ARow);
        // Forwarding to the base is what raises OnCellClick; without it, clicked would stay 0.
        TrStringGridEd::CellClick(ACol, ARow);
    }
};
}  // namespace

// A font change sets the default row height through SetDefaultRowHeight, and
// a press on a cell comes through CellClick, in a grid derived from this one.
TEST(StringGridStepsTest, DerivedGridsTakePartInRowHeightsAndCellClicks)
{
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 500, 300);
    auto* g = new StepCountingGrid(form.get());
    g->SetParent(form.get());
    g->SetBounds(0, 0, 480, 280);
    form->EndLoading();
    g->SetAutoRowHeight(true);
    const int before = g->DefaultRowHeight();
    // Reset after setup, so only calls caused by the font change are counted.
    g->Heights = 0;
    g->Font()->SetSize(g->Font()->Size() * 2);
    EXPECT_GT(g->Heights, 0);
    EXPECT_GT(g->DefaultRowHeight(), before);
    int clicked = 0;
    g->OnCellClick = [&](TrStringGridEd*, int, int) { ++clicked; };
    form->Show();
    const TRect cell = g->CellRect(2, 2);
    // A real mouse press five pixels inside cell (2,2) goes through input handling instead of
    // calling CellClick directly.
    realinput::Click(g, QPoint(cell.Left + 5, cell.Top + 5));
    ASSERT_FALSE(g->Clicks.empty());
    EXPECT_EQ(g->Clicks.back(), std::make_pair(2, 2));
    EXPECT_EQ(clicked, 1) << "the base step raises the event";
}
