// Cells that show more than text (rich text, pictures), title images and
// buttons, the title line band, the fixed column's text mask and check box,
// the memo and picture dialogs, the coupled footer grid, drag-to-scroll and
// scaling.

#include "tests/rdbgrid/RDBGridFixture.h"

#include "components/base/rImageZoom.h"
#include "components/base/rMemoEx.h"
#include "components/grid/rDBGridCellForms.h"
#include "components/grid/TPropSaveFile.h"
#include "components/grid/rDBGridInplaceEditEx.h"
#include "components/grid/rDBGrid_MS.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Clipbrd.h"
#include "platform/database/DataSource.h"
#include "platform/database/Fields.h"
#include "platform/ui/FormIcon.h"
#include "platform/ui/ImgList.h"

#include <QApplication>
#include <algorithm>
#include <QBuffer>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace {

// Grid column indexes as CellRect counts them over the fixture's data: column 0 is the fixed
// column, so the data columns ID, NAME and CLUB stand at 1, 2 and 3.
constexpr int IdCol = 1, NameCol = 2, ClubCol = 3;

// Encodes a W x H image of one colour as PNG bytes in memory, ready to be put into a picture
// field; the tests count that colour's pixels against W * H, so 12 x 8 gives 96.
QByteArray PngBytes(int W, int H, QRgb Colour)
{
    QImage img(W, H, QImage::Format_RGB32);
    img.fill(Colour);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}

// ID, NOTE (memo), PIC (picture).
std::unique_ptr<TClientDataSet> MakeCellsTable()
{
    auto d = std::make_unique<TClientDataSet>();
    d->AddField(QStringLiteral("ID"), ftInteger);
    d->AddField(QStringLiteral("NOTE"), ftMemo);
    d->AddField(QStringLiteral("PIC"), ftGraphic);
    d->CreateDataSet();
    // The first memo is RTF with red, bold text; the rich-text tests find it only by counting red
    // pixels, so the colour table must keep red and the text must be long enough to give more than
    // 20 of them.
    const QString rtf = QStringLiteral("{\\rtf1\\ansi{\\colortbl;\\red255\\green0\\blue0;}\\cf1\\b Punainen teksti ÄÖ\\par}");
    d->AppendRecord({1, rtf, QVariant()});
    d->AppendRecord({2, QStringLiteral("Tavallinen muistio"), QVariant()});
    // The cursor goes back to record 1 before the edit, so only the first record gets a picture
    // and record 2's PIC stays null; the empty-picture hints and the zero blue counts depend on
    // that.
    d->First();
    d->FieldByName(QStringLiteral("PIC"))->DataSet()->Edit();
    d->FieldByName(QStringLiteral("PIC"))->SetAsBytes(PngBytes(12, 8, qRgb(0, 0, 255)));
    d->Post();
    return d;
}

void Press(QWidget* W, int X, int Y)
{
    const QPointF p(X, Y);
    // The event goes straight to the widget with sendEvent rather than through the window system,
    // so a press reaches the grid even when its form is not shown.
    QMouseEvent e(QEvent::MouseButtonPress, p, W->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(W, &e);
}

void DragTo(QWidget* W, int X, int Y)
{
    const QPointF p(X, Y);
    // A move carries the left button in the held buttons but none as the event's own button, which
    // makes it a drag rather than a new press.
    QMouseEvent e(QEvent::MouseMove, p, W->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(W, &e);
}

void Release(QWidget* W, int X, int Y)
{
    const QPointF p(X, Y);
    // A release names the left button as the one let go and leaves no buttons held.
    QMouseEvent e(QEvent::MouseButtonRelease, p, W->mapToGlobal(p), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(W, &e);
}

}  // namespace

class RDBGridCellsTest : public RDBGridTest {
protected:
    void UseCellsTable()
    {
        // The table is kept in the fixture's member, so it lives as long as the test while the
        // grid's data source points at it.
        cells = MakeCellsTable();
        src->SetDataSet(cells.get());
        // Items(1) is NOTE and Items(2) is PIC: they are grid columns 2 and 3. A 40-pixel fixed
        // row height leaves room for the 12 x 8 picture and one line of rich text.
        grid->Columns()->Items(1)->SetWidth(200);
        grid->Columns()->Items(2)->SetWidth(80);
        grid->SetRowFixHeight(40);
    }
    std::unique_ptr<TClientDataSet> cells;
};

TEST_F(RDBGridCellsTest, RichTextAndPictureContentAreDrawnFromTheField)
{
    UseCellsTable();
    // Only fields named in FieldsAsRichText are read as RTF. Without this line the cell would show
    // the RTF markup as plain text and no red pixels.
    grid->FieldsAsRichText.Add(QStringLiteral("NOTE"));
    // Memo glyphs win over content; rich text shows with memo contents on.
    grid->OptionsEx2().Editors.Memo = obtContent;
    QImage img = Render();
    // Column 2, row 1 is the first record's NOTE, the one holding the RTF.
    const TRect note = grid->CellRect(2, 1);
    EXPECT_GT(CountPixels(img, note, IsRed), 20) << "the red RTF text is rendered, not its markup";
    // In a row taller than the text, bottom alignment moves the text down, whole.
    auto firstRedRow = [this](const QImage& I) {
        const TRect cell = grid->CellRect(2, 1);
        for (int y = cell.Top; y < cell.Bottom; ++y)
            if (CountPixels(I, Rect(cell.Left, y, cell.Right, y + 1), IsRed) > 0)
                return y - cell.Top;
        return -1;
    };
    // A 90-pixel row is much taller than one line of text, so bottom alignment has room to move
    // the text more than 4 pixels down.
    grid->SetRowFixHeight(90);
    const QImage high = Render();
    grid->SetRowVerticalAlign(taAlignBottom);
    const QImage low = Render();
    EXPECT_GT(firstRedRow(low), firstRedRow(high) + 4);
    // The red count is the same in both renders, so the text was moved as a whole, not cut off at
    // the cell's bottom.
    EXPECT_EQ(CountPixels(low, grid->CellRect(2, 1), IsRed), CountPixels(high, grid->CellRect(2, 1), IsRed));
    // Top alignment and height 40 come back so that the later checks on img, rendered at 40, use
    // rectangles that match its geometry.
    grid->SetRowVerticalAlign(taAlignTop);
    grid->SetRowFixHeight(40);
    // The second record's memo is plain text: no RTF colours.
    EXPECT_EQ(CountPixels(img, grid->CellRect(2, 2), IsRed), 0);
    // A picture field shows its glyph until picture content is asked for.
    const TRect pic = grid->CellRect(3, 1);
    // While Editors.Graphic is not obtContent the cell draws a glyph, so none of the picture's
    // blue shows.
    EXPECT_EQ(CountPixels(img, pic, IsBlue), 0);
    grid->OptionsEx2().Editors.Graphic = obtContent;
    img = Render();
    // Exactly 96 blue pixels means the picture is drawn unscaled; stretched to the 80-pixel column
    // or shrunk, it would give another count.
    EXPECT_EQ(CountPixels(img, pic, IsBlue), 12 * 8) << "the 12 x 8 picture at its own size";
    // A null picture draws nothing and raises nothing.
    EXPECT_EQ(CountPixels(img, grid->CellRect(3, 2), IsBlue), 0);
    EXPECT_EQ(grid->PaintScrollCount(), 0);
}

TEST_F(RDBGridCellsTest, PictureHintsNameTheKindAndSize)
{
    UseCellsTable();
    TField* pic = cells->FieldByName(QStringLiteral("PIC"));
    // The hint is built from the field's bytes: the recognised format and the pixel size.
    EXPECT_EQ(GetPictureHint(pic), QStringLiteral("PNG: 12 x 8"));
    cells->Next();
    // Record 2's PIC is null, which is reported as "(empty)" and not as a size.
    EXPECT_EQ(GetPictureHint(pic), QStringLiteral("(empty)"));
    cells->Edit();
    pic->SetAsBytes(QByteArray("not a picture at all"));
    // Posting stores the bytes before the hint reads them. Bytes that load as no picture give
    // "(corrupted)".
    cells->Post();
    EXPECT_EQ(GetPictureHint(pic), QStringLiteral("(corrupted)"));
}

TEST_F(RDBGridCellsTest, MemoDialogWritesBackOnlyFromOkAndOnlyWhenEditable)
{
    UseCellsTable();
    TField* note = cells->FieldByName(QStringLiteral("NOTE"));
    // Column 2, row 2 is record 2's plain-text memo, so the dialog opens with "Tavallinen
    // muistio".
    const TRect cell = grid->CellRect(2, 2);
    // The text holds CR LF, non-ASCII letters, quotes and a tab, so a round trip that changed any
    // of them would fail the equality after the dialog.
    const QString typed = QStringLiteral("Rivi yksi\r\nRivi kaksi: ÅÄÖ \"lainaus\"\tsarkain");
    TrDBGridMemoForm* seen = nullptr;
    QString shownText;
    bool okEnabled = false, readOnly = true;
    // The hook takes the place of the dialog's modal loop. It records the Ok button, the memo's
    // read-only state and its text before changing anything, types the new text, presses Ok and
    // returns the dialog's own ModalResult. Any other form gets mrCancel.
    auto old = SetModalHook([&](TCustomForm* F) {
        seen = dynamic_cast<TrDBGridMemoForm*>(F);
        if (!seen)
            return int(mrCancel);
        okEnabled = seen->btOk->Enabled();
        readOnly = seen->Memo->ReadOnly();
        shownText = seen->Memo->Text();
        seen->Memo->SetText(typed);
        seen->btOkClick();
        return seen->ModalResult();
    });
    DoubleClick((cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
    ASSERT_NE(seen, nullptr) << "a double click on a memo cell opens the memo dialog";
    EXPECT_TRUE(okEnabled);
    EXPECT_FALSE(readOnly);
    EXPECT_EQ(shownText, QStringLiteral("Tavallinen muistio"));
    // The field already has the text while the dataset is in edit; Post stores it before the
    // read-only round, whose check compares against the same text.
    EXPECT_EQ(note->AsString(), typed);
    cells->Post();

    // A read-only grid: "Ok" is disabled, the memo read-only, the field unchanged.
    grid->SetReadOnly(true);
    seen = nullptr;
    DoubleClick((cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
    ASSERT_NE(seen, nullptr);
    EXPECT_FALSE(okEnabled);
    EXPECT_TRUE(readOnly);
    EXPECT_EQ(note->AsString(), typed);
    // The earlier hook comes back so that the fixture sees its own hook after this test.
    SetModalHook(old);
}

// Enter on a picture cell or on a memo shown as a glyph opens its dialog,
// as a double click does; on a plain text cell it opens nothing.
TEST_F(RDBGridCellsTest, EnterOpensThePictureAndTheMemoDialog)
{
    UseCellsTable();
    grid->SetFocus();
    QStringList opened;
    auto old = SetModalHook([&](TCustomForm* F) {
        // Records which dialog each Return opened. Any other form is recorded by its Name, so an
        // unexpected dialog shows in the failure message.
        opened << (dynamic_cast<TrDBGridGraphicForm*>(F) ? QStringLiteral("picture")
                   : dynamic_cast<TrDBGridMemoForm*>(F) ? QStringLiteral("memo")
                                                          : F->Name());
        return int(mrCancel);
    });
    const struct {
        int DataCol;
        const char* Expected;
    } cases[] = {{2, "picture"}, {1, "memo"}, {0, ""}};
    for (const auto& c : cases) {
        opened.clear();
        // Moves the current column before each Return. The same record stays current, and record 1
        // holds both the picture and the RTF memo.
        grid->SetSelectedIndex(c.DataCol);
        Key(Qt::Key_Return, QStringLiteral("\r"));
        EXPECT_EQ(opened.join(QLatin1Char(',')), QString::fromLatin1(c.Expected)) << c.DataCol;
    }
    SetModalHook(old);
}

TEST_F(RDBGridCellsTest, PictureDialogEditsTheFieldItself)
{
    UseCellsTable();
    TField* pic = cells->FieldByName(QStringLiteral("PIC"));
    const TRect cell = grid->CellRect(3, 1);
    bool shown = false;
    // The first showing checks that the PNG was recognised at 12 pixels wide with Clear enabled.
    // The clipboard is emptied first, so a bitmap found afterwards can only come from ClearClick.
    auto old = SetModalHook([&](TCustomForm* F) {
        auto* g = dynamic_cast<TrDBGridGraphicForm*>(F);
        if (!g)
            return int(mrCancel);
        shown = true;
        EXPECT_EQ(g->GrType, gtPNG);
        EXPECT_EQ(g->DBImg->Picture()->Width(), 12);
        EXPECT_TRUE(g->tbClear->Enabled());
        Clipboard()->Clear();
        EXPECT_TRUE(g->ClearClick());
        return int(mrCancel);
    });
    DoubleClick((cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
    SetModalHook(old);
    EXPECT_TRUE(shown);
    // ClearClick works as Cut: it empties the field itself, not a copy held by the dialog, and
    // leaves the picture on the clipboard.
    EXPECT_TRUE(pic->IsNull()) << "Cut empties the field";
    TBitmap cut;
    ASSERT_TRUE(Clipboard()->GetBitmap(&cut)) << "and leaves the picture on the clipboard";
    EXPECT_EQ(cut.Width(), 12);
    // Pasted back into the empty field, it is stored in the plain view's kind.
    auto paste = SetModalHook([&](TCustomForm* F) {
        if (auto* g = dynamic_cast<TrDBGridGraphicForm*>(F)) {
            EXPECT_TRUE(g->PasteClick());
        }
        return int(mrCancel);
    });
    DoubleClick((cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
    SetModalHook(paste);
    EXPECT_EQ(GetPictureHint(pic), QStringLiteral("BMP: 12 x 8"));
}

TEST_F(RDBGridCellsTest, TitleButtonsAreFoundClickedAndDrawnWithoutSorting)
{
    TImageList images(form.get());
    FillImages(&images);
    // A non-zero Tag makes the list draw opaque, so the pixel colours below are the images' own
    // solid colours.
    images.Tag = 1;  // drawn opaque (a solid image would be all "transparent colour")
    grid->SetTitleImageList(&images);
    // The button entry lists image indexes for NAME's title. The space after the first comma must
    // be accepted, and 9 lies outside the five images FillImages adds, so two buttons remain.
    grid->TitleButtons.Add(QStringLiteral("NAME=0, 2,9"));
    grid->TitleImages.Add(QStringLiteral("CLUB=1"));
    TField* name = data->FieldByName(QStringLiteral("NAME"));
    ASSERT_EQ(grid->GetTitleButtonIndexes(name), 2) << "9 lies beyond the five images";
    EXPECT_EQ(grid->TitleButtonIndexes(), (std::vector<int>{0, 2}));
    // Two 16-pixel buttons with a 3-pixel gap between them: 16 + 3 + 16 = 35.
    EXPECT_EQ(grid->GetTitleButtonsWidth(name, false), 16 + 3 + 16);
    EXPECT_EQ(grid->Title_GetImageIndex(QStringLiteral("CLUB")), 1);

    TRect r = grid->CellRect(NameCol, 0);
    // Narrows r to the buttons' area. From its left edge, x + 8 is the middle of the first button
    // and x + 27 (16 + 3 + 8) the middle of the second.
    ASSERT_TRUE(grid->GetTitleButtonsRect(NameCol, r, true));
    const int y = (r.Top + r.Bottom) / 2;
    const QImage img = Render();
    // FillImages' colours as the checks read them: image 0 red, image 2 blue, image 1 green.
    EXPECT_TRUE(IsRed(img.pixel(r.Left + 8, y))) << "the first button shows image 0";
    EXPECT_TRUE(IsBlue(img.pixel(r.Left + 16 + 3 + 8, y))) << "the second button shows image 2";
    EXPECT_GT(CountPixels(img, grid->CellRect(ClubCol, 0), IsGreen), 100) << "the club title shows image 1";

    QVariant clicked;
    grid->OnTitleButtonClick = [&](TComponent*, TDataSet*, TColumn*, TField* F, const QVariant& V) {
        EXPECT_EQ(F, name);
        clicked = V;
    };
    // The move comes first so the grid marks the hovered button: MouseOverTitleButton counts
    // buttons from 0, and the second one gives 1.
    Move(r.Left + 16 + 3 + 8, y);
    EXPECT_EQ(grid->MouseOverTitleButton(), 1);
    Click(r.Left + 16 + 3 + 8, y);
    // The click reports the button's position among NAME's buttons (1), not the image it shows
    // (2).
    EXPECT_EQ(clicked, QVariant(1)) << "the position among the buttons, not the image index";
    EXPECT_EQ(grid->SortFieldName(), QString()) << "a button click does not sort";
    // Between the buttons: nothing.
    clicked.clear();
    // x + 17 falls in the 3-pixel gap, which belongs to no button, so the handler is not called
    // and clicked stays invalid.
    Click(r.Left + 16 + 1, y);
    EXPECT_FALSE(clicked.isValid());
    // A double click on a button is one click of it.
    int clicks = 0;
    grid->OnTitleButtonClick = [&](TComponent*, TDataSet*, TColumn*, TField*, const QVariant&) { ++clicks; };
    // DoubleClick sends two presses; the handler must run once, not twice.
    DoubleClick(r.Left + 16 + 3 + 8, y);
    EXPECT_EQ(clicks, 1);

    // Index -1 removes CLUB's entry from TitleImages instead of storing -1.
    grid->Title_SetImageIndex(QStringLiteral("CLUB"), -1);
    EXPECT_EQ(grid->TitleImages.Count(), 0);

    // Changed buttons show at once, not the ones kept from before.
    grid->TitleButtons.SetValues(QStringLiteral("NAME"), QStringLiteral("3"));
    EXPECT_EQ(grid->GetTitleButtonIndexes(name), 1);
    EXPECT_EQ(grid->TitleButtonIndexes(), (std::vector<int>{3}));
    grid->TitleButtons.Clear();
    EXPECT_EQ(grid->GetTitleButtonsWidth(name, false), 0);
    // A 16 x 16 list with no images: against it neither index 0 nor 4 of the entry "0,4" exists,
    // while against the old five-image list both did.
    TImageList two(form.get());
    two.SetSize(16, 16);
    grid->TitleButtons.Add(QStringLiteral("NAME=0,4"));
    EXPECT_EQ(grid->GetTitleButtonIndexes(name), 2);
    grid->SetTitleImageList(&two);
    EXPECT_EQ(grid->GetTitleButtonIndexes(name), 0) << "the new list has no images 0 and 4";
}

TEST_F(RDBGridCellsTest, TitleLineBandSitsAboveTheTitles)
{
    TTitleLineText* tl = grid->TitleLineText();
    const int before = grid->CellRect(NameCol, 0).Height();
    // The band has no text yet, and FixHeight reads 0 after 3 was set.
    tl->SetFixHeight(3);
    EXPECT_EQ(tl->FixHeight(), 0);
    // '|' separates the band's lines; the empty part between "||" ends the count, so "ei näy" is
    // not a line.
    tl->SetText(QStringLiteral("Juoksuja %d||ei näy"));
    EXPECT_EQ(tl->GetLineCount(), 1) << "counting stops at the first empty part";
    tl->SetText(QStringLiteral("Juoksuja %d|Toinen rivi"));
    ASSERT_EQ(tl->GetLineCount(), 2);
    // Lines are counted from 1, as the band writes them.
    EXPECT_EQ(tl->GetLineText(1), QStringLiteral("Juoksuja %d"));
    EXPECT_EQ(tl->GetLineText(2), QStringLiteral("Toinen rivi"));
    EXPECT_TRUE(tl->GetLineText(3).isEmpty());
    // Two lines plus one pixel; the title row grows by exactly that sum, as the next check shows.
    EXPECT_EQ(tl->SumHeight(), 2 * tl->LineHeight() + 1);
    EXPECT_EQ(grid->CellRect(NameCol, 0).Height(), before + tl->SumHeight());
    QString drawn;
    grid->OnDrawTitleLine = [&](TComponent*, const TRect&, QString& Text) { drawn = Text; };
    tl->SetColor(clYellow);
    const QImage img = Render();
    const TRect t = grid->CellRect(ClubCol, 0);
    // Sampled 3 pixels in from the right edge, away from the left-aligned title text: yellow at
    // the top is the band, and a point near the bottom is the title's own area.
    EXPECT_EQ(PixelColor(img, t.Right - 3, t.Top + 2), TColor(clYellow)) << "the band across a title";
    EXPECT_NE(PixelColor(img, t.Right - 3, t.Bottom - 3), TColor(clYellow)) << "the title text area below it";
    // The handler receives the whole text, separators included, not a single line.
    EXPECT_EQ(drawn, tl->Text());
    tl->SetText(QString());
    // Empty text removes the band, and the title row returns to its height from before.
    EXPECT_EQ(grid->CellRect(NameCol, 0).Height(), before);
}

TEST_F(RDBGridCellsTest, FixedColumnMaskNumbersRowsAndTheCheckBoxFollowsSelection)
{
    TFixedColText* fc = grid->FixedColText();
    // In the mask, <<#>> is the row's record number and <<CLUB>> the field's value, as "1. OK
    // Espoo" shows; the literal ". " stays between them.
    fc->SetTextMask(QStringLiteral("<<#>>. <<CLUB>>"));
    fc->SetFixedColWidth(150);
    grid->SetOptions(grid->Options() | dgMultiSelect);
    // LayoutChanged applies the new indicator width and the multi-select option before the width
    // check.
    grid->LayoutChanged();
    EXPECT_EQ(grid->CellRect(0, 1).Width(), 150);
    struct Row {
        bool Active;
        QString Text;
        bool Checked;
    };
    std::vector<Row> rows;
    // The test reads the calls in drawing order from the top row down, so rows[i] is the i-th
    // visible record. Active is true for the current record's row.
    grid->OnGetFixedColState = [&](TComponent*, bool Active, TFont*, QString& Text, bool& Checked) {
        rows.push_back({Active, Text, Checked});
    };
    Render();
    ASSERT_GE(rows.size(), 6u);
    EXPECT_EQ(rows[0].Text, QStringLiteral("1. OK Espoo"));
    EXPECT_EQ(rows[3].Text, QStringLiteral("4. Rasti-Helsinki"));
    EXPECT_TRUE(rows[0].Active);
    EXPECT_EQ(grid->PaintScrollCount(), 0);

    // The check box shows the row's selection.
    fc->SetShowCheckbox(true);
    // From record 1, MoveBy(2) makes record 3 current and selects it; it is the third row, so
    // rows[2] is checked and rows[0] is not.
    data->MoveBy(2);
    grid->SelectedRows()->SetCurrentRowSelected(true);
    rows.clear();
    Render();
    ASSERT_GE(rows.size(), 3u);
    EXPECT_FALSE(rows[0].Checked);
    EXPECT_TRUE(rows[2].Checked);

    // A new, unposted record has no number.
    data->Insert();
    rows.clear();
    Render();
    const auto active = std::find_if(rows.begin(), rows.end(), [](const Row& R) { return R.Active; });
    ASSERT_NE(active, rows.end());
    EXPECT_EQ(active->Text, QStringLiteral(". "));
    data->Cancel();

    // Without a mask or a check box the column shows neither, and the
    // window is not asked for them.
    fc->SetShowCheckbox(false);
    fc->SetTextMask(QString());
    rows.clear();
    Render();
    EXPECT_TRUE(rows.empty());
}

TEST_F(RDBGridCellsTest, FooterGridFollowsColumnsAndScrolling)
{
    auto* footer = new TrDBGrid(form.get());
    footer->SetParent(form.get());
    footer->SetBounds(0, 345, 640, 40);
    // The footer's columns start in another order and include one with a blank field name. After
    // coupling, each master field X has footer field F_X under it: F_NAME at index 1 under NAME,
    // F_SECS at 5.
    for (const char* n : {"F_SECS", "", "F_NAME"}) {
        TColumn* c = footer->Columns()->Add();
        c->SetFieldName(QString::fromLatin1(n));
    }
    // The master's width at index 5 must be copied to the footer column standing under it.
    grid->Columns()->Items(5)->SetWidth(123);
    footer->FixedColText()->SetFixedColWidth(30);
    grid->SetFooterDBGrid(footer, QStringLiteral("F_"), true, true);
    // The footer grid keeps its own indicator width of 30 rather than taking the master's.
    EXPECT_EQ(footer->FixedColText()->FixedColWidth(), 30) << "the footer grid's own indicator width stays";
    ASSERT_GE(footer->Columns()->Count(), grid->Columns()->Count());
    EXPECT_EQ(footer->Columns()->Items(1)->FieldName(), QStringLiteral("F_NAME"));
    EXPECT_EQ(footer->Columns()->Items(5)->FieldName(), QStringLiteral("F_SECS"));
    EXPECT_EQ(footer->Columns()->Items(5)->Width(), 123);
    EXPECT_FALSE(footer->Options() & dgColumnResize);
    const int footerBefore = footer->LeftCol();
    int footerSeen = -1;
    // The handler records the footer's LeftCol when the master reports its scroll; seeing the old
    // value shows the event fires before the footer is moved.
    grid->OnTopLeftChanged = [&](TComponent*) { footerSeen = footer->LeftCol(); };
    grid->SetLeftCol(3);
    EXPECT_EQ(footer->GetLeftCol(), 3);
    EXPECT_EQ(footerSeen, footerBefore) << "the window hears of the scroll before the footer grid follows";
    grid->OnTopLeftChanged = nullptr;
    // The coupling works both ways: scrolling the footer grid moves the master.
    footer->SetLeftCol(2);
    EXPECT_EQ(grid->GetLeftCol(), 2) << "the master follows the footer grid's scrolling";
    // Deleting the footer clears the master's reference to it, so the master does not go on using
    // a destroyed grid.
    delete footer;
    EXPECT_EQ(grid->FooterDBGrid(), nullptr);
    grid->SetLeftCol(1);
}

// The footer grid's columns stand under the master's after every layout:
// a column hidden, moved or resized by code, changes made under a layout
// lock, and an explicit layout over a footer that was changed by hand.
TEST_F(RDBGridCellsTest, FooterGridFollowsEveryLayoutChange)
{
    auto* footer = new TrDBGrid(form.get());
    footer->SetParent(form.get());
    footer->SetBounds(0, 345, 640, 40);
    grid->SetFooterDBGrid(footer, QStringLiteral("F_"), true, true);
    TDBGridColumns* mine = grid->Columns();
    TDBGridColumns* theirs = footer->Columns();
    const struct {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"hide", [&] { mine->Items(2)->SetVisible(false); }},
        {"move", [&] { mine->Items(3)->SetIndex(1); }},
        {"width", [&] { mine->Items(4)->SetWidth(77); }},
        {"under a layout lock", [&] {
             // Under BeginLayout the changes pile up; the comparison runs after EndLayout, when
             // the footer must have taken in all three at once.
             grid->BeginLayout();
             mine->Items(2)->SetVisible(true);
             mine->Items(0)->SetVisible(false);
             mine->Items(5)->SetWidth(55);
             grid->EndLayout();
         }},
        {"explicit layout", [&] {
             // Changes made on the footer's own columns are overwritten by the master's next
             // explicit LayoutChanged.
             theirs->Items(1)->SetVisible(false);
             theirs->Items(3)->SetWidth(5);
             theirs->Items(0)->SetIndex(4);
             grid->LayoutChanged();
         }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        c.change();
        // The footer may hold more columns than the master; only the first mine->Count() are
        // compared, index by index, for visibility and width.
        ASSERT_GE(theirs->Count(), mine->Count());
        for (int i = 0; i < mine->Count(); ++i) {
            SCOPED_TRACE(mine->Items(i)->FieldName().toStdString());
            EXPECT_EQ(theirs->Items(i)->Visible(), mine->Items(i)->Visible());
            EXPECT_EQ(theirs->Items(i)->Width(), mine->Items(i)->Width());
        }
    }
    delete footer;
}

TEST_F(RDBGridCellsTest, DragToScrollMovesTheRowsWithTheMouse)
{
    grid->OptionsEx2().Appearance.DragToScrollData = true;
    grid->SetHeight(200);
    // From the first record, moving 15 down scrolls the grid, so at least three records lie above
    // the top row and a drag downwards has somewhere to go.
    data->MoveBy(15);
    QWidget* w = grid->Widget();
    const TRect from = grid->CellRect(IdCol, 4);
    const TRect to = grid->CellRect(IdCol, 7);
    Press(w, from.Left + 5, from.Top + 5);
    const int pressed = data->RecNo();
    // FirstRecord is the record index at the top of the window; the drag is measured by how it
    // changes while RecNo stays put.
    const int first = grid->DataLink()->FirstRecord();
    ASSERT_GE(first, 3);
    EXPECT_TRUE(grid->IsDataScrolling());
    DragTo(w, to.Left + 5, to.Top + 5);
    Release(w, to.Left + 5, to.Top + 5);
    EXPECT_FALSE(grid->IsDataScrolling());
    EXPECT_EQ(data->RecNo(), pressed) << "the current record stays while the rows move";
    // From row 4 to row 7 is three rows down, which brings three earlier records in: FirstRecord
    // falls by 3.
    EXPECT_EQ(grid->DataLink()->FirstRecord(), first - 3) << "dragging three rows down brings three earlier records in";
}

// The drag scrolls from every press that pushed no button: a fixed-column
// cell or a title that is no button, or the footer under the rows (from
// there the last row is the next one). A press on a button does not scroll.
TEST_F(RDBGridCellsTest, DragToScrollStartsFromEveryPressThatPushesNoButton)
{
    grid->OptionsEx2().Appearance.DragToScrollData = true;
    grid->FooterRow()->SetFooterVisible(true);
    grid->SetHeight(220);
    QWidget* w = grid->Widget();
    TOptionsFixedCell& fc = grid->OptionsEx2().FixedCell;
    const struct {
        const char* what;
        bool buttons;  // FixedColBtn and TitleBtn
        // Rows count from the title at 0. A toRow below 0 means the last visible row, the target
        // for the footer case.
        int col, row;  // the press; -2 is the footer row
        int toRow;
        bool scrolls;
        int by;
    } cases[] = {
        {"fixed column without buttons", false, 0, 4, 7, true, -3},
        {"fixed column button", true, 0, 4, 7, false, 0},
        {"title without buttons", false, IdCol, 0, 3, true, -3},
        {"title button", true, IdCol, 0, 3, false, 0},
        {"footer", true, IdCol, -2, -1, true, 1},
    };
    for (const auto& c : cases) {
        // Both button options are switched together for each case, so a fixed-column press and a
        // title press are each tested with and without being a button.
        fc.FixedColBtn = fc.TitleBtn = c.buttons;
        // The current record in the middle of the rows, so they can move both ways around it.
        data->First();
        data->MoveBy(15);
        data->MoveBy(-4);
        const int first = grid->DataLink()->FirstRecord();
        const int last = grid->RowCount() - 1;
        ASSERT_GE(first, 3);
        // Records remain past the last visible row, so the footer case can bring one later record
        // in: dragged from the footer up to the last row, the rows move up by one and FirstRecord
        // grows by 1.
        ASSERT_LT(first + last, data->RecordCount()) << "room to scroll on";
        const TRect from = c.row == -2 ? grid->FooterRow()->FooterCellRect(c.col) : grid->CellRect(c.col, c.row);
        const TRect to = grid->CellRect(IdCol, c.toRow < 0 ? last : c.toRow);
        Press(w, from.Left + 5, from.Top + 5);
        EXPECT_EQ(grid->IsDataScrolling(), c.scrolls) << c.what;
        DragTo(w, to.Left + 5, to.Top + 5);
        Release(w, to.Left + 5, to.Top + 5);
        EXPECT_EQ(grid->DataLink()->FirstRecord(), first + c.by) << c.what;
    }
}

// A press in the empty space under the last record of a focused grid writes
// what is being typed and is still a press that pushes no button: a drag
// from there scrolls the data.
TEST_F(RDBGridCellsTest, APressUnderTheLastRecordOfAFocusedGridStartsADragToScroll)
{
    grid->OptionsEx2().Appearance.DragToScrollData = true;
    // Room for a strip under the last whole row.
    const int rowH = grid->RowHeights(1) + 1;
    // The height is the grid's frame outside the client area plus the title row and eight and a
    // half data rows, each taken one pixel taller than RowHeights, so an empty strip is left under
    // the last whole row.
    grid->SetHeight(grid->Height() - grid->GridClientRect().Height() + grid->RowHeights(0) + 1 + 8 * rowH + rowH / 2);
    form->Show();
    // Made active and focused because the press being tested is on a focused grid, where it also
    // writes pending edits.
    QApplication::setActiveWindow(form->Widget());
    grid->SetFocus();
    QApplication::processEvents();
    ASSERT_TRUE(grid->Focused());
    QWidget* w = grid->Widget();
    data->MoveBy(15);
    data->MoveBy(-4);
    const int first = grid->DataLink()->FirstRecord();
    const int last = grid->RowCount() - 1;
    ASSERT_GE(first, 3);
    ASSERT_LT(first + last, data->RecordCount()) << "room to scroll on";
    const TRect lastRow = grid->CellRect(IdCol, last);
    const int under = lastRow.Bottom + 3;
    ASSERT_LT(under, grid->GridClientRect().Bottom) << "a strip under the last row";
    // MouseCoord gives Y = -1 for the point: it lies under every row, not in a cell.
    ASSERT_EQ(grid->MouseCoord(lastRow.Left + 5, under).Y, -1);
    Press(w, lastRow.Left + 5, under);
    EXPECT_TRUE(grid->IsDataScrolling());
    DragTo(w, lastRow.Left + 5, lastRow.Top + 5);
    Release(w, lastRow.Left + 5, lastRow.Top + 5);
    // From under the rows up to the last row is one row up, which brings one later record in:
    // FirstRecord grows by 1.
    EXPECT_EQ(grid->DataLink()->FirstRecord(), first + 1) << "one row up from under the rows brings one later record in";
    form->Hide();
}

// A press beside the cells (past the last column) counts from the row level
// with it: moving sideways onto the cells scrolls nothing, and from there on
// the rows move with the mouse. On a focused grid as on one without focus.
TEST_F(RDBGridCellsTest, ADragToScrollFromBesideTheCellsScrollsNothingSideways)
{
    grid->OptionsEx2().Appearance.DragToScrollData = true;
    grid->SetHeight(200);
    // A narrow last column leaves empty space right of the cells to press in.
    grid->Columns()->Items(grid->Columns()->Count() - 1)->SetWidth(30);
    QWidget* w = grid->Widget();
    // The unfocused round comes first; the form is shown and focused only for the second round and
    // stays shown until the end.
    for (const bool focused : {false, true}) {
        SCOPED_TRACE(focused ? "focused" : "without focus");
        if (focused) {
            form->Show();
            QApplication::setActiveWindow(form->Widget());
            grid->SetFocus();
            QApplication::processEvents();
            ASSERT_TRUE(grid->Focused());
        }
        data->First();
        data->MoveBy(15);
        data->MoveBy(-4);
        const int first = grid->DataLink()->FirstRecord();
        ASSERT_GE(first, 3);
        const TRect cell = grid->CellRect(IdCol, 4);
        const TRect lastCell = grid->CellRect(grid->ColCount() - 1, 4);
        const int beside = lastCell.Right + 6;
        ASSERT_LT(beside, grid->GridClientRect().Right) << "room beside the last column";
        // MouseCoord gives X = -1 beside the last column, so the press is outside every cell.
        ASSERT_EQ(grid->MouseCoord(beside, cell.Top + 5).X, -1);
        Press(w, beside, cell.Top + 5);
        EXPECT_TRUE(grid->IsDataScrolling());
        DragTo(w, cell.Left + 5, cell.Top + 5);
        // The move onto the cells stays on the row the press was level with, so nothing scrolls
        // yet.
        EXPECT_EQ(grid->DataLink()->FirstRecord(), first) << "sideways onto the row it was level with";
        const TRect down = grid->CellRect(IdCol, 6);
        DragTo(w, down.Left + 5, down.Top + 5);
        Release(w, down.Left + 5, down.Top + 5);
        // From row 4 to row 6 is two rows down: FirstRecord falls by 2.
        EXPECT_EQ(grid->DataLink()->FirstRecord(), first - 2) << "two rows down brings two earlier records in";
    }
    form->Hide();
}

TEST_F(RDBGridCellsTest, ScrollingTheDataKeepsTheCurrentRecord)
{
    grid->SetHeight(200);
    // BufferCount is the number of records the grid's link holds, the window of rows the cases
    // move across.
    const int window = grid->DataLink()->BufferCount();
    const int count = data->RecordCount();
    // At least six records beyond the window, so every case has room to scroll and the last case
    // starts at count - window.
    ASSERT_LE(window + 6, count);
    // Window start, current record, rows asked for -> new window start. The
    // result is what the first move (to beyond the window's edge) covered.
    struct Case { int Start, Current, By, NewStart; } cases[] = {
        {3, 5, -2, 1}, {3, 5, 2, 5}, {0, 2, -2, 0}, {2, 4, 0, 2}, {count - window, count - 2, 3, count - window},
    };
    for (const Case& c : cases) {
        data->First();
        // Moving from the first record to the window's bottom edge (Start + window - 1) makes
        // Start the top record; the second move goes back to Current inside that window.
        data->MoveBy(c.Start + window - 1);
        data->MoveBy(c.Current - (c.Start + window - 1));
        ASSERT_EQ(grid->DataLink()->FirstRecord(), c.Start);
        const int rec = data->RecNo();
        // a is how far the current record is from the edge the scroll heads for: rows above it
        // when scrolling up, and minus the rows below it when scrolling down.
        const int a = c.By < 0 ? c.Current - c.Start : c.Current - c.Start - window + 1;
        // The covered distance ends a rows short of Current + By and is clamped to the records.
        // For {3, 5, -2, 1}: a = 2, 5 - 2 - 2 = 1, covered = 1 - 5 = -4, and the window starts at
        // 1. For {0, 2, -2, 0}: -2 clamps to 0, so covered = -2.
        const int covered = c.By == 0 ? 0 : std::clamp(c.Current + c.By - a, 0, count - 1) - c.Current;
        EXPECT_EQ(grid->ScrollData(c.By), covered) << c.Start << " " << c.By;
        // ScrollData moves the window and returns the distance, but the current record is back
        // where it was.
        EXPECT_EQ(data->RecNo(), rec) << "the current record stays";
        EXPECT_EQ(grid->DataLink()->FirstRecord(), c.NewStart) << c.Start << " " << c.By;
    }
}

TEST_F(RDBGridCellsTest, ScalingGrowsTheRatioAndTheFixedColumn)
{
    grid->FixedColText()->SetFixedColWidth(20);
    bool before = false, after = false;
    grid->OnGeneralEvent = [&](TComponent*, TGeneralEventType T, TGeneralEventRec&, bool&) {
        // The flags are or-ed, so each stays set once its event type has been seen during the
        // scaling.
        before |= T == geChangeScaleBefore;
        after |= T == geChangeScaleAfter;
    };
    // A scaling by 3/2 gives ratio 1.5, fixed width 20 becomes 30, and UseScale maps 10 to 15 with
    // the new ratio.
    grid->ChangeScale(3, 2);
    EXPECT_DOUBLE_EQ(grid->ScaleRatio(), 1.5);
    EXPECT_EQ(grid->FixedColText()->FixedColWidth(), 30);
    EXPECT_EQ(grid->UseScale(10), 15);
    EXPECT_TRUE(before && after);
    // A scaling by 1:1 is told to the window as well and changes nothing.
    before = after = false;
    // 4/4 is 1:1: both events still fire, while the ratio and the fixed column's width keep their
    // values.
    grid->ScaleBy(4, 4);
    EXPECT_TRUE(before && after);
    EXPECT_DOUBLE_EQ(grid->ScaleRatio(), 1.5);
    EXPECT_EQ(grid->FixedColText()->FixedColWidth(), 30);
    // A window may keep the grid as it is.
    grid->OnGeneralEvent = [](TComponent*, TGeneralEventType T, TGeneralEventRec&, bool& Cont) {
        // Setting Cont to false on the before event keeps the grid as it is, so the ratio stays
        // 1.5 despite the 2/1 asked for.
        Cont = T != geChangeScaleBefore;
    };
    grid->ChangeScale(2, 1);
    EXPECT_DOUBLE_EQ(grid->ScaleRatio(), 1.5);
    // Widths are rounded to the nearest pixel, not cut down.
    grid->OnGeneralEvent = nullptr;
    grid->FixedColText()->SetFixedColWidth(13);
    // 13 scaled by 3/2 is 19.5, and the result 20 shows rounding; cutting down would give 19.
    grid->ChangeScale(3, 2);
    EXPECT_EQ(grid->FixedColText()->FixedColWidth(), 20);
}

TEST_F(RDBGridCellsTest, HintsOfMemosPicturesAndButtonsAndLongTextsCut)
{
    auto hint = [&](int c, int r) { return Hint(c, r); };
    UseCellsTable();
    // A picture cell's hint is the same text GetPictureHint gives the field.
    EXPECT_EQ(hint(3, 1), QStringLiteral("PNG: 12 x 8")) << "a picture cell always shows its kind and size";
    EXPECT_EQ(hint(3, 2), QStringLiteral("(empty)"));
    // A short memo is shown although it fits; a long one is cut with "...".
    EXPECT_EQ(hint(2, 2), QStringLiteral("Tavallinen muistio"));
    grid->OptionsEx2().Appearance.HintMaxLength = 10;
    // With HintMaxLength 10 only "Tavallinen", its first ten characters, stays, followed by "...".
    EXPECT_EQ(hint(2, 2), QStringLiteral("Tavallinen..."));
    // Rich text shows as plain text.
    grid->OptionsEx2().Appearance.HintMaxLength = 2000;
    grid->FieldsAsRichText.Add(QStringLiteral("NOTE"));
    // The hint is the RTF's plain text; it is trimmed because the markup ends with \par, which may
    // leave a line break around it.
    EXPECT_EQ(hint(2, 1).trimmed(), QStringLiteral("Punainen teksti ÄÖ"));
}

TEST_F(RDBGridCellsTest, OneLineFooterTextRunsOverColumnsWithoutTheirOwn)
{
    TFooterRow* fr = grid->FooterRow();
    // A long NAME total and a short RENTED one; the columns between them have no footer text of
    // their own.
    fr->FieldFooterDefs.Add(QStringLiteral("NAME=Yhteensä kaksikymmentäneljä juoksijaa neljästä seurasta, hylättyjä neljä"));
    fr->FieldFooterDefs.Add(QStringLiteral("RENTED=K"));
    fr->SetFooterVisible(true);
    const QImage img = Render();
    // Text is counted as pixels darker than gray 110, lighter than the footer's plain background.
    auto dark = [](QRgb p) { return qGray(p) < 110; };
    const TRect club = fr->FooterCellRect(ClubCol);
    const TRect status = fr->FooterCellRect(ClubCol + 1);
    const TRect rented = fr->FooterCellRect(ClubCol + 2);
    // The NAME text reaches into the club and status columns; each shows more than 20 dark pixels
    // inside a 2-pixel margin.
    EXPECT_GT(CountPixels(img, Rect(club.Left + 2, club.Top + 2, club.Right - 2, club.Bottom - 2), dark), 20)
        << "the name total runs over the club column";
    EXPECT_GT(CountPixels(img, Rect(status.Left + 2, status.Top + 2, status.Right - 2, status.Bottom - 2), dark), 20);
    // It stops before the next column with a footer text of its own: that one keeps its own text only.
    const int rentedDark = CountPixels(img, Rect(rented.Left + 2, rented.Top + 2, rented.Right - 2, rented.Bottom - 2), dark);
    EXPECT_GT(rentedDark, 0);
    EXPECT_LT(rentedDark, 60);
}

// A window that changes the footer's texts sees them at once: every kind of
// change of the definitions repaints the footer.
TEST_F(RDBGridCellsTest, FooterRepaintsWhenItsDefinitionsChange)
{
    TFooterRow* fr = grid->FooterRow();
    fr->SetFooterVisible(true);
    int paints = 0;
    grid->OnDrawFooterRow = [&](TComponent*, const TRect&, QString&, bool&) { ++paints; };
    form->Show();
    // The wait lets the first paints of the shown form pass before anything is counted.
    QTest::qWait(20);
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"add", [&] { fr->FieldFooterDefs.Add(QStringLiteral("NAME=%COUNTALL")); }},
        {"value", [&] { fr->FieldFooterDefs.SetValues(QStringLiteral("NAME"), QStringLiteral("juoksijoita")); }},
        {"text", [&] { fr->FieldFooterDefs.SetText(QStringLiteral("SECS=%SUM")); }},
        {"clear", [&] { fr->FieldFooterDefs.Clear(); }},
    };
    for (const auto& [what, change] : changes) {
        // A short wait and a reset before each change, so paints left over from the previous
        // change are not counted for this one.
        QTest::qWait(5);
        paints = 0;
        change();
        QTest::qWait(20);
        EXPECT_GT(paints, 0) << what;
    }
}

TEST_F(RDBGridCellsTest, RotatedTitlesRunUpwardsAndTheWindowMayChangeThem)
{
    // Five title lines give the rotated text room to run upwards.
    grid->SetTitleLines(5);
    // Only CLUB's title is changed; its red font sets it apart from the other titles when the
    // pixels are scanned.
    grid->OnGetFixedRowState = [](TComponent*, int, TColumn* Column, TFont* Font, QString& Text, bool& Rotate) {
        if (Column->FieldName() == QLatin1String("CLUB")) {
            Text = QStringLiteral("Seura");
            Rotate = true;
            Font->SetColor(clRed);
        }
    };
    const QImage img = Render();
    const TRect t = grid->CellRect(ClubCol, 0);
    // The rotated text is taller than wide, near the left of a left-aligned title.
    int minX = t.Right, maxX = t.Left, minY = t.Bottom, maxY = t.Top;
    for (int y = t.Top; y < t.Bottom; ++y)
        for (int x = t.Left; x < t.Right; ++x)
            if (IsRed(img.pixel(x, y))) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    ASSERT_LT(minX, maxX) << "the changed font colour is used";
    // More than twice as tall as wide: the text runs vertically, not along the title.
    EXPECT_GT(maxY - minY, 2 * (maxX - minX)) << "the text runs upwards";
    // The text starts within 8 pixels of the title's bottom, as text rotated upwards does.
    EXPECT_GT(maxY, t.Bottom - 8) << "from the bottom of the title";
}

TEST_F(RDBGridCellsTest, NotProcOptionsLeaveDoubleClicksToTheWindow)
{
    UseCellsTable();
    int dialogs = 0, windowDbl = 0;
    auto old = SetModalHook([&](TCustomForm*) {
        ++dialogs;
        return int(mrCancel);
    });
    grid->OnDblClick = [&](TComponent*) { ++windowDbl; };
    const TRect memo = grid->CellRect(2, 2), pic = grid->CellRect(3, 1);
    auto dbl = [&](const TRect& R) { DoubleClick((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2); };
    // Each case double clicks the memo and then the picture. dialogs counts the dialogs opened and
    // window counts the double clicks left to OnDblClick; NotProcDblClick covers both cells, each
    // other option covers one.
    struct Case { const char* name; bool all, memo, graphic; int dialogs, window; };
    const Case cases[] = {{"none", false, false, false, 2, 0},
                          {"memo", false, true, false, 1, 1},
                          {"graphic", false, false, true, 1, 1},
                          {"all", true, false, false, 0, 2}};
    for (const Case& c : cases) {
        TOptionsEditors& e = grid->OptionsEx2().Editors;
        e.NotProcDblClick = c.all;
        e.NotProcMemoDblClick = c.memo;
        e.NotProcGraphicDblClick = c.graphic;
        dialogs = windowDbl = 0;
        dbl(memo);
        // The editor is hidden after each double click, so the next one starts on a grid with no
        // editor open.
        grid->HideEditor();
        dbl(pic);
        grid->HideEditor();
        EXPECT_EQ(dialogs, c.dialogs) << c.name;
        EXPECT_EQ(windowDbl, c.window) << c.name;
    }
    SetModalHook(old);
}

TEST_F(RDBGridCellsTest, TheMemoDialogKeepsItsMenuStatesAndFont)
{
    UseCellsTable();
    TPropSaveFile file(nullptr);
    // Empty content keeps the property file in memory, with nothing read from disk.
    file.SetContent(QString());
    grid->SetPropSaveFile(&file);
    const TRect cell = grid->CellRect(2, 2);
    bool wrapSeen = true;
    int fontSeen = 0;
    // The first showing finds wrapping on and the default font. It turns wrapping off and sets
    // size 19, then returns mrCancel: the states are kept even though the dialog is cancelled.
    auto old = SetModalHook([&](TCustomForm* F) {
        auto* m = dynamic_cast<TrDBGridMemoForm*>(F);
        if (!m)
            return int(mrCancel);
        wrapSeen = m->mnWrap->Checked();
        fontSeen = m->Memo->Font()->Size();
        m->mnWrap->SetChecked(false);
        TFont font = *m->Memo->Font();
        font.SetSize(19);
        m->Memo->Font()->Assign(font);
        return int(mrCancel);
    });
    DoubleClick((cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
    EXPECT_TRUE(wrapSeen) << "wrapping is on at first";
    const QString text = file.GetContent();
    // The stored sections are named after the dialog and its menu item or memo.
    EXPECT_TRUE(text.contains(QStringLiteral("_MemoForm.mnWrap]"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("_MemoForm.Memo]")));
    DoubleClick((cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
    // The second showing reads back what the first stored: wrapping off and the 19-point font.
    EXPECT_FALSE(wrapSeen) << "the stored menu state comes back";
    EXPECT_EQ(fontSeen, 19);
    SetModalHook(old);
    grid->SetPropSaveFile(nullptr);
    file.DisableAll = true;  // a copy in memory only
}

// The memo dialog worked with keys and the mouse: Enter in the memo starts a
// new line and keeps the dialog open; only "Ok" hands the typed text back;
// Escape, "Cancel" and the close box leave without it.
TEST_F(RDBGridCellsTest, MemoDialogWaysOut)
{
    struct Way {
        const char* name;
        std::function<void(TrDBGridMemoForm&)> leave;
        int result;
    };
    const Way ways[] = {
        {"Ok", [](TrDBGridMemoForm& F) { QTest::mouseClick(F.btOk->Widget(), Qt::LeftButton); }, mrOk},
        {"Escape", [](TrDBGridMemoForm& F) { QTest::keyClick(F.Widget()->windowHandle(), Qt::Key_Escape); }, mrCancel},
        {"Cancel", [](TrDBGridMemoForm& F) { QTest::mouseClick(F.btCancel->Widget(), Qt::LeftButton); }, mrCancel},
        {"close box", [](TrDBGridMemoForm& F) { F.Widget()->close(); }, mrCancel},
    };
    for (const Way& w : ways) {
        TrDBGridMemoForm f(nullptr);
        f.IsEdit = true;
        f.Text = QStringLiteral("Alku");
        bool openAfterEnter = false;
        // Runs inside ShowModal's loop once the dialog is up. It types Enter and X into the memo,
        // checks the dialog is still open, then takes the way out; if the dialog is still visible
        // after that, mrAbort ends the loop with a result no case expects.
        QTimer::singleShot(0, [&] {
            QWindow* win = f.Widget()->windowHandle();
            f.Memo->SetFocus();
            QTest::keyClick(win, Qt::Key_Return);
            QTest::keyClick(win, Qt::Key_X);
            QApplication::processEvents();
            openAfterEnter = f.Visible();
            w.leave(f);
            QApplication::processEvents();
            if (f.Visible())
                f.SetModalResult(mrAbort);
        });
        const int result = f.ShowModal();
        EXPECT_TRUE(openAfterEnter) << w.name;
        EXPECT_EQ(result, w.result) << w.name;
        // Only Ok hands back the typed text: Enter gave CR LF and X, without Shift, a lower-case
        // x, after "Alku". Every other way out leaves the text as it was.
        EXPECT_EQ(f.Text, result == mrOk ? QStringLiteral("Alku\r\nx") : QStringLiteral("Alku")) << w.name;
    }
}

// A grid with a property file of its own keeps its memo and picture
// dialogs' places there only: the application's file gets nothing of them.
// Each dialog is shown and left with Escape.
TEST_F(RDBGridCellsTest, CellDialogsKeepTheirPlaceOnlyInTheGridsOwnFile)
{
    UseCellsTable();
    QTemporaryDir dir;
    TPropSaveFile global(nullptr);
    // The application's file lies in a fresh temporary directory, so it starts empty and leaves
    // nothing behind.
    global.SetFileName(dir.filePath(QStringLiteral("sorvex.ini")));
    global.LoadFile();
    global.SetUseAsGlobalFile(true);
    TPropSaveFile own(nullptr);
    own.SetContent(QString());
    grid->SetPropSaveFile(&own);
    QStringList shown;
    QTimer poll;
    poll.setInterval(30);
    // Every 30 ms the timer looks for a visible modal widget, records its object name and presses
    // Escape; it fires inside each dialog's modal loop, which the double click starts.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible())
            return;
        shown << w->objectName();
        QTest::keyClick(w->windowHandle(), Qt::Key_Escape);
    });
    poll.start();
    // On record 2, column 2 is the plain memo and column 3 the empty picture, so each dialog opens
    // once.
    for (int col : {2, 3}) {
        const TRect cell = grid->CellRect(col, 2);
        DoubleClick((cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
        grid->HideEditor();
    }
    poll.stop();
    EXPECT_EQ(shown.size(), 2);
    const QString mine = own.GetContent();
    EXPECT_TRUE(mine.contains(QStringLiteral("_MemoForm")) && mine.contains(QStringLiteral("_GraphicForm"))) << mine.toStdString();
    const QString app = global.GetContent();
    // Neither dialog's section reaches the file marked as the application's.
    EXPECT_FALSE(app.contains(QStringLiteral("_MemoForm")) || app.contains(QStringLiteral("_GraphicForm"))) << app.toStdString();
    grid->SetPropSaveFile(nullptr);
    own.DisableAll = true;  // a copy in memory only
}

TEST_F(RDBGridCellsTest, HtmlHintWindowGetsTheRichTextAndThePictureAndHandlersTheRecord)
{
    UseCellsTable();
    grid->FieldsAsRichText.Add(QStringLiteral("NOTE"));
    TComponent htmlHint(nullptr);
    TPicture hintPicture;
    // With a global HTML hint component set, the hint carries the RTF itself plus a marker. For a
    // picture the text gets another marker, and the picture is copied into the global picture.
    ParioCompConfig.Global_HTMLHintComponent = &htmlHint;
    ParioCompConfig.Global_HTMLHintPicture = &hintPicture;
    const QString rtf = cells->FieldByName(QStringLiteral("NOTE"))->AsString();
    EXPECT_EQ(Hint(2, 1), rtf + QStringLiteral("<<HINTRICHTEXT>>")) << "the HTML hint renders the RTF itself";
    EXPECT_EQ(Hint(3, 1), QStringLiteral("PNG: 12 x 8<<HINTIMG>>"));
    EXPECT_EQ(hintPicture.Width(), 12) << "the hint window's picture is the cell's";
    ParioCompConfig.Global_HTMLHintComponent = nullptr;
    ParioCompConfig.Global_HTMLHintPicture = nullptr;
    // With both globals cleared, the plain hint text comes back without a marker.
    EXPECT_EQ(Hint(3, 1), QStringLiteral("PNG: 12 x 8"));
    // The hint handler gets the hovered record: memo text with its line breaks made one line.
    cells->Last();
    cells->Edit();
    cells->FieldByName(QStringLiteral("NOTE"))->SetAsString(QStringLiteral("Rivi 1\r\nRivi 2"));
    cells->Post();
    QString note;
    grid->OnGetHintStringEx = [&](TComponent*, TColumn*, bool, bool, const TStringList& Values, const QString&, QString&) {
        note = Values.Values(QStringLiteral("NOTE"));
    };
    Hint(2, 2);
    // The line break inside the memo becomes " | " in the values handed to OnGetHintStringEx.
    EXPECT_EQ(note, QStringLiteral("Rivi 1 | Rivi 2"));
}

TEST_F(RDBGridCellsTest, AReadOnlyCellKeepsItsEllipsisButtonWhenAllowed)
{
    grid->SetOptions(grid->Options() | dgEditing);
    TColumn* club = grid->Columns()->Items(2);
    // An ellipsis button on a read-only CLUB column; by default a read-only cell gets no editor at
    // all.
    club->ButtonStyle = cbsEllipsis;
    club->SetReadOnly(true);
    int clicks = 0;
    grid->OnEditButtonClick = [&](TComponent*) { ++clicks; };
    grid->SetSelectedIndex(2);
    grid->ShowEditor();
    EXPECT_FALSE(grid->EditorMode()) << "a read-only cell has no editor by default";

    // AllowReadOnlyButton lets the editor open for the button's sake while typing stays blocked in
    // both the editor and the field.
    grid->OptionsEx2().Editors.AllowReadOnlyButton = true;
    grid->ShowEditor();
    ASSERT_TRUE(grid->EditorMode());
    TInplaceEdit* ed = grid->GetInplaceEditor();
    const QString before = data->FieldByName(QStringLiteral("CLUB"))->AsString();
    QTest::keyClicks(ed->Widget(), QStringLiteral("xyz"));
    EXPECT_EQ(data->FieldByName(QStringLiteral("CLUB"))->AsString(), before);
    EXPECT_FALSE(ed->Text().contains(QStringLiteral("xyz"))) << "nothing can be typed";
    // The ellipsis button is looked up 3 pixels inside the editor's right edge, halfway down.
    QWidget* button = ed->Widget()->childAt(ed->Width() - 3, ed->Height() / 2);
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
}

TEST_F(RDBGridCellsTest, FrozenColumnsStayAndPushTheCurrentColumnRight)
{
    grid->SetCol(2);
    // Two frozen data columns make three fixed columns, the indicator column included. The current
    // column 2 becomes frozen, so the current column moves to 3.
    grid->SetFixedCols(2);
    EXPECT_EQ(grid->FixedCols(), 3);
    EXPECT_EQ(grid->Col(), 3) << "the current column moves to the first column that scrolls";
    // Columns rebuilt by a dialog or a saver keep the frozen ones.
    grid->Columns()->RestoreDefaults();
    grid->LayoutChanged();
    EXPECT_EQ(grid->FixedCols(), 3);
    EXPECT_GE(grid->Col(), 3);
}

TEST_F(RDBGridCellsTest, TheMultiSelectGridKeepsItsOwnSelection)
{
    auto* ms = new TrDBGrid_MS(form.get());
    ms->SetParent(form.get());
    ms->SetBounds(0, 0, 640, 340);
    // A second grid of its own kind on the fixture's data source, laid over the first.
    ms->SetDataSource(src.get());
    QWidget* w = ms->Widget();
    // Ctrl-clicks on rows 2 and 4 select records 2 and 4, and the last click leaves record 4
    // current.
    for (int row : {2, 4}) {
        const TRect r = ms->CellRect(2, row);
        QTest::mouseClick(w, Qt::LeftButton, Qt::ControlModifier, QPoint(r.Left + 5, r.Top + 5));
    }
    EXPECT_EQ(ms->GetSelectedRecCount(), 2);
    EXPECT_EQ(data->RecNo(), 4);
    EXPECT_TRUE(ms->IsActiveSelected());
    EXPECT_EQ(ms->SelectedRows()->Count(), 0) << "the base grid's selection stays empty";
    TFont font;
    TDataImageDef def;
    TColor bg = clWindow;
    // For the selected current record the cell parameters give clHighlight; the AsNotSelected
    // variant leaves clWindow.
    ms->GetCellParams(data->FieldByName(QStringLiteral("NAME")), &font, bg, def, false, false);
    EXPECT_EQ(bg, clHighlight);
    bg = clWindow;
    ms->GetCellParamsAsNotSelected(data->FieldByName(QStringLiteral("NAME")), &font, bg, def, false, false);
    EXPECT_EQ(bg, clWindow);
    // Ctrl+Space takes the current record out again.
    QTest::keyClick(w, Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(ms->GetSelectedRecCount(), 1);
    EXPECT_FALSE(ms->IsActiveSelected());

    // Closing the dataset drops the bookmarks. Asking for the current row then raises
    // EInvalidGridOperation with the message below, not another error.
    data->Close();
    EXPECT_FALSE(ms->IsActiveSelected());
    EXPECT_EQ(ms->GetSelectedRecCount(), 0) << "bookmarks of a closed dataset are dropped";
    try {
        ms->rBookmarks()->CurrentRow();
        ADD_FAILURE() << "no error on a closed dataset";
    } catch (const EInvalidGridOperation& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Cannot perform this operation on a closed dataset"));
    }
}

TEST_F(RDBGridCellsTest, DragCellStartsADragFromADataCellOnly)
{
    int starts = 0, ends = 0;
    grid->OnStartDrag = [&](TComponent*) { ++starts; };
    grid->OnEndDrag = [&](TComponent*, TComponent*, int, int) { ++ends; };
    QWidget* w = grid->Widget();
    // Press, a move of 40 right and 30 down, and release within the grid.
    auto drag = [&](int Col, int Row) {
        const TRect r = grid->CellRect(Col, Row);
        Press(w, r.Left + 5, r.Top + 5);
        DragTo(w, r.Left + 40, r.Top + 30);
        Release(w, r.Left + 40, r.Top + 30);
    };
    drag(2, 3);
    EXPECT_EQ(starts, 0) << "off by default";
    grid->OptionsEx2().Appearance.DragCell = true;
    drag(2, 3);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(grid->Dragging());
    // A click without moving ends the pending drag quietly.
    const TRect r = grid->CellRect(2, 4);
    // A press and release at one point starts no drag and leaves no drag pending.
    Press(w, r.Left + 5, r.Top + 5);
    Release(w, r.Left + 5, r.Top + 5);
    EXPECT_EQ(starts, 1);
    EXPECT_FALSE(grid->Dragging());
    // Titles are not dragged as cells.
    grid->SetOptions(grid->Options() & ~dgColumnResize);
    drag(2, 0);
    EXPECT_EQ(starts, 1);
}

TEST_F(RDBGridCellsTest, TheGridRemembersTheLastTwoCurrentRecords)
{
    data->First();
    const TBookmark first = data->GetBookmark();
    Key(Qt::Key_Down);
    const TBookmark second = data->GetBookmark();
    Key(Qt::Key_Down);
    EXPECT_TRUE(grid->ActiveBookmark() == data->GetBookmark());
    // After two Down keys the previous record is the second one; the first is no longer
    // remembered.
    EXPECT_TRUE(grid->PrevActiveBookmark() == second);
    EXPECT_FALSE(grid->PrevActiveBookmark() == first);
}

TEST_F(RDBGridCellsTest, APressBesideTheCellsWritesWhatIsBeingTyped)
{
    grid->SetOptions(grid->Options() | dgEditing);
    grid->Columns()->Items(5)->SetWidth(40);
    form->Show();
    Application->ProcessMessages();
    // Editing the CLUB column on the current record; the typed text is added to the field's value,
    // which the check below reads with endsWith.
    grid->SetSelectedIndex(2);
    const int rec = data->RecNo();
    grid->ShowEditor();
    TInplaceEdit* ed = grid->GetInplaceEditor();
    ASSERT_NE(ed, nullptr);
    ed->SetFocus();
    Application->ProcessMessages();
    QTest::keyClicks(ed->Widget(), QStringLiteral("Kiito"));
    ASSERT_TRUE(grid->DataLink()->Editing());
    ASSERT_TRUE(grid->Focused() || ed->Focused());
    const int right = grid->CellRect(grid->ColCount() - 1, 1).Right;
    ASSERT_LT(right + 10, grid->Width() - 20);
    // The press is right of the last column, level with row 3. It moves to no record but writes
    // the typed text into the field.
    Press(grid->Widget(), right + 10, grid->CellRect(1, 3).Top + 4);
    Release(grid->Widget(), right + 10, grid->CellRect(1, 3).Top + 4);
    EXPECT_EQ(data->RecNo(), rec) << "no other record is chosen";
    EXPECT_TRUE(data->FieldByName(QStringLiteral("CLUB"))->AsString().endsWith(QStringLiteral("Kiito")));
    data->Cancel();
    form->Hide();
}

TEST_F(RDBGridCellsTest, MovingOntoAnotherTitleButtonShowsItsHint)
{
    TImageList images(form.get());
    FillImages(&images);
    grid->SetTitleImageList(&images);
    grid->TitleButtons.Add(QStringLiteral("NAME=0,2"));
    // The hint keys count NAME's buttons from 1 in button order.
    grid->TitleHints.Add(QStringLiteral("NAME_Button1=Lisää"));
    grid->TitleHints.Add(QStringLiteral("NAME_Button2=Poista"));
    TRect r = grid->CellRect(NameCol, 0);
    ASSERT_TRUE(grid->GetTitleButtonsRect(NameCol, r, true));
    const int y = (r.Top + r.Bottom) / 2;
    // Button, gap, button, button again: the hint follows within the one title cell.
    const std::pair<int, const char*> moves[] = {{8, "Lisää"}, {16 + 3 + 8, "Poista"}, {8, "Lisää"}};
    for (const auto& [dx, hint] : moves) {
        Move(r.Left + dx, y);
        EXPECT_EQ(grid->Hint(), QString::fromUtf8(hint)) << dx;
    }
}

TEST_F(RDBGridCellsTest, TheFixedColumnAndTopLeftCellTrackTheMouseAsButtons)
{
    const TRect fixedCell = grid->CellRect(0, 3);
    Move(fixedCell.Left + 3, fixedCell.Top + 3);
    EXPECT_EQ(grid->HotTrackCell().X, 0);
    EXPECT_EQ(grid->HotTrackCell().Y, 3);
    QWidget* w = grid->Widget();
    Press(w, fixedCell.Left + 3, fixedCell.Top + 3);
    // While the button is held, the tracked fixed cell shows as pressed; the release clears it and
    // counts as one OnFixColClick.
    EXPECT_TRUE(grid->HotTrackPressed()) << "the pressed look";
    int clicks = 0;
    grid->OnFixColClick = [&](TComponent*) { ++clicks; };
    Release(w, fixedCell.Left + 3, fixedCell.Top + 3);
    EXPECT_FALSE(grid->HotTrackPressed());
    EXPECT_EQ(clicks, 1);
    // Without the option the fixed column is no button.
    grid->OptionsEx2().FixedCell.FixedColBtn = false;
    // Moving down one row onto the next fixed cell makes the grid compute tracking again with the
    // option off, so no cell is tracked.
    Move(fixedCell.Left + 3, fixedCell.Top + 3 + grid->CellRect(0, 4).Height());
    EXPECT_LT(grid->HotTrackCell().X, 0);
    const TRect topLeft = grid->CellRect(0, 0);
    Move(topLeft.Left + 3, topLeft.Top + 3);
    // The top-left cell is still tracked with FixedColBtn off.
    EXPECT_EQ(grid->HotTrackCell().X, 0);
    EXPECT_EQ(grid->HotTrackCell().Y, 0);
}

TEST_F(RDBGridCellsTest, AFirstColumnSizedPastTheGridComesBackWithinReach)
{
    QWidget* w = grid->Widget();
    const TRect first = grid->CellRect(1, 0);
    // A press one pixel inside the first data column's right title border starts column sizing.
    Press(w, first.Right - 1, first.Top + 4);
    ASSERT_EQ(grid->GridState(), gsColSizing);
    DragTo(w, grid->Width() + 200, first.Top + 4);
    Release(w, grid->Width() + 200, first.Top + 4);
    const int width = grid->Columns()->Items(0)->Width();
    // A drag 200 pixels past the grid still leaves a width of at least 16 and the border inside
    // the client area, where the mouse can grab it again.
    EXPECT_GE(width, 16);
    EXPECT_LT(grid->CellRect(1, 0).Left + width, grid->ClientWidth()) << "its border can be reached again";
}

// A column sized by dragging its title border is reported once, as sized by
// hand, with the width the mouse gave it.
TEST_F(RDBGridCellsTest, AColumnSizedWithTheMouseIsReportedAsSizedByHand)
{
    std::vector<std::pair<TColumn*, bool>> reports;
    grid->OnColWidthChanged = [&](TComponent*, TColumn* C, bool Manual) { reports.push_back({C, Manual}); };
    TColumn* name = grid->Columns()->Items(1);
    const int width = name->Width();
    QWidget* w = grid->Widget();
    const TRect title = grid->CellRect(2, 0);
    // The move comes first, as a real mouse would, so the grid sees the pointer over the border
    // before the press.
    Move(title.Right - 1, title.Top + 4);
    Press(w, title.Right - 1, title.Top + 4);
    ASSERT_EQ(grid->GridState(), gsColSizing);
    DragTo(w, title.Right + 39, title.Top + 4);
    Release(w, title.Right + 39, title.Top + 4);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].first, name);
    EXPECT_TRUE(reports[0].second) << "sized by hand";
    // A 40-pixel drag (from Right - 1 to Right + 39) widens the column by exactly 40, with one
    // report marked as manual.
    EXPECT_EQ(name->Width(), width + 40);
    EXPECT_EQ(grid->GridState(), gsNormal);
    grid->OnColWidthChanged = nullptr;
}

// Passing over a title border sizes nothing, so a width later set by code
// is no column sized by anyone and is not reported.
TEST_F(RDBGridCellsTest, AWidthSetByCodeAfterTheMousePassedABorderIsNotReported)
{
    int reports = 0;
    grid->OnColWidthChanged = [&](TComponent*, TColumn*, bool) { ++reports; };
    const TRect title = grid->CellRect(2, 0);
    Move(title.Right - 1, title.Top + 4);
    const TRect cell = grid->CellRect(2, 2);
    Move((cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
    // ColWidths counts grid columns, so 1 and 2 are the first two data columns; widening them by
    // code after the pointer passed a border raises no report.
    grid->SetColWidths(1, grid->ColWidths(1) + 10);
    grid->SetColWidths(2, grid->ColWidths(2) + 10);
    EXPECT_EQ(reports, 0);
    grid->OnColWidthChanged = nullptr;
}

// The memo and picture dialogs carry their cell's glyph as a 16-pixel icon
// and open over the grid's top-left corner.
TEST_F(RDBGridCellsTest, CellDialogsCarryTheirGlyphAndOpenOverTheGrid)
{
    UseCellsTable();
    QImage icon;
    TPoint at{-1, -1};
    TPosition position = poDefault;
    auto old = SetModalHook([&](TCustomForm* F) {
        TBitmap b;
        // The form's icon is read into a bitmap, so its size and transparency can be checked.
        GetFormIcon(F, &b);
        icon = b.Image();
        at = TPoint{F->Left(), F->Top()};
        position = F->Position();
        return int(mrCancel);
    });
    const TPoint origin = grid->ClientOrigin();
    const struct {
        const char* Field;
        int Col, Row;
    } cases[] = {{"NOTE", 2, 2}, {"PIC", 3, 1}};
    for (const auto& c : cases) {
        icon = QImage();
        const TRect cell = grid->CellRect(c.Col, c.Row);
        DoubleClick((cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
        grid->HideEditor();
        EXPECT_EQ(icon.size(), QSize(16, 16)) << c.Field;
        int drawn = 0;
        for (int y = 0; y < icon.height(); ++y)
            for (int x = 0; x < icon.width(); ++x)
                drawn += qAlpha(icon.pixel(x, y)) > 0;
        // More than 4 opaque pixels is the glyph; fewer than all 256 shows a transparent border
        // around it.
        EXPECT_GT(drawn, 4) << c.Field << ": the glyph";
        EXPECT_LT(drawn, 16 * 16) << c.Field << ": around it the icon is clear";
        EXPECT_EQ(position, poDesigned) << c.Field;
        // The dialogs open at the grid's client origin less 10 pixels on both axes, with position
        // poDesigned so the form keeps that place.
        EXPECT_EQ(at.X, origin.X - 10) << c.Field;
        EXPECT_EQ(at.Y, origin.Y - 10) << c.Field;
    }
    SetModalHook(old);
}

// The fixed column's settings lay the grid out as they change; a width below
// 8 is stored as 0, which narrows the column away; its own font ends
// ParentFont, which takes the grid's font back in; the window learns a row's
// selection also without a check box.
TEST_F(RDBGridCellsTest, FixedColumnSettingsLayTheGridOutAndItsWindowLearnsTheSelection)
{
    TFixedColText* fc = grid->FixedColText();
    // The indicator column starts 11 pixels wide, in the settings and in the grid's column widths
    // alike.
    EXPECT_EQ(fc->FixedColWidth(), 11);
    EXPECT_EQ(grid->ColWidths(0), 11);
    fc->SetFixedColWidth(90);
    EXPECT_EQ(grid->CellRect(0, 1).Width(), 90) << "no layout pass asked for";
    // A width below 8 is stored as 0 and makes the column 0 wide.
    fc->SetFixedColWidth(5);
    EXPECT_EQ(fc->FixedColWidth(), 0);
    EXPECT_EQ(grid->ColWidths(0), 0);
    TFont own;
    own.SetSize(15);
    // An own font turns ParentFont off; turning it back on takes the grid's font size again.
    fc->SetFont(own);
    EXPECT_FALSE(fc->ParentFont());
    fc->SetParentFont(true);
    EXPECT_EQ(fc->Font().Size(), grid->Font()->Size());

    fc->SetFixedColWidth(60);
    fc->SetTextMask(QStringLiteral("<<#>>"));
    grid->SetOptions(grid->Options() | dgMultiSelect);
    // From record 1, MoveBy(1) selects record 2; back on the first record, the second drawn row
    // must report Checked.
    data->MoveBy(1);
    grid->SelectedRows()->SetCurrentRowSelected(true);
    data->First();
    std::vector<bool> checked;
    grid->OnGetFixedColState = [&](TComponent*, bool, TFont*, QString&, bool& Checked) { checked.push_back(Checked); };
    Render();
    ASSERT_GE(checked.size(), 2u);
    EXPECT_FALSE(checked[0]);
    EXPECT_TRUE(checked[1]) << "the second row is selected";
    // The top-left text is laid out as the titles are: the window has its say.
    fc->SetTitleText(QStringLiteral("Nro"));
    QStringList asked;
    grid->OnGetFixedRowState = [&asked](TComponent*, int, TColumn* Column, TFont*, QString& Text, bool&) {
        // The top-left cell is the call without a column; its text is collected, and exactly one
        // "Nro" shows it was asked once, as the titles are.
        if (!Column)
            asked << Text;
    };
    Render();
    EXPECT_EQ(asked, QStringList{QStringLiteral("Nro")});
}
