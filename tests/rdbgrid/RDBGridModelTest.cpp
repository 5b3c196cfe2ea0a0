// The grid as a whole: the components it points at may be freed first, a
// copy of a grid takes all its settings, the library's creation and loading
// events, scaling of the filter bar, coordinates for controls beside the grid.

#include "tests/rdbgrid/RDBGridFixture.h"

#include "components/base/ParioCompGlobalCfg.h"
#include "components/base/rGlyphs.h"
#include "components/grid/TPropSaveFile.h"
#include "components/grid/TrDBGridCellConds.h"
#include "components/grid/TrDBGridFilterBar.h"
#include "platform/ui/ImgList.h"
#include "platform/ui/Menus.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

// Adds nothing to RDBGridTest; it only groups these tests under a name of their own.
class RDBGridModelTest : public RDBGridTest {};

TEST_F(RDBGridModelTest, ComponentsFreedBeforeTheGridAreForgotten)
{
    // Each case pairs a maker, which builds a component and hands it to the grid, with a reader of
    // the matching property, so one loop checks every kind of linked component the same way.
    struct Case {
        const char* name;
        std::function<TComponent*()> make;
        std::function<TComponent*()> read;
    };
    const Case cases[] = {
        {"data images",
         [&] { auto* l = new TImageList(nullptr); FillImages(l); grid->SetDataImageList(l); return l; },
         [&] { return grid->DataImageList(); }},
        {"title images",
         [&] { auto* l = new TImageList(nullptr); FillImages(l); grid->SetTitleImageList(l); return l; },
         [&] { return grid->TitleImageList(); }},
        {"top-left menu", [&] { auto* m = new TPopupMenu(nullptr); grid->SetTitleExPopupMenu(m); return m; },
         [&] { return grid->TitleExPopupMenu(); }},
        {"group header menu", [&] { auto* m = new TPopupMenu(nullptr); grid->SetTitleMergedCellPopupMenu(m); return m; },
         [&] { return grid->TitleMergedCellPopupMenu(); }},
        {"property file", [&] { auto* f = new TPropSaveFile(nullptr); grid->SetPropSaveFile(f); return f; },
         [&] { return grid->PropSaveFile(); }},
        {"glyph set", [&] { auto* g = new TrCustomGlyphs(nullptr); grid->SetCustomGlyphs(g); return g; },
         [&] { return grid->CustomGlyphs(); }},
    };
    // Entries that name images are set first, so the Render after each delete paints titles and
    // data whose settings still ask for images while the list is gone.
    grid->TitleImages.Add(QStringLiteral("NAME=1"));
    grid->DataImages.SetText(QStringLiteral("[STATUS]\n0=0\n"));
    for (const Case& c : cases) {
        TComponent* comp = c.make();
        // ASSERT rather than EXPECT: if the setter did not take the component, the nullptr check
        // after the delete would prove nothing.
        ASSERT_EQ(c.read(), comp) << c.name;
        // Freeing the component must clear the grid's reference to it; reading nullptr back shows
        // the grid heard of the free.
        delete comp;
        EXPECT_EQ(c.read(), nullptr) << c.name;
        Render();  // paints without the freed component
    }
    // A component replaced by another is no longer watched: freeing it leaves the new one.
    auto* first = new TImageList(nullptr);
    auto* second = new TImageList(nullptr);
    grid->SetTitleImageList(first);
    grid->SetTitleImageList(second);
    // The replaced list is freed while the property points at second, so the property must stay
    // second, not drop to nullptr.
    delete first;
    EXPECT_EQ(grid->TitleImageList(), second);
    delete second;
    EXPECT_EQ(grid->TitleImageList(), nullptr);
}

TEST_F(RDBGridModelTest, AssignCopiesListsMenusFilesLineAndConditions)
{
    // Stack objects: Assign must copy these pointers, and the checks below compare addresses, not
    // contents.
    TImageList images(nullptr), titleImages(nullptr);
    TPopupMenu exMenu(nullptr), mergedMenu(nullptr);
    TPropSaveFile file(nullptr);
    grid->SetDataImageList(&images);
    grid->SetTitleImageList(&titleImages);
    grid->SetTitleExPopupMenu(&exMenu);
    grid->SetTitleMergedCellPopupMenu(&mergedMenu);
    grid->SetPropSaveFile(&file);
    // Three distinct values, so a mix-up between the three lookup list sizes during the copy fails
    // the checks below.
    grid->LookupListItemHeight = 22;
    grid->LookupListItemIncreaseHeight = 5;
    grid->LookupListItemIncreaseWidth = 7;
    // A two-part title line with non-ASCII letters, compared back verbatim on the copy.
    grid->TitleLineText()->SetText(QStringLiteral("Tulokset|Väliajat"));
    grid->FieldsAsBoolean.Add(QStringLiteral("RENTED=K;E"));
    grid->SetSortFieldName(QStringLiteral("NAME"));
    // Of is used on the source; the copy is checked with Find, which may give nullptr, so a
    // condition list there can only have come from Assign.
    TCellParamsCond* cond = TrDBGridCellConds::Of(grid)->List.Add();
    cond->FieldName = QStringLiteral("STATUS");
    // The font is copied, resized to 13 and set back through SetTitleFont, so the source's title
    // font really changes before the copy.
    TFont title = *grid->TitleFont();
    title.SetSize(13);
    grid->SetTitleFont(title);

    // Owned by the form, yet deleted explicitly at the end, after the original's file link is
    // cleared.
    auto* copy = new TrDBGrid(form.get());
    copy->Assign(*grid);
    EXPECT_EQ(copy->DataImageList(), &images);
    EXPECT_EQ(copy->TitleImageList(), &titleImages);
    EXPECT_EQ(copy->TitleExPopupMenu(), &exMenu);
    EXPECT_EQ(copy->TitleMergedCellPopupMenu(), &mergedMenu);
    EXPECT_EQ(copy->PropSaveFile(), &file);
    EXPECT_EQ(copy->LookupListItemHeight, 22);
    EXPECT_EQ(copy->LookupListItemIncreaseHeight, 5);
    EXPECT_EQ(copy->LookupListItemIncreaseWidth, 7);
    EXPECT_EQ(copy->TitleLineText()->Text(), QStringLiteral("Tulokset|Väliajat"));
    EXPECT_EQ(copy->TitleFont()->Size(), 13);
    EXPECT_EQ(copy->FieldsAsBoolean.Values(QStringLiteral("RENTED")), QStringLiteral("K;E"));
    EXPECT_TRUE(copy->SortFieldName().isEmpty()) << "the sort state is not copied";
    ASSERT_NE(TrDBGridCellConds::Find(copy), nullptr);
    ASSERT_EQ(TrDBGridCellConds::Find(copy)->List.Count(), 1);
    EXPECT_EQ(TrDBGridCellConds::Find(copy)->List.Items[0]->FieldName, QStringLiteral("STATUS"));
    // The copy watches the components too.
    grid->SetPropSaveFile(nullptr);
    delete copy;
}

TEST_F(RDBGridModelTest, CreationAndLoadingRaiseTheLibraryEvents)
{
    std::vector<std::pair<TComponent*, int>> seen;
    // The global hook is saved here and put back at the end, since the lambda captures the local
    // vector by reference.
    auto old = ParioCompConfig.Global_OnParioCompGeneralEvent;
    ParioCompConfig.Global_OnParioCompGeneralEvent = [&](TComponent* S, int Id, TComponent*, TComponent*, QVariant&) {
        seen.push_back({S, Id});
    };
    TForm f(nullptr);
    // Loading is begun before the grid exists, so the grid is created inside the loading phase and
    // EndLoading then raises the second event for it.
    f.BeginLoading();
    auto* g = new TrDBGrid(&f);
    ASSERT_FALSE(seen.empty());
    // Only the latest event is checked: other components may report earlier, but the last one
    // after the constructor must be the new grid with id 1101.
    EXPECT_EQ(seen.back(), std::make_pair(static_cast<TComponent*>(g), 1101));
    f.EndLoading();
    // After EndLoading, other events may follow the grid's, so id 1102 is searched for anywhere in
    // the list.
    EXPECT_NE(std::find(seen.begin(), seen.end(), std::make_pair(static_cast<TComponent*>(g), 1102)), seen.end());
    ParioCompConfig.Global_OnParioCompGeneralEvent = old;
}

TEST_F(RDBGridModelTest, FilterBoxesExistFromTheStartAndScaleWithTheGrid)
{
    // Both boxes are read right after the fixture built the grid, before any filter option is
    // switched on.
    TrComboBoxExFilter* bar = grid->FilterCombo();
    TrComboBoxExFilter* panel = grid->FilterPanelCombo();
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->FilterPanel);
    EXPECT_EQ(grid->OptionsEx2().Filters.TextBarHeight, bar->Height());
    EXPECT_EQ(grid->OptionsEx2().Filters.FilterPanelComboHeight, panel->Height());
    // Changing the option alone must restyle the bar's box at once, with no layout call in
    // between.
    grid->OptionsEx2().Filters.TextComboStyle = csDropDownList;
    EXPECT_EQ(bar->Style(), csDropDownList);
    EXPECT_EQ(panel->Style(), csDropDown) << "the panel's box keeps its style: a filter can still be typed there";
    const int h = grid->OptionsEx2().Filters.TextBarHeight;
    // The text bar height scales by 3/2, e.g. a height of 20 becomes 30.
    grid->ScaleBy(3, 2);
    EXPECT_EQ(grid->OptionsEx2().Filters.TextBarHeight, MulDiv(h, 3, 2));
}

TEST_F(RDBGridModelTest, CoordinatesAndHotTrackHelpers)
{
    // With the grid at left 30, top 20, the client rectangle (5,6,25,16) shifts by (30,20) to
    // (35,26,55,36) in the parent.
    grid->SetBounds(30, 20, 600, 300);
    const TRect r = grid->ClientRectToParentRect(Rect(5, 6, 25, 16));
    EXPECT_EQ(r, Rect(35, 26, 55, 36));
    // Swapped coordinates (2,3) and (3,2) must not match, so both X and Y are compared in order.
    EXPECT_TRUE(TrDBGrid::CheckCoord(TGridCoord{2, 3}, TGridCoord{2, 3}));
    EXPECT_FALSE(TrDBGrid::CheckCoord(TGridCoord{2, 3}, TGridCoord{3, 2}));
    EXPECT_TRUE(TrDBGrid::CheckCoordXY(TGridCoord{4, 1}, 4, 1));
    EXPECT_FALSE(TrDBGrid::CheckCoordXY(TGridCoord{4, 1}, 1, 4));
    // The mouse over a title makes it the hot-track cell; resetting forgets it.
    const TRect title = grid->CellRect(2, 0);
    Move((title.Left + title.Right) / 2, (title.Top + title.Bottom) / 2);
    EXPECT_EQ(grid->HotTrackCell().X, 2);
    // Invalidated while the hot cell is still known, then reset; afterwards both coordinates read
    // -1.
    grid->InvalidateHotTrackCell();
    grid->ResetHotTrackCell();
    EXPECT_EQ(grid->HotTrackCell().X, -1);
    EXPECT_EQ(grid->HotTrackCell().Y, -1);
}

// The layout operations calling code asks for by name: the grid's normal
// state, the current cell's rectangle as the keys move it, the current
// column kept out of the frozen ones, a held update, and the rectangle of a
// cell followed by a column of no width.
TEST_F(RDBGridModelTest, LayoutOperationsByName)
{
    EXPECT_TRUE(grid->HasParentNormalState());
    TrDBGrid loose(nullptr);
    // Made with no owner and never given a parent.
    EXPECT_FALSE(loose.HasParentNormalState()) << "no parent";
    grid->SetFocus();
    grid->SetCol(2);
    // From column 2 the right arrow moves to column 3, whose cell in the current row must be the
    // active rectangle.
    Key(Qt::Key_Right);
    EXPECT_EQ(grid->GetActiveCellRect(), grid->CellRect(3, grid->Row()));
    // Updates are held while the fixed columns change, and RefreshLayout applies the change after
    // release.
    grid->StopUpdate(true);
    grid->SetFixedCols(2);
    grid->StopUpdate(false);
    grid->RefreshLayout();
    // After two columns are frozen, CheckSelectedCol must move the current column out of them.
    grid->CheckSelectedCol();
    EXPECT_GE(grid->Col(), grid->FixedCols()) << "not left in a frozen column";
    grid->SetFixedCols(0);
    // Without column lines and with column 3 of zero width, column 2's rectangle loses one pixel
    // on the right, e.g. Right 240 becomes 239.
    grid->SetOptions(grid->Options() & ~dgColLines);
    grid->SetColWidths(3, 0);
    TRect r = grid->CellRect(2, 1);
    const int right = r.Right;
    grid->FixCellRectHiddenColumns(r, 2);
    EXPECT_EQ(r.Right, right - 1);
    grid->SetOptions(grid->Options() | dgColLines);
    // The first call changed r, so its right edge is put back before the second try.
    r.Right = right;
    grid->FixCellRectHiddenColumns(r, 2);
    EXPECT_EQ(r.Right, right) << "with column lines the rectangle stays";
}

namespace {

// Only makes the protected CanEditModify callable from the test; no data members are added.
struct TEditRulesGrid : TrDBGrid {
    using TrDBGrid::CanEditModify;
};

}  // namespace

TEST_F(RDBGridModelTest, ReadOnlyFieldsAndDataKeepTheEditorClosed)
{
    grid->SetOptions(grid->Options() | dgEditing);
    TField* name = data->FieldByName(QStringLiteral("NAME"));
    // Each setter takes the flag, so one function switches read-only on before the try and off
    // after it.
    const struct { const char* what; std::function<void(bool)> set; bool shows; } cases[] = {
        {"plain", [](bool) {}, true},
        {"read-only field", [&](bool On) { name->SetReadOnly(On); }, false},
        {"read-only data", [&](bool On) { data->SetReadOnly(On); }, false},
    };
    for (const auto& c : cases) {
        c.set(true);
        grid->SetSelectedIndex(1);
        grid->ShowEditor();
        EXPECT_EQ(grid->EditorMode(), c.shows) << c.what;
        grid->HideEditor();
        // Cleared after each case, so the next case starts from an editable field and dataset.
        c.set(false);
    }

    // A wide memo shown as a glyph is not typed into.
    TClientDataSet memos;
    memos.AddField(QStringLiteral("ID"), ftInteger);
    memos.AddField(QStringLiteral("NOTE"), ftWideMemo);
    memos.CreateDataSet();
    memos.AppendRecord({1, QStringLiteral("pitkä teksti")});
    src->SetDataSet(&memos);
    grid->Columns()->SetState(csDefault);
    grid->LayoutChanged();
    grid->SetSelectedIndex(1);
    EXPECT_FALSE(static_cast<TEditRulesGrid*>(static_cast<TrDBGrid*>(grid))->CanEditModify());
    // Asking CanEditModify must not put the memo data into edit state either.
    EXPECT_NE(memos.State(), dsEdit);
    // The fixture's data is put back, so the grid ends the test on the data it began with.
    src->SetDataSet(data.get());
}

// A column reads as read-only while its grid is inactive, however the grid
// is cut off from its data; the window's general event hears that answer.
TEST_F(RDBGridModelTest, AColumnOfAnInactiveGridIsReadOnly)
{
    grid->SetOptions(grid->Options() | dgEditing);
    grid->Columns()->SetState(csCustomized);  // the columns outlive the data
    TColumn* name = grid->Columns()->Items(1);
    std::vector<bool> heard;
    // Records only the read-only answer that travels in ParamValue.
    grid->OnGeneralEvent = [&](TComponent*, TGeneralEventType T, TGeneralEventRec& R, bool&) {
        if (T == geIsReadOnlyColumn)
            heard.push_back(R.ParamValue.toBool());
    };
    ASSERT_FALSE(grid->IsColumnReadOnly(name)) << "on an active grid the name can change";
    // Each cut first undoes the one before it, so one cause at a time makes the grid inactive.
    const struct {
        const char* what;
        std::function<void()> cut;
    } cases[] = {
        {"data source disabled", [&] { src->SetEnabled(false); }},
        {"no data source", [&] {
             src->SetEnabled(true);
             grid->SetDataSource(nullptr);
         }},
        {"data closed", [&] {
             grid->SetDataSource(src.get());
             data->Close();
         }},
    };
    for (const auto& c : cases) {
        c.cut();
        ASSERT_FALSE(grid->IsActive()) << c.what;
        // Cleared right before the call, so the one true heard comes from this IsColumnReadOnly
        // alone.
        heard.clear();
        EXPECT_TRUE(grid->IsColumnReadOnly(name)) << c.what;
        EXPECT_EQ(heard, std::vector<bool>{true}) << c.what;
    }
    // Dropped because the handler captures the local vector.
    grid->OnGeneralEvent = nullptr;
}

// Whoever changes one of the grid's lists (a window, a saver, Assign), the
// grid repaints; a change of the field groups also regroups the columns.
TEST_F(RDBGridModelTest, ChangedListsRepaintAndNewFieldGroupsRegroup)
{
    // Counts repaint requests and still calls the base Invalidate.
    struct Counting : TrDBGrid {
        using TrDBGrid::TrDBGrid;
        void Invalidate() override
        {
            ++Repaints;
            TrDBGrid::Invalidate();
        }
        int Repaints = 0;
    };
    auto* g = new Counting(form.get());
    const struct {
        const char* Name;
        TStringList* List;
    } cases[] = {{"DataImages", &g->DataImages},
                 {"TitleButtons", &g->TitleButtons},
                 {"TitleImages", &g->TitleImages},
                 {"FieldsFilterButton", &g->FieldsFilterButton},
                 {"FieldsFilterMapping", &g->FieldsFilterMapping},
                 {"FieldsFixedColumnWidth", &g->FieldsFixedColumnWidth},
                 {"FieldsGroups", &g->FieldsGroups}};
    for (const auto& c : cases) {
        // Reset for each list, so every list must cause a repaint on its own.
        g->Repaints = 0;
        c.List->Add(QStringLiteral("NAME=1"));
        EXPECT_GT(g->Repaints, 0) << c.Name;
    }
    // A member listed away from its master moves next to it.
    grid->OptionsEx2().Groups.Active = true;
    // Setting the group text alone must regroup the columns; no LayoutChanged is called after it.
    grid->FieldsGroups.SetText(QStringLiteral("[1::Seura::clNone::clNone::<<CLUB>>::1]\r\nID=M\r\nCLUB=0\r\n"));
    EXPECT_EQ(grid->Columns()->Items(1)->FieldName(), QStringLiteral("CLUB"));
    // Compared by address: the grid's condition list must be the very list the condition holder
    // keeps.
    EXPECT_EQ(&grid->CellParamsCondList(), &TrDBGridCellConds::Of(grid)->List);
}

// A look style colours the title line band too, and the visible rows stay
// where they were.
TEST_F(RDBGridModelTest, ALookStyleColoursTheTitleLineAndKeepsTheRows)
{
    // Record 6 is made current and its row noted, so the style change may not scroll the grid or
    // move the record.
    data->Locate(QStringLiteral("ID"), 6);
    const int row = grid->Row();
    grid->SetGridLookStyle(grsOlive);
    // After the style, the title line band takes the gradient start colour and its font the title
    // font's colour.
    EXPECT_EQ(grid->TitleLineText()->Color(), grid->GradientStartColor);
    EXPECT_EQ(grid->TitleLineText()->Font().Color(), grid->TitleFont()->Color());
    EXPECT_EQ(grid->Row(), row);
    EXPECT_EQ(data->FieldByName(QStringLiteral("ID"))->AsInteger(), 6);
}
