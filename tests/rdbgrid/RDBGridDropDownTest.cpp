// The cell editor's drop-downs and button: pick lists as wide as their
// widest item, colour lists with room for their squares, a window's own
// size and drawing of a list, the general events around a drop-down, and the
// ellipsis button's format.

#include "tests/rdbgrid/RDBGridFixture.h"

#include "components/grid/rDBGridInplaceEditEx.h"
#include "platform/database/DataSource.h"
#include "platform/database/Fields.h"
#include "platform/ui/ListBoxes.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>

namespace {

// Data column indexes used throughout, matching the fixture's layout where NAME is column 1, CLUB
// column 2 and the colour-capable STATUS column 3.
constexpr int NameData = 1, ClubData = 2, StatusData = 3;

// Each test here starts with editing switched on, a narrow CLUB column whose pick list holds one
// item far wider than the column, and counters that record every drop-down opening and closing the
// grid reports.
class DropDownTest : public RDBGridTest {
protected:
    void SetUp() override
    {
        RDBGridTest::SetUp();
        grid->SetOptions(grid->Options() | dgEditing);
        // At 60 pixels the CLUB column is narrower than the long club name, so a list wider than
        // its editor can only come from the grid widening it.
        grid->Columns()->Items(ClubData)->SetWidth(60);
        grid->Columns()->Items(ClubData)->PickList = {QStringLiteral("OK"),
                                                       QStringLiteral("Suunta-Äänekosken Rastiseura ry")};
        // Only the showing and closed event types are counted; every other general event passes
        // through untouched. The tests compare the counters before and after each step, so one
        // extra or missing event shows as a wrong count.
        grid->OnGeneralEvent = [this](TComponent*, TGeneralEventType T, TGeneralEventRec&, bool&) {
            if (T == geDropDownShowing)
                ++showing;
            else if (T == geDropDownClosed)
                ++closed;
        };
    }
    // Selects the column, shows its editor and sends F4 straight to the editor's KeyDown, which
    // takes the key by reference and so needs a local Word. The editor is returned whether or not
    // a list opened; callers check ListVisible themselves.
    TrDBGridInplaceEditEx* Open(int DataCol)
    {
        grid->SetSelectedIndex(DataCol);
        grid->ShowEditor();
        TrDBGridInplaceEditEx* ed = grid->GetInplaceEditor();
        Word k = VK_F4;
        ed->KeyDown(k, 0);
        return ed;
    }
    // The grid over one run of "OK Espoo" (club 2 of two) with its default
    // columns, the editor shown in the lookup column CLUB (2).
    std::unique_ptr<TClientDataSet> EditOneClubRun(TClientDataSet& Clubs)
    {
        // The result owns the runs table that src is switched to, so callers keep it alive while
        // the grid shows it and set src back to data before it goes.
        auto runs = MakeClubRuns(Clubs, {"Rasti-Helsinki", "OK Espoo"});
        // One run with ID 1 whose club key is 2, so the lookup cell shows the second club.
        runs->AppendRecord({1, 2});
        runs->First();
        src->SetDataSet(runs.get());
        // Resetting the columns to their default state and relaying the grid rebuilds them from
        // the runs' fields, which puts the lookup column CLUB at index 2.
        grid->Columns()->SetState(csDefault);
        grid->LayoutChanged();
        grid->SetSelectedIndex(2);
        grid->ShowEditor();
        return runs;
    }
    // Counts of drop-downs shown and closed, incremented by the general event handler set up
    // above.
    int showing = 0, closed = 0;
};

}  // namespace

TEST_F(DropDownTest, APickListWidensToItsWidestItem)
{
    TrDBGridInplaceEditEx* ed = Open(ClubData);
    ASSERT_TRUE(ed->ListVisible());
    TWinControl* list = ed->ActiveList();
    // The canvas takes the editor's font so TextWidth measures the item exactly as the list will
    // draw it.
    grid->Canvas()->Font()->Assign(*ed->Font());
    const int widest = grid->Canvas()->TextWidth(QStringLiteral("Suunta-Äänekosken Rastiseura ry"));
    // The list must fit the widest item plus at least 8 pixels of margin.
    EXPECT_GE(list->Width(), widest + 8);
    EXPECT_GT(list->Width(), ed->Width());
    EXPECT_EQ(showing, 1);
    // Closing without accepting still raises the closed event, taking its count to 1.
    ed->CloseUp(false);
    EXPECT_EQ(closed, 1);
    // A cell without a list drops nothing down and raises no event, also
    // when asked to directly.
    ed = Open(NameData);
    // Calling DropDown directly on NAME, which has no pick list, must neither open a list nor
    // raise another showing event, so showing stays at 1.
    ed->DropDown();
    EXPECT_FALSE(ed->ListVisible());
    EXPECT_EQ(showing, 1);

    // Without AutoPickListWidth the platform's width stays.
    grid->OptionsEx2().Editors.AutoPickListWidth = false;
    ed = Open(ClubData);
    // With the option off the list keeps the platform's width, which is narrower than the long
    // item.
    EXPECT_LT(ed->ActiveList()->Width(), widest);
    ed->CloseUp(false);

    // A window may size the list itself.
    grid->OnPickListSetSize = [](TComponent*, int& W, int& H, bool& Resize) {
        // The window's answer overrides both the platform's size and the automatic widening.
        W = 333;
        H = 77;
        Resize = true;
    };
    ed = Open(ClubData);
    EXPECT_EQ(ed->ActiveList()->Width(), 333);
    EXPECT_EQ(ed->ActiveList()->Height(), 77);
    ed->CloseUp(false);
}

TEST_F(DropDownTest, ColourListsMakeRoomForTheirSquares)
{
    // Marking STATUS as a colour field and loading the colour pick list turns its drop-down into
    // the colour list.
    grid->FieldsAsColor.Add(QStringLiteral("STATUS"));
    grid->LoadColorPickList();
    TrDBGridInplaceEditEx* ed = Open(StatusData);
    ASSERT_TRUE(ed->ListVisible());
    // The list offers the colours by the names the operator reads, all 21 of them.
    auto* shown = dynamic_cast<TCustomListBox*>(ed->ActiveList());
    ASSERT_NE(shown, nullptr);
    // The colour list has 21 entries, with Custom... as the last one at index 20.
    ASSERT_EQ(shown->Count(), 21);
    EXPECT_EQ(shown->Strings(16), QStringLiteral("Money Green"));
    EXPECT_EQ(shown->Strings(17), QStringLiteral("Sky Blue"));
    EXPECT_EQ(shown->Strings(19), QStringLiteral("Med Gray"));
    EXPECT_EQ(shown->Strings(20), QStringLiteral("Custom..."));
    grid->Canvas()->Font()->Assign(*ed->Font());
    int widest = 0;
    for (const QString& s : grid->Columns()->Items(StatusData)->PickList)
        widest = std::max(widest, grid->Canvas()->TextWidth(s));
    // The lower bound is the widest name plus the editor's height plus 28 pixels; with a 100-pixel
    // name and a 20-pixel editor the list must be at least 148 wide.
    EXPECT_GE(ed->ActiveList()->Width(), widest + ed->Height() + 16 + 12);
    ed->CloseUp(false);
}

TEST_F(DropDownTest, AWindowDrawsAndMeasuresItsOwnDropDowns)
{
    // Listing CLUB here hands the drawing and measuring of its list items to the window's events.
    grid->FieldsDrawDropDown.Add(QStringLiteral("CLUB"));
    QList<int> drawn;
    int measured = 0;
    // Each item measures 30 pixels, so the two club items need at least 60 pixels of list height.
    grid->OnPickListMeasureItem = [&measured](TWinControl*, int, int& H) {
        ++measured;
        H = 30;
    };
    grid->OnPickListDrawItem = [&drawn](TWinControl* C, int Index, const TRect& R, TOwnerDrawState) {
        drawn << Index;
        // The cast relies on the control passed to the draw event being a list box.
        TCanvas* c = static_cast<TCustomListBox*>(C)->Canvas();
        c->Brush()->SetColor(clRed);
        c->FillRect(R);
    };
    TrDBGridInplaceEditEx* ed = Open(ClubData);
    ASSERT_TRUE(ed->ListVisible());
    EXPECT_GE(measured, 2);
    EXPECT_GE(ed->ActiveList()->Height(), 60) << "the measured heights";
    QWidget* w = ed->ActiveList()->Widget();
    QImage img(w->size(), QImage::Format_ARGB32);
    // Rendering into an image forces a paint, which is what calls the draw event for the visible
    // items.
    w->render(&img);
    EXPECT_TRUE(drawn.contains(0) && drawn.contains(1));
    EXPECT_GT(CountPixels(img, Rect(0, 0, img.width(), img.height()), IsRed), 100);
    ed->CloseUp(false);
    // Other columns keep the plain list.
    drawn.clear();
    // NAME now has a list of its own, but since it is not in FieldsDrawDropDown the window's draw
    // event must not run for it.
    grid->Columns()->Items(NameData)->PickList = {QStringLiteral("a"), QStringLiteral("b")};
    ed = Open(NameData);
    ASSERT_TRUE(ed->ListVisible());
    w = ed->ActiveList()->Widget();
    // The image still has the previous list's size; only whether the draw event is called is
    // checked here.
    w->render(&img);
    EXPECT_TRUE(drawn.isEmpty());
    ed->CloseUp(false);
}

// A colour field the window also draws: each item gets its colour square and
// name, then the window's own drawing; its height is the colour item's
// height, then what the window's measuring makes of it.
TEST_F(DropDownTest, AColourFieldTheWindowDrawsGetsBothDrawings)
{
    grid->FieldsAsColor.Add(QStringLiteral("STATUS"));
    grid->FieldsDrawDropDown.Add(QStringLiteral("STATUS"));
    grid->LoadColorPickList();
    QList<int> heightsGiven;
    // The event records the height it was handed and adds 10, so the final item height is the
    // colour height plus 10.
    grid->OnPickListMeasureItem = [&heightsGiven](TWinControl*, int, int& H) {
        heightsGiven << H;
        H += 10;
    };
    QList<int> drawn;
    grid->OnPickListDrawItem = [&drawn](TWinControl* C, int Index, const TRect& R, TOwnerDrawState) {
        drawn << Index;
        // a green mark at the item's right end, clear of the square and the name
        TCanvas* c = static_cast<TCustomListBox*>(C)->Canvas();
        c->Brush()->SetColor(clLime);
        c->FillRect(Rect(R.Right - 12, R.Top, R.Right, R.Bottom));
    };
    TrDBGridInplaceEditEx* ed = Open(StatusData);
    ASSERT_TRUE(ed->ListVisible());
    auto* list = static_cast<TCustomListBox*>(ed->ActiveList());
    // The colour item's height is the text height of Wg plus 2; with a 15-pixel text height the
    // event receives 17 and the item ends up 27 tall.
    const int colourHeight = list->Canvas()->TextHeight(QStringLiteral("Wg")) + 2;
    ASSERT_FALSE(heightsGiven.isEmpty()) << "the window's measuring was not asked";
    for (int h : heightsGiven)
        EXPECT_EQ(h, colourHeight) << "the window measures after the colour height";
    QWidget* w = list->Widget();
    QImage img(w->size(), QImage::Format_ARGB32);
    w->render(&img);
    EXPECT_TRUE(drawn.contains(0)) << "the window's drawing was not asked";
    const int itemH = colourHeight + 10;
    // the first item, black: its square framed and filled in black, and the window's mark
    const auto black = [](QRgb p) { return qRed(p) < 40 && qGreen(p) < 40 && qBlue(p) < 40; };
    // The first item's square area, itemH by itemH at the top left, must hold more than 20
    // near-black pixels from its frame and fill.
    EXPECT_GT(CountPixels(img, Rect(0, 0, itemH, itemH), black), 20) << "no colour square";
    // The window's lime mark must also appear within the first item's full row.
    EXPECT_GT(CountPixels(img, Rect(0, 0, img.width(), itemH), IsGreen), 20) << "no mark of the window";
    ed->CloseUp(false);
}

TEST_F(DropDownTest, TheEllipsisButtonTakesTheWindowsFormat)
{
    // An ellipsis button style gives the NAME editor a button, and the window's event supplies
    // that button's format.
    grid->Columns()->Items(NameData)->ButtonStyle = cbsEllipsis;
    // A red square on white: the bottom-left pixel's colour is transparent.
    TBitmap red(10, 10);
    red.Canvas()->Brush()->SetColor(clWhite);
    red.Canvas()->FillRect(Rect(0, 0, 10, 10));
    red.Canvas()->Brush()->SetColor(clRed);
    red.Canvas()->FillRect(Rect(1, 1, 9, 9));
    int asked = 0;
    TField* seen = nullptr;
    grid->OnGetEllipsisButtonFormat = [&](TComponent*, int ColIndex, TField* F, int& W, TBitmap*& Glyph) {
        ++asked;
        EXPECT_EQ(ColIndex, NameData);
        seen = F;
        // A width of 0 is returned together with the glyph; the test checks only that the red
        // glyph is drawn.
        W = 0;
        Glyph = &red;
    };
    grid->SetSelectedIndex(NameData);
    grid->ShowEditor();
    TrDBGridInplaceEditEx* ed = grid->GetInplaceEditor();
    ASSERT_EQ(ed->EditStyle(), esEllipsis);
    QWidget* w = ed->Widget();
    QImage img(w->size(), QImage::Format_ARGB32);
    // Filling with white first means any red counted afterwards can only come from the editor's
    // own painting.
    img.fill(Qt::white);
    // DrawChildren renders the editor's child widgets too, which is where the button's glyph is
    // painted.
    w->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_GT(asked, 0);
    EXPECT_EQ(seen, data->FieldByName(QStringLiteral("NAME")));
    // Red is counted only in the editor's right half, where the test expects the button's glyph to
    // be.
    EXPECT_GT(CountPixels(img, Rect(img.width() / 2, 0, img.width(), img.height()), IsRed), 30) << "the window's glyph";
}

TEST_F(DropDownTest, AListOpenedPastTheScreensRightEdgeKeepsItsWidth)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect desk = screen->availableGeometry();
    // The editor starts beyond the right edge, and just inside it.
    for (int left : {desk.right() + 40, desk.right() - 20}) {
        // The form is shifted so that the CLUB cell's left edge lands at the chosen screen
        // position, first well past the right edge and then 20 pixels inside it.
        form->SetBounds(left - grid->CellRect(ClubData + 1, 1).Left, 0, 700, 420);
        grid->SetSelectedIndex(ClubData);
        grid->ShowEditor();
        TrDBGridInplaceEditEx* ed = grid->GetInplaceEditor();
        ASSERT_NE(ed, nullptr);
        // The F4 key goes through a real key event on the editor's widget rather than a direct
        // KeyDown call.
        QTest::keyClick(ed->Widget(), Qt::Key_F4);
        ASSERT_TRUE(ed->ListVisible()) << left;
        TWinControl* list = ed->ActiveList();
        // The list must not shrink below the editor's width, yet must stay entirely within the
        // screen's available area horizontally.
        EXPECT_GE(list->Width(), ed->Width()) << left;
        EXPECT_LE(list->Widget()->geometry().right(), desk.right()) << left;
        EXPECT_GE(list->Widget()->geometry().left(), desk.left()) << left;
        ed->CloseUp(false);
    }
}

// A list that would pass the screen's bottom opens above its editor, also
// when it is taller than the room above (it then reaches past the top).
TEST_F(DropDownTest, AListPassingTheScreensBottomOpensAboveItsEditor)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect desk = screen->availableGeometry();
    QStringList items;
    // Forty items make the 40-row case far taller than half the screen.
    for (int i = 1; i <= 40; ++i)
        items << QStringLiteral("Seura %1").arg(i);
    grid->Columns()->Items(ClubData)->PickList = items;
    const struct {
        int rows;
        int editorTop;  // on the screen
        bool fitsAbove;
    } cases[] = {{3, desk.bottom() - 40, true}, {40, desk.center().y(), false}};
    for (const auto& c : cases) {
        grid->Columns()->Items(ClubData)->DropDownRows = c.rows;
        grid->SetSelectedIndex(ClubData);
        grid->ShowEditor();
        TrDBGridInplaceEditEx* ed = grid->GetInplaceEditor();
        ASSERT_NE(ed, nullptr);
        // The form is moved by the gap between where the editor is and where the case wants it on
        // the screen.
        const int shift = c.editorTop - ed->Widget()->mapToGlobal(QPoint(0, 0)).y();
        form->SetBounds(form->Left(), form->Top() + shift, 700, 420);
        // Processing events lets the move take effect before the editor's screen position is read
        // again.
        QApplication::processEvents();
        ASSERT_EQ(ed->Widget()->mapToGlobal(QPoint(0, 0)).y(), c.editorTop) << c.rows;
        QTest::keyClick(ed->Widget(), Qt::Key_F4);
        ASSERT_TRUE(ed->ListVisible()) << c.rows;
        const QRect list = ed->ActiveList()->Widget()->geometry();
        const int top = ed->Widget()->mapToGlobal(QPoint(0, 0)).y();
        const int bottom = top + ed->Height();
        // A precondition for each case: opened downwards, the list would run past the screen's
        // bottom.
        ASSERT_GT(bottom + list.height(), desk.bottom() + 1) << c.rows << ": the list would pass the bottom";
        ASSERT_EQ(top - list.height() >= desk.top(), c.fitsAbove) << c.rows;
        // In both cases the list's last row sits directly on the editor's top edge, even when this
        // leaves part of the list off the top of the screen.
        EXPECT_EQ(list.bottom() + 1, top) << c.rows << ": the list ends at the editor's top";
        ed->CloseUp(false);
    }
}

TEST_F(DropDownTest, TheWheelOverTheGridMovesAnOpenListALinePerNotch)
{
    grid->Columns()->Items(ClubData)->PickList = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                                   QStringLiteral("D"), QStringLiteral("E")};
    TrDBGridInplaceEditEx* ed = Open(ClubData);
    ASSERT_TRUE(ed->ListVisible());
    auto* list = dynamic_cast<TCustomListBox*>(ed->ActiveList());
    ASSERT_NE(list, nullptr);
    // The list starts on its first item so each notch's effect can be read off as an index change.
    list->SetItemIndex(0);
    const int top = grid->TopRow();
    auto wheel = [&](int Delta) {
        const QPointF p(20, 40);
        // The vertical angle delta is in eighths of a degree, so 120 units make one standard
        // notch.
        QWheelEvent e(p, grid->Widget()->mapToGlobal(p), QPoint(), QPoint(0, Delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(grid->Widget(), &e);
    };
    // Minus 240 is two notches downwards, moving the selection from 0 to 2.
    wheel(-240);
    EXPECT_EQ(list->ItemIndex(), 2);
    // Plus 60 is half a notch upwards, yet it still moves the selection one line, from 2 to 1.
    wheel(60);  // a started notch counts
    EXPECT_EQ(list->ItemIndex(), 1);
    EXPECT_EQ(grid->TopRow(), top) << "the grid does not scroll under an open list";
    ed->CloseUp(false);
}

TEST_F(DropDownTest, TheLookupListTakesTheGridsItemHeight)
{
    TClientDataSet clubs;
    auto runs = MakeClubRuns(clubs, {"Rasti-Helsinki", "OK Espoo", "Kiito-Tampere"});
    runs->AppendRecord({1, 1});
    runs->First();
    src->SetDataSet(runs.get());
    grid->Columns()->SetState(csDefault);
    grid->LayoutChanged();
    // Grid height, event's answer -> the list's row height (0 = text height + increase).
    struct Case { int GridHeight; int EventHeight; int Increase; } cases[] = {{0, -1, 2}, {0, -1, 9}, {30, -1, 2}, {30, 24, 2}};
    int textRows = 0;
    for (const Case& c : cases) {
        grid->LookupListItemHeight = c.GridHeight;
        grid->LookupListItemIncreaseHeight = c.Increase;
        // The event is cleared for every case so an answer from the previous case cannot carry
        // over.
        grid->OnGetLookupListItemHeight = nullptr;
        if (c.EventHeight >= 0)
            grid->OnGetLookupListItemHeight = [&](TComponent*, TCanvas*, const QString& Key, const QString& List, int& H) {
                EXPECT_EQ(Key, QStringLiteral("CID"));
                EXPECT_EQ(List, QStringLiteral("CNAME"));
                H = c.EventHeight;
            };
        TrDBGridInplaceEditEx* ed = Open(2);
        ASSERT_TRUE(ed->ListVisible());
        ASSERT_EQ(ed->ActiveList(), ed->DataList());
        const int rows = ed->DataList()->RowCount();
        // The row height is the list's height less 2 pixels, divided evenly by its row count.
        const int rowHeight = (ed->DataList()->Height() - 2) / rows;
        // An answer from the event wins over the grid's own height; 0 means the list falls back to
        // text height plus the increase.
        const int want = c.EventHeight >= 0 ? c.EventHeight : c.GridHeight;
        if (want > 0)
            EXPECT_EQ(rowHeight, want);
        else if (c.Increase == 2)
            textRows = rowHeight;
        else
            EXPECT_EQ(rowHeight, textRows + 7);
        ed->CloseUp(false);
    }
    runs->Cancel();
    src->SetDataSet(data.get());
}

TEST_F(DropDownTest, DeleteInALookupCellWithItsListClosedGoesToTheGrid)
{
    TClientDataSet clubs;
    auto runs = EditOneClubRun(clubs);
    TrDBGridInplaceEditEx* ed = grid->GetInplaceEditor();
    ASSERT_NE(ed, nullptr);
    ASSERT_FALSE(ed->ListVisible());
    // With the caret at the start and nothing selected, a plain edit's Delete would remove the
    // first letter; here the key must go to the grid instead.
    ed->SetSelStart(0);
    ed->SetSelLength(0);
    QTest::keyClick(ed->Widget(), Qt::Key_Delete);
    EXPECT_TRUE(runs->FieldByName(QStringLiteral("CLUB_ID"))->IsNull()) << "the grid clears the club's key";
    EXPECT_EQ(ed->Text(), QString()) << "and empties the editor rather than cutting a letter";
    // Cancel discards the cleared key so the runs table is left unchanged before src is switched
    // back.
    runs->Cancel();
    src->SetDataSet(data.get());
}

// With the lookup list open and nothing searched, Left and Right stay in
// the cell: the list stays open and the column stays current.
TEST_F(DropDownTest, ArrowsInAnOpenLookupListStayInTheCell)
{
    TClientDataSet clubs;
    auto runs = EditOneClubRun(clubs);
    TrDBGridInplaceEditEx* ed = grid->GetInplaceEditor();
    ASSERT_NE(ed, nullptr);
    QTest::keyClick(ed->Widget(), Qt::Key_F4);
    ASSERT_TRUE(ed->ListVisible());
    ASSERT_FALSE(grid->IsSearching());
    // Left and Right are tried once with the whole text selected and once with the caret at the
    // end, two positions where an edit would normally move the caret or leave the cell.
    for (const bool selected : {true, false}) {
        if (selected)
            ed->SelectAll();
        else
            ed->SetSelStart(int(ed->Text().size()));
        for (Qt::Key k : {Qt::Key_Left, Qt::Key_Right}) {
            QTest::keyClick(ed->Widget(), k);
            EXPECT_EQ(grid->SelectedIndex(), 2);
            EXPECT_TRUE(ed->ListVisible());
        }
    }
    ed->CloseUp(false);
    runs->Cancel();
    src->SetDataSet(data.get());
}

TEST_F(DropDownTest, ALookupCellOpensOnDoubleClickAndItsListEndsTheLookupFilter)
{
    TClientDataSet clubs;
    // The lookup filter is switched on before the editor is shown by EditOneClubRun.
    grid->OptionsEx2().Editors.AllowLookupFilter = true;
    auto runs = EditOneClubRun(clubs);
    TrDBGridInplaceEditEx* ed = grid->GetInplaceEditor();
    ASSERT_NE(ed, nullptr);
    ASSERT_FALSE(ed->ListVisible());
    // A double click inside the editor is enough to open the lookup list, with no F4 needed.
    QTest::mouseDClick(ed->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    ASSERT_TRUE(ed->ListVisible());
    EXPECT_EQ(ed->ActiveList(), ed->DataList());
    // The grid's lookup-filter search narrowed the clubs while the list was open.
    clubs.SetFilter(QStringLiteral("CID = 2"));
    clubs.SetFiltered(true);
    const int before = closed;
    ed->CloseUp(false);
    // Closing the list must drop the clubs' filter and raise exactly one closed event.
    EXPECT_FALSE(clubs.Filtered());
    EXPECT_EQ(closed, before + 1);
    runs->Cancel();
    src->SetDataSet(data.get());
}

// Typing into an open lookup list narrows it to the clubs holding the text;
// Backspace widens it again to the shorter text.
TEST_F(DropDownTest, TheLookupFilterFollowsTypingAndBackspace)
{
    TClientDataSet clubs;
    grid->OptionsEx2().Editors.AllowLookupFilter = true;
    auto runs = EditOneClubRun(clubs);
    TrDBGridInplaceEditEx* ed = grid->GetInplaceEditor();
    ASSERT_NE(ed, nullptr);
    Word f4 = VK_F4;
    ed->KeyDown(f4, 0);
    ASSERT_TRUE(ed->ListVisible());
    QWidget* list = ed->DataList()->Widget();
    // Typing goes to the list's widget, where the keys drive the grid's search and hence the
    // filter.
    QTest::keyClick(list, Qt::Key_S, Qt::NoModifier);
    QTest::keyClick(list, Qt::Key_P, Qt::NoModifier);
    ASSERT_TRUE(clubs.Filtered());
    EXPECT_TRUE(clubs.Filter().contains(QStringLiteral("sp"))) << clubs.Filter().toStdString();
    // Only OK Espoo holds "sp", so the filter leaves a single club.
    EXPECT_EQ(clubs.RecordCount(), 1) << "OK Espoo";
    QTest::keyClick(list, Qt::Key_Backspace, Qt::NoModifier);
    EXPECT_EQ(grid->SearchText(), QStringLiteral("s"));
    EXPECT_FALSE(clubs.Filter().contains(QStringLiteral("sp"))) << clubs.Filter().toStdString();
    // After Backspace the search is just "s", and the filter widens again to the two clubs
    // containing that letter.
    EXPECT_EQ(clubs.RecordCount(), 2) << "both clubs hold an s";
    ed->CloseUp(false);
    runs->Cancel();
    src->SetDataSet(data.get());
}

// A lookup list that shows numbers is narrowed to the number found.
TEST_F(DropDownTest, ANumberLookupListIsFilteredOnTheValueFound)
{
    TClientDataSet clubs;
    grid->OptionsEx2().Editors.AllowLookupFilter = true;
    auto runs = MakeClubRuns(clubs, {"Rasti-Helsinki", "OK Espoo", "Kiito-Tampere"});
    // With CID as the result field, the lookup list shows club numbers rather than names.
    runs->FieldByName(QStringLiteral("CLUB"))->LookupResultField = QStringLiteral("CID");
    runs->AppendRecord({1, 1});
    runs->First();
    src->SetDataSet(runs.get());
    grid->Columns()->SetState(csDefault);
    grid->LayoutChanged();
    grid->SetSelectedIndex(2);
    grid->ShowEditor();
    TrDBGridInplaceEditEx* ed = grid->GetInplaceEditor();
    ASSERT_NE(ed, nullptr);
    Word f4 = VK_F4;
    ed->KeyDown(f4, 0);
    ASSERT_TRUE(ed->ListVisible());
    // Typing 3 has to narrow the clubs to the record whose CID is 3, not to names that contain the
    // digit.
    QTest::keyClick(ed->DataList()->Widget(), Qt::Key_3, Qt::NoModifier);
    EXPECT_TRUE(clubs.Filtered());
    EXPECT_EQ(clubs.RecordCount(), 1) << clubs.Filter().toStdString();
    EXPECT_EQ(clubs.FieldByName(QStringLiteral("CID"))->AsInteger(), 3);
    ed->CloseUp(false);
    runs->Cancel();
    src->SetDataSet(data.get());
}
