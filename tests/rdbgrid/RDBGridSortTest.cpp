// Sorting through the grid's sort state and its sorter: the normal forms of
// the sort texts, a sort by two fields through the index sorter, ReSort
// after the data was reordered, title clicks with their modifier keys, and
// sorts the sorter refuses.

#include "tests/rdbgrid/RDBGridFixture.h"

#include "components/grid/rDBGridSorter.h"
#include "components/base/ParioCompGlobalCfg.h"
#include "components/base/rHTMLLabel.h"
#include "components/base/rdlg.h"
#include "platform/rtl/Exception.h"
#include "platform/database/Fields.h"

#include <QScrollBar>

namespace {

// Whether the records run in CLUB ascending, NAME descending order.
bool InClubNameDescOrder(TClientDataSet* d)
{
    QString prevClub, prevName;
    bool first = true;
    bool ok = true;
    d->DisableControls();
    const TBookmark b = d->GetBookmark();
    for (d->First(); !d->Eof(); d->Next()) {
        const QString club = d->FieldByName(QStringLiteral("CLUB"))->AsString();
        const QString name = d->FieldByName(QStringLiteral("NAME"))->AsString();
        if (!first) {
            const int c = QString::localeAwareCompare(prevClub.toLower(), club.toLower());
            ok = ok && (c < 0 || (c == 0 && QString::localeAwareCompare(prevName.toLower(), name.toLower()) >= 0));
        }
        prevClub = club;
        prevName = name;
        first = false;
    }
    d->GotoBookmark(b);
    d->EnableControls();
    return ok;
}

// Whether the grid shows its scroll bar of that orientation.
bool ShowsScrollBar(TrDBGrid* G, Qt::Orientation O)
{
    for (QScrollBar* b : G->Widget()->findChildren<QScrollBar*>())
        if (b->orientation() == O && b->isVisibleTo(G->Widget()))
            return true;
    return false;
}

// The in-memory tables of these tests sorted by the same named indexes the
// program's sorter builds on its database queries (the program's sorter
// leaves an in-memory table as it is).
class ClientTableSorter : public TrDBGridSorter_FireDac {
public:
    using TrDBGridSorter_FireDac::TrDBGridSorter_FireDac;
    bool SetSort_CreateIndex(TDataSet* DataSet, const QString&, const QString& DescFields, const QString& Fields) override
    {
        return SetIndex(DataSet, DescFields, Fields);
    }
};

}  // namespace

TEST(RDBGridSortState, NormalFormsPositionsAndDirections)
{
    TrDBGrid g(nullptr);
    g.SetSortFieldName(QStringLiteral(" NAME , ,CLUB "));
    EXPECT_EQ(g.SortFieldName(), QStringLiteral("NAME,CLUB"));
    g.SetSortDirections(QStringLiteral(" d, D ,x"));
    EXPECT_EQ(g.SortDirections(), QStringLiteral("A,D,A"));
    g.SetSortDirections(QStringLiteral("A,D"));
    EXPECT_EQ(g.PosInSortField(QStringLiteral("club")), 2);
    EXPECT_TRUE(g.GetSortDirection(QStringLiteral("CLUB")));
    EXPECT_EQ(g.GetSortDirection(QStringLiteral("CITY")), g.SortDesc());
    EXPECT_EQ(g.ChangeSortDirection(QStringLiteral("NAME")), QStringLiteral("D,D"));
    struct Case {
        const char *names, *dirs, *remove, *outNames, *outDirs;
    } cases[] = {
        {"NAME,CLUB,CITY", "D", "club", "NAME,CITY", "D,A"},
        {"NAME", "d", "", "NAME", "A"},
        {"A, ,B", "D,x", "", "A,B", "D,A"},
        {"", "D", "", "", "D"},
    };
    for (const Case& c : cases) {
        QString n = QString::fromLatin1(c.names), d = QString::fromLatin1(c.dirs);
        TrDBGrid::CheckFormatSortDirection(n, d, QString::fromLatin1(c.remove));
        EXPECT_EQ(n, QString::fromLatin1(c.outNames)) << c.names;
        EXPECT_EQ(d, QString::fromLatin1(c.outDirs)) << c.names;
    }
}

TEST_F(RDBGridTest, SortByTwoFieldsThroughTheSorterKeepsTheRecordAndReSortRestoresTheOrder)
{
    ClientTableSorter sorter(form.get());
    grid->SetSorter(&sorter);
    data->Locate(QStringLiteral("ID"), 7);
    ASSERT_TRUE(grid->ChangeSortEx(QStringLiteral("CLUB,NAME"), QStringLiteral("A,D")));
    EXPECT_EQ(sorter.LastSortString(), QStringLiteral("CLUB, NAME DESC"));
    EXPECT_EQ(data->IndexName(), QStringLiteral("CLUB; NAME_NAME"));
    EXPECT_TRUE(InClubNameDescOrder(data.get()));
    EXPECT_EQ(data->FieldByName(QStringLiteral("ID"))->AsInteger(), 7) << "the current record stays";
    EXPECT_EQ(grid->SortFieldName(), QStringLiteral("CLUB,NAME"));
    // A window puts the data back in its natural order and asks for the sort again.
    data->SetIndexName(QString());
    data->Locate(QStringLiteral("ID"), 12);
    ASSERT_TRUE(grid->ReSort());
    EXPECT_TRUE(InClubNameDescOrder(data.get()));
    EXPECT_EQ(data->FieldByName(QStringLiteral("ID"))->AsInteger(), 12);
    // Sorting by nothing returns to the natural order.
    ASSERT_TRUE(grid->ChangeSortEx(QString(), QString()));
    EXPECT_EQ(data->IndexName(), QString());
    EXPECT_EQ(Ids().first(), 1);
}

TEST_F(RDBGridTest, SortsTheSorterRefuses)
{
    ClientTableSorter sorter(form.get());
    grid->SetSorter(&sorter);
    EXPECT_FALSE(grid->ChangeSortEx(QStringLiteral("NAME,NO_SUCH"), QStringLiteral("A,A")));
    EXPECT_EQ(grid->SortFieldName(), QString()) << "a refused sort leaves the state alone";
    data->Edit();
    EXPECT_FALSE(grid->ChangeSort(QStringLiteral("NAME"), false)) << "not while the record is edited";
    data->Cancel();
    // Without a sorter the sort events decide.
    grid->SetSorter(nullptr);
    QStringList seen;
    grid->OnChangeSortEx = [&](TComponent*, TDataSet*, const TSortFieldNames& N, const TSortDirections& D, bool&) {
        seen << N.join(QLatin1Char(',')) + QLatin1Char('/') + (D.size() == 1 && D[0] ? QStringLiteral("D") : QStringLiteral("?"));
    };
    EXPECT_TRUE(grid->ChangeSort(QStringLiteral("NAME"), true));
    EXPECT_EQ(seen, QStringList{QStringLiteral("NAME/D")});
    EXPECT_TRUE(grid->ReSort());
    EXPECT_EQ(seen.size(), 2);
}

// The program's sorter serves database queries only: an in-memory table
// under it is neither sorted by calling code nor by a title click, and the
// grid's sort state stays empty.
TEST_F(RDBGridTest, TheProgramsSorterLeavesAnInMemoryTableInItsOrder)
{
    TrDBGridSorter_FireDac sorter(form.get());
    grid->SetSorter(&sorter);
    const QList<int> before = Ids();
    EXPECT_FALSE(grid->ChangeSortEx(QStringLiteral("CLUB,NAME"), QStringLiteral("A,D")));
    EXPECT_FALSE(grid->ChangeSort(QStringLiteral("NAME"), true));
    const TRect name = grid->CellRect(2, 0);
    Click((name.Left + name.Right) / 2, (name.Top + name.Bottom) / 2);
    EXPECT_EQ(grid->SortFieldName(), QString());
    EXPECT_EQ(data->IndexName(), QString());
    EXPECT_TRUE(data->IndexDefs().empty()) << "no index was built";
    EXPECT_EQ(Ids(), before);
}

namespace {

// A dataset that refuses every sort index.
class RefusingSorter : public TrDBGridCustomSorter {
public:
    using TrDBGridCustomSorter::TrDBGridCustomSorter;
    bool SetSort_CreateIndex(TDataSet*, const QString&, const QString&, const QString&) override
    {
        throw Exception(QStringLiteral("Index refused"));
    }
};

}  // namespace

// A sort the dataset refuses is reported in an error box that says
// "Error description:" once, above the dataset's own message.
TEST_F(RDBGridTest, ARefusedSortIndexIsReportedOnce)
{
    RefusingSorter sorter(form.get());
    grid->SetSorter(&sorter);
    QStringList lines;
    auto old = SetModalHook([&lines](TCustomForm* F) {
        if (auto* d = dynamic_cast<TrDlgForm*>(F))
            for (TrHTMLLabel* l : d->Lines)
                lines << l->Caption();
        return int(mrOk);
    });
    EXPECT_FALSE(grid->ChangeSort(QStringLiteral("NAME"), false));
    SetModalHook(old);
    const QString all = lines.join(QLatin1Char('\n'));
    EXPECT_EQ(all.count(QStringLiteral("Error description:")), 1) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("Index refused"))) << all.toStdString();
    EXPECT_EQ(grid->SortFieldName(), QString());
}

TEST_F(RDBGridTest, TitleClicksSortAndModifiersAddOrRemoveFields)
{
    ClientTableSorter sorter(form.get());
    grid->SetSorter(&sorter);
    auto title = [&](int col) {
        const TRect r = grid->CellRect(col, 0);
        return TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
    };
    const TPoint name = title(2), club = title(3);
    Click(name.X, name.Y);
    EXPECT_EQ(grid->SortFieldName(), QStringLiteral("NAME"));
    EXPECT_EQ(grid->SortDirections(), QStringLiteral("A"));
    Click(name.X, name.Y);
    EXPECT_EQ(grid->SortDirections(), QStringLiteral("D")) << "a second click turns the order round";
    Click(club.X, club.Y, Qt::ShiftModifier);
    EXPECT_EQ(grid->SortFieldName(), QStringLiteral("NAME,CLUB"));
    EXPECT_EQ(grid->SortDirections(), QStringLiteral("D,A"));
    Render();  // the second field's title shows one order mark
    Click(name.X, name.Y, Qt::ControlModifier);
    EXPECT_EQ(grid->SortFieldName(), QStringLiteral("CLUB")) << "Ctrl takes a field out of the sort";
    EXPECT_EQ(data->IndexName(), QStringLiteral("CLUB_"));
}

// Sorted only through OnChangeSort: one direction for all fields, and a
// click without Shift (Ctrl too) sorts by the clicked column alone.
TEST_F(RDBGridTest, TitleClicksWithOnlyAChangeSortHandler)
{
    QStringList asked;
    grid->OnChangeSort = [&](TComponent*, TDataSet*, const QString& Fields, bool Desc, bool& Ok) {
        asked << Fields + (Desc ? QStringLiteral(" D") : QStringLiteral(" A"));
        Ok = true;
    };
    auto title = [&](int col) {
        const TRect r = grid->CellRect(col, 0);
        return TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
    };
    const TPoint name = title(2), club = title(3);
    Click(name.X, name.Y);
    Click(club.X, club.Y, Qt::ShiftModifier);
    Click(name.X, name.Y, Qt::ControlModifier);
    EXPECT_EQ(asked, (QStringList{QStringLiteral("NAME A"), QStringLiteral("NAME,CLUB A"), QStringLiteral("NAME D")}));
    EXPECT_EQ(grid->SortFieldName(), QStringLiteral("NAME"));
}

// A grid sorted through OnChangeSort alone has one direction for the whole
// sort: every sorted title shows it, the second field's too.
TEST_F(RDBGridTest, AChangeSortHandlersOneDirectionShowsOnEverySortedTitle)
{
    grid->OnChangeSort = [&](TComponent*, TDataSet*, const QString&, bool, bool& Ok) { Ok = true; };
    auto centre = [&](int col) {
        const TRect r = grid->CellRect(col, 0);
        return TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
    };
    const TPoint name = centre(2), club = centre(3);
    Click(name.X, name.Y);
    Click(name.X, name.Y);
    Click(club.X, club.Y, Qt::ShiftModifier);
    ASSERT_EQ(grid->SortFieldName(), QStringLiteral("NAME,CLUB"));
    ASSERT_TRUE(grid->SortDesc()) << "the handler was told: descending";
    const TRect cell = grid->CellRect(3, 0);
    const QImage shown = Render().copy(cell.Left, cell.Top, cell.Width(), cell.Height());
    // The same titles drawn with a direction per field.
    grid->OnChangeSort = nullptr;
    ClientTableSorter sorter(form.get());
    grid->SetSorter(&sorter);
    ASSERT_TRUE(grid->ChangeSortEx(QStringLiteral("NAME,CLUB"), QStringLiteral("D,D")));
    const QImage desc = Render().copy(cell.Left, cell.Top, cell.Width(), cell.Height());
    ASSERT_TRUE(grid->ChangeSortEx(QStringLiteral("NAME,CLUB"), QStringLiteral("D,A")));
    const QImage asc = Render().copy(cell.Left, cell.Top, cell.Width(), cell.Height());
    ASSERT_NE(desc, asc);
    EXPECT_EQ(shown, desc) << "CLUB shows the descending glyph";
}

TEST_F(RDBGridTest, SortOrderMarksLieOverTheSortGlyph)
{
    ClientTableSorter sorter(form.get());
    grid->SetSorter(&sorter);
    const TRect cell = grid->CellRect(3, 0);  // CLUB's title
    // The columns of the cell where two pictures differ.
    auto changed = [&](const QImage& A, const QImage& B) {
        std::pair<int, int> span{cell.Right, cell.Left - 1};
        for (int y = cell.Top; y < cell.Bottom; ++y)
            for (int x = cell.Left; x < cell.Right; ++x)
                if (A.pixel(x, y) != B.pixel(x, y))
                    span = {std::min(span.first, x), std::max(span.second, x)};
        return span;
    };
    const QImage plain = Render();
    ASSERT_TRUE(grid->ChangeSortEx(QStringLiteral("CLUB"), QStringLiteral("A")));
    const QImage first = Render();
    ASSERT_TRUE(grid->ChangeSortEx(QStringLiteral("NAME,CLUB,ID"), QStringLiteral("A,A,A")));
    const QImage second = Render();
    const auto glyph = changed(plain, first);
    const auto marks = changed(first, second);
    ASSERT_LE(glyph.first, glyph.second) << "the sort glyph is drawn";
    ASSERT_LE(marks.first, marks.second) << "the second sort field shows a mark";
    EXPECT_GE(marks.first, glyph.first) << "the mark is not drawn into the title text";
    EXPECT_LE(marks.second, glyph.second + 1);
}

TEST_F(RDBGridTest, ASavedRowPositionKeepsTheRecordOnItsScreenRow)
{
    grid->SetHeight(200);
    data->First();
    data->MoveBy(15);
    data->MoveBy(-3);
    const int row = grid->DataLink()->ActiveRecord(), recNo = data->RecNo();
    ASSERT_GT(row, 0);
    // A walk through the records that comes back to the same one.
    grid->SaveRowPos(true);
    const TBookmark b = data->GetBookmark();
    data->Last();
    data->GotoBookmark(b);
    ASSERT_NE(grid->DataLink()->ActiveRecord(), row) << "the walk moved the rows";
    grid->RestoreRowPos();
    EXPECT_EQ(data->RecNo(), recNo);
    EXPECT_EQ(grid->DataLink()->ActiveRecord(), row);
    EXPECT_EQ(grid->Row(), row + 1) << "the same screen row, below the titles";
    // A walk that ends on another record leaves the rows as they are.
    grid->SaveRowPos(true);
    data->First();
    data->MoveBy(2);
    const int other = grid->DataLink()->ActiveRecord();
    grid->RestoreRowPos();
    EXPECT_EQ(data->RecNo(), 3);
    EXPECT_EQ(grid->DataLink()->ActiveRecord(), other);
}

// A scroll handler that raises while the row is put back leaves the grid
// and the dataset's controls following the data again.
TEST_F(RDBGridTest, ARowPositionRestoredThroughARaisingScrollHandlerFreezesNothing)
{
    grid->SetHeight(200);
    data->First();
    data->MoveBy(15);
    data->MoveBy(-3);
    grid->SaveRowPos(true);
    const TBookmark b = data->GetBookmark();
    data->Last();
    data->GotoBookmark(b);
    data->AfterScroll = [](TDataSet*) { throw std::runtime_error("scroll"); };
    grid->RestoreRowPos();
    data->AfterScroll = nullptr;
    EXPECT_FALSE(data->ControlsDisabled()) << "the bound controls follow the dataset";
    EXPECT_FALSE(grid->Updating()) << "the grid paints again";
}

TEST_F(RDBGridTest, RecordScanRestoresPositionEventsAndFilter)
{
    data->SetFilter(QStringLiteral("STATUS = '0'"));
    data->SetFiltered(true);
    data->SetRecNo(4);
    const int id = data->FieldByName(QStringLiteral("ID"))->AsInteger();
    scrolls = 0;
    int reasons = 0, calls = 0;
    grid->BeforeScanDataset = [&](TComponent*, TDataSet*, int R) { reasons += R; };
    grid->ScanAllRecords(5, 2, true, false, [&](TDataSet*, int) { ++calls; });
    EXPECT_EQ(calls, 3) << "at most MaxRecords + 1 records";
    calls = 0;
    grid->ScanAllRecords(5, 0, false, false, [&](TDataSet*, int) { ++calls; });
    EXPECT_EQ(calls, 1) << "only the current record";
    // A callback that raises leaves neither the filter off nor the record moved.
    EXPECT_THROW(grid->ScanAllRecords(4, 0, true, true, [&](TDataSet* D, int I) {
        if (I == 3)
            throw std::runtime_error("scan");
        (void)D;
    }),
                 std::runtime_error);
    EXPECT_TRUE(data->Filtered());
    EXPECT_EQ(data->FieldByName(QStringLiteral("ID"))->AsInteger(), id);
    EXPECT_EQ(scrolls, 0) << "scans raise no scroll events";
    EXPECT_EQ(reasons, 14);
    EXPECT_TRUE(data->BeforeScroll != nullptr);

    // The caller's object reaches every call, with the record's index.
    struct TIds : TPersistent {
        QStringList Ids;
    } obj;
    data->SetFiltered(false);
    grid->ScanAllRecords(&obj, 4, 2, true, false, [](TPersistent* Obj, TDataSet* D, int RecIndex) {
        static_cast<TIds*>(Obj)->Ids << QStringLiteral("%1:%2").arg(RecIndex).arg(D->FieldByName(QStringLiteral("ID"))->AsInteger());
    });
    EXPECT_EQ(obj.Ids.join(QLatin1Char(' ')), QStringLiteral("0:1 1:2 2:3"));
}

TEST_F(RDBGridTest, AssignFrozenColumnsAndFieldLists)
{
    grid->FieldsAsBoolean.Add(QStringLiteral("RENTED=K;E"));
    grid->SetSortFieldName(QStringLiteral("NAME"));
    grid->SetColorHotTrackRow(clYellow);
    TrDBGrid copy(form.get());
    copy.Assign(*grid);
    EXPECT_EQ(copy.FieldsAsBoolean.Values(QStringLiteral("RENTED")), QStringLiteral("K;E"));
    EXPECT_EQ(copy.SortFieldName(), QString()) << "the sort state is not copied";
    EXPECT_EQ(copy.ColorHotTrackRow(), clYellow);
    EXPECT_EQ(copy.Columns()->Count(), grid->Columns()->Count());
    // Frozen columns: three of six with an indicator, clamped to leave one scrolling.
    EXPECT_EQ(grid->SetFixedCols(3), 3);
    EXPECT_EQ(grid->FixedCols(), 4);
    EXPECT_EQ(grid->GetFixedCols(), 3);
    EXPECT_EQ(grid->SetFixedCols(10), 5);
    EXPECT_EQ(grid->SetFixedCols(0), 0);
    // The columns for the export engines, with the titles the grid shows.
    TStringList l;
    EXPECT_EQ(GetFldListrDBGrid(grid, &l, FldDef(fdGetLabels) | FldDef(fdAllField)), 6);
    grid->Columns()->Items(1)->Title()->SetCaption(QStringLiteral("Nimi"));
    GetFldListrDBGrid(grid, &l, FldDef(fdGetLabels) | FldDef(fdAllField));
    EXPECT_EQ(l[1], QStringLiteral("Nimi"));
    // Every refill, with the titles or without, is one change for the
    // list's listener, and it hears the list complete.
    grid->Columns()->Items(2)->SetVisible(false);
    const struct {
        TGetFldDefs defs;
        int count;
        const char* second;
    } refills[] = {{TGetFldDefs(FldDef(fdGetLabels) | FldDef(fdAllField)), 6, "Nimi"},
                   {TGetFldDefs(FldDef(fdGetLabels) | FldDef(fdAllField) | FldDef(fdVisibleFieldOnly)), 5, "Nimi"},
                   {FldDef(fdAllField), 6, "NAME"},
                   {TGetFldDefs(FldDef(fdGetLabels) | FldDef(fdGetIndex) | FldDef(fdAllField)), 6, "1"}};
    for (const auto& r : refills) {
        l.Clear();
        l.Add(QStringLiteral("vanha"));
        QStringList heard;
        l.OnChange = [&] { heard << QString::number(l.Count()); };
        EXPECT_EQ(GetFldListrDBGrid(grid, &l, r.defs), r.count);
        EXPECT_EQ(heard, QStringList({QString::number(r.count)})) << r.second;
        EXPECT_EQ(l[1], QLatin1String(r.second));
        l.OnChange = nullptr;
    }
}

TEST_F(RDBGridTest, TitleWidthsCountLinesButtonsAndFunnelsAndCodeWidthsAreReported)
{
    TColumn* name = grid->Columns()->Items(1);
    name->Title()->SetCaption(QStringLiteral("Juoksijan koko nimi"));
    const int oneLine = grid->GetTitleWidth(name);
    grid->SetTitleLines(3);
    const int threeLines = grid->GetTitleWidth(name);
    EXPECT_LT(threeLines, oneLine) << "a title of three lines is as wide as its widest line";
    grid->SetTitleLines(1);
    grid->OptionsEx2().Filters.FunnelBtn = true;
    EXPECT_EQ(grid->GetTitleWidth(name), oneLine + rGlyphs.FilterWidth(grid->ScaleRatio()) + 6);
    grid->OptionsEx2().Filters.FunnelBtn = false;
    // A width set by code is reported as not manual.
    std::vector<std::pair<TColumn*, bool>> changes;
    grid->OnColWidthChanged = [&](TComponent*, TColumn* C, bool Manual) { changes.push_back({C, Manual}); };
    grid->SetOneColumnWidth(cwLabelWidth, name, 0);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].first, name);
    EXPECT_FALSE(changes[0].second);
    EXPECT_EQ(name->Width(), oneLine);
}

// Fitting one column measures a memo by its data type; fitting all columns
// measures whatever the grid shows as memo text, a blob read as memo too.
TEST_F(RDBGridTest, AOneColumnFitMeasuresMemosByTheirDataType)
{
    bool& asMemo = ParioCompConfig.rDBToolCfg.BlobField_ftBlobAsMemo;
    const bool saved = asMemo;
    asMemo = true;
    TClientDataSet notes;
    notes.AddField(QStringLiteral("B"), ftBlob);
    notes.AddField(QStringLiteral("M"), ftWideMemo);
    notes.CreateDataSet();
    const QString text = QStringLiteral("Pitka muistiinpano juoksijan lahdosta");
    notes.AppendRecord({text.toLatin1(), text});
    notes.First();
    src->SetDataSet(&notes);
    grid->Columns()->SetState(csDefault);
    grid->LayoutChanged();
    grid->OptionsEx2().Editors.Memo = obtContent;
    TColumn* blob = grid->Columns()->Items(0);
    TColumn* memo = grid->Columns()->Items(1);
    for (TColumn* c : {blob, memo}) {
        c->SetWidth(30);
        grid->SetOneColumnWidth(cwDataWidth, c, 0);
    }
    EXPECT_GT(memo->Width(), 100);
    EXPECT_LT(blob->Width(), memo->Width()) << "a blob is no memo by its type";
    grid->SetColumnWidth(cwDataWidth, 0);
    EXPECT_EQ(blob->Width(), memo->Width()) << "all columns: measured as the memo text it shows";
    src->SetDataSet(data.get());
    asMemo = saved;
}

// The same-width and automatic modes share out the room left of a vertical
// scroll bar and inside the border, so no horizontal bar appears; the bar's
// room is kept also while no vertical bar shows, so none appears as rows come.
TEST_F(RDBGridTest, WidthModesFitBesideTheVerticalScrollBar)
{
    for (TBorderStyle border : {bsSingle, bsNone}) {
        grid->SetBorderStyle(border);
        for (TColumnWidth mode : {cwSameWidth, cwAutoWidth}) {
            SCOPED_TRACE(int(mode) * 10 + int(border));
            grid->SetColumnWidth(cwNone);
            for (int i = 0; i < grid->Columns()->Count(); ++i)
                grid->Columns()->Items(i)->SetWidth(200);
            ASSERT_TRUE(ShowsScrollBar(grid, Qt::Horizontal)) << "too wide at first";
            grid->SetColumnWidth(mode);
            EXPECT_TRUE(ShowsScrollBar(grid, Qt::Vertical));
            EXPECT_FALSE(ShowsScrollBar(grid, Qt::Horizontal));
        }
    }
    grid->SetBorderStyle(bsNone);
    grid->SetVisible(false);  // a shown data grid always keeps its vertical bar
    grid->SetScrollBars(ssHorizontal);
    grid->SetColumnWidth(cwNone);
    grid->SetColumnWidth(cwSameWidth);
    ASSERT_FALSE(ShowsScrollBar(grid, Qt::Vertical));
    int used = (grid->Options() & dgIndicator) ? grid->ColWidths(0) : 0;
    for (int i = 0; i < grid->Columns()->Count(); ++i)
        used += grid->Columns()->Items(i)->Width() + 1;
    EXPECT_LE(used, grid->Width() - TCustomGrid::ScrollBarSize());
    EXPECT_GT(used, grid->Width() - TCustomGrid::ScrollBarSize() - 2 * grid->Columns()->Count()) << "the rest is shared out";
}

// The width mode written as the grid's ColumnWidth is applied at once and
// kept, except for the one-time fits, which read back cwNone; the kept mode
// is applied again when the dataset is opened anew.
TEST_F(RDBGridTest, TheColumnWidthPropertyKeepsAllButTheOneTimeModes)
{
    const std::pair<TColumnWidth, TColumnWidth> kept[] = {
        {cwNone, cwNone},           {cwDefaultWidth, cwNone},     {cwSameWidth, cwSameWidth},
        {cwAutoWidth, cwAutoWidth}, {cwDataWidth, cwNone},        {cwLabelWidth, cwLabelWidth},
        {cwDataLabelWidth, cwNone}, {cwHideEmptyCol, cwHideEmptyCol},
    };
    for (const auto& [mode, stored] : kept) {
        SCOPED_TRACE(int(mode));
        grid->SetColumnWidth(mode);
        EXPECT_EQ(grid->ColumnWidth(), stored);
    }
    auto* cols = grid->Columns();
    grid->SetColumnWidth(cwSameWidth);
    const int same = cols->Items(1)->Width();
    EXPECT_EQ(cols->Items(0)->Width(), same) << "applied at once";
    cols->Items(1)->SetWidth(same + 40);
    data->Close();
    data->Open();
    EXPECT_EQ(cols->Items(1)->Width(), same) << "applied again on opening";
}
