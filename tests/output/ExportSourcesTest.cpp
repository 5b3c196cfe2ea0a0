// Exports of the sources that are not data grids: a record view (the
// current record), a tree view (its shown nodes, indented by depth) and a
// string grid (its data rows, numbers as numbers, sums over number columns).

#include "components/dbcontrols/TrDBRecView.h"
#include "components/base/rdlg.h"
#include "components/output/RtfPlainText.h"
#include "components/output/TDBPrintDirect.h"
#include "components/output/TDBPrintRTF.h"
#include "components/output/TSLKExport.h"
#include "components/output/TTXTExport.h"
#include "components/output/TrXLSExport.h"
#include "components/output/rDBExport.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/RadioGroup.h"
#include "platform/ui/StdCtrls.h"
#include "components/stringgrid/rStringGridEd.h"
#include "components/stringgrid/rStringGridEdColumn.h"
#include "platform/rtl/DateUtils.h"
#include "platform/database/ClientDataSet.h"
#include "platform/database/DataSource.h"
#include "platform/ui/Forms.h"
#include "platform/ui/TreeViews.h"
#include "tests/output/XlsxReadBack.h"
#include "platform/rtl/Exception.h"
#include "resources/ExportTexts.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct Sources {
    // One form holds all three non-grid sources, plus the dataset and data source the record view
    // reads; dir gives each test its own folder for output files, and each test builds its own
    // Sources, so added columns or nodes stay within that test.
    TForm form{nullptr};
    TrStringGridEd* grid = nullptr;
    TTreeView* tree = nullptr;
    TrDBRecView* view = nullptr;
    TClientDataSet data;
    TDataSource src;
    QTemporaryDir dir;

    Sources()
    {
        form.SetBounds(0, 0, 600, 400);
        grid = new TrStringGridEd(&form);
        grid->SetParent(&form);
        grid->SetColCount(3);
        grid->SetRowCount(4);
        grid->SetFixedRows(1);
        grid->SetFixedCols(0);
        const char* titles[] = {"Runner", "Km", "Club"};
        for (int c = 0; c < 3; ++c)
            grid->Columns()->Items(c)->SetTitleCaption(QString::fromLatin1(titles[c]));
        // Only Km is a number column, so sums and numeric cells come from it alone; its texts use
        // a comma decimal, and 4,5 plus 5 plus the empty third cell sums to 9.5.
        grid->Columns()->Items(1)->DataType = sgdNumber;
        // The rows test escaping and gaps: a semicolon and quotes inside a name, an empty club and
        // an empty Km.
        const char* cells[3][3] = {{"Hämäläinen Säde", "4,5", "OK Espoo"}, {"Virtanen; \"Aino\"", "5", ""}, {"Österberg", "", "Rasti"}};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                grid->SetCells(c, r + 1, QString::fromUtf8(cells[r][c]));

        tree = new TTreeView(&form);
        tree->SetParent(&form);
        TTreeNode* a = tree->Items()->Add(nullptr, QStringLiteral("H21"));
        tree->Items()->AddChild(a, QStringLiteral("Korhonen Eero"));
        TTreeNode* b = tree->Items()->Add(nullptr, QStringLiteral("D21"));
        tree->Items()->AddChild(b, QStringLiteral("hidden child"));
        // Only the first top node is expanded, so its child is shown while the second node's child
        // stays collapsed; exports of shown nodes leave the collapsed child out, though progress
        // still counts all four nodes.
        a->SetExpanded(true);

        // NAME carries a display label and FEE none, so title lines read Runner and the field name
        // FEE.
        data.AddField(QStringLiteral("NAME"), ftWideString, 30)->SetDisplayLabel(QStringLiteral("Runner"));
        data.AddField(QStringLiteral("FEE"), ftCurrency);
        data.CreateDataSet();
        data.AppendRecord({QStringLiteral("Mäkinen Liisa"), 12.5});
        data.AppendRecord({QStringLiteral("Second"), 7.0});
        // Two records, but a record view exports only the current one, the first after First.
        data.First();
        src.SetDataSet(&data);
        view = new TrDBRecView(&form);
        view->SetParent(&form);
        view->SetDataSource(&src);
        form.AfterConstruction();
    }
    QString File(const char* Name) const { return dir.filePath(QLatin1String(Name)); }
};

QByteArray ReadBytes(const QString& Name)
{
    QFile f(Name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Copies the text export's in-memory result, one entry per output line, into a list that EXPECT_EQ
// can compare and print.
QStringList TextLines(TTXTExport& T)
{
    QStringList l;
    for (int i = 0; i < T.ExportResult.Count(); ++i)
        l << T.ExportResult[i];
    return l;
}

TEST(ExportSources, TextOfStringGridTreeAndRecordView)
{
    Sources s;
    TTXTExport t;
    t.ActionAfter = aaNone;
    t.FieldSeparator = QStringLiteral(";");
    // With a null FillChar the fields come out unpadded, so each expected line can be written out
    // exactly with ; between fields.
    t.FillChar = QChar();
    ASSERT_TRUE(t.Execute(s.grid));
    // Fields are not quoted even when they hold the separator or quotes, as the second data line
    // shows, and the empty club ends that line with a bare separator.
    EXPECT_EQ(TextLines(t), (QStringList{QStringLiteral("Runner;Km;Club"), QStringLiteral("Hämäläinen Säde;4,5;OK Espoo"),
                                         QStringLiteral("Virtanen; \"Aino\";5;"), QStringLiteral("Österberg;;Rasti")}));
    ASSERT_TRUE(t.Execute(s.tree));
    // a tree has no columns: an empty title line, then the shown nodes
    EXPECT_EQ(TextLines(t), (QStringList{QString(), QStringLiteral("H21"), QStringLiteral("  Korhonen Eero"), QStringLiteral("D21")}));
    ASSERT_TRUE(t.Execute(s.view));
    // The record view gives one title line and one line for the current record only; FEE, with no
    // display format of its own, comes out as currency text with a comma decimal and euro sign.
    EXPECT_EQ(TextLines(t), (QStringList{QStringLiteral("Runner;FEE"), QStringLiteral("Mäkinen Liisa;12,50 €")}));
}

TEST(ExportSources, SylkAndSpreadsheetOfStringGridAndTree)
{
    Sources s;
    TSLKExport k;
    k.ActionAfter = aaNone;
    k.MakeSumRow = true;
    k.Encoding = seUtf8;
    // UTF-8 encoding lets the non-ASCII name be matched after the file is decoded as UTF-8.
    k.ExportFile = s.File("grid.slk");
    ASSERT_TRUE(k.Execute(s.grid));
    const QString slk = QString::fromUtf8(ReadBytes(k.ExportFile));
    // Number cells go in unquoted with a dot decimal, so the grid text 4,5 becomes K4.5, while
    // text cells are quoted.
    EXPECT_TRUE(slk.contains(QStringLiteral("C;K4.5"))) << slk.toStdString();
    EXPECT_TRUE(slk.contains(QStringLiteral("C;K\"Hämäläinen Säde\"")));
    // The sum row holds the value 9.5 already worked out, followed by a formula over rows 2 to 4
    // of the same column, R2C:R4C having no column number.
    EXPECT_TRUE(slk.contains(QStringLiteral(";K9.5;ESUM(R2C:R4C)"))) << slk.toStdString();
    k.ExportFile = s.File("tree.slk");
    ASSERT_TRUE(k.Execute(s.tree));
    // The child node's record follows a move to column 2, so tree depth becomes column position in
    // SYLK.
    EXPECT_TRUE(QString::fromUtf8(ReadBytes(k.ExportFile)).contains(QStringLiteral("C;X2\r\nC;K\"Korhonen Eero\"")));

    TrXLSExport x;
    x.ActionAfter = aaNone;
    x.SetOption(xleAddSumRow, true);
    x.ExportFile = s.File("grid.xlsx");
    ASSERT_TRUE(x.ExportSource(stStringGrid, s.grid));
    const TXlsxReadBack book = ReadXlsx(x.ExportFile);
    ASSERT_TRUE(book.Ok);
    // Row 1 holds the titles, so the three data rows land in rows 2 to 4 and the sum formula in
    // row 5; B2 is a number read back as 4.5 from the text 4,5.
    EXPECT_EQ(book.Cell(QStringLiteral("B2")), QStringLiteral("4.5"));
    EXPECT_EQ(book.Cell(QStringLiteral("A2")), QStringLiteral("Hämäläinen Säde"));
    EXPECT_EQ(book.Cells.value(QStringLiteral("B5")).Formula, QStringLiteral("SUM(B2:B4)"));
    x.ExportFile = s.File("tree.xlsx");
    ASSERT_TRUE(x.ExportSource(stTreeView, s.tree));
    // Depth moves nodes right: the first top node's child sits in column B, row 3, after the empty
    // title row and its parent in row 2.
    EXPECT_EQ(ReadXlsx(x.ExportFile).Cell(QStringLiteral("B3")), QStringLiteral("Korhonen Eero"));
    // no tree column sums up: the sum row holds the word in its first column
    const TXlsxReadBack tree = ReadXlsx(x.ExportFile);
    // Looks for the Sum: text in every cell rather than assuming an address, then checks only that
    // its column is A.
    QString sumCell;
    for (auto it = tree.Cells.cbegin(); it != tree.Cells.cend(); ++it)
        if (it.value().Value == QLatin1String("Sum:"))
            sumCell = it.key();
    EXPECT_TRUE(sumCell.startsWith(QLatin1Char('A'))) << sumCell.toStdString();
}

// A record view's one row: the text export runs no progress for it, the
// SYLK export counts it as one record of one.
TEST(ExportSources, RecordViewProgress)
{
    Sources s;
    std::vector<int> running;
    // Keeps only psRunning percentages; other stages are ignored.
    auto watch = [&](TComponent*, TExportProgressStage Stage, int Percent, bool, const TRect&, const QString&) {
        if (Stage == psRunning)
            running.push_back(Percent);
    };
    TTXTExport t;
    t.ActionAfter = aaNone;
    t.OnProgressEvent = watch;
    ASSERT_TRUE(t.Execute(s.view));
    EXPECT_TRUE(running.empty()) << "text: no running progress for a record view";
    // running is shared by both exports; it is still empty after the text export, so the one entry
    // counted below comes from SYLK alone.
    TSLKExport k;
    k.ActionAfter = aaNone;
    k.ExportFile = s.File("view.slk");
    k.OnProgressEvent = watch;
    ASSERT_TRUE(k.Execute(s.view));
    EXPECT_EQ(running.size(), 1u) << "SYLK: one record";
}

// A record view gives the exporters its exportable fields as a grid does:
// simple fields and memos, no picture; the text export leaves the memo out
// unless asked for it.
TEST(ExportSources, RecordViewExportsItsSimpleFieldsAndMemos)
{
    Sources s;
    TClientDataSet d;
    d.AddField(QStringLiteral("NAME"), ftWideString, 30);
    d.AddField(QStringLiteral("PHOTO"), ftGraphic);
    d.AddField(QStringLiteral("NOTE"), ftMemo);
    d.CreateDataSet();
    d.AppendRecord({QStringLiteral("Mäkinen Liisa"), QByteArray("\x89PNG"), QStringLiteral("muistio")});
    d.First();
    TDataSource src;
    src.SetDataSet(&d);
    // A second view on the same form over its own dataset: a text field, a few bytes in a graphic
    // field and a memo. GetFieldCount counts all three, so the dropping of PHOTO checked below
    // happens in the exporters.
    auto* view = new TrDBRecView(&s.form);
    view->SetParent(&s.form);
    view->SetDataSource(&src);
    ASSERT_EQ(view->GetFieldCount(), 3);
    TTXTExport t;
    t.ActionAfter = aaNone;
    t.FieldSeparator = QStringLiteral(";");
    t.FillChar = QChar();
    // Titles use field names rather than display labels, so NAME and NOTE can be matched directly.
    t.RealFieldNamesAsTitle = true;
    ASSERT_TRUE(t.Execute(view));
    EXPECT_EQ(TextLines(t).value(0), QStringLiteral("NAME"));
    // Asking for memos adds NOTE to the titles while PHOTO still stays out.
    t.ExportMemoFields = true;
    ASSERT_TRUE(t.Execute(view));
    EXPECT_EQ(TextLines(t).value(0), QStringLiteral("NAME;NOTE"));
    TSLKExport k;
    k.ActionAfter = aaNone;
    k.Encoding = seUtf8;
    k.RealFieldNamesAsTitle = true;
    k.ExportFile = s.File("view.slk");
    ASSERT_TRUE(k.Execute(view));
    const QString slk = QString::fromUtf8(ReadBytes(k.ExportFile));
    // SYLK takes the memo without being asked and still leaves the graphic field out.
    EXPECT_TRUE(slk.contains(QStringLiteral("\"NOTE\""))) << slk.toStdString();
    EXPECT_FALSE(slk.contains(QStringLiteral("PHOTO"))) << slk.toStdString();
}

// A string-grid export that is stopped raises the silent abort after the
// row at hand: out of the text export's Execute, and reported by the SYLK
// and spreadsheet exports with "Error: Cannot export data.".
TEST(ExportSources, AStoppedStringGridExportIsNoQuietEnd)
{
    Sources s;
    QStringList boxes;
    // Instead of showing a form, the hook gathers the text lines of every TrDlgForm message box
    // and answers OK, so the reported errors can be compared; the previous hook is saved for the
    // end.
    const auto old = SetModalHook([&](TCustomForm* F) {
        if (auto* dlg = dynamic_cast<TrDlgForm*>(F))
            for (TrHTMLLabel* l : dlg->Lines)
                boxes << l->Caption();
        return int(mrOk);
    });
    // Aborts on the first running-progress event; E is captured by reference inside its own event
    // handler, which holds because each engine lives to the end of the test.
    const auto stopFirst = [](TExportEngine& E) {
        E.ActionAfter = aaNone;
        E.OnProgressEvent = [&E](TComponent*, TExportProgressStage Stage, int, bool, const TRect&, const QString&) {
            if (Stage == psRunning)
                E.DoAbort();
        };
    };
    TTXTExport t;
    stopFirst(t);
    t.ExportFile = s.File("stopped.txt");
    // The text export lets EAbort out of Execute and shows no box; by then it has the title line
    // and the first row, and no file is written.
    EXPECT_THROW(t.Execute(s.grid), EAbort);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(t.ExportResult.Count(), 2) << "the titles and the first row";
    EXPECT_FALSE(QFile::exists(t.ExportFile));
    TSLKExport k;
    stopFirst(k);
    k.ExportFile = s.File("stopped.slk");
    // SYLK catches the abort, returns false and shows the CannotExport message first.
    EXPECT_FALSE(k.Execute(s.grid));
    ASSERT_FALSE(boxes.isEmpty());
    EXPECT_EQ(boxes.front(), exptxt::CannotExport);
    // Cleared so the next check sees only the spreadsheet export's box.
    boxes.clear();
    TrXLSExport x;
    stopFirst(x);
    x.ExportFile = s.File("stopped.xlsx");
    EXPECT_FALSE(x.ExportSource(stStringGrid, s.grid));
    ASSERT_FALSE(boxes.isEmpty());
    EXPECT_EQ(boxes.front(), exptxt::CannotExport);
    EXPECT_FALSE(QFile::exists(x.ExportFile));
    SetModalHook(old);
}

// A tree view's progress counts every node of the tree, the collapsed ones
// too, though only the shown ones are exported.
TEST(ExportSources, TreeProgressCountsEveryNode)
{
    Sources s;
    std::vector<int> running;
    TTXTExport t;
    t.ActionAfter = aaNone;
    t.OnProgressEvent = [&](TComponent*, TExportProgressStage Stage, int Percent, bool, const TRect&, const QString&) {
        if (Stage == psRunning)
            running.push_back(Percent);
    };
    ASSERT_TRUE(t.Execute(s.tree));
    EXPECT_EQ(TextLines(t).size(), 4) << "a title line and the three shown nodes";
    // The tree has four nodes, one of them collapsed, so each of the three exported nodes adds 100
    // / 4: 25, 50, 75.
    EXPECT_EQ(running, (std::vector<int>{25, 50, 75}));
}

TEST(ExportSources, PrintedDirectlyAndToRtf)
{
    Sources s;
    TDBPrintDirect p;
    // One TDBPrintDirect is reused for all three sources, writing to the same PDF path each time,
    // with PrintSum on; each source must fit on one page.
    for (TComponent* src : std::initializer_list<TComponent*>{s.grid, s.tree, s.view}) {
        p.ExportFile = s.File("print.pdf");
        p.PrintSum = true;
        const TSourceType t = src == s.grid ? stStringGrid : src == s.tree ? stTreeView : stRecView;
        ASSERT_TRUE(p.ExecuteSource(t, src)) << int(t);
        EXPECT_EQ(p.PageCount(), 1);
    }
    TDBPrintRTF r;
    r.ActionAfter = aaNone;
    r.Folder = s.dir.path();
    r.Sum = true;
    ASSERT_TRUE(r.ExecuteSource(stStringGrid, s.grid));
    // OutputFile names the latest RTF result in Folder; the plain text must show the Km sum as 9,5
    // with a comma decimal.
    QString text = RtfToPlainText(QString::fromLatin1(ReadBytes(r.OutputFile())));
    EXPECT_TRUE(text.contains(QStringLiteral("Hämäläinen Säde"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("9,5")));
    ASSERT_TRUE(r.ExecuteSource(stTreeView, s.tree));
    text = RtfToPlainText(QString::fromLatin1(ReadBytes(r.OutputFile())));
    EXPECT_TRUE(text.contains(QStringLiteral("  Korhonen Eero")));
    // The collapsed node stays out of the RTF as it does in the other exports.
    EXPECT_FALSE(text.contains(QStringLiteral("hidden child")));
    ASSERT_TRUE(r.ExecuteSource(stRecView, s.view));
    text = RtfToPlainText(QString::fromLatin1(ReadBytes(r.OutputFile())));
    // A record view prints each field as its label, a colon and the value.
    EXPECT_TRUE(text.contains(QStringLiteral("Runner:  Mäkinen Liisa"))) << text.toStdString();
    // Removes the RTF files the three runs left in the folder.
    TDBPrintRTF::DelFiles(s.dir.path());
}

TEST(ExportSources, ExportDialogRunsOverEachSourceKind)
{
    Sources s;
    std::vector<QString> files = {s.File("grid.txt"), s.File("tree.slk"), s.File("view.txt")};
    // Each open dialog, a TOpenDialog or a class derived from it, takes the next name from files
    // in order; any other dialog, or one after the list is used up, is declined.
    const TCommonDialogHook common = SetCommonDialogHook([&](TCommonDialog* D, QString&) {
        auto* o = dynamic_cast<TOpenDialog*>(D);
        if (!o || files.empty())
            return false;
        o->FileName = files.front();
        files.erase(files.begin());
        return true;
    });
    int kind = ekText;
    bool sumShown = true;
    // For each export form the hook picks the export kind, turns off the after-action, unticks
    // chCol1, sets | as the separator, notes whether chSum2 is visible and clicks OK itself, so
    // the export runs even though the hook then returns mrCancel, as the written files show.
    const TModalHook modal = SetModalHook([&](TCustomForm* F) {
        if (auto* f = dynamic_cast<TrDBExportForm*>(F)) {
            f->rg->SetItemIndex(kind);
            f->cbAction_nostore->SetItemIndex(aaNone);
            f->chCol1->SetChecked(false);
            f->cbSeparator_nostore->SetText(QStringLiteral("|"));
            sumShown = f->chSum2->Visible();
            f->btOkClick();
        }
        return int(mrCancel);
    });
    DBExportInt(stStringGrid, s.grid, false, false, false, false, false);
    kind = ekSlk;
    DBExportInt(stTreeView, s.tree, false, false, false, false, false);
    // sumShown is overwritten on every call, so here it reflects the tree export only.
    EXPECT_FALSE(sumShown);
    kind = ekText;
    DBExportInt(stRecView, s.view, false, false, false, false, false);
    SetModalHook(modal);
    SetCommonDialogHook(common);
    // Three exports took three file names.
    EXPECT_TRUE(files.empty());
    EXPECT_TRUE(QString::fromUtf8(ReadBytes(s.File("grid.txt"))).startsWith(QStringLiteral("Runner|Km|Club\r\nHämäläinen Säde|4,5|OK Espoo\r\n")));
    EXPECT_TRUE(ReadBytes(s.File("tree.slk")).contains("Korhonen Eero"));
    // The dialog's text export quotes the name, unlike the TTXTExport run by hand in the first
    // test.
    EXPECT_TRUE(QString::fromUtf8(ReadBytes(s.File("view.txt"))).contains(QStringLiteral("\"Mäkinen Liisa\"|12,50")));
}

// A tree of several levels into a workbook, with "Set columns width" on (the
// default), on engines that have exported nothing before: the block grows
// to the right with the depth, but a tree has no exported columns, so every
// column keeps the sheet's own width.
TEST(ExportSources, DeepTreeIntoAWorkbookOnAFreshEngineKeepsTheSheetWidths)
{
    // Adds a chain four levels deep and expands it. Rows: titles 1, the first top node 2, its
    // child 3, the second top node 4 (its child stays hidden), then the new nodes 5 to 8, one
    // column further right per level, so the deepest is D8 and its parent C7.
    Sources s;
    TTreeNode* classNode = s.tree->Items()->Add(nullptr, QStringLiteral("M35"));
    TTreeNode* club = s.tree->Items()->AddChild(classNode, QStringLiteral("Rasti"));
    TTreeNode* runner = s.tree->Items()->AddChild(club, QStringLiteral("Lindholm Kari"));
    s.tree->Items()->AddChild(runner, QStringLiteral("leg 3: a rather long split comment"));
    for (TTreeNode* n : {classNode, club, runner})
        n->SetExpanded(true);
    auto checkBook = [](const QString& File) {
        const TXlsxReadBack book = ReadXlsx(File);
        ASSERT_TRUE(book.Ok) << File.toStdString();
        EXPECT_EQ(book.Cell(QStringLiteral("D8")), QStringLiteral("leg 3: a rather long split comment"));
        EXPECT_EQ(book.Cell(QStringLiteral("C7")), QStringLiteral("Lindholm Kari"));
        // No column width may be written at all, though the block reaches column D.
        EXPECT_TRUE(book.Widths.isEmpty()) << "first width set: column " << book.Widths.firstKey();
    };
    {
        TrXLSExport x;
        ASSERT_TRUE(x.Has(xleSetColumnWidth));
        x.ActionAfter = aaNone;
        x.ExportFile = s.File("deep.xlsx");
        ASSERT_TRUE(x.ExportDBTable(s.tree, true)) << x.LastError().toStdString();
        checkBook(x.ExportFile);
    }
    // the export dialog's spreadsheet kind, with the box ticked
    const TCommonDialogHook common = SetCommonDialogHook([&](TCommonDialog* D, QString&) {
        auto* o = dynamic_cast<TOpenDialog*>(D);
        if (!o)
            return false;
        o->FileName = s.File("dialog-deep.xlsx");
        return true;
    });
    bool widthTicked = false;
    const TModalHook modal = SetModalHook([&](TCustomForm* F) {
        if (auto* f = dynamic_cast<TrDBExportForm*>(F)) {
            f->rg->SetItemIndex(ekExcel);
            f->cbAction_nostore->SetItemIndex(aaNone);
            // Only records whether the width box starts ticked; the hook does not change it.
            widthTicked = f->chCol2->Checked();
            f->btOkClick();
        }
        return int(mrCancel);
    });
    DBExportInt(stTreeView, s.tree, false, false, false, false, false);
    SetModalHook(modal);
    SetCommonDialogHook(common);
    EXPECT_TRUE(widthTicked);
    checkBook(s.File("dialog-deep.xlsx"));
}

}  // namespace

// An empty cell of a coloured column takes the column's colour like its
// filled neighbours; an uncoloured column's empty cell stays as it was.
TEST(ExportSources, EmptyCellsOfAColouredStringGridColumnTakeItsColour)
{
    Sources s;
    // C holds the clubs; C3 is the empty club of the second row.
    s.grid->Columns()->Items(2)->SetColor(TColor(0x00FFFF));  // yellow
    TrXLSExport x;
    x.ActionAfter = aaNone;
    x.SetOption(xleUseColumnsColor, true);
    x.SetOption(xleSetBkColor, true);
    x.ExportFile = s.File("holes.xlsx");
    ASSERT_TRUE(x.ExportSource(stStringGrid, s.grid)) << x.LastError().toStdString();
    const TXlsxReadBack r = ReadXlsx(x.ExportFile);
    ASSERT_TRUE(r.Ok);
    EXPECT_EQ(r.Cells.value(QStringLiteral("C2")).Fill, QStringLiteral("FFFFFF00"));
    EXPECT_EQ(r.Cells.value(QStringLiteral("C3")).Fill, QStringLiteral("FFFFFF00")) << r.SheetXml.toStdString();
    EXPECT_EQ(r.Cell(QStringLiteral("C3")), QString());
    // B4 is the empty Km of the third row, in an uncoloured column, and has no fill.
    EXPECT_EQ(r.Cells.value(QStringLiteral("B4")).Fill, QString());
}

TEST(ExportSources, StringGridDatesChecksAndColoursByColumnKind)
{
    Sources s;
    TrStringGridEd* g = s.grid;
    // Two more columns after the three built by Sources: index 3 a date column and index 4 a
    // check-box column that stores KYLLA and EI as its texts.
    g->SetColCount(5);
    g->Columns()->Items(3)->SetTitleCaption(QStringLiteral("Start"));
    g->Columns()->Items(3)->DataType = sgdDate;
    g->Columns()->Items(4)->SetTitleCaption(QStringLiteral("Paid"));
    g->Columns()->Items(4)->SetButtonStyle(sgbCheckbox);
    g->Columns()->Items(4)->CheckBoxTrueValue = QStringLiteral("KYLLA");
    g->Columns()->Items(4)->CheckBoxFalseValue = QStringLiteral("EI");
    g->Columns()->Items(1)->NumFormat = QStringLiteral("0.00");
    g->Columns()->Items(2)->SetColor(TColor(0x00FFFF));  // yellow
    g->Columns()->Items(0)->Font()->SetStyle(fsItalic);
    g->SetDateTimeCells(3, 1, EncodeDate(2024, 3, 15));
    g->SetBoolCells(4, 1, true);
    g->SetBoolCells(4, 2, false);

    TrXLSExport x;
    x.ActionAfter = aaNone;
    x.SetOption(xleUseColumnsColor, true);
    x.SetOption(xleSetBkColor, true);
    x.ExportFile = s.File("kinds.xlsx");
    ASSERT_TRUE(x.ExportSource(stStringGrid, g)) << x.LastError().toStdString();
    const TXlsxReadBack r = ReadXlsx(x.ExportFile);
    ASSERT_TRUE(r.Ok);
    // A date column goes in as a day number with the d.m.yyyy format; Km carries its own 0.00
    // format.
    EXPECT_EQ(r.Cell(QStringLiteral("D2")), QStringLiteral("45366"));  // a date, not its text
    EXPECT_EQ(r.Cells.value(QStringLiteral("D2")).NumFormat, QStringLiteral("d.m.yyyy"));
    EXPECT_EQ(r.Cells.value(QStringLiteral("B2")).NumFormat, QStringLiteral("0.00"));
    // a check-box column of text goes in as the texts the grid holds
    EXPECT_EQ(r.Cell(QStringLiteral("E2")), QStringLiteral("KYLLA"));
    EXPECT_EQ(r.Cell(QStringLiteral("E3")), QStringLiteral("EI"));
    EXPECT_TRUE(r.StylesXml.contains(QStringLiteral("FFFFFF00"))) << r.StylesXml.toStdString();

    // SYLK: the date column by its picture and day number
    TSLKExport k;
    k.ActionAfter = aaNone;
    k.Encoding = seUtf8;
    k.ExportFile = s.File("kinds.slk");
    ASSERT_TRUE(k.Execute(g));
    const QString slk = QString::fromUtf8(ReadBytes(k.ExportFile));
    // Column index 3 is X4, since SYLK counts columns from 1; the format record comes before the
    // value.
    EXPECT_TRUE(slk.contains(QStringLiteral("F;P1;X4\r\nC;K45366\r\n"))) << slk.toStdString();

    // print to RTF: the column's italic font
    TDBPrintRTF p;
    p.ActionAfter = aaNone;
    p.Folder = s.dir.path();
    ASSERT_TRUE(p.ExecuteSource(stStringGrid, g));
    const QString rtf = QString::fromLatin1(ReadBytes(p.OutputFile()));
    // Italic on the first column shows as \i before its first cell's text, which starts with H.
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\i H"))) << rtf.toStdString();
    TDBPrintRTF::DelFiles(s.dir.path());

    // direct printing: the check-box column shows glyphs, not its stored texts
    TDBPrintDirect d;
    d.ExportFile = s.File("kinds.pdf");
    ASSERT_TRUE(d.ExecuteSource(stStringGrid, g));
    QProcess text;
    // Reads the PDF back as text through the pdftotext program, waiting up to 30 seconds.
    text.start(QStringLiteral("pdftotext"), {d.ExportFile, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(printed.contains(QStringLiteral("Paid"))) << printed.toStdString();
    EXPECT_FALSE(printed.contains(QStringLiteral("KYLLA"))) << printed.toStdString();
    EXPECT_FALSE(printed.contains(QStringLiteral("EI"))) << printed.toStdString();
}

// The sum row of a string grid: only its text columns cannot be summed, so
// "Sum:" goes into the first of them and a date column gets a sum as a
// number column does, in the spreadsheet and in SYLK alike.
TEST(ExportSources, StringGridSumRowsSkipOnlyTextColumns)
{
    Sources s;
    TrStringGridEd* g = s.grid;
    // The first column becomes a date column with two dates and an empty third cell, so now only
    // Club is text.
    g->Columns()->Items(0)->DataType = sgdDate;
    g->SetDateTimeCells(0, 1, EncodeDate(2024, 3, 15));
    g->SetDateTimeCells(0, 2, EncodeDate(2024, 3, 16));
    g->SetCells(0, 3, QString());

    TrXLSExport x;
    x.ActionAfter = aaNone;
    x.ExportFile = s.File("sums.xlsx");
    ASSERT_TRUE(x.ExportSource(stStringGrid, g)) << x.LastError().toStdString();
    const TXlsxReadBack r = ReadXlsx(x.ExportFile);
    EXPECT_EQ(r.Cells.value(QStringLiteral("A5")).Formula, QStringLiteral("SUM(A2:A4)"));
    EXPECT_EQ(r.Cells.value(QStringLiteral("B5")).Formula, QStringLiteral("SUM(B2:B4)"));
    // C is the first and only text column, so the word Sum: lands there, while the date column A
    // gets a formula like Km.
    EXPECT_EQ(r.Cell(QStringLiteral("C5")), QStringLiteral("Sum:"));

    TSLKExport k;
    k.ActionAfter = aaNone;
    k.MakeSumRow = true;
    k.ExportFile = s.File("sums.slk");
    ASSERT_TRUE(k.Execute(g));
    const QString slk = QString::fromLatin1(ReadBytes(k.ExportFile));
    // The date sum 90733 is the two day numbers added, 45366 + 45367, with the empty cell counting
    // for nothing.
    EXPECT_TRUE(slk.contains(QStringLiteral("C;X1;K90733;ESUM(R2C:R4C)"))) << slk.toStdString();
    EXPECT_TRUE(slk.contains(QStringLiteral("C;X3;K\"Sum:\""))) << slk.toStdString();
    EXPECT_FALSE(slk.contains(QStringLiteral("C;X1;K\"Sum:\"")));
}
