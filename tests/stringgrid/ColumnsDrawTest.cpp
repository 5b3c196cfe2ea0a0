// Columns kept in step with the grid, widths of hidden columns, per-cell
// resolution, check-list texts, and the drawn cells (check boxes, bars,
// titles, validity colours) seen through a bitmap.

#include "StringGridFixture.h"

#include <map>


TEST_F(StringGridTest, ColumnsFollowTheColumnCountAndKeepHiddenWidths)
{
    // The column collection holds one item per grid column, so its count follows every
    // SetColCount; a new item starts at the grid's default width, as text, with no button.
    grid->SetColCount(3);
    ASSERT_EQ(grid->Columns()->Count(), 3);
    EXPECT_EQ(Col(2)->Width(), grid->DefaultColWidth());
    EXPECT_EQ(Col(2)->DataType, sgdText);
    EXPECT_EQ(Col(2)->ButtonStyle(), sgbNone);
    Col(2)->SetTitleCaption(QStringLiteral("Seura"));
    // Growing to 5 and shrinking to 2 drops items from the end, so index 2 is gone and the caption
    // set on it goes with it.
    grid->SetColCount(5);
    grid->SetColCount(2);
    EXPECT_EQ(grid->Columns()->Count(), 2) << "columns go from the end";
    grid->SetColCount(3);
    EXPECT_EQ(Col(2)->TitleCaption(), QString()) << "a new column starts with defaults";

    Col(1)->SetWidth(120);
    // The grid's width is set after the column's, so 140 is the last width given, not 120.
    grid->SetColWidths(1, 140);  // the user sizes the column
    Col(1)->SetVisible(false);
    // A hidden column reports -1 as its grid width; showing it again brings back the 140 it had,
    // and the column object reads that value too.
    EXPECT_EQ(grid->ColWidths(1), -1);
    Col(1)->SetVisible(true);
    EXPECT_EQ(grid->ColWidths(1), 140);
    EXPECT_EQ(Col(1)->Width(), 140);
    // restoring the defaults gives the grid column the default width too
    Col(2)->SetWidth(150);
    ASSERT_EQ(grid->ColWidths(2), 150);
    // RestoreDefaults resets the width both in the column object and in the grid's own width
    // table.
    Col(2)->RestoreDefaults();
    EXPECT_EQ(Col(2)->Width(), grid->DefaultColWidth());
    EXPECT_EQ(grid->ColWidths(2), grid->DefaultColWidth());
}

TEST_F(StringGridTest, PerCellResolutionAndRefiningEvents)
{
    // With AutoAlignment a number column is right-aligned and a text column left-aligned; column
    // 3's explicit centre is kept.
    Col(1)->DataType = sgdNumber;
    Col(1)->AutoAlignment = true;
    Col(2)->AutoAlignment = true;
    Col(3)->SetAlignment(taCenter);
    EXPECT_EQ(grid->GetDataAlignment(1, 1), taRightJustify);
    EXPECT_EQ(grid->GetDataAlignment(2, 1), taLeftJustify);
    EXPECT_EQ(grid->GetDataAlignment(3, 1), taCenter);
    // The handler refines the column's type per cell: row 2 of any column reads as a date, while
    // row 1 keeps the column's sgdNumber.
    grid->OnGetDataType = [](TrStringGridEd*, int, TrStringGridEdDataType& T, int ARow) {
        if (ARow == 2)
            T = sgdDate;
    };
    // The edit style is resolved per cell as well; here any row of column 3 becomes a check box.
    grid->OnGetEditStyle = [](TrStringGridEd*, int ACol, TrStringGridEdEditStyle& S, int) {
        if (ACol == 3)
            S = sgbCheckbox;
    };
    EXPECT_EQ(grid->GetDataType(1, 1), sgdNumber);
    EXPECT_EQ(grid->GetDataType(1, 2), sgdDate);
    EXPECT_EQ(grid->GetEditStyleEx(3, 4), sgbCheckbox);
    // Row 0 and column 0 are the fixed ones, their crossing is the corner, and column 9 lies past
    // the column count.
    EXPECT_EQ(grid->GetCoordPosition(0, 0), cpFixedCorner);
    EXPECT_EQ(grid->GetCoordPosition(2, 0), cpFixedRow);
    EXPECT_EQ(grid->GetCoordPosition(0, 2), cpFixedCol);
    EXPECT_EQ(grid->GetCoordPosition(2, 2), cpDataCell);
    EXPECT_EQ(grid->GetCoordPosition(9, 2), cpOutside);
    // A title row cell shows its column's TitleCaption, not the raw text stored in row 0.
    Col(2)->SetTitleCaption(QStringLiteral("Nimi"));
    grid->SetCells(2, 0, QStringLiteral("raw"));
    EXPECT_EQ(grid->GetCellText(2, 0), QStringLiteral("Nimi"));
    EXPECT_EQ(grid->GetCellText(3, 0), QString());
}

TEST_F(StringGridTest, CheckListTexts)
{
    TrStringGridEdColumn* c = Col(1);
    c->SetButtonStyle(sgbDropDownCheckList);
    c->PickList = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    // The text is split at commas and, by default, compared ignoring case, so "C" matches "c".
    EXPECT_TRUE(c->CheckListContainValue(QStringLiteral("a,C"), QStringLiteral("c")));
    // "a, c" splits into "a" and " c"; the leading space makes the second part differ from "c".
    EXPECT_FALSE(c->CheckListContainValue(QStringLiteral("a, c"), QStringLiteral("c"))) << "parts are not trimmed";
    c->CheckListCaseSensitive = true;
    EXPECT_FALSE(c->CheckListContainValue(QStringLiteral("a,C"), QStringLiteral("c")));
    c->CheckListCaseSensitive = false;
    // Adding to an empty text gives the value alone.
    EXPECT_EQ(c->CheckListAddValue(QString(), QStringLiteral("b")), QStringLiteral("b"));
    // "A" already matches "a" ignoring case, so nothing is appended.
    EXPECT_EQ(c->CheckListAddValue(QStringLiteral("a"), QStringLiteral("A")), QStringLiteral("a"));
    // A new value is appended at the end after a comma.
    EXPECT_EQ(c->CheckListAddValue(QStringLiteral("a,c"), QStringLiteral("b")), QStringLiteral("a,c,b"));
    // Besides dropping "b", the result loses the repeated "a".
    EXPECT_EQ(c->CheckListRemoveValue(QStringLiteral("a,b,a,c"), QStringLiteral("b")), QStringLiteral("a,c"));
    // With true the unknown "x" is dropped and the rest follow the PickList's order (a before c);
    // with false "x" is dropped but the order and the case of "A" stay as typed.
    EXPECT_EQ(c->CheckListCleanUpText(QStringLiteral("c,x,a"), true), QStringLiteral("a,c"));
    EXPECT_EQ(c->CheckListCleanUpText(QStringLiteral("c,x,A"), false), QStringLiteral("c,A"));
    grid->SetCells(1, 2, QStringLiteral("c,zz,a"));
    // Cleans the cell of this column in row 2 in place, giving the same result as
    // CheckListCleanUpText with true.
    c->CheckListCleanUpRow(2, true);
    EXPECT_EQ(grid->Cells(1, 2), QStringLiteral("a,c"));
}

namespace {
// Pixels near a colour (text edges are smoothed).
int CountColor(TBitmap& B, const TRect& R, TColor C)
{
    // ColorToRGB turns system colours into plain RGB so the channels can be compared.
    const TColor c = ColorToRGB(C);
    int n = 0;
    for (int y = R.Top; y < R.Bottom; ++y)
        for (int x = R.Left; x < R.Right; ++x) {
            const TColor p = B.Pixel(x, y);
            // Each channel may differ by less than 60; the comparison adds 1 for a matching pixel
            // and 0 otherwise.
            n += std::abs(GetRValue(p) - GetRValue(c)) < 60 && std::abs(GetGValue(p) - GetGValue(c)) < 60 &&
                 std::abs(GetBValue(p) - GetBValue(c)) < 60;
        }
    return n;
}
}  // namespace

TEST_F(StringGridTest, DrawnCellsShowTheirKinds)
{
    Col(1)->SetButtonStyle(sgbCheckbox);
    // The cell holds "TRUE"; it still counts as checked because the comparison ignores case.
    Col(1)->CheckBoxTrueValue = QStringLiteral("true");
    Col(2)->DataType = sgdDataBar;
    // "1 234,5" reads as 1234.5, which is 12.345% of 10000; the check rounds this to 0.1235.
    Col(2)->DataBar.MaxValue = 10000;
    Col(2)->DataBar.ColorFrom = clRed;
    // One colour means every bar pixel equals clRed exactly, so the scan can count exact matches.
    Col(2)->DataBar.ColorTo = clRed;  // one colour: no gradient
    // No text is drawn over the bar, so the red run across the middle row is unbroken.
    Col(2)->DataBar.Text = dbtNothing;
    Col(3)->DataType = sgdNumber;
    Col(3)->InvalidDataColor = clFuchsia;
    Fill({{QStringLiteral("TRUE"), QStringLiteral("1 234,5"), QStringLiteral("abc")},
          {QStringLiteral("0"), QString(), QStringLiteral("12")}});
    form->Show();
    // The focus goes to row 5, away from the rows whose pixels are read.
    grid->FocusCell(1, 5, true);
    TBitmap b;
    grid->PaintTo(&b);
    EXPECT_TRUE(grid->CheckboxIsChecked(1, 1)) << "TRUE equals true ignoring case";
    EXPECT_FALSE(grid->CheckboxIsChecked(1, 2));
    // The bar fills 12.3 percent of the cell (inside a one-pixel margin).
    const TRect bar = grid->CellRect(2, 1);
    int redCols = 0;
    for (int x = bar.Left; x < bar.Right; ++x)
        redCols += b.Pixel(x, (bar.Top + bar.Bottom) / 2) == ColorToRGB(clRed);
    // The two margin pixels come off the cell's width: a 66-pixel cell gives 64 × 0.1235 ≈ 7.9 red
    // columns, and 1.5 columns of slack are allowed.
    EXPECT_NEAR(redCols, (bar.Width() - 2) * 0.1235, 1.5);
    EXPECT_EQ(CountColor(b, grid->CellRect(2, 2), clRed), 0) << "an empty cell has no bar";
    // "abc" is no number, so it is drawn in InvalidDataColor; "12" in the row below is not.
    EXPECT_GT(CountColor(b, grid->CellRect(3, 1), clFuchsia), 0) << "invalid text in the invalid colour";
    EXPECT_EQ(CountColor(b, grid->CellRect(3, 2), clFuchsia), 0);
    // Checked and unchecked glyphs differ.
    TBitmap checked, unchecked;
    const TRect c1 = grid->CellRect(1, 1), c2 = grid->CellRect(1, 2);
    int diff = 0;
    // Both cells are the same size, so the loop compares them pixel for pixel; more than 5
    // differing pixels shows the two glyphs differ.
    for (int y = 0; y < c1.Height(); ++y)
        for (int x = 0; x < c1.Width(); ++x)
            diff += b.Pixel(c1.Left + x, c1.Top + y) != b.Pixel(c2.Left + x, c2.Top + y);
    EXPECT_GT(diff, 5);
}

// The percent text follows the bar: past the maximum a cell looks like one
// at the maximum ("100%"), and an empty range shows "0%" like a value at the
// minimum, never "150%" or nothing.
TEST_F(StringGridTest, DataBarPercentTextStaysWithinTheBar)
{
    for (int c = 1; c <= 3; ++c) {
        Col(c)->DataType = sgdDataBar;
        Col(c)->DataBar.Text = dbtPercent;
        Col(c)->DataBar.ColorFrom = clRed;
        Col(c)->DataBar.ColorTo = clRed;
        // All three columns are 90 pixels wide, so their cells can be compared pixel for pixel.
        grid->SetColWidths(c, 90);
    }
    // MinValue equals MaxValue, so column 2 has an empty range.
    Col(2)->DataBar.MinValue = 50;
    Col(2)->DataBar.MaxValue = 50;
    Fill({{QStringLiteral("150"), QStringLiteral("80"), QStringLiteral("0")}, {QStringLiteral("100"), QString(), QString()}});
    form->Show();
    grid->FocusCell(3, 5, true);
    TBitmap b;
    grid->PaintTo(&b);
    // Counts the pixels that differ between two same-sized cells of the painted bitmap.
    auto differing = [&](const TRect& A, const TRect& B) {
        int n = 0;
        for (int y = 0; y < A.Height(); ++y)
            for (int x = 0; x < A.Width(); ++x)
                n += b.Pixel(A.Left + x, A.Top + y) != b.Pixel(B.Left + x, B.Top + y);
        return n;
    };
    // Row 1 holds 150 and row 2 holds 100; the two cells must look the same.
    EXPECT_EQ(differing(grid->CellRect(1, 1), grid->CellRect(1, 2)), 0) << "150 of 100 draws as 100";
    // Column 2's 80 in an empty range must look like column 3's 0.
    EXPECT_EQ(differing(grid->CellRect(2, 1), grid->CellRect(3, 1)), 0) << "an empty range draws as 0";
    EXPECT_GT(differing(grid->CellRect(2, 1), grid->CellRect(2, 2)), 0) << "\"0%\" is drawn, unlike an empty cell";
}

// A handler asked for a bar's settings gets them written as the program's
// number format writes them: the decimal comma, all the digits.
TEST_F(StringGridTest, BarSettingsOfferedToTheHandlerInTheNumberFormat)
{
    Col(1)->DataType = sgdDataBar;
    Col(1)->DataBar.MinValue = 0.5;
    Col(1)->DataBar.MaxValue = 1234567;
    Col(2)->DataType = sgdStatusBar;
    Fill({{QStringLiteral("3"), QStringLiteral("2")}});
    std::map<TGeneralEventType, QString> offered;
    grid->OnGeneralEvent = [&](TrStringGridEd*, TGeneralEventType T, bool&, TGeneralEventRec& Rec) {
        offered[T] = Rec.ParamValue.toString();
    };
    form->Show();
    TBitmap b;
    grid->PaintTo(&b);
    // The comma is both the separator and the decimal mark here, so MinValue 0.5 shows up as
    // "0,5", and 1234567 is written in full.
    EXPECT_EQ(offered[geGetDataBarParam], QStringLiteral("0,5,1234567,0,Custom...,Custom..."));
    EXPECT_EQ(offered[geGetStatusBarParam], QStringLiteral("5,1,Custom...,Custom..."));
}

TEST_F(StringGridTest, AutoFitCapsAtTwoThirdsOfTheGrid)
{
    // 200 wide characters make the data far wider than the grid, so the cap applies.
    grid->SetCells(2, 3, QString(200, QLatin1Char('W')));
    int offered = -1;
    grid->OnGeneralEvent = [&](TrStringGridEd*, TGeneralEventType T, bool&, TGeneralEventRec& Rec) {
        if (T == geSetColumnWidth)
            offered = Rec.ParamValue.toInt();
    };
    grid->SetColumnAutoFit(2);
    // The width offered to the handler is capped at two thirds of the grid: a 600-pixel grid
    // offers 400.
    EXPECT_EQ(offered, grid->Width() * 2 / 3);
    // The column itself ends up 12 pixels wider than the offer, at 412 in that example, and the
    // grid's width table agrees.
    EXPECT_EQ(Col(2)->Width(), grid->Width() * 2 / 3 + 12);
    EXPECT_EQ(grid->ColWidths(2), Col(2)->Width());
    // Setting Allow to false for geSetColumnWidth refuses the fit.
    grid->OnGeneralEvent = [](TrStringGridEd*, TGeneralEventType T, bool& Allow, TGeneralEventRec&) {
        Allow = T != geSetColumnWidth;
    };
    grid->SetColumnAutoFit(1);
    EXPECT_EQ(Col(1)->Width(), 90) << "a refused fit leaves the width";
    EXPECT_EQ(grid->GetColumnDataWidth(2, 100), 200);
    EXPECT_EQ(grid->GetColumnDataWidth(1, 100), 10);
    // A column past the column count gives -1.
    EXPECT_EQ(grid->GetColumnDataWidth(9, 100), -1);
}

// A data image wider than its cell is shrunk to the cell's width, keeping its
// shape; a status bar position is rounded halves to even; a colour swatch
// stands at the same place whether its cell has the focus or not.
TEST_F(StringGridTest, DataImagesStatusBarsAndSwatchesFitTheirCells)
{
    TImageList images(nullptr);
    // An 80×20 picture in a 40-pixel cell must shrink to 40×10, so its red rows should be about a
    // quarter of its red columns.
    images.SetSize(80, 20);
    TBitmap red(80, 20);
    red.Canvas()->Brush()->SetColor(clRed);
    red.Canvas()->FillRect(Rect(0, 0, 80, 20));
    images.Add(&red);
    Col(1)->SetDataImageList(&images);
    grid->SetColWidths(1, 40);
    grid->OnGetCellParamsEx = [](TrStringGridEd*, int ACol, TDataImageDef& D, bool&, TColor&, TFont*, int ARow) {
        if (ACol == 1 && ARow == 1) {
            D.UseDataImage = true;
            D.ImageIndex = 0;
            D.ImageAlignment = QStringLiteral("C");
        }
    };
    Col(2)->DataType = sgdStatusBar;
    // With 5 steps, 2.5 and 3.5 round to the even neighbours 2 and 4.
    Col(2)->StatusBar.Steps = 5;
    Col(3)->SetButtonStyle(sgbDropDownColor);
    Fill({{QStringLiteral("x"), QStringLiteral("2,5"), QStringLiteral("$00FF00")},
          {QString(), QStringLiteral("2"), QStringLiteral("$00FF00")},
          {QString(), QStringLiteral("3,5"), QString()},
          {QString(), QStringLiteral("4"), QString()}});
    form->Show();
    grid->SetFocus();
    grid->FocusCell(3, 1, true);
    TBitmap b;
    grid->PaintTo(&b);
    const TRect img = grid->CellRect(1, 1);
    int redRows = 0, redCols = 0;
    for (int y = img.Top; y < img.Bottom; ++y)
        redRows += CountColor(b, Rect(img.Left, y, img.Right, y + 1), clRed) > 0;
    // The scan reaches 5 pixels left and 20 right of the cell, so a picture drawn past the cell is
    // counted.
    for (int x = img.Left - 5; x < img.Right + 20; ++x)
        redCols += CountColor(b, Rect(x, img.Top, x + 1, img.Bottom), clRed) > 0;
    EXPECT_LE(redCols, img.Width());
    EXPECT_NEAR(redRows, redCols / 4.0, 1.5) << "the image keeps its shape";
    auto same = [&](int C, int R1, int R2) {
        const TRect a = grid->CellRect(C, R1), o = grid->CellRect(C, R2);
        // The one-pixel border is skipped; only the cells' insides are compared.
        for (int y = 1; y < a.Height() - 1; ++y)
            for (int x = 1; x < a.Width() - 1; ++x)
                if (b.Pixel(a.Left + x, a.Top + y) != b.Pixel(o.Left + x, o.Top + y))
                    return false;
        return true;
    };
    EXPECT_TRUE(same(2, 1, 2)) << "2.5 draws as 2";
    EXPECT_TRUE(same(2, 3, 4)) << "3.5 draws as 4";
    auto firstLime = [&](int R) {
        const TRect c = grid->CellRect(3, R);
        for (int x = c.Left; x < c.Right; ++x)
            if (CountColor(b, Rect(x, c.Top, x + 1, c.Bottom), clLime) > 0)
                return x - c.Left;
        return -1;
    };
    ASSERT_GT(firstLime(2), 0);
    const TRect swatchCell = grid->CellRect(3, 2);
    // The pixel just left of the first lime column must not be black.
    EXPECT_NE(b.Pixel(swatchCell.Left + firstLime(2) - 1, (swatchCell.Top + swatchCell.Bottom) / 2), clBlack)
        << "the square is only filled, with no frame around it";
    EXPECT_EQ(firstLime(1), firstLime(2)) << "the focused cell's swatch does not move";
    // The column drops its pointer to the local image list before that list is destroyed at the
    // end of the test.
    Col(1)->SetDataImageList(nullptr);
}

namespace {
// Pixels exactly of a colour.
int CountExact(TBitmap& B, const TRect& R, TColor C)
{
    int n = 0;
    for (int y = R.Top; y < R.Bottom; ++y)
        for (int x = R.Left; x < R.Right; ++x)
            n += B.Pixel(x, y) == ColorToRGB(C);
    return n;
}
}  // namespace

// The current cell is painted with the highlight, and its text keeps the colour its column's style gave it.
TEST_F(StringGridTest, AHighlightedCellIsWrittenInItsStylesFontColour)
{
    // The same maroon is expected in row 1, which is highlighted, and in row 2, which is not.
    Col(1)->Font()->SetColor(clMaroon);
    Fill({{QStringLiteral("WWWWWWWW")}, {QStringLiteral("WWWWWWWW")}});
    grid->SetOptionsEx(OptEx(dgAlwaysShowSelection));
    ShowFocused(1, 1);
    TBitmap b;
    grid->PaintTo(&b);
    TRect cell = grid->CellRect(1, 1);
    // Shrinking by 3 pixels keeps grid lines and borders out of the counts.
    InflateRect(cell, -3, -3);
    EXPECT_GT(CountExact(b, cell, clHighlight), cell.Width() * cell.Height() / 2) << "the highlight is painted";
    EXPECT_GT(CountColor(b, cell, clMaroon), 10) << "the text in the column's font colour";
    EXPECT_EQ(CountColor(b, cell, clHighlightText), 0) << "not in the highlight's text colour";
    TRect other = grid->CellRect(1, 2);
    InflateRect(other, -3, -3);
    EXPECT_GT(CountColor(b, other, clMaroon), 10);
}

// A data image of a highlighted cell: the highlight shows through what the
// picture leaves empty; with the image list's Tag set the picture is on the
// brush colour of the cell's style.
TEST_F(StringGridTest, AHighlightedDataImageShowsTheHighlightAroundItsPicture)
{
    TImageList images(nullptr);
    images.SetSize(20, 20);
    TBitmap pic(20, 20);
    pic.Canvas()->Brush()->SetColor(clFuchsia);
    pic.Canvas()->FillRect(Rect(0, 0, 20, 20));
    pic.Canvas()->Brush()->SetColor(clRed);
    pic.Canvas()->FillRect(Rect(5, 5, 15, 15));
    // Fuchsia is the mask, so the 20×20 picture leaves everything but its 10×10 red square (100
    // pixels) empty.
    images.AddMasked(&pic, clFuchsia);
    Col(1)->SetDataImageList(&images);
    Col(1)->SetColor(clLime);
    grid->OnGetCellParamsEx = [](TrStringGridEd*, int ACol, TDataImageDef& D, bool&, TColor&, TFont*, int ARow) {
        if (ACol == 1 && ARow == 1) {
            D.UseDataImage = true;
            D.ImageIndex = 0;
            D.ImageAlignment = QStringLiteral("C");
        }
    };
    Fill({{QStringLiteral("x")}});
    // Row height 30 leaves room for the whole 20×20 picture inside the shrunken rectangle.
    grid->SetRowHeights(1, 30);
    grid->SetOptionsEx(OptEx(dgAlwaysShowSelection));
    ShowFocused(1, 1);
    for (const int tag : {0, 1}) {
        images.Tag = tag;
        TBitmap b;
        grid->PaintTo(&b);
        TRect cell = grid->CellRect(1, 1);
        InflateRect(cell, -3, -3);
        EXPECT_EQ(CountExact(b, cell, clRed), 100) << "Tag " << tag;
        // With Tag set, the picture's 400 pixels minus the 100 red ones, 300 in all, show the
        // column's lime; with Tag 0 the highlight shows there instead.
        EXPECT_EQ(CountExact(b, cell, clLime), tag ? 300 : 0) << "Tag " << tag;
    }
    Col(1)->SetDataImageList(nullptr);
}

// In the classic three-dimensional look a title cell is raised by an inner
// edge, drawn when both fixed grid lines are on.
TEST_F(StringGridTest, TitleCellsAreRaisedOnlyWithBothFixedLines)
{
    form->Show();
    TBitmap b;
    grid->PaintTo(&b);
    const TRect t = grid->CellRect(2, 0);
    // Four pixels in from the left, the top edge is lit and the bottom edge shaded.
    EXPECT_EQ(b.Pixel(t.Left + 4, t.Top), ColorToRGB(clBtnHighlight));
    EXPECT_EQ(b.Pixel(t.Left + 4, t.Bottom - 1), ColorToRGB(clBtnShadow));
    // Without the vertical fixed line the same two pixels fall back to FixedColor.
    grid->SetOptions(grid->Options() & ~goFixedVertLine);
    TBitmap flat;
    grid->PaintTo(&flat);
    const TRect f = grid->CellRect(2, 0);
    EXPECT_EQ(flat.Pixel(f.Left + 4, f.Top), ColorToRGB(grid->FixedColor()));
    EXPECT_EQ(flat.Pixel(f.Left + 4, f.Bottom - 1), ColorToRGB(grid->FixedColor()));
}
