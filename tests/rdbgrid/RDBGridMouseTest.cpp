// Mouse gestures on the grid's decorations and cells: a double click at a
// title border sizes the column, a click on a link's text raises the link
// event, one-click check boxes, the top-left cell and footer cell clicks,
// and the hints of titles, cut cells and the record count.

#include "tests/rdbgrid/RDBGridFixture.h"

#include "components/grid/TrDBGridFilterBar.h"
#include "components/grid/TrDBGridFilterForm.h"
#include "platform/database/DataSource.h"
#include "platform/database/Fields.h"
#include "platform/ui/HintWindow.h"
#include "platform/ui/ImgList.h"
#include "platform/ui/Menus.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QCursor>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <functional>

namespace {

constexpr int NameCol = 2, ClubCol = 3, RentedCol = 5;

}  // namespace

TEST_F(RDBGridTest, DoubleClickAtATitleBorderSizesTheColumnToItsData)
{
    const TRect r = grid->CellRect(ClubCol, 0);
    int dblClicks = 0;
    grid->OnDblClick = [&](TComponent*) { ++dblClicks; };
    const QString longest = QStringLiteral("Suunta-Äänekoski");
    DoubleClick(r.Right - 1, (r.Top + r.Bottom) / 2);
    TColumn* club = grid->Columns()->Items(2);
    grid->Canvas()->Font()->Assign(*club->Font());
    EXPECT_EQ(club->Width(), grid->Canvas()->TextWidth(longest) + 8) << "the widest club name + 8";
    EXPECT_EQ(dblClicks, 0) << "a double click on the titles raises no OnDblClick";
    EXPECT_EQ(grid->SortFieldName(), QString());
}

// A link cell drawn as a data image is a link only over its image, which is
// centred and as wide as the image list's images; a plain link cell over its
// text as drawn.
TEST_F(RDBGridTest, ALinkShownAsAnImageIsClickedOnTheImage)
{
    TImageList images(nullptr);
    images.SetSize(16, 16);
    FillImages(&images);
    grid->SetDataImageList(&images);
    grid->FieldsAsLink.Add(QStringLiteral("CLUB=user_defined"));
    grid->DataImages.SetText(QStringLiteral("[CLUB]\r\n*=0\r\n"));
    const TRect club = grid->CellRect(ClubCol, 2);
    const int mid = (club.Left + club.Right) / 2, y = club.Top + 9;
    const struct {
        int X;
        bool Link;
    } cases[] = {{mid, true}, {mid - 7, true}, {mid + 6, true}, {club.Left + 8, false}, {mid + 12, false}};
    for (const auto& c : cases) {
        Move(c.X, y);
        EXPECT_EQ(grid->IsOverLink(), c.Link) << c.X - mid;
    }
    grid->SetDataImageList(nullptr);
}

// A cell is clicked when the button comes up, as a button is: the link,
// the one-click check box and the window's OnCellClick wait for the
// release, and a press taken off a link's text before the release opens
// nothing. A press on a title carried onto the data clicks no cell.
TEST_F(RDBGridTest, ACellIsClickedWhenTheButtonComesUp)
{
    grid->FieldsAsLink.Add(QStringLiteral("CLUB=user_defined"));
    grid->FieldsAsBoolean.Add(QStringLiteral("RENTED=K;E"));
    grid->OptionsEx2().Editors.BoolOneClickChange = true;
    int links = 0, cells = 0;
    grid->OnLinkClick = [&](TComponent*, TDataSet*, TColumn*, TField*, const QVariant&) { ++links; };
    grid->OnCellClick = [&](TColumn*) { ++cells; };
    auto mid = [](const TRect& R) { return QPoint((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2); };
    const TRect club = grid->CellRect(ClubCol, 2);
    const QPoint linkText(club.Left + 8, club.Top + 8), name = mid(grid->CellRect(NameCol, 2)),
        rented = mid(grid->CellRect(RentedCol, 3)), title = mid(grid->CellRect(NameCol, 0));
    const struct {
        const char* what;
        QPoint press, release;
        int links, cells;
        bool toggles;  // record 3's RENTED turns from "K" to "E"
    } cases[] = {
        {"on a link's text", linkText, linkText, 1, 1, false},
        {"taken off a link's text", linkText, name, 0, 1, false},
        {"on a one-click check box", rented, rented, 0, 1, true},
        {"from a title onto the data", title, name, 0, 0, false},
    };
    QWidget* w = grid->Widget();
    for (const auto& c : cases) {
        links = cells = 0;
        Move(c.press.x(), c.press.y());
        QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, c.press);
        EXPECT_EQ(links, 0) << c.what << ": nothing on the press";
        EXPECT_EQ(cells, 0) << c.what << ": nothing on the press";
        EXPECT_FALSE(data->Modified()) << c.what << ": the check box keeps its value while the button is down";
        QTest::mouseMove(w, c.release);
        QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, c.release);
        EXPECT_EQ(links, c.links) << c.what;
        EXPECT_EQ(cells, c.cells) << c.what;
        EXPECT_EQ(data->Modified(), c.toggles) << c.what;
        if (c.toggles) {
            EXPECT_EQ(data->FieldByName(QStringLiteral("ID"))->AsInteger(), 3);
            EXPECT_EQ(data->FieldByName(QStringLiteral("RENTED"))->AsString(), QStringLiteral("E"));
        }
        data->Cancel();
    }
}

// The window's OnMouseUp hears every release, also one the filter bar,
// a funnel, the filter panel or a title button acts on.
TEST_F(RDBGridTest, TheWindowHearsTheReleasesOfTheTitleDecorations)
{
    TImageList images(form.get());
    FillImages(&images);
    grid->SetTitleImageList(&images);
    grid->TitleButtons.Add(QStringLiteral("NAME=0,2"));
    TOptionsFilters& o = grid->OptionsEx2().Filters;
    o.TextBar = true;
    o.FunnelBtn = true;
    o.FilterPanel = true;
    grid->LayoutChanged();
    TrDBGridFilterBar* bar = TrDBGridFilterBar::Of(grid);
    int ups = 0, buttons = 0;
    grid->OnMouseUp = [&](TComponent*, TMouseButton, TShiftState, int, int) { ++ups; };
    grid->OnTitleButtonClick = [&](TComponent*, TDataSet*, TColumn*, TField*, const QVariant&) { ++buttons; };
    auto mid = [](const TRect& R) { return QPoint((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2); };
    TRect titleButtons = grid->CellRect(NameCol, 0);
    ASSERT_TRUE(grid->GetTitleButtonsRect(NameCol, titleButtons, true));
    const TRect clubTitle = grid->CellRect(ClubCol, 0), barRect = bar->FilterComboRect(clubTitle, true);
    const struct {
        const char* what;
        QPoint at;
        std::function<bool()> acted;
    } cases[] = {
        {"title button", QPoint(titleButtons.Left + 8, (titleButtons.Top + titleButtons.Bottom) / 2), [&] { return buttons == 1; }},
        {"filter bar", QPoint(barRect.Left + 6, (barRect.Top + barRect.Bottom) / 2), [&] { return bar->FilterCombo()->Visible(); }},
        {"funnel", mid(bar->FunnelRect(clubTitle)), [&] { return bar->FunnelForm() && bar->FunnelForm()->Visible(); }},
        {"filter panel box", mid(bar->FilterPanelComboRect()), [&] { return bar->FilterPanelCombo()->Visible(); }},
    };
    for (const auto& c : cases) {
        const int before = ups;
        QTest::mouseClick(grid->Widget(), Qt::LeftButton, Qt::NoModifier, c.at);
        EXPECT_TRUE(c.acted()) << c.what;
        EXPECT_EQ(ups, before + 1) << c.what;
        bar->FilterComboHide(false, false);
        if (bar->FunnelForm())
            bar->FunnelForm()->Hide();
    }
}

// A column sized by dragging its title border onto its own title buttons
// was sized: the release presses no button. The same release without the
// sizing still presses it.
TEST_F(RDBGridTest, SizingAColumnOntoItsTitleButtonsPressesNone)
{
    TImageList images(form.get());
    FillImages(&images);
    grid->SetTitleImageList(&images);
    grid->TitleButtons.Add(QStringLiteral("NAME=0,2"));
    grid->LayoutChanged();
    QList<int> pressed;
    grid->OnTitleButtonClick = [&](TComponent*, TDataSet*, TColumn*, TField*, const QVariant& V) { pressed << V.toInt(); };
    TColumn* name = grid->Columns()->Items(1);
    const int width = name->Width();
    const TRect title = grid->CellRect(NameCol, 0);
    TRect buttons = title;
    ASSERT_TRUE(grid->GetTitleButtonsRect(NameCol, buttons, true));
    const int y = (buttons.Top + buttons.Bottom) / 2;
    const QPoint border(title.Right - 1, y), onButton(buttons.Left + 4, y);
    ASSERT_GT(border.x() - onButton.x(), 20);
    QWidget* w = grid->Widget();
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, border);
    ASSERT_EQ(grid->GridState(), gsColSizing) << "the press is on the sizing border";
    QMouseEvent drag(QEvent::MouseMove, QPointF(onButton), QPointF(w->mapToGlobal(onButton)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(w, &drag);
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, onButton);
    EXPECT_EQ(name->Width(), width - (border.x() - onButton.x())) << "the column was sized";
    EXPECT_TRUE(pressed.isEmpty()) << "the sizing release pressed button " << pressed.value(0);
    TRect after = grid->CellRect(NameCol, 0);
    ASSERT_TRUE(grid->GetTitleButtonsRect(NameCol, after, true));
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(after.Left + 4, (after.Top + after.Bottom) / 2));
    EXPECT_EQ(pressed, QList<int>{0}) << "a click on the button presses it";
}

// Where the grid leaves double clicks to the window (NotProcDblClick, or a
// grid without open data) a double click at a title border sizes no column:
// it is the window's OnDblClick.
TEST_F(RDBGridTest, ADoubleClickAtATitleBorderIsTheWindowsWhereTheGridTakesNone)
{
    grid->Columns()->SetState(csCustomized);
    int dblClicks = 0;
    grid->OnDblClick = [&](TComponent*) { ++dblClicks; };
    const struct {
        const char* what;
        bool notProc, inactive, sizes;
    } cases[] = {
        {"the grid takes double clicks", false, false, true},
        {"NotProcDblClick", true, false, false},
        {"no open data", false, true, false},
    };
    for (const auto& c : cases) {
        grid->OptionsEx2().Editors.NotProcDblClick = c.notProc;
        src->SetEnabled(!c.inactive);
        TColumn* club = grid->Columns()->Items(2);
        club->SetWidth(90);
        dblClicks = 0;
        const TRect r = grid->CellRect(ClubCol, 0);
        DoubleClick(r.Right - 1, (r.Top + r.Bottom) / 2);
        EXPECT_EQ(club->Width() != 90, c.sizes) << c.what;
        EXPECT_EQ(dblClicks, c.sizes ? 0 : 1) << c.what;
    }
    src->SetEnabled(true);
}

TEST_F(RDBGridTest, LinkTextClickCheckBoxClickAndFixedCells)
{
    grid->FieldsAsLink.Add(QStringLiteral("CLUB=user_defined"));
    QVariant clicked;
    grid->OnLinkClick = [&](TComponent*, TDataSet*, TColumn*, TField*, const QVariant& V) { clicked = V; };
    const TRect club = grid->CellRect(ClubCol, 2);
    // Beside the text: no link.
    Move(club.Right - 3, club.Top + 8);
    EXPECT_FALSE(grid->IsOverLink());
    Click(club.Right - 3, club.Top + 8);
    EXPECT_FALSE(clicked.isValid());
    Move(club.Left + 8, club.Top + 8);
    EXPECT_TRUE(grid->IsOverLink());
    Click(club.Left + 8, club.Top + 8);
    EXPECT_EQ(clicked.toString(), QStringLiteral("Kiito-Tampere"));
    // One click toggles a check box when so configured.
    grid->FieldsAsBoolean.Add(QStringLiteral("RENTED=K;E"));
    grid->OptionsEx2().Editors.BoolOneClickChange = true;
    const TRect rented = grid->CellRect(RentedCol, 3);
    Click((rented.Left + rented.Right) / 2, (rented.Top + rented.Bottom) / 2);
    EXPECT_EQ(data->FieldByName(QStringLiteral("ID"))->AsInteger(), 3);
    EXPECT_EQ(data->FieldByName(QStringLiteral("RENTED"))->AsString(), QStringLiteral("E")) << "record 3 was rented";
    data->Cancel();
    // The top-left cell and the footer cells.
    int topLeft = 0, footerCol = -1;
    TColumn* footerColumn = nullptr;
    grid->OnTitleExClick = [&](TComponent*) { ++topLeft; };
    grid->OnFooterCellClick = [&](TComponent*, int ACol, TColumn* C) {
        footerCol = ACol;
        footerColumn = C;
    };
    const TRect tl = grid->CellRect(0, 0);
    Click(tl.Left + 3, tl.Top + 3);
    EXPECT_EQ(topLeft, 1);
    grid->FooterRow()->SetFooterVisible(true);
    const TRect fc = grid->FooterRow()->FooterCellRect(NameCol);
    Click((fc.Left + fc.Right) / 2, (fc.Top + fc.Bottom) / 2);
    EXPECT_EQ(footerCol, NameCol);
    ASSERT_NE(footerColumn, nullptr);
    EXPECT_EQ(footerColumn->FieldName(), QStringLiteral("NAME"));
    // A double click on a footer cell is one click of it.
    int footerClicks = 0;
    grid->OnFooterCellClick = [&](TComponent*, int, TColumn*) { ++footerClicks; };
    DoubleClick((fc.Left + fc.Right) / 2, (fc.Top + fc.Bottom) / 2);
    EXPECT_EQ(footerClicks, 1);
    // A fixed-column cell is a button while the base grid's fixed-column
    // click is on, however that was switched.
    int fixCol = 0;
    grid->OnFixColClick = [&](TComponent*) { ++fixCol; };
    const TRect ind = grid->CellRect(0, 2);
    auto* base = static_cast<TCustomGrid*>(grid);
    for (bool on : {true, false, true}) {
        base->SetOptions(on ? base->Options() | goFixedColClick : base->Options() & ~goFixedColClick);
        const int before = fixCol;
        Click(ind.Left + 3, ind.Top + 3);
        EXPECT_EQ(fixCol, before + (on ? 1 : 0)) << on;
    }
}

// The hand shows only over a link's text; anywhere else, and after the mouse
// left the grid from a link cell, the grid's own cursor shows again.
TEST_F(RDBGridTest, TheHandCursorShowsOnlyOverALink)
{
    grid->FieldsAsLink.Add(QStringLiteral("CLUB=user_defined"));
    const TRect club = grid->CellRect(ClubCol, 2), name = grid->CellRect(NameCol, 3);
    QWidget* w = grid->Widget();
    auto leave = [&] {
        QEvent e(QEvent::Leave);
        QApplication::sendEvent(w, &e);
    };
    const struct {
        TCursor Own;
        Qt::CursorShape Shape;
    } cases[] = {{crDefault, Qt::ArrowCursor}, {crCross, Qt::CrossCursor}};
    for (const auto& c : cases) {
        grid->SetCursor(c.Own);
        Move(club.Left + 8, club.Top + 8);
        EXPECT_EQ(w->cursor().shape(), Qt::PointingHandCursor);
        Move(club.Left + 9, club.Top + 8);
        EXPECT_EQ(w->cursor().shape(), Qt::PointingHandCursor) << "still over the link";
        Move(name.Left + 8, name.Top + 8);
        EXPECT_EQ(w->cursor().shape(), c.Shape) << "off the link";
        Move(club.Left + 8, club.Top + 8);
        leave();
        EXPECT_EQ(w->cursor().shape(), c.Shape) << "left from the link";
        Move(name.Left + 8, name.Top + 8);
        EXPECT_EQ(w->cursor().shape(), c.Shape) << "back on a plain cell";
        EXPECT_EQ(grid->Cursor(), c.Own);
    }
}

TEST_F(RDBGridTest, HintsOfTitlesCutCellsAndTheRecordCount)
{
    auto hint = [&](int c, int r) { return Hint(c, r); };
    grid->TitleHints.Add(QStringLiteral("NAME=Juoksijan nimi|sukunimi ensin"));
    EXPECT_EQ(hint(NameCol, 0), QStringLiteral("Juoksijan nimi\nsukunimi ensin"));
    EXPECT_EQ(hint(ClubCol, 0), QString()) << "a title that fits has no hint";
    grid->Columns()->Items(2)->SetWidth(30);
    EXPECT_EQ(hint(ClubCol, 0), QStringLiteral("CLUB")) << "a cut title shows itself";
    EXPECT_EQ(hint(ClubCol, 1), QStringLiteral("OK Espoo")) << "a cut cell shows its text";
    EXPECT_EQ(hint(ClubCol + 1, 1), QString());
    grid->OptionsEx2().FixedCell.TitleExBtnHintRecCount = true;
    data->SetFilter(QStringLiteral("STATUS = '3'"));
    data->SetFiltered(true);
    EXPECT_EQ(hint(0, 0), QStringLiteral("Total count of records: 4\nFilter condition:\nSTATUS = '3'"));
}

TEST_F(RDBGridTest, AClickOnTheTopLeftCellShowsTheRecordCountAtOnce)
{
    const TRect tl = grid->CellRect(0, 0);
    const QPoint pointer = grid->Widget()->mapToGlobal(QPoint((tl.Left + tl.Right) / 2, (tl.Top + tl.Bottom) / 2));
    QCursor::setPos(pointer);
    Click((tl.Left + tl.Right) / 2, (tl.Top + tl.Bottom) / 2);
    THintWindow* hint = grid->RecCountHintWindow();
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->Showing());
    EXPECT_EQ(hint->HintText(), QStringLiteral("Total count of records: 24"));
    EXPECT_EQ(hint->Widget()->pos(), pointer + QPoint(2, 16)) << "the hint shows at the pointer";
    // Moving on to the data hides it.
    const TRect c = grid->CellRect(2, 3);
    Move(c.Left + 5, c.Top + 5);
    EXPECT_FALSE(hint->Showing());
    // A window's own handler replaces the hint.
    int own = 0;
    grid->OnTitleExClick = [&own](TComponent*) { ++own; };
    Click((tl.Left + tl.Right) / 2, (tl.Top + tl.Bottom) / 2);
    EXPECT_EQ(own, 1);
    EXPECT_FALSE(hint->Showing());
    // A grid that shows no hints shows no count either.
    grid->OnTitleExClick = nullptr;
    grid->SetShowHint(false);
    Click((tl.Left + tl.Right) / 2, (tl.Top + tl.Bottom) / 2);
    EXPECT_FALSE(hint->Showing());
}

TEST_F(RDBGridTest, ScrollingSidewaysOrDownTellsTheWindow)
{
    int moved = 0;
    grid->OnTopLeftChanged = [&moved](TComponent*) { ++moved; };
    for (int i = 0; i < grid->Columns()->Count(); ++i)
        grid->Columns()->Items(i)->SetWidth(200);
    grid->SetLeftCol(grid->LeftCol() + 1);
    EXPECT_EQ(moved, 1);
    grid->SetTopRow(grid->TopRow() + 2);
    EXPECT_GE(moved, 1);
}

// A right click on the titles is the titles' own, also where no menu is set;
// on the data the grid's own menu shows.
TEST_F(RDBGridTest, RightClicksOnTheTitlesNeverShowTheGridsOwnMenu)
{
    TPopupMenu own(form.get());
    grid->SetPopupMenu(&own);
    std::vector<TPopupMenu*> shown;
    auto old = TPopupMenu::PopupHook;
    TPopupMenu::PopupHook = [&](TPopupMenu* M) { shown.push_back(M); };
    bool veto = false;
    grid->OnGeneralEvent = [&](TComponent*, TGeneralEventType T, TGeneralEventRec&, bool& Continue) {
        if (T == geContextTitlePopup && veto)
            Continue = false;
    };
    const TRect topLeft = grid->CellRect(0, 0), title = grid->CellRect(NameCol, 0), cell = grid->CellRect(NameCol, 2);
    const struct { const char* what; TRect at; bool titleLines; bool veto; bool ownMenu; } cases[] = {
        {"top-left cell without its menu", topLeft, true, false, false},
        {"title without popup lines", title, false, false, false},
        {"title with popup lines", title, true, false, false},
        {"title, popup vetoed", title, true, true, true},
        {"data cell", cell, true, false, true},
    };
    for (const auto& c : cases) {
        shown.clear();
        veto = c.veto;
        grid->OptionsEx2().FixedCell.TitlePopup = c.titleLines;
        grid->TitlePopupItems.Clear();
        const QPoint p(c.at.Left + 4, c.at.Bottom - 3);
        QContextMenuEvent e(QContextMenuEvent::Mouse, p, grid->Widget()->mapToGlobal(p));
        QApplication::sendEvent(grid->Widget(), &e);
        EXPECT_EQ(std::count(shown.begin(), shown.end(), &own), c.ownMenu ? 1 : 0) << c.what;
    }
    TPopupMenu::PopupHook = old;
    grid->OnGeneralEvent = nullptr;
}

TEST_F(RDBGridTest, DoubleClickEditsOnlyColumnsThatAreNotReadOnly)
{
    grid->SetOptions(grid->Options() | dgEditing);
    // The window declares the club column read-only through the general event.
    grid->OnGeneralEvent = [](TComponent*, TGeneralEventType T, TGeneralEventRec& R, bool&) {
        if (T == geIsReadOnlyColumn && R.Field && R.Field->FieldName() == QLatin1String("CLUB"))
            R.ParamValue = true;
    };
    const struct { int col; bool edits; } cases[] = {{NameCol, true}, {ClubCol, false}};
    for (const auto& c : cases) {
        const TRect r = grid->CellRect(c.col, 2);
        Click(r.Left + 8, r.Top + 8);
        grid->HideEditor();
        // The double click itself (the widget's press shows the base editor on its own).
        static_cast<TControl*>(grid)->DblClick();
        EXPECT_EQ(grid->EditorMode(), c.edits) << c.col;
        grid->HideEditor();
    }
    grid->OnGeneralEvent = nullptr;
}

namespace {

// A grid of the program's own kind that answers fixed-column clicks itself.
class FixColGrid : public TrDBGrid {
public:
    using TrDBGrid::TrDBGrid;
    void FixColClick(TMouseButton Button, TShiftState Shift) override
    {
        ++Clicks;
        LastButton = Button;
        TrDBGrid::FixColClick(Button, Shift);
    }
    int Clicks = 0;
    TMouseButton LastButton = mbRight;
};

}  // namespace

TEST_F(RDBGridTest, AFixedColumnClickGoesThroughTheOverridableOperation)
{
    auto* own = new FixColGrid(form.get());
    own->SetParent(form.get());
    own->SetBounds(0, 0, 640, 340);
    own->SetDataSource(src.get());
    auto* base = static_cast<TCustomGrid*>(own);
    base->SetOptions(base->Options() | goFixedColClick);
    grid->SetVisible(false);
    grid = own;  // the fixture's gestures now reach this grid
    int events = 0;
    own->OnFixColClick = [&](TComponent*) { ++events; };
    const TRect ind = own->CellRect(0, 3);
    Click(ind.Left + 3, ind.Top + 3);
    EXPECT_EQ(own->Clicks, 1);
    EXPECT_EQ(own->LastButton, mbLeft);
    EXPECT_EQ(events, 1) << "the grid's own answer still raises the event";
    // a press on one fixed cell released on another is no click
    const TRect other = own->CellRect(0, 5);
    QWidget* w = own->Widget();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(ind.Left + 3, ind.Top + 3), w->mapToGlobal(QPointF(ind.Left + 3, ind.Top + 3)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(other.Left + 3, other.Top + 3),
                        w->mapToGlobal(QPointF(other.Left + 3, other.Top + 3)), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
    EXPECT_EQ(own->Clicks, 1);
}

// The hint event hears the text under the mouse also over the titles and the footer.
TEST_F(RDBGridTest, TheHintEventGetsTheTitleAndFooterTexts)
{
    grid->FooterRow()->FieldFooterDefs.Add(QStringLiteral("NAME=Yhteensä|juoksijat"));
    grid->FooterRow()->SetFooterVisible(true);
    grid->TitleHints.Add(QStringLiteral("NAME=Juoksijan nimi"));
    struct Heard {
        TColumn* column = nullptr;
        bool title = false, footer = false;
        QString text;
    } heard;
    grid->OnGetHintStringEx = [&](TComponent*, TColumn* C, bool TitleRow, bool FooterRow, const TStringList&,
                                  const QString& CellText, QString&) { heard = {C, TitleRow, FooterRow, CellText}; };
    const struct {
        const char* name;
        TRect cell;
        bool title, footer;
        QString text;
    } cases[] = {
        {"title", grid->CellRect(NameCol, 0), true, false, grid->GetTitleText(grid->Columns()->Items(NameCol - 1))},
        {"footer", grid->FooterRow()->FooterCellRect(NameCol), false, true, QStringLiteral("Yhteensä\r\njuoksijat")},
        {"cell", grid->CellRect(NameCol, 2), false, false, QString()},
    };
    for (const auto& c : cases) {
        Move(c.cell.Left + 5, (c.cell.Top + c.cell.Bottom) / 2);
        ASSERT_NE(heard.column, nullptr) << c.name;
        EXPECT_EQ(heard.column->FieldName(), QStringLiteral("NAME")) << c.name;
        EXPECT_EQ(heard.title, c.title) << c.name;
        EXPECT_EQ(heard.footer, c.footer) << c.name;
        if (!c.text.isEmpty())
            EXPECT_EQ(heard.text, c.text) << c.name;
        else
            EXPECT_TRUE(std::any_of(std::begin(RunnerNames), std::end(RunnerNames),
                                    [&](const char* N) { return QString::fromUtf8(N) == heard.text; }))
                << c.name << ": a runner's name";
        Move(2, 2);  // away, so the next cell is new to the mouse
    }
}

TEST_F(RDBGridTest, AssignTakesTheDisplaySettingsOfAnyDataGrid)
{
    auto* plain = new TDBGrid(form.get());
    plain->SetParent(form.get());
    plain->SetColor(clYellow);
    plain->SetFixedColor(clAqua);
    plain->Font()->SetSize(14);
    plain->SetDataSource(src.get());
    plain->SetOptions(plain->Options() & ~dgIndicator);
    grid->SetDataSource(nullptr);
    grid->FieldsAsBoolean.Add(QStringLiteral("RENTED=K;E"));
    grid->Assign(*plain);
    EXPECT_EQ(grid->Color(), clYellow);
    EXPECT_EQ(grid->FixedColor(), clAqua);
    EXPECT_EQ(grid->Font()->Size(), 14);
    EXPECT_EQ(grid->DataSource(), src.get());
    EXPECT_FALSE(grid->Options() & dgIndicator);
    EXPECT_EQ(grid->Columns()->Count(), plain->Columns()->Count());
    EXPECT_EQ(grid->FieldsAsBoolean.Values(QStringLiteral("RENTED")), QStringLiteral("K;E"))
        << "a plain grid carries none of this grid's own settings, so they stay";
}
