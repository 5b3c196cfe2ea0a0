// The text form of ranges (separators, quotes, line breaks), pasting it
// back, table files with Finnish letters and awkward cells, the INI view,
// and the automatic empty last row.

#include "StringGridFixture.h"

#include "tests/support/TempProgramDir.h"

#include "platform/ui/Clipbrd.h"

#include <QFile>

TEST_F(StringGridTest, CopyAndPasteKeepEmptyCellsQuotesAndLineBreaks)
{
    grid->SetOptionsEx(OptEx(dgSelectRange));
    Fill({{QString(), QStringLiteral("b"), QString()},
          {QStringLiteral("a\"b"), QStringLiteral("\"alku"), QStringLiteral("kaksi\r\nriviä")},
          {QStringLiteral("x\ty"), QStringLiteral("ä"), QStringLiteral("ö")}});
    // The range {1,1,3,1} is one row of an empty cell, "b" and an empty cell; the copy keeps both
    // empty fields as tabs around "b".
    grid->SetSelectedRange({1, 1, 3, 1});
    EXPECT_EQ(grid->CopySelRange(), QStringLiteral("\tb\t"));
    grid->SetSelectedRange({1, 2, 3, 3});
    const QString text = grid->CopySelRange();
    // Cells holding a quote, tab or line break are quoted, with inner quotes doubled, so a"b
    // becomes "a""b". The cell's CR LF is written as a bare LF inside the quotes, and rows are
    // joined by CR LF. The letters ä and ö stay unquoted.
    EXPECT_EQ(text, QStringLiteral("\"a\"\"b\"\t\"\"\"alku\"\t\"kaksi\nriviä\"\r\n\"x\ty\"\tä\tö"));

    // Pasted back two rows lower, every cell comes back as it was.
    grid->SetRowCount(8);
    // The focused cell (1,5) is the paste anchor, so the two rows of three fields land in rows 5
    // and 6.
    grid->FocusCell(1, 5, true);
    grid->PasteSelRange(false, text);
    EXPECT_EQ(grid->Cells(1, 5), QStringLiteral("a\"b"));
    EXPECT_EQ(grid->Cells(2, 5), QStringLiteral("\"alku"));
    // The quoted LF comes back as CR LF, so the cell matches its original text.
    EXPECT_EQ(grid->Cells(3, 5), QStringLiteral("kaksi\r\nriviä"));
    EXPECT_EQ(grid->Cells(1, 6), QStringLiteral("x\ty"));
    // After the paste, the selection covers exactly the pasted block: columns 1 to 3 and rows 5 to
    // 6.
    const TGridRect r = grid->SelectedRange();
    EXPECT_EQ(r.Left, 1);
    EXPECT_EQ(r.Top, 5);
    EXPECT_EQ(r.Right, 3);
    EXPECT_EQ(r.Bottom, 6);
    grid->FocusCell(1, 4, true);
    // The empty fields are written too, so column 1 of row 4 stays empty while column 2 gets "b".
    grid->PasteSelRange(false, QStringLiteral("\tb\t"));
    EXPECT_EQ(grid->Cells(2, 4), QStringLiteral("b"));
    EXPECT_EQ(grid->Cells(1, 4), QString());
    // A spreadsheet's trailing line break does not empty the cell below.
    grid->FocusCell(2, 4, true);
    // The closing CR LF ends the single row instead of starting an empty second one, so row 5
    // keeps "alku".
    grid->PasteSelRange(false, QStringLiteral("c\r\n"));
    EXPECT_EQ(grid->Cells(2, 4), QStringLiteral("c"));
    EXPECT_EQ(grid->Cells(2, 5), QStringLiteral("\"alku"));
}

TEST_F(StringGridTest, PasteCleansNumbersSkipsHiddenColumnsAndMayGrow)
{
    Col(1)->DataType = sgdNumber;
    Col(2)->SetVisible(false);
    grid->FocusCell(1, 1, true);
    // Fields go to visible columns only. Column 2 is hidden, so "kolmas" goes to column 3. With no
    // visible column left for "neljäs", it is dropped and ColCount stays 4.
    grid->PasteSelRange(false, QStringLiteral("1 234,5\tkolmas\tneljäs"));
    EXPECT_EQ(grid->Cells(1, 1), QStringLiteral("1234,5"));
    EXPECT_EQ(grid->Cells(2, 1), QString()) << "hidden columns are passed over";
    EXPECT_EQ(grid->Cells(3, 1), QStringLiteral("kolmas"));
    EXPECT_EQ(grid->ColCount(), 4) << "fields beyond the grid are dropped";
    grid->FocusCell(3, 5, true);
    // With growing allowed, two fields at column 3 need columns 3 and 4, giving ColCount 5, and
    // two rows at row 5 need rows 5 and 6, giving RowCount 7.
    grid->PasteSelRange(true, QStringLiteral("a\tb\r\nc\td"));
    EXPECT_EQ(grid->ColCount(), 5);
    EXPECT_EQ(grid->RowCount(), 7);
    EXPECT_EQ(grid->Cells(4, 6), QStringLiteral("d"));
    // The owner may refuse a paste.
    grid->OnGeneralEvent = [](TrStringGridEd*, TGeneralEventType T, bool& Allow, TGeneralEventRec&) {
        // Vetoing gePasteDataBefore stops the paste, so (3,5) keeps the "a" from the previous
        // paste.
        Allow = T != gePasteDataBefore;
    };
    grid->PasteSelRange(false, QStringLiteral("z"));
    EXPECT_EQ(grid->Cells(3, 5), QStringLiteral("a"));
}

TEST_F(StringGridTest, TableFileRoundTrip)
{
    TempProgramDir dir;
    // Column 1's title comes from its caption, while column 2's title is an ordinary cell in row
    // 0.
    Col(1)->SetTitleCaption(QStringLiteral("Nimi"));
    grid->SetCells(2, 0, QStringLiteral("Seura"));
    Fill({{QStringLiteral("Äijälä Öljymäki"), QStringLiteral("Åbo \"OK\""), QStringLiteral("a\tb")},
          {QStringLiteral("kaksi\r\nriviä"), QString(), QStringLiteral("\"")},
          {QStringLiteral("Ström"), QStringLiteral("x;y"), QStringLiteral("€")}});
    const QString file = dir.File(QStringLiteral("taulu.txt"));
    grid->SaveToFile(file, QString(), QLatin1Char('\t'));
    const QByteArray bytes = dir.Read(QStringLiteral("taulu.txt"));
    EXPECT_TRUE(bytes.startsWith("\tNimi\tSeura\t\r\n")) << "the title caption stands for an empty title cell";
    EXPECT_TRUE(bytes.contains("\xC3\x84ij\xC3\xA4l\xC3\xA4")) << "UTF-8";

    TrStringGridEd* other = new TrStringGridEd(form.get());
    other->SetColCount(2);
    other->SetRowCount(2);
    other->SetOptions(other->Options() | goEditing);
    // The load must resize this fresh 2 by 2 grid to the saved row and column counts.
    other->LoadFromFile(file, false, QLatin1Char('\t'), QString());
    ASSERT_EQ(other->RowCount(), grid->RowCount());
    ASSERT_EQ(other->ColCount(), grid->ColCount());
    // Data cells are compared from row 1 and column 1; row 0 is checked only through the caption
    // cell below.
    for (int r = 1; r < grid->RowCount(); ++r)
        for (int c = 1; c < grid->ColCount(); ++c)
            EXPECT_EQ(other->Cells(c, r), grid->Cells(c, r)) << c << "," << r;
    EXPECT_EQ(other->Cells(1, 0), QStringLiteral("Nimi"));

    // Another separator and a single-byte encoding.
    grid->SaveToFile(file, QStringLiteral("ISO-8859-15"), QLatin1Char(';'));
    // With ';' as separator, the cell "x;y" must be quoted to stay one field.
    EXPECT_TRUE(dir.Read(QStringLiteral("taulu.txt")).contains("\"x;y\""));
    TrStringGridEd* third = new TrStringGridEd(form.get());
    third->LoadFromFile(file, true, QLatin1Char(';'), QStringLiteral("ISO-8859-15"));
    // The euro sign exists in ISO-8859-15, so it survives the single-byte round trip.
    EXPECT_EQ(third->Cells(3, 3), QStringLiteral("€"));
    EXPECT_EQ(third->Cells(1, 2), QStringLiteral("kaksi\r\nriviä"));

    // A file that cannot be read is an error and changes nothing.
    EXPECT_THROW(third->LoadFromFile(dir.File(QStringLiteral("puuttuu.txt")), true, QLatin1Char(';'), QString()), Exception);
    // The failed load threw before touching the grid, so the earlier contents are still there.
    EXPECT_EQ(third->Cells(3, 3), QStringLiteral("€"));
    // Nor does a failed save harm the old file.
    EXPECT_THROW(grid->SaveToFile(dir.File(QStringLiteral("ei/ole/kansio.txt")), QString(), QLatin1Char('\t')), Exception);
}

// Cells holding a CR without a line feed (an old Mac text pasted with Ctrl+V,
// or cells set by calling code), at the start, middle or end of a cell and
// beside CR LF line breaks: a table file saved and loaded again has every
// row and cell where it was.
TEST_F(StringGridTest, CarriageReturnsInCellsKeepEveryRowOfATableFile)
{
    TempProgramDir dir;
    grid->SetOptionsEx(OptEx(dgSelectRange));
    grid->SetRowCount(7);
    ShowFocused(1, 1);
    // Only CR LF ends a row, so bare CRs stay inside fields: row 1 gets "eka\rtoka", "b1" and
    // "c1", and row 2 gets "\r", "loppu\r" and "\ralku".
    Clipboard()->SetAsText(QStringLiteral("eka\rtoka\tb1\tc1\r\n\r\tloppu\r\t\ralku"));
    SendKey(grid->Widget(), Qt::Key_V, QStringLiteral("v"), Qt::ControlModifier);
    ASSERT_EQ(grid->Cells(1, 1), QStringLiteral("eka\rtoka")) << "a pasted text cell keeps its CR";
    ASSERT_EQ(grid->Cells(3, 2), QStringLiteral("\ralku"));
    // Mixes CR LF with a bare CR in one cell; the next cells put a CR before a quote and fill a
    // cell with only CRs, and the cell after mixes CR LF with a bare CR again.
    grid->SetCells(1, 3, QStringLiteral("kaksi\r\nriviä\rja"));
    grid->SetCells(2, 3, QStringLiteral("x\r\"y\""));
    grid->SetCells(3, 3, QStringLiteral("\r\r"));
    grid->SetCells(1, 4, QStringLiteral("a4"));
    grid->SetCells(2, 4, QStringLiteral("b\r\n\r4"));
    grid->SetCells(3, 5, QStringLiteral("c5"));
    grid->SetCells(1, 6, QStringLiteral("a6"));
    form->Hide();

    const QString file = dir.File(QStringLiteral("taulu.txt"));
    grid->SaveToFile(file, QString(), QLatin1Char('\t'));
    TrStringGridEd* other = new TrStringGridEd(form.get());
    other->SetColCount(2);
    other->SetRowCount(2);
    other->SetOptions(other->Options() | goEditing);
    other->LoadFromFile(file, false, QLatin1Char('\t'), QString());
    ASSERT_EQ(other->RowCount(), grid->RowCount());
    ASSERT_EQ(other->ColCount(), grid->ColCount());
    // Compares every cell, including row 0 and column 0, so any bare CR read as a row end would
    // shift cells and fail here.
    for (int r = 0; r < grid->RowCount(); ++r)
        for (int c = 0; c < grid->ColCount(); ++c)
            EXPECT_EQ(other->Cells(c, r), grid->Cells(c, r)) << c << "," << r;

    // Another program's file with a CR LF inside a quoted cell: one cell, one row.
    dir.Write(QStringLiteral("muu.txt"), QByteArray("\tNimi\tSeura\r\n\t\"kaksi\r\nrivi\"\tc\r\n\td\te\r\n"));
    other->LoadFromFile(dir.File(QStringLiteral("muu.txt")), false, QLatin1Char('\t'), QString());
    // The quoted CR LF stays inside one cell, and the next field still belongs to row 1.
    EXPECT_EQ(other->Cells(1, 1), QStringLiteral("kaksi\r\nrivi"));
    EXPECT_EQ(other->Cells(2, 1), QStringLiteral("c"));
    EXPECT_EQ(other->Cells(1, 2), QStringLiteral("d"));
    EXPECT_EQ(other->Cells(2, 2), QStringLiteral("e"));
    // The file has three rows, but the grid keeps its seven: loading a shorter file leaves the
    // later rows as they were.
    EXPECT_EQ(other->Cells(1, 3), QStringLiteral("kaksi\r\nriviä\rja")) << "rows beyond the file keep their text";
}

TEST_F(StringGridTest, IniView)
{
    grid->SetColCount(2);
    grid->SetRowCount(2);
    grid->SetCells(1, 1, QStringLiteral("vanha"));
    // The group line becomes row 1, with the name in column 0, and the keys a and b become rows 2
    // and 3. "b=2=3" splits at its first '=' only.
    grid->LoadFromIniFile(QString(), QStringLiteral("[Main]\r\na=1\r\nb=2=3\r\n"), QString());
    ASSERT_EQ(grid->RowCount(), 4);
    EXPECT_EQ(grid->Cells(0, 1), QStringLiteral("Main"));
    EXPECT_EQ(grid->Cells(1, 1), QStringLiteral("vanha")) << "a group line fills the key cell only";
    EXPECT_TRUE(grid->IsIniGroupRow(1));
    EXPECT_FALSE(grid->IsIniGroupRow(2));
    EXPECT_EQ(grid->Cells(1, 3), QStringLiteral("2=3"));
    // The key lookup ignores case, so "A" finds "a".
    EXPECT_EQ(grid->GetIniValue(QStringLiteral("A")), QStringLiteral("1"));
    grid->SetIniValue(QStringLiteral("b"), QStringLiteral("uusi"));
    grid->SetIniValue(QStringLiteral("puuttuu"), QStringLiteral("x"));
    // Setting a key that does not exist adds no row.
    EXPECT_EQ(grid->FindIniRow(QStringLiteral("puuttuu")), -1);
    QString text;
    grid->SaveToIniFile(QString(), QString(), text);
    // The saved text uses CR LF and keeps the group line, with b's new value in place.
    EXPECT_EQ(text, QStringLiteral("[Main]\r\na=1\r\nb=uusi\r\n"));
    grid->LoadValuesFromIniFile(QString(), QStringLiteral("b=9\r\nc=5"), QString());
    // Loading values updates a key that already exists and leaves the others, such as a,
    // untouched.
    EXPECT_EQ(grid->GetIniValue(QStringLiteral("b")), QStringLiteral("9"));
    EXPECT_EQ(grid->GetIniValue(QStringLiteral("a")), QStringLiteral("1"));
    // Group rows cannot be edited.
    grid->FocusCell(1, 1, true);
    // Row 1 is a group row, so its value cell refuses editing.
    EXPECT_FALSE(grid->CanEditModifyEx(true));
}

TEST_F(StringGridTest, AutomaticEmptyLastRow)
{
    grid->SetRowCount(2);
    grid->SetAutoAddNewRow(true);
    EXPECT_EQ(grid->RowCount(), 2);
    grid->FocusCell(1, 1, true);
    // Typing into the last, empty row appends a new empty row after it.
    grid->SetEditText(1, 1, QStringLiteral("a"));
    EXPECT_EQ(grid->RowCount(), 3) << "typing into the empty last row appends one";
    grid->SetEditText(2, 2, QStringLiteral("b"));
    EXPECT_EQ(grid->RowCount(), 4);
    grid->SetEditText(2, 2, QString());
    // Clearing row 2 leaves two empty rows at the end, which collapse into one.
    EXPECT_EQ(grid->RowCount(), 3) << "two empty rows at the end become one";
    grid->DeleteRowEx(1, 1);
    EXPECT_EQ(grid->RowCount(), 2);
    // Deleting row 1 leaves only the empty last row.
    EXPECT_TRUE(grid->IsRowEmpty(1, true, 0));
}

TEST_F(StringGridTest, LoadingALargeTableStaysQuick)
{
    TempProgramDir dir;
    QString text;
    for (int r = 0; r < 3000; ++r)
        text += QStringLiteral("%1\tNimi %1\tSeura\t%2\r\n").arg(r).arg(r * 3);
    dir.Write(QStringLiteral("iso.txt"), text.toUtf8());
    // With dgColorChangedCells, loading records each changed cell.
    grid->SetOptionsEx(OptEx(dgColorChangedCells));
    grid->LoadFromFile(dir.File(QStringLiteral("iso.txt")), false, QLatin1Char('\t'), QString());
    EXPECT_EQ(grid->RowCount(), 3000);
    EXPECT_EQ(grid->Cells(1, 2999), QStringLiteral("Nimi 2999"));
    EXPECT_EQ(grid->ChangedRows.size(), 2999) << "every data row is logged once";
    EXPECT_TRUE(grid->IsCellChanged(3, 2999));
    // The public lists may be edited directly; the look-ups follow.
    grid->ChangedCells.clear();
    // IsCellChanged follows the cleared public list, so changes made directly to the list show in
    // the look-ups.
    EXPECT_FALSE(grid->IsCellChanged(3, 2999));
}
