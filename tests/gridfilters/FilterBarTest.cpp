// The filter bar, funnel buttons and filter panel on a grid, driven through
// real mouse and key events: which presses they take, what Enter, Escape and
// the clear button do, the list of used texts, moving between columns, the
// panel's direct text and history, and the filter options' own rules.

#include "components/grid/TrDBGridColumnFilters.h"
#include "components/grid/TrDBGridFilterBar.h"
#include "components/grid/TrDBGridFilterForm.h"
#include "components/grid/rDBGrid.h"
#include "platform/database/DataSource.h"
#include "platform/rtl/DateUtils.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ImgList.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "tests/rdbgrid/RDBGridFixture.h"
#include "tests/support/RealInput.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTest>
#include <QWidget>

#include <functional>

namespace {

class FilterBar : public RDBGridTest {
protected:
    void SetUp() override
    {
        RDBGridTest::SetUp();
        TOptionsFilters& o = grid->OptionsEx2().Filters;
        o.TextBar = true;
        o.FunnelBtn = true;
        grid->LayoutChanged();
        bar = TrDBGridFilterBar::Of(grid);
        store = TrDBGridColumnFilters::Of(grid);
    }
    // The middle of a data column's bar.
    TPoint BarPoint(int DataCol)
    {
        const TRect r = bar->FilterComboRect(grid->CellRect(grid->DataToRawColumn(DataCol), 0), true);
        return TPoint{r.Left + 6, (r.Top + r.Bottom) / 2};
    }
    void ComboKey(int QtKey, Qt::KeyboardModifiers Mods = Qt::NoModifier, const QString& Text = QString())
    {
        QWidget* w = bar->FilterCombo()->Widget();
        QKeyEvent press(QEvent::KeyPress, QtKey, Mods, Text);
        QApplication::sendEvent(w, &press);
    }
    void Type(const QString& Text)
    {
        for (QChar c : Text)
            ComboKey(Qt::Key_A + (c.toUpper().unicode() - 'A'), Qt::NoModifier, QString(c));
    }
    // With no filter, a press on data column DataCol's bar, Text typed, Enter.
    void TypeIntoBar(int DataCol, const QString& Text)
    {
        bar->FilterComboHide(true, true);
        const TPoint p = BarPoint(DataCol);
        Click(p.X, p.Y);
        ASSERT_TRUE(bar->FilterCombo()->Visible());
        ASSERT_EQ(bar->EditColumnIndex(), DataCol);
        Type(Text);
        ComboKey(Qt::Key_Return);
    }
    TrDBGridFilterBar* bar = nullptr;
    TrDBGridColumnFilters* store = nullptr;
};

}  // namespace

// A bar at the top of the titles sits below the title line band, where the
// title text's area starts, and a press there opens its box.
TEST_F(FilterBar, ATopBarSitsBelowTheTitleLine)
{
    grid->OptionsEx2().Filters.TextBarTopLayout = true;
    grid->TitleLineText()->SetText(QStringLiteral("Kevätrastit"));
    grid->LayoutChanged();
    const int band = grid->TitleLineText()->SumHeight();
    ASSERT_GT(band, 0);
    const TRect cell = grid->CellRect(grid->DataToRawColumn(1), 0);
    const TRect r = bar->FilterComboRect(cell, false);
    EXPECT_EQ(r.Top, cell.Top + band);
    EXPECT_EQ(r.Bottom, grid->TitleRectToTextRect(cell).Top);
    const TPoint p = BarPoint(1);
    Click(p.X, p.Y);
    EXPECT_TRUE(bar->FilterCombo()->Visible());
    EXPECT_EQ(bar->EditColumnIndex(), 1);
}

// Calling code asks the filter options which field's bar box is open, the
// bar texts, and how high the bar and the panel are.
TEST_F(FilterBar, TheOptionsTellTheOpenBoxsFieldAndTheHeights)
{
    TOptionsFilters& o = grid->OptionsEx2().Filters;
    EXPECT_EQ(o.GetEditField(), nullptr) << "no box open";
    const TPoint p = BarPoint(2);
    Click(p.X, p.Y);
    ASSERT_TRUE(bar->FilterCombo()->Visible());
    EXPECT_EQ(o.GetEditField(), grid->Columns()->Items(2)->Field());
    bar->FilterComboHide(false, false);
    EXPECT_EQ(o.GetEditField(), nullptr);
    store->ProcFilterBarFilter(data->FieldByName(QStringLiteral("CLUB")), QStringLiteral("Espoo"));
    EXPECT_EQ(o.EditValues().Values(QStringLiteral("CLUB")), QStringLiteral("Espoo")) << "the bar texts by field";
    EXPECT_GT(o.TextBarBootomHeight(), 0) << "the bar below the titles";
    EXPECT_EQ(o.TextBarTopHeight(), 0);
    EXPECT_EQ(o.GetFilterPanelHeight(), 0) << "no panel";
    o.FilterPanel = true;
    grid->LayoutChanged();
    EXPECT_EQ(o.GetFilterPanelHeight(), 2 * o.FilterPanelPaddingHeight + o.FilterPanelComboHeight);
}

// The texts used before are the filter options' in-memory INI list: a
// section per field, a key per text with the value "1". What calling code
// writes there is offered in the bar's list, and what the bar applies is
// written there.
TEST_F(FilterBar, UsedTextsAreTheOptionsListWithASectionPerField)
{
    TMemIniFile& used = grid->OptionsEx2().Filters.TextValueList;
    used.WriteString(QStringLiteral("CLUB"), QStringLiteral("Espoo"), QStringLiteral("1"));
    const TPoint p = BarPoint(2);
    Click(p.X, p.Y);
    ASSERT_TRUE(bar->FilterCombo()->Visible());
    EXPECT_EQ(bar->FilterCombo()->Items(), QStringList{QStringLiteral("Espoo")});
    Type(QStringLiteral("Vantaa"));
    ComboKey(Qt::Key_Return);
    EXPECT_EQ(used.ReadString(QStringLiteral("club"), QStringLiteral("Vantaa"), QString()), QStringLiteral("1"))
        << "sections and keys are found whatever their case";
    EXPECT_EQ(bar->FilterCombo()->Items(), (QStringList{QStringLiteral("Espoo"), QStringLiteral("Vantaa")}));
    TStringList sections;
    used.ReadSections(sections);
    EXPECT_EQ(sections.ToQStringList(), QStringList{QStringLiteral("CLUB")});
    // A text used again, in another case, is not listed twice.
    bar->FilterComboHide(false, false);
    Click(p.X, p.Y);
    for (int i = 0; i < 6; ++i)
        ComboKey(Qt::Key_Backspace);
    Type(QStringLiteral("ESPOO"));
    ComboKey(Qt::Key_Return);
    TStringList keys;
    used.ReadSection(QStringLiteral("CLUB"), keys);
    EXPECT_EQ(keys.ToQStringList(), (QStringList{QStringLiteral("Espoo"), QStringLiteral("Vantaa")}));
}

// The filter panel's strip is the options' to tell: under the rows and the
// footer, as wide as the rows' area, as high as the panel; a press in it is
// the panel's.
TEST_F(FilterBar, TheOptionsPlaceThePanelUnderTheFooter)
{
    TOptionsFilters& o = grid->OptionsEx2().Filters;
    grid->FooterRow()->SetFooterVisible(true);
    o.FilterPanel = true;
    grid->LayoutChanged();
    const TRect rows = grid->GridClientRect();
    const TRect p = o.FilterPanelRect();
    EXPECT_EQ(p.Left, rows.Left);
    EXPECT_EQ(p.Right, rows.Right);
    EXPECT_EQ(p.Top, rows.Bottom + grid->FooterRow()->GetFooterRowHeight());
    EXPECT_EQ(p.Height(), o.GetFilterPanelHeight());
    ASSERT_GT(grid->FooterRow()->GetFooterRowHeight(), 0);
    const TRect c = bar->FilterPanelComboRect();
    Click((c.Left + c.Right) / 2, (c.Top + c.Bottom) / 2);
    EXPECT_TRUE(bar->FilterPanelCombo()->Visible());
    o.FilterPanel = false;
    grid->LayoutChanged();
    EXPECT_EQ(o.FilterPanelRect().Height(), 0) << "no panel, no strip";
}

TEST_F(FilterBar, TitleGrowsByTheBarAndAPressOnItOpensTheBox)
{
    const int withBar = grid->RowHeights(0);
    grid->OptionsEx2().Filters.TextBar = false;
    grid->LayoutChanged();
    EXPECT_EQ(withBar - grid->RowHeights(0), 23);
    grid->OptionsEx2().Filters.TextBar = true;
    grid->LayoutChanged();
    const TPoint p = BarPoint(1);
    Click(p.X, p.Y);
    ASSERT_TRUE(bar->FilterCombo()->Visible());
    EXPECT_EQ(bar->EditColumnIndex(), 1);
    // Typing and Enter apply the text at once.
    Type(QStringLiteral("Laine"));
    EXPECT_EQ(bar->FilterCombo()->Text(), QStringLiteral("Laine"));
    EXPECT_TRUE(bar->EditChanged());
    ComboKey(Qt::Key_Return);
    EXPECT_EQ(data->RecordCount(), 3);
    EXPECT_EQ(store->EditValues.Values(QStringLiteral("NAME")), QStringLiteral("Laine"));
    EXPECT_EQ(grid->FilteredFieldNames(), QStringLiteral("NAME;"));
    // The text went into the column's list of used texts.
    TStringList used;
    grid->OptionsEx2().Filters.TextValueList.ReadSection(QStringLiteral("NAME"), used);
    EXPECT_EQ(used.ToQStringList(), QStringList{QStringLiteral("Laine")});
    // Escape drops a pending change and closes the box.
    Type(QStringLiteral("Aino"));
    ComboKey(Qt::Key_Escape);
    EXPECT_FALSE(bar->FilterCombo()->Visible());
    EXPECT_EQ(data->RecordCount(), 3);
}

TEST_F(FilterBar, ClearButtonRemovesOnlyItsColumnAndRefusedTextsTurnRed)
{
    store->ProcFilterBarFilter(data->FieldByName(QStringLiteral("CLUB")), QStringLiteral("Espoo"));
    store->ProcFilterBarFilter(data->FieldByName(QStringLiteral("STATUS")), QStringLiteral("0"));
    EXPECT_EQ(data->RecordCount(), 5);
    grid->Invalidate();
    const TRect b = bar->ClearButtonRect(bar->FilterComboRect(grid->CellRect(grid->DataToRawColumn(2), 0), true));
    Click((b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2);
    EXPECT_FALSE(bar->FilterCombo()->Visible());
    EXPECT_EQ(data->RecordCount(), 20);  // the status filter stays
    EXPECT_EQ(grid->FilteredFieldNames(), QStringLiteral("STATUS;"));
    // "abc" on a number column gives no condition: marked, nothing changes.
    bar->SetTextFilter(grid->Columns()->Items(5), QStringLiteral("abc"), true);
    EXPECT_EQ(store->EditStatuses.Values(QStringLiteral("SECS")), QStringLiteral("E"));
    EXPECT_EQ(store->EditValues.Values(QStringLiteral("SECS")), QStringLiteral("abc"));
    EXPECT_EQ(grid->OptionsEx2().Filters.EditStatuses().Values(QStringLiteral("SECS")), QStringLiteral("E"));
    EXPECT_EQ(data->RecordCount(), 20);
    // With the window's own filter handler the bar follows its answer.
    bool accept = false;
    grid->OnSetColumnFilter = [&](TComponent*, TDataSet*, TField*, const QString&, const QString&, TForm*, bool& Result) {
        Result = accept;
    };
    bar->SetTextFilter(grid->Columns()->Items(1), QStringLiteral("Ai"), true);
    EXPECT_EQ(store->EditStatuses.Values(QStringLiteral("NAME")), QStringLiteral("E"));
    accept = true;
    bar->SetTextFilter(grid->Columns()->Items(1), QStringLiteral("Aino"), true);
    EXPECT_EQ(store->EditStatuses.Values(QStringLiteral("NAME")), QString());
    EXPECT_EQ(store->EditValues.Values(QStringLiteral("NAME")), QStringLiteral("Aino"));
}

// On a column of finish times a date typed with an operator means its whole
// day, as a date alone does, and a month its days: "<=24.12.2024" keeps the
// times of Christmas Eve, ">24.12.2024" starts with the next day.
TEST_F(FilterBar, ADateWithAnOperatorOnATimesColumnMeansTheWholeDay)
{
    TClientDataSet times;
    times.AddField(QStringLiteral("ID"), ftInteger);
    times.AddField(QStringLiteral("FINISH"), ftDateTime);
    times.CreateDataSet();
    const int stamps[][5] = {
        {2024, 11, 30, 12, 0}, {2024, 12, 23, 23, 59}, {2024, 12, 24, 0, 0}, {2024, 12, 24, 10, 30},
        {2024, 12, 24, 23, 59}, {2024, 12, 25, 0, 0}, {2024, 12, 31, 18, 0}, {2025, 1, 1, 0, 0},
    };
    int id = 0;
    for (const auto& t : stamps) {
        times.Append();
        times.FieldByName(QStringLiteral("ID"))->SetAsInteger(++id);
        times.FieldByName(QStringLiteral("FINISH"))->SetAsDateTime(EncodeDateTime(t[0], t[1], t[2], t[3], t[4], 0, 0));
        times.Post();
    }
    src->SetDataSet(&times);
    grid->LayoutChanged();
    ASSERT_EQ(grid->Columns()->Items(1)->FieldName(), QStringLiteral("FINISH"));
    const struct { const char* text; std::vector<int> ids; } cases[] = {
        {"24.12.2024", {3, 4, 5}},
        {"<=24.12.2024", {1, 2, 3, 4, 5}},
        {">24.12.2024", {6, 7, 8}},
        {">=24.12.2024", {3, 4, 5, 6, 7, 8}},
        {"<24.12.2024", {1, 2}},
        {"<>24.12.2024", {1, 2, 6, 7, 8}},
        {"<=12.2024", {1, 2, 3, 4, 5, 6, 7}},
        {">12.2024", {8}},
        {">11.2024", {2, 3, 4, 5, 6, 7, 8}},
        {"<12.2024", {1}},
        {"<=2024", {1, 2, 3, 4, 5, 6, 7}},
        {">2024", {8}},
        {">24.12.2024 & <=12.2024", {6, 7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TypeIntoBar(1, QString::fromLatin1(c.text));
        EXPECT_EQ(store->EditStatuses.Values(QStringLiteral("FINISH")), QString());
        std::vector<int> shown;
        for (times.First(); !times.Eof(); times.Next())
            shown.push_back(times.FieldByName(QStringLiteral("ID"))->AsInteger());
        EXPECT_EQ(shown, c.ids) << times.Filter().toStdString();
        ComboKey(Qt::Key_Escape);
    }
    bar->FilterComboHide(true, true);
    src->SetDataSet(data.get());
}

// Under the program's Finnish settings a point typed into a number column's
// bar by habit is no decimal mark: the text turns red and the rows stay as
// they were, where the point read as a decimal mark would filter other rows
// ("299.*" as 2990 <= x < 3000). The comma is the decimal mark.
TEST_F(FilterBar, APointTypedIntoANumbersBarIsMarkedRedUnderFinnishSettings)
{
    const struct { const char* text; int rows; } cases[] = {
        {"2993.0", 24}, {"299.*", 24}, {"2993.5*", 24}, {"2993,0", 1}, {"2993,*", 1}, {"299,*", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TypeIntoBar(5, QString::fromLatin1(c.text));
        const bool refused = QByteArray(c.text).contains('.');
        EXPECT_EQ(store->EditStatuses.Values(QStringLiteral("SECS")), refused ? QStringLiteral("E") : QString());
        EXPECT_EQ(bar->FilterCombo()->Font()->Color(), refused ? clRed : clWindowText);
        EXPECT_EQ(data->RecordCount(), c.rows) << data->Filter().toStdString();
        ComboKey(Qt::Key_Escape);
    }
}

TEST_F(FilterBar, AltArrowsMoveTheBoxToTheNextBarColumnApplyingTheText)
{
    grid->FieldsFilterButton.Add(QStringLiteral("NAME"));
    grid->FieldsFilterButton.Add(QStringLiteral("SECS"));
    bar->ShowTextFilter(grid->Columns()->Items(1));
    const TOptionsFilters& options = grid->OptionsEx2().Filters;
    EXPECT_EQ(options.EditColumnIndex(), 1);
    EXPECT_FALSE(options.EditChanged());
    Type(QStringLiteral("Aino"));
    EXPECT_TRUE(options.EditChanged()) << "typed, not yet applied";
    ComboKey(Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(bar->EditColumnIndex(), 5);  // CLUB .. RENTED are not bar columns
    EXPECT_EQ(options.EditColumnIndex(), 5);
    EXPECT_EQ(data->RecordCount(), 3);
    ComboKey(Qt::Key_Right, Qt::AltModifier);  // wraps round
    EXPECT_EQ(bar->EditColumnIndex(), 1);
}

TEST_F(FilterBar, FunnelPressOpensTheValueListAndASecondPressClosesIt)
{
    const TRect cell = grid->CellRect(grid->DataToRawColumn(2), 0);
    const TRect f = bar->FunnelRect(cell);
    Click((f.Left + f.Right) / 2, (f.Top + f.Bottom) / 2);
    ASSERT_NE(bar->FunnelForm(), nullptr);
    EXPECT_TRUE(bar->FunnelForm()->Visible());
    EXPECT_EQ(bar->FunnelForm()->DisplayList.size(), 5);  // "(select all)" and four clubs
    Click((f.Left + f.Right) / 2, (f.Top + f.Bottom) / 2);
    EXPECT_FALSE(bar->FunnelForm()->Visible());
    // A press on the title text still sorts (it is not the funnel's).
    Click(cell.Left + 10, cell.Top + 4);
    EXPECT_FALSE(bar->FunnelForm()->Visible());
}

TEST_F(FilterBar, PanelAppliesTypedTextAndKeepsAHistory)
{
    grid->OptionsEx2().Filters.FilterPanel = true;
    grid->LayoutChanged();
    const TRect p = bar->FilterPanelComboRect();
    ASSERT_GT(p.Width(), 0);
    EXPECT_LE(p.Bottom, grid->ClientHeight());
    EXPECT_GE(p.Top, grid->GridClientRect().Bottom);
    Click(p.Left + 10, (p.Top + p.Bottom) / 2);
    ASSERT_TRUE(bar->FilterPanelCombo()->Visible());
    bar->FilterPanelCombo()->SetText(QStringLiteral("STATUS = '3'"));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(bar->FilterPanelCombo()->Widget(), &enter);
    EXPECT_EQ(data->RecordCount(), 4);
    EXPECT_EQ(grid->FilteredFieldNames(), QStringLiteral("STATUS;"));
    ASSERT_TRUE(bar->FilterPanelApply(QStringLiteral("SECS > 2900")));
    ASSERT_TRUE(bar->FilterPanelApply(QStringLiteral("status = '3'")));
    // The latest on top; an equal text (any case) appears once.
    EXPECT_EQ(bar->FilterPanelCombo()->Items(), (QStringList{QStringLiteral("status = '3'"), QStringLiteral("SECS > 2900")}));
}

TEST_F(FilterBar, FilteredFieldNamesSkipQuotedValues)
{
    data->SetFilter(QStringLiteral("(NAME = 'CLUB A') AND (SECS >= 3)"));
    data->SetFiltered(true);
    store->RefreshFilteredFieldNames();
    EXPECT_EQ(grid->FilteredFieldNames(), QStringLiteral("NAME;SECS;"));
}

TEST(FilterOptions, PanelButtonListAndDerivedHeights)
{
    TOptionsFilters o;
    o.SetFilterPanelButtonList(QStringLiteral(" 3 , x, -1 ,7"));
    EXPECT_EQ(o.FilterPanelButtonIndexes(), (std::vector<int>{3, 7}));
    EXPECT_EQ(o.TextBarTopHeight() + o.TextBarBottomHeight(), 0);
    o.TextBar = true;
    EXPECT_EQ(o.TextBarBottomHeight(), 23);
    o.TextBarTopLayout = true;
    EXPECT_EQ(o.TextBarTopHeight(), 23);
    EXPECT_EQ(o.TextBarBottomHeight(), 0);
    o.FilterPanel = true;
    o.FilterPanelPaddingHeight = 5;
    EXPECT_EQ(o.FilterPanelHeight(), 31);
    EXPECT_EQ(TOptionsFilters::ClampMargin(-3), 0);
    EXPECT_EQ(TOptionsFilters::ClampMargin(25), 20);
}

TEST_F(FilterBar, PanelGlyphSwitchesTheFilterOffAndBackOn)
{
    grid->OptionsEx2().Filters.FilterPanel = true;
    grid->LayoutChanged();
    store->ProcFilterBarFilter(data->FieldByName(QStringLiteral("STATUS")), QStringLiteral("3"));
    ASSERT_EQ(data->RecordCount(), 4);
    const TRect p = grid->OptionsEx2().Filters.FilterPanelRect();
    Click(p.Left + 3, (p.Top + p.Bottom) / 2);
    EXPECT_EQ(data->RecordCount(), 24);
    EXPECT_TRUE(store->EditValues.Values(QStringLiteral("STATUS")).isEmpty());
    Click(p.Left + 3, (p.Top + p.Bottom) / 2);
    EXPECT_EQ(data->RecordCount(), 4);
    EXPECT_EQ(grid->FilteredFieldNames(), QStringLiteral("STATUS;"));
}

TEST_F(FilterBar, TheBoxFollowsItsColumnWhenTheGridScrollsSideways)
{
    for (int i = 0; i < grid->Columns()->Count(); ++i)
        grid->Columns()->Items(i)->SetWidth(200);
    bar->ShowTextFilter(grid->Columns()->Items(1));
    ASSERT_TRUE(bar->FilterCombo()->Visible());
    const int before = bar->FilterCombo()->Left();
    grid->SetLeftCol(grid->LeftCol() + 1);
    if (bar->FilterCombo()->Visible()) {
        EXPECT_LT(bar->FilterCombo()->Left(), before);
    }
    // Scrolled out of sight, the box closes.
    grid->SetLeftCol(grid->LeftCol() + 2);
    EXPECT_FALSE(bar->FilterCombo()->Visible());
}

// A bar filter set from code for a column with no room for the box (scrolled
// sideways out of sight, or too narrow) is applied all the same and kept as
// the column's bar text; to be typed into, the box brings its column back
// into sight first.
TEST_F(FilterBar, ATextSetFromCodeForAColumnOutOfSightIsApplied)
{
    for (int i = 0; i < grid->Columns()->Count(); ++i)
        grid->Columns()->Items(i)->SetWidth(200);
    const int clubRaw = grid->DataToRawColumn(2);
    grid->SetLeftCol(clubRaw + 1);
    const int left = grid->LeftCol();
    ASSERT_EQ(grid->CellRect(clubRaw, 0).Width(), 0) << "the club column is out of sight";

    bar->SetTextFilter(grid->Columns()->Items(2), QStringLiteral("Espoo"), true);
    EXPECT_EQ(data->RecordCount(), 6);
    EXPECT_EQ(store->EditValues.Values(QStringLiteral("CLUB")), QStringLiteral("Espoo"));
    EXPECT_EQ(grid->FilteredFieldNames(), QStringLiteral("CLUB;"));
    EXPECT_FALSE(bar->FilterCombo()->Visible());
    EXPECT_EQ(bar->EditColumnIndex(), -1);
    EXPECT_EQ(grid->LeftCol(), left) << "applying needs no scrolling";

    // Without ActivateFilter the text waits in the box, over its column brought into sight.
    bar->SetTextFilter(grid->Columns()->Items(1), QStringLiteral("Virtanen"), false);
    ASSERT_TRUE(bar->FilterCombo()->Visible());
    EXPECT_EQ(bar->EditColumnIndex(), 1);
    EXPECT_GT(grid->CellRect(grid->DataToRawColumn(1), 0).Width(), 0);
    EXPECT_EQ(bar->FilterCombo()->Text(), QStringLiteral("Virtanen"));
    EXPECT_EQ(bar->FilterCombo()->SelStart(), 8);
    EXPECT_EQ(data->RecordCount(), 6) << "not applied yet";
    ComboKey(Qt::Key_Return);
    EXPECT_EQ(data->RecordCount(), 3);
    ComboKey(Qt::Key_Escape);

    // A column too narrow for the box: the text is applied as leaving the box does.
    grid->Columns()->Items(5)->SetWidth(20);
    bar->SetTextFilter(grid->Columns()->Items(5), QStringLiteral(">2990"), false);
    EXPECT_FALSE(bar->FilterCombo()->Visible());
    EXPECT_EQ(store->EditValues.Values(QStringLiteral("SECS")), QStringLiteral(">2990"));
    EXPECT_EQ(grid->FilteredFieldNames(), QStringLiteral("CLUB;NAME;SECS;"));
}

// Ctrl+Tab towards a bar column scrolled out of sight moves the box there,
// the grid scrolled to show it; the focus stays in the box.
TEST_F(FilterBar, CtrlTabTowardsAColumnOutOfSightKeepsTheBoxInTheGrid)
{
    grid->FieldsFilterButton.Add(QStringLiteral("NAME"));
    grid->FieldsFilterButton.Add(QStringLiteral("SECS"));
    for (int i = 0; i < grid->Columns()->Count(); ++i)
        grid->Columns()->Items(i)->SetWidth(200);
    form->Show();
    QApplication::processEvents();
    const int nameRaw = grid->DataToRawColumn(1);
    grid->SetLeftCol(grid->DataToRawColumn(5));
    ASSERT_EQ(grid->CellRect(nameRaw, 0).Width(), 0);
    const TPoint p = BarPoint(5);
    Click(p.X, p.Y);
    ASSERT_TRUE(bar->FilterCombo()->Visible());
    ASSERT_EQ(bar->EditColumnIndex(), 5);
    Type(QStringLiteral("3"));

    ComboKey(Qt::Key_Tab, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(data->RecordCount(), 0) << "leaving the box applied its text";
    ASSERT_TRUE(bar->FilterCombo()->Visible());
    EXPECT_EQ(bar->EditColumnIndex(), 1);
    EXPECT_GT(grid->CellRect(nameRaw, 0).Width(), 0);
    QWidget* focused = QApplication::focusWidget();
    QWidget* box = bar->FilterCombo()->Widget();
    EXPECT_TRUE(focused == box || box->isAncestorOf(focused)) << "the focus left the grid";
    form->Hide();
}

// Text typed into a column's box, its delay not yet over, when the window is
// made narrower and the column goes out of sight: the box closes as leaving
// it does, the text applied and kept as the column's bar text.
TEST_F(FilterBar, ATextTypedAsItsColumnGoesOutOfSightIsAppliedAndKept)
{
    grid->SetAlign(alClient);
    for (int i = 0; i < grid->Columns()->Count(); ++i)
        grid->Columns()->Items(i)->SetWidth(200);
    form->Show();
    QApplication::processEvents();
    const TPoint p = BarPoint(2);
    Click(p.X, p.Y);
    ASSERT_TRUE(bar->FilterCombo()->Visible());
    ASSERT_EQ(bar->EditColumnIndex(), 2);
    Type(QStringLiteral("Espoo"));
    ASSERT_TRUE(bar->EditChanged());
    ASSERT_EQ(data->RecordCount(), 24) << "the delay is not over";

    // the window system narrows the window to less than the club column's left edge
    const TRect club = grid->CellRect(grid->DataToRawColumn(2), 0);
    form->Widget()->resize(club.Left - 20, form->Widget()->height());
    QApplication::processEvents();
    ASSERT_LT(grid->ClientWidth(), club.Left) << "the column is out of sight";
    EXPECT_FALSE(bar->FilterCombo()->Visible());
    EXPECT_EQ(store->EditValues.Values(QStringLiteral("CLUB")), QStringLiteral("Espoo"));
    EXPECT_EQ(data->RecordCount(), 6);
    EXPECT_EQ(grid->FilteredFieldNames(), QStringLiteral("CLUB;"));
}

// Text typed over an applied bar text, then the grid's scroll bars pressed,
// all by the window system's own mouse and key events. A press on a scroll
// bar is no press on a control and moves no focus: while the column stays in
// sight the box stays open over it with the typed text waiting for its delay,
// the focus in it, and the grid filtered by the applied text until Enter. A
// press that scrolls the column out of sight closes the box as leaving it
// does: the typed text is applied and kept as the column's bar text.
TEST_F(FilterBar, ATextTypedBeforeAPressOnTheScrollBarIsAppliedAndKept)
{
    grid->OptionsEx2().Filters.SetFilterDelay = 60000;  // only the gestures apply the text
    for (int i = 0; i < grid->Columns()->Count(); ++i)
        grid->Columns()->Items(i)->SetWidth(200);
    form->Show();
    QApplication::setActiveWindow(form->Widget());
    QApplication::processEvents();
    QWidget* window = form->Widget()->window();
    QScrollBar *hscroll = nullptr, *vscroll = nullptr;
    for (QScrollBar* b : grid->Widget()->findChildren<QScrollBar*>(Qt::FindDirectChildrenOnly))
        (b->orientation() == Qt::Horizontal ? hscroll : vscroll) = b;
    ASSERT_TRUE(hscroll && hscroll->isVisible()) << "the grid scrolls sideways";
    ASSERT_TRUE(vscroll && vscroll->isVisible());
    const auto press = [&](QWidget* W, QPoint At) {
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, W->mapTo(window, At));
        QApplication::processEvents();
    };
    QWidget* box = bar->FilterCombo()->Widget();
    const auto boxFocused = [&] {
        QWidget* focused = QApplication::focusWidget();
        return focused && (focused == box || box->isAncestorOf(focused));
    };
    const auto typeIntoBox = [&](const QString& Text) {
        ASSERT_TRUE(boxFocused()) << "the box has the focus";
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), Text);
    };
    const auto clubsShown = [&] {
        QStringList clubs;
        for (data->First(); !data->Eof(); data->Next())
            if (!clubs.contains(data->FieldByName(QStringLiteral("CLUB"))->AsString()))
                clubs << data->FieldByName(QStringLiteral("CLUB"))->AsString();
        data->First();
        return clubs;
    };
    const int left = grid->LeftCol();
    const TPoint club = BarPoint(2);
    press(grid->Widget(), QPoint(club.X, club.Y));
    ASSERT_TRUE(bar->FilterCombo()->Visible());
    typeIntoBox(QStringLiteral("Espoo"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(data->RecordCount(), 6);
    ASSERT_EQ(store->EditValues.Values(QStringLiteral("CLUB")), QStringLiteral("Espoo"));
    const QStringList espoo = clubsShown();

    // Presses that keep the column in sight: the vertical bar's trough, and
    // the horizontal bar's right arrow one column on.
    typeIntoBox(QStringLiteral("Tampere"));
    ASSERT_TRUE(bar->EditChanged());
    const int record = data->RecNo();
    press(vscroll, QPoint(vscroll->width() / 2, vscroll->height() - 24));
    EXPECT_GT(data->RecNo(), record) << "the press moved the grid a page down";
    press(hscroll, QPoint(hscroll->width() - 4, hscroll->height() / 2));
    ASSERT_EQ(grid->LeftCol(), left + 1) << "the press scrolled the grid a column on";
    ASSERT_GT(grid->CellRect(grid->DataToRawColumn(2), 0).Width(), 0) << "the column is in sight";
    EXPECT_TRUE(bar->FilterCombo()->Visible()) << "the box is open";
    EXPECT_EQ(bar->EditColumnIndex(), 2);
    EXPECT_EQ(bar->FilterCombo()->Text(), QStringLiteral("Tampere"));
    EXPECT_TRUE(boxFocused()) << "the focus stays in the box";
    const TRect moved = bar->FilterComboRect(grid->CellRect(grid->DataToRawColumn(2), 0), true);
    EXPECT_EQ(bar->FilterCombo()->Left(), moved.Left) << "the box moved with its column";
    EXPECT_TRUE(bar->EditChanged()) << "the text waits for its delay";
    EXPECT_EQ(store->EditValues.Values(QStringLiteral("CLUB")), QStringLiteral("Espoo"));
    EXPECT_EQ(clubsShown(), espoo) << "the grid is filtered by the applied text";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(clubsShown(), QStringList{QStringLiteral("Kiito-Tampere")}) << "Enter applies the text";
    EXPECT_EQ(store->EditValues.Values(QStringLiteral("CLUB")), QStringLiteral("Tampere"));
    EXPECT_EQ(store->EditStatuses.Values(QStringLiteral("CLUB")), QString());
    EXPECT_TRUE(bar->FilterCombo()->Visible());

    // A press that scrolls the column out of sight: the trough right of the
    // slider, a page to the right.
    typeIntoBox(QStringLiteral("Helsinki"));
    ASSERT_TRUE(bar->EditChanged());
    press(hscroll, QPoint(hscroll->width() - 24, hscroll->height() / 2));
    ASSERT_LE(grid->CellRect(grid->DataToRawColumn(2), 0).Width(), 0) << "the column is out of sight";
    EXPECT_FALSE(bar->FilterCombo()->Visible());
    EXPECT_EQ(store->EditValues.Values(QStringLiteral("CLUB")), QStringLiteral("Helsinki")) << "the bar text";
    EXPECT_EQ(store->EditStatuses.Values(QStringLiteral("CLUB")), QString());
    EXPECT_EQ(clubsShown(), QStringList{QStringLiteral("Rasti-Helsinki")}) << "the rows shown";
    EXPECT_EQ(grid->FilteredFieldNames(), QStringLiteral("CLUB;"));
    EXPECT_EQ(QApplication::focusWidget(), grid->Widget()) << "the grid takes the focus the box had";
    // and back: nothing more changes
    for (int i = 0; i < 10 && grid->LeftCol() > left; ++i)
        press(hscroll, QPoint(4, hscroll->height() / 2));
    ASSERT_EQ(grid->LeftCol(), left);
    EXPECT_EQ(store->EditValues.Values(QStringLiteral("CLUB")), QStringLiteral("Helsinki"));
    EXPECT_EQ(clubsShown(), QStringList{QStringLiteral("Rasti-Helsinki")});
    form->Hide();
}

TEST_F(FilterBar, PanelButtonsShowTheirImagesAndReportTheirIndex)
{
    TImageList images(form.get());
    FillImages(&images);
    images.Tag = 1;  // opaque
    TOptionsFilters& o = grid->OptionsEx2().Filters;
    o.FilterPanel = true;
    o.SetFilterPanelButtonList(QStringLiteral("2,0,9"));
    grid->LayoutChanged();
    // Without an image list the buttons stay plain: no digits drawn.
    auto dark = [](QRgb p) { return qGray(p) < 60; };
    QImage img = Render();
    for (int i = 0; i < 3; ++i) {
        TRect b = bar->FilterPanelButtonRect(i);
        b = Rect(b.Left + 2, b.Top + 2, b.Right - 2, b.Bottom - 2);
        EXPECT_EQ(CountPixels(img, b, dark), 0) << i;
    }
    grid->SetTitleImageList(&images);
    img = Render();
    EXPECT_GT(CountPixels(img, bar->FilterPanelButtonRect(0), IsBlue), 100) << "button 0 shows image 2";
    EXPECT_GT(CountPixels(img, bar->FilterPanelButtonRect(1), IsRed), 100) << "button 1 shows image 0";
    const TRect b9 = bar->FilterPanelButtonRect(2);
    EXPECT_EQ(CountPixels(img, Rect(b9.Left + 2, b9.Top + 2, b9.Right - 2, b9.Bottom - 2), dark), 0)
        << "index 9 lies beyond the list";
    int pressed = -1;
    grid->OnFilterPanelButtonClick = [&pressed](TComponent*, TDataSet*, TColumn*, TField*, const QVariant& Index) {
        pressed = Index.toInt();
    };
    const TRect b = bar->FilterPanelButtonRect(1);
    Click((b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2);
    EXPECT_EQ(pressed, 1);
}

TEST_F(FilterBar, TheBarCornerOfTheTopLeftCellSwitchesTheFilterOffAndBackOn)
{
    store->ProcFilterBarFilter(data->FieldByName(QStringLiteral("STATUS")), QStringLiteral("3"));
    ASSERT_EQ(data->RecordCount(), 4);
    const TRect corner = bar->FilterComboRect(grid->CellRect(0, 0), false);
    ASSERT_GT(corner.Width(), 0);
    const int x = (corner.Left + corner.Right) / 2, y = (corner.Top + corner.Bottom) / 2;
    Click(x, y);
    EXPECT_EQ(data->RecordCount(), 24);
    EXPECT_TRUE(store->EditValues.Values(QStringLiteral("STATUS")).isEmpty());
    Click(x, y);
    EXPECT_EQ(data->RecordCount(), 4) << "the last filter text comes back";
    // A press elsewhere in the top-left cell leaves the filter alone.
    const TRect tl = grid->CellRect(0, 0);
    Click(tl.Left + 2, tl.Top + 2);
    EXPECT_EQ(data->RecordCount(), 4);
}

TEST_F(FilterBar, TheGridsMenuShortcutsWorkWhileTypingAFilter)
{
    TPopupMenu menu(form.get());
    int found = 0;
    auto* item = new TMenuItem(&menu);
    item->SetShortCut(ShortCut(Word('F'), ssCtrl));
    item->OnClick = [&found](TComponent*) { ++found; };
    menu.Items()->Add(item);
    grid->SetPopupMenu(&menu);
    bar->ShowTextFilter(grid->Columns()->Items(1));
    ASSERT_TRUE(bar->FilterCombo()->Visible());
    Type(QStringLiteral("Vi"));
    ComboKey(Qt::Key_F, Qt::ControlModifier, QStringLiteral("\x06"));
    EXPECT_EQ(found, 1);
    EXPECT_EQ(bar->FilterCombo()->Text(), QStringLiteral("Vi")) << "the shortcut is not typed";
    ComboKey(Qt::Key_G, Qt::ControlModifier, QStringLiteral("\x07"));
    EXPECT_EQ(found, 1) << "other keys reach the box";

    // Keys without Ctrl or Alt that an item takes run it too, by a key of the
    // window system on the box: Del deletes nothing, Ins and a plain letter
    // are not typed.
    form->Show();
    QApplication::setActiveWindow(form->Widget());
    QApplication::processEvents();
    bar->FilterCombo()->SetFocus();
    QWidget* box = bar->FilterCombo()->Widget();
    ASSERT_TRUE(QApplication::focusWidget() == box || box->isAncestorOf(QApplication::focusWidget()));
    const struct {
        Word key;
        Qt::Key qt;
    } plain[] = {{VK_DELETE, Qt::Key_Delete}, {VK_INSERT, Qt::Key_Insert}, {Word('Q'), Qt::Key_Q}};
    for (const auto& k : plain) {
        SCOPED_TRACE(int(k.key));
        int ran = 0;
        auto* plainItem = new TMenuItem(&menu);
        plainItem->SetShortCut(ShortCut(k.key, TShiftState()));
        plainItem->OnClick = [&ran](TComponent*) { ++ran; };
        menu.Items()->Add(plainItem);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
        QTest::keyClick(QApplication::focusWidget(), k.qt);
        EXPECT_EQ(ran, 1) << "the item ran";
        EXPECT_EQ(bar->FilterCombo()->Text(), QStringLiteral("Vi")) << "the key did not go into the text";
        menu.Items()->Remove(plainItem);
        delete plainItem;
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    EXPECT_EQ(bar->FilterCombo()->Text(), QStringLiteral("i")) << "Del deletes when no item takes it";
    grid->SetPopupMenu(nullptr);
    form->Hide();
}

TEST_F(FilterBar, HintsOfTheFunnelAndThePanelButtons)
{
    TOptionsFilters& o = grid->OptionsEx2().Filters;
    o.FilterPanel = true;
    o.SetFilterPanelButtonList(QStringLiteral("0,1"));
    grid->TitleHints.Add(QStringLiteral("#FilterPanel#_Button2=Tallenna suodatin"));
    grid->LayoutChanged();
    grid->TitleHints.Add(QStringLiteral("NAME=Juoksijan nimi"));
    const int nameRaw = grid->DataToRawColumn(1);
    // The bar's corner in the top-left cell switches the filter: its hint
    // offers to clear one. A column's funnel opens its value list and keeps
    // the title's own hint.
    const TRect corner = bar->FilterComboRect(grid->CellRect(0, 0), false);
    const TRect funnel = bar->FunnelRect(grid->CellRect(nameRaw, 0));
    Move((corner.Left + corner.Right) / 2, (corner.Top + corner.Bottom) / 2);
    EXPECT_EQ(Hint(0, 0), QString()) << "nothing to clear";
    Move((funnel.Left + funnel.Right) / 2, (funnel.Top + funnel.Bottom) / 2);
    EXPECT_EQ(Hint(nameRaw, 0), QStringLiteral("Juoksijan nimi"));
    store->ProcFilterBarFilter(data->FieldByName(QStringLiteral("STATUS")), QStringLiteral("3"));
    Move((funnel.Left + funnel.Right) / 2, (funnel.Top + funnel.Bottom) / 2);
    EXPECT_EQ(Hint(nameRaw, 0), QStringLiteral("Juoksijan nimi"));
    Move((corner.Left + corner.Right) / 2, (corner.Top + corner.Bottom) / 2);
    EXPECT_EQ(Hint(0, 0), QStringLiteral("Clear current filter"));
    const TRect b = bar->FilterPanelButtonRect(1);
    Move((b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2);
    EXPECT_EQ(Hint(0, -3), QStringLiteral("Tallenna suodatin"));
    const TRect p = grid->OptionsEx2().Filters.FilterPanelRect();
    Move(p.Left + 3, (p.Top + p.Bottom) / 2);
    EXPECT_EQ(Hint(0, -3), QStringLiteral("Clear current filter"));
    // A window's hint handler sees the values of the record under the mouse.
    QString club;
    grid->OnGetHintStringEx = [&club](TComponent*, TColumn*, bool, bool, const TStringList& Values, const QString&, QString&) {
        club = Values.Values(QStringLiteral("CLUB"));
    };
    const TRect cell = grid->CellRect(nameRaw, 2);
    Move(cell.Left + 3, cell.Top + 3);
    Hint(nameRaw, 2);
    data->RecNo();
    EXPECT_FALSE(club.isEmpty());
}

// A press on the grid closes the bar's box. A text still waiting for its
// delay is dropped: the grid stays unfiltered by it and the bar keeps the
// text it had. A text the delay has already put in force stays the bar's.
TEST_F(FilterBar, APressOnTheGridDropsATextStillWaitingForItsDelay)
{
    grid->OptionsEx2().Filters.SetFilterDelay = 100;
    const TPoint cell = Blank(3, 2);
    const TPoint nameBar = BarPoint(1);
    Click(nameBar.X, nameBar.Y);
    ASSERT_TRUE(bar->FilterCombo()->Visible());
    Type(QStringLiteral("Laine"));
    ASSERT_TRUE(bar->EditChanged());
    Click(cell.X, cell.Y);
    EXPECT_FALSE(bar->FilterCombo()->Visible());
    EXPECT_EQ(bar->EditColumnIndex(), -1);
    EXPECT_EQ(data->RecordCount(), 24) << "the waiting text was applied";
    EXPECT_TRUE(store->EditValues.Values(QStringLiteral("NAME")).isEmpty());
    QTest::qWait(300);
    EXPECT_EQ(data->RecordCount(), 24) << "the delay still applied the dropped text";
    EXPECT_TRUE(grid->FilteredFieldNames().isEmpty());

    // The delay puts the text in force before the press.
    Click(nameBar.X, nameBar.Y);
    ASSERT_TRUE(bar->FilterCombo()->Visible());
    Type(QStringLiteral("Laine"));
    QTest::qWait(300);
    ASSERT_EQ(data->RecordCount(), 3);
    Click(cell.X, cell.Y);
    EXPECT_FALSE(bar->FilterCombo()->Visible());
    EXPECT_EQ(data->RecordCount(), 3);
    EXPECT_EQ(store->EditValues.Values(QStringLiteral("NAME")), QStringLiteral("Laine")) << "the bar shows the text in force";

    // The panel's box closes too.
    grid->OptionsEx2().Filters.FilterPanel = true;
    grid->LayoutChanged();
    bar->FilterPanelComboShow();
    ASSERT_TRUE(bar->FilterPanelCombo()->Visible());
    Click(cell.X, cell.Y);
    EXPECT_FALSE(bar->FilterPanelCombo()->Visible());
}

// A press on another control of the window (a search field, a tool button)
// is a cancel for the bar's box, as a press on the grid is: a text still
// waiting for its delay is dropped, not applied as leaving the box would.
TEST_F(FilterBar, APressOnAnotherControlDropsATextStillWaitingForItsDelay)
{
    grid->SetTop(40);
    auto* search = new TEdit(form.get());
    search->SetParent(form.get());
    search->SetBounds(4, 4, 120, 24);
    auto* tool = new TSpeedButton(form.get());
    tool->SetParent(form.get());
    tool->SetBounds(140, 4, 24, 24);
    form->Show();
    QApplication::setActiveWindow(form->Widget());
    QApplication::processEvents();
    const TPoint nameBar = BarPoint(1);
    const auto press = [this](TControl* C) {
        QWidget* w = C->Widget();
        QWidget* window = w->window();
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, w->mapTo(window, QPoint(6, w->height() / 2)));
        QApplication::processEvents();
    };
    for (TControl* other : std::initializer_list<TControl*>{search, tool}) {
        Click(nameBar.X, nameBar.Y);
        ASSERT_TRUE(bar->FilterCombo()->Visible());
        Type(QStringLiteral("Laine"));
        ASSERT_TRUE(bar->EditChanged());
        press(other);
        EXPECT_FALSE(bar->FilterCombo()->Visible());
        EXPECT_EQ(data->RecordCount(), 24) << "the waiting text was applied";
        EXPECT_TRUE(store->EditValues.Values(QStringLiteral("NAME")).isEmpty());
        EXPECT_TRUE(grid->FilteredFieldNames().isEmpty());
    }
    EXPECT_TRUE(grid->Focused()) << "a tool button leaves the focus with the grid";
    form->Hide();
}

// The bar's list stands in Finnish order, as the program's other sorted
// lists do: an accented letter beside its plain one, Å, Ä and Ö after Z,
// whichever source fills it.
TEST_F(FilterBar, TheBarsListStandsInFinnishOrder)
{
    QStringList given, finnish;
    for (const char* t : {"Östersund", "Ähtäri", "Zürich", "Åland", "espoo", "Éric"})
        given << QString::fromUtf8(t);
    for (const char* t : {"Éric", "espoo", "Zürich", "Åland", "Ähtäri", "Östersund"})
        finnish << QString::fromUtf8(t);
    TOptionsFilters& o = grid->OptionsEx2().Filters;
    const struct {
        const char* source;
        std::function<void()> fill;
    } cases[] = {
        {"texts used before", [&] {
             for (const QString& t : given)
                 o.TextValueList.WriteString(QStringLiteral("CLUB"), t, QStringLiteral("1"));
         }},
        {"the column's values", [&] {
             o.TextListAutoLoad = true;
             int i = 0;
             for (data->First(); !data->Eof(); data->Next()) {
                 data->Edit();
                 data->FieldByName(QStringLiteral("CLUB"))->SetAsString(given[i++ % given.size()]);
                 data->Post();
             }
         }},
        {"the window's handler", [&] {
             grid->OnLoadFilterList = [&](TComponent*, TDataSet*, const QString&, QStringList& L) { L = given; };
         }},
    };
    const TPoint p = BarPoint(2);
    for (const auto& c : cases) {
        c.fill();
        Click(p.X, p.Y);
        ASSERT_TRUE(bar->FilterCombo()->Visible()) << c.source;
        EXPECT_EQ(bar->FilterCombo()->Items(), finnish) << c.source;
        ComboKey(Qt::Key_Escape);
        ASSERT_FALSE(bar->FilterCombo()->Visible()) << c.source;
    }
}

// A column's automatic pick list, filled when the grid's data opens, stands
// in the order of the bar's drop-down of the same values.
TEST_F(FilterBar, AnAutomaticPickListStandsAsTheBarsList)
{
    QStringList given, finnish;
    for (const char* t : {"Åland", "Äänekoski", "Zeta", "auto"})
        given << QString::fromUtf8(t);
    for (const char* t : {"auto", "Zeta", "Åland", "Äänekoski"})
        finnish << QString::fromUtf8(t);
    int i = 0;
    for (data->First(); !data->Eof(); data->Next()) {
        data->Edit();
        data->FieldByName(QStringLiteral("CLUB"))->SetAsString(given[i++ % given.size()]);
        data->Post();
    }
    grid->FieldsAutoPickList.Add(QStringLiteral("CLUB"));
    grid->OptionsEx2().Filters.TextListAutoLoad = true;
    src->SetDataSet(nullptr);
    src->SetDataSet(data.get());
    TColumn* club = nullptr;
    for (int c = 0; c < grid->Columns()->Count(); ++c)
        if (grid->Columns()->Items(c)->FieldName() == QLatin1String("CLUB"))
            club = grid->Columns()->Items(c);
    ASSERT_TRUE(club);
    EXPECT_EQ(club->PickList, finnish);
    const TPoint p = BarPoint(club->Index());
    Click(p.X, p.Y);
    ASSERT_TRUE(bar->FilterCombo()->Visible());
    EXPECT_EQ(bar->FilterCombo()->Items(), club->PickList);
}

TEST_F(FilterBar, GridFilterOperationsGoThroughItsVirtualOperations)
{
    struct Watching : TrDBGrid {
        using TrDBGrid::TrDBGrid;
        QStringList calls;
        bool IntSetFilterForField(TField* Fld, TField* MappingFld, const QString& S, bool Multi, bool Set, bool ShowError) override
        {
            calls << QStringLiteral("set:") + (Fld ? Fld->FieldName() : QStringLiteral("-"));
            return TrDBGrid::IntSetFilterForField(Fld, MappingFld, S, Multi, Set, ShowError);
        }
        bool IntProcFilterBarFilter(TField* Field, const QString& Text) override
        {
            calls << QStringLiteral("bar:") + Text;
            return TrDBGrid::IntProcFilterBarFilter(Field, Text);
        }
        void DoFilterChange() override
        {
            calls << QStringLiteral("changed");
            TrDBGrid::DoFilterChange();
        }
        void IntShowFilterDlg(int RawCol) override { calls << QStringLiteral("funnel:%1").arg(RawCol); }
    };
    auto* g = new Watching(form.get());
    g->SetParent(form.get());
    g->SetBounds(0, 0, 600, 300);
    g->SetDataSource(src.get());
    g->OptionsEx2().Filters.TextBar = true;
    g->OptionsEx2().Filters.FunnelBtn = true;
    int notified = 0;
    g->OnFilterChanged = [&](TComponent*) { ++notified; };
    // The bar's text: the bar operation, then the field's filter, then the notification.
    g->SetTextFilter(g->Columns()->Items(2), QStringLiteral("Espoo"), true);
    EXPECT_EQ(g->calls, (QStringList{QStringLiteral("bar:Espoo"), QStringLiteral("set:CLUB"), QStringLiteral("changed")}));
    EXPECT_EQ(data->RecordCount(), 6);
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(g->ColumnFilters().size(), 1u);
    EXPECT_TRUE(g->GetColumnFilterString().contains(QStringLiteral("CLUB")));
    g->calls.clear();
    g->ShowFilterDlg(g->Columns()->Items(2));
    EXPECT_EQ(g->calls, QStringList{QStringLiteral("funnel:3")});
    g->calls.clear();
    g->ResetFilter();
    EXPECT_EQ(g->calls.value(0), QStringLiteral("set:-"));
    EXPECT_EQ(data->RecordCount(), 24);
    // A filter set by other means: the notification marks its fields.
    data->SetFilter(QStringLiteral("STATUS = '3'"));
    data->SetFiltered(true);
    g->FilterChangedNotification();
    EXPECT_EQ(g->FilteredFieldNames(), QStringLiteral("STATUS;"));
    EXPECT_GE(notified, 2);
}

TEST_F(FilterBar, FunnelsOfUnfilteredColumnsShowUnderTheMouseOnly)
{
    TOptionsFilters& o = grid->OptionsEx2().Filters;
    o.TextBar = false;
    grid->LayoutChanged();
    const TRect cell = grid->CellRect(grid->DataToRawColumn(2), 0);
    const TRect f = bar->FunnelRect(cell);
    auto funnelArea = [&] {
        const QImage img = Render();
        return img.copy(f.Left, f.Top, f.Width(), f.Height());
    };
    const QImage always = funnelArea();
    o.FunnelBtnActiveOnly = true;
    EXPECT_NE(funnelArea(), always) << "no funnel on an unfiltered column";
    // The title under the mouse shows it as it would without the option.
    Move(cell.Left + 5, (cell.Top + cell.Bottom) / 2);
    const QImage hovered = funnelArea();
    o.FunnelBtnActiveOnly = false;
    EXPECT_EQ(funnelArea(), hovered);
    // The room is kept either way: the title text never runs under the funnel.
    o.FunnelBtnActiveOnly = true;
    EXPECT_GT(bar->TitleReservedWidth(grid->Columns()->Items(2)), 0);
}

// A click clears the column's bar text from one bar height (less 3) before
// the bar's right end up to that end; just left of it the box opens.
TEST_F(FilterBar, TheClearSquareTakesClicksUpToTheBarsRightEnd)
{
    const TRect box = bar->FilterComboRect(grid->CellRect(grid->DataToRawColumn(2), 0), true);
    const int left = box.Right + box.Top - box.Bottom + 3;
    const struct {
        int X;
        bool Clears;
    } cases[] = {{box.Right - 1, true}, {left, true}, {left - 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.X - box.Right);
        bar->FilterComboHide(false, false);
        store->ProcFilterBarFilter(data->FieldByName(QStringLiteral("CLUB")), QStringLiteral("Espoo"));
        ASSERT_EQ(data->RecordCount(), 6);
        grid->Invalidate();
        Click(c.X, (box.Top + box.Bottom) / 2);
        EXPECT_EQ(data->RecordCount(), c.Clears ? 24 : 6);
        EXPECT_EQ(bar->FilterCombo()->Visible(), !c.Clears) << "elsewhere on the bar the box opens";
    }
}

// A column's filter text ends in a grey "x" that clears it, set off by a
// grey line; the box is framed in the window frame colour.
TEST_F(FilterBar, TheClearSquareIsAGreyCrossBesideTheText)
{
    store->ProcFilterBarFilter(data->FieldByName(QStringLiteral("CLUB")), QStringLiteral("Espoo"));
    const TRect box = bar->FilterComboRect(grid->CellRect(grid->DataToRawColumn(2), 0), true);
    const TRect x = bar->ClearButtonRect(box);
    EXPECT_EQ(x.Width(), box.Height() - 1 - 4) << "a square as wide as the inside is high, less 4";
    EXPECT_EQ(x.Right, box.Right - 3);
    const QImage img = Render();
    const QRgb grey = ToQColor(clGrayText).rgb() & 0xFFFFFF;
    auto isGrey = [grey](QRgb p) { return (p & 0xFFFFFF) == grey; };
    auto greyish = [](QRgb p) { return qAbs(qRed(p) - qBlue(p)) < 12 && qGray(p) > 60 && qGray(p) < 200; };
    EXPECT_GT(CountPixels(img, TRect(x.Left + 1, x.Top, x.Right, x.Bottom), greyish), 3) << "the x";
    EXPECT_GE(CountPixels(img, TRect(x.Left - 1, x.Top + 2, x.Left, x.Bottom - 1), isGrey), x.Height() - 4) << "the line";
    const QRgb frame = ToQColor(clWindowFrame).rgb() & 0xFFFFFF;
    EXPECT_EQ(img.pixel(box.Left, (box.Top + box.Bottom) / 2) & 0xFFFFFF, frame);
}

TEST_F(FilterBar, ThePanelIsRowMinusThreeFramedInTheFootersCellLineColour)
{
    grid->OptionsEx2().Filters.FilterPanel = true;
    grid->LayoutChanged();
    const TRect p = grid->OptionsEx2().Filters.FilterPanelRect();
    ASSERT_GT(p.Height(), 0);
    const int mid = (p.Top + p.Bottom) / 2;
    // the mouse's coordinates: the panel is row -3, its part under the indicator column 0
    const TGridCoord under = grid->MouseCoordEx(p.Left + 3, mid);
    EXPECT_EQ(under.Y, -3);
    EXPECT_EQ(under.X, 0);
    const TGridCoord beside = grid->MouseCoordEx(p.Left + grid->ColWidths(0) + 40, mid);
    EXPECT_EQ(beside.Y, -3);
    EXPECT_EQ(beside.X, grid->MouseCoord(p.Left + grid->ColWidths(0) + 40, mid).X) << "elsewhere the grid's own column";
    EXPECT_GE(grid->MouseCoordEx(p.Left + 3, p.Top - 1).Y, -2) << "just above the panel is no panel";
    // the frame of the panel's part right of the indicator column
    for (TColor lines : {clNone, clRed}) {
        grid->FooterRow()->CellLinesColor = lines;
        const QImage img = Render();
        const int left = p.Left + grid->ColWidths(0) + 1;
        EXPECT_EQ(PixelColor(img, left + 3, p.Top), ColorToRGB(grid->GetCellLineColor(lines))) << lines;
        EXPECT_EQ(PixelColor(img, left, mid), ColorToRGB(grid->GetCellLineColor(lines))) << lines;
    }
    EXPECT_EQ(grid->GetCellLineColor(clNone), TColor(0xC0C0C0)) << "the classic grid's own line colour";
}

// A column mapped to another field filters that field, whether the text comes
// through the bar's box or its clear button, and keeps the text under its own
// name; the window's own handler gets the mapped field and is the only one to
// apply anything, also for the clear button.
TEST_F(FilterBar, AMappedColumnFiltersItsFieldAlsoWhenCleared)
{
    grid->FieldsFilterMapping.Add(QStringLiteral("NAME=CLUB"));
    TField* name = data->FieldByName(QStringLiteral("NAME"));
    ASSERT_TRUE(store->ProcFilterBarFilter(name, QStringLiteral("Espoo")));
    EXPECT_EQ(data->RecordCount(), 6);
    EXPECT_EQ(store->EditValues.Values(QStringLiteral("NAME")), QStringLiteral("Espoo"));
    EXPECT_EQ(grid->FilteredFieldNames(), QStringLiteral("CLUB;"));
    grid->Invalidate();
    const TRect b = bar->ClearButtonRect(bar->FilterComboRect(grid->CellRect(grid->DataToRawColumn(1), 0), true));
    Click((b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2);
    EXPECT_EQ(data->RecordCount(), 24) << "the clear button takes the club filter away";
    EXPECT_TRUE(store->EditValues.Values(QStringLiteral("NAME")).isEmpty());
    // Its list offers the values of the field it filters.
    grid->OptionsEx2().Filters.TextListAutoLoad = true;
    bar->ShowTextFilter(grid->Columns()->Items(1));
    ASSERT_TRUE(bar->FilterCombo()->Visible());
    EXPECT_EQ(bar->FilterCombo()->Items().size(), 4);
    EXPECT_TRUE(bar->FilterCombo()->Items().contains(QStringLiteral("OK Espoo")));
    bar->FilterComboHide(false, false);

    QStringList asked;
    grid->OnSetColumnFilter = [&](TComponent*, TDataSet*, TField* F, const QString& Filter, const QString& Value, TForm*,
                                  bool& Result) {
        asked << F->FieldName() + QLatin1Char(':') + Value + QLatin1Char(':') + QString::number(!Filter.isEmpty());
        Result = true;
    };
    ASSERT_TRUE(store->ProcFilterBarFilter(name, QStringLiteral("Espoo")));
    EXPECT_EQ(data->RecordCount(), 24) << "the handler applies, the grid does not";
    EXPECT_EQ(store->EditValues.Values(QStringLiteral("NAME")), QStringLiteral("Espoo"));
    Click((b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2);
    EXPECT_EQ(asked, (QStringList{QStringLiteral("CLUB:Espoo:1"), QStringLiteral("CLUB::0")}));
}

// The panel's box is as high as the panel's combo box and reaches the
// panel's right edge when there are no buttons; the buttons follow it, and
// only a button with an image to show is drawn.
TEST_F(FilterBar, PanelBoxFillsThePanelWithoutButtons)
{
    TOptionsFilters& o = grid->OptionsEx2().Filters;
    o.FilterPanel = true;
    grid->LayoutChanged();
    const TRect p = grid->OptionsEx2().Filters.FilterPanelRect();
    TRect c = bar->FilterPanelComboRect();
    const int h = bar->FilterPanelCombo() ? bar->FilterPanelCombo()->Height() : 21;
    EXPECT_EQ(c.Right, p.Right);
    EXPECT_EQ(c.Height(), h);
    o.SetFilterPanelButtonList(QStringLiteral("0,1"));
    c = bar->FilterPanelComboRect();
    EXPECT_EQ(c.Right, p.Right - (h / 2 + (h * 2) / 4 + h * 2));
    EXPECT_EQ(bar->FilterPanelButtonRect(1).Left, c.Right + h / 2 + h / 4 + h);
    // Without images to show, no button is drawn: the panel shows through.
    const QImage img = Render();
    for (int i = 0; i < 2; ++i) {
        const TRect r = bar->FilterPanelButtonRect(i);
        EXPECT_EQ(PixelColor(img, r.Left, r.Top), TColor(o.FilterPanelColor)) << i;
        EXPECT_EQ(PixelColor(img, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2), TColor(o.FilterPanelColor)) << i;
    }
}

// The cell editor open with typed text, and a box of the filter bar or of the
// panel opened by a press and closed again: the focus goes back to the
// editor, and Delete, Backspace, the arrows and a typed key act in its text
// at its caret. The grid is neither left nor entered on the way.
TEST_F(FilterBar, TheCellEditorGetsTheFocusBackWhenAFilterBoxCloses)
{
    grid->SetOptions(grid->Options() | dgEditing);
    grid->OptionsEx2().Filters.FilterPanel = true;
    grid->LayoutChanged();
    form->Show();
    QApplication::setActiveWindow(form->Widget());
    QApplication::processEvents();
    int crossings = 0;
    grid->OnEnter = [&](TComponent*) { ++crossings; };
    grid->OnExit = [&](TComponent*) { ++crossings; };
    const auto press = [this](QPoint At) {
        realinput::Click(grid, At);
        QApplication::processEvents();
    };
    const auto key = [this](Qt::Key K) {
        realinput::Key(grid, K);
        QApplication::processEvents();
    };
    const TRect panel = bar->FilterPanelComboRect();
    const QPoint onPanel(panel.Left + 10, (panel.Top + panel.Bottom) / 2);
    const TPoint b = BarPoint(2);
    const QPoint onBar(b.X, b.Y);
    const auto backOnTheCell = [this, &press] {
        TControl* ed = grid->InplaceEditor();
        press(ed->Widget()->mapTo(grid->Widget(), QPoint(ed->Width() - 3, ed->Height() / 2)));
    };
    const struct {
        const char* Name;
        bool Panel;
        std::function<void()> Close;
    } cases[] = {
        {"bar, Escape", false, [&] { key(Qt::Key_Escape); }},
        {"bar, Return on its empty text, Escape", false, [&] { key(Qt::Key_Return); key(Qt::Key_Escape); }},
        {"bar, a click back on the cell", false, backOnTheCell},
        {"panel, Escape", true, [&] { key(Qt::Key_Escape); }},
        {"panel, a click back on the cell", true, backOnTheCell},
    };
    TField* name = data->FieldByName(QStringLiteral("NAME"));
    grid->SetSelectedIndex(1);
    grid->SetFocus();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        data->First();
        realinput::Type(grid, QStringLiteral("Uusi"));
        QApplication::processEvents();
        TInplaceEdit* ed = grid->InplaceEditor();
        ASSERT_TRUE(grid->EditorMode() && ed && ed->Focused());
        ASSERT_EQ(ed->Text(), QStringLiteral("Uusi"));
        crossings = 0;
        press(c.Panel ? onPanel : onBar);
        TrComboBoxExFilter* box = c.Panel ? bar->FilterPanelCombo() : bar->FilterCombo();
        ASSERT_TRUE(box->Visible() && box->Focused());
        ASSERT_TRUE(ed->Visible()) << "the editor stays under the box";
        c.Close();
        EXPECT_FALSE(box->Visible());
        ASSERT_TRUE(ed->Focused());
        EXPECT_EQ(crossings, 0) << "the grid was left or entered";
        // "Uusi" with the caret at its end: one character off each side of
        // the caret, a key typed between, and the caret moved on.
        key(Qt::Key_Left);
        key(Qt::Key_Delete);
        key(Qt::Key_Left);
        key(Qt::Key_Backspace);
        realinput::Type(grid, QStringLiteral("x"));
        key(Qt::Key_Right);
        EXPECT_EQ(ed->Text(), QStringLiteral("Uxs"));
        EXPECT_EQ(ed->SelStart(), 3);
        EXPECT_EQ(grid->SelectedIndex(), 1);
        data->Post();
        EXPECT_EQ(name->AsString(), QStringLiteral("Uxs"));
        grid->HideEditor();
        ASSERT_TRUE(grid->Focused());
    }

    // A pick-list column: a box ends the completion under way, as leaving
    // the grid ends it. "A" completes "Alpha"; after the box the editor has
    // its whole text selected, so a typed key replaces it: "B" starts a new
    // completion, "x" fits no item and is the text alone.
    grid->Columns()->Items(2)->PickList = {QStringLiteral("Alpha"), QStringLiteral("Beta")};
    const TPoint n = BarPoint(1);
    const struct {
        const char* Name;
        bool Panel;
        const char* Typed;
        const char* Text;
        int SelStart;
        int SelLength;
    } picks[] = {
        {"bar, B", false, "B", "Beta", 1, 3},
        {"bar, x", false, "x", "x", 1, 0},
        {"panel, B", true, "B", "Beta", 1, 3},
        {"panel, x", true, "x", "x", 1, 0},
    };
    grid->SetSelectedIndex(2);
    for (const auto& c : picks) {
        SCOPED_TRACE(c.Name);
        data->First();
        realinput::Type(grid, QStringLiteral("A"));
        QApplication::processEvents();
        TInplaceEdit* ed = grid->InplaceEditor();
        ASSERT_TRUE(ed && ed->Focused());
        ASSERT_EQ(ed->Text(), QStringLiteral("Alpha"));
        ASSERT_EQ(ed->SelStart(), 1);
        press(c.Panel ? onPanel : QPoint(n.X, n.Y));
        ASSERT_TRUE((c.Panel ? bar->FilterPanelCombo() : bar->FilterCombo())->Focused());
        key(Qt::Key_Escape);
        ASSERT_TRUE(ed->Focused());
        EXPECT_FALSE(grid->IsSearching());
        EXPECT_EQ(ed->SelStart(), 0);
        EXPECT_EQ(ed->SelLength(), 5);
        realinput::Type(grid, QString::fromLatin1(c.Typed));
        EXPECT_EQ(ed->Text(), QString::fromLatin1(c.Text));
        EXPECT_EQ(ed->SelStart(), c.SelStart);
        EXPECT_EQ(ed->SelLength(), c.SelLength);
        grid->HideEditor();
        data->Cancel();
        ASSERT_TRUE(grid->Focused());
    }
    form->Hide();
}
