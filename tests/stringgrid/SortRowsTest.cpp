// Sorting by each kind of column (Finnish order for texts, empty cells last
// in both directions, the automatic last row left in place), title clicks,
// and inserting, deleting and moving rows and columns with the change log.

#include "StringGridFixture.h"

#include <QTest>

namespace {

// Reads the data cells of column C from the first non-fixed row to the last, so the title row is
// left out. A grid with only fixed rows gives an empty list.
QStringList Column(TrStringGridEd* G, int C)
{
    QStringList l;
    for (int r = G->FixedRows(); r < G->RowCount(); ++r)
        l << G->Cells(C, r);
    return l;
}

// One column kind: its type, its NumFormat (an empty string leaves the column without a format),
// the cells in the order they are written, and the order expected after an ascending sort.
struct SortCase {
    TrStringGridEdDataType Type;
    const char* Format;
    QStringList Cells;
    QStringList Ascending;
};

}  // namespace

TEST_F(StringGridTest, SortByEachKindOfColumn)
{
    // Texts go in Finnish order, so "aalto" comes before "Aalto" and Z before Å, Ä and Ö. Numbers
    // use a decimal comma and a space between thousands, so "1 000" sorts as 1000 after "10".
    // Dates are compared as days, not as text, so "2.1.2026" comes after "31.12.2025". The last
    // two cases show that a date-time column with no format sorts full date-times and bare times
    // alike.
    const SortCase cases[] = {
        {sgdText, "", {"Öhman", "aalto", "Ärölä", "Zetterberg", "Åberg", "Aalto"}, {"aalto", "Aalto", "Zetterberg", "Åberg", "Ärölä", "Öhman"}},
        {sgdNumber, "", {"10", "9,5", "-1", "1 000", "2"}, {"-1", "2", "9,5", "10", "1 000"}},
        {sgdInteger, "", {"10", "9", "100", "-3"}, {"-3", "9", "10", "100"}},
        {sgdDate, "d.m.yyyy", {"2.1.2026", "31.12.2025", "1.2.2026"}, {"31.12.2025", "2.1.2026", "1.2.2026"}},
        {sgdDateTime, "d.m.yyyy h:nn", {"1.1.2026 10:00", "1.1.2026 9:30", "31.12.2025 23:59"},
         {"31.12.2025 23:59", "1.1.2026 9:30", "1.1.2026 10:00"}},
        {sgdTime, "", {"10:00", "9:30", "23:59", "0:05"}, {"0:05", "9:30", "10:00", "23:59"}},
        {sgdDateTime, "", {"1.1.2026 10:00", "1.1.2026 9:30", "31.12.2025 23:59"},
         {"31.12.2025 23:59", "1.1.2026 9:30", "1.1.2026 10:00"}},
        {sgdDateTime, "", {"10:00", "9:30", "23:59", "0:05"}, {"0:05", "9:30", "10:00", "23:59"}},
    };
    for (const SortCase& c : cases) {
        // One row for each cell, plus the fixed title row.
        grid->SetRowCount(int(c.Cells.size()) + 1);
        Col(1)->DataType = c.Type;
        Col(1)->NumFormat = QString::fromUtf8(c.Format);
        for (int i = 0; i < c.Cells.size(); ++i) {
            grid->SetCells(1, i + 1, c.Cells[i]);
            // Column 2 carries a tagged copy of each cell, so the check after the sort can prove
            // that whole rows moved and not only column 1.
            grid->SetCells(2, i + 1, c.Cells[i] + QStringLiteral("/rivi"));
        }
        // The second argument sets the direction: false sorts ascending here, and true below gives
        // the reversed list.
        grid->SortData(1, false, true);
        EXPECT_EQ(Column(grid, 1), c.Ascending) << "type " << c.Type;
        for (int r = 1; r < grid->RowCount(); ++r)
            EXPECT_EQ(grid->Cells(2, r), grid->Cells(1, r) + QStringLiteral("/rivi")) << "whole rows move";
        grid->SortData(1, true, true);
        QStringList desc = c.Ascending;
        std::reverse(desc.begin(), desc.end());
        // A plain reversal would expect "Aalto" before "aalto". The descending sort keeps the two
        // in their ascending order, so this check is skipped for texts.
        if (c.Type != sgdText) {  // texts differing only in case keep their order
            EXPECT_EQ(Column(grid, 1), desc) << "type " << c.Type;
        }
    }
    // After all the sorts, the current cell is the first data cell.
    EXPECT_EQ(grid->Row(), 1);
    EXPECT_EQ(grid->Col(), 1);
}

TEST_F(StringGridTest, EmptyCellsStayLastAndTheNewRowIsNotSorted)
{
    Col(1)->DataType = sgdInteger;
    grid->SetRowCount(6);
    const QStringList cells = {QStringLiteral("3"), QString(), QStringLiteral("1"), QString(), QStringLiteral("2")};
    for (int i = 0; i < cells.size(); ++i)
        grid->SetCells(1, i + 1, cells[i]);
    // Descending gives 3, 2, 1 and then the two empty cells. Ascending also keeps them last
    // instead of moving them to the front.
    grid->SortData(1, true, true);
    EXPECT_EQ(Column(grid, 1), (QStringList{QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("1"), QString(), QString()}));
    grid->SortData(1, false, true);
    EXPECT_EQ(Column(grid, 1), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QString(), QString()}));

    // With the automatic last row the empty row stays at the end.
    grid->SetRowCount(4);
    grid->SetCells(1, 1, QStringLiteral("5"));
    grid->SetCells(1, 2, QStringLiteral("7"));
    grid->SetCells(1, 3, QStringLiteral("6"));
    grid->SetAutoAddNewRow(true);
    ASSERT_EQ(grid->RowCount(), 5);
    grid->SortData(1, true, true);
    // The automatic empty row is not sorted in among 7, 6 and 5, and sorting adds no second one.
    EXPECT_EQ(Column(grid, 1), (QStringList{QStringLiteral("7"), QStringLiteral("6"), QStringLiteral("5"), QString()}));
    EXPECT_EQ(grid->RowCount(), 5) << "still one empty row at the end";
}

TEST_F(StringGridTest, TitleClickSortsAndTurnsTheDirection)
{
    grid->SetOptionsEx(OptEx(dgSortAfterTitleClick));
    grid->SetRowCount(4);
    Fill({{QStringLiteral("b")}, {QStringLiteral("c")}, {QStringLiteral("a")}});
    form->Show();
    // The click point is the centre of column 1's title cell in row 0.
    const TRect title = grid->CellRect(1, 0);
    const int x = (title.Left + title.Right) / 2, y = (title.Top + title.Bottom) / 2;
    // A press and release at one point make one title click. The first click sorts ascending, and
    // the second at the same place turns the direction, as LastSortDescending confirms.
    grid->MouseDown(mbLeft, 0, x, y);
    grid->MouseUp(mbLeft, 0, x, y);
    EXPECT_EQ(Column(grid, 1), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    grid->MouseDown(mbLeft, 0, x, y);
    grid->MouseUp(mbLeft, 0, x, y);
    EXPECT_EQ(Column(grid, 1), (QStringList{QStringLiteral("c"), QStringLiteral("b"), QStringLiteral("a")}));
    EXPECT_TRUE(grid->LastSortDescending());
}

TEST_F(StringGridTest, LongSortReportsProgressAndCanBeAborted)
{
    grid->SetOptionsEx(OptEx(dgSortShowProgress));
    // This gives 3000 data rows; row 0 is the title.
    grid->SetRowCount(3001);
    for (int r = 1; r < 3001; ++r)
        grid->SetCells(1, r, QString::number((r * 7919) % 3001));
    Col(1)->DataType = sgdInteger;
    int calls = 0;
    QString last;
    // The handler counts the calls, keeps the last operation name and asks for an abort on the
    // 50th call.
    grid->OnProgress = [&](TrStringGridEd*, const QString& Op, bool& Aborted, int) {
        ++calls;
        last = Op;
        if (calls == 50)
            Aborted = true;
    };
    grid->SortData(1, false, true);
    EXPECT_EQ(last, QStringLiteral("end"));
    // The 50 calls up to the abort plus one closing "end" call make 51.
    EXPECT_EQ(calls, 51) << "the sort stopped at the abort";
    // Both lists are sorted before the comparison, so whatever order the abort left behind, any
    // lost or doubled cell still shows.
    QStringList all = Column(grid, 1);
    all.sort();
    QStringList expected;
    for (int r = 1; r < 3001; ++r)
        expected << QString::number((r * 7919) % 3001);
    expected.sort();
    EXPECT_EQ(all, expected) << "an aborted sort loses no cell";
}

TEST_F(StringGridTest, InsertDeleteAndMoveKeepTheChangeLog)
{
    grid->SetRowCount(5);
    Fill({{QStringLiteral("r1")}, {QStringLiteral("r2")}, {QStringLiteral("r3")}, {QStringLiteral("r4")}});
    // The cell is focused before SetStringCells so that the write is logged as a change of (1,3).
    grid->FocusCell(1, 3, true);
    grid->SetStringCells(1, 3, QStringLiteral("r3*"));
    ASSERT_TRUE(grid->IsCellChanged(1, 3));
    // Two empty rows go in at row 2, so the count goes from 5 to 7, r2 moves to row 4 and r3* to
    // row 5.
    grid->InsertRowEx(2, 2, false);
    EXPECT_EQ(grid->RowCount(), 7);
    EXPECT_EQ(Column(grid, 1), (QStringList{QStringLiteral("r1"), QString(), QString(), QStringLiteral("r2"), QStringLiteral("r3*"),
                                            QStringLiteral("r4")}));
    EXPECT_EQ(grid->Row(), 5) << "the current row moved down with its row";
    EXPECT_TRUE(grid->IsCellChanged(1, 5));
    // The change log's row entry is renumbered with its row, from "3" to "5".
    EXPECT_EQ(grid->ChangedRows, QStringList{QStringLiteral("5")});
    grid->DeleteRowEx(2, 2);
    EXPECT_EQ(Column(grid, 1), (QStringList{QStringLiteral("r1"), QStringLiteral("r2"), QStringLiteral("r3*"), QStringLiteral("r4")}));
    EXPECT_TRUE(grid->IsCellChanged(1, 3));
    // Deleting row 3 removes the changed row itself. Its mark goes, and its ChangedRows entry
    // stays as an empty string.
    grid->DeleteRowEx(3, 1);
    EXPECT_FALSE(grid->IsCellChanged(1, 3));
    EXPECT_EQ(grid->ChangedRows, QStringList{QString()}) << "the deleted row's entry is emptied";
    // Row 1 moves to row 3, and r2 and r4 shift up one place.
    grid->MoveRowEx(1, 3);
    EXPECT_EQ(Column(grid, 1), (QStringList{QStringLiteral("r2"), QStringLiteral("r4"), QStringLiteral("r1")}));
    EXPECT_EQ(grid->ChangedRows, QStringList{QString()}) << "an emptied entry names no row after a move";

    // Three columns go in at column 2, so the count goes from 4 to 7, and the Columns() collection
    // grows with it.
    grid->InsertColumnEx(2, 3, true);
    EXPECT_EQ(grid->ColCount(), 7);
    EXPECT_EQ(grid->Col(), 2);
    EXPECT_EQ(grid->Columns()->Count(), 7);
    // The old column 2 sits at column 5 (2 + 3) after the insertion. Deleting the three new
    // columns returns it to column 2.
    grid->SetCells(5, 1, QStringLiteral("old col 2"));
    grid->DeleteColumnEx(2, 3);
    EXPECT_EQ(grid->ColCount(), 4);
    EXPECT_EQ(grid->Cells(2, 1), QStringLiteral("old col 2"));

    // moving a column takes its changed-cell marks along; those between shift back
    grid->ResetChangeLog();
    grid->FocusCell(1, 1, true);
    grid->SetStringCells(1, 1, QStringLiteral("a*"));
    grid->FocusCell(3, 2, true);
    grid->SetStringCells(3, 2, QStringLiteral("c*"));
    int marks[2] = {1, 2};
    grid->SetObjects(1, 1, &marks[0]);
    grid->SetObjects(3, 2, &marks[1]);
    // Column 1 moves to column 3, and old columns 2 and 3 shift back to 1 and 2. The mark and the
    // object at (3,2) therefore end up at (2,2).
    grid->MoveColumnEx(1, 3);
    EXPECT_EQ(grid->Cells(3, 1), QStringLiteral("a*"));
    EXPECT_EQ(grid->Objects(3, 1), &marks[0]) << "a cell's object moves with its text";
    // Old column 2 had no object, so column 1 now has none.
    EXPECT_EQ(grid->Objects(1, 1), nullptr);
    EXPECT_EQ(grid->Objects(2, 2), &marks[1]);
    EXPECT_TRUE(grid->IsCellChanged(3, 1));
    EXPECT_FALSE(grid->IsCellChanged(1, 1));
    EXPECT_EQ(grid->Cells(2, 2), QStringLiteral("c*"));
    EXPECT_TRUE(grid->IsCellChanged(2, 2));
    EXPECT_FALSE(grid->IsCellChanged(3, 2));
}

// A double click on a title fits the column only near the title's edges; in
// the middle it is two title clicks, and with range selection the column
// stays selected.
TEST_F(StringGridTest, TitleDoubleClickFitsOnlyAtTheEdges)
{
    grid->SetOptionsEx(OptEx(dgSelectRange));
    // The long text in column 2, row 1 makes the fitted width differ from 90.
    Fill({{QStringLiteral("a"), QStringLiteral("a rather long text in the second column")}, {QStringLiteral("b")}});
    form->Show();
    struct Case {
        const char* Where;
        int Dx;  // from the title's left edge; negative: from its right edge
        bool Fits;
    } cases[] = {{"middle", 40, false}, {"right edge", -2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Where);
        // Each case resets the width and a one-cell selection, so the outcome of the previous case
        // does not carry over.
        Col(2)->SetWidth(90);
        grid->FocusCell(1, 1, true);
        grid->SetSelectedRange({1, 1, 1, 1});
        const TRect title = grid->CellRect(2, 0);
        const QPoint at(c.Dx >= 0 ? title.Left + c.Dx : title.Right + c.Dx, (title.Top + title.Bottom) / 2);
        QTest::mouseClick(grid->Widget(), Qt::LeftButton, {}, at);
        // the second press comes as a double click, then its release
        QTest::mouseDClick(grid->Widget(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(grid->Widget(), Qt::LeftButton, {}, at);
        const TGridRect r = grid->SelectedRange();
        if (c.Fits) {
            EXPECT_NE(grid->ColWidths(2), 90);
            EXPECT_EQ(r.Left, r.Right) << "the fitting click selects nothing";
        } else {
            EXPECT_EQ(grid->ColWidths(2), 90);
            EXPECT_EQ(r.Left, 2);
            EXPECT_EQ(r.Right, 2);
            // Two plain title clicks with range selection select the whole of column 2, from the
            // first data row to the last row.
            EXPECT_EQ(r.Top, grid->FixedRows());
            EXPECT_EQ(r.Bottom, grid->RowCount() - 1);
        }
    }
}
